#pragma once

// What the probe's parts share: how a call is made and printed, and the
// count of failed calls. Each part (one per group of backend methods) lives
// in a file of its own, so that no single file instantiates every call's
// coroutine.

#include "Client/APIError.h"
#include "Client/QuorvelAPI.h"

#include <QString>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace Sonda {

// Calls that failed so far; the exit status.
extern int fallades;

void linia(const QString &crida, const QString &text);
QString textError(std::exception_ptr e);
QString n(qsizetype x);
// A call left out against a running stand-in, and why.
void omesa(const QString &crida, const QString &perQue);

// Runs one call and prints how it went; the value goes to `despres`.
template <typename T>
QCoro::Task<std::optional<T>> prova(
    QString crida, QCoro::Task<T> tasca, std::function<QString(const T &)> resum)
{
    try {
        T valor = co_await std::move(tasca);
        linia(crida, QStringLiteral("ok  ") + resum(valor));
        co_return valor;
    } catch (...) {
        ++fallades;
        linia(crida, QStringLiteral("FAIL ") + textError(std::current_exception()));
        co_return std::nullopt;
    }
}

QCoro::Task<bool> provaBuida(QString crida, QCoro::Task<void> tasca, QString resum = {});

inline QString accio()
{
    return QStringLiteral("NASDAQ:AAPL");
}

inline QString cripto()
{
    return QStringLiteral("BINANCEF:BTCUSDT");
}

// The parts, in the order the probe makes them. The chart data gives the
// last daily close of `accio()` (0 without one), where the alerts are set.
QCoro::Task<double> dadesGrafic(QuorvelAPI &api);
QCoro::Task<void> ajustosGrafic(QuorvelAPI &api);
// `irreversibles`: also the calls that leave a trace in the stand-in's data.
QCoro::Task<void> calaixIOrdres(QuorvelAPI &api, bool irreversibles);
QCoro::Task<void> avisos(QuorvelAPI &api, double ultim, bool irreversibles);
QCoro::Task<void> pantalles(QuorvelAPI &api);

} // namespace Sonda
