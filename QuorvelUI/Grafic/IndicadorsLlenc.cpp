#include "Grafic/IndicadorsLlenc.h"

#include "Indicadors/CatalegIndicadors.h"

#include <QColor>
#include <QHash>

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

// Storage lent by the previous form, by instance id and line key.
class Reserva {
public:
    explicit Reserva(QList<IndicadorLlenc> anteriors)
    {
        for (IndicadorLlenc &e : anteriors)
            for (LiniaIndicadorLlenc &l : e.linies) {
                m_v.emplace(clau(e.id, l.clau, 0), std::move(l.valors));
                m_v.emplace(clau(e.id, l.clau, 1), std::move(l.obre));
                m_v.emplace(clau(e.id, l.clau, 2), std::move(l.alt));
                m_v.emplace(clau(e.id, l.clau, 3), std::move(l.baix));
            }
    }

    // The line `clau` of `r` (empty when absent) in storage of the same
    // instance's line when there is one.
    std::vector<double> valors(const QString &id, const ResultatIndicador &r, const QString &linia, int part,
        const QString &clauSerie)
    {
        const auto it = r.constFind(clauSerie);
        if (it == r.cend())
            return {};
        std::vector<double> v = m_v.take(clau(id, linia, part));
        v.assign(it->valors().cbegin(), it->valors().cend());
        return v;
    }

private:
    static QString clau(const QString &id, const QString &linia, int part)
    {
        return id + QLatin1Char('\n') + linia + QLatin1Char('\n') + QString::number(part);
    }
    QHash<QString, std::vector<double>> m_v;
};
} // namespace

QList<IndicadorLlenc> indicadorsPerAlLlenc(const QList<Indicador> &indicadors, const IndicadorsCalculats &calculats,
    const PaletaIndicadors &paleta, QList<IndicadorLlenc> anteriors)
{
    Reserva reserva(std::move(anteriors));
    QList<IndicadorLlenc> r;
    for (const Indicador &ind : indicadors) {
        const auto series = calculats.resultats.constFind(ind.id);
        if (ind.amagat || series == calculats.resultats.cend())
            continue;
        const auto def = definicio(ind.clau);
        if (!def)
            continue;
        IndicadorLlenc e;
        e.id = ind.id;
        e.nom = etiquetaIndicador(ind);
        e.sobrePreu = def->sobrePreu;
        e.gruix = double(ind.gruix);
        e.temps = calculats.temps;
        e.guies = def->guies;
        for (const LiniaIndicador &l : def->linies) {
            LiniaIndicadorLlenc linia;
            linia.clau = l.clau;
            linia.color = QColor(colorLinia(ind, l, paleta));
            linia.mena = menaLlenc(l.mena);
            linia.discontinua = l.discontinua;
            linia.valors = reserva.valors(ind.id, *series, l.clau, 0, l.clau);
            if (l.mena == MenaLinia::espelma) {
                linia.obre = reserva.valors(ind.id, *series, l.clau, 1, l.clau + QStringLiteral(".obre"));
                linia.alt = reserva.valors(ind.id, *series, l.clau, 2, l.clau + QStringLiteral(".alt"));
                linia.baix = reserva.valors(ind.id, *series, l.clau, 3, l.clau + QStringLiteral(".baix"));
            }
            e.linies.append(std::move(linia));
        }
        r.append(std::move(e));
    }
    return r;
}
