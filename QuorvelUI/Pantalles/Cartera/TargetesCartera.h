#pragma once

// The cards layout (one section per platform: a summary card and one card
// per position, cash tiles, futures cards) and the columns layout (one
// column per platform). Cards and column rows are painted: one widget per
// grid or column body, however many positions there are.

#include "Kit/Cela.h"
#include "Kit/EstilKit.h"
#include "Pantalles/Cartera/DisposicionsCartera.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QPointer>
#include <QRegion>

#include <functional>
#include <optional>
#include <utility>

class QScrollArea;
class QHBoxLayout;
class QVBoxLayout;

// What one painted card shows.
struct TargetaPintadaCartera {
    enum class Mena { posicio, resum, efectiu, futur };
    Mena mena = Mena::posicio;
    QString clau; // identity within its grid
    QString logo, inicial, titol;
    QString insignia; // "Resum", or the side of a futures position
    QColor colorInsignia;
    QString linia, valor;
    QColor colorValor;
    QString guany;
    QColor colorGuany;
    QList<double> espurna;
    std::optional<bool> puja;
    QStringList franja;
    QString ajudaFranja;
    QList<XipCela> nivells;
    QString peu;
    std::optional<double> barra; // 0…1; absent: a clear spacer
    QString ajuda;
    bool clicable = false;
    // Cash tiles.
    QString sota, pnlEfectiu;
    QColor colorPnl;
    bool operator==(const TargetaPintadaCartera &) const = default;
};

// A grid of painted cards: columns = max(1, ⌊(W + gap) / (min + gap)⌋).
// Arrows move the focus, Return opens the focused card. Tab and Shift+Tab
// go through the grid's focus stops (the cards that open something and the
// chips that have help to show) before leaving it; Space or Return acts on
// the stop: opens the card, or shows the chip's help.
class GraellaTargetes : public WidgetKit {
    Q_OBJECT
public:
    GraellaTargetes(
        const Entorn *entorn, double minim, double espai, bool efectiu, QWidget *parent = nullptr);
    void setTargetes(QList<TargetaPintadaCartera> t);
    const QList<TargetaPintadaCartera> &targetes() const { return m_targetes; }
    int columnes() const;
    double alturaTargeta() const;
    QRectF rectDe(qsizetype i) const;
    qsizetype targetaA(QPointF p) const;
    QString ajudaA(QPointF p) const;
    qsizetype actual() const { return m_actual; }
    // The focused chip of the current card, or -1 for the card itself.
    qsizetype xipActual() const { return m_xip; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void clicada(qsizetype i);

protected:
    void paintEvent(QPaintEvent *e) override;
    bool event(QEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    bool focusNextPrevChild(bool seguent) override;

private:
    // A focus stop: a card, and one of its chips or -1 for the card.
    using Parada = std::pair<qsizetype, qsizetype>;
    QList<Parada> parades() const;
    void vesA(Parada p);
    void actua();
    void pinta(QPainter &p, const TargetaPintadaCartera &t, const QRectF &r, bool focus, qsizetype xip,
        const QRegion &regio) const;
    // What must be repainted of a card shown as `a` to show `b`.
    QRegion zonesCanviades(const TargetaPintadaCartera &a, const TargetaPintadaCartera &b, const QRectF &r) const;
    // The card's logo cut round, once loaded; null while it loads or when
    // it cannot (the initial is drawn instead).
    QImage logoDe(const QString &ref) const;
    QList<QRectF> rectsXips(const TargetaPintadaCartera &t, const QRectF &r) const;

    QList<TargetaPintadaCartera> m_targetes;
    double m_minim, m_espai;
    bool m_efectiu;
    qsizetype m_actual = -1;
    qsizetype m_xip = -1;
    mutable QHash<QString, QImage> m_logos;
    mutable QSet<QString> m_logosDemanats, m_logosFallits;
};

class TargetesCartera : public DisposicioCartera {
    Q_OBJECT
public:
    TargetesCartera(CarteraView &v, QWidget *parent = nullptr);
    bool mostra(const PantallaCartera &d) override;
    // The grids shown, by platform (positions) and by platform + "|efectiu".
    GraellaTargetes *graella(const QString &clau) const { return m_graelles.value(clau); }
    QStringList seccions() const { return m_seccions; }

private:
    void construeix(const PantallaCartera &d);
    QString estructura(const PantallaCartera &d) const;

    CarteraView &m_v;
    PantallaCartera m_d;
    QString m_estructura;
    QStringList m_seccions;
    QHash<QString, GraellaTargetes *> m_graelles;
    QVBoxLayout *m_l;
    // Where each position was last shown, by row id: its row in m_d and its
    // card in its platform's grid.
    QHash<qint64, std::pair<qsizetype, qsizetype>> m_llocs;
    QString m_idiomaFetes;
};

// One platform's column body: its rows painted.
class CosColumna;

class ColumnesCartera : public DisposicioCartera {
    Q_OBJECT
public:
    ColumnesCartera(CarteraView &v, QWidget *parent = nullptr);
    bool mostra(const PantallaCartera &d) override;
    QStringList columnes() const { return m_noms; }
    CosColumna *cos(const QString &plataforma) const;
    QScrollArea *franja() const { return m_franja; }

private:
    void construeix(const PantallaCartera &d);

    CarteraView &m_v;
    PantallaCartera m_d;
    QStringList m_noms;
    QString m_ordreConstruit;
    QScrollArea *m_franja;
    QWidget *m_fila;
    QHBoxLayout *m_columnes;
    QWidget *m_pista;
    QWidget *m_ordre;
    QList<QWidget *> m_widgetsColumnes;
};
