/*
 * Paints one line of text, with an optional shadow behind it. The setters drop a value equal to
 * the current one; a change of text or of digit face also asks the layout to measure again, while
 * a change of colour just repaints. Measuring and painting take their font from the same private
 * method, so the size reserved matches what is drawn.
 */
#include "Kit/TextPintat.h"

#include "Kit/LletraXifres.h"

#include <QPainter>

TextPintat::TextPintat(
    const Entorn *entorn, const QString &text, double punts, QFont::Weight pes, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_text(text)
    , m_punts(punts)
    , m_pes(pes)
{
}

void TextPintat::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void TextPintat::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void TextPintat::setOmbra(const QColor &color)
{
    if (color == m_ombra)
        return;
    m_ombra = color;
    update();
}

void TextPintat::setXifres(bool si)
{
    if (si == m_xifres)
        return;
    m_xifres = si;
    updateGeometry();
    update();
}

QFont TextPintat::font() const
{
    return m_xifres ? lletraXifres(entorn(), m_punts, m_pes) : lletra(m_punts, m_pes);
}

QSize TextPintat::sizeHint() const
{
    const QFontMetrics fm(font());
    const QMargins m = contentsMargins();
    // One pixel for the shadow below the text.
    return QSize(
        fm.horizontalAdvance(m_text) + 1 + m.left() + m.right(), fm.height() + 1 + m.top() + m.bottom());
}

QSize TextPintat::minimumSizeHint() const
{
    const QFontMetrics fm(font());
    const QMargins m = contentsMargins();
    // The width may shrink to about three average characters; a text narrower than that keeps its
    // own width as the minimum.
    return QSize(std::min(fm.horizontalAdvance(m_text), fm.averageCharWidth() * 3) + m.left() + m.right(),
        fm.height() + 1 + m.top() + m.bottom());
}

void TextPintat::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The bottom pixel row is kept for the shadow, which is drawn in this same rectangle moved
    // down by one.
    const QRectF r = QRectF(contentsRect()).adjusted(0, 0, 0, -1);
    const Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter;
    if (m_ombra.isValid()) {
        p.setPen(m_ombra);
        EstilKit::textAjustat(p, r.translated(0, 1), m_text, font(), 1, a);
    }
    p.setPen(m_color.isValid() ? m_color : paleta().tinta);
    EstilKit::textAjustat(p, r, m_text, font(), 1, a);
}

#include "moc_TextPintat.cpp"
