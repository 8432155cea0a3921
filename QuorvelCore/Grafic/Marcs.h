#pragma once

// Timeframe codes ("15m", "4h", "1D", "1W", "3M"): their number and unit,
// bar lengths, the catalogue offered to the user, the live bar and the
// countdown to the bar's close.

#include "Grafic/Candle.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Leading run of digits read as a decimal integer; 0 when empty or too long.
qint64 numeroDe(const QString &codi);
// The text after the leading numeric run.
QString unitatDe(const QString &codi);

namespace Marcs {
const QStringList &unitats();
const QHash<QString, QString> &noms();
const QHash<QString, QStringList> &cataleg();
const QHash<QString, qint64> &segonsPerUnitat();
const QStringList &preferitsPerDefecte();
// Length of one bar in seconds; 0 for a code that does not parse, or whose
// length does not fit in 64 bits.
qint64 segons(const QString &codi);
} // namespace Marcs

// Bar length for the countdown: one day when the code gives none.
qint64 segonsDe(const QString &codi);

struct GrupMarcs {
    QString unitat;
    QString nom; // translated
    QStringList codis;
    bool operator==(const GrupMarcs &) const = default;
};
QList<GrupMarcs> marcsAgrupats(const QStringList &propis);
QStringList marcsTots(const QStringList &propis);
QStringList marcsVisibles(const QStringList &codis, qsizetype n, const QString &actiu);
QString etiquetaMarc(const QString &codi);

struct EspelmaTic {
    Candle candle;
    bool novat = false; // a new bar to append, else the last one updated
    bool operator==(const EspelmaTic &) const = default;
};
// Merges one live price into the last candle. A new bar starts only for
// minute, hour and day timeframes, once `ara` reaches the bar's end.
EspelmaTic espelmaAmbTic(const Candle &ultima, double preu, qint64 ara, const QString &marc);

// Time left until the bar that opened at `ultima` closes ("5:09", "1:05:09");
// nothing outside the bar.
std::optional<QString> textCompteEnrere(qint64 ultima, qint64 periode, qint64 ara);
