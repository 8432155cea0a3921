// The ledger overlay and the position form against the stand-in: an unknown
// position, a balance opened into a ledger, an operation added (the body as
// typed, the fields emptied, the table reloaded), a refusal kept on screen
// with every field, the delete action disabled while an action runs, and two
// quick Returns sending one request; the form's save and its cancel while a
// save runs.

#include "Comu/IdiomaProva.h"
#include "Comu/ServidorAmbAPI.h"

#include "Closca/NavegacioClosa.h"
#include "Kit/Entorn.h"
#include "Kit/EstilKit.h"
#include "Kit/TaulaSimple.h"
#include "Pantalles/Cartera/FormulariPosicio.h"
#include "Pantalles/Carteres/MovimentsView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

// Drives the ledger view and the position form through their own widgets, against one server that
// initTestCase starts and the later tests share. A test creates its position through the API,
// opens it with obre, types with escriu, and then checks both the screen and the bodies the server
// received. Those bodies pile up from test to test, so a test that counts requests takes the
// number first and compares the difference.
class TestMovimentsView : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
    Entorn m_entorn;
    ServidorAmbAPI m_s;
    NavegacioClosa m_nav{[](const QString &) {}};

    qint64 posicioNova(double q, double preu)
    {
        PeticioPosicio p;
        p.platform = QStringLiteral("Broker");
        p.ticker = QStringLiteral("TST");
        p.label = QStringLiteral("Prova");
        p.quantity = q;
        p.avgPrice = preu;
        p.currency = QStringLiteral("eur");
        const auto id = espera(m_s.api->desaPosicio(p));
        // -1 stands for a save that failed; the value is read after ok() has confirmed it.
        return id.ok() ? *id.valor : -1;
    }

    std::unique_ptr<MovimentsView> obre(qint64 id)
    {
        auto v = std::make_unique<MovimentsView>(*m_s.api, id, m_nav, &m_entorn);
        v->resize(1200, 900);
        v->show();
        // The check macro leaves its function with a bare return, which would not compile in one
        // that returns a pointer, so it sits in a void lambda. After a timeout obre still returns
        // the view, with the failure recorded.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(v->carregador()->estat().esDades() && !v->carregador()->refrescant(), 20000); }();
        return v;
    }

    static void escriu(QWidget *v, const char *nom, const QString &text)
    {
        auto *e = v->findChild<QLineEdit *>(QLatin1String(nom));
        // A missing field ends this helper but not the test that called it, which goes on with the
        // failure recorded.
        QVERIFY(e);
        e->setFocus();
        // Selecting first makes the keys replace the old text. An empty text sends no key, so this
        // helper cannot clear a field.
        e->selectAll();
        QTest::keyClicks(e, text);
    }

private slots:
    void initTestCase()
    {
        m_idioma.posa(QStringLiteral("ca"));
        // This default locale writes decimals with a point, yet the tests type "1,5" and expect
        // 1.5, so reading a quantity must not depend on it.
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        QVERIFY(m_s.inicia());
    }

    void desconeguda()
    {
        auto v = obre(987654321);
        QStringList textos;
        for (auto *t : v->findChildren<TextKit *>())
            textos.append(t->text());
        QVERIFY2(textos.contains(QStringLiteral("Aquesta posició no existeix.")), qPrintable(textos.join('|')));
        QVERIFY(!v->findChild<QWidget *>(QStringLiteral("formulari")));
    }

    // Follows a position from having no ledger to having two operations. The "obre" and "estat"
    // panels exclude each other, and pressing "comenca" swaps them.
    void obreIAfegeix()
    {
        const qint64 id = posicioNova(10, 5);
        auto v = obre(id);
        QVERIFY(v->findChild<QWidget *>(QStringLiteral("obre")));
        QVERIFY(!v->findChild<QWidget *>(QStringLiteral("estat")));
        v->findChild<QPushButton *>(QStringLiteral("comenca"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(v->findChild<QWidget *>(QStringLiteral("estat")), 20000);
        QVERIFY(!v->findChild<QWidget *>(QStringLiteral("obre")));
        // The opening operation, then two: each count in its own number.
        const auto titols = [&v] {
            // Collects the texts afresh at each call, because the checks below poll while the
            // screen is being reloaded.
            QStringList r;
            for (TextKit *s : v->findChildren<TextKit *>())
                r << s->text();
            return r;
        };
        QVERIFY2(titols().contains(QStringLiteral("1 operació"))
                && titols().contains(QStringLiteral("1 lot obert")),
            qPrintable(titols().join(QLatin1Char('|'))));

        // The spaces and the decimal comma are deliberate: the body checked below must carry the
        // number 1.5.
        escriu(v.get(), "quantitat", QStringLiteral(" 1,5 "));
        escriu(v.get(), "preu", QStringLiteral("6"));
        auto *desa = v->findChild<QPushButton *>(QStringLiteral("desa"));
        QVERIFY(desa->isEnabled());
        const qsizetype abans = m_s.cossos(QStringLiteral("api/moviment")).size();
        desa->click();
        // Nothing waits between the click and this check, so the count must already be up when
        // click() returns. That is what closes the gap for a second action.
        QCOMPARE(v->ocupat(), 1);
        // While the add runs, no deletion starts from the table.
        auto *t = v->findChild<TaulaSimple *>(QStringLiteral("operacions"));
        QVERIFY(t);
        QVERIFY(!t->celes()(0, 8).accions.first().activa);
        QTRY_COMPARE_WITH_TIMEOUT(v->ocupat(), 0, 20000);
        // The action's end does not prove that the table has been reloaded, so this polls again.
        // It looks the table up by name each time instead of trusting the earlier pointer.
        QTRY_VERIFY_WITH_TIMEOUT(v->findChild<TaulaSimple *>(QStringLiteral("operacions"))
                && v->findChild<TaulaSimple *>(QStringLiteral("operacions"))->filesVistes().size() == 2,
            20000);
        QTRY_VERIFY2(
            titols().contains(QStringLiteral("2 operacions")), qPrintable(titols().join(QLatin1Char('|'))));
        const auto cossos = m_s.cossos(QStringLiteral("api/moviment"));
        QCOMPARE(cossos.size(), abans + 1);
        QCOMPARE(cossos.last().value(QStringLiteral("quantitat")).toDouble(), 1.5);
        // The position was saved with "eur", but the operation goes out with "EUR".
        QCOMPARE(cossos.last().value(QStringLiteral("moneda")).toString(), QStringLiteral("EUR"));
        // No commission was typed, so the key must be missing from the body, not sent as zero.
        QVERIFY(!cossos.last().contains(QStringLiteral("comissio")));
        QVERIFY(v->formulari().quantitat.isEmpty() && v->formulari().preu.isEmpty());
        QVERIFY(!v->findChild<QPushButton *>(QStringLiteral("desa"))->isEnabled()); // empty quantity
        QVERIFY(!v->error());
    }

    void refusada()
    {
        const qint64 id = posicioNova(10, 5);
        auto v = obre(id);
        escriu(v.get(), "quantitat", QStringLiteral("-1"));
        escriu(v.get(), "nota", QStringLiteral("una nota"));
        // click() does nothing on a disabled button, so "-1" has to leave the button enabled for
        // the error to appear.
        v->findChild<QPushButton *>(QStringLiteral("desa"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(v->error().has_value(), 20000);
        QCOMPARE(*v->error(), QStringLiteral("Revisa la quantitat."));
        QCOMPARE(v->formulari().quantitat, QStringLiteral("-1"));
        QCOMPARE(v->formulari().nota, QStringLiteral("una nota"));
        auto *e = v->findChild<QLabel *>(QStringLiteral("error"));
        QVERIFY(e && e->isVisible());
        QCOMPARE(e->text(), QStringLiteral("Revisa la quantitat."));
    }

    void dosReturns()
    {
        const qint64 id = posicioNova(10, 5);
        auto v = obre(id);
        escriu(v.get(), "quantitat", QStringLiteral("2"));
        const qsizetype abans = m_s.cossos(QStringLiteral("api/moviment")).size();
        auto *q = v->findChild<QLineEdit *>(QStringLiteral("quantitat"));
        QTest::keyClick(q, Qt::Key_Return);
        QTest::keyClick(q, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(v->ocupat(), 0, 20000);
        // Gives a second request, had one been started, time to reach the server before the count.
        QTest::qWait(50);
        QCOMPARE(m_s.cossos(QStringLiteral("api/moviment")).size(), abans + 1);
    }

    void formulari()
    {
        int tancades = 0, desades = 0;
        auto *f = new FormulariPosicio(*m_s.api, {QStringLiteral("Broker")}, {QStringLiteral("accio")},
            PeticioPosicio{}, [&](bool desat) { desat ? ++desades : ++tancades; });
        // Becomes null if the form deletes itself on closing, so the delete at the end is harmless
        // either way.
        QPointer<FormulariPosicio> viu(f);
        f->show();
        auto *desa = f->findChild<QPushButton *>(QStringLiteral("desa"));
        QVERIFY(!desa->isEnabled());
        escriu(f, "ticker", QStringLiteral("abc"));
        escriu(f, "quantitat", QStringLiteral("1.234,5"));
        escriu(f, "preu", QStringLiteral("3"));
        QCOMPARE(f->estat().p.ticker, QStringLiteral("ABC"));
        QVERIFY(!desa->isEnabled());
        // With the other fields unchanged, "1.234,5" keeps the button disabled and "1,5" enables
        // it: a dot and a comma together are not accepted as a quantity.
        escriu(f, "quantitat", QStringLiteral("1,5"));
        QVERIFY(desa->isEnabled());
        const qsizetype abans = m_s.cossos(QStringLiteral("api/posicio")).size();
        auto *q = f->findChild<QLineEdit *>(QStringLiteral("quantitat"));
        QTest::keyClick(q, Qt::Key_Return);
        QTest::keyClick(q, Qt::Key_Return);
        // Cancelled while the save runs: closes now, still reports the save.
        f->reject();
        QTRY_COMPARE_WITH_TIMEOUT(desades, 1, 20000);
        // The cancel must not make a call of its own: the callback runs once, with true, when the
        // save ends.
        QCOMPARE(tancades, 0);
        QCOMPARE(m_s.cossos(QStringLiteral("api/posicio")).size(), abans + 1);
        const QJsonObject cos = m_s.cossos(QStringLiteral("api/posicio")).last();
        QCOMPARE(cos.value(QStringLiteral("quantity")).toDouble(), 1.5);
        // The form was given an empty request, so this is a new position and has no id to send.
        QVERIFY(!cos.contains(QStringLiteral("id")));
        delete viu.data();
    }
};

// Supplies a main with the application object that widgets need. The moc include below is required
// because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(TestMovimentsView)
#include "tst_movimentsview.moc"
