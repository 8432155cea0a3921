#include "Comu/IdiomaProva.h"
#include "Comu/PanellProva.h"
#include "Figures/Operacions.h"

#include <QTest>

#include <limits>

namespace {
Figure posicioDe(const QString &mena, QList<double> preus, std::optional<double> rr = std::nullopt)
{
    Figure f;
    f.mena = mena;
    for (qsizetype i = 0; i < preus.size(); ++i)
        f.p.append({i == 0 ? 0.0 : 600.0, preus.at(i)});
    f.rr = rr;
    return f;
}
bool prop(double a, double b)
{
    return std::abs(a - b) < 1e-9 * std::max(1.0, std::abs(b));
}
} // namespace

Q_DECLARE_METATYPE(std::optional<double>)

class TestOperacions : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
private Q_SLOTS:
    void initTestCase() { m_idioma.posa(QStringLiteral("en")); }

    void objectiu_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<QList<double>>("preus");
        QTest::addColumn<std::optional<double>>("rr");
        QTest::addColumn<double>("objectiu");
        QTest::addColumn<double>("rb");
        QTest::newRow("llarg sense rr")
            << "llarg" << QList<double>{100, 95} << std::optional<double>() << 110.0 << 2.0;
        QTest::newRow("llarg rr 3") << "llarg" << QList<double>{100, 95} << std::optional<double>(3) << 115.0
                                    << 3.0;
        QTest::newRow("tres punts mana")
            << "llarg" << QList<double>{100, 95, 120} << std::optional<double>(3) << 120.0 << 4.0;
        QTest::newRow("curt") << "curt" << QList<double>{100, 105} << std::optional<double>() << 90.0 << 2.0;
    }
    void objectiu()
    {
        QFETCH(QString, mena);
        QFETCH(QList<double>, preus);
        QFETCH(std::optional<double>, rr);
        QFETCH(double, objectiu);
        QFETCH(double, rb);
        const auto p = posicio(posicioDe(mena, preus, rr));
        QVERIFY(p);
        QCOMPARE(p->objectiu, objectiu);
        QCOMPARE(p->rb, rb);
        QCOMPARE(ambObjectiuAutomatic(posicioDe(mena, {preus[0], preus[1]}, rr)).p.size(), 3);
        QVERIFY(!posicio(posicioDe(QStringLiteral("rectangle"), preus)));
        QVERIFY(!posicio(posicioDe(mena, {100})));
    }

    void unitats()
    {
        Figure f = posicioDe(QStringLiteral("llarg"), {100, 95, 110});
        f.compte = 10000;
        auto p = posicio(f);
        QCOMPARE(p->unitats, std::optional<double>(20));
        QCOMPARE(p->perdua, std::optional<double>(100));
        QCOMPARE(p->guany, std::optional<double>(200));
        f.risc = 0;
        p = posicio(f);
        QVERIFY(!p->unitats && !p->guany && !p->perdua && !p->unitatsFinal);
        const auto ordres = ordresDePosicio(f);
        QVERIFY(std::all_of(ordres.begin(), ordres.end(), [](const auto &o) { return !o.quantitat; }));
        const auto e = etiquetesPosicio(*p, true, std::nullopt, false, QLocale(QStringLiteral("en")));
        QCOMPARE(e.mig, QStringList{"Risk/reward ratio: 2.00"});
    }

    // Entry equal to the stop, or closer than the prices' last digit: no size
    // is planned instead of one over a near-zero risk distance.
    void riscNul_data()
    {
        QTest::addColumn<double>("stop");
        QTest::addColumn<bool>("ambUnitats");
        QTest::newRow("igual") << 100.0 << false;
        QTest::newRow("sota el darrer digit") << 99.99999 << false;
        QTest::newRow("un digit") << 99.9 << true;
        QTest::newRow("dos decimals petits") << 1.2345 << true;
    }
    void riscNul()
    {
        QFETCH(double, stop);
        QFETCH(bool, ambUnitats);
        Figure f = posicioDe(QStringLiteral("llarg"), {stop == 1.2345 ? 1.2346 : 100, stop});
        f.compte = 10000;
        f.risc = 1;
        const auto p = posicio(f);
        QCOMPARE(bool(p->unitats), ambUnitats);
        for (const OrdrePlanificada &o : ordresDePosicio(f)) {
            QCOMPARE(bool(o.quantitat), ambUnitats);
            if (o.quantitat)
                QVERIFY(std::isfinite(*o.quantitat) && *o.quantitat < 1e9);
        }
        const auto e = etiquetesPosicio(*p, true, 101, false, QLocale(QStringLiteral("en")));
        QCOMPARE(e.mig.first().contains(QStringLiteral("Quantity")), ambUnitats);
    }

    void parcials()
    {
        Figure f = posicioDe(QStringLiteral("llarg"), {100, 95, 110});
        f.compte = 10000;
        f.tps = QList<TPParcial>{{-5, 0}, {104, -10}, {105, 60}, {107.5, 60}, {108, 10}};
        const auto p = posicio(f);
        QCOMPARE(p->parcials.size(), 2);
        QCOMPARE(p->parcials[0].pct, 60.0);
        QCOMPARE(p->parcials[1].pct, 40.0);
        QCOMPARE(p->parcials[0].r, 1.0);
        QCOMPARE(p->unitatsFinal, std::optional<double>(0));
        QVERIFY(prop(p->rbEfectiu, 0.6 * 1 + 0.4 * 1.5));
        const auto ordres = ordresDePosicio(f);
        QStringList noms;
        for (const auto &o : ordres)
            noms << o.nom;
        QCOMPARE(noms, (QStringList{"Entry", "TP1", "TP2", "SL"}));
        QCOMPARE(ordres.last().tipus, OrdrePlanificada::Tipus::stop);
        QVERIFY(!ordres.last().compra && ordres.last().nomesTanca);
        QCOMPARE(
            etiquetaParcial(0, p->parcials[0]), QStringLiteral("TP1 \u00b7 60% \u00b7 1.00R \u00b7 105"));
        f.tps = QList<TPParcial>{{105, 50}};
        QCOMPARE(ordresDePosicio(f).at(2).nom, QStringLiteral("TP2"));
    }

    void nouParcial_data()
    {
        QTest::addColumn<QList<TPParcial>>("tps");
        QTest::addColumn<double>("preu");
        QTest::addColumn<double>("pct"); // 0: none
        QTest::newRow("cap") << QList<TPParcial>{} << 105.0 << 50.0;
        QTest::newRow("un de 50") << QList<TPParcial>{{105, 50}} << 100 + 10 * 2 / 3.0 << 50.0;
        QTest::newRow("sumen 100") << QList<TPParcial>{{105, 50}, {106, 50}} << 0.0 << 0.0;
        QTest::newRow("sumen 120") << QList<TPParcial>{{105, 60}, {106, 60}} << 0.0 << 0.0;
    }
    void nouParcial()
    {
        QFETCH(QList<TPParcial>, tps);
        QFETCH(double, preu);
        QFETCH(double, pct);
        Figure f = posicioDe(QStringLiteral("llarg"), {100, 95, 110});
        f.tps = tps;
        const auto r = ::nouParcial(f);
        QCOMPARE(bool(r), pct > 0);
        if (r) {
            QVERIFY(prop(r->preu, preu));
            QCOMPARE(r->pct, pct);
        }
    }

    void posicioNova()
    {
        const ChartTransform tr = panellProva();
        const Figure f = ::posicioNova(QStringLiteral("llarg"), {tempsDeX(105), 50}, tr);
        // one tenth of 500 points is 10 in price; a quarter of 1000 is 25 candles
        QCOMPARE(f.p, (QList<FigurePoint>{{tempsDeX(105), 50}, {tempsDeX(355), 40}, {tempsDeX(355), 60}}));
        QCOMPARE(f.rr, std::optional<double>(1));
        const Figure c = ::posicioNova(QStringLiteral("curt"), {tempsDeX(105), 50}, tr);
        QCOMPARE(c.p[1].preu, 60.0);
        QCOMPARE(c.p[2].preu, 40.0);
    }

    void edicions()
    {
        const Figure f = posicioDe(QStringLiteral("llarg"), {100, 95, 110});
        Figure g = operacioAmbNansaMoguda(f, 1, {1200, 95});
        QCOMPARE(g.p[2].t, 1200.0);
        g = operacioAmbNansaMoguda(f, 2, {600, 120});
        QCOMPARE(g.rr, std::optional<double>(4));
        QCOMPARE(operacioAmbNansaMoguda(f, 3, {1, 1}), f);
        g = ambNivellsDePosicio(
            posicioDe(QStringLiteral("curt"), {100, 110}), std::nullopt, 105, std::nullopt);
        QCOMPARE(g.p.size(), 3);
        QCOMPARE(g.p[2].preu, 80.0);
        QCOMPARE(g.rr, std::optional<double>(4));
    }

    void etiquetes_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("obert");
        QTest::addColumn<QString>("objectiu");
        QTest::newRow("en") << "en_US"
                            << "Open PnL: +1.50%"
                            << "Target: 110 (10.00%) 10";
        QTest::newRow("ca") << "ca_ES"
                            << "PnL obert: +1,50\u00a0%"
                            << "Objectiu: 110 (10,00\u00a0%) 10";
    }
    void etiquetes()
    {
        QFETCH(QString, locale);
        QFETCH(QString, obert);
        QFETCH(QString, objectiu);
        Idioma::setCodi(locale.left(2));
        const auto p = posicio(posicioDe(QStringLiteral("llarg"), {100, 95}));
        const auto e = etiquetesPosicio(*p, true, 101.5, false, QLocale(locale));
        Idioma::setCodi(QStringLiteral("en"));
        QCOMPARE(e.mig.first(), obert);
        QCOMPARE(e.objectiu, objectiu);
        QCOMPARE(e.pnl, std::optional<double>(1.5));
    }

    void etiquetesAmbUnitats()
    {
        Figure f = posicioDe(QStringLiteral("curt"), {100, 105, 90});
        f.compte = 10000;
        const auto p = posicio(f);
        const QLocale en(QStringLiteral("en_US"));
        const auto e = etiquetesPosicio(*p, false, 102, false, en);
        QCOMPARE(e.mig.first(), QStringLiteral("Open PnL: \u221240, Quantity: 20"));
        QCOMPARE(e.stop, QStringLiteral("Stop: 105 (5.00%) 5, Amount: 100"));
        QCOMPARE(etiquetesPosicio(*p, false, 102, true, en).objectiu, QStringLiteral("10.00%"));
    }

    void visibles()
    {
        Figure f = posicioDe(QStringLiteral("llarg"), {100, 95});
        QCOMPARE(etiquetesVisibles(f), (EtiquetesVisibles{true, true, true}));
        f.preus = false;
        f.etiquetaObjectiu = true;
        QCOMPARE(etiquetesVisibles(f), (EtiquetesVisibles{false, false, false}));
        f.preus = true;
        f.numeros = false;
        QCOMPARE(etiquetesVisibles(f), (EtiquetesVisibles{true, true, false}));
    }

    void llocs()
    {
        const QSizeF mida(120, 14);
        auto r = llocsEtiquetesPosicio(250, 290, 100, 150, 50, mida, mida, mida, 300);
        QCOMPARE(r.objectiu, QRectF(180, 34, 120, 14));
        QCOMPARE(r.stop, QRectF(180, 152, 120, 14));
        QCOMPARE(r.mig, QRectF(180, 106, 120, 14));
        r = llocsEtiquetesPosicio(-20, 40, 100, 50, 150, mida, mida, mida, 300);
        QCOMPARE(r.objectiu.x(), 0.0);
        QCOMPARE(r.stop.y(), 50 - 2 - 14.0);
        QCOMPARE(r.mig.y(), 100 - 6 - 14.0);
    }

    void colors()
    {
        QCOMPARE(colorsBarraRapida(QStringLiteral("curt")), (QStringList{"fons", "fons_stop"}));
        QCOMPARE(colorsBarraRapida(QStringLiteral("arc")), (QStringList{"color", "fons"}));
        QCOMPARE(colorsBarraRapida(QStringLiteral("tendencia")), QStringList{"color"});
        QCOMPARE(menesAmbPle().size(), 16);
        Figure f;
        f.posaColor(QStringLiteral("#112233"), QStringLiteral("fons_stop"));
        QCOMPARE(f.fonsStop, std::optional<QString>(QStringLiteral("#112233")));
        f.posaColor(QStringLiteral("#445566"), QStringLiteral("qualsevol"));
        QCOMPARE(f.colorDeCamp(QStringLiteral("color")), std::optional<QString>(QStringLiteral("#445566")));
        QVERIFY(!f.colorDeCamp(QStringLiteral("fons")));
    }
};

QTEST_GUILESS_MAIN(TestOperacions)
#include "tst_operacions.moc"
