/*
 * Draws a row of segments and turns clicks and keys into a choice, held as a tag and not as an
 * index. rectSegment serves both painting and hit testing, so what is drawn and what is clicked
 * agree. User input goes through triaPerUsuari, which calls setTriat and then emits activat; a
 * direct call to setTriat emits only triatCanviat. The chosen index is looked up from the tag when
 * needed, so new segments require no change to the choice.
 */
#include "Kit/SelectorSegmentat.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Inner space of a segment and height of the control, by size.
constexpr double kMarge[] = {10, 14};
// A minimum: alcada() goes above it for a taller font. These arrays are indexed by the value of
// Mida, so their order must follow the enum.
constexpr double kAlcada[] = {22, 28};
constexpr double kPunts[] = {13, 14};
constexpr double kRadi = 6;

} // namespace

SelectorSegmentat::SelectorSegmentat(
    const Entorn *entorn, const QList<Segment> &segments, const QString &triat, Mida mida, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_segments(segments)
    , m_triat(triat)
    , m_mida(mida)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    actualitzaAccessible();
}

void SelectorSegmentat::setSegments(const QList<Segment> &segments)
{
    if (segments == m_segments)
        return;
    m_segments = segments;
    // The old indexes could name another segment, or none, in the new list.
    m_premut = m_sobre = -1;
    actualitzaAccessible();
    updateGeometry();
    update();
}

void SelectorSegmentat::setTriat(const QString &etiqueta)
{
    if (etiqueta == m_triat)
        return;
    m_triat = etiqueta;
    actualitzaAccessible();
    update();
    // Emitted last, so that a slot already reads the new tag and description.
    Q_EMIT triatCanviat(m_triat);
}

qsizetype SelectorSegmentat::indexTriat() const
{
    // If two segments share a tag, the first one counts as chosen.
    for (qsizetype i = 0; i < m_segments.size(); ++i)
        if (m_segments.at(i).etiqueta == m_triat)
            return i;
    return -1;
}

QFont SelectorSegmentat::lletraSegment() const
{
    return lletra(kPunts[int(m_mida)]);
}

// The text part is rounded up, so segment edges fall on whole coordinates: a title 41.3 wide at
// the normal size gives 42 + 2 * 10 = 62.
QList<double> SelectorSegmentat::amples() const
{
    // Each segment as wide as its title needs, none narrower than a short
    // word, so that a one-letter title still makes a target.
    const QFontMetricsF fm(lletraSegment());
    const double marge = kMarge[int(m_mida)];
    QList<double> r;
    for (const auto &s : m_segments)
        r.append(std::ceil(std::max(fm.horizontalAdvance(s.titol), 2.5 * fm.averageCharWidth())) + 2 * marge);
    return r;
}

double SelectorSegmentat::alcada() const
{
    const QFontMetricsF fm(lletraSegment());
    // A font 18.4 high needs 19 + 6 = 25, which beats the normal minimum of 22.
    return std::max(kAlcada[int(m_mida)], std::ceil(fm.height()) + 6);
}

QSize SelectorSegmentat::sizeHint() const
{
    double w = 0;
    for (double a : amples())
        w += a;
    return QSize(int(std::ceil(w)), int(alcada()));
}

QRectF SelectorSegmentat::rectSegment(qsizetype i) const
{
    const QList<double> a = amples();
    // An index out of range gives an empty rectangle, so callers need no check of their own.
    if (i < 0 || i >= a.size())
        return {};
    double x = 0;
    for (qsizetype k = 0; k < i; ++k)
        x += a.at(k);
    return QRectF(x, 0, a.at(i), alcada());
}

qsizetype SelectorSegmentat::segmentA(QPointF p) const
{
    // QRectF::contains counts the edges as inside, so a point on a shared edge belongs to the
    // earlier segment.
    for (qsizetype i = 0; i < m_segments.size(); ++i)
        if (rectSegment(i).contains(p))
            return i;
    return -1;
}

void SelectorSegmentat::triaPerUsuari(qsizetype i)
{
    // Choosing the chosen segment again stops here, so activat is emitted only for a new choice.
    if (i < 0 || i >= m_segments.size() || m_segments.at(i).etiqueta == m_triat)
        return;
    setTriat(m_segments.at(i).etiqueta);
    Q_EMIT activat(m_triat);
}

void SelectorSegmentat::actualitzaAccessible()
{
    const qsizetype i = indexTriat();
    // A tag that no segment has clears the description, so the previous title does not linger.
    setAccessibleDescription(i >= 0 ? m_segments.at(i).titol : QString());
}

void SelectorSegmentat::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        WidgetKit::mousePressEvent(e);
        return;
    }
    m_premut = segmentA(e->position());
    update();
}

void SelectorSegmentat::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        WidgetKit::mouseReleaseEvent(e);
        return;
    }
    // The press is cleared before the choice is made, so slots run by the signals find no press
    // pending.
    const qsizetype premut = std::exchange(m_premut, -1);
    // Released elsewhere: the press is taken back, as on a button.
    if (premut >= 0 && segmentA(e->position()) == premut)
        triaPerUsuari(premut);
    update();
}

void SelectorSegmentat::mouseMoveEvent(QMouseEvent *e)
{
    const qsizetype s = segmentA(e->position());
    // Mouse tracking sends moves without a button down; repainting only on a change of segment
    // keeps them cheap.
    if (s != m_sobre) {
        m_sobre = s;
        update();
    }
    WidgetKit::mouseMoveEvent(e);
}

void SelectorSegmentat::leaveEvent(QEvent *e)
{
    m_sobre = -1;
    update();
    WidgetKit::leaveEvent(e);
}

void SelectorSegmentat::keyPressEvent(QKeyEvent *e)
{
    // This also protects the clamp below, whose upper bound n - 1 would fall under 0.
    if (m_segments.isEmpty()) {
        WidgetKit::keyPressEvent(e);
        return;
    }
    const qsizetype n = m_segments.size();
    const qsizetype i = indexTriat();
    const bool dreta = layoutDirection() == Qt::LeftToRight;
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const bool endavant = (e->key() == Qt::Key_Right) == dreta;
        // With nothing chosen, the first step lands on an end.
        const qsizetype j
            = i < 0 ? (endavant ? 0 : n - 1) : std::clamp(i + (endavant ? 1 : -1), qsizetype(0), n - 1);
        // At either end the clamp gives back i, which triaPerUsuari ignores, so the arrows stop
        // there and do not wrap round.
        triaPerUsuari(j);
        break;
    }
    case Qt::Key_Home:
        triaPerUsuari(0);
        break;
    case Qt::Key_End:
        triaPerUsuari(n - 1);
        break;
    default:
        WidgetKit::keyPressEvent(e);
        return;
    }
    // Accepted even when the choice stays the same, so that an arrow at the end does not pass on
    // to the parent.
    e->accept();
}

void SelectorSegmentat::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.45);
    const Paleta &pal = paleta();
    // Inset by half a unit so that the border, one unit wide, fills whole pixels: a width of 124
    // runs from 0.5 to 123.5.
    const QRectF tot = QRectF(0, 0, sizeHint().width(), alcada()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(pal.vora, 1));
    p.setBrush(pal.panell);
    p.drawRoundedRect(tot, kRadi, kRadi);

    const qsizetype triat = indexTriat();
    p.setFont(lletraSegment());
    for (qsizetype i = 0; i < m_segments.size(); ++i) {
        const QRectF r = rectSegment(i);
        const QRectF dins = r.adjusted(2, 2, -2, -2);
        // The chosen look comes before pressed and hovered, and pressed before hovered.
        if (i == triat) {
            p.setPen(Qt::NoPen);
            p.setBrush(EstilKit::accent());
            // The fill lies 2 inside the segment, so its radius is 2 less, 4 instead of 6, to
            // follow the outer corner.
            p.drawRoundedRect(dins, kRadi - 2, kRadi - 2);
        } else if (i == m_premut || i == m_sobre) {
            p.setPen(Qt::NoPen);
            p.setBrush(EstilKit::ambOpacitat(pal.tenue, i == m_premut ? 0.25 : 0.12));
            p.drawRoundedRect(dins, kRadi - 2, kRadi - 2);
        }
        // A thin rule between two segments that are both unchosen.
        if (i > 0 && i != triat && i - 1 != triat) {
            p.setPen(QPen(pal.vora, 1));
            p.drawLine(QPointF(r.left(), r.top() + 5), QPointF(r.left(), r.bottom() - 5));
        }
        p.setPen(i == triat ? QColor(Qt::white) : pal.tinta);
        EstilKit::textAjustat(
            p, r.adjusted(4, 0, -4, 0), m_segments.at(i).titol, lletraSegment(), 1, Qt::AlignCenter);
    }
    if (hasFocus()) {
        p.setPen(QPen(EstilKit::ambOpacitat(EstilKit::accent(), 0.6), 2));
        p.setBrush(Qt::NoBrush);
        // This outline lies 1 inside the widget, so a pen 2 wide covers 0 to 2 and is not cut.
        p.drawRoundedRect(tot.adjusted(0.5, 0.5, -0.5, -0.5), kRadi, kRadi);
    }
}

#include "moc_SelectorSegmentat.cpp"
