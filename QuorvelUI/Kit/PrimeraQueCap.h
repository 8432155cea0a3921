#pragma once

// The first of two arrangements that fits: the children side by side,
// vertically centred, when their natural widths fit the width given;
// otherwise one under the other, leading-aligned. The same widgets move
// between the two, so a field keeps its text and focus as the window
// narrows. A child may bound its width in the row (a search field between
// 220 and 320 points); the room left in the row goes to such children.

#include <QList>
#include <QWidget>

class PrimeraQueCap : public QWidget {
    Q_OBJECT
public:
    PrimeraQueCap(double espaiFila, double espaiColumna, QWidget *parent = nullptr);

    // `minim` and `maxim` bound the child's width (-1: its own hint); a
    // child that wraps (height for width) takes the column's full width.
    void afegeix(QWidget *w, int minim = -1, int maxim = -1);

    // The width the row needs.
    int ampleFila() const;
    // The row is the arrangement shown.
    bool enFila() const { return m_enFila; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool event(QEvent *e) override;

private:
    struct Peca {
        QWidget *w;
        int minim;
        int maxim;
    };
    int ampleNatural(const Peca &p) const;
    // Each child's box at width `w`; the total height in `alt`.
    QList<QRect> disposa(int w, int &alt, bool &fila) const;
    void aplica();

    QList<Peca> m_peces;
    double m_espaiFila;
    double m_espaiColumna;
    bool m_enFila = true;
};
