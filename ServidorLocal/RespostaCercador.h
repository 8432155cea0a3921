#pragma once

// The screener's reply for a query, without the network: what the route
// "cercador" answers (benchmarks call it directly).

#include <QJsonObject>
#include <QUrlQuery>

// `errorFont`: the market-data source is down; `carrega`: how many times the
// same query was loaded before (Spanish funds fill in their long returns).
QJsonObject respostaCercador(const QUrlQuery &q, bool errorFont = false, int carrega = 3);
