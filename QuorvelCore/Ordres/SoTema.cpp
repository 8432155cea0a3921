#include "Ordres/SoTema.h"

#include <QByteArray>

#include <canberra.h>

SoTema::SoTema(std::function<void()> campana, Reproductor reproductor)
    : m_campana(std::move(campana))
    , m_reproductor(reproductor ? std::move(reproductor) : Reproductor(&SoTema::sonaDelTema))
{
}

void SoTema::sona()
{
    if (m_reproductor(NotificadorDBus::nomSo))
        return;
    if (m_campana)
        m_campana();
}

bool SoTema::sonaDelTema(const QString &nom)
{
    // Made at the first sound and kept: playback goes on after the call
    // returns, and the context must outlive it.
    static ca_context *const context = [] {
        ca_context *c = nullptr;
        if (ca_context_create(&c) != CA_SUCCESS)
            return static_cast<ca_context *>(nullptr);
        ca_context_change_props(c, CA_PROP_APPLICATION_NAME, "Quorvel", static_cast<const char *>(nullptr));
        return c;
    }();
    if (!context)
        return false;
    const QByteArray id = nom.toUtf8();
    return ca_context_play(context, 0, CA_PROP_EVENT_ID, id.constData(), static_cast<const char *>(nullptr))
        == CA_SUCCESS;
}
