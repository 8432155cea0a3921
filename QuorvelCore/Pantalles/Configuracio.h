#pragma once

// The replies of the settings actions.

#include "Calaix/Calaix.h"
#include "Fonaments/Descodifica.h"
#include "Pantalles/LimitsCartera.h"
#include "Pantalles/PantallaConfiguracio.h"

#include <QList>
#include <QString>

#include <optional>

// The common reply of the settings saves. Every key is optional, but a
// present key of another type fails the reply (and with it the action). The
// screen reads none of it: it reloads its record after a success; the client
// reads only the two test results.
struct RespostaConfig {
    std::optional<bool> ok;
    std::optional<QString> idioma;
    std::optional<QString> moneda;
    std::optional<QString> pwaInici;
    std::optional<QList<Tolerant<Connector>>> connectorsCrus;
    std::optional<QList<Tolerant<Moneder>>> monedersCrus;
    std::optional<QString> estat; // the last connector test
    std::optional<bool> teClau;
    std::optional<LimitsCartera> limits;
    std::optional<bool> avisosActius;
    std::optional<QString> avisosChat;
    std::optional<QString> avisosEstat; // the last alert-channel test
    std::optional<bool> tradeActiu;
    std::optional<double> sostre;
    std::optional<CarteraBreu> cartera;

    bool operator==(const RespostaConfig &) const = default;
    static RespostaConfig descodifica(const Lector &l)
    {
        return {l.opcional<bool>("ok"), l.opcional<QString>("idioma"), l.opcional<QString>("moneda"),
            l.opcional<QString>("pwa_inici"), l.opcional<QList<Tolerant<Connector>>>("connectors"),
            l.opcional<QList<Tolerant<Moneder>>>("moneders"), l.opcional<QString>("estat"),
            l.opcional<bool>("te_clau"), l.opcional<LimitsCartera>("limits"), l.opcional<bool>("avisos_actius"),
            l.opcional<QString>("avisos_chat"), l.opcional<QString>("avisos_estat"),
            l.opcional<bool>("trade_actiu"), l.opcional<double>("sostre"), l.opcional<CarteraBreu>("cartera")};
    }
};

// The user's invitation to the phone app's beta.
struct BetaIOS {
    QString estat; // "pendent" (asked) or "convidat" (invited)
    QString correu;
    bool operator==(const BetaIOS &) const = default;
    static BetaIOS descodifica(const Lector &l) { return {l.requerit<QString>("estat"), l.requerit<QString>("correu")}; }
};
