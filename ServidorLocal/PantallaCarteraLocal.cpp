#include "PantallaCarteraLocal.h"

#include "Fluxos/CamiPreus.h"
#include "Mercats.h"

#include <QDateTime>
#include <QHash>
#include <QTimeZone>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <optional>

namespace PantallaCarteraLocal {

namespace {

const QString guio = QString(QChar(0x2014));
// The rate at which the dollar costs were paid: the demo's purchases are
// older than today's rate, so dollar cash shows an exchange gain.
constexpr double fxCost = 1.05;

double eurusd(double ara)
{
    const Mercats::Instrument *i = Mercats::busca(QStringLiteral("FX:EURUSD"));
    return i ? Mercats::cotitza(*i, qint64(std::floor(ara))).preu : 1.08;
}

double r1(double x)
{
    return std::round(x * 10) / 10;
}

// What the stream symbol of a ticker is: crypto tickers stream as their
// exchange pair, everything else as the ticker itself.
QString simbolFlux(const QString &ticker, const QString &tipus)
{
    if (tipus == QLatin1String("cripto"))
        return QStringLiteral("BINANCE:") + ticker.toUpper() + QStringLiteral("USDT");
    return ticker;
}

const Mercats::Instrument *instrument(const QString &flux)
{
    return Mercats::cataleg().resol(flux);
}

double preuA(const QString &flux, double t)
{
    if (const Mercats::Instrument *i = instrument(flux))
        return Mercats::preu(*i, qint64(std::floor(t)));
    return std::round(CamiPreus::preu(flux, t) * 100) / 100;
}

struct Preu {
    std::optional<double> preu;
    double canvi = 0;
    bool directe = false;
};

Preu preuDe(const QString &flux, const QJsonObject &c, double ara)
{
    if (c.value(QStringLiteral("_sensepreu")).toBool())
        return {};
    if (c.value(QStringLiteral("_vell")).toBool())
        return {preuA(flux, ara - 3 * 86400), 0, false};
    const Mercats::Instrument *i = instrument(flux);
    const bool fons = c.value(QStringLiteral("asset_type")).toString() == QLatin1String("fons");
    if (i) {
        const Mercats::PreuDia q = Mercats::cotitza(*i, qint64(std::floor(ara)));
        // The stream carries 32-bit floats: the reply's price is what the
        // first tick would say at this second.
        return {double(float(q.preu)), double(float(q.canvi)), !fons};
    }
    return {double(float(std::round(CamiPreus::preu(flux, ara) * 100) / 100)),
        double(float(CamiPreus::canviDia(flux, ara))), !fons};
}

QJsonArray punts(const QString &flux, bool forats, double ara)
{
    QJsonArray r;
    for (int k = 25; k >= 0; --k) {
        if (forats && (k == 20 || k == 7))
            r.append(QJsonValue());
        else
            r.append(preuA(flux, ara - k * 14 * 86400.0));
    }
    return r;
}

QJsonArray ordresDe(const QString &ticker, double preu, double q)
{
    return QJsonArray{QJsonObject{{"simbol", ticker}, {"costat", "venda"}, {"mena", "limit"}, {"mida", q / 2},
                          {"preu", Mercats::arrodonit(preu * 1.2)}, {"redueix", true}, {"grafic", ticker}},
        QJsonObject{{"simbol", ticker}, {"costat", "venda"}, {"mena", "stop"}, {"mida", q},
            {"preu", Mercats::arrodonit(preu * 0.85)}, {"redueix", true}, {"grafic", ticker}},
        // One the client cannot read, which it leaves out.
        QJsonObject{{"simbol", ticker}, {"mena", 3}}};
}

struct Fila {
    QJsonObject o;
    std::optional<double> valor;
    std::optional<double> cost;
    std::optional<double> dia;
    QString plataforma, tipus, moneda, sector;
    bool tokenitzat = false;
};

QString nomGrup(const QString &s)
{
    return s.isEmpty() ? guio : s;
}

QJsonArray agrupa(const QList<Fila> &files, QString Fila::*clau, double s)
{
    QStringList ordre;
    QHash<QString, std::pair<double, double>> sumes;
    for (const Fila &f : files) {
        if (!f.valor)
            continue;
        const QString k = nomGrup(f.*clau);
        if (!sumes.contains(k))
            ordre.append(k);
        auto &x = sumes[k];
        x.first += *f.valor;
        x.second += f.o.value("pnl").toDouble();
    }
    std::stable_sort(ordre.begin(), ordre.end(),
        [&](const QString &a, const QString &b) { return sumes.value(a).first > sumes.value(b).first; });
    QJsonArray r;
    for (const QString &k : ordre) {
        const auto x = sumes.value(k);
        r.append(QJsonObject{{"name", k}, {"value", x.first}, {"pnl", x.second},
            {"weight", s != 0 ? x.first / s * 100 : 0.0}});
    }
    return r;
}

QString nomTipus(const QString &tipus)
{
    static const QHash<QString, QString> noms{{"compra", "Compra"}, {"venda", "Venda"},
        {"traspas_entrada", "Traspàs d'entrada"}, {"traspas_sortida", "Traspàs de sortida"},
        {"dividend", "Dividend"}, {"comissio", "Comissió"}};
    return noms.value(tipus, tipus);
}

QJsonArray trossos(const QJsonArray &grups)
{
    QJsonArray r;
    for (const QJsonValue &g : grups)
        r.append(QJsonObject{{"nom", g["name"].toString()}, {"valor", g["value"].toDouble()}});
    return r;
}

QJsonObject alerta(
    const char *nivell, const char *mena, const char *text, QJsonArray valors, QJsonArray detall = {})
{
    QJsonObject a{{"level", nivell}, {"mena", mena}, {"text", text}, {"valors", valors}};
    if (!detall.isEmpty())
        a.insert("detall", detall);
    return a;
}

QString plataformaConnector(const QString &nom)
{
    return nom.section(QLatin1Char(' '), 0, 0);
}

QJsonObject futur(const QJsonObject &posicio, const QJsonArray &ordres, double fx)
{
    const QString simbol = posicio["simbol"].toString();
    QString base = simbol;
    if (base.endsWith(QLatin1String("USDT")))
        base.chop(4);
    QJsonArray propies;
    for (const QJsonValue &o : ordres)
        if (o["simbol"].toString() == simbol)
            propies.append(o);
    return QJsonObject{{"posicio", posicio}, {"ordres", propies}, {"base", base}, {"inicial", base.left(1)},
        {"resultat_eur", posicio["resultat"].toDouble() / fx},
        {"marge_eur", posicio["marge"].toDouble() / fx}};
}

QJsonArray grupsFuturs(const QJsonArray &connectors, double fx, double ara)
{
    QJsonArray grups;
    for (const QJsonValue &v : connectors) {
        const QJsonObject c = v.toObject();
        const QJsonArray futurs = c["futurs"].toArray();
        if (futurs.isEmpty() && c["error"].toString().isEmpty())
            continue;
        QJsonArray posicions;
        double suma = 0;
        for (const QJsonValue &f : futurs) {
            const QJsonObject x = futur(f.toObject(), c["ordres"].toArray(), fx);
            suma += x["resultat_eur"].toDouble();
            posicions.append(x);
        }
        grups.append(QJsonObject{{"id", c["id"]}, {"nom", c["nom"]},
            {"plataforma", plataformaConnector(c["nom"].toString())}, {"llegint", false},
            {"error", c["error"]}, {"avis", c["avis"]}, {"resultat_eur", suma}, {"posicions", posicions}});
    }
    if (grups.isEmpty())
        return grups;
    // A second account holding the other side of the first one's symbol
    // (a hedge), and one still being read.
    if (const Mercats::Instrument *btc = Mercats::busca(QStringLiteral("BINANCEF:BTCUSDT"))) {
        const double marca = Mercats::preu(*btc, qint64(ara));
        const double entrada = Mercats::preu(*btc, qint64(ara) - 6 * 86400);
        const double resultat = std::round((entrada - marca) * 0.2 * 100) / 100;
        const QJsonObject p{{"simbol", "BTCUSDT"}, {"costat", "curt"}, {"mida", -0.2},
            {"nocional", 0.2 * marca}, {"entrada", entrada}, {"marca", marca}, {"palanca", 2.5},
            {"marge", 0.2 * entrada / 2.5}, {"liquidacio", Mercats::arrodonit(entrada * 1.36)}, {"stop", 0},
            {"resultat", resultat}, {"resultat_pct", (1 - marca / entrada) * 250}, {"realitzat", 0},
            {"grafic", ""}};
        QJsonObject x = futur(p, {}, fx);
        x.insert("pct", (1 - marca / entrada) * 100);
        x.insert("pct_sobre", "nocional");
        grups.append(QJsonObject{{"id", "bybit-1"}, {"nom", "Bybit"}, {"plataforma", "Bybit"},
            {"llegint", false}, {"error", ""}, {"avis", ""}, {"resultat_eur", x["resultat_eur"]},
            {"posicions", QJsonArray{x}}});
    }
    grups.append(QJsonObject{{"id", "okx-1"}, {"nom", "OKX"}, {"plataforma", "OKX"}, {"llegint", true},
        {"error", ""}, {"avis", ""}, {"resultat_eur", 0}, {"posicions", QJsonArray{}}});
    return grups;
}

QList<PosicioLocal> sintetiques(qint64 n)
{
    static const char *plataformes[] = {"Interactive", "Binance", "MyInvestor", "Degiro", "Trade Republic",
        "Kraken", "Revolut", "XTB", "eToro", "Openbank", "Renta 4", "Scalable"};
    QList<PosicioLocal> r;
    for (qint64 k = 0; k < n; ++k) {
        const QString t = QStringLiteral("SYN%1").arg(k, 4, 10, QLatin1Char('0'));
        r.append(PosicioLocal{100000 + k,
            QJsonObject{{"platform", plataformes[k % 12]}, {"ticker", t},
                {"label", QStringLiteral("Sintètica %1").arg(k)}, {"quantity", double(1 + k % 17)},
                {"avg_price", 10.0 + (k * 37) % 400}, {"currency", k % 3 ? "EUR" : "USD"},
                {"asset_type", k % 5 ? "accio" : "etf"}, {"tokenized", false}, {"isin", ""},
                {"cost_currency", "EUR"}, {"_objectiu", k % 4 == 0}, {"_forats", k % 7 == 0}},
            {}});
    }
    return r;
}


// The sector of a known ticker; funds, crypto and unknown securities go to
// "Altres", cash to none.
QString sectorDe(const QString &ticker, const QString &tipus)
{
    static const QHash<QString, QString> sectors{{"NVDA", "Semiconductors"}, {"ASML", "Semiconductors"},
        {"MSFT", "Programari"}, {"SAP", "Programari"}, {"GOOGL", "Internet"}, {"AMZN", "Internet"},
        {"AAPL", "Maquinari"}, {"JPM", "Bancs"}, {"SAN", "Bancs"}, {"ALV", "Assegurances"}, {"KO", "Begudes"},
        {"IBE", "Elèctriques"}, {"TSLA", "Automòbils"}, {"MC", "Luxe"}, {"SIE", "Indústria"},
        {"GLD", "Matèries primeres"}};
    if (tipus == QLatin1String("efectiu"))
        return {};
    return sectors.value(ticker, QStringLiteral("Altres"));
}

QString dia(double t)
{
    return QDateTime::fromSecsSinceEpoch(qint64(t), Qt::UTC).date().toString(Qt::ISODate);
}

double anysEntre(const QDate &a, const QDate &b)
{
    return double(a.daysTo(b)) / 365.25;
}

QJsonObject serie(const QStringList &dates, const QList<double> &valors)
{
    QJsonArray d, v;
    for (const QString &x : dates)
        d.append(x);
    for (double x : valors)
        v.append(x);
    return QJsonObject{{"dates", d}, {"valors", v}};
}

// One dated cash flow of the ledgers, in euros: negative money put in.
struct Flux {
    QDate data;
    double euros = 0;
};

// The yearly rate at which the flows and the value today net to zero
// (bisection; none when the flows do not change sign).
std::optional<double> tir(const QList<Flux> &fluxos, const QDate &avui, double valor)
{
    const auto vpn = [&](double r) {
        double s = valor;
        for (const Flux &f : fluxos)
            s += f.euros * std::pow(1 + r, anysEntre(f.data, avui));
        return s;
    };
    double a = -0.99, b = 10;
    if (vpn(a) * vpn(b) > 0)
        return std::nullopt;
    for (int i = 0; i < 200; ++i) {
        const double m = (a + b) / 2;
        (vpn(a) * vpn(m) <= 0 ? b : a) = m;
    }
    return (a + b) / 2 * 100;
}

} // namespace

QJsonObject pantalla(const Entrada &e)
{
    const double fx = eurusd(e.ara);
    const QList<PosicioLocal> posicions = e.sintetiques > 0 ? sintetiques(e.sintetiques) : e.posicions;
    QList<Fila> files;
    QJsonObject directe;
    QJsonArray operacions;
    QStringList plataformes;
    qint64 ambMoviments = 0;
    struct Historia {
        QString flux; // empty for cash
        double q = 0;
        double d = 1;
        QString nom;
        QJsonArray moviments;
    };
    QList<Historia> histories;
    for (const PosicioLocal &p : posicions) {
        const QJsonObject &c = p.camps;
        const QString ticker = c["ticker"].toString();
        const QString tipus = c["asset_type"].toString();
        const QString moneda = c["currency"].toString();
        const double q = c["quantity"].toDouble();
        const double d = moneda == QLatin1String("USD") ? fx : 1.0;
        const double dCost = moneda == QLatin1String("USD") ? fxCost : 1.0;
        Fila f;
        f.plataforma = c["platform"].toString();
        f.tipus = tipus;
        f.moneda = moneda;
        f.tokenitzat = c["tokenized"].toBool();
        f.sector = sectorDe(ticker, tipus);
        QJsonObject &o = f.o;
        o = QJsonObject{{"id", p.id}, {"ticker", ticker}, {"label", c["label"]}, {"quantity", q},
            {"avg_price", c["avg_price"]}, {"currency", moneda}, {"asset_type", tipus},
            {"tokenized", f.tokenitzat}, {"isin", c["isin"]}, {"cost_currency", c["cost_currency"]},
            {"currency_desada", moneda}, {"inicial", ticker.left(1)}, {"fx", d}};
        if (!f.plataforma.isEmpty())
            o.insert("platform", f.plataforma);
        if (c.contains("origen"))
            o.insert("origen", c["origen"]);
        if (!p.moviments.isEmpty())
            ++ambMoviments;
        histories.append({tipus == QLatin1String("efectiu") ? QString() : simbolFlux(ticker, tipus), q, d,
            c["label"].toString(), p.moviments});
        for (const QJsonValue &m : p.moviments) {
            const QJsonObject mo = m.toObject();
            operacions.append(QJsonObject{{"id", mo["id"]}, {"posicio", p.id}, {"ticker", ticker},
                {"nom", c["label"]}, {"data", mo["data"]}, {"tipus", mo["tipus"]},
                {"tipus_nom", nomTipus(mo["tipus"].toString())},
                {"quantitat", mo["quantitat"]}, {"preu", mo["preu"]}, {"moneda", moneda}});
        }
        if (tipus == QLatin1String("efectiu")) {
            o.insert("price", 1.0);
            o.insert("moneda", true);
            f.valor = q / d;
            f.cost = q / dCost;
            f.dia = 0.0;
        } else {
            const QString flux = simbolFlux(ticker, tipus);
            if (const Mercats::Instrument *i = instrument(flux))
                o.insert("logo", Mercats::camiLogo(*i));
            const Preu pr = preuDe(flux, c, e.ara);
            f.cost = c["avg_price"].toDouble() * q / dCost;
            if (pr.preu) {
                o.insert("price", *pr.preu);
                f.valor = *pr.preu * q / d;
                f.dia = pr.canvi;
                if (pr.directe)
                    directe.insert(ticker, flux);
                o.insert("punts", punts(flux, c["_forats"].toBool(), e.ara));
            } else {
                o.insert("missing_price", true);
            }
            if (c["_vell"].toBool())
                o.insert("stale", true);
            if (c["_objectiu"].toBool() && pr.preu) {
                o.insert("objectiu", Mercats::arrodonit(*pr.preu * 1.2));
                o.insert("stop", c["_senseStop"].toBool() ? 0.0 : Mercats::arrodonit(*pr.preu * 0.85));
                o.insert("ordres", ordresDe(ticker, *pr.preu, q));
            }
        }
        if (f.cost)
            o.insert("cost", *f.cost);
        if (f.dia)
            o.insert("day_pct", *f.dia);
        if (!plataformes.contains(f.plataforma) && !f.plataforma.isEmpty())
            plataformes.append(f.plataforma);
        files.append(f);
    }
    // Derived figures, as the client derives them from the same numbers.
    double s = 0;
    for (const Fila &f : std::as_const(files))
        s += f.valor.value_or(0);
    double total = 0, cost = 0;
    for (Fila &f : files) {
        if (!f.valor)
            continue;
        const double v = *f.valor;
        f.o.insert("value", v);
        if (f.cost && *f.cost != 0) {
            f.o.insert("pnl", v - *f.cost);
            f.o.insert("pnl_pct", (v - *f.cost) / *f.cost * 100);
        }
        if (s != 0)
            f.o.insert("weight", v / s * 100);
        if (f.dia)
            f.o.insert("dia_eur", *f.dia * v / 100);
        total += v;
        // An unpriced position is not part of the totals, its cost neither.
        cost += f.cost.value_or(0);
    }
    QJsonArray rows;
    for (const Fila &f : std::as_const(files))
        rows.append(f.o);
    const QJsonArray perPlataforma = agrupa(files, &Fila::plataforma, s);
    const QJsonArray perTipus = agrupa(files, &Fila::tipus, s);
    const QJsonArray perMoneda = agrupa(files, &Fila::moneda, s);

    // Warnings, from the figures.
    QJsonArray alertes;
    if (!files.isEmpty() && s != 0) {
        const Fila *major = nullptr;
        double tokenitzat = 0, usd = 0;
        qint64 sensePreu = 0, vells = 0;
        for (const Fila &f : std::as_const(files)) {
            if (f.valor && (!major || *f.valor > *major->valor))
                major = &f;
            if (f.tokenitzat)
                tokenitzat += f.valor.value_or(0);
            if (f.moneda == QLatin1String("USD"))
                usd += f.valor.value_or(0);
            sensePreu += f.valor ? 0 : 1;
            vells += f.o.contains("stale") ? 1 : 0;
        }
        if (major) {
            const double w = *major->valor / s * 100;
            alertes.append(
                alerta(w > 15 ? "alta" : "mitja", "posicio", "La posició {} pesa un {} % de la cartera.",
                    {major->o["label"].toString(), r1(w)}, {"posicio", major->o["ticker"].toString()}));
        }
        if (!perPlataforma.isEmpty()) {
            const QJsonObject g = perPlataforma.first().toObject();
            alertes.append(alerta(g["weight"].toDouble() > 40 ? "alta" : "mitja", "plataforma",
                "La plataforma {} concentra un {} % del valor.",
                {g["name"].toString(), r1(g["weight"].toDouble())}, {"plataforma", g["name"].toString()}));
        }
        alertes.append(alerta("baixa", "tokenitzat", "Els actius tokenitzats sumen un {} % de la cartera.",
            {r1(tokenitzat / s * 100)}, {"tokenitzat", "total"}));
        alertes.append(alerta("mitja", "divisa", "Un {} % de la cartera és en {}.",
            {r1(usd / s * 100), "USD"}, {"divisa", "USD"}));
        if (sensePreu > 0)
            alertes.append(alerta("alta", "preu", "{} posicions no tenen font de preu.", {sensePreu}));
        if (vells > 0)
            alertes.append(alerta("baixa", "preu", "{} posicions tenen el preu vell.", {vells}));
    }

    QJsonArray carteres;
    for (const CarteraLocal &c : e.carteres) {
        QJsonObject o{{"id", c.id}, {"name", c.nom}, {"n", c.id == e.activa ? qint64(files.size()) : c.n}};
        if (c.id == e.activa)
            o.insert("valor", total);
        carteres.append(o);
    }
    for (qint64 k = 0; k < e.operacionsSintetiques; ++k)
        operacions.append(
            QJsonObject{{"id", 900000 + k}, {"posicio", 1}, {"nom", "Sintètica"}, {"data", "2025-01-02"},
                {"tipus", k % 2 ? "venda" : "compra"}, {"tipus_nom", k % 2 ? "Venda" : "Compra"},
                {"quantitat", 1.0 + k % 9}, {"preu", 10.0 + k % 50}, {"moneda", "EUR"}});


    if (e.operacionsDemo && !histories.isEmpty()) {
        // A dividend (no quantity) and a transfer out and back in.
        const PosicioLocal &p0 = posicions.first();
        const QString nom0 = p0.camps["label"].toString();
        const QString mon0 = p0.camps["currency"].toString();
        operacions.append(QJsonObject{{"id", 800001}, {"posicio", p0.id}, {"nom", nom0}, {"data", "2025-11-14"},
            {"tipus", "dividend"}, {"tipus_nom", nomTipus("dividend")}, {"preu", 0.26}, {"moneda", mon0}});
        operacions.append(QJsonObject{{"id", 800002}, {"posicio", p0.id}, {"nom", nom0}, {"data", "2025-12-01"},
            {"tipus", "traspas_sortida"}, {"tipus_nom", nomTipus("traspas_sortida")}, {"quantitat", 5},
            {"moneda", mon0}});
        operacions.append(QJsonObject{{"id", 800003}, {"posicio", p0.id}, {"nom", nom0}, {"data", "2025-12-03"},
            {"tipus", "traspas_entrada"}, {"tipus_nom", nomTipus("traspas_entrada")}, {"quantitat", 5},
            {"moneda", mon0}});
    }

    // Value charts and real returns, from the price paths and the ledgers
    // (not for the synthetic sizes, which only measure the client).
    QJsonObject seriesValor, seriesComparativa, rendiment, rend{{"buit", true}};
    const QDate avui = QDateTime::fromSecsSinceEpoch(qint64(e.ara), Qt::UTC).date();
    if (e.sintetiques == 0 && !histories.isEmpty()) {
        const auto preuDia = [&](const Historia &h, double t) { return h.flux.isEmpty() ? 1.0 : preuA(h.flux, t); };
        // Today's mix over the last 400 days.
        QStringList dates;
        QList<double> valors;
        for (int k = 400; k >= 0; --k) {
            const double t = e.ara - k * 86400.0;
            double v = 0;
            for (const Historia &h : histories)
                v += preuDia(h, t) * h.q / h.d;
            dates.append(dia(t));
            valors.append(std::round(v * 100) / 100);
        }
        seriesValor.insert("Simulació amb les posicions d'avui", serie(dates, valors));
        // Base 100 a year ago, against two indices.
        const qsizetype inici = dates.size() - 366;
        const QStringList anyDates = dates.mid(inici);
        const auto base100 = [&](const std::function<double(double)> &preu) {
            QList<double> r;
            const double b = preu(e.ara - 365 * 86400.0);
            for (int k = 365; k >= 0; --k)
                r.append(std::round(preu(e.ara - k * 86400.0) / b * 10000) / 100);
            return r;
        };
        const QList<double> cartera = base100([&](double t) {
            double v = 0;
            for (const Historia &h : histories)
                v += preuDia(h, t) * h.q / h.d;
            return v;
        });
        seriesComparativa.insert("La teva cartera", serie(anyDates, cartera));
        rendiment.insert("La teva cartera", cartera.last() - 100);
        for (const auto &[nom, simbol] : {std::pair{"S&P 500", "SPX"}, std::pair{"Euro Stoxx 50", "SX5E"},
                 std::pair{"MSCI World", "URTH"}}) {
            const QList<double> x = base100([&](double t) { return preuA(QString::fromLatin1(simbol), t); });
            seriesComparativa.insert(nom, serie(anyDates, x));
            rendiment.insert(nom, x.last() - 100);
        }

        // The ledgers: flows in euros, the holding day by day, the two returns.
        QList<Flux> fluxos;
        QDate primer;
        qint64 amb = 0;
        QJsonArray nomsSense;
        double posat = 0, tret = 0;
        for (const Historia &h : histories) {
            if (h.moviments.isEmpty()) {
                nomsSense.append(h.nom);
                continue;
            }
            ++amb;
            for (const QJsonValue &m : h.moviments) {
                const QDate dm = QDate::fromString(m["data"].toString(), Qt::ISODate);
                const double euros = m["quantitat"].toDouble() * m["preu"].toDouble() / h.d;
                const bool venda = m["tipus"].toString() == QLatin1String("venda");
                (venda ? tret : posat) += euros;
                fluxos.append({dm, venda ? euros : -euros});
                if (dm.isValid() && (!primer.isValid() || dm < primer))
                    primer = dm;
            }
        }
        if (primer.isValid() && primer < avui) {
            double valorAvui = 0;
            QStringList datesReals;
            QList<double> valorsReals;
            QMap<int, double> perAny; // year → growth factor
            double anterior = 0;
            for (QDate dd = primer; dd <= avui; dd = dd.addDays(1)) {
                const double t = double(QDateTime(dd, QTime(12, 0), Qt::UTC).toSecsSinceEpoch());
                double v = 0, entrat = 0;
                for (const Historia &h : histories) {
                    double q = 0;
                    for (const QJsonValue &m : h.moviments) {
                        const QDate dm = QDate::fromString(m["data"].toString(), Qt::ISODate);
                        if (dm > dd)
                            continue;
                        const bool venda = m["tipus"].toString() == QLatin1String("venda");
                        q += venda ? -m["quantitat"].toDouble() : m["quantitat"].toDouble();
                        if (dm == dd)
                            entrat += (venda ? -1 : 1) * m["quantitat"].toDouble() * m["preu"].toDouble() / h.d;
                    }
                    v += q * preuDia(h, t) / h.d;
                }
                // The day's growth without the money that came in that day.
                if (anterior > 0) {
                    const double g = (v - entrat) / anterior;
                    auto it = perAny.find(dd.year());
                    if (it == perAny.end())
                        it = perAny.insert(dd.year(), 1.0);
                    it.value() *= g;
                }
                anterior = v;
                datesReals.append(dd.toString(Qt::ISODate));
                valorsReals.append(std::round(v * 100) / 100);
                valorAvui = v;
            }
            double total = 1;
            QJsonArray anys;
            for (auto it = perAny.begin(); it != perAny.end(); ++it) {
                total *= it.value();
                anys.append(QJsonObject{{"any", it.key()}, {"pct", r1((it.value() - 1) * 100)}});
            }
            const double nAnys = anysEntre(primer, avui);
            QJsonObject temps{{"total", r1((total - 1) * 100)}, {"anys", nAnys}, {"per_any", anys},
                {"desde", primer.toString(Qt::ISODate)}, {"fins", avui.toString(Qt::ISODate)}};
            if (nAnys >= 1)
                temps.insert("anual", r1((std::pow(total, 1 / nAnys) - 1) * 100));
            QJsonObject diners{{"posat", posat}, {"tret", tret}, {"guany", valorAvui + tret - posat},
                {"anys", nAnys}, {"dies", primer.daysTo(avui)}, {"desde", primer.toString(Qt::ISODate)},
                {"fins", avui.toString(Qt::ISODate)}, {"valor_avui", valorAvui}};
            if (const auto t = tir(fluxos, avui, valorAvui))
                diners.insert("tir", r1(*t));
            rend = QJsonObject{{"buit", false}, {"amb", amb}, {"sense", qint64(histories.size()) - amb},
                {"noms_sense", nomsSense}, {"valor", valorAvui}, {"diners", diners}, {"temps", temps},
                {"serie_crua", serie(datesReals, valorsReals)}};
        }
    }

    QList<Fila> ambSector;
    for (const Fila &f : std::as_const(files))
        if (!f.sector.isEmpty())
            ambSector.append(f);
    // Each position's unrealised result, from the largest gain to the
    // largest loss.
    QList<QJsonObject> perResultat;
    for (const Fila &f : std::as_const(files)) {
        if (!f.o.contains("pnl"))
            continue;
        QJsonObject r{{"id", f.o["id"]}, {"ticker", f.o["ticker"]}, {"nom", f.o["label"]}, {"pnl", f.o["pnl"]},
            {"pnl_pct", f.o["pnl_pct"]}, {"inicial", f.o["inicial"]}};
        if (f.o.contains("logo"))
            r.insert("logo", f.o["logo"]);
        if (f.tipus == QLatin1String("efectiu"))
            r.insert("moneda", true);
        perResultat.append(r);
    }
    std::stable_sort(perResultat.begin(), perResultat.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a["pnl"].toDouble() > b["pnl"].toDouble();
    });
    QJsonArray rendimentPosicions;
    for (const QJsonObject &r : std::as_const(perResultat))
        rendimentPosicions.append(r);
    QJsonArray guanys;
    for (const Fila &f : std::as_const(files))
        guanys.append(QJsonObject{{"nom", f.o["label"].toString()}, {"valor", f.o["pnl"]}});
    const QJsonObject grafs{{"series", QJsonObject{{"valor", seriesValor}, {"comparativa", seriesComparativa}}},
        {"guanys_crus", guanys}, {"composicio_crua", trossos(perPlataforma)},
        {"per_tipus_crua", trossos(perTipus)}, {"rendiment", rendiment}};
    QJsonArray tipusActius{"accio", "etf", "fons", "cripto", "bo", "efectiu"};
    QJsonObject r{{"rows", rows}, {"cost", cost}, {"pnl", total - cost}, {"by_platform", perPlataforma},
        {"by_type", perTipus}, {"by_currency", perMoneda}, {"alerts", alertes},
        {"limits", QJsonObject{{"max_position_pct", 15}, {"max_platform_pct", 40}}}, {"grafs", grafs},
        {"rend", rend}, {"cartera_id", e.activa}, {"carteres", carteres},
        {"moneda", QJsonObject{{"codi", "EUR"}, {"simbol", "€"}}},
        {"platforms", QJsonArray::fromStringList(plataformes)}, {"asset_types", tipusActius},
        {"te_clau", e.teClau}, {"connectors", e.connectorsCartera}, {"moneders", e.moneders}, {"directe", directe},
        {"distribucio",
            QJsonObject{{"plataforma", trossos(perPlataforma)}, {"tipus", trossos(perTipus)},
                {"moneda", trossos(perMoneda)}, {"sector", trossos(agrupa(ambSector, &Fila::sector, s))}}},
        {"operacions", operacions}, {"rendiment_posicions", rendimentPosicions},
        {"realitzat",
            QJsonObject{{"realitzat_eur", 0}, {"dividends_eur", 0}, {"comissions_eur", 0},
                {"amb_moviments", ambMoviments}, {"sense", qint64(files.size()) - ambMoviments}}},
        {"futurs", grupsFuturs(e.connectors, fx, e.ara)}};
    if (e.totalText)
        r.insert("total", QString::number(total));
    else
        r.insert("total", total);
    if (cost != 0)
        r.insert("pnl_pct", (total - cost) / cost * 100);
    return r;
}

QList<QJsonObject> posicionsDemo()
{
    const auto p = [](const char *plataforma, const char *ticker, const char *label, double q, double preu,
                       const char *moneda, const char *tipus, QJsonObject extra = {}) {
        QJsonObject o{{"platform", plataforma}, {"ticker", ticker}, {"label", label}, {"quantity", q},
            {"avg_price", preu}, {"currency", moneda}, {"asset_type", tipus}, {"tokenized", false},
            {"isin", ""}, {"cost_currency", moneda}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            o.insert(it.key(), it.value());
        // Bought on a fixed day near that day's price on the simulator's
        // path, so that results look like a real portfolio's.
        if (QLatin1String(tipus) != QLatin1String("efectiu")
            && !extra.contains(QStringLiteral("_sensepreu"))) {
            const QString t = QString::fromLatin1(ticker);
            const double compra
                = preuA(simbolFlux(t, QString::fromLatin1(tipus)), 1748822400.0); // 2025-06-02
            const double biaix = 0.85 + double(CamiPreus::llavor(t) % 30) / 100;
            o.insert(QStringLiteral("avg_price"), Mercats::arrodonit(compra * biaix));
        }
        return o;
    };
    return {
        p("Interactive", "NVDA", "NVIDIA", 30, 98.5, "USD", "accio", {{"_objectiu", true}}),
        p("Interactive", "AMZN", "Amazon", 12, 182, "USD", "accio", {{"_forats", true}}),
        p("Interactive", "GOOGL", "Alphabet", 20, 151, "USD", "accio"),
        p("Interactive", "JPM", "JPMorgan Chase", 8, 201, "USD", "accio",
            {{"_objectiu", true}, {"_senseStop", true}}),
        p("Interactive", "KO", "Coca-Cola", 25, 61, "USD", "accio", {{"origen", "moviments"}}),
        p("Interactive", "USD", "Dòlars", 3000, 1, "USD", "efectiu"),
        p("Interactive", "XYZQ", "Xyzq Holdings", 40, 12.5, "USD", "accio", {{"_sensepreu", true}}),
        p("Binance", "ETH", "Ethereum", 2.5, 2350, "USD", "cripto", {{"_objectiu", true}}),
        p("Binance", "SOL", "Solana", 30, 142, "USD", "cripto"),
        p("Binance", "USD", "Dòlars", 800, 1, "USD", "efectiu"),
        p("MyInvestor", "EUR", "Euros", 2500, 1, "EUR", "efectiu"),
        p("MyInvestor", "SAN", "Banco Santander", 900, 3.9, "EUR", "accio", {{"origen", "moviments"}}),
        p("MyInvestor", "IBE", "Iberdrola", 300, 11.2, "EUR", "accio"),
        p("Trade Republic", "SAP", "SAP", 18, 165, "EUR", "accio", {{"_objectiu", true}}),
        p("Trade Republic", "SIE", "Siemens", 10, 170, "EUR", "accio", {{"_vell", true}}),
        p("Trade Republic", "ALV", "Allianz", 6, 255, "EUR", "accio", {{"_forats", true}}),
        p("Trade Republic", "TSLA", "Tesla (tokenitzat)", 5, 215, "USD", "accio",
            QJsonObject{{"tokenized", true}}),
        p("Degiro", "MC", "LVMH", 4, 690, "EUR", "accio"),
        p("Degiro", "ASML", "ASML Holding", 3, 640, "EUR", "accio"),
        p("", "GLD", "Or físic", 1.5, 1900, "USD", "bo"),
        p("", "EUR", "Efectiu a casa", 400, 1, "EUR", "efectiu"),
    };
}

} // namespace PantallaCarteraLocal
