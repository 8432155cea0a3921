/*
 * Builds the key that joins a release to its alert and fills the calendar's screen record from a
 * reply; the first required key that cannot be read ends the decoding.
 */
#include "Pantalles/Calendari.h"

// "IPC" with "EUR" gives "ipc|eur". An absent part counts as empty text but the bar stays: "IPC"
// alone gives "ipc|".
QString clauAvis(const std::optional<QString> &titol, const std::optional<QString> &moneda)
{
    // QString::toLower uses the Unicode default mapping, not the locale's.
    return (titol.value_or(QString()) + QLatin1Char('|') + moneda.value_or(QString())).toLower();
}

PantallaCalendari PantallaCalendari::descodifica(const Lector &l)
{
    PantallaCalendari r;
    r.setmana = l.requerit<qint64>("setmana");
    r.minim = l.requerit<qint64>("minim");
    r.desde = l.requerit<QString>("desde");
    r.fins = l.requerit<QString>("fins");
    r.avui = l.requerit<QString>("avui");
    r.dies = l.requerit<QList<DiaCalendari>>("dies");
    r.error = l.opcional<QString>("error");
    r.lliure = l.requerit<bool>("lliure");
    r.subscritsLlista = l.requerit<QList<Tolerant<AvisCalendari>>>("subscrits");
    r.subscritsClaus = l.requerit<QHash<QString, qint64>>("subscrits_claus");
    r.avisosActius = l.requerit<bool>("avisos_actius");
    r.moneda = l.requerit<Moneda>("moneda");
    return r;
}
