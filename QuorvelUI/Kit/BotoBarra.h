#pragma once

// A button of the chart's bars: any label (an icon, a short text) on at
// least 30 by 30 points, drawn in the applied theme's chrome colours. An
// "on" button sits on the divider colour; the pointer over it draws a
// border and brings the label to the strong colour; a disabled one is drawn
// at 30 % opacity and still shows its border and hover label, which sits
// under it.

#include "Temes/TemaAplicada.h"

#include <QAbstractButton>

#include <functional>

class EtiquetaRapida;

class BotoBarra : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int costatMinim = 30;

    BotoBarra(TemaAplicada tema, bool actiu, bool desactivat, QString ajuda, std::function<void()> accio,
        QWidget *etiqueta, QWidget *parent = nullptr);
    // A label of text, or of one of the application's icons by its symbol
    // name, coloured by the button's state.
    static QWidget *etiquetaText(const QString &text, double punts = 13);
    static QWidget *etiquetaIcona(const QString &simbol, int costat = 15);

    void setTema(const TemaAplicada &tema);
    void setActiu(bool actiu);
    void setDesactivat(bool desactivat);
    // Absent (empty) means no hover label and no accessibility name.
    void setAjuda(const QString &ajuda);
    bool actiu() const { return m_actiu; }
    bool desactivat() const { return m_desactivat; }
    bool sota() const { return m_sobre; }
    const QString &ajuda() const { return m_ajuda; }
    QWidget *etiqueta() const { return m_etiqueta; }
    EtiquetaRapida *etiquetaRapida() const { return m_rapida; }
    // The label's colour now: strong when on or hovered, muted otherwise.
    QColor colorEtiqueta() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    bool hitButton(const QPoint &pos) const override;

private:
    void aplicaOpacitat();
    void pintaEtiqueta();

    TemaAplicada m_tema;
    bool m_actiu;
    bool m_desactivat = false;
    bool m_sobre = false;
    QString m_ajuda;
    std::function<void()> m_accio;
    QWidget *m_etiqueta;
    EtiquetaRapida *m_rapida = nullptr;
};
