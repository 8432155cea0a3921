#pragma once

// The portfolio treemap of the today screen: one painted widget over the
// backend's layout (boxes in percent of the map), each box filled with the
// colour of today's move and labelled with what fits. The client lays out
// nothing: it scales, colours and chooses labels. Live prices reprice the
// boxes and repaint the one widget; nothing is rebuilt.
//
// Pointer: hover help by hit test, a click opens the box. Keyboard: arrows
// move between boxes, Return or Space opens. The map fades in when first
// shown, at once when the user asked for less motion.

#include "Fonaments/Moneda.h"
#include "Kit/EstilKit.h"
#include "Pantalles/FilaCartera.h"

#include <QHash>
#include <QList>
#include <QStaticText>

#include <functional>

class QVariantAnimation;

class MapaCartera : public WidgetKit {
    Q_OBJECT
public:
    explicit MapaCartera(const Entorn *entorn, QWidget *parent = nullptr);

    // The boxes, already repriced, in drawing order.
    void setPeces(const QList<PeçaMapaCartera> &peces, const Moneda &moneda);
    const QList<PeçaMapaCartera> &peces() const { return m_peces; }
    const Moneda &moneda() const { return m_moneda; }
    // A 4:3 map instead of 1.6:1.
    void setEstret(bool estret);
    bool estret() const { return m_estret; }
    void setReduitMoviment(bool si) { m_reduit = si; }
    // Called with a clicked (or keyed) box.
    std::function<void(const PeçaMapaCartera &)> alObrir;

    // Which labels a box of that size shows.
    struct Etiquetes {
        bool nom = false;
        bool pct = false;
        bool eur = false;
        bool operator==(const Etiquetes &) const = default;
    };
    static Etiquetes etiquetes(const PeçaMapaCartera &p, QSizeF mida);
    // The box's frame in a map of size `mida`.
    static QRectF rectPeca(const PeçaMapaCartera &p, QSizeF mida);
    // Its fill: the heat scale's colour, grey without a price today.
    static QColor fons(const PeçaMapaCartera &p, const Paleta &paleta);
    // Its name: "Efectiu" for cash.
    static QString nom(const PeçaMapaCartera &p);
    // Hover help and spoken label: name · weight [· change · money change].
    static QString ajuda(const PeçaMapaCartera &p, const Moneda &moneda, const QLocale &locale);

    // The map's rectangle inside the widget (the ratio kept).
    QRectF rectMapa() const;
    // The box under a point, or -1.
    qsizetype pecaA(QPointF p) const;
    // The box's rectangle in the widget's coordinates.
    QRectF rectEnWidget(qsizetype k) const;
    // Opens a box as a click on it would.
    void obre(qsizetype k);
    // Tells assistive technologies about the boxes (their set changed, or
    // the keyboard moved between them).
    static void registraAccessibilitat();
    qsizetype focus() const { return m_focus; }
    double opacitat() const { return m_opacitat; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    double ratio() const { return m_estret ? 4.0 / 3.0 : 1.6; }
    void mouFocus(int dx, int dy);
    void anunciaFocus();

    QList<PeçaMapaCartera> m_peces;
    Moneda m_moneda;
    bool m_estret = false;
    bool m_reduit = false;
    bool m_aparegut = false;
    double m_opacitat = 0;
    qsizetype m_focus = -1;
    QVariantAnimation *m_fosa = nullptr;
    // Laid-out labels by face and text.
    mutable QHash<QString, QStaticText> m_textos;
};
