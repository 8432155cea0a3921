// The legend rows: what one row shows for its instance, its hover buttons,
// and on the canvas which rows stand where and what their actions send.

#include "Figures/PreferenciesCarril.h"
#include "Fonaments/Idioma.h"
#include "Grafic/DrawingCanvasView.h"
#include "Grafic/IndicadorsLlenc.h"
#include "Indicadors/CatalegIndicadors.h"
#include "Scripts/LlegendaIndicador.h"
#include "Scripts/PecesScripts.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using PecesScripts::BotoIcona;

namespace {
// Candles 60 s apart from time 1000, so 60 of them end at 4540. The other values repeat with
// periods of 4, 5 and 3, and the last field grows by one each time, which gives the indicators
// input that varies yet is the same on every run.
QList<Candle> espelmes(int n)
{
    QList<Candle> c;
    for (int i = 0; i < n; ++i)
        c << Candle{1000 + i * 60, 10.0 + i % 4, 12.0 + i % 5, 9, 11.0 + i % 3, 5.0 + i};
    return c;
}

// Reads the symbols in the order of the row's button list, whether or not the buttons are showing
// at that moment.
QStringList nomsBotons(const LlegendaIndicador &l)
{
    QStringList r;
    for (BotoIcona *b : l.llistaBotons())
        r << b->simbol();
    return r;
}

// A canvas over 60 candles with the given list, computed as the terminal does.
struct Llenc {
    // Declared before the canvas, which receives a pointer to it: members are destroyed in reverse
    // order, so the preferences outlive the canvas.
    PreferenciesCarril prefs;
    DrawingCanvasView c;
    QList<Candle> candles = espelmes(60);
    explicit Llenc(const QList<Indicador> &llista)
    {
        // Every case starts with everything shown.
        prefs.setModeAmagat(ModeAmagat{ModeAmagat::cap});
        // The hide mode is already set at this point, so the canvas starts from preferences that
        // hide nothing.
        c.setPreferencies(&prefs);
        c.setSerie(candles);
        posa(llista);
        c.resize(800, 600);
        c.show();
    }
    // Puts a list on the canvas in three parts: the options that hold the instances, the drawable
    // indicators with their palette, and the calculated values. All three must come from the same
    // list. Each call raises `versio`, so two calculations of one fixture never share a number:
    // the constructor uses 1 and the next call 2.
    void posa(const QList<Indicador> &llista)
    {
        OpcionsGrafic o = c.opcions();
        o.indicadors = llista;
        const auto calc = calculaIndicadors(llista, candles, {}, {}, ++versio);
        c.setOpcions(o);
        c.setIndicadors(indicadorsPerAlLlenc(
            llista, calc, paletaIndicadors(true, "#ffffff", "#26a69a", "#ef5350", "#1f2430")));
        c.setCalculats(calc);
    }
    // Ids in the order the canvas lists its rows, which is by place and not the order of the
    // indicator list.
    QStringList ids() const
    {
        QStringList r;
        for (LlegendaIndicador *l : c.llegendes())
            r << l->dades().indicador.id;
        return r;
    }
    // Gives null when the instance has no row. The tests look a row up again after `posa` instead
    // of trusting an earlier pointer.
    LlegendaIndicador *fila(const QString &id) const
    {
        for (LlegendaIndicador *l : c.llegendes())
            if (l->dades().indicador.id == id)
                return l;
        return nullptr;
    }
    // Initialised before the constructor body runs, although it is declared last, so the first
    // `posa` can already count from 0.
    qint64 versio = 0;
};

// sma and ema are drawn over the price and rsi in its own pane. Having one of each kind hidden
// lets the tests tell the effect of the kind from the effect of hiding.
const Indicador iSma(QStringLiteral("i1"), QStringLiteral("sma"));
const Indicador iRsi(QStringLiteral("i2"), QStringLiteral("rsi"));
const Indicador emaAmagada(QStringLiteral("i3"), QStringLiteral("ema"), {}, true);
const Indicador rsiAmagat(QStringLiteral("i4"), QStringLiteral("rsi"), {}, true);
} // namespace

// The first tests build a single row from hand-made `Dades`. The others go through Llenc, where
// the canvas creates the rows, and check positions and emitted signals.
class TestLlegendaIndicador : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // One row: strike-through and no value for a hidden instance, the
    // buttons only while hovered, the report only with a strategy.
    void fila_data()
    {
        QTest::addColumn<bool>("amagat");
        QTest::addColumn<bool>("informe");
        QTest::addColumn<QStringList>("botons");
        QTest::newRow("visible") << false << false << QStringList{"eye", "gearshape", "xmark"};
        QTest::newRow("amagat") << true << false << QStringList{"eye.slash", "gearshape", "xmark"};
        // The report button comes first and pushes the eye to index 1, which the accessible name
        // check in fila has to allow for.
        QTest::newRow("estrategia") << false << true
                                    << QStringList{"chart.bar.xaxis", "eye", "gearshape", "xmark"};
    }
    void fila()
    {
        QFETCH(bool, amagat);
        QFETCH(bool, informe);
        QFETCH(QStringList, botons);
        LlegendaIndicador::Dades d;
        d.indicador = Indicador(QStringLiteral("i1"), QStringLiteral("rsi"), {}, amagat);
        d.color = Qt::red;
        // A hidden instance is given no value.
        d.valor = amagat ? std::nullopt : std::optional<QString>(QStringLiteral("55.20"));
        d.teInforme = informe;
        LlegendaIndicador l(d);
        // `isVisible` is true only when the parents are shown too, so without this the visibility
        // checks would fail for any row.
        l.show();
        QCOMPARE(l.etiqueta()->font().strikeOut(), amagat);
        QCOMPARE(l.valor()->isVisible(), !amagat);
        QVERIFY(!l.botons()->isVisible());
        QCOMPARE(nomsBotons(l), botons);
        // Sets the hover state directly, so the test does not depend on where the real pointer is.
        l.setSobre(true);
        QVERIFY(l.botons()->isVisible());
        // Finds the eye: index 0, or 1 when a report button precedes it. Its name tells what a
        // click will do, not the present state, so a hidden instance offers "Mostra".
        QCOMPARE(l.llistaBotons().at(amagat || !informe ? 0 : 1)->accessibleName(),
            amagat ? ::tr("Mostra") : ::tr("Amaga"));
        l.setSobre(false);
        QVERIFY(!l.botons()->isVisible());
    }

    // One double click on the label must ask for the settings once, although the gesture is made
    // of several mouse events.
    void dobleClicEtiqueta()
    {
        LlegendaIndicador::Dades d;
        d.indicador = iSma;
        LlegendaIndicador l(d);
        int ajustos = 0;
        l.onAjusta = [&] { ++ajustos; };
        l.show();
        QTest::mouseDClick(l.etiqueta(), Qt::LeftButton);
        QCOMPARE(ajustos, 1);
    }

    void avis()
    {
        LlegendaIndicador::Dades d;
        d.indicador = iSma;
        d.avis = QStringLiteral("\u26a0 error");
        // Contains markup on purpose, to see whether the tooltip escapes it.
        d.ajudaAvis = QStringLiteral("<b>detall</b>");
        d.fonts = QStringLiteral("A + B");
        LlegendaIndicador l(d);
        QVERIFY(l.avis());
        // The backend's text is shown as written, not as markup.
        QVERIFY(l.avis()->toolTip().contains(QStringLiteral("&lt;b&gt;detall&lt;/b&gt;")));
        QCOMPARE(l.fonts()->text(), QStringLiteral("A + B"));
        // The label of a row with a warning is dimmed: its text colour has to be clearly below
        // full opacity.
        QVERIFY(l.etiqueta()->palette().color(QPalette::WindowText).alphaF() < 0.7);
    }

    // Where rows stand: the price column (over-price kinds and every hidden
    // one), then the volume pane, then the own panes, each in list order.
    void llocs()
    {
        Llenc l({Indicador::volumDeSerie(), iRsi, iSma, emaAmagada, rsiAmagat});
        // The list given is vol, i2, i1, i3, i4. i4 is an rsi but hidden, so it joins i1 and i3 in
        // the price column; vol and i2 follow in their panes.
        QCOMPARE(l.ids(), (QStringList{"i1", "i3", "i4", "vol", "i2"}));
        const auto *preu = l.fila(QStringLiteral("i1"));
        QCOMPARE(preu->pos(), QPoint(5, 30));
        // Rows in a column are stacked with a gap of one pixel, the first at y = 30.
        QCOMPARE(l.fila(QStringLiteral("i3"))->y(), 30 + preu->height() + 1);
        QVERIFY(!l.fila(QStringLiteral("i3"))->valor()->isVisible());
        QVERIFY(l.fila(QStringLiteral("i1"))->valor()->isVisible());
        // The canvas is 600 high, so this asks for the lower half, without fixing how the panes
        // share the height.
        QVERIFY(l.fila(QStringLiteral("vol"))->y() > 300);
        QVERIFY(l.fila(QStringLiteral("i2"))->y() > l.fila(QStringLiteral("vol"))->y());
        // The hide mode leaves no row at all.
        l.prefs.setModeAmagat(ModeAmagat{ModeAmagat::indicadors});
        // The canvas is asked to read its preferences again after the mode has been changed from
        // outside.
        l.c.relegeixPreferencies();
        QVERIFY(l.c.llegendes().isEmpty());
    }

    // A script saved with a new title and colour: its row shows them on the
    // next update of the canvas, though the instance did not change.
    void scriptEditat()
    {
        // The definition lives in a registry shared by the whole process, so the test uses a key
        // of its own and takes it out at the end.
        DefinicioIndicador d;
        d.clau = QStringLiteral("script:llegenda");
        d.nom = d.curt = QStringLiteral("Primer");
        d.sobrePreu = true;
        d.linies
            = {LiniaIndicador(QStringLiteral("p0"), QStringLiteral("Primer"), QStringLiteral("#2962ff"))};
        RegistreScripts::posa(d);
        const Indicador script(QStringLiteral("s1"), d.clau);
        Llenc l({script});
        QVERIFY(l.fila(QStringLiteral("s1")));
        QCOMPARE(l.fila(QStringLiteral("s1"))->etiqueta()->text(), QStringLiteral("Primer"));
        QCOMPARE(l.fila(QStringLiteral("s1"))->dades().color, QColor(QStringLiteral("#2962ff")));
        d.nom = d.curt = QStringLiteral("Segon");
        d.linies = {LiniaIndicador(QStringLiteral("p0"), QStringLiteral("Segon"), QStringLiteral("#f23645"))};
        RegistreScripts::posa(d);
        // The instance passed is identical to the first one. What differs is the registered
        // definition and the calculation version, so a canvas that compared only instances would
        // keep the old title and colour.
        l.posa({script});
        QCOMPARE(l.fila(QStringLiteral("s1"))->etiqueta()->text(), QStringLiteral("Segon"));
        QCOMPARE(l.fila(QStringLiteral("s1"))->dades().color, QColor(QStringLiteral("#f23645")));
        RegistreScripts::treu(d.clau);
    }

    // Each button of a row and what reaches the terminal.
    void accions_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("boto");
        QTest::addColumn<QStringList>("llista"); // ids after, "!" marks hidden
        QTest::addColumn<QString>("ajusta");
        // Lists keep the order of the indicators, not that of the rows: hiding i1 only changes its
        // mark, and i4 was hidden from the start.
        QTest::newRow("amaga") << "i1"
                               << "eye" << QStringList{"vol", "i2", "!i1", "!i4"} << "";
        QTest::newRow("mostra") << "i4"
                                << "eye.slash" << QStringList{"vol", "i2", "i1", "i4"} << "";
        QTest::newRow("treu") << "i2"
                              << "xmark" << QStringList{"vol", "i1", "!i4"} << "";
        // The gear leaves the list alone and sends only the id, through the other signal.
        QTest::newRow("ajustos") << "vol"
                                 << "gearshape" << QStringList{} << "vol";
    }
    // Checks both signals for each button, so an action that also fired the wrong one would be
    // noticed.
    void accions()
    {
        QFETCH(QString, id);
        QFETCH(QString, boto);
        QFETCH(QStringList, llista);
        QFETCH(QString, ajusta);
        Llenc l({Indicador::volumDeSerie(), iRsi, iSma, rsiAmagat});
        QSignalSpy editats(&l.c, &DrawingCanvasView::indicadorsEditats);
        QSignalSpy ajustos(&l.c, &DrawingCanvasView::ajustaIndicador);
        LlegendaIndicador *f = l.fila(id);
        QVERIFY(f);
        // The buttons show only while the row is hovered, so this has to come before the click.
        f->setSobre(true);
        BotoIcona *b = f->botons()->findChild<BotoIcona *>(QStringLiteral("icona:") + boto);
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
        if (llista.isEmpty()) {
            QCOMPARE(editats.size(), 0);
        } else {
            QCOMPARE(editats.size(), 1);
            QStringList ids;
            // The signal carries the whole list as its first argument, so the terminal can replace
            // its own list without working out what changed.
            for (const Indicador &i : editats.at(0).at(0).value<QList<Indicador>>())
                ids << (i.amagat ? QStringLiteral("!") : QString()) + i.id;
            QCOMPARE(ids, llista);
        }
        QCOMPARE(ajustos.size(), ajusta.isEmpty() ? 0 : 1);
        if (!ajusta.isEmpty())
            QCOMPARE(ajustos.at(0).at(0).toString(), ajusta);
    }

    // A hidden oscillator sits in the price column while hidden and goes
    // back to its pane when shown.
    void oscilladorAmagat()
    {
        Llenc l({rsiAmagat});
        QVERIFY(l.fila(QStringLiteral("i4"))->y() < 100);
        QVERIFY(l.fila(QStringLiteral("i4"))->dades().indicador.amagat);
        Indicador visible = rsiAmagat;
        visible.amagat = false;
        l.posa({visible});
        QVERIFY(l.fila(QStringLiteral("i4")));
        QVERIFY(l.fila(QStringLiteral("i4"))->y() > 300);
        QVERIFY(l.fila(QStringLiteral("i4"))->valor()->isVisible());
    }

    // A double click on an over-price line opens its settings; off the
    // line it does not.
    void dobleClicLinia()
    {
        Llenc l({iSma});
        QSignalSpy ajustos(&l.c, &DrawingCanvasView::ajustaIndicador);
        // Taken after the canvas has its size and data, since it turns times and prices into
        // pixels for this exact state.
        const ChartTransform t = l.c.transformActual();
        const auto &calc = l.c.calculats();
        // Takes a time near the end because a moving average has no value until its window has
        // filled.
        const qsizetype k = calc.temps.size() - 10;
        const auto v = calc.valor(QStringLiteral("i1"), QStringLiteral("sma"), calc.temps[k], false);
        QVERIFY(v);
        const auto x = t.x(double(calc.temps[k]));
        QVERIFY(x);
        // Both coordinates are cut to whole pixels, so the point can lie up to a pixel off the
        // line and the hit test must tolerate that.
        const QPoint sobre(int(*x), int(t.y(*v)));
        QCOMPARE(l.c.indicadorSotaPunt(sobre, t), std::optional<QString>(QStringLiteral("i1")));
        // Two complete clicks on the same point, with no double-click event sent by the test.
        // Together they must give exactly one request for settings.
        QTest::mouseClick(&l.c, Qt::LeftButton, {}, sobre);
        QTest::mouseClick(&l.c, Qt::LeftButton, {}, sobre);
        QCOMPARE(ajustos.size(), 1);
        QCOMPARE(ajustos.at(0).at(0).toString(), QStringLiteral("i1"));
        // Sixty pixels lower no line is near, so the hit test must find nothing there.
        QVERIFY(!l.c.indicadorSotaPunt(sobre + QPoint(0, 60), t));
    }
};

QTEST_MAIN(TestLlegendaIndicador)
#include "tst_llegendaindicador.moc"
