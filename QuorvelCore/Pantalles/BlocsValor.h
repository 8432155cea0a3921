#pragma once

// The records of the sheet blocks that load their own data: the technical
// reading of a chart (api/tecnic), the price history with its CSV text
// (api/historial) and the financial statements (api/financers). Each reply
// keeps its computed content in one required nested object ("r", "h", "f");
// the rows inside decode one by one, a bad row dropped.

#include "Fonaments/Descodifica.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// ---- technical reading ----

struct MitjanaTecnica {
    qint64 n = 0; // period in candles
    std::optional<double> simple;
    QString lecturaS; // reading of the price against the simple average
    std::optional<double> exp;
    QString lecturaE;
    bool operator==(const MitjanaTecnica &) const = default;
    static MitjanaTecnica descodifica(const Lector &l);
};

struct IndicadorTecnic {
    QString nom;
    std::optional<double> valor;
    QString lectura;
    bool operator==(const IndicadorTecnic &) const = default;
    static IndicadorTecnic descodifica(const Lector &l);
};

// One method's pivot levels. The levels are keys of the row itself; only
// those of `ordre` are read, and one that is not a number is left out.
struct PivotTecnic {
    QString metode;
    QMap<QString, double> nivells;
    // Supports from the lowest, the pivot, resistances up to the highest:
    // also the block's column order.
    static const std::array<QString, 7> &ordre();
    bool operator==(const PivotTecnic &) const = default;
    static PivotTecnic descodifica(const Lector &l);
};

struct PatroTecnic {
    QString nom;
    QString sentit; // a reading word like the others
    qint64 fiabilitat = 0;
    qint64 fa = 0; // candles ago
    bool operator==(const PatroTecnic &) const = default;
    static PatroTecnic descodifica(const Lector &l);
};

struct RecompteTecnic {
    qint64 alcista = 0;
    qint64 baixista = 0;
    qint64 neutral = 0;
    QString to; // the group's overall tone
    bool operator==(const RecompteTecnic &) const = default;
    static RecompteTecnic descodifica(const Lector &l);
};

struct ResumTecnic {
    QString marc = QStringLiteral("1D");
    QStringList marcs;
    QString error;
    bool buit = true; // nothing could be computed
    QList<MitjanaTecnica> mitjanes;
    QList<IndicadorTecnic> indicadors;
    QList<PivotTecnic> pivots;
    QList<PatroTecnic> patrons;
    QMap<QString, RecompteTecnic> recompte; // by group: "total", "mitjanes", "indicadors"
    bool operator==(const ResumTecnic &) const = default;
    static ResumTecnic descodifica(const Lector &l);
};

// ---- price history ----

struct FilaHistorial {
    QString dia; // year-month-day
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    std::optional<double> volume;
    std::optional<double> canvi; // against the previous row, percent
    bool operator==(const FilaHistorial &) const = default;
    static FilaHistorial descodifica(const Lector &l);
};

struct ResumHistorial {
    double maxim = 0;
    double minim = 0;
    double diferencia = 0;
    double mitjana = 0;
    std::optional<double> canvi;
    QString desDe;
    QString fins;
    bool operator==(const ResumHistorial &) const = default;
    static ResumHistorial descodifica(const Lector &l);
};

struct HistorialPreus {
    QString marc = QStringLiteral("1D");
    QString error;
    QList<FilaHistorial> files; // in the backend's order
    bool nomesTancament = false; // closing values only
    std::optional<ResumHistorial> resum;
    bool operator==(const HistorialPreus &) const = default;
    static HistorialPreus descodifica(const Lector &l);

    // The rows as comma-separated text, oldest last row of the reply first:
    // "date,open,high,low,close,volume", then one line per row from the last
    // to the first, each ended by a line feed. Written without the C
    // library's locale, so the bytes are the same under every locale.
    QString csv() const;
    // The same text as the UTF-8 bytes of the file (no byte-order mark).
    QByteArray csvUtf8() const;
};

namespace BlocsValor {
// The date field of a CSV line: as received when it reads YYYY-MM-DD;
// otherwise quoted (quotes doubled), with a "'" before a leading = + - @ so
// that a spreadsheet never reads the field as a formula.
QByteArray campDia(const QString &dia);
// A volume as a whole number in plain digits, its fraction dropped; 0 when
// absent or not finite. Beyond the 64-bit range the digits still come out
// in full, never in exponent notation.
QByteArray campVolum(std::optional<double> volume);
} // namespace BlocsValor

// ---- financial statements ----

using TaulaPeriodes = QMap<QString, QList<std::optional<double>>>;

struct PeriodesFinancers {
    QStringList anys;
    TaulaPeriodes files;
    TaulaPeriodes ratios;
    bool operator==(const PeriodesFinancers &) const = default;
    static PeriodesFinancers descodifica(const Lector &l);
};

struct Financers {
    QStringList anys;
    QString divisa;
    TaulaPeriodes files;
    TaulaPeriodes ratios;
    std::optional<PeriodesFinancers> trimestres;
    QMap<QString, double> ttm;
    std::optional<QString> ttmFins;
    QMap<QString, double> ttmRatios;
    QMap<QString, double> industria; // industry medians by ratio key
    QString industriaNom;
    QString industriaNivell;
    std::optional<qint64> industriaAny;
    std::optional<qint64> industriaN;

    // No annual period: nothing to show (quarters alone do not count).
    bool buit() const { return anys.isEmpty(); }
    bool operator==(const Financers &) const = default;
    static Financers descodifica(const Lector &l);
};
