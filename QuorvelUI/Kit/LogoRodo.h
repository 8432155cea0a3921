#pragma once

#include <QImage>

// A logo as painted in rows and cards: scaled to fit a square of `costat`
// device pixels, centred and cut round once, with a device pixel ratio of
// `dpr`, so that painting only draws an image.
QImage logoRodo(const QImage &img, int costat, double dpr = 2);
