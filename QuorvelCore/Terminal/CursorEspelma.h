#pragma once

// The bar under the chart's crosshair. The canvas writes it; only the status
// line observes it, so moving the crosshair redraws the status line alone.

#include "Grafic/Candle.h"

#include <QObject>

#include <optional>

class CursorEspelma : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const std::optional<Candle> &vela() const { return m_vela; }
    void setVela(const std::optional<Candle> &v);

Q_SIGNALS:
    void velaCanviada();

private:
    std::optional<Candle> m_vela;
};

// The candle the status line shows: the live last bar when there is no
// cursor or the cursor stands on that bar (its copy would be stale), else the
// bar under the cursor.
std::optional<Candle> velaLiniaEstat(const std::optional<Candle> &cursor, const std::optional<Candle> &ultima);
