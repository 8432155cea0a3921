#include "Kit/GeometriaKit.h"

#include <algorithm>
#include <cmath>

namespace GeometriaKit {

QList<QPointF> puntsEspurna(const QList<double> &punts, double ample, double alt, bool plaAbaix)
{
    QList<QPointF> r;
    const qsizetype n = punts.size();
    if (n < 2)
        return r;
    const auto [mn, mx] = std::minmax_element(punts.begin(), punts.end());
    const double lo = *mn, hi = *mx;
    r.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const double x = double(i) * ample / double(n - 1);
        const double y = hi > lo ? alt * (1 - (punts.at(i) - lo) / (hi - lo)) : plaAbaix ? alt : alt * 0.5;
        r.append(QPointF(x, y));
    }
    return r;
}

double totalPintats(const QList<TrosPintat> &p)
{
    double t = 0;
    for (const auto &s : p)
        t += s.valor;
    return t;
}

double buitAnella(const QList<TrosPintat> &p)
{
    double minim = 100;
    for (const auto &s : p)
        minim = std::min(minim, s.pes);
    return std::min(minim * 3.6 / 2, 7.5 / M_PI);
}

QList<Arc> arcsAnella(const QList<TrosPintat> &p)
{
    QList<Arc> r;
    const double buit = buitAnella(p);
    double abans = 0;
    for (const auto &s : p) {
        const double inici = -90 + 3.6 * abans;
        r.append({inici, inici + std::max(s.pes * 3.6 - buit, 0.3)});
        abans += s.pes;
    }
    return r;
}

const QList<QColor> &paletaAnella()
{
    static const QList<QColor> p = [] {
        QList<QColor> r;
        for (const char *h : {"#007aff", "#248a3d", "#b25000", "#8944ab", "#0071a4", "#d70015", "#3634a3",
                 "#7d7aaa", "#b3306e", "#6c6c70"})
            r.append(QColor(QLatin1String(h)));
        return r;
    }();
    return p;
}

double terraCaiguda(const QList<double> &valors)
{
    double terra = -0.5;
    for (double v : valors)
        terra = std::min(terra, v);
    return terra;
}

QList<QPointF> puntsCaiguda(const QList<double> &valors, double w, double h)
{
    QList<QPointF> r;
    const qsizetype n = valors.size();
    if (n < 2)
        return r;
    const double terra = terraCaiguda(valors);
    for (qsizetype i = 0; i < n; ++i)
        r.append(QPointF(w / double(n - 1) * double(i), valors.at(i) / terra * (h - 2)));
    return r;
}

QColor colorCalor(std::optional<double> valor)
{
    if (!valor || !std::isfinite(*valor))
        return QColor::fromHsvF(0, 0.765f, 0.68f, 0);
    const double h = *valor >= 0 ? 145 : 8;
    const double a = std::min(1.0, std::abs(*valor) / 5) * 0.28;
    return QColor::fromHsvF(float(h / 360), 0.765f, 0.68f, float(a));
}

} // namespace GeometriaKit
