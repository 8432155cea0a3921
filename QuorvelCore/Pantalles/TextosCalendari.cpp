#include "Pantalles/TextosCalendari.h"

#include "Fonaments/Idioma.h"
#include "Kit/FormatsKit.h"

#include <QLocale>
#include <QRegularExpression>

#include <array>
#include <cmath>

namespace {

// Catalan names, written as they stand: the table is used only when the
// interface is Catalan, so they are never translated.
const std::array<const char *, 12> mesos{"gener", "febrer", "març", "abril", "maig", "juny", "juliol", "agost",
    "setembre", "octubre", "novembre", "desembre"};
const std::array<const char *, 7> diesSetmana{
    "dilluns", "dimarts", "dimecres", "dijous", "divendres", "dissabte", "diumenge"};

bool enCatala()
{
    return Idioma::codi() == QLatin1String("ca");
}

// The locale's own long date form without the year (and, for the short
// form, without the weekday and with the month abbreviated), so that order
// and punctuation stay the locale's.
QString formaLocal(const QLocale &l, const QDate &d, bool curt)
{
    QString f = l.dateFormat(QLocale::LongFormat);
    static const QRegularExpression any(QStringLiteral("[\\s,./-]*('[^']*'\\s*)?y+[\\s.,]*"));
    f.remove(any);
    if (curt) {
        static const QRegularExpression setmana(QStringLiteral("d{4}[\\s,.]*"));
        f.remove(setmana);
        f.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    }
    f = f.trimmed();
    if (f.isEmpty())
        f = curt ? QStringLiteral("d MMM") : QStringLiteral("dddd d MMMM");
    return l.toString(d, f);
}

QString mes(const QDate &d)
{
    return QString::fromUtf8(mesos.at(static_cast<size_t>(d.month() - 1)));
}

} // namespace

QString diaLlarg(const QString &dia)
{
    const auto data = diaDe(dia);
    if (!data)
        return dia;
    const QDate d = data->date();
    if (!enCatala())
        return formaLocal(Idioma::locale(), d, false);
    // QDate counts Monday as 1, which is where the table starts.
    const QString nomMes = mes(d);
    static const QString vocals = QStringLiteral("aeiou");
    const QString unio = vocals.contains(nomMes.at(0)) ? QStringLiteral("d'") : QStringLiteral("de ");
    return QString::fromUtf8(diesSetmana.at(static_cast<size_t>(d.dayOfWeek() - 1))) + QLatin1Char(' ')
        + QString::number(d.day()) + QLatin1Char(' ') + unio + nomMes;
}

QString diaCurt(const QString &dia)
{
    const auto data = diaDe(dia);
    if (!data)
        return dia;
    const QDate d = data->date();
    if (!enCatala())
        return formaLocal(Idioma::locale(), d, true);
    return QString::number(d.day()) + QLatin1Char(' ') + mes(d).left(3);
}

QString xifra(std::optional<double> valor, const std::optional<QString> &unitat)
{
    if (!valor || !std::isfinite(*valor))
        return QStringLiteral("—");
    const double m = std::abs(*valor);
    QString text;
    if (m >= 1000)
        text = formataFix(valor, 0);
    else if (m >= 10)
        text = formataFix(valor, 1);
    else {
        // up to two decimals, trailing zeros dropped, grouped as the locale does
        QLocale l;
        l.setNumberOptions(l.numberOptions() & ~QLocale::NumberOptions(QLocale::OmitGroupSeparator));
        text = l.toString(std::round(*valor * 100) / 100, 'f', 2);
        const QString coma = l.decimalPoint();
        if (text.contains(coma)) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(coma))
                text.chop(coma.size());
        }
        if (text == l.negativeSign() + QLatin1Char('0'))
            text = QStringLiteral("0");
        // the minus sign of the larger figures beside it
        else if (l.negativeSign() == QLatin1String("-") && text.startsWith(QLatin1Char('-')))
            text[0] = QChar(0x2212);
    }
    return unitat ? text + *unitat : text;
}
