#pragma once

// Records of the disclosure screens (insiders, Congress, institutional
// managers) that the backend client exchanges.

#include "Fonaments/Descodifica.h"
#include "Pantalles/RegistreOpac.h"

#include <QJsonArray>
#include <QString>

#include <optional>

// The Congress members the user follows, with the member directory.
#include "Pantalles/Congres.h"

// Whether the backend is still gathering what a refresh asked for.
struct RespostaBaixant {
    bool ok = false;
    bool baixant = false;
    bool operator==(const RespostaBaixant &) const = default;
    static RespostaBaixant descodifica(const Lector &l) { return {l.requerit<bool>("ok"), l.requerit<bool>("baixant")}; }
};

// The saved contact address.
struct RespostaContacte {
    bool ok = false;
    QString contact;
    bool operator==(const RespostaContacte &) const = default;
    static RespostaContacte descodifica(const Lector &l)
    {
        return {l.requerit<bool>("ok"), l.requerit<QString>("contact")};
    }
};

// The followed managers after a follow or unfollow. `people` stays raw: the
// managers screen reads its rows; it must be a list of objects.
struct RespostaGurus {
    bool ok = false;
    std::optional<QString> cik;
    QList<QJsonObject> people;
    bool operator==(const RespostaGurus &) const = default;
    static RespostaGurus descodifica(const Lector &l)
    {
        return {l.requerit<bool>("ok"), l.opcional<QString>("cik"), l.requerit<QList<QJsonObject>>("people")};
    }
};

// One hit of the manager search.
struct ResultatCercaGuru {
    QString cik;
    QString name;
    std::optional<QString> last; // the date of the last quarterly filing
    bool operator==(const ResultatCercaGuru &) const = default;
    static ResultatCercaGuru descodifica(const Lector &l)
    {
        return {l.requerit<QString>("cik"), l.requerit<QString>("name"), l.opcional<QString>("last")};
    }
};
