/*
 * Checks the picture made from a chart: grabbing the widget, adding a title bar on top, composing
 * the title text and writing the bytes to disk. The steps are tested apart, so a plain red image
 * stands in for a capture and three letters stand in for a PNG. The _data slots feed rows to the
 * slot of the same name. The application language is set once before them, and the slots share no
 * other state of their own.
 */
#include "Fonaments/Idioma.h"
#include "Grafic/FotoGrafic.h"

#include <QFile>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

class TestFotoGrafic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // escriu() compares an error text in English, so the language must be fixed before it runs.
    void initTestCase() { Idioma::setCodi(QStringLiteral("en")); }

    void mida_data()
    {
        QTest::addColumn<double>("dpr");
        QTest::addColumn<QSize>("pixels");
        // 400 x 300 points of chart plus 26 points of title bar.
        QTest::newRow("1x") << 1.0 << QSize(400, 326);
        QTest::newRow("2x") << 2.0 << QSize(800, 652);
    }
    void mida()
    {
        QFETCH(double, dpr);
        QFETCH(QSize, pixels);
        // The image is sized in pixels and then told its ratio, so at 2x its 800 x 600 pixels
        // still count as 400 x 300 points. The expected photo is then (300 + 26) * 2 = 652 pixels
        // high.
        QImage captura(QSize(int(400 * dpr), int(300 * dpr)), QImage::Format_ARGB32_Premultiplied);
        captura.setDevicePixelRatio(dpr);
        captura.fill(Qt::red);
        const TemaLlenc tema = TemaLlenc::fosc();
        const auto foto = fotoGrafic(captura, QStringLiteral("BTCUSDT · 1h · x"), tema, QStringLiteral("quorvel.app"));
        QVERIFY(foto);
        QCOMPARE(foto->size(), pixels);
        // The title bar on the theme's background, the chart under it.
        QCOMPARE(foto->pixelColor(int(200 * dpr), int(3 * dpr)), tema.fons);
        // Row 100 lies 74 points below the 26-point bar, so red here shows that the bar was added
        // above the capture and not painted over it.
        QCOMPARE(foto->pixelColor(int(200 * dpr), int(100 * dpr)), QColor(Qt::red));
        // The 1-point line at the bottom of the bar.
        QCOMPARE(foto->pixelColor(int(200 * dpr), int(25 * dpr)), QColor(0x26, 0x2c, 0x38));
        QVERIFY(pngDe(*foto));
    }

    void titol_data()
    {
        QTest::addColumn<QString>("simbol");
        QTest::addColumn<QString>("curt");
        QTest::addColumn<QString>("inici");
        // The market before the colon is dropped: BINANCEF:BTCUSDT gives BTCUSDT.
        QTest::newRow("amb mercat") << "BINANCEF:BTCUSDT" << "" << "BTCUSDT · 1D · ";
        QTest::newRow("sense dos punts") << "AAPL" << "" << "AAPL · 1D · ";
        // With nothing after the colon the symbol is kept whole, so the title does not start with
        // an empty name.
        QTest::newRow("acaba en dos punts") << "NASDAQ:" << "" << "NASDAQ: · 1D · ";
        QTest::newRow("amb el curt") << "BINANCEF:BTCUSDT" << "BTC" << "BTC · 1D · ";
    }
    void titol()
    {
        QFETCH(QString, simbol);
        QFETCH(QString, curt);
        QFETCH(QString, inici);
        // An empty column stands for "no short name" and is passed as nullopt. When there is one,
        // it wins over the symbol.
        const QString t = titolFoto(simbol, curt.isEmpty() ? std::nullopt : std::optional<QString>(curt),
            QStringLiteral("1D"), QDateTime(QDate(2024, 5, 1), QTime(9, 30)), QLocale(QLocale::English));
        QVERIFY2(t.startsWith(inici), qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("9:30")));
    }

    // The moment is the short time, to the minute, also where the locale's
    // short form carries seconds.
    void titolSenseSegons_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("hora");
        QTest::newRow("C") << QLocale::c() << "09:30";
        QTest::newRow("anglès") << QLocale(QLocale::English, QLocale::UnitedStates) << "9:30";
        QTest::newRow("català") << QLocale(QLocale::Catalan, QLocale::Spain) << "9:30";
        QTest::newRow("alemany") << QLocale(QLocale::German, QLocale::Germany) << "09:30";
    }
    void titolSenseSegons()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, hora);
        const QString t = titolFoto(QStringLiteral("AAPL"), std::nullopt, QStringLiteral("1D"),
            QDateTime(QDate(2024, 5, 1), QTime(9, 30, 45)), locale);
        QVERIFY2(t.contains(hora), qPrintable(t));
        // The date and the minutes hold no 45, so finding it would mean that the seconds got
        // through.
        QVERIFY2(!t.contains(QStringLiteral("45")), qPrintable(t));
        QVERIFY2(!t.contains(hora + QStringLiteral(":")), qPrintable(t));
    }

    // The capture is the window over the chart's rectangle: a sibling
    // floating in front of the chart is in it; a hidden chart gives none.
    void capturaAmbCapes()
    {
        // In the chart's own coordinates, the blue sibling covers x 10 to 50 from y 100 down, and
        // the green label covers x 90 to 130, y 20 to 40. The pixels sampled below are picked from
        // these ranges.
        QWidget finestra;
        finestra.resize(300, 200);
        auto *area = new QWidget(&finestra);
        area->setGeometry(50, 40, 200, 120);
        // A plain QWidget paints its palette's Window colour only with this flag on; without it
        // the colour checks would have nothing to find.
        area->setAutoFillBackground(true);
        QPalette pa = area->palette();
        pa.setColor(QPalette::Window, Qt::red);
        area->setPalette(pa);
        auto *davant = new QWidget(&finestra);
        davant->setGeometry(60, 140, 40, 40); // half over the chart's bottom edge
        davant->setAutoFillBackground(true);
        QPalette pd = davant->palette();
        pd.setColor(QPalette::Window, Qt::blue);
        davant->setPalette(pd);
        // A control's hover label floating over the chart is no part of it.
        auto *etiqueta = new QWidget(&finestra);
        // Both siblings are plain widgets above the chart. The object name marks this one as the
        // label to leave out.
        etiqueta->setObjectName(QStringLiteral("etiquetaRapida"));
        etiqueta->setGeometry(140, 60, 40, 20);
        etiqueta->setAutoFillBackground(true);
        QPalette pe = etiqueta->palette();
        pe.setColor(QPalette::Window, Qt::green);
        etiqueta->setPalette(pe);
        // The window has not been shown yet, so the chart is not visible and there is no capture.
        QVERIFY(!capturaGrafic(area));
        finestra.show();
        QVERIFY(QTest::qWaitForWindowExposed(&finestra));
        const auto img = capturaGrafic(area);
        QVERIFY(img);
        // The ratio depends on the screen the test runs on, so sizes and sample points are scaled
        // by the one the image reports.
        const double dpr = img->devicePixelRatio();
        QCOMPARE(img->size(), QSize(int(200 * dpr), int(120 * dpr)));
        QCOMPARE(img->pixelColor(int(100 * dpr), int(50 * dpr)), QColor(Qt::red));
        QCOMPARE(img->pixelColor(int(25 * dpr), int(110 * dpr)), QColor(Qt::blue));
        QCOMPARE(img->pixelColor(int(110 * dpr), int(30 * dpr)), QColor(Qt::red));
        // Leaving the label out of the picture must not leave it hidden on screen.
        QVERIFY(etiqueta->isVisible());
        area->hide();
        QVERIFY(!capturaGrafic(area));
    }

    void escriu()
    {
        QTemporaryDir dir;
        const QString cami = dir.filePath(QStringLiteral("BTCUSDT-1D-2024-05-01.png"));
        // The result is an optional error message: empty means the file was written.
        QVERIFY(!escriuFoto(cami, QByteArray("png")));
        QFile f(cami);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("png"));
        // The folders no/hi/es do not exist, so the write has to fail and give its reason.
        const auto error = escriuFoto(dir.filePath(QStringLiteral("no/hi/es/a.png")), QByteArray("png"));
        QVERIFY(error);
        QVERIFY2(error->startsWith(QStringLiteral("Could not save: ")), qPrintable(*error));
    }
};

QTEST_MAIN(TestFotoGrafic)
#include "tst_fotografic.moc"
