/*
 * Assembles a fund's sheet as one JSON object, measured on a daily series that nav takes from the
 * fund's price path. fitxa builds that series first and derives from it the yearly, monthly and
 * trailing returns, the drawdowns, the risk figures and an invented benchmark; ready-made metrics
 * come from UniversFons::fila. Invented parts draw from generators keyed by a purpose and the
 * ticker, so a draw added to one does not shift another. posicions picks a fund's stocks, and
 * tenidors inverts the same choice to find the funds that hold a stock.
 */
#include "FitxaFonsLocal.h"

#include "Sintetic.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <optional>

namespace FitxaFonsLocal {

namespace {

using UniversFons::FonsLocal;

// Seconds in a day. Dividing a Unix time by it gives whole UTC days since 1970, the count nav
// walks along.
constexpr qint64 dia = 86400;

double arr(double x, int decimals)
{
    return Sintetic::arrodoneix(x, decimals);
}

// Two lists read by the same index, so they must stay equally long. The days rise, which the
// binary searches below depend on.
struct Serie {
    QList<QDate> dies;
    QList<double> valors;
};

// Business days from `dies` days ago to today, valued on the fund's path.
Serie nav(const FonsLocal &f, qint64 dies)
{
    // Both ends are included, so the walk covers `dies` + 1 calendar days, each valued at its UTC
    // midnight. The result is empty if the span holds nothing but a weekend.
    Serie s;
    const qint64 avui = f.avui / dia;
    for (qint64 d = avui - dies; d <= avui; ++d) {
        const QDate data = QDate(1970, 1, 1).addDays(d);
        // Qt numbers Saturday 6 and Sunday 7. Public holidays are not left out.
        if (data.dayOfWeek() > 5)
            continue;
        s.dies.append(data);
        s.valors.append(Mercats::preu(*f.instrument, d * dia));
    }
    return s;
}

// The benchmark: most of the fund's daily move plus noise of its own.
Serie referencia(const FonsLocal &f, const Serie &fons)
{
    // Yields exactly one value per day of the fund, which lets vsRef compare the two by index.
    Sintetic g(QStringLiteral("fitxa-fons|ref|") + f.ticker);
    Serie r;
    r.dies = fons.dies;
    double x = 1000;
    for (qsizetype k = 0; k < fons.valors.size(); ++k) {
        if (k > 0 && fons.valors.at(k - 1) > 0) {
            const double rf = fons.valors.at(k) / fons.valors.at(k - 1) - 1;
            // A fund day of +1% with a draw of 0.5 gives a factor of 1 + 0.009 + 0 - 0.00002, so
            // 1000 becomes 1008.98. `x` itself is never rounded, just the stored value, so
            // rounding does not build up along the series.
            x *= 1 + 0.9 * rf + 0.004 * (g.unitat() - 0.5) - 0.00002;
        }
        r.valors.append(arr(x, 2));
    }
    return r;
}

// Dates and values go out as two arrays matched by position; skipped weekends leave no gap or
// null.
QJsonObject serieJson(const Serie &s)
{
    QJsonArray dates, valors;
    for (qsizetype k = 0; k < s.dies.size(); ++k) {
        dates.append(s.dies.at(k).toString(Qt::ISODate));
        valors.append(s.valors.at(k));
    }
    return {{QStringLiteral("dates"), dates}, {QStringLiteral("valors"), valors}};
}

// `des` is the index of the first value that gets a return, measured from the one before it; 0 is
// raised to 1. The values 100, 110, 99 give 0.1 and -0.1. A step from a value that is not positive
// is dropped, so the result can be shorter than the span.
QList<double> rendiments(const QList<double> &v, qsizetype des = 1)
{
    QList<double> r;
    for (qsizetype k = std::max<qsizetype>(1, des); k < v.size(); ++k)
        if (v.at(k - 1) > 0)
            r.append(v.at(k) / v.at(k - 1) - 1);
    return r;
}

// Gives 0 for an empty list instead of dividing by zero.
double mitjana(const QList<double> &x)
{
    double s = 0;
    for (double v : x)
        s += v;
    return x.isEmpty() ? 0 : s / double(x.size());
}

// Sample deviation, dividing by one less than the count: 1 and 3 give the root of 2. Fewer than
// two values give 0, which callers test for before dividing by it.
double desviacio(const QList<double> &x)
{
    if (x.size() < 2)
        return 0;
    const double m = mitjana(x);
    double s = 0;
    for (double v : x)
        s += (v - m) * (v - m);
    return std::sqrt(s / double(x.size() - 1));
}

// Percent, zero or negative. The peak is sought from `des` on, so an earlier high does not count:
// 100, 120, 90, 130 gives -25, the fall from 120 to 90.
double caigudaMax(const QList<double> &v, qsizetype des)
{
    double cim = 0, pitjor = 0;
    for (qsizetype k = des; k < v.size(); ++k) {
        cim = std::max(cim, v.at(k));
        if (cim > 0)
            pitjor = std::min(pitjor, (v.at(k) / cim - 1) * 100);
    }
    return pitjor;
}

// The value at the end of each month (year, month), in order.
QList<std::pair<QDate, double>> finsDeMes(const Serie &s)
{
    // A day closes its month when the next one in the series has another month. The last day
    // counts as well, so the final entry may belong to a month still running.
    QList<std::pair<QDate, double>> r;
    for (qsizetype k = 0; k < s.dies.size(); ++k) {
        const bool ultim = k + 1 == s.dies.size() || s.dies.at(k + 1).month() != s.dies.at(k).month();
        if (ultim)
            r.append({s.dies.at(k), s.valors.at(k)});
    }
    return r;
}

// Compares daily returns over the last 756 values at most, about three years. Both series must
// share their days, as referencia ensures, because returns are paired by index.
QJsonObject vsRef(const Serie &fons, const Serie &ref)
{
    const qsizetype des = std::max<qsizetype>(1, fons.valors.size() - 3 * 252);
    const QList<double> rf = rendiments(fons.valors, des), rr = rendiments(ref.valors, des);
    // rendiments may drop steps from either list, so the pairs stop at the shorter one.
    const qsizetype n = std::min(rf.size(), rr.size());
    const double mf = mitjana(rf), mr = mitjana(rr);
    double cov = 0, varR = 0, varF = 0;
    QList<double> dif;
    double pujaF = 0, pujaR = 0, baixaF = 0, baixaR = 0;
    for (qsizetype k = 0; k < n; ++k) {
        // These stay plain sums. Dividing each by the same count would cancel out in the beta and
        // in the r2.
        cov += (rf.at(k) - mf) * (rr.at(k) - mr);
        varR += (rr.at(k) - mr) * (rr.at(k) - mr);
        varF += (rf.at(k) - mf) * (rf.at(k) - mf);
        dif.append(rf.at(k) - rr.at(k));
        // Days are split by the sign of the benchmark's return, not the fund's, and flat benchmark
        // days enter neither side. If the fund's returns add up to 1.8% over days where the
        // benchmark's add up to 2%, the upside capture is 90.
        if (rr.at(k) > 0) {
            pujaF += rf.at(k);
            pujaR += rr.at(k);
        } else if (rr.at(k) < 0) {
            baixaF += rf.at(k);
            baixaR += rr.at(k);
        }
    }
    // A benchmark that does not move gives 0 here instead of a division by zero. The daily alpha
    // is scaled by 252 days and to percent: means of 0.0005 and 0.0004 with a beta of 0.9 leave
    // 0.00014 a day, or 3.53.
    const double beta = varR > 0 ? cov / varR : 0;
    const double r2 = varR > 0 && varF > 0 ? cov * cov / (varR * varF) * 100 : 0;
    const double te = desviacio(dif) * std::sqrt(252.0);
    QJsonObject o{{QStringLiteral("beta"), arr(beta, 2)},
        {QStringLiteral("alfa"), arr((mf - beta * mr) * 252 * 100, 2)}, {QStringLiteral("r2"), arr(r2, 1)},
        {QStringLiteral("seguiment"), arr(te * 100, 2)}};
    // Ratios without a usable divisor are left out of the object, so a missing key means that the
    // figure does not exist rather than that it is zero.
    if (te > 0)
        o.insert(QStringLiteral("info"), arr(mitjana(dif) * 252 / te, 2));
    if (pujaR != 0)
        o.insert(QStringLiteral("captura_puja"), arr(pujaF / pujaR * 100, 1));
    if (baixaR != 0)
        o.insert(QStringLiteral("captura_baixa"), arr(baixaF / baixaR * 100, 1));
    return o;
}

// An ISIN begins with a two-letter country code. Other codes, or an empty ISIN, give an empty
// text.
QString domicili(const QString &isin)
{
    const QString p = isin.left(2);
    if (p == QLatin1String("LU"))
        return QStringLiteral("Luxemburg");
    if (p == QLatin1String("IE"))
        return QStringLiteral("Irlanda");
    if (p == QLatin1String("ES"))
        return QStringLiteral("Espanya");
    if (p == QLatin1String("FR"))
        return QStringLiteral("França");
    if (p == QLatin1String("US"))
        return QStringLiteral("Estats Units");
    return {};
}

// The regulator's data of a Spanish class, with its sister classes (other
// Spanish funds of the same company).
// The value at the close of `data` (the last business day up to it), or
// none before the series starts.
std::optional<qsizetype> indexFinsADataFitxaFons(const Serie &s, const QDate &data)
{
    // upper_bound finds the first day after `data`, and the one before it is the answer as an
    // index: for a Sunday that is normally the Friday. The days must be sorted.
    const qsizetype i = std::upper_bound(s.dies.begin(), s.dies.end(), data) - s.dies.begin();
    return i == 0 ? std::nullopt : std::optional<qsizetype>(i - 1);
}

// The figures drawn from `g` depend on the order of the calls, including those inside the returned
// object. A new draw placed between them changes the later ones for each fund.
QJsonObject cnmv(const FonsLocal &f, const QJsonObject &m, const Serie &s)
{
    Sintetic g(QStringLiteral("fitxa-fons|cnmv|") + f.ticker);
    QJsonArray germanes;
    // At most four, in catalogue order. The fund itself is excluded by address, so `f` must be the
    // element of UniversFons::tots() and not a copy.
    for (const FonsLocal &x : UniversFons::tots())
        if (&x != &f && x.familia == f.familia && x.isin.startsWith(QLatin1String("ES"))
            && germanes.size() < 4)
            germanes.append(
                QJsonObject{{QStringLiteral("isin"), x.isin}, {QStringLiteral("nom_classe"), x.nom.toUpper()},
                    {QStringLiteral("com_gestio"), arr(x.ter * 0.8, 2)}, {QStringLiteral("ter"), x.ter}});
    QJsonArray trimestres;
    const QDate avui = QDateTime::fromSecsSinceEpoch(f.avui, Qt::UTC).date();
    // The last six closed quarters, newest first, measured on the fund's own
    // values, so that four of them compound to the year they span. None
    // before the fund's launch.
    for (int k = 1; k <= 6; ++k) {
        // Going back k times three months lands in a closed quarter, and `mes` becomes its last
        // month. From 2024-05-15 the first step reaches 2024-02-15, so `mes` is 3, `fi` is
        // 2024-03-31 and `abans` is 2023-12-31, the close the quarter is measured from.
        const QDate q = avui.addMonths(-3 * k);
        const int mes = ((q.month() - 1) / 3) * 3 + 3;
        const QDate fi = QDate(q.year(), mes, 1).addMonths(1).addDays(-1);
        const QDate abans = QDate(fi.year(), fi.month(), 1).addMonths(-2).addDays(-1);
        const auto iFi = indexFinsADataFitxaFons(s, fi), iAbans = indexFinsADataFitxaFons(s, abans);
        // Stops instead of skipping: when the series does not reach back to this quarter's
        // starting close, older quarters lack theirs too.
        if (!iFi || !iAbans || s.dies.first() > abans || !(s.valors.at(*iAbans) > 0))
            break;
        // The slice starts at the previous quarter's close, so the first return is that of the
        // quarter's first business day.
        const QList<double> diaris = rendiments(s.valors.mid(*iAbans, *iFi - *iAbans + 1));
        trimestres.append(
            QJsonObject{{QStringLiteral("periode"),
                            QStringLiteral("%1%2").arg(q.year()).arg(mes, 2, 10, QLatin1Char('0'))},
                {QStringLiteral("rent"), arr((s.valors.at(*iFi) / s.valors.at(*iAbans) - 1) * 100, 2)},
                {QStringLiteral("vol"), arr(desviacio(diaris) * std::sqrt(252.0) * 100, 2)},
                {QStringLiteral("ter"), arr(f.ter / 4, 3)}});
    }
    // The position runs from 1 to n. The percentile is the share of funds behind it: first of 100
    // gives 99, the last gives 0.
    const qint64 n = 40 + qint64(g.seguent() % 200);
    const qint64 pos = 1 + qint64(g.seguent() % quint64(n));
    QJsonObject rend{{QStringLiteral("ultim"), avui.addDays(-1).toString(Qt::ISODate)}};
    // Each return is copied only if the metrics have it, so a young fund lacks the key instead of
    // showing a zero.
    if (m.contains(QStringLiteral("ret_1y")))
        rend.insert(QStringLiteral("r1"), m.value(QStringLiteral("ret_1y")));
    if (m.contains(QStringLiteral("ret_3y")))
        rend.insert(QStringLiteral("r3"), m.value(QStringLiteral("ret_3y")));
    if (m.contains(QStringLiteral("ret_5y")))
        rend.insert(QStringLiteral("r5"), m.value(QStringLiteral("ret_5y")));
    // `mesCars` is below `nc`, so its percentile stays under 100.
    const qint64 nc = 80 + qint64(g.seguent() % 300);
    const qint64 mesCars = qint64(g.seguent() % quint64(nc));
    return {{QStringLiteral("isin"), f.isin},
        {QStringLiteral("gestora"), f.familia.toUpper() + QStringLiteral(", SGIIC, SA")},
        {QStringLiteral("depositari"), QStringLiteral("BANC DIPOSITARI DEMO, SA")},
        {QStringLiteral("vocacio"), QStringLiteral("Renda Variable Internacional")},
        {QStringLiteral("divisa"), f.moneda}, {QStringLiteral("patrimoni"), arr(f.patrimoni * 0.3, 0)},
        {QStringLiteral("participes"), double(1000 + g.seguent() % 90000)},
        {QStringLiteral("rotacio"), arr(g.entre(0.1, 1.5), 2)}, {QStringLiteral("ter"), f.ter},
        {QStringLiteral("com_gestio"), arr(f.ter * 0.8, 2)},
        {QStringLiteral("base_gestio"), QStringLiteral("Patrimoni")},
        {QStringLiteral("com_dipositari"), 0.05}, {QStringLiteral("com_subscripcio"), 0},
        {QStringLiteral("com_reemborsament"), 0},
        {QStringLiteral("posicio"),
            QJsonObject{{QStringLiteral("pos"), pos}, {QStringLiteral("n"), n},
                {QStringLiteral("percentil"), qint64(100 * (n - pos) / n)}}},
        {QStringLiteral("rend"), rend}, {QStringLiteral("trimestres"), trimestres},
        {QStringLiteral("classes_germanes"), germanes},
        {QStringLiteral("cost_categoria"),
            QJsonObject{{QStringLiteral("n"), nc}, {QStringLiteral("mes_cars"), mesCars},
                {QStringLiteral("percentil"), qint64(100 * mesCars / nc)}}}};
}

} // namespace

// Depends on nothing but the ticker and the stock catalogue. The sheet and tenidors both call it,
// so the two directions agree as long as neither changes the holdings on its own.
QList<Posicio> posicions(const FonsLocal &f)
{
    // Built at the first call and kept. It holds addresses of catalogue entries, so the catalogue
    // must stay in place for the life of the program.
    static const QList<const Mercats::Instrument *> accions = [] {
        QList<const Mercats::Instrument *> l;
        for (const Mercats::Instrument &i : Mercats::instruments())
            if (i.mena == QLatin1String("accio") && !i.sector.isEmpty())
                l.append(&i);
        return l;
    }();
    QList<Posicio> r;
    if (accions.isEmpty())
        return r;
    Sintetic g(QStringLiteral("fitxa-fons|posicions|") + f.ticker);
    double pes = g.entre(6, 9);
    // A stock already chosen is drawn again, which makes ten distinct stocks with a sector in the
    // catalogue a precondition for the loop to end.
    while (r.size() < 10) {
        const Mercats::Instrument *a = accions.at(qsizetype(g.seguent() % quint64(accions.size())));
        if (std::any_of(r.cbegin(), r.cend(), [a](const Posicio &x) { return x.accio == a; }))
            continue;
        // Each weight is 0.75 to 0.97 of the one before, so they come out in falling order. Even
        // starting at 9 and shrinking least, ten of them add up to about 79, which leaves a share
        // for the rest of the portfolio.
        r.append({a, arr(pes, 2)});
        pes *= g.entre(0.75, 0.97);
    }
    return r;
}

// The index is keyed by address, so `accio` must be the catalogue's own object. A stock that no
// fund holds gives an empty list.
QList<std::pair<const FonsLocal *, double>> tenidors(const Mercats::Instrument &accio)
{
    // Every fund's holdings, indexed by stock once: a stock's sheet asks often.
    using Tenidors = QHash<const Mercats::Instrument *, QList<std::pair<const FonsLocal *, double>>>;
    static const Tenidors perAccio = [] {
        Tenidors t;
        for (const FonsLocal &f : UniversFons::tots())
            for (const Posicio &x : posicions(f))
                t[x.accio].append({&f, x.pes});
        return t;
    }();
    return perAccio.value(&accio);
}

// `f` must be an element of UniversFons::tots(), as its rank and sister classes are found by
// address. The options can shorten the series and leave out the category or the holdings.
QJsonObject fitxa(const FonsLocal &f, const Opcions &o)
{
    // Gives two draws in order: whether there is a benchmark, then the stars. The first is taken
    // even when the series is too short for a benchmark, so the stars do not depend on the length
    // asked for.
    Sintetic g(QStringLiteral("fitxa-fons|") + f.ticker);
    // The fund's whole history, the one its metrics and launch date speak of.
    const qint64 dies = o.dies > 0 ? o.dies : UniversFons::diesHistoria(f);
    // Needs at least one business day, since the first and last entries are read directly below.
    // `m` comes from the catalogue row, so a shorter `dies` changes the figures taken from `s` but
    // not those metrics.
    const Serie s = nav(f, dies);
    const QJsonObject fila = UniversFons::fila(f);
    const QJsonObject m = fila.value(QStringLiteral("m")).toObject();

    QJsonObject r{{QStringLiteral("t"), f.ticker}, {QStringLiteral("isin"), f.isin},
        {QStringLiteral("nom"), f.nom}, {QStringLiteral("m"), m}, {QStringLiteral("seguit"), o.seguit},
        {QStringLiteral("domicili"), domicili(f.isin)}, {QStringLiteral("actiu"), f.actiu.value_or(false)},
        {QStringLiteral("espurna_punts"), fila.value(QStringLiteral("punts"))},
        {QStringLiteral("grafic_cru"), serieJson(s)},
        {QStringLiteral("moneda"),
            QJsonObject{{QStringLiteral("codi"), QStringLiteral("EUR")},
                {QStringLiteral("simbol"), QStringLiteral("€")}}}};

    // Calendar years, newest first, and the months of each.
    QMap<int, double> finsDAny; // year to its last value
    // insert overwrites, so after the loop each year holds the value of its last day.
    for (qsizetype k = 0; k < s.dies.size(); ++k)
        finsDAny.insert(s.dies.at(k).year(), s.valors.at(k));
    QJsonArray perAny;
    const int primerAny = s.dies.isEmpty() ? 0 : s.dies.first().year();
    for (auto it = finsDAny.cend(); it != finsDAny.cbegin();) {
        --it;
        // A year is measured from the close of the year before: 100 then 110 gives 10%. The first
        // year has none and starts from the first value of the series; it counts as complete if
        // that day is 7 January or earlier.
        const double abans = it.key() == primerAny ? s.valors.first() : finsDAny.value(it.key() - 1);
        const bool complet = it.key() != primerAny || s.dies.first() <= QDate(primerAny, 1, 7);
        perAny.append(QJsonObject{{QStringLiteral("any"), it.key()},
            {QStringLiteral("pct"), arr((it.value() / abans - 1) * 100, 2)},
            {QStringLiteral("complet"), complet}});
    }
    r.insert(QStringLiteral("per_any"), perAny);
    const QList<std::pair<QDate, double>> mesos = finsDeMes(s);
    QJsonObject perMes;
    QList<double> mensuals;
    for (qsizetype k = 0; k < mesos.size(); ++k) {
        // The first month is likewise measured from the first value, so it may cover just part of
        // a month.
        const double abans = k == 0 ? s.valors.first() : mesos.at(k - 1).second;
        const double ret = (mesos.at(k).second / abans - 1) * 100;
        // The unrounded return is kept for the risk figures; the rounded one goes to the table.
        mensuals.append(ret);
        const QString any = QString::number(mesos.at(k).first.year());
        // value() returns a copy, so the year's object is changed and then put back. The first
        // month of a year starts from an empty one.
        QJsonObject a = perMes.value(any).toObject();
        a.insert(QString::number(mesos.at(k).first.month()), arr(ret, 6));
        perMes.insert(any, a);
    }
    r.insert(QStringLiteral("per_mes"), perMes);

    // Trailing periods.
    QJsonArray finestres;
    // Periods the series does not cover are skipped, so the list may have fewer than four entries
    // or none.
    const std::pair<const char *, int> periodes[]
        = {{"1 any", 1}, {"3 anys", 3}, {"5 anys", 5}, {"10 anys", 10}};
    for (const auto &[nom, anys] : periodes) {
        const QDate des = s.dies.last().addYears(-anys);
        // Five days of slack accept a series that begins just after the wanted date, for instance
        // because of a weekend.
        if (s.dies.first() > des.addDays(5))
            continue;
        // The first day on or after the start date. The return, volatility and drawdown below are
        // measured from this same index.
        const qsizetype i = std::lower_bound(s.dies.begin(), s.dies.end(), des) - s.dies.begin();
        const double ret = s.valors.last() / s.valors.at(i) - 1;
        // Compound annual rate: 33.1% over three years is the cube root of 1.331 less one, 10% a
        // year.
        const double anual = std::pow(1 + ret, 1.0 / anys) - 1;
        // `i` + 1 makes the first return the step away from `i`, so nothing before the period
        // enters the volatility.
        const double vol = desviacio(rendiments(s.valors, i + 1)) * std::sqrt(252.0);
        QJsonObject fin{{QStringLiteral("nom"), QString::fromUtf8(nom)}, {QStringLiteral("anys"), anys},
            {QStringLiteral("ret"), arr(ret * 100, 2)}, {QStringLiteral("anual"), arr(anual * 100, 2)},
            {QStringLiteral("vol"), arr(vol * 100, 2)},
            {QStringLiteral("dd"), arr(caigudaMax(s.valors, i), 2)}};
        if (vol > 0)
            fin.insert(QStringLiteral("rr"), arr(anual / vol, 2));
        finestres.append(fin);
    }
    r.insert(QStringLiteral("finestres"), finestres);

    // The drawdown of each day, on the same closes as the largest fall.
    QJsonArray sotaAigua;
    // One entry per day, matching the dates of `grafic_cru` by index; a day at a new high gives 0.
    double cim = 0;
    for (double x : s.valors) {
        cim = std::max(cim, x);
        sotaAigua.append(cim > 0 ? arr((x / cim - 1) * 100, 2) : 0.0);
    }
    r.insert(QStringLiteral("sota_aigua_cru"), sotaAigua);

    // Risk from the monthly returns.
    if (!mensuals.isEmpty()) {
        // Squares the negative months alone but divides by the number of all months. Returns of 2,
        // -3, 1 and -1 give 10 / 4, a root of 1.58, and 5.48 once scaled to a year. Their mean of
        // -0.25 times 12 over that gives a sortino of -0.55.
        double baixa = 0;
        int verds = 0;
        for (double x : mensuals) {
            baixa += std::min(x, 0.0) * std::min(x, 0.0);
            verds += x > 0;
        }
        const double desvBaixa = std::sqrt(baixa / double(mensuals.size())) * std::sqrt(12.0);
        double maxim = 0;
        for (double x : s.valors)
            maxim = std::max(maxim, x);
        QJsonObject risc{
            {QStringLiteral("millor_mes"), arr(*std::max_element(mensuals.begin(), mensuals.end()), 2)},
            {QStringLiteral("pitjor_mes"), arr(*std::min_element(mensuals.begin(), mensuals.end()), 2)},
            {QStringLiteral("mesos_verds"), arr(100.0 * verds / double(mensuals.size()), 1)},
            {QStringLiteral("mesos"), qint64(mensuals.size())},
            {QStringLiteral("sota_aigua_ara"), arr((s.valors.last() / maxim - 1) * 100, 2)}};
        if (desvBaixa > 0)
            risc.insert(QStringLiteral("sortino"), arr(mitjana(mensuals) * 12 / desvBaixa, 2));
        // Both figures come from the catalogue metrics. The drawdown is negative, so its sign is
        // turned: 24 over -12 gives 2.
        const double dd = m.value(QStringLiteral("max_dd")).toDouble();
        if (dd < 0 && m.contains(QStringLiteral("ret_3y")))
            risc.insert(QStringLiteral("calmar"), arr(m.value(QStringLiteral("ret_3y")).toDouble() / -dd, 2));
        r.insert(QStringLiteral("risc"), risc);
    }

    // The benchmark, for most funds.
    if (g.unitat() < 0.85 && s.valors.size() > 30) {
        // Built from `s` itself, which keeps both series on the same days as vsRef requires.
        const Serie ref = referencia(f, s);
        r.insert(QStringLiteral("grafic_ref_cru"), serieJson(ref));
        r.insert(QStringLiteral("nom_referencia"), QStringLiteral("Índex ") + f.categoria);
        r.insert(QStringLiteral("vs_ref"), vsRef(s, ref));
    }

    // General data.
    const double ytd = [&] {
        // Measured from last year's final value, or from the first value when the series began
        // this year.
        const int any = s.dies.last().year();
        const double abans = finsDAny.contains(any - 1) ? finsDAny.value(any - 1) : s.valors.first();
        return arr((s.valors.last() / abans - 1) * 100, 2);
    }();
    // The yearly fee is kept in percent and goes out here as a fraction, 0.2 as 0.002. The start
    // date is that of the series, so it moves with the length asked for.
    QJsonObject d{{QStringLiteral("ticker"), f.ticker}, {QStringLiteral("nom"), f.nom},
        {QStringLiteral("familia"), f.familia}, {QStringLiteral("divisa"), f.moneda},
        {QStringLiteral("patrimoni"), f.patrimoni}, {QStringLiteral("comissio"), arr(f.ter / 100, 5)},
        {QStringLiteral("ytd"), ytd}, {QStringLiteral("estrelles"), double(1 + g.seguent() % 5)},
        {QStringLiteral("risc"), f.risc}, {QStringLiteral("inici"), s.dies.first().toString(Qt::ISODate)},
        {QStringLiteral("tipus"),
            f.tipus == QLatin1String("ETF") ? QStringLiteral("etf") : QStringLiteral("mutualfund")}};
    // Copied from the comparison rather than computed again, so the two places agree; a fund
    // without a benchmark has no beta.
    if (r.contains(QStringLiteral("vs_ref")))
        d.insert(QStringLiteral("beta"),
            r.value(QStringLiteral("vs_ref")).toObject().value(QStringLiteral("beta")));
    if (!o.senseCategoria)
        d.insert(QStringLiteral("categoria"), f.categoria);

    // Holdings: ten stocks of the market catalogue and the rest.
    if (!o.senseCartera) {
        // The list and the ring show the same weights, and the sum kept along the way gives the
        // ring its remainder.
        QJsonArray posicionsJson, anella;
        QMap<QString, double> sectors;
        double suma = 0;
        for (const Posicio &x : posicions(f)) {
            const Mercats::Instrument *a = x.accio;
            const double p = x.pes;
            suma += p;
            posicionsJson.append(QJsonObject{{QStringLiteral("simbol"), a->curt},
                {QStringLiteral("nom"), a->descripcio}, {QStringLiteral("pes"), p}});
            anella.append(
                QJsonObject{{QStringLiteral("nom"), a->descripcio}, {QStringLiteral("simbol"), a->curt},
                    {QStringLiteral("valor"), p}, {QStringLiteral("logo"), Mercats::camiLogo(*a)}});
            // A sector met for the first time starts at zero. The map later lists the sectors by
            // name, not by weight.
            sectors[a->sector] += p;
        }
        // Completes the ring to 100. It has no symbol or logo, and `ultim` sets it apart from the
        // stocks.
        anella.append(QJsonObject{{QStringLiteral("nom"), QStringLiteral("Resta")},
            {QStringLiteral("valor"), arr(100 - suma, 2)}, {QStringLiteral("ultim"), true}});
        QJsonArray sectorsJson, anellaSectors;
        for (auto it = sectors.cbegin(); it != sectors.cend(); ++it) {
            // Scaled to the listed holdings, not to the whole fund: a sector with 14 of a known 70
            // shows 20. Without holdings there are no sectors, so the division by zero is not
            // reached.
            const double p = arr(it.value() / suma * 100, 2);
            sectorsJson.append(QJsonObject{{QStringLiteral("nom"), it.key()}, {QStringLiteral("pes"), p}});
            anellaSectors.append(
                QJsonObject{{QStringLiteral("nom"), it.key()}, {QStringLiteral("valor"), p}});
        }
        d.insert(QStringLiteral("posicions"), posicionsJson);
        d.insert(QStringLiteral("sectors"), sectorsJson);
        r.insert(QStringLiteral("anella_posicions_crua"), anella);
        r.insert(QStringLiteral("anella_sectors_crua"), anellaSectors);
    }
    // The object is stored as it is now; a field added to `d` after this would not reach the
    // sheet.
    r.insert(QStringLiteral("d"), d);

    // The category's funds, best first, and this fund's place among them.
    if (!o.senseCategoria) {
        r.insert(QStringLiteral("categoria"), f.categoria);
        // Includes the fund itself, which its rank depends on.
        QList<const FonsLocal *> veins;
        for (const FonsLocal &x : UniversFons::tots())
            if (x.categoria == f.categoria)
                veins.append(&x);
        // Funds with equal points keep their catalogue order, so ranks do not change between
        // calls.
        std::stable_sort(veins.begin(), veins.end(),
            [](const FonsLocal *a, const FonsLocal *b) { return a->punts100 > b->punts100; });
        // Counts from zero; one is added when it is written, so the best fund is 1.
        const qsizetype lloc = veins.indexOf(&f);
        QJsonArray files;
        for (const FonsLocal *x : veins)
            files.append(UniversFons::fila(*x));
        r.insert(QStringLiteral("veins"), files);
        r.insert(QStringLiteral("posicio"), qint64(lloc + 1));
    }

    // Documents.
    QJsonArray papers;
    // Each entry is a title, a link and a note, in that order. The first two depend on the ISIN's
    // country and the fund type, while the annual report is added for any fund.
    if (f.isin.startsWith(QLatin1String("ES")))
        papers.append(QJsonArray{QStringLiteral("Registre de la CNMV"),
            QStringLiteral("https://www.cnmv.es/portal/Consultas/IIC/Fondo.aspx?isin=") + f.isin,
            QStringLiteral("fitxa oficial de la classe")});
    if (f.tipus == QLatin1String("ETF"))
        papers.append(QJsonArray{QStringLiteral("Fitxa de justETF"),
            QStringLiteral("https://www.justetf.com/es/etf-profile.html?isin=") + f.isin,
            QStringLiteral("comparativa i cotitzacions")});
    papers.append(QJsonArray{QStringLiteral("Informe anual"),
        QStringLiteral("https://gestora.example/informes/") + f.isin, QStringLiteral("comptes auditats")});
    r.insert(QStringLiteral("papers"), papers);
    r.insert(QStringLiteral("pdfs"),
        QJsonArray{QJsonObject{{QStringLiteral("nom"), QStringLiteral("Dades fonamentals per a l'inversor")},
                       {QStringLiteral("ordre"), 1},
                       {QStringLiteral("url"),
                           QStringLiteral("https://gestora.example/kiid/") + f.isin + QStringLiteral(".pdf")},
                       {QStringLiteral("on"), QStringLiteral("KIID")}},
            QJsonObject{{QStringLiteral("nom"), QStringLiteral("Fullet")}, {QStringLiteral("ordre"), 2},
                {QStringLiteral("url"),
                    QStringLiteral("https://gestora.example/fullet/") + f.isin + QStringLiteral(".pdf")}}});

    // The quarters inside are measured on the same series as the rest, so a short `dies` yields
    // fewer of them.
    if (f.isin.startsWith(QLatin1String("ES")))
        r.insert(QStringLiteral("cnmv"), cnmv(f, m, s));
    // A fund without a positive fee is shown with 0.2, so the example still has a cost.
    const double ter = f.ter > 0 ? f.ter : 0.2;
    const double capital = 10000, rendiment = 5;
    const qint64 anys = 10;
    // The fee lowers the yearly rate before compounding. With a fee of 1, 10000 grows to 14802 at
    // 4% instead of 16289 at 5%, so `menys` is 1487, while `any` is the 100 charged on the
    // starting capital.
    const double amb = capital * std::pow(1 + (rendiment - ter) / 100, double(anys));
    const double sense = capital * std::pow(1 + rendiment / 100, double(anys));
    r.insert(QStringLiteral("cost"),
        QJsonObject{{QStringLiteral("ter"), ter}, {QStringLiteral("rendiment"), rendiment},
            {QStringLiteral("capital"), capital}, {QStringLiteral("anys"), anys},
            {QStringLiteral("any"), arr(capital * ter / 100, 0)},
            {QStringLiteral("menys"), arr(sense - amb, 0)},
            {QStringLiteral("font"), QStringLiteral("KIID")}});
    return r;
}

} // namespace FitxaFonsLocal
