#include "Comu/PanellProva.h"
#include "Figures/EsbosDibuix.h"
#include "Figures/UnClic.h"

#include <QTest>

#include <limits>

namespace {
using D = EsbosDibuix::Decisio;
} // namespace

Q_DECLARE_METATYPE(EsbosDibuix::Decisio)

class TestEsbos : public QObject {
    Q_OBJECT
    const ChartTransform m_tr = panellProva();

private Q_SLOTS:
    void deixarAnar_data()
    {
        QTest::addColumn<QSizeF>("translacio");
        QTest::addColumn<bool>("primer");
        QTest::addColumn<EsbosDibuix::Decisio>("decisio");
        QTest::newRow("clic") << QSizeF(3, 0) << true << D::espera;
        QTest::newRow("llindar exacte") << QSizeF(4, 0) << true << D::espera;
        QTest::newRow("arrossegament") << QSizeF(3, 4) << true << D::acaba;
        QTest::newRow("segon gest") << QSizeF(0, 0) << false << D::acaba;
    }
    void deixarAnar()
    {
        QFETCH(QSizeF, translacio);
        QFETCH(bool, primer);
        QFETCH(EsbosDibuix::Decisio, decisio);
        QCOMPARE(EsbosDibuix::enDeixarAnar(translacio, primer), decisio);
    }

    // Presses in order for kinds of 2, 3 and free point counts: after which
    // press the drawing is complete.
    void premer_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<int>("premudes");
        QTest::addColumn<int>("tancaALa"); // 0: never
        QTest::newRow("dos punts") << "tendencia" << 3 << 2;
        QTest::newRow("tres punts") << "triangle" << 4 << 3;
        QTest::newRow("set punts") << "hch" << 7 << 7;
        QTest::newRow("lliure") << "poligonal" << 5 << 0;
        QTest::newRow("desconeguda") << "zzz" << 4 << 0;
    }
    void premer()
    {
        QFETCH(QString, mena);
        QFETCH(int, premudes);
        QFETCH(int, tancaALa);
        std::optional<EsbosDibuix> e;
        for (int k = 1; k <= premudes; ++k) {
            const auto [nou, tancat] = EsbosDibuix::enPremer(e, mena, puntA(10 * k, 10 * k));
            QCOMPARE(tancat, k == tancaALa);
            QCOMPARE(nou.p.last(), puntA(10 * k, 10 * k));
            e = nou;
            if (tancat)
                break;
        }
    }

    void liniaDeDosGestos()
    {
        auto [e, tancat] = EsbosDibuix::enPremer(std::nullopt, QStringLiteral("tendencia"), puntA(105, 100));
        QCOMPARE(e.p.size(), 2);
        QCOMPARE(e.ancora(), std::optional<FigurePoint>(puntA(105, 100)));
        e.mouUltim(puntA(108, 100));
        QCOMPARE(EsbosDibuix::enDeixarAnar({3, 0}, true), D::espera);
        std::tie(e, tancat) = EsbosDibuix::enPremer(e, QStringLiteral("tendencia"), puntA(305, 200));
        QVERIFY(tancat);
        const auto f = e.acabada(puntA(305, 200), &m_tr);
        QVERIFY(f);
        QCOMPARE(f->p, (QList<FigurePoint>{puntA(105, 100), puntA(305, 200)}));
        // a click that never moved is degenerate and dropped
        QVERIFY(!EsbosDibuix(QStringLiteral("tendencia"), puntA(105, 100)).acabada(std::nullopt, &m_tr));
    }

    void poligonal()
    {
        EsbosDibuix e(QStringLiteral("poligonal"), puntA(105, 100));
        e.afegeix(puntA(305, 100));
        e.afegeix(puntA(305, 300));
        e.afegeix(puntA(310, 303)); // the double click's second press, 5.8 from the one before
        e.mouUltim(puntA(310, 303));
        auto f = e.poligonalTancada(QPointF(310, 303), m_tr);
        QVERIFY(f);
        QCOMPARE(f->p.size(), 3);
        QVERIFY(!f->tancat);
        f = e.poligonalTancada(QPointF(112, 104), m_tr);
        QCOMPARE(f->tancat, std::optional<bool>(true));
        f = e.poligonalTancada(std::nullopt, m_tr);
        QVERIFY(!f->tancat);
        EsbosDibuix dos(QStringLiteral("poligonal"), puntA(105, 100));
        dos.afegeix(puntA(305, 100));
        f = dos.poligonalTancada(QPointF(105, 100), m_tr);
        QCOMPARE(f->p.size(), 2); // three points with the rubber band: it stays
        QVERIFY(!f->tancat);
        EsbosDibuix u;
        u.mena = QStringLiteral("cami");
        u.p = {puntA(1, 1)};
        QVERIFY(!u.poligonalTancada(std::nullopt, m_tr));

        // From the keyboard: every placed point, close ones included, and
        // never the rubber band.
        EsbosDibuix t(QStringLiteral("poligonal"), puntA(105, 100));
        t.mouUltim(puntA(400, 400));
        QVERIFY(!t.poligonalDelTeclat());
        t.afegeix(puntA(305, 100));
        t.afegeix(puntA(310, 103));
        t.mouUltim(puntA(400, 400));
        f = t.poligonalDelTeclat();
        QVERIFY(f);
        QCOMPARE(f->p, (QList<FigurePoint>{puntA(105, 100), puntA(305, 100), puntA(310, 103)}));
        QVERIFY(!f->tancat);
    }

    void pinzellIFluorescent()
    {
        EsbosDibuix p(QStringLiteral("pinzell"), puntA(105, 100));
        p.afegeixMostraPinzell(puntA(105.5, 100.5), m_tr);
        QCOMPARE(p.p.size(), 2);
        p.afegeixMostraPinzell(puntA(110, 100), m_tr);
        QCOMPARE(p.p.size(), 3);

        EsbosDibuix f(QStringLiteral("fluorescent"), puntA(105, 100));
        f.afegeixMostraPinzell(puntA(108, 102), m_tr);
        QVERIFY(f.esClicFluorescent(m_tr));
        f.fesPunt(puntA(105, 100));
        const auto r = f.acabada(std::nullopt, &m_tr);
        QVERIFY(r);
        QCOMPARE(r->p.first(), puntA(105, 100));
        f.afegeixMostraPinzell(puntA(125, 100), m_tr);
        QVERIFY(!f.esClicFluorescent(m_tr));
    }

    void acabats()
    {
        for (const auto &[de, a2] : {std::pair{QPointF(105, 200), QPointF(305, 200)},
                 std::pair{QPointF(305, 200), QPointF(105, 200)}}) {
            EsbosDibuix c(QStringLiteral("corba"), puntA(de.x(), de.y()));
            const auto f = c.acabada(puntA(a2.x(), a2.y()), &m_tr);
            QCOMPARE(f->p.size(), 3);
            QVERIFY(std::abs(*m_tr.x(f->p[2].t) - 205) < 1e-9);
            QVERIFY(std::abs(m_tr.y(f->p[2].preu) - 150) < 1e-9);
        }
        EsbosDibuix fib(QStringLiteral("fib"), puntA(105, 200));
        QCOMPARE(fib.acabada(puntA(205, 100), &m_tr)->dreta, std::optional<bool>(true));
        EsbosDibuix llarg(QStringLiteral("llarg"), puntA(105, 200));
        QCOMPARE(llarg.acabada(puntA(205, 250), &m_tr)->p.size(), 3);
    }

    void moure()
    {
        Figure t = figuraNova(QStringLiteral("text_ancorat"), puntA(505, 250), m_tr);
        const auto base = baseArrossegament(t, m_tr);
        QCOMPARE(base, QList<QPointF>{QPointF(505, 250)});
        Figure m = figuraMoguda(t, base, {200, 0}, m_tr);
        QVERIFY(*m.fx > 0.5);
        m = figuraMoguda(t, base, {900, 0}, m_tr);
        QCOMPARE(m.fx, std::optional<double>(1));

        Figure l;
        l.mena = QStringLiteral("tendencia");
        l.p = {puntA(105, 100), puntA(205, 200)};
        m = figuraMoguda(l, baseArrossegament(l, m_tr), {10, -10}, m_tr);
        QCOMPARE(*m_tr.x(m.p[1].t), 215.0);
        QCOMPARE(m_tr.y(m.p[1].preu), 190.0);
        // a point off the time axis: the drawing stays where it was
        l.p[1].t = std::numeric_limits<double>::quiet_NaN();
        const Figure quiet = figuraMoguda(l, baseArrossegament(l, m_tr), {10, -10}, m_tr);
        QCOMPARE(quiet.p[0], l.p[0]);
        const ChartTransform buit = panellProva({});
        const Figure creu = figuraNova(QStringLiteral("creu"), {1, 1}, m_tr);
        QCOMPARE(figuraMoguda(creu, {QPointF(5, 5)}, {1, 1}, buit).p, creu.p);
    }

    void nansesIcreu()
    {
        Figure l;
        l.mena = QStringLiteral("canal");
        l.p = {puntA(1, 1), puntA(2, 2), puntA(3, 3)};
        QCOMPARE(ancoraDeLaNansa(l, 0), std::optional<FigurePoint>(puntA(2, 2)));
        QVERIFY(!ancoraDeLaNansa(l, 2));
        l.mena = QStringLiteral("rectangle");
        QVERIFY(!ancoraDeLaNansa(l, 0));
        QCOMPARE(creuArrossegant({std::numeric_limits<double>::quiet_NaN(), preuDeY(40)}, {77, 0}, m_tr),
            QPointF(77, 40));
    }
};

QTEST_GUILESS_MAIN(TestEsbos)
#include "tst_esbos.moc"
