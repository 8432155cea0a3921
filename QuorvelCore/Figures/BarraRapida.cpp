#include "Figures/BarraRapida.h"

#include "Fonaments/CodisColor.h"
#include "Grafic/ChartTransform.h"

#include <algorithm>

namespace BarraRapida {

const QStringList &paleta()
{
    static const QStringList p{QStringLiteral("#ffffff"), QStringLiteral("#8892a4"),
        QStringLiteral("#2fc3ba"), QStringLiteral("#ef5350"), QStringLiteral("#f0b90b"),
        QStringLiteral("#f0904a"), QStringLiteral("#4c8dff"), QStringLiteral("#b67cff")};
    return p;
}

const QList<double> &gruixos()
{
    static const QList<double> g{0.25, 0.5, 1, 1.5, 2, 3, 4};
    return g;
}

const QStringList &tracos()
{
    static const QStringList t{
        QStringLiteral("solid"), QStringLiteral("discontinu"), QStringLiteral("punts")};
    return t;
}

std::optional<QRectF> caixaFigura(const Figure &f, const ChartTransform &t)
{
    bool cap = true;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (const FigurePoint &p : f.p) {
        const auto x = t.x(p.t);
        if (!x)
            continue; // a time off the axis
        const double y = t.y(p.preu);
        if (cap) {
            x0 = x1 = *x;
            y0 = y1 = y;
            cap = false;
            continue;
        }
        x0 = std::min(x0, *x);
        x1 = std::max(x1, *x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    if (cap)
        return std::nullopt;
    QRectF caixa(QPointF(x0, y0), QPointF(x1, y1));
    if ((f.mena == QLatin1String("llarg") || f.mena == QLatin1String("curt")) && f.preus.value_or(true))
        caixa.adjust(0, -26, 0, 26);
    return caixa;
}

QPointF posicio(const QRectF &caixa, QSizeF pane, bool filaOberta)
{
    const double h = filaOberta ? alcadaOberta : alcadaTancada;
    const double x
        = std::min(std::max(pane.width() - (ample + 4), 4.0), std::max(caixa.center().x() - ample / 2, 4.0));
    double y0 = caixa.top() - h - 12;
    if (y0 < 4)
        y0 = caixa.bottom() + 12;
    const double y = std::min(std::max(pane.height() - h - 4, 4.0), std::max(y0, 4.0));
    return {x, y};
}

QString colorTriat(const QColor &c)
{
    const QString h = toHex(c);
    if (h == QLatin1String("#000000"))
        return QStringLiteral("#010101");
    if (h == QLatin1String("#ffffff"))
        return QStringLiteral("#fefefe");
    return h;
}

std::optional<int> indexDe(const QList<Figure> &figures, const QUuid &id)
{
    for (int i = 0; i < figures.size(); ++i)
        if (figures[i].id == id)
            return i;
    return std::nullopt;
}

bool edita(QList<Figure> &figures, const QUuid &id, const std::function<void(Figure &)> &canvi)
{
    const auto i = indexDe(figures, id);
    if (!i)
        return false;
    canvi(figures[*i]);
    return true;
}

} // namespace BarraRapida
