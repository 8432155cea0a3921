#pragma once

// A plain-text label that wraps its text and is always as tall as the
// wrapped text at the width it gets.
//
// QLabel's own size hint for wrapped text guesses a width (it narrows a
// short text to a half or a quarter of eighty characters), and a layout
// that aligns the label gives it that guessed width while it reserves the
// height the text takes at the layout's full width: a title wraps into a
// narrow column, and the first and last lines of a longer text fall outside
// the label. This label's preferred width is its text on one line, bounded
// by its maximum width, and the height it asks for any width is the height
// at the width it will really be given.

#include <QLabel>

class EtiquetaAjustada : public QLabel {
    Q_OBJECT
public:
    explicit EtiquetaAjustada(const QString &text = {}, QWidget *parent = nullptr);
    explicit EtiquetaAjustada(QWidget *parent)
        : EtiquetaAjustada(QString(), parent)
    {
    }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

    // The height the text takes, wrapped, inside a label of width `w` (for
    // any label, so that tests can check one that is laid out).
    static int alcadaText(const QLabel &label, int w);

private:
    int ampladaNatural() const;
};
