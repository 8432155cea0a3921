#pragma once

// Pitchforks and Gann tools: their default ratios, the ratios a drawing
// uses, the names of the Gann fan's lines and their picture in the record of
// the level tools; and the two entry points serving both level families.

#include "Figures/Fibs.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class ChartTransform;

const QHash<QString, QList<double>> &nivellsDefecteForques();
const QSet<QString> &menesForques();
const QSet<QString> &menesForquesSenseNivells();
const QSet<QString> &menesForca();
const QStringList &nomsVentallGann();

bool esMenaDeNivells(const QString &mena);
// The Fibonacci family's picture, else the pitchfork and Gann one.
std::optional<GeometriaFib> geometriaNivells(const Figure &f, const ChartTransform &transform);
std::optional<GeometriaFib> geometriaForca(const Figure &f, const ChartTransform &transform);
QList<double> nivellsTriatsForca(const Figure &f);
QString rotolNivellForca(const QString &mena, double n);
