#include "Kit/Entorn.h"
#include "Kit/Paleta.h"
#include "Kit/PaletaWidgets.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {

TemaAplicada tema(const QString &fons)
{
    return TemaAplicada(TemaColors{fons, QStringLiteral("#1f2733"), QStringLiteral("#26a69a"),
        QStringLiteral("#ef5350"), QStringLiteral("#9aa3b2"), {}, {}, {}, {}, {}, {}});
}

} // namespace

class TestPaleta : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void perDefecte()
    {
        const Paleta &p = Entorn::paletaDe(nullptr);
        QCOMPARE(p.fons, QColor(Qt::black));
        QCOMPARE(p.tinta, QColor(0xd6, 0xda, 0xe2));
        QCOMPARE(p.tenue, QColor(0x7b, 0x84, 0x94));
        QCOMPARE(p.vora, QColor(0x26, 0x2c, 0x38));
        QVERIFY(!p.clar);
        // The default theme's panel: 0.06 grey.
        QVERIFY(qAbs(p.panell.redF() - 0.06) < 1e-4);
        QVERIFY(qAbs(p.panell.greenF() - 0.06) < 1e-4);
        QVERIFY(qAbs(p.panell.blueF() - 0.06) < 1e-4);
        QCOMPARE(p, Paleta());
    }

    void clarIFosc_data()
    {
        QTest::addColumn<QString>("fons");
        QTest::addColumn<QColor>("tinta");
        QTest::addColumn<QColor>("tenue");
        QTest::addColumn<QColor>("vora");
        QTest::addColumn<bool>("clar");
        QTest::newRow("clar") << "#ffffff" << QColor(0x1f, 0x24, 0x30) << QColor(0x6b, 0x72, 0x80)
                              << QColor(0xdc, 0xdf, 0xe6) << true;
        QTest::newRow("fosc") << "#131722" << QColor(0xd6, 0xda, 0xe2) << QColor(0x7b, 0x84, 0x94)
                              << QColor(0x26, 0x2c, 0x38) << false;
    }
    void clarIFosc()
    {
        QFETCH(QString, fons);
        QFETCH(QColor, tinta);
        QFETCH(QColor, tenue);
        QFETCH(QColor, vora);
        QFETCH(bool, clar);
        const TemaAplicada t = tema(fons);
        const Paleta p(t);
        QCOMPARE(p.fons, *colorHex(fons));
        QCOMPARE(p.panell, t.panell());
        QCOMPARE(p.tinta, tinta);
        QCOMPARE(p.tenue, tenue);
        QCOMPARE(p.vora, vora);
        QCOMPARE(p.clar, clar);
        QCOMPARE(p, Paleta(tema(fons)));
        Paleta altra = p;
        altra.clar = !altra.clar;
        QVERIFY(altra != p);
    }

    void entornSegueixElTema()
    {
        Entorn e;
        QSignalSpy tema_(&e, &Entorn::temaCanviat);
        QSignalSpy paleta(&e, &Entorn::paletaCanviada);
        e.setTema(tema(QStringLiteral("#ffffff")));
        QCOMPARE(tema_.size(), 1);
        QCOMPARE(paleta.size(), 1);
        QVERIFY(e.paleta().clar);
        QCOMPARE(e.tema().fonsHex, QStringLiteral("#ffffff"));
        // The same palette again is no change.
        e.setTema(tema(QStringLiteral("#ffffff")));
        QCOMPARE(paleta.size(), 1);
    }

    void segueixPaleta()
    {
        Entorn e;
        QWidget w;
        ::segueixPaleta(&w, &e);
        QCOMPARE(w.palette().color(QPalette::Window), QColor(Qt::black));
        e.setTema(tema(QStringLiteral("#ffffff")));
        QCOMPARE(w.palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(w.palette().color(QPalette::WindowText), QColor(0x1f, 0x24, 0x30));
    }

    void fonsPanellDibuixaElPanell()
    {
        const Paleta p(tema(QStringLiteral("#e0e3eb")));
        QWidget w;
        w.resize(40, 30);
        ::fonsPanell(&w, p);
        const QImage img = w.grab().toImage();
        QCOMPARE(img.pixelColor(1, 1).rgb(), p.panell.rgb());
        QCOMPARE(img.pixelColor(38, 28).rgb(), p.panell.rgb());
    }

    void lletra_data()
    {
        QTest::addColumn<double>("escala");
        QTest::addColumn<double>("punts");
        QTest::newRow("estandard") << 1.0 << 13.0;
        QTest::newRow("gran") << 1.25 << 16.25;
    }
    void lletra()
    {
        QFETCH(double, escala);
        QFETCH(double, punts);
        Entorn e;
        QSignalSpy canvi(&e, &Entorn::lletraCanviada);
        e.setEscalaText(escala);
        QCOMPARE(canvi.size(), escala == 1.0 ? 0 : 1);
        const QFont f = e.lletra(13, QFont::DemiBold);
        QCOMPARE(f.pointSizeF(), punts);
        QCOMPARE(f.weight(), QFont::DemiBold);
        QCOMPARE(f.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
        QVERIFY(QFontInfo(e.lletra(14, QFont::Normal, DissenyLletra::monospai)).fixedPitch());
    }
};

QTEST_MAIN(TestPaleta)
#include "tst_paleta.moc"
