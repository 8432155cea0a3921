#pragma once

// A small sample chart drawn in the eleven colours of a theme: background,
// grid and price labels, the pane separator, rising and falling candles with
// bodies, borders and wicks, volume bars and a dashed crosshair. The sample
// never changes; only its colours do. It keeps the proportions 340 : 220 and
// fits, centred, in the space it is given.

#include "Temes/Tema.h"

#include <QColor>
#include <QWidget>

class QPainter;

class VistaTema : public QWidget {
    Q_OBJECT
public:
    explicit VistaTema(TemaColors colors = {}, QWidget *parent = nullptr);

    const TemaColors &colors() const { return m_colors; }
    void setColors(const TemaColors &colors);
    // Rounded corners of `radi` and an outline in `vora` (none when invalid).
    void setMarc(double radi, const QColor &vora);

    // The rectangle the sample takes inside `espai`.
    static QRectF rectangleMostra(const QRectF &espai);
    // Draws the sample filling `rect` (any proportions).
    static void dibuixa(QPainter &p, const QRectF &rect, const TemaColors &colors);

    QSize sizeHint() const override { return {340, 220}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ample) const override { return qRound(ample * 220.0 / 340.0); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    TemaColors m_colors;
    double m_radi = 0;
    QColor m_vora;
};
