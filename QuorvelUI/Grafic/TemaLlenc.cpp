#include "Grafic/TemaLlenc.h"

#include <algorithm>
#include <cmath>

QColor colorOGris(const QString &hex, bool fonsClar)
{
    if (const auto c = colorHex(hex))
        return *c;
    if (const auto c = colorHex(fonsClar ? QStringLiteral("#6b7280") : QStringLiteral("#7b8494")))
        return *c;
    return Qt::gray;
}

namespace {
TemaColors colors(const char *fons, const char *reixa, const char *text)
{
    TemaColors c;
    c.fons = QString::fromLatin1(fons);
    c.reixa = QString::fromLatin1(reixa);
    c.puja = QStringLiteral("#26a69a");
    c.baixa = QStringLiteral("#ef5350");
    c.text = QString::fromLatin1(text);
    return c;
}
} // namespace

TemaLlenc TemaLlenc::clar()
{
    return TemaLlenc(TemaAplicada(colors("#ffffff", "#eef0f4", "#434651")));
}

TemaLlenc TemaLlenc::fosc()
{
    return TemaLlenc(TemaAplicada(colors("#131722", "#1e2330", "#b2b5be")));
}

QColor TemaLlenc::barreja(int cap, double pes) const
{
    const QColor f = colorHex(fonsHex).value_or(fons);
    const auto mou = [&](int c) { return std::clamp(int(std::lround(c + (cap - c) * pes)), 0, 255); };
    return QColor(mou(f.red()), mou(f.green()), mou(f.blue()));
}

QColor TemaLlenc::tinta() const
{
    return colorOGris(fonsClar ? QStringLiteral("#1f2430") : QStringLiteral("#d6dae2"), fonsClar);
}

QColor TemaLlenc::caixaCreuat() const
{
    return fonsClar ? barreja(0, 0.1) : colorOGris(QStringLiteral("#131722"), false);
}
