#pragma once

// The row layouts of the screens and the sparkline: rows that put their
// children side by side (never switching to a column on narrow widths), a
// flow that wraps its children like words, and the tiny line of a series.

#include "Kit/EstilKit.h"

#include <QBoxLayout>
#include <QLayout>

#include <optional>

// A horizontal row with the caller's spacing and vertical alignment.
class FilaAdaptable : public QWidget {
    Q_OBJECT
public:
    FilaAdaptable(Qt::Alignment alineacio, double spacing, QWidget *parent = nullptr);
    void afegeix(QWidget *w, int estirament = 0);

private:
    Qt::Alignment m_alineacio;
    QHBoxLayout *m_fila;
};

// Children aligned at their tops.
class Columnes : public FilaAdaptable {
    Q_OBJECT
public:
    explicit Columnes(double espai, QWidget *parent = nullptr);
};

class DuesColumnes : public FilaAdaptable {
    Q_OBJECT
public:
    explicit DuesColumnes(double spacing, QWidget *parent = nullptr);
};

// A row of KPI cards: centred vertically, at its natural height.
class FilaKPI : public FilaAdaptable {
    Q_OBJECT
public:
    explicit FilaKPI(double spacing, QWidget *parent = nullptr);
};

// Children left to right, a new line whenever the next would pass the right
// edge; each line's children at its top or centred on it.
class FluxLayout : public QLayout {
public:
    FluxLayout(double spacing, bool aDalt, QWidget *parent = nullptr);
    ~FluxLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int i) const override { return m_items.value(i); }
    QLayoutItem *takeAt(int i) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &r) override;

private:
    QSizeF mesura(qsizetype i, std::optional<double> ample) const;

    QList<QLayoutItem *> m_items;
    double m_spacing;
    bool m_aDalt;
};

// The tiny line of a series: exactly `ample` x `alt`.
class Espurna : public WidgetKit {
    Q_OBJECT
public:
    Espurna(const Entorn *entorn, const QList<double> &punts, std::optional<bool> puja, double ample, double alt,
        QWidget *parent = nullptr);
    QColor color() const;
    // The line's colour follows a change that moves (a live price).
    void setPuja(std::optional<bool> puja);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<double> m_punts;
    std::optional<bool> m_puja;
    double m_ample, m_alt;
};
