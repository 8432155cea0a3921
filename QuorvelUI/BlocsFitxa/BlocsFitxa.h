#pragma once

// The sheet blocks that load their own data (technical reading, price
// history, financial statements). The fund sheet and the security sheet place them through these
// functions, so that a sheet does not depend on how a block is built.

#include <QString>

#include <functional>

class QWidget;
class QuorvelAPI;
class Entorn;

// What a block shows when its load failed: the failure said as such (never
// as a fact about the security), with a button that loads it again. The
// line is named "fallada", the button "tornaHoAProvar".
QWidget *falladaBlocFitxa(const Entorn *entorn, const QString &motiu, std::function<void()> tornaHo);

// The technical reading of a ticker; it starts on the daily timeframe and
// loads itself when first shown.
QWidget *blocTecnic(QuorvelAPI &api, const Entorn *entorn, const QString &t, QWidget *parent = nullptr);
// The price history of a ticker, with its own timeframe and CSV export.
QWidget *blocHistorial(QuorvelAPI &api, const Entorn *entorn, const QString &t, QWidget *parent = nullptr);
// The financial statements of a company, loaded when first shown; it takes
// no room until they arrive. `alCarregar`, when given, hears after each
// load whether there is anything to show.
QWidget *blocFinancers(QuorvelAPI &api, const Entorn *entorn, const QString &t, QWidget *parent = nullptr,
    std::function<void(bool)> alCarregar = {});
