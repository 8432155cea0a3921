// Drawings of thousands of points or lines, as an import or years of notes
// leave them: long strokes go to the rasteriser a few pieces at a time and
// without points closer than a pixel, long texts draw only what the clip
// shows; and both look as they did when drawn whole.

#include "Comu/DiferenciaImatges.h"
#include "Comu/MotorGravador.h"
#include "Comu/PanellProva.h"

#include "Figures/Corbes.h"
#include "Figures/FontsLlenc.h"
#include "Figures/PintorFigura.h"
#include "Figures/PintorNotes.h"
#include "Grafic/TemaLlenc.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <numbers>

Q_DECLARE_METATYPE(Figure)

namespace {
const TemaAplicada clar = TemaLlenc::clar();
const QRectF pane(0, 0, 1000, 500);

// A spiral from the pane's middle, a point every `pas` pixels along it.
QList<QPointF> espiral(int n, double pas)
{
    QList<QPointF> r;
    double angle = 0, radi = 20;
    for (int i = 0; i < n; ++i) {
        r << QPointF(500 + radi * std::cos(angle), 250 + 0.9 * radi * std::sin(angle));
        angle += pas / radi;
        radi += 200.0 / n;
    }
    return r;
}

Figure figura(const QString &mena, const QList<QPointF> &px, bool tancat = false)
{
    Figure f = figuraEnPx(mena, px);
    f.color = QStringLiteral("#2962ff");
    if (tancat)
        f.tancat = true;
    return f;
}

Gravacio grava(const Figure &f, bool seleccionada, QRectF clip = pane)
{
    GravadorPintura g(1000, 500);
    {
        QPainter p(&g);
        p.setClipRect(clip);
        dibuixaFigura(f, seleccionada, p, panellProva(), clar, nullptr);
    }
    return g.gravacio();
}

QImage pintaImatge(const Figure &f, bool seleccionada)
{
    QImage img(1000, 500, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setClipRect(pane);
    dibuixaFigura(f, seleccionada, p, panellProva(), clar, nullptr);
    return img;
}

// The pieces (segments and curves) a path strokes, and the points where
// they end.
int trossos(const QPainterPath &c)
{
    int n = 0;
    for (int i = 0; i < c.elementCount(); ++i)
        n += c.elementAt(i).type == QPainterPath::LineToElement
            || c.elementAt(i).type == QPainterPath::CurveToElement;
    return n;
}

QList<QPointF> extrems(const QPainterPath &c)
{
    QList<QPointF> r;
    for (int i = 0; i < c.elementCount(); ++i) {
        const auto e = c.elementAt(i);
        const bool finalCorba = e.type == QPainterPath::CurveToDataElement
            && (i + 1 == c.elementCount() || c.elementAt(i + 1).type != QPainterPath::CurveToDataElement)
            && i >= 2 && c.elementAt(i - 2).type == QPainterPath::CurveToElement;
        if (e.type == QPainterPath::MoveToElement || e.type == QPainterPath::LineToElement || finalCorba)
            r << QPointF(e);
    }
    return r;
}

bool hiEs(const QList<QPointF> &punts, QPointF q)
{
    return std::any_of(punts.cbegin(), punts.cend(),
        [q](QPointF a) { return std::abs(a.x() - q.x()) < 1e-6 && std::abs(a.y() - q.y()) < 1e-6; });
}

// What a stroke must pass through: its points, or for a brush the middles
// between consecutive points (and its ends), where its curves meet.
QList<QPointF> perOnPassa(const QString &mena, const QList<QPointF> &px)
{
    if (mena != QLatin1String("pinzell"))
        return px;
    QList<QPointF> r{px.constFirst()};
    for (qsizetype i = 1; i + 1 < px.size(); ++i)
        r << (px.at(i) + px.at(i + 1)) / 2;
    r << px.constLast();
    return r;
}

// A text of `linies` lines, each naming its number.
QString liniesNumerades(int linies, int ample)
{
    QStringList r;
    for (int i = 0; i < linies; ++i)
        r << QStringLiteral("L%1 ").arg(i).leftJustified(ample, QLatin1Char('x'));
    return r.join(QLatin1Char('\n'));
}
} // namespace

class TestDibuixosLlargs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A long stroke of points a few pixels apart goes to the painter a few
    // pieces a call, and every point (or a brush's every middle) is still
    // on it, from the first point to the last.
    void llistaLlargaPerTrossos_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<bool>("tancat");
        QTest::addColumn<bool>("seleccionada");
        QTest::addColumn<QString>("trac");
        for (bool sel : {false, true}) {
            const char *s = sel ? ", selected" : "";
            QTest::addRow("closed polyline%s", s) << "poligonal" << true << sel << "";
            QTest::addRow("dashed polyline%s", s) << "poligonal" << false << sel << "discontinu";
            QTest::addRow("brush%s", s) << "pinzell" << false << sel << "";
            QTest::addRow("path%s", s) << "cami" << false << sel << "";
        }
    }
    void llistaLlargaPerTrossos()
    {
        QFETCH(QString, mena);
        QFETCH(bool, tancat);
        QFETCH(bool, seleccionada);
        QFETCH(QString, trac);
        const QList<QPointF> px = espiral(2000, 3);
        Figure f = figura(mena, px, tancat);
        if (!trac.isEmpty())
            f.trac = trac;
        const Gravacio g = grava(f, seleccionada);
        QList<QPointF> tocats;
        int maxim = 0;
        for (const CridaPintura &c : g.tracos()) {
            maxim = std::max(maxim, trossos(c.cami));
            tocats << extrems(c.cami);
        }
        QVERIFY2(maxim <= 20, qPrintable(QStringLiteral("%1 pieces in one call").arg(maxim)));
        // The points come back from the pane's mapping: compare them as it
        // gives them.
        const auto fp = puntsEnPixels(f, panellProva());
        QVERIFY(fp);
        QList<QPointF> cal = perOnPassa(mena, *fp);
        for (const QPointF &q : std::as_const(cal))
            QVERIFY2(
                hiEs(tocats, q), qPrintable(QStringLiteral("(%1, %2) not stroked").arg(q.x()).arg(q.y())));
        if (tancat) {
            // Filled once, through every point.
            QCOMPARE(g.ompliments().size(), 1);
            QVERIFY(trossos(g.ompliments().constFirst().cami) >= int(px.size()) - 1);
        }
    }

    // Points closer than a pixel are left out, the ends kept: a stroke of
    // 5,000 points along 500 pixels costs what 500 would.
    void puntsMesJuntsQueUnPixel_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::newRow("polyline") << "poligonal";
        QTest::newRow("brush") << "pinzell";
        QTest::newRow("path") << "cami";
        QTest::newRow("highlighter") << "fluorescent";
    }
    void puntsMesJuntsQueUnPixel()
    {
        QFETCH(QString, mena);
        QList<QPointF> px;
        for (int i = 0; i < 5000; ++i)
            px << QPointF(250 + i * 0.1, 250 + 40 * std::sin(i * 0.002));
        const Gravacio g = grava(figura(mena, px), false);
        int n = 0;
        QList<QPointF> tocats;
        for (const CridaPintura &c : g.crides()) {
            if (c.tipus != CridaPintura::Tipus::cami)
                continue;
            n += trossos(c.cami);
            tocats << extrems(c.cami);
        }
        // The highlighter fills two four-sided pieces a segment.
        const int perSegment = mena == QLatin1String("fluorescent") ? 8 : 1;
        QVERIFY2(n > 0 && n <= 620 * perSegment, qPrintable(QString::number(n)));
        if (mena != QLatin1String("fluorescent")) {
            const auto fp = puntsEnPixels(figura(mena, px), panellProva());
            QVERIFY(hiEs(tocats, fp->constFirst()));
            QVERIFY(hiEs(tocats, fp->constLast()));
        }
    }

    // Stroked by pieces, a long drawing looks as it did stroked whole: the
    // closed polyline filled the same, the joins where calls meet kept.
    void llistaLlargaComSencera_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<bool>("tancat");
        QTest::addColumn<bool>("seleccionada");
        QTest::newRow("closed polyline") << "poligonal" << true << false;
        QTest::newRow("closed polyline, selected") << "poligonal" << true << true;
        QTest::newRow("brush, selected") << "pinzell" << false << true;
        QTest::newRow("path, selected") << "cami" << false << true;
    }
    void llistaLlargaComSencera()
    {
        QFETCH(QString, mena);
        QFETCH(bool, tancat);
        QFETCH(bool, seleccionada);
        // Corners every 8 pixels, so that the joins show.
        QList<QPointF> px;
        for (int i = 0; i < 400; ++i)
            px << QPointF(100 + 2 * i, 250 + (i % 2 ? 60 : -60) + 100 * std::sin(i * 0.02));
        Figure f = figura(mena, px, tancat);
        f.gruix = 2;
        QImage peces = pintaImatge(f, seleccionada);

        // The same drawing as one path in one call, as it was drawn before.
        QImage sencera(1000, 500, QImage::Format_ARGB32_Premultiplied);
        sencera.fill(Qt::white);
        {
            QPainter p(&sencera);
            p.setRenderHint(QPainter::Antialiasing);
            const auto fp = *puntsEnPixels(f, panellProva());
            QPainterPath cami(fp.constFirst());
            if (mena == QLatin1String("pinzell")) {
                for (qsizetype i = 1; i + 1 < fp.size(); ++i)
                    cami.quadTo(fp.at(i), (fp.at(i) + fp.at(i + 1)) / 2);
                cami.lineTo(fp.constLast());
            } else {
                for (qsizetype i = 1; i < fp.size(); ++i)
                    cami.lineTo(fp.at(i));
            }
            const QColor blau(0x29, 0x62, 0xff);
            if (tancat) {
                cami.closeSubpath();
                QColor ple = blau;
                ple.setAlphaF(0.12f);
                p.setRenderHint(QPainter::Antialiasing, false);
                p.fillPath(cami, ple);
                p.setRenderHint(QPainter::Antialiasing, true);
            }
            QPen pen = estilTrac(std::nullopt, 2 + (seleccionada ? 0.7 : 0), blau);
            if (mena != QLatin1String("cami"))
                pen.setJoinStyle(Qt::RoundJoin);
            if (mena == QLatin1String("pinzell"))
                pen.setCapStyle(Qt::RoundCap);
            p.strokePath(cami, pen);
        }
        if (mena == QLatin1String("cami")) {
            // Leave the arrowhead out of the comparison: it is no stroke.
            const QRectF cap = QRectF(px.constLast() - QPointF(14, 14), QSizeF(28, 28));
            QPainter a(&peces);
            QPainter b(&sencera);
            a.fillRect(cap, Qt::white);
            b.fillRect(cap, Qt::white);
        }
        // Where a call meets the next, a sliver of a device pixel is drawn
        // twice; anything missing (a piece, a join, the fill) shows as
        // hundreds of pixels.
        const int diferents = pixelsDiferents(peces, sencera, 40);
        QVERIFY2(diferents <= 60, qPrintable(QStringLiteral("%1 pixels differ").arg(diferents)));
    }

    // A long text draws only the lines (and of a long line the pieces)
    // that the clip shows, whatever its length.
    void textLlargNomesElQueEsVeu_data()
    {
        QTest::addColumn<Figure>("f");
        QTest::addColumn<bool>("seleccionada");
        const QList<QPointF> mig{{400, 200}};
        Figure text = figura(QStringLiteral("text"), mig);
        text.text = liniesNumerades(3000, 100);
        QTest::newRow("text of 300,000 characters") << text << false;
        Figure linia = text;
        linia.text = QStringLiteral("aaaaaaaaa ").repeated(30'000);
        QTest::newRow("text of one line of 300,000") << linia << false;
        Figure nota = figura(QStringLiteral("nota"), mig);
        nota.text = liniesNumerades(20'000, 20);
        QTest::newRow("note of 20,000 lines") << nota << true;
        Figure comentari = figura(QStringLiteral("comentari"), mig);
        comentari.text = nota.text;
        QTest::newRow("comment of 20,000 lines") << comentari << false;
        Figure etiqueta = figura(QStringLiteral("tendencia"), {{100, 300}, {600, 200}});
        etiqueta.text = liniesNumerades(2000, 30);
        QTest::newRow("label of 2,000 lines") << etiqueta << false;
    }
    void textLlargNomesElQueEsVeu()
    {
        QFETCH(Figure, f);
        QFETCH(bool, seleccionada);
        const Gravacio g = grava(f, seleccionada);
        qsizetype caracters = 0;
        for (const CridaPintura &c : g.textos())
            caracters += c.text.size();
        QVERIFY(caracters > 0);
        // The pane holds about 40 lines of 170 characters.
        QVERIFY2(caracters <= 16'000, qPrintable(QStringLiteral("%1 characters drawn").arg(caracters)));
    }

    // Every line whose slot meets the clip is drawn, at its place: cut
    // the clip anywhere and the lines at its edges are there.
    void textLlargSenseLiniesQueFaltin_data()
    {
        QTest::addColumn<QRectF>("clip");
        QTest::newRow("whole pane") << pane;
        QTest::newRow("a band low in the box") << QRectF(0, 3000, 1000, 37);
        QTest::newRow("a band high in the box") << QRectF(0, 51, 1000, 13);
    }
    void textLlargSenseLiniesQueFaltin()
    {
        QFETCH(QRectF, clip);
        Figure f = figura(QStringLiteral("globus"), {{400, 20}, {420, 40}});
        CaixaNota caixa{20, 20, 900, 80'000, liniesNumerades(5000, 12), QStringLiteral("rect"), std::nullopt};
        GravadorPintura g(1000, 90'000);
        {
            QPainter p(&g);
            p.setClipRect(clip);
            dibuixaCaixa(caixa, f, QColor(0x29, 0x62, 0xff), std::nullopt, clar, p);
        }
        // Lines 1.3 sizes apart from 4 below the box's top.
        const double pas = 1.3 * f.lletraEfectiva();
        QSet<int> dibuixades;
        const QRegularExpression numero(QStringLiteral("^L(\\d+) "));
        for (const CridaPintura &c : g.textos())
            if (const auto m = numero.match(c.text); m.hasMatch())
                dibuixades << m.captured(1).toInt();
        QVERIFY(!dibuixades.isEmpty());
        for (int i = 0; i < 5000; ++i) {
            const double dalt = 20 + 4 + pas * i;
            const bool toca = dalt + pas > clip.top() && dalt < clip.bottom() && dalt < 20 + 80'000;
            if (toca)
                QVERIFY2(dibuixades.contains(i), qPrintable(QStringLiteral("line %1 missing").arg(i)));
            else if (dalt + 4 * pas < clip.top() || dalt > clip.bottom() + 4 * pas)
                QVERIFY2(!dibuixades.contains(i), qPrintable(QStringLiteral("line %1 drawn").arg(i)));
        }
    }

    // A long text box looks as Qt's own text call draws it.
    void textLlargComQt()
    {
        Figure f = figura(QStringLiteral("text"), {{300, 60}});
        f.text = liniesNumerades(60, 40);
        QVERIFY(f.text->size() > 2048);
        const QImage nostra = pintaImatge(f, false);
        const auto text = textFigura(f, panellProva(), clar.fonsClar);
        QVERIFY(text);
        QImage qt(1000, 500, QImage::Format_ARGB32_Premultiplied);
        qt.fill(Qt::white);
        {
            QPainter p(&qt);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.setClipRect(pane);
            p.setFont(text->lletra);
            p.setPen(text->color);
            const QSizeF m
                = QFontMetricsF(text->lletra)
                      .boundingRect(QRectF(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, *f.text)
                      .size();
            const QPointF dalt
                = text->punt - QPointF(m.width() * text->ancorat.x(), m.height() * text->ancorat.y());
            p.drawText(QRectF(dalt, m), Qt::AlignLeft | Qt::AlignTop, *f.text);
        }
        QCOMPARE(pixelsDiferents(nostra, qt, 0), 0);
    }
};

QTEST_MAIN(TestDibuixosLlargs)
#include "tst_dibuixosllargs.moc"
