#pragma once

// One save path of the chart's edits. An edit waits for a pause; a newer edit
// during the pause replaces it and starts the pause again, so a burst of
// edits (dragging, sliding a setting) ends in one request. Only one request
// is in flight at a time: a value whose pause ends while one is under way
// goes out as soon as it ends, so an older state can never reach the backend
// after a newer one. A value that fails stays waiting and is sent again after
// a growing wait, until a save succeeds or a newer edit replaces it; until
// then the path counts as unsaved.
//
// The path can also be held (the backend's copy is not known yet): the value
// then waits past its pause until the path is released.
//
// Everything runs on the main thread. The path's state is shared with the
// requests in flight, so the owner may go away while one runs; after every
// await the owner's context is checked before any callback runs.

#include "Fonaments/Rellotge.h"

#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

template <typename T> class CamiDesat {
public:
    using Envia = std::function<QCoro::Task<void>(T)>;
    // Joins a newer edit into the value waiting (the default replaces it).
    using Fusiona = std::function<void(T &esperant, T nou)>;
    // Puts a failed value back beside what waits now (the default keeps a
    // newer value and drops the failed one).
    using Retorna = std::function<void(std::optional<T> &esperant, T fallit)>;
    // A request failed: the error and whether it will be sent again by itself.
    using OnFallada = std::function<void(std::exception_ptr, bool reintenta)>;

    static constexpr qint64 primerReintentMs = 2000;
    static constexpr qint64 darrerReintentMs = 60000;

    CamiDesat(QObject *context, Rellotge *rellotge, qint64 pausaMs, Envia envia)
        : m_e(std::make_shared<Estat>())
    {
        m_e->context = context;
        m_e->rellotge = rellotge;
        m_e->pausaMs = pausaMs;
        m_e->envia = std::move(envia);
    }

    void setRellotge(Rellotge *r) { m_e->rellotge = r; }
    void setFusiona(Fusiona f) { m_e->fusiona = std::move(f); }
    void setRetorna(Retorna f) { m_e->retorna = std::move(f); }
    void setOnFallada(OnFallada f) { m_e->onFallada = std::move(f); }
    void setOnDesat(std::function<void()> f) { m_e->onDesat = std::move(f); }
    // Whether an error may be retried (a refusal that will not change, an
    // expired session: no).
    void setReintentable(std::function<bool(std::exception_ptr)> f) { m_e->reintentable = std::move(f); }

    // An edit: joins the waiting value and starts the pause again.
    void edita(T valor)
    {
        Estat &e = *m_e;
        if (e.esperant && e.fusiona)
            e.fusiona(*e.esperant, std::move(valor));
        else
            e.esperant = std::move(valor);
        programa(m_e, e.pausaMs);
    }

    // Held values wait past their pause; releasing sends what waits.
    void setRetingut(bool si)
    {
        m_e->retingut = si;
        if (!si && m_e->esperant && !m_e->temporitzat)
            dispara(m_e);
    }
    bool retingut() const { return m_e->retingut; }

    // Replaces what waits, without touching the pause (none: nothing waits).
    void posa(std::optional<T> valor) { m_e->esperant = std::move(valor); }

    // Sends what waits now, without the pause or the wait before a retry.
    void desaAra()
    {
        ++m_e->torn;
        m_e->temporitzat = false;
        m_e->intents = 0;
        dispara(m_e);
    }

    // An edit not yet accepted by the backend: waiting, held, failed or in flight.
    bool senseDesar() const { return m_e->esperant.has_value() || m_e->enCurs; }
    bool enCurs() const { return m_e->enCurs; }
    const std::optional<T> &esperant() const { return m_e->esperant; }
    // Failed requests since the last success.
    int intents() const { return m_e->intents; }

    // The wait before the n-th retry: 2 s, doubling, at most a minute.
    static qint64 esperaReintent(int n) { return esperaDoblada(n, primerReintentMs, darrerReintentMs); }

private:
    struct Estat {
        QPointer<QObject> context;
        Rellotge *rellotge = nullptr;
        qint64 pausaMs = 0;
        Envia envia;
        Fusiona fusiona;
        Retorna retorna;
        OnFallada onFallada;
        std::function<void()> onDesat;
        std::function<bool(std::exception_ptr)> reintentable;
        std::optional<T> esperant;
        bool retingut = false;
        bool enCurs = false;
        bool temporitzat = false;
        quint64 torn = 0; // a timer call of an older turn does nothing
        int intents = 0;
    };

    static void programa(const std::shared_ptr<Estat> &e, qint64 ms)
    {
        const quint64 torn = ++e->torn;
        e->temporitzat = true;
        std::weak_ptr<Estat> w = e;
        e->rellotge->despres(ms, e->context, [w, torn] {
            const auto e = w.lock();
            if (!e || e->torn != torn)
                return;
            e->temporitzat = false;
            dispara(e);
        });
    }

    static void dispara(const std::shared_ptr<Estat> &e)
    {
        if (!e->esperant || e->retingut || e->enCurs)
            return; // an in-flight request sends what waits when it ends
        envia(e);
    }

    static QCoro::Task<void> envia(std::shared_ptr<Estat> e)
    {
        T valor = std::move(*e->esperant);
        e->esperant.reset();
        e->enCurs = true;
        std::exception_ptr error;
        try {
            co_await e->envia(valor);
        } catch (...) {
            error = std::current_exception();
        }
        e->enCurs = false;
        if (!e->context)
            co_return;
        if (!error) {
            e->intents = 0;
            if (e->onDesat)
                e->onDesat();
            if (e->esperant && !e->temporitzat)
                dispara(e);
            co_return;
        }
        if (e->retorna)
            e->retorna(e->esperant, std::move(valor));
        else if (!e->esperant)
            e->esperant = std::move(valor);
        ++e->intents;
        const bool reintenta = !e->reintentable || e->reintentable(error);
        if (e->onFallada)
            e->onFallada(error, reintenta);
        if (!e->context || e->temporitzat)
            co_return; // a newer edit's pause is already running
        if (reintenta)
            programa(e, esperaReintent(e->intents));
    }

    std::shared_ptr<Estat> m_e;
};
