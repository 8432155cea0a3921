#include "Grafic/AcumuladorTrackpad.h"

#include "Grafic/Viewport.h"

#include <cmath>

void AcumuladorTrackpad::scroll(double dx, double dy, bool inercia, QPointF punt)
{
    m_dx += dx;
    m_dy += dy * (inercia ? ParametresZoom::forcaInercia : 1.0);
    m_punt = punt;
}

void AcumuladorTrackpad::magnify(double magnificacio, QPointF pivot)
{
    m_factor *= 1 + magnificacio;
    m_pivot = pivot;
}

AcumuladorTrackpad::Buidat AcumuladorTrackpad::buida()
{
    Buidat b;
    if (m_punt) {
        const double dx = m_dx;
        m_dx = 0;
        const ParametresZoom::Repartiment r = ParametresZoom::reparteix(m_dy);
        m_dy = r.queda;
        b.scroll = Scroll{dx, r.ara, *m_punt};
        if (m_dy == 0)
            m_punt.reset();
    }
    if (m_pivot) {
        b.magnify = Magnify{m_factor, *m_pivot};
        m_factor = 1;
        m_pivot.reset();
    }
    return b;
}

bool AcumuladorTrackpad::pendent() const
{
    return m_punt.has_value() || m_pivot.has_value();
}

bool AcumuladorTrackpad::tickBanc(int k, const QString &valor, QPointF centre)
{
    if (k < 600)
        return false;
    if (k > 1200)
        return true;
    const double s = k % 120 < 60 ? 1 : -1;
    if (valor == QLatin1String("lluny") && k < 720) {
        m_dy -= 40;
    } else if (valor == QLatin1String("1")) {
        m_dx += 3 * s;
        m_dy += 4 * s;
    } else {
        m_dy += 12 * s;
    }
    m_punt = centre;
    return false;
}
