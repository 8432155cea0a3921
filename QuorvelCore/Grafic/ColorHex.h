#pragma once

// Utilities over colour codes written as "#" and six hexadecimal digits.

#include <QString>

#include <array>
#include <optional>

// Red, green and blue from 0 to 255. Number signs at both ends are ignored;
// exactly six hexadecimal digits must remain.
std::optional<std::array<double, 3>> canalsRGB(const QString &hex);
// WCAG relative luminance, 0 to 1; 0 for a text that is no colour.
double luminancia(const QString &hex);
// WCAG contrast ratio, 1 to 21.
double contrast(const QString &a, const QString &b);
// A colour moved toward black or white, a fifth of the way at a time (at
// most ten times), until it reaches a contrast of 3 on the background.
QString llegible(const QString &color, const QString &sobre);
// The colour a fraction t of the way from a to b; `a` unchanged when either
// is no colour.
QString barreja(const QString &a, const QString &b, double t);
