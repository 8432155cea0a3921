#pragma once

// The records that the fund sheet hands to its record-fed blocks: the
// figures the securities regulator publishes about a fund class, and the
// fund measured against its benchmark index. Both arrive inside the fund
// sheet's record, which decides what a failure of either does to it.

#include "Fonaments/Descodifica.h"

#include <QList>
#include <QString>

#include <optional>

// The class's rank by one-year return within its investment vocation.
struct PosicioCnmv {
    qint64 pos = 0;
    qint64 n = 0;
    qint64 percentil = 0; // share of the ranked classes it stands above
    bool operator==(const PosicioCnmv &) const = default;
    static PosicioCnmv descodifica(const Lector &l);
};

struct RendCnmv {
    std::optional<double> r1, r3, r5;
    std::optional<QString> ultim; // day of the last net asset value
    bool operator==(const RendCnmv &) const = default;
    static RendCnmv descodifica(const Lector &l);
};

struct TrimestreCnmv {
    QString periode; // six digits: the year, then a month of the quarter
    std::optional<double> rent, vol, ter;
    bool operator==(const TrimestreCnmv &) const = default;
    static TrimestreCnmv descodifica(const Lector &l);
    // "2024·T1" for "202403"; any other text unchanged.
    QString etiqueta() const;
};

// One named weight; in JSON a pair [name, weight].
struct GrupPes {
    QString nom;
    double pes = 0;
    bool operator==(const GrupPes &) const = default;
};

struct PosicioCarteraCnmv {
    QString isin, nom, divisa;
    double pes = 0;
    bool operator==(const PosicioCarteraCnmv &) const = default;
    static PosicioCarteraCnmv descodifica(const Lector &l);
};

struct CarteraCnmv {
    std::optional<QString> periode;
    qint64 n = 0;
    QList<PosicioCarteraCnmv> posicions;
    QList<GrupPes> actius, divises, paisos;
    bool operator==(const CarteraCnmv &) const = default;
    static CarteraCnmv descodifica(const Lector &l);
};

// Another share class of the same fund; its ISIN is its identity.
struct ClasseCnmv {
    QString isin;
    QString nomClasse;
    std::optional<double> comGestio, ter;
    bool operator==(const ClasseCnmv &) const = default;
    static ClasseCnmv descodifica(const Lector &l);
};

struct CostCategoriaCnmv {
    qint64 n = 0;
    qint64 mesCars = 0;
    qint64 percentil = 0;
    bool operator==(const CostCategoriaCnmv &) const = default;
    static CostCategoriaCnmv descodifica(const Lector &l);
};

struct DadesCnmv {
    QString isin, gestora, depositari, vocacio, divisa;
    std::optional<double> patrimoni, participes, rotacio, ter, comGestio;
    QString baseGestio;
    std::optional<double> comDipositari, comSubscripcio, comReemborsament;
    std::optional<PosicioCnmv> posicio;
    std::optional<RendCnmv> rend;
    QList<TrimestreCnmv> trimestres;
    std::optional<CarteraCnmv> cartera;
    QList<ClasseCnmv> classesGermanes;
    std::optional<CostCategoriaCnmv> costCategoria;
    bool operator==(const DadesCnmv &) const = default;
    static DadesCnmv descodifica(const Lector &l);
};

struct VsReferencia {
    double beta = 0;
    double alfa = 0; // percent a year
    double r2 = 0; // 0 to 100
    double seguiment = 0; // tracking error, percent
    std::optional<double> info, capturaPuja, capturaBaixa;
    bool operator==(const VsReferencia &) const = default;
    static VsReferencia descodifica(const Lector &l);
};
