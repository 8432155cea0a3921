#include "Figures/FigureHitTest.h"
#include "Figures/Menes.h"
#include "Figures/MostresFigures.h"
#include "Fonaments/Idioma.h"
#include "Grafic/ChartTransform.h"
#include "Temes/TemaAplicada.h"

#include "Comu/DiferenciaImatges.h"

#include <QDir>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <limits>

namespace {
// A drawing shows when this many pixels of its tile change by more than a
// faint antialiasing step.
constexpr int llindarCanal = 24;
constexpr int pixelsMinims = 20;

QStringList menesDeLaTaula()
{
    QStringList r = menes().keys();
    std::sort(r.begin(), r.end());
    return r;
}

void filesPerMena()
{
    QTest::addColumn<QString>("mena");
    for (const QString &m : menesDeLaTaula())
        QTest::newRow(qPrintable(m)) << m;
}

// The pane of a tile and the drawing of the kind placed in it.
std::pair<ChartTransform, Figure> mostra(const QString &mena, EscalaPreu escala = EscalaPreu::normal)
{
    const EscenaGrafic e = escenaRajola(false);
    ChartTransform t({}, {}, std::nullopt, std::nullopt, EscalaPreu::normal, std::nullopt);
    renderitzaAmbFigures(e, {}, {}, &t);
    if (escala != EscalaPreu::normal)
        t = ChartTransform(
            t.candles(), t.size(), RangPreu{t.priceMin(), t.priceMax()}, t.viewport(), escala, t.eix());
    const QRectF zona(QPointF(12, 14), t.size() - QSizeF(24, 28));
    return {t, figuraMostra(mena, t, zona)};
}
} // namespace

class TestTotesMenes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Idioma::setCodi(QStringLiteral("en")); }

    // The gallery, the reference pictures and the benchmarks walk the
    // families: together they hold every kind of the table, once.
    void lesFamiliesCobreixenLaTaula()
    {
        QStringList deFamilies = menesDeFamilia();
        std::sort(deFamilies.begin(), deFamilies.end());
        QCOMPARE(deFamilies, menesDeLaTaula());
    }

    // Each kind paints its drawing in its tile, on a light and a dark chart,
    // and a selected one with handles shows them.
    void cadaMenaPinta_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<bool>("fosc");
        for (const QString &m : menesDeLaTaula())
            for (const bool fosc : {false, true})
                QTest::addRow("%s %s", qPrintable(m), fosc ? "fosc" : "clar") << m << fosc;
    }
    void cadaMenaPinta()
    {
        QFETCH(QString, mena);
        QFETCH(bool, fosc);
        const EscenaGrafic e = escenaRajola(fosc);
        const QImage buida = renderitzaAmbFigures(e, {}, {});
        const QImage plana = rajolaFigura(mena, false, fosc);
        const QImage triada = rajolaFigura(mena, true, fosc);
        const int pintats = pixelsDiferents(plana, buida, llindarCanal);
        const int mes = pixelsDiferents(triada, plana, llindarCanal);
        if (pintats < pixelsMinims || mes == 0) {
            plana.save(QDir::temp().filePath(mena + QStringLiteral("-plana.png")));
            triada.save(QDir::temp().filePath(mena + QStringLiteral("-triada.png")));
        }
        QVERIFY2(pintats >= pixelsMinims,
            qPrintable(
                QStringLiteral("%1 pixels painted; the tile is in %2").arg(pintats).arg(QDir::tempPath())));
        const auto [t, f] = mostra(mena);
        const Mena *m = ::mena(mena);
        if (!nansesDe(f, t).isEmpty() || (m && m->lliure))
            QVERIFY2(mes > 0, "selecting the drawing changes nothing");
    }

    // Whatever a kind sets while it paints (clip, opacity, transform) stays
    // inside: the next drawing and the layers after it get the caller's state.
    void estatDelPintorIntacte_data() { filesPerMena(); }
    void estatDelPintorIntacte()
    {
        QFETCH(QString, mena);
        const auto [t, f] = mostra(mena);
        QImage img(400, 300, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        QPainter p(&img);
        p.translate(7, 5);
        p.setClipRect(QRectF(0, 0, t.size().width(), t.size().height()));
        p.setOpacity(0.75);
        const QTransform transform = p.transform();
        const QRegion clip = p.clipRegion();
        ImatgesMostra imatges;
        for (const bool triada : {false, true}) {
            dibuixaFigura(f, triada, p, t, TemaAplicada::defecte(), &imatges);
            if (triada)
                dibuixaNanses(f, p, t, TemaAplicada::defecte());
            QCOMPARE(p.transform(), transform);
            QCOMPARE(p.clipRegion(), clip);
            QCOMPARE(p.opacity(), 0.75);
        }
    }

    // Points no chart can show, on a linear and a log pane: a price of
    // 1e12, a price at or below zero, a time and a price that are not
    // numbers. The frame goes on: no crash, and no stall (one would end at
    // the test's time limit).
    void puntsExtrems_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<int>("cas");
        for (const QString &m : menesDeLaTaula()) {
            QTest::addRow("%s preu 1e12", qPrintable(m)) << m << 0;
            QTest::addRow("%s preu negatiu en log", qPrintable(m)) << m << 1;
            QTest::addRow("%s preu NaN", qPrintable(m)) << m << 2;
            QTest::addRow("%s temps NaN", qPrintable(m)) << m << 3;
        }
    }
    void puntsExtrems()
    {
        QFETCH(QString, mena);
        QFETCH(int, cas);
        auto [t, f] = mostra(mena, cas == 1 ? EscalaPreu::log : EscalaPreu::normal);
        QVERIFY(!f.p.isEmpty());
        FigurePoint &darrer = f.p.last();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        if (cas == 0)
            darrer.preu = 1e12;
        else if (cas == 1)
            darrer.preu = -5;
        else if (cas == 2)
            darrer.preu = nan;
        else
            darrer.t = nan;
        QImage img(t.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        ImatgesMostra imatges;
        dibuixaFigura(f, true, p, t, TemaAplicada::defecte(), &imatges);
        dibuixaNanses(f, p, t, TemaAplicada::defecte());
        QCOMPARE(p.opacity(), 1.0);
    }
};

QTEST_MAIN(TestTotesMenes)
#include "tst_totesmenes.moc"
