#include "Figures/PintorFigura.h"

void dibuixaFibs(
    const Figure &, QPainter &, const ChartTransform &, const QColor &, const QPen &, const TemaAplicada &)
{
}

void dibuixaFib(
    const Figure &, QPainter &, const ChartTransform &, const QColor &, const QPen &, const TemaAplicada &)
{
}
