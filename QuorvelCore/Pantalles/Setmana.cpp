#include "Pantalles/Setmana.h"

namespace {

// An optional value whose every fault reads as no value.
template <typename T> std::optional<T> opcionalTolerant(const Lector &l, const char *clau)
{
    try {
        return l.opcional<T>(clau);
    } catch (const ErrorDescodificacio &) {
        return std::nullopt;
    }
}

} // namespace

FetSetmana FetSetmana::descodifica(const Lector &l)
{
    FetSetmana f;
    f.mena = l.requerit<QString>("mena");
    const std::optional<QString> grup = l.opcional<QString>("grup");
    if (grup)
        f.grup = *grup;
    else if (f.mena == QLatin1String("macro") || f.mena == QLatin1String("resultats"))
        f.grup = f.mena;
    else
        f.grup = QStringLiteral("dividends");
    f.que = l.o<QString>("que", {});
    f.simbol = l.o<QString>("simbol", {});
    f.ticker = l.o<QString>("ticker", f.simbol);
    f.nom = l.o<QString>("nom", {});
    f.quan = l.o<QString>("quan", {});
    f.previsio = opcionalTolerant<double>(l, "previsio");
    f.anterior = opcionalTolerant<double>(l, "anterior");
    f.real = opcionalTolerant<double>(l, "real");
    f.unitat = l.tolerant<QString>("unitat", {});
    f.divisa = l.tolerant<QString>("divisa", {});
    f.estimada = l.tolerant<bool>("estimada", false);
    f.importancia = l.tolerant<QString>("importancia", {});
    f.pais = l.tolerant<QString>("pais", {});
    f.bandera = opcionalTolerant<QString>(l, "bandera");
    f.meu = l.tolerant<bool>("meu", false);
    f.logo = opcionalTolerant<QString>(l, "logo");
    f.inicial = opcionalTolerant<QString>(l, "inicial");
    return f;
}

DiaSetmana DiaSetmana::descodifica(const Lector &l)
{
    DiaSetmana d;
    d.dia = l.requerit<QString>("dia");
    d.fets = l.llistaTolerant<FetSetmana>("fets");
    return d;
}

PantallaSetmana PantallaSetmana::descodifica(const Lector &l)
{
    PantallaSetmana p;
    p.desde = l.o<QString>("desde", {});
    p.fins = l.o<QString>("fins", {});
    p.avui = l.o<QString>("avui", {});
    p.setmana = l.tolerant<qint64>("setmana", 0);
    p.dies = l.llistaTolerant<DiaSetmana>("dies");
    // One count that is not a whole number voids the map, not just itself.
    p.n = l.tolerant<QMap<QString, qint64>>("n", {});
    p.meus = l.tolerant<qint64>("meus", 0);
    p.errorMacro = opcionalTolerant<QString>(l, "error_macro");
    return p;
}

QList<FetSetmana> PantallaSetmana::fets(const DiaSetmana &dia, const QString &grup)
{
    if (grup == QLatin1String("tot"))
        return dia.fets;
    QList<FetSetmana> r;
    for (const FetSetmana &f : dia.fets)
        if (f.grup == grup)
            r.append(f);
    return r;
}
