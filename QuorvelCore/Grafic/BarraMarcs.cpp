#include "Grafic/BarraMarcs.h"

#include "Grafic/Marcs.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace BarraMarcs {

std::pair<int, qint64> ordreDe(const QString &codi)
{
    const QStringList &u = Marcs::unitats();
    const qsizetype i = u.indexOf(unitatDe(codi));
    return {int(i < 0 ? u.size() : i), numeroDe(codi)};
}

QStringList barraOrdenada(const QStringList &barra)
{
    QList<std::pair<std::pair<int, qint64>, QString>> claus;
    claus.reserve(barra.size());
    for (const QString &c : barra)
        claus.append({ordreDe(c), c});
    std::stable_sort(
        claus.begin(), claus.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList r;
    r.reserve(claus.size());
    for (const auto &c : claus)
        r.append(c.second);
    return r;
}

double costMarc(double ampleText)
{
    return std::max(ampleText + 16, 30.0) + 2;
}

qsizetype quantsMarcsHiCaben(const QStringList &ordenada, double ampleBarra, bool compacte,
    const std::function<double(const QString &)> &ampleText, double reserva)
{
    if (ampleBarra <= 0 || compacte)
        return ordenada.size();
    if (ordenada.isEmpty())
        return 1;
    double resta = ampleBarra - std::max(reserva, ampleAltres);
    for (qsizetype i = 0; i < ordenada.size(); ++i) {
        resta -= costMarc(ampleText(ordenada[i]));
        if (resta < 0)
            return std::max<qsizetype>(i, 1);
    }
    return ordenada.size();
}

std::optional<QString> codiMarcNou(const QString &text)
{
    // Anchored at the very end: "$" alone would take a code with a line
    // break after it.
    static const QRegularExpression forma(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]+) *([mhdwDWM])")));
    // Spaces and tabs only: other white space is no part of a code.
    qsizetype a = 0;
    qsizetype b = text.size();
    const auto blanc = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (a < b && blanc(text[a]))
        ++a;
    while (b > a && blanc(text[b - 1]))
        --b;
    const auto m = forma.match(QStringView(text).mid(a, b - a));
    if (!m.hasMatch())
        return std::nullopt;
    QString nombre = m.captured(1);
    // Leading zeros read as the same count; a count of 0 is no timeframe.
    while (nombre.size() > 1 && nombre.startsWith(u'0'))
        nombre.remove(0, 1);
    if (nombre == u"0" || numeroDe(nombre) <= 0)
        return std::nullopt;
    QString unitat = m.captured(2);
    if (unitat == u"d" || unitat == u"w")
        unitat = unitat.toUpper();
    return nombre + unitat;
}

QString textPreuAlarma(std::optional<double> preu, int decimals, const QLocale &locale)
{
    double v = preu && std::isfinite(*preu) ? *preu : 0.0;
    if (v == 0)
        v = 0; // no "-0"
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(v, 'f', std::clamp(decimals, 0, 12));
}

} // namespace BarraMarcs
