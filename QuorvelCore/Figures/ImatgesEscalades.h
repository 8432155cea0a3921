#pragma once

// Pictures on the chart scaled once to the pixel size they are shown at.
// A pan moves a picture without changing its size, so every frame of it
// lays down the kept copy instead of scaling a large picture again; a zoom
// makes a new size, and the copies of sizes no longer shown fall out by
// cost.

#include <QCache>
#include <QImage>
#include <QSize>

class ImatgesEscalades {
public:
    // `maxim`: bytes of scaled pixels kept at most.
    explicit ImatgesEscalades(qsizetype maxim = 96 * 1024 * 1024);

    // `font` smoothly scaled to `pixels` (device pixels, at least 1 × 1).
    // The same picture (by its cache key) at the same size is scaled once.
    // A null picture or an empty size gives a null image. The result
    // carries no pixel ratio: the caller sets the one it draws at.
    QImage escalada(const QImage &font, QSize pixels);

    qsizetype mida() const { return m_cache.size(); }
    void buida() { m_cache.clear(); }

private:
    struct Clau {
        qint64 imatge = 0;
        int w = 0, h = 0;
        bool operator==(const Clau &) const = default;
    };
    friend size_t qHash(const Clau &k, size_t seed) noexcept { return qHashMulti(seed, k.imatge, k.w, k.h); }
    QCache<Clau, QImage> m_cache;
};
