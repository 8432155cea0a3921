#pragma once

// Maps one chart pane between data (time, price) and points (x to the
// right, y downward from the top left), plus the small price functions of
// the chart.

#include "Grafic/Candle.h"
#include "Grafic/EixTemps.h"
#include "Grafic/FigurePoint.h"
#include "Grafic/ViewportZoom.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

struct Marca;

enum class EscalaPreu { normal, log, percentual };

QString rawValue(EscalaPreu e);
// Only the exact raw texts "normal", "log" and "pct".
std::optional<EscalaPreu> escalaPreuDeRaw(const QString &text);
// A chart-option text: "log", "pct", anything else normal.
EscalaPreu escalaPreuDeOpcio(const QString &text);

struct RangPreu {
    double min = 0;
    double max = 0;
    bool operator==(const RangPreu &) const = default;
};

class ChartTransform {
public:
    // Without a range, the range of all the candles (a flat or empty list is
    // padded). A given range whose bounds are equal is widened the same way,
    // so that no mapping divides by zero.
    ChartTransform(QList<Candle> candles, QSizeF size, std::optional<RangPreu> priceRange,
        std::optional<ViewportZoom> viewport, EscalaPreu escala, std::optional<EixTemps> eix);

    const QList<Candle> &candles() const { return m_candles; }
    QSizeF size() const { return m_size; }
    double priceMin() const { return m_priceMin; }
    double priceMax() const { return m_priceMax; }
    const std::optional<ViewportZoom> &viewport() const { return m_viewport; }
    EscalaPreu escala() const { return m_escala; }
    const std::optional<EixTemps> &eix() const { return m_eix; }
    const std::optional<ViewportZoom> &viewportComprimit() const { return m_viewportComprimit; }

    std::optional<double> x(double time) const;
    double y(double price) const;
    std::optional<double> time(double x) const;
    double price(double y) const;
    std::optional<FigurePoint> punt(QPointF a) const;
    // Horizontal step between consecutive bars, in points.
    double pasVela() const;
    double ampleCos() const;
    // Reference of the percent scale: the first close, unless 0.
    std::optional<double> basePercentual() const;
    double percent(double preu) const;

    bool operator==(const ChartTransform &o) const;

private:
    std::optional<double> indexFraccional(double t) const;

    QList<Candle> m_candles;
    QSizeF m_size;
    double m_priceMin = 0;
    double m_priceMax = 1;
    std::optional<ViewportZoom> m_viewport;
    EscalaPreu m_escala = EscalaPreu::normal;
    std::optional<EixTemps> m_eix;
    std::optional<ViewportZoom> m_viewportComprimit;
    // Cached for the per-bar mappings.
    mutable std::optional<double> m_pasVela; // outside axis mode it maps every bar
    bool m_log = false;
    double m_lnMin = 0;
    double m_lnMax = 0;
};

// A price that ranges and lines take in: finite and within ±1e150. Larger
// ones are feed faults; spans, paddings and scale factors of them could
// overflow, and a range stretched to them leaves no room for any other
// price.
bool preuRaonable(double preu);

std::optional<qsizetype> indexEspelmaMesPropera(const QList<Candle> &candles, double temps);
std::optional<Candle> espelmaMesPropera(const QList<Candle> &candles, double temps);
// The last close of the previous UTC day.
std::optional<double> tancamentAhir(const QList<Candle> &candles);
// Change in percent of the last close against the day's first open.
std::optional<double> variacioDia(const QList<Candle> &candles);
// Keeps position and order levels in view, widening at most 1.5 spans on
// either side; liquidation levels never widen.
RangPreu rangAmbMarques(const RangPreu &rang, const QList<Marca> &marques);
RangPreu ambCoixi(const RangPreu &rang, double percent, EscalaPreu escala);
RangPreu rangPreusManual(const RangPreu &base, double desplacament, double escala,
    std::optional<double> pivot = std::nullopt, std::optional<double> fraccio = std::nullopt);
std::optional<Candle> espelmaEnViu(const std::optional<Candle> &viu, const std::optional<Candle> &ultima);
bool liniaToca(const QList<QPointF> &punts, QPointF p, double tolerancia);
