#pragma once

// The home screen record (GET api/pantalla/inici): the markets around the
// user in one reply. Most lists are tolerant: a bad tile, group, session,
// reading, sector, publication, release, day or headline is left out alone
// (once, when the reply is read); the portfolio strip, the sources and the
// currency are strict and fail the reply.

#include "Fonaments/Descodifica.h"
#include "Fonaments/Moneda.h"
#include "Pantalles/Avui.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// One quoted security on a tile (also a row of the movers).
struct RajolaInici {
    QString ticker;
    std::optional<QString> label;
    std::optional<double> preu;
    std::optional<QString> divisa;
    std::optional<double> dia; // change of the day, percent
    std::optional<bool> vell; // the price is old
    std::optional<QList<double>> punts;
    std::optional<QMap<QString, std::optional<double>>> canvis; // per period id
    std::optional<double> inusual; // today's move in normal days' moves

    bool operator==(const RajolaInici &) const = default;
    static RajolaInici descodifica(const Lector &l);
    const QString &id() const { return ticker; }
    // The change for a period id: "dia" always reads `dia`, never `canvis`.
    std::optional<double> canvi(const QString &periode) const;
    // The label, else the ticker.
    const QString &nom() const { return label ? *label : ticker; }
};

// A named strip of tiles. The reply sends it as a two-element array: the
// name, then the tiles.
struct GrupInici {
    QString nom;
    QList<RajolaInici> files; // the tiles that decoded

    bool operator==(const GrupInici &) const = default;
    static GrupInici llegeix(const QJsonValue &v, const QString &cami);
    const QString &id() const { return nom; }
};

template <> struct Descodificador<GrupInici> {
    static GrupInici llegeix(const QJsonValue &v, const QString &cami) { return GrupInici::llegeix(v, cami); }
};

// The user's portfolio of the day.
struct CarteraInici {
    struct Moguda {
        QString ticker;
        QString label;
        std::optional<double> diaPct;
        bool operator==(const Moguda &) const = default;
        static Moguda descodifica(const Lector &l);
        const QString &id() const { return ticker; }
    };

    QString nom;
    double total = 0;
    double diaEur = 0;
    std::optional<double> diaPct;
    QList<Moguda> mogudes; // strict

    bool operator==(const CarteraInici &) const = default;
    static CarteraInici descodifica(const Lector &l);
};

struct SessioMercat {
    QString nom;
    bool obert = false;
    qint64 minuts = 0; // until it closes (open) or opens (closed)

    bool operator==(const SessioMercat &) const = default;
    static SessioMercat descodifica(const Lector &l);
    const QString &id() const { return nom; }
};

struct LecturaTermometre {
    QString clau; // "corba": the yield curve, in points
    QString nom; // a source text of the interface
    double valor = 0;
    std::optional<double> dia;
    QString frase; // a source text of the interface
    std::optional<QString> ticker;

    bool operator==(const LecturaTermometre &) const = default;
    static LecturaTermometre descodifica(const Lector &l);
    const QString &id() const { return clau; }
};

struct SectorInici {
    QString sector;
    std::optional<QString> nom;
    double canvi = 0;
    double pes = 0;
    QString color; // "#rrggbb"

    bool operator==(const SectorInici &) const = default;
    static SectorInici descodifica(const Lector &l);
    const QString &id() const { return sector; }
};

// An earnings publication of one of the user's securities.
struct ResultatInici {
    QString ticker;
    QString nom;
    QString dia;
    bool confirmada = false;
    std::optional<double> bpa;

    bool operator==(const ResultatInici &) const = default;
    static ResultatInici descodifica(const Lector &l);
    QString id() const { return ticker + dia; }
};

struct ValorEsmentat {
    QString ticker;
    bool teu = false; // the user holds it

    bool operator==(const ValorEsmentat &) const = default;
    static ValorEsmentat descodifica(const Lector &l);
    const QString &id() const { return ticker; }
};

struct Titular {
    QString titol;
    QString enllac; // the article on the news house's site
    std::optional<QString> casa;
    std::optional<QString> quan; // ISO-8601
    std::optional<QList<ValorEsmentat>> valors; // strict: one bad entry drops the headline

    bool operator==(const Titular &) const = default;
    static Titular descodifica(const Lector &l);
    const QString &id() const { return enllac; }
};

struct PantallaInici {
    QList<Tolerant<GrupInici>> grupsCrus;
    std::optional<QList<Tolerant<RajolaInici>>> mouenCrus;
    std::optional<CarteraInici> cartera;
    std::optional<QList<Tolerant<SessioMercat>>> sessionsCrues;
    std::optional<QList<Tolerant<LecturaTermometre>>> termometreCru;
    std::optional<QList<Tolerant<SectorInici>>> sectorsCrus;
    std::optional<QList<Tolerant<ResultatInici>>> resultatsCrus;
    QList<Tolerant<Esdeveniment>> delDiaCru;
    QList<Tolerant<DiaCalendari>> deLaSetmanaCru;
    QString avui;
    QList<Tolerant<Titular>> titularsCrus;
    QList<FontFrescor> fonts;
    Moneda moneda;

    bool operator==(const PantallaInici &o) const;
    static PantallaInici descodifica(const Lector &l);

    const QList<GrupInici> &grups() const { return m_grups; }
    const QList<RajolaInici> &mouen() const { return m_mouen; }
    const QList<SessioMercat> &sessions() const { return m_sessions; }
    const QList<LecturaTermometre> &termometre() const { return m_termometre; }
    const QList<SectorInici> &sectors() const { return m_sectors; }
    const QList<ResultatInici> &resultats() const { return m_resultats; }
    const QList<Esdeveniment> &delDia() const { return m_delDia; }
    const QList<DiaCalendari> &deLaSetmana() const { return m_deLaSetmana; }
    const QList<Titular> &titulars() const { return m_titulars; }

private:
    QList<GrupInici> m_grups;
    QList<RajolaInici> m_mouen;
    QList<SessioMercat> m_sessions;
    QList<LecturaTermometre> m_termometre;
    QList<SectorInici> m_sectors;
    QList<ResultatInici> m_resultats;
    QList<Esdeveniment> m_delDia;
    QList<DiaCalendari> m_deLaSetmana;
    QList<Titular> m_titulars;
};

// "2 h 5 min", "1 d 0 h": a duration in minutes, the same in every
// language. A negative count reads as 0.
QString durada(qint64 minuts);
