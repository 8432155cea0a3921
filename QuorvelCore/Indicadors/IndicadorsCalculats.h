#pragma once

// The computed series of every indicator of a chart for one candle list:
// built-in kinds from the candles, script kinds from the latest script
// results, server-computed kinds from the remote series, each aligned to
// the candles' times, with the notes shown beside an instance (sources,
// warnings, the backend's error text, per-bar colours of script plots).
//
// A computation makes a new value; `versio` names it, and two values are
// equal when their versions are, so that a view compares in constant time.

#include "Grafic/Candle.h"
#include "Grafic/ChartTransform.h"
#include "Grafic/DadesRemotes.h"
#include "Grafic/Indicador.h"
#include "Indicadors/ResultatPine.h"
#include "Indicadors/SerieIndicador.h"

#include <QList>
#include <QMap>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

class CalculIndicador;
class PreusVeles;

struct IndicadorsCalculats {
    qint64 versio = 0;
    // Instance id → line key → one slot per candle of `temps`.
    QMap<QString, ResultatIndicador> resultats;
    QList<qint64> temps;
    QMap<QString, QStringList> fonts;
    QMap<QString, QString> avisos;
    QMap<QString, QString> errors;
    QMap<QString, QMap<QString, QList<std::optional<QString>>>> colors;

    bool operator==(const IndicadorsCalculats &o) const { return versio == o.versio; }

    // The first slot whose time is at or after `t` (the count when none).
    qsizetype index(qint64 t) const;
    // The value at the candle of exactly that time; with `oAnterior`, an
    // empty slot falls back to the nearest earlier present value.
    std::optional<double> valor(const QString &id, const QString &linia, qint64 t, bool oAnterior) const;
    std::optional<double> ultim(const QString &id, const QString &linia) const;
    // The instance (the latest of the list wins) with a line within 6 points
    // of a pane point, over the four candles around it.
    std::optional<QString> indicadorSota(
        QPointF punt, const QList<Indicador> &indicadors, const ChartTransform &t) const;
};

// What the built-in calculations keep between two computations over the
// same series, so that a live price (only the last candle moved) redoes one
// slot per indicator instead of the whole history.
class CauCalculs {
public:
    CauCalculs();
    ~CauCalculs();
    CauCalculs(const CauCalculs &) = delete;
    CauCalculs &operator=(const CauCalculs &) = delete;

    // Forgets everything: the next computation is a whole one.
    void buida();
    // Whether a computation over `candles` named `serie` would redo the last
    // slot only (same name, count and end times as the previous one).
    bool nomesUltima(const QList<Candle> &candles, const QString &serie) const;
    // How many instances were brought up to date from their last slot in
    // the latest computation (for tests and the timing log).
    qsizetype incrementals() const { return m_incrementals; }

private:
    friend IndicadorsCalculats calculaIndicadors(const QList<Indicador> &, const QList<Candle> &,
        const QMap<QString, DadesRemotes> &, const QMap<QString, ResultatPine> &, qint64, CauCalculs *,
        const QString &);
    struct Entrada {
        QString clau;
        ParamsIndicador params;
        std::unique_ptr<CalculIndicador> calcul;
    };
    std::map<QString, Entrada> m_calculs;
    std::unique_ptr<PreusVeles> m_preus;
    QString m_serie;
    QList<qint64> m_temps;
    qsizetype m_n = -1;
    qint64 m_primer = 0;
    qint64 m_darrer = 0;
    qsizetype m_incrementals = 0;
};

// Hidden instances and the volume instance (drawn from the candles) are
// skipped; so are kinds without a definition, script instances without a
// result and server-computed instances whose series have not arrived.
// With a cache, `serie` names the candle list (symbol and timeframe): a
// list with the same name, count and end times is taken to differ from the
// previous one in its last candle only.
IndicadorsCalculats calculaIndicadors(const QList<Indicador> &indicadors, const QList<Candle> &candles,
    const QMap<QString, DadesRemotes> &remotes, const QMap<QString, ResultatPine> &scripts, qint64 versio,
    CauCalculs *cau = nullptr, const QString &serie = {});
