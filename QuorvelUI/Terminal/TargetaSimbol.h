#pragma once

// The shareable card of the chart's symbol: a fixed 1200 × 630-point
// picture (2400 × 1260 pixels) with the logo and name, the exchange and
// timeframe, the last price, the change and a sparkline of the recent
// closes, on a dark background that does not follow the chart theme. There
// is no system sharing picker here: the share button copies the card to the
// clipboard (image and PNG) or saves it as a PNG file.

#include "Terminal/DadesTargeta.h"

#include <QByteArray>
#include <QColor>
#include <QCoroTask>
#include <QImage>
#include <QToolButton>

#include <functional>
#include <optional>
#include <utility>

namespace TargetaSimbol {
inline const QColor fons = QColor::fromRgbF(0.055f, 0.067f, 0.09f);
inline const QColor tenue = QColor::fromRgbF(0.62f, 0.65f, 0.7f);
inline const QColor puja = QColor::fromRgbF(0.13f, 0.77f, 0.37f);
inline const QColor baixa = QColor::fromRgbF(0.94f, 0.27f, 0.27f);
inline constexpr QSize mida{1200, 630};
inline constexpr double escala = 2;

// Where the sparkline lies on the card, for a card with or without a
// change row (the price column's height moves the row's bottom edge).
QRectF rectMiniGrafic(const DadesTargetaSimbol &d);
// The card drawn into a painter of 1200 × 630 points.
void pinta(QPainter &p, const DadesTargetaSimbol &d, const QString &web);
// The card at twice its point size; a null image when it cannot be made.
QImage imatge(const DadesTargetaSimbol &d, const QString &web);
} // namespace TargetaSimbol

// The sparkline: a line of the finite values over an area fading to
// transparent downwards; nothing with fewer than two values.
void pintaMiniGrafic(QPainter &p, const QRectF &marc, const QList<double> &valors, const QColor &color);

// The product's web address printed on cards and snapshots: a setting, with
// the product's own address when unset.
QString adrecaWebProducte();

using TargetaFeta = std::pair<QImage, QByteArray>;

// The card of these figures as an image of 1200 × 630 points and its PNG;
// none when drawing or encoding fails.
std::optional<TargetaFeta> targetaDe(const DadesTargetaSimbol &d);

// The share button of the status line: builds the card on demand with
// `genera` and offers to copy it or to save it as PNG. A build that gives
// nothing does nothing.
class BotoComparteixSimbol : public QToolButton {
    Q_OBJECT
public:
    using Genera = std::function<QCoro::Task<std::optional<TargetaFeta>>()>;
    // `nomFitxer` gives the file name the save dialog suggests.
    BotoComparteixSimbol(Genera genera, std::function<QString()> nomFitxer, QWidget *parent = nullptr);
    void setGenera(Genera g) { m_genera = std::move(g); }

    enum class Accio { copia, desa };
    // Builds the card and copies or saves it; true when a card was built.
    QCoro::Task<bool> comparteix(Accio accio);
    // The last card built, kept for the copy.
    const std::optional<TargetaFeta> &feta() const { return m_feta; }

Q_SIGNALS:
    void compartida(BotoComparteixSimbol::Accio accio);
    // The file could not be written; the text says why.
    void errorDesant(const QString &text);

private:
    Genera m_genera;
    std::function<QString()> m_nomFitxer;
    std::optional<TargetaFeta> m_feta;
};
