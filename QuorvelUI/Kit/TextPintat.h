#pragma once

// A one-line text in a colour of its own, for figures that move: in the
// bundled face whose digits share one advance (the text does not shift as
// the number changes), and with an optional shadow one pixel below (the
// text painted twice), which keeps white text legible on light colours.

#include "Kit/EstilKit.h"

class TextPintat : public WidgetKit {
    Q_OBJECT
public:
    TextPintat(const Entorn *entorn, const QString &text, double punts, QFont::Weight pes = QFont::Normal,
        QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    // The text's colour; invalid: the palette's ink.
    void setColor(const QColor &color);
    const QColor &color() const { return m_color; } // invalid: the ink
    // The shadow's colour; invalid: no shadow.
    void setOmbra(const QColor &color);
    const QColor &ombra() const { return m_ombra; }
    // Digits in the bundled face (on by default).
    void setXifres(bool si);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QFont font() const;

    QString m_text;
    double m_punts;
    QFont::Weight m_pes;
    QColor m_color;
    QColor m_ombra;
    bool m_xifres = true;
};
