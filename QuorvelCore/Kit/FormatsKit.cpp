#include "Kit/FormatsKit.h"

#include <QDate>
#include <QLocale>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <cmath>

QString textNumero(std::optional<double> x)
{
    if (!x || !std::isfinite(*x))
        return {};
    QLocale l;
    l.setNumberOptions(l.numberOptions() | QLocale::OmitGroupSeparator);
    QString s = l.toString(*x, 'f', 8);
    const QString coma = l.decimalPoint();
    if (s.contains(coma)) {
        while (s.endsWith(l.zeroDigit()))
            s.chop(l.zeroDigit().size());
        if (s.endsWith(coma))
            s.chop(coma.size());
    }
    return s;
}

QString formataFix(std::optional<double> x, int decimals)
{
    if (!x || !std::isfinite(*x))
        return QStringLiteral("—");
    QLocale l;
    l.setNumberOptions(l.numberOptions() & ~QLocale::NumberOptions(QLocale::OmitGroupSeparator));
    const QString t = l.toString(*x, 'f', std::max(decimals, 0));
    // A small negative number rounds to zero: "-0 pb" would read as a fall.
    const QString zero = l.toString(0.0, 'f', std::max(decimals, 0));
    if (*x < 0 && t == l.negativeSign() + zero)
        return zero;
    // The one minus sign of the figures on screen.
    if (l.negativeSign() == QLatin1String("-") && t.startsWith(QLatin1Char('-')))
        return QStringLiteral("\u2212") + t.mid(1);
    return t;
}

QString formataMilions(double v, const QString &divisa)
{
    const double x = v / 1'000'000.0;
    const QString numero = formataFix(x, std::abs(x) < 100 ? 1 : 0);
    const QString codi = divisa.toUpper();
    QString sufix;
    if (codi == u"EUR")
        sufix = QStringLiteral("€");
    else if (codi == u"USD")
        sufix = QStringLiteral("$");
    else if (codi == u"GBP")
        sufix = QStringLiteral("£");
    else if (!divisa.isEmpty())
        sufix = u' ' + divisa;
    return numero + QStringLiteral(" M") + sufix;
}

std::optional<QDateTime> diaDe(const QString &text)
{
    QList<int> xifres;
    for (const QString &peca : text.left(10).split(QLatin1Char('-'), Qt::SkipEmptyParts)) {
        // only plain digits with an optional sign: no blanks, no other bases
        bool ok = !peca.isEmpty() && peca.trimmed() == peca;
        const int n = ok ? peca.toInt(&ok, 10) : 0;
        if (ok)
            xifres.append(n);
    }
    if (xifres.size() != 3)
        return std::nullopt;
    const QDate d(xifres.at(0), xifres.at(1), xifres.at(2));
    if (!d.isValid())
        return std::nullopt;
    return d.startOfDay();
}

QString iso(const QDateTime &data)
{
    const QDate d = data.toLocalTime().date();
    return QString::asprintf("%04d-%02d-%02d", d.year(), d.month(), d.day());
}

QString perQuery(const QString &text)
{
    // What a URL query allows, less the characters that would split it.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!$'()*,-./:;@_~")));
}

const QColor &Color::puja()
{
    static const QColor c = QColor::fromRgb(0x2f, 0xbf, 0x71);
    return c;
}

const QColor &Color::baixa()
{
    static const QColor c = QColor::fromRgb(0xe5, 0x48, 0x4d);
    return c;
}

QColor Color::perSigne(std::optional<double> x)
{
    if (x && *x > 0)
        return puja();
    if (x && *x < 0)
        return baixa();
    return {};
}
