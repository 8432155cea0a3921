#include "Grafic/IndicadorsLlenc.h"

#include "Indicadors/CatalegIndicadors.h"

#include <QColor>

#include <memory>
#include <vector>

namespace {
MenaLiniaLlenc menaLlenc(MenaLinia m)
{
    switch (m) {
    case MenaLinia::histograma:
        return MenaLiniaLlenc::histograma;
    case MenaLinia::punts:
        return MenaLiniaLlenc::punts;
    case MenaLinia::espelma:
        return MenaLiniaLlenc::espelma;
    case MenaLinia::linia:
        break;
    }
    return MenaLiniaLlenc::linia;
}

std::vector<double> valors(const ResultatIndicador &r, const QString &clau)
{
    const auto it = r.constFind(clau);
    if (it == r.cend())
        return {};
    return std::vector<double>(it->valors().cbegin(), it->valors().cend());
}
} // namespace

QList<IndicadorLlenc> indicadorsPerAlLlenc(
    const QList<Indicador> &indicadors, const IndicadorsCalculats &calculats, const PaletaIndicadors &paleta)
{
    QList<IndicadorLlenc> r;
    // One copy of the times, shared by every entry.
    std::shared_ptr<const std::vector<qint64>> temps;
    for (const Indicador &ind : indicadors) {
        const auto series = calculats.resultats.constFind(ind.id);
        if (ind.amagat || series == calculats.resultats.cend())
            continue;
        const auto def = definicio(ind.clau);
        if (!def)
            continue;
        if (!temps)
            temps = std::make_shared<const std::vector<qint64>>(
                calculats.temps.cbegin(), calculats.temps.cend());
        IndicadorLlenc e;
        e.id = ind.id;
        e.nom = etiquetaIndicador(ind);
        e.sobrePreu = def->sobrePreu;
        e.gruix = double(ind.gruix);
        e.temps = temps;
        for (const LiniaIndicador &l : def->linies) {
            LiniaIndicadorLlenc linia;
            linia.clau = l.clau;
            linia.color = QColor(colorLinia(ind, l, paleta));
            linia.mena = menaLlenc(l.mena);
            linia.discontinua = l.discontinua;
            linia.valors = valors(*series, l.clau);
            if (l.mena == MenaLinia::espelma) {
                linia.obre = valors(*series, l.clau + QStringLiteral(".obre"));
                linia.alt = valors(*series, l.clau + QStringLiteral(".alt"));
                linia.baix = valors(*series, l.clau + QStringLiteral(".baix"));
            }
            e.linies.append(std::move(linia));
        }
        r.append(std::move(e));
    }
    return r;
}
