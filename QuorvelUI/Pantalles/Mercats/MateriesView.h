#pragma once

// The commodities screen ("materies"): one sortable table per group of
// continuous futures, with price, unit, the day's change, returns over five
// horizons and the value of one whole contract; reloaded every two minutes.
// A row opens its future in the chart terminal.

#include "Kit/PantallaBase.h"
#include "Pantalles/Materies.h"

#include <QPointer>

class Entorn;
class NavegacioClosa;
class QuorvelAPI;
class TaulaSimple;

class MateriesView : public QWidget {
    Q_OBJECT
public:
    MateriesView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent = nullptr);

    PantallaBase<PantallaMateries> *carregador() const { return m_carregador; }
    // The table of each group shown, in order.
    QList<TaulaSimple *> taules() const;

private:
    QWidget *contingut(const PantallaMateries &r);
    QWidget *grup(const GrupMateries &g);

    QPointer<NavegacioClosa> m_navegacio;
    const Entorn *m_entorn;
    PantallaBase<PantallaMateries> *m_carregador = nullptr;
};
