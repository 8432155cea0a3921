#pragma once

// The stand-in's fund universe: every fund and ETF of the market catalogue
// with what the fund screens show of it, computed once from its own price
// path (the closes its charts draw), so that the explorer, the fund sheet
// and the charts agree. Built on first use; the same answer in every run
// for the same day.

#include "Mercats.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace UniversFons {

struct Llistat {
    QString ticker;
    QString lloc;
};

struct FonsLocal {
    const Mercats::Instrument *instrument = nullptr;
    QString ticker; // funds: the ISIN; ETFs: the main listing's ticker
    QString isin;
    QString nom;
    QString categoria;
    std::optional<bool> actiu; // absent for a few funds, as the backend sends
    QString familia;
    QString moneda;
    QString tipus; // "ETF" or "Fons"
    QString borsa;
    QString lloc; // where the main listing trades (ETFs)
    QList<Llistat> altres; // ETFs: their other listings
    int risc = 4; // 1 to 7, from the volatility
    double ter = 0; // percent a year
    double patrimoni = 0;

    // From the closes of its history: returns and volatility on the weekly
    // closes of at most its last five years, falls on every day's close.
    QList<double> punts; // the last 52 closes, oldest first
    double anys = 0; // years of history, from the launch
    std::optional<double> ret1y, ret3y, ret5y; // percent; 3 and 5 years a year
    double vol = 0; // yearly, percent
    double maxDd = 0; // percent, 0 or below, on the daily closes
    std::optional<double> sharpe;
    double sotaAigua = 0; // months since the last peak
    double recuperacio = 0; // the longest recovery, months
    double punts100 = 0; // 0 to 100 within its category
    int setmanes = 0; // weekly closes its metrics were measured on
    qint64 avui = 0; // the midnight (UTC) those closes end on
};

// Every fund, in catalogue order (funds, then ETFs).
const QList<FonsLocal> &tots();
// The categories, in order of first appearance.
const QStringList &categories();
// By ticker, ISIN or another listing's ticker, case ignored.
const FonsLocal *busca(const QString &ticker);
// Funds whose name, ticker, ISIN or family holds every word of `q` (case
// ignored): an exact ticker or ISIN first, then the largest. At most `maxim`.
QList<const FonsLocal *> cerca(const QString &q, qsizetype maxim);
// The weekly closes its metrics were measured on, oldest first.
QList<double> tancaments(const FonsLocal &f);
// Days of price history the fund has: its sheet draws them all, and its
// metrics are measured on them.
qint64 diesHistoria(const FonsLocal &f);
// The close of every business day of its history (midnight UTC), oldest
// first: the fund sheet's values, on which the falls are measured.
QList<double> tancamentsDiaris(const FonsLocal &f);
// One fund as a row of the explorer's lists.
QJsonObject fila(const FonsLocal &f);

} // namespace UniversFons
