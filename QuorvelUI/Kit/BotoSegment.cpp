/*
 * Draws a checkable button entirely by itself, without the platform style. When checked, fonsTriat
 * picks a fill that stands out from the window and textTriat then picks black or white for that
 * fill; unchecked, the button shows an outline and a faint tint under the pointer. Colours are
 * read from the palette at each paint, so only the chosen colour is stored.
 */
#include "Kit/BotoSegment.h"

#include "Grafic/ColorHex.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double radiSegment = 5;

QString hex(const QColor &c)
{
    // The alpha is dropped, so a translucent colour is compared as if it were opaque.
    return c.name(QColor::HexRgb);
}

} // namespace

BotoSegment::BotoSegment(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    // Checkable alone means a click on the checked segment unchecks it; keeping exactly one chosen
    // takes an exclusive group around the buttons.
    setCheckable(true);
    // Never a dialog's default: Return must not press it.
    setAutoDefault(false);
    setDefault(false);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void BotoSegment::setColorTriat(std::optional<QColor> color)
{
    if (color == m_colorTriat)
        return;
    m_colorTriat = std::move(color);
    update();
}

QColor BotoSegment::fonsTriat() const
{
    const QPalette &p = palette();
    const QColor c = m_colorTriat.value_or(p.color(QPalette::Highlight));
    // A contrast of exactly 3 still keeps the colour.
    if (contrast(hex(c), hex(p.color(QPalette::Window))) >= 3)
        return c;
    return p.color(QPalette::WindowText);
}

QColor BotoSegment::textTriat() const
{
    const QString fons = hex(fonsTriat());
    const QColor blanc(Qt::white), negre(0x10, 0x12, 0x16);
    // On a tie white wins.
    return contrast(hex(blanc), fons) >= contrast(hex(negre), fons) ? blanc : negre;
}

QSize BotoSegment::sizeHint() const
{
    QFont f = font();
    // Measured in the chosen state's bold weight, so checking a segment does not change its size.
    // A font 14 high gives 24, raised to 26; one 20 high gives 30.
    f.setWeight(QFont::DemiBold);
    const QFontMetrics fm(f);
    return {fm.horizontalAdvance(text()) + 24, std::max(26, fm.height() + 10)};
}

QSize BotoSegment::minimumSizeHint() const
{
    // A long text may shrink to 48 and is then cut with an ellipsis when painted; a button
    // narrower than that keeps its full width.
    return {std::min(sizeHint().width(), 48), sizeHint().height()};
}

void BotoSegment::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.45);
    const QPalette &pal = palette();
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath forma;
    forma.addRoundedRect(r, radiSegment, radiSegment);
    const bool triat = isChecked();
    QColor tinta = pal.color(QPalette::WindowText);
    if (triat) {
        p.fillPath(forma, fonsTriat());
        tinta = textTriat();
    } else {
        if (isDown() || underMouse()) {
            QColor sota = pal.color(QPalette::WindowText);
            sota.setAlphaF(isDown() ? 0.16f : 0.08f);
            p.fillPath(forma, sota);
        }
        p.setPen(QPen(pal.color(QPalette::Mid), 1));
        p.drawPath(forma);
    }
    if (hasFocus()) {
        // On a filled segment the focus ring takes the text colour, since Highlight may be the
        // fill itself.
        QPen focus(triat ? tinta : pal.color(QPalette::Highlight), 1, Qt::DotLine);
        p.setPen(focus);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(2, 2, -2, -2), radiSegment - 2, radiSegment - 2);
    }
    QFont f = font();
    f.setWeight(triat ? QFont::DemiBold : QFont::Normal);
    p.setFont(f);
    p.setPen(tinta);
    const QString titol = QFontMetrics(f).elidedText(text(), Qt::ElideRight, width() - 8);
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, titol);
}
