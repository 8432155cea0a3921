#pragma once

// The sections of the security sheet built from its record alone: the four
// ratio tables, the holding, the coming events, the dividend, the yearly
// accounts and the analysts.

#include "Kit/Blocs.h"
#include "Pantalles/PantallaValor.h"

#include <QList>
#include <QString>

#include <functional>

class Entorn;
class QuorvelAPI;
class QWidget;

namespace SeccionsValor {

// The rows of the ratio tables, every row present ("—" for a missing value).
QList<FilaMini> valoracio(const DadesValor &d);
QList<FilaMini> rendibilitat(const DadesValor &d);
QList<FilaMini> fortalesa(const DadesValor &d);
QList<FilaMini> quiEs(const DadesValor &d);
// The four tables in a two-column grid.
QWidget *taulesRatios(const DadesValor &d, const Entorn *entorn);

// "El que hi tens tu": its two tables' rows, and the section.
QList<FilaMini> filesTeu1(const ElTeu &t, const Moneda &m);
QList<FilaMini> filesTeu2(const ElTeu &t, const Moneda &m);
QWidget *elTeu(const ElTeu &t, const Moneda &m, const Entorn *entorn);

// "Els dies que li venen": the table of events and the calendar button.
// `sessioCaducada` runs when the calendar download meets an expired session.
QWidget *propers(QuorvelAPI &api, const PantallaValor &p, const QString &ticker, const Entorn *entorn,
    std::function<void()> sessioCaducada);

// "Dividend": the rows and the section.
QList<FilaMini> filesDividend(const DividendValor &d, const QString &divisa);
QWidget *dividend(const DividendValor &d, const QString &divisa, const Entorn *entorn);

// "Els comptes, exercici a exercici" and "Què en diuen els analistes".
QWidget *comptes(const QList<QMap<QString, AnyCodableValue>> &files, const DadesValor &d, const Entorn *entorn);
QWidget *analistes(const DadesValor &d, double objectiu, const Entorn *entorn);

} // namespace SeccionsValor
