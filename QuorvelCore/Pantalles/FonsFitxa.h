#pragma once

// The fund sheet's record: everything the sheet shows about one fund,
// computed by the backend, and the pure rules the sheet's tabs apply to it
// (which tabs and chart ranges a fund has, the cut and rebasing of the value
// chart, the month grid's rows and yearly results, the data rows' texts).
//
// Decoding is lenient but not blind: a missing or null key takes its
// default, a wrong type fails the record that holds it, except under the
// four keys whose failure only leaves that part absent (the benchmark's
// series, the regulator data, the benchmark comparison and the cost).

#include "Fonaments/Descodifica.h"
#include "Fonaments/Moneda.h"
#include "Fonaments/SerieDates.h"
#include "Pantalles/BlocsFitxa.h"
#include "Pantalles/Fons.h"
#include "Pantalles/PantallaCartera.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

struct PosicioFons {
    QString simbol;
    std::optional<QString> nom;
    std::optional<double> pes; // percent of the fund
    bool operator==(const PosicioFons &) const = default;
    static PosicioFons descodifica(const Lector &l);
};

struct SectorFons {
    QString nom;
    std::optional<double> pes;
    bool operator==(const SectorFons &) const = default;
    static SectorFons descodifica(const Lector &l);
};

struct DadesFons {
    std::optional<QString> ticker, nom, familia, categoria, divisa;
    std::optional<double> patrimoni;
    std::optional<double> comissio; // a fraction: 0.0125 is 1.25 %
    std::optional<double> ytd, beta, estrelles, risc;
    std::optional<QString> inici, tipus, error;
    // Absent when the key is; an element that fails is kept empty.
    std::optional<QList<Tolerant<PosicioFons>>> posicionsCrues;
    std::optional<QList<Tolerant<SectorFons>>> sectorsCrus;

    bool operator==(const DadesFons &) const = default;
    static DadesFons descodifica(const Lector &l);
    QList<PosicioFons> posicions() const;
    QList<SectorFons> sectors() const;
    bool teError() const { return error && !error->isEmpty(); }
};

struct RendimentAnyFons {
    qint64 any = 0;
    std::optional<double> pct;
    std::optional<bool> complet; // false: the fund did not exist all year
    bool operator==(const RendimentAnyFons &) const = default;
    static RendimentAnyFons descodifica(const Lector &l);
};

// Return and risk over one trailing period.
struct Finestra {
    QString nom;
    std::optional<double> anys, ret, anual, vol, dd, rr;
    bool operator==(const Finestra &) const = default;
    static Finestra descodifica(const Lector &l);
};

struct RiscFons {
    std::optional<double> sortino, calmar, millorMes, pitjorMes, mesosVerds;
    std::optional<qint64> mesos;
    std::optional<double> sotaAiguaAra;
    bool operator==(const RiscFons &) const = default;
    static RiscFons descodifica(const Lector &l);
};

// A document of the management company, sent as [title, url, what].
struct PaperFons {
    QString titol, url, que;
    bool operator==(const PaperFons &) const = default;
};

struct PdfFons {
    QString nom;
    std::optional<qint64> ordre;
    QString url;
    std::optional<QString> on;
    bool operator==(const PdfFons &) const = default;
    static PdfFons descodifica(const Lector &l);
};

// What the fund's costs take away, computed by the backend.
struct CostFons {
    double ter = 0;
    double rendiment = 0;
    double capital = 0;
    qint64 anys = 0;
    double any = 0;
    double menys = 0;
    QString font;
    bool operator==(const CostFons &) const = default;
    static CostFons descodifica(const Lector &l);
};

struct PantallaFonsFitxa {
    std::optional<QString> error;
    QString t;
    QString isin;
    QString nom;
    DadesFons d;
    Metriques m;
    QString categoria;
    QList<FilaFons> veins;
    std::optional<qint64> posicio;
    bool seguit = false;
    QList<RendimentAnyFons> perAny;
    QList<Finestra> finestres;
    QString domicili;
    QMap<QString, QMap<QString, double>> perMes; // year, then month "1" to "12"
    std::optional<RiscFons> risc;
    QList<double> sotaAiguaCru;
    QList<PaperFons> papers;
    QList<PdfFons> pdfs;
    bool actiu = false;
    std::optional<SerieTemporal> graficCru;
    std::optional<SerieTemporal> graficRefCru;
    QList<double> espurnaPunts;
    QList<TrosAnella> anellaPosicionsCrua;
    QList<TrosAnella> anellaSectorsCrua;
    std::optional<DadesCnmv> cnmv;
    std::optional<VsReferencia> vsRef;
    QString nomReferencia;
    Moneda moneda = Moneda::eur;
    std::optional<CostFons> cost;

    bool operator==(const PantallaFonsFitxa &) const = default;
    static PantallaFonsFitxa descodifica(const Lector &l);
};

namespace FonsFitxa {

// The sheet's tabs, in picker order.
enum class Pestanya { resum, rendiment, risc, cartera, categoria, documents };
struct InfoPestanya {
    Pestanya cas;
    const char *codi; // raw value, stored under "fonsFitxa.pestanya"
    const char *titol; // Catalan title, looked up through tr
};
inline constexpr InfoPestanya infoPestanyes[] = {
    {Pestanya::resum, "resum", perTraduir("Resum")},
    {Pestanya::rendiment, "rendiment", perTraduir("Rendiment")},
    {Pestanya::risc, "risc", perTraduir("Risc")},
    {Pestanya::cartera, "cartera", perTraduir("Cartera")},
    {Pestanya::categoria, "categoria", perTraduir("Categoria")},
    {Pestanya::documents, "documents", perTraduir("Documents")},
};
const InfoPestanya &info(Pestanya p);
// The tabs this fund has, in order.
QList<Pestanya> pestanyes(const PantallaFonsFitxa &p);
// The tab shown for the stored raw value: that tab when the fund has it,
// else the summary.
Pestanya pestanyaMostrada(const PantallaFonsFitxa &p, const QString &desada);

// The value chart's ranges: code and length in days (0: the whole series).
// The code is also the Catalan label, translated where it is shown.
struct Rang {
    const char *codi;
    qint64 dies;
};
inline constexpr Rang rangs[]
    = {{perTraduir("1A"), 365}, {perTraduir("3A"), 1095}, {perTraduir("5A"), 1825}, {perTraduir("Màx"), 0}};
// Days between the first and last readable points; 0 without any.
double span(const std::optional<SerieTemporal> &s);
// The ranges the series is long enough for ("Màx" always), in order.
QList<Rang> rangsDisponibles(const std::optional<SerieTemporal> &grafic);
// The stored code when available, else the last available range.
Rang rangTriat(const QList<Rang> &disponibles, const QString &desat);

// The positions whose day (first ten characters) lies between the first ten
// characters of `de` and `fins`, both ends included. Only positions that
// both lists have are kept.
SerieTemporal entre(const SerieTemporal &s, const QString &de, const QString &fins);
// The last `dies` days up to the last readable point; the whole series for
// 0 days or none readable.
SerieTemporal finestra(const SerieTemporal &s, qint64 dies);
// Every present value divided by the first present non-zero value, times 100.
SerieTemporal base100(const SerieTemporal &s);

struct SerieNom {
    QString nom;
    SerieTemporal serie;
    bool operator==(const SerieNom &) const = default;
};
// The value chart's series for a range: the fund alone as received, or the
// fund and its benchmark rebased to 100 when the benchmark has at least 20
// readable points inside the fund's cut.
QList<SerieNom> seriesGrafic(const PantallaFonsFitxa &p, qint64 dies);

// The month grid's rows: years by their number, the largest first (a key
// that is not a number counts as 0).
QStringList anysMesAMes(const QMap<QString, QMap<QString, double>> &perMes);
// A year's compounded return, in percent, from all of its month values.
double compost(const QMap<QString, double> &mesos);

// "★★★★☆" for 3.5; absent for no rating (absent, 0 or below, not finite).
std::optional<QString> estrelles(std::optional<double> e);
// Months taken to the nearest whole number (halves away from zero); absent
// when it cannot be one.
std::optional<qint64> mesosSencers(double x);
// Every word with its first letter in upper case and the rest in lower case.
QString capitalitza(const QString &s);
// "ETF", the mutual fund label, or the text unchanged.
QString nomTipusFons(const QString &s);
// The day at the start of `s` in the interface locale's short form
// (day, abbreviated month, year); `s` unchanged when it is not a day.
QString data(const QString &s);
// An address that may be opened: absolute http or https with a host.
bool enllacSegur(const QString &url);

// The peer group a cost is ranked in: "%@ classes de «%@»", one in the
// singular.
QString textClasses(qint64 n, const QString &vocacio);

} // namespace FonsFitxa
