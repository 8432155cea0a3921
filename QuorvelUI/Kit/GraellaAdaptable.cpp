#include "Kit/GraellaAdaptable.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

GraellaAdaptable::GraellaAdaptable(
    double minim, double espaiColumnes, double espaiFiles, Qt::Alignment alineacio, QWidget *parent)
    : QLayout(parent)
    , m_minim(minim)
    , m_espaiColumnes(espaiColumnes)
    , m_espaiFiles(espaiFiles)
    , m_alineacio(alineacio)
{
    setContentsMargins(0, 0, 0, 0);
}

GraellaAdaptable::~GraellaAdaptable()
{
    while (QLayoutItem *i = takeAt(0))
        delete i;
}

int GraellaAdaptable::columnes(double ample, double minim, double espai)
{
    if (!std::isfinite(ample) || !std::isfinite(minim) || !std::isfinite(espai) || minim <= 0
        || ample <= minim)
        return 1;
    espai = std::max(0.0, espai);
    // A hair of slack: a width that fits n columns exactly must not lose
    // one to rounding.
    const double n = std::floor((ample + espai) / (minim + espai) + 1e-9);
    return int(std::clamp(n, 1.0, 10000.0));
}

double GraellaAdaptable::ampleColumna(double ample, int n, double espai)
{
    n = std::max(1, n);
    return std::max(0.0, (ample - double(n - 1) * std::max(0.0, espai)) / double(n));
}

int GraellaAdaptable::columnesAra() const
{
    const QRect r = contentsRect();
    return columnes(r.width(), m_minim, m_espaiColumnes);
}

void GraellaAdaptable::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *GraellaAdaptable::takeAt(int i)
{
    if (i < 0 || i >= m_items.size())
        return nullptr;
    QLayoutItem *it = m_items.takeAt(i);
    invalidate();
    return it;
}

QList<GraellaAdaptable::Lloc> GraellaAdaptable::disposa(double ample, double *alcada) const
{
    const int n = columnes(ample, m_minim, m_espaiColumnes);
    const double cw = ampleColumna(ample, n, m_espaiColumnes);
    const int icw = std::max(0, int(std::floor(cw)));
    QList<Lloc> r;
    QList<QLayoutItem *> visibles;
    for (QLayoutItem *it : m_items)
        if (!it->isEmpty())
            visibles.append(it);

    double y = 0;
    for (qsizetype inici = 0; inici < visibles.size(); inici += n) {
        const qsizetype fi = std::min(visibles.size(), inici + n);
        // Each child's size at the column's width, then the row's height.
        QList<QSizeF> mides;
        double hFila = 0;
        for (qsizetype k = inici; k < fi; ++k) {
            QLayoutItem *it = visibles.at(k);
            const QSize s = it->sizeHint();
            const bool creix = (it->expandingDirections() & Qt::Horizontal)
                || (it->widget() && (it->widget()->sizePolicy().horizontalPolicy() & QSizePolicy::GrowFlag));
            const int minW = it->minimumSize().width(), maxW = it->maximumSize().width();
            // Never past the child's own limits: the item would otherwise
            // place it at the cell's corner, whatever the alignment.
            const int w = creix ? std::clamp(icw, minW, std::max(minW, maxW))
                                : std::min(s.width(), std::max(icw, minW));
            const int h = it->hasHeightForWidth() ? it->heightForWidth(w) : s.height();
            mides.append(QSizeF(w, h));
            hFila = std::max(hFila, double(h));
        }
        for (qsizetype k = inici; k < fi; ++k) {
            QLayoutItem *it = visibles.at(k);
            QSizeF m = mides.at(k - inici);
            const bool omple = (it->expandingDirections() & Qt::Vertical)
                || (it->widget() && (it->widget()->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag));
            if (omple)
                m.setHeight(std::min(hFila, double(it->maximumSize().height())));
            const double x0 = double(k - inici) * (cw + m_espaiColumnes);
            double x = x0;
            if (m_alineacio & Qt::AlignHCenter)
                x = x0 + (cw - m.width()) / 2;
            else if (m_alineacio & Qt::AlignRight)
                x = x0 + cw - m.width();
            double yc = y;
            if (m_alineacio & Qt::AlignVCenter)
                yc = y + (hFila - m.height()) / 2;
            else if (m_alineacio & Qt::AlignBottom)
                yc = y + hFila - m.height();
            r.append({it, QRectF(QPointF(x, yc), m)});
        }
        y += hFila + (fi < visibles.size() ? m_espaiFiles : 0);
    }
    if (alcada)
        *alcada = y;
    return r;
}

int GraellaAdaptable::heightForWidth(int w) const
{
    int l, t, rr, b;
    getContentsMargins(&l, &t, &rr, &b);
    double h = 0;
    disposa(std::max(0, w - l - rr), &h);
    return int(std::ceil(h)) + t + b;
}

QSize GraellaAdaptable::sizeHint() const
{
    // One column's width; the grid grows sideways with the room it gets.
    int l, t, r, b;
    getContentsMargins(&l, &t, &r, &b);
    const int w = int(std::ceil(m_minim)) + l + r;
    return QSize(w, heightForWidth(w));
}

QSize GraellaAdaptable::minimumSize() const
{
    int l, t, r, b;
    getContentsMargins(&l, &t, &r, &b);
    int w = 0;
    for (QLayoutItem *i : m_items)
        if (!i->isEmpty())
            w = std::max(w, i->minimumSize().width());
    return QSize(w + l + r, t + b);
}

void GraellaAdaptable::setGeometry(const QRect &r)
{
    QLayout::setGeometry(r);
    const QRect c = contentsRect();
    for (const Lloc &ll : disposa(c.width(), nullptr)) {
        const QRectF g = ll.rect.translated(c.topLeft());
        ll.item->setGeometry(
            QRect(QPoint(int(std::lround(g.x())), int(std::lround(g.y()))), g.size().toSize()));
    }
}
