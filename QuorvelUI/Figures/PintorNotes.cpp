#include "Figures/PintorFigura.h"

void dibuixaNota(const Figure &, bool, QPainter &, const ChartTransform &, const QColor &, const QPen &,
    const TemaAplicada &)
{
}
