#pragma once

// A one-line plain-text label that, when its column is narrower than its
// text, ends the text with "…" instead of cutting it mid-letter, and then
// carries the whole text as its tooltip.

#include <QLabel>

class EtiquetaElidida : public QLabel {
    Q_OBJECT
public:
    explicit EtiquetaElidida(const QString &text = {}, QWidget *parent = nullptr);

    // The text as painted at the current width.
    QString textMostrat() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void actualitzaAjuda();
};
