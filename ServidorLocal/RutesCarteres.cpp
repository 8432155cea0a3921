#include "Mercats.h"
#include "PantallaCarteraLocal.h"
#include "RutesComu.h"
#include "Multipart.h"
#include "Rutes.h"
#include "ServidorLocal.h"
#include "Sintetic.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <memory>

// The user's portfolios: positions, movement ledgers that add up to each
// position's quantity, the import proposals (a broker's CSV file, a
// screenshot, an exchange connector, wallets) and the welcome sheet, which
// depends on whether the account holds any position. Kept per account in
// memory; the demo account starts with one filled portfolio.

namespace {

struct Moviment {
    qint64 id = 0;
    QString data; // yyyy-MM-dd
    QString tipus; // "compra" or "venda"
    double quantitat = 0;
    double preu = 0;
};

struct Posicio {
    qint64 id = 0;
    QJsonObject camps; // the position as the form sent it, without "id"
    QList<Moviment> moviments;
};

struct Cartera {
    qint64 id = 0;
    QString nom;
    QList<Posicio> posicions;
};

struct Compte {
    QList<Cartera> carteres;
    qint64 activa = 0;
    bool benvingudaVista = false;
    QList<qint64> connectors; // portfolios with an exchange connector (demo: none)
};

struct Estat {
    QHash<QString, Compte> comptes;
    qint64 seguent = 100;
};

QJsonObject ok()
{
    return QJsonObject{{QStringLiteral("ok"), true}};
}

QJsonObject camp(const QString &platform, const QString &ticker, const QString &label, double quantity,
    double avgPrice, const QString &currency, const QString &assetType)
{
    return QJsonObject{{QStringLiteral("platform"), platform}, {QStringLiteral("ticker"), ticker},
        {QStringLiteral("label"), label}, {QStringLiteral("quantity"), quantity},
        {QStringLiteral("avg_price"), avgPrice}, {QStringLiteral("currency"), currency},
        {QStringLiteral("asset_type"), assetType}, {QStringLiteral("tokenized"), false},
        {QStringLiteral("isin"), QString()}, {QStringLiteral("cost_currency"), currency}};
}

// The demo account's portfolio: each position's ledger is two purchases that
// add up to its quantity at its average price.
Compte compteDemo(Estat &e)
{
    Compte c;
    Cartera principal{++e.seguent, QStringLiteral("Principal"), {}};
    // Names as the market catalogue gives them.
    const auto nom = [](const char *simbol) { return Mercats::busca(QString::fromLatin1(simbol))->descripcio; };
    const Mercats::Instrument &fons = *Mercats::primerFons(QStringLiteral("Indexat global"));
    QList<QJsonObject> files{
        camp(QStringLiteral("Interactive"), QStringLiteral("AAPL"), nom("NASDAQ:AAPL"), 40, 171.2,
            QStringLiteral("USD"), QStringLiteral("accio")),
        camp(QStringLiteral("Interactive"), QStringLiteral("MSFT"), nom("NASDAQ:MSFT"), 15, 402.5,
            QStringLiteral("USD"), QStringLiteral("accio")),
        camp(QStringLiteral("Binance"), QStringLiteral("BTC"), QStringLiteral("Bitcoin"), 0.35, 61250,
            QStringLiteral("USD"), QStringLiteral("cripto")),
        camp(QStringLiteral("MyInvestor"), fons.isin, fons.descripcio, 120, 88.4, QStringLiteral("EUR"),
            QStringLiteral("fons")),
    };
    files.append(PantallaCarteraLocal::posicionsDemo());
    for (const auto &f : files) {
        Posicio p{++e.seguent, f, {}};
        const double q = f.value(QStringLiteral("quantity")).toDouble();
        const double preu = f.value(QStringLiteral("avg_price")).toDouble();
        // Two purchases at ±4 % around the average, half the quantity each:
        // their mean price is the average.
        p.moviments.append({++e.seguent, QStringLiteral("2025-03-14"), QStringLiteral("compra"), q / 2, preu * 0.96});
        p.moviments.append({++e.seguent, QStringLiteral("2025-09-22"), QStringLiteral("compra"), q / 2, preu * 1.04});
        principal.posicions.append(p);
    }
    c.carteres.append(principal);
    c.carteres.append(Cartera{++e.seguent, QStringLiteral("Jubilació"), {}});
    c.activa = principal.id;
    return c;
}

Compte &compte(Estat &e, const QString &correu)
{
    auto it = e.comptes.find(correu);
    if (it == e.comptes.end()) {
        Compte c;
        if (correu.compare(ServidorLocal::correuDemo(), Qt::CaseInsensitive) == 0) {
            c = compteDemo(e);
        } else {
            c.carteres.append(Cartera{++e.seguent, QStringLiteral("Cartera"), {}});
            c.activa = c.carteres.first().id;
        }
        it = e.comptes.insert(correu, c);
    }
    return it.value();
}

Cartera *cartera(Compte &c, qint64 id)
{
    for (auto &x : c.carteres)
        if (x.id == id)
            return &x;
    return nullptr;
}

Posicio *posicio(Compte &c, qint64 id, Cartera **on = nullptr)
{
    for (auto &x : c.carteres)
        for (auto &p : x.posicions)
            if (p.id == id) {
                if (on)
                    *on = &x;
                return &p;
            }
    return nullptr;
}

bool conte(const QList<Cartera> &llista, qint64 id)
{
    return std::any_of(llista.begin(), llista.end(), [&](const Cartera &x) { return x.id == id; });
}

qint64 posicions(const Compte &c)
{
    qint64 n = 0;
    for (const auto &x : c.carteres)
        n += x.posicions.size();
    return n;
}

// The ledger with its totals; the position's quantity and average price
// follow from its movements.
QJsonObject llibre(const Posicio &p)
{
    QJsonArray files;
    double quantitat = 0, cost = 0;
    for (const auto &m : p.moviments) {
        const double signe = m.tipus == QLatin1String("venda") ? -1 : 1;
        if (signe > 0)
            cost += m.quantitat * m.preu;
        else if (quantitat > 0)
            cost -= cost / quantitat * m.quantitat;
        quantitat += signe * m.quantitat;
        files.append(QJsonObject{{QStringLiteral("id"), m.id}, {QStringLiteral("data"), m.data},
            {QStringLiteral("tipus"), m.tipus}, {QStringLiteral("quantitat"), m.quantitat},
            {QStringLiteral("preu"), m.preu}});
    }
    return QJsonObject{{QStringLiteral("posicio"), p.id},
        {QStringLiteral("ticker"), p.camps.value(QStringLiteral("ticker"))},
        {QStringLiteral("label"), p.camps.value(QStringLiteral("label"))}, {QStringLiteral("moviments"), files},
        {QStringLiteral("quantitat"), quantitat},
        {QStringLiteral("preu_mitja"), quantitat > 0 ? cost / quantitat : 0.0}};
}

void reflecteix(Posicio &p)
{
    const QJsonObject l = llibre(p);
    p.camps.insert(QStringLiteral("quantity"), l.value(QStringLiteral("quantitat")));
    p.camps.insert(QStringLiteral("avg_price"), l.value(QStringLiteral("preu_mitja")));
}

QJsonObject filaProposada(const QString &ticker, const QString &label, double quantitat, double preu,
    const QString &moneda, const QString &plataforma)
{
    return QJsonObject{{QStringLiteral("ticker"), ticker}, {QStringLiteral("label"), label},
        {QStringLiteral("quantity"), quantitat}, {QStringLiteral("avg_price"), preu},
        {QStringLiteral("currency"), moneda}, {QStringLiteral("platform"), plataforma}};
}

// A broker's CSV export: a header naming the columns (ticker or symbol,
// quantity, price, optional currency and name), then one row per holding.
QJsonObject propostaDeCsv(const QByteArray &dades)
{
    const QStringList linies = QString::fromUtf8(dades).split(QRegularExpression(QStringLiteral("\\r?\\n")),
        Qt::SkipEmptyParts);
    if (linies.isEmpty())
        return QJsonObject{{QStringLiteral("error"), QStringLiteral("El fitxer és buit.")}};
    const QChar sep = linies.first().count(QLatin1Char(';')) > linies.first().count(QLatin1Char(','))
        ? QLatin1Char(';')
        : QLatin1Char(',');
    const QStringList capcalera = linies.first().toLower().split(sep);
    auto columna = [&](std::initializer_list<const char *> noms) {
        for (const char *n : noms) {
            const int i = capcalera.indexOf(QLatin1String(n));
            if (i >= 0)
                return i;
        }
        return -1;
    };
    const int cTicker = columna({"ticker", "symbol", "simbol"});
    const int cQuant = columna({"quantity", "quantitat", "qty", "shares"});
    const int cPreu = columna({"price", "preu", "avg_price", "cost"});
    const int cMoneda = columna({"currency", "moneda"});
    const int cNom = columna({"name", "nom", "label", "description"});
    if (cTicker < 0 || cQuant < 0 || cPreu < 0)
        return QJsonObject{{QStringLiteral("error"), QStringLiteral("No reconec les columnes d'aquest fitxer.")},
            {QStringLiteral("font"), QStringLiteral("fitxer")}};
    QJsonArray files;
    for (qsizetype i = 1; i < linies.size(); ++i) {
        const QStringList c = linies.at(i).split(sep);
        bool okQ = false, okP = false;
        const double q = c.value(cQuant).trimmed().toDouble(&okQ);
        const double p = c.value(cPreu).trimmed().toDouble(&okP);
        const QString t = c.value(cTicker).trimmed();
        if (t.isEmpty() || !okQ || !okP || !std::isfinite(q) || !std::isfinite(p))
            continue; // a row that cannot be read is left out of the proposal
        files.append(filaProposada(t, cNom >= 0 ? c.value(cNom).trimmed() : t, q, p,
            cMoneda >= 0 ? c.value(cMoneda).trimmed() : QStringLiteral("EUR"), QStringLiteral("Importat")));
    }
    return QJsonObject{{QStringLiteral("files"), files}, {QStringLiteral("font"), QStringLiteral("fitxer")},
        {QStringLiteral("petits"), 0}};
}

} // namespace

void registraRutesCarteres(ServidorLocal &s)
{
    auto estat = std::make_shared<Estat>();

    s.afegeixRuta("POST", QStringLiteral("api/posicio"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        if (!o || !teTipus(*o, {{"platform", QJsonValue::String}, {"ticker", QJsonValue::String},
                      {"label", QJsonValue::String}, {"quantity", QJsonValue::Double}, {"avg_price", QJsonValue::Double},
                      {"currency", QJsonValue::String}, {"asset_type", QJsonValue::String},
                      {"tokenized", QJsonValue::Bool}, {"isin", QJsonValue::String},
                      {"cost_currency", QJsonValue::String}}))
            return Resposta::error(400, QStringLiteral("Posició no vàlida"));
        if (o->value(QStringLiteral("ticker")).toString().trimmed().isEmpty())
            return Resposta::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("Falta el ticker.")}});
        Compte &c = compte(*estat, p.correu);
        QJsonObject camps = *o;
        camps.remove(QStringLiteral("id"));
        if (const auto id = enterDe(o->value(QStringLiteral("id")))) {
            Posicio *existent = posicio(c, *id);
            if (!existent)
                return Resposta::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("La posició no existeix.")}});
            existent->camps = camps;
            return Resposta::json(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("id"), *id}});
        }
        Cartera *activa = cartera(c, c.activa);
        Posicio nova{++estat->seguent, camps, {}};
        const double q = camps.value(QStringLiteral("quantity")).toDouble();
        if (q > 0)
            nova.moviments.append({++estat->seguent, QDate::currentDate().toString(Qt::ISODate),
                QStringLiteral("compra"), q, camps.value(QStringLiteral("avg_price")).toDouble()});
        activa->posicions.append(nova);
        return Resposta::json(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("id"), nova.id}});
    });

    s.afegeixRuta("POST", QStringLiteral("api/posicio-esborra"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        const auto id = o ? enterDe(o->value(QStringLiteral("id"))) : std::nullopt;
        if (!id)
            return Resposta::error(400, QStringLiteral("Falta l'identificador"));
        Compte &c = compte(*estat, p.correu);
        for (auto &x : c.carteres)
            x.posicions.removeIf([&](const Posicio &q) { return q.id == *id; });
        return Resposta::json(ok());
    });

    // The account's portfolios and the active one; the settings routes read
    // it too, so that their keys and permissions follow the same portfolios.
    s.afegeixRuta("GET", QStringLiteral("api/carteres"), Acces::Sessio, [estat](const Peticio &p) {
        const Compte &c = compte(*estat, p.correu);
        QJsonArray llista;
        for (const auto &x : c.carteres)
            llista.append(QJsonObject{{QStringLiteral("id"), x.id}, {QStringLiteral("nom"), x.nom}});
        return Resposta::json(QJsonObject{{QStringLiteral("carteres"), llista}, {QStringLiteral("activa"), c.activa}});
    });

    s.afegeixRuta("POST", QStringLiteral("api/cartera-tria"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        const auto id = o ? enterDe(o->value(QStringLiteral("id"))) : std::nullopt;
        Compte &c = compte(*estat, p.correu);
        if (!id || !cartera(c, *id))
            return Resposta::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("La cartera no existeix.")}});
        c.activa = *id;
        return Resposta::json(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("cartera_id"), *id}});
    });

    s.afegeixRuta("POST", QStringLiteral("api/cartera-nova"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        if (!o || !o->value(QStringLiteral("name")).isString())
            return Resposta::error(400, QStringLiteral("Falta el nom"));
        const QString nom = o->value(QStringLiteral("name")).toString().trimmed();
        if (nom.isEmpty())
            return Resposta::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("Cal un nom.")}});
        Compte &c = compte(*estat, p.correu);
        c.carteres.append(Cartera{++estat->seguent, nom, {}});
        return Resposta::json(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("id"), estat->seguent}});
    });

    s.afegeixRuta("POST", QStringLiteral("api/cartera-reanomena"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        const auto id = o ? enterDe(o->value(QStringLiteral("id"))) : std::nullopt;
        if (!id || !o->value(QStringLiteral("name")).isString())
            return Resposta::error(400, QStringLiteral("Cos no vàlid"));
        Cartera *x = cartera(compte(*estat, p.correu), *id);
        if (!x)
            return Resposta::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("La cartera no existeix.")}});
        x->nom = o->value(QStringLiteral("name")).toString();
        return Resposta::json(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("id"), *id}});
    });

    s.afegeixRuta("POST", QStringLiteral("api/cartera-esborra"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        const auto id = o ? enterDe(o->value(QStringLiteral("id"))) : std::nullopt;
        if (!id)
            return Resposta::error(400, QStringLiteral("Falta l'identificador"));
        Compte &c = compte(*estat, p.correu);
        // The last portfolio stays: an account always has one.
        const bool esborrada = c.carteres.size() > 1 && cartera(c, *id)
            && c.carteres.removeIf([&](const Cartera &x) { return x.id == *id; }) > 0;
        if (esborrada && c.activa == *id)
            c.activa = c.carteres.first().id;
        return Resposta::json(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("esborrada"), esborrada}});
    });

    s.afegeixRuta("POST", QStringLiteral("api/carteres-ordre"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        if (!o || !o->value(QStringLiteral("ids")).isArray())
            return Resposta::error(400, QStringLiteral("Falta l'ordre"));
        Compte &c = compte(*estat, p.correu);
        QList<Cartera> noves;
        for (const auto &v : o->value(QStringLiteral("ids")).toArray())
        {
            const auto id = enterDe(v);
            Cartera *x = id ? cartera(c, *id) : nullptr;
            if (x && !conte(noves, x->id))
                noves.append(*x);
        }
        // Portfolios the list left out keep their place at the end.
        for (const auto &x : c.carteres)
            if (!conte(noves, x.id))
                noves.append(x);
        c.carteres = noves;
        QJsonArray ids;
        for (const auto &x : c.carteres)
            ids.append(x.id);
        return Resposta::json(QJsonObject{{QStringLiteral("ids"), ids}});
    });

    auto accioLlibre = [estat](const QString &correu, qint64 id, auto canvi) {
        Compte &c = compte(*estat, correu);
        Posicio *pos = posicio(c, id);
        if (!pos)
            return Resposta::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("La posició no existeix.")}});
        if (const auto error = canvi(*pos))
            return Resposta::json(QJsonObject{{QStringLiteral("error"), *error}});
        reflecteix(*pos);
        return Resposta::json(llibre(*pos));
    };

    s.afegeixRuta("POST", QStringLiteral("api/moviment"), Acces::Sessio, [estat, accioLlibre](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        const auto id = o ? enterDe(o->value(QStringLiteral("posicio"))) : std::nullopt;
        if (!id || !teTipus(*o, {{"data", QJsonValue::String}, {"tipus", QJsonValue::String},
                               {"quantitat", QJsonValue::Double}, {"preu", QJsonValue::Double}}))
            return Resposta::error(400, QStringLiteral("Moviment no vàlid"));
        const Moviment m{++estat->seguent, o->value(QStringLiteral("data")).toString(),
            o->value(QStringLiteral("tipus")).toString(), o->value(QStringLiteral("quantitat")).toDouble(),
            o->value(QStringLiteral("preu")).toDouble()};
        return accioLlibre(p.correu, *id, [&](Posicio &pos) -> std::optional<QString> {
            if (!QDate::fromString(m.data, Qt::ISODate).isValid() || m.quantitat <= 0 || m.preu < 0
                || (m.tipus != QLatin1String("compra") && m.tipus != QLatin1String("venda")))
                return QStringLiteral("Revisa la data, la quantitat i el preu.");
            pos.moviments.append(m);
            std::stable_sort(pos.moviments.begin(), pos.moviments.end(),
                [](const Moviment &a, const Moviment &b) { return a.data < b.data; });
            return std::nullopt;
        });
    });

    s.afegeixRuta("POST", QStringLiteral("api/moviment-esborra"), Acces::Sessio, [estat, accioLlibre](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        const auto id = o ? enterDe(o->value(QStringLiteral("id"))) : std::nullopt;
        if (!id)
            return Resposta::error(400, QStringLiteral("Falta l'identificador"));
        Compte &c = compte(*estat, p.correu);
        for (const auto &x : c.carteres)
            for (const auto &pos : x.posicions)
                for (const auto &m : pos.moviments)
                    if (m.id == *id)
                        return accioLlibre(p.correu, pos.id, [&](Posicio &q) -> std::optional<QString> {
                            q.moviments.removeIf([&](const Moviment &n) { return n.id == *id; });
                            return std::nullopt;
                        });
        return Resposta::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("El moviment no existeix.")}});
    });

    s.afegeixRuta("POST", QStringLiteral("api/moviment-obre"), Acces::Sessio, [estat, accioLlibre](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        const auto id = o ? enterDe(o->value(QStringLiteral("posicio"))) : std::nullopt;
        const QString data = o ? o->value(QStringLiteral("data")).toString() : QString();
        if (!id || !QDate::fromString(data, Qt::ISODate).isValid())
            return Resposta::error(400, QStringLiteral("Cos no vàlid"));
        // A balance written by hand becomes one purchase on that day.
        return accioLlibre(p.correu, *id, [&](Posicio &pos) -> std::optional<QString> {
            if (pos.moviments.isEmpty()) {
                const double q = pos.camps.value(QStringLiteral("quantity")).toDouble();
                pos.moviments.append({++estat->seguent, data, QStringLiteral("compra"), q,
                    pos.camps.value(QStringLiteral("avg_price")).toDouble()});
            }
            return std::nullopt;
        });
    });

    s.afegeixRuta(
        "POST", QStringLiteral("api/cartera-fitxer"), Acces::Sessio,
        [](const Peticio &p) {
            const auto parts = llegeixMultipart(p.capcalera("Content-Type"), p.cos);
            if (!parts || parts->size() != 1 || parts->first().camp != QLatin1String("fitxer"))
                return Resposta::error(400, QStringLiteral("Falta el fitxer"));
            return Resposta::json(propostaDeCsv(parts->first().dades));
        },
        ServidorLocal::maxCosFitxer);

    s.afegeixRuta(
        "POST", QStringLiteral("api/cartera-imatge"), Acces::Sessio,
        [](const Peticio &p) {
            const auto parts = llegeixMultipart(p.capcalera("Content-Type"), p.cos);
            if (!parts || parts->size() != 1 || parts->first().camp != QLatin1String("imatge"))
                return Resposta::error(400, QStringLiteral("Falta la imatge"));
            if (parts->first().dades.isEmpty())
                return Resposta::json(
                    QJsonObject{{QStringLiteral("error"), QStringLiteral("La imatge és buida.")}});
            // The stand-in reads no image: a screenshot always gives these rows.
            const QJsonArray files{filaProposada(QStringLiteral("NVDA"),
                                       Mercats::busca(QStringLiteral("NASDAQ:NVDA"))->descripcio, 12, 118.3,
                                       QStringLiteral("USD"), QStringLiteral("Captura")),
                filaProposada(QStringLiteral("SAN.MC"), Mercats::busca(QStringLiteral("BME:SAN"))->descripcio, 900,
                    4.62, QStringLiteral("EUR"), QStringLiteral("Captura"))};
            return Resposta::json(QJsonObject{{QStringLiteral("files"), files},
                {QStringLiteral("font"), QStringLiteral("captura")}, {QStringLiteral("petits"), 0}});
        },
        ServidorLocal::maxCosImatge);

    s.afegeixRuta("POST", QStringLiteral("api/connector-sincronitza"), Acces::Sessio, [&s](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        const QString ident = o ? o->value(QStringLiteral("ident")).toString() : QString();
        if (ident.isEmpty())
            return Resposta::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("Falta el connector.")}});
        // The balances straddle the account's dust threshold: the ones worth
        // less are left out and only counted.
        const QJsonObject config = QJsonDocument::fromJson(
            s.respostaInterna(QStringLiteral("api/pantalla/configuracio"), p.correu).cos).object();
        const double pols = config.value(QStringLiteral("pols_eur")).toDouble(5.0);
        Sintetic r(QStringLiteral("connector:") + ident);
        struct Saldo {
            const char *ticker, *nom;
            double quantitat, preu;
        };
        const Saldo saldos[] = {
            {"BTC", "Bitcoin", Sintetic::arrodoneix(r.entre(0.05, 1.5), 6), Sintetic::arrodoneix(r.entre(40000, 90000), 2)},
            {"ETH", "Ethereum", Sintetic::arrodoneix(r.entre(0.5, 12), 6), Sintetic::arrodoneix(r.entre(1800, 4200), 2)},
            {"SOL", "Solana", 0.05, Sintetic::arrodoneix(pols * 2.4 / 0.05, 2)},
            {"DOGE", "Dogecoin", 6, Sintetic::arrodoneix(pols * 0.6 / 6, 4)},
            {"SHIB", "Shiba Inu", 41000, Sintetic::arrodoneix(pols * 0.2 / 41000, 10)},
        };
        QJsonArray files;
        qint64 petits = 0;
        for (const auto &x : saldos) {
            if (x.quantitat * x.preu < pols) {
                ++petits;
                continue;
            }
            files.append(filaProposada(QString::fromLatin1(x.ticker), QString::fromLatin1(x.nom), x.quantitat, x.preu,
                QStringLiteral("USD"), ident));
        }
        return Resposta::json(QJsonObject{{QStringLiteral("files"), files}, {QStringLiteral("font"), ident},
            {QStringLiteral("petits"), petits}, {QStringLiteral("llindar_pols"), pols}});
    });

    s.afegeixRuta("POST", QStringLiteral("api/moneders-sincronitza"), Acces::Sessio, [](const Peticio &) {
        const QJsonArray files{filaProposada(QStringLiteral("BTC"), QStringLiteral("Moneder fred"), 0.125, 0,
            QStringLiteral("USD"), QStringLiteral("Moneders"))};
        return Resposta::json(QJsonObject{{QStringLiteral("files"), files},
            {QStringLiteral("font"), QStringLiteral("moneders")}, {QStringLiteral("petits"), 0}});
    });

    s.afegeixRuta(
        "POST", QStringLiteral("api/cartera-importa"), Acces::Sessio,
        [estat](const Peticio &p) {
            const auto o = objecteDelCos(p.cos);
            if (!o || !o->value(QStringLiteral("files")).isArray())
                return Resposta::json(
                    QJsonObject{{QStringLiteral("error"), QStringLiteral("No hi ha files per desar.")}});
            Compte &c = compte(*estat, p.correu);
            Cartera *desti = cartera(c, enterDe(o->value(QStringLiteral("cartera"))).value_or(c.activa));
            if (!desti)
                desti = cartera(c, c.activa);
            qint64 desades = 0;
            for (const auto &v : o->value(QStringLiteral("files")).toArray()) {
                const QJsonObject f = v.toObject();
                const QString ticker = f.value(QStringLiteral("ticker")).toString();
                const double q = f.value(QStringLiteral("quantity")).toDouble(-1);
                const double preu = f.value(QStringLiteral("avg_price")).toDouble(-1);
                if (ticker.isEmpty() || q <= 0 || preu < 0)
                    continue;
                const QString moneda = f.value(QStringLiteral("currency")).toString(QStringLiteral("EUR"));
                Posicio pos{++estat->seguent,
                    camp(f.value(QStringLiteral("platform")).toString(QStringLiteral("Importat")), ticker,
                        f.value(QStringLiteral("label")).toString(ticker), q, preu, moneda,
                        QStringLiteral("accio")),
                    {}};
                pos.moviments.append({++estat->seguent, QDate::currentDate().toString(Qt::ISODate),
                    QStringLiteral("compra"), q, preu});
                desti->posicions.append(pos);
                ++desades;
            }
            return Resposta::json(
                QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("desades"), desades}});
        },
        ServidorLocal::maxCosFitxer);

    s.afegeixRuta("GET", QStringLiteral("api/benvinguda"), Acces::Sessio, [estat](const Peticio &p) {
        const Compte &c = compte(*estat, p.correu);
        return Resposta::json(
            QJsonObject{{QStringLiteral("vista"), c.benvingudaVista}, {QStringLiteral("posicions"), posicions(c)}});
    });
    s.afegeixRuta("POST", QStringLiteral("api/benvinguda"), Acces::Sessio, [estat](const Peticio &p) {
        compte(*estat, p.correu).benvingudaVista = true;
        return Resposta::json(ok());
    });

    // The screen record of one portfolio of the account, valued at reply
    // time. Switches: "cartera.posicions" = N synthetic positions instead of
    // the account's, "cartera.operacions" = N more movements,
    // "cartera.total-text" = "1" sends the total as text, "cartera.te-clau" =
    // "1" or "0" overrides whether the account holds the screenshot key.
    auto pantallaDe = [&s, estat](const Peticio &p, qint64 id) {
        Compte &c = compte(*estat, p.correu);
        PantallaCarteraLocal::Entrada e;
        e.activa = id;
        for (const auto &x : c.carteres)
            e.carteres.append({x.id, x.nom, qint64(x.posicions.size())});
        const bool demo = p.correu.compare(ServidorLocal::correuDemo(), Qt::CaseInsensitive) == 0;
        const bool primera = !c.carteres.isEmpty() && id == c.carteres.first().id;
        if (const Cartera *a = cartera(c, id)) {
            for (const auto &pos : a->posicions)
                e.posicions.append({pos.id, pos.camps, llibre(pos).value(QStringLiteral("moviments")).toArray()});
            // The demo's exchange accounts belong to its first portfolio.
            if (primera && demo)
                e.connectors = QJsonDocument::fromJson(s.respostaInterna(QStringLiteral("api/calaix"), p.correu).cos)
                                   .object()
                                   .value(QStringLiteral("connectors"))
                                   .toArray();
            e.operacionsDemo = primera && demo && !a->posicions.isEmpty();
        }
        // Connectors, wallets and the key as the settings of the account
        // have them (the settings follow the active portfolio).
        const QJsonObject config = QJsonDocument::fromJson(
            s.respostaInterna(QStringLiteral("api/pantalla/configuracio"), p.correu).cos).object();
        for (const QJsonValue &v : config.value(QStringLiteral("connectors")).toArray())
            e.connectorsCartera.append(QJsonObject{{QStringLiteral("id"), v[QStringLiteral("id")]},
                {QStringLiteral("nom"), v[QStringLiteral("nom")]},
                {QStringLiteral("configurat"), id == c.activa && v[QStringLiteral("configurat")].toBool()}});
        if (id == c.activa)
            e.moneders = config.value(QStringLiteral("moneders")).toArray();
        const QString clau = s.interruptor(QStringLiteral("cartera.te-clau"));
        e.teClau = clau.isEmpty() ? config.value(QStringLiteral("te_clau")).toBool() : clau == QLatin1String("1");
        e.ara = double(s.ara().toMSecsSinceEpoch()) / 1000;
        e.sintetiques = s.interruptor(QStringLiteral("cartera.posicions")).toLongLong();
        e.operacionsSintetiques = s.interruptor(QStringLiteral("cartera.operacions")).toLongLong();
        e.totalText = s.interruptor(QStringLiteral("cartera.total-text")) == QLatin1String("1");
        return PantallaCarteraLocal::pantalla(e);
    };

    s.afegeixPantalla(QStringLiteral("cartera"), [estat, pantallaDe](const Peticio &p) {
        return Resposta::json(pantallaDe(p, compte(*estat, p.correu).activa));
    });

    // Every portfolio as a card, each agreeing with its own screen record.
    s.afegeixPantalla(QStringLiteral("carteres"), [estat, pantallaDe](const Peticio &p) {
        const Compte c = compte(*estat, p.correu);
        QJsonArray cards;
        for (const auto &x : c.carteres) {
            const QJsonObject r = pantallaDe(p, x.id);
            QJsonObject t{{QStringLiteral("id"), x.id}, {QStringLiteral("name"), x.nom},
                {QStringLiteral("activa"), x.id == c.activa}, {QStringLiteral("n"), qint64(x.posicions.size())}};
            const QJsonArray rows = r.value(QStringLiteral("rows")).toArray();
            if (!rows.isEmpty()) {
                const double total = r.value(QStringLiteral("total")).toDouble();
                double dia = 0;
                for (const QJsonValue &f : rows)
                    dia += f[QStringLiteral("dia_eur")].toDouble();
                t.insert(QStringLiteral("valor"), total);
                t.insert(QStringLiteral("dia_eur"), dia);
                if (total - dia != 0)
                    t.insert(QStringLiteral("dia_pct"), dia / (total - dia) * 100);
                t.insert(QStringLiteral("pnl"), r.value(QStringLiteral("pnl")));
                if (r.contains(QStringLiteral("pnl_pct")))
                    t.insert(QStringLiteral("pnl_pct"), r.value(QStringLiteral("pnl_pct")));
                // A point every two weeks of the simulated value.
                const QJsonObject series
                    = r[QStringLiteral("grafs")][QStringLiteral("series")][QStringLiteral("valor")].toObject();
                const QJsonArray valors = series.isEmpty()
                    ? QJsonArray{}
                    : series.begin()->toObject().value(QStringLiteral("valors")).toArray();
                QJsonArray punts;
                for (qsizetype k = valors.isEmpty() ? 0 : (valors.size() - 1) % 14; k < valors.size(); k += 14)
                    punts.append(valors.at(k));
                t.insert(QStringLiteral("punts"), punts);
            }
            QJsonArray exchanges;
            for (const QJsonValue &g : r.value(QStringLiteral("futurs")).toArray())
                exchanges.append(QJsonObject{{QStringLiteral("id"), g[QStringLiteral("id")]},
                    {QStringLiteral("nom"), g[QStringLiteral("nom")]}});
            t.insert(QStringLiteral("exchanges"), exchanges);
            cards.append(t);
        }
        return Resposta::json(QJsonObject{{QStringLiteral("carteres"), cards}, {QStringLiteral("cartera_id"), c.activa},
            {QStringLiteral("moneda"), QJsonObject{{QStringLiteral("codi"), QStringLiteral("EUR")},
                                           {QStringLiteral("simbol"), QStringLiteral("€")}}}});
    });
}
