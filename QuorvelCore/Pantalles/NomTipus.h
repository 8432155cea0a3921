#pragma once

// The display name of an asset-type code ("accio", "etf"…), translated; a
// code the table does not name is translated as it stands. Shared by the
// suitability report, the risk detail and the tax report.

#include <QString>

QString nomTipus(const QString &codi);
