#pragma once

// What the tool rail's footer and the chart's pointer handling share without
// any view: the pointer mode and the hide mode as the user preferences store
// them, the drawing under a point, the time window of a range-zoom drag and
// the rows of the object tree. Keeps no state.

#include "Figures/Figure.h"
#include "Figures/FigureHitTest.h"
#include "Grafic/ChartTransform.h"
#include "Grafic/ViewportZoom.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

// The chart's pointer mode, stored by its raw value under "eina.cursor".
struct ModeCursor {
    enum Cas { creu, punt, fletxa, demo, goma };
    Cas cas = creu;

    // The stored text: any text that names no mode (the empty one too) is
    // `creu`.
    static ModeCursor desat(const QString &text);
    // Nothing for a text that is not one of the raw values.
    static std::optional<ModeCursor> deRawValue(const QString &text);
    static QList<ModeCursor> allCases();

    QString rawValue() const;
    // Untranslated source text; views pass it through tr.
    QString nom() const;
    // The icon key of the mode.
    QString icona() const;
    // Whether the chart shows the crosshair.
    bool ambCreuat() const { return cas == creu; }
    bool operator==(const ModeCursor &) const = default;
};

// What the chart hides, stored by its raw value under "dibuix.amagat". The
// raw value of `cap` is the empty text, so the default reads back as `cap`.
struct ModeAmagat {
    enum Cas { cap, dibuixos, indicadors, tot };
    Cas cas = cap;

    static ModeAmagat desat(const QString &text);
    static std::optional<ModeAmagat> deRawValue(const QString &text);
    static QList<ModeAmagat> allCases();

    QString rawValue() const;
    QString nom() const;
    bool amagaDibuixos() const { return cas == dibuixos || cas == tot; }
    bool amagaIndicadors() const { return cas == indicadors || cas == tot; }
    // The mode after the user picks `m`: picking the mode in force again
    // shows everything.
    ModeAmagat triant(ModeAmagat m) const { return m == *this ? ModeAmagat{cap} : m; }
    ModeAmagat alternat() const { return cas == cap ? ModeAmagat{dibuixos} : ModeAmagat{cap}; }
    bool operator==(const ModeAmagat &) const = default;
};

size_t qHash(const ModeCursor &m, size_t seed = 0);
size_t qHash(const ModeAmagat &m, size_t seed = 0);

// One row of the object tree.
struct FilaArbre {
    int index = 0; // in the chart's drawing list, 0 drawn first
    QString nom;
    bool propi = false; // the drawing's own name, shown as typed
    bool operator==(const FilaArbre &) const = default;
};

// The drawing under a point and what of it was hit (never `none`). The
// selected drawing is tested first, then the others top-most first; a point
// only inside a fill does not hide a drawing further down whose outline or
// handle passes under it.
std::optional<std::pair<int, FigureHit>> figuraSota(const QList<Figure> &figures, QPointF punt,
    const ChartTransform &transform, const QString &marc, std::optional<int> triada, bool amagatTot);

// The same search with every drawing's test prepared once, for the many
// pointer moves between two changes of the drawings or the pane. Built for
// one list, transform, timeframe, selection and hide flag; the list and the
// transform are copied.
class FiguraSotaPreparada {
public:
    FiguraSotaPreparada(const QList<Figure> &figures, const ChartTransform &transform, const QString &marc,
        std::optional<int> triada, bool amagatTot);
    std::optional<std::pair<int, FigureHit>> troba(QPointF punt) const;

private:
    struct Prova {
        int index = 0;
        bool seleccionada = false;
        std::function<FigureHit(QPointF)> cos;
        // For a filled drawing: the same test with the fill left out,
        // prepared the first time a point falls inside the fill.
        mutable std::function<FigureHit(QPointF)> senseOmpliment;
        bool nomesVora = false; // a fill opacity of 0 or less: the outline only
    };
    QList<Figure> m_figures;
    ChartTransform m_transform;
    QList<Prova> m_proves;
};

// The time window a horizontal range-zoom drag from x0 to x1 asks for, at
// least `minSpan` seconds wide on the gapless axis; nothing for a drag
// shorter than 4 points or one that maps to no times.
std::optional<ViewportZoom> rangLupa(double x0, double x1, const ChartTransform &transform, double minSpan);

// The object tree's rows, top-most drawing first.
QList<FilaArbre> filesArbre(const QList<Figure> &figures);
