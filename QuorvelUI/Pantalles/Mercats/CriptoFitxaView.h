#pragma once

// The sheet of one crypto-asset: a header with its name, rank, a way to its
// chart and a close button, then its blocks: key figures led by a live
// price, a middle content of the caller's, the figure blocks (day range,
// supply, market, history, community, networks), its monthly returns, its
// categories, links, description and source. The blocks are also embedded
// elsewhere with a middle content of their own.

#include "Directe/ConfigDirecte.h"
#include "Directe/DirecteVM.h"
#include "Kit/EstilKit.h"
#include "Kit/PantallaBase.h"
#include "Pantalles/CriptoFitxa.h"

#include <QDialog>
#include <QPointer>

class NavegacioClosa;
class QuorvelAPI;
class TargetaKPI;

// The range bar: a marker on a red-to-green track (`marca`), or a share of
// the track filled from its leading edge in `color`.
class BarraMesura : public WidgetKit {
    Q_OBJECT
public:
    BarraMesura(const Entorn *entorn, double fraccio, bool marca, const QColor &color, QWidget *parent = nullptr);
    double fraccio() const { return m_fraccio; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(40, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    double m_fraccio;
    bool m_marca;
    QColor m_color;
};

class BlocsCripto : public WidgetKit {
    Q_OBJECT
public:
    // `mig` (may be null) goes between the key figures and the blocks.
    BlocsCripto(QuorvelAPI &api, const FitxaCripto &m, QWidget *mig, const Entorn *entorn,
        NavegacioClosa *navegacio = nullptr, QWidget *parent = nullptr,
        ConfigDirecte config = ConfigDirecte::perDefecte());
    ~BlocsCripto() override;

    const FitxaCripto &fitxa() const { return m_m; }
    DirecteVM &directe() { return m_directe; }
    // The price card's lines as shown (title, value, change, detail).
    QStringList targetaPreu() const;
    // The community line of a vote share.
    QString textComunitat(double sentiment) const;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    QWidget *blocs();
    void posaTargetaPreu();

    FitxaCripto m_m;
    DirecteVM m_directe;
    QWidget *m_llocPreu = nullptr;
    TargetaKPI *m_preu = nullptr;
};

class CriptoFitxaView : public QDialog {
    Q_OBJECT
public:
    CriptoFitxaView(QuorvelAPI &api, const QString &simbol, NavegacioClosa &navegacio, const Entorn *entorn,
        QWidget *parent = nullptr, ConfigDirecte config = ConfigDirecte::perDefecte());

    const QString &simbol() const { return m_simbol; }
    PantallaBase<PantallaCriptoFitxa> *carregador() const { return m_carregador; }
    BlocsCripto *blocs() const;
    // The header's chart button: the terminal on the coin's pair against
    // USDT, and the sheet closes.
    void obreGrafic();

private:
    QString m_simbol;
    QPointer<NavegacioClosa> m_navegacio;
    PantallaBase<PantallaCriptoFitxa> *m_carregador;
    std::optional<FitxaCripto> m_m;
};

// The one way in from other screens: opens the sheet of `simbol` over
// `pare`, window-modal, and returns it (it deletes itself when closed).
QDialog *obreFitxaCripto(
    QWidget *pare, QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, const QString &simbol);
