#pragma once

// Enabling and disabling a control that may hold the keyboard focus. When a
// focused widget is disabled Qt hands the focus to the next one in the tab
// chain, which scrolls a scroll area to it and lets the next Space or Return
// press whatever it is ("Delete", say). A control disabled here hands the
// focus first to the panel that holds it, where a key does nothing.
// (Kept in the header: a source of its own would reshuffle the library's
// compilation batches.)

#include <QApplication>
#include <QWidget>

// `w->setEnabled(actiu)`, with the focus moved to the nearest ancestor that
// takes focus (or the parent) when `w` or a child of it held it.
inline void habilitaSenseSaltFocus(QWidget *w, bool actiu)
{
    if (!w)
        return;
    QWidget *focus = QApplication::focusWidget();
    if (!actiu && w->isEnabled() && focus && (focus == w || w->isAncestorOf(focus))) {
        QWidget *refugi = nullptr;
        for (QWidget *a = w->parentWidget(); a && !refugi; a = a->isWindow() ? nullptr : a->parentWidget())
            if (a->focusPolicy() != Qt::NoFocus && !a->focusProxy() && a->isEnabled())
                refugi = a;
        if (!refugi)
            refugi = w->parentWidget();
        // Given straight to the panel, not through the tab chain: a scroll
        // area that holds it does not move.
        if (refugi)
            refugi->setFocus(Qt::OtherFocusReason);
    }
    w->setEnabled(actiu);
}
