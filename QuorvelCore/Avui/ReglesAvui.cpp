#include "Avui/ReglesAvui.h"

#include "Directe/RecalculCartera.h"
#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"

#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace ReglesAvui {

PantallaAvui ambDirecte(const PantallaAvui &p, const Tics &tics)
{
    if (tics.isEmpty())
        return p;
    PantallaAvui r = p;
    r.rows = RecalculCartera::aplicaTics(std::move(r.rows), tics);
    const TotalsCartera t = RecalculCartera::totalsCartera(r.rows);
    r.total = t.total;
    r.cost = t.cost;
    r.pnl = t.pnl;
    r.pnlPct = t.pnlPct;
    r.diaEur = t.diaEur;
    return r;
}

QString dataCurta(const QString &text)
{
    const QStringList parts = text.left(10).split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return text;
    return parts.at(2) + QLatin1Char('/') + parts.at(1);
}

int signe(std::optional<double> x)
{
    if (!x || std::isnan(*x))
        return 0;
    return *x > 0 ? 1 : *x < 0 ? -1 : 0;
}

QString textXip(const Avis &a, const Moneda &moneda, const QLocale &locale)
{
    if (!a.nom || !a.pct)
        return a.text();
    return QStringList{a.amunt.value_or(false) ? QStringLiteral("▲") : QStringLiteral("▼"), *a.nom,
        formataPct(a.pct, 1, true, locale), QStringLiteral("·"), formataDiners(a.eur, moneda, 0, locale)}
        .join(QLatin1Char(' '));
}

std::optional<std::pair<QString, QString>> detallRisc(const Avis &a)
{
    if (!a.detall || a.detall->size() != 2)
        return std::nullopt;
    return std::pair{a.detall->at(0), a.detall->at(1)};
}

QHash<QString, QString> parellsInici(const PantallaInici &p)
{
    QHash<QString, QString> r;
    qsizetype n = 0;
    for (const GrupInici &g : p.grups())
        for (const RajolaInici &f : g.files) {
            if (n == maxSimbolsInici)
                return r;
            ++n; // a tile counts even when its ticker came earlier
            r.insert(f.ticker, f.ticker);
        }
    return r;
}

std::optional<double> preuRajola(const RajolaInici &r, const Tic *tic)
{
    return tic ? std::optional<double>(tic->preu) : r.preu;
}

std::optional<double> canviRajola(const RajolaInici &r, const Tic *tic, const QString &periode)
{
    if (periode == QLatin1String("dia"))
        return tic ? std::optional<double>(tic->canvi) : r.dia;
    return r.canvi(periode);
}

QString textPreu(std::optional<double> preu, const QLocale &locale)
{
    if (!preu)
        return QString(QChar(0x2014));
    if (!std::isfinite(*preu))
        return QString(QChar(0x00B7));
    return formataPreu(*preu, decimalsDeLlista(*preu), locale);
}

QString textInusual(double ratio, const QLocale &locale)
{
    return formataPct(ratio, 1, false, locale).remove(QStringLiteral(" %"));
}

std::optional<QString> horaTitular(
    const std::optional<QString> &quan, const QDateTime &ara, const QLocale &locale)
{
    if (!quan)
        return std::nullopt;
    // Qt's ISO reader also takes a time without seconds or zone: the
    // internet form is checked first.
    static const QRegularExpression forma(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2})$)"));
    if (!forma.match(*quan).hasMatch())
        return std::nullopt;
    const QDateTime t = QDateTime::fromString(*quan, Qt::ISODateWithMs);
    if (!t.isValid())
        return std::nullopt;
    const QDateTime local = t.toLocalTime();
    if (local.date() == ara.toLocalTime().date())
        return locale.toString(local.time(), QLocale::ShortFormat);
    const QDate d = local.date();
    return dataCurta(QStringLiteral("%1-%2-%3")
                         .arg(d.year(), 4, 10, QLatin1Char('0'))
                         .arg(d.month(), 2, 10, QLatin1Char('0'))
                         .arg(d.day(), 2, 10, QLatin1Char('0')));
}

QString metaTitular(const Titular &t, const QDateTime &ara, const QLocale &locale)
{
    QStringList parts;
    if (t.casa && !t.casa->isEmpty())
        parts << *t.casa;
    if (const auto h = horaTitular(t.quan, ara, locale); h && !h->isEmpty())
        parts << *h;
    return parts.join(QStringLiteral(" · "));
}

} // namespace ReglesAvui
