/*
 * Runs the template operations as a queue of stored calls with a single coroutine, `bomba`, taking
 * them out one at a time. An operation asked for while another waits for its answer is only
 * appended, and the running loop reaches it later. The map is replaced when an answer differs from
 * it, and a failure does not stop the operations behind it.
 */
#include "Terminal/PlantillesStore.h"

#include "Client/APIError.h"
#include "Client/FallsXarxa.h"
#include "Client/QuorvelAPI.h"
#include "Fonaments/Idioma.h"

#include <QPointer>

#include <exception>

PlantillesStore::PlantillesStore(QuorvelAPI *api, QObject *parent)
    : QObject(parent)
    , m_api(api)
{
}

void PlantillesStore::carrega()
{
    // The true marks the operation as silent: its failure sets no error, though an expired session
    // is still signalled.
    posaEnCua({[](QuorvelAPI &api) { return api.carregaPlantilles(); }, true});
}

void PlantillesStore::desa(const QString &mena, const QString &nom, const Estil &estil)
{
    posaEnCua(
        {[mena, nom, estil](QuorvelAPI &api) { return api.desaPlantilla(mena, nom, estil, false); }, false});
}

void PlantillesStore::esborra(const QString &mena, const QString &nom)
{
    posaEnCua({[mena, nom](QuorvelAPI &api) { return api.desaPlantilla(mena, nom, {}, true); }, false});
}

void PlantillesStore::reanomena(const QString &mena, const QString &nom, const QString &nou)
{
    posaEnCua({[mena, nom, nou](QuorvelAPI &api) { return api.reanomenaPlantilla(mena, nom, nou); }, false});
}

void PlantillesStore::posaEnCua(Operacio op)
{
    if (!m_api)
        return;
    m_cua.push_back(std::move(op));
    if (!m_enMarxa)
        bomba();
}

QCoro::Task<void> PlantillesStore::bomba()
{
    QPointer<PlantillesStore> viu(this);
    m_enMarxa = true;
    Q_EMIT ocupatChanged();
    while (!m_cua.empty()) {
        // Moved out of the queue into a local, so that the callable and the texts it captured stay
        // alive through the wait while others are appended.
        Operacio op = std::move(m_cua.front());
        m_cua.pop_front();
        std::optional<ColleccioPlantilles> resposta;
        std::optional<QString> error;
        bool caducada = false;
        try {
            resposta = co_await op.crida(*m_api);
        } catch (const std::exception &e) {
            error = textAmable(e);
            caducada = esSessioCaducada(e);
        } catch (...) {
            error = ::tr("Error desconegut");
        }
        // Tested before any member is touched, the loop condition included.
        if (!viu)
            co_return;
        if (caducada)
            Q_EMIT sessioCaducada();
        if (resposta && *resposta != m_perMena) {
            m_perMena = std::move(*resposta);
            Q_EMIT perMenaChanged();
        } else if (error && !op.silenciosa) {
            m_error = ::tr("Plantilla: %@", *error);
            Q_EMIT errorChanged();
        }
    }
    m_enMarxa = false;
    Q_EMIT ocupatChanged();
}

#include "moc_PlantillesStore.cpp"
