#pragma once

// What the canvas keeps between frames to draw indicator lines longer than
// the pane is wide: a min/max pyramid of every array of every line, indexed
// like the candle list, so that a pixel column is read from a few blocks
// instead of every point under it. Built on the first such frame after a
// change of the candles or the indicators; when only the last values
// changed (a live tick, a new bar) only the blocks above them are rebuilt.

#include "Grafic/Candle.h"
#include "Grafic/PiramideEspelmes.h"
#include "Grafic/PiramideMinMax.h"

#include <QHash>
#include <QList>
#include <QString>

struct IndicadorLlenc;
struct LiniaIndicadorLlenc;

class ColumnesIndicadors {
public:
    // The candles changed (the lines' pyramids and the candles' own).
    void invalida();
    // Only the indicators changed.
    void invalidaIndicadors() { m_alDia = false; }
    // Brings the pyramids up to date with `serie` and `ind`, when something
    // changed since the last call.
    void prepara(const QList<Candle> &serie, const QList<IndicadorLlenc> &ind);
    bool alDia() const { return m_alDia; }

    // The pyramid of one array of a line (0 the values, 1 the opens, 2 the
    // highs, 3 the lows), indexed like the candle list; none when the
    // indicator's times do not line up with the candles, or `visibles` is
    // not the candle list from `primer` on.
    const PiramideMinMax *piramide(const IndicadorLlenc &ind, const LiniaIndicadorLlenc &l, int part,
        const QList<Candle> &visibles, qsizetype primer) const;

    // The candles' own pyramid, brought up to date with `serie` when the
    // candles changed since the last call; none before the first call.
    void preparaEspelmes(const QList<Candle> &serie);
    const PiramideEspelmes *espelmes() const { return m_espelmesAlDia ? &m_piramideEspelmes : nullptr; }

private:
    bool m_alDia = false;
    bool m_espelmesAlDia = false;
    PiramideEspelmes m_piramideEspelmes;
    qsizetype m_espelmes = 0;
    QHash<QString, PiramideMinMax> m_piramides;
};
