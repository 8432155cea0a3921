/*
 * Supplies the kit's fixed colours and painting helpers, and the base widgets that follow the
 * environment's palette and font. When either changes, WidgetKit asks for a new layout and a
 * repaint, and TextKit then builds its font and reads its colours afresh, so neither is cached.
 * TextKit measures and paints through the same font() and mostrat(), which keeps its size hints in
 * step with what is drawn. Its single lines end in textAjustat, which shrinks a text before
 * cutting it. Apart from panellFlotant, the helpers that draw leave their pen, brush or font set
 * on the painter.
 */
#include "Kit/EstilKit.h"

#include "Kit/FormatsKit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace EstilKit {

QColor accent()
{
    return QColor(0x0a, 0x84, 0xff);
}

QColor taronja()
{
    return QColor(0xff, 0x95, 0x00);
}

QColor porpra()
{
    return QColor(0xaf, 0x52, 0xde);
}

QColor gris()
{
    return QColor(0x8e, 0x8e, 0x93);
}

QColor groc()
{
    return QColor(0xff, 0xcc, 0x00);
}

QColor paletaLinia(qsizetype k)
{
    switch (k % 4) {
    case 0: return accent();
    case 1: return Color::puja();
    case 2: return taronja();
    default: return porpra();
    }
}

QFont lletra(const Entorn *entorn, double punts, QFont::Weight pes, DissenyLletra disseny)
{
    // Without an environment the font comes from the free function of the same name.
    return entorn ? entorn->lletra(punts, pes, disseny) : ::lletra(punts, pes, disseny);
}

QColor ambOpacitat(QColor c, double opacitat)
{
    // Multiplies the alpha the colour already has: 0.5 at an opacity of 0.4 gives 0.2.
    c.setAlphaF(float(c.alphaF() * opacitat));
    return c;
}

QString textLiteral(QString text)
{
    // Qt's buttons, labels and menus read a single ampersand as a shortcut mark, so "R&D" is
    // passed as "R&&D". Text painted by textAjustat must not go through here, as both ampersands
    // would show.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void linia(QPainter &p, const QPolygonF &punts, const QColor &color, double gruix)
{
    if (punts.size() < 2)
        return;
    QPen ploma(color, gruix, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    // The limit counts in pen widths: at 1.5 wide, a sharp peak may reach 15 beyond its point.
    ploma.setMiterLimit(10);
    p.setPen(ploma);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(punts);
}

void areaDegradada(QPainter &p, const QPolygonF &punts, double baseY, const QColor &color, double opacitatDalt,
    double dalt, double baix)
{
    if (punts.size() < 2)
        return;
    QPolygonF area = punts;
    // Closes the shape along the base from right to left, so that its sides do not cross. Points
    // (0, 10) and (50, 4) with a base of 40 add (50, 40) and then (0, 40).
    area.append(QPointF(punts.last().x(), baseY));
    area.append(QPointF(punts.first().x(), baseY));
    // The fade runs from dalt to baix, not over the height of the points, so areas drawn with the
    // same bounds fade alike. Above dalt the colour stays at its strongest.
    QLinearGradient g(0, dalt, 0, baix);
    g.setColorAt(0, ambOpacitat(color, opacitatDalt));
    g.setColorAt(1, ambOpacitat(color, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPolygon(area);
}

void reglaDiscontinua(QPainter &p, QPointF a, QPointF b, const QColor &color, double gruix, double tram)
{
    QPen ploma(color, gruix, Qt::CustomDashLine, Qt::FlatCap);
    // Qt counts dashes in pen widths, so the length is divided by the width, which must not be
    // zero: dashes of 3 with a pen of 1.5 are 2 widths. Flat caps keep the gaps as long as the
    // dashes.
    ploma.setDashPattern({tram / gruix, tram / gruix});
    p.setPen(ploma);
    p.drawLine(a, b);
}

void puntAmbVora(QPainter &p, QPointF centre, double diametre, const QColor &color)
{
    // The pen straddles the edge, so a diameter of 8 covers 10 in all, with 6 of the colour
    // showing inside the white ring.
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(color);
    p.drawEllipse(centre, diametre / 2, diametre / 2);
}

void panellFlotant(QPainter &p, const QRectF &r, const QColor &fons)
{
    p.save();
    p.setPen(Qt::NoPen);
    // The shadow is three stacked rectangles, 3, 2 and 1 larger on each side and moved down by 2.
    // Each has an alpha of 12 out of 255, and their overlap makes the shadow darker towards the
    // panel, which is drawn last and covers the middle.
    for (int i = 6; i >= 1; i -= 2) {
        p.setBrush(QColor(0, 0, 0, int(0.15 * 255 / 3)));
        p.drawRoundedRect(r.translated(0, 2).adjusted(-i / 2.0, -i / 2.0, i / 2.0, i / 2.0), 8 + i / 2.0,
            8 + i / 2.0);
    }
    p.setBrush(fons);
    p.drawRoundedRect(r, 8, 8);
    p.restore();
}

void textAjustat(QPainter &p, const QRectF &r, const QString &text, QFont font, double minim,
    Qt::Alignment alineacio)
{
    QFontMetricsF fm(font);
    const double ample = fm.horizontalAdvance(text);
    if (ample <= r.width()) {
        // The common case in tables: it fits as it is.
        p.setFont(font);
        p.drawText(r, int(alineacio) | Qt::TextSingleLine, text);
        return;
    }
    const double mida = font.pointSizeF();
    // A font sized in pixels reports a point size of -1 and is only cut, as is any text when minim
    // is 1 or more.
    if (minim < 1 && mida > 0) {
        // A little under the exact ratio: sizes round when the font is made.
        const double escala = std::max(minim, 0.97 * r.width() / std::max(1.0, ample));
        font.setPointSizeF(mida * escala);
        fm = QFontMetricsF(font);
    }
    p.setFont(font);
    p.drawText(r, int(alineacio) | Qt::TextSingleLine, fm.elidedText(text, Qt::ElideRight, r.width()));
}

} // namespace EstilKit

WidgetKit::WidgetKit(const Entorn *entorn, QWidget *parent)
    : QWidget(parent)
    , m_entorn(entorn)
{
    // A null environment is allowed; such a widget just follows no changes.
    if (entorn) {
        connect(entorn, &Entorn::paletaCanviada, this, [this] { entornCanviat(); });
        connect(entorn, &Entorn::lletraCanviada, this, [this] { entornCanviat(); });
    }
}

void WidgetKit::entornCanviat()
{
    updateGeometry();
    update();
}

TextKit::TextKit(const Entorn *entorn, const QString &text, double punts, QFont::Weight pes, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_text(text)
    , m_punts(punts)
    , m_pes(pes)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The text is painted, not held by a label, so a screen reader gets it from here.
    setAccessibleName(text);
}

void TextKit::setText(const QString &text)
{
    if (text == m_text)
        return;
    // Live figures change their text many times a second; a text of the
    // same size (equal-width digits) asks for no new layout, which would
    // otherwise run up through every parent layout of the screen.
    // Both size hints of a one-line text follow its advance alone.
    const QFontMetrics fm(font());
    // mostrat() reads m_text, so the old advance must be taken before the assignment. Wrapped text
    // always asks for a new layout, because its height can change while its advance does not.
    const int abans = m_multilinia ? 0 : fm.horizontalAdvance(mostrat());
    m_text = text;
    setAccessibleName(text);
    if (m_multilinia || fm.horizontalAdvance(mostrat()) != abans)
        updateGeometry();
    update();
}

void TextKit::setColor(const QColor &color)
{
    // The colour is used only while m_to is propi; a later setTo leaves it stored but not drawn.
    m_color = color;
    m_to = To::propi;
    update();
}

void TextKit::setTo(To to)
{
    m_to = to;
    update();
}

void TextKit::setMinim(double minim)
{
    m_minim = minim;
    updateGeometry();
    update();
}

void TextKit::setMajuscules(bool majuscules, double espaiat)
{
    m_majuscules = majuscules;
    m_espaiat = espaiat;
    updateGeometry();
    update();
}

void TextKit::setCursiva(bool cursiva)
{
    m_cursiva = cursiva;
    updateGeometry();
    update();
}

void TextKit::setDisseny(DissenyLletra disseny)
{
    m_disseny = disseny;
    updateGeometry();
    update();
}

void TextKit::setAlineacio(Qt::Alignment a)
{
    m_alineacio = a;
    update();
}

void TextKit::setMultilinia(bool multilinia)
{
    m_multilinia = multilinia;
    // One line has a fixed height, while wrapped text must be able to take more as it narrows.
    setSizePolicy(QSizePolicy::Preferred, multilinia ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    updateGeometry();
}

QFont TextKit::font() const
{
    // Hides QWidget::font(), so a font given through setFont affects neither the measures nor the
    // painting.
    QFont f = lletra(m_punts, m_pes, m_disseny);
    f.setItalic(m_cursiva);
    if (m_espaiat != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, m_espaiat);
    return f;
}

QString TextKit::mostrat() const
{
    // Only the shown text is put in capitals; the accessible name keeps the original. Capitals can
    // be longer, so the measures use this text too.
    return m_majuscules ? m_text.toUpper() : m_text;
}

QSize TextKit::sizeHint() const
{
    const QFontMetrics fm(font());
    const QMargins m = contentsMargins();
    // The advance is rounded to a whole number, so the extra point keeps a text of 57.4, measured
    // as 57, from being shrunk or cut at its own hint.
    return QSize(fm.horizontalAdvance(mostrat()) + 1 + m.left() + m.right(), fm.height() + m.top() + m.bottom());
}

QSize TextKit::minimumSizeHint() const
{
    const QFontMetrics fm(font());
    const QMargins m = contentsMargins();
    const int h = fm.height() + m.top() + m.bottom();
    if (m_multilinia)
        return QSize(fm.averageCharWidth() * 8, h);
    // A short text such as one digit keeps its own width as the minimum; a longer one may shrink
    // to about three characters.
    return QSize(std::min(fm.horizontalAdvance(mostrat()), fm.averageCharWidth() * 3) + m.left() + m.right(), h);
}

int TextKit::heightForWidth(int w) const
{
    const QFontMetrics fm(font());
    const QMargins m = contentsMargins();
    // The height of 100000 is only room to wrap in, and the result is the height really used. The
    // width stays at least 1 when the margins take up all of it.
    return fm.boundingRect(QRect(0, 0, std::max(1, w - m.left() - m.right()), 100000), Qt::TextWordWrap,
               mostrat())
               .height()
        + m.top() + m.bottom();
}

void TextKit::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Chosen at paint time, so a change of palette needs no more than a repaint to show.
    p.setPen(m_to == To::propi ? m_color : m_to == To::tenue ? paleta().tenue : paleta().tinta);
    if (m_multilinia) {
        p.setFont(font());
        p.drawText(contentsRect(), int(m_alineacio) | Qt::TextWordWrap, mostrat());
        return;
    }
    EstilKit::textAjustat(p, contentsRect(), mostrat(), font(), m_minim, m_alineacio);
}

#include "moc_EstilKit.cpp"
