#include "Figures/Corbes.h"

#include "Figures/Figure.h"

#include <algorithm>
#include <cmath>
#include <numbers>

QPointF controlQuadratica(QPointF a, QPointF b, QPointF passantPer)
{
    return 2 * passantPer - (a + b) / 2;
}

QList<QPointF> bezierQuadratica(QPointF a, QPointF b, QPointF control, int trossos)
{
    const int n = std::max(1, trossos);
    QList<QPointF> r;
    r.reserve(n + 1);
    for (int i = 0; i <= n; ++i) {
        const double t = double(i) / n, u = 1 - t;
        r.append(u * u * a + 2 * u * t * control + t * t * b);
    }
    return r;
}

std::pair<QPointF, QPointF> controlsCubica(QPointF a, QPointF b, QPointF q1, QPointF q2)
{
    return {(-5 * a + 18 * q1 - 9 * q2 + 2 * b) / 6, (2 * a - 9 * q1 + 18 * q2 - 5 * b) / 6};
}

QList<QPointF> bezierCubica(QPointF a, QPointF b, QPointF c1, QPointF c2, int trossos)
{
    QList<QPointF> r{a};
    for (int i = 1; i <= trossos; ++i) {
        const double t = double(i) / trossos, u = 1 - t;
        r.append(u * u * u * a + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * b);
    }
    return r;
}

QList<QPointF> arcPerTresPunts(QPointF a, QPointF b, QPointF c)
{
    const double d = 2 * (a.x() * (c.y() - b.y()) + b.x() * (a.y() - c.y()) + c.x() * (b.y() - a.y()));
    const auto llarg = [](QPointF v) { return std::hypot(v.x(), v.y()); };
    const double s = std::max({llarg(a - b), llarg(a - c), llarg(b - c), 1.0});
    if (std::abs(d) <= 1e-6 * s * s)
        return {a, b};
    const auto q = [](QPointF p) { return p.x() * p.x() + p.y() * p.y(); };
    const double ux = (q(a) * (c.y() - b.y()) + q(b) * (a.y() - c.y()) + q(c) * (b.y() - a.y())) / d;
    const double uy = (q(a) * (b.x() - c.x()) + q(b) * (c.x() - a.x()) + q(c) * (a.x() - b.x())) / d;
    const QPointF u(ux, uy);
    const double r = llarg(a - u);
    const double ta = std::atan2(a.y() - uy, a.x() - ux), tb = std::atan2(b.y() - uy, b.x() - ux);
    const double tc = std::atan2(c.y() - uy, c.x() - ux);
    const double volta = 2 * std::numbers::pi;
    const auto redueix = [volta](double x) {
        x = std::fmod(x, volta);
        return x < 0 ? x + volta : x;
    };
    const double db = redueix(tb - ta), dc = redueix(tc - ta);
    const double sigma = db >= dc ? db : db - volta;
    const int n = std::max(1, int(std::ceil(std::abs(sigma) / volta * 48)));
    QList<QPointF> punts;
    punts.reserve(n + 1);
    for (int j = 0; j <= n; ++j) {
        const double phi = ta + j * sigma / n;
        punts.append(u + r * QPointF(std::cos(phi), std::sin(phi)));
    }
    return punts;
}

QPointF migCorbaNova(QPointF a, QPointF b)
{
    const QPointF d = b - a;
    QPointF v(d.y(), -d.x());
    if (d.x() < 0 || (d.x() == 0 && d.y() < 0))
        v = QPointF(-d.y(), d.x());
    return (a + b) / 2 + v / 4;
}

double gruixFluorescent(const Figure &f)
{
    return f.gruix ? 8 * *f.gruix : 12;
}

QList<QList<QPointF>> traçRetolador(const QList<QPointF> &traç, double ample)
{
    QList<QList<QPointF>> r;
    const auto quad = [](QPointF a, QPointF b, QPointF o) {
        QList<QPointF> q{a + o, b + o, b - o, a - o};
        if ((b.y() - a.y()) * o.x() > (b.x() - a.x()) * o.y())
            std::reverse(q.begin(), q.end());
        return q;
    };
    for (qsizetype i = 0; i + 1 < traç.size(); ++i) {
        const QPointF a = traç.at(i), b = traç.at(i + 1);
        if (a == b)
            continue;
        const double l = std::hypot(b.x() - a.x(), b.y() - a.y());
        r.append(quad(a, b, QPointF(0.5 * ample * 0.7071, -0.5 * ample * 0.7071)));
        r.append(
            quad(a, b, QPointF(-(b.y() - a.y()) / l * ample * 0.125, (b.x() - a.x()) / l * ample * 0.125)));
    }
    return r;
}
