#pragma once

// Vertical bars in groups: one group per category along the bottom, up to a
// few bars side by side in each, a zero line and a few round ticks on the
// value axis. Painted by hand; nothing is laid out per bar.

#include "Kit/EstilKit.h"

#include <QList>

#include <optional>

struct GrupBarres {
    QString etiqueta; // under the group
    QList<std::optional<double>> valors; // one per series; none leaves a gap
    QList<QColor> colors; // one per series
};

class GraficBarresAgrupades : public WidgetKit {
    Q_OBJECT
public:
    GraficBarresAgrupades(const Entorn *entorn, const QList<GrupBarres> &grups, QWidget *parent = nullptr);
    const QList<GrupBarres> &grups() const { return m_grups; }
    // Round ticks covering [minim, maxim] (zero always inside).
    static QList<double> marques(double minim, double maxim);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<GrupBarres> m_grups;
};
