#pragma once

// The commodities screen ("materies"): one sortable table per group of
// continuous futures, with price, unit, the day's change, returns over five
// horizons and the value of one whole contract; reloaded every two minutes.
// A row opens its future in the chart terminal.

#include "Kit/PantallaBase.h"
#include "Pantalles/Materies.h"

#include <QPointer>

#include <memory>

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
    friend class ContingutMateries;
    QWidget *grup(const GrupMateries &g, std::shared_ptr<QList<FuturMateria>> files);

    QPointer<NavegacioClosa> m_navegacio;
    const Entorn *m_entorn;
    PantallaBase<PantallaMateries> *m_carregador = nullptr;
};

// The content for one record. A newer record with the same groups and
// futures is shown in the tables that exist, which keep their order.
class ContingutMateries : public QWidget, public ContingutPantalla<PantallaMateries> {
    Q_OBJECT
public:
    ContingutMateries(MateriesView &vista, const PantallaMateries &r);
    bool actualitza(const PantallaMateries &r) override;

private:
    static QStringList forma(const PantallaMateries &r);

    PantallaMateries m_r;
    QList<std::shared_ptr<QList<FuturMateria>>> m_files;
    QList<TaulaSimple *> m_taules;
};
