#pragma once

// The weekly agenda record (GET api/pantalla/setmana, key "s": the week
// offset): the days of one week with their earnings publications, dividends
// and economic releases. Read leniently: most keys fall back to a default,
// and a day or a fact that cannot be read is left out alone.

#include "Fonaments/Descodifica.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// One fact of the week. The first seven keys are strict (a mistyped one
// drops the fact); from "previsio" on a bad value takes the default.
struct FetSetmana {
    QString mena;
    QString grup; // "macro", "resultats" or "dividends" unless the reply names another
    QString que;
    QString simbol;
    QString ticker; // `simbol` when the reply gives none
    QString nom;
    QString quan;
    std::optional<double> previsio;
    std::optional<double> anterior;
    std::optional<double> real;
    QString unitat;
    QString divisa;
    bool estimada = false;
    QString importancia;
    QString pais;
    std::optional<QString> bandera;
    bool meu = false;
    std::optional<QString> logo;
    std::optional<QString> inicial;

    bool operator==(const FetSetmana &) const = default;
    static FetSetmana descodifica(const Lector &l);
};

// One day of the week.
struct DiaSetmana {
    QString dia;
    QList<FetSetmana> fets;

    bool operator==(const DiaSetmana &) const = default;
    static DiaSetmana descodifica(const Lector &l);
};

struct PantallaSetmana {
    QString desde;
    QString fins;
    QString avui;
    qint64 setmana = 0;
    QList<DiaSetmana> dies;
    QMap<QString, qint64> n; // count per group id
    qint64 meus = 0;
    std::optional<QString> errorMacro; // the economic calendar did not answer

    bool operator==(const PantallaSetmana &) const = default;
    static PantallaSetmana descodifica(const Lector &l);

    // The facts of `dia` for one group; "tot" gives them all. Reads only its
    // arguments.
    static QList<FetSetmana> fets(const DiaSetmana &dia, const QString &grup);
};
