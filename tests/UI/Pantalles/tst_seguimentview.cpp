// The tracking screen against the stand-in: groups as grids of cards, a
// card opening its symbol in the terminal, the remove button of own
// sections only, and the button that leads to the terminal.

#include "Comu/IdiomaProva.h"
#include "Comu/ServidorAmbAPI.h"

#include "Closca/NavegacioClosa.h"
#include "Fonaments/Rellotge.h"
#include "Kit/Entorn.h"
#include "Pantalles/Seguiment/GraellaSeguiment.h"
#include "Pantalles/Seguiment/SeguimentView.h"

#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>

class TstSeguimentView : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
    ServidorAmbAPI m_s;
    Entorn m_entorn;

private Q_SLOTS:
    void initTestCase()
    {
        m_idioma.posa(QStringLiteral("ca"));
        QVERIFY(m_s.inicia());
        QVERIFY(espera(m_s.api->desaSeccions({SeccioPersonalitzada{{}, {"NASDAQ:AAPL", "BINANCEF:BTCUSDT"}},
                                                 SeccioPersonalitzada{QStringLiteral("Meva"), {}}},
                           {}))
                    .ok());
    }

    void graellaITreu()
    {
        NavegacioClosa nav;
        RellotgeManual rellotge(0);
        SeguimentView v(*m_s.api, nav, &m_entorn, nullptr, &rellotge);
        v.resize(1200, 900);
        v.show();
        QTRY_VERIFY_WITH_TIMEOUT(!v.graelles().isEmpty(), 15000);
        const auto graelles = v.graelles();
        // The empty own section is not shown; the top one comes first.
        QVERIFY(graelles.first()->grup().propi);
        QCOMPARE(graelles.first()->grup().files.size(), 2);
        QVERIFY(!graelles.at(1)->grup().propi);
        QTRY_VERIFY(v.model()->cotitzacions().contains(QStringLiteral("NASDAQ:AAPL")));
        GraellaSeguiment *g = graelles.first();
        QVERIFY(g->textPreu(0) != QLatin1String("—"));
        QCOMPARE(g->textsPastilles(0).size(), 3);

        // A server group's card has no remove button: a click there opens.
        GraellaSeguiment *servidor = graelles.at(1);
        const QPointF racoServidor = servidor->rectTreu(0).center();
        QTest::mouseMove(servidor, racoServidor.toPoint());
        QTest::mouseClick(servidor, Qt::LeftButton, {}, racoServidor.toPoint());
        QCOMPARE(nav.seleccio(), QStringLiteral("terminal"));
        nav.setSeleccio(QStringLiteral("mercat"));

        // An own card's remove button takes it off at once, and for good.
        const QPoint raco = g->rectTreu(0).center().toPoint();
        QTest::mouseMove(g, raco);
        QTRY_COMPARE(g->sobre(), std::optional<int>(0));
        QTest::mouseClick(g, Qt::LeftButton, {}, raco);
        QCOMPARE(v.graelles().first()->grup().files.size(), 1);
        QTRY_COMPARE(m_s.cossos(QStringLiteral("api/grafic-ordena")).size(), 2);
        QTRY_VERIFY(v.model()->trets().isEmpty());
        QCOMPARE(v.graelles().first()->grup().files.first().simbol, QStringLiteral("BINANCEF:BTCUSDT"));
        QCOMPARE(nav.seleccio(), QStringLiteral("mercat"));

        QTest::mouseClick(v.botoTerminal(), Qt::LeftButton);
        QCOMPARE(nav.seleccio(), QStringLiteral("terminal"));
    }
};

QTEST_MAIN(TstSeguimentView)
#include "tst_seguimentview.moc"
