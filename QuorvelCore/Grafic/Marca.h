#pragma once

// Levels of the user's exchange position and orders drawn on the chart.

#include "Fonaments/Descodifica.h"

#include <QList>
#include <QString>

#include <optional>

struct Marca {
    QString mena = QStringLiteral("entrada"); // key of Nivells::taula()
    double preu = 0;
    std::optional<double> quantitat;
    std::optional<QString> casa;
    std::optional<double> pnl; // unrealised, at the mark price
    std::optional<double> palanca;
    std::optional<double> marca; // mark price of pnl
    std::optional<QString> costat; // "buy" for a buy order
    std::optional<QString> tipus; // "condicional" for a conditional order
    std::optional<bool> reduir;
    std::optional<QString> moneda;

    bool operator==(const Marca &) const = default;

    // Fails only when the value is not an object; a key of another type
    // counts as missing.
    static Marca descodifica(const Lector &l);
};

// The look of one kind of level.
struct Nivell {
    QString color;
    QList<double> patro; // dash and gap lengths; empty for a solid line
    QString text; // Catalan source text of the label, for tr
    bool operator==(const Nivell &) const = default;
};

namespace Nivells {
const Nivell &entrada();
const Nivell &objectiu();
const Nivell &stop();
const Nivell &liquidacio();
const Nivell &ordre();
const QHash<QString, Nivell> &taula();
} // namespace Nivells

const Nivell &nivell(const QString &mena);
// Short size text: 1500 gives 1.5k.
QString mida(double x);
QString titolMarca(const Marca &m, std::optional<double> pnl);
std::optional<double> pnlViu(const Marca &m, double preu);
QString colorMarca(const Marca &m, std::optional<double> pnl, const QString &fons);
