#include "Figures/PintorFigura.h"

void dibuixaPosicio(
    const Figure &, QPainter &, const ChartTransform &, const QColor &, const QPen &, const TemaAplicada &)
{
}
