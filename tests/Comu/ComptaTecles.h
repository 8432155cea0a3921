#pragma once

// Counts the key presses that reach the objects it filters.

#include <QEvent>
#include <QObject>

class ComptaTecles : public QObject {
public:
    int n = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress)
            ++n;
        return false;
    }
};
