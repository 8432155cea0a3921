// The monospaced design on a machine whose "monospace" is not fixed-pitch:
// the program runs under a font configuration of its own that knows only a
// proportional face and maps "monospace" to it, so what the design shows
// comes from the face the program ships.

#include "Kit/Entorn.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <QTest>

class TestLletraMonospai : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mateixAmple_data()
    {
        QTest::addColumn<double>("escala");
        QTest::addColumn<int>("pes");
        QTest::newRow("estandard") << 1.0 << int(QFont::Normal);
        QTest::newRow("gran") << 1.25 << int(QFont::Normal);
        QTest::newRow("seminegreta") << 1.0 << int(QFont::DemiBold);
    }
    void mateixAmple()
    {
        QFETCH(double, escala);
        QFETCH(int, pes);
        // The fixture itself: the machine's own fixed font is proportional here.
        QVERIFY(!QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).fixedPitch());

        Entorn e;
        e.setEscalaText(escala);
        const QFont f = e.lletra(14, QFont::Weight(pes), DissenyLletra::monospai);
        QCOMPARE(f.pointSizeF(), 14 * escala);
        QVERIFY(QFontInfo(f).fixedPitch());
        const QFontMetricsF fm(f);
        QCOMPARE(fm.horizontalAdvance(QStringLiteral("iiii")), fm.horizontalAdvance(QStringLiteral("MMMM")));
        QCOMPARE(fm.horizontalAdvance(QStringLiteral("1.11")), fm.horizontalAdvance(QStringLiteral("8,88")));
        // The other designs keep the machine's faces.
        QVERIFY(!QFontInfo(e.lletra(14, QFont::Normal)).fixedPitch());
    }
};

int main(int argc, char **argv)
{
    // A font configuration with one proportional face, which "monospace",
    // like every other generic name, falls back to.
    QTemporaryDir dir;
    if (!dir.isValid()
        || !QFile::copy(QStringLiteral(":/fonts/DejaVuSans.ttf"), dir.filePath(QStringLiteral("p.ttf"))))
        return 2;
    QFile conf(dir.filePath(QStringLiteral("fonts.conf")));
    if (!conf.open(QIODevice::WriteOnly))
        return 2;
    const QByteArray d = dir.path().toUtf8();
    conf.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
               "  <dir>"
        + d + "</dir>\n  <cachedir>" + d
        + "/cache</cachedir>\n"
          "  <alias binding=\"same\"><family>monospace</family><prefer><family>DejaVu "
          "Sans</family></prefer></alias>\n"
          "  <alias binding=\"same\"><family>sans-serif</family><prefer><family>DejaVu "
          "Sans</family></prefer></alias>\n"
          "</fontconfig>\n");
    conf.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(conf.fileName()));
    QApplication app(argc, argv);
    TestLletraMonospai t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_lletramonospai.moc"
