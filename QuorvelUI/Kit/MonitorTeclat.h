#pragma once

// Lets a view see, and consume, every key press of the application while it
// is on screen: an application event filter installed when the view is shown
// and removed when it is hidden. The handler answers whether it consumed the
// press; a consumed press reaches no view. While the view is disabled the
// handler is not asked and every press goes on as usual.
//
// Presses are taken where the platform delivers them, at the window, before
// the window hands them to its focused widget. The handler is told which
// widget that is, so that a view acts only on keys typed into its own
// window; a press bound for a text field goes on to the field untouched,
// without asking the handler.

#include <QObject>
#include <QPointer>

#include <functional>

class QCursor;
class QKeyEvent;
class QWidget;

class MonitorTeclat : public QObject {
    Q_OBJECT
public:
    // The press and the widget it is bound for (never null).
    using Gestor = std::function<bool(QKeyEvent *, QWidget *desti)>;

    // Owned by `vista`; starts watching at once if `vista` is visible.
    MonitorTeclat(QWidget *vista, Gestor quan);
    ~MonitorTeclat() override;

    bool installat() const { return m_installat; }
    // Asks the handler about presses bound for text fields too: a sheet
    // whose query field must not see its navigation keys.
    void setAmbCampsDeText(bool si) { m_ambCamps = si; }
    bool habilitat() const { return m_habilitat; }

protected:
    bool eventFilter(QObject *objecte, QEvent *event) override;

private:
    void installa();
    void treu();

    QPointer<QWidget> m_vista;
    Gestor m_quan;
    bool m_habilitat = true;
    bool m_installat = false;
    bool m_ambCamps = false;
};

// Attaches a keyboard monitor to a view.
MonitorTeclat *monitorTeclat(QWidget *vista, MonitorTeclat::Gestor quan);

// The widget a window hands a key press to: the keyboard grabber, the open
// popup's focus, or the window's focus widget (the window itself when none
// has focus). Null when the window shows no widget.
QWidget *destiTecla(QObject *finestra);

// A widget that takes typed text (line and text editors, spin boxes): keys
// meant for it must not reach a view's shortcuts.
bool esCampDeText(const QWidget *w);

// A cursor that shows nothing: an empty 1 by 1 image with its hot spot at
// the origin. Made on first use.
const QCursor &cursorInvisible();
