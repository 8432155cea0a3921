#include "Indicadors/IndicadorsCalculats.h"

#include "Fonaments/Idioma.h"
#include "Grafic/Rendiment.h"
#include "Indicadors/CalculIndicador.h"
#include "Indicadors/CatalegIndicadors.h"
#include "Indicadors/ScriptUsuari.h"

#include <QSet>

#include <algorithm>
#include <cmath>

qsizetype IndicadorsCalculats::index(qint64 t) const
{
    return qsizetype(std::lower_bound(temps.cbegin(), temps.cend(), t) - temps.cbegin());
}

namespace {
const Serie *serieDe(const IndicadorsCalculats &c, const QString &id, const QString &linia)
{
    const auto r = c.resultats.constFind(id);
    if (r == c.resultats.cend())
        return nullptr;
    const auto s = r->constFind(linia);
    return s == r->cend() ? nullptr : &*s;
}
} // namespace

std::optional<double> IndicadorsCalculats::valor(
    const QString &id, const QString &linia, qint64 t, bool oAnterior) const
{
    const Serie *s = serieDe(*this, id, linia);
    if (!s)
        return std::nullopt;
    const qsizetype i = index(t);
    if (i >= temps.size() || temps[i] != t || i >= s->size())
        return std::nullopt;
    if (s->teValor(i))
        return s->cru(i);
    if (!oAnterior)
        return std::nullopt;
    for (qsizetype k = i; k-- > 0;)
        if (s->teValor(k))
            return s->cru(k);
    return std::nullopt;
}

std::optional<double> IndicadorsCalculats::ultim(const QString &id, const QString &linia) const
{
    const Serie *s = serieDe(*this, id, linia);
    if (!s)
        return std::nullopt;
    for (qsizetype k = s->size(); k-- > 0;)
        if (s->teValor(k))
            return s->cru(k);
    return std::nullopt;
}

std::optional<QString> IndicadorsCalculats::indicadorSota(
    QPointF punt, const QList<Indicador> &indicadors, const ChartTransform &t) const
{
    const auto temps0 = t.time(punt.x());
    if (!temps0 || !std::isfinite(*temps0))
        return std::nullopt;
    const qsizetype i = index(qint64(std::trunc(*temps0)));
    const qsizetype des = std::max<qsizetype>(i - 2, 0);
    const qsizetype fins = std::min<qsizetype>(i + 2, temps.size());
    for (qsizetype k = indicadors.size(); k-- > 0;) {
        const auto r = resultats.constFind(indicadors[k].id);
        if (r == resultats.cend())
            continue;
        for (const Serie &s : *r) {
            QList<QPointF> punts;
            for (qsizetype j = des; j < fins && j < s.size(); ++j) {
                const double v = s.cru(j);
                if (!std::isfinite(v))
                    continue;
                const auto x = t.x(double(temps[j]));
                if (!x)
                    continue;
                punts.append(QPointF(*x, t.y(v)));
            }
            if (!punts.isEmpty() && liniaToca(punts, punt, 6))
                return indicadors[k].id;
        }
    }
    return std::nullopt;
}

CauCalculs::CauCalculs()
    : m_preus(std::make_unique<PreusVeles>())
{
}

CauCalculs::~CauCalculs() = default;

void CauCalculs::buida()
{
    m_calculs.clear();
    m_serie.clear();
    m_temps.clear();
    m_n = -1;
}

bool CauCalculs::nomesUltima(const QList<Candle> &candles, const QString &serie) const
{
    const qsizetype n = candles.size();
    return n > 0 && m_serie == serie && m_n == n && m_primer == candles.constFirst().time
        && m_darrer == candles.constLast().time;
}

IndicadorsCalculats calculaIndicadors(const QList<Indicador> &indicadors, const QList<Candle> &candles,
    const QMap<QString, DadesRemotes> &remotes, const QMap<QString, ResultatPine> &scripts, qint64 versio,
    CauCalculs *cau, const QString &serie)
{
    Cronometre cronometre("indicadors.calcul");
    IndicadorsCalculats c;
    c.versio = versio;

    // Only the last candle moved since the cache's computation: each
    // built-in instance redoes its last slot.
    bool nomesUltima = false;
    if (cau) {
        const qsizetype n = candles.size();
        const qint64 primer = n ? candles.constFirst().time : 0;
        const qint64 darrer = n ? candles.constLast().time : 0;
        nomesUltima = cau->nomesUltima(candles, serie);
        if (nomesUltima) {
            cau->m_preus->actualitzaUltima(candles);
        } else {
            cau->m_preus->carrega(candles);
            cau->m_temps = tempsDe(candles);
        }
        // Same times as before: shared, not rebuilt.
        c.temps = cau->m_temps;
        cau->m_serie = serie;
        cau->m_n = n;
        cau->m_primer = primer;
        cau->m_darrer = darrer;
        cau->m_incrementals = 0;
    }
    if (!cau)
        c.temps = tempsDe(candles);
    QSet<QString> vistos;

    for (const Indicador &ind : indicadors) {
        if (ind.amagat || ind.clau == QLatin1String("volum"))
            continue;
        if (ind.clau.startsWith(QLatin1String("script:"))) {
            const auto r = scripts.constFind(ind.id);
            if (r == scripts.cend())
                continue;
            c.resultats.insert(ind.id, seriesDeScript(*r, c.temps));
            auto colors = colorsDeScript(*r, c.temps);
            if (!colors.isEmpty())
                c.colors.insert(ind.id, std::move(colors));
            if (const auto e = r->primerError())
                c.avisos.insert(ind.id, QStringLiteral("\u26A0 ") + e->descripcio());
            continue;
        }
        const auto def = definicio(ind.clau);
        if (!def)
            continue;
        if (def->remot) {
            const auto d = remotes.constFind(ind.id);
            if (d == remotes.cend())
                continue;
            ResultatIndicador series;
            const auto alineades = alineaRemot(*d, *def, c.temps);
            for (auto it = alineades.cbegin(); it != alineades.cend(); ++it)
                series.insert(it.key(), Serie::deOpcionals(it.value()));
            c.resultats.insert(ind.id, std::move(series));
            if (!d->fonts.isEmpty())
                c.fonts.insert(ind.id, d->fonts);
            if (d->esBuida())
                c.avisos.insert(ind.id, tr("sense dades per a aquest símbol"));
            if (!d->error.isEmpty())
                c.errors.insert(ind.id, d->error);
            continue;
        }
        if (!cau) {
            c.resultats.insert(ind.id, calculaIndicador(ind.clau, ind.params, candles));
            continue;
        }
        // Two instances may share an id only in a damaged list; the first
        // keeps the cached state, a later one is computed afresh.
        if (vistos.contains(ind.id)) {
            c.resultats.insert(ind.id, calculaIndicador(ind.clau, ind.params, candles));
            continue;
        }
        vistos.insert(ind.id);
        auto it = cau->m_calculs.find(ind.id);
        if (it != cau->m_calculs.end() && (it->second.clau != ind.clau || it->second.params != ind.params)) {
            cau->m_calculs.erase(it);
            it = cau->m_calculs.end();
        }
        if (it == cau->m_calculs.end()) {
            CauCalculs::Entrada e{
                ind.clau, ind.params, std::make_unique<CalculIndicador>(ind.clau, ind.params)};
            it = cau->m_calculs.emplace(ind.id, std::move(e)).first;
            c.resultats.insert(ind.id, it->second.calcul->calcula(*cau->m_preus));
        } else if (nomesUltima) {
            c.resultats.insert(ind.id, it->second.calcul->actualitzaUltima(*cau->m_preus));
            ++cau->m_incrementals;
        } else {
            c.resultats.insert(ind.id, it->second.calcul->calcula(*cau->m_preus));
        }
    }
    if (cau)
        for (auto it = cau->m_calculs.begin(); it != cau->m_calculs.end();)
            it = vistos.contains(it->first) ? std::next(it) : cau->m_calculs.erase(it);
    return c;
}
