#pragma once

// The calendar screen ("calendari"): a picker between the economic calendar
// and the four market calendars. The economic calendar lists, day by day,
// the releases of a week or of a chosen range of days with their importance
// bars, figures and a bell that sets an alert on the release; below the
// days, the user's alerts with their lead times. The market calendars are
// CalendariMercatView, built anew on every change of the picker.
//
// Alert actions run one at a time: while one runs every bell, lead-time
// picker and "treu" button is disabled; a success reloads the record, a
// failure leaves the screen as it was and shows its line until the next
// success.

#include "Kit/PantallaBase.h"
#include "Pantalles/Calendari.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class Entorn;
class NavegacioClosa;
class QuorvelAPI;
class SelectorSegmentat;
class QVBoxLayout;
class SeccioEconomica;

class CalendariView : public QWidget {
    Q_OBJECT
public:
    // The lead times offered, in minutes, in the order of the menus.
    static const QList<qint64> &antelacions();
    // "30 min abans"; "un dia abans" from a day up.
    static QString textAntelacio(qint64 minuts);
    // The bars lit for an importance: 3 "alta", 2 "mitjana", 1 "baixa", else 0.
    static int barres(const std::optional<QString> &importancia);

    CalendariView(
        QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent = nullptr);
    ~CalendariView() override;

    // "economic", "resultats", "dividends", "splits" or "opv".
    const QString &vista() const { return m_vista; }
    void setVista(const QString &vista);
    SelectorSegmentat *selectorVista() const { return m_selector; }
    // The economic calendar's loader; null while a market calendar shows.
    PantallaBase<PantallaCalendari> *carregador() const { return m_carregador; }
    // The market calendar shown, or null.
    QWidget *mercat() const { return m_mercat; }

    // The view state the next load asks for.
    qint64 setmana() const { return m_setmana; }
    qint64 minim() const { return m_minim; }
    const std::optional<std::pair<QString, QString>> &rang() const { return m_rang; }
    const std::optional<QDate> &triaDesde() const { return m_triaDesde; }
    const std::optional<QDate> &triaFins() const { return m_triaFins; }
    bool ocupat() const { return m_ocupat; }
    const std::optional<QString> &error() const { return m_error; }

    // The query of the economic calendar for the current state.
    QMap<QString, QString> consulta() const;

    // The filter row's actions, as its controls run them.
    void triaSetmana(qint64 s);
    void triaMinim(qint64 i);
    void setTriaDesde(const QDate &d) { m_triaDesde = d; }
    void setTriaFins(const QDate &d) { m_triaFins = d; }
    void mostra(const QDate &desde, const QDate &fins);
    void tornaALaSetmana();

    // Alert actions: subscribe a release (its name and currency) with a
    // lead time, or remove an alert.
    void posaAvis(const QString &titol, const QString &moneda, qint64 minuts);
    void treuAvis(qint64 id);
    // The settings screen, from the hint of an alert channel not set up.
    void obreConfiguracio();

Q_SIGNALS:
    // `ocupat` or `error` changed.
    void estatAccionsCanviat();

private:
    friend class SeccioEconomica;
    void recarrega();
    void setOcupat(bool si);
    void executa(std::function<QCoro::Task<RespostaAvisos>()> accio);
    QCoro::Task<void> corre(std::function<QCoro::Task<RespostaAvisos>()> accio);
    void construeix();

    QuorvelAPI *m_api;
    QPointer<NavegacioClosa> m_navegacio;
    const Entorn *m_entorn;
    qint64 m_setmana = 0;
    qint64 m_minim = 0;
    std::optional<std::pair<QString, QString>> m_rang;
    std::optional<QDate> m_triaDesde, m_triaFins;
    bool m_ocupat = false;
    std::optional<QString> m_error;
    QString m_vista = QStringLiteral("economic");

    SelectorSegmentat *m_selector = nullptr;
    QVBoxLayout *m_cos = nullptr;
    PantallaBase<PantallaCalendari> *m_carregador = nullptr;
    QWidget *m_mercat = nullptr;
};

// The economic calendar of one record: header, filter row, error lines,
// the days with their tables and the alerts section. A new record from the
// loader is shown in these widgets (the scroll position stays).
class SeccioEconomica : public QWidget, public ContingutPantalla<PantallaCalendari> {
    Q_OBJECT
public:
    SeccioEconomica(CalendariView *vista, const Entorn *entorn, const PantallaCalendari &r);
    bool actualitza(const PantallaCalendari &r) override;
    const PantallaCalendari &registre() const { return m_r; }
    // The day tables, in the order of the days.
    QList<class TaulaSimple *> taules() const;
    // The alerts table, or null without alerts.
    TaulaSimple *taulaAvisos() const { return m_taulaAvisos; }
    // Redraws what depends on the busy flag and the error line.
    void refrescaAccions();
    // What a click on the bell of release `fila` of day `dia` does; `menu`
    // opens the lead-time menu at `on`.
    void clicaCampana(qsizetype dia, qsizetype fila, bool menu, QPoint on);

private:
    void construeix();
    QWidget *filtres();
    QWidget *avisos();

    CalendariView *m_vista;
    const Entorn *m_entorn;
    PantallaCalendari m_r;
    QVBoxLayout *m_capsa = nullptr;
    QWidget *m_interior = nullptr;
    class TextKit *m_error = nullptr;
    QList<TaulaSimple *> m_taules;
    TaulaSimple *m_taulaAvisos = nullptr;
    QWidget *m_avisos = nullptr;
    QList<QList<Esdeveniment>> m_fets;
    QList<AvisCalendari> m_subscrits;
};
