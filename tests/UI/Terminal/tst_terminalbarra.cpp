// The terminal's top bar against the in-process stand-in: each control
// reaches the terminal's state, a refused timeframe shows in the badge with
// the typed text kept, an own timeframe goes through as the code the client
// reads back, and an alarm made in the bar's popover is on the backend.

#include "Terminal/TerminalView.h"

#include "Comu/EsperaTasca.h"
#include "Comu/IdiomaProva.h"
#include "Comu/TerminalProva.h"
#include "Kit/BotoBarra.h"
#include "Kit/Entorn.h"
#include "Kit/PaletaWidgets.h"
#include "Ordres/Avisos.h"
#include "Ordres/QuadreNovaAlarma.h"
#include "Terminal/BarraView.h"
#include "Terminal/DesaTerminal.h"

#include "Client/CacheImatges.h"
#include "Figures/BarraRapida.h"
#include "Grafic/BarraRapidaView.h"
#include "Grafic/DrawingCanvasView.h"
#include "Terminal/AjustosGraficView.h"
#include "Terminal/PlantillesStore.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFrame>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Each test takes its own terminal from obre, waits on carregat where it needs loaded data, works
// the bar's controls and then reads the terminal, its stores or the server. All the terminals come
// from the one TerminalDeProva, so drawings and own timeframes that a test adds are cleared again
// before it ends. Failures are made by forcing a status on one route for a single request, which
// lets the next request through. Replies, saves and closing popups need the event loop, hence the
// QTRY checks; a plain check after an action means the change must be immediate.
class TestTerminalBarra : public QObject {
    Q_OBJECT

    IdiomaDeProva m_idioma;
    TerminalDeProva m_e;

    // The terminal comes back shown and active but perhaps still loading, so a test that needs
    // candles, drawings or options waits on carregat first. The caller owns it, and it goes at the
    // end of the test.
    std::unique_ptr<TerminalView> obre()
    {
        auto t = m_e.nou();
        t->resize(1400, 800);
        t->show();
        t->setActiva(true);
        return t;
    }
    // Candles, drawings and saved options are separate conditions, and one may hold before the
    // others. A test that draws too early could have its figure mixed with the stored ones still
    // to come.
    static bool carregat(TerminalView &t)
    {
        return !t.grafic()->candles().isEmpty() && t.estat()->dibuixosCarregats()
            && t.desaTerminal()->desa()->opcionsCarregades();
    }
    // The widget's rectangle is read to find its centre, so `w` must not be null.
    static void clica(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    // With QUORVEL_CAPTURES naming a folder, pictures for the documentation.
    static void captura(QWidget *w, const QString &nom)
    {
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        // A null widget is passed over in silence, so a caller that must have the picture checks
        // the widget beforehand.
        if (carpeta.isEmpty() || !w)
            return;
        QDir().mkpath(carpeta);
        // QVERIFY returns from this helper only: a failed save is recorded, but the calling test
        // goes on.
        QVERIFY(w->grab().save(QDir(carpeta).filePath(nom)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_idioma.posa(QStringLiteral("ca"));
        QVERIFY(m_e.inicia());
    }

    void controls_data()
    {
        // Each value is the object name of a button in the bar, except "Ctrl+K", which is typed.
        QTest::addColumn<QString>("control");
        QTest::newRow("llista") << "llista";
        QTest::newRow("calaix") << "calaix";
        QTest::newRow("ajustos") << "ajustos";
        QTest::newRow("símbol") << "botoSimbol";
        QTest::newRow("Ctrl+K") << "Ctrl+K";
    }
    void controls()
    {
        QFETCH(QString, control);
        auto t = obre();
        BarraView *b = t->barraView();
        QVERIFY(b);
        QVERIFY(b->isVisible());
        // Both states are read before the click, so the checks ask for a change and do not depend
        // on how the terminal opens.
        const bool llista = t->mostraLlista();
        const bool calaix = t->calaixVisible();
        if (control == QLatin1String("Ctrl+K")) {
            // A window shortcut fires only in the active window, so the key waits for the
            // activation.
            t->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(t.get()));
            QTest::keyClick(b, Qt::Key_K, Qt::ControlModifier);
        } else {
            clica(b->findChild<QAbstractButton *>(control));
        }
        if (control == QLatin1String("llista")) {
            QCOMPARE(t->mostraLlista(), !llista);
            // The help text names what the next click will do: once a shown list has been hidden,
            // it offers to show it.
            QCOMPARE(b->boto(control)->ajuda(),
                llista ? QStringLiteral("Mostra la llista") : QStringLiteral("Amaga la llista"));
        } else if (control == QLatin1String("calaix")) {
            QCOMPARE(t->calaixVisible(), !calaix);
            QCOMPARE(b->boto(control)->actiu(), !calaix);
            // The drawer is put back as it was found.
            t->setCalaixVisible(calaix);
        } else if (control == QLatin1String("ajustos")) {
            QVERIFY(t->ajustosOberts());
        } else {
            // The symbol button and Ctrl+K both end here, with the search open.
            QVERIFY(t->mostraCerca());
        }
    }

    void dibuixos()
    {
        auto t = obre();
        QTRY_VERIFY(carregat(*t));
        BarraView *b = t->barraView();
        // Stored drawings may have been loaded, so the store is emptied to make the counts below
        // exact.
        t->figureStore()->buida();
        QTRY_VERIFY(b->boto(QStringLiteral("esborraTot"))->desactivat());
        Figure f;
        f.mena = QStringLiteral("linia");
        const qint64 ultim = t->grafic()->candles().last().time;
        f.p = {{double(ultim - 86400 * 3), 100}, {double(ultim), 200}};
        t->figureStore()->add(f);
        // There is no wait here: both buttons must follow the store within the call to add.
        QVERIFY(!b->boto(QStringLiteral("esborraTot"))->desactivat());
        QVERIFY(!b->boto(QStringLiteral("desfes"))->desactivat());
        // Cancel keeps the drawing; confirming deletes it; undo brings it back.
        clica(b->boto(QStringLiteral("esborraTot")));
        b->confirmacio()->findChild<QPushButton *>(QStringLiteral("cancella"))->click();
        QTRY_VERIFY(!b->confirmaEsborrar());
        QCOMPARE(t->figureStore()->figures().size(), 1);
        clica(b->boto(QStringLiteral("esborraTot")));
        b->confirmacio()->findChild<QPushButton *>(QStringLiteral("esborra"))->click();
        QTRY_VERIFY(t->figureStore()->figures().isEmpty());
        QVERIFY(b->boto(QStringLiteral("esborraTot"))->desactivat());
        clica(b->boto(QStringLiteral("desfes")));
        // One undo brings back what the confirmed deletion took, and the deletion then becomes
        // available to redo.
        QCOMPARE(t->figureStore()->figures().size(), 1);
        QVERIFY(!b->boto(QStringLiteral("refes"))->desactivat());
        t->figureStore()->buida();
        // Leaving before the empty store is saved could let a later terminal load the old drawing.
        QTRY_VERIFY(!t->desaTerminal()->desa()->senseDesar());
    }

    // The context menu of a drawing offers the templates of its kind: apply
    // one, go back to the defaults, save its style under a new name. It has
    // neither renaming nor deleting.
    void menuPlantilla()
    {
        auto t = obre();
        QTRY_VERIFY(carregat(*t));
        FigureStore *store = t->figureStore();
        store->buida();
        PlantillesStore *plantilles = t->estat()->plantillesStore();
        Estil vermella;
        vermella.insert(QStringLiteral("color"), AnyCodableValue(QStringLiteral("#ef5350")));
        vermella.insert(QStringLiteral("gruix"), AnyCodableValue(3.0));
        // The template is filed under a kind of drawing, "tendencia", and the menu below is opened
        // on a figure of that same kind.
        plantilles->desa(QStringLiteral("tendencia"), QStringLiteral("Vermella"), vermella);
        QTRY_VERIFY(
            plantilles->perMena().value(QStringLiteral("tendencia")).contains(QStringLiteral("Vermella")));
        DrawingCanvasView *c = t->canvas();
        const ChartTransform tr = c->transformActual();
        const QList<Candle> &v = t->grafic()->candles();
        Figure f;
        f.mena = QStringLiteral("tendencia");
        // Both ends take the price found at height 300, so the line is level on screen. It runs
        // from the 40th to the 10th candle from the end, so at least 40 must be loaded.
        f.p = {{double(v.at(v.size() - 40).time), tr.price(300)},
            {double(v.at(v.size() - 10).time), tr.price(300)}};
        store->add(f);
        // Halfway between the ends and at height 300, the point lies on the line, so the menu
        // opens for this drawing and not for the bare chart.
        const QPoint mig(int((*tr.x(f.p[0].t) + *tr.x(f.p[1].t)) / 2), 300);
        const auto submenu = [&]() -> QMenu * {
            // Emitting the signal stands for the right click. The menu has to open without
            // blocking, since the lookup on the next line runs while it is still up.
            Q_EMIT c->customContextMenuRequested(mig);
            QMenu *m = c->findChild<QMenu *>(QStringLiteral("menuContextual"));
            return m ? m->findChild<QMenu *>(QStringLiteral("menuPlantilla")) : nullptr;
        };
        // The whole text must match, in the language the application is using. The result is null
        // when no action carries it.
        const auto accio = [](QMenu *m, const QString &text) -> QAction * {
            for (QAction *a : m->actions())
                if (a->text() == text)
                    return a;
            return nullptr;
        };
        QMenu *m = submenu();
        QVERIFY(m);
        QStringList textos;
        for (QAction *a : m->actions())
            if (!a->isSeparator())
                textos << a->text();
        // The list is compared whole and in order: the two fixed actions, then the templates.
        // Another template of this kind left in the store would make it fail.
        QCOMPARE(textos,
            (QStringList{
                ::tr("Desa-la com a…"), ::tr("Torna als valors per defecte"), QStringLiteral("Vermella")}));
        accio(m, QStringLiteral("Vermella"))->trigger();
        QCOMPARE(store->figures().first().color, std::optional<QString>(QStringLiteral("#ef5350")));
        QCOMPARE(store->figures().first().gruix, std::optional<double>(3));
        // Applying a template changes the style in place: the drawing keeps its identity.
        QCOMPARE(store->figures().first().id, f.id);
        c->findChild<QMenu *>(QStringLiteral("menuContextual"))->close();
        // The closed menu lives on until the event loop deletes it. Without this wait, the next
        // lookup by name could find the old menu.
        QTRY_VERIFY(!c->findChild<QMenu *>(QStringLiteral("menuContextual")));

        m = submenu();
        accio(m, ::tr("Torna als valors per defecte"))->trigger();
        // Going back to the defaults removes the drawing's own colour instead of writing a default
        // one, and leaves its points alone.
        QVERIFY(!store->figures().first().color);
        QCOMPARE(store->figures().first().p, f.p);
        c->findChild<QMenu *>(QStringLiteral("menuContextual"))->close();
        QTRY_VERIFY(!c->findChild<QMenu *>(QStringLiteral("menuContextual")));

        // Saving selects the drawing and keeps its style as it is on "Desa".
        m = submenu();
        accio(m, ::tr("Desa-la com a…"))->trigger();
        auto *d = t->findChild<QInputDialog *>(QStringLiteral("desaPlantilla"));
        QVERIFY(d);
        QCOMPARE(store->selected(), std::optional<int>(0));
        // The drawing turns blue while the dialog is open, so the saved colour tells whether the
        // style was read on accepting or on opening.
        Figure blava = store->figures().first();
        blava.color = QStringLiteral("#2962ff");
        store->setFigures({blava});
        // The spaces around the name are dropped: "  Blava " is stored as "Blava".
        d->setTextValue(QStringLiteral("  Blava "));
        d->accept();
        QTRY_VERIFY(
            plantilles->perMena().value(QStringLiteral("tendencia")).contains(QStringLiteral("Blava")));
        QCOMPARE(plantilles->perMena()[QStringLiteral("tendencia")][QStringLiteral("Blava")].value(
                     QStringLiteral("color")),
            AnyCodableValue(QStringLiteral("#2962ff")));
        store->buida();
        QTRY_VERIFY(!t->desaTerminal()->desa()->senseDesar());
    }

    void marcRefusatIDesat()
    {
        auto t = obre();
        QTRY_VERIFY(carregat(*t));
        BarraView *b = t->barraView();
        MarcsTerminal *marcs = t->desaTerminal()->marcs();
        // An 8D left from before would meet the later check without anything having been added, so
        // it is removed first.
        if (marcs->propisMarcs().contains(QStringLiteral("8D")))
            QVERIFY(*espera(marcs->treuMarc(QStringLiteral("8D"))).valor);
        clica(b->botoCataleg());
        // The catalogue's rows are rebuilt when the lists change: the field
        // is looked up afresh each time.
        const auto camp = [b]() -> QLineEdit * {
            return b->cataleg() ? b->cataleg()->findChild<QLineEdit *>(QStringLiteral("nouMarc")) : nullptr;
        };
        QTest::keyClicks(camp(), QStringLiteral("8 d"));
        // Refused: the badge says so and the text stays to be sent again.
        m_e.s.servidor.forcaEstat(QStringLiteral("api/grafic-marcs"), 500, "{}", "application/json", 1);
        // The forced 500 is spent on this request. The second Return below sends the same text
        // again and gets through.
        QTest::keyClick(camp(), Qt::Key_Return);
        QTRY_VERIFY(t->grafic()->error().has_value());
        QCOMPARE(b->nouMarc(), QStringLiteral("8 d"));
        QVERIFY(!marcs->propisMarcs().contains(QStringLiteral("8D")));
        // Taken: the code the client reads back, and the field empties.
        QTest::keyClick(camp(), Qt::Key_Return);
        // "8 d" turns into 8D, without the space and in upper case. The terminal's list, the field
        // and the new row may not change at the same moment, so each is awaited.
        QTRY_VERIFY(t->estat()->propisMarcs().contains(QStringLiteral("8D")));
        QTRY_COMPARE(b->nouMarc(), QString());
        // The field may be missing for a moment while the rows are rebuilt, so its presence is
        // tested before its text.
        QTRY_VERIFY(camp() && camp()->text().isEmpty());
        QTRY_VERIFY(b->cataleg()->findChild<QWidget *>(QStringLiteral("fila:8D")));
        // Removing the timeframe leaves the list without it for the next test.
        QVERIFY(*espera(marcs->treuMarc(QStringLiteral("8D"))).valor);
    }

    void alarma()
    {
        auto t = obre();
        QTRY_VERIFY(carregat(*t));
        BarraView *b = t->barraView();
        // The time in milliseconds sets this note apart from those of alarms made earlier, so the
        // search below cannot find an old one.
        const QString nota = QStringLiteral("barra %1").arg(QDateTime::currentMSecsSinceEpoch());
        clica(b->boto(QStringLiteral("alarma")));
        QuadreNovaAlarma *q = b->quadreAlarma();
        QVERIFY(q);
        // It starts from the market's price.
        QCOMPARE(QuadreNovaAlarma::preuDe(q->campPreu()->text()).has_value(), true);
        // The decimal comma is understood: the server must end up with 123.5.
        q->campPreu()->setText(QStringLiteral("123,5"));
        q->campNota()->setText(nota);
        q->botoCrea()->click();
        QTRY_VERIFY(!b->alarmaOberta());
        const QString simbol = t->simbol();
        // QTRY_VERIFY evaluates the lambda again on each attempt, so the server is asked until the
        // alarm shows. A failed request just counts as not yet.
        QTRY_VERIFY([&] {
            const auto r = espera(t->api().carregaAvisosPreu(simbol));
            // Comparing the price with == holds because 123.5 has an exact binary form.
            return r.ok() && std::any_of(r.valor->cbegin(), r.valor->cend(), [&](const AvisPreu &a) {
                return a.nota == nota && a.preu == 123.5;
            });
        }());
    }

    void captures()
    {
        if (qEnvironmentVariableIsEmpty("QUORVEL_CAPTURES"))
            QSKIP("QUORVEL_CAPTURES names no folder");
        auto t = obre();
        QTRY_VERIFY(carregat(*t));
        // The dark pass asks for no theme and takes the one the terminal opens with; only the
        // light pass switches.
        for (const char *tema : {"fosc", "clar"}) {
            const QString nom = QString::fromLatin1(tema);
            if (nom == QLatin1String("clar")) {
                t->desaTerminal()->marcs()->demanaTema(QStringLiteral("clar"));
                // The theme is applied some time after the request, so the white background is
                // awaited before any picture is taken.
                QTRY_COMPARE(t->temaAplicada().fonsHex, QStringLiteral("#ffffff"));
            }
            BarraView *b = t->barraView();
            // The chart-type menu, in the application's palette of the
            // theme as the shell sets it.
            {
                Entorn entorn;
                entorn.setTema(t->temaAplicada());
                // The palette belongs to the whole application, so the old one is kept and put
                // back before the other pictures.
                const QPalette abans = QApplication::palette();
                QApplication::setPalette(paletaQt(entorn.paleta()));
                clica(b->boto(QStringLiteral("tipus")));
                QTRY_VERIFY(b->menuTipus() && b->menuTipus()->isVisible());
                QTest::qWait(50);
                captura(b->menuTipus(), QStringLiteral("barra-menu-tipus-%1.png").arg(nom));
                b->menuTipus()->hide();
                QApplication::setPalette(abans);
            }
            for (int ample : {900, 1400}) {
                t->resize(ample, 700);
                // The bar gets its width from the terminal's layout, which may come after the
                // resize. A grab made sooner could show the old width.
                QTRY_COMPARE(b->width(), ample);
                QTest::qWait(50); // the layout's own turn
                captura(b, QStringLiteral("barra-superior-%1-%2.png").arg(nom).arg(ample));
            }
            clica(b->botoCataleg());
            QTRY_VERIFY(b->cataleg());
            captura(b->cataleg(), QStringLiteral("barra-cataleg-%1.png").arg(nom));
            b->cataleg()->hide();
            clica(b->boto(QStringLiteral("alarma")));
            QTRY_VERIFY(b->popoverAlarma());
            captura(b->popoverAlarma(), QStringLiteral("barra-alarma-%1.png").arg(nom));
            b->tancaAlarma();
            clica(b->boto(QStringLiteral("ajustos")));
            QTRY_VERIFY(t->ajustosView());
            // A fixed size keeps the picture the same in both themes.
            t->ajustosView()->resize(460, 900);
            captura(t->ajustosView(), QStringLiteral("ajustos-grafic-%1.png").arg(nom));
            t->ajustosView()->close();
            QTRY_VERIFY(!t->ajustosOberts());
            // The quick toolbar of a selected drawing, its colour row open.
            t->resize(1400, 800);
            const QList<Candle> &c = t->grafic()->candles();
            Figure f;
            f.mena = QStringLiteral("tendencia");
            // The line runs from the low of the 30th candle from the end to the high of the 8th,
            // which keeps it within the recent prices.
            f.p = {{double(c.at(c.size() - 30).time), c.at(c.size() - 30).low},
                {double(c.at(c.size() - 8).time), c.at(c.size() - 8).high}};
            t->figureStore()->add(f);
            // Selection goes by index, and the drawing just added is the last one.
            t->figureStore()->setSelected(int(t->figureStore()->figures().size()) - 1);
            BarraRapidaView *r = t->canvas()->barraRapida();
            QTRY_VERIFY(r->isVisible());
            // The colour row may already be open, for instance in the second theme's pass, and a
            // further click could close it.
            if (r->barraObert() != QLatin1String("color"))
                r->boto(QStringLiteral("color"))->click();
            QTRY_VERIFY(r->boto(QStringLiteral("paleta:#ffffff")));
            QTest::qWait(50);
            captura(r, QStringLiteral("barra-rapida-%1.png").arg(nom));
            captura(t->canvas(), QStringLiteral("grafic-barra-rapida-%1.png").arg(nom));
            // The next theme starts without this drawing.
            t->figureStore()->buida();
        }
    }

    // A picture file dropped or chosen: uploaded, placed 320 points wide at
    // most, and drawn once the cache has it.
    void imatgeAlGrafic()
    {
        auto t = obre();
        QTRY_VERIFY(carregat(*t));
        QTemporaryDir carpeta;
        const QString cami = carpeta.filePath(QStringLiteral("nota.png"));
        // Twice as wide as high and larger than the limit: scaled by 0.16 it becomes 320 by 160,
        // the size checked below.
        QImage img(2000, 1000, QImage::Format_RGB32);
        img.fill(QColor(240, 190, 60));
        QVERIFY(img.save(cami));
        const qsizetype abans = t->figureStore()->figures().size();
        QVERIFY(espera(t->canvas()->posaImatge(cami, QPointF(400, 250))).ok());
        QCOMPARE(t->figureStore()->figures().size(), abans + 1);
        const Figure f = t->figureStore()->figures().last();
        QCOMPARE(f.mena, QStringLiteral("imatge"));
        // The figure keeps a path that the image cache accepts as its source.
        QVERIFY(f.src && CacheImatges::rutaValida(*f.src));
        // The box is worked out with the chart's current transform, so its size is in screen
        // points. The tolerance of 2 allows for rounding on the way.
        const auto caixa = BarraRapida::caixaFigura(f, t->canvas()->transformActual());
        QVERIFY(caixa);
        QVERIFY(std::abs(caixa->width() - 320) < 2 && std::abs(caixa->height() - 160) < 2);
        // The picture must be in the cache by the time the task ends, so there is no wait here.
        QVERIFY(t->cacheImatges()->imatge(*f.src));
        captura(t->canvas(), QStringLiteral("grafic-imatge.png"));
        // A file that is no picture says so in the badge.
        const QString fals = carpeta.filePath(QStringLiteral("fals.heic"));
        // Nothing has been written at this path. The task itself still ends well: the failure goes
        // to the badge and is not thrown to the caller.
        QVERIFY(espera(t->canvas()->posaImatge(fals, std::nullopt)).ok());
        QTRY_VERIFY(t->grafic()->error().has_value());
        // The next picture placed takes that line away.
        QVERIFY(espera(t->canvas()->posaImatge(cami, std::nullopt)).ok());
        // Two more than at the start: the failed file added no figure, and a picture can be placed
        // without giving a point.
        QCOMPARE(t->figureStore()->figures().size(), abans + 2);
        QVERIFY(!t->grafic()->error().has_value());
        t->figureStore()->buida();
        QTRY_VERIFY(!t->desaTerminal()->desa()->senseDesar());
    }

    void alarmaFallida()
    {
        auto t = obre();
        QTRY_VERIFY(carregat(*t));
        BarraView *b = t->barraView();
        m_e.s.servidor.forcaEstat(QStringLiteral("api/avis-preu"), 500, "{}", "application/json", 1);
        clica(b->boto(QStringLiteral("alarma")));
        // The price is a valid one, so the request is sent and the refusal comes from the server,
        // not from the form.
        b->quadreAlarma()->campPreu()->setText(QStringLiteral("10"));
        b->quadreAlarma()->botoCrea()->click();
        // The failed creation is told in the chart's badge, the same place as a refused timeframe
        // or an unreadable picture.
        QTRY_VERIFY(t->grafic()->error().has_value());
    }
};

QTEST_MAIN(TestTerminalBarra)
#include "tst_terminalbarra.moc"
