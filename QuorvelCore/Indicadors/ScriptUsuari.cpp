#include "Indicadors/ScriptUsuari.h"

#include <QHash>

#include <cmath>

ScriptUsuari ScriptUsuari::descodifica(const Lector &l)
{
    return {l.requerit<QString>("id"), l.requerit<QString>("nom"), l.requerit<QString>("codi")};
}

QJsonObject ScriptUsuari::json() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("nom"), nom}, {QStringLiteral("codi"), codi}};
}

namespace {
MenaLinia menaDePlot(const std::optional<QString> &estil)
{
    if (estil == QLatin1String("plot.style_histogram") || estil == QLatin1String("plot.style_columns"))
        return MenaLinia::histograma;
    if (estil == QLatin1String("plot.style_circles") || estil == QLatin1String("plot.style_cross"))
        return MenaLinia::punts;
    return MenaLinia::linia;
}

QString clauDePlot(qsizetype i)
{
    return QStringLiteral("p%1").arg(i);
}

// Whole-second bar time to bar index; a later bar wins a shared second.
// A time that is not finite or does not fit in 64 bits matches no candle.
QHash<qint64, qsizetype> indexDeTemps(const ResultatPine &r)
{
    QHash<qint64, qsizetype> index;
    if (!r.temps)
        return index;
    for (qsizetype i = 0; i < r.temps->size(); ++i) {
        const double t = std::trunc(r.temps->at(i));
        if (!std::isfinite(t) || t < -9.2e18 || t > 9.2e18)
            continue;
        index.insert(qint64(t), i);
    }
    return index;
}

// For each visible plot that `f` accepts, one slot per candle time from
// the plot's own per-bar list.
template <typename Llista, typename Omple>
void perPlotVisible(const ResultatPine &r, const QList<qint64> &temps, Llista llista, Omple omple)
{
    if (!r.plots)
        return;
    const QHash<qint64, qsizetype> index = indexDeTemps(r);
    for (qsizetype p = 0; p < r.plots->size(); ++p) {
        const ResultatPine::Plot &plot = r.plots->at(p);
        if (plot.amagat.value_or(false))
            continue;
        const auto *valors = llista(plot);
        if (!valors)
            continue;
        QList<qsizetype> barres(temps.size(), -1);
        for (qsizetype i = 0; i < temps.size(); ++i) {
            const auto it = index.constFind(temps.at(i));
            if (it != index.cend() && *it < valors->size())
                barres[i] = *it;
        }
        omple(clauDePlot(p), *valors, barres);
    }
}
} // namespace

DefinicioIndicador definicioDeScript(const ScriptUsuari &script, const std::optional<ResultatPine> &resultat)
{
    DefinicioIndicador d;
    d.clau = script.clau();
    d.nom = script.nom;
    d.curt = resultat && resultat->titol && !resultat->titol->isEmpty() ? *resultat->titol : script.nom;
    d.grup = QStringLiteral("scripts");
    d.sobrePreu = !resultat || resultat->sobrePreu.value_or(true);
    if (!resultat)
        return d;
    if (resultat->plots) {
        for (qsizetype p = 0; p < resultat->plots->size(); ++p) {
            const ResultatPine::Plot &plot = resultat->plots->at(p);
            if (plot.amagat.value_or(false))
                continue;
            d.linies.append(LiniaIndicador(clauDePlot(p), plot.titol.value_or(QStringLiteral("Plot")),
                plot.color.value_or(QStringLiteral("#2962ffff")), menaDePlot(plot.estil)));
        }
    }
    if (resultat->hlines)
        for (const ResultatPine::HLine &h : *resultat->hlines)
            if (h.preu)
                d.guies.append(*h.preu);
    return d;
}

ResultatIndicador seriesDeScript(const ResultatPine &resultat, const QList<qint64> &temps)
{
    ResultatIndicador r;
    perPlotVisible(
        resultat, temps, [](const ResultatPine::Plot &p) { return &p.valors; },
        [&](const QString &clau, const QList<std::optional<double>> &valors, const QList<qsizetype> &barres) {
            Serie s(barres.size());
            for (qsizetype i = 0; i < barres.size(); ++i)
                if (barres[i] >= 0)
                    s.posa(i, valors.at(barres[i]));
            r.insert(clau, s);
        });
    return r;
}

QMap<QString, QList<std::optional<QString>>> colorsDeScript(
    const ResultatPine &resultat, const QList<qint64> &temps)
{
    QMap<QString, QList<std::optional<QString>>> r;
    perPlotVisible(
        resultat, temps, [](const ResultatPine::Plot &p) { return p.colors ? &*p.colors : nullptr; },
        [&](const QString &clau, const QList<std::optional<QString>> &colors,
            const QList<qsizetype> &barres) {
            QList<std::optional<QString>> l(barres.size());
            for (qsizetype i = 0; i < barres.size(); ++i)
                if (barres[i] >= 0)
                    l[i] = colors.at(barres[i]);
            r.insert(clau, l);
        });
    return r;
}
