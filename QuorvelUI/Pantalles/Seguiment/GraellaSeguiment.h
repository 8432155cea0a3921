#pragma once

// One group's cards on the tracking screen, drawn in one widget: four
// columns, 10 apart, only the cards in the damaged area painted, so that a
// list of hundreds scrolls and takes quotes without building a widget per
// card. The pointer over a card shows its remove button (own sections).

#include "Llistes/GrupSimbols.h"
#include "Llistes/ModelSeguiment.h"

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class Entorn;

class GraellaSeguiment : public QWidget {
    Q_OBJECT
public:
    static constexpr int columnes = 4;
    static constexpr double espai = 10;

    struct Dades {
        const QHash<QString, Cotitzacio> *cotitzacions = nullptr;
        const QMap<QString, MetriquesSeguiment> *metriques = nullptr;
    };

    GraellaSeguiment(const Entorn *entorn, GrupSimbols grup, Dades dades, QWidget *parent = nullptr);

    void setGrup(GrupSimbols grup);
    void setDades(Dades d);
    const GrupSimbols &grup() const { return m_grup; }
    // The quotes changed: repaint, without laying anything out again.
    void cotitzacionsCanviades();

    std::function<void(const QString &)> obre;
    std::function<void(const QString &)> treu; // own sections only

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Geometry, for the mouse and for tests.
    double altTargeta() const;
    QRectF rectTargeta(int i) const;
    QRectF rectTreu(int i) const;
    int targetaA(QPointF p) const;
    std::optional<int> sobre() const { return m_sobre; }
    // The texts a card shows: price, currency, pills.
    QString textPreu(int i) const;
    QStringList textsPastilles(int i) const;
    int targetesPintades() const { return m_pintades; }

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    bool event(QEvent *e) override;

private:
    void pintaTargeta(QPainter &p, int i, const QRectF &r);
    // The card without its price and pills: background, logo, names, sparkline.
    void pintaEstatica(QPainter &p, int i, const QRectF &r);
    // The card with its price and pills (no remove button).
    void pintaCapes(QPainter &p, int i, const QRectF &r);
    QImage logo(const FilaSimbol &f);
    std::optional<Cotitzacio> cotitzacio(const QString &s) const;
    std::optional<MetriquesSeguiment> metriques(const QString &s) const;

    const Entorn *m_entorn;
    GrupSimbols m_grup;
    Dades m_dades;
    std::optional<int> m_sobre;
    int m_pintades = 0;
    QHash<QString, QImage> m_logos;
    QHash<int, QPixmap> m_capes; // each card's unchanging layer
    QHash<int, std::pair<QString, QPixmap>> m_targetes; // whole cards, by their texts
    QSet<QString> m_logosDemanats;
};
