/*
 * Turns the state of a bar replay into localized status and result texts, and its trades into
 * chart marks. The functions keep no replay state and work only from their arguments. The two
 * sample builders repeat by hand the wording and layout of the status and result texts, so a
 * change to either format must be made in its samples too.
 */
#include "Terminal/TextosReplay.h"

#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace {

QString textMoment(const QDateTime &moment, const QLocale &locale)
{
    return locale.toString(moment.date(), QStringLiteral("d MMM yyyy")) + QLatin1Char(' ')
        + locale.toString(moment.time(), QLocale::ShortFormat);
}

} // namespace

QString textEstatReplay(const ReplayBarres &replay, const QLocale &locale, const QTimeZone &zona)
{
    // Picking a start takes precedence over the end-of-data text, and a moment is shown only when
    // neither applies; without a current candle the text is empty.
    if (replay.triant)
        return tr("Clica l'espelma on vols començar");
    if (replay.alFinal())
        return tr("Ja ets al present");
    const auto vela = replay.actual();
    if (!vela)
        return {};
    return textMoment(QDateTime::fromSecsSinceEpoch(vela->time, zona), locale);
}

QStringList mostresEstatReplay(const QLocale &locale)
{
    QStringList r{tr("Clica l'espelma on vols començar"), tr("Ja ets al present")};
    // Day 28 has two digits and exists in each month; 22:58 and 10:58 give two-digit hours on both
    // 24-hour and 12-hour clocks. That makes 2 + 12 × 2 = 26 samples.
    for (int mes = 1; mes <= 12; ++mes)
        for (const QTime &hora : {QTime(22, 58), QTime(10, 58)})
            r << textMoment(QDateTime(QDate(2000, mes, 28), hora), locale);
    return r;
}

std::optional<QString> textResultatReplay(const ReplayBarres &replay, int decimals, const QLocale &locale)
{
    if (replay.ops.isEmpty())
        return std::nullopt;
    QString t;
    // A flat position (pos 0) leaves out side and average, so only the result remains.
    if (replay.pos != 0)
        t = (replay.pos > 0 ? tr("Llarg") : tr("Curt")) + QLatin1Char(' ')
            + formataPreu(replay.mig, decimals, locale) + QStringLiteral(" · ");
    const double r = replay.resultat();
    t += tr("Resultat") + QLatin1Char(' ') + (r > 0 ? QStringLiteral("+") : QString())
        + formataPreu(r, 2, locale);
    return t;
}

QStringList mostresResultatReplay(
    const ReplayBarres &replay, double import, int decimals, const QLocale &locale)
{
    double alt = 0;
    for (const Candle &c : replay.totes)
        if (std::isfinite(c.high))
            alt = std::max(alt, std::abs(c.high));
    // The samples take a gain or loss as large as the whole amount: 1000 gives +1000 and -1000 for
    // each side.
    const double resultat = std::isfinite(import) ? std::abs(import) : 0;
    QStringList r;
    for (const QString &posicio : {tr("Llarg"), tr("Curt")})
        for (const double signe : {1.0, -1.0})
            r << posicio + QLatin1Char(' ') + formataPreu(alt, decimals, locale) + QStringLiteral(" · ")
                    + tr("Resultat") + QLatin1Char(' ') + (signe > 0 ? QStringLiteral("+") : QString())
                    + formataPreu(signe * resultat, 2, locale);
    return r;
}

QList<ResultatPine::Estrategia::Marca> marquesReplay(
    const std::optional<ReplayBarres> &replay, int decimals, const QLocale &locale)
{
    QList<ResultatPine::Estrategia::Marca> r;
    if (!replay)
        return r;
    for (const ReplayBarres::Operacio &o : replay->opsVisibles()) {
        const bool compra = o.q > 0;
        r.append({double(o.temps), o.preu, compra ? 1 : -1,
            (compra ? tr("Compra") : tr("Venda")) + QLatin1Char(' ')
                + formataPreu(o.preu, decimals, locale)});
    }
    return r;
}

std::optional<double> preuDeDebo(const std::optional<ReplayBarres> &replay, const QList<Candle> &candles)
{
    // During replay the price comes from the last candle of totes, not from the one actual()
    // returns.
    const QList<Candle> &font = replay ? replay->totes : candles;
    if (font.isEmpty())
        return std::nullopt;
    return font.last().close;
}

const QList<int> &velocitatsReplay()
{
    static const QList<int> v{1, 2, 5, 10};
    return v;
}
