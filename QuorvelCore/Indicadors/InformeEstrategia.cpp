#include "Indicadors/InformeEstrategia.h"

#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace {

const QString guio = QStringLiteral("—");
const QString puntMig = QStringLiteral("·");

// The locale's short numeric date and its time without seconds: the column
// holds a trade's time, not a timestamp.
QString dataHora(double segons, const QLocale &locale)
{
    const QDateTime d
        = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(segons * 1000.0)), QTimeZone::systemTimeZone());
    QString data = locale.dateFormat(QLocale::ShortFormat);
    // Some locales (the C one among them) spell the month even in their
    // short form.
    if (data.contains(QLatin1String("MMM")))
        data = QStringLiteral("yyyy-MM-dd");
    static const QRegularExpression segonsHora(QStringLiteral("[:.]ss(\\.z+)?"));
    QString hora = locale.timeFormat(QLocale::ShortFormat);
    hora.remove(segonsHora);
    return locale.toString(d, data + QLatin1Char(' ') + hora);
}

// Grouped, exactly `decimals` decimals.
QString fix(double x, int decimals, const QLocale &locale)
{
    QLocale l = locale;
    l.setNumberOptions(l.numberOptions() & ~QLocale::NumberOptions(QLocale::OmitGroupSeparator));
    return l.toString(x, 'f', decimals);
}

} // namespace

QList<QPair<QDateTime, double>> zipTemps(
    const QList<double> &temps, const QList<std::optional<double>> &equity)
{
    QList<QPair<QDateTime, double>> tots;
    const qsizetype n = std::min(temps.size(), equity.size());
    tots.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        if (equity[i] && std::isfinite(temps[i]))
            tots.append(
                {QDateTime::fromMSecsSinceEpoch(qint64(std::llround(temps[i] * 1000.0)), QTimeZone::utc()),
                    *equity[i]});
    const qsizetype m = tots.size();
    const qsizetype pas = m < 1500 ? 1 : m / 1500;
    if (pas == 1)
        return tots;
    // Every step-th pair from the first; the last one only when it falls on
    // a step.
    QList<QPair<QDateTime, double>> r;
    r.reserve(m / pas + 1);
    for (qsizetype i = 0; i < m; i += pas)
        r.append(tots[i]);
    return r;
}

std::optional<QString> monedaCotitzada(const QString &simbol)
{
    QString parell = simbol.mid(simbol.lastIndexOf(QLatin1Char(':')) + 1).trimmed().toUpper();
    // Perpetual contracts carry a suffix after the pair.
    if (parell.endsWith(QStringLiteral(".P")))
        parell.chop(2);
    if (const qsizetype barra = parell.indexOf(QLatin1Char('/')); barra > 0) {
        const QString q = parell.mid(barra + 1);
        if (!q.isEmpty() && std::all_of(q.cbegin(), q.cend(), [](QChar c) { return c.isLetter(); }))
            return q;
        return std::nullopt;
    }
    // The longest quote first: BTCUSDT is quoted in USDT, not USD.
    static const QStringList cotitzacions{QStringLiteral("USDT"), QStringLiteral("USDC"),
        QStringLiteral("BUSD"), QStringLiteral("FDUSD"), QStringLiteral("USD"), QStringLiteral("EUR"),
        QStringLiteral("GBP"), QStringLiteral("JPY"), QStringLiteral("BTC"), QStringLiteral("ETH")};
    std::optional<QString> millor;
    for (const QString &q : cotitzacions)
        if (parell.size() > q.size() + 1 && parell.endsWith(q) && (!millor || q.size() > millor->size()))
            millor = q;
    return millor;
}

QString monedaInforme(const QString &simbol)
{
    return monedaCotitzada(simbol).value_or(QStringLiteral("$"));
}

QString formataResultatInforme(double x, const std::optional<QString> &moneda, const QLocale &locale)
{
    if (!std::isfinite(x))
        return puntMig;
    // The sign before rounding: "−" below zero, "+" otherwise (0 included).
    QString t = (x < 0 ? QStringLiteral("\u2212") : QStringLiteral("+"))
        + formataNumero(std::fabs(x), 2, 2, locale);
    if (moneda && !moneda->isEmpty())
        t += QLatin1Char(' ') + *moneda;
    return t;
}

ToInforme toResultat(std::optional<double> x)
{
    if (!x || *x == 0 || !std::isfinite(*x))
        return ToInforme::neutre;
    return *x > 0 ? ToInforme::guany : ToInforme::perdua;
}

QList<TargetaInforme> targetesInforme(
    const ResultatPine::Estrategia &e, const std::optional<QString> &moneda, const QLocale &locale)
{
    QList<TargetaInforme> r;
    r.append({::tr("Benefici net#estrategia"), formataResultatInforme(e.beneficiNet, moneda, locale),
        formataPct(e.beneficiNetPct, 1, true, locale), toResultat(e.beneficiNet)});
    // Each count in its own number: "1 winner · 2 losers".
    const QString guanyadores
        = e.guanyadores == 1 ? ::tr("1 guanyadora") : ::tr("%d guanyadores", e.guanyadores);
    const QString perdedores = e.perdedores == 1 ? ::tr("1 perdedora") : ::tr("%d perdedores", e.perdedores);
    r.append({::tr("Operacions"), QString::number(e.operacions),
        guanyadores + QStringLiteral(" · ") + perdedores, ToInforme::primari});
    r.append(
        {::tr("Encerts"), formataPct(e.pctGuanyadores, 1, false, locale), std::nullopt, ToInforme::primari});
    r.append({::tr("Factor de benefici"),
        e.factorBenefici && std::isfinite(*e.factorBenefici) ? fix(*e.factorBenefici, 2, locale) : guio,
        std::nullopt, ToInforme::primari});
    r.append({::tr("Caiguda màxima"), formataResultatInforme(-e.maxCaiguda, moneda, locale),
        formataPct(-e.maxCaigudaPct, 1, true, locale), ToInforme::perdua});
    r.append({::tr("Mitjana per operació"),
        e.mitjanaOperacio ? formataResultatInforme(*e.mitjanaOperacio, moneda, locale) : guio, std::nullopt,
        toResultat(e.mitjanaOperacio)});
    r.append({::tr("Comissions"), formataResultatInforme(e.comissions, moneda, locale), std::nullopt,
        ToInforme::primari});
    r.append({::tr("Comprar i mantenir"), formataPct(e.compraIMante, 1, true, locale), std::nullopt,
        toResultat(e.compraIMante)});
    return r;
}

QList<ResultatPine::Estrategia::Operacio> operacionsInforme(const ResultatPine::Estrategia &e)
{
    QList<ResultatPine::Estrategia::Operacio> r = e.obertes;
    r.reserve(e.obertes.size() + e.tancades.size());
    for (auto it = e.tancades.crbegin(); it != e.tancades.crend(); ++it)
        r.append(*it);
    return r;
}

FilaInforme filaInforme(
    const ResultatPine::Estrategia::Operacio &o, const std::optional<QString> &moneda, const QLocale &locale)
{
    FilaInforme f;
    const bool oberta = o.oberta.value_or(false);
    f.num = oberta ? puntMig : QString::number(o.num.value_or(0));
    f.costat = ::tr(o.costat);
    f.llarg = o.costat == QLatin1String("llarg");
    f.entrada = dataHora(o.tempsEntrada, locale);
    f.entradaDetall
        = o.idEntrada.value_or(QString()) + QStringLiteral(" · ") + formataPreu(o.preuEntrada, 2, locale);
    if (oberta)
        f.sortida = ::tr("oberta");
    else
        f.sortida = o.tempsSortida ? dataHora(*o.tempsSortida, locale) : guio;
    QStringList ids;
    for (const auto &t : {o.idSortida, o.comentariSortida})
        if (t && !t->isEmpty())
            ids << *t;
    f.sortidaDetall = ids.join(QStringLiteral(" · ")) + QStringLiteral(" · ")
        + (o.preuSortida ? formataPreu(*o.preuSortida, 2, locale) : guio);
    f.quantitat = std::isfinite(o.qty) ? formataPreu(o.qty, decimalsDeLlista(o.qty), locale) : puntMig;
    f.resultat = formataResultatInforme(o.pnl, moneda, locale);
    f.resultatPct = formataPct(o.pnlPct, 1, true, locale);
    f.toResultat = toResultat(o.pnl);
    return f;
}
