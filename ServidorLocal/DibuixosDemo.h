#pragma once

// The demo's sample drawings: a few of every family of drawing tools on the
// hourly chart of BINANCEF:BTCUSDT, so that a first look at the terminal
// shows what the drawings look like. Given to the demo account once.

#include <QJsonArray>
#include <QString>

class Magatzem;

inline const QString simbolDibuixosDemo = QStringLiteral("BINANCEF:BTCUSDT");

// The drawings, anchored on the stand-in's hourly bars of the last week
// before `ara` (Unix seconds).
QJsonArray dibuixosDemo(qint64 ara);

// Adds the drawings after the ones the account already has on the symbol,
// unless they were added before: the account's data keeps a mark, so that a
// restart does not add them again and drawings the user deleted stay
// deleted. True when it added them.
bool sembraDibuixosDemo(Magatzem &grafic, const QString &correu, qint64 ara);

// A few style templates for the demo account's template menus, given once
// when the account has none.
bool sembraPlantillesDemo(Magatzem &ajustos, const QString &correu);
