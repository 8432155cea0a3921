// The terminal's bar replay (its floating bar over the bottom of the chart
// and the choice of the start bar on the canvas), the symbol card behind
// the status line's share button, and the terminal's answers to the top
// bar's and the tool rail's actions.

#include "Terminal/TerminalView.h"
#include "Figures/PreferenciesCarril.h"

#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"
#include "Terminal/BarraReplay.h"
#include "Grafic/DrawingCanvasView.h"
#include "Terminal/EinesTerminal.h"
#include "Grafic/FotoGrafic.h"
#include "Terminal/LiniaEstat.h"
#include "Terminal/OrdresBarra.h"
#include "Terminal/TargetaSimbol.h"
#include "Terminal/TextosReplay.h"

#include <QDateTime>
#include <QEvent>
#include <QPointer>
#include <QSettings>
#include <QTimeZone>

// Keeps the replay bar over the bottom of the current canvas (the canvas is
// made anew on every switch) and the canvas's start-bar choice in step with
// the replay.
class ReplayTerminal : public QObject {
public:
    explicit ReplayTerminal(TerminalView *v)
        : QObject(v)
        , m_v(v)
    {
        QWidget *bloc = v->barraReplay()->parentWidget();
        m_barra = new BarraReplay(bloc);
        m_barra->setObjectName(QStringLiteral("barraReplayView"));
        m_barra->setTema(v->temaAplicada());
        m_barra->enllaca(v->grafic());
        m_barra->hide();
        connect(v->grafic(), &TerminalGrafic::replayCanviat, this, &ReplayTerminal::segueix);
        connect(
            v->estat(), &CarregaGrafic::temaCanviat, this, [this] { m_barra->setTema(m_v->temaAplicada()); });
        connect(v, &TerminalView::canvasRefet, this, [this](DrawingCanvasView *c) {
            c->installEventFilter(this);
            segueix();
        });
        if (v->canvas())
            v->canvas()->installEventFilter(this);

        m_boto = new BotoComparteixSimbol([this]() { return m_v->targetaSimbol(); },
            [this] {
                return nomFotoGrafic(
                    m_v->simbol(), m_v->marc(), QDateTime::currentDateTime(), QTimeZone::systemTimeZone());
            });
        connect(m_boto, &BotoComparteixSimbol::errorDesant, v, [v](const QString &t) { v->setError(t); });
        v->liniaEstat()->setBotoComparteix(m_boto);
        segueix();
    }

    BarraReplay *barra() const { return m_barra; }
    BotoComparteixSimbol *boto() const { return m_boto; }

    void segueix()
    {
        const auto &r = m_v->grafic()->replay();
        if (DrawingCanvasView *c = m_v->canvas())
            c->setTriantEspelma(r && r->triant);
        m_barra->setVisible(r.has_value());
        if (r)
            coloca();
        else {
            m_esquerra.reset();
            m_dalt.reset();
        }
    }

    // Centred over the chart, 34 points above its bottom edge and at least
    // 8 points in from its sides; the narrow form on a narrow chart, and on
    // a chart too narrow for the wide form with its result line. Once
    // placed, its top left corner stays while the replay runs on the same
    // chart area: a bar re-centred as its texts change would move the button
    // the user is about to click. It is placed with room for the result line
    // that the first trade adds at the end of the wide form (the narrow form
    // keeps a row for it), so that line appears without moving the bar.
    void coloca()
    {
        DrawingCanvasView *c = m_v->canvas();
        if (!c || !m_barra->isVisible())
            return;
        const QRect g = c->geometry();
        if (g != m_area || m_v->estret() != m_estretTerminal) {
            m_esquerra.reset();
            m_dalt.reset();
        }
        m_area = g;
        m_estretTerminal = m_v->estret();
        const QSize lloc(std::max(0, g.width() - 16), g.height());
        if (!m_esquerra) {
            bool estreta = m_estretTerminal;
            if (!estreta) {
                m_barra->setCompacte(false);
                estreta = m_barra->midaAmbResultat().width() > lloc.width();
            }
            m_barra->setCompacte(estreta);
        }
        const QSize mida = m_barra->sizeHint().boundedTo(lloc);
        const QSize previst = m_barra->midaAmbResultat().boundedTo(lloc);
        m_barra->resize(mida);
        // A bar grown past the chart's edge moves only as far as it must.
        int x = std::max(g.left() + 8,
            std::min(g.left() + (g.width() - mida.width()) / 2, g.right() + 1 - 8 - previst.width()));
        if (m_esquerra)
            x = std::max(g.left() + 8, std::min(*m_esquerra, g.right() + 1 - 8 - mida.width()));
        int y = g.bottom() + 1 - 34 - previst.height();
        if (m_dalt)
            y = std::min(*m_dalt, g.bottom() + 1 - 8 - mida.height());
        m_esquerra = x;
        m_dalt = y;
        m_barra->move(x, y);
        m_barra->raise();
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (m_solt)
            return false;
        if (o == m_v->canvas() && (e->type() == QEvent::Resize || e->type() == QEvent::Move))
            coloca();
        return QObject::eventFilter(o, e);
    }

public:
    // The view is being taken down: the canvases it made (the current one
    // and any replaced one not yet deleted) may still send their last events,
    // and none of them may reach the half-destroyed view.
    void solta()
    {
        m_solt = true;
        m_v->grafic()->disconnect(this);
        m_v->estat()->disconnect(this);
        m_v->disconnect(this);
    }

private:
    TerminalView *m_v;
    bool m_solt = false;
    BarraReplay *m_barra = nullptr;
    BotoComparteixSimbol *m_boto = nullptr;
    std::optional<int> m_esquerra; // the bar's left edge while a replay runs
    std::optional<int> m_dalt; // and its top edge
    bool m_estretTerminal = false; // the terminal's narrow layout when it was placed
    QRect m_area; // the chart area it was placed over
};

void TerminalView::construeixReplay()
{
    m_replayTerminal = new ReplayTerminal(this);
}

BarraReplay *TerminalView::barraReplayView() const
{
    return m_replayTerminal->barra();
}

BotoComparteixSimbol *TerminalView::botoComparteix() const
{
    return m_replayTerminal->boto();
}

void TerminalView::alternaReplay()
{
    TerminalGrafic *g = grafic();
    if (!g->replay()) {
        if (g->candles().size() < 2)
            return;
        // A drawing tool would take the click that chooses the start bar.
        setActiveTool(std::nullopt);
    }
    g->alternaReplay();
}

std::optional<double> TerminalView::preuDeDebo()
{
    return ::preuDeDebo(grafic()->replay(), grafic()->candles());
}

QCoro::Task<std::optional<TargetaFeta>> TerminalView::targetaSimbol()
{
    QPointer<TerminalView> viu(this);
    // Everything the wait needs is made before it: GCC 12 mishandles
    // temporaries that live across a co_await.
    std::function<void(std::exception_ptr)> onError = [viu](std::exception_ptr e) {
        if (viu)
            viu->anota(e);
    };
    QCoro::Task<DadesTargetaSimbol> dades = reuneixDadesTargeta(&api(), simbol(), marc(),
        grafic()->decimals(), grafic()->candles(), m_estat.infoSimbol(), std::move(onError));
    const DadesTargetaSimbol d = co_await std::move(dades);
    if (!viu)
        co_return std::nullopt;
    co_return targetaDe(d);
}

void TerminalView::triaTipusGrafic(TipusGrafic tipus)
{
    OpcionsGrafic o = m_estat.opcions();
    const auto canvi = EinesTerminal::triaTipusGrafic(o, tipus);
    m_estat.setOpcions(o);
    if (desaOpcioGrafic)
        desaOpcioGrafic(canvi);
}

void TerminalView::fesFoto(AccioFoto accio)
{
    // A snapshot that cannot be made says so: the button must never look dead.
    const auto noEsPot = [this] { setError(::tr("No s'ha pogut fer la foto del gràfic")); };
    const auto captura = capturaGrafic(m_canvas);
    if (!captura) {
        noEsPot();
        return;
    }
    const auto &info = m_estat.infoSimbol();
    const QString titol = titolFoto(simbol(), info ? std::optional(info->curt) : std::nullopt, marc(),
        QDateTime::currentDateTime(), QLocale());
    const auto foto = fotoGrafic(*captura, titol, TemaLlenc(temaAplicada()), adrecaWebProducte());
    const auto png = foto ? pngDe(*foto) : std::nullopt;
    if (!png) {
        noEsPot();
        return;
    }
    if (accio == AccioFoto::copia) {
        copiaFoto(*foto, *png);
        return;
    }
    QPointer<TerminalView> viu(this);
    desaFoto(
        this, *png,
        nomFotoGrafic(simbol(), marc(), QDateTime::currentDateTime(), QTimeZone::systemTimeZone()),
        [viu](const QString &error) {
            if (viu)
                viu->setError(error);
        },
        triaFitxerFoto);
}

AccionsBarra TerminalView::accionsBarra()
{
    QPointer<TerminalView> v(this);
    // Timeframe edits, themes, indicators, alerts and the settings sheet are
    // answered by the parts that own that state; they fill their entries.
    AccionsBarra a;
    a.onSelectMarc = [v](const QString &m) {
        if (v)
            v->seleccionaMarc(m);
    };
    a.onCerca = [v] {
        if (v)
            v->setMostraCerca(true);
    };
    a.onDesfes = [v] {
        if (v)
            v->figureStore()->desfes();
    };
    a.onRefes = [v] {
        if (v)
            v->figureStore()->refes();
    };
    a.onEsborraTot = [v] {
        if (v)
            v->figureStore()->buida();
    };
    a.preuActual = [v]() -> std::optional<double> { return v ? v->preuDeDebo() : std::nullopt; };
    a.onFoto = [v](AccioFoto f) {
        if (v)
            v->fesFoto(f);
    };
    a.onReplay = [v] {
        if (v)
            v->alternaReplay();
    };
    a.onTipusGrafic = [v](TipusGrafic t) {
        if (v)
            v->triaTipusGrafic(t);
    };
    // No "Menu" action: the shell that owns the terminal gives it none, and
    // a button that does nothing would only mislead.
    a.onAmagaMenu = [v] {
        if (v)
            Q_EMIT v->amagaMenu();
    };
    completaAccionsBarra(a);
    return a;
}

AccionsCarril TerminalView::accionsCarril()
{
    QPointer<TerminalView> v(this);
    AccionsCarril a;
    a.activeTool = [v]() -> std::optional<QString> { return v ? v->activeTool() : std::nullopt; };
    a.setActiveTool = [v](const std::optional<QString> &e) {
        if (v)
            v->setActiveTool(e);
    };
    a.modeImant = [] { return EinesTerminal::modeImant(QSettings()); };
    a.onImant = [v] {
        QSettings s;
        EinesTerminal::passaImant(s);
        if (v && v->canvas())
            v->canvas()->setModeImant(EinesTerminal::modeImant(s));
    };
    a.mantenir = [] { return EinesTerminal::mantenirEina(QSettings()); };
    a.onMantenir = [] {
        QSettings s;
        EinesTerminal::alternaMantenir(s);
    };
    a.hiHaFigures = [v] { return v && !v->figureStore()->figures().isEmpty(); };
    a.onEsborraTot = [v] {
        if (v)
            v->figureStore()->buida();
    };
    a.onArbre = [v] {
        if (v)
            v->alternaArbre();
    };
    a.arbreObert = [v] { return v && v->arbreObert(); };
    a.onFavorits = [] {
        PreferenciesCarril *p = PreferenciesCarril::compartides();
        p->setFavoritsVisibles(!p->favoritsVisibles());
    };
    a.favoritsVisibles = [] { return PreferenciesCarril::compartides()->favoritsVisibles(); };
    return a;
}

void TerminalView::soltaReplay()
{
    if (m_replayTerminal)
        m_replayTerminal->solta();
}
