#pragma once

// The anchor of a drawing: a time in Unix seconds and a price.
struct FigurePoint {
    double t = 0;
    double preu = 0;
    bool operator==(const FigurePoint &) const = default;
};
