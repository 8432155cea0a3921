#include "Comu/PanellProva.h"
#include "Figures/FigureStore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
Figure linia(double preu, const QString &mena = QStringLiteral("tendencia"))
{
    Figure f;
    f.mena = mena;
    f.p = {{60, preu}, {600, preu + 1}};
    return f;
}
Figure posicio3()
{
    Figure f;
    f.mena = QStringLiteral("llarg");
    f.p = {{60, 50}, {600, 45}, {600, 60}};
    f.tps = QList<TPParcial>{{55, 50}};
    return f;
}
} // namespace

class TestFigureStore : public QObject {
    Q_OBJECT
    double m_ara = 1000;
    FigureStore::Rellotge rellotge()
    {
        return [this] { return m_ara; };
    }

private Q_SLOTS:
    void init() { m_ara = 1000; }

    void fresc()
    {
        FigureStore s(rellotge());
        QVERIFY(!s.potDesfer() && !s.potRefer());
        s.add(linia(10));
        QCOMPARE(s.midaHistorial(), 2);
        QCOMPARE(s.selected(), std::optional<int>(0));
    }

    // A drag of ten steps 0.1 s apart is one undo step; the addition before
    // it is its own step even when the drag follows at once.
    void arrossegament()
    {
        FigureStore s(rellotge());
        s.add(linia(10));
        m_ara += 0.2;
        for (int i = 0; i < 10; ++i) {
            s.mouNansa(0, 1, 1, 600 + i, 20 + i);
            m_ara += 0.1;
        }
        QCOMPARE(s.figures()[0].p[1].preu, 29.0);
        s.desfes();
        QCOMPARE(s.figures()[0].p[1].preu, 11.0);
        QVERIFY(s.potDesfer());
        s.desfes();
        QVERIFY(s.figures().isEmpty());
        QVERIFY(!s.potDesfer());
    }

    void finestra_data()
    {
        QTest::addColumn<double>("entre");
        QTest::addColumn<int>("passos");
        QTest::newRow("0.5 s") << 0.5 << 1;
        QTest::newRow("0.8 s") << 0.8 << 2;
        // A clock set back an hour between two unrelated edits.
        QTest::newRow("-1 h") << -3600.0 << 2;
        QTest::newRow("-0.1 s") << -0.1 << 2;
    }
    void finestra()
    {
        QFETCH(double, entre);
        QFETCH(int, passos);
        FigureStore s(rellotge());
        s.carrega({linia(10)});
        s.add(linia(20));
        m_ara += 5;
        s.mouNansa(0, -1, 0, 0, 11);
        m_ara += entre;
        s.mouNansa(0, -1, 0, 0, 12);
        int n = 0;
        while (s.figures()[0].p[0].preu != 10) {
            s.desfes();
            ++n;
        }
        QCOMPARE(n, passos);
    }

    void limitDeCinquanta()
    {
        FigureStore s(rellotge());
        s.add(linia(0));
        for (int i = 1; i < 60; ++i) {
            m_ara += 1;
            s.mouNansa(0, -1, 0, 0, i);
        }
        QCOMPARE(s.midaHistorial(), FigureStore::fondaria);
        int n = 0;
        while (s.potDesfer()) {
            s.desfes();
            ++n;
        }
        QCOMPARE(n, 49);
        QCOMPARE(s.figures()[0].p[0].preu, 10.0); // the state after the 11th edit
    }

    void desferIEditar()
    {
        FigureStore s(rellotge());
        s.add(linia(10));
        m_ara += 1;
        s.mouNansa(0, -1, 0, 0, 11);
        s.desfes();
        QVERIFY(s.potRefer());
        s.mouNansa(0, -1, 0, 0, 12); // at once: still a step of its own
        QVERIFY(!s.potRefer());
        s.desfes();
        QCOMPARE(s.figures()[0].p[0].preu, 10.0);
    }

    void carrega()
    {
        FigureStore s(rellotge());
        s.add(linia(1));
        Figure degenerada = linia(5);
        degenerada.p[1] = degenerada.p[0];
        s.carrega({linia(2), degenerada, linia(3)});
        QCOMPARE(s.figures().size(), 2);
        QVERIFY(!s.potDesfer());
        QVERIFY(!s.selected());
    }

    // After undo or redo the selection follows its drawings by identity.
    void seleccioPerIdentitat()
    {
        FigureStore s(rellotge());
        s.add(linia(1));
        s.add(linia(2));
        const QUuid segona = s.figures()[1].id;
        m_ara += 1;
        s.remove(0);
        s.setSelected(0);
        QCOMPARE(s.figures()[0].id, segona);
        s.desfes(); // the first comes back in front
        QCOMPARE(s.selected(), std::optional<int>(1));
        QCOMPARE(s.figures()[*s.selected()].id, segona);
        s.setMultiples({0, 1});
        s.refes();
        QCOMPARE(s.selected(), std::optional<int>(0));
        QCOMPARE(s.multiples(), QSet<int>{0});
        s.desfes();
        s.desfes(); // back to one drawing: the second is gone
        QVERIFY(!s.selected());
        QVERIFY(s.multiples().isEmpty());
    }

    void copiaIEnganxa()
    {
        const ChartTransform tr = panellProva();
        FigureStore s(rellotge());
        Figure f = linia(50);
        f.bloquejada = true;
        s.add(f);
        QVERIFY(!s.enganxa(tr));
        QVERIFY(s.copia(tr));
        for (int k = 1; k <= 3; ++k) {
            QVERIFY(s.enganxa(tr));
            const Figure &n = s.figures().last();
            QCOMPARE(s.selected(), std::optional<int>(k));
            QVERIFY(n.id != f.id);
            QVERIFY(!n.bloquejada);
            QCOMPARE(*tr.x(n.p[0].t), *tr.x(60) + 20 * k);
            QCOMPARE(tr.y(n.p[0].preu), tr.y(50) + 20 * k);
        }
        s.setSelected(std::nullopt);
        s.setMultiples({0, 1});
        QVERIFY(s.copia(tr));
        QVERIFY(s.enganxa(tr));
        QCOMPARE(s.multiples(), (QSet<int>{4, 5}));
        QVERIFY(!s.selected());
        QCOMPARE(*tr.x(s.figures()[4].p[0].t), *tr.x(60) + 20);
    }

    // A copy whose points left the pane is pasted at its copy-time place.
    void enganxaForaDelPanell()
    {
        const ChartTransform abans = panellProva();
        const Figure f = linia(50);
        const QList<QList<std::optional<QPointF>>> px{{QPointF(15, 250), QPointF(105, 245)}};
        const ChartTransform despres = panellProva(candlesProva(100), {1000, 500}, {200, 300});
        const QList<Figure> r = FigureStore::enganxades({f}, px, 20, despres);
        QCOMPARE(*despres.x(r[0].p[0].t), 35.0);
        QCOMPARE(despres.y(r[0].p[0].preu), 270.0);
        const QList<Figure> dins = FigureStore::enganxades({f}, px, 20, abans);
        QCOMPARE(*abans.x(dins[0].p[0].t), *abans.x(60) + 20);
    }

    void nansesDePosicio()
    {
        FigureStore s(rellotge());
        s.add(posicio3());
        s.mouNansa(0, -1, 3, 0, 57);
        QCOMPARE(s.figures()[0].tps->at(0).preu, 57.0);
        const qsizetype passos = s.midaHistorial();
        s.mouNansa(0, -1, 4, 0, 58);
        QCOMPARE(s.figures()[0].tps->at(0).preu, 57.0);
        s.mouNansa(0, 1, -1, 900, 1);
        QCOMPARE(s.figures()[0].p[1], (FigurePoint{900, 45}));
        QCOMPARE(s.figures()[0].p[2].t, 900.0);
        QCOMPARE(s.midaHistorial(), passos); // merged into the running drag
    }

    void nansesDeLinia()
    {
        FigureStore s(rellotge());
        s.add(linia(10));
        m_ara += 1;
        s.mouNansa(0, 0, 1, 5, 99);
        QCOMPARE(s.figures()[0].p, (QList<FigurePoint>{{5, 10}, {600, 99}}));
        const qsizetype n = s.midaHistorial();
        m_ara += 1;
        s.mouNansa(0, -1, -1, 1, 1);
        QCOMPARE(s.midaHistorial(), n);
        s.mouNansa(7, 0, 0, 1, 1);
        s.remove(1);
        QCOMPARE(s.figures().size(), 1);
    }

    // The editor sets a field whose member was kept unread: the edit stays.
    void edicioSobreExtra()
    {
        FigureStore s(rellotge());
        s.carrega({Figure::deJson(QJsonObject{{"mena", "tendencia"}, {"p", QJsonArray{}}, {"color", 5}})});
        QList<Figure> l = s.figures();
        l[0].color = QStringLiteral("#ff0000");
        s.setFigures(l);
        QVERIFY(s.figures()[0].extra.isEmpty());
        QCOMPARE(s.figures()[0].json().value(QStringLiteral("color")).toString(), QStringLiteral("#ff0000"));
    }

    void buida()
    {
        FigureStore s(rellotge());
        QSignalSpy canvis(&s, &FigureStore::figuresChanged);
        s.buida();
        QCOMPARE(canvis.count(), 0);
        QVERIFY(!s.potDesfer());
    }

    void estilsRecordats()
    {
        QTemporaryDir dir;
        const QString fitxer = dir.filePath(QStringLiteral("prefs.ini"));
        {
            QSettings prefs(fitxer, QSettings::IniFormat);
            FigureStore s(rellotge(), &prefs);
            Figure p = posicio3();
            p.rr = 3;
            p.compte = 1000;
            p.fons = QStringLiteral("#00ff00");
            s.recordaEstil(p);
            Figure nota = linia(1, QStringLiteral("nota"));
            nota.text = QStringLiteral("hola");
            nota.nom = QStringLiteral("meva");
            nota.color = QStringLiteral("#123456");
            s.recordaEstil(nota);
            const Estil e = s.darrers().value(QStringLiteral("llarg"));
            QVERIFY(!e.contains("rr") && !e.contains("tps") && !e.contains("risc") && !e.contains("compte"));
            QVERIFY(e.contains("fons"));
            const Estil n = s.darrers().value(QStringLiteral("nota"));
            QVERIFY(!n.contains("text") && !n.contains("nom") && n.contains("color"));
        }
        QSettings prefs(fitxer, QSettings::IniFormat);
        FigureStore s(rellotge(), &prefs);
        QCOMPARE(s.darrers().size(), 2);
        Figure nova = linia(1, QStringLiteral("nota"));
        nova.text = QStringLiteral("nou");
        s.add(nova);
        QCOMPARE(s.figures()[0].color, std::optional<QString>(QStringLiteral("#123456")));
        QCOMPARE(s.figures()[0].text, std::optional<QString>(QStringLiteral("nou")));
        QCOMPARE(s.figures()[0].id, nova.id);

        prefs.setValue(FigureStore::clauDarrersEstil, QByteArray("no es JSON"));
        FigureStore trencat(rellotge(), &prefs);
        QVERIFY(trencat.darrers().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFigureStore)
#include "tst_figurestore.moc"
