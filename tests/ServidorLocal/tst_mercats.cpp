// The stand-in's markets: trading hours with their summer time, bars that
// follow them, and pages of history that fit together.

#include "Mercats.h"

#include <QDateTime>
#include <QTest>
#include <QTimeZone>

using namespace Mercats;

namespace {

qint64 utc(int any, int mes, int dia, int hora, int minut = 0)
{
    return QDateTime(QDate(any, mes, dia), QTime(hora, minut), QTimeZone::utc()).toSecsSinceEpoch();
}

const Instrument &instr(const char *simbol)
{
    return *busca(QString::fromLatin1(simbol));
}

Marc marc(const char *codi)
{
    return *llegeixMarc(QString::fromLatin1(codi));
}

// New York's wall-clock time of a moment, by the system's time zone data.
QTime horaNY(qint64 t)
{
    return QDateTime::fromSecsSinceEpoch(t, QTimeZone("America/New_York")).time();
}

} // namespace

class TestMercats : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sessions_data()
    {
        QTest::addColumn<QString>("simbol");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QTime>("obre"); // UTC; invalid: closed
        QTest::addColumn<QTime>("tanca");
        QTest::newRow("New York, winter")
            << "NASDAQ:AAPL" << QDate(2026, 1, 14) << QTime(14, 30) << QTime(21, 0);
        QTest::newRow("New York, summer")
            << "NASDAQ:AAPL" << QDate(2026, 7, 15) << QTime(13, 30) << QTime(20, 0);
        // The United States change their clocks two weeks before Europe.
        QTest::newRow("New York, after the US change")
            << "INDEX:SPX" << QDate(2026, 3, 9) << QTime(13, 30) << QTime(20, 0);
        QTest::newRow("New York, last day before it")
            << "INDEX:SPX" << QDate(2026, 3, 6) << QTime(14, 30) << QTime(21, 0);
        QTest::newRow("Madrid, same day") << "BME:SAN" << QDate(2026, 3, 9) << QTime(8, 0) << QTime(16, 30);
        QTest::newRow("Madrid, summer") << "BME:SAN" << QDate(2026, 7, 15) << QTime(7, 0) << QTime(15, 30);
        QTest::newRow("Saturday") << "NASDAQ:AAPL" << QDate(2026, 3, 14) << QTime() << QTime();
        QTest::newRow("crypto has no sessions")
            << "BINANCEF:BTCUSDT" << QDate(2026, 3, 18) << QTime() << QTime();
    }
    void sessions()
    {
        QFETCH(QString, simbol);
        QFETCH(QDate, data);
        QFETCH(QTime, obre);
        QFETCH(QTime, tanca);
        const auto s = sessio(*busca(simbol), QDate(1970, 1, 1).daysTo(data));
        QCOMPARE(s.has_value(), obre.isValid());
        if (!s)
            return;
        QCOMPARE(s->first, QDateTime(data, obre, QTimeZone::utc()).toSecsSinceEpoch());
        QCOMPARE(s->second, QDateTime(data, tanca, QTimeZone::utc()).toSecsSinceEpoch());
    }

    void obertures_data()
    {
        QTest::addColumn<QString>("simbol");
        QTest::addColumn<qint64>("moment");
        QTest::addColumn<bool>("obert");
        QTest::newRow("crypto on Sunday") << "BINANCE:SOLUSDT" << utc(2026, 3, 15, 3) << true;
        QTest::newRow("currency, Friday 16:59 NY") << "FX:EURUSD" << utc(2026, 3, 20, 20, 59) << true;
        QTest::newRow("currency, Friday 17:00 NY") << "FX:EURUSD" << utc(2026, 3, 20, 21, 0) << false;
        QTest::newRow("currency, Saturday") << "FX:EURUSD" << utc(2026, 3, 21, 12) << false;
        QTest::newRow("currency, Sunday 16:59 NY") << "FX:EURUSD" << utc(2026, 3, 22, 20, 59) << false;
        QTest::newRow("currency, Sunday 17:00 NY") << "FX:EURUSD" << utc(2026, 3, 22, 21, 0) << true;
        QTest::newRow("stock before the open") << "NASDAQ:AAPL" << utc(2026, 3, 18, 13, 29) << false;
        QTest::newRow("stock at the open") << "NASDAQ:AAPL" << utc(2026, 3, 18, 13, 30) << true;
        QTest::newRow("stock at the close") << "NASDAQ:AAPL" << utc(2026, 3, 18, 20, 0) << false;
    }
    void obertures()
    {
        QFETCH(QString, simbol);
        QFETCH(qint64, moment);
        QFETCH(bool, obert);
        QCOMPARE(Mercats::obert(*busca(simbol), moment), obert);
    }

    // Intraday bars of a stock open on the session's grid, inside its hours,
    // on weekdays only: a whole session of minutes is 390 bars.
    void barresDeSessio()
    {
        const qint64 ara = utc(2026, 3, 18, 22); // after Wednesday's close
        const Pagina minuts = veles(instr("NASDAQ:AAPL"), marc("1m"), ara, ara, 1000);
        QCOMPARE(minuts.veles.size(), 1000);
        QVERIFY(minuts.enrere);
        int delDimecres = 0;
        for (const Candle &c : minuts.veles) {
            const QDateTime t = QDateTime::fromSecsSinceEpoch(c.time, QTimeZone("America/New_York"));
            QVERIFY2(t.date().dayOfWeek() <= 5, qPrintable(t.toString(Qt::ISODate)));
            QVERIFY2(
                t.time() >= QTime(9, 30) && t.time() < QTime(16, 0), qPrintable(t.toString(Qt::ISODate)));
            delDimecres += t.date() == QDate(2026, 3, 18);
        }
        QCOMPARE(delDimecres, 390);

        const Pagina hores = veles(instr("NASDAQ:AAPL"), marc("1h"), ara, ara, 7);
        QCOMPARE(horaNY(hores.veles.first().time), QTime(9, 30));
        QCOMPARE(horaNY(hores.veles.last().time), QTime(15, 30));
        // The last hour of the session lasts half an hour: it closes at 16:00.
        QCOMPARE(hores.veles.last().close, preu(instr("NASDAQ:AAPL"), utc(2026, 3, 18, 20)));

        const Pagina dies = veles(instr("NASDAQ:AAPL"), marc("1D"), ara, ara, 30);
        for (const Candle &c : dies.veles)
            QVERIFY(QDateTime::fromSecsSinceEpoch(c.time, QTimeZone::utc()).date().dayOfWeek() <= 5);
        const Pagina cripto = veles(instr("BINANCEF:BTCUSDT"), marc("1D"), ara, ara, 30);
        QCOMPARE(cripto.veles.size(), 30); // every day of the week
        QCOMPARE(cripto.veles.last().time, utc(2026, 3, 18, 0));
    }

    // Two pages asked one after the other, the second up to the first's
    // oldest bar, give the bars that one page twice as long gives.
    void pagines_data()
    {
        QTest::addColumn<QString>("simbol");
        QTest::addColumn<QString>("codi");
        QTest::newRow("crypto, minute") << "BINANCEF:BTCUSDT"
                                        << "1m";
        QTest::newRow("stock, 5 minutes over a weekend") << "NASDAQ:MSFT"
                                                         << "5m";
        QTest::newRow("currency, 15 minutes") << "FX:EURUSD"
                                              << "15m";
        QTest::newRow("Madrid, day") << "BME:SAN"
                                     << "1D";
        QTest::newRow("index, week") << "INDEX:SPX"
                                     << "1W";
        QTest::newRow("gold, month") << "COMEX:GC1!"
                                     << "1M";
    }
    void pagines()
    {
        QFETCH(QString, simbol);
        QFETCH(QString, codi);
        const Instrument &i = *busca(simbol);
        const Marc m = *llegeixMarc(codi);
        const qint64 ara = utc(2026, 3, 16, 14, 7); // Monday, 10:07 in New York
        const Pagina nova = veles(i, m, ara, ara, 40);
        const Pagina vella = veles(i, m, nova.veles.first().time - 1, ara, 40);
        const Pagina tota = veles(i, m, ara, ara, 80);
        QCOMPARE(vella.veles + nova.veles, tota.veles);
        QVERIFY(nova.enrere && vella.enrere);
        // The bar being made ends now: its close is the price now.
        QCOMPARE(nova.veles.last().close, preu(i, darrerMoment(i, ara)));
        for (const Candle &c : tota.veles) {
            QVERIFY(c.low <= std::min(c.open, c.close) && c.high >= std::max(c.open, c.close));
            // Only a bar opening this very second may have traded nothing yet.
            QVERIFY(c.low > 0 && (c.volume > 0 || c.time == ara));
        }
    }

    void principiDeLaHistoria()
    {
        const Pagina p
            = veles(instr("NASDAQ:AAPL"), marc("1D"), iniciHistoria + 10 * 86400, utc(2026, 3, 18, 22), 500);
        QVERIFY(!p.enrere);
        QCOMPARE(p.veles.first().time, utc(2010, 1, 1, 0)); // a Friday
        QCOMPARE(p.veles.at(1).time, utc(2010, 1, 4, 0)); // then Monday
        QVERIFY(veles(instr("NASDAQ:AAPL"), marc("1D"), iniciHistoria - 1, utc(2026, 3, 18, 22), 500)
                    .veles.isEmpty());
    }

    // A day's change is measured against the previous session's close.
    void referencies()
    {
        const Instrument &aapl = instr("NASDAQ:AAPL");
        const qint64 dilluns = utc(2026, 3, 16, 15);
        QCOMPARE(referenciaDia(aapl, dilluns), preu(aapl, utc(2026, 3, 13, 20))); // Friday's close
        const qint64 dissabte = utc(2026, 3, 14, 12);
        QCOMPARE(darrerMoment(aapl, dissabte), utc(2026, 3, 13, 20));
        QCOMPARE(referenciaDia(aapl, dissabte), preu(aapl, utc(2026, 3, 12, 20))); // Thursday's close
        QCOMPARE(darrerMoment(instr("FX:EURUSD"), dissabte), utc(2026, 3, 13, 21)); // Friday 17:00 NY
        QCOMPARE(darrerMoment(instr("BINANCE:BTCUSDT"), dissabte), dissabte);
    }
};

QTEST_GUILESS_MAIN(TestMercats)
#include "tst_mercats.moc"
