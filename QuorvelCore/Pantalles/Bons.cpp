#include "Pantalles/Bons.h"

namespace {

// Any fault in a curve, or a curve without points, leaves it out.
std::optional<CorbaTipus> corba(const Lector &l, const char *clau)
{
    try {
        auto c = l.opcional<CorbaTipus>(clau);
        if (c && c->punts.isEmpty())
            return std::nullopt;
        return c;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// Country -> month -> spread; one bad value anywhere empties the whole map,
// so that the chart never shows a history with silent holes.
QMap<QString, SerieTemporal> historia(const Lector &l)
{
    QMap<QString, QMap<QString, double>> m;
    try {
        m = l.o<QMap<QString, QMap<QString, double>>>("historia_prima", {});
    } catch (const std::exception &) {
        return {};
    }
    QMap<QString, SerieTemporal> r;
    for (auto it = m.cbegin(); it != m.cend(); ++it) {
        SerieTemporal s;
        // QMap keeps its keys sorted as text: the months come in order.
        for (auto mes = it->cbegin(); mes != it->cend(); ++mes) {
            s.dates.append(mes.key() + QStringLiteral("-01"));
            s.valors.append(mes.value());
        }
        r.insert(it.key(), s);
    }
    return r;
}

} // namespace

PantallaBons PantallaBons::descodifica(const Lector &l)
{
    PantallaBons b;
    b.eur = corba(l, "eur");
    b.usd = corba(l, "usd");
    b.paisos = l.llistaTolerant<DeutePais>("paisos");
    b.historiaPrima = historia(l);
    b.oficials = l.llistaTolerant<TipusOficial>("oficials");
    return b;
}
