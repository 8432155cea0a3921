#include "LogosCripto.h"
#include "Mercats.h"
#include "RutesComu.h"
#include "Rutes.h"
#include "ServidorLocal.h"
#include "Sintetic.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <memory>

// The account's settings and the account itself, the suggestion box, and the
// crypto logos and returns tables.
//
// Secrets that the settings calls carry (exchange keys, the screenshot-reading
// service key, the alert bot token, the account password) are kept only in
// memory, never logged, never written to a file and never sent back: a reply
// says that a key is held, or shows an exchange key masked.

namespace {

struct Connector {
    QString ident;
    std::optional<qint64> cartera;
    QHash<QString, QString> claus; // field -> secret
    QString estat = QStringLiteral("sense provar");
};

struct Config {
    // Empty until the account chooses one: the shell adopts the stored
    // language at every start, and a default here would override the
    // language the user runs the application in.
    QString idioma;
    QString moneda = QStringLiteral("EUR");
    QString pwaInici = QStringLiteral("cartera");
    QList<Connector> connectors;
    QList<QJsonObject> moneders;
    QString clauIa; // secret
    double pols = 1.0;
    double llindarPosicio = 10, llindarPlataforma = 25, llindarTokenitzat = 5;
    QString tokenBot; // secret
    QString xatBot;
    QString avisosEstat;
    bool tradeActiu = false;
    double tradeMaxEur = 500;
    QJsonObject tradePerExchange;
    std::optional<qint64> tradeCartera;
    QString betaEstat = QStringLiteral("cap");
    QString betaCorreu;
};

struct Estat {
    QHash<QString, Config> configs;
    QHash<QString, QList<QJsonObject>> suggeriments;
    qint64 seguent = 1;
};

// "••••" and the last four characters of a long key; a short one shows nothing.
QString emmascara(const QString &secret)
{
    const QString punts = QStringLiteral("\u2022\u2022\u2022\u2022");
    return secret.size() >= 12 ? punts + secret.right(4) : punts;
}

QJsonObject reflex(const Config &c)
{
    QJsonArray connectors;
    for (const auto &k : c.connectors) {
        QJsonObject claus;
        for (auto it = k.claus.begin(); it != k.claus.end(); ++it)
            claus.insert(it.key(), emmascara(it.value()));
        QJsonObject o{{QStringLiteral("ident"), k.ident}, {QStringLiteral("claus"), claus},
            {QStringLiteral("estat"), k.estat}};
        if (k.cartera)
            o.insert(QStringLiteral("cartera"), *k.cartera);
        connectors.append(o);
    }
    QJsonArray moneders;
    for (const auto &m : c.moneders)
        moneders.append(m);
    QJsonObject trade{{QStringLiteral("actiu"), c.tradeActiu}, {QStringLiteral("max_eur"), c.tradeMaxEur},
        {QStringLiteral("per_exchange"), c.tradePerExchange}};
    if (c.tradeCartera)
        trade.insert(QStringLiteral("cartera"), *c.tradeCartera);
    return QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("idioma"), c.idioma},
        {QStringLiteral("moneda"), c.moneda}, {QStringLiteral("pwa_inici"), c.pwaInici},
        {QStringLiteral("connectors"), connectors}, {QStringLiteral("moneders"), moneders},
        {QStringLiteral("teClau"), !c.clauIa.isEmpty()}, {QStringLiteral("pols_eur"), c.pols},
        {QStringLiteral("llindars"),
            QJsonObject{{QStringLiteral("max_position_pct"), c.llindarPosicio},
                {QStringLiteral("max_platform_pct"), c.llindarPlataforma},
                {QStringLiteral("max_tokenized_pct"), c.llindarTokenitzat}}},
        {QStringLiteral("avisos"),
            QJsonObject{{QStringLiteral("chat"), c.xatBot}, {QStringLiteral("te_token"), !c.tokenBot.isEmpty()}}},
        {QStringLiteral("trade"), trade}};
}

// A handler that changes the account's settings from a JSON body and answers
// the settings as they now stand (or a refusal text with status 200).
using Canvi = std::function<std::optional<QString>(Config &, const QJsonObject &)>;

ServidorLocal::Gestor ajust(std::shared_ptr<Estat> estat, Canvi canvi)
{
    return [estat, canvi](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        if (!o)
            return Resposta::error(400, QStringLiteral("Cos no vàlid"));
        Config &c = estat->configs[p.correu];
        if (const auto error = canvi(c, *o))
            return Resposta::json(QJsonObject{{QStringLiteral("error"), *error}});
        return Resposta::json(reflex(c));
    };
}

Connector *connector(Config &c, const QString &ident, std::optional<qint64> cartera)
{
    for (auto &k : c.connectors)
        if (k.ident == ident && k.cartera == cartera)
            return &k;
    return nullptr;
}

std::optional<qint64> carteraDe(const QJsonObject &o)
{
    return enterDe(o.value(QStringLiteral("cartera")));
}

bool finit(const QJsonValue &v)
{
    return v.isDouble() && std::isfinite(v.toDouble());
}

// A deterministic table of returns: twelve months (or four quarters) a year
// from 2019, the current year cut at the current period; means and medians
// of each column over the years that have a value.
QJsonObject taula(const QString &simbol, int periodes)
{
    Sintetic r(QStringLiteral("rendiments:%1:%2").arg(simbol).arg(periodes));
    const QDate avui = QDate::currentDate();
    const int actual = periodes == 12 ? avui.month() : (avui.month() - 1) / 3 + 1;
    QList<QList<double>> columnes(periodes);
    QJsonArray anys;
    for (int any = 2019; any <= avui.year(); ++any) {
        QJsonArray valors;
        double total = 1;
        for (int k = 1; k <= periodes; ++k) {
            if (any == avui.year() && k > actual) {
                valors.append(QJsonValue::Null);
                continue;
            }
            const double v = Sintetic::arrodoneix((r.unitat() - 0.45) * (periodes == 12 ? 36 : 70), 2);
            valors.append(v);
            columnes[k - 1].append(v);
            total *= 1 + v / 100;
        }
        anys.append(QJsonObject{{QStringLiteral("any"), any}, {QStringLiteral("valors"), valors},
            {QStringLiteral("total"), Sintetic::arrodoneix((total - 1) * 100, 2)}});
    }
    QJsonArray mitjana, mediana;
    for (auto c : columnes) {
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
        mediana.append(Sintetic::arrodoneix(n % 2 ? c[n / 2] : (c[n / 2 - 1] + c[n / 2]) / 2, 2));
    }
    return QJsonObject{{QStringLiteral("anys"), anys}, {QStringLiteral("mitjana"), mitjana},
        {QStringLiteral("mediana"), mediana}};
}

// The exchanges the settings screen offers, each with its key fields.
struct Exchange {
    const char *id, *nom, *tipus;
    bool oficial;
};
const Exchange exchanges[] = {
    {"binance", "Binance", "cex", true},
    {"kraken", "Kraken", "cex", true},
    {"bitvavo", "Bitvavo", "cex", false},
};

QJsonObject moneda(const QString &codi)
{
    static const QHash<QString, QString> simbols{{QStringLiteral("EUR"), QStringLiteral("€")},
        {QStringLiteral("USD"), QStringLiteral("$")}, {QStringLiteral("GBP"), QStringLiteral("£")}};
    return QJsonObject{{QStringLiteral("codi"), codi}, {QStringLiteral("simbol"), simbols.value(codi, codi)}};
}

// The settings screen's record: what the account has chosen, read by the
// settings screen and, for its language, by the shell at start.
QJsonObject pantalla(const Config &c)
{
    QJsonArray connectors;
    for (const auto &e : exchanges) {
        const QString id = QString::fromLatin1(e.id);
        const auto k = std::find_if(
            c.connectors.cbegin(), c.connectors.cend(), [&](const Connector &x) { return x.ident == id; });
        connectors.append(QJsonObject{{QStringLiteral("id"), id},
            {QStringLiteral("nom"), QString::fromLatin1(e.nom)},
            {QStringLiteral("tipus"), QString::fromLatin1(e.tipus)}, {QStringLiteral("oficial"), e.oficial},
            {QStringLiteral("camps"),
                QJsonArray{QJsonArray{QStringLiteral("api_key"), QStringLiteral("Clau de l'API")},
                    QJsonArray{QStringLiteral("api_secret"), QStringLiteral("Secret de l'API")}}},
            {QStringLiteral("configurat"), k != c.connectors.cend() && !k->claus.isEmpty()},
            {QStringLiteral("estat"), k != c.connectors.cend() ? k->estat : QString()}});
    }
    QJsonArray moneders;
    for (const auto &m : c.moneders)
        moneders.append(m);
    QJsonArray operables;
    for (auto it = c.tradePerExchange.begin(); it != c.tradePerExchange.end(); ++it)
        if (it.value().toBool())
            operables.append(it.key());
    return QJsonObject{{QStringLiteral("moneda_actual"), moneda(c.moneda)},
        {QStringLiteral("pwa_rutes"),
            QJsonObject{{QStringLiteral("cartera"), QStringLiteral("Cartera")},
                {QStringLiteral("avui"), QStringLiteral("Avui")},
                {QStringLiteral("mercats"), QStringLiteral("Mercats")}}},
        {QStringLiteral("pwa_inici"), c.pwaInici}, {QStringLiteral("connectors"), connectors},
        {QStringLiteral("moneders"), moneders}, {QStringLiteral("trade_actiu"), c.tradeActiu},
        {QStringLiteral("sostre"), c.tradeMaxEur}, {QStringLiteral("operables"), operables},
        {QStringLiteral("avisos_actius"), !c.tokenBot.isEmpty() && !c.xatBot.isEmpty()},
        {QStringLiteral("avisos_chat"), c.xatBot}, {QStringLiteral("avisos_estat"), c.avisosEstat},
        {QStringLiteral("te_clau"), !c.clauIa.isEmpty()}, {QStringLiteral("idioma"), c.idioma},
        {QStringLiteral("idiomes"),
            QJsonObject{{QStringLiteral("ca"), QStringLiteral("Català")},
                {QStringLiteral("en"), QStringLiteral("English")}}},
        {QStringLiteral("monedes"),
            QJsonArray{
                QStringLiteral("EUR"), QStringLiteral("USD"), QStringLiteral("GBP"), QStringLiteral("CHF")}},
        {QStringLiteral("moneda"), moneda(c.moneda)}, {QStringLiteral("pols_eur"), c.pols}};
}

} // namespace

void registraRutesCompte(ServidorLocal &s)
{
    auto estat = std::make_shared<Estat>();

    s.afegeixPantalla(QStringLiteral("configuracio"),
        [estat](const Peticio &p) { return Resposta::json(pantalla(estat->configs.value(p.correu))); });

    s.afegeixRuta("POST", QStringLiteral("api/idioma"), Acces::Sessio,
        ajust(estat, [](Config &c, const QJsonObject &o) -> std::optional<QString> {
            if (!o.value(QStringLiteral("codi")).isString())
                return QStringLiteral("Falta el codi.");
            c.idioma = o.value(QStringLiteral("codi")).toString();
            return std::nullopt;
        }));
    s.afegeixRuta("POST", QStringLiteral("api/moneda"), Acces::Sessio,
        ajust(estat, [](Config &c, const QJsonObject &o) -> std::optional<QString> {
            const QString codi = o.value(QStringLiteral("codi")).toString();
            if (codi.size() != 3)
                return QStringLiteral("Moneda desconeguda.");
            c.moneda = codi;
            return std::nullopt;
        }));
    s.afegeixRuta("POST", QStringLiteral("api/pwa-inici"), Acces::Sessio,
        ajust(estat, [](Config &c, const QJsonObject &o) -> std::optional<QString> {
            c.pwaInici = o.value(QStringLiteral("ruta")).toString();
            return std::nullopt;
        }));
    s.afegeixRuta("POST", QStringLiteral("api/connector-claus"), Acces::Sessio,
        ajust(estat, [](Config &c, const QJsonObject &o) -> std::optional<QString> {
            const QString ident = o.value(QStringLiteral("ident")).toString();
            if (ident.isEmpty() || !o.value(QStringLiteral("camps")).isObject())
                return QStringLiteral("Falten les claus.");
            Connector *k = connector(c, ident, carteraDe(o));
            if (!k) {
                c.connectors.append(Connector{ident, carteraDe(o), {}, QStringLiteral("sense provar")});
                k = &c.connectors.last();
            }
            const QJsonObject camps = o.value(QStringLiteral("camps")).toObject();
            for (auto it = camps.begin(); it != camps.end(); ++it)
                if (it.value().isString() && !it.value().toString().isEmpty())
                    k->claus.insert(it.key(), it.value().toString());
            return std::nullopt;
        }));
    s.afegeixRuta("POST", QStringLiteral("api/connector-prova"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        Config &c = estat->configs[p.correu];
        Connector *k = o ? connector(c, o->value(QStringLiteral("ident")).toString(), carteraDe(*o)) : nullptr;
        if (!k)
            return Resposta::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("Aquest connector no té claus.")}});
        // The stand-in reaches no exchange: two key fields count as working.
        k->estat = k->claus.size() >= 2 ? QStringLiteral("ok") : QStringLiteral("falten claus");
        QJsonObject r = reflex(c);
        r.insert(QStringLiteral("estat"), k->estat);
        return Resposta::json(r);
    });
    s.afegeixRuta("POST", QStringLiteral("api/connector-esborra"), Acces::Sessio,
        ajust(estat, [](Config &c, const QJsonObject &o) -> std::optional<QString> {
            const QString ident = o.value(QStringLiteral("ident")).toString();
            const auto cartera = carteraDe(o);
            c.connectors.removeIf([&](const Connector &k) { return k.ident == ident && k.cartera == cartera; });
            return std::nullopt;
        }));
    s.afegeixRuta("POST", QStringLiteral("api/moneder-afegeix"), Acces::Sessio,
        [estat](const Peticio &p) {
            const auto o = objecteDelCos(p.cos);
            const QString adreca = o ? o->value(QStringLiteral("adreca")).toString().trimmed() : QString();
            Config &c = estat->configs[p.correu];
            if (adreca.size() < 26 || adreca.size() > 90)
                return Resposta::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("Adreça no vàlida.")}});
            c.moneders.append(QJsonObject{{QStringLiteral("id"), estat->seguent++}, {QStringLiteral("adreca"), adreca},
                {QStringLiteral("label"), o->value(QStringLiteral("label")).toString()},
                {QStringLiteral("xarxa"),
                    adreca.startsWith(QLatin1String("0x")) ? QStringLiteral("ethereum") : QStringLiteral("bitcoin")}});
            return Resposta::json(reflex(c));
        });
    s.afegeixRuta("POST", QStringLiteral("api/moneder-esborra"), Acces::Sessio,
        ajust(estat, [](Config &c, const QJsonObject &o) -> std::optional<QString> {
            const auto id = enterDe(o.value(QStringLiteral("id")));
            c.moneders.removeIf([&](const QJsonObject &m) { return enterDe(m.value(QStringLiteral("id"))) == id; });
            return std::nullopt;
        }));
    s.afegeixRuta("POST", QStringLiteral("api/clau-anthropic"), Acces::Sessio,
        ajust(estat, [](Config &c, const QJsonObject &o) -> std::optional<QString> {
            c.clauIa = o.value(QStringLiteral("clau")).toString().trimmed();
            return std::nullopt;
        }));
    s.afegeixRuta("POST", QStringLiteral("api/pols-llindar"), Acces::Sessio,
        ajust(estat, [](Config &c, const QJsonObject &o) -> std::optional<QString> {
            const QJsonValue v = o.value(QStringLiteral("pols_eur"));
            if (!finit(v) || v.toDouble() < 0)
                return QStringLiteral("Valor no vàlid.");
            c.pols = v.toDouble();
            return std::nullopt;
        }));
    s.afegeixRuta("POST", QStringLiteral("api/llindars"), Acces::Sessio,
        ajust(estat, [](Config &c, const QJsonObject &o) -> std::optional<QString> {
            const QJsonValue a = o.value(QStringLiteral("max_position_pct"));
            const QJsonValue b = o.value(QStringLiteral("max_platform_pct"));
            const QJsonValue t = o.value(QStringLiteral("max_tokenized_pct"));
            if (!finit(a) || !finit(b) || !finit(t))
                return QStringLiteral("Valor no vàlid.");
            c.llindarPosicio = a.toDouble();
            c.llindarPlataforma = b.toDouble();
            c.llindarTokenitzat = t.toDouble();
            return std::nullopt;
        }));
    s.afegeixRuta("POST", QStringLiteral("api/avisos-config"), Acces::Sessio,
        ajust(estat, [](Config &c, const QJsonObject &o) -> std::optional<QString> {
            c.tokenBot = o.value(QStringLiteral("token")).toString().trimmed();
            c.xatBot = o.value(QStringLiteral("chat")).toString().trimmed();
            c.avisosEstat.clear();
            return std::nullopt;
        }));
    s.afegeixRuta("POST", QStringLiteral("api/avisos-prova"), Acces::Sessio, [estat](const Peticio &p) {
        Config &c = estat->configs[p.correu];
        // The stand-in sends no message: a configured channel counts as working.
        c.avisosEstat = c.tokenBot.isEmpty() || c.xatBot.isEmpty() ? QStringLiteral("sense configurar")
                                                                   : QStringLiteral("ok");
        QJsonObject r = reflex(c);
        r.insert(QStringLiteral("avisos_estat"), c.avisosEstat);
        return Resposta::json(r);
    });
    s.afegeixRuta("POST", QStringLiteral("api/trade-config"), Acces::Sessio,
        ajust(estat, [](Config &c, const QJsonObject &o) -> std::optional<QString> {
            if (!o.value(QStringLiteral("actiu")).isBool() || !finit(o.value(QStringLiteral("max_eur")))
                || !o.value(QStringLiteral("per_exchange")).isObject())
                return QStringLiteral("Configuració no vàlida.");
            c.tradeActiu = o.value(QStringLiteral("actiu")).toBool();
            c.tradeMaxEur = o.value(QStringLiteral("max_eur")).toDouble();
            c.tradePerExchange = o.value(QStringLiteral("per_exchange")).toObject();
            c.tradeCartera = carteraDe(o);
            return std::nullopt;
        }));

    auto beta = [estat](const QString &correu) {
        const Config &c = estat->configs[correu];
        return QJsonObject{{QStringLiteral("estat"), c.betaEstat}, {QStringLiteral("correu"), c.betaCorreu}};
    };
    s.afegeixRuta("GET", QStringLiteral("api/beta-ios"), Acces::Sessio,
        [beta](const Peticio &p) { return Resposta::json(beta(p.correu)); });
    s.afegeixRuta("POST", QStringLiteral("api/beta-ios"), Acces::Sessio, [estat, beta](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        const QString correu = o ? o->value(QStringLiteral("correu")).toString().trimmed() : QString();
        if (!correu.contains(QLatin1Char('@')))
            return Resposta::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("Correu no vàlid.")}});
        Config &c = estat->configs[p.correu];
        c.betaEstat = QStringLiteral("pendent");
        c.betaCorreu = correu;
        return Resposta::json(beta(p.correu));
    });

    s.afegeixRuta("POST", QStringLiteral("api/esborra-compte"), Acces::Sessio, [&s, estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        const QString contrasenya = o ? o->value(QStringLiteral("contrasenya")).toString() : QString();
        if (!s.contrasenyaCorrecta(p.correu, contrasenya))
            return Resposta::error(403, QStringLiteral("La contrasenya no és correcta."));
        estat->configs.remove(p.correu);
        estat->suggeriments.remove(p.correu);
        s.esborraCompte(p.correu);
        return Resposta::json(QJsonObject{{QStringLiteral("esborrat"), true}});
    });

    s.afegeixRuta("POST", QStringLiteral("api/suggeriment"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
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
            const QString s = simbol.trimmed().toUpper();
            // The catalogue's picture for an asset it knows, the same path its
            // search results and lists name.
            const Mercats::Instrument *i = Mercats::busca(QStringLiteral("BINANCE:") + s + QStringLiteral("USDT"));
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
        const QString simbol = p.consulta.queryItemValue(QStringLiteral("s"), QUrl::FullyDecoded).trimmed().toUpper();
        if (simbol.isEmpty())
            return Resposta::error(400, QStringLiteral("Falta el símbol"));
        const QDate avui = QDate::currentDate();
        return Resposta::json(QJsonObject{{QStringLiteral("simbol"), simbol}, {QStringLiteral("error"), QString()},
            {QStringLiteral("mensual"), taula(simbol, 12)}, {QStringLiteral("trimestral"), taula(simbol, 4)},
            {QStringLiteral("mesos"), (avui.year() - 2019) * 12 + avui.month()}});
    });
}
