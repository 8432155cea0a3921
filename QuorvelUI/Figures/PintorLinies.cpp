#include "Figures/PintorFigura.h"

void dibuixaLinia(const Figure &, QPainter &, const ChartTransform &, const QColor &, const QPen &)
{
}

void dibuixaMesura(const Figure &, QPainter &, const ChartTransform &, const TemaAplicada &)
{
}

void dibuixaPolilinia(
    const Figure &, QPainter &, const ChartTransform &, const QColor &, const QPen &, const TemaAplicada &)
{
}
