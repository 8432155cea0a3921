/*
 * Draws an arc that turns while a timer runs; setActiva shows the widget and starts the timer, or
 * hides it and stops the timer, and each tick advances the angle and repaints.
 */
#include "Kit/RodaProgres.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

RodaProgres::RodaProgres(int mida, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(mida, mida);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_gir.setInterval(50);
    QObject::connect(&m_gir, &QTimer::timeout, this, [this] {
        // Twelve steps of 30 degrees, 50 ms apart, make a turn in about 0.6 seconds.
        m_angle = (m_angle + 30) % 360;
        update();
    });
    hide();
}

void RodaProgres::setActiva(bool si)
{
    setVisible(si);
    if (si) {
        raise();
        m_gir.start();
    } else {
        m_gir.stop();
    }
}

void RodaProgres::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen llapis(palette().color(QPalette::WindowText), std::max(2, width() / 10));
    llapis.setCapStyle(Qt::RoundCap);
    p.setPen(llapis);
    // Inset by the pen's width, so the stroke is not cut at the edge.
    const int m = llapis.width();
    // Qt counts arcs in sixteenths of a degree, counterclockwise; the minus sign makes it turn
    // clockwise.
    p.drawArc(rect().adjusted(m, m, -m, -m), -m_angle * 16, 270 * 16);
}
