#include "Mercats.h"
#include "Rutes.h"
#include "ServidorLocal.h"
#include "Sintetic.h"

#include <QJsonArray>
#include <QJsonObject>

// A few example screen records, drawn from the market catalogue so that
// their prices are those of the quotes and the charts. The screens' own
// record shapes are added with the screens.

namespace {

QJsonObject fila(const Mercats::Instrument &i, qint64 ara)
{
    const Mercats::PreuDia q = Mercats::cotitza(i, ara);
    return {{QStringLiteral("simbol"), i.curt}, {QStringLiteral("nom"), i.descripcio},
        {QStringLiteral("preu"), q.preu}, {QStringLiteral("canvi"), q.canvi}};
}

// A ticker the catalogue does not know still gets a record.
QJsonObject filaSintetica(const QString &simbol, double base)
{
    Sintetic g(simbol);
    const double preu = Sintetic::arrodoneix(base * g.entre(0.97, 1.03), 2);
    const double canvi = Sintetic::arrodoneix(g.entre(-2.5, 2.5), 2);
    return {{QStringLiteral("simbol"), simbol}, {QStringLiteral("nom"), simbol},
        {QStringLiteral("preu"), preu}, {QStringLiteral("canvi"), canvi}};
}

} // namespace

void registraRutesPantalles(ServidorLocal &s)
{
    ServidorLocal *servidor = &s;
    // "mercats" and the components of an index live with the maps (RutesMapes.cpp).

    // One security: needs the parameter `t` (the ticker).
    s.afegeixPantalla(QStringLiteral("valor"), [servidor](const Peticio &p) {
        const QString t = p.consulta.queryItemValue(QStringLiteral("t"), QUrl::FullyDecoded).trimmed();
        if (t.isEmpty())
            return Resposta::error(400, QStringLiteral("Falta el paràmetre t"));
        const Mercats::Instrument *i = Mercats::cataleg().resol(t.toUpper());
        if (!i) {
            Sintetic g(QStringLiteral("valor|") + t);
            QJsonObject valor = filaSintetica(t.toUpper(), g.entre(5, 500));
            valor.insert(QStringLiteral("moneda"), QStringLiteral("USD"));
            valor.insert(QStringLiteral("capitalitzacio"), Sintetic::arrodoneix(g.entre(1e9, 2e12), 0));
            valor.insert(QStringLiteral("per"), Sintetic::arrodoneix(g.entre(8, 45), 1));
            return Resposta::json(valor);
        }
        Sintetic g(QStringLiteral("valor|") + i->simbol);
        QJsonObject valor = fila(*i, servidor->ara().toSecsSinceEpoch());
        valor.insert(QStringLiteral("moneda"), i->moneda);
        valor.insert(QStringLiteral("capitalitzacio"), i->capitalitzacio);
        valor.insert(QStringLiteral("per"), Sintetic::arrodoneix(g.entre(8, 45), 1));
        valor.insert(QStringLiteral("logo"), Mercats::camiLogo(*i));
        return Resposta::json(valor);
    });
}
