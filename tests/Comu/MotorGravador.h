#pragma once

// A paint device whose engine records every call a painter makes, with the
// pen, brush, opacity, transform and clip in force, so that tests can ask
// what was stroked, filled or written without comparing pixels.
//
//     GravadorPintura g(400, 300);
//     { QPainter p(&g); dibuixa(p); }
//     for (const auto &c : g.crides()) ...

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTextItem>
#include <QTransform>

#include <memory>

struct CridaPintura {
    enum class Tipus { cami, text, imatge };
    Tipus tipus = Tipus::cami;
    // Shape drawn (in the painter's logical coordinates, before the
    // transform); for a text, its point; for an image, its target box.
    QPainterPath cami;
    QRectF rect;
    QString text;
    QFont lletra;
    QPen pen;
    QBrush brush;
    double opacitat = 1;
    QTransform transform;
    bool clip = false;
    QPainterPath clipCami; // in device coordinates
    bool antialias = false;

    // Whether the call stroked an outline / filled an area.
    bool traca() const { return tipus == Tipus::cami && pen.style() != Qt::NoPen; }
    bool omple() const { return tipus == Tipus::cami && brush.style() != Qt::NoBrush; }
    // The dash pattern in points (Qt keeps it in pen widths); empty if solid.
    QList<double> guions() const
    {
        QList<double> r;
        if (pen.style() == Qt::SolidLine || pen.style() == Qt::NoPen)
            return r;
        const double w = pen.widthF() > 0 ? pen.widthF() : 1;
        for (qreal d : pen.dashPattern())
            r << d * w;
        return r;
    }
    QColor color() const { return traca() ? pen.color() : brush.color(); }
};

class MotorGravador : public QPaintEngine {
public:
    MotorGravador()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }
    QList<CridaPintura> crides;

    bool begin(QPaintDevice *) override
    {
        m_pen = QPen();
        m_brush = QBrush();
        m_opacitat = 1;
        m_transform = QTransform();
        m_clip = false;
        m_clipCami = QPainterPath();
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &s) override
    {
        const DirtyFlags f = s.state();
        if (f & DirtyPen)
            m_pen = s.pen();
        if (f & DirtyBrush)
            m_brush = s.brush();
        if (f & DirtyOpacity)
            m_opacitat = s.opacity();
        if (f & DirtyTransform)
            m_transform = s.transform();
        if (f & DirtyHints)
            m_antialias = s.renderHints() & QPainter::Antialiasing;
        if (f & DirtyClipEnabled)
            m_clip = s.isClipEnabled();
        if (f & DirtyClipPath) {
            QPainterPath c = s.transform().map(s.clipPath());
            c.setFillRule(s.clipPath().fillRule());
            posaClip(s.clipOperation(), c);
        }
        if (f & DirtyClipRegion) {
            QPainterPath c;
            c.addRegion(s.transform().map(s.clipRegion()));
            posaClip(s.clipOperation(), c);
        }
    }

    void drawPath(const QPainterPath &path) override { grava(path); }
    void drawPolygon(const QPointF *punts, int n, PolygonDrawMode mode) override
    {
        QPainterPath c;
        c.addPolygon(QPolygonF(QList<QPointF>(punts, punts + n)));
        if (mode != PolylineMode)
            c.closeSubpath();
        c.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        CridaPintura &r = grava(c);
        if (mode == PolylineMode)
            r.brush = QBrush();
    }
    void drawRects(const QRectF *rects, int n) override
    {
        for (int i = 0; i < n; ++i) {
            QPainterPath c;
            c.addRect(rects[i]);
            grava(c).rect = rects[i];
        }
    }
    void drawLines(const QLineF *linies, int n) override
    {
        for (int i = 0; i < n; ++i) {
            QPainterPath c;
            c.moveTo(linies[i].p1());
            c.lineTo(linies[i].p2());
            grava(c).brush = QBrush();
        }
    }
    void drawEllipse(const QRectF &r) override
    {
        QPainterPath c;
        c.addEllipse(r);
        grava(c).rect = r;
    }
    void drawPixmap(const QRectF &r, const QPixmap &, const QRectF &) override { imatge(r); }
    void drawImage(const QRectF &r, const QImage &, const QRectF &, Qt::ImageConversionFlags) override
    {
        imatge(r);
    }
    void drawTextItem(const QPointF &p, const QTextItem &t) override
    {
        CridaPintura c = base();
        c.tipus = CridaPintura::Tipus::text;
        c.rect = QRectF(p, QSizeF());
        c.text = t.text();
        c.lletra = t.font();
        crides << c;
    }

private:
    CridaPintura base() const
    {
        CridaPintura c;
        c.pen = m_pen;
        c.brush = m_brush;
        c.opacitat = m_opacitat;
        c.transform = m_transform;
        c.clip = m_clip;
        c.clipCami = m_clipCami;
        c.antialias = m_antialias;
        return c;
    }
    CridaPintura &grava(const QPainterPath &cami)
    {
        CridaPintura c = base();
        c.cami = cami;
        crides << c;
        return crides.last();
    }
    void imatge(const QRectF &r)
    {
        CridaPintura c = base();
        c.tipus = CridaPintura::Tipus::imatge;
        c.rect = r;
        crides << c;
    }
    void posaClip(Qt::ClipOperation op, const QPainterPath &c)
    {
        if (op == Qt::NoClip) {
            m_clip = false;
            m_clipCami = QPainterPath();
            return;
        }
        m_clip = true;
        m_clipCami = op == Qt::IntersectClip && !m_clipCami.isEmpty() ? m_clipCami.intersected(c) : c;
        if (op != Qt::IntersectClip || m_clipCami.isEmpty())
            m_clipCami.setFillRule(c.fillRule());
    }

    QPen m_pen;
    QBrush m_brush;
    double m_opacitat = 1;
    QTransform m_transform;
    bool m_clip = false;
    QPainterPath m_clipCami;
    bool m_antialias = false;
};

// What was recorded, as a value, with the calls sorted by what they did.
struct Gravacio {
    QList<CridaPintura> totes;
    const QList<CridaPintura> &crides() const { return totes; }
    QList<CridaPintura> tracos() const
    {
        return filtra([](const CridaPintura &c) { return c.traca(); });
    }
    QList<CridaPintura> ompliments() const
    {
        return filtra([](const CridaPintura &c) { return c.omple(); });
    }
    QList<CridaPintura> textos() const
    {
        return filtra([](const CridaPintura &c) { return c.tipus == CridaPintura::Tipus::text; });
    }
    QList<CridaPintura> imatges() const
    {
        return filtra([](const CridaPintura &c) { return c.tipus == CridaPintura::Tipus::imatge; });
    }

private:
    template <typename F> QList<CridaPintura> filtra(F f) const
    {
        QList<CridaPintura> r;
        for (const CridaPintura &c : totes)
            if (f(c))
                r << c;
        return r;
    }
};

// The device to paint on: a size in points at 96 dpi, device pixel ratio 1.
class GravadorPintura : public QPaintDevice {
public:
    GravadorPintura(int ample = 800, int alt = 600)
        : m_ample(ample)
        , m_alt(alt)
    {
    }
    QPaintEngine *paintEngine() const override { return &m_motor; }
    // Read once the painter has ended.
    Gravacio gravacio() const { return {m_motor.crides}; }
    const QList<CridaPintura> &crides() const { return m_motor.crides; }
    QList<CridaPintura> tracos() const { return gravacio().tracos(); }
    QList<CridaPintura> ompliments() const { return gravacio().ompliments(); }
    QList<CridaPintura> textos() const { return gravacio().textos(); }
    void buida() { m_motor.crides.clear(); }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return m_ample;
        case PdmHeight:
            return m_alt;
        case PdmWidthMM:
            return int(m_ample * 25.4 / 96);
        case PdmHeightMM:
            return int(m_alt * 25.4 / 96);
        case PdmNumColors:
            return 1 << 24;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    int m_ample;
    int m_alt;
    mutable MotorGravador m_motor;
};
