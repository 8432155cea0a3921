#pragma once

// The chart's themes as the terminal holds them: the backend's themes, the
// user's own themes, the suggested palettes, the colours applied now and the
// applied theme every chart view receives. Every change goes to the backend
// first and is taken in only when the backend accepts it.

#include "Temes/Tema.h"
#include "Temes/TemaAplicada.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

class QuorvelAPI;

class EstatTemes : public QObject {
    Q_OBJECT
public:
    // `api` must outlive the calls started on it.
    explicit EstatTemes(QuorvelAPI *api, QObject *parent = nullptr);

    const QMap<QString, Tema> &temes() const { return m_temes; }
    const QMap<QString, TemaColors> &propis() const { return m_propis; }
    const QList<PaletaTema> &paletes() const { return m_paletes; }
    const std::optional<TemaColors> &actuals() const { return m_actuals; }
    const TemaAplicada &tema() const { return m_tema; }
    // The last failure, as one line for the user; empty when none.
    const QString &error() const { return m_error; }

    // Called when a call finds the log-in session expired.
    void setOnSessioCaducada(std::function<void()> f) { m_onSessioCaducada = std::move(f); }

    // Loads the theme list; the applied theme comes from its basic colours.
    QCoro::Task<void> carrega();
    // What became of one application.
    enum class Aplicacio {
        aplicada, // the backend's colours are applied
        fallida, // a failure to show the user, noted on `error`
        descartada, // superseded, cancelled, or the session expired (handled)
    };
    // Applies a backend theme by key (no colours) or an own theme (with them).
    // Of several applications in quick succession the last one asked wins:
    // the reply (or failure) of one superseded meanwhile is dropped.
    QCoro::Task<Aplicacio> aplica(QString clau, std::optional<TemaColors> colors);
    // Applies colours edited here at once, without a request (their save is
    // the caller's); an application still under way is superseded.
    void aplicaLocal(const TemaColors &colors);
    // Raised whenever the applied theme is replaced.
    quint64 versioTema() const { return m_versioTema; }
    // Saves an own theme and applies it; true when applied (false when
    // another theme was asked for meanwhile). Throws the failure after
    // noting an expired session, so that the editor can show it and keep its
    // edits.
    QCoro::Task<bool> desa(QString nom, QString abans, TemaColors colors);
    // Deletes an own theme; the applied theme stays.
    QCoro::Task<void> esborra(QString nom);

    // Notes a failure: a cancellation is ignored; an expired session also
    // calls the session-expiry handler.
    void anota(const std::exception &e);

Q_SIGNALS:
    void canviat();

private:
    void aplicaColors(const TemaColors &colors);

    QuorvelAPI *m_api;
    QMap<QString, Tema> m_temes;
    QMap<QString, TemaColors> m_propis;
    QList<PaletaTema> m_paletes;
    std::optional<TemaColors> m_actuals;
    TemaAplicada m_tema;
    QString m_error;
    std::function<void()> m_onSessioCaducada;
    quint64 m_generacioTema = 0; // the newest application asked for
    quint64 m_versioTema = 0;
};
