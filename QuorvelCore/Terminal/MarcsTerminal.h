#pragma once

// The terminal's applied chart theme and the lists its top bar picks from:
// the themes (held by EstatTemes, which talks to the backend), and the
// timeframes shown on the bar (the favourites) with the user's own ones.
//
// The applied theme is the one EstatTemes applied last, with the chart
// options' border and wick colours laid over it once they are known. Of two
// theme applications in quick succession the one asked last wins.
//
// Failures: loading the themes or timeframes leaves what shows as it was,
// silently; a timeframe action, applying a theme, saving or deleting an own
// theme report their failure on `error` (the lists stay as they were).

#include "Client/QuorvelAPI.h"
#include "Grafic/OpcionsGrafic.h"
#include "Temes/EstatTemes.h"
#include "Temes/Tema.h"
#include "Temes/TemaAplicada.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// The account's applied theme is one for the whole process: what one
// terminal applies through the backend is told here, and every other
// terminal (one per main window) takes the same colours without a request.
class TemaDelCompte : public QObject {
    Q_OBJECT
public:
    static TemaDelCompte &shared();
    void avisa(const TemaColors &colors, const QObject *origen) { Q_EMIT aplicat(colors, origen); }

Q_SIGNALS:
    // `origen` is the terminal's object that applied them.
    void aplicat(const TemaColors &colors, const QObject *origen);
};

class MarcsTerminal : public QObject {
    Q_OBJECT
public:
    // `api` must outlive the requests started on it.
    explicit MarcsTerminal(QuorvelAPI *api, QObject *parent = nullptr);

    // --- Themes ---
    EstatTemes &temes() { return m_temes; }
    const EstatTemes &temes() const { return m_temes; }
    const TemaAplicada &tema() const { return m_tema; }
    // Loads the themes; on failure the default theme and empty lists stay.
    // True when the list and the applied theme came.
    QCoro::Task<bool> carregaTemes();
    // Lays the chart options' border and wick colours over the applied theme.
    void posaVoresIMetxes(const OpcionsGrafic &opcions);
    QCoro::Task<void> aplicaTema(QString nom, std::optional<TemaColors> colors);
    QCoro::Task<void> desaTema(QString nom, QString abans, TemaColors colors);
    QCoro::Task<void> esborraTema(QString nom);
    // A theme asked for from outside the terminal: applied once.
    void demanaTema(const QString &nom);

    // The colours of the applied theme as the settings sheet edits them.
    TemaColors colorsTemaActuals(const OpcionsGrafic &opcions) const;
    // The same, with the separators taking the grid colour when empty: where
    // the theme picker and editor start from.
    TemaColors colorsTemaPerEditar(const OpcionsGrafic &opcions) const;
    // The settings sheet's edits: recolours the chart at once and sends
    // nothing (the colours' save is the caller's).
    void setColorsTema(const TemaColors &colors);

    // --- Timeframes ---
    const QStringList &barraMarcs() const { return m_barra; }
    const QStringList &propisMarcs() const { return m_propis; }
    QCoro::Task<void> carregaMarcs();
    // Lists loaded elsewhere in the terminal.
    void setMarcs(QStringList barra, QStringList propis) { posaMarcs(std::move(barra), std::move(propis)); }
    // Each gives true once the backend took the change.
    QCoro::Task<bool> marcaFavorit(QString codi);
    QCoro::Task<bool> afegeixMarc(QString codi);
    QCoro::Task<bool> treuMarc(QString codi);

Q_SIGNALS:
    // The applied theme changed.
    void temaCanviat();
    // The applied theme's background changed: the shell follows it.
    void fonsCanviat(const TemaAplicada &tema);
    // The theme lists changed (themes, own themes, palettes).
    void temesCanviats();
    void marcsCanviats();
    // A failure to show the user (a timeframe action, applying a theme,
    // saving or deleting an own theme).
    void error(const QString &text);
    // Applying a theme failed (also told on `error`): for whoever asked for
    // it from outside the terminal.
    void aplicacioFallida(const QString &text);
    // The backend applied these colours (a theme applied, or an own theme
    // saved). Their borders and wicks are not among the basic colours the
    // next start-up rebuilds the theme from: the terminal keeps them in its
    // chart options, so that the theme comes back as it was applied.
    void colorsAplicats(const TemaColors &colors);
    // Another terminal applied these colours: this one shows them too; its
    // chart options' borders and wicks follow them without a save.
    void colorsSeguits(const TemaColors &colors);
    void sessioCaducada();

private:
    void segueixTemes();
    void comunica(const TemaColors &colors);
    void posaTema(const TemaAplicada &t);
    void posaMarcs(QStringList barra, QStringList propis);
    bool caducada(const std::exception &e);
    QCoro::Task<bool> accioIRecarrega(QCoro::Task<void> accio);
    // A failed timeframe action: said on `error` unless cancelled, or the
    // session's end.
    void fallaMarcs(const std::exception &e);

    QuorvelAPI *m_api;
    EstatTemes m_temes;
    TemaAplicada m_tema;
    quint64 m_versioVista = 0;
    QStringList m_barra;
    QStringList m_propis;
    // Replies to timeframe actions can cross: only the newest writes the lists.
    quint64 m_generacioMarcs = 0;
};
