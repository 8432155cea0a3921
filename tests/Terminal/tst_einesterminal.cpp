// The rules behind the top bar's and the rail's own actions: the stored
// magnet cycle (unknown values read as off), the keep-tool switch and the
// chart type saved even when unchanged.

#include "Terminal/EinesTerminal.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Runs the EinesTerminal functions against a scratch INI file and a plain OpcionsGrafic, with no
// window. The settings tests reopen the same file and clear it first, so neither test order nor an
// earlier row can affect the result. The _data slots supply rows, and the matching test body runs
// once for each.
class TestEinesTerminal : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QSettings preferencies()
    {
        // QSettings can be neither copied nor moved, so this has to return the temporary directly;
        // returning a named local would not compile.
        return QSettings(m_dir.filePath(QStringLiteral("p.ini")), QSettings::IniFormat);
    }

private Q_SLOTS:
    void imant_data()
    {
        QTest::addColumn<QVariant>("desat"); // invalid: nothing stored
        QTest::addColumn<ModeImant>("llegit");
        QTest::addColumn<int>("seguent");
        QTest::newRow("res") << QVariant() << ModeImant::apagat << 1;
        QTest::newRow("0") << QVariant(0) << ModeImant::apagat << 1;
        QTest::newRow("1") << QVariant(1) << ModeImant::fluix << 2;
        QTest::newRow("2") << QVariant(2) << ModeImant::fort << 0;
        // An unknown number steps on from off, giving 1; plain arithmetic on the stored value, (7
        // + 1) % 3, would give 2.
        QTest::newRow("7") << QVariant(7) << ModeImant::apagat << 1;
        QTest::newRow("-1") << QVariant(-1) << ModeImant::apagat << 1;
        // Modes are stored as numbers, so even the name of a real mode reads as off.
        QTest::newRow("text") << QVariant(QStringLiteral("fort")) << ModeImant::apagat << 1;
    }
    void imant()
    {
        QFETCH(QVariant, desat);
        QFETCH(ModeImant, llegit);
        QFETCH(int, seguent);
        QSettings s = preferencies();
        s.clear();
        // The "res" row leaves the key absent instead of writing an empty value.
        if (desat.isValid())
            s.setValue(EinesTerminal::clauImant, desat);
        // Read before passaImant, which overwrites the stored value.
        QCOMPARE(EinesTerminal::modeImant(s), llegit);
        QCOMPARE(int(EinesTerminal::passaImant(s)), seguent);
        QCOMPARE(s.value(EinesTerminal::clauImant).toInt(), seguent);
        QCOMPARE(int(EinesTerminal::modeImant(s)), seguent);
    }

    void mantenir()
    {
        QSettings s = preferencies();
        s.clear();
        QVERIFY(!EinesTerminal::mantenirEina(s));
        // The return value is the new state: a missing key counts as false, so the first call
        // gives true.
        QVERIFY(EinesTerminal::alternaMantenir(s));
        QCOMPARE(s.value(EinesTerminal::clauMantenir).toBool(), true);
        QVERIFY(!EinesTerminal::alternaMantenir(s));
        QVERIFY(!EinesTerminal::mantenirEina(s));
    }

    void tipusGrafic_data()
    {
        QTest::addColumn<TipusGrafic>("tipus");
        QTest::addColumn<QString>("nom");
        QTest::newRow("espelmes") << TipusGrafic::espelmes << QStringLiteral("espelmes");
        QTest::newRow("buides") << TipusGrafic::buides << QStringLiteral("buides");
        QTest::newRow("heikin") << TipusGrafic::heikin << QStringLiteral("heikin");
        QTest::newRow("barres") << TipusGrafic::barres << QStringLiteral("barres");
        QTest::newRow("linia") << TipusGrafic::linia << QStringLiteral("linia");
        QTest::newRow("area") << TipusGrafic::area << QStringLiteral("area");
    }
    void tipusGrafic()
    {
        QFETCH(TipusGrafic, tipus);
        QFETCH(QString, nom);
        OpcionsGrafic o;
        for (int vegada = 0; vegada < 2; ++vegada) { // the second time the type is already shown
            const auto canvi = EinesTerminal::triaTipusGrafic(o, tipus);
            QCOMPARE(o.tipusGrafic, tipus);
            // Exactly one entry on both passes, so the result cannot be a comparison of old and
            // new options.
            QCOMPARE(canvi.size(), 1);
            QCOMPARE(canvi.value(QStringLiteral("tipus_grafic")), AnyCodableValue(nom));
        }
    }
};

QTEST_GUILESS_MAIN(TestEinesTerminal)
#include "tst_einesterminal.moc"
