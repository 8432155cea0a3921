#include "Temes/EstatTemes.h"

#include "Client/APIError.h"
#include "Client/FallsXarxa.h"
#include "Client/QuorvelAPI.h"

EstatTemes::EstatTemes(QuorvelAPI *api, QObject *parent)
    : QObject(parent)
    , m_api(api)
{
}

void EstatTemes::anota(const std::exception &e)
{
    if (const auto *x = dynamic_cast<const ErrorXarxa *>(&e); x && x->cancellada())
        return;
    m_error = textAmable(e);
    Q_EMIT canviat();
    if (esSessioCaducada(e) && m_onSessioCaducada)
        m_onSessioCaducada();
}

void EstatTemes::aplicaColors(const TemaColors &colors)
{
    m_actuals = colors;
    m_tema = TemaAplicada(colors);
    ++m_versioTema;
}

void EstatTemes::aplicaLocal(const TemaColors &colors)
{
    ++m_generacioTema;
    aplicaColors(colors);
    Q_EMIT canviat();
}

QCoro::Task<void> EstatTemes::carrega()
{
    QPointer<EstatTemes> viu(this);
    const quint64 g = m_generacioTema;
    try {
        ResultatTemes r = co_await m_api->carregaTemes();
        if (!viu)
            co_return;
        m_temes = std::move(r.temes);
        m_propis = std::move(r.propis);
        m_paletes = std::move(r.paletes);
        if (g == m_generacioTema) {
            // A theme applied while the list loaded is newer than the list's.
            m_tema = TemaAplicada(r.colors);
            ++m_versioTema;
        }
        m_error.clear();
        Q_EMIT canviat();
    } catch (const std::exception &e) {
        if (viu)
            anota(e);
    }
}

QCoro::Task<EstatTemes::Aplicacio> EstatTemes::aplica(QString clau, std::optional<TemaColors> colors)
{
    QPointer<EstatTemes> viu(this);
    const quint64 g = ++m_generacioTema;
    try {
        const TemaColors aplicats = co_await m_api->aplicaTema(clau, colors);
        if (!viu || g != m_generacioTema)
            co_return Aplicacio::descartada;
        aplicaColors(aplicats);
        m_error.clear();
        Q_EMIT canviat();
        co_return Aplicacio::aplicada;
    } catch (const std::exception &e) {
        if (!viu || g != m_generacioTema)
            co_return Aplicacio::descartada;
        if (const auto *x = dynamic_cast<const ErrorXarxa *>(&e); x && x->cancellada())
            co_return Aplicacio::descartada;
        anota(e);
        co_return esSessioCaducada(e) ? Aplicacio::descartada : Aplicacio::fallida;
    }
}

QCoro::Task<bool> EstatTemes::desa(QString nom, QString abans, TemaColors colors)
{
    QPointer<EstatTemes> viu(this);
    const quint64 g = ++m_generacioTema;
    try {
        const TemaColors aplicats = co_await m_api->desaTema(nom, abans, colors);
        if (!viu)
            co_return false;
        if (!abans.isEmpty() && abans != nom)
            m_propis.remove(abans);
        m_propis.insert(nom, colors);
        // The theme is saved either way; it is applied unless another was
        // asked for meanwhile.
        const bool aplicat = g == m_generacioTema;
        if (aplicat)
            aplicaColors(aplicats);
        m_error.clear();
        Q_EMIT canviat();
        co_return aplicat;
    } catch (const APIError &e) {
        // The editor shows the failure; an expired session still ends it.
        if (viu && e.cas() == APIError::Cas::notAuthenticated && m_onSessioCaducada)
            m_onSessioCaducada();
        throw;
    }
}

QCoro::Task<void> EstatTemes::esborra(QString nom)
{
    QPointer<EstatTemes> viu(this);
    try {
        co_await m_api->esborraTema(nom);
        if (!viu)
            co_return;
        m_propis.remove(nom);
        m_error.clear();
        Q_EMIT canviat();
    } catch (const std::exception &e) {
        if (viu)
            anota(e);
    }
}

#include "moc_EstatTemes.cpp"
