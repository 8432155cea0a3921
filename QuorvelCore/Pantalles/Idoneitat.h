#pragma once

// Records of the suitability and risk family that the client exchanges: the
// investor profile, the advisor's justification, one position as entered by
// hand and the acknowledgements of the portfolio actions.

#include "Fonaments/Descodifica.h"
#include "Pantalles/RegistreOpac.h"

#include <QJsonObject>
#include <QString>

#include <optional>

using PantallaPerfil = RegistreOpac<struct EtiquetaPantallaPerfil>;
using RespostaJustificacio = RegistreOpac<struct EtiquetaRespostaJustificacio>;

// One position as the position form saves it.
struct PeticioPosicio {
    std::optional<qint64> id; // absent for a new position
    QString platform;
    QString ticker;
    QString label;
    double quantity = 0;
    double avgPrice = 0;
    QString currency;
    QString assetType;
    bool tokenized = false;
    QString isin;
    QString costCurrency;
    bool operator==(const PeticioPosicio &) const = default;
    // Every field but `id` is always written; `id` only when present.
    QJsonObject json() const;
};

// {"ok", "id"}: the number of a saved position or a new portfolio.
struct RespostaId {
    bool ok = false;
    std::optional<qint64> id;
    bool operator==(const RespostaId &) const = default;
    static RespostaId descodifica(const Lector &l) { return {l.requerit<bool>("ok"), l.opcional<qint64>("id")}; }
};

// {"ok", "cartera_id"}: the active portfolio was chosen.
struct RespostaCartera {
    bool ok = false;
    std::optional<qint64> carteraId;
    bool operator==(const RespostaCartera &) const = default;
    static RespostaCartera descodifica(const Lector &l)
    {
        return {l.requerit<bool>("ok"), l.opcional<qint64>("cartera_id")};
    }
};

// {"ok", "esborrada"}: whether a portfolio was deleted.
struct RespostaEsborrada {
    bool ok = false;
    bool esborrada = false;
    bool operator==(const RespostaEsborrada &) const = default;
    static RespostaEsborrada descodifica(const Lector &l)
    {
        return {l.requerit<bool>("ok"), l.requerit<bool>("esborrada")};
    }
};
