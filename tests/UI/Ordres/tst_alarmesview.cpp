// The drawer's alerts tab against the stand-in: the list of every live
// alert with the chart's symbol marked, removal, the indicator-alert form,
// the webhook and the test alert.

#include "Calaix/TaulaCalaix.h"
#include "Comu/IdiomaProva.h"
#include "Comu/ServidorAmbAPI.h"
#include "Ordres/AlarmesView.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// One hour east of UTC, for the creation times.
const bool zona = [] {
    // POSIX offsets count westward, so "UTC-1" means local time is one hour ahead of UTC. The
    // lambda runs during static initialisation, before main builds the application, so the zone is
    // set before any test converts a time.
    qputenv("TZ", "UTC-1");
    return true;
}();
} // namespace

class TestAlarmesView : public QObject {
    Q_OBJECT

private:
    IdiomaDeProva m_idioma;
    // Views keep a raw pointer to this object's API. Each test holds its views in locals, so they
    // are gone before cleanup resets it.
    std::unique_ptr<ServidorAmbAPI> m_s;
    QStringList m_triats;
    int m_canvis = 0;

    // The view is shown because isVisible() on a child is true only when its window is visible
    // too.
    std::unique_ptr<AlarmesView> vista(const QString &simbol = QStringLiteral("BINANCE:BTCUSDT"))
    {
        auto v = std::make_unique<AlarmesView>(AlarmesView::Entrades{m_s->api.get(), TemaAplicada(), simbol,
            QStringLiteral("1D"), [this](const QString &s) { m_triats << s; }, [this] { ++m_canvis; }});
        v->show();
        return v;
    }
    void posa(const QString &simbol, double preu, const QString &nota = {})
    {
        // A QVERIFY here returns from this helper only: the test is marked as failed but its
        // caller carries on. Half the price goes in as the third argument, so 1000 is set against
        // 500, and llista expects that alert to read "amunt".
        QVERIFY(espera(m_s->api->posaAvisPreu(simbol, preu, preu / 2, nota)).ok());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The variable is initialised by now; naming it only avoids an unused warning.
        Q_UNUSED(zona);
        m_idioma.posa(QStringLiteral("ca"));
    }
    void init()
    {
        m_s = std::make_unique<ServidorAmbAPI>();
        QVERIFY(m_s->inicia());
        m_triats.clear();
        m_canvis = 0;
    }
    void cleanup() { m_s.reset(); }

    void llistaBuida()
    {
        auto v = vista();
        // No event loop has run since the view was built, so the answer cannot be in yet and the
        // loading text is certain to show.
        QCOMPARE(v->textBuit()->text(), QStringLiteral("Carregant…"));
        // An empty optional means not loaded yet, which llistades() alone could not tell from an
        // empty list.
        QTRY_VERIFY(v->alarmes().has_value());
        QCOMPARE(v->textBuit()->text(),
            QStringLiteral(
                "Cap alarma viva. Posa'n una des del gràfic: botó dret, o el «+» de l'eix de preus."));
        QVERIFY(!v->taula()->isVisible());
    }

    void llista()
    {
        posa(QStringLiteral("BINANCE:BTCUSDT"), 1000);
        posa(QStringLiteral("BINANCE:ETHUSDT"), 50, QStringLiteral("suport"));
        QVERIFY(espera(m_s->api->posaCondicioAvis(QStringLiteral("BINANCE:SOLUSDT"),
                           QStringLiteral("indicador"), AvisIndicador{}.def(), QStringLiteral("amunt"),
                           QStringLiteral("RSI(14) 1D creua per sobre 70")))
                    .ok());
        auto v = vista();
        QTRY_COMPARE(v->llistades().size(), 3);
        const auto files = v->taula()->files();
        // The mark follows the symbol given to vista(), BTCUSDT by default.
        QVERIFY(files.at(0).marcada);
        QVERIFY(!files.at(1).marcada);
        QCOMPARE(files.at(0).cels.at(1).dalt, QStringLiteral("1000"));
        QCOMPARE(files.at(0).cels.at(2).dalt, QStringLiteral("▲ amunt"));
        QCOMPARE(files.at(0).cels.at(3).dalt, QStringLiteral("—"));
        QCOMPARE(files.at(1).cels.at(3).dalt, QStringLiteral("suport"));
        // The condition alert: no price, its note in ink.
        QCOMPARE(files.at(2).cels.at(1).dalt, QStringLiteral("—"));
        // The symbol cell's colour serves as the reference, so no colour value is fixed here.
        QCOMPARE(files.at(2).cels.at(3).colorDalt, files.at(2).cels.at(0).colorDalt);
        QVERIFY(files.at(1).cels.at(3).colorDalt != files.at(1).cels.at(0).colorDalt);
        Q_EMIT v->taula()->filaClicada(1);
        QCOMPARE(m_triats, QStringList{QStringLiteral("BINANCE:ETHUSDT")});
        // An unchanged reload rewrites nothing.
        const int abans = v->taula()->canvisFiles();
        // Waiting for the reload matters: without it the count would match simply because nothing
        // had happened yet.
        espera(v->carregaAlarmes());
        QCOMPARE(v->taula()->canvisFiles(), abans);
    }

    void treu()
    {
        posa(QStringLiteral("BINANCE:BTCUSDT"), 1000);
        auto v = vista();
        QTRY_COMPARE(v->llistades().size(), 1);
        // A copy, so the second call has the same alert whatever the first does to the list.
        const AvisPreu a = v->llistades().at(0);
        v->treuAlarma(a);
        v->treuAlarma(a); // a second press while the first runs
        QTRY_COMPARE(m_canvis, 1);
        QCOMPARE(m_s->peticions(QStringLiteral("api/avis-preu-treu")), 1);
        QVERIFY(v->llistades().isEmpty());

        // A failed removal shows on the error line over the kept table.
        posa(QStringLiteral("BINANCE:BTCUSDT"), 900);
        // posa() talks to the server directly, so the view must reload before it can list the new
        // alert.
        espera(v->carregaAlarmes());
        m_s->servidor.forcaErrorAccio(QStringLiteral("api/avis-preu-treu"), QStringLiteral("No"), 1);
        v->treuAlarma(v->llistades().at(0));
        QTRY_VERIFY(v->errorAlarmes().has_value());
        QCOMPARE(v->llistades().size(), 1);
        // Still the 1 from the first removal: a failed one does not report a change.
        QCOMPARE(m_canvis, 1);
    }

    void creat_data()
    {
        QTest::addColumn<std::optional<QString>>("creat");
        QTest::addColumn<QString>("text");
        // 23:30 UTC plus one hour is 00:30 on the 6th, so the row checks that the day rolls over
        // with the hour.
        QTest::newRow("una hora a l'est")
            << std::optional<QString>(QStringLiteral("2024-01-05 23:30:00")) << "06/01 00:30";
        // Text that cannot be read as a time is shown as it came.
        QTest::newRow("illegible") << std::optional<QString>(QStringLiteral("ahir")) << "ahir";
        QTest::newRow("cap") << std::optional<QString>() << "—";
    }
    void creat()
    {
        QFETCH(std::optional<QString>, creat);
        QFETCH(QString, text);
        QCOMPARE(AlarmesView::creatCurt(creat), text);
    }

    void indicador()
    {
        auto v = vista();
        QCOMPARE(v->titolIndicador()->text(), QStringLiteral("AVÍS D'INDICADOR · BTCUSDT"));
        QCOMPARE(v->textEstatIndicador(), QStringLiteral("RSI(14) 1D creua per sobre 70"));
        QTest::keyClicks(v->campMarc(), QStringLiteral(" 4h "));
        QCOMPARE(v->indicadorComplet().marc, QStringLiteral("4h"));
        AvisIndicador sma = v->avisIndicador();
        sma.ind = QStringLiteral("sma");
        v->setAvisIndicador(sma);
        // isVisibleTo() asks about the field relative to the view, whatever the state of the
        // window. The average has no level to cross, so the field goes, and the request below must
        // leave "nivell" out too.
        QVERIFY(!v->campNivell()->isVisibleTo(v.get()));
        QCOMPARE(v->textEstatIndicador(), QStringLiteral("Preu creua per sobre SMA(14) 4h"));
        v->botoPosa()->click();
        // The button is disabled within the click itself, before any answer.
        QVERIFY(!v->botoPosa()->isEnabled());
        QTRY_COMPARE(v->textEstatIndicador(), QStringLiteral("Avís posat ✓"));
        const auto cos = m_s->cossos(QStringLiteral("api/condicio-avis")).value(0);
        QCOMPARE(cos.value(QStringLiteral("mena")).toString(), QStringLiteral("indicador"));
        QCOMPARE(cos.value(QStringLiteral("def")).toObject().value(QStringLiteral("marc")).toString(),
            QStringLiteral("4h"));
        QVERIFY(!cos.value(QStringLiteral("def")).toObject().contains(QStringLiteral("nivell")));
        // The new alert reaches the list without the test asking for a reload.
        QTRY_COMPARE(v->llistades().size(), 1);

        m_s->servidor.forcaErrorAccio(QStringLiteral("api/condicio-avis"), QStringLiteral("massa"), 1);
        v->botoPosa()->click();
        // The refusal "massa" has its own text; the next one, "altre", falls to the general one.
        // Waiting for each text also makes sure that request is over before the next error is set.
        QTRY_COMPARE(v->textEstatIndicador(), QStringLiteral("Massa avisos d'indicador o de línia"));
        m_s->servidor.forcaErrorAccio(QStringLiteral("api/condicio-avis"), QStringLiteral("altre"), 1);
        v->botoPosa()->click();
        QTRY_COMPARE(v->textEstatIndicador(), QStringLiteral("No s'ha pogut posar"));
        // Changing the form brings the condition back.
        sma.periode = 20;
        v->setAvisIndicador(sma);
        QCOMPARE(v->textEstatIndicador(), QStringLiteral("Preu creua per sobre SMA(20) 4h"));

        // Without a symbol there is nothing to watch: the button stays off and the title loses its
        // suffix.
        auto sense = vista(QString());
        QVERIFY(!sense->botoPosa()->isEnabled());
        QCOMPARE(sense->titolIndicador()->text(), QStringLiteral("AVÍS D'INDICADOR"));
    }

    void canals()
    {
        auto v = vista();
        // The spaces around the address must not reach the server, as the body checked below
        // shows.
        QTest::keyClicks(v->campWebhook(), QStringLiteral("  https://exemple.cat/ganxo "));
        v->botoDesa()->click();
        QTRY_COMPARE(v->estatCanals(), std::optional<QString>(QStringLiteral("Desat")));
        QCOMPARE(m_s->cossos(QStringLiteral("api/webhook-avisos"))
                     .value(0)
                     .value(QStringLiteral("url"))
                     .toString(),
            QStringLiteral("https://exemple.cat/ganxo"));
        QVERIFY(v->campWebhook()->text().isEmpty());
        // The saved address is not put back in the field; the placeholder alone tells that one
        // exists, and it may change after the "Desat" text, hence the wait.
        QTRY_COMPARE(v->campWebhook()->placeholderText(),
            QStringLiteral("Desada (escriu-ne una altra per canviar-la, o desa buit per treure-la)"));
        v->botoProva()->click();
        QCOMPARE(v->estatCanals(), std::optional<QString>(QStringLiteral("…")));
        // Any final text will do: what counts is that the waiting mark goes and that one request
        // was made.
        QTRY_VERIFY(v->estatCanals() != std::optional<QString>(QStringLiteral("…")));
        QCOMPARE(m_s->peticions(QStringLiteral("api/avis-prova")), 1);
    }
};

QTEST_MAIN(TestAlarmesView)
#include "tst_alarmesview.moc"
