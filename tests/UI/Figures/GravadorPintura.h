/*
 * A QPainter opened on the device gets its engine from paintEngine(), which reports pen, brush,
 * opacity and transform changes through updateState() and then receives the draw calls. Each draw
 * call takes the state held at that moment, maps its geometry to device coordinates and appends
 * one or more orders to a list. The device hands out that list whole or filtered by kind. Nothing
 * empties it, so orders from successive painters on one device add up in painting order.
 */
#pragma once

// A paint device that keeps what was painted on it instead of pixels: each
// fill, stroke and text with the pen, brush, opacity and clip it was drawn
// with, in device coordinates. Lets a test say "one fill", "this dash
// pattern", "this text at this point" where pixels could only hint at it.

#include <QBrush>
#include <QFont>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTextItem>
#include <QTransform>

#include <memory>

// `cami` is filled for paths and images, while `text`, `font` and `punt` are filled for texts
// only. Pen and brush are copied for each kind, whether or not it uses them.
struct OrdrePintura {
    enum Tipus { Cami, Text, Imatge };
    Tipus tipus = Cami;
    QPainterPath cami; // device coordinates
    QPen pen;
    QBrush brush;
    qreal opacitat = 1;
    bool retall = false;
    QRectF caixaRetall; // device coordinates, when `retall`
    QString text;
    QFont font;
    QPointF punt; // the text's baseline start, device coordinates
    Qt::FillRule regla = Qt::OddEvenFill;

    // One path order can be both fill and stroke, so a shape drawn with pen and brush is one entry
    // for which both tests are true.
    bool omple() const { return brush.style() != Qt::NoBrush; }
    bool traça() const { return pen.style() != Qt::NoPen; }
};

class MotorGravador : public QPaintEngine {
public:
    // AllFeatures tells QPainter that the engine handles everything itself. Otherwise it could
    // emulate a missing feature and send altered draw calls.
    MotorGravador()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }
    QList<OrdrePintura> ordres;

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &estat) override
    {
        // Only values flagged as dirty are read; the others keep what an earlier call stored.
        const auto f = estat.state();
        if (f & DirtyPen)
            m_pen = estat.pen();
        if (f & DirtyBrush)
            m_brush = estat.brush();
        if (f & DirtyOpacity)
            m_opacitat = estat.opacity();
        if (f & DirtyTransform)
            m_transform = estat.transform();
    }

    void drawPath(const QPainterPath &cami) override { grava(cami); }
    void drawPolygon(const QPointF *punts, int n, PolygonDrawMode mode) override
    {
        QPainterPath c;
        c.addPolygon(QPolygonF(QList<QPointF>(punts, punts + n)));
        // An open polyline stays open and gets no fill, so the brush is taken away while it is
        // recorded and put back for the next call.
        if (mode != PolylineMode)
            c.closeSubpath();
        c.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        const QBrush b = m_brush;
        if (mode == PolylineMode)
            m_brush = Qt::NoBrush;
        grava(c);
        m_brush = b;
    }
    void drawRects(const QRectF *rects, int n) override
    {
        // One order for each rectangle: a call with three gives three entries, which matters to
        // tests that count fills.
        for (int i = 0; i < n; ++i) {
            QPainterPath c;
            c.addRect(rects[i]);
            grava(c);
        }
    }
    void drawLines(const QLineF *linies, int n) override
    {
        for (int i = 0; i < n; ++i) {
            QPainterPath c;
            c.moveTo(linies[i].p1());
            c.lineTo(linies[i].p2());
            // A line has no area, so it is recorded without a brush and omple() is false for it.
            const QBrush b = m_brush;
            m_brush = Qt::NoBrush;
            grava(c);
            m_brush = b;
        }
    }
    void drawEllipse(const QRectF &r) override
    {
        QPainterPath c;
        c.addEllipse(r);
        grava(c);
    }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        OrdrePintura o = base();
        o.tipus = OrdrePintura::Text;
        o.text = item.text();
        o.font = item.font();
        // Only the starting point is mapped. The font stays as the painter set it, so scaling does
        // not show in its size.
        o.punt = m_transform.map(p);
        ordres.append(o);
    }
    void drawPixmap(const QRectF &r, const QPixmap &, const QRectF &) override { imatge(r); }
    void drawImage(const QRectF &r, const QImage &, const QRectF &, Qt::ImageConversionFlags) override
    {
        imatge(r);
    }

private:
    OrdrePintura base() const
    {
        OrdrePintura o;
        o.pen = m_pen;
        o.brush = m_brush;
        o.opacitat = m_opacitat;
        // The clip is asked of the active painter when the order is made, as updateState() does
        // not store it. Only its bounding box is kept, so a clip that is not a rectangle appears
        // larger than it is.
        if (const QPainter *p = painter(); p && p->hasClipping()) {
            o.retall = true;
            o.caixaRetall = p->deviceTransform().mapRect(p->clipBoundingRect());
        }
        return o;
    }
    void grava(const QPainterPath &cami)
    {
        OrdrePintura o = base();
        o.cami = m_transform.map(cami);
        o.regla = cami.fillRule();
        ordres.append(o);
    }
    void imatge(const QRectF &r)
    {
        OrdrePintura o = base();
        o.tipus = OrdrePintura::Imatge;
        // Only the place of the image is kept, not its pixels. Under a rotation mapRect() gives
        // the box around it.
        o.cami.addRect(m_transform.mapRect(r));
        ordres.append(o);
    }

    QPen m_pen;
    QBrush m_brush;
    qreal m_opacitat = 1;
    QTransform m_transform;
};

class GravadorPintura : public QPaintDevice {
public:
    explicit GravadorPintura(QSize mida = {1000, 500})
        : m_mida(mida)
    {
    }
    QPaintEngine *paintEngine() const override { return &m_motor; }
    const QList<OrdrePintura> &ordres() const { return m_motor.ordres; }
    QList<OrdrePintura> textos() const
    {
        QList<OrdrePintura> r;
        for (const OrdrePintura &o : m_motor.ordres)
            if (o.tipus == OrdrePintura::Text)
                r.append(o);
        return r;
    }
    QList<OrdrePintura> camins() const
    {
        QList<OrdrePintura> r;
        for (const OrdrePintura &o : m_motor.ordres)
            if (o.tipus == OrdrePintura::Cami)
                r.append(o);
        return r;
    }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return m_mida.width();
        case PdmHeight:
            return m_mida.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmWidthMM:
            // Millimetres at 96 dpi: 25.4 / 96 written in integers as 254 / 960. A width of 1000
            // gives 254000 / 960 = 264, rounded down.
            return m_mida.width() * 254 / 960;
        case PdmHeightMM:
            return m_mida.height() * 254 / 960;
        }
        return 0;
    }

private:
    QSize m_mida;
    // paintEngine() is const but must return an engine that can be written to, hence `mutable`.
    mutable MotorGravador m_motor;
};
