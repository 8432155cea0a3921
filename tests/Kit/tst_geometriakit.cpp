// The geometry of the kit's drawings: sparkline, flow layout, donut,
// drawdown, heat tint, line-chart domain, ticks and crosshair, and the
// window of the navigable chart.

#include "Kit/GeometriaKit.h"
#include "Kit/GeometriaLinia.h"

#include <QTest>
#include <QTimeZone>

using namespace GeometriaKit;
namespace GL = GeometriaLinia;

Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(GL::Finestra)

namespace {

QDateTime dia(const char *t)
{
    return QDateTime(QDate::fromString(QLatin1String(t), Qt::ISODate), QTime(0, 0), QTimeZone::utc());
}

SerieTemporal serie(QDate inici, const QList<std::optional<double>> &valors)
{
    SerieTemporal s;
    for (qsizetype i = 0; i < valors.size(); ++i)
        s.dates.append(inici.addDays(i).toString(Qt::ISODate));
    s.valors = valors;
    return s;
}

bool prop(double a, double b, double tol = 1e-6)
{
    return std::abs(a - b) <= tol;
}

} // namespace

class TestGeometriaKit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void espurna_data()
    {
        QTest::addColumn<QList<double>>("punts");
        QTest::addColumn<QList<QPointF>>("esperat");
        QTest::newRow("buida") << QList<double>{} << QList<QPointF>{};
        QTest::newRow("un punt") << QList<double>{4} << QList<QPointF>{};
        QTest::newRow("1 3 2") << QList<double>{1, 3, 2}
                               << QList<QPointF>{{0, 20}, {30, 0}, {60, 10}};
        QTest::newRow("iguals al mig") << QList<double>{7, 7, 7}
                                       << QList<QPointF>{{0, 10}, {30, 10}, {60, 10}};
    }
    void espurna()
    {
        QFETCH(QList<double>, punts);
        QFETCH(QList<QPointF>, esperat);
        QCOMPARE(puntsEspurna(punts, 60, 20), esperat);
    }

    void flux_data()
    {
        QTest::addColumn<QList<QSizeF>>("fills");
        QTest::addColumn<QList<QSizeF>>("remesurats"); // size when measured at the line width
        QTest::addColumn<double>("ample");
        QTest::addColumn<bool>("aDalt");
        QTest::addColumn<QList<QPointF>>("llocs");
        QTest::addColumn<QSizeF>("total");
        const QList<QSizeF> tres{{40, 20}, {50, 20}, {30, 20}};
        QTest::newRow("cap fill") << QList<QSizeF>{} << QList<QSizeF>{} << 100.0 << true << QList<QPointF>{}
                                  << QSizeF(0, 0);
        QTest::newRow("salta a 100") << tres << tres << 100.0 << true
                                     << QList<QPointF>{{0, 0}, {48, 0}, {0, 28}} << QSizeF(98, 48);
        QTest::newRow("sense ample") << tres << tres << qInf() << true
                                     << QList<QPointF>{{0, 0}, {48, 0}, {106, 0}} << QSizeF(136, 20);
        QTest::newRow("centrats") << QList<QSizeF>{{40, 30}, {40, 10}} << QList<QSizeF>{{40, 30}, {40, 10}}
                                  << 200.0 << false << QList<QPointF>{{0, 0}, {48, 10}} << QSizeF(88, 30);
        QTest::newRow("a dalt") << QList<QSizeF>{{40, 30}, {40, 10}} << QList<QSizeF>{{40, 30}, {40, 10}}
                                << 200.0 << true << QList<QPointF>{{0, 0}, {48, 0}} << QSizeF(88, 30);
        QTest::newRow("massa ample sol") << QList<QSizeF>{{30, 10}, {150, 10}, {20, 10}}
                                         << QList<QSizeF>{{30, 10}, {150, 10}, {20, 10}} << 100.0 << true
                                         << QList<QPointF>{{0, 0}, {0, 18}, {0, 36}} << QSizeF(150, 46);
        QTest::newRow("text que s'ajusta") << QList<QSizeF>{{150, 10}} << QList<QSizeF>{{100, 30}} << 100.0
                                           << true << QList<QPointF>{{0, 0}} << QSizeF(100, 30);
        QTest::newRow("ample zero") << tres << tres << 0.0 << true
                                    << QList<QPointF>{{0, 0}, {0, 28}, {0, 56}} << QSizeF(50, 76);
    }
    void flux()
    {
        QFETCH(QList<QSizeF>, fills);
        QFETCH(QList<QSizeF>, remesurats);
        QFETCH(double, ample);
        QFETCH(bool, aDalt);
        QFETCH(QList<QPointF>, llocs);
        QFETCH(QSizeF, total);
        int mesures = 0;
        const auto d = distribueix(fills.size(), ample, 8, aDalt, [&](qsizetype i, std::optional<double> w) {
            ++mesures;
            return w ? remesurats.at(i) : fills.at(i);
        });
        QCOMPARE(d.llocs, llocs);
        QCOMPARE(d.total, total);
        QVERIFY(mesures <= 2 * fills.size());
    }

    void anella_data()
    {
        QTest::addColumn<QList<double>>("valors");
        QTest::addColumn<QList<double>>("pesos");
        QTest::addColumn<double>("buit");
        QTest::addColumn<QList<double>>("arcs"); // start, end, start, end, …
        QTest::newRow("50 30 20") << QList<double>{20, 50, 30} << QList<double>{50, 30, 20} << 7.5 / M_PI
                                  << QList<double>{-90, 87.6127, 90, 195.6127, 198, 267.6127};
        QTest::newRow("mig per cent") << QList<double>{99.5, 0.5} << QList<double>{99.5, 0.5} << 0.9
                                      << QList<double>{-90, 267.3, 268.2, 269.1};
        QTest::newRow("una dècima") << QList<double>{99.9, 0.1} << QList<double>{99.9, 0.1} << 0.18
                                    << QList<double>{-90, 269.46, 269.64, 269.94};
        QTest::newRow("sense valors") << QList<double>{0, -3} << QList<double>{} << 0.0 << QList<double>{};
    }
    void anella()
    {
        QFETCH(QList<double>, valors);
        QFETCH(QList<double>, pesos);
        QFETCH(double, buit);
        QFETCH(QList<double>, arcs);
        QList<Tros> t;
        for (double v : valors)
            t.append({QString::number(v), std::nullopt, v, std::nullopt});
        const auto p = pintats(t, [](int n) { return QStringLiteral("Altres (%1)").arg(n); });
        QCOMPARE(p.size(), pesos.size());
        for (qsizetype i = 0; i < p.size(); ++i) {
            QVERIFY2(prop(p.at(i).pes, pesos.at(i)), qPrintable(QString::number(p.at(i).pes)));
            QCOMPARE(p.at(i).id, int(i));
        }
        if (p.isEmpty())
            return;
        QVERIFY(prop(buitAnella(p), buit, 1e-9));
        const auto a = arcsAnella(p);
        for (qsizetype i = 0; i < a.size(); ++i) {
            QVERIFY2(prop(a.at(i).inici, arcs.at(2 * i), 1e-3), qPrintable(QString::number(a.at(i).inici)));
            QVERIFY2(prop(a.at(i).fi, arcs.at(2 * i + 1), 1e-3), qPrintable(QString::number(a.at(i).fi)));
        }
    }

    // Parts without value, zero or negative drop out; more than nine leave
    // nine slices and one for the rest; equal values keep the caller's order.
    void anellaAltres()
    {
        QList<Tros> t;
        for (int i = 1; i <= 12; ++i)
            t.append({QStringLiteral("p%1").arg(i), std::nullopt, double(i), QStringLiteral("logo")});
        t.append({QStringLiteral("buit"), std::nullopt, std::nullopt, std::nullopt});
        t.append({QStringLiteral("zero"), std::nullopt, 0.0, std::nullopt});
        const auto p = pintats(t, [](int n) { return QStringLiteral("Altres (%1)").arg(n); });
        QCOMPARE(p.size(), 10);
        QCOMPARE(p.first().nom, QStringLiteral("p12"));
        QCOMPARE(p.last().nom, QStringLiteral("Altres (3)"));
        QCOMPARE(p.last().valor, 6.0);
        QVERIFY(!p.last().logo && !p.last().simbol);
        QCOMPARE(totalPintats(p), 78.0);

        QList<Tros> iguals{{"a", {}, 5.0, {}}, {"b", {}, 5.0, {}}, {"c", {}, 9.0, {}}};
        const auto q = pintats(iguals, [](int) { return QString(); });
        QCOMPARE(q.at(1).nom, QStringLiteral("a"));
        QCOMPARE(q.at(2).nom, QStringLiteral("b"));
        QCOMPARE(paletaAnella().size(), 10);
        QCOMPARE(paletaAnella().at(0), QColor(0x00, 0x7a, 0xff));
    }

    void caiguda_data()
    {
        QTest::addColumn<QList<double>>("valors");
        QTest::addColumn<double>("terra");
        QTest::addColumn<QList<double>>("ys");
        QTest::newRow("un valor") << QList<double>{-3} << -3.0 << QList<double>{};
        QTest::newRow("zeros a dalt") << QList<double>{0, 0, 0} << -0.5 << QList<double>{0, 0, 0};
        QTest::newRow("poc fons") << QList<double>{0, -0.2} << -0.5 << QList<double>{0, 40};
        QTest::newRow("fons -30") << QList<double>{0, -30, -10} << -30.0 << QList<double>{0, 100, 100.0 / 3};
        QTest::newRow("positiu per sobre") << QList<double>{0.5, -1} << -1.0 << QList<double>{-50, 100};
    }
    void caiguda()
    {
        QFETCH(QList<double>, valors);
        QFETCH(double, terra);
        QFETCH(QList<double>, ys);
        QCOMPARE(terraCaiguda(valors), terra);
        const auto p = puntsCaiguda(valors, 200, 102);
        QCOMPARE(p.size(), ys.size());
        for (qsizetype i = 0; i < p.size(); ++i) {
            QVERIFY(prop(p.at(i).y(), ys.at(i)));
            QVERIFY(prop(p.at(i).x(), 200.0 / double(p.size() - 1) * double(i)));
        }
    }

    void calor_data()
    {
        QTest::addColumn<std::optional<double>>("valor");
        QTest::addColumn<double>("alfa");
        QTest::addColumn<int>("to");
        QTest::newRow("2.5") << std::optional<double>(2.5) << 0.14 << 145;
        QTest::newRow("-7") << std::optional<double>(-7) << 0.28 << 8;
        QTest::newRow("zero") << std::optional<double>(0) << 0.0 << 145;
        QTest::newRow("cap") << std::optional<double>() << 0.0 << 0;
        QTest::newRow("NaN") << std::optional<double>(qQNaN()) << 0.0 << 0;
    }
    void calor()
    {
        QFETCH(std::optional<double>, valor);
        QFETCH(double, alfa);
        QFETCH(int, to);
        const QColor c = colorCalor(valor);
        QVERIFY2(prop(c.alphaF(), alfa, 0.005), qPrintable(QString::number(c.alphaF())));
        if (alfa > 0)
            QCOMPARE(c.hsvHue(), to);
    }

    // ---- line chart ----

    void domini_data()
    {
        QTest::addColumn<QList<std::optional<double>>>("valors");
        QTest::addColumn<QList<double>>("guies");
        QTest::addColumn<double>("minim");
        QTest::addColumn<double>("maxim");
        QTest::newRow("guia a sota") << QList<std::optional<double>>{100, 110, 120} << QList<double>{90} << 87.6
                                     << 122.4;
        QTest::newRow("plana a 50") << QList<std::optional<double>>{50, 50} << QList<double>{} << 49.95 << 50.05;
        QTest::newRow("plana negativa") << QList<std::optional<double>>{-50, -50} << QList<double>{} << -50.05
                                        << -49.95;
        // Never a zero-height domain: an all-zero series gets a margin of 1.
        QTest::newRow("tot zero") << QList<std::optional<double>>{0, 0, 0} << QList<double>{} << -1.0 << 1.0;
        QTest::newRow("buits i NaN fora") << QList<std::optional<double>>{std::nullopt, 10, qQNaN(), 20}
                                          << QList<double>{} << 9.2 << 20.8;
    }
    void domini()
    {
        QFETCH(QList<std::optional<double>>, valors);
        QFETCH(QList<double>, guies);
        QFETCH(double, minim);
        QFETCH(double, maxim);
        const auto d = GL::dades({{QStringLiteral("a"), serie(QDate(2024, 1, 1), valors)}}, guies);
        QVERIFY(!d.buida());
        QVERIFY2(prop(d.minim(), minim), qPrintable(QString::number(d.minim())));
        QVERIFY2(prop(d.maxim(), maxim), qPrintable(QString::number(d.maxim())));
        QVERIFY(d.maxim() > d.minim());
    }

    void sensePunts()
    {
        QVERIFY(GL::dades({}, {}).buida());
        QVERIFY(GL::dades({{QStringLiteral("a"), serie(QDate(2024, 1, 1), {std::nullopt, qInf()})}}, {1}).buida());
    }

    void ticksDates_data()
    {
        QTest::addColumn<int>("dies");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("pas");
        QTest::newRow("100 dies") << 100 << int(GL::FormatData::diaMes) << 20;
        QTest::newRow("101 dies") << 101 << int(GL::FormatData::mesAny) << 1;
        QTest::newRow("365 dies") << 365 << int(GL::FormatData::mesAny) << 2;
        QTest::newRow("731 dies") << 731 << int(GL::FormatData::any) << 1;
        QTest::newRow("10 anys") << 3653 << int(GL::FormatData::any) << 2;
    }
    void ticksDates()
    {
        QFETCH(int, dies);
        QFETCH(int, format);
        QFETCH(int, pas);
        const QDateTime de = dia("2020-01-15");
        const auto t = GL::ticksDates(de, de.addDays(dies));
        QCOMPARE(int(t.format), format);
        QCOMPARE(t.pas, pas);
        QVERIFY(!t.dates.isEmpty());
        QVERIFY(t.dates.size() <= 8);
        for (const auto &d : t.dates) {
            QVERIFY(d >= de && d <= de.addDays(dies));
            if (t.format == GL::FormatData::mesAny)
                QCOMPARE(d.date().day(), 1);
            if (t.format == GL::FormatData::any)
                QCOMPARE(d.date().dayOfYear(), 1);
        }
    }

    void ticksValors()
    {
        QCOMPARE(GL::ticksValors(0, 10, 5), (QList<double>{0, 2, 4, 6, 8, 10}));
        QCOMPARE(GL::ticksValors(87.6, 122.4, 5), (QList<double>{90, 100, 110, 120}));
        QVERIFY(GL::ticksValors(5, 5).isEmpty());
        for (double v : GL::ticksValors(-1, 1))
            QVERIFY(v >= -1 && v <= 1);
    }

    void creu_data()
    {
        QTest::addColumn<QDateTime>("cursor");
        QTest::addColumn<QDateTime>("diaA");
        QTest::addColumn<QDateTime>("diaB");
        const QDateTime d0 = dia("2024-03-01");
        QTest::newRow("empat: l'anterior") << d0.addSecs(86400 + 43200) << d0.addDays(1) << d0.addDays(1);
        QTest::newRow("abans del primer") << d0.addDays(-5) << d0 << d0.addDays(1);
        QTest::newRow("després del darrer") << d0.addDays(40) << d0.addDays(3) << d0.addDays(5);
    }
    // Two series whose nearest points fall on different days: each row
    // has its own point; the first row leads.
    void creu()
    {
        QFETCH(QDateTime, cursor);
        QFETCH(QDateTime, diaA);
        QFETCH(QDateTime, diaB);
        SerieTemporal b;
        b.dates = {QStringLiteral("2024-03-02"), QStringLiteral("2024-03-06")};
        b.valors = {5.0, 6.0};
        const auto d = GL::dades({{QStringLiteral("A"), serie(QDate(2024, 3, 1), {10, 11, 12, 13})},
                                     {QStringLiteral("buida"), SerieTemporal{}}, {QStringLiteral("B"), b}},
            {});
        const auto f = GL::filesCreu(d, cursor);
        QCOMPARE(f.size(), 2);
        QCOMPARE(f.at(0).k, 0);
        QCOMPARE(f.at(1).k, 2);
        QCOMPARE(f.at(0).dia, diaA);
        QCOMPARE(f.at(1).dia, diaB);
        QCOMPARE(f.at(0).primer, 10.0);
        QCOMPARE(f.at(1).primer, 5.0);
    }

    void etiquetaICanvi()
    {
        QVERIFY(GL::etiquetaAEsquerra(61, 100));
        QVERIFY(!GL::etiquetaAEsquerra(60, 100));
        QVERIFY(!GL::canviDesDelPrimer(5, 0));
        QVERIFY(prop(*GL::canviDesDelPrimer(110, 100), 10));
    }

    void escala()
    {
        GL::Escala e{QRectF(10, 0, 100, 50), dia("2024-01-01"), dia("2024-01-11"), 0, 10};
        QVERIFY(prop(e.x(dia("2024-01-06")), 60));
        QVERIFY(prop(e.y(10), 0));
        QVERIFY(prop(e.y(0), 50));
        QCOMPARE(*e.dataA(50), dia("2024-01-06"));
    }

    // ---- navigable chart ----

    void limits()
    {
        QVERIFY(!GL::limits({}));
        QVERIFY(!GL::limits({{QStringLiteral("a"), serie(QDate(2024, 1, 1), {1})}}));
        const auto l = GL::limits({{QStringLiteral("a"), serie(QDate(2024, 1, 3), {1, 2})},
            {QStringLiteral("b"), serie(QDate(2024, 1, 1), {1, std::nullopt, 4})}});
        QVERIFY(l);
        QCOMPARE(l->de, dia("2024-01-01"));
        QCOMPARE(l->a, dia("2024-01-04"));
    }

    void perMarc_data()
    {
        QTest::addColumn<int>("dies");
        QTest::addColumn<QDateTime>("de");
        QTest::newRow("3M amb 60 dies") << 92 << dia("2024-01-01");
        QTest::newRow("30 dies") << 30 << dia("2024-01-31");
        QTest::newRow("Tot") << 0 << dia("2024-01-01");
    }
    void perMarc()
    {
        QFETCH(int, dies);
        QFETCH(QDateTime, de);
        const GL::Finestra l{dia("2024-01-01"), dia("2024-03-01")};
        const auto f = GL::perMarc(dies, l);
        QCOMPARE(f.de, de);
        QCOMPARE(f.a, l.a);
    }

    void periodes()
    {
        QList<int> dies;
        for (const auto &p : GL::periodes())
            dies.append(p.dies);
        QCOMPARE(dies, (QList<int>{31, 92, 183, 365, 1096, 0}));
    }

    void retalla()
    {
        SerieTemporal s;
        s.dates = {QStringLiteral("2024-02-28T23:00:00Z"), QStringLiteral("2024-03-01T15:30:00Z"),
            QStringLiteral("2024-03-02"), QStringLiteral("2024-03-03"), QStringLiteral("2024-03-04")};
        s.valors = {1.0, std::nullopt, 3.0};
        const auto r = GL::retalla(s, {dia("2024-03-01"), dia("2024-03-05")});
        QCOMPARE(r.dates, (QStringList{QStringLiteral("2024-03-01T15:30:00Z"), QStringLiteral("2024-03-02")}));
        QCOMPARE(r.valors, (QList<std::optional<double>>{std::nullopt, 3.0}));
    }

    void arrossega_data()
    {
        QTest::addColumn<GL::Finestra>("base");
        QTest::addColumn<double>("dx");
        QTest::addColumn<GL::Finestra>("esperat");
        const GL::Finestra l{dia("2024-01-01"), dia("2024-12-31")};
        const GL::Finestra darrer{dia("2024-12-01"), dia("2024-12-31")};
        QTest::newRow("mig ample a la dreta") << darrer << 200.0 << GL::Finestra{dia("2024-11-16"), dia("2024-12-16")};
        QTest::newRow("no passa del final") << darrer << -200.0 << darrer;
        QTest::newRow("no passa del principi")
            << GL::Finestra{dia("2024-01-11"), dia("2024-02-10")} << 400.0
            << GL::Finestra{dia("2024-01-01"), dia("2024-01-31")};
        QTest::newRow("tota la història") << l << 300.0 << l;
    }
    void arrossega()
    {
        QFETCH(GL::Finestra, base);
        QFETCH(double, dx);
        QFETCH(GL::Finestra, esperat);
        const GL::Finestra l{dia("2024-01-01"), dia("2024-12-31")};
        const auto f = GL::arrossega(base, l, dx, 400);
        QCOMPARE(f.de, esperat.de);
        QCOMPARE(f.a, esperat.a);
        QCOMPARE(f.segons(), base.segons());
    }
};

QTEST_GUILESS_MAIN(TestGeometriaKit)
#include "tst_geometriakit.moc"
