// The rules of the today and home screens that do not draw: short dates,
// headline times, the home subscription, the tiles' figures and the live
// repricing of the today record.

#include "Avui/ReglesAvui.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace ReglesAvui;

// Slots with a `_data` partner run once per row of that table. The others build their records in
// code or decode them from JSON, then compare what the `ReglesAvui` functions return.
class TstReglesAvui : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dataCurta_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("curta");
        QTest::newRow("iso") << "2025-03-07"
                             << "07/03";
        // The time after the day is dropped, so this row gives the same text as the plain date.
        QTest::newRow("amb hora") << "2025-03-07T10:00"
                                  << "07/03";
        // Text that is not year-month-day comes back whole, with its year kept.
        QTest::newRow("ja curta") << "07/03/2025"
                                  << "07/03/2025";
        QTest::newRow("paraula") << "demà"
                                 << "demà";
    }
    void dataCurta()
    {
        QFETCH(QString, text);
        QFETCH(QString, curta);
        // The qualifier is needed: inside the class the plain name would find this slot, not the
        // function.
        QCOMPARE(ReglesAvui::dataCurta(text), curta);
    }

    void horaTitular_data()
    {
        QTest::addColumn<QString>("quan");
        QTest::addColumn<bool>("te");
        QTest::addColumn<bool>("avui");
        const QDateTime ara = QDateTime::currentDateTime();
        const QDateTime mati(ara.date(), QTime(9, 30));
        // The offset is written into the text on purpose, because a local time in ISO form carries
        // no zone and would be refused like the "sense zona" row.
        QTest::newRow("avui") << mati.toOffsetFromUtc(mati.offsetFromUtc()).toString(Qt::ISODate) << true
                              << true;
        // Yesterday at 9:30 is given in UTC instead, so a zone mark of the other kind is read too.
        QTest::newRow("ahir") << mati.addDays(-1).toUTC().toString(Qt::ISODate) << true << false;
        // A zone alone is not enough: without seconds there is no headline time.
        QTest::newRow("sense segons") << QStringLiteral("2025-03-07T10:00Z") << false << false;
        QTest::newRow("sense zona") << QStringLiteral("2025-03-07T10:00:00") << false << false;
        QTest::newRow("no iso") << QStringLiteral("ahir al vespre") << false << false;
    }
    void horaTitular()
    {
        QFETCH(QString, quan);
        QFETCH(bool, te);
        QFETCH(bool, avui);
        // A fixed C locale keeps the short time format independent of the machine's settings.
        const QLocale loc(QLocale::C);
        const auto h = ReglesAvui::horaTitular(quan, QDateTime::currentDateTime(), loc);
        QCOMPARE(h.has_value(), te);
        if (h && avui)
            QCOMPARE(*h, loc.toString(QTime(9, 30), QLocale::ShortFormat));
        // An older headline shows a date, and only its slash is checked.
        if (h && !avui)
            QVERIFY(h->contains(QLatin1Char('/')));
        Titular t;
        t.quan = quan;
        // With nothing but `quan` set, the headline's meta text is the time alone, or empty when
        // there is none.
        QCOMPARE(metaTitular(t, QDateTime::currentDateTime(), loc), h.value_or(QString()));
    }

    // The first 45 tiles in group order, a ticker listed twice once.
    void parells()
    {
        QJsonArray grups;
        for (int g = 0; g < 3; ++g) {
            QJsonArray files;
            // Tickers run from T0 to T59, except that the first tile of G1 repeats T0, so T20 does
            // not occur.
            for (int k = 0; k < 20; ++k)
                files.append(
                    QJsonObject{{"ticker", QStringLiteral("T%1").arg(g == 1 && k == 0 ? 0 : g * 20 + k)}});
            grups.append(QJsonArray{QStringLiteral("G%1").arg(g), files});
        }
        const QJsonObject o{{"grups", grups}, {"del_dia", QJsonArray{}}, {"de_la_setmana", QJsonArray{}},
            {"avui", "d"}, {"titulars", QJsonArray{}}, {"fonts", QJsonArray{}},
            {"moneda", QJsonObject{{"codi", "EUR"}, {"simbol", "€"}}}};
        const auto p = descodificaJson<PantallaInici>(QJsonDocument(o).toJson());
        const auto r = parellsInici(p);
        // The limit counts tiles before duplicates are merged: 20 + 20 + 5 tiles end at T44, and
        // the repeated T0 leaves 44 keys. Counting distinct tickers instead would let T45 in.
        QCOMPARE(r.size(), 44);
        QVERIFY(r.contains(QStringLiteral("T44")));
        QVERIFY(!r.contains(QStringLiteral("T45")));
        QCOMPARE(r.value(QStringLiteral("T3")), QStringLiteral("T3"));
    }

    void figuresRajola()
    {
        RajolaInici r;
        r.ticker = QStringLiteral("A");
        r.preu = 10;
        r.dia = 1;
        r.canvis = QMap<QString, std::optional<double>>{{QStringLiteral("setmana"), 4.0}};
        Tic t;
        t.preu = 11;
        t.canvi = 2;
        QCOMPARE(preuRajola(r, &t), std::optional<double>(11));
        QCOMPARE(preuRajola(r, nullptr), std::optional<double>(10));
        // A tick replaces the day's change only; the week's 4 below still comes from the tile's
        // own map.
        QCOMPARE(canviRajola(r, &t, QStringLiteral("dia")), std::optional<double>(2));
        QCOMPARE(canviRajola(r, &t, QStringLiteral("setmana")), std::optional<double>(4));
        // A period missing from the map gives no value, not zero.
        QCOMPARE(canviRajola(r, nullptr, QStringLiteral("mes")), std::optional<double>());
        const QLocale ca(QLocale::Catalan);
        // A missing price is a long dash, while an infinite one is a middle dot.
        QCOMPARE(textPreu(std::nullopt, ca), QString(QChar(0x2014)));
        QCOMPARE(textPreu(std::numeric_limits<double>::infinity(), ca), QString(QChar(0x00B7)));
        QCOMPARE(textInusual(2.3, ca), QStringLiteral("2,3"));
    }

    // Before a tick the record is as loaded; after one the totals follow
    // the repriced rows and `mogudes` stays.
    void ambDirecte()
    {
        const QJsonObject fila{{"id", 1}, {"ticker", "A"}, {"quantity", 2}, {"price", 10}, {"value", 20},
            {"cost", 15}, {"day_pct", 0}};
        // The total 99 and pnl 1 do not follow from the row, which would give 20 and 5. The
        // comparison without ticks would therefore fail if the totals were recomputed.
        const QJsonObject o{{"rows", QJsonArray{fila}}, {"mogudes", QJsonArray{fila}},
            {"propers", QJsonArray{}}, {"agenda", QJsonObject{{"fets", QJsonArray{}}}},
            {"menes_agenda", QJsonObject{}}, {"fonts", QJsonArray{}}, {"menes", QJsonObject{}},
            {"avisos", QJsonArray{}}, {"moneda", QJsonObject{{"codi", "EUR"}, {"simbol", "€"}}},
            {"total", 99}, {"pnl", 1}};
        const auto p = descodificaJson<PantallaAvui>(QJsonDocument(o).toJson());
        QCOMPARE(ReglesAvui::ambDirecte(p, {}), p);
        Tic t;
        t.simbol = QStringLiteral("A");
        t.preu = 12;
        t.canvi = 5;
        const PantallaAvui r = ReglesAvui::ambDirecte(p, {{QStringLiteral("A"), t}});
        // The row is worth 2 × 12 = 24, less its cost of 15 leaves 9, and 9 / 15 is 60 %.
        QCOMPARE(r.total, std::optional<double>(24));
        QCOMPARE(r.pnl, std::optional<double>(9));
        QCOMPARE(r.pnlPct, std::optional<double>(60));
        // The day's amount is the tick's percentage of the new value: 24 × 5 / 100 = 1.2.
        QCOMPARE(r.diaEur, std::optional<double>(1.2));
        // The moved row has the same ticker A, so it would differ here if repricing reached that
        // list.
        QCOMPARE(r.mogudes, p.mogudes);
    }
};

QTEST_GUILESS_MAIN(TstReglesAvui)
#include "tst_reglesavui.moc"
