#pragma once

// The economic calendar's records: the screen record (a week, or a free range
// of days, with its releases by day), the user's alerts on releases, the
// reply of the two alert actions and the key that ties a release to its
// alert. Strict, unlike most screen records: every key is required but the
// few marked optional, so that a reply missing one fails the load instead of
// showing a calendar with silently wrong parts. Release rows and alert rows
// are read one by one; a failing one is held empty and left out by the
// getters.

#include "Fonaments/Descodifica.h"
#include "Fonaments/Moneda.h"
#include "Pantalles/Avui.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The key of a release's alert: "títol|moneda" lower-cased (no locale
// rules), so that "IPC" and "ipc" are one alert.
QString clauAvis(const std::optional<QString> &titol, const std::optional<QString> &moneda);

// `DiaCalendari` (a day with its releases) lives with `Esdeveniment` in
// Avui.h: the home screen's week strip reads the same days.

// An alert on a recurring release: it follows every release of that name.
struct AvisCalendari {
    qint64 id = 0;
    QString titol;
    std::optional<QString> moneda;
    std::optional<qint64> minuts; // lead time; the screen shows none as 30

    bool operator==(const AvisCalendari &) const = default;
    static AvisCalendari descodifica(const Lector &l)
    {
        return {l.requerit<qint64>("id"), l.requerit<QString>("titol"), l.opcional<QString>("moneda"),
            l.opcional<qint64>("minuts")};
    }
};

struct PantallaCalendari {
    qint64 setmana = 0; // week offset, as asked with "s"
    qint64 minim = 0; // minimum importance, as asked with "i"
    QString desde, fins; // the period covered, year-month-day
    QString avui;
    QList<DiaCalendari> dies;
    std::optional<QString> error; // the backend's word on the calendar data
    bool lliure = false; // a free range rather than a week
    QList<Tolerant<AvisCalendari>> subscritsLlista;
    QHash<QString, qint64> subscritsClaus; // clauAvis -> alert id
    bool avisosActius = false; // the alert channel is set up
    Moneda moneda;

    QList<AvisCalendari> subscrits() const { return llegides(subscritsLlista); }
    bool operator==(const PantallaCalendari &) const = default;
    static PantallaCalendari descodifica(const Lector &l);
};

// The reply of both alert actions: the user's alerts after the action.
struct RespostaAvisos {
    bool ok = false;
    QList<Tolerant<AvisCalendari>> subscritsLlista;
    QHash<QString, qint64> subscritsClaus;

    QList<AvisCalendari> subscrits() const { return llegides(subscritsLlista); }
    bool operator==(const RespostaAvisos &) const = default;
    static RespostaAvisos descodifica(const Lector &l)
    {
        return {l.requerit<bool>("ok"), l.requerit<QList<Tolerant<AvisCalendari>>>("subscrits"),
            l.requerit<QHash<QString, qint64>>("subscrits_claus")};
    }
};
