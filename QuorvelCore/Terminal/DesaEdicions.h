#pragma once

// Saving the chart's edits to the backend. The terminal applies every edit to
// its own state at once and hands it here; each of the four kinds (drawings,
// indicators, chart options, theme colours) is saved on its own path after a
// short pause, a newer edit of the same kind replacing the pending one.
//
// Nothing the user did is dropped silently: a failed save is shown on the
// error line and sent again after a growing wait, and the kind stays marked
// unsaved until the backend accepts it (leaving the terminal waits for
// unsaved edits of every kind, or warns). Indicator and option saves wait until the chart
// options have been loaded, so that an edit made on the default options can
// never overwrite the list kept on the backend; edits made before that are
// laid over the loaded options.
//
// Drawings are saved per symbol, under the symbol they were drawn on: a save
// still waiting when the user switches symbol is not lost, and edits of
// another symbol do not replace it.

#include "Client/QuorvelAPI.h"
#include "Figures/Figure.h"
#include "Fonaments/AnyCodableValue.h"
#include "Terminal/CamiDesat.h"
#include "Grafic/OpcionsGrafic.h"
#include "Fonaments/Rellotge.h"
#include "Grafic/Indicador.h"
#include "Temes/Tema.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>
#include <optional>

class DesaEdicions : public QObject {
    Q_OBJECT
public:
    using CanvisOpcions = QMap<QString, AnyCodableValue>;

    static constexpr qint64 pausaDibuixosMs = 400;
    static constexpr qint64 pausaMs = 500; // indicators, options, colours
    // Waits between attempts to load the chart options: 5 s, doubling, at most a minute.
    static constexpr qint64 primeraEsperaOpcionsMs = 5000;
    static constexpr qint64 darreraEsperaOpcionsMs = 60000;

    // `api` must outlive the requests started on it.
    explicit DesaEdicions(QuorvelAPI *api, QObject *parent = nullptr);
    ~DesaEdicions() override;

    // Not owned; the system clock when none is given.
    void setRellotge(Rellotge *r);

    // --- Drawings ---
    // Set by the load sequence once the current symbol's drawings are in the
    // store; false after a symbol switch or a failed load. While false,
    // changes of the drawing list are not saved (the store holds either the
    // list just loaded or one that never came from the backend).
    bool dibuixosCarregats() const { return m_dibuixosCarregats; }
    void setDibuixosCarregats(bool si);
    // The drawing list of `simbol` changed to `figures`.
    void dibuixosCanviats(const QString &simbol, const QList<Figure> &figures);
    // Drawings the backend has not accepted yet, of any symbol.
    bool dibuixosSenseDesar() const;
    QStringList simbolsSenseDesar() const;

    // --- Chart options and indicators ---
    const OpcionsGrafic &opcions() const { return m_opcions; }
    bool opcionsCarregades() const { return m_opcionsCarregades; }
    // Loads the chart options; a failure is shown and the load tried again
    // after a growing wait until it succeeds.
    QCoro::Task<void> carregaOpcions();
    // The options as loaded from the backend: edits made before are laid over
    // them and saved; the saves waiting for them go out.
    void rebOpcions(const OpcionsGrafic &carregades);
    // Takes options changed elsewhere in the terminal, without saving them
    // (before the options have loaded it does nothing: the loaded ones come
    // through rebOpcions).
    void setOpcions(const OpcionsGrafic &o);
    // Replaces the chart's indicator list and schedules its save.
    void actualitzaIndicadors(QList<Indicador> nous);
    // Writes the changed option keys (snake case, as in the options JSON) into
    // the options and schedules their save; a key already waiting takes the
    // new value.
    void desaOpcioGrafic(const CanvisOpcions &canvis);
    // Option changes the backend has not accepted yet.
    CanvisOpcions canvisOpcionsPendents() const;
    // The list that replaces the loaded one when the user edited the
    // indicators before the options loaded: the loaded list with the same
    // edits (from `base` to `local`) applied by id.
    static QList<Indicador> fusionaIndicadors(
        const QList<Indicador> &base, const QList<Indicador> &local, const QList<Indicador> &carregats);

    // --- Theme colours ---
    // Schedules the save of the four basic colours (the applied theme has
    // already changed).
    void desaColorsTema(const TemaColors &colors);

    // --- All kinds ---
    bool indicadorsSenseDesar() const;
    bool opcionsSenseDesar() const;
    bool colorsSenseDesar() const;
    bool senseDesar() const;
    // Sends every waiting save now, without its pause (before quitting).
    void desaAra();
    // One line for the user about saves and the options load; empty when all is well.
    QString error() const;

Q_SIGNALS:
    // `opcions` changed (an edit, or the options loaded).
    void opcionsCanviades();
    // What is unsaved, or the error line, changed.
    void estatCanviat();
    // A request found the log-in session expired.
    void sessioCaducada();

private:
    using CamiDibuixos = CamiDesat<QList<Figure>>;
    CamiDibuixos &camiDibuixos(const QString &simbol);
    // Error bookkeeping of a path; `clau` names it on the error line.
    void fallada(const QString &clau, QString linia, std::exception_ptr e, bool reintenta, bool informa);
    void desat(const QString &clau);
    bool caducada(std::exception_ptr e);
    void programaCarregaOpcions();
    template <typename T> void prepara(CamiDesat<T> &c);

    QuorvelAPI *m_api;
    std::unique_ptr<RellotgeSistema> m_rellotgeSistema;
    Rellotge *m_rellotge;

    bool m_dibuixosCarregats = false;
    QHash<QString, std::shared_ptr<CamiDibuixos>> m_dibuixos;

    OpcionsGrafic m_opcions;
    bool m_opcionsCarregades = false;
    // The indicator list before the first edit made while the options were
    // not loaded.
    std::optional<QList<Indicador>> m_baseIndicadors;
    int m_intentsOpcions = 0;
    quint64 m_tornOpcions = 0;
    bool m_carregantOpcions = false;
    CamiDesat<QList<Indicador>> m_indicadors;
    CamiDesat<CanvisOpcions> m_canvisOpcions;
    CamiDesat<ColorsBasics> m_colors;

    // Path key → line shown; sorted, so the line shown is stable.
    QMap<QString, QString> m_errors;
};
