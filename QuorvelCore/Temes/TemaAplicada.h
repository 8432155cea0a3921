#pragma once

// The theme the charts are drawn with: a theme's colour codes read into
// colours, every unreadable code replaced by a fallback, the scale text made
// readable on the background, and whether the background is light. A value:
// the holder replaces it whole and hands copies to every chart view.

#include "Temes/Tema.h"

#include <QColor>
#include <QString>

#include <optional>

struct OpcionsGrafic;

// A colour code ("#" and six hexadecimal digits, either case; number signs
// at both ends are ignored, blanks are not) as an opaque sRGB colour; none
// when the text is no such code.
std::optional<QColor> colorHex(const QString &codi);

struct TemaAplicada {
    // The default theme; every fallback takes its colours from it.
    QColor fons = Qt::black;
    QColor reixa = QColor(160, 160, 164, 51); // the platform grey at 20 %
    QColor puja = Qt::green;
    QColor baixa = Qt::red;
    QColor text = Qt::gray; // readable on the background
    QColor voraPuja = Qt::green;
    QColor voraBaixa = Qt::red;
    QColor metxaPuja = Qt::green;
    QColor metxaBaixa = Qt::red;
    bool fonsClar = false;
    // The codes as received, readable or not.
    QString fonsHex = QStringLiteral("#000000");
    QString pujaHex = QStringLiteral("#00ff00");
    QString baixaHex = QStringLiteral("#ff0000");
    QString textHex = QStringLiteral("#d6dae2");

    // The default theme.
    TemaAplicada() = default;
    // An empty border or wick takes its body's colour.
    explicit TemaAplicada(const TemaColors &colors);
    // Borders and wicks take the body colours.
    explicit TemaAplicada(const ColorsBasics &basics);

    static const TemaAplicada &defecte();

    // The colour of panels drawn in the theme's colours: the background a
    // little lighter (dark themes), a little darker (near-white ones) or much
    // lighter (other light ones). Computed on every call.
    QColor panell() const;
    // The one colour of a candle too narrow to show body, border and wick.
    QColor colorEstreta(bool puja) const;
    // The colour of what the chart draws for a rise or a fall apart from the
    // candles (the last-price line and label, volume and indicator bars): the
    // body's colour, or the border's or the wick's when the body does not
    // read on the background (hollow candles paint their body in it).
    QColor colorSentit(bool puja) const { return colorEstreta(puja); }
    // A copy with the chart options' readable border and wick colours laid
    // over it; nothing else changes.
    TemaAplicada ambVoresIMetxes(const OpcionsGrafic &opcions) const;
};

// Whether a background code is light (its luminance above 0.4); false when
// it does not read.
bool esFonsClar(const QString &codi);
