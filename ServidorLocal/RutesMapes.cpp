// The markets overview ("mercats"), the components of an index
// ("components?i=") and the heat maps of the stand-in: the S&P 500 by sector
// and industry and the crypto-assets, laid out here as squarified treemaps of a nominal 1600 x 900
// area (the client draws the boxes where they come, in percent), their live
// changes at the root ("mapa.json", "cripto.json") and their refreshes.
//
// Data switches (setInterruptor):
//   "mapes.baixant" = "1"      every map record says it is still gathering
//   "mapes.cada" = seconds     the records' period of the live changes
//   "mapes.canvisVells" = "1"  the live changes carry a time an hour old
//   "mapes.senseSectors" = "1" the S&P 500 map has no sector or industry boxes,
//                              and the overview no sectors (still being read)

#include "Mercats.h"
#include "Rutes.h"
#include "RutesComu.h"
#include "ServidorLocal.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <numeric>

namespace {

// The map is laid out in a fixed 16:9 space and turned into percent only in caixa. The ratio of
// the two sides matters because squarifica judges how square a box is in these points: on a client
// area of another shape the boxes come out stretched.
constexpr double ampleNominal = 1600;
constexpr double altNominal = 900;
// Both bands are taken off the top of a box only when it is more than three bands high, that is 75
// points for a sector and 63 for an industry.
constexpr double bandaSector = 25; // header band of a sector, in nominal points
constexpr double bandaIndustria = 21;
// A refresh makes the map say it is gathering for this long.
constexpr qint64 segonsBaixant = 4;

// A rectangle in nominal points, with the origin at the top left and y growing downwards. The zero
// defaults matter: squarifica hands them back untouched when there is nothing to lay out.
struct Rect {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
};

// Squarified treemap (rows along the shorter side) of values sorted from the
// largest down; the rectangles come back in the values' order.
QList<Rect> squarifica(const QList<double> &valors, const Rect &r)
{
    // The result has one rectangle for each value at the same index, whatever the input, and
    // callers pair the two lists by position without comparing sizes.
    const qsizetype n = valors.size();
    QList<Rect> out(n);
    const double total = std::accumulate(valors.begin(), valors.end(), 0.0);
    // Written as !(total > 0) so that a NaN sum is caught too. An empty list, a zero total or an
    // area without width or height leaves the rectangles at zero instead of dividing by zero
    // below.
    if (n == 0 || !(total > 0) || r.w <= 0 || r.h <= 0)
        return out;
    // Scales the values to areas that fill r: 6, 3 and 1 in a 100 x 50 rectangle become 3000, 1500
    // and 500.
    QList<double> arees(n);
    for (qsizetype k = 0; k < n; ++k)
        arees[k] = std::max(valors[k], 0.0) * r.w * r.h / total;
    // Worst side ratio in a row of total area suma laid along costat, from its largest and
    // smallest area; 1 is a perfect square. Two areas of 6 on a side of 4 make a row 3 thick with
    // boxes 2 long, so the result is 144 / (16 * 6) = 1.5.
    const auto pitjor = [](double suma, double maxim, double minim, double costat) {
        // The floor keeps the division finite for zero areas. It also gives them a huge ratio, so
        // zeros at the end of the list do not join a row of real boxes.
        minim = std::max(minim, 1e-9);
        return std::max(costat * costat * maxim / (suma * suma), suma * suma / (costat * costat * minim));
    };
    Rect resta = r;
    qsizetype i = 0;
    while (i < n) {
        // Rows run along the shorter side of what is left. Rounding can leave a remainder of zero
        // width or height, and the floor keeps the divisions by costat defined.
        const double costat = std::max(std::min(resta.w, resta.h), 1e-9);
        qsizetype j = i;
        double suma = 0;
        double millor = std::numeric_limits<double>::infinity();
        while (j < n) {
            const double s2 = suma + arees[j];
            // The input order is used here: arees[i] is the largest of the row and arees[j] the
            // smallest only because the values come sorted from the largest down. Unsorted input
            // would still fill the area but choose the rows by wrong ratios.
            const double p = pitjor(s2, arees[i], arees[j], costat);
            // The row closes as soon as one more box would make its worst ratio poorer. The first
            // box is taken without this test, so each round places at least one and the outer loop
            // ends. With areas 6, 6, 4 on a side of 4 the ratios are 2.67, 1.5 and 4, so the row
            // keeps the two sixes.
            if (j > i && p > millor)
                break;
            millor = p;
            suma = s2;
            ++j;
        }
        // The row's thickness follows from its area: 12 on a side of 4 gives 3, and each box of 6
        // is then 2 long. A row of zeros has no thickness, and its boxes get no length either.
        const double gruix = suma > 0 ? suma / costat : 0;
        double pos = 0;
        for (qsizetype k = i; k < j; ++k) {
            const double llarg = gruix > 0 ? arees[k] / gruix : 0;
            // In a wide remainder the row is a column at the left edge with its boxes stacked
            // downwards; in a tall one it is a strip across the top.
            if (resta.w >= resta.h)
                out[k] = {resta.x, resta.y + pos, gruix, llarg};
            else
                out[k] = {resta.x + pos, resta.y, llarg, gruix};
            pos += llarg;
        }
        // Cuts the finished row off the remainder. The test must be the same as the one used to
        // place the boxes, and must run after all of them are placed, or the next row would
        // overlap this one. The clamp absorbs a rounding error that would make a side negative.
        if (resta.w >= resta.h) {
            resta.x += gruix;
            resta.w = std::max(0.0, resta.w - gruix);
        } else {
            resta.y += gruix;
            resta.h = std::max(0.0, resta.h - gruix);
        }
        i = j;
    }
    return out;
}

// Positions and sizes are percentages of the whole map, also for boxes nested in a sector, so no
// box depends on its parent's coordinates. They are rounded to four decimals: an x of 1600 / 3
// points becomes 33.3333.
QJsonObject caixa(const QString &tipus, const Rect &r)
{
    const auto pct = [](double v, double total) { return std::round(v / total * 100 * 10000) / 10000; };
    return {{QStringLiteral("tipus"), tipus}, {QStringLiteral("x"), pct(r.x, ampleNominal)},
        {QStringLiteral("y"), pct(r.y, altNominal)}, {QStringLiteral("w"), pct(r.w, ampleNominal)},
        {QStringLiteral("h"), pct(r.h, altNominal)}};
}

// Plain mean without weights; an empty list gives 0 rather than 0 / 0.
double mitjana(const QList<double> &v)
{
    return v.isEmpty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
}

// Counts risers and fallers by the sign of the change. An unchanged name is in neither count but
// does enter the mean: 1, -2 and 0 give pugen 1, baixen 1 and mitjana -0.33.
QJsonObject resum(const QList<double> &canvis)
{
    qint64 pugen = 0;
    qint64 baixen = 0;
    for (double c : canvis) {
        pugen += c > 0;
        baixen += c < 0;
    }
    return {{QStringLiteral("pugen"), pugen}, {QStringLiteral("baixen"), baixen},
        {QStringLiteral("mitjana"), std::round(mitjana(canvis) * 100) / 100}};
}

// An instrument with its quote of one moment. The quote is taken once and kept here, so a box, the
// summary and the rankings built from the same list agree. The pointer is borrowed from the
// catalogue.
struct Empresa {
    const Mercats::Instrument *i;
    Mercats::PreuDia dia;
};

// Adds the company's data to its box. Sector and industry are left out when empty, so a reader has
// to expect those keys to be missing.
QJsonObject caixaEmpresa(const Empresa &e, const Rect &r)
{
    QJsonObject o = caixa(QStringLiteral("empresa"), r);
    o.insert(QStringLiteral("name"), e.i->descripcio);
    o.insert(QStringLiteral("ticker"), e.i->curt);
    o.insert(QStringLiteral("cap"), e.i->capitalitzacio);
    o.insert(QStringLiteral("change"), e.dia.canvi);
    o.insert(QStringLiteral("price"), e.dia.preu);
    if (!e.i->sector.isEmpty())
        o.insert(QStringLiteral("sector"), e.i->sector);
    if (!e.i->industria.isEmpty())
        o.insert(QStringLiteral("industry"), e.i->industria);
    return o;
}

QList<Empresa> membresSp500(qint64 ara)
{
    QList<Empresa> r;
    for (const Mercats::Membre &m : Mercats::cataleg().composicio(QStringLiteral("INDEX:SPX")))
        r.append({m.instrument, Mercats::cotitza(*m.instrument, ara)});
    return r;
}

// The coins of the crypto map: USDT pairs of one exchange with a known market value, largest first
// as squarifica needs. The pointers go into the list that Mercats::instruments() gives, which must
// outlive the result. mapaCripto and canvisDe both start from here, so their rows cover the same
// coins.
QList<const Mercats::Instrument *> monedes()
{
    QList<const Mercats::Instrument *> r;
    for (const Mercats::Instrument &i : Mercats::instruments())
        if (i.mena == QLatin1String("cripto") && i.casa == QLatin1String("BINANCE")
            && i.simbol.endsWith(QLatin1String("USDT")) && i.capitalitzacio > 0)
            r.append(&i);
    // A stable sort keeps catalogue order between equal values, so the same data gives the same
    // layout on each request.
    std::stable_sort(
        r.begin(), r.end(), [](auto *a, auto *b) { return a->capitalitzacio > b->capitalitzacio; });
    return r;
}

// Lays `grup` (largest first) into `r` and appends its boxes.
void afegeixEmpreses(const QList<Empresa> &grup, const Rect &r, QJsonArray &caixes)
{
    QList<double> pesos;
    for (const Empresa &e : grup)
        pesos.append(e.i->capitalitzacio);
    // Company k gets rectangle k. If r has no area the boxes are still appended, all with zero
    // position and size.
    const QList<Rect> rects = squarifica(pesos, r);
    for (qsizetype k = 0; k < grup.size(); ++k)
        caixes.append(caixaEmpresa(grup[k], rects[k]));
}

// The weight of a group is the sum of its members, so the area of a sector or industry stands in
// the same proportion as its companies before the header bands are taken off.
double capDe(const QList<Empresa> &g)
{
    double s = 0;
    for (const Empresa &e : g)
        s += e.i->capitalitzacio;
    return s;
}

// Kept in memory and shared by the map screens and the refresh routes. A new refresh overwrites
// the entry; an old one is left in place and simply counts as finished.
struct EstatMapes {
    QHash<QString, qint64> refrescat; // account|map -> when its refresh was asked
};

// The switch wins over the clock. Otherwise a refresh asked at second 100 reads as gathering from
// 100 to 103 and as done from 104 on; a key without a refresh is done. Looking it up does not
// create an entry.
bool baixant(ServidorLocal *s, EstatMapes &estat, const QString &clau, qint64 ara)
{
    if (s->interruptor(QStringLiteral("mapes.baixant")) == QLatin1String("1"))
        return true;
    const auto it = estat.refrescat.constFind(clau);
    return it != estat.refrescat.constEnd() && ara - *it < segonsBaixant;
}

// Adds the fields both map records share. It has to run after the record holds its summary,
// because the override of the mean is applied only when "resum" is already there.
void comu(ServidorLocal *s, QJsonObject &o, qint64 ara)
{
    o.insert(QStringLiteral("ts"), double(ara));
    bool ok = false;
    // Text that is not a number clears ok, and the period falls back to 30 seconds.
    const double cada = s->interruptor(QStringLiteral("mapes.cada")).toDouble(&ok);
    if (ok)
        o.insert(QStringLiteral("cada"), cada);
    else
        o.insert(QStringLiteral("cada"), 30);
    // A summary's mean as a test sets it (a value that rounds to zero).
    const double mitjana = s->interruptor(QStringLiteral("mapes.mitjana")).toDouble(&ok);
    if (ok && o.contains(QStringLiteral("resum"))) {
        // toObject gives a copy, so the changed summary has to be inserted again to take effect.
        QJsonObject r = o.value(QStringLiteral("resum")).toObject();
        r.insert(QStringLiteral("mitjana"), mitjana);
        o.insert(QStringLiteral("resum"), r);
    }
}

// Builds the S&P 500 record: groups the members, lays out sectors, industries inside each sector
// and companies inside each industry, then adds the summary and the ticker table. An empty
// sectorTriat shows every sector; otherwise only the matching one fills the whole area.
QJsonObject mapaSp500(ServidorLocal *s, const QString &sectorTriat, qint64 ara)
{
    const QList<Empresa> totes = membresSp500(ara);
    const bool senseSectors = s->interruptor(QStringLiteral("mapes.senseSectors")) == QLatin1String("1");
    // sector -> industry -> companies, each largest first
    std::map<QString, std::map<QString, QList<Empresa>>> arbre;
    // The sector's name as the catalogue spells it, since the request is compared without regard
    // to case. It stays empty when no member matches, and the record then has no "sector_nom".
    QString sectorNom;
    for (const Empresa &e : totes) {
        // Members of other sectors are dropped before the grouping, so the areas, the summary and
        // the ticker table all cover only the chosen sector.
        if (!sectorTriat.isEmpty() && e.i->sector.compare(sectorTriat, Qt::CaseInsensitive) != 0)
            continue;
        if (!sectorTriat.isEmpty())
            sectorNom = e.i->sector;
        arbre[e.i->sector][e.i->industria].append(e);
    }
    QJsonArray caixes;
    QList<double> canvis;
    QJsonObject directe;
    const Rect tot{0, 0, ampleNominal, altNominal};
    if (senseSectors) {
        // The groups are joined in name order, each in membership order, so the flat list must be
        // sorted again as a whole before squarifica can use it.
        QList<Empresa> pla;
        for (auto &[_, inds] : arbre)
            for (auto &[__, g] : inds)
                pla.append(g);
        std::stable_sort(pla.begin(), pla.end(),
            [](const Empresa &a, const Empresa &b) { return a.i->capitalitzacio > b.i->capitalitzacio; });
        afegeixEmpreses(pla, tot, caixes);
    } else {
        QList<QPair<QString, double>> sectors;
        for (auto &[nom, inds] : arbre) {
            double cap = 0;
            for (auto &[_, g] : inds)
                cap += capDe(g);
            sectors.append({nom, cap});
        }
        // The map iterates by name; the layout needs the largest sector first. Sectors of equal
        // value stay in name order.
        std::stable_sort(
            sectors.begin(), sectors.end(), [](auto &a, auto &b) { return a.second > b.second; });
        QList<double> pesos;
        for (auto &p : sectors)
            pesos.append(p.second);
        const QList<Rect> rs = squarifica(pesos, tot);
        // A header tells its sector's move as every screen does: weighted by
        // market value, so a few giants move it more than many small names.
        QHash<QString, double> canviSector;
        for (const Mercats::SectorDia &sd : Mercats::sectorsSp500(ara))
            canviSector.insert(sd.nom, sd.canvi);
        for (qsizetype k = 0; k < sectors.size(); ++k) {
            const Rect &r = rs[k];
            // The key comes from the map itself, so this lookup finds an existing entry and adds
            // none.
            auto &inds = arbre[sectors[k].first];
            QJsonObject cs = caixa(QStringLiteral("sector"), r);
            cs.insert(QStringLiteral("name"), sectors[k].first);
            // A sector that the day's figures do not list gets 0 here, the default of
            // QHash::value.
            cs.insert(QStringLiteral("change"), canviSector.value(sectors[k].first));
            // A sector goes into the array before its industries, and an industry before its
            // companies, so painting in array order puts the inner boxes on top.
            caixes.append(cs);
            // A sector 60 points high gives up no space to a header; one of 200 keeps 175 for its
            // industries. More than two thirds of the height is left in either case.
            const double banda = r.h > 3 * bandaSector ? bandaSector : 0;
            const Rect dins{r.x, r.y + banda, r.w, r.h - banda};
            QList<QPair<QString, double>> llista;
            for (auto &[nom, g] : inds)
                llista.append({nom, capDe(g)});
            std::stable_sort(
                llista.begin(), llista.end(), [](auto &a, auto &b) { return a.second > b.second; });
            QList<double> pi;
            for (auto &p : llista)
                pi.append(p.second);
            const QList<Rect> ri = squarifica(pi, dins);
            for (qsizetype m = 0; m < llista.size(); ++m) {
                // A sorted copy: the lists in arbre stay in membership order, which the loop over
                // the tree at the end does not mind.
                QList<Empresa> g = inds[llista[m].first];
                std::stable_sort(g.begin(), g.end(), [](const Empresa &a, const Empresa &b) {
                    return a.i->capitalitzacio > b.i->capitalitzacio;
                });
                const Rect &q = ri[m];
                // An industry too narrow or too low for a header gets no box of its own, but its
                // companies are still laid out and then use the whole rectangle.
                const bool ambBanda = q.w > 90 && q.h > 3 * bandaIndustria;
                if (ambBanda) {
                    QJsonObject ci = caixa(QStringLiteral("industria"), q);
                    ci.insert(QStringLiteral("name"), llista[m].first);
                    caixes.append(ci);
                }
                const double b = ambBanda ? bandaIndustria : 0;
                afegeixEmpreses(g, {q.x, q.y + b, q.w, q.h - b}, caixes);
            }
        }
    }
    // Walks the tree rather than the boxes, so the summary and "directe" come out the same with
    // and without sector boxes. Here a ticker maps to itself; the crypto map maps it to its
    // trading pair.
    for (auto &[_, inds] : arbre)
        for (auto &[__, g] : inds)
            for (const Empresa &e : g) {
                canvis.append(e.dia.canvi);
                directe.insert(e.i->curt, e.i->curt);
            }
    QJsonObject o{{QStringLiteral("caixes"), caixes},
        {QStringLiteral("titol"), QStringLiteral("Mapa de l'S&P 500")},
        {QStringLiteral("unitat"), QStringLiteral("%")}, {QStringLiteral("escala"), 3},
        {QStringLiteral("directe"), directe}, {QStringLiteral("font"), QStringLiteral("Servidor local")},
        {QStringLiteral("resum"), resum(canvis)},
        {QStringLiteral("subtitol_text"),
            QStringLiteral("Mida per capitalització, color per variació del dia")},
        {QStringLiteral("subtitol2_text"), QStringLiteral(" · dades sintètiques")},
        {QStringLiteral("buit_text"), QStringLiteral("Encara no hi ha dades del mapa.")},
        {QStringLiteral("url_json"), QStringLiteral("mapa.json")},
        {QStringLiteral("moneda"),
            QJsonObject{{QStringLiteral("codi"), QStringLiteral("USD")},
                {QStringLiteral("simbol"), QStringLiteral("$")}}}};
    // "sector" repeats the request as it came, even if nothing matched it; "sector_nom" carries
    // the catalogue's spelling.
    if (!sectorTriat.isEmpty()) {
        o.insert(QStringLiteral("sector"), sectorTriat);
        if (!sectorNom.isEmpty())
            o.insert(QStringLiteral("sector_nom"), sectorNom);
    }
    comu(s, o, ara);
    return o;
}

// Builds the crypto record in a single level of boxes. Anything but "real" uses the compressed
// areas.
QJsonObject mapaCripto(ServidorLocal *s, const QString &area, qint64 ara)
{
    const QList<const Mercats::Instrument *> ms = monedes();
    const bool real = area == QLatin1String("real");
    // The square root narrows the differences: market values of 1000000 and 10000, 100 to 1, get
    // areas of 1000 to 100, 10 to 1. It keeps the order, so the list from monedes needs no second
    // sort.
    QList<double> pesos;
    for (const Mercats::Instrument *i : ms)
        pesos.append(real ? i->capitalitzacio : std::sqrt(i->capitalitzacio));
    const QList<Rect> rs = squarifica(pesos, {0, 0, ampleNominal, altNominal});
    QJsonArray caixes;
    QJsonObject directe;
    QList<double> canvis;
    for (qsizetype k = 0; k < ms.size(); ++k) {
        const Mercats::Instrument &i = *ms[k];
        // "BINANCE:BTCUSDT" becomes "BTC": the exchange goes with the colon and the last four
        // characters are the USDT that monedes has required.
        const QString ticker = i.simbol.mid(i.simbol.indexOf(QLatin1Char(':')) + 1).chopped(4);
        const Empresa e{&i, Mercats::cotitza(i, ara)};
        QJsonObject o = caixaEmpresa(e, rs[k]);
        // Replaces the ticker that caixaEmpresa set. It must stay equal to the keys of "directe"
        // and of the rows in canvisDe, or live changes would find no box.
        o.insert(QStringLiteral("ticker"), ticker);
        o.insert(QStringLiteral("ref"), Mercats::referenciaDia(i, ara));
        caixes.append(o);
        directe.insert(ticker, ticker + QStringLiteral("USDT"));
        canvis.append(e.dia.canvi);
    }
    QJsonObject o{{QStringLiteral("caixes"), caixes},
        {QStringLiteral("titol"), QStringLiteral("Mapa cripto")},
        {QStringLiteral("unitat"), QStringLiteral("%")}, {QStringLiteral("escala"), 5},
        {QStringLiteral("directe"), directe}, {QStringLiteral("font"), QStringLiteral("Servidor local")},
        {QStringLiteral("resum"), resum(canvis)},
        {QStringLiteral("subtitol_text"),
            real ? QStringLiteral("Àrea proporcional a la capitalització")
                 : QStringLiteral("Àrea comprimida: les monedes petites es veuen")},
        {QStringLiteral("buit_text"), QStringLiteral("Encara no hi ha dades del mapa.")},
        {QStringLiteral("url_json"), QStringLiteral("cripto.json")}, {QStringLiteral("area"), area}};
    comu(s, o, ara);
    return o;
}

// Changes by ticker, with the same keys as the boxes' "ticker". The S&P 500 rows cover all members
// even when the client shows one sector.
QJsonObject canvisDe(ServidorLocal *s, bool cripto, qint64 ara)
{
    QJsonObject rows;
    if (cripto) {
        for (const Mercats::Instrument *i : monedes())
            rows.insert(i->simbol.mid(i->simbol.indexOf(QLatin1Char(':')) + 1).chopped(4),
                Mercats::cotitza(*i, ara).canvi);
    } else {
        for (const Empresa &e : membresSp500(ara))
            rows.insert(e.i->curt, e.dia.canvi);
    }
    // Only the time is moved back by 3600 seconds; the changes themselves are current.
    const bool vells = s->interruptor(QStringLiteral("mapes.canvisVells")) == QLatin1String("1");
    return {{QStringLiteral("ts"), double(vells ? ara - 3600 : ara)}, {QStringLiteral("rows"), rows}};
}

// ---- markets overview and index components ----

struct IndexMostrat {
    const char *simbol;
    const char *components; // the id of its components, or nullptr
};

// The name holds UTF-8 text with accents and is read with fromUtf8; the symbols and ids are ASCII.
struct Regio {
    const char *nom;
    QList<IndexMostrat> indexos;
};

// Built once and used twice: mercats lists these indices and components looks its id up here. An
// index whose id is nullptr is shown but cannot be opened.
const QList<Regio> &regions()
{
    static const QList<Regio> r{
        {"Amèrica",
            {{"INDEX:SPX", "sp500"}, {"INDEX:NDX", "ndx"}, {"INDEX:DJI", "dji"}, {"INDEX:RUT", nullptr},
                {"INDEX:GSPTSE", nullptr}, {"INDEX:BVSP", nullptr}}},
        {"Europa",
            {{"INDEX:SX5E", "sx5e"}, {"INDEX:IBEX", "ibex"}, {"INDEX:DAX", "dax"}, {"INDEX:CAC40", "cac40"},
                {"INDEX:UKX", "ukx"}, {"INDEX:SMI", "smi"}}},
        {"Àsia i Pacífic",
            {{"INDEX:N225", nullptr}, {"INDEX:HSI", nullptr}, {"INDEX:SSEC", nullptr},
                {"INDEX:KOSPI", nullptr}, {"INDEX:XJO", nullptr}}},
    };
    return r;
}

const char *const referencies[]
    = {"INDEX:VIX", "FX:EURUSD", "COMEX:GC1!", "NYMEX:CL1!", "BINANCE:BTCUSDT", "BINANCE:ETHUSDT"};

// One line of the overview. "vell" is present only while a market with set hours is shut, and is
// true when its last moment lies more than three days back: Friday 22:00 seen on Monday 08:00 is
// 58 hours, so false.
QJsonObject cotitzacio(const Mercats::Instrument &i, qint64 ara, bool ambPunts)
{
    const Mercats::PreuDia q = Mercats::cotitza(i, ara);
    QJsonObject o{{QStringLiteral("simbol"), i.simbol}, {QStringLiteral("nom"), i.descripcio},
        {QStringLiteral("preu"), q.preu}, {QStringLiteral("canvi"), q.canvi}};
    if (ambPunts) {
        // The last day, every half hour.
        QJsonArray punts;
        // Counts down so that the oldest point comes first: 49 points, from 48 * 1800 = 86400
        // seconds ago up to now.
        for (int k = 48; k >= 0; --k)
            punts.append(Mercats::preu(i, ara - qint64(k) * 1800));
        o.insert(QStringLiteral("punts"), punts);
    }
    // Markets shut for the weekend or the night show the last close.
    if (!Mercats::obert(i, ara) && i.horari != Mercats::Horari::sempre)
        o.insert(QStringLiteral("vell"), ara - Mercats::darrerMoment(i, ara) > 3 * 86400);
    return o;
}

// A company as a table row. The weight is given only for the components of an index; without it
// the key is absent. A weight of 0.071234 goes out as 0.0712.
QJsonObject valor(const Empresa &e, std::optional<double> pes)
{
    QJsonObject o{{QStringLiteral("ticker"), e.i->curt}, {QStringLiteral("nom"), e.i->descripcio},
        {QStringLiteral("preu"), e.dia.preu}, {QStringLiteral("canvi"), e.dia.canvi},
        {QStringLiteral("cap"), e.i->capitalitzacio}};
    if (!e.i->sector.isEmpty())
        o.insert(QStringLiteral("sector"), e.i->sector);
    if (pes)
        o.insert(QStringLiteral("pes"), std::round(*pes * 10000) / 10000);
    return o;
}

QJsonObject mercats(ServidorLocal *s, qint64 ara)
{
    QJsonArray regs;
    for (const Regio &r : regions()) {
        QJsonArray files;
        for (const IndexMostrat &x : r.indexos) {
            const Mercats::Instrument *i = Mercats::busca(QString::fromLatin1(x.simbol));
            // A symbol the catalogue lacks is skipped, and its region stays in the answer with
            // fewer rows.
            if (!i)
                continue;
            QJsonObject o = cotitzacio(*i, ara, false);
            if (x.components)
                o.insert(QStringLiteral("index"), QString::fromLatin1(x.components));
            files.append(o);
        }
        regs.append(QJsonObject{
            {QStringLiteral("regio"), QString::fromUtf8(r.nom)}, {QStringLiteral("files"), files}});
    }
    QJsonArray refs;
    for (const char *simbol : referencies)
        if (const Mercats::Instrument *i = Mercats::busca(QString::fromLatin1(simbol)))
            refs.append(cotitzacio(*i, ara, true));

    QList<Empresa> totes = membresSp500(ara);
    QJsonArray sectors;
    // With the switch on, "sectors" is still sent, as an empty array.
    if (s->interruptor(QStringLiteral("mapes.senseSectors")) != QLatin1String("1")) {
        QList<Mercats::SectorDia> ordre = Mercats::sectorsSp500(ara);
        std::stable_sort(ordre.begin(), ordre.end(),
            [](const Mercats::SectorDia &a, const Mercats::SectorDia &b) { return a.canvi > b.canvi; });
        for (const Mercats::SectorDia &sd : ordre)
            sectors.append(
                QJsonObject{{QStringLiteral("sector"), sd.nom}, {QStringLiteral("canvi"), sd.canvi},
                    {QStringLiteral("n"), sd.membres}, {QStringLiteral("nom"), sd.nom}});
    }
    // Takes the list by value, so each ranking sorts its own copy. It keeps at most eight and does
    // not look at the sign: on a day when everything falls, "puja" holds the names that fell
    // least.
    const auto llista = [](QList<Empresa> v, auto ordena) {
        std::stable_sort(v.begin(), v.end(), ordena);
        QJsonArray a;
        for (qsizetype k = 0; k < std::min<qsizetype>(8, v.size()); ++k)
            a.append(valor(v[k], std::nullopt));
        return a;
    };
    return {{QStringLiteral("regions"), regs}, {QStringLiteral("referencies"), refs},
        {QStringLiteral("sectors"), sectors},
        {QStringLiteral("puja"),
            llista(totes, [](const Empresa &a, const Empresa &b) { return a.dia.canvi > b.dia.canvi; })},
        {QStringLiteral("baixa"),
            llista(totes, [](const Empresa &a, const Empresa &b) { return a.dia.canvi < b.dia.canvi; })},
        {QStringLiteral("grosses"), llista(totes, [](const Empresa &a, const Empresa &b) {
             return a.i->capitalitzacio > b.i->capitalitzacio;
         })}};
}

// The components of an index by the id the overview gives it.
std::optional<QJsonObject> components(const QString &id, qint64 ara)
{
    QString simbol;
    // The ids in the table are distinct and not empty, so at most one index matches, and an empty
    // or unknown id leaves simbol empty.
    for (const Regio &r : regions())
        for (const IndexMostrat &x : r.indexos)
            if (x.components && id == QLatin1String(x.components))
                simbol = QString::fromLatin1(x.simbol);
    const Mercats::Instrument *index = simbol.isEmpty() ? nullptr : Mercats::busca(simbol);
    if (!index)
        return std::nullopt;
    QJsonArray files;
    qint64 puja = 0;
    qint64 baixa = 0;
    // The rows keep the order of the catalogue's composition, each with its weight in the index.
    for (const Mercats::Membre &m : Mercats::cataleg().composicio(simbol)) {
        const Empresa e{m.instrument, Mercats::cotitza(*m.instrument, ara)};
        files.append(valor(e, m.pes));
        puja += e.dia.canvi > 0;
        baixa += e.dia.canvi < 0;
    }
    return QJsonObject{{QStringLiteral("index"), id}, {QStringLiteral("nom"), index->descripcio},
        {QStringLiteral("simbol"), index->simbol}, {QStringLiteral("files"), files},
        {QStringLiteral("puja"), puja}, {QStringLiteral("baixa"), baixa}};
}

} // namespace

// The handlers run long after this function has returned. They keep a plain pointer to the server,
// which must therefore outlive them.
void registraRutesMapes(ServidorLocal &s)
{
    ServidorLocal *servidor = &s;
    s.afegeixPantalla(QStringLiteral("mercats"), [servidor](const Peticio &) {
        return Resposta::json(mercats(servidor, servidor->ara().toSecsSinceEpoch()));
    });
    s.afegeixPantalla(QStringLiteral("components"), [servidor](const Peticio &p) {
        const QString i = p.consulta.queryItemValue(QStringLiteral("i"), QUrl::FullyDecoded);
        const std::optional<QJsonObject> r = components(i, servidor->ara().toSecsSinceEpoch());
        if (!r)
            return Resposta::error(404, QStringLiteral("Índex desconegut"));
        return Resposta::json(*r);
    });
    // One state for the four map handlers below, kept alive by the copies of the pointer they
    // capture.
    auto estat = std::make_shared<EstatMapes>();
    s.afegeixPantalla(QStringLiteral("mapa"), [servidor, estat](const Peticio &p) {
        const qint64 ara = servidor->ara().toSecsSinceEpoch();
        const QString sector = p.consulta.queryItemValue(QStringLiteral("sector"), QUrl::FullyDecoded);
        QJsonObject o = mapaSp500(servidor, sector, ara);
        o.insert(
            QStringLiteral("baixant"), baixant(servidor, *estat, p.correu + QStringLiteral("|mapa"), ara));
        return Resposta::json(o);
    });
    s.afegeixPantalla(QStringLiteral("cripto"), [servidor, estat](const Peticio &p) {
        const qint64 ara = servidor->ara().toSecsSinceEpoch();
        QString area = p.consulta.queryItemValue(QStringLiteral("area"), QUrl::FullyDecoded);
        // Settles the value before it is used, since the record also sends the area back: a
        // missing or unknown one reads "comprimida".
        if (area != QLatin1String("real"))
            area = QStringLiteral("comprimida");
        QJsonObject o = mapaCripto(servidor, area, ara);
        o.insert(
            QStringLiteral("baixant"), baixant(servidor, *estat, p.correu + QStringLiteral("|cripto"), ara));
        return Resposta::json(o);
    });
    // Registers the live changes and the refresh of both maps. The flag is captured by value
    // because the loop variable is gone when a request arrives.
    for (const bool cripto : {false, true}) {
        s.afegeixRuta("GET", cripto ? QStringLiteral("cripto.json") : QStringLiteral("mapa.json"),
            Acces::Sessio, [servidor, cripto](const Peticio &) {
                return Resposta::json(canvisDe(servidor, cripto, servidor->ara().toSecsSinceEpoch()));
            });
        s.afegeixRuta("POST",
            cripto ? QStringLiteral("api/cripto-refresca") : QStringLiteral("api/mapa-refresca"),
            Acces::Sessio, [servidor, estat, cripto](const Peticio &p) {
                // The key must be built as the screens build it, account, bar and map name, or
                // they would not see the refresh. Asking again restarts the four seconds.
                estat->refrescat.insert(
                    p.correu + (cripto ? QStringLiteral("|cripto") : QStringLiteral("|mapa")),
                    servidor->ara().toSecsSinceEpoch());
                return Resposta::json(
                    QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("baixant"), true}});
            });
    }
}
