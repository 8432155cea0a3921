#pragma once

// A collapsible group: a title line with a turning arrow, and under it a
// content that shows only while the group is open. A click on the title
// line, or Space or Return while it has focus, opens or closes it. Closed,
// the group asks only for the title's height.

#include "Kit/EstilKit.h"

class QVBoxLayout;

class GrupPlegable : public WidgetKit {
    Q_OBJECT
public:
    // `espai`: points between the title line and the content.
    GrupPlegable(const Entorn *entorn, const QString &titol, QWidget *contingut, bool obert = false,
        double espai = 8, QWidget *parent = nullptr);

    bool obert() const { return m_obert; }
    // Opens or closes it; emits obertCanviat only on a change.
    void setObert(bool obert);
    void commuta() { setObert(!m_obert); }
    QWidget *contingut() const { return m_contingut; }
    QWidget *capcalera() const;

Q_SIGNALS:
    void obertCanviat(bool obert);

private:
    class Capcalera;
    void politica();

    Capcalera *m_cap;
    QWidget *m_contingut;
    QVBoxLayout *m_caixa;
    bool m_obert;
};
