#include "Llistes/BucleLlista.h"

#include "Client/QuorvelAPI.h"
#include "Directe/PreusViusLlista.h"
#include "Llistes/PortaSeccions.h"

#include <algorithm>

BucleLlista::BucleLlista(
    QuorvelAPI *api, Rellotge *rellotge, PortaSeccions *porta, PreusViusLlista *viu, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_rellotgePropi(rellotge ? nullptr : std::make_unique<RellotgeSistema>())
    , m_rellotge(rellotge ? rellotge : m_rellotgePropi.get())
    , m_porta(porta)
    , m_viu(viu)
{
}

QStringList BucleLlista::simbolsDe(const QList<GrupSimbols> &grups)
{
    QStringList r;
    for (const auto &g : grups)
        for (const auto &f : g.files)
            r.append(f.simbol);
    std::sort(r.begin(), r.end());
    r.erase(std::unique(r.begin(), r.end()), r.end());
    return r;
}

void BucleLlista::setActiu(bool a)
{
    m_actiu = a;
    if (m_aturat) {
        m_aturat = false;
        m_clau.clear();
    }
    revisa();
}

void BucleLlista::revisa()
{
    if (m_aturat)
        return;
    const QStringList simbols = simbolsDe(grups ? grups() : QList<GrupSimbols>());
    const QString clau = simbols.join(QLatin1Char(',')) + QLatin1Char('|')
        + (m_actiu ? QStringLiteral("true") : QStringLiteral("false"));
    if (clau == m_clau)
        return;
    m_clau = clau;
    arrenca();
}

void BucleLlista::atura()
{
    ++m_torn;
    m_aturat = true;
    if (m_viu)
        m_viu->atura();
}

void BucleLlista::arrenca()
{
    const qint64 torn = ++m_torn;
    // The last known prices at once, before the first reply.
    if (m_cotitzacions.isEmpty() && m_api)
        if (auto cau = m_api->cotitzacionsDelCau()) {
            m_cotitzacions = std::move(*cau);
            Q_EMIT cotitzacionsCanviades();
        }
    if (!m_actiu) {
        if (m_viu)
            m_viu->atura();
        return;
    }
    if (m_viu)
        m_viu->segueix(simbolsDe(grups ? grups() : QList<GrupSimbols>()));
    m_darreraRecarrega = m_rellotge->araMs();
    m_pendentsSeguits = 0;
    cicle(torn);
}

void BucleLlista::espera(qint64 torn, qint64 ms)
{
    m_rellotge->despres(ms, this, [this, torn] {
        if (torn == m_torn)
            cicle(torn);
    });
}

QCoro::Task<void> BucleLlista::cicle(qint64 torn)
{
    QPointer<BucleLlista> viu(this);
    if (torn != m_torn || !m_api)
        co_return;
    ++m_cicles;
    // The list itself, at most every 30 s, never while a save runs. An
    // out-of-sync list is reloaded too: that brings it back in step.
    if (m_rellotge->araMs() - m_darreraRecarrega >= intervalRecarrega && m_porta && !m_porta->enviant()) {
        m_darreraRecarrega = m_rellotge->araMs();
        std::optional<QList<GrupSimbols>> nous;
        try {
            nous = co_await m_api->carregaLlistaSimbols();
        } catch (...) {
            // Silent: tried again 30 s later.
        }
        if (!viu || torn != m_torn)
            co_return;
        if (nous && m_porta && !m_porta->enviant()) {
            if (grups && *nous == grups())
                m_porta->setDesincronitzat(false);
            else
                m_porta->recarregat(*nous);
        }
        // A reload that changed the symbols restarted the loop.
        if (torn != m_torn)
            co_return;
    }
    const QStringList simbols = simbolsDe(grups ? grups() : QList<GrupSimbols>());
    if (simbols.isEmpty()) {
        m_pendentsSeguits = 0;
        espera(torn, esperaNormal);
        co_return;
    }
    std::optional<ResultatCotitzacions> r;
    try {
        r = co_await m_api->cotitzacionsAmbPendents(simbols);
    } catch (...) {
        // Silent, an expired log-in included: the previous quotes stay.
    }
    if (!viu || torn != m_torn)
        co_return;
    if (!r) {
        m_pendentsSeguits = 0;
        espera(torn, esperaNormal);
        co_return;
    }
    m_cotitzacions = std::move(r->preus);
    Q_EMIT cotitzacionsCanviades();
    qint64 ms = esperaNormal;
    if (r->pendents >= 1) {
        ++m_pendentsSeguits;
        ms = m_pendentsSeguits <= maxEsperesCurtes ? esperaPendents : esperaNormal;
    } else {
        m_pendentsSeguits = 0;
    }
    espera(torn, ms);
}

#include "moc_BucleLlista.cpp"
