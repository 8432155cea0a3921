#pragma once

// The built-in indicator calculations: the dispatcher from a kind's key to
// its series, the calculation of each kind, and `CalculIndicador`, which
// keeps one instance's buffers and state between recomputations so that a
// live tick (only the last candle changed) redoes that one candle.

#include "Indicadors/SerieIndicador.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

// The candles as columns, each made on first use and kept (with its
// allocation) until the next `carrega`. Shared by every indicator of a chart.
class PreusVeles {
public:
    // Points at the candles, which must outlive every read until the next call.
    void carrega(const QList<Candle> &candles);
    // Only the last candle differs from the previous `carrega`: redoes its slot.
    void actualitzaUltima(const QList<Candle> &candles);

    qsizetype mida() const { return m_n; }
    const double *tancaments() const { return columna(Tanca); }
    const double *maxims() const { return columna(Maxim); }
    const double *minims() const { return columna(Minim); }
    const double *tipics() const { return columna(Tipic); }
    const double *medians() const { return columna(Mitja); }
    const double *rangs() const { return columna(Rang); }
    const double *volums() const { return columna(Volum); }
    // UTC day number of each bar's open.
    const qint64 *dies() const;

private:
    enum Col { Tanca, Maxim, Minim, Tipic, Mitja, Rang, Volum, NombreColumnes };
    const double *columna(Col c) const;
    void omple(Col c, qsizetype des) const;
    void fesDeVeles() const;

    const Candle *m_c = nullptr;
    qsizetype m_n = 0;
    mutable std::vector<double> m_col[NombreColumnes];
    mutable bool m_fet[NombreColumnes] = {};
    mutable std::vector<qint64> m_dies;
    mutable bool m_diesFets = false;
};

class MenaCalcul;

class CalculIndicador {
public:
    // A kind without a client calculation computes an empty map.
    CalculIndicador(const QString &clau, const ParamsIndicador &params);
    ~CalculIndicador();
    CalculIndicador(const CalculIndicador &) = delete;
    CalculIndicador &operator=(const CalculIndicador &) = delete;

    bool calculable() const { return bool(m_mena); }

    const ResultatIndicador &calcula(const QList<Candle> &candles);
    const ResultatIndicador &calcula(const PreusVeles &preus);
    // The candles are those of the previous computation but for the last
    // one: only its slot is redone, from the state saved before it. Any
    // other change of length falls back to a whole computation.
    const ResultatIndicador &actualitzaUltima(const QList<Candle> &candles);
    const ResultatIndicador &actualitzaUltima(const PreusVeles &preus);

    const ResultatIndicador &resultat() const { return m_resultat; }

private:
    std::unique_ptr<MenaCalcul> m_mena;
    ResultatIndicador m_resultat;
    PreusVeles m_preus;
    qsizetype m_n = -1;
};

// The one entry point from a key, parameters and candles to named series;
// an empty map for a key without a definition or without a client calculation.
ResultatIndicador calculaIndicador(
    const QString &clau, const ParamsIndicador &params, const QList<Candle> &candles);

// The price overlays.
ResultatIndicador calculaBollinger(const QList<Candle> &candles, const ParamsIndicador &params);
ResultatIndicador calculaKeltner(const QList<Candle> &candles, const ParamsIndicador &params);
ResultatIndicador calculaDonchian(const QList<Candle> &candles, const ParamsIndicador &params);
ResultatIndicador calculaEnvelope(const QList<Candle> &candles, const ParamsIndicador &params);
ResultatIndicador calculaVWAP(const QList<Candle> &candles, const ParamsIndicador &params);
ResultatIndicador calculaSuperTrend(const QList<Candle> &candles, const ParamsIndicador &params);
ResultatIndicador calculaPSAR(const QList<Candle> &candles, const ParamsIndicador &params);
ResultatIndicador calculaIchimoku(const QList<Candle> &candles, const ParamsIndicador &params);

// The pane oscillators and volume indicators.
ResultatIndicador calculaRSI(const QList<Candle> &candles, const ParamsIndicador &params);
ResultatIndicador calculaMACD(const QList<Candle> &candles, const ParamsIndicador &params);
ResultatIndicador calculaEstocastic(const QList<Candle> &candles, const ParamsIndicador &params);
ResultatIndicador calculaStochRSI(const QList<Candle> &candles, const ParamsIndicador &params);
ResultatIndicador calculaWilliams(const QList<Candle> &candles, const ParamsIndicador &params);
ResultatIndicador calculaCCI(const QList<Candle> &candles, const ParamsIndicador &params);
ResultatIndicador calculaROC(const QList<Candle> &candles, const ParamsIndicador &params);
ResultatIndicador calculaMomentum(const QList<Candle> &candles, const ParamsIndicador &params);
ResultatIndicador calculaAO(const QList<Candle> &candles, const ParamsIndicador &params);
ResultatIndicador calculaADX(const QList<Candle> &candles, const ParamsIndicador &params);
ResultatIndicador calculaMFI(const QList<Candle> &candles, const ParamsIndicador &params);
ResultatIndicador calculaCMF(const QList<Candle> &candles, const ParamsIndicador &params);
ResultatIndicador calculaOBV(const QList<Candle> &candles, const ParamsIndicador &params);
// The raw stochastic of window n, used by the stochastic.
Serie estocasticCru(const QList<Candle> &candles, qint64 n);

// The keys of the kinds computed here, in catalogue order.
const QStringList &clausCalculades();
