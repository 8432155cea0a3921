#include "Figures/PintorFigura.h"

#include "Temes/TemaAplicada.h"

void dibuixaFigura(
    const Figure &, bool, QPainter &, const ChartTransform &, const TemaAplicada &, FontImatges *)
{
}

QColor colorFigura(const std::optional<QString> &, bool fonsClar)
{
    return fonsClar ? Qt::black : Qt::white;
}

QColor colorOmpliment(const Figure &f, bool fonsClar)
{
    return colorFigura(f.color, fonsClar);
}

double opacitatOmpliment(const Figure &f)
{
    return f.ompliment ? *f.ompliment / 100 : 0.12;
}

QPen estilTrac(const std::optional<QString> &, double gruix, const QColor &color)
{
    return QPen(color, gruix);
}

QPen ambGuions(const QPen &estil, const QList<double> &)
{
    return estil;
}

std::optional<TextFigura> textFigura(const Figure &, const ChartTransform &, bool)
{
    return std::nullopt;
}

std::optional<QPainterPath> foratDelText(const Figure &, const ChartTransform &, bool)
{
    return std::nullopt;
}

void pintaTextFigura(QPainter &, const TextFigura &)
{
}

void capsaText(const QStringList &, QPointF, const QColor &, bool, double, QPainter &)
{
}

double ampleCapsa(const QStringList &, double)
{
    return 10;
}

std::pair<double, double> rangX(const Figure &, QPointF a, QPointF b, double)
{
    return {qMin(a.x(), b.x()), qMax(a.x(), b.x())};
}

void traca(QPainter &, const QList<SegmentPx> &, const QPen &)
{
}

void dibuixaNanses(const Figure &, QPainter &, const ChartTransform &, const TemaAplicada &)
{
}

void dibuixaAnellImant(QPointF, QPainter &)
{
}

QList<EtiquetaFigura> etiquetesDeFigures(const QList<Figure> &, bool)
{
    return {};
}
