#pragma once

// The content of the portfolio screen: header line, KPI cards, alert chips,
// tab chips and the selected tab; in the positions tab the layout switch,
// the live badge and one of the three layouts. It keeps the backend's
// record and the repriced one, reprices once per batch of ticks and hands
// the result to the widgets that exist.

#include "Kit/PantallaBase.h"
#include "Pantalles/PantallaCartera.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class CarteraView;
class CapcaleraCartera;
class EstatBuitCartera;
class TargetaKPI;
class TextKit;
class QVBoxLayout;
#include "Kit/Xips.h"

// What every layout of the positions tab does with a new record.
class DisposicioCartera : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Shows `d` in place; false when it must be built again.
    virtual bool mostra(const PantallaCartera &d) = 0;
};

class ContingutCartera : public QWidget, public ContingutPantalla<PantallaCartera> {
    Q_OBJECT
public:
    ContingutCartera(CarteraView &vista, const PantallaCartera &p, std::function<void()> recarrega);
    bool actualitza(const PantallaCartera &r) override;

    const PantallaCartera &registre() const { return m_p; }
    const PantallaCartera &repricat() const { return m_d; }
    // Reprices from the ticks held now and updates the widgets.
    void repricia();
    DisposicioCartera *disposicio() const { return m_disposicio; }
    QWidget *avisos() const { return m_avisos; }
    QWidget *pestanyes() const { return m_pestanyes; }
    CapcaleraCartera *capcalera() const { return m_capcalera; }
    EstatBuitCartera *estatBuit() const;
    // The distribution, returns or movements tab while it is shown.
    QWidget *pestanyaAltra() const { return m_pestanyaAltra; }
    QWidget *capcaleraPosicions() const { return m_capPosicions; }
    QList<TargetaKPI *> kpis() const { return m_kpis; }
    RetolDirecte *retol() const { return m_retol; }
    // Reprices done so far (one per batch and per record).
    qint64 repricades() const { return m_repricades; }

private:
    void refresca();
    void refrescaKpis();
    void refrescaAvisos();
    void construeixPestanyes();
    void construeixCos();
    void refrescaRetol();

    CarteraView &m_vista;
    std::function<void()> m_recarrega;
    PantallaCartera m_p; // as the backend sent it
    PantallaCartera m_d; // repriced
    qint64 m_repricades = 0;
    bool m_totsElsAvisos = false;
    QList<AlertaCartera> m_avisosMostrats;
    int m_nAvisosMostrats = -1;

    CapcaleraCartera *m_capcalera = nullptr;
    QPointer<QWidget> m_estatBuit;
    QList<TargetaKPI *> m_kpis;
    QWidget *m_avisos = nullptr;
    QWidget *m_pestanyes = nullptr;
    QVBoxLayout *m_cos = nullptr;
    QPointer<QWidget> m_capPosicions;
    QPointer<QWidget> m_buit;
    QPointer<RetolDirecte> m_retol;
    QPointer<DisposicioCartera> m_disposicio;
    QPointer<QWidget> m_pestanyaAltra;
    QString m_vistaConstruida, m_pestanyaConstruida;
};
