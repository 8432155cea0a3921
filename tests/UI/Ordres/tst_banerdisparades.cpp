// The banner of triggered alerts: a row per alert of the batch, whose note
// is the user's own text and is shown as written; a click on a row opens its
// symbol.

#include "Comu/IdiomaProva.h"
#include "Fonaments/Rellotge.h"
#include "Ordres/BanerDisparades.h"
#include "Temes/TemaAplicada.h"

#include <QPushButton>
#include <QTest>

class TestBanerDisparades : public QObject {
    Q_OBJECT

    IdiomaDeProva m_idioma;

private Q_SLOTS:
    void initTestCase() { m_idioma.posa(QStringLiteral("ca")); }

    // A "&" in a note is a character of the note: it is shown, and it makes
    // no keyboard shortcut that would open the alert's symbol behind the
    // user's back.
    void notaAmbI_data()
    {
        QTest::addColumn<QString>("nota");
        QTest::addColumn<int>("tecla");
        QTest::newRow("R&D") << "R&D" << int(Qt::Key_D);
        QTest::newRow("suport & resistència") << "suport & resistència" << int(Qt::Key_Space);
        QTest::newRow("&&") << "a && b" << int(Qt::Key_B);
    }
    void notaAmbI()
    {
        QFETCH(QString, nota);
        QFETCH(int, tecla);
        RellotgeManual r;
        AvisosDisparats::oblidaAnunciades();
        AvisosDisparats d(nullptr, nullptr, nullptr, &r);
        QWidget finestra;
        finestra.resize(700, 200);
        QStringList triats;
        auto *b = new BanerDisparades(
            &d, TemaAplicada(), [&](const QString &s) { triats << s; }, &finestra);
        finestra.show();
        QVERIFY(QTest::qWaitForWindowActive(&finestra));
        AvisPreu a;
        a.id = 7;
        a.simbol = QStringLiteral("BINANCE:BTCUSDT");
        a.preu = 70000;
        a.direccio = QStringLiteral("amunt");
        a.nota = nota;
        d.avisa({a});
        QVERIFY(b->isVisible());
        QCOMPARE(b->files().size(), 1);
        QVERIFY2(b->files().constFirst().endsWith(QStringLiteral(" · ") + nota),
            qPrintable(b->files().constFirst()));
        auto *fila = b->findChild<QPushButton *>();
        QVERIFY(fila);
        QVERIFY(fila->shortcut().isEmpty());
        QTest::keyClick(&finestra, Qt::Key(tecla), Qt::AltModifier);
        QCoreApplication::processEvents();
        QVERIFY(triats.isEmpty());
        // The row still opens its symbol when clicked.
        fila->click();
        QCOMPARE(triats, QStringList{a.simbol});
    }
};

QTEST_MAIN(TestBanerDisparades)
#include "tst_banerdisparades.moc"
