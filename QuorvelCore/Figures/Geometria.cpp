#include "Figures/Geometria.h"

#include "Figures/Figure.h"
#include "Figures/Menes.h"
#include "Grafic/ChartTransform.h"

#include <QHash>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

std::optional<QList<QPointF>> puntsEnPixels(const Figure &f, const ChartTransform &transform)
{
    QList<QPointF> r;
    r.reserve(f.p.size());
    for (const FigurePoint &q : f.p) {
        const auto x = transform.x(q.t);
        if (!x)
            return std::nullopt;
        r.append(QPointF(*x, transform.y(q.preu)));
    }
    return r;
}

double distancia(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

QPointF recta45(QPointF a, QPointF b)
{
    const QPointF d = b - a;
    if (d.x() == 0 && d.y() == 0)
        return b;
    const double r = std::hypot(d.x(), d.y());
    const double k = std::round(std::atan2(d.y(), d.x()) / (std::numbers::pi / 4));
    const double angle = k * std::numbers::pi / 4;
    return a + QPointF(r * std::cos(angle), r * std::sin(angle));
}

std::optional<EixFigura> eix(const QList<QPointF> &punts)
{
    if (punts.size() < 2)
        return std::nullopt;
    const QPointF p0 = punts.at(0), p1 = punts.at(1);
    EixFigura e;
    e.centre = (p0 + p1) / 2;
    e.angle = std::atan2(p1.y() - p0.y(), p1.x() - p0.x());
    e.rx = std::max(0.5, distancia(p0, p1) / 2);
    if (punts.size() == 2) {
        e.ry = std::max(0.5, 0.15 * e.rx);
    } else {
        const QPointF p2 = punts.at(2);
        e.ry = std::max(0.5,
            std::abs(
                std::cos(e.angle) * (p2.y() - e.centre.y()) - std::sin(e.angle) * (p2.x() - e.centre.x())));
    }
    return e;
}

QPointF rotacioInversa(QPointF p, const EixFigura &e)
{
    const QPointF d = p - e.centre;
    const double c = std::cos(e.angle), s = std::sin(e.angle);
    return {d.x() * c + d.y() * s, d.y() * c - d.x() * s};
}

double distanciaASegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF v = b - a;
    const double l2 = v.x() * v.x() + v.y() * v.y();
    if (l2 == 0)
        return distancia(p, a);
    const QPointF w = p - a;
    const double t = std::clamp((w.x() * v.x() + w.y() * v.y()) / l2, 0.0, 1.0);
    return distancia(p, a + t * v);
}

double distanciaAPolilinia(QPointF p, const QList<QPointF> &punts, bool tancada)
{
    if (punts.isEmpty())
        return std::numeric_limits<double>::infinity();
    if (punts.size() == 1)
        return distancia(p, punts.at(0));
    double d = std::numeric_limits<double>::infinity();
    for (qsizetype i = 0; i + 1 < punts.size(); ++i)
        d = std::min(d, distanciaASegment(p, punts.at(i), punts.at(i + 1)));
    if (tancada)
        d = std::min(d, distanciaASegment(p, punts.last(), punts.first()));
    return d;
}

bool dinsPoligon(QPointF p, const QList<QPointF> &punts)
{
    bool dins = false;
    const qsizetype n = punts.size();
    for (qsizetype i = 0, j = n - 1; i < n; j = i++) {
        const QPointF pi = punts.at(i), pj = punts.at(j);
        if ((p.y() < pi.y()) != (p.y() < pj.y())
            && p.x() < (p.y() - pi.y()) * (pj.x() - pi.x()) / (pj.y() - pi.y()) + pi.x())
            dins = !dins;
    }
    return dins;
}

std::pair<QPointF, QPointF> retallaRecta(QPointF a, QPointF b, const QRectF &rect, const QString &prolonga)
{
    if (prolonga == QLatin1String("no") || a == b)
        return {a, b};
    const bool dreta = prolonga == QLatin1String("dreta"), esquerra = prolonga == QLatin1String("esquerra");
    const bool totes = prolonga == QLatin1String("totes");
    if (!dreta && !esquerra && !totes)
        return {a, b};
    const QPointF d = b - a;
    const QPointF k = d / std::hypot(d.x(), d.y()) * (rect.width() + rect.height());
    if (dreta || totes)
        b += k;
    if (esquerra || totes)
        a -= k;
    return {a, b};
}

QList<NansaCaixa> nansesDeCaixa(QPointF p1, QPointF p2)
{
    const double minX = std::min(p1.x(), p2.x()), maxX = std::max(p1.x(), p2.x());
    const double minY = std::min(p1.y(), p2.y()), maxY = std::max(p1.y(), p2.y());
    const double midX = (minX + maxX) / 2, midY = (minY + maxY) / 2;
    // on equal coordinates the first point holds the minimum
    const int iMinX = p1.x() > p2.x() ? 1 : 0, iMaxX = p1.x() <= p2.x() ? 1 : 0;
    const int iMinY = p1.y() > p2.y() ? 1 : 0, iMaxY = p1.y() <= p2.y() ? 1 : 0;
    return {
        {{minX, minY}, iMinX, iMinY, false},
        {{midX, minY}, -1, iMinY, true},
        {{maxX, minY}, iMaxX, iMinY, false},
        {{minX, midY}, iMinX, -1, true},
        {{maxX, midY}, iMaxX, -1, true},
        {{minX, maxY}, iMinX, iMaxY, false},
        {{midX, maxY}, -1, iMaxY, true},
        {{maxX, maxY}, iMaxX, iMaxY, false},
    };
}

std::optional<QPointF> nansaRadiPetit(const QList<QPointF> &punts)
{
    if (punts.size() < 3)
        return std::nullopt;
    const auto e = eix(punts);
    if (!e)
        return std::nullopt;
    const QPointF p2 = punts.at(2);
    const double c = std::cos(e->angle), s = std::sin(e->angle);
    double g = e->ry;
    if (c * (p2.y() - e->centre.y()) - s * (p2.x() - e->centre.x()) < 0)
        g = -g;
    return QPointF(e->centre.x() - g * s, e->centre.y() + g * c);
}

std::optional<QPointF> ancoratgeTextFigura(const Figure &f, const ChartTransform &transform)
{
    const auto px = puntsEnPixels(f, transform);
    if (!px)
        return std::nullopt;
    if (f.textH && px->size() == 1
        && (f.mena == QLatin1String("horitzontal") || f.mena == QLatin1String("ray_horitzontal")))
        return ancoratgeTextHoritzontal(
            px->at(0), f.mena == QLatin1String("ray_horitzontal"), *f.textH, transform.size().width());
    const Mena *m = mena(f.mena);
    return ancoratgeText(*px, m && m->esCaixa, f.textADalt(), f.textH, f.textAlMig());
}

QPointF ancoratgeTextHoritzontal(QPointF punt, bool ambRaig, const QString &alineacio, double amplada)
{
    const double inici = ambRaig && punt.x() >= 0 ? punt.x() : 0;
    double x = inici;
    if (alineacio == QLatin1String("centre"))
        x = (inici + amplada) / 2;
    else if (alineacio == QLatin1String("dreta"))
        x = amplada;
    return {x, punt.y()};
}

std::optional<QPointF> ancoratgeText(const QList<QPointF> &punts, bool esCaixa, bool aDalt,
    const std::optional<QString> &alineacio, bool alMig)
{
    if (punts.isEmpty())
        return std::nullopt;
    if (punts.size() == 1)
        return punts.at(0);
    const QPointF p0 = punts.at(0), p1 = punts.at(1);
    const QPointF esq = p1.x() < p0.x() ? p1 : p0;
    const QPointF dre = p1.x() < p0.x() ? p0 : p1;
    const QPointF mig = (p0 + p1) / 2;
    if (esCaixa && punts.size() == 2) {
        double x = esq.x();
        if (alineacio == QStringLiteral("centre"))
            x = mig.x();
        else if (alineacio == QStringLiteral("dreta"))
            x = dre.x();
        const double y = alMig ? mig.y() : aDalt ? std::min(p0.y(), p1.y()) : std::max(p0.y(), p1.y());
        return QPointF(x, y);
    }
    if (alineacio == QStringLiteral("esquerra"))
        return esq;
    if (alineacio == QStringLiteral("centre"))
        return mig;
    if (alineacio == QStringLiteral("dreta"))
        return dre;
    return p0;
}

namespace {
qsizetype caractersVisibles(QStringView linia)
{
    // Latin text below the combining marks is one character per unit.
    if (std::all_of(linia.begin(), linia.end(), [](QChar c) { return c.unicode() < 0x300; }))
        return linia.size();
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, linia.toString());
    qsizetype n = 0;
    while (f.toNextBoundary() != -1)
        ++n;
    return n;
}
} // namespace

namespace {
// The longest line in characters, and the number of lines.
std::pair<qsizetype, qsizetype> comptaText(QStringView text)
{
    qsizetype maxim = 0, linies = 0;
    for (QStringView linia : text.split(QLatin1Char('\n'))) {
        maxim = std::max(maxim, caractersVisibles(linia));
        ++linies;
    }
    return {maxim, linies};
}

// A long text (a pasted document in a note) is counted once: painting and
// hit testing ask on every frame and pointer move. Known by the string's
// buffer, which the entry holds so that it cannot be reused for another
// text meanwhile; hashing the characters would cost what the count does.
std::pair<qsizetype, qsizetype> comptaTextLlarg(const QString &text)
{
    struct Entrada {
        QString text;
        std::pair<qsizetype, qsizetype> compte;
    };
    static QHash<const QChar *, Entrada> cau;
    if (const auto it = cau.constFind(text.constData()); it != cau.cend() && it->text.size() == text.size())
        return it->compte;
    if (cau.size() >= 64)
        cau.clear();
    const auto compte = comptaText(text);
    cau.insert(text.constData(), {text, compte});
    return compte;
}
} // namespace

QSizeF midaText(const QString &text, double lletra)
{
    const auto [maxim, linies] = text.size() > 2048 ? comptaTextLlarg(text) : comptaText(text);
    return {double(maxim) * 0.6 * lletra, double(linies) * 1.3 * lletra};
}
