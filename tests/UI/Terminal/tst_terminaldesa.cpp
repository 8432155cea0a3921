// The terminal view saves what the user changes: drawings, chart options and
// the applied theme are on the stand-in after their pause and come back in a
// terminal built afresh (a restart), as does the drawer's shown or hidden
// state; a failed drawing save shows in the badge until a retry goes through.

#include "Terminal/TerminalView.h"

#include "Comu/IdiomaProva.h"
#include "Comu/TerminalProva.h"
#include "Kit/BotoBarra.h"
#include "Terminal/BarraView.h"
#include "Terminal/DesaTerminal.h"

#include <QTest>

#include <memory>

class TestTerminalDesa : public QObject {
    Q_OBJECT

    IdiomaDeProva m_idioma;
    TerminalDeProva m_e;

    // A terminal shown, active and loaded, as after a start.
    std::unique_ptr<TerminalView> obre()
    {
        auto t = m_e.nou();
        t->resize(1200, 700);
        t->show();
        t->setActiva(true);
        return t;
    }
    static bool carregat(TerminalView &t)
    {
        return !t.grafic()->candles().isEmpty() && t.estat()->dibuixosCarregats()
            && t.desaTerminal()->desa()->opcionsCarregades();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_idioma.posa(QStringLiteral("ca"));
        QVERIFY(m_e.inicia());
    }

    void tornaDespresDeReiniciar()
    {
        {
            auto t = obre();
            QTRY_VERIFY(carregat(*t));
            Figure f;
            f.mena = QStringLiteral("linia");
            const qint64 ultim = t->grafic()->candles().last().time;
            f.p = {{double(ultim - 86400 * 14), 100}, {double(ultim), 200}};
            t->figureStore()->add(f);
            t->desaOpcioGrafic({{QStringLiteral("tipus_grafic"), QStringLiteral("linia")}});
            t->desaTerminal()->marcs()->demanaTema(QStringLiteral("clar"));
            QTRY_COMPARE(t->temaAplicada().fonsHex, QStringLiteral("#ffffff"));
            QVERIFY(t->desaTerminal()->desa()->senseDesar());
            QTRY_VERIFY(!t->desaTerminal()->desa()->senseDesar());
            QCOMPARE(t->estat()->opcions().tipusGrafic, TipusGrafic::linia);
        }
        auto t = obre();
        QTRY_VERIFY(carregat(*t));
        QTRY_COMPARE(t->figureStore()->figures().size(), 1);
        QCOMPARE(t->figureStore()->figures().first().mena, QStringLiteral("linia"));
        QCOMPARE(t->estat()->opcions().tipusGrafic, TipusGrafic::linia);
        QTRY_COMPARE(t->temaAplicada().fonsHex, QStringLiteral("#ffffff"));
        // Loading the drawings sent nothing back.
        QCOMPARE(t->desaTerminal()->desa()->dibuixosSenseDesar(), false);
        // Clean up for other runs on this account.
        t->figureStore()->buida();
        QTRY_VERIFY(!t->desaTerminal()->desa()->senseDesar());
    }

    // The drawer as the user left it comes back so after a restart, and the
    // toolbar's button, which shows that state, changes it at the first click.
    void calaixComEsVaDeixar_data()
    {
        QTest::addColumn<bool>("visible");
        QTest::newRow("amagat") << false;
        QTest::newRow("visible") << true;
    }
    void calaixComEsVaDeixar()
    {
        QFETCH(bool, visible);
        {
            auto t = obre();
            t->setCalaixVisible(!visible);
            t->setCalaixVisible(visible);
        }
        auto t = obre();
        QCOMPARE(t->calaixVisible(), visible);
        QCOMPARE(t->calaix()->isVisible(), visible);
        BotoBarra *boto = t->barraView()->boto(QStringLiteral("calaix"));
        QVERIFY(boto);
        QCOMPARE(boto->actiu(), visible);
        QTest::mouseClick(boto, Qt::LeftButton, {}, boto->rect().center());
        QCOMPARE(t->calaixVisible(), !visible);
        QCOMPARE(t->calaix()->isVisible(), !visible);
        QCOMPARE(boto->actiu(), !visible);
        t->setCalaixVisible(true);
    }

    void fallidaAlBadge()
    {
        auto t = obre();
        QTRY_VERIFY(carregat(*t));
        m_e.s.servidor.forcaEstat(QStringLiteral("api/dibuixos"), 500, "{}", "application/json", 1);
        Figure f;
        f.mena = QStringLiteral("linia");
        f.p = {{1700000000, 1}, {1700086400, 2}};
        t->figureStore()->add(f);
        QTRY_VERIFY(t->grafic()->error().value_or(QString()).contains(t->simbol()));
        QVERIFY(t->desaTerminal()->desa()->dibuixosSenseDesar());
        // The retry two seconds later goes through and the line clears.
        QTRY_VERIFY_WITH_TIMEOUT(!t->desaTerminal()->desa()->dibuixosSenseDesar(), 10000);
        QVERIFY(!t->grafic()->error());
        t->figureStore()->buida();
        QTRY_VERIFY(!t->desaTerminal()->desa()->senseDesar());
    }
};

QTEST_MAIN(TestTerminalDesa)
#include "tst_terminaldesa.moc"
