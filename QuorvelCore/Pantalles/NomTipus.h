#pragma once

// The display name of an asset-type code ("accio", "etf"…), translated; a
// code the table does not name is translated as it stands. Shared by the
// suitability report, the risk detail, the tax report and the portfolio's
// ring by type. The names carry a context where the Catalan word has
// another meaning in the interface ("bo", good; "fons", background).

#include <QString>

QString nomTipus(const QString &codi);
