// The position card against reference pictures (0, 1, 3, 5 and 6 fields,
// no photo or logo, a long symbol), and its sheet: the field choice kept,
// copy, save failures and success, Escape.

#include "Calaix/TargetaPosicio.h"
#include "Calaix/TargetaPosicioSheet.h"
#include "CaminsBuild.h"
#include "Comu/DiferenciaImatges.h"
#include "Comu/IdiomaProva.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int llindarCanal = 48;
// Up to 400 differing pixels pass. A reference of 600×337 has 202,200 pixels, so about 0.2 % of
// them may differ.
constexpr int tolerancia = 400;

QString cami(const QString &nom)
{
    return QStringLiteral(QUORVEL_SOURCE_DIR "/tests/Calaix/referencies/") + nom + QStringLiteral(".png");
}

// The figures and the date are ready-made text, so they do not depend on the clock or on number
// formatting. They agree with each other: for a size of 0.5, (61,250.50 − 60,000) × 0.5 = 625.25,
// the margin is 30,000 / 10 = 3,000, and 625.25 / 3,000 gives 20.8 %.
DadesTargeta dades(const QString &simbol = QStringLiteral("BTCUSDT"))
{
    DadesTargeta d;
    d.simbol = simbol;
    d.subtitol = QStringLiteral("10× long");
    d.sidePos = true;
    d.entrada = QStringLiteral("60,000.00");
    d.marca = QStringLiteral("61,250.50");
    d.objectiu = QStringLiteral("66,000.00");
    d.stop = QStringLiteral("57,000.00");
    d.liq = QStringLiteral("54,000.00");
    d.marge = QStringLiteral("3,000.00");
    d.pnlAbs = QStringLiteral("+625.25 $");
    d.pnlPct = QStringLiteral("+20.8 %");
    d.pnlPos = true;
    d.generada = QStringLiteral("12/17/26 1:40 AM");
    return d;
}

// The gradient covers the whole picture, which matters because a new QImage has undefined pixels.
// The off-centre block makes a shifted, mirrored or differently cropped photo show up in the
// comparison.
QImage foto()
{
    QImage i(600, 400, QImage::Format_RGB32);
    QPainter p(&i);
    QLinearGradient g(0, 0, 600, 400);
    g.setColorAt(0, QColor(20, 60, 40));
    g.setColorAt(1, QColor(90, 30, 120));
    p.fillRect(i.rect(), g);
    p.fillRect(QRect(400, 100, 120, 200), QColor(200, 180, 40));
    return i;
}

QImage logo()
{
    QImage i(120, 30, QImage::Format_ARGB32);
    i.fill(QColor(255, 143, 64));
    return i;
}

} // namespace

class TestTargetaPosicio : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;

private Q_SLOTS:
    void initTestCase() { m_idioma.posa(QStringLiteral("en")); }
    // QtTest runs this before each test and each data row. The sheet stores its field choice under
    // this key, so a leftover would make full() start with boxes already checked.
    void init() { QSettings().remove(Targeta::clauMostra); }

    // mostra lists the fields to show, separated by commas; an empty text shows none. The row with
    // 5 fields is the one that also draws a loss.
    void referencies_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("mostra");
        QTest::addColumn<bool>("ambImatges");
        QTest::addColumn<QString>("simbol");
        QTest::addColumn<bool>("perdua");
        QTest::newRow("0 camps") << "targeta-0"
                                 << "" << true << "BTCUSDT" << false;
        QTest::newRow("1 camp") << "targeta-1"
                                << "stop" << true << "BTCUSDT" << false;
        QTest::newRow("3 camps") << "targeta-3"
                                 << "entrada,liq,stop" << true << "BTCUSDT" << false;
        QTest::newRow("5 camps") << "targeta-5"
                                 << "entrada,liq,marca,marge,stop" << true << "BTCUSDT" << true;
        QTest::newRow("6 camps") << "targeta-6"
                                 << "entrada,liq,marca,marge,objectiu,stop" << true << "ETHUSDT" << false;
        QTest::newRow("sense foto ni logo") << "targeta-sense-imatges"
                                            << "entrada,marca" << false << "BTCUSDT" << false;
        QTest::newRow("símbol llarg")
            << "targeta-simbol-llarg"
            << "marge" << true << "1000000BABYDOGEUSDT-PERPETUAL-QUARTERLY-SWAP" << false;
    }
    void referencies()
    {
        QFETCH(QString, nom);
        QFETCH(QString, mostra);
        QFETCH(bool, ambImatges);
        QFETCH(QString, simbol);
        QFETCH(bool, perdua);
        DadesTargeta d = dades(simbol);
        // A loss on a short position with no percentage, so this row also covers a card whose
        // pnlPct is empty. The minus in pnlAbs is the typographic sign, not an ASCII hyphen.
        if (perdua) {
            d.pnlPos = false;
            d.sidePos = false;
            d.subtitol = QStringLiteral("12.50× short");
            d.pnlPct.clear();
            d.pnlAbs = QStringLiteral("−87.64 $");
        }
        const QImage img = TargetaPosicio::imatge(
            d, Targeta::amagats(mostra), ambImatges ? foto() : QImage(), ambImatges ? logo() : QImage(), 0.5);
        // Half scale keeps the reference files small; the layout shows the same.
        QCOMPARE(img.size(), QSize(600, 337));
        // Set QUORVEL_DESA_GOLDEN to write the reference pictures afresh.
        if (qEnvironmentVariableIsSet("QUORVEL_DESA_GOLDEN"))
            QVERIFY(img.save(cami(nom)));
        // When the references are being written, this reads back the picture just saved. The size
        // check comes earlier, so a picture of the wrong size is not written.
        const QImage ref(cami(nom));
        // A missing or unreadable file loads as a null image. The picture obtained is saved first,
        // because QFAIL leaves the function.
        if (ref.isNull()) {
            img.save(QDir::temp().filePath(nom + QStringLiteral("-obtinguda.png")));
            QFAIL(qPrintable(
                QStringLiteral("no reference picture %1; run once with QUORVEL_DESA_GOLDEN=1").arg(nom)));
        }
        const int n = pixelsDiferents(img, ref, llindarCanal);
        // Both pictures are saved before the check below, which returns on failure: 401 differing
        // pixels save them and fail, 400 save nothing and pass.
        if (n > tolerancia) {
            img.save(QDir::temp().filePath(nom + QStringLiteral("-obtinguda.png")));
            mapaDiferencies(img, ref, llindarCanal)
                .save(QDir::temp().filePath(nom + QStringLiteral("-diferencies.png")));
        }
        QVERIFY2(n <= tolerancia, qPrintable(QStringLiteral("%1 pixels differ").arg(n)));
    }

    // A logo whose height is 0 is no logo: the wordmark is drawn.
    void logoBuitDonaMarca()
    {
        const DadesTargeta d = dades();
        const QImage ambBuit
            = TargetaPosicio::imatge(d, {}, QImage(), QImage(10, 0, QImage::Format_ARGB32), 1);
        const QImage sense = TargetaPosicio::imatge(d, {}, QImage(), QImage(), 1);
        QVERIFY(pixelsDiferents(ambBuit, sense, llindarCanal) <= tolerancia);
        // The counter-check: a real logo must change more than the tolerance, or the comparison
        // above would pass even if no logo were ever drawn.
        QVERIFY(pixelsDiferents(TargetaPosicio::imatge(d, {}, QImage(), logo(), 1), sense, llindarCanal)
            > tolerancia);
        // Keys outside the list change nothing.
        QVERIFY(pixelsDiferents(TargetaPosicio::imatge(d, {QStringLiteral("zz")}, QImage(), QImage(), 1),
                    sense, llindarCanal)
            <= tolerancia);
    }

    void full()
    {
        // The slash in the symbol tests the proposed file name. The address has no final slash, so
        // a logo address resolved as a plain relative link would lose "app".
        TargetaPosicioSheet s(dades(QStringLiteral("BTC/USDT")), QUrl(QStringLiteral("https://x.test/app")));
        s.alMostrar = [] {};
        s.show();
        QVERIFY(!s.imatge().isNull());
        QCOMPARE(s.imatge().size(), QSize(2400, 1350));
        QCOMPARE(
            s.adrecaLogo().toString(), QStringLiteral("https://x.test/app/static/logo/quorvel-fosc.png"));
        for (auto *k : s.commutadors())
            QVERIFY(!k->isChecked());
        // Counted from here because show() may already have painted; the two clicks must then add
        // exactly two paintings.
        const int abans = s.pintades();
        s.commutadors().at(3)->click();
        s.commutadors().at(0)->click();
        QCOMPARE(QSettings().value(Targeta::clauMostra).toString(), QStringLiteral("entrada,stop"));
        QCOMPARE(s.pintades(), abans + 2);

        s.copia();
        QVERIFY(s.copiada());
        QCOMPARE(s.botoCopia()->text(), QStringLiteral("Copied!"));
        const QMimeData *m = QApplication::clipboard()->mimeData();
        QVERIFY(m && m->hasFormat(QStringLiteral("image/png")));
        // These are the first four bytes of a PNG file. The escape ends after 89 because P is not
        // a hex digit.
        QVERIFY(m->data(QStringLiteral("image/png")).startsWith("\x89PNG"));
        // The copied mark goes away by itself after a while, so the test polls with the event loop
        // running.
        QTRY_VERIFY_WITH_TIMEOUT(!s.copiada(), 5000);
        QCOMPARE(s.botoCopia()->text(), QStringLiteral("Copy the image"));

        // A folder that cannot be written shows the error; a later save clears it.
        QString proposat;
        // Answers in place of a file dialogue: it receives the proposed name, keeps it for the
        // check and returns the path to save to.
        s.triaFitxer = [&](const QString &p) {
            proposat = p;
            return QStringLiteral("/no/such/folder/x.png");
        };
        s.desa();
        QCOMPARE(proposat, QStringLiteral("targeta-BTC_USDT.png"));
        QVERIFY(s.error().has_value());
        QVERIFY(s.error()->startsWith(QLatin1String("Could not save: ")));
        QTemporaryDir dir;
        const QString bo = dir.filePath(proposat);
        s.triaFitxer = [&](const QString &) { return bo; };
        s.desa();
        QVERIFY(!s.error());
        QFile f(bo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith("\x89PNG"));

        QTest::keyClick(&s, Qt::Key_Escape);
        QVERIFY(!s.isVisible());
    }
};

QTEST_MAIN(TestTargetaPosicio)
#include "tst_targetaposicio.moc"
