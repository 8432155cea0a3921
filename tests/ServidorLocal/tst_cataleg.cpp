// The stand-in's one market catalogue: a symbol of every kind is found by
// search, quoted, charted and streamed at the same price; the catalogue holds
// the universe the market screens lay out, with sound reference data.

#include "Comu/ServidorAmbAPI.h"

#include "Client/Xarxa.h"

#include "Directe/ClientDirecte.h"
#include "Directe/LivePriceClient.h"
#include "Fluxos/CamiPreus.h"
#include "Fluxos/ConjuntFluxos.h"
#include "Fluxos/SimuladorExchange.h"
#include "Fluxos/SimuladorYahoo.h"
#include "LogosCripto.h"
#include "Mercats.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>
#include <QTimeZone>

#include <cmath>

using Mercats::Instrument;

namespace {

QDateTime utc(int any, int mes, int dia, int hora, int minut)
{
    return QDateTime(QDate(any, mes, dia), QTime(hora, minut), QTimeZone::utc());
}

// A Wednesday when New York and the European markets trade, and a Saturday
// when only crypto does.
const QDateTime dimecres = utc(2026, 3, 18, 14, 37);
const QDateTime dissabte = utc(2026, 3, 21, 12, 0);

QString membre(const char *index, int rang)
{
    return Mercats::cataleg().composicio(QString::fromLatin1(index)).at(rang).instrument->simbol;
}

QString primerDe(const char *mena)
{
    for (const Instrument &i : Mercats::instruments())
        if (i.mena == QLatin1String(mena))
            return i.simbol;
    return {};
}

} // namespace

class TestCataleg : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Search finds the symbol, its quote, the close of its last one-minute
    // candle and the price its live stream sends are one and the same; out of
    // a US stock's hours the stream sends the out-of-hours quote instead.
    void unPreuArreu_data()
    {
        QTest::addColumn<QString>("simbol");
        QTest::addColumn<QString>("cerca"); // what the user types
        QTest::addColumn<QDateTime>("moment");
        QTest::newRow("large US company") << "NASDAQ:AAPL"
                                          << "aapl" << dimecres;
        QTest::newRow("US company far down the map") << membre("INDEX:SPX", 420) << QString() << dimecres;
        QTest::newRow("US company, market shut") << membre("INDEX:SPX", 42) << QString() << dissabte;
        QTest::newRow("ETF") << "AMEX:SPY"
                             << "SPY" << dimecres;
        QTest::newRow("index") << "INDEX:DAX"
                               << "dax" << dimecres;
        QTest::newRow("European stock") << "XETR:SAP"
                                        << "SAP" << dimecres;
        QTest::newRow("Spanish stock, after its close") << "BME:SAN"
                                                        << "SAN" << utc(2026, 3, 18, 19, 0);
        QTest::newRow("crypto perpetual") << "BINANCEF:BTCUSDT"
                                          << "btc" << dimecres;
        QTest::newRow("crypto on another exchange") << "COINBASE:SOL-USD"
                                                    << "sol" << dissabte;
        QTest::newRow("small crypto-asset") << "BINANCE:PEPEUSDT"
                                            << "pepe" << dimecres;
        QTest::newRow("currency pair") << "FX:USDJPY"
                                       << "usdjpy" << dimecres;
        QTest::newRow("currency pair, weekend") << "FX:EURUSD"
                                                << "eurusd" << dissabte;
        QTest::newRow("commodity future") << "COMEX:SI1!"
                                          << "SI1!" << dimecres;
        QTest::newRow("fund") << primerDe("fons") << QString() << dimecres;
    }
    void unPreuArreu()
    {
        QFETCH(QString, simbol);
        QFETCH(QString, cerca);
        QFETCH(QDateTime, moment);
        const Instrument *instrument = Mercats::busca(simbol);
        QVERIFY(instrument);
        if (cerca.isEmpty())
            cerca = instrument->curt;

        ServidorAmbAPI s;
        s.servidor.setRellotge([moment] { return moment; });
        QVERIFY(s.inicia());

        // Search: in the group of its kind, with a logo the stand-in serves.
        const auto trobats = espera(s.api->cercaSimbol(cerca));
        QVERIFY(trobats.ok());
        const QList<ResultatCerca> &grup = instrument->mena == QLatin1String("cripto") ? trobats.valor->cripto
            : instrument->mena == QLatin1String("futur") ? trobats.valor->materies
                                                         : trobats.valor->borsa;
        const auto fila = std::find_if(
            grup.cbegin(), grup.cend(), [&](const ResultatCerca &r) { return r.simbol == simbol; });
        QVERIFY2(fila != grup.cend(), qPrintable(cerca));
        QCOMPARE(fila->mena, instrument->mena);
        QVERIFY(fila->logo.startsWith(QLatin1String("/api/imatge/logos/")));
        QVERIFY(LogosCripto::png(fila->logo.section(QLatin1Char('/'), -1)));

        // Quote and chart.
        const auto cotitzacio = espera(s.api->cotitzacionsAmbPendents({simbol}));
        QVERIFY(cotitzacio.ok());
        const std::optional<double> preu = cotitzacio.valor->preus.value(simbol).preu;
        QVERIFY(preu && *preu > 0);
        const auto veles = espera(s.api->candles(simbol, QStringLiteral("1m")));
        QVERIFY(veles.ok());
        QVERIFY(!veles.valor->veles.isEmpty());
        QCOMPARE(veles.valor->veles.last().close, *preu);

        // The live stream, through the client the terminal uses.
        ConjuntFluxos fluxos;
        QVERIFY(fluxos.escolta());
        const double segons = double(moment.toSecsSinceEpoch());
        fluxos.yahoo().setRellotge([segons] { return segons; });
        for (const QString &codi : SimuladorExchange::codis())
            fluxos.exchange(codi)->setRellotge([segons] { return segons; });
        ConfigDirecte config = fluxos.config();
        config.ara = [moment] { return moment; };
        std::optional<double> viu;
        SessioTic sessio = SessioTic::regular;
        LivePriceClient exchange(config);
        ClientDirecte accions(config);
        if (ExchangeFeed::forSymbol(simbol)) {
            exchange.onPrice = [&viu](double p) { viu = p; };
            exchange.connect(simbol);
            QTRY_VERIFY(!fluxos.exchange(simbol.section(QLatin1Char(':'), 0, 0))->missatges().isEmpty());
        } else {
            accions.onTic = [&viu, &sessio](const Tic &t) {
                viu = t.preu;
                sessio = t.sessio;
            };
            accions.connecta({{simbol, simbol}}, FontDirecte::yahoo, {}, HorariDirecte::eua);
            QTRY_VERIFY(!fluxos.yahoo().missatges().isEmpty());
        }
        fluxos.emet();
        QTRY_VERIFY(viu.has_value());
        const auto foraHores = espera(s.api->foraHores(simbol));
        QVERIFY(foraHores.ok());
        QCOMPARE(sessio != SessioTic::regular, foraHores.valor->has_value());
        if (ExchangeFeed::forSymbol(simbol))
            QCOMPARE(*viu, *preu);
        else if (*foraHores.valor)
            QCOMPARE(float(*viu), float((*foraHores.valor)->preu));
        else
            QCOMPARE(float(*viu), float(*preu)); // the quote stream carries 32-bit floats
    }

    // A watch list names a stock by its bare ticker, the terminal by its
    // whole symbol: the stream quotes both alike.
    void tickerIStmbolComplet()
    {
        ConjuntFluxos fluxos;
        QVERIFY(fluxos.escolta());
        const double segons = double(dimecres.toSecsSinceEpoch());
        fluxos.yahoo().setRellotge([segons] { return segons; });
        ConfigDirecte config = fluxos.config();
        config.ara = [] { return dimecres; };
        ClientDirecte client(config);
        QHash<QString, double> preus;
        client.onTic = [&preus](const Tic &t) { preus.insert(t.simbol, t.preu); };
        client.connecta({{QStringLiteral("AAPL"), QStringLiteral("AAPL")},
                            {QStringLiteral("NASDAQ:AAPL"), QStringLiteral("NASDAQ:AAPL")}},
            FontDirecte::yahoo, {}, HorariDirecte::eua);
        QTRY_VERIFY(!fluxos.yahoo().missatges().isEmpty());
        fluxos.emet();
        QTRY_COMPARE(preus.size(), 2);
        QCOMPARE(preus.value(QStringLiteral("AAPL")), preus.value(QStringLiteral("NASDAQ:AAPL")));
        const Instrument &aapl = *Mercats::busca(QStringLiteral("NASDAQ:AAPL"));
        QCOMPARE(float(preus.value(QStringLiteral("AAPL"))), float(Mercats::preu(aapl, qint64(segons))));
    }

    // An asset has one price: every exchange that lists it, and every pair
    // of a known asset outside the catalogue, quotes it within a small
    // spread of the same model, at any moment.
    void unPreuPerActiu_data()
    {
        QTest::addColumn<QString>("referencia");
        QTest::addColumn<QStringList>("altres");
        QTest::newRow("BTC") << "BINANCEF:BTCUSDT"
                             << QStringList{"BINANCE:BTCUSDT", "COINBASE:BTC-USD", "OKX:BTC-USDT",
                                    "MEXCF:BTC_USDT", "GATE:BTC_USDT", "BITGET:BTCUSDT"};
        QTest::newRow("ETH") << "BINANCEF:ETHUSDT"
                             << QStringList{
                                    "BINANCE:ETHUSDT", "COINBASE:ETH-USD", "OKX:ETH-USDT", "GATE:ETH_USDT"};
        QTest::newRow("XRP") << "BINANCEF:XRPUSDT" << QStringList{"BINANCE:XRPUSDT", "BYBIT:XRPUSDT"};
    }
    void unPreuPerActiu()
    {
        QFETCH(QString, referencia);
        QFETCH(QStringList, altres);
        for (const QDateTime &moment : {dimecres, dissabte, utc(2025, 7, 1, 3, 0), utc(2027, 1, 9, 18, 45)}) {
            const qint64 t = moment.toSecsSinceEpoch();
            const double ref = Mercats::preu(*Mercats::busca(referencia), t);
            for (const QString &altre : altres) {
                const Instrument *i = Mercats::busca(altre);
                const double p = i ? Mercats::preu(*i, t) : CamiPreus::preu(altre, double(t));
                QVERIFY2(std::abs(p / ref - 1) < 0.001,
                    qPrintable(
                        QStringLiteral("%1 %2 against %3 %4").arg(altre).arg(p).arg(referencia).arg(ref)));
            }
        }
    }

    // The stock stream carries the session the symbol's market is in, as
    // the out-of-hours quote does: regular while it trades, "pre" before a
    // US weekday's open, "post" after its close and over the weekend.
    void sessioDelFlux_data()
    {
        QTest::addColumn<QString>("simbol");
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<int>("sessio");
        QTest::newRow("obert") << "NASDAQ:AAPL" << dimecres << int(SessioTic::regular);
        QTest::newRow("abans d'obrir") << "NASDAQ:AAPL" << utc(2026, 3, 18, 11, 0) << int(SessioTic::pre);
        QTest::newRow("havent tancat") << "NASDAQ:AAPL" << utc(2026, 3, 18, 22, 0) << int(SessioTic::post);
        QTest::newRow("dissabte") << "NASDAQ:AAPL" << dissabte << int(SessioTic::post);
        QTest::newRow("cripto en cap de setmana") << "BINANCE:BTCUSDT" << dissabte << int(SessioTic::regular);
        // No out-of-hours trading elsewhere: a closed market's last close.
        QTest::newRow("borsa espanyola tancada") << "BME:SAN" << utc(2026, 3, 18, 19, 0) << int(SessioTic::regular);
        QTest::newRow("divises en cap de setmana") << "FX:EURUSD" << dissabte << int(SessioTic::regular);
    }
    void sessioDelFlux()
    {
        QFETCH(QString, simbol);
        QFETCH(QDateTime, moment);
        QFETCH(int, sessio);
        ConjuntFluxos fluxos;
        QVERIFY(fluxos.escolta());
        const double segons = double(moment.toSecsSinceEpoch());
        fluxos.yahoo().setRellotge([segons] { return segons; });
        ConfigDirecte config = fluxos.config();
        config.ara = [moment] { return moment; };
        ClientDirecte client(config);
        std::optional<SessioTic> rebuda;
        client.onTic = [&rebuda](const Tic &t) { rebuda = t.sessio; };
        client.connecta({{simbol, simbol}}, FontDirecte::yahoo, {}, HorariDirecte::eua);
        QTRY_VERIFY(!fluxos.yahoo().missatges().isEmpty());
        fluxos.emet();
        QTRY_VERIFY(rebuda.has_value());
        QCOMPARE(int(*rebuda), sessio);
    }

    // The universe the screens lay out: how many of each, every symbol once,
    // and what each kind must carry.
    void univers()
    {
        QHash<QString, int> menes;
        QSet<QString> simbols, isins;
        qsizetype fons = 0;
        for (const Instrument &i : Mercats::instruments()) {
            ++menes[i.mena];
            QVERIFY2(!simbols.contains(i.simbol), qPrintable(i.simbol));
            simbols.insert(i.simbol);
            QCOMPARE(i.simbol, i.casa + QLatin1Char(':') + i.simbol.section(QLatin1Char(':'), 1));
            QVERIFY2(i.base > 0 && i.volatilitat > 0 && !i.descripcio.isEmpty() && !i.moneda.isEmpty(),
                qPrintable(i.simbol));
            // Names are text, never bytes read in the wrong encoding.
            for (const QString &nom : {i.descripcio, i.nomCasa, i.gestora, i.sector, i.categoria})
                QVERIFY2(!nom.contains(QChar(0xC3)), qPrintable(nom));
            // Logos are drawn on demand: every kind's, and a sample of the funds'.
            if (i.mena != QLatin1String("fons") || fons++ % 50 == 0)
                QVERIFY2(LogosCripto::png(Mercats::camiLogo(i).section(QLatin1Char('/'), -1)),
                    qPrintable(i.simbol));
            if (i.mena == QLatin1String("accio")) {
                QVERIFY2(
                    !i.sector.isEmpty() && !i.industria.isEmpty() && !i.pais.isEmpty(), qPrintable(i.simbol));
                QVERIFY2(i.capitalitzacio > 0 && i.accions > 0 && i.beta > 0, qPrintable(i.simbol));
            }
            if (i.mena == QLatin1String("fons")) {
                QVERIFY2(!i.categoria.isEmpty() && !i.gestora.isEmpty() && !i.responsable.isEmpty(),
                    qPrintable(i.simbol));
                QVERIFY2(i.ter > 0 && i.patrimoni > 0, qPrintable(i.simbol));
            }
            if (!i.isin.isEmpty()) {
                QVERIFY2(!isins.contains(i.isin), qPrintable(i.isin));
                isins.insert(i.isin);
            }
        }
        int eua = 0, europees = 0;
        for (const Instrument &i : Mercats::instruments())
            if (i.mena == QLatin1String("accio"))
                ++(i.pais == QLatin1String("Estats Units") ? eua : europees);
        QVERIFY2(eua >= 480 && eua <= 520, qPrintable(QString::number(eua)));
        QVERIFY(europees >= 40);
        QCOMPARE(menes.value(QStringLiteral("index")), 25);
        QVERIFY(menes.value(QStringLiteral("divisa")) >= 8);
        QVERIFY(menes.value(QStringLiteral("futur")) >= 10);
        QVERIFY(menes.value(QStringLiteral("fons")) >= 2900);
        QSet<QString> actius;
        for (const Instrument &i : Mercats::instruments())
            if (i.mena == QLatin1String("cripto"))
                actius.insert(i.curt);
        QCOMPARE(actius.size(), 100);
    }

    // ISINs carry a valid check digit (the fund screens look funds up by it).
    void isinsValids()
    {
        QCOMPARE(Mercats::busca(QStringLiteral("NASDAQ:AAPL"))->isin.size(), 12);
        for (const Instrument &i : Mercats::instruments()) {
            if (i.isin.isEmpty())
                continue;
            QString digits;
            for (QChar c : i.isin.left(11))
                digits += c.isDigit() ? QString(c) : QString::number(c.unicode() - 'A' + 10);
            int suma = 0;
            bool doble = true;
            for (qsizetype k = digits.size() - 1; k >= 0; --k) {
                int d = (digits.at(k).unicode() - '0') * (doble ? 2 : 1);
                suma += d > 9 ? d - 9 : d;
                doble = !doble;
            }
            QVERIFY2(i.isin.at(11) == QChar(u'0' + (10 - suma % 10) % 10), qPrintable(i.isin));
        }
    }

    void composicio_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<int>("membres"); // -1: some, without a fixed count
        QTest::addColumn<QString>("casa"); // every member's exchange, when one
        QTest::newRow("S&P 500") << "INDEX:SPX" << -1 << QString();
        QTest::newRow("Nasdaq 100") << "INDEX:NDX" << 100 << "NASDAQ";
        QTest::newRow("Dow Jones") << "INDEX:DJI" << 30 << QString();
        QTest::newRow("IBEX") << "INDEX:IBEX" << -1 << "BME";
        QTest::newRow("Euro Stoxx 50") << "INDEX:SX5E" << -1 << QString();
        QTest::newRow("an index without members") << "INDEX:N225" << 0 << QString();
        QTest::newRow("a stock is no index") << "NASDAQ:AAPL" << 0 << QString();
        QTest::newRow("unknown") << "INDEX:NOPE" << 0 << QString();
    }
    void composicio()
    {
        QFETCH(QString, index);
        QFETCH(int, membres);
        QFETCH(QString, casa);
        const QList<Mercats::Membre> m = Mercats::cataleg().composicio(index);
        if (membres >= 0)
            QCOMPARE(m.size(), membres);
        if (m.isEmpty())
            return;
        double total = 0;
        for (qsizetype k = 0; k < m.size(); ++k) {
            QVERIFY(m.at(k).pes > 0);
            if (k > 0)
                QVERIFY(m.at(k).pes <= m.at(k - 1).pes);
            if (!casa.isEmpty())
                QCOMPARE(m.at(k).instrument->casa, casa);
            QCOMPARE(m.at(k).instrument->mena, QStringLiteral("accio"));
            total += m.at(k).pes;
        }
        QVERIFY(std::abs(total - 100) < 1e-6);
    }

    // The S&P map: every US company, weighted by market value, each sector
    // present, the heaviest a few percent as in the real index.
    void mapaSp500()
    {
        const QList<Mercats::Membre> m = Mercats::cataleg().composicio(QStringLiteral("INDEX:SPX"));
        QVERIFY(m.size() >= 480);
        QSet<QString> sectors;
        for (const auto &x : m)
            sectors.insert(x.instrument->sector);
        QCOMPARE(sectors.size(), 11);
        QVERIFY(m.first().pes > 3 && m.first().pes < 10);
        QVERIFY(m.last().pes < 0.05);
    }

    // Search ranks what the user most likely means first and keeps each
    // group to a page; a blank search finds nothing.
    void cerca_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("primer");
        QTest::newRow("exact ticker before longer ones") << "ETH"
                                                         << "BINANCEF:ETHUSDT";
        QTest::newRow("case ignored") << "aapl"
                                      << "NASDAQ:AAPL";
        QTest::newRow("whole symbol") << "xetr:sap"
                                      << "XETR:SAP";
        QTest::newRow("by name") << "Panís"
                                 << "CBOT:ZC1!";
        QTest::newRow("blank") << "   " << QString();
        QTest::newRow("nothing like it") << "zzqqxx" << QString();
    }
    void cerca()
    {
        QFETCH(QString, text);
        QFETCH(QString, primer);
        const auto r = Mercats::cataleg().cerca(text, 10);
        QVERIFY(r.size() <= 10);
        if (primer.isEmpty()) {
            QVERIFY(r.isEmpty());
            return;
        }
        QVERIFY(!r.isEmpty());
        QCOMPARE(r.first()->simbol, primer);
    }

    void cercaPerGrups()
    {
        ServidorAmbAPI s;
        QVERIFY(s.inicia());
        // "a" is in thousands of names: each group stops at a page.
        const auto r = espera(s.api->cercaSimbol(QStringLiteral("a")));
        QVERIFY(r.ok());
        QCOMPARE(r.valor->borsa.size(), 50);
        QCOMPARE(r.valor->cripto.size(), 50);
        QVERIFY(r.valor->materies.size() < 50);
    }

    // A bare ticker resolves to its US listing first, then to any listing.
    void resol_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("simbol");
        QTest::newRow("whole symbol") << "BME:SAN"
                                      << "BME:SAN";
        QTest::newRow("US ticker") << "MSFT"
                                   << "NASDAQ:MSFT";
        QTest::newRow("European ticker") << "SAP"
                                         << "XETR:SAP";
        QTest::newRow("unknown") << "NOPE:X" << QString();
        QTest::newRow("empty") << "" << QString();
    }
    void resol()
    {
        QFETCH(QString, text);
        QFETCH(QString, simbol);
        const Instrument *i = Mercats::cataleg().resol(text);
        QCOMPARE(i ? i->simbol : QString(), simbol);
    }

    // Screen records show the very price and change the quotes give.
    void registresDePantalla_data()
    {
        QTest::addColumn<QString>("cami");
        QTest::addColumn<QString>("llista"); // the key of the record's list; empty: the record itself
        QTest::addColumn<QString>("clau"); // the key of a row's ticker
        QTest::addColumn<QString>("simbol"); // the catalogue symbol of the row
        QTest::newRow("markets screen") << "api/pantalla/mercats"
                                        << "grosses"
                                        << "ticker"
                                        << "NASDAQ:AAPL";
        QTest::newRow("security sheet") << "api/pantalla/valor?t=msft"
                                        << "dia"
                                        << "t"
                                        << "NASDAQ:MSFT";
    }
    void registresDePantalla()
    {
        QFETCH(QString, cami);
        QFETCH(QString, llista);
        QFETCH(QString, clau);
        QFETCH(QString, simbol);
        ServidorAmbAPI s;
        s.servidor.setRellotge([] { return dimecres; });
        QVERIFY(s.inicia());
        QUrl url = Xarxa::ambCami(s.servidor.adreca(), cami.section(QLatin1Char('?'), 0, 0));
        url.setQuery(cami.section(QLatin1Char('?'), 1));
        const auto r = espera(Xarxa::envia(&s.nam, Xarxa::peticio(url), "GET"));
        QVERIFY(r.ok());
        QCOMPARE(r.valor->status, 200);
        const QJsonObject registre = QJsonDocument::fromJson(r.valor->cos).object();
        const Instrument &i = *Mercats::busca(simbol);
        QJsonObject fila = registre;
        // A record whose quote sits in an object of its own.
        const QJsonObject quota = registre.value(llista).toObject();
        for (auto it = quota.begin(); it != quota.end(); ++it)
            fila.insert(it.key(), it.value());
        for (const auto &v : registre.value(llista).toArray())
            if (v.toObject().value(clau).toString() == i.curt)
                fila = v.toObject();
        QCOMPARE(fila.value(clau).toString(), i.curt);
        QCOMPARE(fila.value(QStringLiteral("nom")).toString(), i.descripcio);
        const auto cotitzacio = espera(s.api->cotitzacionsAmbPendents({simbol}));
        QVERIFY(cotitzacio.ok());
        QCOMPARE(fila.value(QStringLiteral("preu")).toDouble(), *cotitzacio.valor->preus.value(simbol).preu);
        QCOMPARE(
            fila.value(QStringLiteral("canvi")).toDouble(), *cotitzacio.valor->preus.value(simbol).canvi);
    }

    // A heat map's live changes are its members' quoted changes.
    void canvisDelMapa()
    {
        ServidorAmbAPI s;
        s.servidor.setRellotge([] { return dimecres; });
        QVERIFY(s.inicia());
        const auto r = espera(Xarxa::envia(&s.nam,
            Xarxa::peticio(Xarxa::ambCami(s.servidor.adreca(), QStringLiteral("api/mapa-canvis/sp500"))),
            "GET"));
        QVERIFY(r.ok());
        const QJsonObject canvis
            = QJsonDocument::fromJson(r.valor->cos).object().value(QStringLiteral("rows")).toObject();
        const auto membres = Mercats::cataleg().composicio(QStringLiteral("INDEX:SPX"));
        QCOMPARE(canvis.size(), membres.size());
        const QString simbol = membres.at(7).instrument->simbol;
        const auto cotitzacio = espera(s.api->cotitzacionsAmbPendents({simbol}));
        QVERIFY(cotitzacio.ok());
        QCOMPARE(canvis.value(membres.at(7).instrument->curt).toDouble(),
            *cotitzacio.valor->preus.value(simbol).canvi);
    }

    // The same catalogue in every run: built twice, it is the same.
    void determinista()
    {
        const Mercats::Cataleg altre;
        QCOMPARE(altre.instruments().size(), Mercats::instruments().size());
        for (size_t k = 0; k < altre.instruments().size(); k += 97) {
            const Instrument &a = altre.instruments().at(k);
            const Instrument &b = Mercats::instruments().at(k);
            QCOMPARE(a.simbol, b.simbol);
            QCOMPARE(a.descripcio, b.descripcio);
            QCOMPARE(a.base, b.base);
            QCOMPARE(a.capitalitzacio, b.capitalitzacio);
        }
    }
};

QTEST_GUILESS_MAIN(TestCataleg)
#include "tst_cataleg.moc"
