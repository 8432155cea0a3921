#pragma once

// The magnet and the picking of drawing points: the pointer is pulled onto
// the open, high, low or close of the candle under it, and optionally onto
// the nearest 45-degree ray from an anchor.

#include "Grafic/FigurePoint.h"
#include "Grafic/Candle.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

class ChartTransform;

enum class ModeImant { apagat = 0, fluix = 1, fort = 2 };
std::optional<ModeImant> modeImantDeRaw(int raw);
ModeImant seguent(ModeImant m);
QString nom(ModeImant m); // translated
const QList<ModeImant> &totsElsModesImant();

inline constexpr double prouAProp = 10;
inline constexpr double prouAPropPrecisio = 20;
inline constexpr double foraDeLespelma = 6;
inline constexpr double foraDeLespelmaPrecisio = 14;
inline constexpr double bandaPunta = 6;

struct PuntEnganxat {
    QPointF px; // the candle's x, the caught price's y
    double t = 0;
    double preu = 0;
    bool operator==(const PuntEnganxat &) const = default;
};

struct PuntTriat {
    FigurePoint punt;
    // Where to draw the magnet ring: only when the magnet caught the point
    // and nothing moved it afterwards.
    std::optional<QPointF> anell;
    bool operator==(const PuntTriat &) const = default;
};

// Tools for which the magnet reaches farther.
bool esEinaDePrecisio(const std::optional<QString> &mena);
std::optional<PuntEnganxat> enganxa(QPointF punt, const QList<Candle> &candles,
    const ChartTransform &transform, ModeImant mode, bool precisio);
std::optional<PuntTriat> puntDeDibuix(QPointF punt, const ChartTransform &transform, ModeImant mode,
    const std::optional<FigurePoint> &ancora, bool recte, bool precisio);
