#pragma once

// The application palette on widgets.

#include "Kit/Entorn.h"
#include "Kit/Paleta.h"

#include <QPalette>

class QWidget;

// A Qt palette in the application palette's colours: window and buttons on
// the background, bases on the panel colour, texts in ink, placeholders and
// disabled texts faint, frames in the border colour.
QPalette paletaQt(const Paleta &paleta);

// Colours a widget and its children with the palette.
void aplicaPaleta(QWidget *widget, const Paleta &paleta);

// Draws a widget on the palette's panel colour, edge to edge.
void fonsPanell(QWidget *widget, const Paleta &paleta);

// Colours a widget with the environment's palette (the default one without an
// environment) and colours it again whenever the palette changes, as long as
// both live.
void segueixPaleta(QWidget *widget, const Entorn *entorn);
