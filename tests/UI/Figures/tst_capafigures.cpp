#include "Figures/PintorFigura.h"
#include "Figures/PreferenciesCarril.h"
#include "Fonaments/Idioma.h"
#include "Grafic/DrawingCanvasView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include <cmath>
#include <functional>

namespace {
constexpr qint64 H = 3600;

QList<Candle> hores(qsizetype n)
{
    QList<Candle> r;
    for (qsizetype i = 0; i < n; ++i) {
        const double b = 100 + double(i % 50) * 0.5;
        r << Candle{H * (1000 + i), b, b + 2, b - 2, b + 1, 10};
    }
    return r;
}

// A drawing store of the test's own, telling the canvas of every change as
// the terminal's store does.
class FiguresProva : public FiguresLlenc {
public:
    QList<Figure> llista;
    std::optional<int> sel;
    QSet<int> mult;
    quint64 n = 0;
    std::function<void()> avis;
    qsizetype count() const override { return llista.size(); }
    std::optional<int> seleccionada() const override { return sel; }
    void setSeleccionada(std::optional<int> s) override
    {
        sel = s;
        canvia();
    }
    QSet<int> multiples() const override { return mult; }
    void setMultiples(const QSet<int> &m) override
    {
        mult = m;
        canvia();
    }
    const QList<Figure> &figures() const override { return llista; }
    quint64 versio() const override { return n; }
    void enCanviar(std::function<void()> f) override { avis = std::move(f); }
    void posa(QList<Figure> l)
    {
        llista = std::move(l);
        canvia();
    }
    void canvia()
    {
        ++n;
        if (avis)
            avis();
    }
};

Figure horitzontal(double preu, const QString &color)
{
    Figure f;
    f.mena = QStringLiteral("horitzontal");
    f.p = {{double(H * 1900), preu}};
    f.color = color;
    f.gruix = 3;
    return f;
}

QImage frame(DrawingCanvasView &c, int dpr = 1)
{
    QImage img(c.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::white);
    QPainter p(&img);
    c.pinta(p);
    return img;
}

// Pixels of a colour in a row band of the price pane.
int comptaColor(const QImage &img, QRgb color, int y0, int y1, int x0 = 0, int x1 = 800)
{
    int n = 0;
    for (int y = std::max(0, y0); y <= y1 && y < img.height(); ++y)
        for (int x = x0; x < x1 && x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xffffff) == (color & 0xffffff))
                ++n;
    return n;
}

// The largest difference of one colour channel between two pictures.
int diferencia(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 256;
    int d = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            d = std::max({d, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q))});
        }
    return d;
}

// Pixels near a colour (antialiased edges blend a little).
int comptaProper(const QImage &img, QColor color, QRect r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) < 24 && std::abs(c.green() - color.green()) < 24
                && std::abs(c.blue() - color.blue()) < 24)
                ++n;
        }
    return n;
}

void clica(QWidget *w, QPointF p)
{
    QMouseEvent a(
        QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &a);
    QMouseEvent b(
        QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &b);
}
} // namespace

class TestCapaFigures : public QObject {
    Q_OBJECT
    PreferenciesCarril *m_prefs = nullptr;

    std::unique_ptr<DrawingCanvasView> nou(FiguresProva &figures)
    {
        auto c = std::make_unique<DrawingCanvasView>();
        c->resize(870, 524);
        c->setSimbolIMarc(QStringLiteral("BINANCE:BTCUSDT"), QStringLiteral("1h"));
        OpcionsGrafic o;
        o.indicadors.clear();
        c->setOpcions(o);
        c->setTema(TemaLlenc::clar());
        c->setSerie(hores(1000));
        c->setPreferencies(m_prefs);
        c->setFigures(&figures);
        c->setAttribute(Qt::WA_DontShowOnScreen);
        c->show();
        return c;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Idioma::setCodi(QStringLiteral("en"));
        m_prefs = new PreferenciesCarril(this);
    }
    void init() { QSettings().clear(); }

    // The hide mode hides drawings too, and the canvas follows a write to
    // the preference without being told.
    void modeAmagatAmagaDibuixos_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("visible");
        QTest::newRow("cap") << "" << true;
        QTest::newRow("indicadors") << "indicadors" << true;
        QTest::newRow("dibuixos") << "dibuixos" << false;
        QTest::newRow("tot") << "tot" << false;
    }
    void modeAmagatAmagaDibuixos()
    {
        QFETCH(QString, mode);
        QFETCH(bool, visible);
        FiguresProva fs;
        auto c = nou(fs);
        const double y = c->transformActual().y(110);
        fs.posa({horitzontal(110, QStringLiteral("#ff00ff"))});
        QVERIFY(comptaColor(frame(*c), 0xff00ff, int(y) - 3, int(y) + 3) > 500);
        m_prefs->setModeAmagat(ModeAmagat::desat(mode));
        QCOMPARE(comptaColor(frame(*c), 0xff00ff, int(y) - 3, int(y) + 3) > 500, visible);
        // Hidden drawings are not hit either.
        QCOMPARE(c->figuraSotaPunt(QPointF(400, y)).has_value(), visible);
        m_prefs->setModeAmagat({ModeAmagat::cap});
    }

    // The kept layer is the same picture as a fresh one, and a change of
    // the drawings or of the view is never hidden behind it.
    void capaGuardada_data()
    {
        QTest::addColumn<int>("dpr");
        QTest::newRow("dpr 1") << 1;
        QTest::newRow("dpr 2") << 2;
    }
    void capaGuardada()
    {
        QFETCH(int, dpr);
        FiguresProva fs;
        auto c = nou(fs);
        Figure rect;
        rect.mena = QStringLiteral("rectangle");
        rect.p = {{double(H * 1850), 105}, {double(H * 1950), 115}};
        rect.color = QStringLiteral("#2962ff");
        fs.posa({rect, horitzontal(110, QStringLiteral("#ff00ff"))});
        fs.setSeleccionada(0);
        const QImage directe = frame(*c, dpr);
        const QImage guardant = frame(*c, dpr); // second frame: the layer is kept
        const QImage guardada = frame(*c, dpr); // laid down from the kept layer
        // The line sits where the pane puts it, at the device's resolution.
        const double y110 = c->transformActual().y(110) * dpr;
        QVERIFY(comptaColor(guardada, 0xff00ff, int(y110) - 2 * dpr, int(y110) + 2 * dpr, 0, 800 * dpr)
            > 500 * dpr);
        // Blending through a transparent layer rounds a little differently
        // on antialiased edges, never more than a step or two.
        QVERIFY2(
            diferencia(guardant, directe) <= 2, qPrintable(QString::number(diferencia(guardant, directe))));
        QCOMPARE(guardada, guardant);
        // A change of the drawings shows on the next frame.
        fs.posa({horitzontal(108, QStringLiteral("#00ff00"))});
        const double y = c->transformActual().y(108);
        const QImage nova = frame(*c);
        QVERIFY(comptaColor(nova, 0x00ff00, int(y) - 3, int(y) + 3) > 500);
        QCOMPARE(comptaColor(nova, 0xff00ff, 0, 500), 0);
        // A pan moves the drawing with the chart, though the drawings did
        // not change.
        Figure vertical;
        vertical.mena = QStringLiteral("vertical");
        vertical.p = {{double(H * 1900), 110}};
        vertical.color = QStringLiteral("#ff00ff");
        vertical.gruix = 3;
        fs.posa({vertical});
        frame(*c);
        frame(*c);
        const int x0 = int(std::lround(*c->transformActual().x(double(H * 1900))));
        QVERIFY(comptaColor(frame(*c), 0xff00ff, 0, 500, x0 - 2, x0 + 3) > 400);
        const ViewportZoom v = *c->viewport();
        c->setViewport(ViewportZoom{v.inici - 50 * H, v.final - 50 * H});
        const int x1 = int(std::lround(*c->transformActual().x(double(H * 1900))));
        QVERIFY(std::abs(x1 - x0) > 100);
        const QImage mogut = frame(*c);
        QCOMPARE(comptaColor(mogut, 0xff00ff, 0, 500, x0 - 2, x0 + 3), 0);
        QVERIFY(comptaColor(mogut, 0xff00ff, 0, 500, x1 - 2, x1 + 3) > 400);
    }

    // A click on a drawing selects it; a click on the empty chart clears the
    // selection.
    void clicTria()
    {
        FiguresProva fs;
        auto c = nou(fs);
        fs.posa({horitzontal(105, QStringLiteral("#ff0000")), horitzontal(110, QStringLiteral("#0000ff"))});
        fs.mult = {0, 1};
        const double y = c->transformActual().y(110);
        clica(c.get(), QPointF(300, y + 2));
        QCOMPARE(fs.sel, std::optional<int>(1));
        QVERIFY(fs.mult.isEmpty());
        clica(c.get(), QPointF(300, c->transformActual().y(120)));
        QCOMPARE(fs.sel, std::nullopt);
    }

    // Line drawings with price labels put them on the axis in their colour.
    void etiquetesAlEix()
    {
        FiguresProva fs;
        auto c = nou(fs);
        Figure h = horitzontal(110, QStringLiteral("#ff00ff"));
        const double y = c->transformActual().y(110);
        fs.posa({h});
        const int sense = comptaColor(frame(*c), 0xff00ff, int(y) - 8, int(y) + 8, 800, 870);
        h.etiquetes = true;
        fs.posa({h});
        const int amb = comptaColor(frame(*c), 0xff00ff, int(y) - 8, int(y) + 8, 800, 870);
        QVERIFY2(amb > sense + 100, qPrintable(QStringLiteral("%1 %2").arg(sense).arg(amb)));
    }

    // A picture that arrives after the first frames shows on the next one:
    // a layer painted while it was missing is not kept.
    void imatgeQueArribaMesTard()
    {
        class Imatges : public FontImatges {
        public:
            bool carregada = false;
            std::optional<QImage> imatge(const QString &) override
            {
                if (!carregada)
                    return std::nullopt;
                QImage i(8, 8, QImage::Format_ARGB32);
                i.fill(QColor(0xff, 0x00, 0xff));
                return i;
            }
        } imatges;
        FiguresProva fs;
        auto c = nou(fs);
        c->setImatges(&imatges);
        Figure f;
        f.mena = QStringLiteral("imatge");
        f.p = {{double(H * 1850), 112}, {double(H * 1900), 104}};
        f.src = QStringLiteral("logo.png");
        fs.posa({f});
        const auto x = c->transformActual().x(double(H * 1875));
        const int y = int(c->transformActual().y(108));
        QVERIFY(x);
        frame(*c);
        frame(*c);
        QCOMPARE(comptaColor(frame(*c), 0xff00ff, y - 5, y + 5, int(*x) - 5, int(*x) + 5), 0);
        imatges.carregada = true;
        QVERIFY(comptaColor(frame(*c), 0xff00ff, y - 5, y + 5, int(*x) - 5, int(*x) + 5) > 50);
    }

    // A highlighter stroke painted straight onto a canvas that sits away
    // from its window's origin (a pan frame, the first frame after a
    // stroke) lands where the chart puts it, as the kept layer does.
    void retoladorLlunyDeLOrigen()
    {
        FiguresProva fs;
        QWidget finestra;
        finestra.resize(1000, 640);
        auto c = nou(fs);
        c->setAttribute(Qt::WA_DontShowOnScreen, false);
        c->setParent(&finestra);
        c->move(100, 60);
        c->show();
        finestra.show();
        QVERIFY(QTest::qWaitForWindowExposed(&finestra));
        Figure f;
        f.mena = QStringLiteral("fluorescent");
        // A dragged stroke: many short pieces, the way a hand records it.
        for (int k = 0; k <= 40; ++k)
            f.p.append({double(H * (1880 + k)), 108 + (k % 2) * 0.3});
        f.color = QStringLiteral("#ff00ff");
        f.gruix = 4;
        fs.posa({f});
        const ViewportZoom v = *c->viewport();
        c->setViewport(ViewportZoom{v.inici - 10 * H, v.final - 10 * H});
        const auto x = c->transformActual().x(double(H * 1900));
        QVERIFY(x);
        const QPoint mig = QPoint(int(*x), int(c->transformActual().y(108))) + c->pos();
        // What the window shows: painted through the window's own store,
        // as the screen sees it (a grab of the widget paints another way).
        finestra.repaint();
        const QImage img = finestra.screen()->grabWindow(finestra.winId()).toImage();
        QCOMPARE(img.size(), finestra.size());
        // The stroke at 40 % over the canvas's light background.
        const QColor fons = img.pixelColor(c->pos() + QPoint(20, 20));
        const QColor tinta = img.pixelColor(mig);
        QVERIFY2(tinta.red() > tinta.green() + 40 && tinta != fons,
            qPrintable(QStringLiteral("%1 over %2").arg(tinta.name(), fons.name())));
        // Nothing where the stroke would be with the offset counted twice.
        const QColor doble = img.pixelColor(mig + c->pos());
        QVERIFY2(!(doble.red() > doble.green() + 40), qPrintable(doble.name()));
    }

    // The sketch and the magnet ring are drawn over the kept layer.
    void esbosIImant()
    {
        FiguresProva fs;
        auto c = nou(fs);
        fs.posa({horitzontal(110, QStringLiteral("#ff00ff"))});
        frame(*c);
        frame(*c);
        const double y = c->transformActual().y(104);
        c->setEsbos(horitzontal(104, QStringLiteral("#00ff00")));
        c->setPuntImant(QPointF(200, 100));
        const QImage img = frame(*c);
        QVERIFY(comptaColor(img, 0x00ff00, int(y) - 3, int(y) + 3) > 500);
        QVERIFY(comptaProper(img, QColor(0x2f, 0xc3, 0xba), QRect(192, 92, 17, 17)) > 5);
        c->setEsbos(std::nullopt);
        c->setPuntImant(std::nullopt);
        const QImage sense = frame(*c);
        QCOMPARE(comptaColor(sense, 0x00ff00, int(y) - 3, int(y) + 3), 0);
        QCOMPARE(comptaProper(sense, QColor(0x2f, 0xc3, 0xba), QRect(192, 92, 17, 17)), 0);
    }
};

QTEST_MAIN(TestCapaFigures)
#include "tst_capafigures.moc"
