// The terminal's top bar: what it shows, kept in step with the terminal's
// state, and the terminal's answers to the bar's actions that belong to
// the saving of timeframes and themes, alerts and the layout.

#include "Terminal/TerminalView.h"

#include "Client/CacheImatges.h"
#include "Client/QuorvelAPI.h"
#include "Figures/EditorFigura.h"
#include "Figures/FigureStore.h"
#include "Figures/MenuPlantilla.h"
#include "Figures/PintorFigura.h"
#include "Grafic/DrawingCanvasView.h"
#include "Ordres/Avisos.h"
#include "Terminal/AjustosGraficView.h"
#include "Terminal/BarraView.h"
#include "Terminal/DesaTerminal.h"
#include "Terminal/OrdresBarra.h"
#include "Terminal/PlantillesStore.h"

#include <QCoroTask>
#include <QLayout>
#include <QPointer>

namespace {

// Adds a timeframe and tells the caller how it went. The arguments are taken by value because a
// coroutine's frame outlives the call that started it, and references to the caller's variables
// could dangle across the wait.
QCoro::Task<void> afegeixIAvisa(QPointer<MarcsTerminal> m, QString codi, std::function<void(bool)> fet)
{
    // With no timeframe object left the answer is still given, as false, so a caller waiting on
    // `fet` isn't left hanging.
    if (!m) {
        if (fet)
            fet(false);
        co_return;
    }
    QCoro::Task<bool> accio = m->afegeixMarc(std::move(codi));
    // After this wait only `fet` and the result are used, both held in this frame; `m` isn't read
    // again, since it may have become null in the meantime.
    const bool pres = co_await std::move(accio);
    if (fet)
        fet(pres);
}

// The canvas's source of pictures: the terminal's cache.
class FontCache final : public FontImatges {
public:
    explicit FontCache(CacheImatges *c)
        : m_c(c)
    {
    }
    std::optional<QImage> imatge(const QString &src) override { return m_c->imatge(src); }

private:
    CacheImatges *m_c;
};

} // namespace

// Refreshes the bar from the terminal's state on each change that can
// alter what it shows; the bar itself skips inputs that did not change.
class BarraTerminal : public QObject {
public:
    // The view must already have its top bar with a layout, its chart state and its
    // `desaTerminal()`, because all of them are used here unchecked. The view's own pointer to
    // this object is set only once the constructor returns, so code run from here must use the
    // members and not accessors such as `cacheImatges()`.
    explicit BarraTerminal(TerminalView *v)
        : QObject(v)
        , m_v(v)
    {
        m_barra = new BarraView(v->accionsBarra(), v->barraSuperior());
        v->barraSuperior()->layout()->addWidget(m_barra);
        const auto refresca = [this] { refresca_(); };
        CarregaGrafic *e = v->estat();
        connect(e, &CarregaGrafic::temaCanviat, this, refresca);
        connect(e, &CarregaGrafic::marcCanviat, this, refresca);
        connect(e, &CarregaGrafic::simbolCanviat, this, refresca);
        connect(e, &CarregaGrafic::marcsCanviats, this, refresca);
        connect(e, &CarregaGrafic::opcionsCanviades, this, refresca);
        connect(v->grafic(), &TerminalGrafic::replayCanviat, this, refresca);
        connect(v->grafic(), &TerminalGrafic::candlesCanviades, this, refresca);
        // Undo, redo and whether there are drawings are all read from the figure store, so this
        // one signal keeps the three flags current.
        connect(v->figureStore(), &FigureStore::figuresChanged, this, refresca);
        connect(v, &TerminalView::disposicioCanviada, this, refresca);
        connect(v->desaTerminal()->marcs(), &MarcsTerminal::temesCanviats, this, refresca);
        connect(v, &TerminalView::ajustosObertsChanged, this, &BarraTerminal::segueixAjustos);
        // The signals report only later changes, so the first fill is done by hand.
        refresca_();

        // Pictures on the chart: one cache for the terminal's life, handed
        // to every canvas it makes.
        m_imatges = new CacheImatges(&v->api(), this);
        m_font = std::make_unique<FontCache>(m_imatges);
        connect(m_imatges, &CacheImatges::sessioCaducada, v, &TerminalView::sessioCaducada);
        // Pictures arrive after the paint that asked for them. The canvas is looked up on arrival,
        // not captured, because a symbol or timeframe switch may have replaced it.
        connect(m_imatges, &CacheImatges::imatgeArribada, this, [this] {
            if (m_v->canvas())
                m_v->canvas()->update();
        });
        // Later canvases come through the signal; one that already exists was announced before
        // this connection and is prepared directly below.
        connect(v, &TerminalView::canvasRefet, this, &BarraTerminal::preparaCanvas);
        if (v->canvas())
            preparaCanvas(v->canvas());
    }

    CacheImatges *imatges() const { return m_imatges; }

    // Runs once per canvas: a second run on the same one would double its error connections. Those
    // connections end with the canvas, so a replaced canvas needs no clean-up here.
    void preparaCanvas(DrawingCanvasView *c)
    {
        c->setImatges(m_font.get());
        c->setCacheImatges(m_imatges);
        QPointer<TerminalView> viu(m_v);
        // The entries are built when the menu is filled, and `entradesPlantilla` dereferences the
        // view at once, hence the check before the call.
        c->setMenuPlantilla([viu](QMenu *menu, const QUuid &id) {
            if (viu)
                ompleMenuPlantilla(menu, entradesPlantilla(viu, id));
        });
        connect(c, &DrawingCanvasView::error, this, [viu](const QString &t) {
            if (viu)
                viu->setError(t);
        });
        // Only the canvas's own line goes: another failure shown since stays.
        connect(c, &DrawingCanvasView::errorSuperat, this, [viu](const QString &t) {
            // Compares texts: if the canvas reported A and another operation then put B in the
            // badge, the end of A leaves B standing.
            if (viu && viu->grafic()->error() == t)
                viu->setError(std::nullopt);
        });
    }

    // The context menu's templates for the drawing `id` of the terminal's
    // store: it is found again by id whenever an item runs.
    static EntradesMenuPlantilla entradesPlantilla(QPointer<TerminalView> viu, QUuid id)
    {
        QPointer<FigureStore> fs = viu->figureStore();
        // Positions shift as the list changes: a drawing at index 3 is at 2 once an earlier one is
        // removed, so a stored index could hit the wrong drawing. A result also implies that the
        // store is alive, which the callers below rely on when they dereference `fs`.
        const auto index = [fs, id]() -> std::optional<int> {
            if (!fs)
                return std::nullopt;
            const QList<Figure> &l = fs->figures();
            for (int i = 0; i < l.size(); ++i)
                if (l[i].id == id)
                    return i;
            return std::nullopt;
        };
        const auto figura = [fs, index]() -> std::optional<Figure> {
            const auto i = index();
            return i ? std::optional(fs->figures().at(*i)) : std::nullopt;
        };
        EntradesMenuPlantilla e;
        e.plantilles = viu->estat()->plantillesStore();
        e.figura = figura;
        e.escriu = [fs, index](const Figure &f) {
            const auto i = index();
            // Writing back an identical drawing would replace the store's list for nothing.
            if (!i || fs->figures().at(*i) == f)
                return;
            QList<Figure> l = fs->figures();
            l[*i] = f;
            fs->setFigures(l);
        };
        e.onDemanaNom = [viu, fs, index, figura] {
            if (!viu)
                return;
            if (const auto i = index())
                fs->setSelected(*i);
            // The name is given later, when the store may be gone, so it is held weakly and
            // checked again along with the drawing; if either is missing nothing is saved.
            QPointer<PlantillesStore> store = viu->estat()->plantillesStore();
            // The style saved is the drawing's as it is when "Desa" is pressed.
            obreNomPlantilla(viu, [store, figura](const QString &nom) {
                const auto f = figura();
                if (store && f)
                    store->desa(f->mena, nom, EditorFigura::estilPlantilla(*f));
            });
        };
        return e;
    }

    BarraView *barra() const { return m_barra; }
    AjustosGraficView *ajustos() const { return m_ajustos; }

    // The settings sheet edits the terminal's live options and colours; each
    // change is saved after the terminal's pause.
    void segueixAjustos()
    {
        TerminalView *v = m_v;
        // Brings the sheet in line with the flag, in both directions. When the user closes the
        // sheet, `finished` clears the flag, which leads back here; the round ends because
        // `setAjustosOberts` ignores a value it already has.
        if (!v->ajustosOberts()) {
            if (m_ajustos)
                m_ajustos->close();
            return;
        }
        if (m_ajustos)
            return;
        QPointer<TerminalView> viu(v);
        AjustosGrafic::Vincles vincles;
        // Each pair reads and writes the terminal's state directly, so the sheet keeps no separate
        // copy to reconcile. Should the view be gone, reads give default values and writes do
        // nothing.
        vincles.opcions = {[viu] { return viu ? viu->estat()->opcions() : OpcionsGrafic(); },
            [viu](const OpcionsGrafic &o) {
                if (viu)
                    viu->estat()->setOpcions(o);
            }};
        vincles.colors = {[viu] {
                              return viu
                                  ? viu->desaTerminal()->marcs()->colorsTemaActuals(viu->estat()->opcions())
                                  : TemaColors();
                          },
            [viu](const TemaColors &c) {
                if (viu)
                    viu->desaTerminal()->marcs()->setColorsTema(c);
            }};
        vincles.onCanviOpcio = [viu](const AjustosGrafic::Canvis &c) {
            // The save function is optional, and calling an empty std::function throws.
            if (viu && viu->desaOpcioGrafic)
                viu->desaOpcioGrafic(c);
        };
        vincles.onCanviColors = [viu](const TemaColors &c) {
            if (viu)
                viu->desaTerminal()->desa()->desaColorsTema(c);
        };
        m_ajustos = new AjustosGraficView(std::move(vincles), v);
        m_ajustos->setAttribute(Qt::WA_DeleteOnClose);
        // `finished` comes however the dialog is dismissed, so the flag can't stay set with no
        // sheet showing.
        connect(m_ajustos, &QDialog::finished, this, [viu] {
            if (viu)
                viu->setAjustosOberts(false);
        });
        m_ajustos->open();
    }

    // Cuts the signals from the terminal's state to this object. As a child of the view it is
    // destroyed only after the view's own members, so a signal sent while those go down would
    // otherwise run `refresca_` on state already destroyed. It must be called while
    // `desaTerminal()` still exists.
    void solta()
    {
        m_v->estat()->disconnect(this);
        m_v->grafic()->disconnect(this);
        m_v->figureStore()->disconnect(this);
        m_v->desaTerminal()->marcs()->disconnect(this);
        m_v->disconnect(this);
    }

private:
    // Builds the bar's whole input afresh from current state and changes nothing in the terminal,
    // so it can run on any signal and in any order. A new field needs a line here and, in the
    // constructor, a connection to a signal that reports its change.
    void refresca_()
    {
        TerminalView *v = m_v;
        MarcsTerminal *marcs = v->desaTerminal()->marcs();
        const OpcionsGrafic &o = v->estat()->opcions();
        DadesBarra d;
        d.tema = v->temaAplicada();
        d.marc = v->marc();
        d.simbol = v->simbol();
        d.barra = v->estat()->barraMarcs();
        d.propis = v->estat()->propisMarcs();
        d.temes = marcs->temes().temes();
        d.temesPropis = marcs->temes().propis();
        d.paletesTema = marcs->temes().paletes();
        d.colorsTema = marcs->colorsTemaPerEditar(o);
        d.mostraLlista = v->mostraLlista();
        d.calaixObert = v->calaixVisible();
        d.indicadors = o.indicadors;
        d.potDesfer = v->figureStore()->potDesfer();
        d.potRefer = v->figureStore()->potRefer();
        d.hiHaFigures = !v->figureStore()->figures().isEmpty();
        d.decimals = v->grafic()->decimals();
        d.replayActiu = v->grafic()->replay().has_value();
        d.tipusGrafic = o.tipusGrafic;
        m_barra->setDades(d);
    }

    TerminalView *m_v;
    BarraView *m_barra = nullptr;
    // Clears itself when the closed dialog is deleted, which lets the next opening build a new
    // one.
    QPointer<AjustosGraficView> m_ajustos;
    CacheImatges *m_imatges = nullptr;
    // Members are destroyed before a QObject's children, so this adapter goes before the cache it
    // points to.
    std::unique_ptr<FontCache> m_font;
};

void TerminalView::construeixBarra()
{
    // The view owns the object as its parent. Calling this twice would put a second bar in the
    // layout.
    m_barraTerminal = new BarraTerminal(this);
}

void TerminalView::soltaBarra()
{
    // The pointer stays set afterwards, so the accessors below keep answering; only the updates
    // stop.
    if (m_barraTerminal)
        m_barraTerminal->solta();
}

CacheImatges *TerminalView::cacheImatges() const
{
    return m_barraTerminal ? m_barraTerminal->imatges() : nullptr;
}

AjustosGraficView *TerminalView::ajustosView() const
{
    // Null in two cases: before the bar is built, and while no settings sheet exists.
    return m_barraTerminal ? m_barraTerminal->ajustos() : nullptr;
}

BarraView *TerminalView::barraView() const
{
    return m_barraTerminal ? m_barraTerminal->barra() : nullptr;
}

// Sets only the handlers below and leaves the other fields of `a` as they came. The handlers may
// outlive the view, so each holds it weakly.
void TerminalView::completaAccionsBarra(AccionsBarra &a)
{
    QPointer<TerminalView> v(this);
    // Resolved each time an action runs, not now, so it doesn't matter whether `desaTerminal()`
    // exists yet when the actions are put together.
    const auto marcs
        = [v]() -> MarcsTerminal * { return v && v->desaTerminal() ? v->desaTerminal()->marcs() : nullptr; };
    a.onFavorit = [marcs](const QString &c) {
        if (MarcsTerminal *m = marcs())
            m->marcaFavorit(c);
    };
    a.onAfegeixMarc = [marcs](const QString &c, std::function<void(bool)> fet) {
        // Unlike its neighbours, this action reports back: with no timeframe object it answers
        // false instead of silently doing nothing.
        afegeixIAvisa(marcs(), c, std::move(fet));
    };
    a.onTreuMarc = [marcs](const QString &c) {
        if (MarcsTerminal *m = marcs())
            m->treuMarc(c);
    };
    a.onTema = [marcs](const QString &nom, const std::optional<TemaColors> &c) {
        if (MarcsTerminal *m = marcs())
            m->aplicaTema(nom, c);
    };
    a.onDesaTema = [marcs](const QString &nom, const QString &abans, const TemaColors &c) {
        if (MarcsTerminal *m = marcs())
            m->desaTema(nom, abans, c);
    };
    a.onEsborraTema = [marcs](const QString &nom) {
        if (MarcsTerminal *m = marcs())
            m->esborraTema(nom);
    };
    a.onIndicadors = [v](const QList<Indicador> &llista) {
        if (v)
            v->indicadors()->actualitzaIndicadors(llista);
    };
    a.onNovaAlarma = [v](double preu, const QString &nota) {
        if (!v)
            return;
        // No symbol is passed: `posaAvis` takes the one on screen at this moment, and the last
        // candle's close as the current price, or 0 without candles.
        v->posaAvis(preu, nota);
    };
    a.onAjustos = [v] {
        if (v)
            v->setAjustosOberts(true);
    };
    a.onMostraLlista = [v](bool b) {
        if (v)
            v->setMostraLlista(b);
    };
    a.onCalaixObert = [v](bool b) {
        if (v)
            v->setCalaixVisible(b);
    };
}

void TerminalView::setAjustosOberts(bool b)
{
    if (m_ajustosOberts == b)
        return;
    // Stored before the signal, because `segueixAjustos` reads the flag back while the signal is
    // being delivered.
    m_ajustosOberts = b;
    Q_EMIT ajustosObertsChanged();
}
