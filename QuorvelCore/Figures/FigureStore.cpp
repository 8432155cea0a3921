#include "Figures/FigureStore.h"

#include "Figures/Operacions.h"
#include "Grafic/ChartTransform.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <algorithm>
#include <chrono>

const QSet<QString> &FigureStore::deLaOperacio()
{
    static const QSet<QString> s{
        QStringLiteral("rr"), QStringLiteral("tps"), QStringLiteral("risc"), QStringLiteral("compte")};
    return s;
}

FigureStore::FigureStore(Rellotge rellotge, QSettings *preferencies, QObject *parent)
    : QObject(parent)
    , m_rellotge(rellotge ? std::move(rellotge) : [] {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    })
    , m_preferencies(preferencies)
{
    if (!m_preferencies)
        return;
    const QByteArray dades = m_preferencies->value(clauDarrersEstil).toByteArray();
    if (dades.isEmpty())
        return;
    try {
        m_darrers = descodificaJson<QMap<QString, Estil>>(dades);
    } catch (const ErrorValorJson &) {
        m_darrers.clear(); // unreadable: start without remembered styles
    }
}

void FigureStore::setFigures(const QList<Figure> &figures)
{
    const bool canvi = figures != m_figures;
    const bool recompte = figures.size() != m_figures.size();
    m_figures = figures;
    // A field the editor set over a member kept unread replaces it for good,
    // so that no later save or copy brings the old value back.
    // Looked for first without writing: a write access copies every drawing
    // of a list still shared with the caller and the undo history.
    const bool ambExtra = std::any_of(
        m_figures.cbegin(), m_figures.cend(), [](const Figure &f) { return !f.extra.isEmpty(); });
    if (ambExtra)
        for (Figure &f : m_figures)
            if (!f.extra.isEmpty())
                f.treuExtraOcupat();
    if (canvi)
        anota();
    Q_EMIT figuresChanged();
    if (recompte && !m_multiples.isEmpty())
        setMultiples({});
}

void FigureStore::setSelected(std::optional<int> i)
{
    m_selected = i;
    Q_EMIT selectedChanged();
}

void FigureStore::setMultiples(const QSet<int> &m)
{
    m_multiples = m;
    Q_EMIT multiplesChanged();
}

void FigureStore::anota()
{
    if (m_restaurant)
        return;
    m_historial.resize(m_idx + 1);
    const double ara = m_rellotge();
    if (potFondre(ara)) {
        m_historial.last() = m_figures;
    } else {
        const qsizetype anterior = m_historial.last().size();
        m_historial.append(m_figures);
        if (m_historial.size() > fondaria)
            m_historial.removeFirst();
        m_ultimaDeRecompte = anterior != m_figures.size();
    }
    m_idx = m_historial.size() - 1;
    m_ultimaInstantania = ara;
}

bool FigureStore::potFondre(double ara) const
{
    // A reading earlier than the last one (an injected clock set back) opens
    // a step of its own rather than merging.
    return m_historial.size() >= 2 && m_historial.last().size() == m_figures.size() && !m_ultimaDeRecompte
        && m_ultimaInstantania && ara >= *m_ultimaInstantania && ara - *m_ultimaInstantania < agrupacio;
}

void FigureStore::restaura(qsizetype i)
{
    // The selection follows its drawings by identity: the snapshot may hold
    // them at other indices, or not at all.
    std::optional<QUuid> triada;
    if (m_selected && *m_selected >= 0 && *m_selected < m_figures.size())
        triada = m_figures.at(*m_selected).id;
    QSet<QUuid> multiples;
    for (int k : std::as_const(m_multiples))
        if (k >= 0 && k < m_figures.size())
            multiples.insert(m_figures.at(k).id);

    m_idx = i;
    m_restaurant = true;
    setFigures(m_historial.at(i));
    m_restaurant = false;

    std::optional<int> nouTriat;
    QSet<int> nousMultiples;
    for (int k = 0; k < m_figures.size(); ++k) {
        if (triada && m_figures.at(k).id == *triada)
            nouTriat = k;
        if (multiples.contains(m_figures.at(k).id))
            nousMultiples.insert(k);
    }
    if (nouTriat != m_selected)
        setSelected(nouTriat);
    if (nousMultiples != m_multiples)
        setMultiples(nousMultiples);
    m_ultimaInstantania.reset();
    m_ultimaDeRecompte = true;
}

void FigureStore::desfes()
{
    if (potDesfer())
        restaura(m_idx - 1);
}

void FigureStore::refes()
{
    if (potRefer())
        restaura(m_idx + 1);
}

void FigureStore::carrega(const QList<Figure> &figures)
{
    m_restaurant = true;
    setFigures(filtraDegenerades(figures));
    m_restaurant = false;
    setSelected(std::nullopt);
    m_historial = {m_figures};
    m_idx = 0;
    m_ultimaInstantania.reset();
    m_ultimaDeRecompte = true;
}

void FigureStore::add(Figure f)
{
    const auto it = m_darrers.constFind(f.mena);
    if (it != m_darrers.constEnd())
        f = Plantilles::ambEstilRecordat(*it, f);
    QList<Figure> l = m_figures;
    l.append(std::move(f));
    setFigures(l);
    setSelected(int(m_figures.size() - 1));
}

void FigureStore::remove(int at)
{
    if (at < 0 || at >= m_figures.size())
        return;
    QList<Figure> l = m_figures;
    l.removeAt(at);
    setFigures(l);
    setSelected(std::nullopt);
}

void FigureStore::esborraMultiples()
{
    if (m_multiples.isEmpty())
        return;
    QList<Figure> l;
    for (int k = 0; k < m_figures.size(); ++k)
        if (!m_multiples.contains(k))
            l.append(m_figures.at(k));
    setFigures(l);
    setMultiples({});
    setSelected(std::nullopt);
}

void FigureStore::buida()
{
    if (m_figures.isEmpty())
        return;
    setFigures({});
    setSelected(std::nullopt);
}

void FigureStore::moveSelected(double perTemps, double perPreu)
{
    if (!m_selected || *m_selected < 0 || *m_selected >= m_figures.size())
        return;
    QList<Figure> l = m_figures;
    for (FigurePoint &q : l[*m_selected].p) {
        q.t += perTemps;
        q.preu += perPreu;
    }
    setFigures(l);
}

void FigureStore::mouNansa(int at, int ex, int ey, double aTemps, double aPreu)
{
    if (at < 0 || at >= m_figures.size())
        return;
    Figure f = m_figures.at(at);
    const int n = int(f.p.size());
    if (esPosicio(f) && ex == -1 && ey >= n) {
        const int k = ey - n;
        if (!f.tps || k >= f.tps->size())
            return;
        (*f.tps)[k].preu = aPreu;
    } else if (esPosicio(f) && n == 3) {
        int punt = -1;
        FigurePoint nou;
        if (ey >= 0 && ex == -1 && ey < n) {
            punt = ey;
            nou = {f.p[ey].t, aPreu};
        } else if (ex >= 0 && ey == -1 && ex < n) {
            punt = ex;
            nou = {aTemps, f.p[ex].preu};
        } else if (ex >= 0 && ey == ex && ex < n) {
            punt = ex;
            nou = {aTemps, aPreu};
        }
        if (punt < 0)
            return;
        f = operacioAmbNansaMoguda(std::move(f), punt, nou);
    } else {
        if (ex >= 0 && ex < n)
            f.p[ex].t = aTemps;
        if (ey >= 0 && ey < n)
            f.p[ey].preu = aPreu;
    }
    QList<Figure> l = m_figures;
    l[at] = std::move(f);
    setFigures(l);
}

namespace {
QList<std::optional<QPointF>> pixelsDe(const Figure &f, const ChartTransform &transform)
{
    QList<std::optional<QPointF>> r;
    r.reserve(f.p.size());
    for (const FigurePoint &q : f.p) {
        const auto x = transform.x(q.t);
        r.append(x ? std::optional<QPointF>(QPointF(*x, transform.y(q.preu))) : std::nullopt);
    }
    return r;
}
} // namespace

bool FigureStore::copia(const ChartTransform &transform)
{
    QList<int> triats;
    if (!m_multiples.isEmpty()) {
        triats = m_multiples.values();
        std::sort(triats.begin(), triats.end());
    } else if (m_selected) {
        triats = {*m_selected};
    }
    Copiades c;
    for (int k : std::as_const(triats)) {
        if (k < 0 || k >= m_figures.size())
            continue;
        c.figs.append(m_figures.at(k));
        c.px.append(pixelsDe(m_figures.at(k), transform));
    }
    if (c.figs.isEmpty())
        return false;
    m_copiades = std::move(c);
    m_enganxades = 0;
    return true;
}

bool FigureStore::enganxa(const ChartTransform &transform)
{
    if (!m_copiades)
        return false;
    ++m_enganxades;
    const double d = desplacaEnganxa * m_enganxades;
    const QList<Figure> noves = enganxades(m_copiades->figs, m_copiades->px, d, transform);
    const int primer = int(m_figures.size());
    setFigures(m_figures + noves);
    if (noves.size() == 1) {
        setSelected(primer);
    } else {
        setSelected(std::nullopt);
        QSet<int> m;
        for (int k = 0; k < noves.size(); ++k)
            m.insert(primer + k);
        setMultiples(m);
    }
    return true;
}

QList<Figure> FigureStore::enganxades(const QList<Figure> &figs,
    const QList<QList<std::optional<QPointF>>> &px, double d, const ChartTransform &transform)
{
    const double w = transform.size().width(), h = transform.size().height();
    QList<Figure> r;
    r.reserve(figs.size());
    for (qsizetype i = 0; i < figs.size(); ++i) {
        Figure f = figs.at(i);
        f.id = QUuid::createUuid();
        QList<std::optional<QPointF>> ara = pixelsDe(f, transform);
        const bool totsDins = std::all_of(ara.begin(), ara.end(), [&](const std::optional<QPointF> &q) {
            return q && q->x() >= 0 && q->x() <= w && q->y() >= 0 && q->y() <= h;
        });
        const QList<std::optional<QPointF>> &base = totsDins ? ara : px.value(i);
        for (qsizetype j = 0; j < f.p.size() && j < base.size(); ++j) {
            if (!base.at(j))
                continue;
            if (const auto t = transform.time(base.at(j)->x() + d))
                f.p[j].t = *t;
            f.p[j].preu = transform.price(base.at(j)->y() + d);
        }
        if (f.tps)
            for (TPParcial &tp : *f.tps)
                tp.preu = transform.price(transform.y(tp.preu) + d);
        if (f.mena == QLatin1String("text_ancorat") && w > 0 && h > 0) {
            if (f.fx)
                *f.fx += d / w;
            if (f.fy)
                *f.fy += d / h;
        }
        f.bloquejada.reset();
        r.append(std::move(f));
    }
    return r;
}

void FigureStore::recordaEstil(const Figure &f)
{
    Estil e = Plantilles::estilDe(f);
    for (const QString &k : Plantilles::noEsRecorda())
        e.remove(k);
    for (const QString &k : deLaOperacio())
        e.remove(k);
    m_darrers.insert(f.mena, e);
    if (!m_preferencies)
        return;
    try {
        QJsonObject o;
        for (auto it = m_darrers.begin(); it != m_darrers.end(); ++it) {
            QJsonObject estil;
            for (auto c = it->begin(); c != it->end(); ++c)
                estil.insert(c.key(), c.value().json());
            o.insert(it.key(), estil);
        }
        m_preferencies->setValue(clauDarrersEstil, QJsonDocument(o).toJson(QJsonDocument::Compact));
    } catch (const ErrorValorJson &) {
        // an unwritable style leaves the stored ones as they were
    }
}

#include "moc_FigureStore.cpp"
