#include "Fonaments/CodisColor.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// A decimal integer with an optional sign, nothing else, however many
// leading zeros it carries. A magnitude past a million reads as a million:
// it is out of a component's range all the same.
std::optional<int> enter(const QString &s)
{
    qsizetype i = 0;
    bool negatiu = false;
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) {
        negatiu = s.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i == s.size())
        return std::nullopt;
    constexpr int sostre = 1000000;
    int v = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        v = std::min(v * 10 + (c - u'0'), sostre);
    }
    return negatiu ? -v : v;
}

bool esHex(const QString &s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
    });
}

QString treuVores(QString s, const QString &caracters)
{
    qsizetype a = 0, b = s.size();
    while (a < b && caracters.contains(s.at(a)))
        ++a;
    while (b > a && caracters.contains(s.at(b - 1)))
        --b;
    return s.mid(a, b - a);
}

} // namespace

std::optional<QString> codiColor(const QString &text)
{
    QString s = text.trimmed().toLower();
    if (s.contains(QLatin1Char(','))) {
        const qsizetype primer
            = std::find_if(s.begin(), s.end(), [](QChar c) { return c.isNumber(); }) - s.begin();
        s = s.mid(primer);
        QStringList peces = s.split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (peces.size() != 3 && peces.size() != 4)
            return std::nullopt;
        QList<int> valors;
        for (qsizetype i = 0; i < 3; ++i) {
            const auto v = enter(treuVores(peces.at(i), QStringLiteral(" )")));
            if (v && *v >= 0 && *v <= 255)
                valors.append(*v);
        }
        if (valors.size() != 3)
            return std::nullopt;
        return QString::asprintf("#%02x%02x%02x", valors.at(0), valors.at(1), valors.at(2));
    }
    if (s.startsWith(QLatin1Char('#')))
        s.remove(0, 1);
    if (s.size() == 3)
        s = QString(2, s.at(0)) + QString(2, s.at(1)) + QString(2, s.at(2));
    else if (s.size() == 8)
        s.truncate(6);
    if (s.size() != 6 || !esHex(s))
        return std::nullopt;
    return QLatin1Char('#') + s;
}

QString toHex(const QColor &color)
{
    const QColor c = color.toRgb();
    const auto component = [](float v) {
        const double x = std::round(double(v) * 255.0);
        return std::isfinite(x) ? int(std::clamp(x, 0.0, 255.0)) : 0;
    };
    return QString::asprintf(
        "#%02x%02x%02x", component(c.redF()), component(c.greenF()), component(c.blueF()));
}

QColor colorFigureHex(const std::optional<QString> &codi, bool fonsClar)
{
    const QString t = treuVores(codi.value_or(QString()), QStringLiteral("#")).toLower();
    if (t.isEmpty() || t == QLatin1String("fff") || t == QLatin1String("000") || t == QLatin1String("ffffff")
        || t == QLatin1String("000000"))
        return fonsClar ? QColor(0, 0, 0) : QColor(255, 255, 255);
    if (t.size() == 6 && esHex(t))
        return QColor(QLatin1Char('#') + t);
    return QColor::fromRgbF(0.91f, 0.71f, 0.30f);
}

Vincle<QColor> bindingColor(Vincle<std::optional<QString>> codi, const QString &recanvi, bool fonsClar)
{
    Vincle<QColor> r;
    r.llegeix = [codi, recanvi, fonsClar] {
        const std::optional<QString> c = codi.llegeix();
        return colorFigureHex(c ? c : std::optional<QString>(recanvi), fonsClar);
    };
    r.escriu = [codi](const QColor &color) {
        QString hex = toHex(color);
        if (hex == QLatin1String("#000000"))
            hex = QStringLiteral("#010101");
        else if (hex == QLatin1String("#ffffff"))
            hex = QStringLiteral("#fefefe");
        codi.escriu(hex);
    };
    return r;
}
