#pragma once

// Sample drawings of every kind over a synthetic candle series, and the
// chart tiles that show them: what the drawings gallery, the drawings' pixel
// tests and their benchmarks look at. Not used by the product's own views.

#include "Figures/Figure.h"
#include "Figures/PintorFigura.h"
#include "Grafic/Candle.h"
#include "Grafic/ImatgeGrafic.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

class ChartTransform;

// `n` candles `pas` seconds apart ending at the bar that holds 1,700,000,000 s:
// a random walk from 100 with wicks and volumes, the same for the same seed.
QList<Candle> espelmesMostra(qsizetype n, quint32 llavor, qint64 pas = 3600);

// The families the drawing kinds are grouped in, in the gallery's order, and
// the family of a kind (empty for a code outside the table).
const QStringList &familiesFigures();
QString familiaFigura(const QString &mena);
// The kinds of a family, in the gallery's order; every kind for an empty name.
QStringList menesDeFamilia(const QString &familia = {});

// A drawing of the kind whose anchors lie inside `zona` (pixels of the pane
// of `t`): as many points as the kind takes (a few for the kinds of any
// number), placed as a user would place them, with the texts and options that
// make the kind show what it draws.
Figure figuraMostra(const QString &mena, const ChartTransform &t, const QRectF &zona);

// An image for the image drawings: any `src` gives the same small picture.
class ImatgesMostra final : public FontImatges {
public:
    std::optional<QImage> imatge(const QString &src) override;
};

// A chart scene for one tile: 48 hourly candles without indicators.
EscenaGrafic escenaRajola(bool fosc, QSize mida = {300, 190}, double dpr = 1);

// The scene's chart with the drawings painted over its price pane, the
// selected ones with their handles, as the canvas layers them. With a
// `transform`, it is given the pane's transform.
QImage renderitzaAmbFigures(const EscenaGrafic &e, const QList<Figure> &figures,
    const QList<int> &seleccionades, ChartTransform *transform = nullptr);

// One tile: the kind's sample drawing on the tile's chart.
QImage rajolaFigura(const QString &mena, bool seleccionada, bool fosc, double dpr = 1);

// The kinds' tiles in a grid, each kind plain and selected side by side
// under its name, `columnes` kinds to a row.
QImage galeriaFigures(const QStringList &menes, bool fosc, int columnes = 5, double dpr = 1);
