#include "Indicadors/PresentacioIndicador.h"

#include "Grafic/ColorHex.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {
QString dosDigits(double canal)
{
    const int v = std::clamp(int(std::round(canal * 255)), 0, 255);
    return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0'));
}

// "#rrggbb" from "#rrggbb" or "#rrggbbaa" (the sign optional), read digit
// by digit: the colour class of the toolkit would read eight digits with
// the alpha first. Anything else comes back unchanged.
QString sisDigits(const QString &color)
{
    const QString t = color.startsWith(QLatin1Char('#')) ? color.mid(1) : color;
    if (t.size() != 6 && t.size() != 8)
        return color;
    for (QChar c : t)
        if (!std::isxdigit(c.toLatin1()) || c.unicode() > 0x7f)
            return color;
    return QLatin1Char('#') + t.left(6).toLower();
}

// The digits of |v| in its shortest exact decimal form, rounded half up to
// `decimals` places.
QString arrodoneixMeitatAmunt(double v, int decimals)
{
    QString s = QString::number(std::abs(v), 'f', QLocale::FloatingPointShortest);
    qsizetype punt = s.indexOf(QLatin1Char('.'));
    if (punt < 0) {
        punt = s.size();
        s += QLatin1Char('.');
    }
    s += QString(decimals + 1, QLatin1Char('0'));
    const bool amunt = s.at(punt + 1 + decimals) >= QLatin1Char('5');
    QString r = s.left(punt + 1 + decimals);
    if (amunt) {
        qsizetype i = r.size() - 1;
        for (; i >= 0; --i) {
            if (r.at(i) == QLatin1Char('.'))
                continue;
            if (r.at(i) == QLatin1Char('9')) {
                r[i] = QLatin1Char('0');
                continue;
            }
            r[i] = QChar(r.at(i).unicode() + 1);
            break;
        }
        if (i < 0)
            r.prepend(QLatin1Char('1'));
    }
    return r;
}
} // namespace

QString hslAHex(double h, double s, double l)
{
    s /= 100;
    l /= 100;
    const double c = (1 - std::abs(2 * l - 1)) * s;
    const double hp = std::fmod(std::fmod(h, 360) + 360, 360) / 60;
    const double x = c * (1 - std::abs(std::fmod(hp, 2) - 1));
    const double m = l - c / 2;
    double r = 0, g = 0, b = 0;
    if (hp < 1)
        r = c, g = x;
    else if (hp < 2)
        r = x, g = c;
    else if (hp < 3)
        g = c, b = x;
    else if (hp < 4)
        g = x, b = c;
    else if (hp < 5)
        r = x, b = c;
    else
        r = c, b = x;
    return QLatin1Char('#') + dosDigits(r + m) + dosDigits(g + m) + dosDigits(b + m);
}

PaletaIndicadors paletaIndicadors(
    bool fonsClar, const QString &fons, const QString &puja, const QString &baixa, const QString &text)
{
    static const std::pair<const char *, double> tons[]
        = {{"a", 208}, {"b", 38}, {"c", 286}, {"d", 172}, {"e", 18}, {"f", 330}};
    PaletaIndicadors p;
    for (const auto &[clau, to] : tons)
        p.insert(QLatin1String(clau), hslAHex(to, 72, fonsClar ? 42 : 66));
    const QString f = sisDigits(fons);
    p.insert(QStringLiteral("puja"), llegible(sisDigits(puja), f));
    p.insert(QStringLiteral("baixa"), llegible(sisDigits(baixa), f));
    const QString t = llegible(sisDigits(text), f);
    p.insert(QStringLiteral("text"), t);
    p.insert(QStringLiteral("neutre"), barreja(t, f, 0.42));
    return p;
}

QString colorLinia(const Indicador &indicador, const LiniaIndicador &linia, const PaletaIndicadors &paleta)
{
    const auto propi = indicador.colors.constFind(linia.clau);
    if (propi != indicador.colors.cend())
        return *propi;
    if (linia.rol.startsWith(QLatin1Char('#')))
        return linia.rol.left(7);
    const auto rol = paleta.constFind(linia.rol);
    if (rol != paleta.cend())
        return *rol;
    const auto a = paleta.constFind(QStringLiteral("a"));
    if (a != paleta.cend())
        return *a;
    return QStringLiteral("#888888");
}

QString etiquetaIndicador(const Indicador &indicador)
{
    const auto d = definicio(indicador.clau);
    if (!d)
        return indicador.clau;
    QStringList parts{d->curt};
    for (const ParamIndicador &p : d->params) {
        const double v = indicador.params.value(p.nom, p.defecte);
        if (!std::isfinite(v)) {
            parts.append(QStringLiteral("\u00b7"));
            continue;
        }
        QString t = QString::number(v, 'f', 4);
        if (t.contains(QLatin1Char('.'))) {
            while (t.endsWith(QLatin1Char('0')))
                t.chop(1);
            if (t.endsWith(QLatin1Char('.')))
                t.chop(1);
        }
        parts.append(t);
    }
    return parts.join(QLatin1Char(' '));
}

QString formataValorIndicador(double v, const QLocale &locale)
{
    if (!std::isfinite(v))
        return QStringLiteral("\u00b7");
    const double a = std::abs(v);
    double x = v;
    int decimals = a < 10 ? 2 : 1;
    QString sufix;
    if (a >= 1e9) {
        x = v / 1e9;
        decimals = 2;
        sufix = QStringLiteral("B");
    } else if (a >= 1e6) {
        x = v / 1e6;
        decimals = 1;
        sufix = QStringLiteral("M");
    }
    const QString digits = arrodoneixMeitatAmunt(x, decimals);
    // The rounded decimal read back is written exactly by the locale, which
    // then only brings its decimal separator (and digits).
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    QString t = l.toString(digits.toDouble(), 'f', decimals);
    if (t.isEmpty())
        t = digits;
    const bool zero = digits.toDouble() == 0;
    return (x < 0 && !zero ? QStringLiteral("-") : QString()) + t + sufix;
}

PesosPanells pesosPanells(int indicadorsPropis, bool teVolum, double alcadaUtil)
{
    if (!std::isfinite(alcadaUtil) || alcadaUtil <= 0)
        return {};
    const int n = std::max(indicadorsPropis, 0);
    double volum = teVolum ? 16 : 0;
    double altres = 26;
    const double suma = 26.0 * n + volum;
    const double sostre = alcadaUtil < 700 ? 38 : 55;
    if (suma > sostre) {
        const double f = sostre / suma;
        volum = teVolum ? std::max(16 * f, 8.0) : 0;
        altres = n > 0 ? std::max(26 * f, 8.0) : 0;
    }
    const double unitat = alcadaUtil / (100 + volum + n * altres);
    return {100 * unitat, volum * unitat, altres * unitat};
}
