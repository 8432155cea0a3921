#pragma once

// The drawing families that bring their own geometry (level tools,
// channels and the plain retracement) as the hit test installs them: each
// tests a body against the same picture the renderers draw, and takes its
// handles from it.

#include "Figures/FigureHitTest.h"

#include <vector>

std::vector<FamiliaFigures> familiesDeGeometria();
