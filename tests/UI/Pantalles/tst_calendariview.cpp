// The calendar screen against the stand-in: what each filter sends, the
// bells and the alerts table (what they post, the busy state, the error
// line), the hint of an alert channel not set up, the market calendars, and
// the README's pictures.

#include "Comu/IdiomaProva.h"
#include "Comu/ServidorAmbAPI.h"

#include "Client/Xarxa.h"
#include "Closca/NavegacioClosa.h"
#include "Kit/Entorn.h"
#include "Kit/EstilKit.h"
#include "Kit/FormatsKit.h"
#include "Kit/SelectorSegmentat.h"
#include "Kit/TaulaSimple.h"
#include "Pantalles/Calendari/CalendariMercatView.h"
#include "Pantalles/Calendari/CalendariView.h"
#include "Temes/TemaAplicada.h"

#include <QComboBox>
#include <QDateEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace {

QUrlQuery consultaDe(const PeticioRegistrada &p)
{
    return QUrlQuery(p.consulta);
}

} // namespace

class TestCalendariView : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
    std::unique_ptr<ServidorAmbAPI> m_s;
    std::unique_ptr<NavegacioClosa> m_nav;
    std::unique_ptr<Entorn> m_entorn;
    std::unique_ptr<CalendariView> m_v;

    SeccioEconomica *seccio() const
    {
        return m_v->carregador() ? dynamic_cast<SeccioEconomica *>(m_v->carregador()->contingut()) : nullptr;
    }
    void espera()
    {
        QTRY_VERIFY_WITH_TIMEOUT(m_v->carregador()->estat().esDades() && !m_v->carregador()->refrescant()
                && !m_v->carregador()->recarregant() && seccio(),
            20000);
    }
    // Waits for an action to end and for the reload it starts to be on
    // screen: the stand-in has its body well before the reply is back.
    void esperaAccio()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!m_v->ocupat(), 20000);
        espera();
    }
    qsizetype peticions() const { return m_s->peticions(QStringLiteral("api/pantalla/calendari")); }
    // Waits for a load after `abans` requests, and for its record on screen.
    void esperaNova(qsizetype abans)
    {
        QTRY_VERIFY_WITH_TIMEOUT(peticions() > abans, 10000);
        espera();
    }
    void obre()
    {
        m_v = std::make_unique<CalendariView>(*m_s->api, *m_nav, m_entorn.get());
        m_v->resize(1200, 900);
        m_v->show();
        espera();
    }
    PeticioRegistrada darrera() const
    {
        return m_s->servidor.darrera(QStringLiteral("api/pantalla/calendari"));
    }
    template <typename T> T *troba(const QString &nom) const { return m_v->findChild<T *>(nom); }
    static void clica(SelectorSegmentat *s, const QString &etiqueta)
    {
        for (qsizetype i = 0; i < s->segments().size(); ++i)
            if (s->segments().at(i).etiqueta == etiqueta)
                QTest::mouseClick(s, Qt::LeftButton, {}, s->rectSegment(i).center().toPoint());
    }
    // The first release row with a bell, filled (an alert on it) or not, as
    // (table, row of the view); the bell is told by its hover text.
    std::pair<TaulaSimple *, int> ambCampana(bool subscrita) const
    {
        const QString text
            = subscrita ? QStringLiteral("Deixa d'avisar-me") : QStringLiteral("Avisa'm abans que surti");
        for (TaulaSimple *t : seccio()->taules())
            for (int r = 0; r < t->vista()->model()->rowCount(); ++r) {
                const DisposicioCela d = t->disposicio(r, 3);
                if (!d.botons.isEmpty() && t->ajudaA(d.botons.first().center().toPoint()) == text)
                    return {t, r};
            }
        return {nullptr, -1};
    }
    static void clicaBoto(
        TaulaSimple *t, int filaVista, Qt::MouseButton boto = Qt::LeftButton, bool menu = false)
    {
        t->vista()->scrollTo(t->vista()->model()->index(filaVista, 3));
        const DisposicioCela d = t->disposicio(filaVista, 3);
        const QRectF r = menu ? d.menusBotons.first() : d.botons.first();
        QTest::mouseClick(t->vista()->viewport(), boto, {}, r.center().toPoint());
    }

private slots:
    void initTestCase() { m_idioma.posa(QStringLiteral("ca")); }
    void init()
    {
        m_s = std::make_unique<ServidorAmbAPI>();
        QVERIFY(m_s->inicia());
        m_nav = std::make_unique<NavegacioClosa>([](const QString &) {});
        m_nav->setSeleccio(QStringLiteral("calendari"));
        m_entorn = std::make_unique<Entorn>();
    }
    void cleanup()
    {
        m_v.reset();
        m_s.reset();
    }

    // The week and importance pickers, the free range and the way back.
    void filtres()
    {
        obre();
        QUrlQuery q = consultaDe(darrera());
        QCOMPARE(q.queryItemValue("s"), QStringLiteral("0"));
        QCOMPARE(q.queryItemValue("i"), QStringLiteral("0"));
        QVERIFY(!q.hasQueryItem("desde") && !q.hasQueryItem("fins"));
        const PantallaCalendari primer = seccio()->registre();

        // Untouched "Mostra": the reply's own days, with s and i.
        qsizetype n = peticions();
        troba<QPushButton>("mostra")->click();
        esperaNova(n);
        q = consultaDe(darrera());
        QCOMPARE(q.queryItemValue("desde"), primer.desde);
        QCOMPARE(q.queryItemValue("fins"), primer.fins);
        QCOMPARE(q.queryItemValue("s"), QStringLiteral("0"));
        QVERIFY(seccio()->registre().lliure);
        QVERIFY(troba<QPushButton>("torna"));

        // "La que ve" drops the range; the picked days stay.
        const QDate d1(2026, 3, 20), d2(2026, 3, 2);
        troba<QDateEdit>("desde")->setDate(d1);
        troba<QDateEdit>("fins")->setDate(d2);
        n = peticions();
        clica(troba<SelectorSegmentat>("setmana"), QStringLiteral("1"));
        esperaNova(n);
        q = consultaDe(darrera());
        QCOMPARE(q.queryItemValue("s"), QStringLiteral("1"));
        QVERIFY(!q.hasQueryItem("desde"));
        QCOMPARE(troba<SelectorSegmentat>("setmana")->triat(), QStringLiteral("1"));
        QCOMPARE(troba<QDateEdit>("desde")->date(), d1);

        // A range picked backwards goes out earlier day first.
        n = peticions();
        troba<QPushButton>("mostra")->click();
        esperaNova(n);
        q = consultaDe(darrera());
        QCOMPARE(q.queryItemValue("desde"), QStringLiteral("2026-03-02"));
        QCOMPARE(q.queryItemValue("fins"), QStringLiteral("2026-03-20"));
        QCOMPARE(seccio()->taules().size(), 19);

        // Back to the week: s and i only, the pickers on the reply's days.
        n = peticions();
        troba<QPushButton>("torna")->click();
        esperaNova(n);
        q = consultaDe(darrera());
        QVERIFY(!q.hasQueryItem("desde") && !q.hasQueryItem("fins"));
        QCOMPARE(q.queryItemValue("s"), QStringLiteral("1"));
        QVERIFY(!m_v->triaDesde() && !m_v->triaFins());
        QCOMPARE(troba<QDateEdit>("desde")->date(), diaDe(seccio()->registre().desde)->date());
        QVERIFY(!troba<QPushButton>("torna"));
    }

    // A free range longer than the backend answers is cut: the days shown
    // are said under the range; a range it answers whole says nothing.
    void rangRetallat_data()
    {
        QTest::addColumn<QDate>("desde");
        QTest::addColumn<QDate>("fins");
        QTest::addColumn<bool>("retallat");
        QTest::newRow("half a year") << QDate(2026, 1, 5) << QDate(2026, 6, 30) << true;
        QTest::newRow("three weeks") << QDate(2026, 3, 2) << QDate(2026, 3, 20) << false;
    }
    void rangRetallat()
    {
        QFETCH(QDate, desde);
        QFETCH(QDate, fins);
        QFETCH(bool, retallat);
        obre();
        troba<QDateEdit>("desde")->setDate(desde);
        troba<QDateEdit>("fins")->setDate(fins);
        const qsizetype n = peticions();
        troba<QPushButton>("mostra")->click();
        esperaNova(n);
        QVERIFY(seccio()->registre().lliure);
        auto *nota = troba<TextKit>("rangRetallat");
        QCOMPARE(nota != nullptr, retallat);
        if (!retallat)
            return;
        const QString format = QLocale().dateFormat(QLocale::ShortFormat);
        QVERIFY(nota->text().contains(QLocale().toString(desde, format)));
        const QDate finsMostrat = diaDe(seccio()->registre().fins)->date();
        QVERIFY(finsMostrat < fins);
        QVERIFY(nota->text().contains(QLocale().toString(finsMostrat, format)));
    }

    // A bell subscribes with 30 minutes, its menu with a day; the filled
    // bell removes the alert; a new lead time keeps one alert.
    void campanes()
    {
        obre();
        auto [t, r] = ambCampana(false);
        QVERIFY(t);
        clicaBoto(t, r);
        QTRY_COMPARE_WITH_TIMEOUT(m_s->cossos("api/calendari-avis").size(), 1, 10000);
        QCOMPARE(m_s->cossos("api/calendari-avis").last().value("minuts").toInt(), 30);
        esperaAccio();
        QTRY_VERIFY(seccio()->taulaAvisos());
        QCOMPARE(seccio()->registre().subscrits().size(), 1);

        // The menu of another bell: a day before.
        std::tie(t, r) = ambCampana(false);
        clicaBoto(t, r, Qt::LeftButton, true);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = m_v->findChild<QMenu *>("menu-campana")));
        QCOMPARE(menu->actions().size(), 6);
        menu->actions().last()->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(m_s->cossos("api/calendari-avis").size(), 2, 10000);
        QCOMPARE(m_s->cossos("api/calendari-avis").last().value("minuts").toInt(), 1440);
        esperaAccio();
        QTRY_COMPARE(seccio()->registre().subscrits().size(), 2);

        // A new lead time in the table posts the alert again: still two.
        auto *combo = seccio()->taulaAvisos()->findChild<QComboBox *>();
        QVERIFY(combo);
        QVERIFY(combo->isEnabled());
        combo->setCurrentIndex(0);
        Q_EMIT combo->activated(0);
        QTRY_COMPARE_WITH_TIMEOUT(m_s->cossos("api/calendari-avis").size(), 3, 10000);
        QCOMPARE(m_s->cossos("api/calendari-avis").last().value("minuts").toInt(), 5);
        esperaAccio();
        QTRY_COMPARE(seccio()->registre().subscrits().size(), 2);

        // The filled bell removes its alert by the id under its key.
        std::tie(t, r) = ambCampana(true);
        QVERIFY(t);
        clicaBoto(t, r);
        QTRY_COMPARE_WITH_TIMEOUT(m_s->cossos("api/calendari-avis-treu").size(), 1, 10000);
        esperaAccio();
        QTRY_COMPARE(seccio()->registre().subscrits().size(), 1);
    }

    // A lead time picked on a row is saved on that row's alert, however the
    // alerts table is sorted.
    void antelacioDeLaFila_data()
    {
        QTest::addColumn<int>("columna");
        QTest::addColumn<int>("clics");
        QTest::newRow("per publicacio, amunt") << 0 << 1;
        QTest::newRow("per publicacio, avall") << 0 << 2;
        QTest::newRow("per avis") << 2 << 1;
        QTest::newRow("per avis, avall") << 2 << 2;
    }
    void antelacioDeLaFila()
    {
        QFETCH(int, columna);
        QFETCH(int, clics);
        obre();
        // Two alerts on two releases, with different lead times.
        QStringList titols;
        QString moneda;
        for (const auto &d : seccio()->registre().dies)
            for (const Esdeveniment &f : d.fets())
                if (f.titol && !titols.contains(*f.titol) && titols.size() < 2) {
                    titols.append(*f.titol);
                    moneda = f.moneda.value_or(QString());
                }
        QCOMPARE(titols.size(), 2);
        QVERIFY(::espera(m_s->api->posaAvisCalendari(titols.at(0), moneda, 60)).ok());
        QVERIFY(::espera(m_s->api->posaAvisCalendari(titols.at(1), moneda, 1440)).ok());
        m_v->carregador()->recarrega();
        espera();
        TaulaSimple *t = nullptr;
        QTRY_VERIFY((t = seccio()->taulaAvisos()) && t->filesVistes().size() == 2);
        for (int i = 0; i < clics; ++i)
            t->clicaCapcalera(columna);
        const QList<AvisCalendari> avisos = seccio()->registre().subscrits();
        // The picker drawn over a row's lead-time cell.
        const auto pickerDe = [t](int r) -> QComboBox * {
            const QRect cela = t->vista()->visualRect(t->vista()->model()->index(r, 2));
            QWidget *w = t->vista()->viewport()->childAt(cela.center());
            while (w && !qobject_cast<QComboBox *>(w))
                w = w->parentWidget();
            return qobject_cast<QComboBox *>(w);
        };
        for (int r = 0; r < 2; ++r) {
            QComboBox *combo = nullptr;
            QTRY_VERIFY((combo = pickerDe(r)));
            QCOMPARE(combo->currentText(),
                CalendariView::textAntelacio(avisos.at(t->filesVistes().at(r)).minuts.value_or(30)));
        }
        // 5 minutes, the first entry, is new for both alerts.
        const AvisCalendari &a = avisos.at(t->filesVistes().at(0));
        QComboBox *combo = pickerDe(0);
        const qsizetype abans = m_s->cossos("api/calendari-avis").size();
        combo->setCurrentIndex(0);
        Q_EMIT combo->activated(0);
        QTRY_COMPARE_WITH_TIMEOUT(m_s->cossos("api/calendari-avis").size(), abans + 1, 10000);
        QCOMPARE(m_s->cossos("api/calendari-avis").last().value("titol").toString(), a.titol);
        QCOMPARE(m_s->cossos("api/calendari-avis").last().value("minuts").toInt(), 5);
    }

    // An alert set with another letter case is found under the release's
    // key, and removed by it.
    void clauSenseMajuscules()
    {
        obre();
        const Esdeveniment f = seccio()->registre().dies.first().fets().first();
        const auto u = ::espera(
            m_s->api->posaAvisCalendari(f.titol->toUpper(), f.moneda.value_or(QString()).toLower(), 60));
        QVERIFY(u.ok());
        const qint64 id = u.valor->subscrits().first().id;
        m_v->carregador()->recarrega();
        espera();
        QTRY_VERIFY(seccio()->registre().subscritsClaus.contains(clauAvis(f.titol, f.moneda)));
        TaulaSimple *t = seccio()->taules().first();
        const int fila = int(t->filesVistes().indexOf(0));
        clicaBoto(t, fila);
        QTRY_COMPARE_WITH_TIMEOUT(m_s->cossos("api/calendari-avis-treu").size(), 1, 10000);
        QCOMPARE(m_s->cossos("api/calendari-avis-treu").last().value("id").toInteger(), id);
    }

    // While an action runs every control of every day is disabled; a
    // failure keeps its line through reloads until the next success.
    void ocupatIError()
    {
        obre();
        m_s->servidor.retarda(QStringLiteral("api/calendari-avis"), 1500, 1);
        auto [t, r] = ambCampana(false);
        clicaBoto(t, r);
        QTRY_VERIFY(m_v->ocupat());
        // A second click while busy sends nothing.
        std::tie(t, r) = ambCampana(false);
        clicaBoto(t, r);
        QTRY_VERIFY_WITH_TIMEOUT(!m_v->ocupat(), 10000);
        QCOMPARE(m_s->cossos("api/calendari-avis").size(), 1);
        espera();
        // The alerts table's picker, disabled while the next action runs.
        m_s->servidor.retarda(QStringLiteral("api/calendari-avis"), 1500, 1);
        std::tie(t, r) = ambCampana(false);
        clicaBoto(t, r);
        QTRY_VERIFY(m_v->ocupat());
        QVERIFY(!seccio()->taulaAvisos()->findChild<QComboBox *>()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!m_v->ocupat(), 10000);
        espera();
        QTRY_VERIFY(seccio()->taulaAvisos()->findChild<QComboBox *>()->isEnabled());

        m_s->servidor.forcaErrorAccio(
            QStringLiteral("api/calendari-avis"), QStringLiteral("Massa avisos."), 1);
        std::tie(t, r) = ambCampana(false);
        clicaBoto(t, r);
        QTRY_COMPARE_WITH_TIMEOUT(m_v->error().value_or(QString()), QStringLiteral("Massa avisos."), 10000);
        QVERIFY(!m_v->ocupat());
        auto *linia = troba<TextKit>("error-accio");
        QVERIFY(linia && linia->isVisible());
        QCOMPARE(linia->text(), QStringLiteral("Massa avisos."));
        m_v->carregador()->recarrega();
        espera();
        QCOMPARE(troba<TextKit>("error-accio")->text(), QStringLiteral("Massa avisos."));
        std::tie(t, r) = ambCampana(false);
        clicaBoto(t, r);
        QTRY_VERIFY_WITH_TIMEOUT(!m_v->error(), 10000);
    }

    // Without an alert channel: the hint, and its button opens the settings.
    void senseCanal()
    {
        m_s->servidor.afegeixCompte(
            QStringLiteral("nou@quorvel.local"), QStringLiteral("contrasenya-nova-1"));
        QNetworkAccessManager nam;
        QNetworkRequest req = Xarxa::peticio(Xarxa::ambCami(m_s->servidor.adreca(), QStringLiteral("login")));
        req.setHeader(
            QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        QVERIFY(::espera(
            Xarxa::envia(&nam, req, "POST", "correu=nou%40quorvel.local&password=contrasenya-nova-1"))
                    .ok());
        QuorvelAPI api(m_s->servidor.adreca(), &nam);
        m_v = std::make_unique<CalendariView>(api, *m_nav, m_entorn.get());
        m_v->show();
        espera();
        QVERIFY(!seccio()->registre().avisosActius);
        QVERIFY(troba<TextKit>("sense-canal"));
        QCOMPARE(troba<TextKit>("titol-avisos")->text(), QStringLiteral("Publicacions que t'avisen"));
        QVERIFY(!seccio()->taulaAvisos());
        troba<QPushButton>("configuracio")->click();
        QCOMPARE(m_nav->seleccio(), QStringLiteral("configuracio"));
        m_v.reset();
    }

    // The four market calendars: the keys each sends and its pickers.
    void mercats_data()
    {
        QTest::addColumn<QString>("vista");
        QTest::addColumn<bool>("setmana");
        QTest::addColumn<bool>("mida");
        QTest::newRow("earnings") << "resultats" << true << true;
        QTest::newRow("dividends") << "dividends" << true << false;
        QTest::newRow("splits") << "splits" << false << false;
        QTest::newRow("listings") << "opv" << false << false;
    }
    void mercats()
    {
        QFETCH(QString, vista);
        obre();
        clica(m_v->selectorVista(), vista);
        QCOMPARE(m_v->vista(), vista);
        QVERIFY(!m_v->carregador());
        auto *m = qobject_cast<CalendariMercatView *>(m_v->mercat());
        QVERIFY(m);
        QTRY_VERIFY_WITH_TIMEOUT(m->carregador()->estat().esDades() && !m->carregador()->refrescant(), 20000);
        const QUrlQuery q = consultaDe(darrera());
        QCOMPARE(q.queryItemValue("v"), vista);
        QCOMPARE(q.queryItemValue("s"), QStringLiteral("0"));
        QCOMPARE(q.queryItemValue("i"), QStringLiteral("0"));
        QTEST(bool(m->findChild<SelectorSegmentat *>("setmana")), "setmana");
        QTEST(bool(m->findChild<SelectorSegmentat *>("mida")), "mida");
        if (auto *s = m->findChild<SelectorSegmentat *>("setmana")) {
            QVERIFY(s->isVisible());
            clica(s, QStringLiteral("-1"));
            QTRY_COMPARE_WITH_TIMEOUT(consultaDe(darrera()).queryItemValue("s"), QStringLiteral("-1"), 10000);
        }
        // Back to the economic calendar: a new load with the state kept.
        clica(m_v->selectorVista(), QStringLiteral("economic"));
        espera();
        QVERIFY(!consultaDe(darrera()).hasQueryItem("v"));
    }

    void captures()
    {
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        if (carpeta.isEmpty())
            QSKIP("QUORVEL_CAPTURES not set");
        for (const bool clar : {true, false}) {
            const QString sufix = clar ? QStringLiteral("-clar") : QStringLiteral("-fosc");
            m_entorn->setTema(clar
                    ? TemaAplicada(ColorsBasics{QStringLiteral("#ffffff"), QStringLiteral("#e6e8ec"),
                        QStringLiteral("#2fbf71"), QStringLiteral("#e5484d"), std::nullopt})
                    : TemaAplicada::defecte());
            obre();
            // A week with alerts.
            for (int k = 0; k < 2; ++k) {
                auto [t, r] = ambCampana(false);
                clicaBoto(t, r);
                QTRY_VERIFY_WITH_TIMEOUT(!m_v->ocupat(), 10000);
                espera();
            }
            m_v->resize(1200, 1400);
            QTest::qWait(150);
            QVERIFY(m_v->grab().save(
                carpeta + QStringLiteral("/calendari-setmana") + sufix + QStringLiteral(".png")));
            m_v->mostra(QDate::currentDate().addDays(-3), QDate::currentDate().addDays(3));
            espera();
            QTest::qWait(150);
            QVERIFY(m_v->grab().save(
                carpeta + QStringLiteral("/calendari-rang") + sufix + QStringLiteral(".png")));
            for (const char *vista : {"resultats", "dividends", "splits", "opv"}) {
                m_v->setVista(QString::fromLatin1(vista));
                auto *m = qobject_cast<CalendariMercatView *>(m_v->mercat());
                QTRY_VERIFY_WITH_TIMEOUT(
                    m->carregador()->estat().esDades() && !m->carregador()->refrescant(), 20000);
                m_v->resize(1200, 1000);
                QTest::qWait(300);
                QVERIFY(m_v->grab().save(carpeta + QStringLiteral("/calendari-") + QLatin1String(vista)
                    + sufix + QStringLiteral(".png")));
            }
            m_v.reset();
        }
    }

    // A day's heading counts the hidden companies with the number's form in
    // either language.
    void amagadesAlTitol_data()
    {
        QTest::addColumn<QString>("codi");
        QTest::addColumn<qint64>("amagats");
        QTest::addColumn<QString>("final");
        QTest::newRow("ca, una") << "ca" << qint64(1) << " · 1 més petita amagada";
        QTest::newRow("ca, tres") << "ca" << qint64(3) << " · 3 més petites amagades";
        QTest::newRow("en, una") << "en" << qint64(1) << " · 1 smaller one hidden";
        QTest::newRow("en, tres") << "en" << qint64(3) << " · 3 smaller ones hidden";
    }
    void amagadesAlTitol()
    {
        QFETCH(QString, codi);
        QFETCH(qint64, amagats);
        QFETCH(QString, final);
        m_idioma.posa(codi);
        const auto torna = qScopeGuard([this] { m_idioma.posa(QStringLiteral("ca")); });
        DiaResultats d;
        d.dia = QStringLiteral("2026-12-15");
        d.amagats = amagats;
        const QString titol = CalendariMercatView::titolDia(d, QStringLiteral("2026-12-16"));
        QVERIFY2(titol.endsWith(final), qPrintable(titol));
    }
};

QTEST_MAIN(TestCalendariView)
#include "tst_calendariview.moc"
