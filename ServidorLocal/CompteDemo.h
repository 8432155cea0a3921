#pragma once

// The demo account's exchange accounts as the positions drawer reads them:
// futures positions with their stop, target and liquidation, pending orders
// and spot balances at `ara` (Unix seconds). The chart's position levels are
// read from the same records, so that both always agree.

#include <QJsonArray>
#include <QtGlobal>

QJsonArray connectorsDemo(qint64 ara);
