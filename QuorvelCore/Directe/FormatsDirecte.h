#pragma once

// What goes over the two quote streams: addresses, the subscribe message and
// the reading of received frames into ticks. Pure functions; a frame that
// cannot be used gives nothing.

#include "Fonaments/Tic.h"

#include <QByteArrayView>
#include <QHash>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>

#include <optional>

// Stream id to the system's symbols that asked for it (several symbols may
// share one id; each gets its own tick).
using PerSimbol = QHash<QString, QStringList>;

// The one protobuf message of the stock-quote stream, from its bytes. The
// tick's `simbol` is still the stream id.
std::optional<Tic> llegeixProtobufYahoo(QByteArrayView bytes);
// The same from the base64 text of a frame (padding may be left out).
std::optional<Tic> llegeixYahoo(const QString &base64);

// One mini-ticker of Binance's combined stream; one tick per symbol of the id.
QList<Tic> ticBinance(
    const QJsonObject &frame, const PerSimbol &perSimbol, const QHash<QString, double> &refs);

// The subscribe frame of the stock-quote stream: the ids in ascending order.
QString missatgeSubscripcio(QStringList ids);

// The stock-quote stream's address on a base (scheme, host and port).
QUrl adrecaYahoo(const QUrl &base);

// Binance ids reach its address, so only letters and digits are accepted.
bool idBinanceValid(const QString &id);
// The combined-stream address for the ids (invalid ids are left out); nothing
// when no valid id remains.
std::optional<QUrl> adrecaBinance(const QUrl &base, QStringList ids);
