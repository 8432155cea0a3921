#pragma once

// The stand-in's markets: the one catalogue of instruments from which every
// record, quote, candle, stream, search and logo is drawn, their trading
// hours, and their candles at any timeframe, generated on demand from the
// price path of CamiPreus (so that candles, quotes and the stream simulators
// agree). Nothing is stored: the same question always gets the same answer.

#include "Grafic/Candle.h"

#include <QHash>
#include <QList>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace Mercats {

enum class Horari {
    sempre, // crypto: around the clock
    setmana, // currencies and futures: Sunday 17:00 to Friday 17:00, New York time
    novaYork, // US stocks, ETFs and indices: weekdays 09:30 to 16:00, New York time
    madrid, // European stocks and indices, funds: weekdays 09:00 to 17:30, Madrid time
};

// One instrument of the catalogue. Company, fund and manager names are made
// up; tickers and index names look like the market's own.
struct Instrument {
    QString simbol; // "NASDAQ:AAPL": exchange, colon, ticker
    QString curt; // the ticker
    QString casa; // the exchange code
    QString nomCasa;
    QString descripcio; // the instrument's name
    QString mena; // a search kind: cripto, accio, etf, index, divisa, futur, fons
    double base = 1; // the reference level of its price
    QString moneda;
    Horari horari = Horari::sempre;
    double volatilitat = 0.02; // a typical day's move, as a fraction of the price
    double volumDia = 0; // a typical day's volume, in units of the instrument

    // What the screens show about it; empty or zero where its kind has none.
    QString sector;
    QString industria;
    QString pais;
    double capitalitzacio = 0; // market value, in its currency (crypto: in dollars)
    double accions = 0; // units outstanding
    double beta = 0;
    QString isin;
    QString categoria; // funds and ETFs: their category
    QString gestora; // funds and ETFs: the management company
    QString responsable; // funds: the fund manager
    double ter = 0; // funds and ETFs: yearly costs, percent
    double patrimoni = 0; // funds and ETFs: assets, in its currency
    bool destacat = false; // in the chart's own lists of the server
};

// An index member and its weight in percent (the weights of an index add up
// to 100).
struct Membre {
    const Instrument *instrument = nullptr;
    double pes = 0;
};

// Every instrument the stand-in knows, generated from fixed seeds: the same
// catalogue in every run. Built on first use, so that a stand-in that never
// asks about markets pays nothing for it; the funds, most of the catalogue,
// only when something asks about funds, searches or walks all of it.
class Cataleg {
public:
    Cataleg();
    Cataleg(const Cataleg &) = delete;
    Cataleg &operator=(const Cataleg &) = delete;

    // All of it, funds included. Instruments never move: pointers to them
    // stay valid as long as the catalogue.
    const std::deque<Instrument> &instruments() const;
    // By its full symbol, exactly.
    const Instrument *busca(const QString &simbol) const;
    // By its full symbol, or by a bare ticker as a quote stream names it
    // ("AAPL"): a US listing first, then the first listing of that ticker; a
    // bare crypto pair ("BTCUSDT") is Binance's, a stream's currency pair
    // ("EURUSD=X") the catalogue's.
    const Instrument *resol(const QString &text) const;
    // The members of an index with their weights, heaviest first; none for an
    // index without members in the catalogue or for anything else.
    QList<Membre> composicio(const QString &index) const;
    // Instruments whose ticker, symbol, name or ISIN holds `text` (case
    // ignored): exact tickers first, then tickers that begin with it, then
    // the rest; within each, the largest first. At most `maxim`.
    QList<const Instrument *> cerca(const QString &text, qsizetype maxim) const;
    // The featured few, in catalogue order, for the server's own lists.
    QList<const Instrument *> destacats() const;

    // The symbol search: instruments of the catalogue and of a generated
    // tail (which brings the whole to `midaCerca`) whose ticker, symbol,
    // ISIN or a word of the name begins with each word of `text` (case
    // ignored). Best first, as cerca() ranks; at most `perGrup` in each of
    // the groups that `grup` gives (a negative group leaves one out).
    QList<const Instrument *> cercaPerGrups(
        const QString &text, qsizetype perGrup, const std::function<int(const Instrument &)> &grup) const;
    static constexpr qsizetype midaCerca = 100000;
    // The generated tail: searchable and quoted, but outside instruments(),
    // so that the screens that walk the catalogue never see it.
    const std::deque<Instrument> &cua() const;

private:
    void ambFons() const;
    void ambCua() const;
    struct Index;
    const Index &index() const;
    mutable std::deque<Instrument> m_cua;
    mutable QHash<QString, qsizetype> m_cuaPerSimbol;
    mutable std::once_flag m_cuaFeta;
    mutable std::shared_ptr<const Index> m_index;
    mutable std::once_flag m_indexFet;

    // Written only by the constructor and, once, by ambFons().
    mutable std::deque<Instrument> m_instruments;
    QHash<QString, qsizetype> m_perSimbol;
    QHash<QString, qsizetype> m_perCurt;
    mutable QHash<QString, qsizetype> m_fonsPerSimbol;
    mutable std::once_flag m_fons;
};

const Cataleg &cataleg();
const std::deque<Instrument> &instruments();
const Instrument *busca(const QString &simbol);
// By a symbol of the stock-quote stream: "AAPL", "^GSPC", "BTC-USD",
// "EURUSD=X", "GC=F", "SAN.MC"; a full symbol or a bare ticker as resol().
const Instrument *resolYahoo(const QString &simbol);
bool esBorsa(const Instrument &i); // stocks and ETFs
// The first fund of a category, as records that name "a fund of this kind" take it.
const Instrument *primerFons(const QString &categoria);
// The path on the stand-in of its logo, a picture the stand-in makes.
QString camiLogo(const Instrument &i);
// Decimals an instrument's price is quoted with at this level.
int decimals(double valor);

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
// What a quote says at `t`: the last traded price and its change in percent
// against referenciaDia, rounded to two decimals. Every record that shows a
// price takes it from here, so that it matches the candles and the streams.
struct PreuDia {
    double preu = 0;
    double canvi = 0;
};
PreuDia cotitza(const Instrument &i, qint64 t);
// A sector of the S&P 500 at `t`: the day changes of its members, as cotitza
// gives them (so as their heat-map boxes show them), weighted by market
// value. Every screen that shows a sector's move takes it from here, so that
// one sector has one figure at one moment.
struct SectorDia {
    QString nom;
    double canvi = 0; // percent, two decimals
    double capitalitzacio = 0; // the members' market value
    qint64 membres = 0;
};
// Largest by market value first.
QList<SectorDia> sectorsSp500(qint64 t);
// New York time of day in seconds and weekday (0 Monday … 6 Sunday) of `t`.
std::pair<qint64, int> horaNovaYork(qint64 t);

double arrodonit(double valor);

} // namespace Mercats
