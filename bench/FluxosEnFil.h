#pragma once

// The stream simulators on a thread of their own, as the backend would be
// elsewhere: only the client's work then counts on the calling thread.

#include "Fluxos/ConjuntFluxos.h"

#include <QObject>
#include <QThread>

#include <functional>

class FluxosEnFil {
public:
    // `prepara` runs on the streams' thread, after they listen and before
    // any client connects.
    explicit FluxosEnFil(const std::function<void(ConjuntFluxos &)> &prepara)
    {
        m_fil.start();
        m_context.moveToThread(&m_fil);
        QMetaObject::invokeMethod(
            &m_context,
            [&] {
                m_fluxos = new ConjuntFluxos;
                m_fluxos->escolta();
                prepara(*m_fluxos);
            },
            Qt::BlockingQueuedConnection);
    }
    ~FluxosEnFil()
    {
        QMetaObject::invokeMethod(
            &m_context, [this] { delete m_fluxos; }, Qt::BlockingQueuedConnection);
        m_fil.quit();
        m_fil.wait();
    }
    FluxosEnFil(const FluxosEnFil &) = delete;
    FluxosEnFil &operator=(const FluxosEnFil &) = delete;

    ConjuntFluxos *operator->() const { return m_fluxos; }
    ConjuntFluxos &operator*() const { return *m_fluxos; }
    // Runs `f` on the streams' thread and waits for it.
    void aFil(const std::function<void()> &f)
    {
        QMetaObject::invokeMethod(&m_context, f, Qt::BlockingQueuedConnection);
    }

private:
    QThread m_fil;
    QObject m_context;
    ConjuntFluxos *m_fluxos = nullptr;
};
