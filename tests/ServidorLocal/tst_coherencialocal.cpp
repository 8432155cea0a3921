// The stand-in's records agree with themselves across the whole catalogue:
// what one screen lists, another opens, and figures that bound each other
// are never drawn apart.

#include "FitxaFonsLocal.h"
#include "Fons.h"
#include "Mercats.h"
#include "RespostaCercador.h"
#include "ServidorLocal.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// One fund in this many is read by the cross-checks over the whole fund
// universe. Under AddressSanitizer every record costs about ten times as
// much to build, so one in ten is read there: still every kind of fund and
// every path of the sheet's code.
constexpr qsizetype pasFons()
{
#if defined(__SANITIZE_ADDRESS__)
    // A step and not a count: loops start at 0 and read records 0, 10, 20 and so on. Limits on how
    // many records were seen have to be divided by it too, as trimestresComponenLAny() does.
    return 10;
#else
    return 1;
#endif
}

// Asks the screener directly, with the source up and at load 3, and without a server or its clock.
// Tests that depend on the moment go through llegeixCoherencia() instead.
QJsonObject respostaCoherencia(const QList<std::pair<QString, QString>> &items)
{
    QUrlQuery q;
    for (const auto &[k, v] : items)
        q.addQueryItem(k, v);
    return respostaCercador(q, false, 3).value("r").toObject();
}

// Every row of a screener view, walking its pages.
QJsonArray filesCoherencia(QList<std::pair<QString, QString>> items)
{
    // The page count is read from each answer, so the first page is asked for even when the view
    // is empty. A missing count reads as 0 and ends the walk after one page.
    QJsonArray totes;
    for (int pagina = 1;; ++pagina) {
        // A fresh copy per round keeps one page number in the query; appending to the items
        // themselves would pile up a "p" for each page walked.
        auto consulta = items;
        consulta.append({"p", QString::number(pagina)});
        const QJsonObject r = respostaCoherencia(consulta);
        for (const QJsonValue &f : r.value("files").toArray())
            totes.append(f);
        if (pagina >= r.value("pagines").toInt())
            break;
    }
    return totes;
}

using ItemsCoherencia = QList<std::pair<QString, QString>>;

// Takes a path as the application would ask for it, query included, and answers as the demo user.
// A body that is not a JSON object comes back as an empty object, so callers check for content
// before comparing figures.
QJsonObject llegeixCoherencia(ServidorLocal &servidor, const QString &cami)
{
    return QJsonDocument::fromJson(servidor.respostaInterna(cami, ServidorLocal::correuDemo()).cos).object();
}

// The home screen's market sessions at `quan`, by exchange.
QHash<QString, QJsonObject> sessionsInici(ServidorLocal &servidor, const QDateTime &quan)
{
    // The clock captures the moment by value, so it stays valid after this function returns. It
    // also stays set on the server: a later read through the same server still sees this moment
    // until another clock is set.
    servidor.setRellotge([quan] { return quan; });
    QHash<QString, QJsonObject> r;
    for (const QJsonValue &v :
        llegeixCoherencia(servidor, QStringLiteral("api/pantalla/inici")).value("sessions").toArray())
        r.insert(v.toObject().value("nom").toString(), v.toObject());
    return r;
}

} // namespace

// Makes the query type usable as a test column; the alias hides the comma of std::pair from the
// macro.
Q_DECLARE_METATYPE(ItemsCoherencia)

class TstCoherenciaLocal : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The sheet is asked for by the row's ticker, else by its regulator id.
    void cadaFonsLlistatObreLaFitxa_data()
    {
        // The three rows split the fund universe by market and kind, so a failure names the part
        // of the catalogue whose rows do not open.
        QTest::addColumn<ItemsCoherencia>("consulta");
        QTest::newRow("spanish funds") << ItemsCoherencia{{"v", "fons"}, {"mercat", "es"}};
        QTest::newRow("european funds")
            << ItemsCoherencia{{"v", "fons"}, {"mercat", "eu"}, {"tipus", "fons"}};
        QTest::newRow("european etfs") << ItemsCoherencia{{"v", "fons"}, {"mercat", "eu"}, {"tipus", "etf"}};
    }
    void cadaFonsLlistatObreLaFitxa()
    {
        QFETCH(ItemsCoherencia, consulta);
        const QJsonArray files = filesCoherencia(consulta);
        // Guards the loop below: an empty view would otherwise pass without comparing a thing.
        QVERIFY(files.size() > 10);
        for (const QJsonValue &v : files) {
            const QJsonObject f = v.toObject();
            const QString isin = f.value("isin").toString();
            // The key is tested for presence, not for content: a row that has a ticker is looked
            // up by it, and the ISIN stands in when the key is absent. The ISIN comparison below
            // then proves that the ticker led to this fund and not to another.
            const QString t = f.contains("ticker") ? f.value("ticker").toString() : isin;
            const UniversFons::FonsLocal *fons = UniversFons::busca(t);
            QVERIFY2(fons, qPrintable(t));
            QCOMPARE(fons->isin, isin);
            // The screener's figures are the sheet's.
            if (fons->ret1y)
                QCOMPARE(f.value("r1").toDouble(), *fons->ret1y);
            else
                QVERIFY(f.value("r1").isNull());
            if (fons->ret3y)
                QCOMPARE(f.value("r3").toDouble(), *fons->ret3y);
            QCOMPARE(f.value("vol3").toDouble(), fons->vol);
        }
    }

    // A year ago a coin stood at most at its all-time high.
    void caigudaAnualNoSuperaLaDelMaxim()
    {
        const QJsonArray files = respostaCoherencia({{"v", "cripto"}}).value("files").toArray();
        QCOMPARE(files.size(), 300);
        for (const QJsonValue &v : files) {
            const QJsonObject c = v.toObject();
            // Both figures are percentage changes up to today's price, so the higher starting
            // price gives the deeper fall. With a price of 80 now, 100 a year ago and a high of
            // 160, the changes are -20 and -50, and -20 >= -50 holds. A year-ago change below the
            // other would mean a price above the all-time high.
            QVERIFY2(c.value("c1a").toDouble() >= c.value("ath").toDouble(),
                qPrintable(QStringLiteral("%1: %2 %3")
                               .arg(c.value("simbol").toString())
                               .arg(c.value("c1a").toDouble())
                               .arg(c.value("ath").toDouble())));
        }
    }
    // The joint portfolio names the quarters of the portfolios it sums, and
    // only those: the ones left out are listed apart.
    void carteraJuntaNomenaElsSeusTrimestres()
    {
        ServidorLocal servidor;
        const QJsonObject r = QJsonDocument::fromJson(
            servidor.respostaInterna(QStringLiteral("api/pantalla/gurus"), ServidorLocal::correuDemo()).cos)
                                  .object();
        const QJsonObject agg = r.value("agg").toObject();
        // Identifiers of the managers whose portfolios are left out of the sum. A set keeps a
        // repeated entry from being subtracted twice in the count at the end.
        QSet<QString> fora;
        for (const QJsonValue &v : agg.value("velles").toArray())
            fora.insert(v.toObject().value("cik").toString());
        QStringList sumats;
        for (const QJsonValue &v : r.value("resum").toArray()) {
            const QJsonObject g = v.toObject();
            // A quarter enters once, however many managers report it, and a manager left out does
            // not bring in its own. A quarter shared by a summed and an omitted portfolio is still
            // kept through the summed one.
            if (!fora.contains(g.value("cik").toString()) && !sumats.contains(g.value("period").toString()))
                sumats.append(g.value("period").toString());
        }
        QVERIFY(!sumats.isEmpty());
        QStringList periodes;
        for (const QJsonValue &v : agg.value("periodes").toArray())
            periodes.append(v.toString());
        // Both lists are sorted because the test is about which quarters are named, not about
        // their order. The comparison also fails on a quarter named twice, since the expected list
        // has no repeats.
        sumats.sort();
        periodes.sort();
        QCOMPARE(periodes, sumats);
        // Managers summed plus managers left out must give the managers listed: 12 in the summary
        // with 2 left out means 10 in the joint portfolio.
        QCOMPARE(agg.value("gestors").toInt(), r.value("resum").toArray().size() - fora.size());
    }
    // A wall is one of the map's own price rows, quoted as finely as the
    // pair, on its side of the price.
    void mursDeLiquidacioAlSeuCostat_data()
    {
        QTest::addColumn<QString>("simbol");
        // Pairs of very different price sizes, so the tolerance below, which is relative to the
        // price, is tried on large and small quotes.
        for (const char *simbol : {"BTCUSDT", "ETHUSDT", "SOLUSDT", "XRPUSDT"})
            QTest::newRow(simbol) << QString::fromLatin1(simbol);
    }
    void mursDeLiquidacioAlSeuCostat()
    {
        QFETCH(QString, simbol);
        ServidorLocal servidor;
        // The time ranges are looped inside the test instead of being rows of their own, so one
        // server serves the three of them and the failure text has to name the range.
        for (const char *rang : {"1d", "7d", "30d"}) {
            const QJsonObject r = QJsonDocument::fromJson(
                servidor
                    .respostaInterna(QStringLiteral("api/pantalla/liquidacions?simbol=%1&rang=%2")
                                         .arg(simbol, QLatin1String(rang)),
                        ServidorLocal::correuDemo())
                    .cos)
                                      .object();
            QCOMPARE(r.value("simbol").toString(), simbol);
            const double ara = r.value("ara").toDouble();
            // A missing price reads as 0, which would make the tolerance zero and let a wall above
            // the price pass its side check.
            QVERIFY(ara > 0);
            const QJsonArray files = r.value("dades").toObject().value("preus").toArray();
            for (const char *costat : {"sobre", "sota"}) {
                const QJsonObject mur = r.value(QLatin1String(costat)).toObject();
                QVERIFY2(!mur.isEmpty(), costat);
                const double preu = mur.value("preu").toDouble();
                const QString on
                    = QStringLiteral("%1 %2 %3: %4 against %5").arg(simbol, rang, costat).arg(preu).arg(ara);
                // "sobre" must lie strictly above the price and "sota" strictly below; a wall
                // exactly at the price belongs to neither.
                QVERIFY2(qstrcmp(costat, "sobre") == 0 ? preu > ara : preu < ara, qPrintable(on));
                // Distance to the nearest price row. The huge start value means that an empty list
                // of rows cannot pass as a match.
                double proper = 1e300;
                for (const QJsonValue &f : files)
                    proper = std::min(proper, std::abs(f.toDouble() - preu));
                // The tolerance is two parts in 100,000 of the price: at 50,000 a wall may differ
                // from its row by 1. A wall that close to the current price is accepted even if no
                // row matches it.
                QVERIFY2(proper <= ara * 2e-5 || std::abs(preu - ara) <= ara * 2e-5, qPrintable(on));
            }
        }
    }
    // The home screen's market sessions tell when Tokyo really opens or
    // closes: over its morning, its midday break, its afternoon, the night
    // and the weekend.
    void sessionsDeBorsa_data()
    {
        // The moments are given in UTC and Tokyo is nine hours ahead, with no summer time.
        // "minuts" counts to the next change: the close or break when open, the opening when
        // closed.
        QTest::addColumn<QDateTime>("ara");
        QTest::addColumn<bool>("obert");
        QTest::addColumn<qint64>("minuts");
        // Tokyo breaks for lunch from 11:30 to 12:30 its time (02:30 to 03:30 UTC).
        QTest::newRow("tokyo in the morning")
            << QDateTime(QDate(2026, 12, 15), QTime(1, 0), QTimeZone(0)) << true << qint64(90);
        QTest::newRow("tokyo over lunch")
            << QDateTime(QDate(2026, 12, 15), QTime(3, 0), QTimeZone(0)) << false << qint64(30);
        // 04:00 UTC is 13:00 in Tokyo; 150 minutes lead to the close at 15:30.
        QTest::newRow("tokyo in the afternoon")
            << QDateTime(QDate(2026, 12, 15), QTime(4, 0), QTimeZone(0)) << true << qint64(150);
        // 10:00 UTC is 19:00 in Tokyo; 840 minutes are 14 hours, which lead to 09:00 the next day.
        QTest::newRow("tokyo after the close")
            << QDateTime(QDate(2026, 12, 15), QTime(10, 0), QTimeZone(0)) << false << qint64(840);
        // Saturday 21:00 in Tokyo; 2160 minutes are 36 hours, so the count must pass over Sunday
        // and end on Monday at 09:00.
        QTest::newRow("tokyo at the weekend")
            << QDateTime(QDate(2026, 12, 19), QTime(12, 0), QTimeZone(0)) << false << qint64(2160);
    }
    void sessionsDeBorsa()
    {
        QFETCH(QDateTime, ara);
        QFETCH(bool, obert);
        QFETCH(qint64, minuts);
        ServidorLocal servidor;
        // Sessions are found by the name the screen shows. A name that is not there gives an empty
        // object, which reads as closed with 0 minutes and fails the row's expected count.
        const QJsonObject toquio = sessionsInici(servidor, ara).value(QStringLiteral("Tòquio"));
        QCOMPARE(toquio.value("obert").toBool(), obert);
        QCOMPARE(toquio.value("minuts").toInteger(), minuts);
    }
    // Over the whole week, hour by hour of the day (5 h steps meet every
    // hour), a closed exchange always has an opening ahead.
    void sessionsAlLlargDeLaSetmana()
    {
        ServidorLocal servidor;
        // Starting at seven minutes past keeps the samples off the full and half hours at which a
        // session changes, so a count of 0 cannot be excused as the very moment of opening or
        // closing.
        const QDateTime inici(QDate(2026, 12, 15), QTime(3, 7), QTimeZone(0));
        // 5 and 24 share no factor, so the first 24 steps already meet each hour of the day; the
        // last step, 165 hours on, completes the week with its weekend.
        for (int h = 0; h < 7 * 24; h += 5) {
            const QDateTime quan = inici.addSecs(qint64(h) * 3600);
            const auto totes = sessionsInici(servidor, quan);
            QCOMPARE(totes.size(), 3);
            for (const QJsonObject &s : totes)
                QVERIFY2(s.value("minuts").toInteger() > 0,
                    qPrintable(s.value("nom").toString() + QLatin1Char(' ') + quan.toString(Qt::ISODate)));
        }
    }
    // A sector's move is the mean of its members' moves weighted by market
    // value, and the heat map's headers, the markets overview and the home
    // screen tell the same figure for it at the same moment.
    void sectorsPonderatsATotesLesPantalles_data()
    {
        // A session under way, a weekday before the opening (07:00 in New York) and a Saturday:
        // the screens must agree on the figure whether prices are moving or standing at an earlier
        // close.
        QTest::addColumn<QDateTime>("ara");
        QTest::newRow("new york trading") << QDateTime(QDate(2026, 12, 15), QTime(18, 0), QTimeZone(0));
        QTest::newRow("before the opening") << QDateTime(QDate(2026, 12, 16), QTime(12, 0), QTimeZone(0));
        QTest::newRow("weekend") << QDateTime(QDate(2026, 12, 19), QTime(12, 0), QTimeZone(0));
    }
    void sectorsPonderatsATotesLesPantalles()
    {
        QFETCH(QDateTime, ara);
        ServidorLocal servidor;
        // One fixed clock serves the three screens. With a running clock, prices could move
        // between two reads and the exact comparisons below would fail.
        servidor.setRellotge([ara] { return ara; });
        // Sums gathered from the company boxes, so the mean is worked out here and not taken from
        // the server. A sector's entry starts at zero the first time a company names it.
        QHash<QString, std::pair<double, double>> membres; // sector -> (cap x change, cap)
        QHash<QString, double> capcaleres;
        double capTotal = 0;
        for (const QJsonValue &v :
            llegeixCoherencia(servidor, QStringLiteral("api/pantalla/mapa")).value("caixes").toArray()) {
            const QJsonObject c = v.toObject();
            if (c.value("tipus") == QLatin1String("sector"))
                capcaleres.insert(c.value("name").toString(), c.value("change").toDouble());
            if (c.value("tipus") != QLatin1String("empresa"))
                continue;
            auto &m = membres[c.value("sector").toString()];
            // Weighting by value: a company worth 300 that rises 1 % and one worth 100 that falls
            // 1 % give (300 - 100) / 400 = 0.5 %, where a plain mean would give 0.
            m.first += c.value("cap").toDouble() * c.value("change").toDouble();
            m.second += c.value("cap").toDouble();
            capTotal += c.value("cap").toDouble();
        }
        // Eleven headers and eleven sectors among the boxes; a sector without companies, or a
        // company under an unknown sector, would upset one of the two counts or the lookups below.
        QCOMPARE(capcaleres.size(), 11);
        QCOMPARE(membres.size(), 11);
        for (auto it = membres.cbegin(); it != membres.cend(); ++it) {
            const double ponderat = it->first / it->second;
            // The margin leaves room for a header rounded to two decimals, which can be off by
            // 0.005. A header that is missing reads as 0.
            QVERIFY2(std::abs(capcaleres.value(it.key()) - ponderat) <= 0.0051,
                qPrintable(QStringLiteral("%1: header %2, its boxes %3")
                               .arg(it.key())
                               .arg(capcaleres.value(it.key()))
                               .arg(ponderat)));
        }
        // Compares another screen's sector list with the map's headers, by name. The figures must
        // be exactly equal, with no tolerance: the same figure rounded in two different ways would
        // already disagree.
        auto mateixos = [&capcaleres](const QJsonArray &sectors, const char *pantalla) {
            QCOMPARE(sectors.size(), capcaleres.size());
            for (const QJsonValue &v : sectors) {
                const QJsonObject s = v.toObject();
                const QString nom = s.value("nom").toString();
                QVERIFY2(capcaleres.contains(nom), qPrintable(nom));
                QVERIFY2(s.value("canvi").toDouble() == capcaleres.value(nom),
                    qPrintable(QStringLiteral("%1 on %2: %3, on the heat map %4")
                                   .arg(nom, QLatin1String(pantalla))
                                   .arg(s.value("canvi").toDouble())
                                   .arg(capcaleres.value(nom))));
            }
        };
        mateixos(
            llegeixCoherencia(servidor, QStringLiteral("api/pantalla/mercats")).value("sectors").toArray(),
            "markets");
        const QJsonArray inici
            = llegeixCoherencia(servidor, QStringLiteral("api/pantalla/inici")).value("sectors").toArray();
        mateixos(inici, "home");
        // The home screen weighs a sector by its share of the index.
        for (const QJsonValue &v : inici) {
            const QJsonObject s = v.toObject();
            // The weight is a percentage of the value of the companies on the map: a sector worth
            // 250 out of 1000 must show 25. The margin covers a figure rounded to one decimal.
            QVERIFY2(std::abs(s.value("pes").toDouble()
                         - membres.value(s.value("nom").toString()).second / capTotal * 100)
                    <= 0.051,
                qPrintable(s.value("nom").toString()));
        }
    }
    // The screener's row of a stock and its sheet tell the same P/E at the
    // same moment, from the same price and the same statements, and the
    // same margin, return on equity, growth and day change.
    void perDelCercadorIDeLaFitxa_data()
    {
        // Trading hours and weekend are both tried for the American market because the P/E depends
        // on the price at that moment; the Spanish row covers listings that are not in dollars.
        QTest::addColumn<QDateTime>("ara");
        QTest::addColumn<QString>("mercat");
        const QDateTime obert(QDate(2026, 12, 15), QTime(18, 0), QTimeZone(0));
        const QDateTime capDeSetmana(QDate(2026, 12, 19), QTime(12, 0), QTimeZone(0));
        QTest::newRow("us trading") << obert << QStringLiteral("us");
        QTest::newRow("us at the weekend") << capDeSetmana << QStringLiteral("us");
        QTest::newRow("spain trading") << obert << QStringLiteral("es");
    }
    void perDelCercadorIDeLaFitxa()
    {
        QFETCH(QDateTime, ara);
        QFETCH(QString, mercat);
        ServidorLocal servidor;
        // The clock must be set before the first read, as the list and the sheets opened from it
        // are compared as figures of one moment.
        servidor.setRellotge([ara] { return ara; });
        const QJsonArray files
            = llegeixCoherencia(servidor, QStringLiteral("api/pantalla/cercador?v=accions&mercat=") + mercat)
                  .value("r")
                  .toObject()
                  .value("files")
                  .toArray();
        QVERIFY(files.size() >= 50);
        // The catalogue's listings in that market, as the screener takes them.
        QHash<QString, const Mercats::Instrument *> cataleg;
        // Dollar stocks make up "us"; another market takes the stocks whose ISIN starts with its
        // code in capitals, such as ES for "es", unless they are quoted in dollars. The key is the
        // short ticker the screener prints, and the full symbol is kept for opening the sheet.
        for (const Mercats::Instrument &i : Mercats::instruments())
            if (i.mena == QLatin1String("accio")
                && (mercat == QLatin1String("us")
                        ? i.moneda == QLatin1String("USD")
                        : i.moneda != QLatin1String("USD") && i.isin.startsWith(mercat.toUpper())))
                cataleg.insert(i.curt, &i);
        // Stocks to be read whatever their place in the list. They matter in the American market
        // alone; elsewhere the filter below lets each row with a catalogue listing through.
        const QStringList mostra{"MSFT", "AAPL", "KO", "JPM", "XOM", "NVDA", "JNJ", "WMT"};
        int vistes = 0, senseBenefici = 0;
        for (qsizetype k = 0; k < files.size(); ++k) {
            const QJsonObject f = files.at(k).toObject();
            const QString t = f.value("ticker").toString();
            const Mercats::Instrument *i = cataleg.value(t);
            // Rows without a catalogue listing have no sheet to compare. Of the American rows, the
            // named stocks and those at 0, 97, 194 and so on are read, which keeps the number of
            // sheets to build small.
            if (!i || (!mostra.contains(t) && k % 97 != 0 && mercat == QLatin1String("us")))
                continue;
            const QJsonObject fitxa
                = llegeixCoherencia(servidor, QStringLiteral("api/pantalla/valor?t=") + i->simbol);
            const QJsonObject d = fitxa.value("d").toObject();
            QCOMPARE(d.value("ticker").toString(), t);
            const QString qui = QStringLiteral("%1: screener %2, sheet %3");
            // No P/E is told in two ways: the screener carries a null and the sheet leaves the key
            // out. One side showing a figure while the other has none fails here, before any
            // figures are compared.
            QVERIFY2(f.value("per").isNull() == !d.contains("per"), qPrintable(t));
            senseBenefici += f.value("per").isNull();
            if (!f.value("per").isNull())
                QVERIFY2(f.value("per").toDouble() == d.value("per").toDouble(),
                    qPrintable(qui.arg(t).arg(f.value("per").toDouble()).arg(d.value("per").toDouble())));
            for (const char *clau : {"marge_net", "roe", "creix_ingressos", "creix_benefici"}) {
                const QLatin1String c(clau);
                // A figure the row does not carry is skipped. One it carries as null reads as 0,
                // and so does a key the sheet lacks, so those two agree.
                if (!f.contains(c))
                    continue;
                QVERIFY2(f.value(c).toDouble() == d.value(c).toDouble(),
                    qPrintable(qui.arg(t + QLatin1Char(' ') + c)
                                   .arg(f.value(c).toDouble())
                                   .arg(d.value(c).toDouble())));
            }
            QCOMPARE(f.value("canvi").toDouble(), fitxa.value("dia").toObject().value("canvi").toDouble());
            ++vistes;
        }
        // Guards against a loop that skipped nearly everything, for instance because tickers
        // stopped matching the catalogue. Fewer sheets are asked for outside the American market.
        QVERIFY(vistes >= (mercat == QLatin1String("us") ? 12 : 3));
        // At least one of the stocks read must have had a P/E, or the comparison of that figure
        // was not made at all.
        QVERIFY(senseBenefici < vistes);
    }
    // A fund sheet tells one story: its years of history, launch date,
    // series, months and calendar years agree, and its largest fall is at
    // least as deep as any period's and as its own drawdown chart's.
    void fitxaDeFonsCoherent()
    {
        const QList<UniversFons::FonsLocal> &tots = UniversFons::tots();
        // The checks below sit inside the loop, so an empty or cut-down universe has to fail here.
        QVERIFY(tots.size() > 1000);
        for (qsizetype k = 0; k < tots.size(); k += pasFons()) {
            const UniversFons::FonsLocal &f = tots.at(k);
            // The sheet is built straight from the fund's record, without a server, which makes
            // reading the whole universe affordable.
            const QJsonObject r = FitxaFonsLocal::fitxa(f, {});
            const QString qui = f.ticker;
            const QJsonObject m = r.value("m").toObject();
            const QJsonObject d = r.value("d").toObject();
            const QJsonArray dates = r.value("grafic_cru").toObject().value("dates").toArray();
            QVERIFY2(dates.size() > 30, qPrintable(qui));
            const QDate inici = QDate::fromString(d.value("inici").toString(), Qt::ISODate);
            const QDate darrer = QDate::fromString(dates.last().toString(), Qt::ISODate);
            QCOMPARE(dates.first().toString(), d.value("inici").toString());
            const double anys = m.value("years").toDouble();
            // Days are turned into years at 365.25, and a tenth of a year, about 36 days, is
            // allowed between the dates and the stated history.
            QVERIFY2(std::abs(double(inici.daysTo(darrer)) / 365.25 - anys) <= 0.1,
                qPrintable(QStringLiteral("%1: %2 years from %3")
                               .arg(qui)
                               .arg(anys)
                               .arg(inici.toString(Qt::ISODate))));
            const qint64 mesos = r.value("risc").toObject().value("mesos").toInteger();
            // Two months of slack cover the partial months at both ends: 5.0 years may show from
            // 58 to 62 months.
            QVERIFY2(std::abs(double(mesos) - anys * 12) <= 2,
                qPrintable(QStringLiteral("%1: %2 months in %3 years").arg(qui).arg(mesos).arg(anys)));
            // Counts calendar years touched, not years elapsed: a series from November 2019 to
            // March 2024 has six entries, 2019 and 2024 being partial ones.
            QCOMPARE(r.value("per_any").toArray().size(), darrer.year() - inici.year() + 1);

            const double maxDd = m.value("max_dd").toDouble();
            for (const QJsonValue &v : r.value("finestres").toArray())
                QVERIFY2(v.toObject().value("dd").toDouble() >= maxDd - 0.011,
                    qPrintable(QStringLiteral("%1: %2 %3 against %4")
                                   .arg(qui, v.toObject().value("nom").toString())
                                   .arg(v.toObject().value("dd").toDouble())
                                   .arg(maxDd)));
            // Starts at 0 because a drawdown is zero at a peak and negative below it. A fund that
            // has not fallen keeps 0, which its stated largest fall must then match.
            double pitjor = 0;
            for (const QJsonValue &v : r.value("sota_aigua_cru").toArray())
                pitjor = std::min(pitjor, v.toDouble());
            QVERIFY2(std::abs(pitjor - maxDd) <= 0.011,
                qPrintable(QStringLiteral("%1: chart %2 against %3").arg(qui).arg(pitjor).arg(maxDd)));
            // The drawdown series is drawn against the same dates as the values, so both need one
            // entry per date.
            QCOMPARE(r.value("sota_aigua_cru").toArray().size(), dates.size());
        }
    }
    // A fund's top ten and a stock's "funds that hold it" tell the same
    // holdings, with the same weights, both ways.
    void posicionsEnTotsDosSentits()
    {
        ServidorLocal servidor;
        // Sheets are kept once built, because the same funds and stocks come up again and again
        // among the holdings and building each anew would multiply the cost.
        QHash<QString, QJsonObject> fulls; // by ISIN
        QHash<QString, QJsonObject> valors; // by ticker
        auto fitxaValor = [&](const QString &t) {
            if (!valors.contains(t))
                valors.insert(t,
                    QJsonDocument::fromJson(servidor
                                                .respostaInterna(QStringLiteral("api/pantalla/valor?t=") + t,
                                                    ServidorLocal::correuDemo())
                                                .cos)
                        .object());
            return valors.value(t);
        };
        // An empty result means that the fund's top ten does not name the stock, which a weight of
        // 0 could not tell apart from a real entry.
        auto pesA = [](const QJsonObject &fitxaFons, const QString &t) -> std::optional<double> {
            for (const QJsonValue &p : fitxaFons.value("d").toObject().value("posicions").toArray())
                if (p.toObject().value("simbol").toString() == t)
                    return p.toObject().value("pes").toDouble();
            return std::nullopt;
        };
        const QList<UniversFons::FonsLocal> &tots = UniversFons::tots();
        // A quarter of the universe per step spreads the sample over the catalogue: four funds, or
        // five when the number of funds does not divide by four.
        for (qsizetype k = 0; k < tots.size(); k += tots.size() / 4) {
            const UniversFons::FonsLocal &f = tots.at(k);
            const QJsonObject fitxa = FitxaFonsLocal::fitxa(f, {});
            const QJsonArray posicions = fitxa.value("d").toObject().value("posicions").toArray();
            QCOMPARE(posicions.size(), 10);
            for (const QJsonValue &p : posicions) {
                const QString t = p.toObject().value("simbol").toString();
                const QJsonObject tenen = fitxaValor(t).value("fons_que_la_tenen").toObject();
                const QJsonArray files = tenen.value("files").toArray();
                QVERIFY2(tenen.value("n").toInteger() >= 1, qPrintable(t));
                bool hiEs = false;
                double menor = 1e9;
                for (const QJsonValue &v : files) {
                    const QJsonObject fila = v.toObject();
                    const QString isin = fila.value("isin").toString();
                    hiEs = hiEs || isin == f.isin;
                    menor = std::min(menor, fila.value("pes").toDouble());
                    const UniversFons::FonsLocal *altre = UniversFons::busca(isin);
                    QVERIFY2(altre, qPrintable(isin));
                    // The way back: each fund the stock names is opened, and its own top ten must
                    // name the stock with the same weight. The fund under test goes through this
                    // as well when it is listed.
                    if (!fulls.contains(isin))
                        fulls.insert(isin, FitxaFonsLocal::fitxa(*altre, {}));
                    const std::optional<double> pes = pesA(fulls.value(isin), t);
                    QVERIFY2(
                        pes, qPrintable(QStringLiteral("%1 names %2, which does not hold it").arg(t, isin)));
                    QCOMPARE(*pes, fila.value("pes").toDouble());
                }
                // The list of holders is cut at eight. A fund may be absent only if the list is
                // full and its weight is no higher than the smallest shown: with 5.2 as the
                // smallest, a fund at 4.9 may be left out and one at 6.0 may not.
                QVERIFY2(hiEs || (files.size() == 8 && p.toObject().value("pes").toDouble() <= menor),
                    qPrintable(QStringLiteral("%1 does not name %2").arg(t, f.isin)));
            }
        }
    }
    // The regulator's quarters are the fund's own: four in a row compound to
    // the year they span on the sheet's own values.
    void trimestresComponenLAny()
    {
        int vistos = 0;
        const QList<UniversFons::FonsLocal> &tots = UniversFons::tots();
        for (qsizetype k = 0; k < tots.size(); k += pasFons()) {
            const UniversFons::FonsLocal &f = tots.at(k);
            // Funds with a Spanish ISIN are the ones whose regulator figures are read here. Those
            // with fewer than four quarters do not span a year and are passed over.
            if (!f.isin.startsWith(QLatin1String("ES")))
                continue;
            const QJsonObject r = FitxaFonsLocal::fitxa(f, {});
            const QJsonArray trimestres = r.value("cnmv").toObject().value("trimestres").toArray();
            if (trimestres.size() < 4)
                continue;
            const QJsonObject serie = r.value("grafic_cru").toObject();
            const QJsonArray dates = serie.value("dates").toArray(), valors = serie.value("valors").toArray();
            // The value on a day is the last one dated on or before it, so a month that ends on a
            // weekend takes the Friday before. The scan keeps the latest match and relies on dates
            // in rising order; a day before the series begins gives 0.
            auto valorA = [&](const QDate &fins) {
                double v = 0;
                for (qsizetype k = 0; k < dates.size(); ++k)
                    if (QDate::fromString(dates.at(k).toString(), Qt::ISODate) <= fins)
                        v = valors.at(k).toDouble();
                return v;
            };
            // Returns compound and do not add up: quarters of 2, 1, -1 and 3 % give 1.02 x 1.01 x
            // 0.99 x 1.03 = 1.0505, a year of about 5.05 %.
            double composta = 1;
            for (int k = 0; k < 4; ++k)
                composta *= 1 + trimestres.at(k).toObject().value("rent").toDouble() / 100;
            // The first quarter in the list is taken as the latest one, and the year measured ends
            // with it. Its name starts with the year and goes on with the month: "202609" is
            // September 2026.
            const QString periode = trimestres.at(0).toObject().value("periode").toString();
            // The last day of a month is found as the day before the first of the next, which
            // handles months of any length. "202609" gives 30 September 2026 here and 30 September
            // 2025 for the start below.
            const QDate fi
                = QDate(periode.left(4).toInt(), periode.mid(4).toInt(), 1).addMonths(1).addDays(-1);
            const QDate inici = QDate(fi.year() - 1, fi.month(), 1).addMonths(1).addDays(-1);
            // Fails when the series does not reach back to the start of the year, and keeps the
            // division below from dividing by zero.
            QVERIFY(valorA(inici) > 0);
            const double any = valorA(fi) / valorA(inici);
            // Both sides are growth factors, so the difference is multiplied by 100 to compare in
            // percentage points; 0.05 leaves room for quarters that were rounded before being
            // compounded.
            QVERIFY2(std::abs((composta - any) * 100) <= 0.05,
                qPrintable(QStringLiteral("%1 %2: quarters %3 %, year %4 %")
                               .arg(f.isin, periode)
                               .arg((composta - 1) * 100)
                               .arg((any - 1) * 100)));
            ++vistos;
        }
        // The limit shrinks with the sampling: more than 100 funds on a full run, more than 10
        // when one fund in ten is read. Without it, the test would pass if the quarters vanished
        // from the sheets.
        QVERIFY(vistos > 100 / pasFons());
    }
    // A security sheet tells one story: the ratios' earnings and margins are
    // the statements' twelve months, its yearly accounts are the statements'
    // years, and the last four reported quarters add up to the same earnings.
    void fitxaDeValorCoherent_data()
    {
        QTest::addColumn<QString>("t");
        for (const char *t : {"MSFT", "AAPL", "KO", "JPM", "XOM", "NVDA", "JNJ", "WMT"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    void fitxaDeValorCoherent()
    {
        QFETCH(QString, t);
        ServidorLocal servidor;
        auto llegeix = [&servidor](const QString &cami) {
            return QJsonDocument::fromJson(servidor.respostaInterna(cami, ServidorLocal::correuDemo()).cos)
                .object();
        };
        const QJsonObject f = llegeix(QStringLiteral("api/financers?t=") + t).value("f").toObject();
        const QJsonObject ttm = f.value("ttm").toObject(), ttmRatios = f.value("ttm_ratios").toObject();
        // Asked for by key, because missing earnings would read as 0 and could then agree with a
        // sheet that lacks them too.
        QVERIFY(ttm.contains("bpa"));
        const QJsonObject fitxa = llegeix(QStringLiteral("api/pantalla/valor?t=") + t);
        const QJsonObject d = fitxa.value("d").toObject();
        const double bpa = ttm.value("bpa").toDouble();
        QCOMPARE(d.value("bpa").toDouble(), bpa);
        // A price over a loss or over zero is no P/E, so the ratio is checked for positive
        // earnings alone. At a price of 300 and earnings of 12 a share the sheet must show 25,
        // within 0.06 for rounding.
        if (bpa > 0)
            QVERIFY2(std::abs(d.value("per").toDouble() - d.value("preu").toDouble() / bpa) <= 0.06,
                qPrintable(QStringLiteral("P/E %1, price %2, EPS %3")
                               .arg(d.value("per").toDouble())
                               .arg(d.value("preu").toDouble())
                               .arg(bpa)));
        // Margins are compared in percentage points, with room for a sheet that rounds to one
        // decimal.
        for (const char *marge : {"marge_brut", "marge_explotacio", "marge_net"})
            QVERIFY2(std::abs(d.value(QLatin1String(marge)).toDouble()
                         - ttmRatios.value(QLatin1String(marge)).toDouble())
                    <= 0.051,
                marge);
        const QJsonArray compte = d.value("compte").toArray();
        QVERIFY(!compte.isEmpty());
        const QJsonArray benefici = f.value("files").toObject().value("benefici").toArray();
        // Both lists must end on the same year, so a change of order or an extra year on one side
        // shows up as a different net income.
        QCOMPARE(compte.last().toObject().value("Net Income").toDouble(), benefici.last().toDouble());

        // The peers' row for the company repeats its return profile.
        QHash<QString, double> perfil;
        // The return profile is keyed by the period's Spanish-style label, which the table below
        // pairs with the peers' column names. Labels and columns are matched as text, so both have
        // to change together.
        for (const QJsonValue &v : fitxa.value("perfil").toObject().value("terminis").toArray())
            perfil.insert(v.toObject().value("clau").toString(), v.toObject().value("pct").toDouble());
        const QJsonArray parells = llegeix(QStringLiteral("api/comparables?t=") + t)
                                       .value("c")
                                       .toObject()
                                       .value("files")
                                       .toArray();
        // The company's own row among its peers is found by its flag and not by its place, so the
        // peers may come in any order. Reaching the end means the company is missing from its own
        // comparison.
        const auto aquesta = std::find_if(parells.begin(), parells.end(),
            [](const QJsonValue &v) { return v.toObject().value("aquesta").toBool(); });
        QVERIFY(aquesta != parells.end());
        const std::pair<const char *, const char *> terminis[]
            = {{"Perf.1M", "1 mes"}, {"Perf.Y", "1 any"}, {"Perf.3Y", "3 anys"}, {"Perf.5Y", "5 anys"}};
        for (const auto &[clau, nom] : terminis) {
            // The label is checked first because an unknown one would read as 0, which a flat or
            // missing figure in the peers' row could match.
            QVERIFY2(perfil.contains(QString::fromUtf8(nom)), nom);
            QCOMPARE(aquesta->toObject().value(QLatin1String(clau)).toDouble(),
                perfil.value(QString::fromUtf8(nom)));
        }

        const QJsonArray resultats
            = llegeix(QStringLiteral("api/resultats-valor?t=") + t).value("files").toArray();
        // The four rows summed below are taken by position and have to exist; a missing row would
        // add 0 and look like a quarter without earnings.
        QVERIFY(resultats.size() >= 4);
        double suma = 0;
        for (int k = 0; k < 4; ++k)
            suma += resultats.at(k).toObject().value("bpa").toDouble();
        // The four quarters and the twelve months are rounded apart, so they may differ by a cent:
        // quarters of 2.10, 2.25, 2.40 and 2.55 give 9.30, and a yearly figure of 9.31 still
        // passes.
        QVERIFY2(std::abs(suma - bpa) <= 0.011,
            qPrintable(QStringLiteral("four quarters %1, twelve months %2").arg(suma).arg(bpa)));
    }
};

QTEST_GUILESS_MAIN(TstCoherenciaLocal)
#include "tst_coherencialocal.moc"
