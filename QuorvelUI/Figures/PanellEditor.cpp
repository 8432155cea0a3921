/*
 * Implements a floating panel that holds an editor widget, can be dragged by a strip at its top
 * and closes on a press outside it. The position is recomputed in one place from the parent's
 * size, the offset kept from earlier drags and the translation of the drag in progress. While
 * open, the panel filters the whole application's events to notice outside presses, and it
 * publishes its frame in a process-wide rectangle. Closing or destroying it undoes both.
 */
#include "Figures/PanellEditor.h"

#include "Figures/EditorFigura.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {
// One value for the whole process: it holds the frame last published and is empty once that panel
// closes or is destroyed.
std::optional<QRect> s_zona;
}

namespace ZonaSenseTrackpad {
std::optional<QRect> rect()
{
    return s_zona;
}
void setRect(const std::optional<QRect> &r)
{
    s_zona = r;
}
} // namespace ZonaSenseTrackpad

// The strip at the top of the panel that drags it.
class CapcaleraPanell : public QWidget {
public:
    explicit CapcaleraPanell(PanellEditor *panell)
        : QWidget(panell)
        , m_panell(panell)
    {
        setObjectName(QStringLiteral("capcaleraPanell"));
        setMinimumHeight(18);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::OpenHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor c = palette().color(QPalette::WindowText);
        c.setAlphaF(0.5);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        const QRectF r(width() / 2.0 - 18, height() / 2.0 - 2.5, 36, 5);
        p.drawRoundedRect(r, 2.5, 2.5);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        // Global coordinates are needed because the strip moves along with the panel; a local
        // position would shift under the pointer during the drag.
        m_inici = e->globalPosition();
        m_premut = true;
        setCursor(Qt::ClosedHandCursor);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (!m_premut)
            return;
        const QPointF d = e->globalPosition() - m_inici;
        // Movement under one pixel on both axes does not start a drag. Once it has started, small
        // distances count too, so the panel can follow the pointer back to where it began.
        if (std::abs(d.x()) < 1 && std::abs(d.y()) < 1 && !m_movent)
            return;
        m_movent = true;
        m_panell->arrossega({d.x(), d.y()});
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (!m_premut)
            return;
        m_premut = false;
        setCursor(Qt::OpenHandCursor);
        // A plain click ends here without touching the stored offset.
        if (m_movent) {
            m_movent = false;
            const QPointF d = e->globalPosition() - m_inici;
            m_panell->acabaArrossegament({d.x(), d.y()});
        }
    }

private:
    PanellEditor *m_panell;
    QPointF m_inici;
    bool m_premut = false;
    bool m_movent = false;
};

PanellEditor::PanellEditor(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("panellEditor"));
    setAttribute(Qt::WA_StyledBackground, false);
    setAutoFillBackground(false);
    m_columna = new QVBoxLayout(this);
    m_columna->setContentsMargins(1, 1, 1, 1);
    m_columna->setSpacing(0);
    m_capcalera = new CapcaleraPanell(this);
    m_columna->addWidget(m_capcalera);
    hide();
    // This filter lasts as long as the panel, so the parent's resizes are noticed while it is
    // closed as well.
    if (parent)
        parent->installEventFilter(this);
}

PanellEditor::~PanellEditor()
{
    // Undoes the application filter and the published frame when the panel is destroyed while
    // open; otherwise the rectangle would outlive it.
    if (m_obert) {
        qApp->removeEventFilter(this);
        ZonaSenseTrackpad::setRect(std::nullopt);
    }
}

void PanellEditor::obre(QWidget *editor)
{
    // Passing the editor already shown keeps it. An earlier one goes through deleteLater, so it
    // can still finish handling the event that led here.
    if (m_editor && m_editor != editor)
        m_editor->deleteLater();
    m_editor = editor;
    if (editor) {
        editor->setParent(this);
        m_columna->addWidget(editor);
        editor->show();
    }
    // Cancels a close queued by an outside press. If that same press leads to another editor being
    // opened, the panel stays up with the new content.
    m_tancaPendent = false;
    if (!m_obert) {
        m_obert = true;
        qApp->installEventFilter(this);
    }
    show();
    raise();
    // Comes last because it returns early unless m_obert is set, and because it takes its size
    // from a layout that must already hold the editor.
    recoloca();
}

void PanellEditor::tanca()
{
    m_tancaPendent = false;
    if (!m_obert)
        return;
    // Cleared before hiding, so that a move or resize from here on no longer publishes the frame.
    m_obert = false;
    qApp->removeEventFilter(this);
    if (m_editor) {
        m_editor->hide();
        m_editor->deleteLater();
        m_editor = nullptr;
    }
    hide();
    ZonaSenseTrackpad::setRect(std::nullopt);
    // Emitted last, when the state is settled, so a slot may open the panel again.
    Q_EMIT tancat();
}

void PanellEditor::arrossega(QSizeF translacio)
{
    // Holds the whole distance since the press, not a step, so it replaces the previous value.
    m_arrossegant = translacio;
    recoloca();
}

void PanellEditor::acabaArrossegament(QSizeF translacio)
{
    // Reset before repositioning: the translation is passed on to desplacamentFinal, and leaving
    // it here would add it a second time.
    m_arrossegant = QSizeF(0, 0);
    const QWidget *p = parentWidget();
    const QSizeF area = p ? QSizeF(p->size()) : QSizeF(size());
    m_desplacament = EditorFigura::desplacamentFinal(m_desplacament, translacio, area);
    recoloca();
}

void PanellEditor::recoloca()
{
    const QWidget *p = parentWidget();
    if (!p || !m_obert)
        return;
    const double alcadaMax = EditorFigura::alcadaMaximaPanell(p->height());
    setMaximumHeight(int(alcadaMax));
    adjustSize();
    const QSize mida = sizeHint().boundedTo(QSize(QWIDGETSIZE_MAX, int(alcadaMax)));
    resize(mida);
    // The resting place is 12 pixels from the top and right edges. In a parent 800 wide, a panel
    // 300 wide rests at x = 488. Measuring from the right keeps that edge in place when the
    // content changes width.
    const double x = p->width() - 12 - mida.width() + m_desplacament.width() + m_arrossegant.width();
    const double y = 12 + m_desplacament.height() + m_arrossegant.height();
    move(int(std::round(x)), int(std::round(y)));
    // Published explicitly because reopening at the same place and size need not produce a move or
    // resize event, and tanca has emptied the rectangle.
    publicaFrame();
}

void PanellEditor::retenDinsArea()
{
    const QWidget *p = parentWidget();
    if (!p)
        return;
    // A shorter or narrower area takes the offset back within the bounds a
    // drag would have given it, and then far enough up that the editor's
    // last row (its buttons) stays on screen.
    const QSizeF area(p->size());
    m_desplacament = EditorFigura::desplacamentFinal(m_desplacament, QSizeF(0, 0), area);
    recoloca();
    if (!m_obert)
        return;
    // bottom() is top plus height minus 1, hence the + 1; the 12 is the margin to keep below. A
    // panel 250 high at y = 300 in an area 500 high has 62 too many, so an offset of 288 drops to
    // 226 and the panel ends at 488. The offset never goes below zero here, so this step does not
    // lift the panel above its resting line.
    const double sobra = geometry().bottom() + 1 + 12 - area.height();
    if (sobra > 0 && m_desplacament.height() > 0) {
        m_desplacament.setHeight(std::max(0.0, m_desplacament.height() - sobra));
        recoloca();
    }
}

void PanellEditor::publicaFrame()
{
    if (!m_obert || !window())
        return;
    ZonaSenseTrackpad::setRect(QRect(mapTo(window(), QPoint(0, 0)), size()));
}

void PanellEditor::moveEvent(QMoveEvent *e)
{
    QWidget::moveEvent(e);
    publicaFrame();
}

void PanellEditor::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    publicaFrame();
}

bool PanellEditor::eventFilter(QObject *o, QEvent *e)
{
    if (o == parentWidget() && e->type() == QEvent::Resize) {
        retenDinsArea();
        return false;
    }
    // A press that arrives while a close is already queued is ignored, so only one timer is
    // pending at a time.
    if (!m_obert || m_tancaPendent || e->type() != QEvent::MouseButtonPress)
        return false;
    auto *w = qobject_cast<QWidget *>(o);
    auto *me = static_cast<QMouseEvent *>(e);
    // An application filter also sees events sent to objects that are not widgets, such as the
    // QWindow behind a window; those are skipped.
    if (!w || (me->button() != Qt::LeftButton && me->button() != Qt::RightButton))
        return false;
    // Menus, pop-up lists, the colour popover and dialogs are windows of
    // their own; a modal dialog over the chart owns every click.
    if (w->window() != window() || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    const QPoint a = mapFromGlobal(me->globalPosition().toPoint());
    if (rect().contains(a))
        return false;
    // Closed after the press has been handled, so it still acts on the chart.
    m_tancaPendent = true;
    // The flag is checked again because obre or tanca may have cleared it in the meantime. With
    // the panel as context, the call is dropped if the panel is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (m_tancaPendent)
            tanca();
    });
    return false;
}

bool PanellEditor::event(QEvent *e)
{
    const bool r = QWidget::event(e);
    // The editor grew or shrank with its content.
    if (e->type() == QEvent::LayoutRequest)
        recoloca();
    return r;
}

void PanellEditor::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel outline on whole pixels and keeps it inside the
    // widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(palette().color(QPalette::Window));
    QColor vora = palette().color(QPalette::WindowText);
    vora.setAlphaF(0.35);
    p.setPen(QPen(vora, 1));
    p.drawRoundedRect(r, 10, 10);
}

void PanellEditor::wheelEvent(QWheelEvent *e)
{
    // An accepted wheel event is not passed on to the parent.
    e->accept();
}

#include "moc_PanellEditor.cpp"
