#include "Grafic/BotonsLlenc.h"

#include "Fonaments/Idioma.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

BotoLlenc::BotoLlenc(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void BotoLlenc::setTema(const TemaLlenc &t)
{
    m_tema = t;
    update();
}

void BotoLlenc::enterEvent(QEnterEvent *)
{
    m_sota = true;
    update();
}

void BotoLlenc::leaveEvent(QEvent *)
{
    m_sota = false;
    update();
}

BotoAra::BotoAra(QWidget *parent)
    : BotoLlenc(parent)
{
    setFixedSize(26, 26);
    setToolTip(::tr("Vés al moment actual"));
}

void BotoAra::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_sota ? 1.0 : 0.7);
    const bool clar = m_tema.fonsClar;
    const QColor glif = m_sota ? m_tema.puja : colorOGris(clar ? QStringLiteral("#6b7280") : QStringLiteral("#7b8494"), clar);
    const QColor anell = m_sota ? m_tema.puja : colorOGris(clar ? QStringLiteral("#dcdfe6") : QStringLiteral("#262c38"), clar);
    p.setBrush(m_tema.fons);
    p.setPen(QPen(anell, 1));
    p.drawEllipse(QRectF(0.5, 0.5, 25, 25));
    // A chevron and a bar in a 16-point box, scaled to 13 points, centred.
    QPainterPath g;
    g.moveTo(4, 3);
    g.lineTo(9, 8);
    g.lineTo(4, 13);
    g.moveTo(12, 3);
    g.lineTo(12, 13);
    p.translate(13, 13);
    p.scale(0.8125, 0.8125);
    p.translate(-8, -8);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(glif, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(g);
}

BotoCantonada::BotoCantonada(QWidget *parent)
    : BotoLlenc(parent)
{
    setActiu(false);
}

void BotoCantonada::setActiu(bool actiu)
{
    m_actiu = actiu;
    const QString text = actiu ? ::tr("Surt del gràfic a pantalla sencera") : ::tr("Gràfic a pantalla sencera");
    setToolTip(text);
    setAccessibleName(text);
    update();
}

void BotoCantonada::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_tema.fons);
    p.setRenderHint(QPainter::Antialiasing);
    const bool clar = m_tema.fonsClar;
    const bool viu = m_actiu || m_sota;
    const QColor c = colorOGris(viu ? (clar ? QStringLiteral("#1f2430") : QStringLiteral("#d6dae2"))
                                    : (clar ? QStringLiteral("#6b7280") : QStringLiteral("#7b8494")),
        clar);
    p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Two diagonal arrows: pointing out to enter full-chart mode, in to leave.
    const QPointF m = QRectF(rect()).center();
    const double r = 5;
    const auto fletxa = [&](QPointF des, QPointF cap) {
        p.drawLine(des, cap);
        const QPointF d = (cap - des) / std::hypot(cap.x() - des.x(), cap.y() - des.y()) * 3.5;
        p.drawLine(cap, cap - QPointF(d.x(), 0));
        p.drawLine(cap, cap - QPointF(0, d.y()));
    };
    if (m_actiu) {
        fletxa(m + QPointF(-r, -r), m + QPointF(-1.2, -1.2));
        fletxa(m + QPointF(r, r), m + QPointF(1.2, 1.2));
    } else {
        fletxa(m + QPointF(-1.2, -1.2), m + QPointF(-r, -r));
        fletxa(m + QPointF(1.2, 1.2), m + QPointF(r, r));
    }
}

#include "moc_BotonsLlenc.cpp"
