#pragma once

// The detail of one concentration alert of the portfolio, shown over the
// current screen: what it is about, its value and weight against the user's
// limit, the weight over the last year, the holdings behind it and, when it
// is over the limit, how much would have to go.
//
// The kind and key are handed to the backend as they came; the view is built
// anew for every pair, so each pair has its own load.

#include "Kit/PantallaBase.h"
#include "Pantalles/Idoneitat.h"

#include <QWidget>

class Entorn;
class NavegacioClosa;
class QuorvelAPI;
class TaulaSimple;

class RiscView : public QWidget {
    Q_OBJECT
public:
    RiscView(QuorvelAPI &api, const QString &mena, const QString &clau, NavegacioClosa &navegacio,
        const Entorn *entorn, QWidget *parent = nullptr);
    PantallaBase<PantallaRisc> *carregador() const { return m_carregador; }
    const QString &mena() const { return m_mena; }
    const QString &clau() const { return m_clau; }

private:
    QString m_mena;
    QString m_clau;
    PantallaBase<PantallaRisc> *m_carregador;
};

class ContingutRisc : public QWidget, public ContingutPantalla<PantallaRisc> {
    Q_OBJECT
public:
    ContingutRisc(
        const PantallaRisc &p, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent = nullptr);
    bool actualitza(const PantallaRisc &p) override;
    TaulaSimple *taula() const { return m_taula; }
    const PantallaRisc &registre() const { return m_p; }
    // A click on a row (what the table does).
    void clicaFila(qsizetype fila);

private:
    void construeix();

    PantallaRisc m_p;
    NavegacioClosa &m_navegacio;
    const Entorn *m_entorn;
    TaulaSimple *m_taula = nullptr;
};
