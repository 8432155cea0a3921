/*
 * Builds the JSON for two screens and answers the small routes behind their buttons. A handler
 * looks up the account's record in the shared state, hands it to a screen builder, and the builder
 * generates managers' portfolios or daily trades afresh from text seeds. Because nothing generated
 * is stored, the same seed has to give the same figures wherever it is used, and so the order of
 * the random draws matters. The refresh routes only set counters in the account's record; the
 * screen builders count them down, one step per load.
 */
#include "RutesComu.h"
#include "Rutes.h"
#include "ServidorLocal.h"
#include "Sintetic.h"
#include "Valors.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

// The institutional managers' screen ("gurus") and the insider trades screen
// ("insiders") with their actions: following managers, the SEC contact
// address and the downloads from EDGAR, all kept per account. Every figure
// is made up from fixed seeds over the screener's US stocks: fourteen
// managers with two quarters of holdings each (value = shares × the
// quarter-end price), and about three thousand Form 4 trades over sixty
// days. Neither the firms nor the people exist.
//
// A refresh plays out over the next loads of its screen: the managers'
// record carries `refresh` four times with `fet` rising to `total`; the
// insiders' record says `baixant` three times while the days read grow.

namespace {

// The report dates are fixed text while the trades follow the server's date. periodeDe and
// anteriorDe choose between these quarters, and preuTrimestre puts the text in its seed, so
// changing a date also changes the prices.
const QString trimestre = QStringLiteral("2026-09-30");
const QString trimestreAnterior = QStringLiteral("2026-06-30");

// One row of the managers' table. Rows that leave out the last value are `bona`. Inside this type,
// Estat means the enum; after it, the name belongs to the struct that holds the accounts.
struct Gestora {
    // `darrer` is sent by the search route as `last` and plays no part in the portfolios. The
    // quarter shown comes from `estat` through periodeDe, so the two have to be kept in step by
    // hand.
    const char *cik, *nom, *darrer;
    enum Estat { bona, endarrerida, vella, fallida } estat = bona;
};

// endarrerida: its latest report is of the quarter before (left out of the
// sum); vella: EDGAR did not answer, the saved copy is served; fallida: no
// report at all.
const Gestora gestores[] = {
    {"0009140217", "Harrowgate Capital Holdings", "2026-11-14"},
    {"0009140388", "Wendmere Associates, LP", "2026-11-13"},
    {"0009140452", "Calvik Square Capital Management, L.P.", "2026-11-14"},
    {"0009140519", "Oberhale Asset Management, LLC", "2026-11-12"},
    {"0009140603", "Brisewood Capital Inc", "2026-11-14"},
    {"0009140771", "Vastelle Corin R", "2026-11-14"},
    {"0009140825", "Solvane Partners LP", "2026-11-13"},
    {"0009140906", "Tarrowby Investment Counsel", "2026-08-14", Gestora::endarrerida},
    {"0009141044", "Quillmont Advisors LLC", "2026-11-10", Gestora::vella},
    {"0009141187", "Ferrand & Oaklow Capital", "2026-11-14"},
    {"0009141203", "Mirelight Global Partners", "2026-11-12"},
    {"0009141365", "Pellucid Ridge Management", "2026-11-14", Gestora::fallida},
    {"0009141490", "Ostrander Hale Funds", "2026-11-13"},
    {"0009141528", "Kestrelby Value Partners", "2026-11-11"},
};

// Compares the whole text, so a CIK without its leading zeros is not found. The pointer aims into
// the constant table and stays valid; an unknown CIK gives null, which callers must test.
const Gestora *gestora(const QString &cik)
{
    for (const auto &g : gestores)
        if (QLatin1String(g.cik) == cik)
            return &g;
    return nullptr;
}

// What one account keeps between requests. The two load counters measure screen loads, not time:
// zero means no refresh is running, and a refresh nobody watches stays where it is.
struct Compte {
    bool iniciat = false;
    QString contacte;
    QList<QJsonObject> gurus; // {cik, name}
    int loadsRefrescGurus = 0; // loads still to carry `refresh`
    int loadsBaixant = 0; // insiders loads still to say `baixant`
    // Starts three short of the limit of 60 used by pantallaInsiders, so the three loads of the
    // first refresh bring it to 58, 59 and 60.
    int diesLlegits = 57; // days of Form 4 filings read, back from today
};

// Holds the accounts in memory, creating each record at its first lookup. The returned reference
// is meant for use within one request, as adding another account later can move the records.
struct Estat {
    QHash<QString, Compte> comptes;
    // The demo account follows five managers and has a contact address; a
    // new account has neither.
    Compte &compte(const QString &correu)
    {
        Compte &c = comptes[correu];
        // The flag makes the demo's list a starting point only: once the record exists, managers
        // the user removes do not come back at the next lookup.
        if (!c.iniciat) {
            c.iniciat = true;
            if (correu == ServidorLocal::correuDemo()) {
                c.contacte = correu;
                // These are positions in `gestores`, so reordering that table changes whom the
                // demo follows. Number 7 is the manager whose report is a quarter behind, which
                // lets the demo show a portfolio left out of the sum.
                for (int i : {0, 1, 2, 3, 7})
                    c.gurus.append(QJsonObject{{QStringLiteral("cik"), QString::fromLatin1(gestores[i].cik)},
                        {QStringLiteral("name"), QString::fromLatin1(gestores[i].nom)}});
            }
        }
        return c;
    }
};

const QList<const Valors::Accio *> &usa()
{
    // Filtered once and kept for the whole run. The entries point into the list from
    // Valors::accions(), which therefore has to outlive them unchanged. The order is kept too, and
    // the generators rely on it when they favour low positions.
    static const QList<const Valors::Accio *> l = [] {
        QList<const Valors::Accio *> r;
        for (const auto &a : Valors::accions())
            if (a.mercat == QLatin1String("us"))
                r.append(&a);
        return r;
    }();
    return l;
}

// The price at a quarter's end: the reference level moved a little, the
// same for every manager.
double preuTrimestre(const Valors::Accio &a, const QString &periode)
{
    // The manager is deliberately absent from the seed, so two portfolios with the same stock
    // value it equally. The quarter is present, so a late report is priced differently. A
    // reference price of 100 ends up between 85 and 115.
    Sintetic g(QStringLiteral("gurus|preu|") + a.ticker + periode);
    return Sintetic::arrodoneix(a.preu * g.entre(0.85, 1.15), 2);
}

// One generated holding. Zero in `ara` means sold out and zero in `abans` means newly bought;
// cartera derives the kind of change from these two numbers alone.
struct Posicio {
    const Valors::Accio *accio;
    QString putCall; // empty: shares
    double ara = 0, abans = 0; // shares this quarter and the one before
};

// Generates a manager's holdings from the CIK alone. A managers' screen load calls it twice, for
// the portfolio and for the insiders' section, and both must see the same list. An added or moved
// draw changes what follows it in the sequence.
QList<Posicio> posicions(const Gestora &g)
{
    Sintetic s(QStringLiteral("gurus|cartera|") + QLatin1String(g.cik));
    const auto &u = usa();
    QList<Posicio> r;
    if (u.isEmpty())
        return r;
    // Counts rows rather than companies, since an option row also adds to the size of the list.
    // The last company can push the list one row past this number.
    const int n = 18 + int(s.entre(0, 30));
    // Positions already tried, so that a company is drawn once per manager. Its size also ends the
    // loop when the stock list has fewer entries than the rows wanted.
    QSet<int> triats;
    // The power below bends the draw towards the start of the list: with 400 candidates, a draw of
    // 0.5 becomes 0.218 and picks position 87 instead of 200.
    while (r.size() < n && triats.size() < u.size()) {
        // Big companies more often: managers hold the same names.
        const int i = int(std::pow(s.unitat(), 2.2) * std::min<qsizetype>(u.size(), 400));
        if (triats.contains(i))
            continue;
        triats.insert(i);
        Posicio p{u.at(i), {}, 0, 0};
        const double base = std::round(s.entre(4e3, 6e5));
        // One draw picks the kind of move, and the width of each band is its share: 0.12 new, 0.08
        // sold out, 0.25 increased, 0.25 reduced and the remaining 0.30 unchanged.
        const double tria = s.unitat();
        if (tria < 0.12) { // new
            p.ara = base;
        } else if (tria < 0.2) { // sold out
            p.abans = base;
        } else if (tria < 0.45) {
            p.abans = base;
            p.ara = std::round(base * s.entre(1.05, 1.8));
        } else if (tria < 0.7) {
            p.abans = base;
            p.ara = std::round(base * s.entre(0.3, 0.95));
        } else {
            p.abans = p.ara = base;
        }
        r.append(p);
        // Some holdings get a second row for an option on the same company, with a fifth of the
        // shares in both quarters. So 10,000 shares grown to 15,000 give an option row going from
        // 2,000 to 3,000.
        if (s.unitat() < 0.08) {
            Posicio o = p;
            o.putCall = s.unitat() < 0.5 ? QStringLiteral("Put") : QStringLiteral("Call");
            o.ara = std::round(p.ara * 0.2);
            o.abans = std::round(p.abans * 0.2);
            if (o.ara > 0 || o.abans > 0)
                r.append(o);
        }
    }
    return r;
}

// A manager in state `vella` still reports the current quarter: only the copy is old, so it stays
// in the sum. `endarrerida` alone moves the period back.
QString periodeDe(const Gestora &g)
{
    return g.estat == Gestora::endarrerida ? trimestreAnterior : trimestre;
}

QString anteriorDe(const Gestora &g)
{
    return g.estat == Gestora::endarrerida ? QStringLiteral("2026-03-31") : trimestreAnterior;
}

// A portfolio in two forms: `json` is the finished answer for a single manager, and `files` keeps
// the same rows for the aggregate to walk. `total` includes the options, whose part is also kept
// in `opcions`.
struct Cartera {
    QJsonObject json;
    double total = 0, opcions = 0;
    int nPosicions = 0;
    QList<QJsonObject> files;
};

// Values the generated holdings at the quarter's price and labels each change. It does not look at
// `fallida`, so callers have to set those managers aside first.
Cartera cartera(const Gestora &g)
{
    Cartera c;
    const QString periode = periodeDe(g);
    for (const Posicio &p : posicions(g)) {
        const double valor = std::round(p.ara * preuTrimestre(*p.accio, periode));
        QString canvi = QStringLiteral("igual");
        std::optional<double> pct;
        // A previous holding of zero is tested first because the percentages divide by it. New and
        // unchanged rows leave `pct` unset and carry no `change_pct`. From 1,000 shares, 1,300
        // gives 30 and 400 gives -60.
        if (p.abans == 0) {
            canvi = QStringLiteral("nova");
        } else if (p.ara == 0) {
            canvi = QStringLiteral("venuda");
            pct = -100;
        } else if (p.ara > p.abans) {
            canvi = QStringLiteral("ampliada");
            pct = (p.ara - p.abans) / p.abans * 100;
        } else if (p.ara < p.abans) {
            canvi = QStringLiteral("reduïda");
            pct = (p.ara - p.abans) / p.abans * 100;
        }
        // The upper-case issuer is the key that joins the same company across portfolios. The
        // `cusip` is only the ticker's hash cut to nine digits and padded with zeros, not a real
        // identifier.
        QJsonObject f{{QStringLiteral("issuer"), p.accio->nom.toUpper()},
            {QStringLiteral("cusip"), QStringLiteral("%1").arg(qHash(p.accio->ticker) % 1000000000u, 9, 10, QLatin1Char('0'))},
            {QStringLiteral("class"), p.putCall.isEmpty() ? QStringLiteral("COM") : QStringLiteral("CALL/PUT")},
            {QStringLiteral("put_call"), p.putCall}, {QStringLiteral("value"), valor},
            {QStringLiteral("shares"), p.ara}, {QStringLiteral("change"), canvi},
            {QStringLiteral("ticker"), p.accio->ticker}};
        if (pct)
            f.insert(QStringLiteral("change_pct"), Sintetic::arrodoneix(*pct, 1));
        c.total += valor;
        if (!p.putCall.isEmpty())
            c.opcions += valor;
        // Sold-out rows stay in the list so the sale can be shown, but they do not count as
        // positions. An option row that is still held does count.
        if (p.ara > 0)
            ++c.nPosicions;
        c.files.append(f);
    }
    // Sold-out rows are worth zero and so sink to the end, where the stable sort leaves them in
    // the order they were generated.
    std::stable_sort(c.files.begin(), c.files.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("value")).toDouble() > b.value(QStringLiteral("value")).toDouble();
    });
    QJsonArray rows;
    for (const auto &f : c.files)
        rows.append(f);
    c.json = QJsonObject{{QStringLiteral("name"), QString::fromLatin1(g.nom)}, {QStringLiteral("period"), periodeDe(g)},
        {QStringLiteral("prev_period"), anteriorDe(g)}, {QStringLiteral("total"), c.total},
        {QStringLiteral("stale"), g.estat == Gestora::vella}, {QStringLiteral("rows"), rows}};
    return c;
}

QJsonArray textos(const QStringList &l)
{
    return QJsonArray::fromStringList(l);
}

// ---- insider trades ----

struct Operacio {
    QJsonObject json;
    QString familia;
    QString ticker, issuer, owner;
    // Negative when shares leave the owner. Awards and gifts have zero, so any minimum amount
    // hides them.
    double diners = 0; // signed
    // ISO text, so comparing two of these as strings also puts them in date order.
    QString data;
};

const char *noms[] = {"Aldric", "Maren", "Tobin", "Selene", "Corvin", "Ilsa", "Darrow", "Fenna", "Oswin",
    "Priya", "Lucan", "Marisol", "Evander", "Neve", "Rowan", "Calla", "Idris", "Wren", "Tamsin", "Bastian"};
const char *cognoms[] = {"Halloway", "Presk", "Vantreight", "Oduya", "Marchetti", "Kessling", "Brightwater",
    "Ilves", "Castellow", "Dunmore", "Rasmund", "Quarles", "Sorensby", "Tellwright", "Ambrose-Kyle"};
const char *carrecs[] = {"CEO", "CFO", "Director", "COO", "EVP, General Counsel", "10% Owner", "Chief Technology Officer",
    "President"};

// `tipus` holds accented text and is read as UTF-8, while the other two are plain ASCII keys.
// `familia` is the value that the screen's filter compares.
struct Codi {
    const char *codi, *tipus, *familia;
};
// The order matters: operacionsDelDia takes position 0 for purchases, 1 for sales and 2 to 5 for
// the rest. A new code also needs the upper limit of that draw raised.
const Codi codis[] = {{"P", "Compra", "compra"}, {"S", "Venda", "venda"}, {"A", "Adjudicació", "altres"},
    {"M", "Exercici d'opcions", "altres"}, {"F", "Retenció fiscal", "altres"}, {"G", "Donació", "altres"}};

// The trades filed on one day (about fifty on a weekday, few at weekends).
QList<Operacio> operacionsDelDia(const QDate &dia)
{
    const QString iso = dia.toString(Qt::ISODate);
    // The date is the whole seed, so a day has the same trades on both screens, and reading more
    // days adds trades without changing those already shown.
    Sintetic s(QStringLiteral("insiders|") + iso);
    const auto &u = usa();
    QList<Operacio> r;
    if (u.isEmpty())
        return r;
    // Qt numbers Saturday 6 and Sunday 7. The range of the draw allows for no trades at all at a
    // weekend.
    const int n = dia.dayOfWeek() >= 6 ? int(s.entre(0, 4)) : 45 + int(s.entre(0, 20));
    for (int i = 0; i < n; ++i) {
        const auto *a = u.at(int(std::pow(s.unitat(), 1.6) * std::min<qsizetype>(u.size(), 500)));
        const double t = s.unitat();
        // Below 0.22 is a purchase and below 0.62 a sale; the rest is shared among four other
        // codes. The limit of 3.99 keeps the whole part at 3 or less, so the highest position is
        // 5.
        const Codi &c = t < 0.22 ? codis[0] : t < 0.62 ? codis[1] : codis[2 + int(s.entre(0, 3.99))];
        // The upper limits sit just under the lengths of the tables, 20 first names and 15
        // surnames, so the truncated draw cannot pass the end. They have to change along with the
        // tables.
        const QString owner = QStringLiteral("%1 %2").arg(QLatin1String(noms[int(s.entre(0, 19.99))]),
            QLatin1String(cognoms[int(s.entre(0, 14.99))]));
        // Drawing the exponent instead of the number spreads trades evenly over the orders of
        // magnitude, from about 316 shares up to about 631,000.
        const double accions = std::round(std::pow(10, s.entre(2.5, 5.8)));
        const double preu = Sintetic::arrodoneix(a->preu * s.entre(0.94, 1.06), 2);
        // Sales, shares withheld for tax and gifts reduce the holding, so both the shares and the
        // money sent are negative.
        const bool surt = c.codi[0] == 'S' || c.codi[0] == 'F' || c.codi[0] == 'G';
        const double signe = surt ? -1 : 1;
        // Awards and gifts move no money, though they keep a price and a number of shares. A sale
        // of 1,000 shares at 25.40 gives -25400.
        const double diners = c.codi[0] == 'A' || c.codi[0] == 'G' ? 0 : std::round(accions * preu) * signe;
        Operacio o;
        o.familia = QLatin1String(c.familia);
        o.ticker = a->ticker;
        o.issuer = a->nom;
        o.owner = owner;
        o.diners = diners;
        o.data = iso;
        o.json = QJsonObject{{QStringLiteral("issuer"), a->nom}, {QStringLiteral("ticker"), a->ticker},
            {QStringLiteral("owner"), owner}, {QStringLiteral("role"), QLatin1String(carrecs[int(s.entre(0, 7.99))])},
            {QStringLiteral("codi"), QLatin1String(c.codi)}, {QStringLiteral("tipus"), QString::fromUtf8(c.tipus)},
            {QStringLiteral("familia"), QLatin1String(c.familia)}, {QStringLiteral("data"), iso},
            {QStringLiteral("accions"), accions * signe}, {QStringLiteral("preu"), preu},
            {QStringLiteral("import"), diners}, {QStringLiteral("despres"), std::round(accions * s.entre(1.2, 30))}};
        r.append(o);
    }
    return r;
}

// The trades of the days read, newest day first.
QList<Operacio> operacions(const QDate &avui, int dies)
{
    // Generates the days again at each call. Day 0 is today, and appending day by day gives the
    // newest-first order that pantallaInsiders relies on when it does not need to sort.
    QList<Operacio> r;
    for (int i = 0; i < dies; ++i)
        r += operacionsDelDia(avui.addDays(-i));
    return r;
}

bool passaFamilia(const QString &f, const Operacio &o)
{
    if (f == QLatin1String("tot"))
        return true;
    if (f == QLatin1String("compra") || f == QLatin1String("venda") || f == QLatin1String("altres"))
        return o.familia == f;
    // Reached by "decidides" and also by any unknown filter: purchases and sales together, without
    // awards, option exercises, tax withholding and gifts.
    return o.familia != QLatin1String("altres");
}

// Adds up purchases and sales per company and ranks by the side named in `familia`. A company can
// be in both rankings: bought for 300,000 and sold for 500,000, it carries a net of -200,000 in
// each.
QJsonArray ranking(const QList<Operacio> &ops, const QString &familia)
{
    struct Suma {
        QString ticker, issuer;
        double compra = 0, venda = 0;
        // Distinct owners who traded on the ranked side, so one person with five purchases counts
        // once.
        QSet<QString> qui;
    };
    std::map<QString, Suma> per;
    for (const Operacio &o : ops) {
        if (o.familia != QLatin1String("compra") && o.familia != QLatin1String("venda"))
            continue;
        Suma &s = per[o.ticker];
        s.ticker = o.ticker;
        s.issuer = o.issuer;
        (o.familia == QLatin1String("compra") ? s.compra : s.venda) += std::abs(o.diners);
        if (o.familia == familia)
            s.qui.insert(o.owner);
    }
    QList<Suma> l;
    // A company traded only on the other side has zero here and is dropped, so a short ranking is
    // not filled up with empty rows.
    for (auto &[k, s] : per)
        if ((familia == QLatin1String("compra") ? s.compra : s.venda) > 0)
            l.append(s);
    std::sort(l.begin(), l.end(), [&](const Suma &a, const Suma &b) {
        return familia == QLatin1String("compra") ? a.compra > b.compra : a.venda > b.venda;
    });
    QJsonArray r;
    for (qsizetype i = 0; i < std::min<qsizetype>(l.size(), 25); ++i) {
        const Suma &s = l.at(i);
        r.append(QJsonObject{{QStringLiteral("ticker"), s.ticker}, {QStringLiteral("issuer"), s.issuer},
            {QStringLiteral("compra"), s.compra}, {QStringLiteral("venda"), s.venda},
            {QStringLiteral("qui"), s.qui.size()}, {QStringLiteral("net"), s.compra - s.venda}});
    }
    return r;
}

// An expected refusal goes out as ordinary JSON with an `error` text for the screen to show.
// Malformed bodies take the other way, Resposta::error with status 400.
Resposta refusa(const QString &text)
{
    return Resposta::json(QJsonObject{{QStringLiteral("error"), text}});
}

QJsonArray llista(const QList<QJsonObject> &files)
{
    QJsonArray a;
    for (const auto &f : files)
        a.append(f);
    return a;
}

// Builds the managers' screen, or a single manager's portfolio when `cik` is given. Either kind of
// load uses up one step of a running refresh. `vista` is only echoed back, since all the sections
// are sent whichever one is chosen.
QJsonObject pantallaGurus(Compte &c, const QString &cik, const QString &vista, const QDate &avui)
{
    QJsonObject r{{QStringLiteral("people"), llista(c.gurus)}, {QStringLiteral("cik"), cik},
        {QStringLiteral("vista"), vista}, {QStringLiteral("contact"), c.contacte}};
    if (c.loadsRefrescGurus > 0) {
        // At least 4, so that each of the four loads shows progress even with few managers. With
        // five followed, `fet` goes 1, 2, 3, 5; with one, it goes 1, 2, 3, 4.
        const int total = std::max<int>(4, int(c.gurus.size()));
        const int pas = 5 - c.loadsRefrescGurus; // 1 to 4
        const int fet = std::min(total, total * pas / 4);
        // The manager being read at this step. The position stops at the last one followed, so
        // with two managers the second is named from step 2 on, and with none the name is empty.
        const auto *g = c.gurus.isEmpty() ? nullptr : &c.gurus.at(std::min<int>(pas - 1, int(c.gurus.size()) - 1));
        r.insert(QStringLiteral("refresh"), QJsonObject{{QStringLiteral("fet"), fet}, {QStringLiteral("total"), total},
                                                {QStringLiteral("actual"), g ? g->value(QStringLiteral("name")).toString() : QString()},
                                                {QStringLiteral("ts"), double(avui.startOfDay().toSecsSinceEpoch())}});
        --c.loadsRefrescGurus;
    }

    if (!cik.isEmpty()) {
        const Gestora *g = gestora(cik);
        if (!g)
            r.insert(QStringLiteral("data"), QJsonObject{{QStringLiteral("error"), QStringLiteral("CIK desconegut a EDGAR.")}});
        else if (g->estat == Gestora::fallida)
            r.insert(QStringLiteral("data"), QJsonObject{{QStringLiteral("name"), QString::fromLatin1(g->nom)},
                                                 {QStringLiteral("error"), QStringLiteral("EDGAR no ha retornat cap 13F d'aquest gestor.")}});
        else
            r.insert(QStringLiteral("data"), cartera(*g).json);
        // A single portfolio needs none of the sums below, so the answer ends here without them.
        return r;
    }

    // The followed managers' reports and the aggregate of the latest common
    // quarter.
    QList<const Gestora *> seguides;
    // Followed entries whose CIK is not in the table, or that have no report, still appear in
    // `people` but add nothing to the sections below.
    for (const auto &o : c.gurus)
        if (const Gestora *g = gestora(o.value(QStringLiteral("cik")).toString()); g && g->estat != Gestora::fallida)
            seguides.append(g);
    QJsonArray resum, velles;
    struct Pos {
        // `pesSum` adds up the percentage the company has in each portfolio, so a small manager's
        // large bet weighs as much as a big manager's. `value` adds plain money.
        QString issuer, classe, ticker;
        double value = 0, pesSum = 0;
        QStringList gestors;
    };
    std::map<QString, Pos> junta;
    // Per company: the managers who moved, and how many of those moves were new positions. That
    // number stays zero in `vendes`.
    std::map<QString, std::pair<QStringList, int>> compres, vendes;
    int sumats = 0;
    QStringList periodesSumats; // the quarters of the portfolios in the sum
    double total = 0;
    for (const Gestora *g : seguides) {
        const Cartera k = cartera(*g);
        resum.append(QJsonObject{{QStringLiteral("cik"), QString::fromLatin1(g->cik)},
            {QStringLiteral("name"), QString::fromLatin1(g->nom)}, {QStringLiteral("period"), periodeDe(*g)},
            {QStringLiteral("total"), k.total}, {QStringLiteral("opcions"), k.opcions},
            {QStringLiteral("posicions"), k.nPosicions}});
        // A late report is listed in `resum` and again in `velles`, but skipped before the sums,
        // because adding it would mix holdings and prices of two different quarters.
        if (periodeDe(*g) != trimestre) {
            velles.append(QJsonObject{{QStringLiteral("cik"), QString::fromLatin1(g->cik)},
                {QStringLiteral("name"), QString::fromLatin1(g->nom)}, {QStringLiteral("period"), periodeDe(*g)}});
            continue;
        }
        ++sumats;
        if (!periodesSumats.contains(periodeDe(*g)))
            periodesSumats.append(periodeDe(*g));
        const QString nom = QString::fromLatin1(g->nom);
        for (const QJsonObject &f : k.files) {
            const QString issuer = f.value(QStringLiteral("issuer")).toString();
            const QString canvi = f.value(QStringLiteral("change")).toString();
            // Moves are recorded before the value test further down. A sold-out row is worth zero,
            // so after that test it would never reach `vendes`.
            if (canvi == QLatin1String("nova") || canvi == QLatin1String("ampliada")) {
                auto &m = compres[issuer];
                m.first << nom;
                m.second += canvi == QLatin1String("nova");
            } else if (canvi == QStringLiteral("reduïda") || canvi == QLatin1String("venuda")) {
                vendes[issuer].first << nom;
            }
            const double v = f.value(QStringLiteral("value")).toDouble();
            // Options and sold-out rows stay out of the joint portfolio, so its total is below the
            // sum of the managers' totals when they hold options.
            if (!f.value(QStringLiteral("put_call")).toString().isEmpty() || v <= 0)
                continue;
            Pos &p = junta[issuer];
            p.issuer = issuer;
            p.classe = f.value(QStringLiteral("class")).toString();
            p.value += v;
            // The divisor includes options: a holding of 50 in a portfolio of 200 weighs 25
            // percent, even if 100 of the 200 are options.
            p.pesSum += k.total > 0 ? v / k.total * 100 : 0;
            p.gestors << nom;
            total += v;
        }
    }
    r.insert(QStringLiteral("resum"), resum);
    if (!seguides.isEmpty()) {
        // The division needs no test for zero, since a company enters `junta` together with its
        // first manager. Weights of 6 and 2 give a sum of 8 and a mean of 4.
        auto fila = [](const Pos &p) {
            return QJsonObject{{QStringLiteral("issuer"), p.issuer}, {QStringLiteral("class"), p.classe},
                {QStringLiteral("value"), p.value}, {QStringLiteral("gestors"), textos(p.gestors)},
                {QStringLiteral("pes_sum"), Sintetic::arrodoneix(p.pesSum, 2)}, {QStringLiteral("n"), p.gestors.size()},
                {QStringLiteral("pes_mitja"), Sintetic::arrodoneix(p.pesSum / double(p.gestors.size()), 2)}};
        };
        // Hides the function of the same name until this block ends. The insiders' section below
        // calls that function, so this list must not move to the outer scope.
        QList<Pos> posicions;
        for (auto &[k, p] : junta)
            posicions.append(p);
        std::sort(posicions.begin(), posicions.end(), [](const Pos &a, const Pos &b) { return a.value > b.value; });
        QJsonArray aJunta;
        for (const Pos &p : posicions)
            aJunta.append(fila(p));
        // Ranks by the number of managers first and by summed weight second. It sorts the list
        // already ordered by value, so full ties keep the larger value first. `aJunta` has to be
        // filled before this.
        std::stable_sort(posicions.begin(), posicions.end(), [](const Pos &a, const Pos &b) {
            return a.gestors.size() != b.gestors.size() ? a.gestors.size() > b.gestors.size() : a.pesSum > b.pesSum;
        });
        QJsonArray aConviccio;
        for (const Pos &p : posicions)
            aConviccio.append(fila(p));
        // Most managers first. The map hands the companies over in alphabetical order and the
        // stable sort keeps that order among equals.
        auto moviments = [](const std::map<QString, std::pair<QStringList, int>> &m) {
            QList<std::pair<QString, std::pair<QStringList, int>>> l(m.begin(), m.end());
            std::stable_sort(l.begin(), l.end(),
                [](const auto &a, const auto &b) { return a.second.first.size() > b.second.first.size(); });
            QJsonArray a;
            for (const auto &[issuer, d] : l)
                a.append(QJsonObject{{QStringLiteral("issuer"), issuer}, {QStringLiteral("gestors"), textos(d.first)},
                    {QStringLiteral("noves"), d.second}, {QStringLiteral("n"), d.first.size()}});
            return a;
        };
        r.insert(QStringLiteral("agg"),
            QJsonObject{{QStringLiteral("gestors"), sumats},
                {QStringLiteral("periodes"), textos(periodesSumats)}, {QStringLiteral("total"), total},
                {QStringLiteral("velles"), velles}, {QStringLiteral("junta"), aJunta},
                {QStringLiteral("conviccio"), aConviccio}, {QStringLiteral("compres"), moviments(compres)},
                {QStringLiteral("vendes"), moviments(vendes)}});
    }

    // Large stakes filed by the followed managers, newest first.
    QJsonArray stakes;
    const char *formes[] = {"SC 13G", "SC 13G/A", "SC 13D", "SCHEDULE 13D/A", "SCHEDULE 13G"};
    for (const Gestora *g : seguides) {
        // The seed holds no date but the filing days are counted back from today, so the same
        // stakes move along with the calendar and stay 3 to 120 days old.
        Sintetic s(QStringLiteral("gurus|stakes|") + QLatin1String(g->cik));
        const auto &u = usa();
        for (int i = 0, n = 1 + int(s.entre(0, 3)); i < n && !u.isEmpty(); ++i) {
            // The small subtraction keeps the position below the size of the list when the draw
            // comes close to its upper limit.
            const auto *a = u.at(int(s.entre(0, std::min<qsizetype>(u.size(), 600) - 0.01)));
            stakes.append(QJsonObject{{QStringLiteral("date"), avui.addDays(-int(s.entre(3, 120))).toString(Qt::ISODate)},
                {QStringLiteral("form"), QLatin1String(formes[int(s.entre(0, 4.99))])},
                {QStringLiteral("gestor"), QString::fromLatin1(g->nom)}, {QStringLiteral("subject"), a->nom.toUpper()},
                {QStringLiteral("ticker"), a->ticker}});
        }
    }
    // Sorted in a plain list and then copied back. ISO dates compare correctly as text, and stakes
    // of the same day keep the order of the managers.
    QList<QJsonValue> ls(stakes.begin(), stakes.end());
    std::stable_sort(ls.begin(), ls.end(), [](const QJsonValue &a, const QJsonValue &b) {
        return a[QStringLiteral("date")].toString() > b[QStringLiteral("date")].toString();
    });
    stakes = QJsonArray();
    for (const auto &v : ls)
        stakes.append(v);
    r.insert(QStringLiteral("stakes"), stakes);

    // Insiders' purchases in the companies the followed managers hold: the
    // same trades the insider trades screen lists.
    if (!seguides.isEmpty()) {
        // Tickers still held by any followed manager with a report, late ones included. Companies
        // sold out in the quarter are not in it.
        QSet<QString> tenen;
        for (const Gestora *g : seguides)
            for (const Posicio &p : posicions(*g))
                if (p.ara > 0)
                    tenen.insert(p.accio->ticker);
        QJsonArray rows;
        QSet<QString> empreses;
        const QList<Operacio> ops = operacions(avui, c.diesLlegits);
        for (const Operacio &o : ops)
            if (o.familia == QLatin1String("compra") && tenen.contains(o.ticker)) {
                empreses.insert(o.ticker);
                rows.append(QJsonObject{{QStringLiteral("issuer"), o.issuer}, {QStringLiteral("ticker"), o.ticker},
                    {QStringLiteral("owner"), o.owner}, {QStringLiteral("role"), o.json.value(QStringLiteral("role"))},
                    {QStringLiteral("value"), std::abs(o.diners)}, {QStringLiteral("shares"), o.json.value(QStringLiteral("accions"))},
                    {QStringLiteral("price"), o.json.value(QStringLiteral("preu"))}});
            }
        // `mirats` counts all the trades read, not just the rows sent. `desde` is the oldest day
        // read: today is one of the days, so 57 days reach back 56.
        r.insert(QStringLiteral("insiders"),
            QJsonObject{{QStringLiteral("rows"), rows}, {QStringLiteral("empreses"), empreses.size()},
                {QStringLiteral("mirats"), ops.size()},
                {QStringLiteral("desde"), avui.addDays(1 - c.diesLlegits).toString(Qt::ISODate)}});
    }
    r.insert(QStringLiteral("baixats"), seguides.size());
    return r;
}

// Builds the insider trades screen. A load during a refresh first adds a day and then reads, so
// the new day is already in the list it returns.
QJsonObject pantallaInsiders(Compte &c, const QString &familia, double minim, const QString &q, const QDate &avui)
{
    QJsonObject r{{QStringLiteral("contact"), c.contacte}, {QStringLiteral("familia"), familia},
        {QStringLiteral("minim"), minim}, {QStringLiteral("cerca"), q},
        {QStringLiteral("moneda"), QJsonObject{{QStringLiteral("codi"), QStringLiteral("USD")}, {QStringLiteral("simbol"), QStringLiteral("$")}}}};
    // Without a contact address only the filter values are sent back, and a load in this state
    // uses up no refresh step.
    if (c.contacte.isEmpty())
        return r;
    // Taken before the counter goes down, so the last load of a refresh still says `baixant`. The
    // day count stops at 60, so later refreshes change no days.
    const bool baixant = c.loadsBaixant > 0;
    if (baixant) {
        c.diesLlegits = std::min(60, c.diesLlegits + 1);
        --c.loadsBaixant;
    }
    const QList<Operacio> ops = operacions(avui, c.diesLlegits);
    // Pointers into `ops`, which must stay alive and unchanged until the rows have been copied
    // out.
    QList<const Operacio *> passen;
    // In order: purchases, sales, others, purchases plus sales, and everything. They are counted
    // after the amount and search filters but before the family one, so each tab can show its
    // number whichever is open.
    qint64 compte[5] = {0, 0, 0, 0, 0};
    for (const Operacio &o : ops) {
        // The sign is dropped, so a minimum of 100,000 keeps a sale of -250,000. Zero turns the
        // filter off and lets awards and gifts through.
        if (minim > 0 && std::abs(o.diners) < minim)
            continue;
        if (!q.isEmpty() && !o.ticker.contains(q, Qt::CaseInsensitive) && !o.issuer.contains(q, Qt::CaseInsensitive)
            && !o.owner.contains(q, Qt::CaseInsensitive))
            continue;
        compte[0] += o.familia == QLatin1String("compra");
        compte[1] += o.familia == QLatin1String("venda");
        compte[2] += o.familia == QLatin1String("altres");
        compte[3] += o.familia != QLatin1String("altres");
        compte[4] += 1;
        if (passaFamilia(familia, o))
            passen.append(&o);
    }
    // The 500 largest, newest day first.
    QList<const Operacio *> grosses = passen;
    // The first sort decides which trades survive the cut and the second restores the day order.
    // Both are stable, so each day then runs from the largest amount down. With 500 or fewer, the
    // generated order is kept.
    if (grosses.size() > 500) {
        std::stable_sort(grosses.begin(), grosses.end(),
            [](const Operacio *a, const Operacio *b) { return std::abs(a->diners) > std::abs(b->diners); });
        grosses.resize(500);
        std::stable_sort(grosses.begin(), grosses.end(), [](const Operacio *a, const Operacio *b) { return a->data > b->data; });
    }
    QJsonArray files;
    for (const Operacio *o : grosses)
        files.append(o->json);
    QStringList llegits, pendents;
    for (int i = 0; i < c.diesLlegits; ++i)
        llegits << avui.addDays(-i).toString(Qt::ISODate);
    // Days still to come, sent only during a refresh. The first one shows 58 days read and two
    // pending; its third load shows none.
    if (baixant)
        for (int i = c.diesLlegits; i < 60; ++i)
            pendents << avui.addDays(-i).toString(Qt::ISODate);
    r.insert(QStringLiteral("files"), files);
    // Counted before the cut to 500, so it can be larger than the number of rows sent.
    r.insert(QStringLiteral("total"), passen.size());
    r.insert(QStringLiteral("compte"), QJsonObject{{QStringLiteral("compra"), compte[0]}, {QStringLiteral("venda"), compte[1]},
                                           {QStringLiteral("altres"), compte[2]}, {QStringLiteral("decidides"), compte[3]},
                                           {QStringLiteral("tot"), compte[4]}});
    // Made from all the trades read, so the search, the minimum and the family filter leave the
    // rankings as they are.
    r.insert(QStringLiteral("rank"), QJsonObject{{QStringLiteral("compres"), ranking(ops, QStringLiteral("compra"))},
                                         {QStringLiteral("vendes"), ranking(ops, QStringLiteral("venda"))}});
    r.insert(QStringLiteral("llegits"), textos(llegits));
    r.insert(QStringLiteral("pendents"), textos(pendents));
    r.insert(QStringLiteral("baixant"), baixant);
    return r;
}

} // namespace

// Registers the two screens and their routes. The handlers that need accounts share one state
// through the shared pointer, which keeps it alive as long as they exist; it is never written to
// disk here.
void registraRutesDivulgacio(ServidorLocal &s)
{
    auto estat = std::make_shared<Estat>();
    // A plain pointer kept by the screen handlers, so the server has to outlive them. They ask it
    // for the date instead of the system clock, which keeps the screens on the server's own time.
    ServidorLocal *servidor = &s;

    s.afegeixPantalla(QStringLiteral("gurus"), [estat, servidor](const Peticio &p) {
        const QString cik = p.consulta.queryItemValue(QStringLiteral("cik"), QUrl::FullyDecoded);
        const QString vista = p.consulta.queryItemValue(QStringLiteral("vista"), QUrl::FullyDecoded);
        return Resposta::json(pantallaGurus(estat->compte(p.correu), cik,
            vista.isEmpty() ? QStringLiteral("junta") : vista, servidor->ara().date()));
    });
    s.afegeixPantalla(QStringLiteral("insiders"), [estat, servidor](const Peticio &p) {
        const QString f = p.consulta.queryItemValue(QStringLiteral("f"), QUrl::FullyDecoded);
        bool ok = false;
        // Whole numbers only: a missing value or one like "12.5" fails to parse and counts as no
        // minimum.
        const double minim = p.consulta.queryItemValue(QStringLiteral("min")).toLongLong(&ok);
        const QString q = p.consulta.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed();
        return Resposta::json(pantallaInsiders(estat->compte(p.correu), f.isEmpty() ? QStringLiteral("decidides") : f,
            ok ? minim : 0, q, servidor->ara().date()));
    });

    // Starts the pretend download by setting the counter that pantallaGurus takes down. The
    // contact address is required first.
    s.afegeixRuta("POST", QStringLiteral("api/gurus-refresca"), Acces::Sessio, [estat](const Peticio &p) {
        Compte &c = estat->compte(p.correu);
        if (c.contacte.isEmpty())
            return refusa(QStringLiteral("Primer cal el correu de contacte per a la SEC."));
        // A second press during a refresh changes nothing, so the progress does not jump back to
        // the start.
        if (c.loadsRefrescGurus == 0)
            c.loadsRefrescGurus = 4;
        return Resposta::json(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("baixant"), true}});
    });
    s.afegeixRuta("POST", QStringLiteral("api/insiders-refresca"), Acces::Sessio, [estat](const Peticio &p) {
        Compte &c = estat->compte(p.correu);
        if (c.contacte.isEmpty())
            return refusa(QStringLiteral("Primer cal el correu de contacte per a la SEC."));
        // Three loads, against four for the managers. pantallaInsiders takes the counter down and
        // adds a day each time.
        if (c.loadsBaixant == 0)
            c.loadsBaixant = 3;
        return Resposta::json(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("baixant"), true}});
    });

    s.afegeixRuta("POST", QStringLiteral("api/edgar-contacte"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        // A body that is not a JSON object ends up as empty text and is refused by the same test
        // as an address without the at sign.
        const QString contacte = o ? o->value(QStringLiteral("contact")).toString().trimmed() : QString();
        if (!contacte.contains(QLatin1Char('@')))
            return refusa(QStringLiteral("Cal una adreça de correu."));
        estat->compte(p.correu).contacte = contacte;
        return Resposta::json(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("contact"), contacte}});
    });

    // Common answer for adding and removing: the whole list as it now stands, so the screen need
    // not work out the change. An undefined `cik` leaves that key out.
    auto respostaGurus = [estat](const QString &correu, const QJsonValue &cik) {
        QJsonObject r{{QStringLiteral("ok"), true}, {QStringLiteral("people"), llista(estat->compte(correu).gurus)}};
        if (!cik.isUndefined())
            r.insert(QStringLiteral("cik"), cik);
        return Resposta::json(r);
    };
    s.afegeixRuta("POST", QStringLiteral("api/gurus-afegeix"), Acces::Sessio, [estat, respostaGurus](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        if (!o || !teTipus(*o, {{"cik", QJsonValue::String}, {"name", QJsonValue::String}}))
            return Resposta::error(400, QStringLiteral("Cos no vàlid"));
        auto &seguits = estat->compte(p.correu).gurus;
        QString cik = o->value(QStringLiteral("cik")).toString();
        QString nom = o->value(QStringLiteral("name")).toString();
        // EDGAR pads CIKs to ten digits: a short one typed by hand is
        // stored padded, and the reply says so.
        if (cik.size() < 10 && std::all_of(cik.begin(), cik.end(), [](QChar c) { return c.isDigit(); }))
            cik = cik.rightJustified(10, QLatin1Char('0'));
        // When the name sent is itself a number of up to ten digits, the table's name replaces it.
        // Typing 9140217 for both stores 0009140217 as Harrowgate Capital Holdings. A CIK not in
        // the table keeps the name as sent.
        if (const Gestora *g = gestora(cik); g && nom.size() <= 10 && nom.toLongLong() > 0)
            nom = QString::fromLatin1(g->nom);
        if (seguits.size() >= 20)
            return refusa(QStringLiteral("massa"));
        // Must compare the padded CIK, or the short and long forms would be stored as two
        // managers. Adding one already followed leaves its entry alone and answers as a success.
        if (std::none_of(seguits.begin(), seguits.end(),
                [&](const QJsonObject &g) { return g.value(QStringLiteral("cik")).toString() == cik; }))
            seguits.append(QJsonObject{{QStringLiteral("cik"), cik}, {QStringLiteral("name"), nom}});
        return respostaGurus(p.correu, cik);
    });
    s.afegeixRuta("POST", QStringLiteral("api/gurus-esborra"), Acces::Sessio, [estat, respostaGurus](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        const QString cik = o ? o->value(QStringLiteral("cik")).toString() : QString();
        // Compares with the stored, padded form. A CIK that is not followed removes nothing and
        // the unchanged list is returned.
        estat->compte(p.correu).gurus.removeIf(
            [&](const QJsonObject &g) { return g.value(QStringLiteral("cik")).toString() == cik; });
        return respostaGurus(p.correu, QJsonValue::Undefined);
    });
    // Searches the fixed table by part of the name, in any case, or by part of the CIK, so "1044"
    // finds Quillmont Advisors LLC. An empty search gives an empty list, not the whole table.
    s.afegeixRuta("GET", QStringLiteral("gurus-cerca"), Acces::Sessio, [](const Peticio &p) {
        const QString q = p.consulta.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed();
        QJsonArray r;
        if (!q.isEmpty())
            for (const auto &g : gestores)
                if (QString::fromLatin1(g.nom).contains(q, Qt::CaseInsensitive) || QLatin1String(g.cik).contains(q))
                    r.append(QJsonObject{{QStringLiteral("cik"), QString::fromLatin1(g.cik)},
                        {QStringLiteral("name"), QString::fromLatin1(g.nom)},
                        {QStringLiteral("last"), QString::fromLatin1(g.darrer)}});
        return Resposta::json(r);
    });
}
