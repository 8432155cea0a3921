#pragma once

// The today screen: the day of the user's portfolio. One loader over the
// today record (reloaded every 60 s), one live view model subscribed to the
// record's symbols after each network load, and one content that is built
// once per record shape and repriced in place on every published batch of
// ticks (totals, cards, treemap, badge), never rebuilt for a tick.

#include "Directe/DirecteVM.h"
#include "Kit/PantallaBase.h"
#include "Pantalles/Avui.h"

#include <QWidget>

class Entorn;
class NavegacioClosa;
class QuorvelAPI;
class ContingutAvui;

class AvuiView : public QWidget {
    Q_OBJECT
public:
    // `config` points the live prices elsewhere (tests, the demo's simulators).
    AvuiView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent = nullptr,
        ConfigDirecte config = ConfigDirecte::perDefecte());
    ~AvuiView() override;

    PantallaBase<PantallaAvui> *carregador() const { return m_carregador; }
    DirecteVM &directe() { return *m_directe; }
    ContingutAvui *contingut() const;
    NavegacioClosa &navegacio() const { return m_navegacio; }
    const Entorn *entorn() const { return m_entorn; }
    // The narrow layout: a 4:3 treemap.
    bool estret() const { return m_estret; }
    void setEstret(bool si) { m_estret = si; }
    // The user's reduce-motion setting, read once per view.
    bool reduitMoviment() const { return m_reduit; }

protected:
    void hideEvent(QHideEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void alCarregar(const PantallaAvui &p);

    QuorvelAPI &m_api;
    NavegacioClosa &m_navegacio;
    const Entorn *m_entorn;
    DirecteVM *m_directe;
    PantallaBase<PantallaAvui> *m_carregador = nullptr;
    bool m_estret = false;
    bool m_reduit = false;
    bool m_pausat = false;
};

// Whether the desktop asks for less motion (GNOME's "enable-animations"
// through the settings portal); false when nobody answers.
bool movimentReduitDelSistema();
