#pragma once

// Small pieces shared by the indicator views of the chart: an icon button
// with no chrome, a clickable row whose children are only its label, and
// the faint rounded background that marks a hovered row or a chip.

#include <QAbstractButton>
#include <QColor>
#include <QRectF>
#include <QString>

class QHBoxLayout;
class QPainter;

namespace PecesScripts {

// Black on a light background, white on a dark one, at 6 % opacity.
QColor fonsSuau(bool clar);
// The faint 5-point rounded background over a rectangle.
void pintaFonsSuau(QPainter &p, const QRectF &r, bool clar);

// One of the application's icons in a frame that is clickable everywhere;
// the accessible name is its only text.
class BotoIcona : public QAbstractButton {
    Q_OBJECT
public:
    BotoIcona(QString simbol, int costatIcona, int costatMarc, QWidget *parent = nullptr);
    void setSimbol(const QString &simbol);
    const QString &simbol() const { return m_simbol; }
    void setColor(const QColor &c);
    QSize sizeHint() const override { return QSize(m_marc, m_marc); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_simbol;
    int m_icona;
    int m_marc;
    QColor m_color;
};

// A row of labels acting as one button: the whole rectangle clicks, and
// the pointer over it lays the faint background under it.
class FilaBoto : public QAbstractButton {
    Q_OBJECT
public:
    FilaBoto(bool clar, QWidget *parent = nullptr);
    QHBoxLayout *capsa() const { return m_capsa; }
    // Adds a label that leaves the clicks to the row.
    void afegeix(QWidget *w, int estira = 0);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    bool m_clar;
    bool m_sobre = false;
    QHBoxLayout *m_capsa;
};

} // namespace PecesScripts
