// The terminal view against the in-process stand-in and its stream
// simulators: what the canvas, status line and badge show after the load and
// with live prices, a switch showing nothing stale, the error line, the
// keyboard, full-chart mode, and the status line's own content rules.

#include "Terminal/TerminalView.h"

#include "Client/APIError.h"
#include "Closca/ClosaView.h"
#include "Closca/NavegacioClosa.h"
#include "Comu/EsperaTasca.h"
#include "Comu/IdiomaProva.h"
#include "Comu/SessioDemo.h"
#include "Comu/TerminalProva.h"
#include "Figures/DrawingToolRailView.h"
#include "Figures/GrupEinaView.h"
#include "Figures/GrupsEines.h"
#include "Fluxos/ConjuntFluxos.h"
#include "Grafic/DrawingCanvasView.h"
#include "Grafic/FotoGrafic.h"
#include "Grafic/Marcs.h"
#include "Grafic/TemaLlenc.h"
#include "Kit/BotoBarra.h"
#include "Llistes/SymbolSearchView.h"
#include "ServidorLocal.h"
#include "Terminal/BarraView.h"
#include "Terminal/LiniaEstat.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

Candle vela(qint64 t, double o, double h, double l, double c, double v = 1000)
{
    return Candle{t, o, h, l, c, v};
}

} // namespace

class TstTerminalView : public QObject {
    Q_OBJECT

    IdiomaDeProva m_idioma;
    TerminalDeProva m_e;
    std::unique_ptr<TerminalView> m_t;

    // Shown, active and loaded.
    void obre()
    {
        m_t->resize(1200, 700);
        m_t->show();
        m_t->setActiva(true);
        QTRY_VERIFY(!m_t->grafic()->candles().isEmpty());
        QTRY_VERIFY(m_t->estat()->dibuixosCarregats());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The Catalan source texts; settings of this run only.
        m_idioma.posa(QStringLiteral("ca"));
        QVERIFY(m_e.inicia());
    }

    void init()
    {
        m_t = m_e.nou();
    }

    void cleanup() { m_t.reset(); }

    // After the load: the canvas draws the model's candles, the badge names
    // the source and count, the status line the symbol, and the live candle
    // follows the exchange simulator.
    void carregaIDirecte()
    {
        QCOMPARE(m_t->simbol(), TerminalView::simbolInicial);
        obre();
        QCOMPARE(m_t->canvas()->candles(), m_t->grafic()->candles());
        const QString n = QString::number(m_t->grafic()->candles().size());
        QTRY_VERIFY(m_t->estatView()->text().contains(n));
        QVERIFY(m_t->estatView()->text().contains(m_t->grafic()->fontEspelmes()));
        QTRY_VERIFY(m_t->estat()->infoSimbol().has_value());
        QCOMPARE(m_t->liniaEstat()->textTitol(),
            m_t->estat()->infoSimbol()->curt + QStringLiteral(" \u00b7 ") + etiquetaMarc(m_t->marc())
                + QStringLiteral(" \u00b7 ") + m_t->estat()->infoSimbol()->casa);
        QTRY_VERIFY(m_t->grafic()->enDirecte());
        QTRY_VERIFY(m_t->viva()->espelma().has_value());
        QVERIFY(m_t->estatView()->text().endsWith(QStringLiteral(" \u00b7 en directe")));
        // The resting status line shows the live bar's close.
        QTRY_VERIFY(m_t->liniaEstat()->ultima() && m_t->viva()->espelma()
            && m_t->liniaEstat()->ultima()->close == m_t->viva()->espelma()->close);
        // Hidden: the live source closes, the candles stay.
        const qsizetype abans = m_t->grafic()->candles().size();
        m_t->setActiva(false);
        QTRY_VERIFY(!m_t->grafic()->enDirecte());
        QVERIFY(m_t->grafic()->candles().size() >= abans);
        QVERIFY(!m_t->isEnabled());
        m_t->setActiva(true);
        QTRY_VERIFY(m_t->grafic()->enDirecte());
    }

    // A symbol switch: a fresh canvas and status line with nothing of the
    // old symbol until the new one's data arrive.
    void canviSenseDadesVelles()
    {
        obre();
        DrawingCanvasView *vell = m_t->canvas();
        QSignalSpy refet(m_t.get(), &TerminalView::canvasRefet);
        m_t->grafic()->cursorEspelma()->setVela(m_t->grafic()->candles().first());
        m_t->setEditingIndexEstil(0);
        m_t->seleccionaSimbol(QStringLiteral("NASDAQ:AAPL"));
        QCOMPARE(refet.count(), 1);
        QVERIFY(m_t->canvas() != vell);
        QVERIFY(m_t->canvas()->candles().isEmpty());
        QVERIFY(!m_t->liniaEstat()->ultima());
        QVERIFY(!m_t->viva()->espelma());
        QVERIFY(!m_t->editingIndexEstil());
        QCOMPARE(m_t->liniaEstat()->textTitol(), QStringLiteral("NASDAQ:AAPL \u00b7 ") + etiquetaMarc(m_t->marc()));
        QVERIFY(!m_t->estatView()->text().contains(QStringLiteral("en directe")));
        QTRY_VERIFY(!m_t->canvas()->candles().isEmpty());
        QCOMPARE(m_t->canvas()->candles(), m_t->grafic()->candles());
        QTRY_VERIFY(m_t->liniaEstat()->textTitol().startsWith(QStringLiteral("AAPL")));
        // The status line is a child of the new canvas.
        QCOMPARE(m_t->liniaEstat()->parentWidget(), m_t->canvas());
    }

    // A crosshair move feeds the status line alone: its candle changes, the
    // canvas's series is not set again.
    void cursorNomesLaLinia()
    {
        obre();
        const QList<Candle> &c = m_t->grafic()->candles();
        const Candle mig = c.at(c.size() / 2);
        QSignalSpy refet(m_t.get(), &TerminalView::canvasRefet);
        const int abans = m_t->liniaEstat()->reconstruccions();
        m_t->grafic()->cursorEspelma()->setVela(mig);
        QCOMPARE(m_t->liniaEstat()->ultima(), std::optional<Candle>(mig));
        QCOMPARE(m_t->liniaEstat()->reconstruccions(), abans + 1);
        // On the last bar it shows the live values, as with no cursor.
        m_t->grafic()->cursorEspelma()->setVela(c.last());
        QCOMPARE(m_t->liniaEstat()->ultima(), darreraBarra(c, m_t->viva()->espelma()));
        QCOMPARE(refet.count(), 0);
    }

    // The error line: cancellations change nothing, an expired log-in also
    // ends the session.
    void anota_data()
    {
        QTest::addColumn<int>("cas");
        QTest::addColumn<bool>("mostrat");
        QTest::addColumn<bool>("caduca");
        QTest::newRow("cancel·lada") << 0 << false << false;
        QTest::newRow("temps esgotat") << 1 << true << false;
        QTest::newRow("servidor") << 2 << true << false;
        QTest::newRow("sessió caducada") << 3 << true << true;
    }
    void anota()
    {
        QFETCH(int, cas);
        QFETCH(bool, mostrat);
        QFETCH(bool, caduca);
        QSignalSpy caducada(m_t.get(), &TerminalView::sessioCaducada);
        std::exception_ptr e;
        switch (cas) {
        case 0:
            e = std::make_exception_ptr(ErrorXarxa(QNetworkReply::OperationCanceledError, QStringLiteral("x")));
            break;
        case 1:
            e = std::make_exception_ptr(ErrorXarxa(QNetworkReply::OperationCanceledError, QStringLiteral("x"), true));
            break;
        case 2:
            e = std::make_exception_ptr(APIError::server(QStringLiteral("Símbol desconegut")));
            break;
        default:
            e = std::make_exception_ptr(APIError::notAuthenticated());
        }
        m_t->anota(e);
        QCOMPARE(m_t->grafic()->error().has_value(), mostrat);
        QCOMPARE(m_t->estatView()->teError(), mostrat);
        QCOMPARE(caducada.count(), caduca ? 1 : 0);
        if (cas == 2)
            QCOMPARE(m_t->estatView()->text(), QStringLiteral("Símbol desconegut"));
    }

    // Tool shortcuts with Option, undo and redo with Cmd+Z (Ctrl here; Ctrl
    // is Meta), and when they stay out of the way.
    void dreceres_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("modificadors");
        // 0 none, 1 editor open, 2 text field, 3 a given search sheet shown, 4 the terminal's own sheet
        QTest::addColumn<int>("bloqueig");
        QTest::addColumn<bool>("usada");
        QTest::addColumn<QString>("eina");
        QTest::addColumn<int>("figures"); // drawings after the key (2 before, one edit undone or redone)
        const int alt = Qt::AltModifier, cmd = Qt::ControlModifier, sh = Qt::ShiftModifier, ctl = Qt::MetaModifier;
        QTest::newRow("⌥T") << int(Qt::Key_T) << alt << 0 << true << "tendencia" << 2;
        QTest::newRow("⌥⇧R") << int(Qt::Key_R) << (alt | sh) << 0 << true << "rectangle" << 2;
        QTest::newRow("⌥R no és drecera") << int(Qt::Key_R) << alt << 0 << false << "" << 2;
        QTest::newRow("⌥T amb l'editor obert") << int(Qt::Key_T) << alt << 1 << false << "" << 2;
        QTest::newRow("⌥T en un camp de text") << int(Qt::Key_T) << alt << 2 << false << "" << 2;
        QTest::newRow("⌥T amb la cerca") << int(Qt::Key_T) << alt << 3 << false << "" << 2;
        QTest::newRow("⌃⌥T") << int(Qt::Key_T) << (alt | ctl) << 0 << false << "" << 2;
        QTest::newRow("⌥T amb el full de cerca propi") << int(Qt::Key_T) << alt << 4 << false << "" << 2;
        QTest::newRow("⌘Z desfà") << int(Qt::Key_Z) << cmd << 0 << true << "" << 1;
        QTest::newRow("⌘⇧Z refà") << int(Qt::Key_Z) << (cmd | sh) << 0 << true << "" << 2;
        QTest::newRow("⌘⌥Z res") << int(Qt::Key_Z) << (cmd | alt) << 0 << false << "" << 2;
        QTest::newRow("⌘⌃Z res") << int(Qt::Key_Z) << (cmd | ctl) << 0 << false << "" << 2;
        QTest::newRow("⌘Z en un camp de text") << int(Qt::Key_Z) << cmd << 2 << false << "" << 2;
        QTest::newRow("⌘Z amb un full obert") << int(Qt::Key_Z) << cmd << 5 << false << "" << 2;
    }
    void dreceres()
    {
        QFETCH(int, tecla);
        QFETCH(int, modificadors);
        QFETCH(int, bloqueig);
        QFETCH(bool, usada);
        QFETCH(QString, eina);
        QFETCH(int, figures);
        FigureStore *store = m_t->figureStore();
        Figure f;
        f.mena = QStringLiteral("horitzontal");
        f.p = {FigurePoint{1.7e9, 100}};
        store->add(f);
        f.p = {FigurePoint{1.7e9, 110}};
        store->add(f);
        QCOMPARE(store->figures().size(), 2);
        const bool refer = modificadors & Qt::ShiftModifier && tecla == Qt::Key_Z;
        if (refer)
            store->desfes();
        m_t->show();
        m_t->setActiva(true);
        QLineEdit camp(m_t.get());
        if (bloqueig == 1)
            m_t->setEditingIndexEstil(0);
        if (bloqueig == 2) {
            camp.show();
            camp.setFocus();
            QCOMPARE(m_t->window()->focusWidget(), &camp);
        }
        // A sheet over the terminal: undo is the sheet's.
        QDialog fullModal(m_t.get());
        QPushButton botoFull(&fullModal);
        if (bloqueig == 5) {
            fullModal.setWindowModality(Qt::WindowModal);
            fullModal.show();
            botoFull.setFocus();
        }
        QWidget full;
        if (bloqueig == 3)
            m_t->posaFullCerca(&full);
        if (bloqueig == 3 || bloqueig == 4)
            m_t->setMostraCerca(true);
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::KeyboardModifiers(modificadors));
        QCOMPARE(m_t->teclaPremuda(&e), usada);
        QCOMPARE(m_t->activeTool().value_or(QString()), eina);
        QCOMPARE(store->figures().size(), refer && !usada ? 1 : figures);
        // A tool's shortcut makes it its group's current tool, on the rail
        // at once and after a restart.
        if (!eina.isEmpty()) {
            const QString grup = grupDeEina(eina)->id;
            QCOMPARE(QSettings().value(QStringLiteral("eina.") + grup).toString(), eina);
            GrupEinaView *vista = nullptr;
            for (GrupEinaView *g : m_t->carril()->grups())
                if (g->grup().id == grup)
                    vista = g;
            QVERIFY(vista);
            QCOMPARE(vista->eina().codi, eina);
            QVERIFY(vista->boto()->actiu());
        }
    }

    // A click on the status line's title opens the symbol search over the
    // chart (the terminal's own sheet, or one given to it). While it shows,
    // the keys typed are the sheet's, not the tool shortcuts'; Escape closes
    // the terminal's own sheet, and the shortcuts work again.
    void titolObreLaCerca_data()
    {
        QTest::addColumn<bool>("ambFull");
        QTest::addColumn<QString>("einaAbans");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("modificadors");
        QTest::addColumn<QString>("einaDespres");
        const int alt = Qt::AltModifier;
        QTest::newRow("⌥T amb el full propi") << false << "" << int(Qt::Key_T) << alt << "";
        QTest::newRow("⌥T no canvia d'eina") << false << "rectangle" << int(Qt::Key_T) << alt << "rectangle";
        QTest::newRow("Esc tanca el full, no l'eina") << false << "tendencia" << int(Qt::Key_Escape) << 0
                                                       << "tendencia";
        QTest::newRow("⌥T amb un full donat") << true << "" << int(Qt::Key_T) << alt << "";
    }
    void titolObreLaCerca()
    {
        QFETCH(bool, ambFull);
        QFETCH(QString, einaAbans);
        QFETCH(int, tecla);
        QFETCH(int, modificadors);
        QFETCH(QString, einaDespres);
        obre();
        auto *full = new QWidget(m_t.get());
        if (ambFull)
            m_t->posaFullCerca(full);
        if (!einaAbans.isEmpty())
            m_t->setActiveTool(einaAbans);
        auto *titol = m_t->liniaEstat()->findChild<QWidget *>(QStringLiteral("titol"));
        QVERIFY(titol);
        QTest::mouseClick(titol, Qt::LeftButton);
        QVERIFY(m_t->mostraCerca());
        QVERIFY(m_t->cercaOberta());
        QCOMPARE(bool(m_t->fullCercaView()), !ambFull);
        m_t->activateWindow();
        QTest::keyClick(m_t->windowHandle(), Qt::Key(tecla), Qt::KeyboardModifiers(modificadors));
        QCOMPARE(m_t->activeTool().value_or(QString()), einaDespres);
        if (ambFull)
            return;
        if (tecla != Qt::Key_Escape)
            QTest::keyClick(m_t->windowHandle(), Qt::Key_Escape);
        QVERIFY(!m_t->mostraCerca());
        QTRY_VERIFY(!m_t->fullCercaView());
        QTest::keyClick(m_t->windowHandle(), Qt::Key_T, Qt::AltModifier);
        QCOMPARE(m_t->activeTool().value_or(QString()), QStringLiteral("tendencia"));
    }

    // A snapshot of a chart that is not on screen cannot be made: the status
    // line says so and the clipboard keeps what it held. Shown, the picture
    // goes to the clipboard and no error appears.
    void foto_data()
    {
        QTest::addColumn<bool>("mostrat");
        QTest::addColumn<QString>("error");
        QTest::newRow("amagat") << false << "No s'ha pogut fer la foto del gràfic";
        QTest::newRow("a la vista") << true << "";
    }
    void foto()
    {
        QFETCH(bool, mostrat);
        QFETCH(QString, error);
        if (mostrat)
            obre();
        QApplication::clipboard()->setText(QStringLiteral("abans"));
        m_t->fesFoto(AccioFoto::copia);
        QCOMPARE(m_t->grafic()->error().value_or(QString()), error);
        const QMimeData *dades = QApplication::clipboard()->mimeData();
        QCOMPARE(dades->hasFormat(QStringLiteral("image/png")), mostrat);
        if (!mostrat)
            QCOMPARE(dades->text(), QStringLiteral("abans"));
    }

    // At the window sizes users have, the status line never runs under the
    // source badge's text or the price axis: it wraps between its figures,
    // every figure whole and every line shown, and the legends start under it.
    void liniaSenseSolapar_data()
    {
        QTest::addColumn<QSize>("mida");
        QTest::newRow("1280x800") << QSize(1280, 800);
        QTest::newRow("1600x1000") << QSize(1600, 1000);
        QTest::newRow("1000x700") << QSize(1000, 700);
    }
    void liniaSenseSolapar()
    {
        QFETCH(QSize, mida);
        m_t->setMostraLlista(true);
        m_t->resize(mida);
        m_t->show();
        m_t->setActiva(true);
        QTRY_VERIFY(!m_t->grafic()->candles().isEmpty());
        QTRY_VERIFY(m_t->grafic()->enDirecte());
        QTRY_VERIFY(m_t->liniaEstat()->ultima().has_value());
        QTRY_VERIFY(m_t->estat()->infoSimbol().has_value());
        QTest::qWait(50);
        const StatusLineView *linia = m_t->liniaEstat();
        const QRect rl = linia->geometry();
        QVERIFY2(rl.right() < m_t->canvas()->ampleSubfinestra(),
            qPrintable(QStringLiteral("line to %1, axis at %2")
                           .arg(rl.right())
                           .arg(m_t->canvas()->ampleSubfinestra())));
        const EstatView *insignia = m_t->estatView();
        if (insignia->isVisible()) {
            const int text
                = insignia->fontMetrics()
                      .boundingRect(QRect(0, 0, insignia->width(), 1000), Qt::TextWordWrap, insignia->text())
                      .width();
            const QRect ri(insignia->x() + insignia->width() - text, insignia->y(), text, insignia->height());
            QVERIFY2(!rl.intersects(ri),
                qPrintable(QStringLiteral("line %1,%2 %3x%4; badge text from x %5")
                               .arg(rl.x())
                               .arg(rl.y())
                               .arg(rl.width())
                               .arg(rl.height())
                               .arg(ri.x())));
        }
        // Every label of the line as tall and as wide as its text needs.
        for (const QLabel *l : linia->findChildren<QLabel *>()) {
            if (!l->isVisibleTo(linia) || l->text().isEmpty())
                continue;
            if (l->wordWrap())
                QVERIFY2(l->heightForWidth(l->width()) <= l->height(), qPrintable(l->objectName()));
            else
                QVERIFY2(l->sizeHint().width() <= l->width(), qPrintable(l->objectName()));
            if (l->parentWidget() == linia)
                QVERIFY2(linia->rect().contains(l->geometry()), qPrintable(l->objectName()));
        }
        QVERIFY(m_t->canvas()->iniciLlegendes() > rl.bottom());
    }

    // The search sheet fits the chart area it is shown over (at 1280 × 800
    // the shell's sidebar and the list leave it less than its own width),
    // every control inside; a click on a kind chip leaves the keyboard in
    // the query field.
    void fullCercaCapALArea_data()
    {
        QTest::addColumn<QSize>("mida");
        QTest::newRow("1280 × 800 amb la barra lateral") << QSize(1280 - ClosaView::ampladaBarra - 1, 772);
        QTest::newRow("petita") << QSize(860, 520);
        QTest::newRow("gran") << QSize(1600, 1000);
    }
    void fullCercaCapALArea()
    {
        QFETCH(QSize, mida);
        m_t->resize(mida);
        m_t->show();
        m_t->setActiva(true);
        QTRY_VERIFY(!m_t->grafic()->candles().isEmpty());
        m_t->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_t.get()));
        m_t->setMostraCerca(true);
        SymbolSearchView *full = m_t->fullCercaView();
        QVERIFY(full);
        QWidget *capa = full->parentWidget();
        QTRY_VERIFY(full->isVisible());
        const auto dins = [&](QWidget *w) {
            const QRect r(w->mapTo(capa, QPoint(0, 0)), w->size());
            return capa->rect().contains(r)
                && QRect(full->mapTo(capa, QPoint(0, 0)), full->size()).contains(r);
        };
        QVERIFY2(capa->rect().contains(full->geometry()),
            qPrintable(
                QStringLiteral("%1 in %2 × %3")
                    .arg(QString::number(full->x()) + QLatin1Char(',') + QString::number(full->width()))
                    .arg(capa->width())
                    .arg(capa->height())));
        QVERIFY(dins(full->findChild<QPushButton *>(QStringLiteral("tanca"))));
        QVERIFY(dins(full->camp()));
        for (QWidget *x : full->xips())
            if (x->isVisible())
                QVERIFY(dins(x->parentWidget()->parentWidget()));
        // The full sheet where there is room for it.
        if (mida.width() >= 1400)
            QCOMPARE(full->size(), QSize(SymbolSearchView::ample, SymbolSearchView::alt));

        full->camp()->setFocus(Qt::OtherFocusReason);
        QTest::mouseClick(full->xips().at(0), Qt::LeftButton);
        QWidget *focus = QApplication::focusWidget();
        QCOMPARE(focus, static_cast<QWidget *>(full->camp()));
        QTest::keyClicks(focus, QStringLiteral("sol"));
        QCOMPARE(full->camp()->text(), QStringLiteral("sol"));
    }

    // Saving from the snapshot menu, clicked as a user does: the save dialog
    // (its own event loop, as the platform's) opens only once the menu has
    // finished with the click that closed it, and the picture lands in the
    // chosen file with the title naming the time to the minute.
    void desaFotoDesDelMenu()
    {
        obre();
        QTemporaryDir dir;
        const QString cami = dir.filePath(QStringLiteral("foto.png"));
        bool dinsDelClic = false;
        std::optional<bool> obertDinsDelClic;
        QString proposat;
        m_t->triaFitxerFoto = [&](QWidget *, const QString &nom) {
            obertDinsDelClic = dinsDelClic;
            proposat = nom;
            // A modal dialog runs a loop of its own, where deferred deletions run.
            QEventLoop bucle;
            QTimer::singleShot(50, &bucle, &QEventLoop::quit);
            bucle.exec();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return cami;
        };
        BotoBarra *boto = m_t->barraView()->boto(QStringLiteral("foto"));
        QVERIFY(boto);
        QTest::mouseClick(boto, Qt::LeftButton, {}, boto->rect().center());
        QPointer<QMenu> menu = m_t->barraView()->menuFoto();
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        QAction *desa = menu->actions().value(1);
        QVERIFY(desa);
        const QPoint on = menu->actionGeometry(desa).center();
        dinsDelClic = true;
        QTest::mouseClick(menu, Qt::LeftButton, {}, on);
        dinsDelClic = false;
        QTRY_VERIFY(obertDinsDelClic.has_value());
        QVERIFY(!*obertDinsDelClic);
        QTRY_VERIFY(!menu);
        QVERIFY2(proposat.endsWith(QStringLiteral(".png")), qPrintable(proposat));
        QImage foto;
        QVERIFY(foto.load(cami, "PNG"));
        QCOMPARE(foto.height() / foto.devicePixelRatio(), m_t->canvas()->height() + 26.0);
        QVERIFY(!m_t->grafic()->error());
    }

    // Full-chart mode hides the list and the drawer, tells the window, puts
    // it in full screen, and gives back all it changed; a window already in
    // full screen stays so; leaving full screen by other means ends it.
    void graficSencer()
    {
        QWidget finestra;
        auto *t = new TerminalView(*m_e.s.api, nullptr, &finestra);
        auto *capsa = new QVBoxLayout(&finestra);
        capsa->addWidget(t);
        finestra.show();
        QSignalSpy sencer(t, &TerminalView::graficSencer);
        t->setMostraLlista(true);
        t->setCalaixVisible(false);

        t->alternaGraficSencer();
        QVERIFY(t->graficSencerActiu());
        QCOMPARE(sencer.count(), 1);
        QCOMPARE(sencer.last().at(0).toBool(), true);
        QVERIFY(!t->mostraLlista());
        QVERIFY(!t->calaixVisible());
        QVERIFY(finestra.isFullScreen());
        t->alternaGraficSencer();
        QCOMPARE(sencer.last().at(0).toBool(), false);
        QVERIFY(t->mostraLlista());
        QVERIFY(!t->calaixVisible());
        QVERIFY(!finestra.isFullScreen());
        QCOMPARE(QSettings().value(TerminalView::clauCalaixVisible).toBool(), false);

        // Already in full screen: it stays after.
        finestra.setWindowState(Qt::WindowFullScreen);
        t->alternaGraficSencer();
        t->surtDelGraficSencer();
        QVERIFY(finestra.isFullScreen());

        // The window leaves full screen on its own: the mode ends with it.
        finestra.setWindowState(Qt::WindowNoState);
        t->setCalaixVisible(true);
        t->alternaGraficSencer();
        QVERIFY(finestra.isFullScreen());
        finestra.setWindowState(Qt::WindowNoState);
        QTRY_VERIFY(!t->graficSencerActiu());
        QVERIFY(t->mostraLlista());
        QVERIFY(t->calaixVisible());
        QCOMPARE(sencer.last().at(0).toBool(), false);
    }

    // The title's numbers item switches both figures options together and
    // hands the two keys to the options save.
    void numeros()
    {
        QMap<QString, AnyCodableValue> desat;
        m_t->desaOpcioGrafic = [&](const QMap<QString, AnyCodableValue> &m) { desat = m; };
        m_t->posaNumeros(false);
        QVERIFY(!m_t->estat()->opcions().eOhlc);
        QVERIFY(!m_t->estat()->opcions().eCanvi);
        const QMap<QString, AnyCodableValue> esperat{
            {QStringLiteral("e_ohlc"), AnyCodableValue(qint64(0))}, {QStringLiteral("e_canvi"), AnyCodableValue(qint64(0))}};
        QCOMPARE(desat, esperat);
        m_t->posaNumeros(true);
        QVERIFY(m_t->estat()->opcions().eOhlc && m_t->estat()->opcions().eCanvi);
        QCOMPARE(desat.value(QStringLiteral("e_canvi")), AnyCodableValue(qint64(1)));
    }

    // --- The status line's content ---

    void titol_data()
    {
        QTest::addColumn<bool>("ambInfo");
        QTest::addColumn<bool>("compacte");
        QTest::addColumn<QString>("esperat");
        const QString marc = etiquetaMarc(QStringLiteral("1h"));
        QTest::newRow("sense info") << false << false << "NASDAQ:AAPL \u00b7 " + marc;
        QTest::newRow("amb info") << true << false << "AAPL \u00b7 " + marc + " \u00b7 Nasdaq";
        QTest::newRow("compacte") << true << true << "AAPL \u00b7 " + marc;
    }
    void titol()
    {
        QFETCH(bool, ambInfo);
        QFETCH(bool, compacte);
        QFETCH(QString, esperat);
        const std::optional<FilaSimbol> info = ambInfo
            ? std::optional<FilaSimbol>(FilaSimbol{QStringLiteral("NASDAQ:AAPL"), QStringLiteral("AAPL"),
                QStringLiteral("Nasdaq"), QStringLiteral("A"), {}, {}})
            : std::nullopt;
        QCOMPARE(ContingutLinia::titol(info, QStringLiteral("NASDAQ:AAPL"), QStringLiteral("1h"), compacte), esperat);
    }

    void dades_data()
    {
        using R = ContingutLinia::Rol;
        QTest::addColumn<std::optional<Candle>>("vela");
        QTest::addColumn<bool>("ohlc");
        QTest::addColumn<bool>("canvi");
        QTest::addColumn<bool>("volum");
        QTest::addColumn<bool>("compacte");
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<QList<int>>("rols");
        const auto v = vela(0, 100, 110, 90, 105, 2500);
        QTest::newRow("sense vela") << std::optional<Candle>() << true << true << true << false << QStringList{}
                                    << QList<int>{};
        QTest::newRow("OHLC i canvi")
            << std::optional<Candle>(v) << true << true << false << false
            << QStringList{"O", "100.00", "H", "110.00", "L", "90.00", "C", "105.00", "+5.00 (+5.00%)"}
            << QList<int>{int(R::tenue), int(R::puja), int(R::tenue), int(R::puja), int(R::tenue), int(R::puja),
                   int(R::tenue), int(R::puja), int(R::puja)};
        QTest::newRow("compacte: només el tancament")
            << std::optional<Candle>(v) << true << false << true << true << QStringList{"105.00"}
            << QList<int>{int(R::puja)};
        QTest::newRow("obertura 0: sense canvi")
            << std::optional<Candle>(vela(0, 0, 1, 0, 1)) << false << true << false << false << QStringList{}
            << QList<int>{};
        QTest::newRow("tancament igual: puja i +0")
            << std::optional<Candle>(vela(0, 50, 51, 49, 50)) << false << true << false << false
            << QStringList{"+0.00 (+0.00%)"} << QList<int>{int(R::puja)};
        // A live close that came as a 32-bit float against the backend's
        // double open: flat at the price's precision, so up and "+0.00".
        QTest::newRow("tancament en float, pla")
            << std::optional<Candle>(vela(0, 100.1, 101, 99, double(float(100.1)))) << false << true << false
            << false << QStringList{"+0.00 (+0.00%)"} << QList<int>{int(R::puja)};
        QTest::newRow("tancament en float, pla, compacte")
            << std::optional<Candle>(vela(0, 100.1, 101, 99, double(float(100.1)))) << true << false << false
            << true << QStringList{"100.10"} << QList<int>{int(R::puja)};
        QTest::newRow("baixa") << std::optional<Candle>(vela(0, 50, 51, 40, 45)) << true << false << false << true
                               << QStringList{"45.00"} << QList<int>{int(R::baixa)};
    }
    void dades()
    {
        QFETCH(std::optional<Candle>, vela);
        QFETCH(bool, ohlc);
        QFETCH(bool, canvi);
        QFETCH(bool, volum);
        QFETCH(bool, compacte);
        QFETCH(QStringList, textos);
        QFETCH(QList<int>, rols);
        QLocale::setDefault(QLocale::c());
        ContingutLinia::Opcions o;
        o.ohlc = ohlc;
        o.canviEspelma = canvi;
        o.volum = volum;
        o.compacte = compacte;
        const auto trossos = ContingutLinia::dades(vela, o);
        QStringList t;
        QList<int> r;
        for (const auto &x : trossos) {
            t << x.text;
            r << int(x.rol);
        }
        QCOMPARE(t, textos);
        QCOMPARE(r, rols);
        QLocale::setDefault(QLocale::system());
    }

    void itemNumeros_data()
    {
        QTest::addColumn<bool>("ohlc");
        QTest::addColumn<bool>("canvi");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valor");
        QTest::newRow("tots dos") << true << true << "Amaga els números" << false;
        QTest::newRow("només canvi") << false << true << "Amaga els números" << false;
        QTest::newRow("cap") << false << false << "Mostra els números" << true;
    }
    void itemNumeros()
    {
        QFETCH(bool, ohlc);
        QFETCH(bool, canvi);
        QFETCH(QString, text);
        QFETCH(bool, valor);
        const auto [t, v] = ContingutLinia::itemNumeros(ohlc, canvi);
        QCOMPARE(t, text);
        QCOMPARE(v, valor);
    }

    void insignia_data()
    {
        QTest::addColumn<QString>("font");
        QTest::addColumn<bool>("directe");
        QTest::addColumn<std::optional<QString>>("error");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("font") << "binance" << false << std::optional<QString>() << "font binance · 42 espelmes";
        QTest::newRow("en directe") << "binance" << true << std::optional<QString>()
                                    << "font binance · 42 espelmes · en directe";
        QTest::newRow("l'error mana") << "binance" << true << std::optional<QString>(QStringLiteral("Sense connexió"))
                                      << "Sense connexió";
        QTest::newRow("res") << "" << true << std::optional<QString>() << "";
    }
    void insignia()
    {
        QFETCH(QString, font);
        QFETCH(bool, directe);
        QFETCH(std::optional<QString>, error);
        QFETCH(QString, esperat);
        QCOMPARE(EstatView::linia(font, 42, directe, error), esperat);
    }

    // One candle is written in the singular, in either language.
    void insigniaComptaEspelmes_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<qsizetype>("espelmes");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("una en català") << "ca" << qsizetype(1) << "font binance · 1 espelma";
        QTest::newRow("dues en català") << "ca" << qsizetype(2) << "font binance · 2 espelmes";
        QTest::newRow("one in English") << "en" << qsizetype(1) << "source binance · 1 candle";
        QTest::newRow("none in English") << "en" << qsizetype(0) << "source binance · 0 candles";
    }
    void insigniaComptaEspelmes()
    {
        QFETCH(QString, idioma);
        QFETCH(qsizetype, espelmes);
        QFETCH(QString, esperat);
        m_idioma.posa(idioma);
        const QString linia = EstatView::linia(QStringLiteral("binance"), espelmes, false, std::nullopt);
        m_idioma.posa(QStringLiteral("ca"));
        QCOMPARE(linia, esperat);
    }

    void colors()
    {
        const ColorsLinia clar = ColorsLinia::per(true);
        const ColorsLinia fosc = ColorsLinia::per(false);
        QCOMPARE(clar.puja, QColor(QStringLiteral("#0e7d76")));
        QCOMPARE(clar.tenue, QColor(QStringLiteral("#6b7280")));
        QCOMPARE(fosc.puja, QColor(QStringLiteral("#2fc3ba")));
        QCOMPARE(fosc.tenue, QColor(QStringLiteral("#7b8494")));
    }

    // Narrow (under 700 points): the compact status line, and the badge only
    // with an error.
    void estret()
    {
        obre();
        m_t->resize(1200, 700);
        QTRY_VERIFY(!m_t->estret());
        QTRY_VERIFY(m_t->estatView()->isVisible());
        m_t->resize(699 + (m_t->width() - m_t->findChild<QWidget *>(QStringLiteral("areaGrafic"))->width()), 700);
        QTRY_VERIFY(m_t->estret());
        QTRY_VERIFY(!m_t->estatView()->isVisible());
        QVERIFY(!m_t->liniaEstat()->textTitol().contains(m_t->estat()->infoSimbol()->casa));
        m_t->setError(QStringLiteral("Sense connexió"));
        QTRY_VERIFY(m_t->estatView()->isVisible());
        QVERIFY(m_t->estatView()->y() > m_t->canvas()->height() / 2);
    }

    // The terminal in the window after logging in, grabbed to PNG files when
    // QUORVEL_CAPTURES names a folder.
    void captures()
    {
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        if (carpeta.isEmpty())
            QSKIP("QUORVEL_CAPTURES not set");
        auto api = std::make_unique<QuorvelAPI>(m_e.s.servidor.adreca(), &m_e.s.nam);
        ClosaView closa(std::move(api), m_e.s.servidor.adreca(), [] { });
        closa.terminal()->estat()->usaConfigDirecte(m_e.fluxos->config());
        closa.resize(1400, 820);
        closa.show();
        closa.navegacio().setSeleccio(QStringLiteral("terminal"));
        TerminalView *t = closa.terminal();
        QTRY_VERIFY_WITH_TIMEOUT(t->estat()->dibuixosCarregats(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(t->viva()->espelma().has_value(), 15000);
        QTRY_VERIFY(t->estat()->infoSimbol().has_value());
        QTest::qWait(1500);
        QVERIFY(closa.grab().save(carpeta + QStringLiteral("/terminal-grafic.png")));
        // The same on a light theme, the crosshair on an older bar.
        t->estat()->setTema(TemaLlenc::clar());
        const QList<Candle> &c = t->grafic()->candles();
        t->grafic()->cursorEspelma()->setVela(c.at(c.size() - 40));
        QTest::qWait(300);
        QVERIFY(closa.grab().save(carpeta + QStringLiteral("/terminal-grafic-clar.png")));
    }
};

QTEST_MAIN(TstTerminalView)
#include "tst_terminalview.moc"
