#pragma once

// The sheet of one crypto-asset: its figures, supply, history, links and
// networks. The sheet itself is strict (its lists too); the screen record
// around it never fails on its account: a sheet that does not decode is
// simply absent.

#include "Fonaments/Descodifica.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

struct XarxaCripto {
    QString xarxa;
    QString contracte;

    bool operator==(const XarxaCripto &) const = default;
    static XarxaCripto descodifica(const Lector &l)
    {
        return {l.requerit<QString>("xarxa"), l.requerit<QString>("contracte")};
    }
};

// Prices and amounts in US dollars; changes in percent.
struct FitxaCripto {
    QString simbol;
    QString nom;
    std::optional<qint64> rang;
    std::optional<double> preu;
    std::optional<double> cap;
    std::optional<double> fdv;
    std::optional<double> volum;
    std::optional<double> c24h;
    std::optional<double> c7d;
    std::optional<double> c30d;
    std::optional<double> c1a;
    std::optional<double> ath;
    std::optional<double> maxim;
    std::optional<QString> maximDia;
    std::optional<double> minim;
    std::optional<QString> minimDia;
    std::optional<double> circulant;
    std::optional<double> totalOferta;
    std::optional<double> maxOferta; // absent: no cap
    std::optional<QString> descripcio; // may hold HTML tags
    std::optional<QString> web;
    std::optional<QString> inici;
    std::optional<double> c1h;
    std::optional<double> atl;
    std::optional<QStringList> categories;
    std::optional<QString> codi;
    std::optional<QString> whitepaper;
    std::optional<QStringList> exploradors;
    std::optional<QString> twitter;
    std::optional<QString> reddit;
    std::optional<QList<XarxaCripto>> xarxes;
    std::optional<double> sentiment; // percent of positive votes
    std::optional<double> seguidors;
    std::optional<double> alt24h;
    std::optional<double> baix24h;

    struct Enllac {
        QString titol;
        QUrl url;
        bool operator==(const Enllac &) const = default;
    };
    // The links worth showing, in order: only absolute http or https
    // addresses with a host; anything else is skipped.
    QList<Enllac> enllacos() const;
    // The description as plain text: every tag removed, entities kept.
    QString descripcioNeta() const;

    bool operator==(const FitxaCripto &) const = default;
    static FitxaCripto descodifica(const Lector &l);
};

struct PantallaCriptoFitxa {
    std::optional<FitxaCripto> m;

    bool operator==(const PantallaCriptoFitxa &) const = default;
    static PantallaCriptoFitxa descodifica(const Lector &l);
};
