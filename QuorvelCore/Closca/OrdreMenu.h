#pragma once

// The one shared store of the user's order of the sidebar: kept in the
// settings store under "menu.ordre" and on the backend, whose copy wins at
// start unless the user has already changed the order meanwhile.

#include "Client/DesaEnSerie.h"
#include "Closca/RegistrePantalles.h"

#include <QObject>

#include <optional>
#include <utility>

class QuorvelAPI;

class OrdreMenu : public QObject {
    Q_OBJECT
public:
    using Ordre = std::optional<QList<OrdreGrup>>;
    static inline const QString clau = QStringLiteral("menu.ordre");

    static OrdreMenu &shared();
    // Reads the stored order; data that does not decode gives the registry
    // order (and is left in place).
    explicit OrdreMenu(QObject *parent = nullptr);

    // nil: the registry order.
    const Ordre &ordre() const { return m_ordre; }

    // Adopts a new order and saves it on the backend. Saves run one at a
    // time, and only the newest waiting one is sent next; one whose client
    // is destroyed before its turn is dropped (the order stays stored here).
    void desa(Ordre ordre, QuorvelAPI &api);
    // Adopts the backend's order (none: back to the registry order). A
    // failure changes nothing; so does a reply to a load that began while a
    // save was running or that arrives after the user changed the order:
    // that order is already on its way to the backend.
    QCoro::Task<void> carrega(QuorvelAPI &api);

Q_SIGNALS:
    void ordreCanviat();

private:
    void posa(Ordre ordre);

    // A queued save with the client it goes through; the client may be
    // rebuilt (log-out, a change of language) before the save's turn comes.
    struct Desada {
        Ordre ordre;
        QuorvelAPI *api = nullptr;
        std::weak_ptr<const void> vida;
    };

    Ordre m_ordre;
    DesaEnSerie<Desada> m_desa;
};
