#pragma once

// The drawer's colours: each role a pair chosen by the chart background's
// lightness (light first), plus a fixed amber for warnings and the marked
// row on every background.

#include <QColor>

struct PaletaCalaix {
    QColor ink, muted, gain, loss, rule, warn, fonsTaula, fons;

    static PaletaCalaix de(bool fonsClar, const QColor &panell, const QColor &fons)
    {
        PaletaCalaix p;
        p.ink = QColor(fonsClar ? "#1f2430" : "#d6dae2");
        p.muted = QColor(fonsClar ? "#6b7280" : "#7b8494");
        p.gain = QColor(fonsClar ? "#0e7d76" : "#2fc3ba");
        p.loss = QColor(fonsClar ? "#c62828" : "#ef5350");
        p.rule = QColor(fonsClar ? "#dcdfe6" : "#262c38");
        p.warn = QColor::fromRgbF(0.91f, 0.71f, 0.30f);
        p.fonsTaula = fonsClar ? panell : QColor("#0c0f14");
        p.fons = fons;
        return p;
    }
    bool operator==(const PaletaCalaix &) const = default;
};
