#pragma once

// The portfolio screen record (GET api/pantalla/cartera) with every record
// it holds: the backend values the active portfolio, its groupings, alerts,
// charts, returns, movements and futures; the client reprices the rows,
// totals and groupings from live ticks (Directe/RecalculCartera.h).
//
// Decoding is strict: a required key missing, null or mistyped fails the
// reply, an optional key present with the wrong type too; only the lists of
// Tolerant rows drop a row that fails. The distribution rings are the one
// lenient corner.

#include "Fonaments/AnyCodableValue.h"
#include "Fonaments/Descodifica.h"
#include "Fonaments/Moneda.h"
#include "Fonaments/SerieDates.h"
#include "Pantalles/FilaCartera.h"
#include "Pantalles/LimitsCartera.h"
#include "Pantalles/PantallaConfiguracio.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// One group of the portfolio: a platform, an asset type or a currency.
struct Agrupacio {
    QString name;
    std::optional<double> value;
    std::optional<double> pnl;
    std::optional<double> weight;
    bool operator==(const Agrupacio &) const = default;
    static Agrupacio descodifica(const Lector &l);
};

// One warning about the portfolio.
struct AlertaCartera {
    QString level; // "alta" is high
    std::optional<QString> mena;
    QString text; // a Catalan template whose "{}" take the values
    QList<AnyCodableValue> valors;
    std::optional<QStringList> detall; // exactly two: the risk detail it opens
    bool operator==(const AlertaCartera &) const = default;
    static AlertaCartera descodifica(const Lector &l);
    QString textOmplert() const { return ompleFrase(text, valors); }
    bool accionable() const { return detall && detall->size() == 2; }
};

struct CarteraResum {
    qint64 id = 0;
    std::optional<QString> name;
    std::optional<qint64> n;
    std::optional<double> valor;
    bool operator==(const CarteraResum &) const = default;
    static CarteraResum descodifica(const Lector &l);
};

struct ConnectorCartera {
    QString id;
    QString nom;
    bool configurat = false;
    std::optional<QString> logo;
    bool operator==(const ConnectorCartera &) const = default;
    static ConnectorCartera descodifica(const Lector &l);
};

// One futures position of a connected exchange.
struct FuturCartera {
    PosicioCalaix posicio;
    QList<OrdrePendent> ordres;
    QString base;
    QString inicial;
    std::optional<QString> logo;
    double resultatEur = 0;
    double margeEur = 0;
    std::optional<double> pct;
    std::optional<QString> pctSobre; // "nocional", else the margin
    bool operator==(const FuturCartera &) const = default;
    static FuturCartera descodifica(const Lector &l);
    // Positions of two connectors may share a symbol: views key rows by the
    // group too.
    const QString &id() const { return posicio.simbol; }
};

// The futures read from one exchange connector.
struct GrupFutursCartera {
    QString id;
    QString nom;
    QString plataforma;
    bool llegint = false;
    QString error;
    QString avis;
    double resultatEur = 0;
    QList<Tolerant<FuturCartera>> posicionsCrues;
    bool operator==(const GrupFutursCartera &) const = default;
    static GrupFutursCartera descodifica(const Lector &l);
    QList<FuturCartera> posicions() const { return llegides(posicionsCrues); }
    bool ambPosicions() const;
};

// One slice of a ring chart.
struct TrosAnella {
    QString nom;
    std::optional<QString> simbol;
    std::optional<double> valor;
    std::optional<QString> logo;
    std::optional<bool> ultim;
    bool operator==(const TrosAnella &) const = default;
    static TrosAnella descodifica(const Lector &l);
};

// The four distribution rings; each list is read leniently.
struct DistribucioCartera {
    QList<TrosAnella> plataforma;
    QList<TrosAnella> tipus;
    QList<TrosAnella> moneda;
    QList<TrosAnella> sector;
    bool operator==(const DistribucioCartera &) const = default;
    static DistribucioCartera descodifica(const Lector &l);
};

struct RendimentPosicio {
    std::optional<qint64> id;
    QString ticker;
    QString nom;
    double pnl = 0;
    std::optional<double> pnlPct;
    std::optional<QString> logo;
    std::optional<QString> inicial;
    std::optional<bool> monedaCru;
    bool operator==(const RendimentPosicio &) const = default;
    static RendimentPosicio descodifica(const Lector &l);
    bool esMoneda() const { return monedaCru.value_or(false); }
};

struct OperacioCartera {
    qint64 id = 0;
    qint64 posicio = 0;
    std::optional<QString> ticker;
    QString nom;
    QString data;
    QString tipus;
    QString tipusNom;
    std::optional<double> quantitat;
    std::optional<double> preu;
    std::optional<QString> moneda;
    bool operator==(const OperacioCartera &) const = default;
    static OperacioCartera descodifica(const Lector &l);
    bool esCompra() const;
    bool esVenda() const;
};

struct GuanyPosicio {
    QString nom;
    std::optional<double> valor;
    bool operator==(const GuanyPosicio &) const = default;
    static GuanyPosicio descodifica(const Lector &l);
};

// The series of the two value charts, by series name.
struct SeriesCartera {
    QMap<QString, SerieTemporal> valor;
    QMap<QString, SerieTemporal> comparativa;
    bool operator==(const SeriesCartera &) const = default;
    static SeriesCartera descodifica(const Lector &l);
};

struct GrafsCartera {
    SeriesCartera series;
    QList<Tolerant<GuanyPosicio>> guanysLlista;
    QList<Tolerant<TrosAnella>> composicioLlista;
    QList<Tolerant<TrosAnella>> perTipusLlista;
    std::optional<qint64> diesReals;
    QMap<QString, std::optional<double>> rendimentCru;
    bool operator==(const GrafsCartera &) const = default;
    static GrafsCartera descodifica(const Lector &l);
    QList<GuanyPosicio> guanysCrus() const { return llegides(guanysLlista); }
    QList<TrosAnella> composicioCrua() const { return llegides(composicioLlista); }
    QList<TrosAnella> perTipusCrua() const { return llegides(perTipusLlista); }
    QMap<QString, double> rendiment() const;
};

struct RendimentAny {
    qint64 any = 0;
    std::optional<double> pct;
    bool operator==(const RendimentAny &) const = default;
    static RendimentAny descodifica(const Lector &l);
};

// The money-weighted return and its flows.
struct Diners {
    std::optional<double> tir, posat, tret, guany, simple;
    std::optional<qint64> dies;
    std::optional<double> anys;
    std::optional<QString> desde, fins;
    std::optional<double> valorAvui;
    bool operator==(const Diners &) const = default;
    static Diners descodifica(const Lector &l);
};

// The time-weighted return.
struct Temps {
    std::optional<double> total, anual, anys;
    std::optional<QString> desde, fins;
    std::optional<QList<RendimentAny>> perAny;
    bool operator==(const Temps &) const = default;
    static Temps descodifica(const Lector &l);
};

struct Rendibilitat {
    bool buit = true;
    std::optional<qint64> amb, sense;
    std::optional<QStringList> nomsSense;
    std::optional<double> valor;
    std::optional<Diners> diners;
    std::optional<Temps> temps;
    std::optional<SerieTemporal> serieCrua;
    bool operator==(const Rendibilitat &) const = default;
    static Rendibilitat descodifica(const Lector &l);
};

// The totals of one platform, from the (repriced) record.
struct ResumPlataforma {
    QString nom;
    std::optional<double> valor;
    std::optional<double> pes;
    double cost = 0; // of the rows with a result
    double pnl = 0;
    qint64 posicions = 0; // rows that are not cash
    double efectiu = 0;
    std::optional<double> futursObert; // when a futures group holds positions
    bool operator==(const ResumPlataforma &) const = default;
    std::optional<double> pnlPct() const
    {
        return cost != 0 ? std::optional<double>(pnl / cost * 100) : std::nullopt;
    }
};

struct PantallaCartera {
    // Variable: the live repricing writes these.
    QList<FilaCartera> rows;
    std::optional<double> total;
    std::optional<double> cost;
    std::optional<double> pnl;
    std::optional<double> pnlPct;
    QList<Agrupacio> byPlatform;
    QList<Agrupacio> byType;
    QList<Agrupacio> byCurrency;
    // Constant.
    QList<Tolerant<AlertaCartera>> alertsCrus;
    std::optional<LimitsCartera> limits;
    GrafsCartera grafs;
    Rendibilitat rend;
    qint64 carteraId = 0;
    QList<Tolerant<CarteraResum>> carteresCrues;
    Moneda moneda;
    std::optional<QStringList> platformsCrus;
    std::optional<QStringList> assetTypesCrus;
    std::optional<bool> teClau;
    std::optional<QList<Tolerant<ConnectorCartera>>> connectorsCrus;
    std::optional<QList<Tolerant<Moneder>>> monedersCrus;
    std::optional<QHash<QString, QString>> directeCru;
    std::optional<DistribucioCartera> distribucioCrua;
    std::optional<QList<Tolerant<RendimentPosicio>>> rendimentCru;
    std::optional<QList<Tolerant<OperacioCartera>>> operacionsCrues;
    std::optional<Realitzat> realitzat;
    std::optional<QList<Tolerant<GrupFutursCartera>>> futursCrus;

    bool operator==(const PantallaCartera &) const = default;
    static PantallaCartera descodifica(const Lector &l);

    QList<AlertaCartera> alerts() const { return llegides(alertsCrus); }
    QList<CarteraResum> carteres() const { return llegides(carteresCrues); }
    QStringList platforms() const { return platformsCrus.value_or(QStringList{}); }
    QStringList assetTypes() const { return assetTypesCrus.value_or(QStringList{}); }
    QList<ConnectorCartera> connectors() const;
    QList<Moneder> moneders() const;
    QHash<QString, QString> directe() const { return directeCru.value_or(QHash<QString, QString>{}); }
    DistribucioCartera distribucio() const { return distribucioCrua.value_or(DistribucioCartera{}); }
    QList<RendimentPosicio> rendimentPosicions() const;
    QList<OperacioCartera> operacions() const;
    QList<GrupFutursCartera> futurs() const;

    // The totals of one platform ("—" names the rows without one).
    ResumPlataforma resum(const QString &plataforma) const;
};

// A large portfolio's reply (megabytes of rows and operations) is read by a
// pull reader straight into the records; any reply off the common shape is
// decoded by the strict decoder, with its result or error text.
template <> PantallaCartera descodificaJson<PantallaCartera>(const QByteArray &cos);

namespace PantallaCarteraJson {
// The fast reading alone: empty when it gave the reply up.
std::optional<PantallaCartera> rapida(const QByteArray &cos);
// The strict decoder alone.
PantallaCartera estricta(const QByteArray &cos);
} // namespace PantallaCarteraJson
