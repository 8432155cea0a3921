/*
 * Builds the JSON records behind the today, home, week agenda and earnings screens and a company's
 * earnings history, and registers the handlers that serve them. Each handler cleans its query
 * parameters and calls one builder, which takes the current New York date and assembles its record
 * from catalogue data and seeded draws. The agenda and the earnings screen share one list of
 * publications, while the home screen picks its next results with the same weekly draw. The today
 * and home builders also ask the server itself for the portfolio screen and derive their figures
 * from that answer. A Sintetic hands out its numbers in sequence, so adding, removing or
 * reordering draws changes the figures that follow from the same generator.
 */
#include "Mercats.h"
#include "Rutes.h"
#include "ServidorLocal.h"
#include "Sintetic.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRectF>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <optional>

// The records of the day screens: the week agenda, the earnings screen and a
// company's earnings history. Days are those of the server's clock; every
// figure comes from a seed made of the day and the ticker, so that two
// questions of the same day get the same answer.

namespace {

using Mercats::Instrument;

// The US companies the agenda and the earnings screen talk about, largest
// first.
const QStringList &empreses()
{
    // The order matters beyond reading: publicacions() walks this list and then sorts stably by
    // day, so companies that present on the same day keep the order they have here.
    static const QStringList l{QStringLiteral("AAPL"), QStringLiteral("MSFT"), QStringLiteral("NVDA"),
        QStringLiteral("AMZN"), QStringLiteral("GOOGL"), QStringLiteral("META"), QStringLiteral("TSLA"),
        QStringLiteral("JPM"), QStringLiteral("V"), QStringLiteral("XOM"), QStringLiteral("KO"),
        QStringLiteral("PEP"), QStringLiteral("NFLX"), QStringLiteral("AMD"), QStringLiteral("INTC"),
        QStringLiteral("DIS"), QStringLiteral("BA"), QStringLiteral("T"), QStringLiteral("SBUX"),
        QStringLiteral("PFE")};
    return l;
}

// The companies the demo account holds or follows.
bool esMeva(const QString &t)
{
    // This test sets the "meu" flags, feeds the "meves" filter and count, and exempts a company
    // from the size threshold in resultats(). The results block of inici() spells out the same
    // three tickers, so both lists have to change together.
    return t == QLatin1String("AAPL") || t == QLatin1String("MSFT") || t == QLatin1String("KO");
}

// Today's date in New York, whatever zone the server's clock is in. At 03:00 UTC on 2 July it is
// still 23:00 on 1 July there, so the screens keep showing 1 July.
QDate avuiDe(const ServidorLocal &s)
{
    return s.ara().toTimeZone(QTimeZone("America/New_York")).date();
}

// Monday of the week that holds `d`. Qt numbers Monday 1 and Sunday 7, so a Monday moves by 0 and
// a Sunday by -6: a weekend belongs to the week that has just passed, not to the coming one.
QDate dilluns(const QDate &d)
{
    return d.addDays(1 - d.dayOfWeek());
}

// Gives yyyy-MM-dd. The text goes into the seeds as well as into the records, so another format
// would change the drawn figures, and it would also stop matching the day given in the
// "resultats.error" switch.
QString iso(const QDate &d)
{
    return d.toString(Qt::ISODate);
}

QString dataCurtaDe(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM"));
}

double r2(double x)
{
    return Sintetic::arrodoneix(x, 2);
}

// The day (0 Monday … 4 Friday) a company presents in a week, and whether it
// presents that week at all.
std::optional<int> diaResultats(const QString &t, const QDate &setmana)
{
    // The seed holds the week's date, so callers must pass its Monday; any other day of the same
    // week would give a different answer. The first draw decides whether the company presents and
    // the second picks the weekday.
    Sintetic g(QStringLiteral("resultats|") + t + QLatin1Char('|') + iso(setmana));
    if (g.unitat() < 0.45)
        return std::nullopt;
    return int(g.seguent() % 5);
}

// One company's results day. `i` points at an instrument that this record does not own;
// publicacions() stores only resolved ones, and the code that reads the record uses the pointer
// without testing it.
struct Publicacio {
    QString t;
    const Instrument *i = nullptr;
    QDate dia;
};

// Every publication of the listed companies in [des, fins], by day.
QList<Publicacio> publicacions(const QDate &des, const QDate &fins)
{
    QList<Publicacio> r;
    // Starts at the Monday on or before `des`, because the draw is made per whole week, and then
    // drops the days outside the range. With `des` on a Wednesday, a company drawn for day 0 falls
    // on that week's Monday and is left out.
    for (QDate setmana = dilluns(des); setmana <= fins; setmana = setmana.addDays(7))
        for (const QString &t : empreses()) {
            const auto d = diaResultats(t, setmana);
            if (!d)
                continue;
            const QDate dia = setmana.addDays(*d);
            if (dia < des || dia > fins)
                continue;
            // A ticker the catalogue does not know is skipped, which keeps the pointer in each
            // publication non-null.
            if (const Instrument *i = Mercats::cataleg().resol(t))
                r.append({t, i, dia});
        }
    // The list is built week by week in company order, so the days within a week are still mixed.
    // A stable sort orders them by day without disturbing the company order inside a day.
    std::stable_sort(
        r.begin(), r.end(), [](const Publicacio &a, const Publicacio &b) { return a.dia < b.dia; });
    return r;
}

// Takes two draws from the caller's generator: first whether the reaction covers one or two
// sessions, then the percentage. With one session "fins" is the results day itself; with two it is
// the following calendar day. "des" is the calendar day before the results.
QJsonObject reaccio(Sintetic &g, const QDate &dia)
{
    const qint64 sessions = g.unitat() < 0.3 ? 2 : 1;
    return {{"pct", r2(g.entre(-8, 8))}, {"des", iso(dia.addDays(-1))},
        {"fins", iso(dia.addDays(sessions - 1))}, {"sessions", sessions}};
}

// One company row of the earnings screen: published when its day is before
// today, or today before the open.
QJsonObject filaResultat(const Publicacio &p, const QDate &avui)
{
    // The draws run in a fixed order: moment of the day, forecast, surprise, reaction. The last
    // two are taken only once the results are out, and because they come after the forecast, the
    // forecast on the row does not change when the company publishes.
    Sintetic g(QStringLiteral("bpa|") + p.t + QLatin1Char('|') + iso(p.dia));
    const bool abans = g.unitat() < 0.5;
    const double previst = r2(g.entre(0.2, 4));
    // The quarter is that of the publication day: (month + 2) / 3 in whole numbers gives 1 for
    // March (5 / 3) and 2 for April (6 / 3).
    QJsonObject o{{"simbol", p.t}, {"nom", p.i->descripcio},
        {"moment", abans ? QStringLiteral("abans de l'obertura") : QStringLiteral("després del tancament")},
        {"trimestre", QStringLiteral("T%1 %2").arg((p.dia.month() + 2) / 3).arg(p.dia.year())},
        {"previst", previst}, {"capitalitzacio", p.i->capitalitzacio}, {"logo", Mercats::camiLogo(*p.i)},
        {"inicial", p.t.left(1)}};
    if (esMeva(p.t))
        o.insert("meu", true);
    if (p.dia < avui || (p.dia == avui && abans)) {
        // The actual figure is the forecast moved by the surprise in percent: 2.00 with a surprise
        // of 5 gives 2.10. The presence of "bpa" is what resultats() reads as "already published",
        // so it must stay out of pending rows.
        const double sorpresa = g.entre(-12, 15);
        o.insert("bpa", r2(previst * (1 + sorpresa / 100)));
        o.insert("sorpresa", r2(sorpresa));
        // Results published today before the open have a figure but no reaction yet; the reaction
        // appears from the next day on.
        if (p.dia < avui)
            o.insert("reaccio", reaccio(g, p.dia));
    }
    return o;
}

// ---- week agenda ----

QJsonArray macros(const QDate &dia, const QDate &avui)
{
    static const char *const titols[][4] = {{"IPC (interanual)", "US", "%", "alta"},
        {"Peticions d'atur setmanals", "US", "K", "mitjana"}, {"PMI manufacturer", "EZ", "", "mitjana"},
        {"Decisió de tipus del BCE", "EZ", "%", "alta"}, {"Vendes minoristes (mensual)", "US", "%", "alta"},
        {"Confiança del consumidor", "US", "", "baixa"}};
    QJsonArray r;
    Sintetic g(QStringLiteral("macro|") + iso(dia));
    // One or two releases a day. Each title is drawn independently, so the same one can come up
    // twice on a day.
    const int n = 1 + int(g.seguent() % 2);
    for (int k = 0; k < n; ++k) {
        const auto &t = titols[g.seguent() % std::size(titols)];
        const double previsio = r2(g.entre(0.5, 250));
        QJsonObject f{{"mena", "macro"}, {"que", t[0]}, {"nom", t[0]}, {"quan", QStringLiteral("14:30")},
            {"previsio", previsio}, {"anterior", r2(previsio * g.entre(0.9, 1.1))}, {"unitat", t[2]},
            {"importancia", t[3]}, {"pais", t[1]},
            {"bandera", QStringLiteral("/img/bandera/%1.png").arg(t[1])}};
        // The actual value exists only for days already past, not for today, and lies within ten
        // percent of the forecast either way.
        if (dia < avui)
            f.insert("real", r2(previsio * g.entre(0.9, 1.1)));
        r.append(f);
    }
    return r;
}

// Builds Monday to Friday of the week `offset` weeks away from the current one; -1 is last week.
// With `errorMacro` the economic releases are left out and an "error_macro" text is added, while
// results and dividends are still filled in, so the screen can show a partial week.
QJsonObject setmana(const ServidorLocal &s, qint64 offset, bool errorMacro)
{
    const QDate avui = avuiDe(s);
    const QDate des = dilluns(avui).addDays(7 * offset);
    // Asked for once for the whole week; the loop below then picks each day's entries from this
    // list.
    const QList<Publicacio> pubs = publicacions(des, des.addDays(4));
    QJsonArray dies;
    qint64 n[3] = {0, 0, 0}; // macro, resultats, dividends
    qint64 meus = 0;
    for (int d = 0; d < 5; ++d) {
        const QDate dia = des.addDays(d);
        QJsonArray fets;
        if (!errorMacro)
            for (const QJsonValue &m : macros(dia, avui)) {
                fets.append(m);
                ++n[0];
            }
        for (const Publicacio &p : pubs) {
            if (p.dia != dia)
                continue;
            // A new generator for each publication, seeded by ticker and day, so a company's
            // figures do not depend on the other facts of the week. Its first draw is the
            // forecast, and inici() relies on that to show the same number.
            Sintetic g(QStringLiteral("bpa|") + p.t + QLatin1Char('|') + iso(p.dia));
            QJsonObject f{{"mena", "resultats"}, {"que", "Resultats trimestrals"}, {"simbol", p.t},
                {"nom", p.i->descripcio}, {"quan", QStringLiteral("abans de l'obertura")},
                {"previsio", r2(g.entre(0.2, 4))}, {"divisa", "USD"}, {"estimada", g.unitat() < 0.3},
                {"pais", "US"}, {"meu", esMeva(p.t)}, {"logo", Mercats::camiLogo(*p.i)},
                {"inicial", p.t.left(1)}};
            fets.append(f);
            ++n[1];
            // `meus` counts facts, not companies: a followed company that presents and also pays a
            // dividend that day adds two.
            meus += esMeva(p.t) ? 1 : 0;
            // A company that presents also pays a dividend now and then.
            if (g.unitat() < 0.3) {
                fets.append(QJsonObject{{"mena", "dividend"}, {"que", "Data ex-dividend"}, {"simbol", p.t},
                    {"nom", p.i->descripcio}, {"previsio", r2(g.entre(0.1, 1.5))}, {"divisa", "USD"},
                    {"estimada", g.unitat() < 0.5}, {"meu", esMeva(p.t)}, {"logo", Mercats::camiLogo(*p.i)},
                    {"inicial", p.t.left(1)}});
                ++n[2];
                meus += esMeva(p.t) ? 1 : 0;
            }
        }
        // A Spanish company's dividend in euros on some days, its date at
        // times still to be confirmed.
        static const char *const continu[] = {"SAN", "BBVA", "ITX", "IBE", "TEF", "REP"};
        // This dividend has a seed of its own, so it does not depend on which companies present
        // that day. It counts as a dividend in the totals but not in `meus`, and the record
        // carries no "meu" key.
        Sintetic ge(QStringLiteral("dividend-eur|") + iso(dia));
        if (ge.unitat() < 0.5) {
            const QString t = QString::fromLatin1(continu[ge.seguent() % std::size(continu)]);
            // The Madrid listing is looked up with its ".MC" suffix, while "ticker" keeps the bare
            // symbol. If the symbol does not resolve, the day simply has no such dividend.
            if (const Instrument *i = Mercats::resolYahoo(t + QStringLiteral(".MC"))) {
                fets.append(QJsonObject{{"mena", "dividend"}, {"que", "Data ex-dividend"},
                    {"simbol", t + QStringLiteral(".MC")}, {"ticker", t}, {"nom", i->descripcio},
                    {"previsio", Sintetic::arrodoneix(ge.entre(0.05, 0.9), 4)}, {"divisa", "EUR"},
                    {"estimada", ge.unitat() < 0.5}, {"pais", "ES"}, {"logo", Mercats::camiLogo(*i)},
                    {"inicial", t.left(1)}});
                ++n[2];
            }
        }
        dies.append(QJsonObject{{"dia", iso(dia)}, {"fets", fets}});
    }
    QJsonObject r{{"desde", iso(des)}, {"fins", iso(des.addDays(4))}, {"avui", iso(avui)},
        {"setmana", offset}, {"dies", dies},
        {"n",
            QJsonObject{
                {"tot", n[0] + n[1] + n[2]}, {"macro", n[0]}, {"resultats", n[1]}, {"dividends", n[2]}}},
        {"meus", meus}};
    if (errorMacro)
        r.insert("error_macro", QStringLiteral("El calendari econòmic no ha contestat."));
    return r;
}

// ---- earnings screen ----

QJsonObject resultats(
    const ServidorLocal &s, const QString &pestanya, qint64 minim, bool meves, const QString &diaError)
{
    const QDate avui = avuiDe(s);
    QList<QDate> dies;
    if (pestanya == QLatin1String("setmana")) {
        for (int d = 0; d < 5; ++d)
            dies.append(dilluns(avui).addDays(d));
    } else if (pestanya == QLatin1String("propers")) {
        // Takes the next five weekdays, starting tomorrow. The loop counts the days collected, not
        // the days walked, so on a Friday it passes over the weekend and gives Monday to Friday of
        // the next week.
        for (QDate d = avui.addDays(1); dies.size() < 5; d = d.addDays(1))
            if (d.dayOfWeek() <= 5)
                dies.append(d);
    } else {
        dies.append(avui);
    }
    // The least market value a company must exceed to be listed: 1 means 50e9, 0 means 2e9 and -1
    // means no limit. The last uses -1 rather than 0 because the comparison below is "less or
    // equal", and a company with a value of 0 would otherwise be hidden.
    const double llindar = minim == 1 ? 50e9 : minim == 0 ? 2e9 : -1;
    // Each branch above leaves at least one day in the list, which first() and last() need. The
    // span may include a weekend, but publications fall only on weekdays.
    const QList<Publicacio> pubs = publicacions(dies.first(), dies.last());
    QJsonArray jdies;
    qint64 n = 0, publicades = 0, baten = 0, nMeves = 0;
    for (const QDate &dia : dies) {
        QJsonArray files;
        qint64 amagats = 0;
        // A day whose source failed keeps its place in the list with no rows, a hidden count of
        // zero and an "error" flag; the other days are built as usual.
        const bool error = iso(dia) == diaError;
        if (!error)
            for (const Publicacio &p : pubs) {
                if (p.dia != dia)
                    continue;
                const bool meu = esMeva(p.t);
                // This filter comes before the size test, so with "meves" on, other people's
                // companies are dropped without being counted as hidden.
                if (meves && !meu)
                    continue;
                // Followed companies are shown whatever their size. The others at or below the
                // threshold are only counted, so that the screen can tell how many were held back.
                if (!meu && p.i->capitalitzacio <= llindar) {
                    ++amagats;
                    continue;
                }
                const QJsonObject f = filaResultat(p, avui);
                files.append(f);
                ++n;
                nMeves += meu ? 1 : 0;
                if (f.contains("bpa")) {
                    ++publicades;
                    // Uses the surprise as rounded for display: 0.004 has become 0 and does not
                    // count as a beat.
                    baten += f["sorpresa"].toDouble() > 0 ? 1 : 0;
                }
            }
        QJsonObject d{{"dia", iso(dia)}, {"files", files}, {"amagats", amagats}};
        if (error)
            d.insert("error", true);
        jdies.append(d);
    }
    return {{"pestanya", pestanya}, {"minim", minim}, {"meves", meves ? 1 : 0}, {"avui", iso(avui)},
        {"dies", jdies},
        {"resum", QJsonObject{{"n", n}, {"publicades", publicades}, {"baten", baten}, {"meves", nMeves}}},
        {"font", QStringLiteral("Nasdaq")}};
}

// ---- a company's history ----

QJsonObject resultatsValor(const ServidorLocal &s, const QString &t)
{
    const QDate avui = avuiDe(s);
    const Instrument *i = Mercats::cataleg().resol(t.toUpper());
    Sintetic g(QStringLiteral("historia|") + t.toUpper());
    // Quarterly revenue is taken as a thirtieth of the market value, so 3e12 gives about 1e11.
    // Without a known positive value it is drawn instead, which uses one more number of `g` and
    // shifts the later draws.
    const double ingressosBase = i && i->capitalitzacio > 0 ? i->capitalitzacio / 30 : g.entre(1e9, 5e10);
    // Eight quarters, newest first; the four oldest before a 4-for-1 split,
    // their figures adjusted to be comparable.
    QJsonArray files;
    QJsonArray xips;
    qint64 superats = 0;
    // The latest results lie between 1 and 60 days back.
    const QDate darrer = avui.addDays(-int(g.seguent() % 60) - 1);
    // The actual earnings per share are the statements' quarters, newest
    // first, so that the last four add up to the twelve months the sheet shows.
    QJsonArray bpaComptes;
    // Any missing step in this chain gives an empty object or array rather than an error, so a
    // company without these statements ends with an empty list and the loop below keeps its drawn
    // figures.
    if (i)
        bpaComptes = financersLocals(*i, avui)
                         .value("f")
                         .toObject()
                         .value("trimestres")
                         .toObject()
                         .value("files")
                         .toObject()
                         .value("bpa")
                         .toArray();
    for (int k = 0; k < 8; ++k) {
        // Each date is counted back from `darrer`, not from the previous quarter. Qt shortens a
        // date that does not exist (31 May less three months is the last day of February), and
        // counting step by step would carry that shorter day into all the older quarters.
        const QDate dia = darrer.addMonths(-3 * k);
        double previst = r2(g.entre(0.5, 3));
        const double sorpresa = r2(g.entre(-10, 14));
        double bpa = r2(previst * (1 + sorpresa / 100));
        // The statements' array is read from its end: with five entries, k = 0 takes index 4 and k
        // = 4 takes index 0, and from k = 5 on the drawn figure stays. An entry that is not a
        // number is passed over in the same way.
        if (k < bpaComptes.size() && bpaComptes.at(bpaComptes.size() - 1 - k).isDouble()) {
            bpa = bpaComptes.at(bpaComptes.size() - 1 - k).toDouble();
            // With the actual figure given, the forecast is worked out backwards so that the
            // surprise still fits: 2.10 with a surprise of 5 gives 2.00. The surprise stays
            // between -10 and 14, so the divisor lies between 0.9 and 1.14 and cannot be zero.
            previst = r2(bpa / (1 + sorpresa / 100));
        }
        const QString etiqueta = QStringLiteral("T%1 %2").arg((dia.month() + 2) / 3).arg(dia.year());
        QJsonObject q{{"dia", iso(dia)}, {"moment", QStringLiteral("després del tancament")},
            {"trimestre", etiqueta}, {"bpa", bpa}, {"previst", previst}, {"sorpresa", sorpresa},
            {"reaccio", reaccio(g, dia)}, {"ingressos", std::round(ingressosBase * g.entre(0.9, 1.1))},
            {"ingressos_any", r2(g.entre(-5, 20))},
            {"sec", QStringLiteral("https://sec.example.org/resultats/%1/%2").arg(t.toUpper(), iso(dia))}};
        if (k >= 4)
            q.insert("ajustat", 4);
        files.append(q);
        xips.append(QJsonObject{{"dia", iso(dia)}, {"etiqueta", etiqueta}, {"sorpresa", sorpresa}});
        superats += sorpresa > 0 ? 1 : 0;
    }
    // The next date is three months after the latest one. That one is at most 60 days old and
    // three months have at least 89 days, so the next date is in the future. The 8 under
    // "sorpreses" repeats the loop's bound and must change with it.
    QJsonObject r{{"t", t}, {"nom", i ? i->descripcio : t.toUpper()}, {"files", files},
        {"propera",
            QJsonObject{{"dia", iso(darrer.addMonths(3))},
                {"moment", QStringLiteral("després del tancament")}, {"previst", r2(g.entre(0.5, 3))},
                {"analistes", double(8 + g.seguent() % 30)}, {"estimada", true}}},
        {"divisa", "USD"}, {"font", QStringLiteral("Nasdaq · Yahoo")}, {"errors", QJsonArray{}},
        {"sorpreses", QJsonObject{{"superats", superats}, {"n", 8}, {"xips", xips}}}};
    // When the latest results are no older than yesterday, the newest quarter is repeated under
    // "franja" with a word for its day; otherwise the key is missing. The newest quarter is the
    // first in `files`.
    if (darrer >= avui.addDays(-1)) {
        QJsonObject franja = files.first().toObject();
        franja.insert("quan", darrer == avui ? QStringLiteral("avui") : QStringLiteral("ahir"));
        r.insert("franja", franja);
    }
    return r;
}

// ---- today ----

// Squarified tiling of the weights (largest first, adding up to 100) into a
// 100 × 100 square: rows of boxes laid along the shorter side, each row kept
// while it makes its boxes squarer.
QList<QRectF> squarifica(const QList<double> &pesos)
{
    QList<QRectF> r(pesos.size());
    QRectF lliure(0, 0, 100, 100);
    double totalPes = 0;
    for (double p : pesos)
        totalPes += p;
    if (totalPes <= 0)
        return r;
    // Turns weights into areas of the 100 × 100 square. With a total of 100 the factor is 100, so
    // a weight of 25 takes an area of 2500. Dividing by the real total makes the boxes fill the
    // square even if rounding leaves the sum slightly off.
    const double escala = 100.0 * 100.0 / totalPes;
    qsizetype i = 0;
    // The worst ratio of long to short side in a row of total area `suma` laid along `costat`; 1
    // is a square. Only the largest and smallest areas can be the worst. On a side of 100, one box
    // of 2500 gives 4, two give 1 and three give 2.25, so four equal weights start with a row of
    // two.
    auto pitjor = [](double suma, double minA, double maxA, double costat) {
        const double s2 = suma * suma, c2 = costat * costat;
        return std::max(c2 * maxA / s2, s2 / (c2 * minA));
    };
    while (i < pesos.size()) {
        const double costat = std::min(lliure.width(), lliure.height());
        qsizetype j = i;
        double suma = 0, minA = 1e300, maxA = 0;
        while (j < pesos.size()) {
            const double a = pesos.at(j) * escala;
            const double s2 = suma + a;
            const double mn = std::min(minA, a), mx = std::max(maxA, a);
            // The first box of a row is accepted untested: the empty row has a sum of 0, which
            // `pitjor` would divide by, and taking at least one box makes the outer loop advance.
            // A box that leaves the ratio unchanged is still accepted.
            if (j > i && pitjor(s2, mn, mx, costat) > pitjor(suma, minA, maxA, costat))
                break;
            suma = s2;
            minA = mn;
            maxA = mx;
            ++j;
        }
        const bool horitzontal = lliure.width() >= lliure.height(); // the row is a column on the left
        // The row's thickness is its area divided by the side it lies along, so the lengths
        // computed below add up to that whole side and leave no gap.
        const double gruix = suma / costat;
        double pos = horitzontal ? lliure.top() : lliure.left();
        for (qsizetype k = i; k < j; ++k) {
            const double llarg = pesos.at(k) * escala / gruix;
            r[k] = horitzontal ? QRectF(lliure.left(), pos, gruix, llarg)
                               : QRectF(pos, lliure.top(), llarg, gruix);
            pos += llarg;
        }
        // setLeft() and setTop() move one edge and keep the opposite one, so the free rectangle
        // shrinks by the row just placed. The shorter side is chosen again on the next turn.
        if (horitzontal)
            lliure.setLeft(lliure.left() + gruix);
        else
            lliure.setTop(lliure.top() + gruix);
        i = j;
    }
    return r;
}

double r4(double x)
{
    return Sintetic::arrodoneix(x, 4);
}

// These states and ages are fixed values, not measurements. Each age is a pair: a phrase with a
// "{}" gap and the list of values that go into it.
QJsonArray fontsFrescor()
{
    return {QJsonObject{
                {"nom", "Cotitzacions"}, {"estat", "fresc"}, {"edat", QJsonArray{"fa {} s", QJsonArray{12}}}},
        QJsonObject{
            {"nom", "Fons d'inversió"}, {"estat", "vell"}, {"edat", QJsonArray{"fa {} h", QJsonArray{3}}}},
        QJsonObject{
            {"nom", "Exchange"}, {"estat", "ranci"}, {"edat", QJsonArray{"fa {} dies", QJsonArray{2}}}}};
}

// Takes its draws from the caller's generator: title, forecast, previous value and, when
// published, the actual one. The result therefore depends on what the caller has drawn before.
QJsonObject esdeveniment(Sintetic &g, const QDate &dia, const QString &hora, bool publicat)
{
    static const char *const titols[][4] = {{"IPC (interanual)", "US", "%", "alta"},
        {"Peticions d'atur setmanals", "US", "K", "mitjana"}, {"PMI manufacturer", "EZ", "", "mitjana"},
        {"Decisió de tipus del BCE", "EZ", "%", "alta"}, {"Vendes minoristes (mensual)", "US", "%", "alta"},
        {"Confiança del consumidor", "US", "", "baixa"}, {"Producció industrial", "ES", "%", "mitjana"}};
    const auto &t = titols[g.seguent() % std::size(titols)];
    const double previst = r2(g.entre(0.2, 60));
    // "pes" looks only at the first letter of the importance: "alta" weighs 3, while "mitjana" and
    // "baixa" both weigh 2.
    QJsonObject e{{"quan", iso(dia) + QLatin1Char('T') + hora}, {"hora", hora}, {"pais", t[1]},
        {"bandera", QStringLiteral("/img/bandera/%1.png").arg(t[1])}, {"titol", t[0]}, {"importancia", t[3]},
        {"previst", previst}, {"anterior", r2(previst * g.entre(0.9, 1.1))},
        {"pes", qint64(t[3][0] == 'a' ? 3 : 2)}, {"quan_curt", dataCurtaDe(dia)}};
    // Indicators without a unit have an empty text in the table; for those the key is left out.
    if (t[2][0])
        e.insert("unitat", t[2]);
    if (publicat) {
        const double real = r2(previst * g.entre(0.9, 1.1));
        e.insert("real", real);
        // Compares the two values after rounding, so figures that look the same on the screen are
        // reported as "igual".
        e.insert("desviacio", real > previst ? "sobre" : real < previst ? "sota" : "igual");
    }
    return e;
}

// Builds the today screen from the portfolio screen's own answer for this user. If that answer is
// not a JSON object, `c` is empty: rows, movers and map come out empty, while the releases and the
// plain fact are still there.
QJsonObject avui(ServidorLocal &s, const QString &correu)
{
    const QJsonObject c
        = QJsonDocument::fromJson(s.respostaInterna(QStringLiteral("api/pantalla/cartera"), correu).cos)
              .object();
    const QDate dia = avuiDe(s);
    Sintetic g(QStringLiteral("avui|") + iso(dia));
    const QJsonArray rows = c["rows"].toArray();
    QString nom;
    for (const QJsonValue &v : c["carteres"].toArray())
        if (v["id"] == c["cartera_id"])
            nom = v["name"].toString();

    double diaEur = 0;
    QList<QJsonObject> valorades; // largest value first
    for (const QJsonValue &v : rows) {
        // The day's gain adds up all rows, including those without a positive value, which the map
        // and the movers leave out. A row without "dia_eur" adds 0.
        diaEur += v["dia_eur"].toDouble();
        if (v["value"].toDouble() > 0)
            valorades.append(v.toObject());
    }
    std::stable_sort(valorades.begin(), valorades.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a["value"].toDouble() > b["value"].toDouble();
    });
    // Picked from the list already sorted by value, so among equal moves the larger holding comes
    // first. Cash and rows without a day change cannot be movers, and at most four are kept.
    QList<QJsonObject> moguts;
    for (const QJsonObject &o : std::as_const(valorades))
        if (o.contains("day_pct") && o["asset_type"].toString() != QLatin1String("efectiu"))
            moguts.append(o);
    std::stable_sort(moguts.begin(), moguts.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return std::abs(a["day_pct"].toDouble()) > std::abs(b["day_pct"].toDouble());
    });
    moguts = moguts.mid(0, 4);
    QJsonArray mogudes;
    for (const QJsonObject &o : std::as_const(moguts))
        mogudes.append(o);

    // The treemap: one box per valued row, cash without a ticker.
    double s100 = 0;
    for (const QJsonObject &o : std::as_const(valorades))
        s100 += o["value"].toDouble();
    QList<double> pesos;
    for (const QJsonObject &o : std::as_const(valorades))
        pesos.append(o["value"].toDouble() / s100 * 100);
    const QList<QRectF> caixes = squarifica(pesos);
    QJsonArray mapa;
    // `valorades`, `pesos` and `caixes` run in parallel and are matched by index, so none of them
    // may be filtered or reordered between the tiling and this loop.
    for (qsizetype k = 0; k < valorades.size(); ++k) {
        const QJsonObject &o = valorades.at(k);
        const bool efectiu = o["asset_type"].toString() == QLatin1String("efectiu");
        const QRectF &q = caixes.at(k);
        QJsonObject b{
            {"clau",
                efectiu ? QStringLiteral("efectiu-%1").arg(o["id"].toInteger()) : o["ticker"].toString()},
            {"nom", efectiu ? QStringLiteral("Efectiu") : o["label"].toString(o["ticker"].toString())},
            {"valor", o["value"]}, {"pes", r4(pesos.at(k))}, {"x", r4(q.x())}, {"y", r4(q.y())},
            {"w", r4(q.width())}, {"h", r4(q.height())}, {"quantitat", o["quantity"]}, {"fx", o["fx"]}};
        if (!efectiu) {
            b.insert("ticker", o["ticker"]);
            if (o.contains("day_pct")) {
                b.insert("dia_pct", o["day_pct"]);
                b.insert("dia_eur", o["dia_eur"]);
            }
        }
        mapa.append(b);
    }

    // Alerts: the big movers, the portfolio's warnings, one plain fact.
    QJsonArray avisos;
    for (const QJsonObject &o : std::as_const(moguts)) {
        const double pct = o["day_pct"].toDouble();
        // Moves under half a percent are too small for an alert, though the same row still appears
        // among the movers.
        if (std::abs(pct) < 0.5)
            continue;
        // The phrase and its values travel apart: the gaps marked "{}" are filled from "valors" in
        // order, so the two must keep the same number of places.
        avisos.append(QJsonObject{{"mena", "moviment"}, {"frase", "{} es mou un {} % avui"},
            {"valors", QJsonArray{o["label"], r2(pct)}}, {"amunt", pct > 0}, {"ticker", o["ticker"]},
            {"nom", o["label"].toString(o["ticker"].toString())}, {"pct", r2(pct)},
            {"eur", r2(o["dia_eur"].toDouble())}, {"pes", std::abs(pct)}});
    }
    for (const QJsonValue &a : c["alerts"].toArray()) {
        QJsonObject x{{"mena", a["mena"].toString("risc")}, {"frase", a["text"]}, {"valors", a["valors"]}};
        if (a.toObject().contains("detall"))
            x.insert("detall", a["detall"]);
        avisos.append(x);
    }
    // Added whatever the portfolio holds, so the list of alerts is never empty.
    avisos.append(QJsonObject{{"mena", "dada"},
        {"frase", "Aquesta setmana publiquen resultats {} empreses que tens"}, {"valors", QJsonArray{2}}});

    // What comes, the agenda and the dividends of the first stocks.
    QJsonArray queVe, fets, dividends, propers;
    double cobrar = 0;
    qsizetype nAccions = 0;
    for (const QJsonObject &o : std::as_const(valorades)) {
        const QString tipus = o["asset_type"].toString();
        if (tipus != QLatin1String("accio") && tipus != QLatin1String("etf"))
            continue;
        // The count goes up as it is tested, so inside the body it is 1, 2 and 3. The results
        // dates below thus fall 5, 8 and 11 days from today and the ex-dividend dates 11, 12 and
        // 13; only the second company is marked unconfirmed.
        if (nAccions++ >= 3)
            break;
        const QString t = o["ticker"].toString();
        const QString label = o["label"].toString(t);
        const QDate dr = dia.addDays(2 + nAccions * 3);
        const double bpa = r2(g.entre(0.3, 3));
        fets.append(
            QJsonObject{{"ticker", t}, {"nom", label}, {"mena", "resultats"}, {"dia", iso(dr)}, {"bpa", bpa},
                {"bpa_alt", r2(bpa * 1.1)}, {"bpa_baix", r2(bpa * 0.9)}, {"confirmada", nAccions != 2}});
        queVe.append(QJsonObject{{"data", iso(dr)}, {"hora", "després del tancament"}, {"titol", label},
            {"mena", "resultats"}, {"ticker", t}, {"detall", "Resultats trimestrals"}, {"bpa", bpa}});
        const double q = o["quantity"].toDouble();
        const double perAccio = r2(g.entre(0.1, 1.2));
        const QString moneda = o["currency"].toString(QStringLiteral("EUR"));
        const QJsonObject dv{{"ticker", t}, {"nom", label}, {"ex", iso(dia.addDays(10 + nAccions))},
            {"pagament", iso(dia.addDays(25 + nAccions))}, {"import", r2(q * perAccio)}, {"moneda", moneda},
            {"per_accio", perAccio}, {"quantitat", q}};
        dividends.append(dv);
        fets.append(QJsonObject{{"ticker", t}, {"nom", label}, {"mena", "dividend"}, {"dia", dv["ex"]},
            {"quantitat", q}, {"divisa", moneda}, {"per_accio", perAccio}, {"import", dv["import"]}});
        // Adds the unrounded amounts and rounds the sum once in the record, so the total may
        // differ by a cent from the sum of the rounded dividends.
        cobrar += q * perAccio;
    }
    // These releases continue with the same generator after the stocks have taken two draws each,
    // so their figures depend on how many stocks came before as well as on the day.
    for (int k = 1; k <= 3; ++k) {
        const QJsonObject e = esdeveniment(g, dia.addDays(k), QStringLiteral("14:30"), false);
        propers.append(e);
        queVe.append(QJsonObject{{"data", iso(dia.addDays(k))}, {"hora", "14:30"}, {"titol", e["titol"]},
            {"mena", "macro"}, {"detall", e["pais"]}, {"bandera", e["bandera"]}});
    }

    QJsonObject r{{"cartera_nom", nom}, {"rows", rows}, {"total", c["total"]}, {"cost", c["cost"]},
        {"pnl", c["pnl"]}, {"dia_eur", diaEur}, {"mogudes", mogudes}, {"propers", propers},
        {"agenda", QJsonObject{{"fets", fets}, {"cobrar", r2(cobrar)}, {"sense_canvi", false}}},
        {"menes_agenda", QJsonObject{{"resultats", "Resultats"}, {"dividend", "Dividend"}}},
        {"fonts", fontsFrescor()},
        {"menes", QJsonObject{{"moviment", "Moviment"}, {"dada", "Dada"}, {"posicio", "Concentració"}}},
        {"avisos", avisos}, {"avisos_actius", false}, {"moneda", c["moneda"]}, {"directe", c["directe"]},
        {"mapa", mapa}, {"que_ve", queVe}, {"dividends", dividends}};
    if (c.contains("realitzat"))
        r.insert("realitzat", c["realitzat"]);
    if (c.contains("pnl_pct"))
        r.insert("pnl_pct", c["pnl_pct"]);
    return r;
}

// ---- home ----

struct GrupLocal {
    const char *nom;
    QStringList simbols;
};

const QList<GrupLocal> &grupsInici()
{
    // Symbols are in the form resolYahoo() takes; one that does not resolve gets no card. The
    // group names hold accented letters, so inici() must read them as UTF-8.
    static const QList<GrupLocal> g{{"Índexs",
                                        {"^GSPC", "^NDX", "^DJI", "^IXIC", "^RUT", "^VIX", "^STOXX50E",
                                            "^IBEX", "^GDAXI", "^FCHI", "^FTSE", "^N225", "^HSI", "^SOX"}},
        {"Accions",
            {"AAPL", "MSFT", "NVDA", "AMZN", "GOOGL", "META", "TSLA", "JPM", "V", "XOM", "KO", "PEP", "NFLX",
                "AMD", "INTC", "DIS", "BA", "T", "SBUX", "PFE", "COST", "ORCL", "WMT", "SAN.MC"}},
        {"Cripto",
            {"BTC-USD", "ETH-USD", "SOL-USD", "XRP-USD", "BNB-USD", "DOGE-USD", "ADA-USD", "AVAX-USD",
                "DOT-USD", "LINK-USD", "LTC-USD"}},
        {"Divises i matèries primeres",
            {"EURUSD=X", "USDJPY=X", "GBPUSD=X", "EURGBP=X", "USDCHF=X", "GC=F", "SI=F", "CL=F", "BZ=F",
                "NG=F", "HG=F"}}};
    return g;
}

// Change from `abans` to `ara` in percent, to two decimals: 110 against 100 gives 10. An earlier
// price of zero gives 0 instead of a division by zero.
double pctEntre(double ara, double abans)
{
    return abans != 0 ? r2((ara - abans) / abans * 100) : 0;
}

// Builds one market card. The thirty points run from 29 days ago to now, oldest first, one every
// 86400 seconds, and each moment goes through darrerMoment() before it is priced.
QJsonObject rajola(const QString &t, const Mercats::Instrument &i, qint64 ara)
{
    const Mercats::PreuDia q = Mercats::cotitza(i, ara);
    QJsonArray punts;
    for (int k = 29; k >= 0; --k)
        punts.append(Mercats::preu(i, Mercats::darrerMoment(i, ara - qint64(k) * 86400)));
    const double fa7 = Mercats::preu(i, Mercats::darrerMoment(i, ara - 7 * 86400));
    const double fa30 = Mercats::preu(i, Mercats::darrerMoment(i, ara - 30 * 86400));
    const double faAny = Mercats::preu(i, Mercats::darrerMoment(i, ara - 365 * 86400));
    // One cryptocurrency gets a null "any" on purpose. The key is still present, so whoever reads
    // the card must accept a year's change without a value.
    QJsonObject canvis{{"setmana", pctEntre(q.preu, fa7)}, {"mes", pctEntre(q.preu, fa30)},
        {"any",
            i.mena == QLatin1String("cripto") && i.curt.startsWith(QLatin1String("AVAX"))
                ? QJsonValue()
                : QJsonValue(pctEntre(q.preu, faAny))}};
    QJsonObject o{{"ticker", t}, {"label", i.mena == QLatin1String("accio") ? i.curt : i.descripcio},
        {"preu", q.preu}, {"divisa", i.moneda}, {"dia", q.canvi}, {"punts", punts}, {"canvis", canvis}};
    // The volatility is a fraction and the day's change a percentage, hence the factor of 100.
    // With a volatility of 0.02 the normal move is 2: a change of 5 passes the limit of 3.6 and is
    // reported as 2.5 times normal. Requiring a positive value also avoids dividing by zero.
    const double normal = i.volatilitat * 100;
    if (normal > 0 && std::abs(q.canvi) > 1.8 * normal)
        o.insert("inusual", Sintetic::arrodoneix(std::abs(q.canvi) / normal, 1));
    // Markets on the other side of the world: their last price is old.
    if (t == QLatin1String("^N225") || t == QLatin1String("^HSI"))
        o.insert("vell", true);
    return o;
}

// Minutes until a market of `i` closes (open) or opens (closed).
// The Tokyo exchange trades weekdays 09:00 to 11:30 and 12:30 to 15:30 Tokyo
// time (UTC+9, no summer time): 00:00 to 02:30 and 03:30 to 06:30 UTC. Over
// the midday break it is closed and opens again at 12:30. Its index is quoted
// around the clock, so the card asks the exchange, not the quote, when it
// opens.
QList<std::pair<qint64, qint64>> sessionsBorsaToquio(qint64 d)
{
    // Day 0 (1970-01-01) was a Thursday: 0 Monday … 6 Sunday.
    const qint64 diaSetmana = ((d + 3) % 7 + 7) % 7;
    // The weekday of the UTC day can be used directly, because the whole Tokyo session, 00:00 to
    // 06:30 UTC, falls on the same date in both places.
    if (diaSetmana >= 5)
        return {};
    const qint64 zero = d * 86400;
    return {{zero, zero + 2 * 3600 + 30 * 60}, {zero + 3 * 3600 + 30 * 60, zero + 6 * 3600 + 30 * 60}};
}

// Returns whether the market is open and the whole minutes until that changes. Sessions must come
// in time order, as the first one not yet over decides. For Tokyo at 02:45 UTC on a weekday the
// morning is over and the afternoon opens at 03:30, so the answer is closed, 45 minutes. A market
// is closed from its exact closing second.
std::pair<bool, qint64> estatSessio(const Mercats::Instrument &i, qint64 ara, bool borsaToquio = false)
{
    const qint64 dia = ara / 86400;
    // Looking eight days ahead gets past weekends and longer breaks. If no session turns up, the
    // result is closed with 0 minutes, which reads the same as a market about to open.
    for (qint64 d = dia; d < dia + 8; ++d) {
        QList<std::pair<qint64, qint64>> trams;
        if (borsaToquio)
            trams = sessionsBorsaToquio(d);
        else if (const auto s = Mercats::sessio(i, d))
            trams.append(*s);
        for (const auto &[obre, tanca] : trams) {
            if (ara >= obre && ara < tanca)
                return {true, (tanca - ara) / 60};
            if (ara < obre)
                return {false, (obre - ara) / 60};
        }
    }
    return {false, 0};
}

// Colour of a sector by its day change, at full strength from 3 percent either way: 3 gives
// #28be6e, 0 gives #78786e and -3 gives #c8506e. The clamp keeps each channel between 40 and 200,
// so each fits in two hexadecimal digits.
QString hexDe(double canvi)
{
    const double t = std::clamp(canvi / 3, -1.0, 1.0);
    const int r = t < 0 ? 200 : int(120 - 80 * t);
    const int g = t > 0 ? int(150 + 40 * t) : int(120 + 40 * t);
    const int b = 110;
    return QStringLiteral("#%1%2%3")
        .arg(r, 2, 16, QLatin1Char('0'))
        .arg(g, 2, 16, QLatin1Char('0'))
        .arg(b, 2, 16, QLatin1Char('0'));
}

// Builds the home screen. The generator `g` serves, in this order, the yield curve, the releases
// and the gaps between headlines, so a new draw placed early alters the later blocks. Cards,
// sessions and sectors do not use it.
QJsonObject inici(ServidorLocal &s, const QString &correu)
{
    const qint64 ara = s.ara().toSecsSinceEpoch();
    const QDate dia = avuiDe(s);
    Sintetic g(QStringLiteral("inici|") + iso(dia));

    QJsonArray grups;
    QList<QJsonObject> totes;
    for (const GrupLocal &gr : grupsInici()) {
        QJsonArray files;
        for (const QString &t : gr.simbols)
            if (const Mercats::Instrument *i = Mercats::resolYahoo(t)) {
                const QJsonObject o = rajola(t, *i, ara);
                files.append(o);
                totes.append(o);
            }
        grups.append(QJsonArray{QString::fromUtf8(gr.nom), files});
    }
    // Sorts the cards of all groups together by the size of the day's change, up or down; the
    // groups were filled before and keep their own order.
    std::stable_sort(totes.begin(), totes.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return std::abs(a["dia"].toDouble()) > std::abs(b["dia"].toDouble());
    });
    QJsonArray mouen;
    for (qsizetype k = 0; k < std::min<qsizetype>(6, totes.size()); ++k)
        mouen.append(totes.at(k));

    QJsonArray sessions;
    for (const auto &[nom, simbol] :
        {std::pair{"Nova York", "^GSPC"}, std::pair{"Europa", "^STOXX50E"}, std::pair{"Tòquio", "^N225"}})
        if (const Mercats::Instrument *i = Mercats::resolYahoo(QString::fromLatin1(simbol))) {
            // The names are plain C strings, so qstrcmp() is needed to compare their text; ==
            // would compare addresses. Only Tokyo uses the exchange's own hours instead of those
            // of the quoted index.
            const auto [obert, minuts] = estatSessio(*i, ara, qstrcmp(simbol, "^N225") == 0);
            sessions.append(
                QJsonObject{{"nom", QString::fromUtf8(nom)}, {"obert", obert}, {"minuts", minuts}});
        }

    QJsonArray termometre;
    if (const Mercats::Instrument *vix = Mercats::resolYahoo(QStringLiteral("^VIX"))) {
        const Mercats::PreuDia q = Mercats::cotitza(*vix, ara);
        termometre.append(
            QJsonObject{{"clau", "vix"}, {"nom", "Volatilitat (VIX)"}, {"valor", q.preu}, {"dia", q.canvi},
                {"frase", q.preu < 20 ? "Calma als mercats" : "Hi ha nervis"}, {"ticker", "^VIX"}});
    }
    termometre.append(QJsonObject{{"clau", "corba"}, {"nom", "Corba de tipus 10a − 2a"},
        {"valor", r2(g.entre(-0.5, 0.9))}, {"frase", "El pendent de la corba"}});
    if (const Mercats::Instrument *eur = Mercats::resolYahoo(QStringLiteral("EURUSD=X"))) {
        const Mercats::PreuDia q = Mercats::cotitza(*eur, ara);
        termometre.append(QJsonObject{{"clau", "eurusd"}, {"nom", "Euro / dòlar"}, {"valor", q.preu},
            {"dia", q.canvi}, {"frase", q.canvi >= 0 ? "L'euro s'enforteix" : "El dòlar s'enforteix"},
            {"ticker", "EURUSD=X"}});
    }

    // The S&P 500's sectors as the heat map and the markets overview tell
    // them at this moment; a sector weighs its share of the index's value.
    QJsonArray sectors;
    const QList<Mercats::SectorDia> perSector = Mercats::sectorsSp500(ara);
    double capIndex = 0;
    for (const Mercats::SectorDia &sd : perSector)
        capIndex += sd.capitalitzacio;
    // Each weight is the sector's share of the sum of all sectors, in percent with one decimal. If
    // that sum is zero the weights are 0 rather than a division by zero.
    for (const Mercats::SectorDia &sd : perSector)
        sectors.append(QJsonObject{{"sector", sd.nom}, {"nom", sd.nom}, {"canvi", sd.canvi},
            {"pes", capIndex > 0 ? Sintetic::arrodoneix(sd.capitalitzacio / capIndex * 100, 1) : 0.0},
            {"color", hexDe(sd.canvi)}});

    QJsonArray resultats;
    for (const QString &t : {QStringLiteral("AAPL"), QStringLiteral("MSFT"), QStringLiteral("KO")}) {
        const Mercats::Instrument *i = Mercats::cataleg().resol(t);
        if (!i)
            continue;
        // Looks for the first publication that is not before today, starting with the current
        // week, whose earlier days may already be past. Only weeks starting less than 35 days
        // ahead are tried; a company with nothing there is not listed.
        for (QDate setm = dilluns(dia); setm < dia.addDays(35); setm = setm.addDays(7)) {
            const auto d = diaResultats(t, setm);
            if (!d || setm.addDays(*d) < dia)
                continue;
            // Same seed and same first draw as the week agenda, so both screens show the same
            // forecast for this company and day.
            Sintetic gb(QStringLiteral("bpa|") + t + QLatin1Char('|') + iso(setm.addDays(*d)));
            QJsonObject o{{"ticker", t}, {"nom", i->descripcio}, {"dia", iso(setm.addDays(*d))},
                {"confirmada", t != QLatin1String("KO")}};
            // One company comes without a forecast and another, above, with an unconfirmed date,
            // so the screen has to cope with both cases.
            if (t != QLatin1String("MSFT"))
                o.insert("bpa", r2(gb.entre(0.2, 4)));
            resultats.append(o);
            break;
        }
    }

    // Releases: today's (those before now published), then the coming days.
    QJsonArray delDia;
    const int horaAra = s.ara().toTimeZone(QTimeZone("Europe/Madrid")).time().hour();
    for (const char *h : {"08:00", "10:00", "14:30", "16:00"})
        delDia.append(esdeveniment(g, dia, QString::fromLatin1(h), QByteArray(h).left(2).toInt() <= horaAra));
    QJsonArray deLaSetmana;
    // Collects the next three weekdays after today, with two releases each: on a Friday these are
    // Monday, Tuesday and Wednesday.
    for (QDate d = dia.addDays(1); deLaSetmana.size() < 3; d = d.addDays(1)) {
        if (d.dayOfWeek() > 5)
            continue;
        QJsonArray fets;
        for (const char *h : {"10:00", "14:30"})
            fets.append(esdeveniment(g, d, QString::fromLatin1(h), false));
        deLaSetmana.append(QJsonObject{{"dia", iso(d)}, {"fets", fets}});
    }

    static const char *const titulars[][3]
        = {{"Les tecnològiques tiren de Wall Street abans dels resultats", "Diari Econòmic", "AAPL"},
            {"El BCE manté els tipus i obre la porta a una baixada", "Agència de Mercats", ""},
            {"El petroli puja per les tensions a l'Orient Mitjà", "Finances Avui", ""},
            {"Els xips tornen a liderar les pujades del Nasdaq", "Diari Econòmic", "NVDA"},
            {"El bitcoin recupera els màxims de la setmana", "Cripto Notícies", ""},
            {"La banca europea avança amb la millora de previsions", "Agència de Mercats", "SAN.MC"},
            {"Les vendes minoristes dels EUA superen les previsions", "Finances Avui", "WMT"},
            {"El dòlar perd terreny davant l'euro", "Diari Econòmic", ""}};
    QJsonArray jtitulars;
    // The first headline is ten minutes old and each later one is between half an hour and five
    // hours older than the one before, so the list runs from newest to oldest.
    QDateTime quan = s.ara().toUTC().addSecs(-600);
    for (size_t k = 0; k < std::size(titulars); ++k) {
        QJsonObject o{{"titol", QString::fromUtf8(titulars[k][0])},
            {"enllac", QStringLiteral("https://noticies.example.com/article/%1").arg(k + 1)},
            {"casa", QString::fromUtf8(titulars[k][1])}, {"quan", quan.toString(Qt::ISODate)}};
        // General news has an empty ticker in the table and gets no "valors" key at all, rather
        // than an empty list.
        if (titulars[k][2][0]) {
            const QString t = QString::fromLatin1(titulars[k][2]);
            o.insert("valors", QJsonArray{QJsonObject{{"ticker", t}, {"teu", esMeva(t)}}});
        }
        jtitulars.append(o);
        quan = quan.addSecs(-qint64(g.entre(1800, 5 * 3600)));
    }

    QJsonObject r{{"grups", grups}, {"mouen", mouen}, {"sessions", sessions}, {"termometre", termometre},
        {"sectors", sectors}, {"resultats", resultats}, {"del_dia", delDia}, {"de_la_setmana", deLaSetmana},
        {"avui", iso(dia)}, {"titulars", jtitulars}, {"fonts", fontsFrescor()},
        {"moneda", QJsonObject{{"codi", "EUR"}, {"simbol", "€"}}}};

    // The portfolio strip, from the same portfolio as the today screen.
    const QJsonObject c
        = QJsonDocument::fromJson(s.respostaInterna(QStringLiteral("api/pantalla/cartera"), correu).cos)
              .object();
    const QJsonArray rows = c["rows"].toArray();
    // Without rows there is no "cartera" key, which is how a reader of the record can tell that
    // there is no portfolio to show.
    if (!rows.isEmpty()) {
        double diaEur = 0;
        QList<QJsonObject> moguts;
        for (const QJsonValue &v : rows) {
            diaEur += v["dia_eur"].toDouble();
            if (v.toObject().contains("day_pct") && v["asset_type"].toString() != QLatin1String("efectiu"))
                moguts.append(v.toObject());
        }
        std::stable_sort(moguts.begin(), moguts.end(), [](const QJsonObject &a, const QJsonObject &b) {
            return std::abs(a["day_pct"].toDouble()) > std::abs(b["day_pct"].toDouble());
        });
        QJsonArray mogudes;
        for (qsizetype k = 0; k < std::min<qsizetype>(3, moguts.size()); ++k)
            mogudes.append(QJsonObject{{"ticker", moguts.at(k)["ticker"]},
                {"label", moguts.at(k)["label"].toString(moguts.at(k)["ticker"].toString())},
                {"dia_pct", moguts.at(k)["day_pct"]}});
        QString nom;
        for (const QJsonValue &v : c["carteres"].toArray())
            if (v["id"] == c["cartera_id"])
                nom = v["name"].toString();
        const double total = c["total"].toDouble();
        QJsonObject cartera{{"nom", nom}, {"total", total}, {"dia_eur", diaEur}, {"mogudes", mogudes}};
        // The percentage is measured against the value before today's change: a total of 1020 with
        // a gain of 20 gives 20 / 1000, or 2. When that earlier value is zero the key is left out.
        if (total - diaEur != 0)
            cartera.insert("dia_pct", diaEur / (total - diaEur) * 100);
        r.insert("cartera", cartera);
    }
    return r;
}

} // namespace

// Registers the four screens and the company history route. The handlers keep a pointer to the
// server, so it has to stay at the same address for as long as they can be called.
void registraRutesAvui(ServidorLocal &s)
{
    ServidorLocal *servidor = &s;

    // The day of the user's active portfolio, from the same store and prices
    // as the portfolio screen.
    s.afegeixPantalla(QStringLiteral("avui"),
        [servidor](const Peticio &p) { return Resposta::json(avui(*servidor, p.correu)); });

    // The markets at a glance; the portfolio strip from the active portfolio.
    s.afegeixPantalla(QStringLiteral("inici"),
        [servidor](const Peticio &p) { return Resposta::json(inici(*servidor, p.correu)); });

    // Key "s": the week offset (0 this week). Switch "setmana.error_macro" =
    // "1": the economic calendar did not answer.
    s.afegeixPantalla(QStringLiteral("setmana"), [servidor](const Peticio &p) {
        bool ok = false;
        const qint64 offset = p.consulta.queryItemValue(QStringLiteral("s")).toLongLong(&ok);
        // A missing or non-numeric "s" leaves `ok` false and gives the current week instead of an
        // error.
        return Resposta::json(setmana(*servidor, ok ? offset : 0,
            servidor->interruptor(QStringLiteral("setmana.error_macro")) == QLatin1String("1")));
    });

    // Keys "p" (avui, setmana, propers), "i" (-1, 0, 1), "meves" (0, 1).
    // Switch "resultats.error" = a day (yyyy-MM-dd) whose source failed.
    s.afegeixPantalla(QStringLiteral("resultats"), [servidor](const Peticio &p) {
        QString pestanya = p.consulta.queryItemValue(QStringLiteral("p"));
        // An unknown or missing tab becomes "avui" before the builder sees it, so the "pestanya"
        // sent back names the tab really shown.
        if (pestanya != QLatin1String("setmana") && pestanya != QLatin1String("propers"))
            pestanya = QStringLiteral("avui");
        bool ok = false;
        qint64 minim = p.consulta.queryItemValue(QStringLiteral("i")).toLongLong(&ok);
        // A value out of range is replaced by the default, not moved to the nearest limit: 5
        // becomes 0, not 1.
        if (!ok || minim < -1 || minim > 1)
            minim = 0;
        const bool meves = p.consulta.queryItemValue(QStringLiteral("meves")) == QLatin1String("1");
        return Resposta::json(resultats(
            *servidor, pestanya, minim, meves, servidor->interruptor(QStringLiteral("resultats.error"))));
    });

    s.afegeixRuta("GET", QStringLiteral("api/resultats-valor"), Acces::Sessio, [servidor](const Peticio &p) {
        // Full decoding turns an escaped symbol such as %5EGSPC into ^GSPC before the lookup.
        // After trimming, a value of blanks only counts as missing and gets the 400 answer.
        const QString t = p.consulta.queryItemValue(QStringLiteral("t"), QUrl::FullyDecoded).trimmed();
        if (t.isEmpty())
            return Resposta::error(400, QStringLiteral("Falta el paràmetre t"));
        return Resposta::json(resultatsValor(*servidor, t));
    });
}
