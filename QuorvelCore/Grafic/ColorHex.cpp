#include "Grafic/ColorHex.h"

#include <algorithm>
#include <cmath>

std::optional<std::array<double, 3>> canalsRGB(const QString &hex)
{
    qsizetype ini = 0, fi = hex.size();
    while (ini < fi && hex.at(ini) == QLatin1Char('#'))
        ++ini;
    while (fi > ini && hex.at(fi - 1) == QLatin1Char('#'))
        --fi;
    if (fi - ini != 6)
        return std::nullopt;
    unsigned v = 0;
    for (qsizetype i = ini; i < fi; ++i) {
        const char16_t c = hex.at(i).unicode();
        int d = -1;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        if (d < 0)
            return std::nullopt;
        v = v * 16 + unsigned(d);
    }
    return std::array<double, 3>{double((v >> 16) & 0xff), double((v >> 8) & 0xff), double(v & 0xff)};
}

double luminancia(const QString &hex)
{
    const auto c = canalsRGB(hex);
    if (!c)
        return 0;
    const auto lineal = [](double canal) {
        const double s = canal / 255;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lineal((*c)[0]) + 0.7152 * lineal((*c)[1]) + 0.0722 * lineal((*c)[2]);
}

double contrast(const QString &a, const QString &b)
{
    const double la = luminancia(a), lb = luminancia(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QString barreja(const QString &a, const QString &b, double t)
{
    const auto ca = canalsRGB(a), cb = canalsRGB(b);
    if (!ca || !cb)
        return a;
    QString r = QStringLiteral("#");
    for (int i = 0; i < 3; ++i) {
        // A weight outside 0..1 must still give a valid code.
        const double v = std::clamp(std::round((*ca)[i] + ((*cb)[i] - (*ca)[i]) * t), 0.0, 255.0);
        r += QStringLiteral("%1").arg(int(std::isnan(v) ? 0 : v), 2, 16, QLatin1Char('0'));
    }
    return r;
}

QString llegible(const QString &color, const QString &sobre)
{
    const QString objectiu = luminancia(sobre) > 0.45 ? QStringLiteral("#000000") : QStringLiteral("#ffffff");
    QString c = color;
    for (int pas = 0; pas < 10; ++pas) {
        if (contrast(c, sobre) >= 3)
            break;
        if (!canalsRGB(c))
            return c;
        c = barreja(c, objectiu, 0.2);
    }
    return c;
}
