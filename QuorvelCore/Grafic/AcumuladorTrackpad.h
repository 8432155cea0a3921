#pragma once

// Trackpad scrolls and pinches added up between display frames and handed
// on at most once a frame: the vertical amount eased out over several
// frames, momentum scrolls counting half vertically, pinch steps multiplied.

#include <QPointF>
#include <QString>

#include <optional>

class AcumuladorTrackpad {
public:
    struct Scroll {
        double dx = 0;
        double dy = 0;
        QPointF punt;
        bool operator==(const Scroll &) const = default;
    };
    struct Magnify {
        double factor = 1;
        QPointF pivot;
        bool operator==(const Magnify &) const = default;
    };
    struct Buidat {
        std::optional<Scroll> scroll;
        std::optional<Magnify> magnify;
    };

    void scroll(double dx, double dy, bool inercia, QPointF punt);
    // `magnificacio` as a pinch event carries it: 0.1 is 10 % closer.
    void magnify(double magnificacio, QPointF pivot);
    // One frame's delivery.
    Buidat buida();
    // Something is left for a later frame.
    bool pendent() const;

    // One tick (counted from 1, 60 a second) of the benchmark's synthetic
    // scrolls for the value of QUORVEL_BENCH; true once the run is over
    // (tick 1201).
    bool tickBanc(int k, const QString &valor, QPointF centre);

private:
    double m_dx = 0;
    double m_dy = 0;
    std::optional<QPointF> m_punt;
    double m_factor = 1;
    std::optional<QPointF> m_pivot;
};
