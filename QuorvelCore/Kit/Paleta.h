#pragma once

// The colours of the application's own surfaces and texts, derived from the
// applied chart theme so that the whole window follows the theme the user
// picked on the chart.

#include "Temes/TemaAplicada.h"

#include <QColor>

struct Paleta {
    QColor fons; // background of the window's content
    QColor panell; // panel surfaces
    QColor tinta; // main text
    QColor tenue; // secondary text
    QColor vora; // borders
    bool clar = false; // the background is light

    // The default palette (that of the default theme).
    Paleta();
    explicit Paleta(const TemaAplicada &tema);

    // The palette of views above which nobody set one; built on first use.
    static const Paleta &perDefecte();

    bool operator==(const Paleta &) const = default;
};

// The fixed chrome colours of chart controls, popovers and panels, by the
// kind of background: ink, faint text, borders and popover background.
namespace ColorsCrom {
QColor tinta(bool clar);
QColor tenue(bool clar);
QColor vora(bool clar);
// Popovers lie on the theme's panel colour when light, on near-black when dark.
QColor fonsPopover(const TemaAplicada &tema);
} // namespace ColorsCrom
