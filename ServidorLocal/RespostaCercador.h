#pragma once

// The screener's reply for a query, without the network: what the route
// "cercador" answers (benchmarks call it directly).

#include <QJsonObject>
#include <QUrlQuery>

#include <optional>

// `errorFont`: the market-data source is down; `carrega`: how many times the
// same query was loaded before (Spanish funds fill in their long returns);
// `ara`: the moment the catalogue's stocks are quoted at, as their sheets
// quote them (the route passes the server's clock); without it, at their
// reference prices.
QJsonObject respostaCercador(
    const QUrlQuery &q, bool errorFont = false, int carrega = 3, std::optional<qint64> ara = std::nullopt);
