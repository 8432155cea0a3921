#include "Pantalles/Liquidacions.h"

#include "Fonaments/AnyCodableValue.h"

namespace {

// A list of numbers read straight from the array: a grid holds tens of
// thousands, and the generic reader builds a path text for each. A bad
// element goes back to the generic reader, which throws with its path.
QList<double> numeros(const QJsonValue &v, const QString &cami)
{
    if (!v.isArray())
        return descodifica<QList<double>>(v, cami);
    const QJsonArray a = v.toArray();
    QList<double> r;
    r.reserve(a.size());
    for (const QJsonValue &x : a) {
        if (!x.isDouble())
            return descodifica<QList<double>>(v, cami);
        r.append(x.toDouble());
    }
    return r;
}

QList<double> numerosDe(const Lector &l, const char *clau)
{
    const QJsonValue v = l.valor(clau);
    if (v.isUndefined() || v.isNull())
        return {};
    return numeros(v, l.camiDe(clau));
}

QList<QList<double>> files(const Lector &l, const char *clau)
{
    const QJsonValue v = l.valor(clau);
    if (v.isUndefined() || v.isNull())
        return {};
    const QString cami = l.camiDe(clau);
    if (!v.isArray())
        return descodifica<QList<QList<double>>>(v, cami);
    const QJsonArray a = v.toArray();
    QList<QList<double>> r;
    r.reserve(a.size());
    for (qsizetype i = 0; i < a.size(); ++i)
        r.append(numeros(a.at(i), cami + QLatin1Char('[') + QString::number(i) + QLatin1Char(']')));
    return r;
}

} // namespace

FrescorLiquidacions FrescorLiquidacions::descodifica(const Lector &l)
{
    FrescorLiquidacions f;
    f.estat = l.o<QString>("estat", QStringLiteral("cap"));
    if (auto text = l.opcional<QString>("edat_text")) {
        f.edatText = *text;
        return f;
    }
    // A sentence with its values; anything else under "edat" is no age.
    const QJsonValue edat = l.valor("edat");
    if (!edat.isArray())
        return f;
    const QJsonArray a = edat.toArray();
    if (a.isEmpty() || !a.at(0).isString())
        return f;
    QList<AnyCodableValue> valors;
    if (a.size() > 1 && a.at(1).isArray()) {
        try {
            valors = ::descodifica<QList<AnyCodableValue>>(a.at(1), l.camiDe("edat"));
        } catch (const ErrorDescodificacio &) {
            valors.clear();
        }
    }
    f.edatText = ompleFrase(a.at(0).toString(), valors);
    return f;
}

DadesLiquidacions DadesLiquidacions::descodifica(const Lector &l)
{
    DadesLiquidacions d;
    d.quan = numerosDe(l, "quan");
    d.preus = numerosDe(l, "preus");
    d.graella = files(l, "graella");
    d.espelmes = files(l, "espelmes");
    d.maxim = l.o<double>("maxim", 0);
    d.oiOk = l.o<bool>("oi_ok", true);
    d.ratiOk = l.o<bool>("rati_ok", true);
    d.foraPct = l.o<double>("fora_pct", 0);
    d.ts = l.opcional<double>("ts");
    return d;
}

PantallaLiquidacions PantallaLiquidacions::descodifica(const Lector &l)
{
    PantallaLiquidacions r;
    r.simbol = l.o<QString>("simbol", QStringLiteral("BTCUSDT"));
    r.rang = l.o<QString>("rang", QStringLiteral("7d"));
    r.simbols = l.o<QList<QString>>("simbols", {});
    r.rangs = l.o<QList<QString>>("rangs", {});
    r.frescor = l.o<FrescorLiquidacions>("frescor", FrescorLiquidacions{});
    r.dades = l.opcional<DadesLiquidacions>("dades");
    r.error = l.o<QString>("error", {});
    r.oiOk = l.o<bool>("oi_ok", true);
    r.foraPct = l.o<double>("fora_pct", 0);
    // The map is drawn around the current price; only a reply that reports
    // a problem may come without one.
    r.ara = r.error.isEmpty() ? l.requerit<double>("ara") : l.o<double>("ara", 0);
    r.sobre = l.opcional<Mur>("sobre");
    r.sota = l.opcional<Mur>("sota");
    r.moneda = l.o<Moneda>("moneda", Moneda::eur);
    return r;
}
