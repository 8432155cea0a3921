#include "Kit/PaletaWidgets.h"

#include <QWidget>

QPalette paletaQt(const Paleta &p)
{
    QPalette q;
    for (const auto grup : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool actiu = grup != QPalette::Disabled;
        q.setColor(grup, QPalette::Window, p.fons);
        q.setColor(grup, QPalette::Base, p.panell);
        q.setColor(grup, QPalette::AlternateBase, p.panell.darker(p.clar ? 104 : 90));
        q.setColor(grup, QPalette::Button, p.panell);
        q.setColor(grup, QPalette::WindowText, actiu ? p.tinta : p.tenue);
        q.setColor(grup, QPalette::Text, actiu ? p.tinta : p.tenue);
        q.setColor(grup, QPalette::ButtonText, actiu ? p.tinta : p.tenue);
        q.setColor(grup, QPalette::PlaceholderText, p.tenue);
        q.setColor(grup, QPalette::ToolTipBase, p.panell);
        q.setColor(grup, QPalette::ToolTipText, p.tinta);
        q.setColor(grup, QPalette::Mid, p.vora);
        q.setColor(grup, QPalette::Dark, p.vora);
        q.setColor(grup, QPalette::Light, p.panell);
        q.setColor(grup, QPalette::Midlight, p.panell);
        q.setColor(grup, QPalette::Shadow, p.clar ? QColor(0, 0, 0, 60) : QColor(0, 0, 0, 160));
        q.setColor(grup, QPalette::BrightText, p.clar ? Qt::black : Qt::white);
    }
    return q;
}

void aplicaPaleta(QWidget *widget, const Paleta &paleta)
{
    widget->setPalette(paletaQt(paleta));
}

void fonsPanell(QWidget *widget, const Paleta &paleta)
{
    QPalette q = widget->palette();
    q.setColor(QPalette::Window, paleta.panell);
    widget->setPalette(q);
    widget->setAutoFillBackground(true);
}

void segueixPaleta(QWidget *widget, const Entorn *entorn)
{
    aplicaPaleta(widget, Entorn::paletaDe(entorn));
    if (entorn)
        QObject::connect(entorn, &Entorn::paletaCanviada, widget,
            [widget, entorn] { aplicaPaleta(widget, entorn->paleta()); });
}
