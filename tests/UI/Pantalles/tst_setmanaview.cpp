// The week agenda against the stand-in: the week chips at each offset and
// the offset each sends, the group tabs (counts, client-side filter, no
// load), the lines of the user's facts and of a missing economic calendar,
// today's heading, rows that open the security sheet and sort alone; cells
// on small fixtures; and the README's pictures.

#include "Comu/IdiomaProva.h"
#include "Comu/ServidorAmbAPI.h"

#include "Closca/NavegacioClosa.h"
#include "Kit/Entorn.h"
#include "Kit/EstilKit.h"
#include "Kit/GrupPlegable.h"
#include "Kit/PrimeraQueCap.h"
#include "Kit/SelectorSegmentat.h"
#include "Kit/TaulaSimple.h"
#include "Kit/Xips.h"
#include "Pantalles/Setmana/SetmanaView.h"
#include "Temes/TemaAplicada.h"

#include <QTableView>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace {

QDateTime araFix()
{
    return QDateTime(QDate(2026, 12, 16), QTime(18, 0), Qt::UTC);
}

} // namespace

// Each test runs against a fresh server, navigation and environment made in init(), then opens the
// view itself with obre(). The view is built from references and a pointer to the other members,
// so it is declared last and goes first when the members are destroyed.
class TstSetmanaView : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
    std::unique_ptr<ServidorAmbAPI> m_s;
    std::unique_ptr<NavegacioClosa> m_nav;
    std::unique_ptr<Entorn> m_entorn;
    std::unique_ptr<SetmanaView> m_v;

    ContingutSetmana *contingut() const { return m_v->contingut(); }
    // Waits until the loader holds data, is neither refreshing nor reloading, and the content
    // widget exists. On a timeout the macro records the failure and, by default, returns from this
    // helper alone, so the calling test still runs its next lines.
    void espera()
    {
        QTRY_VERIFY_WITH_TIMEOUT(m_v->carregador()->estat().esDades() && !m_v->carregador()->refrescant()
                && !m_v->carregador()->recarregant() && contingut(),
            20000);
    }
    // Number of requests the server has counted for the week's path. The tests compare it before
    // and after an action to tell a reload from work done on the client.
    qsizetype carregues() const { return m_s->peticions(QStringLiteral("api/pantalla/setmana")); }
    // The `s` parameter, the week offset, of the last week request. It is an empty string if the
    // request carried none, so a comparison with "0" also proves that the parameter was sent.
    QString darreraS() const
    {
        return QUrlQuery(m_s->servidor.darrera(QStringLiteral("api/pantalla/setmana")).consulta)
            .queryItemValue(QStringLiteral("s"));
    }
    // Builds and shows the view, then waits for its first load. The server's switches and the
    // theme have to be set before this call if that first load or drawing is to show them.
    void obre()
    {
        m_v = std::make_unique<SetmanaView>(*m_s->api, *m_nav, m_entorn.get());
        m_v->resize(1300, 900);
        m_v->show();
        espera();
    }
    // Runs `accio` and waits for the load it should cause. The count is taken before the action
    // and must rise before espera() is called; without that step espera() could pass at once on
    // the data already there, and the test would read the old record.
    template <typename F> void recarrega(F accio)
    {
        const qsizetype n = carregues();
        accio();
        QTRY_VERIFY_WITH_TIMEOUT(carregues() > n, 10000);
        espera();
    }
    // Finds a week chip by object name, or returns null when the current offset does not show it,
    // as with "anterior" four weeks back. The set of chips changes with the offset, so look a chip
    // up again after a reload.
    Xip *xip(const QString &nom) const
    {
        for (Xip *x : contingut()->setmanes())
            if (x->objectName() == nom)
                return x;
        return nullptr;
    }
    // Clicks the tab whose `etiqueta` is `g`, not its title, since the title also carries a count.
    // An unknown group clicks nothing, so callers check the outcome through the view.
    void triaGrup(const QString &g)
    {
        SelectorSegmentat *s = contingut()->pestanyes();
        for (qsizetype k = 0; k < s->segments().size(); ++k)
            if (s->segments().at(k).etiqueta == g)
                QTest::mouseClick(s, Qt::LeftButton, {}, s->rectSegment(k).center().toPoint());
    }
    // The first row of a table whose fact passes `f`, as (table, fact).
    template <typename F> std::pair<TaulaSimple *, int> filaOn(F f) const
    {
        const PantallaSetmana &r = contingut()->registre();
        const QList<TaulaSimple *> taules = contingut()->taules();
        // The tables and the record's days run in parallel, one slot per day. A day with no facts
        // in the chosen group has a null table, so index `d` stays right for both lists.
        for (qsizetype d = 0; d < taules.size(); ++d) {
            if (!taules.at(d))
                continue;
            // The facts are filtered by the view's current group, so the position found is the row
            // in the table on screen. Searching the day's unfiltered facts would give the wrong
            // row under any tab that hides some.
            const QList<FetSetmana> fets = PantallaSetmana::fets(r.dies.at(d), m_v->grup());
            for (qsizetype i = 0; i < fets.size(); ++i)
                if (f(fets.at(i)))
                    return {taules.at(d), int(i)};
        }
        return {nullptr, -1};
    }
    // Clicks the middle of column 2 in the given row. visualRect() answers in viewport
    // coordinates, which is why the click goes to the viewport and not to the table view. The row
    // comes from filaOn(), in the order of the facts, and the test that uses it sorts nothing.
    static void clica(TaulaSimple *t, int fila)
    {
        const QRect r = t->vista()->visualRect(t->vista()->model()->index(fila, 2));
        QTest::mouseClick(t->vista()->viewport(), Qt::LeftButton, {}, r.center());
    }

private slots:
    void initTestCase() { m_idioma.posa(QStringLiteral("ca")); }
    void init()
    {
        m_s = std::make_unique<ServidorAmbAPI>();
        QVERIFY(m_s->inicia());
        // Set before any view is opened, so that the first answer is already made for the fixed
        // date.
        m_s->servidor.setRellotge([] { return araFix(); });
        m_nav = std::make_unique<NavegacioClosa>([](const QString &) {});
        m_nav->setSeleccio(QStringLiteral("setmana"));
        m_entorn = std::make_unique<Entorn>();
    }
    // The view goes before the server, because it was given a reference to the server's `api`. The
    // navigation and the environment stay until the next init() replaces them, when no view refers
    // to them any more.
    void cleanup()
    {
        m_v.reset();
        m_s.reset();
    }

    // Chips pressed from this week: the offset sent and the chips left.
    void setmanes_data()
    {
        QTest::addColumn<QStringList>("premuts");
        QTest::addColumn<QString>("s");
        QTest::addColumn<QStringList>("xips"); // "*" after the active one
        QTest::newRow("una enrere") << QStringList{"anterior"} << "-1"
                                    << QStringList{"anterior", "aquesta", "seguent"};
        // Four presses take the offset from 0 to -4, where "anterior" is no longer offered. The
        // next row is its mirror: at 4 "seguent" is gone. No chip carries the star, as neither
        // week is the current one.
        QTest::newRow("quatre enrere")
            << QStringList(4, "anterior") << "-4" << QStringList{"aquesta", "seguent"};
        QTest::newRow("quatre endavant")
            << QStringList(4, "seguent") << "4" << QStringList{"anterior", "aquesta"};
        // The offset goes 0, 1, 2 and then straight to 0: "aquesta" jumps home and does not step
        // back by one.
        QTest::newRow("i tornar") << QStringList{"seguent", "seguent", "aquesta"} << "0"
                                  << QStringList{"anterior", "aquesta*", "seguent"};
        QTest::newRow("aquesta, ja hi som")
            << QStringList{"aquesta"} << "0" << QStringList{"anterior", "aquesta*", "seguent"};
    }
    void setmanes()
    {
        QFETCH(QStringList, premuts);
        QFETCH(QString, s);
        QFETCH(QStringList, xips);
        obre();
        // The first load sends its offset too, as an explicit 0.
        QCOMPARE(darreraS(), QStringLiteral("0"));
        for (const QString &p : premuts) {
            Xip *x = xip(p);
            QVERIFY2(x, qPrintable(p));
            // Every chip reloads, this week's on this week too.
            recarrega([x] { x->click(); });
        }
        QCOMPARE(darreraS(), s);
        // The offset sent and the week in the record that came back must agree; the line above
        // checks just the request.
        QCOMPARE(contingut()->registre().setmana, s.toLongLong());
        QStringList vistos;
        // The chips are collected in display order, so the comparison covers their order, their
        // number and which one is active.
        for (Xip *x : contingut()->setmanes())
            vistos << x->objectName() + (x->actiu() ? QStringLiteral("*") : QString());
        QCOMPARE(vistos, xips);
    }

    // Tabs carry the record's counts and filter on the client.
    void grups()
    {
        obre();
        // A copy, so the expected counts and days stay the same while the tabs are clicked.
        const PantallaSetmana r = contingut()->registre();
        const QList<SelectorSegmentat::Segment> segs = contingut()->pestanyes()->segments();
        QCOMPARE(segs.size(), 4);
        QCOMPARE(
            segs.at(1).titol, QStringLiteral("Resultats %1").arg(r.n.value(QStringLiteral("resultats"))));
        QCOMPARE(segs.at(3).titol, QStringLiteral("Macro %1").arg(r.n.value(QStringLiteral("macro"))));
        const qsizetype n = carregues();
        for (const QString &g :
            {QStringLiteral("macro"), QStringLiteral("dividends"), QStringLiteral("tot")}) {
            triaGrup(g);
            QCOMPARE(m_v->grup(), g);
            const QList<TaulaSimple *> taules = contingut()->taules();
            QCOMPARE(taules.size(), r.dies.size());
            for (qsizetype d = 0; d < r.dies.size(); ++d) {
                const qsizetype fets = PantallaSetmana::fets(r.dies.at(d), g).size();
                // A null table counts as zero rows, which is what a day without facts of this
                // group must have.
                QCOMPARE(taules.at(d) ? taules.at(d)->vista()->model()->rowCount() : 0, int(fets));
            }
        }
        QCOMPARE(carregues(), n);
        // Today's day, and only it, carries the mark.
        const QStringList titols = contingut()->titolsDies();
        QCOMPARE(titols.filter(QStringLiteral(" · avui")).size(), 1);
        // The week starts on Monday, so the fixed Wednesday is the third heading.
        QVERIFY(titols.at(2).endsWith(QStringLiteral(" · avui")));
        // The user's facts are counted in their own line.
        QVERIFY(r.meus > 0);
        QVERIFY(contingut()->meus());
        QCOMPARE(contingut()->meus()->text(),
            QStringLiteral("%1 de la teva cartera o de la llista de seguiment").arg(r.meus));
        QVERIFY(!contingut()->errorMacro());
    }

    // Without the economic calendar: the orange line, and the macro tab
    // says each day has none while the others keep their tables.
    void senseMacro()
    {
        // The switch is set before the view opens, so the first record already lacks the calendar.
        // It lives in this test's server and does not reach the next test.
        m_s->servidor.setInterruptor(QStringLiteral("setmana.error_macro"), QStringLiteral("1"));
        obre();
        QVERIFY(contingut()->errorMacro());
        QCOMPARE(contingut()->errorMacro()->text(),
            QStringLiteral("El calendari econòmic no respon: la macro no hi és."));
        triaGrup(QStringLiteral("macro"));
        for (TaulaSimple *t : contingut()->taules())
            QVERIFY(!t);
        // filaOn() searches under the chosen tab, so "tot" has to be back before a results row can
        // be found.
        triaGrup(QStringLiteral("tot"));
        QVERIFY(filaOn([](const FetSetmana &f) { return f.grup == QLatin1String("resultats"); }).first);
    }

    // A company row opens its sheet in upper case; a macro row nothing.
    void obreFila()
    {
        obre();
        auto [tm, fm] = filaOn([](const FetSetmana &f) { return f.grup == QLatin1String("macro"); });
        QVERIFY(tm);
        clica(tm, fm);
        QVERIFY(!m_nav->valorObert());
        // The lambda below copies each fact it looks at, and filaOn() stops at the first match, so
        // this ends up holding the fact of the row found. It means nothing when no row matches,
        // hence the check on `tr` before it is used.
        FetSetmana empresa;
        auto [tr, fr] = filaOn([&](const FetSetmana &f) {
            empresa = f;
            return !f.simbol.isEmpty();
        });
        QVERIFY(tr);
        clica(tr, fr);
        QCOMPARE(m_nav->valorObert(), std::optional<QString>(empresa.simbol.toUpper()));
        // A symbol the backend sent in lower case.
        m_nav->setValorObert(std::nullopt);
        // Set so that the last check can show that opening a security also clears the web route.
        m_nav->setRutaWeb(QStringLiteral("x"));
        empresa.simbol = QStringLiteral("san.mc");
        m_v->obre(empresa);
        QCOMPARE(m_nav->valorObert(), std::optional<QString>(QStringLiteral("SAN.MC")));
        QVERIFY(!m_nav->rutaWeb());
    }

    // A header click sorts its own day only.
    void ordrePerDia()
    {
        obre();
        QList<TaulaSimple *> taules;
        // Two days with more than one row are needed: one to sort and one to watch.
        for (TaulaSimple *t : contingut()->taules())
            if (t && t->vista()->model()->rowCount() > 1)
                taules << t;
        QVERIFY(taules.size() >= 2);
        const QList<qsizetype> abans = taules.at(1)->filesVistes();
        taules.at(0)->clicaCapcalera(3);
        // direccio() has a value when the column is sorted and none when it is not.
        QVERIFY(taules.at(0)->direccio(3).has_value());
        QVERIFY(!taules.at(1)->direccio(3).has_value());
        QCOMPARE(taules.at(1)->filesVistes(), abans);
    }

    // A new record keeps the chosen group and the open help.
    void recarregaConservaEstat()
    {
        obre();
        triaGrup(QStringLiteral("resultats"));
        contingut()->ajuda()->setObert(true);
        // The pointer is kept to show that a reload updates the same content widget. A rebuilt one
        // would lose the chosen tab and the open help.
        ContingutSetmana *c = contingut();
        recarrega([&] { m_v->carregador()->recarrega(); });
        QCOMPARE(contingut(), c);
        QCOMPARE(contingut()->pestanyes()->triat(), QStringLiteral("resultats"));
        QVERIFY(contingut()->ajuda()->obert());
        // Narrowed from 1300 to 560 pixels, the bar no longer fits on one row. The check retries
        // because the layout may follow the resize a moment later.
        m_v->resize(560, 900);
        QTRY_VERIFY(!contingut()->barra()->enFila());
    }

    // ---- fixtures ----

    void celes()
    {
        FetSetmana m;
        m.mena = m.grup = QStringLiteral("macro");
        m.pais = QStringLiteral("US");
        m.importancia = QStringLiteral("alta");
        Cela c = SetmanaView::cela(m, 0);
        // No flag, no badge.
        QVERIFY(c.logo.isEmpty() && c.inicial.isEmpty());
        QCOMPARE(c.text, QStringLiteral("US"));
        QCOMPARE(c.segona, QStringLiteral("Importància: alta"));
        m.bandera = QStringLiteral("/img/bandera/US.png");
        c = SetmanaView::cela(m, 0);
        QCOMPARE(c.logo, *m.bandera);
        QVERIFY(c.inicial.isEmpty());

        // Column 0 of a fact with a ticker and no logo falls back on the first letter, here "I"
        // for ITX.
        FetSetmana d;
        d.mena = QStringLiteral("dividend");
        d.grup = QStringLiteral("dividends");
        d.ticker = QStringLiteral("ITX");
        d.divisa = QStringLiteral("EUR");
        d.estimada = true;
        d.meu = true;
        c = SetmanaView::cela(d, 0);
        QCOMPARE(c.inicial, QStringLiteral("I"));
        // The fact is both the user's and estimated, yet column 0 has one chip: the estimate's
        // chip belongs to column 1.
        QCOMPARE(c.xips.size(), 1);
        QCOMPARE(c.xips.first().text, QStringLiteral("meva"));
        QCOMPARE(SetmanaView::cela(d, 1).xips.first().text, QStringLiteral("per confirmar"));
        // The wording of the estimate follows the currency: "per confirmar" for EUR, "estimat" for
        // USD.
        d.divisa = QStringLiteral("USD");
        QCOMPARE(SetmanaView::cela(d, 1).xips.first().text, QStringLiteral("estimat"));
        // No amount was set on this fact, so column 2 shows a dash.
        QCOMPARE(SetmanaView::cela(d, 2).text, QStringLiteral("—"));
    }

    // Skipped unless the variable names a folder. It then writes four pictures, the "tot" and
    // "macro" tabs in the light and the dark theme, and a save that fails, as in a folder that
    // does not exist, fails the test.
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
            m_v->resize(1300, 1500);
            QTest::qWait(200);
            QVERIFY(
                m_v->grab().save(carpeta + QStringLiteral("/setmana-tot") + sufix + QStringLiteral(".png")));
            triaGrup(QStringLiteral("macro"));
            m_v->resize(1300, 1000);
            QTest::qWait(200);
            QVERIFY(m_v->grab().save(
                carpeta + QStringLiteral("/setmana-macro") + sufix + QStringLiteral(".png")));
            // The view is dropped before the next pass changes the theme, so each set of pictures
            // comes from a view built under its own theme.
            m_v.reset();
        }
    }
};

// The test class is declared in this .cpp, so its moc output has to be included here, after the
// class, for the program to link.
QTEST_MAIN(TstSetmanaView)
#include "tst_setmanaview.moc"
