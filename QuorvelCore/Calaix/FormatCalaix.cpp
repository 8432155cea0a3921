#include "Calaix/FormatCalaix.h"

#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"

#include <charconv>
#include <cmath>

namespace {

const QString puntMig = QString(QChar(0x00B7));
const QString guio = QString(QChar(0x2014));
const QString menys = QString(QChar(0x2212));

QString signe(double x)
{
    return x < 0 ? menys : QStringLiteral("+");
}

} // namespace

QString formataResultat(double x, const QString &moneda, const QLocale &locale)
{
    if (!std::isfinite(x))
        return puntMig;
    return signe(x) + formataNumero(std::fabs(x), 2, 2, locale) + QLatin1Char(' ') + moneda;
}

QString formataPercent(double x, const QLocale &locale)
{
    if (!std::isfinite(x))
        return puntMig;
    return signe(x) + formataNumero(std::fabs(x), 1, 1, locale) + QStringLiteral(" %");
}

QString formataEdat(qint64 s)
{
    if (s <= 4)
        return tr("ara mateix");
    if (s < 60)
        return tr("fa %d s", s);
    if (s < 3600)
        return tr("fa %d min %d s", s / 60, s % 60);
    return tr("fa %d h %d min", s / 3600, (s % 3600) / 60);
}

QString textPreuCalaix(double x, const QLocale &locale)
{
    if (!std::isfinite(x))
        return puntMig;
    return formataPreu(x, decimalsDeLlista(x), locale);
}

QString textObjectiu(std::optional<double> preu, const QLocale &locale)
{
    if (!preu)
        return guio;
    if (*preu == 0)
        return tr("cap");
    return textPreuCalaix(*preu, locale);
}

QString textStop(std::optional<double> preu, const QLocale &locale)
{
    if (!preu)
        return guio;
    if (*preu == 0)
        return tr("sense stop");
    return textPreuCalaix(*preu, locale);
}

// The text split at every colon, empty pieces left out; exactly two pieces:
// a whole number that is not negative (ASCII digits, an optional sign, read
// whole with from_chars, which unlike QString::toInt refuses spaces) and
// exactly "a" or "d".
std::optional<OrdreTaula> OrdreTaula::llegeix(const QString &text)
{
    const QStringList peces = text.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (peces.size() != 2)
        return std::nullopt;
    QByteArray num = peces.at(0).toLatin1();
    if (peces.at(0).size() != num.size() || num.isEmpty())
        return std::nullopt;
    const char *inici = num.constData();
    const char *fi = inici + num.size();
    if (*inici == '+')
        ++inici;
    int col = 0;
    const auto r = std::from_chars(inici, fi, col);
    if (r.ec != std::errc() || r.ptr != fi || col < 0 || inici == fi)
        return std::nullopt;
    if (peces.at(1) == QLatin1String("a"))
        return OrdreTaula{col, false};
    if (peces.at(1) == QLatin1String("d"))
        return OrdreTaula{col, true};
    return std::nullopt;
}

QString OrdreTaula::text() const
{
    return QString::number(col) + (desc ? QStringLiteral(":d") : QStringLiteral(":a"));
}

OrdreTaula OrdreTaula::clica(int columna, bool esText) const
{
    if (columna == col)
        return {col, !desc};
    return {columna, !esText};
}

OrdreTaula OrdreTaula::clica(const std::optional<OrdreTaula> &actual, int columna, bool esText)
{
    return actual ? actual->clica(columna, esText) : OrdreTaula{columna, !esText};
}
