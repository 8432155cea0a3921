#include "Calaix/HistorialExchanges.h"

#include <QLocale>

namespace {

// A list whose bad rows are dropped; anything but a list is an empty one.
template <typename T> QList<T> filesTolerants(const Lector &l, const char *clau)
{
    if (!l.valor(clau).isArray())
        return {};
    return l.llistaTolerant<T>(clau);
}

} // namespace

QString HistorialExchanges::Fila::id() const
{
    return QString::number(ts) + QLatin1Char('|') + simbol + QLatin1Char('|') + costat + QLatin1Char('|')
        + QString::number(quantitat, 'g', QLocale::FloatingPointShortest) + QLatin1Char('|')
        + QString::number(preu.value_or(0), 'g', QLocale::FloatingPointShortest);
}

HistorialExchanges::Fila HistorialExchanges::Fila::descodifica(const Lector &l)
{
    Fila f;
    f.ts = l.requerit<qint64>("ts");
    f.quan = l.requerit<QString>("quan");
    f.mercat = l.requerit<QString>("mercat");
    f.simbol = l.requerit<QString>("simbol");
    f.costat = l.requerit<QString>("costat");
    f.quantitat = l.requerit<double>("quantitat");
    f.preu = l.opcional<double>("preu");
    f.entrada = l.opcional<double>("entrada");
    f.comissio = l.opcional<double>("comissio");
    f.resultat = l.opcional<double>("resultat");
    return f;
}

HistorialExchanges::Connector HistorialExchanges::Connector::descodifica(const Lector &l)
{
    Connector c;
    c.id = l.requerit<QString>("id");
    c.nom = l.o<QString>("nom", c.id);
    c.error = l.o<QString>("error", QString());
    c.files = filesTolerants<Fila>(l, "files");
    return c;
}

HistorialExchanges HistorialExchanges::descodifica(const Lector &l)
{
    return {filesTolerants<Connector>(l, "connectors")};
}
