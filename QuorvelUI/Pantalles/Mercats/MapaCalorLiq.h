#pragma once

// The liquidation heat map: the estimated liquidation volume of each time
// column and price row in the intensity colour scale, the period's candles
// over it, a price scale on the right and time labels below. No
// interaction; the cell layer is kept until the data or the size change.

#include "Pantalles/Liquidacions.h"

#include <QImage>
#include <QWidget>

class MapaCalorLiq : public QWidget {
    Q_OBJECT
public:
    explicit MapaCalorLiq(const DadesLiquidacions &dades, QWidget *parent = nullptr);

    const DadesLiquidacions &dades() const { return m_dades; }
    void setDades(const DadesLiquidacions &dades);

    // Paints the whole map into `p` over a w x h area (what paintEvent
    // draws; benchmarks and tests call it on an image).
    void pinta(QPainter &p, double w, double h) const;

    // The text of a price: grouped in the user's locale, no decimals from
    // 10 up, up to four (trailing zeros dropped) below.
    static QString preu(double p);
    // The time label of a column's time, in milliseconds since 1970.
    static QString hora(double ms);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    DadesLiquidacions m_dades;
    mutable QImage m_celes; // one pixel per cell; null until first painted
    mutable QImage m_escalades; // m_celes at the plot's size in device pixels
};
