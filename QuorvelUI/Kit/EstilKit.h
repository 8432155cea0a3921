#pragma once

// What every widget of the kit shares: the environment it draws with (the
// application palette and the scaled screen fonts, through the one Entorn
// handed down by its parent), a few fixed colours, and the small drawing
// vocabulary of the screen charts and badges (lines, gradient areas, dashed
// rules, ringed dots, floating labels, texts that shrink before they are
// cut).

#include "Kit/Entorn.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QPolygonF>
#include <QString>
#include <QWidget>

class QPainter;

namespace EstilKit {

// The nearest equivalents of the system colours the screens name.
QColor accent();
QColor taronja();
QColor porpra();
QColor gris();
QColor groc();
// The four colours of the line chart's series, by series number.
QColor paletaLinia(qsizetype k);

// A screen font through the environment (unscaled without one).
QFont lletra(const Entorn *entorn, double punts, QFont::Weight pes = QFont::Normal,
    DissenyLletra disseny = DissenyLletra::perDefecte);

QColor ambOpacitat(QColor c, double opacitat);

// A text for a button or menu entry shown as written: "&" would otherwise
// mark a keyboard shortcut and vanish.
QString textLiteral(QString text);

// ---- drawing vocabulary ----

void linia(QPainter &p, const QPolygonF &punts, const QColor &color, double gruix);
// The area under a polyline down to `baseY`, faded from `color` at
// `opacitatDalt` on `dalt` to transparent on `baix`.
void areaDegradada(QPainter &p, const QPolygonF &punts, double baseY, const QColor &color, double opacitatDalt,
    double dalt, double baix);
void reglaDiscontinua(QPainter &p, QPointF a, QPointF b, const QColor &color, double gruix, double tram);
void puntAmbVora(QPainter &p, QPointF centre, double diametre, const QColor &color);
// A rounded panel with a soft shadow, behind a floating label.
void panellFlotant(QPainter &p, const QRectF &r, const QColor &fons);
// A text on one line in `r`: the font shrinks down to `minim` of its size to
// fit, then the text is cut at its end.
void textAjustat(QPainter &p, const QRectF &r, const QString &text, QFont font, double minim,
    Qt::Alignment alineacio);

} // namespace EstilKit

// The base of the kit's widgets: keeps the environment and redraws when its
// palette or text size changes.
class WidgetKit : public QWidget {
    Q_OBJECT
public:
    explicit WidgetKit(const Entorn *entorn, QWidget *parent = nullptr);

    const Entorn *entorn() const { return m_entorn; }
    const Paleta &paleta() const { return Entorn::paletaDe(m_entorn); }
    QFont lletra(double punts, QFont::Weight pes = QFont::Normal,
        DissenyLletra disseny = DissenyLletra::perDefecte) const
    {
        return EstilKit::lletra(m_entorn, punts, pes, disseny);
    }

protected:
    // Called after a change of palette or text size; by default a new
    // geometry and a redraw.
    virtual void entornCanviat();

private:
    QPointer<const Entorn> m_entorn;
};

// A text drawn by the kit: one line, plain (never read as rich text),
// shrinking to a minimum scale before it is cut; or wrapped over lines.
class TextKit : public WidgetKit {
    Q_OBJECT
public:
    enum class To { tinta, tenue, propi };

    TextKit(const Entorn *entorn, const QString &text, double punts, QFont::Weight pes = QFont::Normal,
        QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    void setColor(const QColor &color); // its own colour
    void setTo(To to);
    void setMinim(double minim); // smallest scale before the cut (1: none)
    void setMajuscules(bool majuscules, double espaiat = 0);
    void setCursiva(bool cursiva);
    void setDisseny(DissenyLletra disseny);
    void setAlineacio(Qt::Alignment a);
    void setMultilinia(bool multilinia);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_multilinia; }
    int heightForWidth(int w) const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QFont font() const;
    QString mostrat() const;

    QString m_text;
    double m_punts;
    QFont::Weight m_pes;
    QColor m_color;
    To m_to = To::tinta;
    double m_minim = 1;
    bool m_majuscules = false;
    double m_espaiat = 0;
    bool m_cursiva = false;
    DissenyLletra m_disseny = DissenyLletra::perDefecte;
    Qt::Alignment m_alineacio = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_multilinia = false;
};
