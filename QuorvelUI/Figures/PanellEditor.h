#pragma once

// The floating panel that shows the drawing editor over the chart: a drag
// handle at its top, the editor under it, resting at the top-right corner
// of its parent and kept inside it when a drag ends or the parent shrinks.
// While it shows, a press of either mouse button anywhere else in its window
// closes it (after the press has reached whatever lies under the pointer);
// presses in other windows (menus, pop-up lists, the colour popover) or
// while a modal dialog is up leave it open. It takes every wheel event over it, so that the
// chart under it never scrolls.

#include <QPointer>
#include <QRect>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace ZonaSenseTrackpad {
// The panel's frame in its window's coordinates while it shows.
std::optional<QRect> rect();
void setRect(const std::optional<QRect> &r);
} // namespace ZonaSenseTrackpad

class PanellEditor : public QWidget {
    Q_OBJECT
public:
    explicit PanellEditor(QWidget *parent);
    ~PanellEditor() override;

    // Shows the panel holding `editor` (replacing any earlier one); a null
    // editor shows the handle alone.
    void obre(QWidget *editor);
    // Hides the panel and drops its editor; emits tancat() when it showed.
    void tanca();
    bool obert() const { return m_obert; }
    QWidget *editor() const { return m_editor; }

    // The offset from the resting place left by the last drag.
    QSizeF desplacament() const { return m_desplacament; }
    // What the end of a drag of (tx, ty) does, as the handle does it.
    void acabaArrossegament(QSizeF translacio);
    void recoloca();

Q_SIGNALS:
    void tancat();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *) override;
    void wheelEvent(QWheelEvent *e) override;
    void moveEvent(QMoveEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    friend class CapcaleraPanell;
    void arrossega(QSizeF translacio);
    void retenDinsArea();
    void publicaFrame();

    QVBoxLayout *m_columna;
    QWidget *m_capcalera;
    QPointer<QWidget> m_editor;
    QSizeF m_desplacament{0, 0};
    QSizeF m_arrossegant{0, 0};
    bool m_obert = false;
    bool m_tancaPendent = false;
};
