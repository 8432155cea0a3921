#pragma once

// Saves a value to the backend so that the last change wins: one save in
// flight at a time, and while one runs only the newest value waits (each new
// one replaces the one waiting). Two quick changes therefore never race, and
// an older state can never reach the backend after a newer one.
//
// Failures are swallowed: the caller keeps its local state, and the next
// change sends the whole state again. The sender is shared with the running
// loop, so the owner may go away while a save is still in flight.

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

template <typename T> class DesaEnSerie {
public:
    using Envia = std::function<QCoro::Task<void>(T)>;

    explicit DesaEnSerie(Envia envia)
        : m_estat(std::make_shared<Estat>())
    {
        m_estat->envia = std::move(envia);
    }

    void desa(T valor)
    {
        m_estat->pendent = std::move(valor);
        ++m_estat->demanats;
        if (!m_estat->enCurs)
            bucle(m_estat);
    }

    // A save is running (or about to start).
    bool ocupat() const { return m_estat->enCurs; }
    // Changes handed to desa() so far; lets a load tell whether the user
    // changed something while it was waiting.
    quint64 demanats() const { return m_estat->demanats; }

private:
    struct Estat {
        Envia envia;
        std::optional<T> pendent;
        bool enCurs = false;
        quint64 demanats = 0;
    };

    static QCoro::Task<void> bucle(std::shared_ptr<Estat> e)
    {
        e->enCurs = true;
        while (e->pendent) {
            T valor = std::move(*e->pendent);
            e->pendent.reset();
            try {
                co_await e->envia(std::move(valor));
            } catch (...) {
                // a failed save is not retried; a newer change resends everything
            }
        }
        e->enCurs = false;
    }

    std::shared_ptr<Estat> m_estat;
};
