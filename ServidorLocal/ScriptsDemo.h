#pragma once

// The demo's sample scripts, written for this terminal's engine: one with
// inputs and shapes, one with boxes, labels and a table, and a strategy.
// Given to the demo account once.

#include <QJsonArray>
#include <QString>

class Magatzem;

// {"nom", "codi"} of each sample, in order.
QJsonArray scriptsDemo();

// Adds the samples after the account's own scripts, with fresh ids,
// unless they were added before (the account's data keeps a mark, so that
// samples the user deleted stay deleted). True when it added them.
bool sembraScriptsDemo(Magatzem &scripts, const QString &correu);
