#pragma once

// Horizontal bars: the single bar of a value against the largest of its
// list, one-sided (from the leading edge) or two-sided (from the centre,
// negatives to the left), and the bar chart of a list of rows, each a name,
// its bar and its value text, drawn in one widget.

#include "Kit/EstilKit.h"

#include <QList>

#include <optional>

// The bar of one value: a faint track over the full width and, when there
// is a value, a capsule whose length is |valor| / maxim of the width (of
// the half-width when two-sided), at most all of it, at least 2 points;
// coloured by the value's sign. A missing or non-finite value draws the
// track alone.
class BarraProporcional : public WidgetKit {
    Q_OBJECT
public:
    BarraProporcional(const Entorn *entorn, std::optional<double> valor, double maxim, bool doble,
        QWidget *parent = nullptr);

    void setValor(std::optional<double> valor, double maxim);

    // The bar's rectangle in a track of `ample` x `alt` points; none when
    // there is no bar to draw.
    static std::optional<QRectF> rectBarra(
        std::optional<double> valor, double maxim, bool doble, double ample, double alt);
    // The colour of a value's bar: rise above 0, fall below, muted at 0.
    static QColor colorBarra(double valor, const Paleta &paleta);
    // The largest absolute finite value of a list; 0 when there is none.
    static double maximAbsolut(const QList<std::optional<double>> &valors);
    // Draws the track, the bar and the centre mark in `r`.
    static void pinta(QPainter &p, const QRectF &r, std::optional<double> valor, double maxim, bool doble,
        const Paleta &paleta);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    std::optional<double> m_valor;
    double m_maxim;
    bool m_doble;
};

struct FilaGraficBarres {
    QString nom; // bold
    QString detall; // after the name, muted
    std::optional<double> valor; // the bar's value and the value text's colour
    QString textValor; // bold, by the value's sign
    QString detallValor; // after the value text, muted
    QString ajuda; // tooltip
};

class GraficBarres : public WidgetKit {
    Q_OBJECT
public:
    // `titol` may be empty; `ampleValor` is the width of the value column,
    // widened to the widest value text when a font needs more.
    GraficBarres(const Entorn *entorn, const QString &titol, const QList<FilaGraficBarres> &files, bool doble,
        double ampleValor, QWidget *parent = nullptr);

    void setFiles(const QList<FilaGraficBarres> &files);
    const QList<FilaGraficBarres> &files() const { return m_files; }
    double maxim() const { return m_maxim; }

    // In the widget's coordinates at its current size.
    QRectF rectFila(qsizetype i) const;
    QRectF rectPista(qsizetype i) const; // the bar's track
    std::optional<QRectF> rectBarra(qsizetype i) const;
    qsizetype filaA(QPointF p) const; // -1 outside the rows

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void filaClicada(qsizetype fila);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;
    bool event(QEvent *e) override;

private:
    double alcadaTitol() const;
    double alcadaFila() const;
    double ampleColumnaValor() const;
    void mouSobre(qsizetype fila);

    QString m_titol;
    QList<FilaGraficBarres> m_files;
    bool m_doble;
    double m_ampleValor;
    double m_maxim = 0;
    qsizetype m_sobre = -1;
    qsizetype m_premut = -1;
};
