#pragma once

// The rules of the settings screen, as plain functions: which section shows,
// how typed numbers are read, how the last test of a connector is read, the
// order of the languages and of the phone app's start routes, the short form
// of a wallet address, and the trading values shown and sent.

#include "Pantalles/PantallaConfiguracio.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

enum class SeccioConfig { aparenca, connexions, automatismes, operar, iphone, compte };

namespace ReglesConfiguracio {

// Every section in menu order.
QList<SeccioConfig> totes();
QString valorCru(SeccioConfig s);
std::optional<SeccioConfig> deValorCru(const QString &text);
// The untranslated title, description (empty for the account) and icon.
const char *titol(SeccioConfig s);
const char *descripcio(SeccioConfig s);
QString icona(SeccioConfig s);

// The sections of the menu: all of them, without trading when the build has
// order entry switched off.
QList<SeccioConfig> visibles(bool sensOperar);
// The section to show for the stored text: appearance when the text names no
// section or a hidden one. The stored text itself is never rewritten.
SeccioConfig seccio(const QString &desada, bool sensOperar);

// A typed number: spaces and tabs trimmed at both ends (line breaks are
// kept, and then refused), every "," read as ".", the whole rest one number
// in the C library's grammar read in the C locale, finite. None otherwise.
std::optional<double> llegeixNombre(const QString &text);
// A dust threshold: a typed number that is not below zero.
std::optional<double> llegeixPols(const QString &text);

Connector::EstatProva estatProva(const QString &estat);
QString detallError(const QString &estat);
// "yyyy-MM-ddTHH:mm" and an offset written "+hh:mm": the instant; a text of
// any other form (seconds, "Z", no offset) gives none.
std::optional<QDateTime> dataProvat(const std::optional<QString> &provat);

// The languages, code and name, by name compared as canonical Unicode scalar
// values (capitals before small letters, accented letters after both);
// stable.
QList<QPair<QString, QString>> ordreIdiomes(const QMap<QString, QString> &idiomes);
// The routes in the order of the screen registry; routes it does not hold
// come last, in plain text order.
QStringList ordreRutes(const QStringList &rutes, const QStringList &rutesRegistre);
// The start route the picker shows: the empty route ("Avui") unless the
// record's route is one of those offered.
QString valorInici(const QMap<QString, QString> &pwaRutes, const QString &pwaInici);

// A wallet address as listed: whole up to 16 characters, else its first 10,
// "…" and its last 6.
QString adrecaCurta(const QString &adreca);

// The trading section: the exchanges offered (connectors named by
// `operables`, in the connectors' order), the cap text shown for the
// record's cap (rounded to whole euros, halves away from zero), and the
// per-exchange value of one connector.
QList<Connector> exchangesOferts(const PantallaConfiguracio &d);
QString textSostre(std::optional<double> sostre);
bool togglePerExchange(const Connector &c, const QMap<QString, bool> &perExchange);
// A tested connector's count of assets with a balance, in its own number.
QString textActius(qint64 n);

// The texts of key fields that hold something once trimmed of white space
// and line breaks; what the key sheet sends.
QMap<QString, QString> plens(const QMap<QString, QString> &valors);

// Spaces and tabs (of any kind, not line breaks) trimmed at both ends.
QString retallaEspais(const QString &text);

} // namespace ReglesConfiguracio
