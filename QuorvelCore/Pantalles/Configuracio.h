#pragma once

// Records of the settings screen that the client exchanges.

#include "Fonaments/Descodifica.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The common reply of the settings saves. Every key is optional, but a
// present key of another type fails the reply; the settings screen reads the
// whole object, the client only the two test results.
struct RespostaConfig {
    QJsonObject dades;
    std::optional<QString> estat; // the last connector test
    std::optional<QString> avisosEstat; // the last alert-channel test
    bool operator==(const RespostaConfig &) const = default;
    static RespostaConfig descodifica(const Lector &l)
    {
        return {l.objecte(), l.opcional<QString>("estat"), l.opcional<QString>("avisos_estat")};
    }
};

// The user's invitation to the phone app's beta.
struct BetaIOS {
    QString estat; // "pendent" (asked) or "convidat" (invited)
    QString correu;
    bool operator==(const BetaIOS &) const = default;
    static BetaIOS descodifica(const Lector &l) { return {l.requerit<QString>("estat"), l.requerit<QString>("correu")}; }
};
