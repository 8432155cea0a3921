#pragma once

// The user's scripts for one chart terminal: the list loaded from the
// backend, the latest results of the script indicators on the chart, and
// the scheduling of their runs on the script host. Requests come in bursts
// (every candle or indicator change asks for one); they become at most one
// run at a time, each after a short pause, with only the latest request
// left waiting. A run publishes only while its symbol and timeframe are
// still the chart's.

#include "Grafic/Candle.h"
#include "Grafic/Indicador.h"
#include "Indicadors/ResultatPine.h"
#include "Indicadors/ScriptUsuari.h"

#include <QColor>
#include <QCoroTask>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class MotorPine;
class QuorvelAPI;
class Rellotge;
class RellotgeSistema;

// The script editor sheet to show: a fresh identity each time one opens,
// with the script to edit (none: a new one).
struct EditorObert {
    QUuid id = QUuid::createUuid();
    std::optional<ScriptUsuari> script;
    bool operator==(const EditorObert &) const = default;
};

// The strategy report sheet to show, by indicator instance id.
struct InformeObert {
    QString id;
    bool operator==(const InformeObert &) const = default;
};

class EstatScripts : public QObject {
    Q_OBJECT
public:
    // One run of a script over candles, as the host does it.
    using Executa = std::function<QFuture<ResultatPine>(const QString &codi, const QList<Candle> &espelmes,
        const QMap<QString, AnyCodableValue> &valors, const QString &marc, const QString &simbol,
        bool enCurs)>;
    using Comprova = std::function<QFuture<QList<ResultatPine::ErrorScript>>(const QString &codi)>;

    static constexpr qint64 pausaMs = 120;
    // The editor's trial run reads at most this many of the newest candles.
    static constexpr qsizetype espelmesProva = 500;

    // The host over the engine sources of the application.
    explicit EstatScripts(QObject *parent = nullptr);
    // A host over the given sources (empty: every run fails with the
    // engine's load error).
    EstatScripts(QStringList fonts, QObject *parent);
    ~EstatScripts() override;

    // Tests put their own engine and clock in place.
    void setExecuta(Executa f) { m_executa = std::move(f); }
    void setComprova(Comprova f) { m_comprova = std::move(f); }
    // Not owned; the system clock when none is given.
    void setRellotge(Rellotge *r);

    const QList<ScriptUsuari> &scripts() const { return m_scripts; }
    // Replaces the whole list (one change), as a removal does.
    void setScripts(QList<ScriptUsuari> s);
    // By indicator instance id.
    const QMap<QString, ResultatPine> &resultats() const { return m_resultats; }
    qint64 versio() const { return m_versio; }
    // A run is in progress (its pause included) / one more waits.
    bool executant() const { return m_tasca.has_value(); }
    bool hiHaPendent() const { return bool(m_pendent); }

    // Schedules a run of every visible script indicator of the list over
    // the candles. A request without work (no such indicator, or no
    // candles) cancels the run in progress, drops the waiting one and
    // clears the results.
    void programa(const QList<Indicador> &indicadors, const QList<Candle> &candles, const QString &marc,
        const QString &simbol);
    // The engine's check of a script, then a trial run over the newest
    // candles of the latest request; the errors found.
    QCoro::Task<QList<ResultatPine::ErrorScript>> comprova(QString codi);
    // The user's scripts from the backend; a failure keeps the list.
    // False when the list did not come.
    QCoro::Task<bool> carrega(QuorvelAPI *api);
    // A script just saved: replaced in place, or appended.
    void desat(const ScriptUsuari &script);
    std::optional<ScriptUsuari> script(const QString &clau) const;

    // The sheets the terminal shows while set.
    const std::optional<EditorObert> &editor() const { return m_editor; }
    void setEditor(const std::optional<EditorObert> &e);
    const std::optional<InformeObert> &informe() const { return m_informe; }
    void setInforme(const std::optional<InformeObert> &i);

Q_SIGNALS:
    void editorCanviat();
    void informeCanviat();
    void scriptsCanviats();
    // Results published or cleared; `versio` went up by one.
    void versioCanviada();

private:
    struct Treball {
        Indicador indicador;
        ScriptUsuari script;
    };
    struct Peticio {
        QList<Treball> treball;
        QList<Candle> espelmes;
        QString marc;
        QString simbol;
    };
    void comenca(Peticio p);
    QCoro::Task<void> executa(Peticio p, qint64 torn);
    void acaba(qint64 torn);
    void registraSiCal(const ScriptUsuari &s);

    std::unique_ptr<MotorPine> m_motor;
    Executa m_executa;
    Comprova m_comprova;
    std::unique_ptr<RellotgeSistema> m_rellotgeSistema;
    Rellotge *m_rellotge = nullptr;

    QList<ScriptUsuari> m_scripts;
    QMap<QString, ResultatPine> m_resultats;
    // By script key: the code that ran out of time, and the result shown
    // for it until the code changes.
    QHash<QString, std::pair<QString, ResultatPine>> m_esgotats;
    qint64 m_versio = 0;

    // The run in progress, by its turn: a cancelled run finds its turn gone.
    std::optional<qint64> m_tasca;
    qint64 m_torns = 0;
    std::optional<Peticio> m_pendent;
    // The newest candles, timeframe (engine notation) and symbol of the
    // latest request.
    QList<Candle> m_espelmes;
    QString m_marc = QStringLiteral("1D");
    QString m_simbol;

    std::optional<EditorObert> m_editor;
    std::optional<InformeObert> m_informe;
};

// The application's timeframe code in the engine's notation: minutes as a
// bare count, hours turned into minutes, days, weeks and months with their
// letter; "1D" for anything else.
QString marcPine(const QString &marc);

// A colour text of a script: "#" and six (opaque) or eight (alpha last)
// hexadecimal digits; nothing otherwise.
std::optional<QColor> colorPine(const std::optional<QString> &text);
