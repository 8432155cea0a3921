#pragma once

// Small pieces shared by the theme editor and picker: the chrome colours
// they take from the applied theme, a palette card and an advice chip.

#include "Kit/Paleta.h"
#include "Temes/Tema.h"
#include "Temes/TemaAplicada.h"

#include <QAbstractButton>
#include <QLabel>

class QPainter;

// The chrome of theme views: it follows only whether the applied theme's
// background is light.
struct CromTema {
    QColor tinta, tenue, linia, fons;
    explicit CromTema(const TemaAplicada &tema);
    // A widget palette in these colours.
    Paleta paleta(bool clar) const;
};

// Two miniature candles on a theme's background (the swatch of a palette
// card): 34 by 24 points.
void dibuixaMostraPaleta(QPainter &p, const QRectF &rect, const TemaColors &colors);

// A suggested palette as a card: its swatch, name and reason, outlined more
// strongly when it is the chosen one.
class TargetaPaleta : public QAbstractButton {
    Q_OBJECT
public:
    TargetaPaleta(PaletaTema paleta, CromTema crom, QWidget *parent = nullptr);
    const PaletaTema &paleta() const { return m_paleta; }
    void setTriada(bool triada);
    bool triada() const { return m_triada; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ample) const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    PaletaTema m_paleta;
    CromTema m_crom;
    QLabel *m_nom;
    QLabel *m_perQue;
    bool m_triada = false;
};

// One piece of advice: "avis" (warning), "consell" (suggestion) or "ok".
class XipConsell : public QLabel {
    Q_OBJECT
public:
    XipConsell(const QString &text, const QString &nivell, const CromTema &crom, QWidget *parent = nullptr);
    const QString &nivell() const { return m_nivell; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_nivell;
    QColor m_vora, m_fons;
};
