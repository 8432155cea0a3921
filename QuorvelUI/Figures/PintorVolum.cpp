#include "Figures/PintorFigura.h"

void dibuixaVolum(
    const Figure &, QPainter &, const ChartTransform &, const QColor &, const QPen &, const TemaAplicada &)
{
}
