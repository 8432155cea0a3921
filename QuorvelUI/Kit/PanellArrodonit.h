#pragma once

// A content on the panel colour, in a box with rounded corners, inset from
// its edges (the day tables of the week and earnings screens).

#include "Kit/EstilKit.h"

#include <QMargins>

class PanellArrodonit : public WidgetKit {
    Q_OBJECT
public:
    PanellArrodonit(const Entorn *entorn, QWidget *contingut, const QMargins &marges, double radi = 12,
        QWidget *parent = nullptr);
    QWidget *contingut() const { return m_contingut; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QWidget *m_contingut;
    double m_radi;
};
