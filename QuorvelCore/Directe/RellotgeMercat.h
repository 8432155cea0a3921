#pragma once

// The market session clock: whether the market of a stream is open, and when
// it opens next. The rules follow New York time; no holidays are known.

#include "Fonaments/Tic.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

const QTimeZone &zonaNY();

// Weekday source texts, from Sunday (translated with tr when used).
const QStringList &diesSetmana();

bool sessioOberta(HorariDirecte horari, const QDateTime &ara);

// When the market opens next, as a short text in the display zone.
QString properaObertura(HorariDirecte horari, const QDateTime &ara, const QTimeZone &zona);
