#pragma once

// What the theme editor and picker compute without views: the item that
// opens the editor, the filling of empty colours, the name rules, the text
// of a piece of advice, the starting colours of a new theme and the order
// of the swatches.

#include "Temes/ComprovacionsTema.h"
#include "Temes/Tema.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>

// One opening of the theme editor: `abans` is the name of the own theme
// being edited (empty for a new one), `colors` what the editor starts from.
struct EdicioTema {
    QUuid id = QUuid::createUuid();
    QString abans;
    TemaColors colors;
};

namespace EdicioTemes {

// The longest name, in user-perceived characters.
inline constexpr int maxNom = 30;

// A copy whose empty borders, wicks, separators and crosshair take the
// colour of their companions (body, grid, text).
TemaColors omple(const TemaColors &colors);

// The first `maxNom` user-perceived characters of a name.
QString limitaNom(const QString &nom);
// The name that is saved: blanks and tabs trimmed at both ends (line breaks
// are kept), then limited.
QString nomNet(const QString &nom);

// The user text of one piece of advice: contrasts with 2 decimals and colour
// differences with 1, in the interface language's number format. An unknown
// code is shown as it is.
QString text(const RecomanacioTema &recomanacio);

// The colours a new theme starts from: those applied now, else the first own
// theme's, else the first palette's, else a fixed dark theme.
TemaColors colorsNouTema(const std::optional<TemaColors> &actuals, const QMap<QString, TemaColors> &propis,
    const QList<PaletaTema> &paletes);

// Names compared as plain Unicode text (canonically equivalent texts are
// equal), not by any locale's collation: capitals before small letters,
// accented letters after unaccented ones.
bool abansUnicode(const QString &a, const QString &b);

// The backend's themes sorted by their stored name, and the own themes by
// theme name; equal names keep the map's order.
QList<std::pair<QString, Tema>> temesOrdenats(const QMap<QString, Tema> &temes);
QList<std::pair<QString, TemaColors>> propisOrdenats(const QMap<QString, TemaColors> &propis);

} // namespace EdicioTemes
