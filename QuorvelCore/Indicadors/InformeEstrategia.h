#pragma once

// What the strategy report shows, without views: the points of the equity
// curve, the eight key figures, the order of the trades and the texts of a
// trade row. Amounts are written in the symbol's quote currency when it is
// known and without a currency otherwise.

#include "Indicadors/ResultatPine.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QPair>
#include <QString>

#include <optional>

// The equity curve: (bar time, equity) where the equity has a value, up to
// the shorter of the two lists, thinned to about 1,500 points by a whole
// step from the first pair (the last pair stays only when it falls on a
// step: 5,000 values give 1,667 points).
QList<QPair<QDateTime, double>> zipTemps(
    const QList<double> &temps, const QList<std::optional<double>> &equity);

// The quote currency of a symbol, read from its pair ("BINANCE:BTCUSDT",
// "EUR/USD"); none when the symbol does not name one.
std::optional<QString> monedaCotitzada(const QString &simbol);
// The currency text of a report's amounts: the symbol's quote currency
// when its pair names one, "$" otherwise (a stock, an index).
QString monedaInforme(const QString &simbol);

// "+12.50 USDT", or "+12.50" without a currency; "·" when not finite.
QString formataResultatInforme(double x, const std::optional<QString> &moneda, const QLocale &locale);

// How a value is coloured: neutral ink, gain, loss, or the plain text colour.
enum class ToInforme { neutre, guany, perdua, primari };
// Absent or 0: neutral; above 0: gain; below: loss.
ToInforme toResultat(std::optional<double> x);

struct TargetaInforme {
    QString titol;
    QString valor;
    std::optional<QString> detall;
    ToInforme to = ToInforme::primari;
    bool operator==(const TargetaInforme &) const = default;
};
// The eight key figures, in order.
QList<TargetaInforme> targetesInforme(
    const ResultatPine::Estrategia &e, const std::optional<QString> &moneda, const QLocale &locale);

// Open trades in their order, then the closed ones from the last.
QList<ResultatPine::Estrategia::Operacio> operacionsInforme(const ResultatPine::Estrategia &e);

// The texts of one trade row: number, side, entry (two lines), exit (two
// lines), quantity, result (two lines).
struct FilaInforme {
    QString num;
    QString costat;
    bool llarg = false;
    QString entrada, entradaDetall;
    QString sortida, sortidaDetall;
    QString quantitat;
    QString resultat, resultatPct;
    ToInforme toResultat = ToInforme::neutre;
    bool operator==(const FilaInforme &) const = default;
};
FilaInforme filaInforme(
    const ResultatPine::Estrategia::Operacio &o, const std::optional<QString> &moneda, const QLocale &locale);
