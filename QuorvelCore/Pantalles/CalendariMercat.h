#pragma once

// The market calendar's record: one of four views ("resultats" earnings,
// "dividends", "splits", "opv" listings), whose data sits under the one key
// "mercat" in a shape chosen by the reply's own "vista". Days and rows are
// read one by one, a failing one left out; the top keys take defaults.

#include "Fonaments/Descodifica.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

struct ResultatEmpresa {
    QString simbol, nom;
    QString moment; // a Catalan source text the view translates; may be empty
    QString trimestre;
    std::optional<double> bpa, previst;
    std::optional<double> sorpresa; // percent
    std::optional<double> capitalitzacio;

    QString id() const { return simbol; }
    bool operator==(const ResultatEmpresa &) const = default;
    static ResultatEmpresa descodifica(const Lector &l);
};

struct DiaResultats {
    QString dia;
    QList<ResultatEmpresa> files;
    qint64 amagats = 0; // smaller companies the size filter left out

    bool operator==(const DiaResultats &) const = default;
    static DiaResultats descodifica(const Lector &l)
    {
        return {l.requerit<QString>("dia"), l.llistaTolerant<ResultatEmpresa>("files"),
            l.o<qint64>("amagats", 0)};
    }
};

struct DividendEmpresa {
    QString simbol, nom, ex, pagament;
    std::optional<double> import, anual;

    QString id() const { return simbol + ex; }
    bool operator==(const DividendEmpresa &) const = default;
    static DividendEmpresa descodifica(const Lector &l)
    {
        return {l.requerit<QString>("simbol"), l.requerit<QString>("nom"), l.requerit<QString>("ex"),
            l.requerit<QString>("pagament"), l.opcional<double>("import"), l.opcional<double>("anual")};
    }
};

struct DiaDividends {
    QString dia;
    QList<DividendEmpresa> files;

    bool operator==(const DiaDividends &) const = default;
    static DiaDividends descodifica(const Lector &l)
    {
        return {l.requerit<QString>("dia"), l.llistaTolerant<DividendEmpresa>("files")};
    }
};

struct Desdoblament {
    QString simbol, nom, proporcio, dia;

    QString id() const { return simbol + dia; }
    bool operator==(const Desdoblament &) const = default;
    static Desdoblament descodifica(const Lector &l)
    {
        return {l.requerit<QString>("simbol"), l.requerit<QString>("nom"), l.requerit<QString>("proporcio"),
            l.requerit<QString>("dia")};
    }
};

struct SortidaBorsa {
    QString simbol, nom, borsa;
    QString preu; // as text; may be empty
    std::optional<double> accions, import;
    QString dia; // may be empty

    QString id() const { return simbol + nom; }
    bool operator==(const SortidaBorsa &) const = default;
    static SortidaBorsa descodifica(const Lector &l);
};

struct PantallaCalendariMercat {
    QString vista;
    qint64 setmana = 0; // -1 last week, 0 this, 1 next
    qint64 minim = 0; // company size: 1 only large, 0 medium and up, -1 all
    QString avui;
    QList<DiaResultats> resultats;
    QList<DiaDividends> dividends;
    QList<Desdoblament> desdoblaments;
    // "properes", "fetes", "registrades" -> listings
    QMap<QString, QList<SortidaBorsa>> sortides;

    bool operator==(const PantallaCalendariMercat &) const = default;
    static PantallaCalendariMercat descodifica(const Lector &l);
};
