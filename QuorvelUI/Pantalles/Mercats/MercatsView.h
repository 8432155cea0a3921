#pragma once

// The markets overview ("mercats"): the day's reference quotes as cards, the
// world's indices region by region as tiles in the colour of their change,
// the S&P 500 from inside (risers, fallers, the largest, the sectors) and
// the sheet of an index's components. Quotes and tiles follow live prices.

#include "Directe/ConfigDirecte.h"
#include "Directe/DirecteVM.h"
#include "Kit/EstilKit.h"
#include "Kit/PantallaBase.h"
#include "Pantalles/PantallaMercats.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>

class NavegacioClosa;
class QuorvelAPI;
class TaulaParam;

// A button-like surface of the overview: a rounded background, a hover
// fill (rows) or outline (tiles), the pointing hand, a click.
class BotoRessalt : public WidgetKit {
    Q_OBJECT
public:
    BotoRessalt(const Entorn *entorn, bool fila, std::function<void()> accio, QWidget *parent = nullptr);
    void setFons(const QColor &fons);
    bool sobre() const { return m_sobre; }
    void clica();

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    bool m_fila;
    std::function<void()> m_accio;
    QColor m_fons;
    bool m_sobre = false;
    bool m_premut = false;
};

// The components of one index, as a sheet over the overview.
class ComponentsView : public QDialog {
    Q_OBJECT
public:
    ComponentsView(QuorvelAPI &api, const QString &index, NavegacioClosa &navegacio, const Entorn *entorn,
        QWidget *parent = nullptr);
    PantallaBase<PantallaComponents> *carregador() const { return m_carregador; }
    TaulaParam *taula() const;
    // The row action: the security sheet of that ticker, and this sheet closes.
    void obreFila(qsizetype fila);

private:
    QPointer<NavegacioClosa> m_navegacio;
    PantallaBase<PantallaComponents> *m_carregador;
    QList<ValorMercat> m_files;
};

class MercatsView : public QWidget {
    Q_OBJECT
public:
    MercatsView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent = nullptr,
        ConfigDirecte config = ConfigDirecte::perDefecte());
    ~MercatsView() override;

    PantallaBase<PantallaMercats> *carregador() const { return m_carregador; }
    DirecteVM &directe() { return m_directe; }
    const std::optional<QString> &indexObert() const { return m_indexObert; }
    ComponentsView *components() const { return m_components; }

    // The symbols subscribed for a record: references, then every region's
    // indices, each once.
    static QHash<QString, QString> parells(const PantallaMercats &r);

    // The actions of the page.
    void obreIndex(const QString &index);
    void obreTerminal(const QString &simbol);
    void obreValor(const QString &ticker);
    void obreSector(const QString &sector);

private:
    QWidget *contingut(const PantallaMercats &r);
    void enTics();

    QuorvelAPI &m_api;
    QPointer<NavegacioClosa> m_navegacio;
    const Entorn *m_entorn;
    DirecteVM m_directe;
    PantallaBase<PantallaMercats> *m_carregador = nullptr;
    std::optional<QString> m_indexObert;
    QPointer<ComponentsView> m_components;
    // What follows live prices: by symbol, the redraw of each card or tile.
    QList<std::pair<QString, std::function<void(const Tic *)>>> m_vius;
};
