#pragma once

// The home screen: the markets around the user on one page. One loader over
// the home record (reloaded every 60 s), one live view model subscribed to
// the first 45 tiles after each network load; each publication redraws the
// tiles, the movers and the badge in place.

#include "Directe/DirecteVM.h"
#include "Kit/PantallaBase.h"
#include "Pantalles/Inici.h"

#include <QWidget>

class Entorn;
class NavegacioClosa;
class QuorvelAPI;
class ContingutInici;

class IniciView : public QWidget {
    Q_OBJECT
public:
    IniciView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent = nullptr,
        ConfigDirecte config = ConfigDirecte::perDefecte());
    ~IniciView() override;

    PantallaBase<PantallaInici> *carregador() const { return m_carregador; }
    DirecteVM &directe() { return *m_directe; }
    ContingutInici *contingut() const;
    NavegacioClosa &navegacio() const { return m_navegacio; }
    const Entorn *entorn() const { return m_entorn; }

    // The period of the tiles' change ("inici-periode": dia, setmana, mes, any).
    static QString periode();
    void setPeriode(const QString &p);

Q_SIGNALS:
    void periodeCanviat();

protected:
    void hideEvent(QHideEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void alCarregar(const PantallaInici &p);

    QuorvelAPI &m_api;
    NavegacioClosa &m_navegacio;
    const Entorn *m_entorn;
    DirecteVM *m_directe;
    PantallaBase<PantallaInici> *m_carregador = nullptr;
    bool m_pausat = false;
};
