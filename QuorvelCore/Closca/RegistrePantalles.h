#pragma once

// The fixed registry of the application's screens, the keyboard shortcuts
// that open them and the user's order of the sidebar on top of it. Plain
// data and pure functions: the order store lives in OrdreMenu.h.

#include "Fonaments/Descodifica.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

struct Pantalla {
    QString id;
    QString titol; // Catalan source text, translated where shown
    QString ruta; // route of the same screen in the web application
    QString simbol;
    bool nativa = true;
    bool operator==(const Pantalla &) const = default;
};

struct GrupPantalles {
    QString titol;
    QList<Pantalla> pantalles;
    bool operator==(const GrupPantalles &) const = default;
};

// One group of the user's order: its title and its screen ids in order.
struct OrdreGrup {
    QString g;
    QList<QString> e;
    bool operator==(const OrdreGrup &) const = default;

    static OrdreGrup descodifica(const Lector &l)
    {
        return {l.requerit<QString>("g"), l.requerit<QList<QString>>("e")};
    }
    QJsonObject json() const;
};

QJsonArray jsonOrdre(const QList<OrdreGrup> &ordre);

// What is dragged in the sidebar and what it is dropped on.
struct PecaMenu {
    enum class Tipus { entrada, grup };
    Tipus tipus = Tipus::entrada;
    QString nom; // screen id or group title

    static PecaMenu entrada(const QString &id) { return {Tipus::entrada, id}; }
    static PecaMenu grup(const QString &titol) { return {Tipus::grup, titol}; }
    bool operator==(const PecaMenu &) const = default;
};

// The two groups that never move: the first and the last.
const QSet<QString> &grupsFixos();

const QList<GrupPantalles> &grupsPantalles();
std::optional<Pantalla> pantalla(const QString &id);

// Key -> screen id; the screen opens with Command and the key.
const QMap<QString, QString> &dreceresPantalles();
std::optional<QString> drecera(const QString &id);

QList<GrupPantalles> grupsOrdenats(const std::optional<QList<OrdreGrup>> &ordre);
QList<GrupPantalles> aplicaOrdre(
    const QList<GrupPantalles> &grups, const std::optional<QList<OrdreGrup>> &ordre);
QList<OrdreGrup> ordreDe(const QList<GrupPantalles> &grups);
QList<GrupPantalles> mou(
    const PecaMenu &peca, const PecaMenu &sobre, bool abans, const QList<GrupPantalles> &grups);
