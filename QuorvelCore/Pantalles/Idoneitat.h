#pragma once

// Records of the suitability and risk family: the investor profile with its
// test, the advisor's report of the active portfolio, the detail of one
// concentration alert, one position as entered by hand and the
// acknowledgements of the portfolio actions.
//
// The backend owns the test, its scores, the report and every risk figure:
// these records only carry what it sends. The questions, their options and
// the replies are read strictly; the history, the report's rows and the
// holdings of a risk detail row by row.

#include "Fonaments/Descodifica.h"
#include "Fonaments/Moneda.h"
#include "Fonaments/SerieDates.h"
#include "Pantalles/FilaCartera.h"
#include "Pantalles/LimitsCartera.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// One answer a question offers.
struct Opcio {
    QString valor; // stored as the answer
    QString text;
    std::optional<qint64> punts; // carried only; the backend scores
    bool operator==(const Opcio &) const = default;
    static Opcio descodifica(const Lector &l);
};

struct Pregunta {
    QString clau;
    QString bloc;
    QString enunciat;
    QList<Opcio> opcions;
    bool operator==(const Pregunta &) const = default;
    static Pregunta descodifica(const Lector &l);
};

// One evaluation of the test as the backend scored it.
struct Avaluacio {
    bool complet = false;
    QStringList falten;
    QMap<QString, double> blocs; // block key -> score on 7
    std::optional<qint64> perfil;
    std::optional<QString> nom;
    std::optional<QString> limitant;
    std::optional<QString> sostenibilitat;
    std::optional<qint64> id;
    QMap<QString, QString> respostes; // question key -> option value
    std::optional<QString> quan;
    std::optional<QString> autor;
    bool operator==(const Avaluacio &) const = default;
    static Avaluacio descodifica(const Lector &l);
};

// A row of the history of evaluations.
struct AvaluacioBreu {
    qint64 id = 0;
    std::optional<QString> quan;
    std::optional<qint64> perfil;
    std::optional<QString> nom;
    std::optional<QString> autor;
    bool operator==(const AvaluacioBreu &) const = default;
    static AvaluacioBreu descodifica(const Lector &l);
};

struct PantallaPerfil {
    QList<Pregunta> preguntes;
    QMap<QString, QString> blocs; // block key -> name
    QMap<qint64, QString> perfils; // profile number -> name
    std::optional<QString> carteraNom;
    std::optional<Avaluacio> vigent;
    QList<AvaluacioBreu> historial;
    std::optional<QString> autor;
    QMap<QString, QString> textos; // replacement texts, by text

    bool operator==(const PantallaPerfil &) const = default;
    static PantallaPerfil descodifica(const Lector &l);

    // The record's own replacement of a text, else the text; callers then
    // translate the result.
    QString t(const QString &text) const;
    // The block keys in order of their first question.
    QStringList ordreBlocs() const;
    // The block's name, else its key.
    QString nomBloc(const QString &clau) const { return blocs.value(clau, clau); }
};

// The advisor's suitability report of the active portfolio. The profile
// record travels at the top level of the same reply.
struct PantallaInforme {
    PantallaPerfil idoneitat;
    QList<FilaCartera> rows;
    std::optional<double> total;
    QStringList desviacionsText;
    QString avui;
    QString justificacio; // as last saved on the backend
    QMap<QString, QString> respostesText; // question key -> answer text
    Moneda moneda = Moneda::eur;

    bool operator==(const PantallaInforme &) const = default;
    static PantallaInforme descodifica(const Lector &l);

    QString t(const QString &text) const { return idoneitat.t(text); }
    const std::optional<Avaluacio> &vigent() const { return idoneitat.vigent; }
    const std::optional<QString> &carteraNom() const { return idoneitat.carteraNom; }
};

// What it would take to get back under a limit.
struct ObjectiuRisc {
    bool cal = false; // over the limit
    std::optional<double> repartint;
    std::optional<double> treient;
    std::optional<double> pesAra;
    std::optional<double> limit;
    bool operator==(const ObjectiuRisc &) const = default;
    static ObjectiuRisc descodifica(const Lector &l);
};

// One concentration alert in detail.
struct DetallRisc {
    QString mena;
    QString titol;
    QString nomMena; // a Catalan source text
    QList<FilaCartera> implicats;
    std::optional<double> valor;
    std::optional<double> total;
    std::optional<double> limit; // percent
    std::optional<double> pes; // percent
    std::optional<ObjectiuRisc> objectiu;
    bool operator==(const DetallRisc &) const = default;
    static DetallRisc descodifica(const Lector &l);
};

struct PantallaRisc {
    std::optional<DetallRisc> d; // none: no alert with that key
    std::optional<LimitsCartera> limits;
    std::optional<SerieTemporal> serieCrua; // weight over the last year, percent
    std::optional<QString> error;
    Moneda moneda = Moneda::eur;
    bool operator==(const PantallaRisc &) const = default;
    static PantallaRisc descodifica(const Lector &l);
};

// {"ok", "justificacio"}: the justification as the backend stored it.
struct RespostaJustificacio {
    bool ok = false;
    QString justificacio;
    bool operator==(const RespostaJustificacio &) const = default;
    static RespostaJustificacio descodifica(const Lector &l)
    {
        return {l.requerit<bool>("ok"), l.requerit<QString>("justificacio")};
    }
};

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
    static RespostaId descodifica(const Lector &l)
    {
        return {l.requerit<bool>("ok"), l.opcional<qint64>("id")};
    }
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

namespace Idoneitat {
// A member name of "perfils" read as a whole number: an optional sign and
// digits only, within 64 bits.
std::optional<qint64> numeroPerfil(const QString &nom);
} // namespace Idoneitat
