#pragma once

// The page of the today screen for one record: header, KPI cards, alert
// chips, treemap, what comes, dividends, freshness and the settings hint;
// or the empty state. Ticks reprice a copy of the record and set texts in
// place.

#include "Fonaments/Tic.h"
#include "Kit/PantallaBase.h"
#include "Pantalles/Avui.h"

#include <QHash>

#include <QList>
#include <QPointer>
#include <QWidget>

class AvuiView;
class TargetaKPI;
class MapaCartera;
class Frescor;
class RetolDirecte;
class PuntFrescor;
class QLabel;
class QVBoxLayout;

class ContingutAvui : public QWidget, public ContingutPantalla<PantallaAvui> {
    Q_OBJECT
public:
    ContingutAvui(AvuiView &vista, const PantallaAvui &p, QWidget *parent = nullptr);

    bool actualitza(const PantallaAvui &p) override;
    // The record as shown: the loaded one repriced with the current ticks.
    const PantallaAvui &mostrat() const { return m_mostrat; }
    QList<TargetaKPI *> targetes() const { return m_kpis; }
    // The cards' values as shown, in order.
    QStringList valorsKpi() const;
    MapaCartera *mapa() const { return m_mapa; }
    Frescor *frescor() const { return m_frescor; }
    // The chips' texts, in order, as shown.
    QStringList textosXips() const;
    bool totsElsAvisos() const { return m_tots; }
    void mostraTotsElsAvisos();
    // Reprices the shown record with these ticks and sets the widgets.
    void repricia(const QHash<QString, Tic> &tics);

private:
    void construeix();
    void construeixXips();
    void refrescaRetol();
    QWidget *queVe();
    QWidget *dividends();
    // Puts `nou` where `vell` is in the page and drops `vell`.
    QWidget *substitueix(QWidget *vell, QWidget *nou);

    AvuiView &m_vista;
    PantallaAvui m_p;
    PantallaAvui m_mostrat;
    bool m_tots = false;
    QVBoxLayout *m_cos = nullptr;
    QList<TargetaKPI *> m_kpis;
    QWidget *m_xips = nullptr;
    QPointer<QWidget> m_xipsCos;
    QWidget *m_queVe = nullptr;
    QWidget *m_dividends = nullptr;
    MapaCartera *m_mapa = nullptr;
    Frescor *m_frescor = nullptr;
    RetolDirecte *m_retol = nullptr;
    QLabel *m_edat = nullptr;
    PuntFrescor *m_punt = nullptr;
};
