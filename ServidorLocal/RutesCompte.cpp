/*
 * Keeps each account's settings in memory and serves the routes that read and change them, along
 * with account deletion, suggestions, crypto logos and generated returns tables. The settings
 * handlers share one Estat and reach an account's Config through config, which creates it on first
 * use. Simple changes go through ajust, which parses the body, runs a small change function and
 * answers with resposta; that function must check everything before it writes, since nothing is
 * rolled back. Portfolios are not held here: carteres asks the server for them, and keys and
 * permissions are filed under their ids.
 */
#include "LogosCripto.h"
#include "Mercats.h"
#include "RutesComu.h"
#include "Rutes.h"
#include "ServidorLocal.h"
#include "Sintetic.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPair>

#include <algorithm>
#include <cmath>
#include <memory>

// The account's settings and the account itself, the suggestion box, and the
// crypto logos and returns tables.
//
// Secrets that the settings calls carry (exchange keys, the screenshot-reading
// service key, the alert bot token, the account password) are kept only in
// memory, never logged, never written to a file and never sent back, not even
// masked: a record only says whether a key is held.
//
// Exchange keys and trading permissions belong to one portfolio; the
// portfolios themselves are those of the portfolio routes (GET api/carteres).
// The demo account starts with three exchanges on its first portfolio (one
// tested fine, one refused for the server's IP, one never tested), two
// wallets and a Telegram channel, so that every part of the screen shows.

namespace {

// A deterministic table of returns: twelve months (or four quarters) a year
// from 2019, the current year cut at the current period; means and medians
// of each column over the years that have a value.
// The first month of a coin's history: Bitcoin's reaches back to 2013, a
// newly listed coin's to last month (two months in all), the rest to 2019.
QDate iniciRendiments(const QString &simbol)
{
    const QDate avui = QDate::currentDate();
    if (simbol == QLatin1String("BTC"))
        return QDate(2013, 1, 1);
    if (simbol == QLatin1String("ENA"))
        return QDate(avui.year(), avui.month(), 1).addMonths(-1);
    return QDate(2019, 1, 1);
}

// Counts the months from the first to the current one, both included: January 2019 to March 2026
// gives 7 * 12 + 3 - 1 + 1 = 87. ENA gives 2 even in January, where the sum is 12 + 1 - 12 + 1.
// The result equals the number of non-null values in the monthly table, because both start from
// iniciRendiments.
int mesosRendiments(const QString &simbol)
{
    const QDate inici = iniciRendiments(simbol), avui = QDate::currentDate();
    return (avui.year() - inici.year()) * 12 + avui.month() - inici.month() + 1;
}

// Builds one row per year with its period values and compounded total, then the mean and median of
// each column. Any periodes other than 12 is treated as quarters, so callers pass 12 or 4.
QJsonObject taula(const QString &simbol, int periodes)
{
    // The generator's text names both the symbol and the period count, so the monthly and
    // quarterly tables are drawn separately and a quarter is not the compounded result of its
    // months.
    Sintetic r(QStringLiteral("rendiments:%1:%2").arg(simbol).arg(periodes));
    const QDate avui = QDate::currentDate();
    const QDate inici = iniciRendiments(simbol);
    // Maps a date to its column, counted from 1. In quarters, May gives (5 - 1) / 3 + 1 = 2 and
    // December gives 11 / 3 + 1 = 4, by integer division.
    const auto periode = [periodes](const QDate &d) { return periodes == 12 ? d.month() : (d.month() - 1) / 3 + 1; };
    const int actual = periode(avui);
    QList<QList<double>> columnes(periodes);
    QJsonArray anys;
    for (int any = inici.year(); any <= avui.year(); ++any) {
        QJsonArray valors;
        double total = 1;
        for (int k = 1; k <= periodes; ++k) {
            // The current year stops at the period in course: a short row.
            if (any == avui.year() && k > actual)
                break;
            // Periods before the history begins are filled with null so that later values stay in
            // their own column. They take no draw from the generator and are left out of the
            // total, the mean and the median.
            if (any == inici.year() && k < periode(inici)) {
                valors.append(QJsonValue::Null);
                continue;
            }
            // A draw of 0.75 gives 0.30 * 36 = 10.8 % for a month and 0.30 * 70 = 21 % for a
            // quarter; a draw below 0.45 gives a loss.
            const double v = Sintetic::arrodoneix((r.unitat() - 0.45) * (periodes == 12 ? 36 : 70), 2);
            valors.append(v);
            columnes[k - 1].append(v);
            // Returns are compounded, not added: +10 and then -10 leave 1.1 * 0.9 = 0.99, a total
            // of -1 %.
            total *= 1 + v / 100;
        }
        anys.append(QJsonObject{{QStringLiteral("any"), any}, {QStringLiteral("valors"), valors},
            {QStringLiteral("total"), Sintetic::arrodoneix((total - 1) * 100, 2)}});
    }
    QJsonArray mitjana, mediana;
    // Each column is taken by copy because it is sorted below for the median.
    for (auto c : columnes) {
        // A column is empty when the history is short: ENA fills only two of the twelve months.
        // Leaving here also keeps the division and the indexing below from running with n = 0.
        if (c.isEmpty()) {
            mitjana.append(QJsonValue::Null);
            mediana.append(QJsonValue::Null);
            continue;
        }
        double suma = 0;
        for (double v : c)
            suma += v;
        std::sort(c.begin(), c.end());
        const qsizetype n = c.size();
        mitjana.append(Sintetic::arrodoneix(suma / double(n), 2));
        // An odd count takes the middle value and an even count the mean of the two middle ones:
        // 1, 2, 4, 9 gives (2 + 4) / 2 = 3.
        mediana.append(Sintetic::arrodoneix(n % 2 ? c[n / 2] : (c[n / 2 - 1] + c[n / 2]) / 2, 2));
    }
    return QJsonObject{{QStringLiteral("anys"), anys}, {QStringLiteral("mitjana"), mitjana},
        {QStringLiteral("mediana"), mediana}};
}

// An exchange the settings screen offers, with the key fields it asks for.
struct Exchange {
    const char *id, *nom, *tipus;
    bool oficial;
    bool passphrase;
};
// Both exchangeConegut and pantalla walk this table, so a new row is enough for an exchange to be
// offered and its keys accepted.
const Exchange exchanges[] = {
    {"binance", "Binance", "exchange", true, false},
    {"mexc", "MEXC", "futurs", false, false},
    {"bybit", "Bybit", "exchange", true, false},
    {"okx", "OKX", "exchange", true, true},
    {"coinbase", "Coinbase", "exchange", true, false},
    {"bitvavo", "Bitvavo", "exchange", true, false},
    {"gateio", "Gate.io", "exchange", true, false},
    {"bitget", "Bitget", "exchange", true, true},
};

// The address exchanges must put on their allow list (a documentation range).
const QString ipServidor = QStringLiteral("203.0.113.24");
const QString errorIp = QStringLiteral("ERROR · la teva IP no hi és");

// The keys of one exchange for one portfolio.
struct Claus {
    // Empty means that no key is held, even if the entry exists; readers test this and not the
    // entry's presence alone.
    QHash<QString, QString> camps; // field -> secret
    QString estat; // the last test: "OK · n actius", "ERROR · …", or empty
    std::optional<qint64> actius;
    QString provat;
    bool ipRefusada = false; // the exchange refuses the server's address
};

// The permissions of one portfolio. These defaults, trading off and a limit of 500, are also what
// pantalla shows for a portfolio with no entry.
struct Trade {
    bool actiu = false;
    double maxEur = 500;
    QJsonObject perExchange;
};

struct Config {
    // Becomes true the first time config handles the account, so the demo samples are not put back
    // after the user deletes them.
    bool creada = false;
    // Empty until the account chooses one: the shell adopts the stored
    // language at every start, and a default here would override the
    // language the user runs the application in.
    QString idioma;
    QString moneda = QStringLiteral("EUR");
    QString pwaInici = QStringLiteral("cartera");
    QHash<QString, Claus> claus; // "<cartera>|<exchange>" -> keys
    QList<QJsonObject> moneders;
    QString clauIa; // secret
    double pols = 5.0;
    QJsonObject llindars{{QStringLiteral("max_position_pct"), 10.0}, {QStringLiteral("max_platform_pct"), 25.0},
        {QStringLiteral("max_tokenized_pct"), 5.0}};
    QString tokenBot; // secret
    QString xatBot;
    QString avisosEstat;
    QHash<qint64, Trade> trade; // portfolio -> permissions
    QString betaEstat = QStringLiteral("cap");
    QString betaCorreu;
};

struct Estat {
    QHash<QString, Config> configs;
    QHash<QString, QList<QJsonObject>> suggeriments;
    // Keyed by the address in lower case, so spellings that differ only in case share one count.
    QHash<QString, QList<QDateTime>> intentsEsborra; // wrong passwords per account
    // The next wallet id, counted across all accounts, so no two wallets share one.
    qint64 seguent = 1;
};

struct Carteres {
    QList<QPair<qint64, QString>> llista;
    std::optional<qint64> activa;
};

// The account's portfolios, as the portfolio routes keep them.
Carteres carteres(ServidorLocal &s, const QString &correu)
{
    Carteres r;
    // The portfolio route is asked through the server itself, so the list follows what that route
    // answers at the moment. A body that is not a JSON object turns into an empty one, which
    // leaves the list empty and activa unset.
    const QJsonObject o = QJsonDocument::fromJson(s.respostaInterna(QStringLiteral("api/carteres"), correu).cos).object();
    // Entries without an integer id are skipped, since the id is what keys and permissions are
    // filed under.
    for (const auto &v : o.value(QStringLiteral("carteres")).toArray())
        if (const auto id = enterDe(v[QStringLiteral("id")]))
            r.llista.append({*id, v[QStringLiteral("nom")].toString()});
    r.activa = enterDe(o.value(QStringLiteral("activa")));
    return r;
}

// Portfolio 3 and binance give "3|binance"; with no portfolio the number is -1, so keys can still
// be stored and found. Saving, testing, deleting and showing must all build the key here to meet
// the same entry.
QString clauConnector(std::optional<qint64> cartera, const QString &ident)
{
    return QString::number(cartera.value_or(-1)) + QLatin1Char('|') + ident;
}

// The clock is turned to UTC first, which is what makes the fixed +00:00 at the end true. Seconds
// are dropped: 09:30:45 is written as 09:30+00:00.
QString ara(const ServidorLocal &s)
{
    return s.ara().toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm")) + QStringLiteral("+00:00");
}

// Truncation turns a draw from 0 to 7.99 into a whole number from 0 to 7, so the result is 2 to 9.
// The generator's text depends only on the exchange, so a repeated test reports the same number.
qint64 actiusDe(const QString &ident)
{
    return 2 + qint64(Sintetic(QStringLiteral("actius:") + ident).entre(0, 7.99));
}

QString ok(qint64 n)
{
    return QStringLiteral("OK · %1 actius").arg(n);
}

// The start pages the phone web app may open on, labelled in the account's
// language (the picker shows them as sent). Today's page, the empty route,
// is the picker's own first choice and is not listed again.
QJsonObject rutesAppWeb(const QString &idioma)
{
    // Only "en" gives English; any other value, including the empty language of a new account,
    // gives Catalan.
    const bool angles = idioma == QLatin1String("en");
    return QJsonObject{
        {QStringLiteral("cartera"), angles ? QStringLiteral("Portfolio") : QStringLiteral("Cartera")},
        {QStringLiteral("mercats"), angles ? QStringLiteral("Markets") : QStringLiteral("Mercats")},
        {QStringLiteral("grafic"), angles ? QStringLiteral("Chart") : QStringLiteral("Gràfic")}};
}

// The account's settings, the demo account's filled on first use.
Config &config(Estat &e, ServidorLocal &s, const QString &correu)
{
    // A new account gets an entry with the defaults. The returned reference points into the hash,
    // so it must not be kept across an insertion into configs or a removal from it.
    Config &c = e.configs[correu];
    if (c.creada)
        return c;
    // Marked before anything is filled in, so a call for the same account while the portfolios are
    // being read would return at once and not add the samples twice.
    c.creada = true;
    if (correu.compare(ServidorLocal::correuDemo(), Qt::CaseInsensitive) != 0)
        return c;
    // The samples belong to the portfolio active at this moment. If there is none, the keys go
    // under -1 and no trading permission is added.
    const auto principal = carteres(s, correu).activa;
    const QHash<QString, QString> mostra{{QStringLiteral("api_key"), QStringLiteral("demo")},
        {QStringLiteral("api_secret"), QStringLiteral("demo")}};
    c.claus.insert(clauConnector(principal, QStringLiteral("binance")),
        Claus{mostra, ok(actiusDe(QStringLiteral("binance"))), actiusDe(QStringLiteral("binance")),
            QStringLiteral("2026-12-16T09:30+01:00"), false});
    // With ipRefusada true, a test of this exchange keeps failing until its keys are saved again.
    c.claus.insert(clauConnector(principal, QStringLiteral("bybit")),
        Claus{mostra, errorIp, std::nullopt, QStringLiteral("2026-12-16T09:31+01:00"), true});
    c.claus.insert(clauConnector(principal, QStringLiteral("coinbase")), Claus{mostra, {}, std::nullopt, {}, false});
    c.moneders.append(QJsonObject{{QStringLiteral("id"), e.seguent++}, {QStringLiteral("xarxa"), QStringLiteral("bitcoin")},
        {QStringLiteral("adreca"), QStringLiteral("bc1qxy2kgdygjrsqtzq2n0yrf2493p83kkfjhx0wlh")},
        {QStringLiteral("label"), QStringLiteral("Moneder fred")}});
    c.moneders.append(QJsonObject{{QStringLiteral("id"), e.seguent++}, {QStringLiteral("xarxa"), QStringLiteral("ethereum")},
        {QStringLiteral("adreca"), QStringLiteral("0x71C7656EC7ab88b098defB751B7401B5f6d8976F")},
        {QStringLiteral("label"), QString()}});
    c.tokenBot = QStringLiteral("demo");
    c.xatBot = QStringLiteral("123456789");
    c.avisosEstat = QStringLiteral("OK · últim missatge enviat ahir a les 18:02");
    if (principal) {
        Trade t;
        t.maxEur = 750;
        t.perExchange.insert(QStringLiteral("binance"), true);
        c.trade.insert(*principal, t);
    }
    return c;
}

// A code without a symbol in the table stands for itself: EUR gives €, while CHF gives CHF.
QJsonObject moneda(const QString &codi)
{
    static const QHash<QString, QString> simbols{{QStringLiteral("EUR"), QStringLiteral("€")},
        {QStringLiteral("USD"), QStringLiteral("$")}, {QStringLiteral("GBP"), QStringLiteral("£")}};
    return QJsonObject{{QStringLiteral("codi"), codi}, {QStringLiteral("simbol"), simbols.value(codi, codi)}};
}

QJsonArray camps(const Exchange &e)
{
    QJsonArray r{QJsonArray{QStringLiteral("api_key"), QStringLiteral("API Key")},
        QJsonArray{QStringLiteral("api_secret"), QStringLiteral("Secret Key")}};
    if (e.passphrase)
        r.append(QJsonArray{QStringLiteral("passphrase"), QStringLiteral("Passphrase")});
    return r;
}

// The settings screen's record: what the account has chosen, read by the
// settings screen and, for its language, by the shell at start.
QJsonObject pantalla(const Config &c, const Carteres &cs)
{
    // Keys and permissions are read for the active portfolio alone. Without one, the default
    // permissions are shown and keys are looked up under -1.
    const Trade trade = cs.activa ? c.trade.value(*cs.activa) : Trade{};
    QJsonArray connectors, operables;
    for (const auto &e : exchanges) {
        const QString id = QString::fromLatin1(e.id);
        const auto k = c.claus.constFind(clauConnector(cs.activa, id));
        // k may be the end iterator, so each later use of it is behind configurat. An entry with
        // no fields counts as not configured.
        const bool configurat = k != c.claus.cend() && !k->camps.isEmpty();
        QJsonObject o{{QStringLiteral("id"), id}, {QStringLiteral("nom"), QString::fromLatin1(e.nom)},
            {QStringLiteral("tipus"), QString::fromLatin1(e.tipus)}, {QStringLiteral("oficial"), e.oficial},
            {QStringLiteral("camps"), camps(e)},
            {QStringLiteral("ajuda"),
                e.oficial ? QStringLiteral("Al web de %1: Perfil → Gestió d'API → Crea una clau de només lectura. "
                                           "No li donis permís per retirar.")
                                .arg(QString::fromLatin1(e.nom))
                          : QStringLiteral("Integració no oficial: llegeix els saldos de futurs amb una clau de "
                                           "només lectura, i pot deixar de funcionar sense avís.")},
            {QStringLiteral("configurat"), configurat},
            {QStringLiteral("estat"), configurat ? k->estat : QString()},
            {QStringLiteral("trade"), trade.perExchange.value(id).toBool()}};
        if (configurat && k->actius)
            o.insert(QStringLiteral("actius"), *k->actius);
        if (configurat && !k->provat.isEmpty())
            o.insert(QStringLiteral("provat"), k->provat);
        connectors.append(o);
        if (configurat)
            operables.append(id);
    }
    QJsonArray moneders;
    for (const auto &m : c.moneders)
        moneders.append(m);
    QJsonArray llista;
    for (const auto &[id, nom] : cs.llista)
        llista.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("nom"), nom}});
    QJsonObject r{{QStringLiteral("moneda_actual"), moneda(c.moneda)},
        {QStringLiteral("pwa_rutes"), rutesAppWeb(c.idioma)}, {QStringLiteral("pwa_inici"), c.pwaInici},
        {QStringLiteral("limits"), c.llindars}, {QStringLiteral("ip_servidor"), ipServidor},
        {QStringLiteral("connectors"), connectors}, {QStringLiteral("moneders"), moneders},
        {QStringLiteral("trade_actiu"), trade.actiu}, {QStringLiteral("sostre"), trade.maxEur},
        {QStringLiteral("operables"), operables}, {QStringLiteral("avisos_actius"), !c.tokenBot.isEmpty()},
        {QStringLiteral("avisos_chat"), c.xatBot}, {QStringLiteral("avisos_estat"), c.avisosEstat},
        {QStringLiteral("te_clau"), !c.clauIa.isEmpty()}, {QStringLiteral("idioma"), c.idioma},
        {QStringLiteral("idiomes"),
            QJsonObject{{QStringLiteral("ca"), QStringLiteral("Català")},
                {QStringLiteral("en"), QStringLiteral("English")}}},
        {QStringLiteral("monedes"),
            QJsonArray{
                QStringLiteral("EUR"), QStringLiteral("USD"), QStringLiteral("GBP"), QStringLiteral("CHF")}},
        {QStringLiteral("moneda"), moneda(c.moneda)}, {QStringLiteral("pols_eur"), c.pols},
        {QStringLiteral("carteres"), llista},
        {QStringLiteral("platforms"),
            QJsonArray{QStringLiteral("Binance"), QStringLiteral("Bybit"), QStringLiteral("Coinbase"),
                QStringLiteral("Interactive"), QStringLiteral("MyInvestor")}},
        {QStringLiteral("asset_types"),
            QJsonArray{QStringLiteral("accio"), QStringLiteral("etf"), QStringLiteral("fons"),
                QStringLiteral("cripto")}}};
    // The active portfolio is looked up for its name. If there is none, or its id is not in the
    // list, "cartera" is left out.
    if (cs.activa)
        for (const auto &[id, nom] : cs.llista)
            if (id == *cs.activa)
                r.insert(QStringLiteral("cartera"), QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("nom"), nom}});
    return r;
}

// The reply of a save: that it went through, and what is held, never a key.
QJsonObject resposta(const Config &c)
{
    return QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("te_clau"), !c.clauIa.isEmpty()},
        {QStringLiteral("avisos_actius"), !c.tokenBot.isEmpty()}};
}

// Gives no value when the body names no integer portfolio. The connector routes then work on the
// -1 entry, while api/trade-config falls back to the active portfolio.
std::optional<qint64> carteraDe(const QJsonObject &o)
{
    return enterDe(o.value(QStringLiteral("cartera")));
}

bool finit(const QJsonValue &v)
{
    return v.isDouble() && std::isfinite(v.toDouble());
}

bool exchangeConegut(const QString &id)
{
    return std::any_of(std::begin(exchanges), std::end(exchanges), [&](const Exchange &e) { return id == QLatin1String(e.id); });
}

// A handler that changes the account's settings from a JSON body and answers
// that it did (or a refusal text with status 200).
using Canvi = std::function<std::optional<QString>(Config &, const QJsonObject &, const Carteres &)>;

// Wraps a change function into a route handler. A body that cannot be read as an object is
// answered with 400, and a refusal text goes out under "error". No text means success, and
// resposta is built after the change so that it shows the new state. The handler holds s by
// reference and shares ownership of estat.
ServidorLocal::Gestor ajust(ServidorLocal &s, std::shared_ptr<Estat> estat, Canvi canvi)
{
    return [&s, estat, canvi](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        if (!o)
            return Resposta::error(400, QStringLiteral("Cos no vàlid"));
        Config &c = config(*estat, s, p.correu);
        if (const auto error = canvi(c, *o, carteres(s, p.correu)))
            return Resposta::json(QJsonObject{{QStringLiteral("error"), *error}});
        return Resposta::json(resposta(c));
    };
}

} // namespace

void registraRutesCompte(ServidorLocal &s)
{
    auto estat = std::make_shared<Estat>();

    s.afegeixPantalla(QStringLiteral("configuracio"), [&s, estat](const Peticio &p) {
        const Config &c = config(*estat, s, p.correu);
        return Resposta::json(pantalla(c, carteres(s, p.correu)));
    });

    s.afegeixRuta("POST", QStringLiteral("api/idioma"), Acces::Sessio,
        ajust(s, estat, [](Config &c, const QJsonObject &o, const Carteres &) -> std::optional<QString> {
            if (!o.value(QStringLiteral("codi")).isString())
                return QStringLiteral("Falta el codi.");
            c.idioma = o.value(QStringLiteral("codi")).toString();
            return std::nullopt;
        }));
    s.afegeixRuta("POST", QStringLiteral("api/moneda"), Acces::Sessio,
        ajust(s, estat, [](Config &c, const QJsonObject &o, const Carteres &) -> std::optional<QString> {
            const QString codi = o.value(QStringLiteral("codi")).toString();
            // A missing code reads as empty and is refused. Any three-character code passes; one
            // without a known symbol is later shown as the code itself.
            if (codi.size() != 3)
                return QStringLiteral("Moneda desconeguda.");
            c.moneda = codi;
            return std::nullopt;
        }));
    s.afegeixRuta("POST", QStringLiteral("api/pwa-inici"), Acces::Sessio,
        ajust(s, estat, [](Config &c, const QJsonObject &o, const Carteres &) -> std::optional<QString> {
            c.pwaInici = o.value(QStringLiteral("ruta")).toString();
            return std::nullopt;
        }));
    s.afegeixRuta("POST", QStringLiteral("api/connector-claus"), Acces::Sessio,
        ajust(s, estat, [](Config &c, const QJsonObject &o, const Carteres &) -> std::optional<QString> {
            const QString ident = o.value(QStringLiteral("ident")).toString();
            if (!exchangeConegut(ident) || !o.value(QStringLiteral("camps")).isObject())
                return QStringLiteral("Falten les claus.");
            // Reached only after the checks, because operator[] adds an entry when there is none.
            // If each field in the body is blank, a new entry stays without keys and is treated as
            // not configured.
            Claus &k = c.claus[clauConnector(carteraDe(o), ident)];
            const QJsonObject camps = o.value(QStringLiteral("camps")).toObject();
            bool noves = false;
            for (auto it = camps.begin(); it != camps.end(); ++it)
                if (it.value().isString() && !it.value().toString().isEmpty()) {
                    // A field left out keeps the key already held.
                    k.camps.insert(it.key(), it.value().toString());
                    noves = true;
                }
            // An old test result says nothing about new keys, so the exchange goes back to
            // untested, and clearing ipRefusada lets the next test succeed. A save with only blank
            // fields keeps the result.
            if (noves) {
                k.estat.clear();
                k.actius.reset();
                k.provat.clear();
                k.ipRefusada = false;
            }
            return std::nullopt;
        }));
    s.afegeixRuta("POST", QStringLiteral("api/connector-prova"), Acces::Sessio, [&s, estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        Config &c = config(*estat, s, p.correu);
        // A body that is not an object gives the end iterator, so the check below answers that
        // there are no keys, and past it o is known to hold a value.
        const auto k = o ? c.claus.find(clauConnector(carteraDe(*o), o->value(QStringLiteral("ident")).toString()))
                         : c.claus.end();
        if (k == c.claus.end() || k->camps.isEmpty())
            return Resposta::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("Aquest exchange no té claus.")}});
        // The stand-in reaches no exchange: keys count as working unless the
        // exchange was set to refuse the server's address.
        const QString ident = o->value(QStringLiteral("ident")).toString();
        k->provat = ara(s);
        if (k->ipRefusada) {
            k->estat = errorIp;
            k->actius.reset();
        } else {
            k->actius = actiusDe(ident);
            k->estat = ok(*k->actius);
        }
        QJsonObject r = resposta(c);
        r.insert(QStringLiteral("estat"), k->estat);
        return Resposta::json(r);
    });
    s.afegeixRuta("POST", QStringLiteral("api/connector-esborra"), Acces::Sessio,
        ajust(s, estat, [](Config &c, const QJsonObject &o, const Carteres &) -> std::optional<QString> {
            c.claus.remove(clauConnector(carteraDe(o), o.value(QStringLiteral("ident")).toString()));
            return std::nullopt;
        }));
    s.afegeixRuta("POST", QStringLiteral("api/moneder-afegeix"), Acces::Sessio, [&s, estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        const QString adreca = o ? o->value(QStringLiteral("adreca")).toString().trimmed() : QString();
        Config &c = config(*estat, s, p.correu);
        // The network is judged from the prefix, and for Ethereum from the length too: 0x and 40
        // more characters make 42. A Bitcoin prefix must still meet the limit of 26 to 90
        // characters, so "bc1" alone is refused.
        const bool bitcoin = adreca.startsWith(QLatin1String("bc1")) || adreca.startsWith(QLatin1Char('1'))
            || adreca.startsWith(QLatin1Char('3'));
        const bool ethereum = adreca.startsWith(QLatin1String("0x")) && adreca.size() == 42;
        // A missing body gives an empty address, which is refused here, so o can be read below
        // without a test.
        if ((!bitcoin && !ethereum) || adreca.size() < 26 || adreca.size() > 90)
            return Resposta::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("Adreça no vàlida.")}});
        c.moneders.append(QJsonObject{{QStringLiteral("id"), estat->seguent++}, {QStringLiteral("adreca"), adreca},
            {QStringLiteral("label"), o->value(QStringLiteral("label")).toString()},
            {QStringLiteral("xarxa"), ethereum ? QStringLiteral("ethereum") : QStringLiteral("bitcoin")}});
        return Resposta::json(resposta(c));
    });
    s.afegeixRuta("POST", QStringLiteral("api/moneder-esborra"), Acces::Sessio,
        ajust(s, estat, [](Config &c, const QJsonObject &o, const Carteres &) -> std::optional<QString> {
            const auto id = enterDe(o.value(QStringLiteral("id")));
            // Both sides are optional integers. Wallets are always stored with an id, so a body
            // without one matches none, and an unknown id also leaves the list as it was.
            c.moneders.removeIf([&](const QJsonObject &m) { return enterDe(m.value(QStringLiteral("id"))) == id; });
            return std::nullopt;
        }));
    s.afegeixRuta("POST", QStringLiteral("api/clau-anthropic"), Acces::Sessio,
        ajust(s, estat, [](Config &c, const QJsonObject &o, const Carteres &) -> std::optional<QString> {
            const QString clau = o.value(QStringLiteral("clau")).toString().trimmed();
            if (clau.isEmpty())
                return QStringLiteral("La clau és buida.");
            c.clauIa = clau;
            return std::nullopt;
        }));
    s.afegeixRuta("POST", QStringLiteral("api/pols-llindar"), Acces::Sessio,
        ajust(s, estat, [](Config &c, const QJsonObject &o, const Carteres &) -> std::optional<QString> {
            const QJsonValue v = o.value(QStringLiteral("pols_eur"));
            // Zero is allowed; a negative or non-numeric value is refused and the old threshold
            // stays.
            if (!finit(v) || v.toDouble() < 0)
                return QStringLiteral("Valor no vàlid.");
            c.pols = v.toDouble();
            return std::nullopt;
        }));
    s.afegeixRuta("POST", QStringLiteral("api/llindars"), Acces::Sessio,
        ajust(s, estat, [](Config &c, const QJsonObject &o, const Carteres &) -> std::optional<QString> {
            // All three limits are checked before any is stored, so a bad one cannot leave the set
            // half changed. Other names in the body are ignored.
            for (const char *k : {"max_position_pct", "max_platform_pct", "max_tokenized_pct"})
                if (!finit(o.value(QLatin1String(k))))
                    return QStringLiteral("Valor no vàlid.");
            for (const char *k : {"max_position_pct", "max_platform_pct", "max_tokenized_pct"})
                c.llindars.insert(QLatin1String(k), o.value(QLatin1String(k)));
            return std::nullopt;
        }));
    s.afegeixRuta("POST", QStringLiteral("api/avisos-config"), Acces::Sessio,
        ajust(s, estat, [](Config &c, const QJsonObject &o, const Carteres &) -> std::optional<QString> {
            if (!o.value(QStringLiteral("token")).isString() || !o.value(QStringLiteral("chat")).isString())
                return QStringLiteral("Falten el token o el xat.");
            // An empty token keeps the one held: the screen never shows it
            // back, so it always sends what was typed, often nothing.
            const QString token = o.value(QStringLiteral("token")).toString().trimmed();
            if (!token.isEmpty())
                c.tokenBot = token;
            // Unlike the token, the chat is replaced even by empty text, after which
            // api/avisos-prova reports an error.
            c.xatBot = o.value(QStringLiteral("chat")).toString().trimmed();
            c.avisosEstat.clear();
            return std::nullopt;
        }));
    s.afegeixRuta("POST", QStringLiteral("api/avisos-prova"), Acces::Sessio, [&s, estat](const Peticio &p) {
        Config &c = config(*estat, s, p.correu);
        // The stand-in sends no message: a configured channel counts as working.
        c.avisosEstat = c.tokenBot.isEmpty() || c.xatBot.isEmpty()
            ? QStringLiteral("ERROR · falta el token del bot o el xat")
            : QStringLiteral("OK · missatge de prova enviat");
        QJsonObject r = resposta(c);
        r.insert(QStringLiteral("avisos_estat"), c.avisosEstat);
        return Resposta::json(r);
    });
    s.afegeixRuta("POST", QStringLiteral("api/trade-config"), Acces::Sessio,
        ajust(s, estat, [](Config &c, const QJsonObject &o, const Carteres &cs) -> std::optional<QString> {
            if (!o.value(QStringLiteral("actiu")).isBool() || !finit(o.value(QStringLiteral("max_eur")))
                || !o.value(QStringLiteral("per_exchange")).isObject())
                return QStringLiteral("Configuració no vàlida.");
            if (o.value(QStringLiteral("max_eur")).toDouble() <= 0)
                return QStringLiteral("El màxim per ordre ha de ser més gran que zero.");
            // A portfolio named in the body wins; otherwise the active one is used. The refusal
            // comes before c.trade is touched, so no entry is made without a portfolio.
            const auto cartera = carteraDe(o) ? carteraDe(o) : cs.activa;
            if (!cartera)
                return QStringLiteral("No hi ha cap cartera activa.");
            Trade &t = c.trade[*cartera];
            t.actiu = o.value(QStringLiteral("actiu")).toBool();
            t.maxEur = o.value(QStringLiteral("max_eur")).toDouble();
            // The whole map is replaced, so an exchange left out of the body loses its permission:
            // pantalla reads a missing name as false.
            t.perExchange = o.value(QStringLiteral("per_exchange")).toObject();
            return std::nullopt;
        }));

    // The GET and POST routes each hold a copy of this function, so both answer in the same form.
    // The state is "cap" until an address is accepted and "pendent" after.
    auto beta = [&s, estat](const QString &correu) {
        const Config &c = config(*estat, s, correu);
        return QJsonObject{{QStringLiteral("estat"), c.betaEstat}, {QStringLiteral("correu"), c.betaCorreu}};
    };
    s.afegeixRuta("GET", QStringLiteral("api/beta-ios"), Acces::Sessio,
        [beta](const Peticio &p) { return Resposta::json(beta(p.correu)); });
    s.afegeixRuta("POST", QStringLiteral("api/beta-ios"), Acces::Sessio, [&s, estat, beta](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        const QString correu = o ? o->value(QStringLiteral("correu")).toString().trimmed() : QString();
        // The address comes from the body and may differ from the account's own. A missing body
        // gives empty text, which has no @ and is refused.
        if (!correu.contains(QLatin1Char('@')))
            return Resposta::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("Correu no vàlid.")}});
        Config &c = config(*estat, s, p.correu);
        c.betaEstat = QStringLiteral("pendent");
        c.betaCorreu = correu;
        return Resposta::json(beta(p.correu));
    });

    s.afegeixRuta("POST", QStringLiteral("api/esborra-compte"), Acces::Sessio, [&s, estat](const Peticio &p) {
        // Five wrong passwords within 15 minutes hold off further attempts,
        // as the log-in does.
        QList<QDateTime> &intents = estat->intentsEsborra[p.correu.toLower()];
        const QDateTime ara = s.ara();
        // Failures leave the list after 900 seconds: one made 899 seconds ago still counts, one
        // made exactly 900 seconds ago does not. They are removed before the count, so old
        // failures never add to the limit.
        intents.removeIf([&](const QDateTime &t) { return t.secsTo(ara) >= 15 * 60; });
        // The password is not looked at while five failures stand, so the right one is refused as
        // well. A refusal here adds nothing to the list, and the hold ends when the oldest failure
        // expires.
        if (intents.size() >= 5)
            return Resposta::error(429, QStringLiteral("Massa intents. Torna-ho a provar d'aquí a una estona."));
        const auto o = objecteDelCos(p.cos);
        const QString contrasenya = o ? o->value(QStringLiteral("contrasenya")).toString() : QString();
        if (!s.contrasenyaCorrecta(p.correu, contrasenya)) {
            intents.append(ara);
            return Resposta::error(403, QStringLiteral("La contrasenya no és correcta."));
        }
        // Data is removed only after the password is accepted. intents refers to an entry that
        // goes with it, so it must not be used after these lines.
        estat->configs.remove(p.correu);
        estat->suggeriments.remove(p.correu);
        estat->intentsEsborra.remove(p.correu.toLower());
        s.esborraCompte(p.correu);
        return Resposta::json(QJsonObject{{QStringLiteral("esborrat"), true}});
    });

    s.afegeixRuta("POST", QStringLiteral("api/suggeriment"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        // A wrong shape is answered with 400, while blank text, which a user can type, gets a
        // message with status 200. The text is trimmed for that test only and stored as sent.
        if (!o || !teTipus(*o, {{"text", QJsonValue::String}, {"pantalla", QJsonValue::String},
                      {"imatge", QJsonValue::String}}))
            return Resposta::error(400, QStringLiteral("Suggeriment no vàlid"));
        if (o->value(QStringLiteral("text")).toString().trimmed().isEmpty())
            return Resposta::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("El suggeriment és buit.")}});
        estat->suggeriments[p.correu].append(*o);
        return Resposta::json(QJsonObject{{QStringLiteral("ok"), true}});
    });

    s.afegeixRuta("GET", QStringLiteral("api/logos-cripto"), Acces::Sessio, [](const Peticio &p) {
        QJsonObject logos;
        const QString llista = p.consulta.queryItemValue(QStringLiteral("s"), QUrl::FullyDecoded);
        for (const QString &simbol : llista.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            // For " btc " this is "BTC", looked up as BINANCE:BTCUSDT, while the reply's key is
            // "btc". Inside this handler s is the symbol, not the server.
            const QString s = simbol.trimmed().toUpper();
            // The catalogue's picture for an asset it knows, the same path its
            // search results and lists name.
            const Mercats::Instrument *i = Mercats::busca(QStringLiteral("BINANCE:") + s + QStringLiteral("USDT"));
            // An asset the catalogue does not know gets a path made from its lower-case symbol, so
            // it still has an entry. The second path is made that way for known assets too.
            const QString logo = i ? Mercats::camiLogo(*i) : QStringLiteral("/api/imatge/logos/%1.png").arg(s.toLower());
            // Keyed by the name as asked, so that a client finds each name it asked for.
            logos.insert(simbol.trimmed(), QJsonObject{{QStringLiteral("logo"), logo},
                                {QStringLiteral("logo2"), QStringLiteral("/api/imatge/logos/%1-2.png").arg(s.toLower())},
                                {QStringLiteral("inicial"), s.left(1)}});
        }
        return Resposta::json(QJsonObject{{QStringLiteral("logos"), logos}});
    });

    // The pictures those records name, made here; any other name is unknown,
    // and never a file on disk.
    s.afegeixRuta("GET", QStringLiteral("api/imatge/logos/*"), Acces::Sessio, [](const Peticio &p) {
        const auto dades = LogosCripto::png(p.resta);
        if (!dades)
            return Resposta::error(404, QStringLiteral("No trobada"));
        return Resposta{200, "image/png", *dades, {}};
    });

    s.afegeixRuta("GET", QStringLiteral("api/rendiments-cripto"), Acces::Sessio, [](const Peticio &p) {
        // Upper case matters because iniciRendiments compares exactly: "btc" must become "BTC" to
        // get its longer history, and both spellings then give the same tables.
        const QString simbol = p.consulta.queryItemValue(QStringLiteral("s"), QUrl::FullyDecoded).trimmed().toUpper();
        if (simbol.isEmpty())
            return Resposta::error(400, QStringLiteral("Falta el símbol"));
        // Any non-empty symbol gets tables, and "error" is sent empty. The two tables differ in
        // their period count, and mesos says how many months have a value.
        return Resposta::json(QJsonObject{{QStringLiteral("simbol"), simbol}, {QStringLiteral("error"), QString()},
            {QStringLiteral("mensual"), taula(simbol, 12)}, {QStringLiteral("trimestral"), taula(simbol, 4)},
            {QStringLiteral("mesos"), mesosRendiments(simbol)}});
    });
}
