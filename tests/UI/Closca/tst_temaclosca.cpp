// The applied theme in the shell, against the in-process stand-in: the
// sidebar's appearance buttons apply their themes, a failed apply is shown,
// a window that opens on another screen takes the applied theme at once,
// and every window follows a theme applied in any of them.

#include "Client/QuorvelAPI.h"
#include "Closca/BarraLateralView.h"
#include "Closca/ClosaView.h"
#include "Closca/NavegacioClosa.h"
#include "Comu/IdiomaProva.h"
#include "Comu/ServidorAmbAPI.h"
#include "Kit/Entorn.h"
#include "Terminal/LiniaEstat.h"
#include "Terminal/TerminalView.h"

#include <QApplication>
#include <QLabel>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include <memory>

class TestTemaClosca : public QObject {
    Q_OBJECT

    IdiomaDeProva m_idioma;
    ServidorAmbAPI m_s;

    // A shown window on the given screen.
    std::unique_ptr<ClosaView> finestra(const QString &pantalla)
    {
        QSettings().setValue(NavegacioClosa::clauSeleccio, pantalla);
        auto c = std::make_unique<ClosaView>(
            std::make_unique<QuorvelAPI>(m_s.servidor.adreca(), &m_s.nam), m_s.servidor.adreca(), [] {});
        c->resize(1280, 800);
        c->show();
        return c;
    }
    static QToolButton *boto(ClosaView &c, const QString &clau)
    {
        return c.barra()->findChild<QToolButton *>(QStringLiteral("tema:") + clau);
    }
    // The window's shell, its sidebar, its chart and the application all in
    // the theme of that background.
    static bool enTema(ClosaView &c, const QString &fons)
    {
        const QToolButton *b = boto(c, BarraLateralView::temaActual(fons).value_or(QString()));
        return c.entorn().tema().fonsHex == fons && c.terminal()->temaAplicada().fonsHex == fons
            && c.palette().color(QPalette::Window) == QColor(fons) && b && b->property("actiu").toBool()
            && QApplication::palette().color(QPalette::Window) == c.entorn().paleta().fons;
    }
    void aplica(ClosaView &c, const QString &clau)
    {
        QToolButton *b = boto(c, clau);
        QVERIFY(b);
        // Clicked even while a start-up sheet is open over the window.
        b->click();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_idioma.posa(QStringLiteral("ca"));
        QVERIFY(m_s.inicia());
    }
    void init() { m_s.servidor.treuFalles(); }

    void botonsAparenca_data()
    {
        QTest::addColumn<QString>("clau");
        QTest::addColumn<QString>("fons");
        QTest::addColumn<bool>("clar");
        QTest::newRow("clar") << "clar"
                              << "#ffffff" << true;
        QTest::newRow("sepia") << "sepia"
                               << "#e8e2d5" << true;
        QTest::newRow("fosc") << "fosc"
                              << "#131722" << false;
    }
    void botonsAparenca()
    {
        QFETCH(QString, clau);
        QFETCH(QString, fons);
        QFETCH(bool, clar);
        auto c = finestra(QStringLiteral("terminal"));
        aplica(*c, clau);
        QTRY_VERIFY(enTema(*c, fons));
        QCOMPARE(c->entorn().tema().fonsClar, clar);
        QCOMPARE(QApplication::palette().color(QPalette::WindowText).lightness() < 128, clar);
    }

    // The reason shows in the terminal's badge and under the sidebar's
    // buttons, also while another screen covers the terminal; the theme
    // stays, and the next choice clears the line.
    void aplicacioFallidaEsMostra_data()
    {
        QTest::addColumn<QString>("pantalla");
        QTest::newRow("terminal shown") << "terminal";
        QTest::newRow("another screen") << "bons";
    }
    void aplicacioFallidaEsMostra()
    {
        QFETCH(QString, pantalla);
        auto c = finestra(pantalla);
        aplica(*c, QStringLiteral("fosc"));
        QTRY_VERIFY(enTema(*c, QStringLiteral("#131722")));
        m_s.servidor.forcaEstat(QStringLiteral("api/grafic-tema"), 500, "{}", "application/json", 1);
        aplica(*c, QStringLiteral("clar"));
        const auto avis = [&c] { return c->barra()->findChild<QLabel *>(QStringLiteral("avisTema")); };
        QTRY_VERIFY(avis() && avis()->isVisible());
        QCOMPARE(avis()->text(), QStringLiteral("No s'ha pogut aplicar el tema: HTTP 500"));
        QVERIFY(c->terminal()->estatView()->text().contains(QStringLiteral("HTTP 500")));
        QVERIFY(enTema(*c, QStringLiteral("#131722")));

        aplica(*c, QStringLiteral("sepia"));
        QVERIFY(!avis()->isVisible());
        QTRY_VERIFY(enTema(*c, QStringLiteral("#e8e2d5")));
        QVERIFY(!avis()->isVisible());
    }

    // A window that opens on another screen takes the applied theme without
    // the terminal being shown; a theme applied in either window recolours
    // both, the application palette with them.
    void duesFinestres()
    {
        {
            auto c = finestra(QStringLiteral("terminal"));
            aplica(*c, QStringLiteral("clar"));
            QTRY_VERIFY(enTema(*c, QStringLiteral("#ffffff")));
        }
        auto primera = finestra(QStringLiteral("bons"));
        QVERIFY(!primera->esTerminal());
        QVERIFY(!primera->terminal()->isVisible());
        QTRY_VERIFY(enTema(*primera, QStringLiteral("#ffffff")));

        auto segona = finestra(QStringLiteral("terminal"));
        QTRY_VERIFY(enTema(*segona, QStringLiteral("#ffffff")));
        aplica(*segona, QStringLiteral("fosc"));
        QTRY_VERIFY(enTema(*segona, QStringLiteral("#131722")));
        QTRY_VERIFY(enTema(*primera, QStringLiteral("#131722")));

        // And back, from the window whose terminal is hidden.
        aplica(*primera, QStringLiteral("sepia"));
        QTRY_VERIFY(enTema(*primera, QStringLiteral("#e8e2d5")));
        QTRY_VERIFY(enTema(*segona, QStringLiteral("#e8e2d5")));
        QCOMPARE(QApplication::palette().color(QPalette::Window), primera->entorn().paleta().fons);
    }
};

QTEST_MAIN(TestTemaClosca)
#include "tst_temaclosca.moc"
