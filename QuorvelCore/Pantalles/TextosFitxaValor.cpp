#include "Pantalles/TextosFitxaValor.h"

#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/FormatsKit.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace TextosValor {

QString ticker(const PantallaValor &p, const QString &demanat)
{
    return p.t.isEmpty() ? demanat : p.t;
}

QString divisa(const PantallaValor &p)
{
    if (p.dia && !p.dia->divisa.isEmpty())
        return p.dia->divisa;
    return p.d.divisa.value_or(QString());
}

PreuKpi preu(const PantallaValor &p, const Tic *tic)
{
    std::optional<VariacioDia> delDia;
    if (p.dia && p.dia->canvi && p.dia->diferencia && std::isfinite(*p.dia->canvi)
        && std::isfinite(*p.dia->diferencia))
        delDia = VariacioDia{*p.dia->canvi, *p.dia->diferencia};
    if (tic && tic->sessio == SessioTic::regular) {
        std::optional<VariacioDia> v = VariacioDia::crea(tic->preu, tic->canvi);
        return {tic->preu, v ? v : delDia};
    }
    if (p.dia && p.dia->preu)
        return {p.dia->preu, delDia};
    return {p.d.preu, delDia};
}

QString gros(std::optional<double> x)
{
    if (!x || !std::isfinite(*x))
        return QStringLiteral("—");
    if (std::fabs(*x) < 1e6)
        return formataFix(*x, 0);
    return formataFix(*x / 1e6, 0) + QStringLiteral(" M");
}

QString dataSencera(const QString &text)
{
    QStringList peces = text.left(10).split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (peces.size() != 3)
        return text;
    return peces.at(2) + QLatin1Char('/') + peces.at(1) + QLatin1Char('/') + peces.at(0);
}

QString dataDividend(const DataDividend &d, const QString &divisa, bool proper)
{
    QStringList parts;
    if (d.importe) {
        QString n = QLocale().toString(*d.importe, 'f', 4);
        // Two to four decimals: trailing zeros beyond the second go.
        const QString coma = QLocale().decimalPoint();
        const qsizetype punt = n.lastIndexOf(coma);
        if (punt >= 0)
            while (n.size() > punt + coma.size() + 2 && n.endsWith(QLatin1Char('0')))
                n.chop(1);
        parts.append(n + QLatin1Char(' ') + divisa);
    }
    if (d.ex)
        parts.append(tr("data ex %@", dataSencera(*d.ex)));
    if (d.pagament)
        parts.append((proper ? tr("es paga el %@", dataSencera(*d.pagament)) : tr("pagat el %@", dataSencera(*d.pagament))));
    return parts.join(QStringLiteral(" · "));
}

FiguraFet figura(const FetAgenda &f)
{
    if (f.mena == QLatin1String("resultat") && f.bpa && *f.bpa != 0)
        return {tr("s'esperen %@ per acció", formataFix(*f.bpa, 2)), f.bpa, false};
    if (!f.importe || *f.importe == 0)
        return {QStringLiteral("—"), f.importe, true};
    return {formataFix(*f.importe, 2) + QLatin1Char(' ') + f.divisa.value_or(QString()), f.importe, false};
}

QString menaFet(const PantallaValor &p, const QString &mena)
{
    return tr(p.menesAgenda.value(mena, mena));
}

QString analistes(const DadesValor &d, double x)
{
    const QString div = d.divisa.value_or(QString());
    const auto preu = [&div](std::optional<double> v) {
        return v ? formataFix(*v, 2) + QLatin1Char(' ') + div : QStringLiteral("—");
    };
    const QString consell = d.consell && !d.consell->isEmpty()
        ? tr(" De mitjana el classifiquen com a «%@».", *d.consell)
        : QString();
    // The verb follows the count as written: "1 analista dona…".
    const QString n = formataFix(d.analistes, 0);
    if (n == QLatin1String("1"))
        return tr(
            "1 analista dona un preu objectiu mitjà de %@, que és un %@ respecte del preu d'ara. El més "
            "optimista diu %@ i el més prudent %@.%@",
            preu(x), formataPct(d.margeObjectiu, 1, true, QLocale()), preu(d.objectiuAlt),
            preu(d.objectiuBaix), consell);
    return tr("%@ analistes donen un preu objectiu mitjà de %@, que és un %@ respecte del preu d'ara. El més "
              "optimista diu %@ i el més prudent %@.%@",
        n, preu(x), formataPct(d.margeObjectiu, 1, true, QLocale()), preu(d.objectiuAlt),
        preu(d.objectiuBaix), consell);
}

QString webVisible(const QString &web)
{
    QString r = web;
    r.remove(QStringLiteral("https://"));
    r.remove(QStringLiteral("http://"));
    return r;
}

QString divisaComptes(const DadesValor &d)
{
    if (d.divisaComptes && !d.divisaComptes->isEmpty())
        return *d.divisaComptes;
    return d.divisa.value_or(QString());
}

QString nomCalendari(const QString &t)
{
    QString r;
    for (const QChar c : t)
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('_')
            || c == QLatin1Char('-'))
            r += c;
    if (r.isEmpty() || r == QLatin1String(".") || r == QLatin1String(".."))
        r = QStringLiteral("valor");
    return r + QStringLiteral(".ics");
}

QString diaMes(const QString &dia)
{
    const QStringList peces = dia.left(10).split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (peces.size() != 3)
        return dia;
    return peces.at(2) + QLatin1Char('/') + peces.at(1);
}

QString etiquetaTrimestre(const TrimestreResultats &q)
{
    static const char *const mesos[]
        = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (q.trimestre && q.trimestre->size() >= 8)
        for (int k = 0; k < 12; ++k)
            if (q.trimestre->startsWith(QLatin1String(mesos[k])))
                return QString::number(k + 1) + QLatin1Char('/') + q.trimestre->right(2);
    const QStringList peces = q.dia.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (peces.size() < 2)
        return q.dia;
    return QString::number(peces.at(1).toInt()) + QLatin1Char('/') + peces.at(0).right(2);
}

QString fraseFranja(const TrimestreResultats &q, const QString &nom)
{
    QString r = q.quan == QStringLiteral("ahir") ? tr("%@ ha presentat resultats ahir", nom)
                                                 : tr("%@ ha presentat resultats avui", nom);
    if (q.moment && !q.moment->isEmpty())
        r += QStringLiteral(" (") + tr(*q.moment) + QLatin1Char(')');
    r += QStringLiteral(": ");
    if (!q.bpa) {
        r += q.previst ? tr("S'esperaven %@ per acció; la font encara no té el BPA real.", formataFix(q.previst, 2))
                       : tr("La font encara no té el BPA real.");
    } else if (!q.previst) {
        r += tr("BPA %@", formataFix(q.bpa, 2)) + QLatin1Char('.');
    } else {
        r += tr("BPA %@ vs %@ estimat", formataFix(q.bpa, 2), formataFix(q.previst, 2)) + QStringLiteral(", ")
            + formataPct(q.sorpresa, 1, true, QLocale());
        if (q.reaccio)
            r += QStringLiteral("; ") + tr("el preu, %@", formataPct(q.reaccio->pct, 1, true, QLocale()));
        r += QLatin1Char('.');
    }
    return r;
}

} // namespace TextosValor
