/*
 * Two coroutine loops share one loaded record: one polls quotes for its symbols, the other sends
 * queued removals. Each polling run carries the number in m_torn, and raising that number makes
 * pending timers and late replies of older runs drop out. A removal hides its symbol at once and
 * stays in the queue until its save has ended; a failed save shows the symbol again. After a wait
 * both loops check a guarded pointer before touching members, since the model may be destroyed
 * meanwhile.
 */
#include "Llistes/ModelSeguiment.h"

#include "Client/APIError.h"
#include "Client/FallsXarxa.h"
#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Fonaments/Rellotge.h"
#include "Kit/GeometriaKit.h"

#include <QPointer>

#include <cmath>

namespace Seguiment {

std::optional<double> preuTargeta(
    const std::optional<Cotitzacio> &q, const std::optional<MetriquesSeguiment> &m)
{
    // A quote that exists but has no price also falls through to the series.
    if (q && q->preu)
        return q->preu;
    if (m && !m->spark.isEmpty())
        return m->spark.last();
    return std::nullopt;
}

QString textPreu(std::optional<double> preu, const QLocale &locale)
{
    if (!preu)
        return QStringLiteral("—");
    return formataPreu(*preu, decimalsDeLlista(*preu), locale);
}

QString textPastilla(std::optional<double> valor, const QLocale &locale)
{
    return formataPct(valor, 1, true, locale);
}

TonPastilla tonPastilla(std::optional<double> valor)
{
    // NaN needs its own test: it fails the comparison with zero below, so it would otherwise come
    // out as baixa.
    if (!valor || std::isnan(*valor) || *valor == 0)
        return TonPastilla::neutre;
    return *valor > 0 ? TonPastilla::puja : TonPastilla::baixa;
}

QList<QPointF> puntsMinigrafica(const QList<double> &valors, double w, double h)
{
    return GeometriaKit::puntsEspurna(valors, w, h, true);
}

bool minigraficaPuja(const QList<double> &valors)
{
    // A single value is compared with itself and counts as rising. The empty case must be caught
    // first, as last() and first() need an element.
    return valors.isEmpty() || valors.last() >= valors.first();
}

} // namespace Seguiment

namespace {

bool esCancel·lacioSeguiment(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const ErrorXarxa &x) {
        // A timeout can carry the same code as a deliberate cancel, so the flag tells them apart.
        return x.codi() == QNetworkReply::OperationCanceledError && !x.tempsEsgotat();
    } catch (...) {
        return false;
    }
}

QString textDErrorSeguiment(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &x) {
        return textAmable(x);
    } catch (...) {
        return tr("Resposta inesperada del servidor");
    }
}

} // namespace

ModelSeguiment::ModelSeguiment(Entrades e, QObject *parent)
    : QObject(parent)
    , m_e(std::move(e))
{
}

ModelSeguiment::~ModelSeguiment() = default;

void ModelSeguiment::posaRegistre(const PantallaSeguiment &r)
{
    m_registre = r;
    // Symbols whose removal is still on its way stay hidden: the record may
    // have been read before their save.
    QSet<QString> pendents;
    for (const Tret &t : m_cua)
        pendents.insert(t.simbol);
    // The removal in flight is still at the front of the queue, so it counts as pending too. With
    // A and B hidden and only B queued, A shows again if the new record still holds it.
    m_trets.intersect(pendents);
    const QStringList simbols = r.simbols();
    // An equal list, order included, leaves the running loop and its wait alone. While the loop is
    // stopped the new list is only stored, for arrenca to use.
    if (simbols != m_simbols) {
        m_simbols = simbols;
        if (m_actiu) {
            ++m_torn;
            demana(m_torn);
        }
    }
    Q_EMIT canviat();
}

QList<GrupSimbols> ModelSeguiment::visibles() const
{
    QList<GrupSimbols> r;
    if (!m_registre)
        return r;
    for (GrupSimbols g : m_registre->grups) {
        // Only own groups are filtered, and on a copy, so a removed symbol still shows where a
        // server group holds it.
        if (g.propi && !m_trets.isEmpty())
            g.files.removeIf([this](const FilaSimbol &f) { return m_trets.contains(f.simbol); });
        if (!g.files.isEmpty())
            r.append(std::move(g));
    }
    return r;
}

void ModelSeguiment::arrenca()
{
    if (m_actiu)
        return;
    m_actiu = true;
    ++m_torn;
    demana(m_torn);
}

void ModelSeguiment::atura()
{
    m_actiu = false;
    // A reply still on its way now fails the check in demana, so it is neither stored nor followed
    // by another turn.
    ++m_torn;
}

void ModelSeguiment::programa(qint64 ms)
{
    if (!m_e.rellotge)
        return;
    const quint64 torn = m_torn;
    m_e.rellotge->despres(ms, this, [this, torn] {
        if (torn == m_torn && m_actiu)
            demana(torn);
    });
}

QCoro::Task<void> ModelSeguiment::demana(quint64 torn)
{
    // No symbols, no request and no further turn: a new record restarts it.
    if (m_simbols.isEmpty() || !m_e.cotitzacions)
        co_return;
    QPointer<ModelSeguiment> viu(this);
    ++m_peticions;
    std::optional<QHash<QString, Cotitzacio>> r;
    try {
        r = co_await m_e.cotitzacions(m_simbols);
    } catch (...) {
        // a failed poll changes nothing; the next one comes after the wait
    }
    if (!viu || torn != m_torn)
        co_return;
    if (r) {
        m_cotitzacions = std::move(*r);
        Q_EMIT cotitzacionsCanviades();
    }
    // The wait starts once the request has ended, well or badly, so requests of one run never
    // overlap.
    programa(Seguiment::cadaCotitzacionsMs);
}

void ModelSeguiment::treu(const QString &simbol, std::function<void()> recarrega)
{
    // Hidden before the signal, so that a listener calling visibles() already finds the symbol
    // gone. If a removal is running, its loop reaches the new entry by itself.
    m_trets.insert(simbol);
    m_cua.push_back(Tret{simbol, std::move(recarrega)});
    Q_EMIT canviat();
    if (!m_treient)
        seguentTret();
}

QCoro::Task<void> ModelSeguiment::seguentTret()
{
    QPointer<ModelSeguiment> viu(this);
    m_treient = true;
    while (!m_cua.empty()) {
        const Tret t = m_cua.front();
        // From the record as loaded, without every symbol already taken
        // out: an earlier removal whose record has not come yet stays done.
        QList<GrupSimbols> grups = m_registre ? m_registre->grups : QList<GrupSimbols>();
        for (GrupSimbols &g : grups)
            if (g.propi)
                g.files.removeIf(
                    [&](const FilaSimbol &f) { return f.simbol != t.simbol && m_trets.contains(f.simbol); });
        const DesatPerTreure d = desatPerTreure(t.simbol, grups);
        std::exception_ptr error;
        try {
            // Thrown inside the try so that an absent save function takes the same path as a
            // failed save.
            if (!m_e.desa)
                throw APIError::badResponse();
            co_await m_e.desa(d.seccions, d.ordres);
        } catch (...) {
            error = std::current_exception();
        }
        if (!viu)
            co_return;
        m_cua.pop_front();
        if (!error) {
            m_error.reset();
            Q_EMIT canviat();
            if (t.recarrega)
                t.recarrega();
        } else {
            if (m_e.anota)
                m_e.anota(error);
            // The callback may have led to the model's destruction, so the pointer is checked
            // again before any member is used.
            if (!viu)
                co_return;
            // A cancelled save brings the symbol back without setting an error line.
            if (!esCancel·lacioSeguiment(error))
                m_error = textDErrorSeguiment(error);
            m_trets.remove(t.simbol);
            Q_EMIT canviat();
        }
        if (!viu)
            co_return;
    }
    m_treient = false;
}

#include "moc_ModelSeguiment.cpp"
