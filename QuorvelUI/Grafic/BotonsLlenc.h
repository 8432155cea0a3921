#pragma once

// The two small buttons laid over the chart canvas: the round button that
// goes back to the present, and the corner button of the time axis that
// toggles full-chart mode.

#include "Grafic/TemaLlenc.h"

#include <QAbstractButton>

// A plain button of the canvas drawn in the theme, brighter while the
// pointer is over it.
class BotoLlenc : public QAbstractButton {
    Q_OBJECT
public:
    explicit BotoLlenc(QWidget *parent = nullptr);
    void setTema(const TemaLlenc &t);
    bool sota() const { return m_sota; }

protected:
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

    TemaLlenc m_tema;
    bool m_sota = false;
};

class BotoAra : public BotoLlenc {
    Q_OBJECT
public:
    explicit BotoAra(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {26, 26}; }

protected:
    void paintEvent(QPaintEvent *) override;
};

class BotoCantonada : public BotoLlenc {
    Q_OBJECT
public:
    explicit BotoCantonada(QWidget *parent = nullptr);
    void setActiu(bool actiu);
    bool actiu() const { return m_actiu; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_actiu = false;
};
