#pragma once

// A button of the chart's top bar: its content is any widget, drawn in the
// applied theme's chrome colours; active buttons sit on a faint fill,
// disabled ones are drawn at 30 % opacity; the help text shows on hover.

#include "Temes/TemaAplicada.h"

#include <QAbstractButton>

#include <functional>

class BotoBarra : public QAbstractButton {
    Q_OBJECT
public:
    BotoBarra(TemaAplicada tema, bool actiu, bool desactivat, QString ajuda, std::function<void()> accio,
        QWidget *etiqueta, QWidget *parent = nullptr);

    void setTema(const TemaAplicada &tema);
    void setActiu(bool actiu);
    void setDesactivat(bool desactivat);
    QWidget *etiqueta() const { return m_etiqueta; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    void aplicaOpacitat();

    TemaAplicada m_tema;
    bool m_actiu;
    bool m_sobre = false;
    QWidget *m_etiqueta;
};
