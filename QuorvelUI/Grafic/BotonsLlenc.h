#pragma once

// The two small buttons laid over the chart canvas: the round button that
// goes back to the present, and the corner button of the time axis that
// toggles full-chart mode.

#include "Grafic/TemaLlenc.h"

#include <QAbstractButton>

class BotoAra : public QAbstractButton {
    Q_OBJECT
public:
    explicit BotoAra(QWidget *parent = nullptr);
    void setTema(const TemaLlenc &t);
    bool sota() const { return m_sota; }
    QSize sizeHint() const override { return {26, 26}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    TemaLlenc m_tema = TemaLlenc::clar();
    bool m_sota = false;
};

class BotoCantonada : public QAbstractButton {
    Q_OBJECT
public:
    explicit BotoCantonada(QWidget *parent = nullptr);
    void setTema(const TemaLlenc &t);
    void setActiu(bool actiu);
    bool actiu() const { return m_actiu; }

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    TemaLlenc m_tema = TemaLlenc::clar();
    bool m_actiu = false;
    bool m_sota = false;
};
