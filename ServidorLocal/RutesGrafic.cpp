#include "CompteDemo.h"
#include "Magatzem.h"
#include "Mercats.h"
#include "Rutes.h"
#include "RutesComu.h"
#include "ServidorLocal.h"
#include "Sintetic.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

// The chart data: candles, drawings, quotes, out-of-hours quotes, symbol details, search, position
// marks and server-computed series. Prices follow each instrument's path in
// time (Mercats, CamiPreus), so that every bar, quote and series agrees with
// the others and with the live streams, and the same request always gets the
// same answer.

namespace {

using Mercats::Instrument;
using Simbol = Mercats::Instrument;
using Mercats::arrodonit;
using Mercats::esBorsa;

// A symbol as the screens name it: whole ("FX:EURUSD"), a bare ticker
// ("BTCUSDT") or a pair as the quote stream names it ("EURUSD=X").
const Simbol *busca(const QString &simbol)
{
    return Mercats::cataleg().resol(simbol);
}
using Mercats::llegeixMarc;

constexpr int barresPerPeticio = 500;
// How long an unknown symbol counts as still being fetched.
constexpr qint64 segonsCercant = 10;

QJsonObject fila(const Simbol &s)
{
    return {{QStringLiteral("simbol"), s.simbol}, {QStringLiteral("curt"), s.curt},
        {QStringLiteral("casa"), s.nomCasa}, {QStringLiteral("inicial"), s.curt.left(1)},
        {QStringLiteral("logo"), Mercats::camiLogo(s)}, {QStringLiteral("logo2"), QString()}};
}

QJsonObject resultatCerca(const Simbol &s)
{
    QJsonObject r{{QStringLiteral("simbol"), s.simbol}, {QStringLiteral("curt"), s.curt},
        {QStringLiteral("descripcio"), s.descripcio}, {QStringLiteral("mena"), s.mena},
        {QStringLiteral("casa"), s.casa}, {QStringLiteral("nom"), s.nomCasa},
        {QStringLiteral("logo"), Mercats::camiLogo(s)}, {QStringLiteral("logo2"), QString()}};
    if (s.mena == QLatin1String("cripto"))
        r.insert(QStringLiteral("parell"), s.simbol.section(QLatin1Char(':'), 1));
    // As the real search does now and then: a fund without a ticker, a
    // currency pair with an empty one.
    if (s.mena == QLatin1String("fons"))
        r.insert(QStringLiteral("curt"), QJsonValue::Null);
    else if (s.mena == QLatin1String("divisa")) {
        r.insert(QStringLiteral("curt"), QString());
        r.insert(QStringLiteral("parell"), s.curt);
    }
    return r;
}

} // namespace

namespace {

// A drawing as the chart keeps it: its kind and its anchor points, each a
// finite time and price; its other keys are the drawing's own.
bool esFigura(const QJsonValue &v)
{
    const QJsonObject f = v.toObject();
    if (!v.isObject() || f.value(QStringLiteral("mena")).toString().isEmpty()
        || !f.value(QStringLiteral("p")).isArray())
        return false;
    const auto finit = [](const QJsonValue &x) { return x.isDouble() && std::isfinite(x.toDouble()); };
    for (const auto &punt : f.value(QStringLiteral("p")).toArray()) {
        const QJsonObject o = punt.toObject();
        if (!punt.isObject() || !finit(o.value(QStringLiteral("t")))
            || !finit(o.value(QStringLiteral("preu"))))
            return false;
    }
    return true;
}

} // namespace

void registraRutesGrafic(ServidorLocal &s)
{
    // Per account: "dibuixos" (symbol -> drawings). The symbol list and its
    // sections live with the named lists (RutesLlistes.cpp).
    auto estat = std::make_shared<Magatzem>(QStringLiteral("grafic"));
    ServidorLocal *servidor = &s;
    // When each account first asked for a symbol the stand-in does not know.
    auto buscats = std::make_shared<QHash<QString, qint64>>();

    s.afegeixRuta("GET", QStringLiteral("api/veles"), Acces::Sessio, [servidor](const Peticio &p) {
        const QString simbol = parametreConsulta(p, QStringLiteral("s"));
        const QString codi = parametreConsulta(p, QStringLiteral("m"));
        const qint64 ara = servidor->ara().toSecsSinceEpoch();
        const auto resposta = [ara](const QByteArray &veles, const QString &error, bool enrere) {
            // Written by hand: a page of bars is large and QJsonDocument slow.
            // The source is named as a provider is, with a word that reads
            // the same in every interface language.
            QByteArray cos = "{\"veles\":" + veles
                + ",\"font\":\"local\",\"quan\":" + QByteArray::number(ara) + ",\"error\":"
                + QJsonDocument(QJsonArray{error}).toJson(QJsonDocument::Compact).mid(1).chopped(1)
                + ",\"enrere\":" + (enrere ? "true" : "false") + "}";
            return Resposta{200, "application/json", cos, {}};
        };
        const Simbol *sim = busca(simbol);
        const auto marc = llegeixMarc(codi);
        if (!sim)
            return resposta("[]", QStringLiteral("Símbol desconegut"), false);
        if (!marc)
            return resposta("[]", QStringLiteral("Interval desconegut"), false);
        qint64 limit = ara;
        if (p.consulta.hasQueryItem(QStringLiteral("fins"))) {
            bool ok = false;
            const qint64 fins = parametreConsulta(p, QStringLiteral("fins")).toLongLong(&ok);
            if (!ok)
                return Resposta::error(400, QStringLiteral("Paràmetre fins incorrecte"));
            // Older bars only: those that open before the bound (which must
            // not wrap at the bottom of the range).
            limit = fins <= Mercats::iniciHistoria ? Mercats::iniciHistoria - 1 : fins - 1;
        }
        const Mercats::Pagina pagina = Mercats::veles(*sim, *marc, limit, ara, barresPerPeticio);
        return resposta(jsonDeCandles(pagina.veles), QString(), pagina.enrere);
    });

    s.afegeixRuta("GET", QStringLiteral("api/dibuixos-de"), Acces::Sessio, [estat](const Peticio &p) {
        const QString simbol = parametreConsulta(p, QStringLiteral("s"));
        return Resposta::json(QJsonObject{{QStringLiteral("figures"),
            estat->compte(p.correu).value(QStringLiteral("dibuixos")).toObject().value(simbol).toArray()}});
    });

    s.afegeixRuta("POST", QStringLiteral("api/dibuixos"), Acces::Sessio, [estat](const Peticio &p) {
        const auto cos = objecteDelCos(p.cos);
        if (!cos || !cos->value(QStringLiteral("simbol")).isString()
            || !cos->value(QStringLiteral("figures")).isArray())
            return Resposta::error(400, QStringLiteral("Cal el símbol i la llista de figures"));
        const QJsonArray figures = cos->value(QStringLiteral("figures")).toArray();
        // Only drawings are kept: the file is rewritten on every save.
        if (!std::all_of(figures.begin(), figures.end(), [](const QJsonValue &f) { return esFigura(f); }))
            return Resposta::error(400, QStringLiteral("Les figures no són dibuixos"));
        QJsonObject compte = estat->compte(p.correu);
        QJsonObject dibuixos = compte.value(QStringLiteral("dibuixos")).toObject();
        if (figures.isEmpty())
            dibuixos.remove(cos->value(QStringLiteral("simbol")).toString());
        else
            dibuixos.insert(cos->value(QStringLiteral("simbol")).toString(), figures);
        compte.insert(QStringLiteral("dibuixos"), dibuixos);
        estat->desa(p.correu, compte);
        return Resposta::json(QJsonObject{{QStringLiteral("ok"), true}});
    });

    s.afegeixRuta(
        "GET", QStringLiteral("api/cotitzacions"), Acces::Sessio, [servidor, buscats](const Peticio &p) {
            // As front servers do, an address past 8 KiB is refused.
            if (p.consulta.query(QUrl::FullyEncoded).size() > 8192)
                return Resposta::error(414, QStringLiteral("URI massa llarga"));
            const qint64 ara = servidor->ara().toSecsSinceEpoch();
            QJsonObject preus;
            qint64 pendents = 0;
            const QString llista = parametreConsulta(p, QStringLiteral("s"));
            for (const QString &simbol : llista.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const Simbol *sim = busca(simbol);
                if (!sim) {
                    // Unknown: a quote without values. A symbol of exchange form
                    // is still being looked for during its first seconds.
                    preus.insert(simbol, QJsonObject());
                    const QString clau = p.correu + QLatin1Char('|') + simbol;
                    if (simbol.section(QLatin1Char(':'), 0, 0).isEmpty()
                        || simbol.section(QLatin1Char(':'), 1).isEmpty())
                        continue;
                    if (!buscats->contains(clau) && buscats->size() < 10000)
                        buscats->insert(clau, ara);
                    if (buscats->contains(clau) && ara - buscats->value(clau) < segonsCercant)
                        ++pendents;
                    continue;
                }
                // Outside trading hours, the last close: what the candles end on.
                const Mercats::PreuDia q = Mercats::cotitza(*sim, ara);
                preus.insert(simbol,
                    QJsonObject{{QStringLiteral("preu"), q.preu}, {QStringLiteral("canvi"), q.canvi},
                        {QStringLiteral("moneda"), sim->moneda}});
            }
            Resposta r = Resposta::json(preus);
            r.capcaleres.append({QByteArray("X-Pendents"), QByteArray::number(pendents)});
            return r;
        });

    // Out-of-hours quotes of US stocks: before the open ("pre") and after the
    // close ("post"); none while the market trades or for other kinds.
    s.afegeixRuta("GET", QStringLiteral("api/fora-hores"), Acces::Sessio, [servidor](const Peticio &p) {
        const QString simbol = parametreConsulta(p, QStringLiteral("s"));
        const Simbol *sim = busca(simbol);
        const qint64 ara = servidor->ara().toSecsSinceEpoch();
        if (!sim || !esBorsa(*sim) || sim->horari != Mercats::Horari::novaYork || Mercats::obert(*sim, ara))
            return Resposta::json(QJsonObject{{QStringLiteral("fora_hores"), QJsonValue::Null}});
        const auto [segon, diaSetmana] = Mercats::horaNovaYork(ara);
        const bool pre = diaSetmana < 5 && segon < 9 * 3600 + 1800;
        // The path goes on while the market is closed: the next open gaps to it.
        const double tancament = Mercats::preu(*sim, Mercats::darrerMoment(*sim, ara));
        const double actual = Mercats::preu(*sim, ara);
        return Resposta::json(QJsonObject{{QStringLiteral("fora_hores"),
            QJsonObject{{QStringLiteral("sessio"), pre ? QStringLiteral("pre") : QStringLiteral("post")},
                {QStringLiteral("preu"), actual},
                {QStringLiteral("canvi_pct"), Sintetic::arrodoneix((actual / tancament - 1) * 100, 2)},
                {QStringLiteral("quan"), ara}}}});
    });

    s.afegeixRuta("GET", QStringLiteral("api/simbol-info"), Acces::Sessio, [](const Peticio &p) {
        const Simbol *sim = busca(parametreConsulta(p, QStringLiteral("s")));
        if (!sim)
            return Resposta::error(404, QStringLiteral("Símbol desconegut"));
        return Resposta::json(fila(*sim));
    });

    s.afegeixRuta("GET", QStringLiteral("api/cerca-simbol"), Acces::Sessio, [servidor](const Peticio &p) {
        const QString q = parametreConsulta(p, QStringLiteral("q")).trimmed();
        QJsonArray cripto, materies, borsa;
        // The stock part of the search may fail on its own.
        const QString errorBorsa = servidor->interruptor(QStringLiteral("cerca.error_borsa"));
        // Best matches first; each group stops at a page's worth.
        constexpr qsizetype perGrup = 50;
        const auto &cataleg = Mercats::cataleg();
        const bool senseBorsa = !errorBorsa.isEmpty();
        for (const Simbol *s : cataleg.cercaPerGrups(q, perGrup, [senseBorsa](const Simbol &i) {
                 return i.mena == QLatin1String("cripto") ? 0
                     : i.mena == QLatin1String("futur")   ? 1
                     : senseBorsa                          ? -1
                                                           : 2;
             })) {
            QJsonArray &grup = s->mena == QLatin1String("cripto") ? cripto
                : s->mena == QLatin1String("futur")               ? materies
                                                                  : borsa;
            grup.append(resultatCerca(*s));
        }
        QJsonObject r{{QStringLiteral("cripto"), cripto}, {QStringLiteral("materies"), materies},
            {QStringLiteral("borsa"), borsa}};
        if (!errorBorsa.isEmpty())
            r.insert(QStringLiteral("error_borsa"), errorBorsa);
        return Resposta::json(r);
    });

    // The chart's levels of the demo account's positions and pending orders
    // on the symbol, read from the records the positions drawer shows.
    s.afegeixRuta("GET", QStringLiteral("api/marques"), Acces::Sessio, [servidor](const Peticio &p) {
        const QString simbol = parametreConsulta(p, QStringLiteral("s"));
        const Simbol *sim = busca(simbol);
        if (!sim)
            return Resposta::json(QJsonArray());
        const QString casa = simbol.section(QLatin1Char(':'), 0, 0);
        const QString moneda = sim->moneda;
        const auto nivell = [&](const char *mena, double preu, double quantitat) {
            return QJsonObject{{QStringLiteral("mena"), QString::fromLatin1(mena)},
                {QStringLiteral("preu"), preu}, {QStringLiteral("quantitat"), quantitat},
                {QStringLiteral("casa"), casa}, {QStringLiteral("moneda"), moneda}};
        };
        const auto positiu = [](const QJsonObject &o, const char *clau) {
            const QJsonValue v = o.value(QLatin1String(clau));
            return v.isDouble() && v.toDouble() > 0 ? std::optional<double>(v.toDouble()) : std::nullopt;
        };
        QJsonArray r;
        for (const QJsonValue &c : connectorsDemo(servidor->ara().toSecsSinceEpoch())) {
            for (const QJsonValue &v : c[QStringLiteral("futurs")].toArray()) {
                const QJsonObject f = v.toObject();
                if (f.value(QStringLiteral("grafic")).toString() != simbol)
                    continue;
                const double mida = f.value(QStringLiteral("mida")).toDouble();
                QJsonObject entrada = nivell("entrada", f.value(QStringLiteral("entrada")).toDouble(), mida);
                entrada.insert(QStringLiteral("pnl"), f.value(QStringLiteral("resultat")));
                entrada.insert(QStringLiteral("palanca"), f.value(QStringLiteral("palanca")));
                entrada.insert(QStringLiteral("marca"), f.value(QStringLiteral("marca")));
                r.append(entrada);
                if (const auto objectiu = positiu(f, "objectiu"))
                    r.append(nivell("objectiu", *objectiu, mida));
                if (const auto stop = positiu(f, "stop")) {
                    QJsonObject o = nivell("stop", *stop, mida);
                    o.insert(QStringLiteral("reduir"), true);
                    r.append(o);
                }
                if (const auto liquidacio = positiu(f, "liquidacio"))
                    r.append(nivell("liquidacio", *liquidacio, mida));
            }
            // Orders without a price of their own (a stop at market) draw no line.
            for (const QJsonValue &v : c[QStringLiteral("ordres")].toArray()) {
                const QJsonObject o = v.toObject();
                const auto preu = positiu(o, "preu");
                if (o.value(QStringLiteral("grafic")).toString() != simbol || !preu)
                    continue;
                QJsonObject ordre = nivell("ordre", *preu, o.value(QStringLiteral("mida")).toDouble());
                const bool compra = o.value(QStringLiteral("costat")).toString() == QLatin1String("llarg");
                ordre.insert(
                    QStringLiteral("costat"), compra ? QStringLiteral("buy") : QStringLiteral("sell"));
                ordre.insert(QStringLiteral("tipus"), o.value(QStringLiteral("mena")).toString());
                if (o.value(QStringLiteral("redueix")).toBool())
                    ordre.insert(QStringLiteral("reduir"), true);
                r.append(ordre);
            }
        }
        return Resposta::json(r);
    });

    // Server-computed series: open interest (candles), funding rate and
    // liquidations (points), for perpetual contracts.
    s.afegeixRuta("GET", QStringLiteral("api/derivats"), Acces::Sessio, [servidor](const Peticio &p) {
        const QString mena = parametreConsulta(p, QStringLiteral("mena"));
        const QString simbol = parametreConsulta(p, QStringLiteral("s"));
        const QString codi = parametreConsulta(p, QStringLiteral("m"));
        if (mena != QLatin1String("oi") && mena != QLatin1String("funding")
            && mena != QLatin1String("liquidacions"))
            return Resposta::error(400, QStringLiteral("Sèrie desconeguda"));
        const auto marc = llegeixMarc(codi);
        if (!marc)
            return Resposta::error(400, QStringLiteral("Interval desconegut"));
        QJsonObject series, veles;
        const Simbol *sim = busca(simbol);
        const qint64 ara = servidor->ara().toSecsSinceEpoch();
        if (sim && simbol.startsWith(QLatin1String("BINANCEF:"))) {
            QList<qint64> inicis;
            for (qint64 t = Mercats::iniciBarra(*marc, ara); inicis.size() < barresPerPeticio;
                 t = Mercats::barraAnterior(*marc, t))
                inicis.prepend(t);
            QJsonArray llista;
            for (qint64 t : inicis) {
                Sintetic g(mena + QLatin1Char('|') + simbol + QLatin1Char('|') + QString::number(t));
                if (mena == QLatin1String("oi")) {
                    const double obre = 1e9 * (1 + 0.2 * std::sin(double(t) / (20 * 86400.0)));
                    const double tanca = 1e9
                        * (1 + 0.2 * std::sin(double(Mercats::barraSeguent(*marc, t)) / (20 * 86400.0)));
                    llista.append(
                        QJsonObject{{QStringLiteral("time"), t}, {QStringLiteral("open"), std::round(obre)},
                            {QStringLiteral("high"), std::round(std::max(obre, tanca) * 1.002)},
                            {QStringLiteral("low"), std::round(std::min(obre, tanca) * 0.998)},
                            {QStringLiteral("close"), std::round(tanca)}});
                } else if (mena == QLatin1String("funding")) {
                    llista.append(QJsonObject{{QStringLiteral("time"), t},
                        {QStringLiteral("value"), Sintetic::arrodoneix(g.entre(-0.01, 0.03), 4)}});
                } else {
                    llista.append(QJsonObject{{QStringLiteral("time"), t},
                        {QStringLiteral("value"), Sintetic::arrodoneix(g.entre(0, 5e7), 0)}});
                }
            }
            (mena == QLatin1String("oi") ? veles : series).insert(mena, llista);
        }
        return Resposta::json(
            QJsonObject{{QStringLiteral("series"), series}, {QStringLiteral("veles"), veles},
                {QStringLiteral("fonts"), QJsonArray{QStringLiteral("local")}},
                {QStringLiteral("error"), QString()}});
    });
}
