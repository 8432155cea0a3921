/*
 * Paints a treemap of sectors, industries and companies, with live changes, fading flashes and a
 * tooltip under the pointer. The boxes and their labels go into a cached image, and flashes,
 * rounded corners, hover frame and tooltip are drawn over it at each paint. The setters compare
 * the new state with the old, note which boxes of the image are stale and ask for a repaint; the
 * image itself is brought up to date during the next paint. While a flash fades, a clock paces the
 * frames and gathers the areas that changed. The box rectangles run parallel to the list of boxes
 * and are recomputed whenever the list or the widget's size changes.
 */
#include "Pantalles/Mercats/TreemapMapa.h"

#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/LletraXifres.h"
#include "Kit/OmpleEnBandes.h"
#include "Mercats/ColorsMapa.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QtMath>

#include <cmath>

namespace {

const QColor fonsMapa(27, 29, 36);
const QColor colorSector(170, 178, 191);
const QColor colorIndustria(121, 129, 141);
const QColor flaixPuja(125, 255, 180);
const QColor flaixBaixa(255, 164, 156);
const QColor fonsPista(16, 19, 24);
const QColor textPista(240, 241, 243);
const QColor secundariPista(153, 160, 171);
const QColor pistaNegatiu(246, 134, 124);
const QColor pistaPositiu(95, 211, 154);

constexpr double amplePadPista = 11;
constexpr double altPadPista = 8;

// The pixels of a box: its edges rounded to the pixel grid. Whole-pixel
// fills take the painter's fast path.
QRect pixels(const QRectF &r)
{
    // QRect's second corner is inclusive, hence the -1. Edges at 10.4 and 20.6 give pixels 10 to
    // 20, and a neighbour starting at 20.6 begins at pixel 21, so boxes that share an edge neither
    // overlap nor leave a gap.
    return QRect(
        QPoint(qRound(r.left()), qRound(r.top())), QPoint(qRound(r.right()) - 1, qRound(r.bottom()) - 1));
}

QColor colorDe(const RGB &c)
{
    return QColor(c.r, c.g, c.b);
}

QColor amb(QColor c, double opacitat)
{
    c.setAlphaF(float(std::clamp(opacitat, 0.0, 1.0)));
    return c;
}

QFont lletraMapa(double mida, QFont::Weight pes, bool xifres = false)
{
    // Fixed sizes: the map is a picture whose labels follow its boxes, not
    // the user's text size. In pixels, as the boxes and the labels' offsets
    // are: as points the texts come out a third taller and run into each
    // other and into the headers.
    QFont f = xifres ? lletraXifres(nullptr, mida, pes) : ::lletra(mida, pes);
    // Qt rejects a pixel size of zero or less, so tiny sizes stop at 1.
    f.setPixelSize(std::max(1, int(std::lround(mida))));
    return f;
}

// One line of the tooltip: its text, font and colour.
struct LiniaPista {
    QString text;
    QFont font;
    QColor color;
};

} // namespace

TreemapMapa::TreemapMapa(const Entorn *entorn, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_rellotge(new QTimer(this))
{
    // Without tracking, move events would come only with a button held, and the tooltip could not
    // follow the pointer.
    setMouseTracking(true);
    // Qt does not clear the background before a paint, so each paint must cover its whole area.
    // That is why the corners are filled with the window's colour rather than left out.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // About 30 frames a second while a flash fades; the clock is stopped the rest of the time.
    m_rellotge->setInterval(33);
    connect(m_rellotge, &QTimer::timeout, this, &TreemapMapa::batega);
}

// The time in seconds, from the replaceable `rellotge` if one is set. The start time of each flash
// must come from the same clock, since ages are plain differences.
double TreemapMapa::ara() const
{
    return rellotge ? rellotge() : double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

bool TreemapMapa::animant() const
{
    return m_rellotge->isActive();
}

void TreemapMapa::setCaixes(const QList<Caixa> &caixes, double escala)
{
    // NaN never equals itself: a NaN scale always repaints, which is harmless.
    if (caixes == m_caixes && escala == m_escala)
        return;
    m_caixes = caixes;
    m_escala = escala;
    // Maps a ticker to the index of its box, for company boxes with a non-empty ticker. If a
    // ticker appears twice, the later box takes the entry.
    m_perTiquer.clear();
    for (qsizetype k = 0; k < m_caixes.size(); ++k)
        if (m_caixes[k].tipus == QLatin1String("empresa") && m_caixes[k].ticker
            && !m_caixes[k].ticker->isEmpty())
            m_perTiquer.insert(*m_caixes[k].ticker, k);
    // The order matters: the rectangles must fit the new list before the pointer is tested against
    // them, and the old hover index must be dropped before posaRatoli uses it to measure the
    // previous tooltip.
    recalculaRects();
    m_sobre = -1;
    posaRatoli(m_ratoli);
    invalidaImatge();
}

void TreemapMapa::setCanvis(const QHash<QString, double> &canvis)
{
    if (canvis == m_canvis)
        return;
    // Only the boxes whose change moved are drawn again; past a quarter of
    // them, the whole map is.
    QList<qsizetype> moguts;
    const auto marca = [&](const QString &t) {
        if (const auto it = m_perTiquer.constFind(t); it != m_perTiquer.constEnd())
            moguts.append(*it);
    };
    // The negated equality also counts a NaN as changed, since it never equals itself.
    for (auto it = canvis.begin(); it != canvis.end(); ++it)
        if (const auto abans = m_canvis.constFind(it.key());
            abans == m_canvis.constEnd() || !(*abans == it.value()))
            marca(it.key());
    // A ticker that is gone from the live changes falls back to its box's own change, so it has to
    // be drawn again too.
    for (auto it = m_canvis.begin(); it != m_canvis.end(); ++it)
        if (!canvis.contains(it.key()))
            marca(it.key());
    m_canvis = canvis;
    // Boxes still waiting from earlier calls count as well. With 400 boxes, up to 100 stale ones
    // are redrawn one by one, and the 101st turns it into a full redraw. If a full redraw is
    // already due, single boxes are not tracked.
    if (m_baseSencera || m_brutes.size() + moguts.size() > m_caixes.size() / 4) {
        m_baseSencera = true;
        m_brutes.clear();
        actualitzaCaixes({rect()});
        return;
    }
    QList<QRect> zona;
    for (const qsizetype k : moguts)
        zona.append(m_rects[k].toAlignedRect().adjusted(-1, -1, 1, 1));
    m_brutes += moguts;
    // The tooltip quotes the change of the hovered box, so its area is refreshed along with the
    // boxes.
    if (m_sobre >= 0)
        zona.append(rectPista().toAlignedRect().adjusted(-1, -1, 1, 1));
    if (!zona.isEmpty())
        actualitzaCaixes(zona);
}

void TreemapMapa::actualitzaCaixes(const QList<QRect> &rects)
{
    // While flashes fade, what changed is painted with the next frame of
    // the flash clock: a burst of live data adds no frames of its own.
    if (m_rellotge->isActive()) {
        // Past 48 gathered rectangles the list is given up for a flag that repaints everything.
        // batega empties both with its next frame.
        if (!m_pendentTot) {
            if (m_pendent.size() + rects.size() > 48) {
                m_pendentTot = true;
                m_pendent.clear();
            } else {
                m_pendent += rects;
            }
        }
        return;
    }
    // A region of hundreds of rectangles costs more to build than the
    // repaint it saves: many boxes repaint the whole map.
    if (rects.size() > 48) {
        update();
        return;
    }
    QRegion zona;
    for (const QRect &r : rects)
        zona += r;
    update(zona);
}

void TreemapMapa::invalidaImatge()
{
    // A full redraw covers the boxes listed one by one, so that list is dropped.
    m_baseSencera = true;
    m_brutes.clear();
    update();
}

// Turning the image off frees it and makes each paint draw the boxes directly. The full redraw
// flag then stays set, as imatgeBase is what clears it, so changes repaint the whole map.
void TreemapMapa::setAmbImatge(bool si)
{
    m_ambImatge = si;
    if (!si)
        m_base = QImage();
    invalidaImatge();
}

void TreemapMapa::setFlaixos(const QHash<QString, Flaix> &flaixos)
{
    if (flaixos == m_flaixos)
        return;
    QList<QRect> zona;
    const auto marca = [&](const QString &t) {
        if (const auto it = m_perTiquer.constFind(t); it != m_perTiquer.constEnd())
            zona.append(m_rects[*it].toAlignedRect().adjusted(-1, -1, 1, 1));
    };
    // Marks the flashes that are new or different; the loop after it marks those that were
    // removed, so that their last trace is wiped.
    for (auto it = flaixos.begin(); it != flaixos.end(); ++it)
        if (m_flaixos.value(it.key()) != it.value())
            marca(it.key());
    for (auto it = m_flaixos.begin(); it != m_flaixos.end(); ++it)
        if (!flaixos.contains(it.key()))
            marca(it.key());
    m_flaixos = flaixos;
    if (!zona.isEmpty()) {
        if (m_sobre >= 0)
            zona.append(rectPista().toAlignedRect().adjusted(-1, -1, 1, 1));
        actualitzaCaixes(zona);
    }
    // Starts the clock if one of the flashes is still alive.
    batega();
}

void TreemapMapa::batega()
{
    // Repaints the boxes whose flash is still fading, and once more those
    // whose flash has just ended (as nothing); stops as soon as none fades.
    const double t = ara();
    QList<QRect> zona;
    bool viu = false;
    for (auto it = m_flaixos.begin(); it != m_flaixos.end(); ++it) {
        const auto k = m_perTiquer.constFind(it.key());
        if (k == m_perTiquer.constEnd())
            continue;
        const double edat = t - it->quan;
        if (edat < ReglesMapa::duradaFlaix)
            viu = true;
        // The extra 0.1 seconds lets the tick that follows the end of a flash, normally about 33
        // ms away, draw the box once more without it.
        if (edat < ReglesMapa::duradaFlaix + 0.1)
            zona.append(m_rects[*k].toAlignedRect().adjusted(-1, -1, 1, 1));
    }
    // On a clock tick this paints the frame. Called from setFlaixos with a live flash it just sees
    // that the clock runs, as the areas were already marked there. With no live flash it also
    // releases what was waiting, which would otherwise have no tick to be painted by.
    if (sender() == m_rellotge || !viu) {
        // This frame, with what changed meanwhile.
        const bool tot = m_pendentTot;
        zona += m_pendent;
        m_pendent.clear();
        m_pendentTot = false;
        // The clock is stopped before the repaint request because actualitzaCaixes puts everything
        // back in the waiting list while it runs. It is started again below if a flash is still
        // fading.
        m_rellotge->stop();
        if (tot)
            update();
        else if (!zona.isEmpty())
            actualitzaCaixes(zona);
    }
    if (viu && !m_rellotge->isActive())
        m_rellotge->start();
}

void TreemapMapa::recalculaRects()
{
    m_rects.resize(m_caixes.size());
    const QSizeF mida = size();
    for (qsizetype k = 0; k < m_caixes.size(); ++k)
        m_rects[k] = ReglesMapa::rectCaixa(m_caixes[k], mida);
    // Four small paths, one per corner: filling one path as large as the
    // map would make the antialiased filler sweep the whole map.
    QPainterPath vora;
    vora.addRoundedRect(QRectF(QPointF(0, 0), mida), 12, 12);
    // Each piece is a 12 by 12 square less the rounded outline, which leaves the sliver outside
    // the curve.
    m_cantons.clear();
    for (const QPointF &c : {QPointF(0, 0), QPointF(mida.width() - 12, 0), QPointF(0, mida.height() - 12),
             QPointF(mida.width() - 12, mida.height() - 12)}) {
        QPainterPath quadrat;
        quadrat.addRect(QRectF(c, QSizeF(12, 12)));
        m_cantons.append(quadrat.subtracted(vora));
    }
    m_baseSencera = true;
    m_brutes.clear();
}

// The live change of the ticker wins over the one that came with the box. Without either the
// result is empty.
std::optional<double> TreemapMapa::canviDe(const Caixa &c) const
{
    if (c.ticker)
        if (const auto it = m_canvis.constFind(*c.ticker); it != m_canvis.constEnd())
            return *it;
    return c.change;
}

// Returns a laid-out text from a cache keyed by text, size, weight and kind of font. The reference
// must be used before the next call, which may empty the cache.
const QStaticText &TreemapMapa::text(const QString &t, int mida, bool negreta, bool xifres) const
{
    QString clau = t;
    // The separator keeps text and size apart: without it "A1" at size 2 and "A" at size 12 would
    // share a key.
    clau.append(QChar(0x1f)).append(QString::number(mida)).append(QLatin1Char(negreta ? 'b' : 'r'));
    clau.append(QLatin1Char(xifres ? 'x' : 't'));
    auto it = m_textos.find(clau);
    if (it == m_textos.end()) {
        // Changes keep coming with new values: the cache is bounded.
        if (m_textos.size() > 6000)
            m_textos.clear();
        QStaticText s(t);
        s.setTextFormat(Qt::PlainText);
        s.setPerformanceHint(QStaticText::AggressiveCaching);
        // Prepared with the same font that pintaEtiquetes sets before drawing; a different one
        // would force the layout to be done again at paint time.
        s.prepare(QTransform(), lletraMapa(mida, negreta ? QFont::Bold : QFont::Normal, xifres));
        it = m_textos.insert(clau, s);
    }
    return *it;
}

void TreemapMapa::pintaEtiquetes(
    QPainter &p, const QRectF &r, const QString &tiquer, std::optional<double> canvi) const
{
    // A size of 0 means that the label is left out: no ticker means no label at all, and no change
    // leaves the ticker alone in the centre.
    const ReglesMapa::MidesEtiqueta m = ReglesMapa::midesEtiqueta(r.size());
    if (m.tiquer == 0)
        return;
    const QPointF centre = r.center();
    const QStaticText &t = text(tiquer, m.tiquer, true, false);
    const auto centrat = [&p](const QStaticText &s, int mida, bool negreta, bool xifres, QPointF c) {
        p.setFont(lletraMapa(mida, negreta ? QFont::Bold : QFont::Normal, xifres));
        const QSizeF sz = s.size();
        p.drawStaticText(QPointF(c.x() - sz.width() / 2, c.y() - sz.height() / 2), s);
    };
    p.setPen(Qt::white);
    if (m.canvi == 0) {
        centrat(t, m.tiquer, true, false, centre);
        return;
    }
    // Each text is moved by the size of the other. With a ticker of 20 and a change of 12, the
    // ticker's centre goes up 6.6 and the change's down 11, which puts them 17.6 apart, a little
    // more than the 16 of their two half sizes. The ticker is drawn before the change's text is
    // fetched, as that call may empty the cache.
    centrat(t, m.tiquer, true, false, QPointF(centre.x(), centre.y() - 0.55 * m.canvi));
    p.setPen(amb(Qt::white, 0.88));
    const QStaticText &c = text(formataPct(canvi, 1, true, QLocale()), m.canvi, false, true);
    centrat(c, m.canvi, false, true, QPointF(centre.x(), centre.y() + 0.55 * m.tiquer));
}

// Draws the boxes that touch `zona` in list order, so a sector must come before the boxes inside
// it or its veil would lie over them. It serves both for filling the cached image and for painting
// straight to the widget.
void TreemapMapa::pintaBase(QPainter &p, const QRectF &zona) const
{
    // No clip path: clipping every box to the rounded corners costs more
    // than the boxes. The corners are painted over at the end instead.
    p.setRenderHint(QPainter::Antialiasing, false);
    const int banda = altBandaSenseFils(p);
    p.fillRect(zona, fonsMapa);
    const QFont capSector = [] {
        QFont f = lletraMapa(13, QFont::DemiBold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1);
        return f;
    }();
    const QFont capIndustria = [] {
        QFont f = lletraMapa(13, QFont::DemiBold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
        return f;
    }();
    const QFont canviSector = lletraMapa(13, QFont::Normal);
    for (qsizetype k = 0; k < m_caixes.size(); ++k) {
        const Caixa &c = m_caixes[k];
        const QRectF &r = m_rects[k];
        if (!r.intersects(zona))
            continue;
        if (c.tipus == QLatin1String("sector")) {
            // A light veil over the whole sector, in bands on whole rows.
            const QColor vel = amb(Qt::white, 0.03);
            ompleEnBandes(p, r, vel, banda);
            const QString nom = c.name.value_or(QString()).toUpper();
            const QString pct = QStringLiteral("  ") + formataPct(c.change, 1, true, QLocale());
            const double a1 = QFontMetricsF(capSector).horizontalAdvance(nom);
            const double a2 = QFontMetricsF(canviSector).horizontalAdvance(pct);
            // Name and change are shown together or not at all, with 7 kept free on each side:
            // widths of 80 and 40 need a box at least 134 wide.
            if (a1 + a2 <= r.width() - 14) {
                const double base = r.top() + 2 + QFontMetricsF(capSector).ascent();
                p.setFont(capSector);
                p.setPen(colorSector);
                p.drawText(QPointF(r.left() + 7, base), nom);
                p.setFont(canviSector);
                p.setPen(amb(colorSector, 0.75));
                p.drawText(QPointF(r.left() + 7 + a1, base), pct);
            }
        } else if (c.tipus == QLatin1String("industria")) {
            const QString nom = c.name.value_or(QString()).toUpper();
            const QFontMetricsF fm(capIndustria);
            if (fm.horizontalAdvance(nom) <= r.width() - 10) {
                p.setFont(capIndustria);
                p.setPen(colorIndustria);
                p.drawText(QPointF(r.left() + 5, r.top() + 1 + fm.ascent()), nom);
            }
        } else {
            // Whatever is neither a sector nor an industry is drawn as a company, in the colour of
            // its live change if there is one. Sector headers above use the change that came with
            // them.
            const std::optional<double> canvi = canviDe(c);
            // The box in its colour, with a one-point line of background
            // left round it.
            p.fillRect(pixels(r).adjusted(1, 1, -1, -1), colorDe(colorMapa(canvi, m_escala)));
            pintaEtiquetes(p, r, c.ticker.value_or(QString()), canvi);
        }
    }
}

// Flashes are laid over the image and never drawn into it, so a fading one does not make its box
// stale. A strength of 0 or less means that the flash is over.
void TreemapMapa::pintaFlaixos(QPainter &p, double ara, const QRectF &zona) const
{
    p.setRenderHint(QPainter::Antialiasing, false);
    const int banda = altBandaSenseFils(p);
    for (auto f = m_flaixos.begin(); f != m_flaixos.end(); ++f) {
        const auto k = m_perTiquer.constFind(f.key());
        if (k == m_perTiquer.constEnd() || !m_rects[*k].intersects(zona))
            continue;
        const double a = ReglesMapa::forcaFlaix(*f, ara);
        if (a <= 0)
            continue;
        const QRect px = pixels(m_rects[*k]);
        const QColor color = f->puja ? flaixPuja : flaixBaixa;
        ompleEnBandes(p, px, amb(color, a * 0.18), banda);
        // The 2-point frame inset by 1.5 (centre line), as four bands: much
        // cheaper than a stroked path.
        const QRect marc = px.adjusted(1, 1, -1, -1);
        const QColor vora = amb(color, a);
        // The frame needs more than 4 pixels each way to leave something inside its two bands of
        // 2; a smaller box is filled whole.
        if (marc.width() > 4 && marc.height() > 4) {
            p.fillRect(QRect(marc.left(), marc.top(), marc.width(), 2), vora);
            p.fillRect(QRect(marc.left(), marc.bottom() - 1, marc.width(), 2), vora);
            // The side bands skip the 2 rows at the top and at the bottom, already covered,
            // because a translucent colour laid twice would show darker or brighter corners.
            ompleEnBandes(p, QRect(marc.left(), marc.top() + 2, 2, marc.height() - 4), vora, banda);
            ompleEnBandes(p, QRect(marc.right() - 1, marc.top() + 2, 2, marc.height() - 4), vora, banda);
        } else {
            ompleEnBandes(p, marc, vora, banda);
        }
    }
}

// Brings the cached image up to date and returns it: a full redraw if the size, the pixel ratio or
// the flag asks for it, else just the stale boxes. A new image has undefined contents, which is
// why creating one sets the flag.
const QImage &TreemapMapa::imatgeBase(QSizeF mida, qreal ratio) const
{
    const QSize px(qCeil(mida.width() * ratio), qCeil(mida.height() * ratio));
    if (m_base.size() != px || m_base.devicePixelRatio() != ratio) {
        // Without an alpha channel: the painter copies it row by row.
        m_base = QImage(px, QImage::Format_RGB32);
        m_base.setDevicePixelRatio(ratio);
        m_baseSencera = true;
    }
    if (m_baseSencera) {
        QPainter q(&m_base);
        pintaBase(q, QRectF(QPointF(0, 0), mida));
        m_baseSencera = false;
        m_brutes.clear();
    } else if (!m_brutes.isEmpty()) {
        // Each changed box again, clipped to its own pixels: what lies under
        // them is drawn again in the same order as for the whole map.
        QPainter q(&m_base);
        for (const qsizetype k : std::as_const(m_brutes)) {
            const QRect r = pixels(m_rects[k]);
            q.setClipRect(r);
            pintaBase(q, r);
        }
        m_brutes.clear();
    }
    return m_base;
}

// Paints the map in layers: base, flashes, corners, then hover frame and tooltip. `mida` must be
// the size the box rectangles were laid out for, as they are not recomputed here.
void TreemapMapa::pinta(QPainter &p, QSizeF mida, double ara, const QRectF &zona) const
{
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    if (m_ambImatge && ratio > 0 && !mida.isEmpty()) {
        const QImage &base = imatgeBase(mida, ratio);
        const QPainter::CompositionMode abans = p.compositionMode();
        // The image is opaque: a plain copy.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        const QRect z = zona.toAlignedRect();
        const int banda = altBandaSenseFils(ratio);
        const QRect dins = z & QRect(QPoint(0, 0), (QSizeF(base.size()) / ratio).toSize());
        if (banda <= 0 || zona != QRectF(z)) {
            // The source rectangle is in image pixels, hence the ratio, while the target stays in
            // widget coordinates.
            p.drawImage(zona, base, QRectF(zona.topLeft() * ratio, zona.size() * ratio));
        } else if (!dins.isEmpty()) {
            // Each band is drawn from a view over the image's own rows,
            // whole, without copying them.
            const int r = qRound(ratio);
            for (int y = dins.top(); y <= dins.bottom(); y += banda) {
                // The last band may be shorter: with bands of 64 and rows 0 to 149, the heights
                // are 64, 64 and 22.
                const int files = std::min(banda, dins.bottom() + 1 - y) * r;
                // The offset uses 4 bytes per pixel, the size of the image's RGB32 format. The
                // view keeps the whole image's bytes per line, since its rows are narrower than
                // the memory they sit in, and it borrows that memory, so the image must not change
                // while it is drawn.
                QImage vista(base.constScanLine(y * r) + qsizetype(dins.left()) * r * 4, dins.width() * r,
                    files, base.bytesPerLine(), base.format());
                vista.setDevicePixelRatio(ratio);
                p.drawImage(QPointF(dins.left(), y), vista);
            }
        }
        // Restored before the flashes, whose translucent colours must blend with the boxes rather
        // than replace them.
        p.setCompositionMode(abans);
    } else {
        pintaBase(p, zona);
    }
    // Drawn before the corners so that the flash of a box in a corner is trimmed to the rounded
    // outline as well.
    pintaFlaixos(p, ara, zona);
    // The rounded corners: what lies outside them is the window's.
    for (const QPainterPath &canto : m_cantons)
        if (canto.intersects(zona)) {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.fillPath(canto, palette().window());
            p.setRenderHint(QPainter::Antialiasing, false);
        }
    if (m_sobre >= 0 && m_sobre < m_rects.size() && m_ratoli) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(amb(Qt::white, 0.9), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRect(m_rects[m_sobre]);
        pintaPista(p, m_sobre, ReglesMapa::posicioPista(*m_ratoli, mida));
    }
}

// The ticker and the change come first, even if empty; name, place, price and capitalisation
// follow when present. pintaPista reads the lines by position and depends on this order. An index
// out of range gives an empty list.
QStringList TreemapMapa::liniesPista(qsizetype k) const
{
    QStringList r;
    if (k < 0 || k >= m_caixes.size())
        return r;
    const Caixa &c = m_caixes[k];
    r << c.ticker.value_or(QString()) << formataPct(canviDe(c), 2, true, QLocale());
    if (c.name)
        r << *c.name;
    QStringList lloc;
    for (const auto &t : {c.sector, c.industry})
        if (t && !t->isEmpty())
            lloc << *t;
    if (!lloc.isEmpty())
        r << lloc.join(QStringLiteral(" · "));
    if (c.price)
        r << formataPreu(*c.price, decimalsDeLlista(*c.price), QLocale()) + QLatin1Char(' ') + m_moneda;
    if (m_ambCap && c.cap)
        r << ::tr("Capitalització: ") + formataVolum(*c.cap) + QLatin1Char(' ') + m_moneda;
    return r;
}

QSizeF TreemapMapa::midaPista(qsizetype k) const
{
    const QStringList l = liniesPista(k);
    if (l.size() < 2)
        return {};
    const QFontMetricsF tiquer(lletra(16, QFont::Bold));
    const QFontMetricsF canvi(lletraXifres(entorn(), 13, QFont::DemiBold));
    const QFontMetricsF resta(lletra(13));
    // The first row is ticker, a gap of 12 and change. Widths of 60 and 40 need 112; if another
    // line takes 150, the tooltip is 150 + 22 + 3 = 175 wide.
    double ample = tiquer.horizontalAdvance(l[0]) + 12 + canvi.horizontalAdvance(l[1]);
    double alt = std::max(tiquer.height(), canvi.height());
    for (qsizetype i = 2; i < l.size(); ++i) {
        ample = std::max(ample, resta.horizontalAdvance(l[i]));
        alt += 2 + resta.height();
    }
    // A little room over the measured width: hinting may draw wider.
    return {std::ceil(ample + 2 * amplePadPista + 3), std::ceil(alt + 2 * altPadPista)};
}

// The area the tooltip takes on screen, used to repaint it. It must be computed as pinta does it,
// or traces of the tooltip would stay behind.
QRectF TreemapMapa::rectPista() const
{
    if (m_sobre < 0 || !m_ratoli)
        return {};
    return {ReglesMapa::posicioPista(*m_ratoli, size()), midaPista(m_sobre)};
}

void TreemapMapa::pintaPista(QPainter &p, qsizetype k, QPointF origen) const
{
    const QStringList l = liniesPista(k);
    if (l.size() < 2)
        return;
    const Caixa &c = m_caixes[k];
    const QRectF r(origen, midaPista(k));
    QPainterPath forma;
    forma.addRoundedRect(r, 9, 9);
    p.fillPath(forma, amb(fonsPista, 0.94));
    p.setPen(QPen(amb(Qt::white, 0.11), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(forma);

    const QFont fTiquer = lletra(16, QFont::Bold);
    const QFont fCanvi = lletraXifres(entorn(), 13, QFont::DemiBold);
    const QFontMetricsF mt(fTiquer);
    const QFontMetricsF mc(fCanvi);
    const double x = r.left() + amplePadPista;
    double y = r.top() + altPadPista;
    // The first row sits on one baseline.
    const double base = y + std::max(mt.ascent(), mc.ascent());
    p.setFont(fTiquer);
    p.setPen(textPista);
    p.drawText(QPointF(x, base), l[0]);
    const std::optional<double> canvi = canviDe(c);
    p.setFont(fCanvi);
    // A missing or zero change takes the positive colour.
    p.setPen(canvi && *canvi < 0 ? pistaNegatiu : pistaPositiu);
    p.drawText(QPointF(r.right() - amplePadPista - mc.horizontalAdvance(l[1]), base), l[1]);
    y += std::max(mt.height(), mc.height());

    // The optional lines, in the order liniesPista gives them.
    QList<LiniaPista> resta;
    qsizetype i = 2;
    const QFont normal = lletra(13);
    const QFont xifres = lletraXifres(entorn(), 13);
    // These conditions repeat those of liniesPista one for one, because each line that is present
    // moves the index on. A difference would give lines the wrong style or read past the end of
    // the list.
    if (c.name)
        resta.append({l[i++], normal, secundariPista});
    if ((c.sector && !c.sector->isEmpty()) || (c.industry && !c.industry->isEmpty()))
        resta.append({l[i++], normal, secundariPista});
    if (c.price)
        resta.append({l[i++], xifres, textPista});
    if (m_ambCap && c.cap)
        resta.append({l[i++], xifres, secundariPista});
    for (const LiniaPista &li : resta) {
        const QFontMetricsF fm(li.font);
        y += 2;
        p.setFont(li.font);
        p.setPen(li.color);
        p.drawText(QPointF(x, y + fm.ascent()), li.text);
        y += fm.height();
    }
}

void TreemapMapa::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    pinta(p, size(), ara(), e->rect());
}

void TreemapMapa::resizeEvent(QResizeEvent *e)
{
    WidgetKit::resizeEvent(e);
    recalculaRects();
    // A resize repaints the whole widget, so the hovered box is just looked up again, with no area
    // to work out.
    m_sobre = m_ratoli ? ReglesMapa::caixaA(m_caixes, m_rects, *m_ratoli) : -1;
}

void TreemapMapa::posaRatoli(std::optional<QPointF> p)
{
    const qsizetype abans = m_sobre;
    // Measured before the pointer and the hovered box change, so that the place the tooltip leaves
    // is repainted too.
    const QRectF pistaAbans = rectPista();
    m_ratoli = p;
    m_sobre = p ? ReglesMapa::caixaA(m_caixes, m_rects, *p) : -1;
    const QRectF pistaAra = rectPista();
    // Moving within one box still moves the tooltip, so both must be equal to skip the repaint.
    if (abans == m_sobre && pistaAbans == pistaAra)
        return;
    QRegion zona;
    const auto afegeix = [&](qsizetype k, const QRectF &pista) {
        // The margin of 2 covers the hover frame, whose pen of 1.5 is centred on the edge and
        // spills outside the box.
        if (k >= 0 && k < m_rects.size())
            zona += m_rects[k].toAlignedRect().adjusted(-2, -2, 2, 2);
        if (!pista.isEmpty())
            zona += pista.toAlignedRect().adjusted(-2, -2, 2, 2);
    };
    afegeix(abans, pistaAbans);
    afegeix(m_sobre, pistaAra);
    // Asked for directly rather than through actualitzaCaixes, so the tooltip does not wait for
    // the flash clock.
    update(zona);
    // The pointing hand appears just over boxes with a ticker, the ones that a click can open.
    const bool obre = m_sobre >= 0 && m_caixes[m_sobre].ticker && !m_caixes[m_sobre].ticker->isEmpty();
    setCursor(obre ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TreemapMapa::mouseMoveEvent(QMouseEvent *e)
{
    posaRatoli(e->position());
}

void TreemapMapa::leaveEvent(QEvent *e)
{
    WidgetKit::leaveEvent(e);
    posaRatoli(std::nullopt);
}

void TreemapMapa::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // The box is looked up at the position of the release, not taken from the hover state.
    const qsizetype k = ReglesMapa::caixaA(m_caixes, m_rects, e->position());
    if (k < 0)
        return;
    const std::optional<QString> &t = m_caixes[k].ticker;
    if (t && !t->isEmpty() && alClicar)
        alClicar(*t);
}

void TreemapMapa::entornCanviat()
{
    // The cached texts were prepared with the old fonts and the image holds labels drawn with
    // them, so both are made again.
    m_textos.clear();
    invalidaImatge();
}

#include "moc_TreemapMapa.cpp"
