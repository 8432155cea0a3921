#pragma once

// A turning arc: work under way. Hidden until activated; it lets clicks
// through to what lies below.

#include <QTimer>
#include <QWidget>

class RodaProgres : public QWidget {
public:
    RodaProgres(int mida, QWidget *parent = nullptr);
    void setActiva(bool si);
    bool activa() const { return m_gir.isActive(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QTimer m_gir;
    int m_angle = 0;
};
