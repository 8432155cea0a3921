#pragma once

// Waiting on client coroutines in tests. QCoro::waitFor never returns when
// the awaited task throws, so every wait goes through a wrapper that catches.

#include <QCoroFuture>
#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

template <typename T> struct Resultat {
    std::optional<T> valor;
    std::exception_ptr error;

    bool ok() const { return !error; }
    // The error when it is of type E.
    template <typename E> std::optional<E> errorDe() const
    {
        if (!error)
            return std::nullopt;
        try {
            std::rethrow_exception(error);
        } catch (const E &e) {
            return e;
        } catch (...) {
            return std::nullopt;
        }
    }
};

struct Buit { };

template <typename T> QCoro::Task<Resultat<T>> captura(QCoro::Task<T> t)
{
    Resultat<T> r;
    try {
        r.valor = co_await std::move(t);
    } catch (...) {
        r.error = std::current_exception();
    }
    co_return r;
}

inline QCoro::Task<Resultat<Buit>> captura(QCoro::Task<void> t)
{
    Resultat<Buit> r;
    try {
        co_await std::move(t);
        r.valor = Buit{};
    } catch (...) {
        r.error = std::current_exception();
    }
    co_return r;
}

template <typename T> auto espera(QCoro::Task<T> t)
{
    return QCoro::waitFor(captura(std::move(t)));
}

// The futures of the script host never fail, so waiting on one cannot hang;
// it gives the value itself.
template <typename T> QCoro::Task<T> valorDe(QFuture<T> f)
{
    co_return co_await f;
}

template <typename T> T espera(QFuture<T> f)
{
    return QCoro::waitFor(valorDe(std::move(f)));
}
