#include "Figures/Canals.h"

#include "Figures/CauEspelmes.h"
#include "Figures/Mesures.h"
#include "Grafic/ChartTransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

const QSet<QString> &menesCanal()
{
    static const QSet<QString> v{QStringLiteral("linia_info"), QStringLiteral("angle_tendencia"),
        QStringLiteral("canal"), QStringLiteral("regressio"), QStringLiteral("sostre_pla"),
        QStringLiteral("canal_disjunt")};
    return v;
}

double desviacioEfectiva(const Figure &f)
{
    return f.desviacio.value_or(2);
}

double angleDePantalla(QPointF a, QPointF b)
{
    return std::atan2(a.y() - b.y(), b.x() - a.x()) * 180 / std::numbers::pi;
}

std::optional<RegressioLineal> regressioLineal(const QList<double> &valors)
{
    const qsizetype n = valors.size();
    if (n < 2)
        return std::nullopt;
    const double xm = double(n - 1) / 2;
    double suma = 0;
    for (double y : valors)
        suma += y;
    const double ym = suma / double(n);
    double sxy = 0, sxx = 0;
    for (qsizetype i = 0; i < n; ++i) {
        sxy += (double(i) - xm) * (valors[i] - ym);
        sxx += (double(i) - xm) * (double(i) - xm);
    }
    const double pendent = sxy / sxx;
    const double origen = ym - pendent * xm;
    double res = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const double e = valors[i] - (origen + pendent * double(i));
        res += e * e;
    }
    return RegressioLineal{pendent, origen, std::sqrt(res / double(n))};
}

namespace {

// A falling angle takes the minus sign (U+2212) of the measure beside it;
// one that rounds to zero takes none.
QString textAngle(double graus)
{
    QString t = QString::number(graus, 'f', 1);
    if (t.startsWith(QLatin1Char('-')))
        t = t == QLatin1String("-0.0") ? t.mid(1) : QChar(0x2212) + t.mid(1);
    return t + QStringLiteral("°");
}

bool ambMig(const Figure &f)
{
    const auto it = f.extra.constFind(QStringLiteral("mig"));
    if (it == f.extra.cend())
        return true;
    if (const bool *b = it->boolean())
        return *b;
    if (const double *d = it->number())
        return *d != 0;
    return true;
}

void aplicaOmpliment(const Figure &f, GeometriaCanal &g)
{
    if (f.ompliment && !(*f.ompliment > 0))
        g.ple.reset();
}

// The fit of the closes inside a time span, with the span's first and last
// candle times.
struct AjustTram {
    RegressioLineal r;
    double t0 = 0;
    double t1 = 0;
    qsizetype n = 0;
};

std::optional<AjustTram> calculaAjust(const QList<Candle> &c, double tmin, double tmax)
{
    const auto [ini, fi] = espelmesDelTram(c, tmin, tmax);
    QList<double> tancaments;
    tancaments.reserve(fi - ini);
    for (auto it = ini; it != fi; ++it)
        tancaments.append(it->close);
    const auto r = regressioLineal(tancaments);
    if (!r)
        return std::nullopt;
    return AjustTram{*r, double(ini->time), double((fi - 1)->time), tancaments.size()};
}

// A fit over a long span walks its whole history; frames and pointer events
// ask for the same span again and again, so fits are kept per candle list
// and span.
std::optional<AjustTram> ajustDelTram(const QList<Candle> &c, double tmin, double tmax)
{
    if (c.isEmpty())
        return std::nullopt;
    static CauEspelmes<std::optional<AjustTram>> cau(512, 512);
    ClauCau k = clauEspelmes(c);
    k.push_back(bitsDe(tmin));
    k.push_back(bitsDe(tmax));
    return cau.obte(
        k, [&] { return calculaAjust(c, tmin, tmax); },
        [](const std::optional<AjustTram> &) { return std::size_t(1); });
}

std::optional<GeometriaCanal> regressio(const Figure &f, const ChartTransform &tr)
{
    const double t0 = f.p[0].t, t1 = f.p[1].t;
    const double tmin = std::min(t0, t1), tmax = std::max(t0, t1);
    const auto aj = ajustDelTram(tr.candles(), tmin, tmax);
    if (!aj)
        return std::nullopt;
    const auto &r = aj->r;
    const auto x0 = tr.x(aj->t0);
    const auto x1 = tr.x(aj->t1);
    if (!x0 || !x1)
        return std::nullopt;
    const double e = r.origen + r.pendent * double(aj->n - 1);
    const double d = desviacioEfectiva(f) * r.sigma;
    const QPointF a(*x0, tr.y(r.origen)), b(*x1, tr.y(e));
    const QPointF u0(*x0, tr.y(r.origen + d)), u1(*x1, tr.y(e + d));
    const QPointF l0(*x0, tr.y(r.origen - d)), l1(*x1, tr.y(e - d));
    GeometriaCanal g;
    g.linies = {{a, b}, {u0, u1}, {l0, l1}};
    g.ple = QList<QPointF>{u0, u1, l1, l0};
    g.nanses = t1 >= t0 ? QList<QPointF>{a, b} : QList<QPointF>{b, a};
    aplicaOmpliment(f, g);
    return g;
}

} // namespace

std::optional<GeometriaCanal> geometriaCanal(const Figure &f, const ChartTransform &transform)
{
    if (!menesCanal().contains(f.mena) || f.p.size() < 2)
        return std::nullopt;
    const auto px = puntsEnPixels(f, transform);
    if (!px || px->size() < 2)
        return std::nullopt;
    if (f.mena == QLatin1String("regressio"))
        return regressio(f, transform);
    const QPointF p0 = px->at(0), p1 = px->at(1);
    GeometriaCanal g;
    g.linies = {{p0, p1}};
    g.nanses = *px;
    const QString &m = f.mena;
    if (m == QLatin1String("linia_info")) {
        QStringList linies;
        if (const auto me = mesura(f, transform.candles()))
            linies = textMesura(*me, QStringLiteral("mesura"));
        linies << textAngle(angleDePantalla(p0, p1));
        g.etiqueta = EtiquetaCanal{linies.join(QStringLiteral(" · ")), {p1.x() + 8, p1.y()}};
    } else if (m == QLatin1String("angle_tendencia")) {
        const double ll = std::hypot(p1.x() - p0.x(), p1.y() - p0.y());
        g.linies.append({p0, {p0.x() + ll, p0.y()}});
        const double a = angleDePantalla(p0, p1);
        QPointF abans(p0.x() + 24, p0.y());
        for (int k = 1; k <= 16; ++k) {
            const double th = k * a * 0.0625 * std::numbers::pi / 180;
            const QPointF q(p0.x() + 24 * std::cos(th), p0.y() - 24 * std::sin(th));
            g.linies.append({abans, q});
            abans = q;
        }
        const double mig = a / 2 * std::numbers::pi / 180;
        g.etiqueta = EtiquetaCanal{textAngle(a), {p0.x() + 32 * std::cos(mig), p0.y() - 32 * std::sin(mig)}};
    } else if (px->size() >= 3) {
        const QPointF p2 = px->at(2);
        if (m == QLatin1String("canal")) {
            const double r = p1.x() != p0.x() ? (p1.y() - p0.y()) * (p2.x() - p0.x()) / (p1.x() - p0.x()) + p0.y()
                                              : p0.y();
            const double h = p2.y() - r;
            g.linies.append({{p0.x(), p0.y() + h}, {p1.x(), p1.y() + h}});
            if (ambMig(f))
                g.discontinues.append({{p0.x(), p0.y() + h / 2}, {p1.x(), p1.y() + h / 2}});
            g.ple = QList<QPointF>{p0, p1, {p1.x(), p1.y() + h}, {p0.x(), p0.y() + h}};
        } else if (m == QLatin1String("sostre_pla")) {
            g.linies.append({{p0.x(), p2.y()}, {p1.x(), p2.y()}});
            g.ple = QList<QPointF>{p0, p1, {p1.x(), p2.y()}, {p0.x(), p2.y()}};
        } else if (m == QLatin1String("canal_disjunt")) {
            const double d = p1.y() - p0.y();
            g.linies.append({{p0.x(), p2.y()}, {p1.x(), p2.y() - d}});
            g.ple = QList<QPointF>{p0, p1, {p1.x(), p2.y() - d}, {p0.x(), p2.y()}};
        }
    }
    aplicaOmpliment(f, g);
    return g;
}
