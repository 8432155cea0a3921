#include "Figures/FontsLlenc.h"
#include "Figures/MostresFigures.h"
#include "Fonaments/Idioma.h"

#include "CaminsBuild.h"
#include "Comu/DiferenciaImatges.h"

#include <QDir>
#include <QPainter>
#include <QTest>

#include <cmath>

namespace {
// A pixel counts as different when a channel moves by more than this: the
// same machine renders the same picture, and a red drawn as another red
// (#ef5350 against #f23645) moves green by 29.
constexpr int llindarCanal = 24;
// Pixels allowed to differ in a whole family's picture: fewer than one
// missing dash of a one-point line lights up.
constexpr int tolerancia = 4;

QString cami(const QString &nom)
{
    return QStringLiteral(QUORVEL_SOURCE_DIR "/tests/UI/Figures/golden/") + nom + QStringLiteral(".png");
}

// What the tolerance must see, drawn with plain painter calls so that it
// holds whatever the drawings' painters do: a dashed level line (6 on, 4
// off), a level label, and a profile's rows crossed by its point of control.
enum class Error { cap, guioQueFalta, etiquetaAvall, etiquetaDreta, pocColorFigura, pocVermellProper };

QImage mostraTolerancia(Error error)
{
    QImage img(320, 200, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const QColor figura(0x29, 0x62, 0xff);
    // A slanted dashed line, one point wide, dash by dash.
    const QPointF a(20, 30), b(300, 90);
    const QPointF u = (b - a) / std::hypot(b.x() - a.x(), b.y() - a.y());
    QPen llapis(figura, 1);
    llapis.setCapStyle(Qt::FlatCap);
    p.setPen(llapis);
    for (int i = 0; i * 10 + 6 <= 280; ++i)
        if (!(error == Error::guioQueFalta && i == 12))
            p.drawLine(a + u * (i * 10.0), a + u * (i * 10.0 + 6));
    // The level's label.
    p.setFont(FontsLlenc::font(11));
    const QPointF on(
        40 + (error == Error::etiquetaDreta ? 3 : 0), 120 + (error == Error::etiquetaAvall ? 3 : 0));
    p.drawText(on, QStringLiteral("0.618 (101.25)"));
    // Profile rows at their value-area opacity, then the point of control.
    const QColor puja(0x26, 0xa6, 0x9a), baixa(0xef, 0x53, 0x50);
    for (int i = 0; i < 8; ++i) {
        const double y = 140 + i * 7, w = 40 + 13 * ((i * 5) % 8);
        p.fillRect(QRectF(200, y, w * 0.6, 6), QColor(puja.red(), puja.green(), puja.blue(), 179));
        p.fillRect(
            QRectF(200 + w * 0.6, y, w * 0.4, 6), QColor(baixa.red(), baixa.green(), baixa.blue(), 179));
    }
    const QColor poc = error == Error::pocColorFigura ? figura
        : error == Error::pocVermellProper            ? QColor(0xf2, 0x36, 0x45)
                                                      : QColor(0xef, 0x53, 0x50);
    QPen llapisPoc(poc, 1);
    llapisPoc.setCapStyle(Qt::FlatCap);
    p.setPen(llapisPoc);
    p.drawLine(QPointF(200, 161.5), QPointF(310, 161.5));
    return img;
}
} // namespace

class TestGoldenFigures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Idioma::setCodi(QStringLiteral("en")); }

    // Each family's kinds, plain and selected, against the reference picture
    // of the family in the theme.
    void golden_data()
    {
        QTest::addColumn<QString>("familia");
        QTest::addColumn<bool>("fosc");
        for (const QString &f : familiesFigures())
            for (const bool fosc : {false, true})
                QTest::addRow("%s %s", qPrintable(f), fosc ? "fosc" : "clar") << f << fosc;
    }
    void golden()
    {
        QFETCH(QString, familia);
        QFETCH(bool, fosc);
        const QString nom = familia + (fosc ? QStringLiteral("-fosc") : QStringLiteral("-clar"));
        const QImage img = galeriaFigures(menesDeFamilia(familia), fosc, 3);
        // Set QUORVEL_DESA_GOLDEN to write the reference pictures afresh.
        if (qEnvironmentVariableIsSet("QUORVEL_DESA_GOLDEN"))
            QVERIFY2(img.save(cami(nom)), qPrintable(cami(nom)));
        const QImage ref(cami(nom));
        if (ref.isNull()) {
            const QString obtinguda = QDir::temp().filePath(nom + QStringLiteral("-obtinguda.png"));
            img.save(obtinguda);
            QFAIL(qPrintable(QStringLiteral("no reference picture %1: look at %2 and, when it is right, run "
                                            "this test once with QUORVEL_DESA_GOLDEN=1 to write it")
                                 .arg(cami(nom), obtinguda)));
        }
        const int n = pixelsDiferents(img, ref, llindarCanal);
        if (n > tolerancia) {
            img.save(QDir::temp().filePath(nom + QStringLiteral("-obtinguda.png")));
            mapaDiferencies(img, ref, llindarCanal)
                .save(QDir::temp().filePath(nom + QStringLiteral("-diferencies.png")));
        }
        QVERIFY2(n <= tolerancia,
            qPrintable(QStringLiteral("%1 pixels differ; the picture and a map of the differences are in %2")
                           .arg(n)
                           .arg(QDir::tempPath())));
    }

    // The threshold and the tolerance see the faults the references guard
    // against, and let the same picture through.
    void toleranciaVeuErrors_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("vist");
        QTest::newRow("la mateixa imatge") << int(Error::cap) << false;
        QTest::newRow("un guio que falta") << int(Error::guioQueFalta) << true;
        QTest::newRow("etiqueta 3 px avall") << int(Error::etiquetaAvall) << true;
        QTest::newRow("etiqueta 3 px a la dreta") << int(Error::etiquetaDreta) << true;
        QTest::newRow("POC del color de la figura") << int(Error::pocColorFigura) << true;
        QTest::newRow("POC d'un vermell proper") << int(Error::pocVermellProper) << true;
    }
    void toleranciaVeuErrors()
    {
        QFETCH(int, error);
        QFETCH(bool, vist);
        const int n
            = pixelsDiferents(mostraTolerancia(Error(error)), mostraTolerancia(Error::cap), llindarCanal);
        QVERIFY2((n > tolerancia) == vist, qPrintable(QStringLiteral("%1 pixels differ").arg(n)));
    }
};

QTEST_MAIN(TestGoldenFigures)
#include "tst_goldenfigures.moc"
