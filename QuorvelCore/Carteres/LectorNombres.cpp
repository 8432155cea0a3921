#include "Carteres/LectorNombres.h"

#include <QByteArray>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

// One C locale for the process: strtod_l reads with it whatever the
// application's locale says, and never consults the global one.
locale_t localeC()
{
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

bool esBlanc(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

namespace Carteres {

QString retallaBlancs(const QString &text)
{
    qsizetype a = 0, b = text.size();
    while (a < b && esBlanc(text.at(a)))
        ++a;
    while (b > a && esBlanc(text.at(b - 1)))
        --b;
    return text.mid(a, b - a);
}

std::optional<double> llegeixNombre(const QString &text)
{
    QString t = retallaBlancs(text);
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty() || t.at(0).isSpace())
        return std::nullopt; // strtod would skip a leading new line; the rule does not
    const QByteArray b = t.toUtf8();
    const locale_t c = localeC();
    if (c == static_cast<locale_t>(nullptr))
        return std::nullopt;
    char *fi = nullptr;
    const double v = strtod_l(b.constData(), &fi, c);
    if (fi != b.constData() + b.size() || !std::isfinite(v))
        return std::nullopt; // text left over (or an embedded NUL), or no finite value
    return v;
}

} // namespace Carteres
