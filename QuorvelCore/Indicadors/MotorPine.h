#pragma once

// The host of the Pine engine: one JavaScript context, living in a worker
// thread of its own, that runs a script over candles (`executa`) or checks
// it (`comprova`). Calls are queued to the worker and run one at a time;
// every outcome, the host's own failures included, comes back as a
// ResultatPine or a list of errors: neither operation throws.

#include "Fonaments/AnyCodableValue.h"
#include "Grafic/Candle.h"
#include "Indicadors/ResultatPine.h"

#include <QFuture>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>
#include <optional>

class QJSEngine;
class QJSValue;
class TreballadorPine;

class MotorPine {
public:
    explicit MotorPine(QStringList fonts);
    ~MotorPine();
    MotorPine(const MotorPine &) = delete;
    MotorPine &operator=(const MotorPine &) = delete;

    // The seven engine sources from the resources, else from the
    // development folder; empty when neither holds all seven.
    static QStringList fontsPerDefecte();
    // The same search over the given folders, in order.
    static QStringList fontsDeCarpetes(const QStringList &carpetes);
    static const QStringList &nomsFonts();
    // Makes `ctx` the context the host runs the engine in: the sources
    // evaluated in order, the host's own functions (named time zones) and
    // the bridge of `executa`/`comprova` installed. `informa` is given the
    // value of each evaluation, to see exceptions. False when `Pine` is not
    // defined after: the engine did not load.
    static bool preparaContext(
        QJSEngine &ctx, const QStringList &fonts, const std::function<void(const QJSValue &)> &informa = {});

    QFuture<ResultatPine> executa(const QString &codi, const QList<Candle> &espelmes,
        const QMap<QString, AnyCodableValue> &valors, const QString &marc, const QString &simbol,
        bool enCurs);
    QFuture<QList<ResultatPine::ErrorScript>> comprova(const QString &codi);

    // The input of a run as the engine reads it: the candles as six columns
    // of doubles in one buffer (none when a number is not finite), and the
    // options as JSON (empty when a value is not finite). Either failure
    // ends the run with "JSON".
    static std::optional<QByteArray> columnes(const QList<Candle> &espelmes);
    static QByteArray jsonOpcions(const QMap<QString, AnyCodableValue> &valors, const QString &marc,
        const QString &simbol, bool enCurs, int tempsMaxim = tempsMaximPerDefecte);

    // The engine's own time limit of a call, in milliseconds. The engine
    // checks its clock between steps; one long native step can pass it, so
    // the host interrupts any call still running `margeVigilantMs` later
    // and answers it with a time-limit error.
    static constexpr int tempsMaximPerDefecte = 20000;
    static constexpr int margeVigilantMs = 2000;
    int tempsMaxim() const { return m_tempsMaxim; }
    // Tests use a short limit.
    void setTempsMaxim(int ms) { m_tempsMaxim = ms; }
    // The text of the host's time-limit error.
    static QString textTempsEsgotat(int tempsMaxim);
    // Whether a run ended at the time limit (the engine's own check or the
    // host's interruption, both answered with the text above).
    static bool tempsEsgotat(const ResultatPine &r, int tempsMaxim);

private:
    QThread m_fil;
    TreballadorPine *m_treballador;
    int m_tempsMaxim = tempsMaximPerDefecte;
};
