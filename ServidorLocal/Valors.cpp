/*
 * Builds the market data the local server lists, namely stocks, funds and crypto assets, and hands
 * it out as read-only lists plus a stock lookup by ticker. Everything is made in one go by the
 * constructor of a single static object, on the first call to any accessor. Catalogue entries come
 * first and keep their own names and prices; invented companies and coins then fill the lists up
 * to a fixed size. Each entry that needs drawn figures makes its own generator from a text key, so
 * its numbers depend on that key and on the order of the draws. Adding, removing or moving a draw
 * therefore changes the later figures of that entry.
 */
#include "Valors.h"

#include "Fons.h"
#include "Mercats.h"
#include "Rutes.h"
#include "Sintetic.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Valors {

namespace {

double arr(double x, int decimals)
{
    return Sintetic::arrodoneix(x, decimals);
}

// Draws evenly on a logarithmic scale, so small values are as likely as large ones in proportion:
// between 2 and 400 the midpoint is about 28, not 201. Both bounds must be above zero, as their
// logarithms are taken.
double logUni(Sintetic &g, double min, double max)
{
    return std::exp(g.entre(std::log(min), std::log(max)));
}

// A rough bell between -1 and 1.
double campana(Sintetic &g)
{
    // Three draws of 0.9, 0.8 and 0.7 add up to 2.4, which gives 0.6; callers multiply this by the
    // widest move they want and may add an offset.
    return (g.unitat() + g.unitat() + g.unitat() - 1.5) / 1.5;
}

// Entries are picked by a draw modulo the table's size, so adding or reordering any of them
// renames the invented companies and coins. Keep them to plain ASCII, since they are read as
// Latin-1 and also supply the letters of the tickers.
const char *const sillabes[] = {"ar", "bel", "cor", "dan", "el", "fer", "gal", "hor", "ist", "jun", "kal",
    "lum", "mar", "nor", "ol", "pra", "qui", "ros", "sal", "tor", "ur", "val", "wen", "xan", "yor", "zen",
    "ba", "ce", "di", "fo", "ga", "li", "mo", "ne", "pe", "ri", "so", "ta", "vi", "lo"};
const char *const formesEmpresa[] = {"Holdings", "Group", "Industries", "Corp", "Systems", "Partners"};
// These names hold accented letters, so they are read with fromUtf8 rather than as Latin-1.
const char *const sectorsSintetics[] = {"Tecnologia", "Finances", "Salut", "Consum cíclic", "Indústria",
    "Consum bàsic", "Energia", "Materials", "Serveis públics", "Immobiliari", "Comunicacions"};

// `sillabesN` must be at least 1, because the first letter is capitalised without checking for an
// empty name.
QString nomInventat(Sintetic &g, int sillabesN)
{
    QString s;
    for (int k = 0; k < sillabesN; ++k)
        s += QLatin1String(sillabes[g.seguent() % std::size(sillabes)]);
    s[0] = s.at(0).toUpper();
    return s;
}

// Returns a ticker not yet in `usats` and records it there, so later calls with the same set
// cannot repeat it. `nom` must not be empty: its length is the divisor when letters are picked.
QString tickerDe(const QString &nom, Sintetic &g, QSet<QString> &usats, int llarg)
{
    const QString lletres = nom.toUpper();
    // Eight tries keep the name's first letter and fill up with letters drawn from the name,
    // repeats allowed, so the ticker resembles the company.
    for (int intent = 0; intent < 8; ++intent) {
        QString t = lletres.left(1);
        while (t.size() < llarg)
            t += lletres.at(qsizetype(g.seguent() % quint64(lletres.size())));
        if (!usats.contains(t)) {
            usats.insert(t);
            return t;
        }
    }
    // Short names run out of combinations, so the fallback uses the whole alphabet. It ends only
    // once it finds a free ticker; three letters allow 17,576.
    for (;;) {
        QString t;
        for (int k = 0; k < llarg; ++k)
            t += QChar(u'A' + int(g.seguent() % 26));
        if (!usats.contains(t)) {
            usats.insert(t);
            return t;
        }
    }
}

// Fundamentals of a company with a price and a market value.
void fonamentals(Accio &a, Sintetic &g, double cap)
{
    // The price must already be set, and the value must be large enough to give at least one
    // share, because the per-share figures divide by this count. A value of 1,000 million at a
    // price of 50 gives 20 million shares.
    a.accions = std::round(cap / a.preu);
    // A negative margin makes the earnings per share negative too, and per() then gives no ratio.
    a.margeNet = arr(g.entre(-8, 32), 1);
    // Sales a multiple of the market value; earnings from the margin.
    const double vendes = cap / logUni(g, 0.6, 9);
    // Continuing the example, sales of 500 million are 25 per share; a 10% margin leaves earnings
    // of 2.5 per share, hence a price of 20 times earnings.
    a.vendesPerAccio = vendes / a.accions;
    a.bpa = vendes * a.margeNet / 100 / a.accions;
    const double llibres = cap / logUni(g, 0.7, 12);
    a.llibresPerAccio = llibres / a.accions;
    // Derived from the earnings and book value above instead of drawn, so the ratios agree: 50
    // million earned on a book value of 250 million is 20%.
    a.roe = arr(a.bpa * a.accions / llibres * 100, 1);
    a.canvi = arr(campana(g) * 3.5, 2);
    a.creixIngressos = arr(campana(g) * 30 + 6, 1);
    a.creixBenefici = arr(campana(g) * 60 + 8, 1);
    // About three in ten companies pay no dividend.
    a.div = g.unitat() < 0.3 ? 0 : arr(g.entre(0.3, 7), 2);
    a.c52 = arr(campana(g) * 45 + 8, 1);
}

// A catalogue company's figures from its statements, as its sheet reads
// them: the twelve months' earnings per share, margin and return on equity,
// and the last year's growth. The statements' amounts come from the company
// alone; the day only names their periods, so any day gives the same.
void deComptes(Accio &a, const Mercats::Instrument &i)
{
    // Must run after fonamentals(): it overwrites only the figures the statements provide and
    // needs the share count set there. Book value per share, dividend and price moves keep their
    // drawn values.
    const QJsonObject f = financersLocals(i, QDate(2026, 1, 1)).value(QStringLiteral("f")).toObject();
    const QJsonObject ttm = f.value(QStringLiteral("ttm")).toObject();
    const QJsonObject ttmRatios = f.value(QStringLiteral("ttm_ratios")).toObject();
    // Without twelve-month figures the company keeps all its drawn values and no instrument is
    // attached.
    if (ttm.isEmpty())
        return;
    // The pointer refers to the catalogue's own entry, so that entry must outlive this list and
    // stay in place.
    a.instrument = &i;
    a.bpa = arr(ttm.value(QStringLiteral("bpa")).toDouble(), 2);
    if (a.accions > 0)
        a.vendesPerAccio = ttm.value(QStringLiteral("ingressos")).toDouble() / a.accions;
    a.margeNet = arr(ttmRatios.value(QStringLiteral("marge_net")).toDouble(), 1);
    a.roe = arr(ttmRatios.value(QStringLiteral("roe")).toDouble(), 1);
    const QJsonObject ratiosAnys = f.value(QStringLiteral("ratios")).toObject();
    // Reads the last column only. If it is missing or not a number the result is empty and the
    // drawn growth stays, even when earlier years have values.
    const auto darrer = [&ratiosAnys](const char *clau) -> std::optional<double> {
        const QJsonArray fila = ratiosAnys.value(QLatin1String(clau)).toArray();
        if (fila.isEmpty() || !fila.last().isDouble())
            return std::nullopt;
        return arr(fila.last().toDouble(), 1);
    };
    if (const auto c = darrer("creix_ingressos"))
        a.creixIngressos = *c;
    // Profit growth is taken from the growth in earnings per share.
    if (const auto c = darrer("creix_bpa"))
        a.creixBenefici = *c;
}

// The order of the building steps matters: the US stocks go in before the other markets so that
// their tickers are already reserved, and the index is built once the stock list is complete.
struct Univers {
    QList<Mercat> mercats;
    QList<Mercat> mercatsFons;
    QList<Accio> accions;
    QList<Fons> fons;
    QList<Cripto> cripto;
    // Holds positions in `accions`, not pointers, because the list may move its elements as it
    // grows.
    QHash<QString, qsizetype> perTicker;

    Univers()
    {
        // Apart from the US, each code is also matched in capitals against the start of an ISIN,
        // so it must be the country prefix used there.
        mercats
            = {{"us", "Estats Units", "🇺🇸", "NYSE · NASDAQ", "USD"}, {"es", "Espanya", "🇪🇸", "BME", "EUR"},
                {"de", "Alemanya", "🇩🇪", "XETRA", "EUR"}, {"fr", "França", "🇫🇷", "Euronext París", "EUR"},
                {"gb", "Regne Unit", "🇬🇧", "LSE", "GBP"}, {"it", "Itàlia", "🇮🇹", "Borsa Italiana", "EUR"},
                {"jp", "Japó", "🇯🇵", "TSE", "JPY"}, {"ca", "Canadà", "🇨🇦", "TSX", "CAD"}};
        mercatsFons = {{"es", "Espanya", "🇪🇸", "CNMV", "EUR"}, {"eu", "Europa", "🇪🇺", "", "EUR"}};
        accionsEua();
        accionsMon();
        fonsEspanyols();
        fonsEuropeus();
        criptoactius();
        // insert() replaces an existing key, so if two stocks share a ticker the later one is
        // found.
        for (qsizetype i = 0; i < accions.size(); ++i)
            perTicker.insert(accions.at(i).ticker, i);
    }

    void accionsEua()
    {
        for (const Mercats::Instrument &i : Mercats::instruments()) {
            // Here the currency alone decides what counts as a US stock; the ISIN is not looked
            // at.
            if (i.mena != QLatin1String("accio") || i.moneda != QLatin1String("USD"))
                continue;
            Sintetic g(QStringLiteral("valors|eua|") + i.curt);
            Accio a;
            a.ticker = i.curt;
            a.nom = i.descripcio;
            a.sector = i.sector;
            a.mercat = QStringLiteral("us");
            a.borsa = i.nomCasa;
            a.moneda = i.moneda;
            a.logo = Mercats::camiLogo(i);
            a.preu = i.base;
            fonamentals(a, g, i.capitalitzacio);
            deComptes(a, i);
            accions.append(a);
        }
    }

    void accionsMon()
    {
        // About ten thousand stocks in all; the catalogue's European listings
        // come first in their market.
        constexpr int perMercat = 1357;
        // Starts with the US tickers and grows with every stock added below, so an invented ticker
        // avoids all those already listed.
        QSet<QString> usats;
        for (const Accio &a : accions)
            usats.insert(a.ticker);
        for (const Mercat &m : mercats) {
            if (m.codi == QLatin1String("us"))
                continue;
            // Counts the catalogue's stocks in this market; invented ones fill the rest. With 7 of
            // them, `k` runs from 7 to 1356 and adds 1350.
            int n = 0;
            for (const Mercats::Instrument &i : Mercats::instruments()) {
                // The country comes from the ISIN: "ES" puts a stock in the Spanish market. A
                // stock whose prefix matches no market in the list is left out.
                if (i.mena != QLatin1String("accio") || i.moneda == QLatin1String("USD")
                    || !i.isin.startsWith(m.codi.toUpper()))
                    continue;
                Sintetic g(QStringLiteral("valors|mon|") + i.simbol);
                Accio a;
                a.ticker = i.curt;
                a.nom = i.descripcio;
                a.sector = i.sector;
                a.mercat = m.codi;
                a.borsa = m.borsa;
                a.moneda = i.moneda;
                a.logo = Mercats::camiLogo(i);
                a.preu = i.base;
                fonamentals(a, g, i.capitalitzacio);
                deComptes(a, i);
                usats.insert(a.ticker);
                accions.append(a);
                ++n;
            }
            for (int k = n; k < perMercat; ++k) {
                // The key holds the market and `k`, so another catalogue stock takes the place of
                // one invented company without changing the seeds of the rest.
                Sintetic g(QStringLiteral("valors|%1|%2").arg(m.codi).arg(k));
                Accio a;
                // The length, two or three syllables, is drawn before the call starts, as
                // arguments are evaluated first; the syllables use the draws after it.
                const QString arrel = nomInventat(g, 2 + int(g.seguent() % 2));
                a.nom = arrel + QLatin1Char(' ')
                    + QLatin1String(formesEmpresa[g.seguent() % std::size(formesEmpresa)]);
                a.ticker = tickerDe(arrel, g, usats, 3 + int(g.seguent() % 2));
                a.sector = QString::fromUtf8(sectorsSintetics[g.seguent() % std::size(sectorsSintetics)]);
                a.mercat = m.codi;
                a.borsa = m.borsa;
                a.moneda = m.moneda;
                // One in four has no picture: its initial shows instead.
                if (g.unitat() < 0.75)
                    a.logo = QStringLiteral("/api/imatge/logos/%1.png").arg(a.ticker.toLower());
                // Yen amounts are far larger numbers, so price and market value are both scaled,
                // giving prices from 300 to 60,000. Scaling only one would distort the share
                // count.
                const double escala = m.codi == QLatin1String("jp") ? 150 : 1;
                a.preu = arr(logUni(g, 2, 400) * escala, 2);
                fonamentals(a, g, logUni(g, 5e7, 1.5e11) * escala);
                accions.append(a);
            }
        }
    }

    void fonsEspanyols()
    {
        // The Spanish register lists fund and class names in capitals.
        for (const UniversFons::FonsLocal &u : UniversFons::tots()) {
            // Only the kind is checked, not the ISIN, so a fund with a foreign ISIN appears here
            // as well as in the European list.
            if (u.tipus != QLatin1String("Fons"))
                continue;
            // Entries of this kind must have an instrument, since it is dereferenced unchecked.
            const Mercats::Instrument &i = *u.instrument;
            Fons f;
            f.mercat = QStringLiteral("es");
            f.tipus = QStringLiteral("fons");
            f.isin = i.isin;
            // The last word is taken as the class: "Alfa Renda A" becomes "ALFA RENDA, FI" and
            // "CLASE A". Without a space the index is -1, and both parts receive the whole text.
            const qsizetype tall = i.descripcio.lastIndexOf(QLatin1Char(' '));
            f.nomFons = i.descripcio.left(tall).toUpper() + QStringLiteral(", FI");
            f.nomClasse = QStringLiteral("CLASE ") + i.descripcio.mid(tall + 1).toUpper();
            f.gestora = i.gestora;
            f.vocacio = i.categoria;
            f.moneda = i.moneda;
            f.ter = i.ter;
            f.patrimoni = i.patrimoni;
            rendimentsDe(f, u);
            fons.append(f);
        }
    }

    // The funds and ETFs sold across Europe are the fund sheet's own: the
    // European listings of the ETFs, then the funds domiciled outside Spain,
    // so that every row the screener lists opens its sheet.
    void fonsEuropeus()
    {
        // Caps only the funds in the second loop; the ETF listings before it are not counted.
        constexpr int maxim = 1000;
        for (const UniversFons::FonsLocal &u : UniversFons::tots()) {
            if (u.tipus != QLatin1String("ETF"))
                continue;
            // One row per listing, with the same ISIN and figures but its own ticker and exchange.
            // An ETF with no entries in `altres` gives no row.
            for (const UniversFons::Llistat &l : u.altres) {
                Sintetic g(QStringLiteral("valors|fonseu|") + l.ticker);
                Fons f;
                f.mercat = QStringLiteral("eu");
                f.tipus = QStringLiteral("etf");
                f.isin = u.isin;
                f.ticker = l.ticker;
                f.borsa = l.lloc;
                f.nomFons = u.nom;
                f.gestora = u.familia;
                f.vocacio = u.categoria;
                f.moneda = u.moneda;
                // About one in ten stays at 0 stars; the rest get 1 to 5.
                f.estrelles = g.unitat() < 0.1 ? 0 : 1 + int(g.seguent() % 5);
                f.ter = u.ter;
                f.patrimoni = u.patrimoni;
                rendimentsDe(f, u);
                fons.append(f);
            }
        }
        QHash<QString, int> classesPerFons;
        // Marks where the funds begin, so that the closing pass leaves the ETF rows and the
        // Spanish funds alone.
        const qsizetype primer = fons.size();
        int n = 0;
        for (const UniversFons::FonsLocal &u : UniversFons::tots()) {
            if (n >= maxim)
                break;
            if (u.tipus != QLatin1String("Fons") || u.isin.startsWith(QLatin1String("ES")))
                continue;
            const Mercats::Instrument &i = *u.instrument;
            Sintetic g(QStringLiteral("valors|fonseu|") + i.isin);
            Fons f;
            f.mercat = QStringLiteral("eu");
            f.tipus = QStringLiteral("fons");
            f.isin = i.isin;
            const qsizetype tall = i.descripcio.lastIndexOf(QLatin1Char(' '));
            f.nomFons = i.descripcio.left(tall);
            f.nomClasse = i.descripcio.mid(tall + 1);
            f.gestora = i.gestora;
            f.vocacio = i.categoria;
            f.moneda = i.moneda;
            f.estrelles = g.unitat() < 0.1 ? 0 : 1 + int(g.seguent() % 5);
            f.ter = i.ter;
            f.patrimoni = i.patrimoni;
            rendimentsDe(f, u);
            ++classesPerFons[f.nomFons];
            fons.append(f);
            ++n;
        }
        // A fund's number of classes is known only once all its rows exist, hence a second pass.
        // Three rows named "Alfa Renda" each get 3; classes beyond the cap are not counted.
        for (qsizetype k = primer; k < fons.size(); ++k)
            fons[k].classes = classesPerFons.value(fons.at(k).nomFons, 1);
    }

    // The screener's returns are the fund sheet's, measured on the fund's
    // own closes; a fund too young for a period has none.
    static void rendimentsDe(Fons &f, const UniversFons::FonsLocal &u)
    {
        f.vol3 = u.vol;
        f.r1 = u.ret1y;
        f.r3 = u.ret3y;
        f.r5 = u.ret5y;
    }

    void criptoactius()
    {
        QSet<QString> usats;
        for (const Mercats::Instrument &i : Mercats::instruments()) {
            // An asset may be quoted in several pairs; the first one in the catalogue supplies its
            // row and the others are skipped.
            if (i.mena != QLatin1String("cripto") || usats.contains(i.curt))
                continue;
            usats.insert(i.curt);
            Sintetic g(QStringLiteral("valors|cripto|") + i.curt);
            Cripto c;
            c.simbol = i.curt;
            // "Bitcoin / Tether (perpetu)": the asset's own name.
            c.nom = i.descripcio.section(QStringLiteral(" / "), 0, 0);
            c.imatge = Mercats::camiLogo(i);
            c.preu = i.base;
            // Without a known market value, the price is multiplied by a drawn number of coins: a
            // price of 2 with 1,000 million coins gives 2,000 million.
            c.cap = i.capitalitzacio > 0 ? i.capitalitzacio : i.base * logUni(g, 1e7, 1e10);
            moviments(c, g);
            cripto.append(c);
        }
        // The list's size ends the loop, so 40 catalogue assets leave room for 260 invented ones,
        // and 300 or more leave none.
        for (int k = 0; cripto.size() < 300; ++k) {
            Sintetic g(QStringLiteral("valors|criptomenor|%1").arg(k));
            Cripto c;
            const QString nom = nomInventat(g, 2);
            c.simbol = tickerDe(nom, g, usats, 3 + int(g.seguent() % 2));
            c.nom = nom;
            if (g.unitat() < 0.6)
                c.imatge = QStringLiteral("/api/imatge/logos/%1.png").arg(c.simbol.toLower());
            // Six decimals are needed because prices start at 0.0004, which two decimals would
            // turn into 0.
            c.preu = arr(logUni(g, 0.0004, 60), 6);
            c.cap = std::round(logUni(g, 5e6, 8e8));
            moviments(c, g);
            cripto.append(c);
        }
    }

    static void moviments(Cripto &c, Sintetic &g)
    {
        c.volum = std::round(c.cap * g.entre(0.01, 0.2));
        c.c24h = arr(campana(g) * 8, 2);
        c.c7d = arr(campana(g) * 25, 2);
        c.c30d = arr(campana(g) * 45, 2);
        // The draw spans -120 to 160, so it can fall below a total loss; the limit at the end
        // lifts such values to `ath`, which is never under -92.
        c.c1a = arr(campana(g) * 140 + 20, 2);
        // The distance from the high is zero or negative. The power pulls it towards zero: a draw
        // of 0.25 becomes 0.125, giving -11.5 instead of -23.
        c.ath = arr(-std::pow(g.unitat(), 1.5) * 92, 2);
        // A year ago the price stood at most at its all-time high: the year's
        // fall is never deeper than today's distance from that high.
        c.c1a = std::max(c.c1a, c.ath);
    }
};

// The static local is built once, on the first call, even if several threads arrive together, and
// the references handed out stay valid until the program ends. The constructor must not call the
// accessors below, as that would re-enter its own initialisation.
const Univers &univers()
{
    static const Univers u;
    return u;
}

} // namespace

// Takes the price as an argument, so the ratio can be worked out for a price other than `preu`.
// Written as "not above zero", the test rejects a loss, zero and NaN alike.
std::optional<double> Accio::per(double p) const
{
    if (!(bpa > 0))
        return std::nullopt;
    return arr(p / bpa, 1);
}

std::optional<double> Accio::ps() const
{
    if (!(vendesPerAccio > 0))
        return std::nullopt;
    return arr(preu / vendesPerAccio, 2);
}

std::optional<double> Accio::pb() const
{
    if (!(llibresPerAccio > 0))
        return std::nullopt;
    return arr(preu / llibresPerAccio, 2);
}

const QList<Mercat> &mercats()
{
    return univers().mercats;
}

const QList<Mercat> &mercatsFons()
{
    return univers().mercatsFons;
}

// US stocks come first, then the other markets in the order of mercats(), each with its catalogue
// entries ahead of the invented ones.
const QList<Accio> &accions()
{
    return univers().accions;
}

const QList<Fons> &fons()
{
    return univers().fons;
}

const QList<Cripto> &cripto()
{
    return univers().cripto;
}

// The match is exact, including case, and an unknown ticker gives null. The pointer refers to an
// element of the shared list, so the caller must not delete it.
const Accio *accio(const QString &ticker)
{
    const Univers &u = univers();
    const auto it = u.perTicker.constFind(ticker);
    return it == u.perTicker.constEnd() ? nullptr : &u.accions.at(*it);
}

} // namespace Valors
