#include "Figures/PintorFigura.h"

void dibuixaPatro(
    const Figure &, QPainter &, const ChartTransform &, const QColor &, const QPen &, const TemaAplicada &)
{
}
