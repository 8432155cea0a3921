#include "Grafic/ColumnesIndicadors.h"

#include "Grafic/PintorLlenc.h"
#include "Grafic/Rendiment.h"

#include <QSet>

#include <vector>

namespace {
QString clau(const IndicadorLlenc &ind, const LiniaIndicadorLlenc &l, int part)
{
    return ind.id + QChar(0x1f) + l.clau + QChar(0x1f) + QString::number(part);
}

const std::vector<double> &part(const LiniaIndicadorLlenc &l, int i)
{
    switch (i) {
    case 1:
        return l.obre;
    case 2:
        return l.alt;
    case 3:
        return l.baix;
    default:
        return l.valors;
    }
}

// The computed times line up with the candles: slot i holds candle i's
// value. A result still being computed for a longer list lines up too (its
// candles past the end have no value yet).
bool alineats(const QList<qint64> &temps, const QList<Candle> &serie)
{
    const qsizetype n = std::min(temps.size(), serie.size());
    const qint64 *t = temps.constData();
    const Candle *c = serie.constData();
    for (qsizetype i = 0; i < n; ++i)
        if (t[i] != c[i].time)
            return false;
    return true;
}
} // namespace

void ColumnesIndicadors::prepara(const QList<Candle> &serie, const QList<IndicadorLlenc> &ind)
{
    if (m_alDia)
        return;
    const double inici = Rendiment::actiu() ? Rendiment::ara() : 0;
    // The indicators share one list of times: checked once.
    QHash<const qint64 *, bool> comprovats;
    QSet<QString> vistes;
    for (const IndicadorLlenc &i : ind) {
        auto it = comprovats.find(i.temps.constData());
        if (it == comprovats.end())
            it = comprovats.insert(i.temps.constData(), alineats(i.temps, serie));
        if (!*it)
            continue;
        for (const LiniaIndicadorLlenc &l : i.linies)
            for (int k = 0; k < 4; ++k) {
                const std::vector<double> &v = part(l, k);
                if (v.empty())
                    continue;
                const QString c = clau(i, l, k);
                vistes.insert(c);
                auto p = m_piramides.find(c);
                if (p == m_piramides.end()) {
                    // Built in place: one copy of a long line is enough.
                    m_piramides[c].refes(v.data(), v.size());
                    continue;
                }
                const std::size_t d = p->primeraDiferencia(v.data(), v.size());
                if (d < v.size() || v.size() != p->mida())
                    p->refes(v.data(), v.size(), d);
            }
    }
    for (auto it = m_piramides.begin(); it != m_piramides.end();)
        it = vistes.contains(it.key()) ? std::next(it) : m_piramides.erase(it);
    m_espelmes = serie.size();
    m_alDia = true;
    if (Rendiment::actiu())
        Rendiment::registra(QStringLiteral("indicadors.piramides"), Rendiment::ara() - inici);
}

const PiramideMinMax *ColumnesIndicadors::piramide(const IndicadorLlenc &ind, const LiniaIndicadorLlenc &l,
    int part, const QList<Candle> &visibles, qsizetype primer) const
{
    if (!m_alDia || visibles.isEmpty() || primer < 0 || primer + visibles.size() > m_espelmes)
        return nullptr;
    // The times line up with the candles, so the first visible candle's
    // time sits at `primer` when the caller's list is the one prepared.
    if (primer < ind.temps.size() && ind.temps.at(primer) != visibles.constFirst().time)
        return nullptr;
    const auto it = m_piramides.constFind(clau(ind, l, part));
    return it == m_piramides.cend() ? nullptr : &*it;
}

void ColumnesIndicadors::invalida()
{
    m_alDia = false;
    m_espelmesAlDia = false;
}

void ColumnesIndicadors::preparaEspelmes(const QList<Candle> &serie)
{
    if (m_espelmesAlDia)
        return;
    const double inici = Rendiment::actiu() ? Rendiment::ara() : 0;
    m_piramideEspelmes.prepara(serie);
    m_espelmesAlDia = true;
    if (Rendiment::actiu())
        Rendiment::registra(QStringLiteral("espelmes.piramide"), Rendiment::ara() - inici);
}
