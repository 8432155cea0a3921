/*
 * Decodes the portfolio reply from a Lector and supplies the view-free rules for ordering its
 * cards. The record reads its three keys, and each card then reads itself and its exchanges
 * through its own descodifica. The ordering methods are static and keep no state: they leave their
 * inputs untouched and return a new list, so the caller holds the local order.
 */
#include "Pantalles/PantallaCarteres.h"

#include <QJsonArray>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

const QString guio = QString(QChar(0x2014));

// A list of numbers whose nulls are dropped; anything else unreadable gives
// an empty list, never a failed card.
QList<double> puntsTolerants(const QJsonValue &v)
{
    if (!v.isArray())
        return {};
    QList<double> r;
    for (const QJsonValue &x : v.toArray()) {
        // Skipping a null closes the gap: [1, null, 3] gives {1, 3}, so positions in the result
        // need not match the reply.
        if (x.isNull())
            continue;
        // One bad element discards the numbers already read: [1, "x", 3] gives an empty list.
        if (!x.isDouble() || !std::isfinite(x.toDouble()))
            return {};
        r.append(x.toDouble());
    }
    return r;
}

} // namespace

ExchangeCartera ExchangeCartera::descodifica(const Lector &l)
{
    return {l.requerit<QString>("id"), l.requerit<QString>("nom"), l.opcional<QString>("logo")};
}

TargetaCartera TargetaCartera::descodifica(const Lector &l)
{
    TargetaCartera t;
    // The one key read here without a default: a card lacking it throws, and the Tolerant list
    // drops it.
    t.id = l.requerit<qint64>("id");
    t.name = l.o<QString>("name", guio);
    t.activa = l.o<bool>("activa", false);
    t.n = l.o<qint64>("n", 0);
    t.valor = l.opcional<double>("valor");
    t.diaEur = l.opcional<double>("dia_eur");
    t.diaPct = l.opcional<double>("dia_pct");
    t.pnl = l.opcional<double>("pnl");
    t.pnlPct = l.opcional<double>("pnl_pct");
    const QJsonValue ex = l.valor("exchanges");
    // The array check keeps a missing or mistyped list from failing the card; it just has no
    // exchanges.
    if (ex.isArray())
        t.exchanges = l.llistaTolerant<ExchangeCartera>("exchanges");
    t.punts = puntsTolerants(l.valor("punts"));
    return t;
}

PantallaCarteres PantallaCarteres::descodifica(const Lector &l)
{
    return {l.requerit<QList<Tolerant<TargetaCartera>>>("carteres"), l.requerit<qint64>("cartera_id"),
        l.requerit<Moneda>("moneda")};
}

QList<qint64> PantallaCarteres::reordena(const QList<qint64> &ids, qint64 mou, qint64 sobre)
{
    if (mou == sobre)
        return ids;
    const qsizetype i = ids.indexOf(mou);
    // Both places are taken before the removal, and j is not adjusted afterwards. In {1, 2, 3, 4},
    // moving 1 onto 3 inserts at 2 and gives {2, 3, 1, 4}; moving 4 onto 2 inserts at 1 and gives
    // {1, 4, 2, 3}.
    const qsizetype j = ids.indexOf(sobre);
    if (i < 0 || j < 0)
        return ids;
    QList<qint64> r = ids;
    r.removeAt(i);
    r.insert(j, mou);
    return r;
}

QList<TargetaCartera> PantallaCarteres::ordenades(
    const QList<TargetaCartera> &cards, const std::optional<QList<qint64>> &ordre)
{
    if (!ordre)
        return cards;
    QList<TargetaCartera> r = cards;
    const auto lloc = [&](qint64 id) {
        // Ids not in the order share the place one past its end, so the stable sort keeps them as
        // they came: order {3, 1} turns cards 1, 2, 3, 4 into 3, 1, 2, 4.
        const qsizetype k = ordre->indexOf(id);
        return k < 0 ? ordre->size() : k;
    };
    std::stable_sort(r.begin(), r.end(),
        [&](const TargetaCartera &a, const TargetaCartera &b) { return lloc(a.id) < lloc(b.id); });
    return r;
}

std::optional<qint64> PantallaCarteres::idArrossegat(const QString &text)
{
    const QByteArray b = text.toLatin1();
    // Characters outside Latin-1 may be lost or replaced in the conversion: the size test catches
    // a loss, the digit loop a replacement.
    if (text.size() != b.size() || b.isEmpty())
        return std::nullopt;
    const char *inici = b.constData();
    const char *fi = inici + b.size();
    const char *digits = (*inici == '+' || *inici == '-') ? inici + 1 : inici;
    if (digits == fi)
        return std::nullopt;
    for (const char *c = digits; c != fi; ++c)
        if (*c < '0' || *c > '9')
            return std::nullopt;
    // from_chars takes a "-" but not a "+".
    qint64 v = 0;
    const auto [p, ec] = std::from_chars(*inici == '+' ? digits : inici, fi, v);
    // Digits alone do not guarantee a fit: 9223372036854775808 is one past the qint64 maximum,
    // sets ec and gives none.
    if (ec != std::errc() || p != fi)
        return std::nullopt;
    return v;
}
