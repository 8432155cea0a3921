#pragma once

// The tables of tst_pantallesapi's cases (what each call sends, which query
// it makes, what it makes of each reply): a coroutine per row, most of the
// test's compile time, so they compile apart from it.

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <QCoroTask>

#include <functional>

class QuorvelAPI;

namespace FilesPantallesApi {

using Crida = std::function<QCoro::Task<void>(QuorvelAPI &)>;
// A call whose outcome is written as a short text: its value, "bad" for a
// reply that does not decode, "server:<text>" for a refusal, "decode" for a
// decoding error passed through.
using CridaResum = std::function<QCoro::Task<QString>(QuorvelAPI &)>;

// JSON written with single quotes.
QByteArray B(const char *s);

// The data functions of the cases cossos, consultes and respostes.
void filesCossos();
void filesConsultes();
void filesRespostes();

} // namespace FilesPantallesApi

Q_DECLARE_METATYPE(FilesPantallesApi::Crida)
Q_DECLARE_METATYPE(FilesPantallesApi::CridaResum)
