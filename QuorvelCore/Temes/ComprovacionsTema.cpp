#include "Temes/ComprovacionsTema.h"

#include "Grafic/ColorHex.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using RGB = std::array<double, 3>;
using Matriu = std::array<RGB, 3>;

// Colour-vision deficiency simulation at full severity on linear RGB
// (Machado, Oliveira and Fernandes, 2009).
constexpr Matriu protanopia{
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
constexpr Matriu deuteranopia{
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};

double lineal(double c)
{
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Linear RGB of a code; blanks around it are tolerated, and a code that does
// not read is black.
RGB rgbLineal(const QString &codi)
{
    QString s = codi;
    qsizetype a = 0, b = s.size();
    while (a < b && (s.at(a) == QLatin1Char(' ') || s.at(a) == QLatin1Char('\t')))
        ++a;
    while (b > a && (s.at(b - 1) == QLatin1Char(' ') || s.at(b - 1) == QLatin1Char('\t')))
        --b;
    const auto canals = canalsRGB(s.mid(a, b - a));
    if (!canals)
        return {0, 0, 0};
    return {lineal((*canals)[0] / 255), lineal((*canals)[1] / 255), lineal((*canals)[2] / 255)};
}

RGB simula(const RGB &c, const Matriu &m)
{
    RGB r{};
    for (int i = 0; i < 3; ++i)
        r[i] = std::clamp(m[i][0] * c[0] + m[i][1] * c[1] + m[i][2] * c[2], 0.0, 1.0);
    return r;
}

// CIE 1976 colour difference of two linear RGB triples (D65 white).
double deltaE(const RGB &p, const RGB &q)
{
    const auto lab = [](const RGB &c) {
        const double x = (0.4124564 * c[0] + 0.3575761 * c[1] + 0.1804375 * c[2]) / 0.95047;
        const double y = 0.2126729 * c[0] + 0.7151522 * c[1] + 0.072175 * c[2];
        const double z = (0.0193339 * c[0] + 0.119192 * c[1] + 0.9503041 * c[2]) / 1.08883;
        const auto f
            = [](double t) { return t > 0.008856451679035631 ? std::cbrt(t) : (t * 24389 / 27 + 16) / 116; };
        return RGB{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
    };
    const RGB a = lab(p), b = lab(q);
    return std::sqrt(
        (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

double talla2(double x)
{
    return std::floor(x * 100) / 100;
}

double talla1(double x)
{
    return std::floor(x * 10) / 10;
}

const QString &oBuit(const QString &codi, const QString &cos)
{
    return codi.isEmpty() ? cos : codi;
}

} // namespace

RecomanacioTema RecomanacioTema::descodifica(const Lector &l)
{
    return {l.requerit<QString>("codi"), l.requerit<QString>("nivell"), l.requerit<double>("valor")};
}

QList<RecomanacioTema> recomanacionsTema(const TemaColors &c)
{
    const QString avis = QStringLiteral("avis"), consell = QStringLiteral("consell");
    const QString &fons = c.fons;
    QList<RecomanacioTema> r;

    if (const double k = contrast(c.text, fons); k < LlindarsTema::text)
        r.append({QStringLiteral("text"), avis, talla2(k)});
    if (const double k = std::max(contrast(c.puja, fons), contrast(oBuit(c.vora_puja, c.puja), fons));
        k < LlindarsTema::vela)
        r.append({QStringLiteral("puja"), avis, talla2(k)});
    if (const double k = std::max(contrast(c.baixa, fons), contrast(oBuit(c.vora_baixa, c.baixa), fons));
        k < LlindarsTema::vela)
        r.append({QStringLiteral("baixa"), avis, talla2(k)});
    if (const double k = contrast(oBuit(c.metxa_puja, c.puja), fons); k < LlindarsTema::metxa)
        r.append({QStringLiteral("metxa_puja"), avis, talla2(k)});
    if (const double k = contrast(oBuit(c.metxa_baixa, c.baixa), fons); k < LlindarsTema::metxa)
        r.append({QStringLiteral("metxa_baixa"), avis, talla2(k)});

    const RGB puja = rgbLineal(c.puja), baixa = rgbLineal(c.baixa);
    if (const double d = deltaE(puja, baixa); d < LlindarsTema::iguals) {
        r.append({QStringLiteral("iguals"), avis, talla1(d)});
    } else {
        const double p = deltaE(simula(puja, protanopia), simula(baixa, protanopia));
        const double q = deltaE(simula(puja, deuteranopia), simula(baixa, deuteranopia));
        const double m = std::min(p, q);
        if (m < LlindarsTema::daltonisme && contrast(c.puja, c.baixa) < LlindarsTema::daltonismeLlum)
            r.append({QStringLiteral("daltonisme"), avis, talla1(m)});
    }

    if (const double k = contrast(c.reixa, fons); k > LlindarsTema::reixa)
        r.append({QStringLiteral("reixa"), consell, talla2(k)});
    if (!c.creuat.isEmpty())
        if (const double k = contrast(c.creuat, fons); k < LlindarsTema::creuat)
            r.append({QStringLiteral("creuat"), consell, talla2(k)});
    return r;
}

PecaEspelma pecaEspelmaEstreta(
    const QString &cos, const QString &vora, const QString &metxa, const QString &fons)
{
    const double cb = contrast(cos, fons);
    if (cb >= 3)
        return PecaEspelma::cos;
    const double cv = contrast(vora, fons), cm = contrast(metxa, fons);
    if (cv >= cm)
        return cv > cb ? PecaEspelma::vora : PecaEspelma::cos;
    return cm > cb ? PecaEspelma::metxa : PecaEspelma::cos;
}
