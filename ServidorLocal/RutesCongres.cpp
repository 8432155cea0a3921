/*
 * Answers the Congress routes from generated data. The only state that changes between requests is
 * one Estat shared by the handlers: the follow lists by email, the end time of a pending refresh
 * and the count of finished ones. Each screen request rebuilds the operations from their index and
 * that count, then makes one pass over them to filter, price and sum. A refresh only sets an end
 * time; the next screen or refresh request at or after it turns that into one more batch. The
 * follow routes touch only the caller's list and don't alter the screen.
 */
#include "Mercats.h"
#include "Rutes.h"
#include "RutesComu.h"
#include "ServidorLocal.h"
#include "Sintetic.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QMap>

#include <algorithm>
#include <memory>

// The Congress trades screen: its record ("congres", by view and member),
// the user's followed members and the refresh that reads new declarations.
// The members are made up (names and districts): none of them is a real
// person, so that synthetic trades are pinned on nobody. Operations fall on
// US stocks of the catalogue; each one's return comes from the price path
// since its date, and the ranking and the members' lines are summed from the
// operations, as the backend does.

namespace {

// Made-up members, with their state and district.
const char *const membres[][2] = {
    {"Dana Whitlorne", "CA-12"},
    {"Curtis Oberhale", "TX-07"},
    {"Renata Solvik", "NY-14"},
    {"Tamsin Rookwell", "FL-22"},
    {"Miles Trenholt", "OH-03"},
    {"Joanna Perivale", "WA-09"},
    {"Grant Ellsworthy", "GA-05"},
    {"Renée Castelló", "NM-01"},
    {"Inés Valdór", "AZ-04"},
    {"Corwin Ashgrove", "PA-11"},
    {"Lydia Marrowind", "MI-06"},
    {"Bertram Quillby", "NC-02"},
    {"Odile Fenwarren", "IL-08"},
    {"Hollis Brackenridge", "TN-04"},
    {"Priya Danvellan", "NJ-03"},
    {"Wendell Corrigast", "MO-02"},
    {"Seraphine Holloway-Kett", "MA-05"},
    {"Abner Stilwater", "KY-01"},
    {"Maribel Ostrander", "CO-07"},
    {"Thaddeus Wrenfield", "VA-10"},
    {"Calla Brindlemoor", "OR-03"},
    {"Desmond Harrowgate", "SC-06"},
    {"Nerissa Tallowby", "MN-04"},
    {"Ulysses Penhallow", "IN-09"},
    {"Genevieve Larkmoor", "WI-02"},
    {"Roscoe Vantreight", "LA-03"},
    {"Ottilie Fairbrook", "MD-08"},
    {"Barnaby Culvercross", "AL-05"},
    {"Esmé Rothwynn", "NV-01"},
    {"Lucan Thistlewood", "UT-02"},
    {"Imogen Saltmarsh", "CT-04"},
    {"Fitzroy Ambercombe", "OK-01"},
    {"Philippa Dunmorrow", "IA-03"},
    {"Caspian Wexley", "KS-02"},
    {"Mirela Vostrand", "NH-01"},
    {"Evander Crowhurst", "AR-04"},
    {"Honora Blackwillow", "ME-02"},
    {"Jasper Kettleridge", "ID-01"},
    {"Zinnia Halvorsen", "DE-AL"},
    {"Ignatius Moorcroft", "NE-02"},
};
constexpr int nombreMembres = int(std::size(membres));
constexpr int opsInicials = 600;
constexpr int opsPerTanda = 12;
constexpr int maxSeguits = 50;
// How long a refresh keeps reading declarations, in server seconds.
constexpr qint64 segonsLectura = 15;

// One declared amount range. `mig` is the midpoint of its limits, so (1001 + 15000) / 2 = 8000.5,
// and it stands for the amount in every sum.
struct Banda {
    const char *text;
    double mig; // 0: none
};
// Op::banda is an index into this table, and operacions() picks 0 to 6 by fixed thresholds, so
// adding or reordering rows means changing those too.
const Banda bandes[] = {
    {"$1,001 - $15,000", 8000.5},
    {"$15,001 - $50,000", 32500.5},
    {"$50,001 - $100,000", 75000.5},
    {"$100,001 - $250,000", 175000.5},
    {"$250,001 - $500,000", 375000.5},
    {"$500,001 - $1,000,000", 750000.5},
    {"Spouse/DC - undisclosed", 0},
};

struct Compte {
    QJsonArray seguits;
};

// Held in memory and shared by all users, except that `comptes` is split by email: a refresh
// started by one user shows as under way to everyone.
struct Estat {
    QHash<QString, Compte> comptes;
    qint64 baixantFins = 0; // server time the reading ends; 0: none pending
    int tandes = 0; // refreshes that have added operations
};

// Decomposing first splits an accented letter into its base and a combining mark. The base passes
// the ASCII test and the mark is dropped, so "Renée Castelló" gives "renee-castello".
QString slug(const QString &nom)
{
    QString s;
    for (const QChar c : nom.normalized(QString::NormalizationForm_D))
        if (c.isLetterOrNumber() && c.unicode() < 128)
            s += c.toLower();
        else if (c == QLatin1Char(' ') || c == QLatin1Char('-'))
            s += QLatin1Char('-');
    return s;
}

// Exact match, including case and accents. The table is UTF-8, so reading it as Latin-1 would make
// the accented names fail.
bool esMembre(const QString &nom)
{
    return std::any_of(std::begin(membres), std::end(membres), [&](const auto &m) { return nom == QString::fromUtf8(m[0]); });
}

// The US stocks the members trade.
const QList<const Mercats::Instrument *> &valors()
{
    // Built once, on the first call. It keeps pointers into the catalogue, which therefore must
    // stay in place for as long as the routes are used.
    static const QList<const Mercats::Instrument *> v = [] {
        QList<const Mercats::Instrument *> r;
        for (const Mercats::Instrument &i : Mercats::instruments())
            if (i.mena == QLatin1String("accio") && i.moneda == QLatin1String("USD") && r.size() < 60)
                r.append(&i);
        return r;
    }();
    return v;
}

// `banda` and `membre` are indexes into `bandes` and `membres`. `id` is the generation index, from
// which the document number is derived.
struct Op {
    const Mercats::Instrument *valor;
    bool compra;
    QString tipus;
    qint64 dia; // Unix seconds at 00:00 UTC
    int banda;
    int membre;
    int id;
};

// Every operation known after `tandes` refreshes, newest first. The first
// ones spread over the last year; each refresh adds a batch of today's.
QList<Op> operacions(qint64 ara, int tandes)
{
    const QList<const Mercats::Instrument *> &v = valors();
    QList<Op> r;
    // Besides having nothing to trade, an empty list would make the modulo below divide by zero.
    if (v.isEmpty())
        return r;
    // Midnight UTC of the current day. Dates are counted back from here, so the generated history
    // moves forward with the clock.
    const qint64 avui = ara - ara % 86400;
    const int total = opsInicials + opsPerTanda * tandes;
    r.reserve(total);
    for (int k = 0; k < total; ++k) {
        // One generator per operation, seeded by its index, so a longer list leaves the draws of
        // earlier operations alone. The order of the draws below matters: moving or adding one
        // changes the values that follow it.
        Sintetic s(QStringLiteral("congres-op-%1").arg(k));
        Op o;
        // Some members trade far more than others.
        const double u = s.unitat();
        // Squaring pushes the draws towards the start of the table: u = 0.5 gives 0.25 * 40 = 10,
        // so half of the draws land on the first ten members. The modulo keeps the index in range
        // even if u were 1.
        o.membre = int(u * u * nombreMembres) % nombreMembres;
        o.valor = v.at(qsizetype(s.seguent() % quint64(v.size())));
        o.compra = s.unitat() < 0.55;
        o.tipus = o.compra ? QStringLiteral("compra")
                           : (s.unitat() < 0.3 ? QStringLiteral("venda parcial") : QStringLiteral("venda"));
        const double b = s.unitat();
        // The thresholds are cumulative: 45% fall in the smallest range, 25% in the next, and the
        // last 2% are undisclosed.
        o.banda = b < 0.45 ? 0 : b < 0.7 ? 1 : b < 0.82 ? 2 : b < 0.9 ? 3 : b < 0.95 ? 4 : b < 0.98 ? 5 : 6;
        // The initial operations fall from 1 to 364 days back, never today; those of every refresh
        // batch carry today's date.
        o.dia = k < opsInicials ? avui - 86400 * (1 + qint64(s.unitat() * 364)) : avui;
        o.id = k;
        r.append(o);
    }
    // Stable, so operations of the same day keep ascending index order.
    std::stable_sort(r.begin(), r.end(), [](const Op &a, const Op &b) { return a.dia > b.dia; });
    return r;
}

QString nomMembre(int k)
{
    return QString::fromUtf8(membres[k][0]);
}

// Percentage change from the price at 20:00 UTC on the operation's day to now: 50 then and 55 now
// gives 10. There is none until that day is over, so today's operations have no return. The sign
// follows the price, for sales as well.
std::optional<double> retornDe(const Op &o, qint64 ara)
{
    const double abans = Mercats::preu(*o.valor, o.dia + 20 * 3600);
    const double ara_ = Mercats::preu(*o.valor, ara);
    if (!(abans > 0) || o.dia + 86400 > ara)
        return std::nullopt;
    return Sintetic::arrodoneix((ara_ / abans - 1) * 100, 2);
}

// Keeps the key in the JSON with an explicit null instead of leaving it out.
QJsonValue numOpcional(std::optional<double> x)
{
    return x ? QJsonValue(*x) : QJsonValue(QJsonValue::Null);
}

// Builds the whole record in one pass. `membre` narrows the operations and the ranking but not the
// members' lines; a name that matches nobody leaves the first two empty. `vista` is only echoed
// back and selects nothing here.
QJsonObject pantalla(const Estat &e, const QString &vista, const QString &membre, qint64 ara)
{
    const bool baixant = e.baixantFins > ara;
    const QList<Op> totes = operacions(ara, e.tandes);
    QJsonArray ops;
    QJsonObject noms;
    struct Suma {
        double compra = 0, venda = 0;
        qint64 n = 0;
        QStringList qui;
    };
    QMap<QString, Suma> perValor;
    struct Linia {
        qint64 n = 0, mesurades = 0, encerts = 0;
        double compra = 0, venda = 0, sumaRetorn = 0;
        QMap<QString, qint64> valors;
        QString darrera;
    };
    QMap<int, Linia> perMembre;
    for (const Op &o : totes) {
        const QString nom = nomMembre(o.membre);
        const QString data = QDateTime::fromSecsSinceEpoch(o.dia, Qt::UTC).date().toString(Qt::ISODate);
        const Banda &b = bandes[o.banda];
        // An undisclosed amount becomes null in the operation and adds 0 to the sums, yet the
        // operation still counts in `n`.
        const std::optional<double> mig = b.mig > 0 ? std::optional<double>(b.mig) : std::nullopt;
        const std::optional<double> ret = retornDe(o, ara);
        Linia &l = perMembre[o.membre];
        ++l.n;
        (o.compra ? l.compra : l.venda) += mig.value_or(0);
        ++l.valors[o.valor->curt];
        // ISO dates sort as text in date order, so a plain string comparison finds the latest.
        if (data > l.darrera)
            l.darrera = data;
        if (ret) {
            ++l.mesurades;
            l.sumaRetorn += *ret;
            // A purchase is a hit if the price rose afterwards, a sale if it fell; no change is a
            // hit for neither.
            if ((o.compra && *ret > 0) || (!o.compra && *ret < 0))
                ++l.encerts;
        }
        // Must stay after the member's totals and before the per-stock ones: moved up, the
        // members' lines would lose everyone but the chosen member.
        if (!membre.isEmpty() && nom != membre)
            continue;
        Suma &s = perValor[o.valor->curt];
        (o.compra ? s.compra : s.venda) += mig.value_or(0);
        ++s.n;
        if (!s.qui.contains(nom))
            s.qui.append(nom);
        noms.insert(o.valor->curt, o.valor->descripcio);
        // Three consecutive ids share a document: 6, 7 and 8 all give DOC-20002.
        ops.append(QJsonObject{{QStringLiteral("ticker"), o.valor->curt}, {QStringLiteral("type"), o.tipus},
            {QStringLiteral("date"), data}, {QStringLiteral("range"), QString::fromLatin1(b.text)},
            {QStringLiteral("midpoint"), numOpcional(mig)}, {QStringLiteral("member"), nom},
            {QStringLiteral("state"), QString::fromLatin1(membres[o.membre][1])},
            {QStringLiteral("doc_id"), QStringLiteral("DOC-%1").arg(20000 + o.id / 3)},
            {QStringLiteral("retorn"), numOpcional(ret)}});
    }

    // The ranking: the fifteen most bought and most sold.
    auto rang = [&](bool compres) {
        // Keys come out of the map in alphabetical order and the sort is stable, so stocks with
        // equal amounts stay alphabetical. Those with nothing on the requested side are removed
        // first, which also drops stocks with only undisclosed amounts there.
        QList<QString> t = perValor.keys();
        t.erase(std::remove_if(t.begin(), t.end(),
                    [&](const QString &k) { return (compres ? perValor[k].compra : perValor[k].venda) <= 0; }),
            t.end());
        std::stable_sort(t.begin(), t.end(), [&](const QString &a, const QString &b) {
            return compres ? perValor[a].compra > perValor[b].compra : perValor[a].venda > perValor[b].venda;
        });
        QJsonArray a;
        for (const QString &k : t.mid(0, 15)) {
            const Suma &s = perValor[k];
            a.append(QJsonObject{{QStringLiteral("ticker"), k}, {QStringLiteral("compra"), s.compra},
                {QStringLiteral("venda"), s.venda}, {QStringLiteral("qui"), QJsonArray::fromStringList(s.qui)},
                {QStringLiteral("n"), s.n}, {QStringLiteral("net"), s.compra - s.venda}});
        }
        return a;
    };

    QJsonArray gent;
    QList<int> ordre = perMembre.keys();
    // Most active first; members with the same count keep their table order.
    std::stable_sort(ordre.begin(), ordre.end(), [&](int a, int b) { return perMembre[a].n > perMembre[b].n; });
    for (int k : ordre) {
        const Linia &l = perMembre[k];
        QList<QString> top = l.valors.keys();
        // Ranked by number of operations, not by amount; the first three are sent as `top`.
        std::stable_sort(top.begin(), top.end(), [&](const QString &a, const QString &b) { return l.valors[a] > l.valors[b]; });
        QJsonObject valors;
        for (auto it = l.valors.cbegin(); it != l.valors.cend(); ++it)
            valors.insert(it.key(), it.value());
        QJsonObject g{{QStringLiteral("member"), nomMembre(k)},
            {QStringLiteral("state"), QString::fromLatin1(membres[k][1])}, {QStringLiteral("n"), l.n},
            {QStringLiteral("compra"), l.compra}, {QStringLiteral("venda"), l.venda},
            {QStringLiteral("valors"), valors}, {QStringLiteral("darrera"), l.darrera},
            {QStringLiteral("net"), l.compra - l.venda}, {QStringLiteral("diferents"), qint64(l.valors.size())},
            {QStringLiteral("top"), QJsonArray::fromStringList(top.mid(0, 3))},
            {QStringLiteral("mesurades"), l.mesurades}, {QStringLiteral("encerts"), l.encerts}};
        // Guards the division, and leaves both keys out for a member with no measured operation. 7
        // hits out of 12 measured give a winrate of 58.3.
        if (l.mesurades > 0) {
            g.insert(QStringLiteral("winrate"), Sintetic::arrodoneix(100.0 * double(l.encerts) / double(l.mesurades), 1));
            g.insert(QStringLiteral("retorn_mitja"), Sintetic::arrodoneix(l.sumaRetorn / double(l.mesurades), 2));
        }
        gent.append(g);
    }

    // Before any refresh it is 180 of 180 read, during the first 180 of 184, and afterwards 184 of
    // 184: the four pending ones pass to `tandes` when the reading is closed.
    const qint64 declaracions = 180 + 4 * e.tandes + (baixant ? 4 : 0);
    return QJsonObject{{QStringLiteral("ops"), ops}, {QStringLiteral("membre"), membre},
        {QStringLiteral("rank"), QJsonObject{{QStringLiteral("compres"), rang(true)}, {QStringLiteral("vendes"), rang(false)}}},
        {QStringLiteral("gent"), gent}, {QStringLiteral("noms"), noms}, {QStringLiteral("vista"), vista},
        {QStringLiteral("declaracions"), declaracions},
        {QStringLiteral("llegides"), baixant ? declaracions - 4 : declaracions},
        {QStringLiteral("baixant"), baixant}};
}

QJsonObject seguits(const Compte &c)
{
    QJsonArray directori;
    for (const auto &m : membres)
        directori.append(
            QJsonObject{{QStringLiteral("membre"), QString::fromUtf8(m[0])}, {QStringLiteral("state"), QString::fromLatin1(m[1])}});
    return QJsonObject{{QStringLiteral("seguits"), c.seguits}, {QStringLiteral("membres"), directori}};
}

// A refusal with a text to show, sent as an ordinary JSON answer, unlike the 400 given for a
// malformed body.
Resposta refusa(const QString &text)
{
    return Resposta::json(QJsonObject{{QStringLiteral("error"), text}});
}

} // namespace

// The handlers share ownership of the state, but hold the server by plain pointer, so it has to
// outlive them.
void registraRutesCongres(ServidorLocal &s)
{
    auto estat = std::make_shared<Estat>();
    ServidorLocal *servidor = &s;

    s.afegeixPantalla(QStringLiteral("congres"), [estat, servidor](const Peticio &p) {
        const qint64 ara = servidor->ara().toSecsSinceEpoch();
        // A finished reading brings its declarations in.
        if (estat->baixantFins > 0 && estat->baixantFins <= ara) {
            estat->baixantFins = 0;
            ++estat->tandes;
        }
        QString vista = p.consulta.queryItemValue(QStringLiteral("vista"), QUrl::FullyDecoded);
        // Any other value falls back to the operations view. The accented name needs
        // QStringLiteral, since QLatin1String would read its UTF-8 bytes as separate characters.
        if (vista != QStringLiteral("rànquing") && vista != QLatin1String("congressistes"))
            vista = QStringLiteral("operacions");
        const QString membre = p.consulta.queryItemValue(QStringLiteral("membre"), QUrl::FullyDecoded);
        return Resposta::json(pantalla(*estat, vista, membre, ara));
    });

    s.afegeixRuta("POST", QStringLiteral("api/congres-refresca"), Acces::Sessio, [estat, servidor](const Peticio &) {
        const qint64 ara = servidor->ara().toSecsSinceEpoch();
        // While a reading is pending, another request neither extends it nor starts a second one.
        // If the last one ended with no screen request since, its batch is counted here, before
        // the new end time overwrites it.
        if (estat->baixantFins <= ara) {
            if (estat->baixantFins > 0)
                ++estat->tandes;
            estat->baixantFins = ara + segonsLectura;
        }
        return Resposta::json(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("baixant"), true}});
    });

    s.afegeixRuta("GET", QStringLiteral("api/congres-seguits"), Acces::Sessio,
        [estat](const Peticio &p) { return Resposta::json(seguits(estat->comptes[p.correu])); });
    s.afegeixRuta("POST", QStringLiteral("api/congres-segueix"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        if (!o || !o->value(QStringLiteral("membres")).isArray() || !o->value(QStringLiteral("vendes")).isBool())
            return Resposta::error(400, QStringLiteral("Cos no vàlid"));
        Compte &c = estat->comptes[p.correu];
        // Works on a copy and stores it only at the end, so one unknown name or too long a list
        // leaves the saved one untouched.
        QJsonArray nous = c.seguits;
        for (const auto &m : o->value(QStringLiteral("membres")).toArray()) {
            // An element that isn't a string reads as empty text, which matches no member and is
            // refused.
            const QString nom = m.toString();
            if (!esMembre(nom))
                return refusa(QStringLiteral("Congressista desconegut."));
            bool fet = false;
            for (qsizetype i = 0; i < nous.size(); ++i) {
                QJsonObject s = nous.at(i).toObject();
                if (s.value(QStringLiteral("membre")).toString() == nom) {
                    // Following someone again updates the sales flag in place, so a name appears
                    // only once even if the request repeats it.
                    s.insert(QStringLiteral("vendes"), o->value(QStringLiteral("vendes")));
                    nous.replace(i, s);
                    fet = true;
                }
            }
            if (!fet)
                nous.append(QJsonObject{{QStringLiteral("membre"), nom}, {QStringLiteral("slug"), slug(nom)},
                    {QStringLiteral("vendes"), o->value(QStringLiteral("vendes"))}});
        }
        if (nous.size() > maxSeguits)
            return Resposta::error(400, QStringLiteral("massa"));
        c.seguits = nous;
        return Resposta::json(seguits(c));
    });
    s.afegeixRuta("POST", QStringLiteral("api/congres-deixa"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        if (!o || !o->value(QStringLiteral("membre")).isString())
            return Resposta::error(400, QStringLiteral("Cos no vàlid"));
        const QString nom = o->value(QStringLiteral("membre")).toString();
        Compte &c = estat->comptes[p.correu];
        // Goes backwards so that removing an entry doesn't shift those still to be checked. A name
        // that isn't followed changes nothing and gets the current list back.
        for (qsizetype i = c.seguits.size() - 1; i >= 0; --i)
            if (c.seguits.at(i).toObject().value(QStringLiteral("membre")).toString() == nom)
                c.seguits.removeAt(i);
        return Resposta::json(seguits(c));
    });
}
