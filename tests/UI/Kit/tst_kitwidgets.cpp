// The kit's widgets as a screen uses them: the tables' header clicks, cut
// and groups, safe links, plain-text labels, logos, ticker links, badges and
// the charts' crosshair, picker and drag; the saved-views menu against the
// local stand-in backend.

#include "Closca/NavegacioClosa.h"
#include "Client/QuorvelAPI.h"
#include "Client/Xarxa.h"
#include "Comu/ImatgeProva.h"
#include "Fonaments/Idioma.h"
#include "Kit/Advertiment.h"
#include "Kit/Blocs.h"
#include "Kit/CarregadorLogos.h"
#include "Kit/Disposicions.h"
#include "Kit/Grafics.h"
#include "Kit/TaulaParam.h"
#include "Kit/TaulaSimple.h"
#include "Kit/Xips.h"
#include "ServidorLocal.h"

#include <QBuffer>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

namespace {

// Waits for a call that may throw: whether it ended without an error.
QCoro::Task<bool> senseError(QCoro::Task<void> t)
{
    // The co_await sits inside the try, so an exception from the awaited call ends here as false.
    // A QVERIFY around QCoro::waitFor then reports a failed check instead of an exception leaving
    // the test slot.
    try {
        co_await std::move(t);
        co_return true;
    } catch (...) {
        co_return false;
    }
}
QCoro::Task<bool> senseError(QCoro::Task<Xarxa::RespostaHttp> t)
{
    // The response itself is dropped: what counts is whether awaiting it throws. An HTTP error
    // status that came back as an ordinary response would therefore still give true.
    try {
        co_await std::move(t);
        co_return true;
    } catch (...) {
        co_return false;
    }
}

Cela text(const QString &t)
{
    // Just the text is set; the other fields of the cell keep their defaults, which is enough for
    // tests that look at rows and order.
    Cela c;
    c.text = t;
    return c;
}

Columna col(const char *titol, std::optional<double> ample = {}, bool numerica = false)
{
    // Without a width the column is a flexible one, which the table sizes itself (see
    // amplesIDesplacament). The initializers follow the order of the fields in Columna, so a
    // change of that order must be made here too. The TaulaParam tests name these columns "c0",
    // "c1" and so on, by position.
    return Columna{QString::fromUtf8(titol), ample, Alineacio::inici, numerica, {}};
}

SerieTemporal dies(QDate d0, int n, double v0 = 100)
{
    // One point a day, each worth 1 more than the one before, so a value tells its date: dies(1
    // January, 11) runs from 100 on the 1st to 110 on the 11th. The chart tests rely on this to
    // work out what they expect.
    SerieTemporal s;
    for (int i = 0; i < n; ++i) {
        s.dates.append(d0.addDays(i).toString(Qt::ISODate));
        s.valors.append(v0 + i);
    }
    return s;
}


} // namespace

// The slots build their widgets mostly with a null environment as the first argument and read the
// result through accessors, without comparing pixels. The server, the network manager and the API
// below are used by vistesAlServidor; the other slots share no widgets or data, so they can run in
// any order after initTestCase.
class TestKitWidgets : public QObject {
    Q_OBJECT
    ServidorLocal m_servidor;
    QNetworkAccessManager m_nam;
    // Declared after m_nam because it is built with a pointer to it: members are destroyed in
    // reverse order, so the API goes before the manager it was given.
    std::unique_ptr<QuorvelAPI> m_api;

private Q_SLOTS:
    void initTestCase()
    {
        // A QSettings built without arguments stores under these two names, so settings written
        // during the tests stay apart from those of a program with other names.
        QCoreApplication::setOrganizationName(QStringLiteral("QuorvelProves"));
        QCoreApplication::setApplicationName(QStringLiteral("kit-widgets"));
        // The expected texts further down ("Vista", "files", "reconnectant…") are Catalan, so the
        // language must be set before the first widget is made.
        Idioma::setCodi(QStringLiteral("ca"));
    }

    // ---- simple table ----

    void ordreLocal()
    {
        // Chosen out of order and without ties, so both directions have one right answer:
        // descending is 9, 5, 3, 1, that is rows 1, 3, 0, 2, and ascending is the exact reverse.
        const QList<double> valors{3, 9, 1, 5};
        TaulaSimple t(nullptr);
        t.setColumnes({col("Nom"), col("Valor", 80, true)});
        t.setFiles(valors.size(), [&](qsizetype f, int c) {
            return text(c == 0 ? QStringLiteral("f%1").arg(f) : QString::number(valors.at(f)));
        });
        // The order comes from these values and not from the cell texts: as text "10" would come
        // before "9". This function stays in force when setFiles is called again.
        t.setValor([&](qsizetype f, int c) { return c == 0 ? ValorOrdre::t(QStringLiteral("f%1").arg(f)) : ValorOrdre::n(valors.at(f)); });
        QCOMPARE(t.textCapcalera(1), QStringLiteral("VALOR"));
        t.clicaCapcalera(1);
        QCOMPARE(t.filesVistes(), (QList<qsizetype>{1, 3, 0, 2}));
        QCOMPARE(t.textCapcalera(1), QStringLiteral("VALOR ▾"));
        t.clicaCapcalera(1);
        QCOMPARE(t.filesVistes(), (QList<qsizetype>{2, 0, 3, 1}));
        QCOMPARE(t.textCapcalera(1), QStringLiteral("VALOR ▴"));
        // New rows are sorted again by the same column and direction.
        t.setFiles(2, [](qsizetype, int) { return Cela{}; });
        // The ordering function set above still answers for the new rows: 0 and 1 have the values
        // 3 and 9, which ascending leaves as 0, 1.
        QCOMPARE(t.filesVistes(), (QList<qsizetype>{0, 1}));
    }

    // A row click anywhere in the row (gaps between cells too) reports the
    // caller's row, also after a sort.
    void clicFila()
    {
        TaulaSimple t(nullptr);
        t.setColumnes({col("A", 100), col("B", 100)});
        t.setFiles(3, [](qsizetype f, int) { return text(QString::number(f)); });
        t.setValor([](qsizetype f, int) { return ValorOrdre::n(double(f)); });
        QList<qsizetype> clicades;
        t.setAlClicar([&](qsizetype f) { clicades << f; });
        t.resize(400, 300);
        t.show();
        // Row positions and mouse events need a window that is laid out and on screen, so the
        // clicks wait for it.
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        t.clicaCapcalera(0); // descending: 2, 1, 0
        QTableView *v = t.vista();
        const QRect fila0 = v->visualRect(v->model()->index(0, 0));
        // Column A was asked to be 100 wide, so x = 105 falls just past it, in the space before B.
        // View row 0 holds the caller's row 2 after the descending sort, and view row 2 holds row
        // 0.
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, QPoint(105, fila0.center().y()));
        const QRect fila2 = v->visualRect(v->model()->index(2, 1));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, fila2.center());
        QCOMPARE(clicades, (QList<qsizetype>{2, 0}));
    }

    void ordreForaIServidor()
    {
        TaulaSimple t(nullptr);
        t.setColumnes({col("A"), col("B")});
        t.setFiles(3, [](qsizetype, int) { return Cela{}; });
        t.setValor([](qsizetype f, int) { return ValorOrdre::n(double(f)); });
        QList<int> fora;
        // With this callback set the click goes to the caller and the table leaves its rows alone,
        // even though setValor has given it a way to sort them.
        t.setAlClicarCapcalera([&](int i) { fora << i; });
        // The arrow comes from this function, not from the last click: column 0 is clicked, yet
        // the arrow appears on column 1. A 1 gives the ascending arrow; -1 stands for the
        // descending one, as tallIGrups shows.
        t.setOrdreDe([](int i) -> std::optional<int> { return i == 1 ? std::optional<int>(1) : std::nullopt; });
        t.clicaCapcalera(0);
        QCOMPARE(fora, QList<int>{0});
        QCOMPARE(t.filesVistes(), (QList<qsizetype>{0, 1, 2}));
        QCOMPARE(t.textCapcalera(1), QStringLiteral("B ▴"));

        TaulaSimple s(nullptr);
        s.setColumnes({col("Preu"), col("Nom")});
        s.setFiles(2, [](qsizetype, int) { return Cela{}; });
        QStringList demanats;
        OrdreServidor srv;
        // Translates a column index into the key the backend knows. "Nom" has none; a click on
        // "Preu" hands "preu" to ordena, and the caller is the one to fetch the rows in the new
        // order.
        srv.clau = [](int i) -> std::optional<QString> { return i == 0 ? std::optional(QStringLiteral("preu")) : std::nullopt; };
        srv.ordena = [&](const QString &k) { demanats << k; };
        s.setServidor(srv);
        s.clicaCapcalera(0);
        QCOMPARE(demanats, QStringList{QStringLiteral("preu")});
        // A table with no way to order ignores header clicks.
        TaulaSimple inert(nullptr);
        inert.setColumnes({col("A")});
        inert.setFiles(2, [](qsizetype, int) { return Cela{}; });
        inert.clicaCapcalera(0);
        QCOMPARE(inert.textCapcalera(0), QStringLiteral("A"));
    }

    void amplesIDesplacament()
    {
        TaulaSimple t(nullptr);
        t.setColumnes({col("A", 100), col("B"), col("C", 80)});
        t.setFiles(1, [](qsizetype, int) { return Cela{}; });
        t.resize(300, 200);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        // The columns need 100 + 150 + 80 and two gaps of 12, that is 354, where 150 is the least
        // a flexible column takes. That does not fit in 300, so the table scrolls sideways. The
        // check is repeated because the layout may follow the resize later.
        QTRY_VERIFY(t.desplaca());
        QCOMPARE(t.vista()->columnWidth(1), 150 + 12);
        t.resize(400, 200);
        QTRY_VERIFY(!t.desplaca());
        // With room to spare the flexible column takes what is left. In a viewport of 400 that is
        // 400 - 100 - 80 - 24 = 196, and the view's column is 12 wider because it includes the gap
        // after it.
        QCOMPARE(t.vista()->columnWidth(1), t.vista()->viewport()->width() - 100 - 80 - 24 + 12);
    }

    void senseCapcalera()
    {
        TaulaSimple t(nullptr);
        // The header is hidden because all the titles are empty, with no separate switch to ask
        // for it.
        t.setColumnes({col(""), col("")});
        t.setFiles(2, [](qsizetype, int) { return Cela{}; });
        QVERIFY(!t.ambCapcalera());
        QVERIFY(t.vista()->horizontalHeader()->isHidden());
    }

    void enllacos_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("segur");
        QTest::newRow("https") << "https://example.com/a" << true;
        QTest::newRow("http") << "http://example.com" << true;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        // An accepted address needs both an http or https scheme and a host. This one parses with
        // the right scheme but an empty host; the relative one below has neither.
        QTest::newRow("sense host") << "https:///x" << false;
        QTest::newRow("relatiu") << "/pagina" << false;
    }
    void enllacos()
    {
        QFETCH(QString, url);
        QFETCH(bool, segur);
        // Opening is tried just with the refused addresses, where it must answer false; for the
        // accepted ones the test stops at the check, so it launches nothing.
        QCOMPARE(enllacSegur(QUrl(url)), segur);
        if (!segur)
            QVERIFY(!obreEnllacSegur(QUrl(url)));
    }

    // ---- parametric table ----

    void tallIGrups()
    {
        TaulaParam t(nullptr, nullptr, QStringLiteral("prova"));
        t.setColumnes({col("Nom"), col("Grup"), col("Valor", 80, true)});
        t.setAgrupables({1});
        t.setSuma(2);
        // The first function gives the values used to group, sort and sum, and the last one the
        // cells that are drawn. Here they differ on purpose: the group names come from "senar" and
        // "parell", which no drawn cell contains. 101 rows are one more than the 100 shown at
        // first, so the button appears.
        t.setFiles(
            101, [](qsizetype f, int c) {
                return c == 1 ? ValorCela::text(f % 2 ? QStringLiteral("senar") : QStringLiteral("parell"))
                              : c == 2 ? ValorCela::numero(double(f)) : ValorCela::text(QStringLiteral("f%1").arg(f));
            },
            [](qsizetype f) { return QStringLiteral("f%1").arg(f); }, [](qsizetype f, int) { return text(QString::number(f)); });
        QCOMPARE(t.taules().size(), 1);
        QCOMPARE(t.taules().first()->filesVistes().size(), 100);
        QVERIFY(t.botoTotes());
        QVERIFY(t.botoTotes()->text().endsWith(QStringLiteral(" (101)")));
        t.botoTotes()->click();
        QCOMPARE(t.taules().first()->filesVistes().size(), 101);
        QVERIFY(!t.botoTotes());

        EstatTaula e;
        e.grup = QStringLiteral("c1");
        t.setEstat(e);
        // One table: the titles once, each group's caption row before its rows.
        QCOMPARE(t.taules().size(), 1);
        TaulaSimple *g = t.taules().first();
        QVERIFY(g->ambCapcalera());
        QVERIFY(!t.botoTotes());
        // Odd rows sum 2500, even ones 2550: the larger total first.
        QCOMPARE(t.processades().grups->first().nom, QStringLiteral("parell"));
        QCOMPARE(g->filesVistes().size(), 101);
        QCOMPARE(g->capsGrup().size(), 2);
        // Row 0 is even, so 0 to 100 gives 51 even rows and 50 odd ones. The caption is compared
        // up to the column's title because the sum after it depends on number formatting.
        QVERIFY(g->capsGrup().at(0).text.startsWith(QStringLiteral("parell · 51 files · Valor ")));
        QVERIFY(g->capsGrup().at(1).text.startsWith(QStringLiteral("senar · 50 files · Valor ")));
        // 101 rows and 2 captions make 103 view rows. View row 0 is the first caption, 1 to 51 are
        // the even rows, 52 is the second caption and 53 starts the odd ones. Code that turns a
        // view row into a table row has to go through filaDeVista, which answers -1 on a caption.
        QCOMPARE(g->vista()->model()->rowCount(), 103);
        QCOMPARE(g->capDeFila(0), 0);
        QCOMPARE(g->filaDeVista(1), 0);
        QCOMPARE(g->capDeFila(52), 1);
        QCOMPARE(g->filaDeVista(52), -1);
        QCOMPARE(g->filaDeVista(53), 51); // the table's 52nd row: the first odd one
        // Captions after the first have 10 points of space above them.
        QCOMPARE(g->vista()->rowHeight(52), g->vista()->rowHeight(0) + 10);
        QCOMPARE(g->vista()->rowHeight(1), g->alturaFila());

        // Header clicks change the arrangement; the hidden lead column stays.
        e = EstatTaula{};
        e.ocultes = {QStringLiteral("c0"), QStringLiteral("c1")};
        t.setEstat(e);
        // Both "c0" and "c1" are hidden, but the lead column "c0" is kept, so "c0" and "c2"
        // remain.
        QCOMPARE(t.taules().first()->columnes().size(), 2);
        t.taules().first()->clicaCapcalera(1);
        // The click is on visible column 1, which is "c2" now that "c1" is hidden. The state
        // stores the column's own name and not its position, so a saved order survives hiding
        // columns.
        QCOMPARE(t.estat().ordre, (QList<CriteriOrdre>{{QStringLiteral("c2"), -1}}));
        QCOMPARE(t.taules().first()->textCapcalera(1), QStringLiteral("VALOR ▾"));
        QCOMPARE(t.textMenuVistes(), QStringLiteral("Vista"));
    }

    // Grouping by a column of a thousand values: one view with a caption row
    // per group, not a view per group; clicks reach the rows, not captions.
    void agrupaMoltsValors()
    {
        TaulaParam t(nullptr, nullptr, QStringLiteral("prova"));
        t.setColumnes({col("Nom", 100), col("Valor", 100, true)});
        t.setFiles(
            1000,
            [](qsizetype f, int c) {
                return c ? ValorCela::numero(double(f)) : ValorCela::text(QString::number(f));
            },
            [](qsizetype) { return QString(); }, [](qsizetype f, int) { return text(QString::number(f)); });
        QList<qsizetype> clicades;
        t.setAlClicar([&clicades](qsizetype f) { clicades.append(f); });
        // Counted before grouping and compared afterwards: a widget made for a group would raise
        // the number by up to a thousand.
        const qsizetype widgets = t.findChildren<QWidget *>().size();
        EstatTaula e;
        e.grup = QStringLiteral("c0");
        t.setEstat(e);
        QCOMPARE(t.processades().grups->size(), 1000);
        QCOMPARE(t.taules().size(), 1);
        QCOMPARE(t.taules().first()->capsGrup().size(), 1000);
        QCOMPARE(t.findChildren<QWidget *>().size(), widgets);

        t.resize(400, 300);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        QTableView *v = t.taules().first()->vista();
        // The vertical position is asked from the view because rows differ in height: captions
        // after the first are taller. View rows alternate caption and row, so 1 and 3 are the
        // caller's rows 0 and 1, and the click on 0 must report nothing.
        auto clica = [v](int fila) {
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                QPoint(20, v->rowViewportPosition(fila) + v->rowHeight(fila) / 2));
        };
        clica(0); // the first caption
        clica(1); // the first group's row
        clica(3); // the second group's row
        QCOMPARE(clicades, (QList<qsizetype>{0, 1}));
    }

    // A click on a title makes it the only criterion; Shift adds one.
    void clicsAmbMajuscules()
    {
        TaulaParam t(nullptr, nullptr, QStringLiteral("prova"));
        t.setColumnes({col("Nom", 100), col("Valor", 100, true)});
        // The values of "Valor" are 0, 1, 0, so row 1 leads in descending order while rows 0 and 2
        // tie and need the second criterion.
        t.setFiles(
            3, [](qsizetype f, int c) { return c ? ValorCela::numero(double(f % 2)) : ValorCela::text(QString::number(f)); },
            [](qsizetype) { return QString(); }, [](qsizetype f, int) { return text(QString::number(f)); });
        t.resize(500, 300);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        // Looked up again for each click instead of being kept, so the test does not depend on the
        // same table view surviving a change of order.
        auto capcalera = [&t] { return t.taules().first()->vista()->horizontalHeader(); };
        auto titol = [&](int s) {
            // The header reacts on the title's text, which sits at the right end of a numeric
            // column and at the left of the others: hence 95 into a column of 100 for "Valor" and
            // 5 for "Nom".
            return QPoint(capcalera()->sectionViewportPosition(s) + (s == 1 ? 95 : 5), capcalera()->height() / 2 - 2);
        };
        QTest::mouseClick(capcalera()->viewport(), Qt::LeftButton, {}, titol(1));
        QTest::mouseClick(capcalera()->viewport(), Qt::LeftButton, Qt::ShiftModifier, titol(0));
        QCOMPARE(t.estat().ordre,
            (QList<CriteriOrdre>{{QStringLiteral("c1"), -1}, {QStringLiteral("c0"), -1}}));
        QCOMPARE(t.processades().mostrades, (QList<qsizetype>{1, 0, 2}));
        // Outside the title text the header does nothing.
        QTest::mouseClick(capcalera()->viewport(), Qt::LeftButton, {}, QPoint(60, capcalera()->height() / 2));
        QCOMPARE(t.estat().ordre.size(), 2);
        QTest::mouseClick(capcalera()->viewport(), Qt::LeftButton, {}, titol(0));
        // A plain click drops the other criterion and starts "c0" afresh at -1. It does not flip
        // the direction that "c0" had as the second criterion.
        QCOMPARE(t.estat().ordre, (QList<CriteriOrdre>{{QStringLiteral("c0"), -1}}));
    }

    // Against the stand-in: the views load when the table is first shown; a
    // new view never takes the name of a saved one.
    void vistesAlServidor()
    {
        QVERIFY(m_servidor.inicia());
        m_servidor.registraCossos(true);
        // The login goes through the same network manager that QuorvelAPI gets below, so cookies
        // set by the answer are sent with the later calls. It must come before the first use of
        // the API.
        QNetworkRequest req = Xarxa::peticio(Xarxa::ambCami(m_servidor.adreca(), QStringLiteral("login")));
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        // Both values are percent-encoded because a "&", "=" or "+" inside one of them would
        // change how the form is read.
        const QByteArray form = "correu=" + QUrl::toPercentEncoding(ServidorLocal::correuDemo())
            + "&password=" + QUrl::toPercentEncoding(ServidorLocal::contrasenyaDemo());
        QVERIFY(QCoro::waitFor(senseError(Xarxa::envia(&m_nam, req, "POST", form))));
        m_api = std::make_unique<QuorvelAPI>(m_servidor.adreca(), &m_nam);

        VistesTaula v;
        EstatTaula e;
        e.clica(QStringLiteral("c1"), false);
        // The one saved view is already called "Vista 2", so naming the next by counting, 1 + 1,
        // would overwrite it. The view saved later must come out as "Vista 3".
        v.vistes.insert(QStringLiteral("Vista 2"), e);
        v.actual = QStringLiteral("Vista 2");
        QVERIFY(QCoro::waitFor(senseError(m_api->desaVistes(QStringLiteral("kit"), v))));

        TaulaParam t(nullptr, m_api.get(), QStringLiteral("kit"));
        t.setColumnes({col("Nom"), col("Valor")});
        t.setFiles(
            2, [](qsizetype f, int) { return ValorCela::numero(double(f)); }, [](qsizetype) { return QString(); },
            [](qsizetype, int) { return Cela{}; });
        t.show();
        // Loading runs through the event loop after show(), hence the retry. Once the name
        // appears, the state of the view has been applied as well, and the checks after this one
        // need no wait.
        QTRY_COMPARE(t.textMenuVistes(), QStringLiteral("Vista 2"));
        QCOMPARE(t.estat(), e);
        QVERIFY(t.vistes().potDesar);
        QMenu *menu = t.menuVistes()->menu();
        // Emitted by hand so that whatever the menu prepares on opening is there to be searched,
        // without a popup on screen.
        Q_EMIT menu->aboutToShow();
        QAction *desa = nullptr;
        for (QAction *a : menu->actions())
            if (a->text() == QStringLiteral("Desa la vista"))
                desa = a;
        QVERIFY(desa);
        desa->trigger();
        QCOMPARE(t.vistes().vistes.keys(), (QStringList{QStringLiteral("Vista 2"), QStringLiteral("Vista 3")}));
        QCOMPARE(t.textMenuVistes(), QStringLiteral("Vista 3"));
        // The table's own list changes at once, but the save reaches the server later, so the
        // server is asked again on each retry until it has both views.
        QTRY_COMPARE(QCoro::waitFor(m_api->vistes(QStringLiteral("kit"))).vistes.size(), 2);
    }

    // ---- blocks and labels ----

    // Backend texts are plain: markup shows as written.
    void textPla()
    {
        const QString marcat = QStringLiteral("<b>Negreta</b> &amp; <a href='x'>enllaç</a>");
        Seccio s(nullptr, marcat);
        QCOMPARE(s.text(), marcat);
        const QFontMetrics fm(s.lletra(16, QFont::DemiBold));
        // The hint is the width of the raw string plus 1. Read as markup, the same string would
        // lose its tags and come out narrower.
        QCOMPARE(s.sizeHint().width(), fm.horizontalAdvance(marcat) + 1);
        TargetaKPI k(nullptr, {QStringLiteral("titol <i>x</i>"), QStringLiteral("1"), {}, {}, false, false, {}, {}, 2});
        QCOMPARE(k.linies().first(), QStringLiteral("titol <i>x</i>"));
        // A chip or ticker keeps an "&" as written (not a shortcut mark).
        Xip x(nullptr, QStringLiteral("S&P 500"), false, {});
        // Qt draws a doubled "&" in a button's text as a single one.
        QCOMPARE(x.text(), QStringLiteral("S&&P 500"));
    }

    // A warning is never cut: narrower means taller, and markup stays text.
    void advertiment()
    {
        const QString text = QStringLiteral("<b>Avís</b>: les dades d'aquesta font tenen més d'un dia i poden no "
                                            "reflectir el mercat d'avui; torna-ho a provar més tard.");
        Advertiment a(nullptr, text);
        QCOMPARE(a.textFormat(), Qt::PlainText);
        QCOMPARE(a.palette().color(QPalette::WindowText), EstilKit::taronja());
        QVERIFY(a.hasHeightForWidth());
        const int ample = a.heightForWidth(2000), estret = a.heightForWidth(120);
        // At 2000 the text needs few lines and at 120 many, so the height must more than double.
        // The label is then given exactly the height it asked for, and the wrapped text has to fit
        // in it.
        QVERIFY2(estret > 2 * ample, qPrintable(QStringLiteral("%1 vs %2").arg(estret).arg(ample)));
        a.resize(120, estret);
        QVERIFY(EtiquetaAjustada::alcadaText(a, 120) <= a.height());
    }

    void targetaKPI()
    {
        TargetaKPI senseVariacio(nullptr, {QStringLiteral("t"), QStringLiteral("1"), {}, {}, false, true, {}, {}, 2});
        // With no variation given, the flags decide whether a dash takes its place; the card after
        // this one has a variation, but its flags leave it out and show the detail "d" instead.
        QCOMPARE(senseVariacio.linies(), (QStringList{QStringLiteral("t"), QStringLiteral("1"), QStringLiteral("—")}));
        TargetaKPI amagada(nullptr,
            {QStringLiteral("t"), QStringLiteral("1"), QStringLiteral("d"), {}, true, false, VariacioDia{1, 1}, {}, 2});
        QCOMPARE(amagada.linies(), (QStringList{QStringLiteral("t"), QStringLiteral("1"), QStringLiteral("d")}));
    }

    void miniTaulaIXips()
    {
        MiniTaula m(nullptr, QString(),
            {{QStringLiteral("Web"), QStringLiteral("lloc"), Qt::red, QUrl(QStringLiteral("javascript:alert(1)"))}});
        QVERIFY(!m.taula()->ambCapcalera());
        XipAvis x(nullptr, QStringLiteral("avís"), Qt::red, QString(), {});
        // Without a help text the chip's tooltip repeats its own text, which can thus be read even
        // where the chip is cut.
        QCOMPARE(x.toolTip(), QStringLiteral("avís"));
        XipAvis y(nullptr, QStringLiteral("avís"), Qt::red, QStringLiteral("ajuda"), {});
        QCOMPARE(y.toolTip(), QStringLiteral("ajuda"));
        QVERIFY(EtiquetaSessio(nullptr, SessioTic::regular).isHidden());
        QCOMPARE(EtiquetaSessio::text(SessioTic::estesa), QStringLiteral("Post"));
        // While the exchanges are closed, the mixed timetable says that crypto still moves and
        // keeps the count of values. The American one gives the next opening instead, as the
        // "tancat" row below shows.
        QCOMPARE(RetolDirecte::text(EstatDirecte::tancat(QStringLiteral("dl.")), QStringLiteral("valors"), HorariDirecte::mixt, 4),
            QStringLiteral("borses tancades · la cripto es mou · 4 valors"));
        QCOMPARE(RetolDirecte::text(EstatDirecte::reconnectant(), {}, HorariDirecte::eua, 0), QStringLiteral("reconnectant…"));
        QCOMPARE(RetolDirecte::colorPunt(EstatDirecte::reconnectant()), EstilKit::groc());
    }

    // Every state of the live badge says something: a dot alone tells the
    // user nothing. A list none of whose symbols can be followed is not
    // connecting: its dot is grey, as a closed market's.
    void retolDirecteCadaEstat_data()
    {
        QTest::addColumn<int>("cas");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("gris");
        QTest::newRow("en directe") << int(EstatDirecte::Cas::enDirecte) << "en directe · 3 valors" << false;
        QTest::newRow("tancat") << int(EstatDirecte::Cas::tancat) << "mercat tancat · obre dl." << true;
        QTest::newRow("connectant") << int(EstatDirecte::Cas::connectant) << "connectant…" << false;
        QTest::newRow("reconnectant") << int(EstatDirecte::Cas::reconnectant) << "reconnectant…" << false;
        QTest::newRow("sense simbols")
            << int(EstatDirecte::Cas::senseSimbols) << "sense preus en directe" << true;
    }
    void retolDirecteCadaEstat()
    {
        QFETCH(int, cas);
        QFETCH(QString, text);
        QFETCH(bool, gris);
        // The count and the next opening are filled in for all the states, so the rows also check
        // that a state leaves out what it does not use: "connectant…" shows neither.
        EstatDirecte e;
        e.cas = EstatDirecte::Cas(cas);
        e.n = 3;
        e.properaObertura = QStringLiteral("dl.");
        QCOMPARE(RetolDirecte::text(e, QStringLiteral("valors"), HorariDirecte::eua, 3), text);
        QCOMPARE(RetolDirecte::colorPunt(e) == EstilKit::gris(), gris);
    }

    void tiquer()
    {
        NavegacioClosa nav([](const QString &) {});
        // A web route is set first so that the click has something to clear: opening a value must
        // also leave the web page. The symbol is given in lower case and opened as "AAPL".
        nav.setRutaWeb(QStringLiteral("web"));
        Tiquer t(nullptr, QStringLiteral("aapl"), &nav);
        t.click();
        QCOMPARE(nav.valorObert(), std::optional(QStringLiteral("AAPL")));
        QVERIFY(!nav.rutaWeb());
        Tiquer buit(nullptr, QString(), &nav);
        QCOMPARE(buit.text(), QStringLiteral("—"));
        QVERIFY(!buit.isEnabled());
    }

    // A working logo shows; a new failing address puts the initial back.
    void logo()
    {
        CarregadorLogos c;
        c.setBase(QUrl(QStringLiteral("https://q.example/")));
        // Replaces the network: "/bo.png" gives an image and any other path gives nothing, which
        // is how a failed download reaches the loader.
        c.setDescarrega([](QUrl u, bool) -> QCoro::Task<std::optional<QByteArray>> {
            if (u.path() == QLatin1String("/bo.png"))
                co_return pngProva();
            co_return std::nullopt;
        });
        Logo l(nullptr, QStringLiteral("/bo.png"), QStringLiteral("A"), 24);
        l.setCarregador(&c);
        // The initial is half the side of the logo: 24 gives 12 points.
        QCOMPARE(l.lletraInicial().pointSizeF(), 12.0);
        QSignalSpy carregat(&l, &Logo::carregat);
        l.show();
        QTRY_COMPARE(carregat.size(), 1);
        QVERIFY(!l.imatge().isNull());
        l.setUrls(QStringLiteral("/dolent.png"));
        // The signal comes after a failure too, so it means that loading has ended; whether there
        // is a picture must be read from imatge().
        QTRY_COMPARE(carregat.size(), 2);
        QVERIFY(l.imatge().isNull());
        // The badge of symbols tries its second reference.
        Logo dos(nullptr, QString(), QStringLiteral("/bo.png"), QStringLiteral("B"), 24);
        dos.setCarregador(&c);
        QSignalSpy carregat2(&dos, &Logo::carregat);
        dos.show();
        QTRY_COMPARE(carregat2.size(), 1);
        QVERIFY(!dos.imatge().isNull());
    }

    void flux()
    {
        QWidget w;
        auto *f = new FluxLayout(8, true, &w);
        for (int amp : {40, 50, 30}) {
            auto *c = new QWidget();
            c->setFixedSize(amp, 20);
            f->addWidget(c);
        }
        // 40 + 8 + 50 = 98 fits in 100, but another 8 + 30 makes 136, so the third widget wraps:
        // two lines of 20 and a gap of 8 give 48. The size hint is the single line, 136 by 20.
        QCOMPARE(f->heightForWidth(100), 48);
        QCOMPARE(f->sizeHint(), QSize(136, 20));
        f->setGeometry(QRect(0, 0, 100, 48));
        QCOMPARE(f->itemAt(1)->geometry().topLeft(), QPoint(48, 0));
        QCOMPARE(f->itemAt(2)->geometry().topLeft(), QPoint(0, 28));
    }

    // Widgets follow the environment's palette when the theme changes.
    void segueixPaleta()
    {
        // Declared before the widgets that point to it, so that it is destroyed after them.
        Entorn e;
        TaulaSimple t(&e);
        Xip x(&e, QStringLiteral("a"), false, {});
        const QString abans = x.styleSheet();
        QCOMPARE(t.palette().color(QPalette::Text), e.paleta().tinta);
        e.setTema(TemaAplicada(ColorsBasics{QStringLiteral("#ffffff"), QStringLiteral("#eeeeee"),
            QStringLiteral("#00ff00"), QStringLiteral("#ff0000"), std::nullopt}));
        QVERIFY(e.paleta().clar);
        QCOMPARE(t.palette().color(QPalette::Text), e.paleta().tinta);
        QVERIFY(x.styleSheet() != abans);
        QVERIFY(x.styleSheet().contains(e.paleta().tinta.name()));
    }

    // ---- charts ----

    void creu()
    {
        GraficLinia g(nullptr, {{QStringLiteral("a"), dies(QDate(2024, 1, 1), 11)}}, 220, {}, {}, std::nullopt,
            QStringLiteral("EUR"));
        g.resize(500, 220);
        QVERIFY(!g.creu());
        const auto e = g.escala();
        // 11 points leave 10 steps across the plot, so 0.9 of its width is the tenth point, worth
        // 109. This near the right edge the label goes to the left of the line, 10 away; near the
        // left edge it goes to the right.
        g.setCursorX(e.plot.left() + e.plot.width() * 0.9);
        auto c = g.creu();
        QVERIFY(c);
        QVERIFY(c->etiqueta.right() <= c->liniaX - 10 + 0.01);
        QCOMPARE(c->linies.value(1).left(10), QStringLiteral("109.00 EUR"));
        g.setCursorX(e.plot.left() + 2);
        c = g.creu();
        QCOMPARE(c->etiqueta.left(), c->liniaX + 10);
        // A first value of 0 gives no change.
        GraficLinia zero(nullptr, {{QStringLiteral("a"), dies(QDate(2024, 1, 1), 3, 0)}}, 220, {}, {}, 1000.0, {});
        zero.resize(400, 220);
        // The series starts at 0, and a percentage against 0 would be a division by zero, so the
        // label has none.
        QVERIFY(!zero.creu()->linies.value(1).contains(QLatin1Char('%')));
        GraficLinia buit(nullptr, {}, 220, {}, {}, {}, {});
        QVERIFY(buit.buit());
    }

    void navegable()
    {
        const SerieTemporal s = dies(QDate(2024, 1, 1), 61);
        GraficLiniaNavegable n(nullptr, {{QStringLiteral("a"), s}}, 92, {}, {});
        n.resize(600, 260);
        n.show();
        QVERIFY(QTest::qWaitForWindowExposed(&n));
        // The history is shorter than 92 days: the period stays chosen and the window starts at
        // the first date.
        QCOMPARE(n.segmentTriat(), std::optional<int>(92));
        QCOMPARE(n.finestra()->de.date(), QDate(2024, 1, 1));

        // The history runs from 1 January to 1 March (a leap year).
        n.triaPeriode(31);
        QCOMPARE(n.finestra()->de.date(), QDate(2024, 1, 30));
        const int w = n.grafic()->width();
        n.arrossega(w / 2.0, 100);
        n.arrossega(w / 2.0, 110); // the same drag, from the same start
        // Half the width of a 31-day window is 15.5 days, and 30 January less 15.5 days is noon on
        // the 14th. The second call changes nothing here because the distance counts from the
        // start of the drag and is not added to the earlier one.
        QCOMPARE(n.finestra()->de, QDateTime(QDate(2024, 1, 14), QTime(12, 0), QTimeZone::utc()));
        QVERIFY(!n.marc());
        // A dragged window no longer matches a period of the picker, so none is marked as chosen.
        QVERIFY(!n.segmentTriat());
        QCOMPARE(n.grafic()->cursorX(), std::optional<double>(110));
        n.acabaArrossegament();
        n.arrossega(10 * w, 0); // never past the first date
        QCOMPARE(n.finestra()->de.date(), QDate(2024, 1, 1));

        GraficLiniaNavegable nou(nullptr, {{QStringLiteral("a"), s}}, 30, {}, {});
        nou.show();
        QVERIFY(!nou.segmentTriat());
        // 30 days before 1 March is 31 January. No segment of the picker stands for 30, yet the
        // window still takes that length.
        QCOMPARE(nou.finestra()->de.date(), QDate(2024, 1, 31));
        GraficLiniaNavegable unDia(nullptr, {{QStringLiteral("a"), dies(QDate(2024, 1, 1), 1)}}, 30, {}, {});
        QVERIFY(!unDia.ambSelector());
    }

    void anella()
    {
        QList<GeometriaKit::Tros> t{{QStringLiteral("a"), {}, 50.0, {}}, {QStringLiteral("b"), {}, 30.0, {}},
            {QStringLiteral("c"), {}, 20.0, {}}};
        // The fourth argument turns on the wide layout, whose legend moves under the ring when
        // there is no room beside it. The small ring below has it off and keeps its legend at the
        // side at the same width of 300.
        Anella gran(nullptr, t, 150, true, [](double v) { return QString::number(v); });
        gran.resize(300, 400);
        gran.show();
        QVERIFY(QTest::qWaitForWindowExposed(&gran));
        QTRY_VERIFY(gran.llegendaASota());
        gran.resize(700, 300);
        QTRY_VERIFY(!gran.llegendaASota());
        // The centre holds the total through the given format, 50 + 30 + 20 = 100, and the number
        // of slices.
        QCOMPARE(gran.centre(), (QStringList{QStringLiteral("100"), QStringLiteral("3 línies")}));
        Anella petita(nullptr, t, 150, false, {});
        petita.resize(300, 400);
        petita.show();
        QVERIFY(!petita.llegendaASota());
        // A negative amount has no share of a ring, so its slice is left out and nothing remains
        // to draw.
        Anella buida(nullptr, {{QStringLiteral("x"), {}, -1.0, {}}}, 150, false, {});
        QVERIFY(buida.pintats().isEmpty());
        // one slice is one line
        Anella una(nullptr, {{QStringLiteral("a"), {}, 50.0, {}}}, 150, true,
            [](double v) { return QString::number(v); });
        QCOMPARE(una.centre(), (QStringList{QStringLiteral("50"), QStringLiteral("1 línia")}));
    }
};

// Makes the QApplication that the widgets need and runs the private slots, initTestCase first. The
// moc file is included below because a class with Q_OBJECT is declared in this source file and not
// in a header.
QTEST_MAIN(TestKitWidgets)
#include "tst_kitwidgets.moc"
