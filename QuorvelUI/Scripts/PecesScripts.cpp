/*
 * Draws and arranges small custom-painted controls directly with QPainter. Both buttons keep their
 * visual state in members and call update() when it changes, so paintEvent works from what is
 * stored at that moment. FilaBoto tracks the pointer through its enter and leave events and paints
 * the shared faint background while it is inside, leaving its text to child widgets held in a
 * horizontal layout.
 */
#include "Scripts/PecesScripts.h"

#include "Kit/IconesSimbol.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace PecesScripts {

// Escapes the text and wraps it as rich text, so a less-than sign in it shows as typed. Empty text
// returns unwrapped, because the wrapper alone would make it non-empty.
QString ajudaPlana(const QString &text)
{
    if (text.isEmpty())
        return text;
    return QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>");
}

QColor fonsSuau(bool clar)
{
    QColor c = clar ? QColor(0, 0, 0) : QColor(255, 255, 255);
    c.setAlphaF(0.06f);
    return c;
}

void pintaFonsSuau(QPainter &p, const QRectF &r, bool clar)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fonsSuau(clar));
    p.drawRoundedRect(r, 5, 5);
    p.restore();
}

BotoIcona::BotoIcona(QString simbol, int costatIcona, int costatMarc, QWidget *parent)
    : QAbstractButton(parent)
    , m_simbol(std::move(simbol))
    , m_icona(costatIcona)
    , m_marc(costatMarc)
    , m_color(Qt::gray)
{
    setObjectName(QStringLiteral("icona:") + m_simbol);
    setFixedSize(costatMarc, costatMarc);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void BotoIcona::setSimbol(const QString &simbol)
{
    if (simbol == m_simbol)
        return;
    m_simbol = simbol;
    setObjectName(QStringLiteral("icona:") + m_simbol);
    update();
}

void BotoIcona::setColor(const QColor &c)
{
    m_color = c;
    update();
}

void BotoIcona::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Centres the icon in the frame: a 16-pixel icon in a 24-pixel frame starts at (24 - 16) / 2 =
    // 4.
    const QRect r((width() - m_icona) / 2, (height() - m_icona) / 2, m_icona, m_icona);
    iconaSimbol(m_simbol, m_color, m_icona).paint(&p, r);
}

FilaBoto::FilaBoto(bool clar, QWidget *parent)
    : QAbstractButton(parent)
    , m_clar(clar)
    , m_capsa(new QHBoxLayout(this))
{
    m_capsa->setContentsMargins(6, 3, 6, 3);
    m_capsa->setSpacing(5);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // A button does not shrink below its text by default; a row does, and
    // its long name then ends in an ellipsis instead of widening the list.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void FilaBoto::afegeix(QWidget *w, int estira)
{
    w->setParent(this);
    // Without this attribute the child would be the target of the mouse events over it, and the
    // row would miss those clicks.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_capsa->addWidget(w, estira);
}

QSize FilaBoto::sizeHint() const
{
    return m_capsa->sizeHint();
}

QSize FilaBoto::minimumSizeHint() const
{
    // The width may fall to 10 whatever the children ask for, while the height still comes from
    // the layout.
    return QSize(10, m_capsa->minimumSize().height());
}

void FilaBoto::paintEvent(QPaintEvent *)
{
    if (!m_sobre)
        return;
    QPainter p(this);
    pintaFonsSuau(p, QRectF(rect()), m_clar);
}

void FilaBoto::enterEvent(QEnterEvent *)
{
    m_sobre = true;
    update();
}

void FilaBoto::leaveEvent(QEvent *)
{
    m_sobre = false;
    update();
}

} // namespace PecesScripts

#include "moc_PecesScripts.cpp"
