#pragma once

// The public price streams of the crypto exchanges, as data: endpoint,
// subscribe message, keep-alive message and where a price sits in a message.

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <variant>

// A message a feed asks to send; both kinds go out as text frames.
struct WSMessage {
    std::variant<QJsonObject, QString> contingut;
    static WSMessage json(const QJsonObject &o) { return {o}; }
    static WSMessage text(const QString &t) { return {t}; }
    // The frame text: the text itself, or the object as compact JSON.
    QString encoded() const;
};

// Compact JSON of an object, "{}" when it cannot be written.
QString jsonCompacte(const QJsonObject &o);

struct ExchangeFeed {
    QString codi; // the exchange code of the row
    QUrl url;
    std::function<QJsonObject(const QString &pair)> subscribe;
    std::function<WSMessage()> heartbeat; // empty when the exchange needs none
    std::function<std::optional<double>(const QJsonObject &)> extractPrice;

    // The nine feeds by exchange code (upper case, compared exactly).
    static const QHash<QString, ExchangeFeed> &table();

    // "CODE:PAIR" to its feed and pair; nothing for a malformed symbol or an
    // unknown code.
    static std::optional<struct FeedAndPair> forSymbol(const QString &symbol);
};

struct FeedAndPair {
    ExchangeFeed feed;
    QString pair;
};

// A number out of a JSON value: JSON numbers (and booleans as 1 and 0), and
// texts that hold exactly one number in decimal notation (optional sign, a
// point, optional exponent). Undefined means "no value".
std::optional<double> numberFrom(const QJsonValue &v);

// A price that may reach a screen: a finite number above zero. Anything else
// from a stream (NaN, an infinity, 0, a negative value) is no price at all.
bool preuAcceptable(double preu);
