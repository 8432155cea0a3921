#pragma once

// The small control that picks one colour wherever chart colours are chosen:
// closed, a label and a swatch of the current colour; the swatch opens a
// popover with fifty preset colours, a field for a colour code with a live
// preview, and the system colour picker. Every choice is written straight
// into the caller's colour through the binding; the control keeps none.

#include "Fonaments/CodisColor.h"

#include <QAbstractButton>
#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The colour swatch of the closed control and of the preset grid.
class MostraColor : public QAbstractButton {
    Q_OBJECT
public:
    MostraColor(QSize mida, double radi, QWidget *parent = nullptr);
    void setColor(const QColor &color);
    const QColor &color() const { return m_color; }
    // A 2-point outline in the accent colour instead of the faint 1-point one.
    void setMarcat(bool marcat);
    bool marcat() const { return m_marcat; }
    QSize sizeHint() const override { return m_mida; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QSize m_mida;
    double m_radi;
    QColor m_color;
    bool m_marcat = false;
    double m_opacitatVora = 0.6;
};

class SelectorColor : public QWidget {
    Q_OBJECT
public:
    // `titol` is already translated; it is the label (unless hidden) and the
    // swatch's accessible name.
    SelectorColor(QString titol, Vincle<QColor> seleccio, QWidget *parent = nullptr);

    void setEtiquetaVisible(bool visible);
    void setNomAccessible(const QString &nom);
    // Draws the swatch again from the binding.
    void refresca();

    // The fifty preset codes, row by row.
    static const QStringList &presets();

    // Open and closed, and the popover's parts (for its owner and the tests).
    void obre();
    void tanca();
    bool obert() const;
    MostraColor *mostra() const { return m_mostra; }
    QLineEdit *campCodi() const { return m_codi; }
    QPushButton *botoAplica() const { return m_aplica; }
    QPushButton *botoMesColors() const { return m_mesColors; }
    QList<MostraColor *> mostresPreset() const { return m_presets; }
    QWidget *preview() const { return m_preview; }

Q_SIGNALS:
    // A colour was written through the binding.
    void triat(const QColor &color);

protected:
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void escriu(const QColor &color);
    void actualitzaPopover();
    void codiEditat(const QString &text);
    void aplica();
    void construeixPopover();

    QString m_titol;
    Vincle<QColor> m_seleccio;
    QLabel *m_etiqueta = nullptr;
    MostraColor *m_mostra = nullptr;
    QFrame *m_popover = nullptr;
    QList<MostraColor *> m_presets;
    MostraColor *m_preview = nullptr;
    QLineEdit *m_codi = nullptr;
    QPushButton *m_aplica = nullptr;
    QPushButton *m_mesColors = nullptr;
    // The system picker closed the popover: it comes back once the window
    // holds the focus again.
    bool m_tornaPopover = false;
};
