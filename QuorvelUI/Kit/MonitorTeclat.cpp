#include "Kit/MonitorTeclat.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

MonitorTeclat::MonitorTeclat(QWidget *vista, Gestor quan)
    : QObject(vista)
    , m_vista(vista)
    , m_quan(std::move(quan))
{
    vista->installEventFilter(this);
    if (vista->isVisible())
        installa();
}

MonitorTeclat::~MonitorTeclat()
{
    treu();
}

void MonitorTeclat::installa()
{
    treu();
    m_habilitat = m_vista && m_vista->isEnabled();
    if (qApp) {
        qApp->installEventFilter(this);
        m_installat = true;
    }
}

void MonitorTeclat::treu()
{
    if (m_installat && qApp)
        qApp->removeEventFilter(this);
    m_installat = false;
}

bool MonitorTeclat::eventFilter(QObject *objecte, QEvent *event)
{
    if (objecte == m_vista) {
        switch (event->type()) {
        case QEvent::Show:
            installa();
            break;
        case QEvent::Hide:
            treu();
            break;
        case QEvent::EnabledChange:
            m_habilitat = m_vista->isEnabled();
            break;
        default:
            break;
        }
        return false;
    }
    // A press is seen once, at the window that receives it from the platform;
    // the copies the window passes on to its widgets are not asked again.
    if (event->type() != QEvent::KeyPress || !objecte->isWindowType() || !m_habilitat || !m_quan)
        return false;
    QWidget *desti = destiTecla(objecte);
    // Typing belongs to the field it is typed in, whatever the shortcut.
    if (!desti || (esCampDeText(desti) && !m_ambCamps))
        return false;
    return m_quan(static_cast<QKeyEvent *>(event), desti);
}

QWidget *destiTecla(QObject *finestra)
{
    auto *w = qobject_cast<QWindow *>(finestra);
    if (!w)
        return nullptr;
    if (QWidget *g = QWidget::keyboardGrabber())
        return g;
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return qobject_cast<QWidget *>(w->focusObject());
}

MonitorTeclat *monitorTeclat(QWidget *vista, MonitorTeclat::Gestor quan)
{
    return new MonitorTeclat(vista, std::move(quan));
}

const QCursor &cursorInvisible()
{
    static const QCursor cursor = [] {
        QPixmap buit(1, 1);
        buit.fill(Qt::transparent);
        return QCursor(buit, 0, 0);
    }();
    return cursor;
}

bool esCampDeText(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w)
        || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
}

#include "moc_MonitorTeclat.cpp"
