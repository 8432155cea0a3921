#pragma once

// A grid whose number of columns follows its width: as many columns of at
// least `minim` points as fit with `espaiColumnes` between them, at least
// one, each taking an equal share of the width; children fill it row by
// row, in order. A row is as high as its highest child at the column's
// width.
//
// A child that may grow sideways fills its column; one that may not keeps
// its width and sits by the horizontal part of `alineacio`. A child that
// expands vertically fills the row's height; any other keeps its height and
// sits by the vertical part (top by default).

#include <QLayout>
#include <QList>

class GraellaAdaptable : public QLayout {
public:
    GraellaAdaptable(double minim, double espaiColumnes, double espaiFiles,
        Qt::Alignment alineacio = Qt::AlignLeft | Qt::AlignTop, QWidget *parent = nullptr);
    ~GraellaAdaptable() override;

    // The columns that fit `ample` points; 1 for a width below one column.
    static int columnes(double ample, double minim, double espai);
    // The width of each of `n` columns in `ample` points.
    static double ampleColumna(double ample, int n, double espai);

    // The columns at the current width.
    int columnesAra() const;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int i) const override { return m_items.value(i); }
    QLayoutItem *takeAt(int i) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &r) override;

private:
    struct Lloc {
        QLayoutItem *item;
        QRectF rect;
    };
    // Where each shown child goes in a content rectangle of width `ample`
    // whose top left corner is the origin, and the total height.
    QList<Lloc> disposa(double ample, double *alcada) const;

    QList<QLayoutItem *> m_items;
    double m_minim, m_espaiColumnes, m_espaiFiles;
    Qt::Alignment m_alineacio;
};
