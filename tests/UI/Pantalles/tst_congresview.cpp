// The Congress trades screen against the stand-in: the first load's
// parameters, views and the member filter, the reading of new declarations
// with its 5-second reloads that keep the reader's place and sort, the
// bells and their menu, the followed members with the picker, refusals, and
// follow changes whose replies would otherwise land out of order. Plus the
// picker and the followed section on their own, and the README's pictures.

#include "Comu/IdiomaProva.h"
#include "Comu/ServidorAmbAPI.h"

#include "Closca/NavegacioClosa.h"
#include "Kit/EstilKit.h"
#include "Kit/Entorn.h"
#include "Kit/TaulaSimple.h"
#include "Kit/Xips.h"
#include "Pantalles/Divulgacio/CongresSeguitsView.h"
#include "Pantalles/Divulgacio/CongresView.h"
#include "Temes/TemaAplicada.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrlQuery>

#include <memory>

namespace {

// The stand-in's own (made-up) members.
const QString dana = QStringLiteral("Dana Whitlorne");
const QString curtis = QStringLiteral("Curtis Oberhale");
const QString renee = QStringLiteral("Renée Castelló");

// An absent list and an empty one both come out as an empty QStringList, so a comparison with no
// names also passes before the followed list has loaded. That is why the tests wait for
// seguits().has_value() first. The "+v" suffix marks a member followed with sales: Dana with the
// flag set becomes "Dana Whitlorne+v".
QStringList nomsSeguits(const std::optional<CongresSeguits> &s)
{
    QStringList r;
    if (s)
        for (const auto &x : s->seguits)
            r << x.membre + (x.vendes ? QStringLiteral("+v") : QString());
    return r;
}

// A directory for the tests that build the picker or the section without a server. Nobody is
// followed in it, so a test that needs a followed member fills seguits itself. The accented names
// let the search be checked against unaccented input.
CongresSeguits directori()
{
    CongresSeguits s;
    s.membres = {{dana, QStringLiteral("CA-12")}, {curtis, QStringLiteral("TX-07")},
        {renee, QStringLiteral("NM-01")}, {QStringLiteral("Inés Valdór"), QStringLiteral("AZ-04")}};
    return s;
}

// Whether a kit text under `w` shows exactly this.
bool teText(const QWidget *w, const QString &text)
{
    // The search goes through all descendants and does not look at visibility, so a hidden text
    // counts as a match too.
    const auto textos = w->findChildren<TextKit *>();
    return std::any_of(textos.cbegin(), textos.cend(), [&](const TextKit *t) { return t->text() == text; });
}

} // namespace

class TestCongresView : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
    Entorn m_entorn;
    std::unique_ptr<ServidorAmbAPI> m_s;
    QDateTime m_ara = QDateTime(QDate(2026, 3, 10), QTime(15, 0), Qt::UTC);
    // init() does not reset this count; a test that reads it must zero it first, as errorsDAccio
    // does.
    int m_caducades = 0;
    std::unique_ptr<NavegacioClosa> m_nav;

    // The view and member must be set in m_nav before calling this if the first load is to carry
    // them. On return the screen has data and its content, but the followed list may still be on
    // its way, so tests that use the bells or the section wait for seguits() as well.
    std::unique_ptr<CongresView> obre()
    {
        auto v = std::make_unique<CongresView>(*m_s->api, *m_nav, &m_entorn);
        v->resize(1200, 800);
        v->show();
        // QTRY_VERIFY leaves the enclosing function with a bare return, which does not compile in
        // a function that returns a value. The lambda gives it a void scope. The consequence is
        // that a timeout marks the test as failed but obre() still returns the view and the caller
        // goes on.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(v->carregador()->estat().esDades() && v->contingutActual(), 20000); }();
        return v;
    }
    // Rest means four things at once: no refresh, no reload, no follow change waiting for its
    // reply, and no action running. Checking it straight after a click can pass too early, before
    // the click's reload has begun, so callers that need that reload first wait for the request
    // count to rise. A timeout returns from this helper alone, and the test continues.
    static void esperaRepos(CongresView &v)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!v.carregador()->refrescant() && !v.carregador()->recarregant()
                && v.seguimentsPendents() == 0 && !v.ocupat(),
            20000);
    }
    PeticioRegistrada darreraPantalla() const { return m_s->servidor.darrera(QStringLiteral("api/pantalla/congres")); }

private slots:
    void initTestCase()
    {
        // The tests compare literal Catalan texts, so the language is fixed before any screen
        // exists; the default locale is fixed as well, so that the machine's settings do not
        // decide how numbers are written.
        m_idioma.posa(QStringLiteral("ca"));
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        m_s = std::make_unique<ServidorAmbAPI>();
        QVERIFY(m_s->inicia());
        QDateTime *ara = &m_ara;
        // The lambda holds a pointer to m_ara, so a later change to the member is what the server
        // reads next. Capturing the value would freeze the clock at the starting time and the
        // reading in lecturaRecarrega would not end.
        m_s->servidor.setRellotge([ara] { return *ara; });
        // Keeps the screen's year equal to that of m_ara; the expected "180 declaracions el 2026"
        // would otherwise depend on the day the test runs.
        CongresView::setAnyFix(2026);
    }

    void init()
    {
        m_s->servidor.treuFalles();
        m_s->servidor.buidaRegistre();
        // A fresh navigation for every test, because the screen takes its view and member filter
        // from it: the member set by filtrat would otherwise still filter the tests after it.
        m_nav = std::make_unique<NavegacioClosa>([](const QString &) {});
        m_nav->onSessioCaducada = [this] { ++m_caducades; };
        // The scale is static and outlives the screens, so a test that shortened it must not pass
        // it on. At 1000 a screen's second is a real one; at 40, a 5-second wait takes 200 ms.
        PantallaBaseNucli::setMsPerSegon(1000);
    }

    void cleanup()
    {
        // Leave the stand-in's account without follows for the next test.
        espera(m_s->api->carregaCongresSeguits());
        // Qt Test calls cleanup() after failed and skipped tests too, so follows made before a
        // failure are dropped as well. If this fetch brings no list, the loop is skipped.
        const auto s = espera(m_s->api->carregaCongresSeguits());
        if (s.valor)
            for (const auto &x : s.valor->seguits)
                espera(m_s->api->deixaCongressista(x.membre));
    }

    void primeraCarrega()
    {
        auto v = obre();
        QCOMPARE(darreraPantalla().consulta, QStringLiteral("membre=&vista=operacions"));
        ContingutCongres *c = v->contingutActual();
        QVERIFY(c->taulaOperacions());
        QCOMPARE(c->taulaOperacions()->vista()->model()->rowCount(), 600);
        QCOMPARE(c->textPista(), QStringLiteral("180 declaracions el 2026, 180 llegides"));
        QCOMPARE(c->botoActualitza()->text(), QStringLiteral("Actualitza"));
        QVERIFY(c->xips().at(0)->actiu() && !c->xips().at(1)->actiu());
    }

    // Each navigation write reloads with the new choice; choosing a view
    // drops the filter, clearing the filter keeps the view.
    void vistesIFiltre_data()
    {
        // "passos" is a small script of steps: "vista:" clicks a view's chip, "filtra:" sets the
        // member filter, "treu" clicks the button that clears it, and "fila:" clicks a row of the
        // members' table. The other columns describe the state after the last step: the query of
        // the last load, the view in the record, and the object name of a table that must exist.
        QTest::addColumn<QStringList>("passos");
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QString>("vista");
        QTest::addColumn<QString>("taula");
        QTest::newRow("ranking") << QStringList{"vista:rànquing"} << "membre=&vista=r%C3%A0nquing" << "rànquing"
                                 << "mes-comprat";
        QTest::newRow("members") << QStringList{"vista:congressistes"} << "membre=&vista=congressistes"
                                 << "congressistes" << "congressistes";
        // Row 0 of the members' table is Dana, so the click turns into her filter and also moves
        // the screen from the members to the operations view. The space in her name travels as
        // %20.
        QTest::newRow("a member's row filters")
            << QStringList{"vista:congressistes", "fila:0"} << "membre=Dana%20Whitlorne&vista=operacions"
            << "operacions" << "operacions";
        QTest::newRow("a view chip drops the filter")
            << QStringList{"filtra:" + dana, "vista:rànquing"} << "membre=&vista=r%C3%A0nquing" << "rànquing"
            << "mes-venut";
        QTest::newRow("clearing keeps the view") << QStringList{"filtra:" + curtis, "treu"}
                                                 << "membre=&vista=operacions" << "operacions" << "operacions";
        // The chip clicked is the one already shown, so the view does not change; what must change
        // is the filter, and that still takes a new load.
        QTest::newRow("the shown chip again reloads without filter")
            << QStringList{"filtra:" + dana, "vista:operacions"} << "membre=&vista=operacions" << "operacions"
            << "operacions";
    }
    void vistesIFiltre()
    {
        QFETCH(QStringList, passos);
        auto v = obre();
        for (const QString &p : passos) {
            // Taken again at every step, because a step that changes the view may leave a pointer
            // from the previous one out of date.
            ContingutCongres *c = v->contingutActual();
            // The count is taken before acting. The screen is still at rest just after the click,
            // so esperaRepos alone could return with the old data; waiting for the count to pass
            // this value first makes sure the step's own load has gone out.
            const qint64 abans = m_s->peticions(QStringLiteral("api/pantalla/congres"));
            if (p.startsWith(QLatin1String("vista:"))) {
                const QString clau = p.mid(6);
                Xip *x = c->findChild<Xip *>(QStringLiteral("xip-") + clau);
                QVERIFY(x);
                x->click();
            } else if (p.startsWith(QLatin1String("filtra:"))) {
                v->filtraMembre(p.mid(7));
            } else if (p == QLatin1String("treu")) {
                auto *b = c->findChild<QPushButton *>(QStringLiteral("treu-filtre"));
                QVERIFY(b);
                QCOMPARE(b->toolTip(), QStringLiteral("Treu el filtre"));
                b->click();
            } else if (p.startsWith(QLatin1String("fila:"))) {
                TaulaSimple *t = c->taulaMembres();
                QVERIFY(t);
                const QModelIndex i = t->vista()->model()->index(p.mid(5).toInt(), 0);
                // visualRect gives viewport coordinates, so the click has to be sent to the
                // viewport and not to the table view itself.
                QTest::mouseClick(
                    t->vista()->viewport(), Qt::LeftButton, {}, t->vista()->visualRect(i).center());
            }
            QTRY_VERIFY(m_s->peticions(QStringLiteral("api/pantalla/congres")) > abans);
            esperaRepos(*v);
        }
        QTEST(darreraPantalla().consulta, "consulta");
        QTEST(v->contingutActual()->registre().vista, "vista");
        QFETCH(QString, taula);
        QVERIFY(v->contingutActual()->findChild<TaulaSimple *>(taula));
    }

    // The filtered view: its heading, the member's own rows only and the bell.
    void filtrat()
    {
        // Set before opening, so the very first load is already filtered and no click is involved.
        m_nav->setCongresMembre(renee);
        auto v = obre();
        ContingutCongres *c = v->contingutActual();
        QVERIFY(c->campanaFiltre());
        const PantallaCongres &r = c->registre();
        // Without this check an empty reply would pass, since the loop below would have nothing to
        // compare.
        QVERIFY(!r.ops.isEmpty());
        for (const OpCongres &o : r.ops)
            QCOMPARE(o.member, renee);
        QVERIFY(teText(c, QStringLiteral("Operacions de ") + renee));
    }

    // "Actualitza": the stand-in reads for 15 s of its clock; the screen
    // reloads every 5 s meanwhile, in the tables that exist, keeping the
    // sort and the scroll; when the reading ends the new rows come in.
    void lecturaRecarrega()
    {
        PantallaBaseNucli::setMsPerSegon(40);
        auto v = obre();
        esperaRepos(*v);
        ContingutCongres *c = v->contingutActual();
        TaulaSimple *t = c->taulaOperacions();
        t->clicaCapcalera(CongresLogica::opPuntMig);
        const std::optional<int> direccio = t->direccio(CongresLogica::opPuntMig);
        QVERIFY(direccio);
        // The order after sorting is kept as the reference. The reloads that follow must leave
        // both this order and the sort direction as they are while the rows are the same.
        const QList<qsizetype> ordre = t->filesVistes();
        auto *desplaca = v->carregador()->findChild<QScrollArea *>();
        QVERIFY(desplaca);
        // The range grows as the layout settles, hence the wait. It must exceed 1500 by a margin,
        // or the scroll bar would clip the value set below and the later comparison would fail for
        // a reason other than the reloads.
        QTRY_VERIFY(desplaca->verticalScrollBar()->maximum() > 2000);
        desplaca->verticalScrollBar()->setValue(1500);

        c->botoActualitza()->click();
        QTRY_COMPARE_WITH_TIMEOUT(c->botoActualitza()->text(), QStringLiteral("Llegint els PDF…"), 10000);
        QVERIFY(!c->botoActualitza()->isEnabled());
        QCOMPARE(m_s->cossos(QStringLiteral("api/congres-refresca")).size(), 1);
        const qint64 n = m_s->peticions(QStringLiteral("api/pantalla/congres"));
        QTRY_VERIFY_WITH_TIMEOUT(m_s->peticions(QStringLiteral("api/pantalla/congres")) >= n + 2, 10000);
        QCOMPARE(v->contingutActual(), c); // not rebuilt
        QCOMPARE(t->direccio(CongresLogica::opPuntMig), direccio);
        QCOMPARE(t->filesVistes(), ordre);
        QCOMPARE(desplaca->verticalScrollBar()->value(), 1500);
        // The recorded waits are in unscaled seconds, so the 5 is found here although the real
        // pause was 200 ms.
        QVERIFY(v->carregador()->esperes().contains(5));

        // One second past the 15 the reading lasts. The next periodic load finds it finished and
        // brings 12 new rows, 600 + 12 = 612, into the same table, with its sort direction
        // unchanged.
        m_ara = m_ara.addSecs(16);
        QTRY_COMPARE_WITH_TIMEOUT(c->botoActualitza()->text(), QStringLiteral("Actualitza"), 10000);
        QCOMPARE(c->registre().ops.size(), 612);
        QCOMPARE(t->vista()->model()->rowCount(), 612);
        QCOMPARE(t->direccio(CongresLogica::opPuntMig), direccio);
        QVERIFY(c->botoActualitza()->isEnabled());
        QCOMPARE(v->contingutActual(), c);
        // No more periodic reloads once the reading is over.
        const qint64 fi = m_s->peticions(QStringLiteral("api/pantalla/congres"));
        // At 40 ms per second this is 10 screen seconds, two full reload periods, so a timer left
        // running would show up in the count.
        QTest::qWait(400);
        QCOMPARE(m_s->peticions(QStringLiteral("api/pantalla/congres")), fi);
    }

    // The followed list fails to load: no section, bells disabled (a click
    // then would drop a member's sale alerts), and the load is tried again.
    void campanesEsperenLaLlista()
    {
        PantallaBaseNucli::setMsPerSegon(20);
        // The final 1 limits the fault to one request: the first load of the list gets the 503 and
        // the retry goes through.
        m_s->servidor.forcaEstat(QStringLiteral("api/congres-seguits"), 503, "{}", "application/json", 1);
        m_nav->setCongresVista(QStringLiteral("congressistes"));
        auto v = obre();
        ContingutCongres *c = v->contingutActual();
        // With 20 ms per second the retry may already have succeeded by the time obre() returns.
        // The disabled state is therefore checked only if the list is still absent; the final
        // state is checked in either case.
        if (!v->seguits()) {
            QVERIFY(!c->seccio());
            QVERIFY(!v->campanesActives());
            v->clicaCampana(dana);
            QCOMPARE(m_s->cossos(QStringLiteral("api/congres-segueix")).size(), 0);
        }
        QTRY_VERIFY_WITH_TIMEOUT(v->seguits().has_value(), 10000);
        QVERIFY(c->seccio());
        QVERIFY(v->campanesActives());
        QVERIFY(m_s->peticions(QStringLiteral("api/congres-seguits")) >= 2);
    }

    // A bell's click follows without sales and unfollows; its menu follows
    // with sales, also a member already followed.
    void campana()
    {
        m_nav->setCongresVista(QStringLiteral("congressistes"));
        auto v = obre();
        QTRY_VERIFY(v->seguits().has_value());
        ContingutCongres *c = v->contingutActual();
        TaulaSimple *t = c->taulaMembres();
        // The row is looked up by name, so the test does not depend on the order of the members.
        // The last return is written as qsizetype(-1) because a lambda's returns must all deduce
        // the same type.
        const qsizetype fila = [&] {
            for (qsizetype i = 0; i < c->registre().gent.size(); ++i)
                if (c->registre().gent.at(i).member == dana)
                    return i;
            return qsizetype(-1);
        }();
        QVERIFY(fila >= 0);
        // A lambda and not a stored value: the cell is asked again after every change, so the
        // symbol read is the one the table would show now. value(0) yields a default button if the
        // cell has none, and the comparison then fails without an out-of-range access.
        auto boto = [&] { return t->celes()(fila, CongresLogica::mbAvis).botons.value(0); };
        QCOMPARE(boto().simbol, QStringLiteral("bell"));
        QVERIFY(boto().activa);

        // The signal is emitted directly, so the test needs no pixel position for the bell inside
        // its cell.
        Q_EMIT t->botoCela(fila, CongresLogica::mbAvis, 0, false, QPoint());
        QTRY_COMPARE(nomsSeguits(v->seguits()), QStringList{dana});
        QCOMPARE(boto().simbol, QStringLiteral("bell.fill"));
        QCOMPARE(m_s->cossos(QStringLiteral("api/congres-segueix")).last().value(QStringLiteral("vendes")), false);

        v->menuCampana(dana, QPoint(10, 10));
        QMenu *m = v->findChild<QMenu *>(QStringLiteral("menu-campana"));
        QVERIFY(m);
        QCOMPARE(m->actions().size(), 2);
        QCOMPARE(m->actions().at(0)->text(), QStringLiteral("Segueix compres i vendes"));
        m->actions().at(0)->trigger();
        // trigger() runs the action without going through the popup, which stays open until it is
        // closed here.
        m->close();
        QTRY_COMPARE(nomsSeguits(v->seguits()), QStringList{dana + "+v"});
        QVERIFY(c->seccio());
        QCOMPARE(c->seccio()->findChildren<QCheckBox *>(QStringLiteral("vendes")).size(), 1);
        QVERIFY(c->seccio()->findChild<QCheckBox *>(QStringLiteral("vendes"))->isChecked());

        // Dana is now followed with sales, and one click still unfollows her completely; it does
        // not step back to following without sales.
        Q_EMIT t->botoCela(fila, CongresLogica::mbAvis, 0, false, QPoint());
        QTRY_COMPARE(nomsSeguits(v->seguits()), QStringList());
        QCOMPARE(boto().simbol, QStringLiteral("bell"));
    }

    // Ticked members that the search hides are followed too, in code-point
    // order, with the one sales flag.
    void triaAmagats()
    {
        auto v = obre();
        QTRY_VERIFY(v->seguits().has_value());
        CongresSeguitsSeccio *s = v->contingutActual()->seccio();
        QVERIFY(s);
        TriaCongressistesView *d = s->obreTria();
        QCOMPARE(d->windowModality(), Qt::WindowModal);
        QVERIFY(d->minimumWidth() >= 380 && d->minimumHeight() >= 460);
        // Renée is ticked under one search and Curtis under another that hides her. The tick must
        // survive the change of filter, because the button sends the ticked members and not the
        // visible ones.
        QTest::keyClicks(d->cerca(), QStringLiteral("ren"));
        d->clica(renee);
        d->cerca()->clear();
        QTest::keyClicks(d->cerca(), QStringLiteral("oberhale"));
        QCOMPARE(d->visibles(), QStringList{curtis});
        d->clica(curtis);
        d->vendes()->setChecked(true);
        d->botoSegueix()->click();
        QTRY_COMPARE(nomsSeguits(v->seguits()), (QStringList{curtis + "+v", renee + "+v"}));
        const QJsonObject cos = m_s->cossos(QStringLiteral("api/congres-segueix")).last();
        // Renée was ticked first, yet Curtis comes first: the list is sorted by code point, and C
        // precedes R.
        QCOMPARE(cos.value(QStringLiteral("membres")).toArray(), (QJsonArray{curtis, renee}));
        QTRY_VERIFY(!s->tria());
    }

    // "massa": the limit's message; the followed list and the bells stay.
    void massa()
    {
        auto v = obre();
        QTRY_VERIFY(v->seguits().has_value());
        // A copy, so that it still holds the earlier list when the refusal is over. The final 1 on
        // the forced error below makes the second follow succeed.
        const CongresSeguits abans = *v->seguits();
        m_s->servidor.forcaErrorAccio(QStringLiteral("api/congres-segueix"), QStringLiteral("massa"), 1);
        v->segueix({dana}, false);
        QTRY_VERIFY(v->error().has_value());
        QCOMPARE(*v->error(), QStringLiteral("Com a màxim 50 congressistes."));
        QCOMPARE(*v->seguits(), abans);
        QVERIFY(v->contingutActual()->liniaError()->isVisible());
        QCOMPARE(v->contingutActual()->liniaError()->text(), *v->error());
        // The next success clears it.
        v->segueix({dana}, false);
        QTRY_VERIFY(!v->error().has_value());
        QVERIFY(!v->contingutActual()->liniaError()->isVisible());
    }

    // A slow follow and a quick unfollow: the unfollow goes out only after
    // the follow's reply, so the reply kept last is the server's state.
    void foraDOrdre()
    {
        auto v = obre();
        QTRY_VERIFY(v->seguits().has_value());
        // Only the first follow is held back, for 500 ms. Sent side by side, the quick unfollow
        // would be answered first and the follow's late reply would show Dana as followed again.
        m_s->servidor.retarda(QStringLiteral("api/congres-segueix"), 500, 1);
        v->segueix({dana}, false);
        v->deixa(dana);
        // No event loop has run since the two calls, so neither can have been answered yet: one is
        // in flight and the other waits behind it.
        QCOMPARE(v->seguimentsPendents(), 2);
        esperaRepos(*v);
        QCOMPARE(nomsSeguits(v->seguits()), QStringList());
        const auto servidor = espera(m_s->api->carregaCongresSeguits());
        QVERIFY(servidor.valor);
        QCOMPARE(*servidor.valor, *v->seguits());
        QStringList ordre;
        // The log also holds the loads made by GET; only the POSTs tell the order of the two
        // changes.
        for (const auto &p : m_s->servidor.registre())
            if (p.metode == "POST")
                ordre << p.cami;
        QCOMPARE(ordre, (QStringList{"api/congres-segueix", "api/congres-deixa"}));
    }

    void errorsDAccio_data()
    {
        QTest::addColumn<QString>("cami");
        QTest::addColumn<int>("estat");
        QTest::addColumn<bool>("caduca");
        QTest::newRow("refresh refused") << "api/congres-refresca" << 500 << false;
        QTest::newRow("refresh 401") << "api/congres-refresca" << 401 << true;
        QTest::newRow("follow 401") << "api/congres-segueix" << 401 << true;
    }
    void errorsDAccio()
    {
        QFETCH(QString, cami);
        QFETCH(int, estat);
        QFETCH(bool, caduca);
        auto v = obre();
        QTRY_VERIFY(v->seguits().has_value());
        // Zeroed after the screen has loaded, so that the count below belongs to the forced reply.
        // A 401 must reach the navigation's expiry callback, while a 500 stays on the screen's
        // error line.
        m_caducades = 0;
        m_s->servidor.forcaEstat(cami, estat, R"({"error":"Ara no"})", "application/json", 1);
        if (cami.endsWith(QLatin1String("refresca")))
            v->contingutActual()->botoActualitza()->click();
        else
            v->segueix({dana}, false);
        QTRY_VERIFY(v->error().has_value());
        QVERIFY(!v->error()->isEmpty());
        QCOMPARE(m_caducades > 0, caduca);
        QVERIFY(!v->ocupat());
    }

    // ---- the picker and the section on their own ----

    void tria_data()
    {
        QTest::addColumn<QString>("cerca");
        QTest::addColumn<QStringList>("clics");
        QTest::addColumn<QString>("boto");
        QTest::addColumn<QStringList>("visibles");
        QTest::addColumn<bool>("actiu");
        QTest::addColumn<QString>("crida"); // "names|sales", "cap" for none
        const QStringList tots{dana, curtis, renee, QStringLiteral("Inés Valdór")};
        QTest::newRow("spaces show everyone") << "   " << QStringList() << "" << tots << false << "cap";
        // The words of the search are matched across name and state: "oberhale" comes from the
        // name and "tx" from "TX-07", without regard to case.
        QTest::newRow("name and state") << "oberhale tx" << QStringList{curtis} << "segueix" << QStringList{curtis}
                                        << true << curtis + "|0";
        QTest::newRow("no accent folding") << "ines" << QStringList() << "" << QStringList() << false << "cap";
        QTest::newRow("accented") << "inés" << QStringList() << "" << QStringList{"Inés Valdór"} << false << "cap";
        // The second click takes the tick away, so the button is disabled again and clicking it
        // calls nothing: the expected call stays "cap".
        QTest::newRow("ticking twice unticks") << "" << QStringList{dana, dana} << "segueix" << tots << false
                                               << "cap";
        QTest::newRow("cancel sends nothing") << "" << QStringList{dana} << "cancella" << tots << true << "cap";
        QTest::newRow("code-point order") << "" << QStringList{renee, dana, curtis} << "segueix" << tots << true
                                          << curtis + "," + dana + "," + renee + "|0";
    }
    void tria()
    {
        QFETCH(QString, cerca);
        QFETCH(QStringList, clics);
        QFETCH(QString, boto);
        // Stays "cap" unless the picker calls back, which is how a row asserts that nothing was
        // sent. A call by Curtis alone without sales reads "Curtis Oberhale|0".
        QString crida = QStringLiteral("cap");
        TriaCongressistesView d(&m_entorn, directori().membres, [&crida](const QStringList &m, bool vendes) {
            crida = m.join(QLatin1Char(',')) + QLatin1Char('|') + QString::number(vendes);
        });
        d.cerca()->setText(cerca); // typing a non-ASCII letter is beyond QTest::keyClicks
        for (const QString &c : clics)
            d.clica(c);
        QTEST(d.visibles(), "visibles");
        QTEST(d.botoSegueix()->isEnabled(), "actiu");
        // Return in the search field does nothing more than filter.
        QTest::keyClick(d.cerca(), Qt::Key_Return);
        // Rejected is also a dialog's result before it is closed, so this fails only if Return
        // accepted the picker.
        QCOMPARE(d.result(), int(QDialog::Rejected));
        if (boto == QLatin1String("segueix"))
            d.botoSegueix()->click();
        else if (boto == QLatin1String("cancella"))
            d.botoCancella()->click();
        QTEST(crida, "crida");
    }

    // The sales toggle shows the stored flag: switching it asks, and it
    // moves only when a new list says so.
    void toggleTornaAlloDesat()
    {
        CongresSeguits s = directori();
        s.seguits = {{dana, QStringLiteral("dana"), false}};
        QList<bool> demanats;
        CongresSeguitsSeccio sec(
            &m_entorn, s, [&](const QStringList &m, bool v) {
                // The comparison sits in a void lambda, so a failure returns from the callback and
                // not from the test.
                QCOMPARE(m, QStringList{dana});
                demanats << v;
            },
            {}, {});
        QCheckBox *t = sec.findChild<QCheckBox *>(QStringLiteral("vendes"));
        QVERIFY(t);
        t->click();
        QCOMPARE(demanats, QList<bool>{true});
        QVERIFY(!t->isChecked());
        sec.setSeguits(s); // the call failed: the same list
        QVERIFY(!sec.findChild<QCheckBox *>(QStringLiteral("vendes"))->isChecked());
        s.seguits.first().vendes = true;
        sec.setSeguits(s);
        // The wait allows for a box from the earlier list that lingers a moment after the new one
        // is set; with two of them, findChild could return the old one.
        QTRY_VERIFY(sec.findChildren<QCheckBox *>(QStringLiteral("vendes")).size() == 1);
        QVERIFY(sec.findChild<QCheckBox *>(QStringLiteral("vendes"))->isChecked());
        // The picker leaves the followed member out.
        TriaCongressistesView *d = sec.obreTria();
        QVERIFY(!d->visibles().contains(dana));
        QCOMPARE(d->visibles().size(), 3);
        d->reject();
    }

    void buit()
    {
        CongresSeguits s = directori();
        CongresSeguitsSeccio sec(&m_entorn, s, {}, {}, {});
        QVERIFY(teText(&sec, QStringLiteral("Encara no en segueixes cap.")));
    }

    // ---- pictures ----

    void captures()
    {
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        if (carpeta.isEmpty())
            QSKIP("QUORVEL_CAPTURES not set");
        // One follow kind of each, with and without sales, for the pictures; cleanup() takes the
        // follows away again.
        espera(m_s->api->segueixCongressistes({dana, renee}, true));
        espera(m_s->api->segueixCongressistes({curtis}, false));
        struct Cas {
            const char *nom;
            const char *vista;
            QString membre;
        };
        const Cas casos[] = {{"operacions", "operacions", {}}, {"membre", "operacions", renee},
            {"ranquing", "rànquing", {}}, {"congressistes", "congressistes", {}}};
        for (const bool clar : {true, false}) {
            m_entorn.setTema(clar ? TemaAplicada(ColorsBasics{QStringLiteral("#ffffff"), QStringLiteral("#e6e8ec"),
                                        QStringLiteral("#2fbf71"), QStringLiteral("#e5484d"), std::nullopt})
                                  : TemaAplicada::defecte());
            const QString sufix = clar ? QStringLiteral("-clar.png") : QStringLiteral("-fosc.png");
            for (const Cas &c : casos) {
                // The navigation is shared by all the cases, so both values are written every
                // time. Otherwise the member of the "membre" case would still filter the pictures
                // after it.
                m_nav->setCongresVista(QString::fromUtf8(c.vista));
                m_nav->setCongresMembre(c.membre);
                auto v = obre();
                QTRY_VERIFY(v->seguits().has_value());
                esperaRepos(*v);
                QTest::qWait(150);
                QVERIFY(v->grab().save(carpeta + QStringLiteral("/congres-") + QString::fromLatin1(c.nom) + sufix));
                // Matched on the picture's name and not on the view, since the "membre" case uses
                // the operations view as well. The picker is thus pictured once per theme.
                if (QString::fromLatin1(c.nom) == QLatin1String("operacions")) {
                    TriaCongressistesView *d = v->contingutActual()->seccio()->obreTria();
                    QTest::keyClicks(d->cerca(), QStringLiteral("ma"));
                    d->clica(QStringLiteral("Lydia Marrowind"));
                    d->resize(420, 520);
                    QTest::qWait(100);
                    QVERIFY(d->grab().save(carpeta + QStringLiteral("/congres-tria") + sufix));
                    d->reject();
                }
            }
        }
    }
};

QTEST_MAIN(TestCongresView)
#include "tst_congresview.moc"
