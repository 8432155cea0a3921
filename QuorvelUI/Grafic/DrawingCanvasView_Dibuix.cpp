// Drawing with the pointer, and moving, reshaping, selecting and erasing
// drawings: the canvas's pane gesture hands its press, changes and release
// here whenever a drawing tool is active, or when the press hit a drawing.

#include "Grafic/DrawingCanvasView.h"

#include "Client/FallsXarxa.h"
#include "Figures/BarraRapida.h"
#include "Client/CacheImatges.h"
#include "Figures/Menes.h"
#include "Figures/Notes.h"
#include "Figures/PreferenciesCarril.h"
#include "Figures/UnClic.h"
#include "Fonaments/Idioma.h"
#include "Grafic/BarraRapidaView.h"
#include "Grafic/ChartTransform.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QPointer>
#include <QSettings>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <utility>

namespace {

// Reads the monotonic clock, so a change of the system's date or time can't disturb the interval
// isDoubleClick measures. Its zero is arbitrary: only the difference of two readings means
// anything.
double araSegons()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Null for a tool name without an entry, which lets callers give up early. The result points at
// the table's own entry, so it is for use at once and not for keeping.
const Mena *menaDe(const QString &eina)
{
    auto it = menes().constFind(eina);
    return it == menes().constEnd() ? nullptr : &*it;
}

} // namespace

// The tool "lupa" is refused before the table is asked, so it doesn't count as a drawing tool even
// if it has an entry there.
bool DrawingCanvasView::esEinaDeDibuix() const
{
    return m_eina && *m_eina != QLatin1String("lupa") && menaDe(*m_eina);
}

// The sketch lives twice: m_esbosDibuix is the one that grows, and the Figure given to setEsbos is
// the one shown. Changing them through here keeps them in step; the freehand branch of canviDibuix
// is the exception and updates both by hand.
void DrawingCanvasView::posaEsbos(std::optional<EsbosDibuix> e)
{
    m_esbosDibuix = std::move(e);
    setEsbos(m_esbosDibuix ? std::optional<Figure>(m_esbosDibuix->figura()) : std::nullopt);
}

// A pointer move often leaves the ring where it was, so setPuntImant is called only on a real
// change.
void DrawingCanvasView::posaAnell(const std::optional<QPointF> &p)
{
    if (p != m_puntImant)
        setPuntImant(p);
}

// Drops the sketch without adding a drawing and leaves the tool active. Clearing m_gestEnCurs
// makes the next canviDibuix count as a press.
void DrawingCanvasView::cancellaEsbos()
{
    if (!m_esbosDibuix && !m_puntImant)
        return;
    posaEsbos(std::nullopt);
    posaAnell(std::nullopt);
    m_gestEnCurs = false;
    m_gestTanca = false;
    m_puntPremuda.reset();
    m_mesuraAmbShift = false;
}

// Turns a pixel into a chart point and, as a side effect, moves or clears the magnet's ring. An
// empty result tells the caller to leave its drawing as it was.
std::optional<FigurePoint> DrawingCanvasView::puntIAnell(
    QPointF punt, const ChartTransform &t, const std::optional<FigurePoint> &ancora)
{
    // The kind of drawing decides the precision: the open sketch comes first, then the active
    // tool, then the drawing being dragged. The index is checked because the list may have shrunk
    // since the press.
    std::optional<QString> mena;
    if (m_esbosDibuix)
        mena = m_esbosDibuix->mena;
    else if (m_eina)
        mena = m_eina;
    else if (m_dragIndex && *m_dragIndex >= 0 && *m_dragIndex < m_figures->figures().size())
        mena = m_figures->figures().at(*m_dragIndex).mena;
    const bool precisio = esEinaDePrecisio(mena);
    // Cmd (Ctrl here) turns the magnet off for this point; Shift keeps the
    // line to 45-degree steps, except in a measure Shift itself started.
    const ModeImant mode = (m_modificadors & Qt::ControlModifier) ? ModeImant::apagat : m_modeImant;
    const bool recte = (m_modificadors & Qt::ShiftModifier) && !m_mesuraAmbShift;
    const auto r = puntDeDibuix(punt, t, mode, ancora, recte, precisio);
    // The ring is updated before the early return, so a pixel without a point also clears the ring
    // left by the previous one.
    posaAnell(r ? r->anell : std::nullopt);
    if (!r)
        return std::nullopt;
    return r->punt;
}

// Call it once per click, since it records the click it judges. With a window of 0.5 s, clicks on
// one spot at 0, 0.2 and 0.4 s give false, true, false: the second one clears the stored time, so
// the third has nothing to pair with.
bool DrawingCanvasView::isDoubleClick(QPointF a)
{
    const double ara = araSegons();
    bool doble = false;
    if (m_lastClickTime && m_lastClickLocation) {
        const QPointF d = a - *m_lastClickLocation;
        doble = ara - *m_lastClickTime < m_doubleClickWindow && std::hypot(d.x(), d.y()) < distanciaDobleClic;
    }
    // A third quick click starts afresh.
    m_lastClickTime = doble ? std::nullopt : std::optional<double>(ara);
    m_lastClickLocation = a;
    return doble;
}

// Lets go of the tool after a finished drawing, unless the stored setting keeps it. A measure
// started with Shift ignores that setting, and "fluorescent" stays active in either case. The
// setting is read on each call, so a change applies from the next drawing on.
void DrawingCanvasView::donaEina(bool mesura)
{
    const bool mantenir = QSettings().value(clauMantenirEina, false).toBool();
    if ((!mantenir || mesura) && m_eina != QLatin1String("fluorescent"))
        setActiveTool(std::nullopt);
}

// The first call of a gesture does the work of the press at `inici` and then goes on to handle the
// move to `lloc`; later calls only move or extend the sketch.
void DrawingCanvasView::canviDibuix(const QString &tool, QPointF inici, QPointF lloc, const ChartTransform &t)
{
    const Mena *mena = menaDe(tool);
    if (!mena)
        return;
    m_cursor = lloc;
    actualitzaEspelmaSotaCursor(lloc.x(), t);
    // Without a sketch each call counts as a press. One that found no chart point is therefore
    // tried again at the next change, still from `inici`.
    if (!m_esbosDibuix)
        m_gestEnCurs = false;
    if (!m_gestEnCurs) {
        m_gestEnCurs = true;
        m_gestTanca = false;
        // A freehand stroke takes the raw time and price under the pointer, with no magnet, ring
        // or straightening; the other tools go through puntIAnell. Where the pixel has no time
        // there is no point.
        const std::optional<FigurePoint> p = mena->lliure ? [&]() -> std::optional<FigurePoint> {
            const auto temps = t.time(inici.x());
            return temps ? std::optional(FigurePoint{*temps, t.price(inici.y())}) : std::nullopt;
        }()
            : puntIAnell(inici, t, std::nullopt);
        // For a one-point tool this is all the press does: creaEinaDUnPunt reads the point at
        // release, so the drawing lands where the pointer went down, not where it came up.
        m_puntPremuda = p;
        if (mena->punts == 1)
            return;
        if (p) {
            // enPremer gets the current sketch, empty on a first press, and returns the next one
            // with a flag for whether this press closes it. The flag waits in m_gestTanca until
            // fiDibuix, so the last point can still be moved while the button is down.
            auto [esbos, tancat] = EsbosDibuix::enPremer(m_esbosDibuix, tool, *p);
            posaEsbos(std::move(esbos));
            m_gestTanca = tancat;
        }
    } else if (mena->punts == 1) {
        return;
    }
    if (!m_esbosDibuix)
        return;
    if (mena->lliure) {
        const auto temps = t.time(lloc.x());
        if (!temps)
            return;
        // A stroke grows by thousands of samples: the shown copy shares the
        // points, so it is let go first and the sample appended in place,
        // which keeps each move independent of the stroke's length.
        const qsizetype abans = m_esbosDibuix->p.size();
        m_esbos.reset();
        m_esbosDibuix->afegeixMostraPinzell(FigurePoint{*temps, t.price(lloc.y())}, t);
        if (m_esbosDibuix->p.size() == abans)
            m_esbos = m_esbosDibuix->figura();
        else
            setEsbos(m_esbosDibuix->figura());
        return;
    }
    // The move is made on a copy, so a pixel without a chart point leaves the sketch untouched,
    // and posaEsbos then replaces the sketch and its shown figure together.
    EsbosDibuix e = *m_esbosDibuix;
    {
        const auto p = puntIAnell(lloc, t, e.ancora());
        if (!p)
            return;
        e.mouUltim(*p);
    }
    posaEsbos(std::move(e));
}

// Decides at release whether the drawing is finished, by the tool's number of points: one is
// created now, a freehand stroke ends now, zero means an open-ended polygonal that waits for a
// double click, and the rest end on their closing press or, with two points, on a long enough
// drag.
void DrawingCanvasView::fiDibuix(const QString &tool, QPointF inici, QPointF lloc, const ChartTransform &t)
{
    const Mena *mena = menaDe(tool);
    if (!mena)
        return;
    if (mena->punts == 1) {
        creaEinaDUnPunt(tool, t);
        return;
    }
    if (mena->lliure) {
        // A highlighter click that drew no real stroke becomes a point at the press, this time
        // through the magnet. It has to happen before acabaEsbos, which takes the sketch as it
        // finds it.
        if (tool == QLatin1String("fluorescent") && m_esbosDibuix && m_esbosDibuix->esClicFluorescent(t))
            if (const auto p = puntIAnell(inici, t, std::nullopt)) {
                EsbosDibuix e = *m_esbosDibuix;
                e.fesPunt(*p);
                posaEsbos(std::move(e));
            }
        // No release pixel is passed, because the stroke already holds its samples.
        acabaEsbos(std::nullopt, t);
        return;
    }
    if (mena->punts == 0) {
        // Each release is registered as a click here, so a single one leaves the sketch open for
        // more points and the second of a quick pair closes it.
        if (isDoubleClick(lloc))
            tancaPoligonal(lloc, t);
        return;
    }
    if (m_gestTanca) {
        acabaEsbos(lloc, t);
        return;
    }
    // Two ways lead to a two-point drawing: press, drag and release, or two separate clicks.
    // enDeixarAnar tells them apart by the displacement; when it doesn't say to finish, the sketch
    // stays open for the second press.
    const QPointF d = lloc - inici;
    if (mena->punts == 2
        && EsbosDibuix::enDeixarAnar(QSizeF(d.x(), d.y()), true) == EsbosDibuix::Decisio::acaba)
        acabaEsbos(lloc, t);
}

// Needs the point canviDibuix stored at the press and does nothing without it. Opening the editor
// relies on afegeix putting the new drawing last: with three drawings before it, the index is 4 -
// 1 = 3.
void DrawingCanvasView::creaEinaDUnPunt(const QString &tool, const ChartTransform &t)
{
    const Mena *mena = menaDe(tool);
    if (!mena || mena->punts != 1 || !m_puntPremuda)
        return;
    m_figures->afegeix(figuraNova(tool, *m_puntPremuda, t));
    // Drawings that carry text open at once for typing it.
    if (tool == QLatin1String("text") || tool == QLatin1String("taula") || menesNotesAmbText().contains(tool))
        setEditingIndex(int(m_figures->figures().size()) - 1);
    posaAnell(std::nullopt);
    donaEina(false);
}

// Finishes the sketch, with `a` as the pixel of its last point, or none when its points are
// already complete. If acabada gives no figure nothing is added, but the sketch is dropped and the
// tool let go all the same.
void DrawingCanvasView::acabaEsbos(std::optional<QPointF> a, const ChartTransform &t)
{
    if (!m_esbosDibuix)
        return;
    const EsbosDibuix e = *m_esbosDibuix;
    std::optional<FigurePoint> darrer;
    // This must run while the sketch is still set, because puntIAnell takes the kind of drawing
    // from it.
    if (a)
        darrer = puntIAnell(*a, t, e.ancora());
    if (const auto f = e.acabada(darrer, &t))
        m_figures->afegeix(*f);
    posaEsbos(std::nullopt);
    posaAnell(std::nullopt);
    // Kept aside before the reset, since donaEina needs it. The reset can't come earlier either:
    // puntIAnell reads the same flag to decide whether Shift straightens the line.
    const bool mesura = m_mesuraAmbShift;
    m_mesuraAmbShift = false;
    donaEina(mesura);
}

// With a pixel the polygonal is closed from the pointer, without one from the points it already
// has. When no figure results, the sketch is discarded just the same.
void DrawingCanvasView::tancaPoligonal(std::optional<QPointF> aPixel, const ChartTransform &t)
{
    if (!m_esbosDibuix)
        return;
    if (const auto f
        = aPixel ? m_esbosDibuix->poligonalTancada(aPixel, t) : m_esbosDibuix->poligonalDelTeclat())
        m_figures->afegeix(*f);
    posaEsbos(std::nullopt);
    posaAnell(std::nullopt);
    donaEina(false);
}

// ---- moving, selecting and erasing drawings ----

void DrawingCanvasView::startDrag(QPointF a, const ChartTransform &t)
{
    // Cleared before any return, so a press that hits nothing, a locked drawing or the eraser mode
    // leaves no index from an earlier drag, and canviFigura answers false.
    m_dragKind = FigureHit::none();
    m_dragIndex.reset();
    m_baseArrossega.reset();
    if (m_modeCursor == QLatin1String("goma"))
        return;
    const auto sota = figuraSotaPunt(a);
    if (!sota)
        return;
    // While several drawings are being picked, the press only notes its target in
    // m_seleccioDiferida and leaves the selection alone; otherwise the drawing becomes the only
    // one selected.
    if (m_triant && !m_eina) {
        m_seleccioDiferida = sota->first;
    } else {
        m_figures->setMultiples({});
        m_figures->setSeleccionada(sota->first);
    }
    PreferenciesCarril *pref = m_preferencies ? m_preferencies.data() : PreferenciesCarril::compartides();
    const Figure &f = m_figures->figures().at(sota->first);
    // A locked drawing is selected, not moved: the gesture pans.
    if (!f.esMovible(pref->bloquejat()))
        return;
    m_dragKind = sota->second;
    m_dragIndex = sota->first;
    // The state at the press. canviFigura applies the whole displacement to it each time, so small
    // rounding errors don't add up along the drag.
    m_baseArrossega = baseArrossegament(f, t);
}

// True means the gesture belongs to a drawing, even when nothing moved; false means there is no
// drawing to drag. The index is checked on each call, as the list can change during the gesture.
bool DrawingCanvasView::canviFigura(QPointF inici, QPointF lloc, const ChartTransform &t)
{
    if (!m_dragIndex || *m_dragIndex < 0 || *m_dragIndex >= m_figures->figures().size())
        return false;
    const QPointF d = lloc - inici;
    // Keeps a shaky click from moving the drawing: a shift of (2, 2) is about 2.83 pixels and is
    // ignored, (3, 0) moves it. fiSeleccio uses the same limit to tell a click from a drag.
    if (std::hypot(d.x(), d.y()) < 3)
        return true;
    m_cursor = lloc;
    const Figure f = m_figures->figures().at(*m_dragIndex);
    if (m_dragKind.cas == FigureHit::Cas::handle) {
        // Tells which coordinates the handle may change. None means the handle can't move, yet the
        // gesture is still taken.
        const auto eixos = eixosDeNansa(f, m_dragKind.nansa, t);
        if (!eixos)
            return true;
        const auto p = puntIAnell(lloc, t, ancoraDeLaNansa(f, m_dragKind.nansa));
        if (!p)
            return true;
        m_figures->mouNansa(*m_dragIndex, eixos->ex, eixos->ey, p->t, p->preu);
        // The candle follows the time the handle really got, which the magnet may have shifted
        // from the pointer; the pointer's own x serves only when that time has no place on the
        // chart.
        actualitzaEspelmaSotaCursor(t.x(p->t).value_or(lloc.x()), t);
    } else if (m_dragKind.cas == FigureHit::Cas::body && m_baseArrossega) {
        m_figures->substitueix(*m_dragIndex, figuraMoguda(f, *m_baseArrossega, QSizeF(d.x(), d.y()), t));
        actualitzaEspelmaSotaCursor(lloc.x(), t);
    }
    return true;
}

void DrawingCanvasView::fiSeleccio(QPointF inici, QPointF lloc, const ChartTransform &t)
{
    const QPointF d = lloc - inici;
    if (std::hypot(d.x(), d.y()) >= 3) {
        // A drag is not a click, so the stored time is forgotten and a click right after it can't
        // complete a double click.
        m_lastClickTime.reset();
        return;
    }
    if (m_modeCursor == QLatin1String("goma")) {
        // The eraser returns before isDoubleClick, so its clicks are not counted towards a double
        // click.
        if (const auto sota = figuraSotaPunt(lloc))
            m_figures->remove(sota->first);
        return;
    }
    const auto sota = figuraSotaPunt(lloc);
    m_figures->setMultiples({});
    m_figures->setSeleccionada(sota ? std::optional<int>(sota->first) : std::nullopt);
    // A double click opens the selected drawing's editor, or on the empty
    // chart the settings of the indicator whose line is under it.
    if (isDoubleClick(lloc)) {
        // Reads the selection set just above, so the editor opens for the drawing under this click
        // and not for an earlier one.
        if (m_figures->seleccionada())
            setEditingIndex(m_figures->seleccionada());
        else if (const auto id = indicadorSotaPunt(lloc, t))
            Q_EMIT ajustaIndicador(*id);
    }
}

void DrawingCanvasView::actualitzaCursorForma(QPointF a)
{
    // Over a drawing's body, the pointing hand (also in the eraser mode: a
    // click there removes it); over a handle that can move, a cursor along
    // its free axes; over a locked drawing's handle, the pointing hand, as
    // it only selects. Elsewhere the cursor mode's own.
    if (m_eina)
        return;
    const auto sota = figuraSotaPunt(a);
    if (!sota)
        return;
    const QList<Figure> &fs = m_figures->figures();
    if (sota->second.cas != FigureHit::Cas::handle || sota->first < 0 || sota->first >= fs.size()) {
        setCursor(Qt::PointingHandCursor);
        return;
    }
    const Figure &f = fs.at(sota->first);
    PreferenciesCarril *pref = m_preferencies ? m_preferencies.data() : PreferenciesCarril::compartides();
    const auto eixos = f.esMovible(pref->bloquejat()) ? eixosDeNansa(f, sota->second.nansa, transformActual())
                                                      : std::nullopt;
    // An axis of -1 is one the handle can't change: without a price axis it moves sideways,
    // without a time axis up and down. No axes at all covers both the locked drawing and the
    // handle that can't move.
    if (!eixos)
        setCursor(Qt::PointingHandCursor);
    else if (eixos->ey == -1)
        setCursor(Qt::SizeHorCursor);
    else if (eixos->ex == -1)
        setCursor(Qt::SizeVerCursor);
    else
        setCursor(Qt::CrossCursor);
}

// ---- the quick toolbar of the selected drawing ----

void DrawingCanvasView::programaBarraRapida()
{
    // Many requests within one turn of the event loop end in a single update.
    if (m_barraRapidaProgramada)
        return;
    m_barraRapidaProgramada = true;
    QTimer::singleShot(0, this, [this] {
        // Lowered before the update, so a request made while it runs is scheduled and not lost.
        m_barraRapidaProgramada = false;
        actualitzaBarraRapida();
    });
}

void DrawingCanvasView::actualitzaBarraRapida()
{
    const QList<Figure> &fs = m_figures->figures();
    const std::optional<int> sel = m_figures->seleccionada();
    const ChartTransform t = transformActual();
    std::optional<QRectF> caixa;
    // Only one drawing selected, no tool, no editor open.
    if (!m_eina && !m_editant && m_figures->multiples().isEmpty() && sel && *sel >= 0 && *sel < fs.size())
        caixa = BarraRapida::caixaFigura(fs[*sel], t);
    // Also reached when the selected drawing has no box to place the toolbar by.
    if (!caixa) {
        m_barraRapida->hide();
        return;
    }
    m_barraRapida->mostra(fs[*sel], m_tema);
    const QSizeF pane(ampleSubfinestra(), alcadaSubfinestra());
    const QPointF lloc = BarraRapida::posicio(*caixa, pane, !m_barraRapida->barraObert().isEmpty());
    m_barraRapida->move(lloc.toPoint());
    m_barraRapida->show();
    m_barraRapida->raise();
}

// ---- pictures ----

void DrawingCanvasView::setCacheImatges(CacheImatges *c)
{
    m_cacheImatges = c;
}

void DrawingCanvasView::triaImatge()
{
    if (!m_cacheImatges)
        return;
    const QString cami = QFileDialog::getOpenFileName(this, QString(), QString(),
        QStringLiteral("%1 (*.jpg *.jpeg *.png *.webp *.gif *.JPG *.JPEG *.PNG *.WEBP *.GIF)")
            .arg(::tr("Imatges")));
    if (!cami.isEmpty())
        posaImatge(cami, std::nullopt);
}

// The path and centre are taken by value because the coroutine outlives the call: triaImatge and
// dropEvent don't wait for it, and a reference to their temporaries would dangle after the first
// suspension.
QCoro::Task<void> DrawingCanvasView::posaImatge(QString cami, std::optional<QPointF> centre)
{
    if (!m_cacheImatges)
        co_return;
    // The canvas may be destroyed during the upload. Until this pointer has been checked after the
    // wait, only local variables may be touched, which is why the error goes to `text` first and
    // to the member later.
    QPointer<DrawingCanvasView> viu(this);
    QCoro::Task<std::pair<QString, QSize>> pujada = m_cacheImatges->pujaFitxer(cami);
    QString text;
    std::pair<QString, QSize> r;
    try {
        r = co_await std::move(pujada);
    } catch (const CacheImatges::ErrorPujada &e) {
        text = e.text();
    } catch (const std::exception &e) {
        text = textAmable(e);
    }
    if (!viu)
        co_return;
    if (!text.isEmpty()) {
        m_errorImatge = ::tr("Imatge: %@", text);
        Q_EMIT error(m_errorImatge);
        co_return;
    }
    afegeixImatge(r.first, r.second, centre);
}

void DrawingCanvasView::afegeixImatge(const QString &src, QSize pixels, std::optional<QPointF> centre)
{
    const double w = ampleSubfinestra(), h = alcadaSubfinestra();
    const auto noHiCap = [this] {
        m_errorImatge = ::tr("No hi ha lloc per a la imatge");
        Q_EMIT error(m_errorImatge);
    };
    if (w <= 0 || h <= 0) {
        noHiCap();
        return;
    }
    const ChartTransform t = transformActual();
    const QSizeF mida = CacheImatges::midaMostrada(pixels);
    // Turns a centre pixel into the picture's two opposite corners in time and price. A shown size
    // of 200 by 100 around (300, 200) gives (200, 150) and (400, 250). If either corner has no
    // time, there is no place for it.
    const auto ancores = [&](QPointF c) -> std::optional<QList<FigurePoint>> {
        const QPointF a = c - QPointF(mida.width() / 2, mida.height() / 2);
        const QPointF b = c + QPointF(mida.width() / 2, mida.height() / 2);
        const auto ta = t.time(a.x()), tb = t.time(b.x());
        if (!ta || !tb)
            return std::nullopt;
        return QList<FigurePoint>{{*ta, t.price(a.y())}, {*tb, t.price(b.y())}};
    };
    const QPointF mig(w / 2, h / 2);
    // The wanted centre is tried first and the middle of the pane second, so a picture dropped too
    // near an edge without times still gets a place.
    auto p = ancores(centre.value_or(mig));
    if (!p)
        p = ancores(mig);
    if (!p) {
        noHiCap();
        return;
    }
    Figure f;
    f.mena = QStringLiteral("imatge");
    f.p = *p;
    f.src = src;
    m_figures->afegeix(f);
    // Emptied in the same step as the old text is sent, so the signal names the error that is over
    // and isn't sent again for the next picture.
    if (!m_errorImatge.isEmpty())
        Q_EMIT errorSuperat(std::exchange(m_errorImatge, QString()));
}

void DrawingCanvasView::dragEnterEvent(QDragEnterEvent *e)
{
    // Local files only: nothing is fetched from an address dropped here.
    const QMimeData *m = e->mimeData();
    if (m && m->hasUrls())
        for (const QUrl &u : m->urls())
            if (u.isLocalFile()) {
                // Qt delivers the drop only to a widget that accepted the drag on entering.
                e->acceptProposedAction();
                return;
            }
    e->ignore();
}

void DrawingCanvasView::dropEvent(QDropEvent *e)
{
    const QMimeData *m = e->mimeData();
    if (!m || !m->hasUrls()) {
        e->ignore();
        return;
    }
    // The first local file only.
    for (const QUrl &u : m->urls())
        if (u.isLocalFile()) {
            e->acceptProposedAction();
            // The drop position becomes the picture's centre, not its corner.
            posaImatge(u.toLocalFile(), e->position());
            return;
        }
    e->ignore();
}
