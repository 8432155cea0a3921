#pragma once

// The all-portfolios sheet: every portfolio as a card on an adaptive grid,
// opened with a click, renamed or deleted from its footer or its context
// menu, and put in a new order by dragging a card's handle onto another
// card. The sheet loads its own record and never refreshes by itself.
//
// One action at a time: while an open, rename or delete runs, the buttons
// and drops are off. Reorders are saved so that the last one wins; the grid
// shows a new order at once and returns to the reply's when a save fails.
// Closing the sheet after any success reloads the portfolio screen.

#include "Client/DesaEnSerie.h"
#include "Kit/PantallaBase.h"
#include "Pantalles/PantallaCarteres.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

#include <QCoroTask>

#include <functional>
#include <optional>

class Entorn;
class NavegacioClosa;
class QuorvelAPI;
class TextKit;
class ContingutCarteres;

class CarteresView : public QDialog {
    Q_OBJECT
public:
    // `canviat` runs when the sheet goes away after any action succeeded.
    // `carrega` replaces the load of api/pantalla/carteres (benchmarks).
    using Carrega = std::function<QCoro::Task<PantallaCarteres>(CauPantalles::Politica)>;
    CarteresView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn,
        std::function<void()> canviat, QWidget *parent = nullptr, Carrega carrega = {});
    ~CarteresView() override;

    // The private type a dragged handle carries: the portfolio's id.
    static QString tipusArrossegat();

    PantallaBase<PantallaCarteres> *carregador() const { return m_carregador; }
    ContingutCarteres *contingut() const;
    const std::optional<QList<qint64>> &ordre() const { return m_ordre; }
    const std::optional<QString> &error() const { return m_error; }
    bool ocupat() const { return m_ocupat; }
    bool ambCanvis() const { return m_canvis; }
    // A reorder is being saved (or waits to be).
    bool desant() const { return m_desaOrdre.ocupat(); }
    QDialog *dialeg() const { return m_dialeg; }
    const Entorn *entorn() const { return m_entorn; }

    // The cards in display order.
    QList<TargetaCartera> ordenades(const PantallaCarteres &p) const;
    // Opens a portfolio: the active one only closes the sheet.
    void tria(const TargetaCartera &t);
    void demanaNom(const TargetaCartera &t);
    void demanaEsborrar(const TargetaCartera &t);
    // A drop of `text` on the card `sobre`; false when refused.
    bool deixa(const QString &text, qint64 sobre);

Q_SIGNALS:
    void estatCanviat();

protected:
    void done(int r) override;

private:
    using Crida = std::function<QCoro::Task<void>()>;
    void fes(Crida crida);
    QCoro::Task<void> corre(Crida crida, bool obre, qint64 id);
    void setOcupat(bool si);
    void posaError(std::exception_ptr e);
    void obreDialeg(QDialog *d);
    void refresca();

    QuorvelAPI &m_api;
    NavegacioClosa &m_navegacio;
    const Entorn *m_entorn;
    std::function<void()> m_canviat;
    PantallaBase<PantallaCarteres> *m_carregador;
    TextKit *m_textError;
    std::optional<QList<qint64>> m_ordre;
    std::optional<QString> m_error;
    bool m_ocupat = false;
    bool m_canvis = false;
    bool m_avisat = false;
    QPointer<QDialog> m_dialeg;
    DesaEnSerie<QList<qint64>> m_desaOrdre;
};

// The grid of cards, rebuilt in place for each record and local order.
class ContingutCarteres : public QWidget, public ContingutPantalla<PantallaCarteres> {
    Q_OBJECT
public:
    ContingutCarteres(CarteresView &full, const PantallaCarteres &p);
    bool actualitza(const PantallaCarteres &p) override;
    // Lays out the cards again (a new local order, a busy change).
    void refresca();
    const PantallaCarteres &registre() const { return m_p; }
    // The ids of the cards as shown.
    QList<qint64> mostrades() const;
    QWidget *targeta(qint64 id) const;
    QWidget *pista() const { return m_pista; }

private:
    CarteresView &m_full;
    PantallaCarteres m_p;
    QWidget *m_pista;
    QWidget *m_graella;
    QHash<qint64, QWidget *> m_targetes;
    QList<TargetaCartera> m_mostrades;
    bool m_construides = false;
    int m_nCards = -1;
};
