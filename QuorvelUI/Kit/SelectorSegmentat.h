#pragma once

// A segmented picker: a row of joined segments, each as wide as its title,
// one of them chosen. Each segment has a title (already translated, drawn as plain text) and a tag,
// the value the screen stores. The picker keeps its natural size; the
// choice may name no segment (a tag the list lacks shows none chosen).
//
// Mouse: a press and release on the same segment chooses it. Keyboard (with
// focus): Left and Right choose the neighbour, Home and End the first and
// last segment.

#include "Kit/EstilKit.h"

#include <QList>
#include <QString>

class SelectorSegmentat : public WidgetKit {
    Q_OBJECT
public:
    struct Segment {
        QString titol;
        QString etiqueta; // the tag
        bool operator==(const Segment &) const = default;
    };
    enum class Mida { normal, gran };

    SelectorSegmentat(const Entorn *entorn, const QList<Segment> &segments, const QString &triat,
        Mida mida = Mida::normal, QWidget *parent = nullptr);

    const QList<Segment> &segments() const { return m_segments; }
    // New segments; the chosen tag stays (and shows nothing if now missing).
    void setSegments(const QList<Segment> &segments);
    // The chosen tag (possibly one no segment has).
    const QString &triat() const { return m_triat; }
    // Chooses a tag from the program: emits triatCanviat only on a change.
    void setTriat(const QString &etiqueta);
    // The index of the chosen segment; -1 when no segment has the tag.
    qsizetype indexTriat() const;
    // The rectangle of segment `i` in the widget's coordinates.
    QRectF rectSegment(qsizetype i) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // Every real change of the chosen tag, by the user or the program.
    void triatCanviat(const QString &etiqueta);
    // A segment the user chose (mouse or keyboard) that was not chosen yet.
    void activat(const QString &etiqueta);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    QFont lletraSegment() const;
    QList<double> amples() const; // of each segment
    double alcada() const;
    qsizetype segmentA(QPointF p) const;
    void triaPerUsuari(qsizetype i);
    void actualitzaAccessible();

    QList<Segment> m_segments;
    QString m_triat;
    Mida m_mida;
    qsizetype m_premut = -1; // the segment a button went down on
    qsizetype m_sobre = -1; // the segment under the pointer
};
