#pragma once

// The visible time window of a chart, in Unix seconds (real time unless a
// caller says it holds compressed time).
struct ViewportZoom {
    double inici = 0;
    double final = 0;
    bool operator==(const ViewportZoom &) const = default;
};
