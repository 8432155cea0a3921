// The stand-in's screener: each filter narrows the rows it names, the order
// and page asked for are applied and echoed, the Spanish funds' long returns
// fill in over three loads, and the source-down switch marks other markets.

#include "RespostaCercador.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <functional>

namespace {

// Calls the screener in-process and unwraps the object under "r"; an answer without that key gives
// an empty object, whose counts read 0 and whose lists are empty. The defaults stand for a source
// that is up and for load 3, at which calculant() finds no Spanish row still computing, so the
// tests that leave them out see finished figures.
QJsonObject r(const QList<std::pair<QString, QString>> &items, bool errorFont = false, int carrega = 3)
{
    QUrlQuery q;
    for (const auto &[k, v] : items)
        q.addQueryItem(k, v);
    return respostaCercador(q, errorFont, carrega).value("r").toObject();
}

using Items = QList<std::pair<QString, QString>>;


} // namespace

// Lets addColumn and QFETCH carry a query as one column. The alias is needed because the macro
// would split its argument at the comma inside std::pair.
Q_DECLARE_METATYPE(Items)

class TstCercadorLocal : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void univers()
    {
        const QJsonObject us = r({{"v", "accions"}});
        QCOMPARE(us.value("files").toArray().size(), 503);
        QCOMPARE(us.value("pagines").toInt(), 1);
        QCOMPARE(us.value("mercat").toString(), QStringLiteral("us"));
        QCOMPARE(us.value("ordre").toString(), QStringLiteral("cap"));
        qint64 accions = 0;
        // Asks market by market with the codes the answer itself lists. A listed market that
        // matches nothing adds 0, so a lost market shows as a sum below the band.
        for (const QJsonValue &m : us.value("mercats").toArray())
            accions += r({{"v", "accions"}, {"mercat", m.toObject().value("codi").toString()}}).value("n").toInteger();
        QVERIFY(accions >= 9500 && accions <= 10500);
        const qint64 fons = r({{"v", "fons"}, {"mercat", "es"}}).value("total").toInteger()
            + r({{"v", "fons"}, {"tipus", "fons"}}).value("n").toInteger()
            + r({{"v", "fons"}, {"tipus", "etf"}}).value("n").toInteger();
        QVERIFY(fons >= 3800 && fons <= 4200);
        QCOMPARE(r({{"v", "cripto"}}).value("files").toArray().size(), 300);
    }

    // Every row of the answer meets the filter; the answer is narrower.
    void filtres_data()
    {
        // The filter under test must be the last pair of the query, because filtres() drops that
        // pair to get the unfiltered answer. An infinite bound leaves its side open.
        QTest::addColumn<Items>("consulta");
        QTest::addColumn<QString>("camp");
        QTest::addColumn<double>("minim");
        QTest::addColumn<double>("maxim");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("per") << Items{{"v", "accions"}, {"per", "15"}} << "per" << -inf << 15.0;
        QTest::newRow("roe") << Items{{"v", "accions"}, {"mercat", "de"}, {"roe", "20"}} << "roe" << 20.0 << inf;
        // A decimal comma must read as a decimal point: "12,5" has to filter at 12.5.
        QTest::newRow("marge amb coma") << Items{{"v", "accions"}, {"marge", "12,5"}} << "marge_net" << 12.5 << inf;
        // The filter is given in thousands of millions and the row in units: 100 becomes 1e11.
        QTest::newRow("cap") << Items{{"v", "accions"}, {"cap", "100"}} << "cap" << 1e11 << inf;
        QTest::newRow("ter") << Items{{"v", "fons"}, {"ter", "0.5"}} << "ter" << -inf << 0.5;
        QTest::newRow("vol es") << Items{{"v", "fons"}, {"mercat", "es"}, {"vol", "3"}} << "vol3" << -inf << 3.0;
        QTest::newRow("r1") << Items{{"v", "fons"}, {"r1", "10"}} << "r1" << 10.0 << inf;
        QTest::newRow("c7d_max") << Items{{"v", "cripto"}, {"c7d_max", "-10"}} << "c7d" << -inf << -10.0;
        QTest::newRow("ath_min") << Items{{"v", "cripto"}, {"ath_min", "-10"}} << "ath" << -10.0 << inf;
    }
    void filtres()
    {
        QFETCH(Items, consulta);
        QFETCH(QString, camp);
        QFETCH(double, minim);
        QFETCH(double, maxim);
        const QJsonObject amb = r(consulta);
        Items sense = consulta;
        sense.removeLast();
        // The strict comparison fails a filter that is ignored as well as one that every row
        // happens to meet.
        QVERIFY(amb.value("n").toInteger() < r(sense).value("n").toInteger());
        const QJsonArray files = amb.value("files").toArray();
        QVERIFY(!files.isEmpty());
        for (const QJsonValue &f : files) {
            const QJsonValue v = f.toObject().value(camp);
            QVERIFY2(v.isDouble() && v.toDouble() >= minim && v.toDouble() <= maxim, qPrintable(camp));
        }
        // A value that is no number is no filter.
        Items brossa = sense;
        brossa.append({consulta.last().first, QStringLiteral("molts")});
        QCOMPARE(r(brossa).value("n").toInteger(), r(sense).value("n").toInteger());
    }

    // The order asked for is applied and echoed; pages follow it.
    void ordreIPagina()
    {
        const QJsonObject p1 = r({{"v", "accions"}, {"mercat", "fr"}, {"ordre", "div"}});
        const QJsonObject p2 = r({{"v", "accions"}, {"mercat", "fr"}, {"ordre", "div"}, {"p", "2"}});
        QCOMPARE(p1.value("ordre").toString(), QStringLiteral("div"));
        QCOMPARE(p2.value("pagina").toInt(), 2);
        // With more than two pages, page 2 is an inner page and page 1 must be full.
        QVERIFY(p1.value("pagines").toInt() > 2);
        QCOMPARE(p1.value("files").toArray().size(), 50);
        const QJsonArray a = p1.value("files").toArray(), b = p2.value("files").toArray();
        for (qsizetype i = 1; i < a.size(); ++i)
            QVERIFY(a.at(i - 1).toObject().value("div").toDouble() >= a.at(i).toObject().value("div").toDouble());
        // The last row of page 1 against the first of page 2 shows that sorting comes before
        // paging; sorting inside a page would pass the loop above and fail here.
        QVERIFY(a.last().toObject().value("div").toDouble() >= b.first().toObject().value("div").toDouble());
        // Beyond the last page: the last one.
        const QJsonObject fora = r({{"v", "accions"}, {"mercat", "fr"}, {"p", "999"}});
        QCOMPARE(fora.value("pagina").toInt(), fora.value("pagines").toInt());
        // An unknown key: the backend's default order.
        QCOMPARE(r({{"v", "fons"}, {"ordre", "x"}}).value("ordre").toString(), QStringLiteral("patrimoni"));
    }

    void calculant()
    {
        const Items es{{"v", "fons"}, {"mercat", "es"}};
        qint64 abans = std::numeric_limits<qint64>::max();
        // Loads 0, 1 and 2 must each leave fewer rows computing than the one before, yet still
        // some; the largest qint64 lets the first load pass.
        for (int k = 0; k < 3; ++k) {
            const qint64 c = r(es, false, k).value("calculant").toInteger();
            QVERIFY(c > 0 && c < abans);
            abans = c;
        }
        QCOMPARE(r(es, false, 3).value("calculant").toInteger(), 0);
        QCOMPARE(r({{"v", "fons"}}, false, 0).value("calculant").toInteger(), 0);
        // Rows still computing carry no long returns.
        const QJsonObject primer = r(es, false, 0).value("files").toArray().first().toObject();
        // isNull() is false for a key that is absent, so the row has to carry both returns as
        // explicit nulls.
        QVERIFY(primer.value("r3").isNull() && primer.value("r5").isNull());
    }

    void fontCaiguda()
    {
        // The switch must mark the German market and spare the default one, and the same German
        // query must be clean of the error once the switch is off.
        QVERIFY(r({{"v", "accions"}, {"mercat", "de"}}, true).contains("error"));
        QVERIFY(!r({{"v", "accions"}}, true).contains("error"));
        QVERIFY(!r({{"v", "accions"}, {"mercat", "de"}}, false).contains("error"));
    }
};

// Supplies a main() with no GUI application, so the test runs without a display. The moc include
// has to follow the class, since a Q_OBJECT class declared in a .cpp file gets its meta-object
// code that way.
QTEST_GUILESS_MAIN(TstCercadorLocal)
#include "tst_cercadorlocal.moc"
