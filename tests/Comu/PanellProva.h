#pragma once

// A chart pane with round numbers for drawing tests: candles one minute
// apart from time 0, no viewport, so that candle i sits at x = 10 i + 5 in a
// pane 1000 wide with 100 candles, and price p at y = 500 − 5 p for the
// range 0 … 100 in a pane 500 high.

#include "Figures/Figure.h"
#include "Grafic/ChartTransform.h"

#include <QList>
#include <QSizeF>

#include <optional>

inline QList<Candle> candlesProva(int n, double base = 50)
{
    QList<Candle> r;
    r.reserve(n);
    for (int i = 0; i < n; ++i)
        r.append(Candle{qint64(i) * 60, base, base + 2, base - 2, base + 1, 100});
    return r;
}

inline ChartTransform panellProva(QList<Candle> candles = candlesProva(100), QSizeF mida = {1000, 500},
    RangPreu rang = {0, 100}, EscalaPreu escala = EscalaPreu::normal)
{
    return ChartTransform(std::move(candles), mida, rang, std::nullopt, escala, std::nullopt);
}

// The time of pane x in that fixture (x = 10 i + 5 for candle i).
inline double tempsDeX(double x)
{
    return (x - 5) / 10 * 60;
}
// The price of pane y in that fixture.
inline double preuDeY(double y)
{
    return (500 - y) / 5;
}

// The anchor at pane point (x, y) of that fixture.
inline FigurePoint puntA(double x, double y)
{
    return {tempsDeX(x), preuDeY(y)};
}

// A drawing of a kind with its anchors and nothing else set.
inline Figure figuraDe(const QString &mena, QList<FigurePoint> p = {})
{
    Figure f;
    f.mena = mena;
    f.p = std::move(p);
    return f;
}

// A drawing of a kind anchored at pane points of that fixture.
inline Figure figuraEnPx(const QString &mena, const QList<QPointF> &px)
{
    Figure f = figuraDe(mena);
    for (QPointF q : px)
        f.p.append(puntA(q.x(), q.y()));
    return f;
}
