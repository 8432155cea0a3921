// Walks the table of drawing kinds: every kind must be drawable (it has a
// picture on the pane), be hit by a pointer somewhere on it and, unless it
// is a free-hand stroke, show grab handles. A kind added to the table
// without its geometry or its hit test fails here.

#include "Comu/IdiomaProva.h"
#include "Comu/PanellProva.h"
#include "Figures/Canals.h"
#include "Figures/Fibs.h"
#include "Figures/FigureHitTest.h"
#include "Figures/Forques.h"
#include "Figures/Menes.h"
#include "Figures/Notes.h"
#include "Figures/Patrons.h"
#include "Figures/VolumDibuix.h"

#include <QTest>

#include <algorithm>

namespace {

// Anchors spread over the fixture's pane, in pane points.
const QList<QPointF> ancoratges{
    {305, 200}, {505, 300}, {405, 120}, {605, 260}, {705, 150}, {805, 330}, {905, 200}};

// A drawing of the kind as the tools leave it when finished.
Figure figuraCompleta(const QString &codi)
{
    const Mena &m = menes().value(codi);
    int punts = m.punts;
    if (punts == 0)
        punts = 3; // any number: a few
    if (codi == QLatin1String("llarg") || codi == QLatin1String("curt"))
        punts = 3; // the position tool adds its stop and target
    Figure f = figuraDe(codi);
    for (int i = 0; i < punts; ++i)
        f.p.append(puntA(ancoratges.at(i).x(), ancoratges.at(i).y()));
    f.text = QStringLiteral("Prova");
    f.emoji = QStringLiteral("\U0001F680");
    f.taula = QList<QStringList>{{QStringLiteral("a"), QStringLiteral("b")}};
    return f;
}

// The picture a family's geometry gives, or the anchors of a kind that the
// renderers draw from its traits alone.
bool teGeometria(const Figure &f, const ChartTransform &tr)
{
    if (menesCanal().contains(f.mena))
        return geometriaCanal(f, tr).has_value();
    if (esMenaDeNivells(f.mena))
        return geometriaNivells(f, tr).has_value();
    if (menesVolum().contains(f.mena))
        return geometriaVolum(f, tr).has_value();
    if (menesPatrons().contains(f.mena))
        return geometriaPatro(f, tr).has_value();
    if (menesNotes().contains(f.mena))
        return geometriaNota(f, tr, false).has_value();
    const auto px = puntsEnPixels(f, tr);
    return px && !px->isEmpty();
}

// Whether a pointer anywhere on a 5-point grid over the pane hits the body.
bool esTocada(const Figure &f, const ChartTransform &tr)
{
    const auto prova = preparaHitTest(f, tr, false);
    for (double x = 0; x <= tr.size().width(); x += 5)
        for (double y = 0; y <= tr.size().height(); y += 5)
            if (prova({x, y}) == FigureHit::body())
                return true;
    return false;
}

// Free-hand strokes, and the text placed by its share of the pane rather
// than by its anchor, show no handles.
bool senseNanses(const QString &codi)
{
    return menes().value(codi).lliure || codi == QLatin1String("text_ancorat");
}

} // namespace

class TestTotesFigures : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
    const ChartTransform m_tr = panellProva();

private Q_SLOTS:
    void initTestCase() { m_idioma.posa(QStringLiteral("en")); }

    void taula() { QCOMPARE(menes().size(), 87); }

    void cadaMena_data()
    {
        QTest::addColumn<QString>("codi");
        QStringList codis = menes().keys();
        std::sort(codis.begin(), codis.end());
        for (const QString &c : std::as_const(codis))
            QTest::newRow(qPrintable(c)) << c;
    }
    void cadaMena()
    {
        QFETCH(QString, codi);
        const Figure f = figuraCompleta(codi);
        const bool geometria = teGeometria(f, m_tr);
        const bool tocada = esTocada(f, m_tr);
        const bool nanses = senseNanses(codi) || !nansesDe(f, m_tr).isEmpty();
        QVERIFY2(geometria, "no geometry");
        QVERIFY2(tocada, "no hit test");
        QVERIFY2(nanses, "no handles");
    }
};

QTEST_GUILESS_MAIN(TestTotesFigures)
#include "tst_totesfigures.moc"
