#pragma once

// The records of the calls that belong to no one screen family: the welcome
// sheet's state, the logos of crypto coins and the returns of a crypto-asset.
// None reads its rows leniently: one malformed row fails the whole reply.

#include "Fonaments/Descodifica.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

struct EstatBenvinguda {
    bool vista = false; // the welcome was already marked as seen
    qint64 posicions = 0;
    bool operator==(const EstatBenvinguda &) const = default;
    static EstatBenvinguda descodifica(const Lector &l)
    {
        return {l.requerit<bool>("vista"), l.requerit<qint64>("posicions")};
    }
};

struct LogoMoneda {
    QString logo;
    QString logo2;
    QString inicial;
    bool operator==(const LogoMoneda &) const = default;
    static LogoMoneda descodifica(const Lector &l)
    {
        return {l.requerit<QString>("logo"), l.requerit<QString>("logo2"), l.requerit<QString>("inicial")};
    }
};

struct RespostaLogos {
    QHash<QString, LogoMoneda> logos;
    static RespostaLogos descodifica(const Lector &l) { return {l.requerit<QHash<QString, LogoMoneda>>("logos")}; }
};

// One returns table: a row per year and a column per period. A null value
// (a period without data) stays absent.
struct TaulaRendiments {
    struct Fila {
        qint64 any = 0;
        QList<std::optional<double>> valors;
        std::optional<double> total;
        bool operator==(const Fila &) const = default;
        static Fila descodifica(const Lector &l)
        {
            return {l.requerit<qint64>("any"), l.requerit<QList<std::optional<double>>>("valors"),
                l.opcional<double>("total")};
        }
    };
    QList<Fila> anys;
    QList<std::optional<double>> mitjana;
    QList<std::optional<double>> mediana;
    bool operator==(const TaulaRendiments &) const = default;
    static TaulaRendiments descodifica(const Lector &l)
    {
        return {l.requerit<QList<Fila>>("anys"), l.requerit<QList<std::optional<double>>>("mitjana"),
            l.requerit<QList<std::optional<double>>>("mediana")};
    }
};

struct RendimentsCripto {
    QString simbol;
    QString error;
    TaulaRendiments mensual;
    TaulaRendiments trimestral;
    std::optional<qint64> mesos;
    bool operator==(const RendimentsCripto &) const = default;
    static RendimentsCripto descodifica(const Lector &l)
    {
        return {l.requerit<QString>("simbol"), l.requerit<QString>("error"), l.requerit<TaulaRendiments>("mensual"),
            l.requerit<TaulaRendiments>("trimestral"), l.opcional<qint64>("mesos")};
    }
};
