#pragma once

// The drawing being made: a kind and its points, the last of which follows
// the pointer. It grows by presses, and becomes a finished drawing when
// complete; a degenerate result is dropped. Also the gestures' thresholds
// and the pixel drags of existing drawings.

#include "Figures/Figure.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <utility>

class ChartTransform;

inline constexpr double distanciaDobleClic = 12;
inline constexpr double tancamentPoligonal = 11;
inline constexpr double llindarArrossegament = 4;
inline constexpr double llindarClic = 3;

struct EsbosDibuix {
    enum class Decisio { espera, acaba };

    QString mena;
    QList<FigurePoint> p; // the placed points, then the rubber-band point

    EsbosDibuix() = default;
    EsbosDibuix(QString mena, const FigurePoint &primer);
    bool operator==(const EsbosDibuix &) const = default;

    Figure figura() const;
    // The anchor of the 45-degree constraint while the second point is placed.
    std::optional<FigurePoint> ancora() const;
    void mouUltim(const FigurePoint &punt);
    void afegeix(const FigurePoint &punt);
    void afegeixMostraPinzell(const FigurePoint &punt, const ChartTransform &transform);
    bool esClicFluorescent(const ChartTransform &transform) const;
    void fesPunt(const FigurePoint &punt);
    // Ends a free-count drawing; closes a closable one ended near its start.
    std::optional<Figure> poligonalTancada(
        std::optional<QPointF> aPixel, const ChartTransform &transform) const;
    // Ends a free-count drawing from the keyboard: the placed points only,
    // the rubber band (still under the pointer) is not one of them.
    std::optional<Figure> poligonalDelTeclat() const;
    // Ends a fixed-count or free-hand drawing, its last point at `amb`.
    std::optional<Figure> acabada(
        const std::optional<FigurePoint> &amb, const ChartTransform *transform) const;

    static Decisio enDeixarAnar(QSizeF translacio, bool primerGest);
    // The sketch after a press, and whether the press placed the last point.
    static std::pair<EsbosDibuix, bool> enPremer(
        const std::optional<EsbosDibuix> &esbos, const QString &mena, const FigurePoint &punt);
};

std::optional<FigurePoint> ancoraDeLaNansa(const Figure &f, int ex);
QPointF creuArrossegant(const FigurePoint &punt, QPointF cursor, const ChartTransform &transform);
QList<QPointF> baseArrossegament(const Figure &f, const ChartTransform &transform);
// The drawing moved by a pixel translation. When a point cannot be placed
// on the time axis (before or after the move) the drawing stays unmoved.
Figure figuraMoguda(
    const Figure &f, const QList<QPointF> &base, QSizeF translacio, const ChartTransform &transform);
