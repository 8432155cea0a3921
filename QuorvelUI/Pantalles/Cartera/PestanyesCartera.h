#pragma once

// The portfolio screen's distribution, returns and movements tabs. Each is
// built from the record and shows a newer record in place; a record whose
// part that the tab reads did not change leaves the tab as it is (the live
// ticks redraw the screen four times a second).

#include "Kit/EstilKit.h"
#include "Pantalles/PantallaCartera.h"

#include <QWidget>

class CarteraView;
class NavegacioClosa;
class TaulaSimple;
class QVBoxLayout;

// The four donuts: by platform, type, currency and sector.
class PestanyaDistribucio : public QWidget {
    Q_OBJECT
public:
    PestanyaDistribucio(const Entorn *entorn, QWidget *parent = nullptr);
    void mostra(const PantallaCartera &d);
    QWidget *graella() const { return m_graella; }

private:
    const Entorn *m_entorn;
    QWidget *m_graella;
    std::optional<std::pair<DistribucioCartera, Moneda>> m_mostrat;
};

// One two-sided bar per position: losses to the left of the centre line,
// gains to the right, each scaled by the largest absolute amount.
class BarresRendiment : public WidgetKit {
    Q_OBJECT
public:
    BarresRendiment(const Entorn *entorn, const QList<RendimentPosicio> &items, const Moneda &moneda,
        NavegacioClosa *navegacio, QWidget *parent = nullptr);

    // Each row's part of its half (|pnl| over the largest), 0 when all are 0.
    static QList<double> parts(const QList<RendimentPosicio> &items);
    // The amount text of a row.
    QString textImport(const RendimentPosicio &r) const;
    // Where row i draws, at the current width: its whole box, the loss and
    // gain rectangles (empty when not drawn) and the centre line.
    struct FilaPintada {
        QRectF fila, nom, barra, perdua, guany, centre, import;
    };
    FilaPintada fila(qsizetype i) const;
    qsizetype filaA(QPointF p) const;
    // A click on row i (a cash row opens nothing).
    void clica(qsizetype i);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    bool event(QEvent *e) override;

private:
    double alturaFila() const;
    QList<RendimentPosicio> m_items;
    QList<double> m_parts;
    Moneda m_moneda;
    NavegacioClosa *m_navegacio;
    QHash<QString, QImage> m_logos;
};

class PestanyaRendiment : public QWidget {
    Q_OBJECT
public:
    PestanyaRendiment(const Entorn *entorn, NavegacioClosa *navegacio, QWidget *parent = nullptr);
    void mostra(const PantallaCartera &d);
    BarresRendiment *barres() const { return m_barres; }

private:
    void construeix(const PantallaCartera &d);
    const Entorn *m_entorn;
    NavegacioClosa *m_navegacio;
    QVBoxLayout *m_columna;
    BarresRendiment *m_barres = nullptr;
    struct Llegit {
        QList<RendimentPosicio> items;
        Rendibilitat rend;
        GrafsCartera grafs;
        Moneda moneda;
        bool operator==(const Llegit &) const = default;
    };
    std::optional<Llegit> m_mostrat;
};

class PestanyaMoviments : public QWidget {
    Q_OBJECT
public:
    PestanyaMoviments(const Entorn *entorn, NavegacioClosa *navegacio, QWidget *parent = nullptr);
    void mostra(const PantallaCartera &d);
    TaulaSimple *taula() const { return m_taula; }
    QWidget *totals() const { return m_totals; }
    QString titol() const;
    const QList<OperacioCartera> &operacions() const { return m_operacions; }

private:
    const Entorn *m_entorn;
    NavegacioClosa *m_navegacio;
    QWidget *m_totals = nullptr;
    QWidget *m_ambOperacions;
    QWidget *m_buit;
    TextKit *m_titol;
    TaulaSimple *m_taula;
    QList<OperacioCartera> m_operacions;
    QList<std::pair<QString, QString>> m_textos; // quantity and price
    std::optional<std::pair<std::optional<Realitzat>, Moneda>> m_totalsMostrats;
    QVBoxLayout *m_columna;
};
