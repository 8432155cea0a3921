#pragma once

// The heat map: one widget that paints every box of the backend's layout in
// one pass (sector and industry headers, company boxes in the colour of
// their change with their labels, the fading flashes of live moves) and, over
// them, the highlight and tooltip of the company box under the pointer.
// Nothing is laid out here: the boxes come in percent of the area.
//
// Repaints happen only when an input really changed; the flash clock runs
// only while a flash is younger than its fade; a pointer move repaints the
// old and new highlight and tooltip only. The opaque map (boxes, headers,
// labels) is kept in an image redrawn only where a box really changed, so a
// frame of fading flashes copies it and paints the flashes over it.

#include "Kit/EstilKit.h"
#include "Mercats/ReglesMapa.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QStaticText>

#include <functional>
#include <optional>

class QTimer;

class TreemapMapa : public WidgetKit {
    Q_OBJECT
public:
    explicit TreemapMapa(const Entorn *entorn, QWidget *parent = nullptr);

    // The backend's boxes, in drawing order, and the change of the end colours.
    void setCaixes(const QList<Caixa> &caixes, double escala);
    // Live changes by ticker, in place of a company box's own change.
    void setCanvis(const QHash<QString, double> &canvis);
    // The running flashes by ticker.
    void setFlaixos(const QHash<QString, Flaix> &flaixos);
    // The currency symbol of prices and capitalisations in the tooltip, and
    // whether the tooltip shows the capitalisation.
    void setMoneda(const QString &moneda) { m_moneda = moneda; }
    void setAmbCap(bool si) { m_ambCap = si; }
    // Called with the ticker of a clicked company box.
    std::function<void(const QString &)> alClicar;
    // The flashes' clock in Unix seconds (tests set their own).
    std::function<double()> rellotge;

    const QList<Caixa> &caixes() const { return m_caixes; }
    const QHash<QString, double> &canvis() const { return m_canvis; }
    std::optional<QPointF> ratoli() const { return m_ratoli; }
    // The company box under the pointer, or -1.
    qsizetype caixaSobrevolada() const { return m_sobre; }
    // The flashes' timer runs.
    bool animant() const;
    // The tooltip's rectangle, empty when none is shown.
    QRectF rectPista() const;
    // The lines of the tooltip of box `k` (for tests): ticker, change, then
    // the optional lines.
    QStringList liniesPista(qsizetype k) const;

    // Paints the map for the instant `ara` into `p` over `mida` (the widget's
    // own painting, and pictures of it).
    void pinta(QPainter &p, QSizeF mida, double ara, const QRectF &zona) const;
    // Whether painting goes through the kept image of the opaque map (on by
    // default; off paints every box each time, with the same pixels).
    void setAmbImatge(bool si);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void entornCanviat() override;

private:
    double ara() const;
    void recalculaRects();
    void posaRatoli(std::optional<QPointF> p);
    void batega();
    std::optional<double> canviDe(const Caixa &c) const;
    const QStaticText &text(const QString &t, int mida, bool negreta, bool xifres) const;
    QSizeF midaPista(qsizetype k) const;
    void pintaPista(QPainter &p, qsizetype k, QPointF origen) const;
    // The opaque map: background, headers, boxes and labels.
    void pintaBase(QPainter &p, const QRectF &zona) const;
    void pintaFlaixos(QPainter &p, double ara, const QRectF &zona) const;
    // The kept image for this size and pixel ratio, brought up to date.
    const QImage &imatgeBase(QSizeF mida, qreal ratio) const;
    void invalidaImatge();
    void actualitzaCaixes(const QList<QRect> &rects);
    void pintaEtiquetes(
        QPainter &p, const QRectF &r, const QString &tiquer, std::optional<double> canvi) const;

    QList<Caixa> m_caixes;
    QList<QRectF> m_rects;
    QHash<QString, qsizetype> m_perTiquer; // company boxes by ticker
    double m_escala = 3;
    QHash<QString, double> m_canvis;
    QHash<QString, Flaix> m_flaixos;
    QString m_moneda = QStringLiteral("$");
    bool m_ambCap = true;
    std::optional<QPointF> m_ratoli;
    qsizetype m_sobre = -1;
    QTimer *m_rellotge;
    // What changed while the flash clock ran, for its next frame.
    QList<QRect> m_pendent;
    bool m_pendentTot = false;
    // Labels drawn over and over: laid out once per text, size and weight.
    mutable QHash<QString, QStaticText> m_textos;
    // The kept opaque map, whether it must be drawn again whole, and the
    // company boxes to draw again in it.
    bool m_ambImatge = true;
    mutable QImage m_base;
    mutable bool m_baseSencera = true;
    mutable QList<qsizetype> m_brutes;
    // What lies outside the rounded corners.
    QList<QPainterPath> m_cantons;
};
