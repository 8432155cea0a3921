#pragma once

// The usage-analytics record (GET api/pantalla/diagnostic): grouped error
// reports, screen openings, visits per day and route, and the latest
// sign-ups. Lenient: a list that is not a list is empty, a bad row is
// dropped, unreadable sign-ups are none; only a reply that is not an object,
// or a currency that is present and unreadable, fails it.

#include "Fonaments/Descodifica.h"
#include "Fonaments/Moneda.h"

#include <QList>
#include <QString>

struct PantallaDiagnostic {
    struct Error {
        qint64 id = 0;
        QString quan, ultim, usuari, origen, versio, pantalla, missatge, detall;
        qint64 vegades = 0;
        bool operator==(const Error &) const = default;
        static Error descodifica(const Lector &l);
    };
    struct Compte {
        QString pantalla;
        qint64 n = 0;
        bool operator==(const Compte &) const = default;
        static Compte descodifica(const Lector &l) { return {l.requerit<QString>("pantalla"), l.requerit<qint64>("n")}; }
    };
    struct Dia {
        QString dia;
        qint64 n = 0;
        bool operator==(const Dia &) const = default;
        static Dia descodifica(const Lector &l) { return {l.requerit<QString>("dia"), l.requerit<qint64>("n")}; }
    };
    struct Ruta {
        QString ruta, lang;
        qint64 n = 0;
        bool operator==(const Ruta &) const = default;
        static Ruta descodifica(const Lector &l)
        {
            return {l.requerit<QString>("ruta"), l.requerit<QString>("lang"), l.requerit<qint64>("n")};
        }
    };
    struct Alta {
        QString quan, nom, correu, us;
        bool operator==(const Alta &) const = default;
        static Alta descodifica(const Lector &l)
        {
            return {l.requerit<QString>("quan"), l.requerit<QString>("nom"), l.requerit<QString>("correu"),
                l.requerit<QString>("us")};
        }
    };
    struct Altes {
        qint64 n = 0;
        QList<Alta> ultimes;
        bool operator==(const Altes &) const = default;
        static Altes descodifica(const Lector &l);
    };

    QList<Error> errors;
    QList<Compte> usPantalles;
    QList<Dia> usDies;
    QList<Dia> visitesDies;
    QList<Ruta> visitesRutes;
    Altes altes;
    Moneda moneda = Moneda::eur;

    bool operator==(const PantallaDiagnostic &) const = default;
    static PantallaDiagnostic descodifica(const Lector &l);
};
