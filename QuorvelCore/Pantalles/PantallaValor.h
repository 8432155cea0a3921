#pragma once

// The security sheet's records: the screen record (GET api/pantalla/valor,
// key "t") with the fundamentals, the user's holding, the coming events, the
// dividends, the automatic reading, the return profile and the funds that
// hold the security; the peers (GET api/comparables); the readers of the
// free-form cells of the yearly accounts; and the check a calendar file
// passes before it is written to disk.
//
// The screen record is lenient where a block is optional: a broken profile,
// reading, dividend, day quote or coin sheet leaves that block out, while a
// broken fundamental or holding fails the record, since the sheet would
// otherwise show figures the backend did not mean.

#include "Fonaments/AnyCodableValue.h"
#include "Fonaments/CanviDia.h"
#include "Fonaments/Descodifica.h"
#include "Fonaments/Moneda.h"
#include "Fonaments/SerieDates.h"
#include "Pantalles/Avui.h"
#include "Pantalles/CriptoFitxa.h"
#include "Pantalles/FitxaValor.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// "dd/MM/yyyy HH:mm" read by position from a reading's `fet`; empty below
// 16 characters.
QString fetLlegible(const LecturaValor &l);

// The fundamentals; every field optional. Percentages in percent.
struct DadesValor {
    std::optional<QString> ticker, error, mena, nom, resum, sector, industria, pais, web;
    std::optional<double> plantilla;
    std::optional<QString> borsa, divisa, divisaComptes;
    std::optional<double> preu, alt52, baix52, dins52, capitalitzacio, valorEmpresa, accions, beta;
    std::optional<double> per, perFutur, preuValor, preuVendes, evEbitda, bpa, bpaFutur, valorComptable;
    std::optional<double> margeBrut, margeExplotacio, margeNet, roe, roa, creixIngressos, creixBenefici;
    std::optional<double> caixa, deute, deuteFons, liquiditat, caixaLliure;
    std::optional<double> rendimentDiv, repartiment, rendimentDiv5a;
    std::optional<double> objectiu, objectiuAlt, objectiuBaix, analistes;
    std::optional<QString> consell;
    std::optional<double> margeObjectiu;
    std::optional<QList<QMap<QString, AnyCodableValue>>> compte; // one map per fiscal year
    std::optional<bool> duesMonedes;

    bool operator==(const DadesValor &) const = default;
    static DadesValor descodifica(const Lector &l);
    bool teError() const { return error && !error->isEmpty(); }
};

// The user's holding; money in the record's currency.
struct ElTeu {
    std::optional<double> quantitat, valor, cost, guany, guanyPct, pes, dividendAny;
    std::optional<QString> divisa; // of dividendAny

    bool operator==(const ElTeu &) const = default;
    static ElTeu descodifica(const Lector &l);
};

// One dividend; dates as year-month-day text. The amount's key is "import".
struct DataDividend {
    std::optional<QString> ex, pagament;
    std::optional<double> importe;

    bool operator==(const DataDividend &) const = default;
    static DataDividend descodifica(const Lector &l);
};

struct DividendValor {
    qint64 anysPujant = 0;
    bool almenys = false; // anysPujant is a lower bound
    QString frequencia;
    std::optional<double> repartiment;
    DataDividend ultim;
    std::optional<DataDividend> proper;

    bool operator==(const DividendValor &) const = default;
    static DividendValor descodifica(const Lector &l);
};

// The return profile of a security.
struct PerfilValor {
    struct Termini {
        QString clau; // the horizon, a text to translate
        double pct = 0;
        bool operator==(const Termini &) const = default;
        static Termini descodifica(const Lector &l);
    };
    struct Any_ {
        qint64 any = 0;
        double pct = 0;
        bool operator==(const Any_ &) const = default;
        static Any_ descodifica(const Lector &l);
    };
    struct Anys {
        double mitjana = 0;
        Any_ millor, pitjor;
        qint64 positius = 0, n = 0;
        bool operator==(const Anys &) const = default;
        static Anys descodifica(const Lector &l);
    };
    struct Caiguda {
        double pct = 0;
        QString pic, fons;
        std::optional<QString> recuperat; // absent while below the peak
        bool operator==(const Caiguda &) const = default;
        static Caiguda descodifica(const Lector &l);
    };
    struct Caigudes {
        std::optional<Caiguda> pitjor;
        double ara = 0;
        double maxim = 0;
        QString maximDia;
        qint64 diesSotaMax = 0;
        bool operator==(const Caigudes &) const = default;
        static Caigudes descodifica(const Lector &l);
    };

    QList<Termini> terminis;
    std::optional<Anys> anys;
    std::optional<Caigudes> caigudes;
    QString desDe;
    bool ambDividends = false;

    bool operator==(const PerfilValor &) const = default;
    static PerfilValor descodifica(const Lector &l);
};

// The funds that hold a security, from their published portfolios.
struct FonsQueLaTenen {
    struct Fons {
        QString isin, nom, gestora;
        double pes = 0; // percent of the fund
        double valor = 0; // in divisa
        QString divisa;
        QString periode; // year first: "202406"
        bool operator==(const Fons &) const = default;
        static Fons descodifica(const Lector &l);
    };
    QList<Fons> files;
    qint64 n = 0; // all the funds that hold it; may exceed the rows

    bool operator==(const FonsQueLaTenen &) const = default;
    static FonsQueLaTenen descodifica(const Lector &l);
};

// The peers of a company. The rows' keys are those of the screener the
// backend reads.
struct Comparables {
    struct Empresa {
        QString tv, nom, yahoo, codi;
        double capEur = 0;
        std::optional<double> p1m, pYtd, p1a, p3a, p5a;
        bool aquesta = false;
        bool operator==(const Empresa &) const = default;
        static Empresa descodifica(const Lector &l);
    };
    QString grup;
    QString per; // "industry", or a sector
    QList<Empresa> files;
    std::optional<qint64> posicio;

    bool operator==(const Comparables &) const = default;
    static Comparables descodifica(const Lector &l);
};

// The reply of api/comparables: a broken or missing "c" is no peers.
struct EmbolcallComparables {
    std::optional<Comparables> c;
    bool operator==(const EmbolcallComparables &) const = default;
    static EmbolcallComparables descodifica(const Lector &l)
    {
        return {l.tolerant<std::optional<Comparables>>("c", std::nullopt)};
    }
};

struct PantallaValor {
    std::optional<QString> redirigeix; // a fund: the fund sheet takes over
    std::optional<QString> error;
    QString t;
    QString nom;
    DadesValor d;
    std::optional<ElTeu> teu;
    QList<FetAgenda> propers;
    QMap<QString, QString> menesAgenda;
    bool seguit = false;
    std::optional<SerieTemporal> graficCru;
    Moneda moneda = Moneda::eur;
    std::optional<FitxaCripto> cripto;
    std::optional<DiaValor> dia;
    std::optional<LecturaValor> lectura;
    bool lecturaPot = false;
    std::optional<PerfilValor> perfil;
    std::optional<FonsQueLaTenen> fonsQueLaTenen;
    std::optional<DividendValor> dividend;

    bool operator==(const PantallaValor &) const = default;
    static PantallaValor descodifica(const Lector &l);
};

// The readers of a cell of the yearly accounts: a finite number; a text, or
// a number written with up to 8 decimals. Absent for anything else.
std::optional<double> nombreCompte(const AnyCodableValue &v);
std::optional<QString> textCompte(const AnyCodableValue &v);

// Whether a downloaded calendar may be written and opened: at most 1 MiB,
// "BEGIN:VCALENDAR" first and "END:VCALENDAR" last (trailing line breaks
// aside).
bool calendariAcceptable(const QByteArray &cos);
inline constexpr qsizetype midaMaximaCalendari = 1024 * 1024;
