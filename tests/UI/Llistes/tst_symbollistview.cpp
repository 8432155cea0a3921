// The watch-list panel against the stand-in: drops by synthetic drag events,
// widths and folding, and the named lists with their import.

#include "Comu/IdiomaProva.h"
#include "Comu/ServidorAmbAPI.h"

#include "Fonaments/Rellotge.h"
#include "Llistes/DeixaFila.h"
#include "Llistes/ModelLlista.h"
#include "Llistes/PortaSeccions.h"
#include "Llistes/SymbolListView.h"

#include <QAction>
#include <QDragMoveEvent>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// A bench joining server, section port and panel. The port reads the groups through llegeixGrups
// and hands changed ones back through posaGrups, which updates both the bench's copy and the
// panel, so a test may check either. The lambdas capture this, so a bench must stay where it was
// built. panell is declared after the server, clock and port it is given, and is therefore
// destroyed before them.
struct Banc {
    ServidorAmbAPI s;
    RellotgeManual rellotge{1'000'000};
    QList<GrupSimbols> grups;
    PortaSeccions porta;
    std::unique_ptr<SymbolListView> panell;
    QStringList triats;

    // Runs in a fixed order: start the server, save the sections, load the groups, wire the port,
    // build the panel. It stops with false at the first step that fails, so callers wrap it in
    // QVERIFY. With no argument nothing is saved and the server keeps the sections it started
    // with.
    bool inicia(const QByteArray &seccions = {})
    {
        if (!s.inicia())
            return false;
        if (!seccions.isEmpty()) {
            const auto o = QJsonDocument::fromJson(seccions).array();
            QList<SeccioPersonalitzada> ss;
            // The decoder takes JSON bytes, so each object of the array is written out again on
            // its own before being decoded.
            for (const auto &v : o)
                ss.append(descodificaJson<SeccioPersonalitzada>(QJsonDocument(v.toObject()).toJson()));
            if (!espera(s.api->desaSeccions(ss, {})).ok())
                return false;
        }
        const auto r = espera(s.api->carregaLlistaSimbols());
        if (!r.ok())
            return false;
        grups = *r.valor;
        porta.setAPI(s.api.get());
        // Returns the groups as they are at the time of the call, not as they were when the port
        // was wired.
        porta.llegeixGrups = [this] { return grups; };
        porta.posaGrups = [this](const QList<GrupSimbols> &g) {
            grups = g;
            // The port is wired before the panel exists, hence the null test.
            if (panell)
                panell->setGrups(g);
        };
        SymbolListView::Entrades e;
        e.api = s.api.get();
        e.porta = &porta;
        e.rellotge = &rellotge;
        e.grups = [this] { return grups; };
        e.onSelect = [this](const QString &x) { triats.append(x); };
        e.actiu = false;
        panell = std::make_unique<SymbolListView>(std::move(e));
        // The same width that a double click on the handle brings back in ampladesIPlegat.
        panell->resize(310, 800);
        panell->show();
        // Clears the log last, so the requests made by the set-up above do not enter the counts
        // the tests compare.
        s.servidor.buidaRegistre();
        // Tests ask for row rectangles straight away, so the window has to be on screen first.
        return QTest::qWaitForWindowExposed(panell.get());
    }
    // Rectangle of a header or row in viewport coordinates, the same ones the drag events use. An
    // unknown key, or a row hidden in a folded group, gives a null rectangle, which callers catch
    // with isValid().
    QRect rect(const QString &clau) const
    {
        const int i = panell->model()->indexDeClau(clau);
        return i < 0 ? QRect() : panell->vista()->visualRect(panell->model()->index(i, 0));
    }
    // Symbols of the first group with this title, in order; the empty title is the top section. A
    // missing group and an empty one both give an empty list.
    QStringList files(const QString &titol) const
    {
        QStringList r;
        for (const auto &g : grups)
            if (g.titol == titol) {
                for (const auto &f : g.files)
                    r.append(f.simbol);
                break;
            }
        return r;
    }
    // Drags the text over a point of the list and drops it there (or only
    // moves over it); whether the list took it.
    bool deixa(const QString &text, const QPoint &on, bool nomesMou = false)
    {
        // The events go to the viewport, which is where Qt delivers drags over an item view.
        // sendEvent returns only after the event has been handled, so dades can live on the stack
        // and isAccepted() can be read right after.
        QWidget *vp = panell->vista()->viewport();
        QMimeData dades;
        dades.setText(text);
        // Enter, move and drop follow the order of a real drag.
        QDragEnterEvent entra(on, Qt::MoveAction, &dades, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &entra);
        QDragMoveEvent mou(on, Qt::MoveAction, &dades, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &mou);
        // Stops with the drag still open, with neither leave nor drop, so a test can look at the
        // target and the drop line in mid-drag.
        if (nomesMou)
            return mou.isAccepted();
        QDropEvent deixa(on, Qt::MoveAction, &dades, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &deixa);
        return deixa.isAccepted();
    }
};

// Three rows on top, an own section with one row and an empty own section. Keys are title, bar and
// symbol: "|NASDAQ:AAPL" is a row of the top section, "Buida|" is a header.
const QByteArray seccionsProva = R"([{"nom":"","simbols":["NASDAQ:AAPL","NASDAQ:MSFT","NASDAQ:NVDA"]},
    {"nom":"Cripto meva","simbols":["BINANCE:BTCUSDT"]},{"nom":"Buida","simbols":[]}])";

} // namespace

// Each test builds its own bench, so no server state passes from one to the next; the language and
// the stored settings are what they share. Actions go through the panel's methods, fields or
// synthetic events, and results are read from the panel's model, the bench's groups or the request
// bodies the server received. Since sending is asynchronous, tests wait for porta.enviant() to
// fall before reading a final state.
class TestSymbolListView : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;

private Q_SLOTS:
    void initTestCase() { m_idioma.posa(QStringLiteral("ca")); }
    // Runs before every test and every data row. The panel keeps its width and folded groups in
    // QSettings, so a value left behind would change the next test's layout.
    void init() { QSettings().clear(); }

    // Each row gives the dragged key, the target key, the side of the line, and the section to
    // check with its expected order. Only that one section is compared, not the one the row came
    // from.
    void deixades_data()
    {
        QTest::addColumn<QString>("arrossegat");
        QTest::addColumn<QString>("desti");
        QTest::addColumn<bool>("sota"); // where the drop line shows
        QTest::addColumn<QString>("seccio");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("posts");
        // From AAPL, MSFT, NVDA the first row goes down onto the last. The line shows below the
        // target, so AAPL lands after NVDA: MSFT, NVDA, AAPL.
        QTest::newRow("down within the top section")
            << "|NASDAQ:AAPL"
            << "|NASDAQ:NVDA" << true << "" << QStringList{"NASDAQ:MSFT", "NASDAQ:NVDA", "NASDAQ:AAPL"} << 1;
        // Going up, the line shows above the target, so NVDA lands before AAPL.
        QTest::newRow("up within the top section")
            << "|NASDAQ:NVDA"
            << "|NASDAQ:AAPL" << false << "" << QStringList{"NASDAQ:NVDA", "NASDAQ:AAPL", "NASDAQ:MSFT"} << 1;
        QTest::newRow("onto the empty section's header")
            << "|NASDAQ:MSFT"
            << "Buida|" << false << "Buida" << QStringList{"NASDAQ:MSFT"} << 1;
        // Across sections the row goes before the target, so MSFT comes ahead of BTCUSDT.
        QTest::newRow("before a row of another section")
            << "|NASDAQ:MSFT"
            << "Cripto meva|BINANCE:BTCUSDT" << false << "Cripto meva"
            << QStringList{"NASDAQ:MSFT", "BINANCE:BTCUSDT"} << 1;
    }
    void deixades()
    {
        QFETCH(QString, arrossegat);
        QFETCH(QString, desti);
        QFETCH(bool, sota);
        QFETCH(QString, seccio);
        QFETCH(QStringList, files);
        QFETCH(int, posts);
        Banc b;
        QVERIFY(b.inicia(seccionsProva));
        const QRect r = b.rect(desti);
        QVERIFY(r.isValid());
        // The panel is told which row is dragged, as these synthetic events do not start from a
        // press on that row.
        b.panell->setArrossegada(arrossegat);
        QVERIFY(b.deixa(arrossegat, r.center(), true));
        QCOMPARE(b.panell->destiArrossegament(), desti);
        // Has to come before the drop: the side is worked out from the groups as they stand, and
        // the drop reorders them.
        QCOMPARE(ratllaSota(b.panell->arrossegada(), desti, b.grups), sota);
        QVERIFY(b.deixa(arrossegat, r.center()));
        // The target is cleared within the drop event itself, not when the server answers, so no
        // wait is needed.
        QVERIFY(!b.panell->destiArrossegament());
        QTRY_COMPARE(b.s.cossos(QStringLiteral("api/grafic-ordena")).size(), posts);
        QTRY_VERIFY(!b.porta.enviant());
        QCOMPARE(b.files(seccio), files);
        QVERIFY(!b.panell->error());
    }

    // Covers two ways of refusing. A server group's header rejects the move, so no target is set.
    // The other two drops are accepted as events, yet must send nothing.
    void deixadesRefusades()
    {
        Banc b;
        QVERIFY(b.inicia(seccionsProva));
        // a server group's header takes no drop
        const QRect cap = b.rect(QStringLiteral("Cripto|"));
        // An invalid rectangle would still give a centre point, and the refusal would then be
        // tested at the wrong place.
        QVERIFY(cap.isValid());
        QVERIFY(!b.deixa(QStringLiteral("|NASDAQ:AAPL"), cap.center(), true));
        QVERIFY(!b.panell->destiArrossegament());
        // a server row onto an own section, text naming no row
        const QString servidor
            = clauFila(QStringLiteral("Cripto"), b.files(QStringLiteral("Cripto")).first());
        QVERIFY(b.deixa(servidor, b.rect(QStringLiteral("Buida|")).center()));
        QVERIFY(b.deixa(QStringLiteral("hola"), b.rect(QStringLiteral("|NASDAQ:AAPL")).center()));
        // A missing request cannot be waited for, so the pause gives a wrongly sent one time to
        // reach the server before the count.
        QTest::qWait(100);
        QCOMPARE(b.s.cossos(QStringLiteral("api/grafic-ordena")).size(), 0);
    }

    // The top zone shows only while the top section has no rows, and grows
    // under a drag.
    void zonaDaltIMenu()
    {
        Banc b;
        // No section without a name is given, so there are no top rows and the zone is element 0.
        QVERIFY(b.inicia(R"([{"nom":"A","simbols":["NASDAQ:AAPL"]},{"nom":"B","simbols":[]}])"));
        QCOMPARE(b.panell->model()->element(0).tipus, ModelLlista::Tipus::zonaDalt);
        const QRect zona = b.panell->vista()->visualRect(b.panell->model()->index(0, 0));
        QCOMPARE(zona.height(), 6);
        // Leaves the drag open, which makes the zone grow from 6 to 26 pixels.
        QVERIFY(b.deixa(QStringLiteral("A|NASDAQ:AAPL"), zona.center(), true));
        QTRY_COMPARE(b.panell->vista()->visualRect(b.panell->model()->index(0, 0)).height(), 26);
        // The rectangle is asked for again, as the zone is now taller than when zona was read.
        QVERIFY(b.deixa(QStringLiteral("A|NASDAQ:AAPL"),
            b.panell->vista()->visualRect(b.panell->model()->index(0, 0)).center()));
        QTRY_COMPARE(b.files(QString()), QStringList{QStringLiteral("NASDAQ:AAPL")});
        QTRY_VERIFY(b.panell->model()->element(0).tipus != ModelLlista::Tipus::zonaDalt);
        // the row's menu: every other own section, then the removal
        const int i = b.panell->model()->indexDeClau(QStringLiteral("|NASDAQ:AAPL"));
        // The test takes ownership of the menu and deletes it through the pointer.
        std::unique_ptr<QMenu> m(b.panell->menuFila(i));
        QStringList textos;
        for (auto *a : m->actions())
            textos.append(a->text());
        // A still appears although its only row has just moved out, so emptying a section does not
        // remove it. The top section, where the row now is, is not offered.
        QCOMPARE(textos,
            (QStringList{QStringLiteral("Mou a A"), QStringLiteral("Mou a B"),
                QStringLiteral("Treu de les teves seccions")}));
        // a server group's row: the top section is named as a place, not
        // pasted into the sentence as a title
        const auto primerText = [&](int fila) {
            // A null menu or one without actions gives an empty text, so the comparison fails
            // instead of crashing. The text is copied out before the menu is deleted.
            std::unique_ptr<QMenu> menu(b.panell->menuFila(fila));
            return menu && !menu->actions().isEmpty() ? menu->actions().first()->text() : QString();
        };
        int servidor = -1;
        // Finds the first row of a group that is not the user's own. The fila(k) test passes over
        // lines that are not rows, such as headers, and the loop ends as soon as servidor is set.
        for (int k = 0; k < b.panell->model()->rowCount() && servidor < 0; ++k)
            if (const GrupSimbols *g = b.panell->model()->grupDe(k);
                g && !g->propi && b.panell->model()->fila(k))
                servidor = k;
        QVERIFY(servidor >= 0);
        QCOMPARE(primerText(servidor), QStringLiteral("Afegeix a dalt de tot"));
    }

    void ampladesIPlegat()
    {
        Banc b;
        QVERIFY(b.inicia(seccionsProva));
        QCOMPARE(b.panell->width(), 310);
        QWidget *n = b.panell->nansaAmple();
        const QPoint g = n->mapToGlobal(QPoint(3, 100));
        // The local position stays at (3, 100) and only the global one shifts by dx, always
        // counted from the press point. A release carries no held buttons, as in real Qt events.
        auto envia = [&](QEvent::Type t, int dx) {
            QMouseEvent e(t, QPointF(3, 100), QPointF(g + QPoint(dx, 0)), Qt::LeftButton,
                t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(n, &e);
        };
        envia(QEvent::MouseButtonPress, 0);
        // The handle widens the panel when dragged left: 310 + 100 = 410. The width is not stored
        // while the button is down.
        envia(QEvent::MouseMove, -100);
        QTRY_COMPARE(b.panell->width(), 410);
        QVERIFY(!QSettings().contains(SymbolListView::clauAmple));
        // Counted from the press and not from the last move, this asks for 310 - 200 = 110, which
        // is raised to the lower bound of 240.
        envia(QEvent::MouseMove, 200);
        QTRY_COMPARE(b.panell->width(), 240);
        envia(QEvent::MouseButtonRelease, 200);
        // The release stores the width, and stores the bounded 240 rather than the 110 asked for.
        QCOMPARE(QSettings().value(SymbolListView::clauAmple).toDouble(), 240.0);
        QTest::mouseDClick(n, Qt::LeftButton, {}, QPoint(3, 100));
        QTRY_COMPARE(b.panell->width(), 310);
        // a stored width outside the bounds shows clamped
        QSettings().setValue(SymbolListView::clauAmple, 5000);
        // 5000 is cut to the upper bound, 640.
        b.panell->posaAmple(QSettings().value(SymbolListView::clauAmple).toDouble(), false);
        QTRY_COMPARE(b.panell->width(), 640);

        // folding a group hides its rows, keeps its header, is remembered
        const QString cripto = QStringLiteral("Cripto meva");
        // Takes effect at once, so the model and the stored list of folded groups are read without
        // waiting.
        b.panell->plega(cripto);
        QCOMPARE(b.panell->model()->indexDeClau(QStringLiteral("Cripto meva|BINANCE:BTCUSDT")), -1);
        QVERIFY(b.panell->model()->indexDeClau(QStringLiteral("Cripto meva|")) >= 0);
        QCOMPARE(QSettings().value(SymbolListView::clauGrupsTancats).toStringList(), QStringList{cripto});
        // adding a row to a folded section unfolds it and highlights the row
        b.panell->mouASeccioIDesa(QStringLiteral("NASDAQ:AAPL"), cripto);
        // Both absent and empty become an empty string here, so the comparison simply retries
        // until the new row's key appears.
        QTRY_COMPARE(
            b.panell->acabatDAfegir().value_or(QString()), QStringLiteral("Cripto meva|NASDAQ:AAPL"));
        QVERIFY(!b.panell->grupsTancats().contains(cripto));
        // ...for a while: it fades out and clears
        QTRY_VERIFY_WITH_TIMEOUT(!b.panell->acabatDAfegir(), 8000);
    }

    void novaSeccioIReanomena()
    {
        Banc b;
        QVERIFY(b.inicia(seccionsProva));
        // Spaces and a tab count as no name, so the button stays disabled.
        b.panell->campNovaSeccio()->setText(QStringLiteral(" \t "));
        QVERIFY(!b.panell->botoNovaSeccio()->isEnabled());
        // The surrounding spaces are trimmed: the section appears under the key "Tecnologia|".
        b.panell->campNovaSeccio()->setText(QStringLiteral("  Tecnologia "));
        QVERIFY(b.panell->botoNovaSeccio()->isEnabled());
        b.panell->botoNovaSeccio()->click();
        QCOMPARE(b.panell->campNovaSeccio()->text(), QString());
        QTRY_VERIFY(b.panell->model()->indexDeClau(QStringLiteral("Tecnologia|")) >= 0);
        b.panell->comencaReanomenar(QStringLiteral("Tecnologia"));
        QVERIFY(b.panell->campReanomena()->isVisible());
        QCOMPARE(b.panell->campReanomena()->text(), QStringLiteral("Tecnologia"));
        b.panell->campReanomena()->setText(QStringLiteral("Buida"));
        QTest::keyClick(b.panell->campReanomena(), Qt::Key_Return);
        // Return closes the editor at once, even though the new name is then refused.
        QVERIFY(!b.panell->seccioEnEdicio());
        // Nothing may still be on its way when the names are checked, or a late change could slip
        // past.
        QTRY_VERIFY(!b.porta.enviant());
        // a name another section bears is refused: both stay
        QVERIFY(b.panell->model()->indexDeClau(QStringLiteral("Tecnologia|")) >= 0);
        // Deleting the section whose name was wanted must not touch the one that failed to take
        // it.
        b.panell->esborraSeccioIDesa(QStringLiteral("Buida"));
        QTRY_COMPARE(b.panell->model()->indexDeClau(QStringLiteral("Buida|")), -1);
        QVERIFY(b.panell->model()->indexDeClau(QStringLiteral("Tecnologia|")) >= 0);
    }

    void llistesNomenades()
    {
        Banc b;
        QVERIFY(b.inicia(seccionsProva));
        // The named lists are loaded apart from the groups, so they can arrive after the panel is
        // up.
        QTRY_VERIFY(b.panell->llistes());
        QCOMPARE(b.panell->selector()->text(), QStringLiteral("Seguiment"));
        // Tells whether the delete entry is enabled. With no such entry it gives true, so the
        // first check below also proves that the entry exists; the only list left cannot be
        // deleted.
        const auto esborra = [&] {
            for (auto *a : b.panell->menuLlistes()->actions())
                if (a->objectName() == QLatin1String("esborraLlista"))
                    return a->isEnabled();
            return true;
        };
        QVERIFY(!esborra());
        // A new list becomes the active one, which the selector then shows.
        b.panell->fesALlista(
            QStringLiteral("nova"), b.panell->llistes()->activa, QStringLiteral("Segona"), {});
        QTRY_COMPARE(b.panell->selector()->text(), QStringLiteral("Segona"));
        QVERIFY(esborra());
        QTRY_VERIFY(!b.porta.enviant());
        // the new list is empty: no own section, the server groups remain
        QTRY_COMPARE(b.panell->model()->indexDeClau(QStringLiteral("|NASDAQ:AAPL")), -1);
        // activa is read again and now names the new list, so the rename falls on that one and not
        // on the first.
        b.panell->fesALlista(
            QStringLiteral("reanomena"), b.panell->llistes()->activa, QStringLiteral("Tercera"), {});
        QTRY_COMPARE(b.panell->selector()->text(), QStringLiteral("Tercera"));
        const QString primera = b.panell->llistes()->llistes.first().id;
        // Going back to the first list brings its rows back, which shows that they were kept while
        // another list was active.
        b.panell->fesALlista(QStringLiteral("tria"), primera, {}, {});
        QTRY_VERIFY(b.panell->model()->indexDeClau(QStringLiteral("|NASDAQ:AAPL")) >= 0);
        QCOMPARE(b.panell->selector()->text(), QStringLiteral("Seguiment"));
        QStringList entrades;
        for (auto *a : b.panell->menuLlistes()->actions())
            if (!a->isSeparator())
                entrades.append(a->text());
        // Each list is shown with its number of own symbols: 3 on top plus 1 in "Cripto meva"
        // gives 4, and the renamed list has none. Only the first two entries are compared, as the
        // actions follow them.
        QCOMPARE(entrades.mid(0, 2),
            (QStringList{QStringLiteral("Seguiment · 4"), QStringLiteral("Tercera · 0")}));
    }

    // Each row is a file's name and bytes with the list and message they should give. The list is
    // named after the file without its extension, and an empty list name marks a file that must be
    // refused.
    void importa_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("fitxer");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("llista"); // the new list's name, or none
        QTest::addColumn<QString>("missatge");
        // A line starting with ### opens a section; commas and line ends both separate symbols.
        // A:1 to A:7 are left out, and the message counts all seven but names six before the
        // ellipsis. The lower-case nasdaq:aapl is not among them. The file name loses its
        // "_ab12cd" ending.
        QTest::newRow("sections and seven left out")
            << "ca"
            << "Cripto_ab12cd.txt"
            << QByteArray("###Monedes\nBINANCE:BTCUSDT,A:1,A:2\nA:3,A:4,A:5,A:6,A:7\n###Accions\nnasdaq:aapl")
            << "Cripto"
            << QString::fromUtf8("7 símbols no s'han pogut portar: A:1, A:2, A:3, A:4, A:5, A:6…");
        // The byte E9 followed by a colon is not valid UTF-8, so the text is read as Latin-1 and
        // comes out as "Café:X".
        QTest::newRow("two left out, Latin-1")
            << "ca"
            << "Acci\u00f3.csv" << QByteArray("NASDAQ:AAPL,Caf\xe9:X,B:2") << QString::fromUtf8("Acció")
            << QString::fromUtf8("2 símbols no s'han pogut portar: Café:X, B:2");
        QTest::newRow("one left out") << "ca"
                                      << "Una.txt" << QByteArray("NASDAQ:AAPL,B:2") << "Una"
                                      << QString::fromUtf8("1 símbol no s'ha pogut portar: B:2");
        QTest::newRow("one left out, in English") << "en"
                                                  << "One.txt" << QByteArray("NASDAQ:AAPL,B:2") << "One"
                                                  << "1 symbol could not be brought in: B:2";
        QTest::newRow("two left out, in English") << "en"
                                                  << "Two.txt" << QByteArray("NASDAQ:AAPL,B:2,C:3") << "Two"
                                                  << "2 symbols could not be brought in: B:2, C:3";
        QTest::newRow("blank file") << "ca"
                                    << "buit.txt" << QByteArray(" \n\t\n") << QString()
                                    << QString::fromUtf8("No s'ha pogut llegir el fitxer.");
        // The length is given because a constructor reading up to the first NUL would keep only
        // "AB", and the row would no longer test a binary file.
        QTest::newRow("NUL bytes") << "ca"
                                   << "binari.txt" << QByteArray("AB\0\0\0C", 6) << QString()
                                   << QString::fromUtf8("No s'ha pogut llegir el fitxer.");
    }
    void importa()
    {
        QFETCH(QString, idioma);
        QFETCH(QString, fitxer);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, llista);
        QFETCH(QString, missatge);
        m_idioma.posa(idioma);
        // QVERIFY and QCOMPARE return from the test when they fail; the guard puts Catalan back on
        // that path too, so later tests find their texts.
        const auto catala = qScopeGuard([this] { m_idioma.posa(QStringLiteral("ca")); });
        Banc b;
        QVERIFY(b.inicia());
        QTemporaryDir dir;
        QFile f(dir.filePath(fitxer));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closed before the import, so the bytes are written out when the panel opens the file by
        // name.
        f.close();
        b.panell->importaDeFitxer(f.fileName());
        // A refused file is reported at once and must not create a list, so the server sees no
        // request for one.
        if (llista.isEmpty()) {
            QCOMPARE(b.panell->error().value_or(QString()), missatge);
            QCOMPARE(b.s.peticions(QStringLiteral("api/llista")), 0);
            return;
        }
        QTRY_COMPARE(b.panell->selector()->text(), llista);
        QTRY_VERIFY(!b.porta.enviant());
        // The import went through, yet error() is still set: the same line carries the note about
        // symbols left out.
        QCOMPARE(b.panell->error().value_or(QString()), missatge);
        QVERIFY(b.panell->liniaMissatge()->isVisible());
        QCOMPARE(
            b.s.cossos(QStringLiteral("api/llista")).last().value(QStringLiteral("nom")).toString(), llista);
    }
};

QTEST_MAIN(TestSymbolListView)
#include "tst_symbollistview.moc"
