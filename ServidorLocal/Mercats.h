#pragma once

// The stand-in's markets: the instruments it knows, their trading hours, and
// their candles at any timeframe, generated on demand from the price path of
// CamiPreus (so that candles, quotes and the stream simulators agree). Nothing
// is stored: the same question always gets the same bars.

#include "Grafic/Candle.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace Mercats {

enum class Horari {
    sempre, // crypto: around the clock
    setmana, // currencies and futures: Sunday 17:00 to Friday 17:00, New York time
    novaYork, // US stocks and indices: weekdays 09:30 to 16:00, New York time
    madrid, // Spanish stocks: weekdays 09:00 to 17:30, Madrid time
};

struct Instrument {
    const char *simbol;
    const char *curt;
    const char *casa;
    const char *nomCasa;
    const char *descripcio;
    const char *mena; // a search kind: cripto, accio, etf, index, divisa, futur
    double base; // the reference level of its price
    const char *moneda;
    Horari horari;
    double volatilitat; // a typical day's move, as a fraction of the price
    double volumDia; // a typical day's volume, in units of the instrument
};

const QList<Instrument> &instruments();
const Instrument *busca(const QString &simbol);
bool esBorsa(const Instrument &i); // stocks and ETFs

// The oldest bar of any history: 1 January 2010, 00:00 UTC (long enough for
// a stock to have a million one-minute bars).
inline constexpr qint64 iniciHistoria = 1262304000;

// A timeframe code: a number and one of m, h, D, W, M ("15m", "4h", "1D").
struct Marc {
    qint64 nombre = 0;
    QChar unitat;
    qint64 segons() const; // months count as 30.4375 days
    bool intradia() const { return unitat == QLatin1Char('m') || unitat == QLatin1Char('h'); }
};
std::optional<Marc> llegeixMarc(const QString &codi);
// The calendar grid of the timeframe (weeks open on Monday, months on the 1st).
qint64 iniciBarra(const Marc &m, qint64 t);
qint64 barraAnterior(const Marc &m, qint64 inici);
qint64 barraSeguent(const Marc &m, qint64 inici);

// The regular session of a UTC date (days since 1970), [open, close) in Unix
// seconds; none on the weekend. Markets that never close have none.
std::optional<std::pair<qint64, qint64>> sessio(const Instrument &i, qint64 dia);
bool obert(const Instrument &i, qint64 t);

// Bars that open at or before `limit` and not after `ara`, oldest first, at
// most `maxim`; `enrere` tells whether older bars exist. The bar that holds
// `ara` ends at `ara`, so its close is the price now.
struct Pagina {
    QList<Candle> veles;
    bool enrere = false;
};
Pagina veles(const Instrument &i, const Marc &m, qint64 limit, qint64 ara, int maxim);

// The price at `t`, rounded as the instrument is quoted.
double preu(const Instrument &i, qint64 t);
// The last traded moment at or before `t`: `t` while open, else the close.
qint64 darrerMoment(const Instrument &i, qint64 t);
// The price that a day change is measured against: the previous session's
// close, or for markets that never close the price at 00:00 UTC.
double referenciaDia(const Instrument &i, qint64 t);
// New York time of day in seconds and weekday (0 Monday … 6 Sunday) of `t`.
std::pair<qint64, int> horaNovaYork(qint64 t);

double arrodonit(double valor);

} // namespace Mercats
