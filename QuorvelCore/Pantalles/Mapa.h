#pragma once

// The heat maps' records: the screen record with every box as the backend
// laid it out, its day summary, and the live-changes reply fetched between
// two loads of the record.

#include "Fonaments/Descodifica.h"
#include "Fonaments/Moneda.h"
#include "Pantalles/Mercats.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// One box of a map, in percent of the drawing area (origin top left).
struct Caixa {
    QString tipus; // "sector", "industria" or "empresa"
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    std::optional<QString> name;
    std::optional<double> cap;
    std::optional<double> change;
    std::optional<QString> ticker;
    std::optional<QString> sector;
    std::optional<QString> industry;
    std::optional<double> price;
    std::optional<double> ref;

    bool operator==(const Caixa &) const = default;
    static Caixa descodifica(const Lector &l);
};

struct ResumMapa {
    qint64 pugen = 0;
    qint64 baixen = 0;
    double mitjana = 0;

    bool operator==(const ResumMapa &) const = default;
    static ResumMapa descodifica(const Lector &l)
    {
        return {l.requerit<qint64>("pugen"), l.requerit<qint64>("baixen"), l.requerit<double>("mitjana")};
    }
};

struct PantallaMapa {
    QList<Caixa> caixes;
    double ts = 0;
    QString titol;
    QString unitat;
    double escala = 3;
    QHash<QString, QString> directe; // box ticker -> stream symbol
    QString font;
    std::optional<ResumMapa> resum;
    QString subtitolText;
    std::optional<QString> subtitol2Text;
    QString buitText;
    QString urlJson = QStringLiteral("mapa.json");
    bool baixant = false;
    std::optional<double> cada;
    std::optional<QString> area;
    std::optional<QString> sector;
    std::optional<QString> sectorNom;
    Moneda moneda = Moneda::eur;

    bool operator==(const PantallaMapa &) const = default;
    static PantallaMapa descodifica(const Lector &l);
};

// The live-changes reply, `CanvisMapa` (declared with the market records,
// Mercats.h, as a record of its own type): read strictly here, both keys
// required. Every file that reads or decodes it includes this header, so the
// record is always this one.
template <> struct RegistreOpac<EtiquetaCanvisMapa> {
    double ts = 0;
    QHash<QString, double> rows; // ticker -> day change in percent

    bool operator==(const RegistreOpac &) const = default;
    static RegistreOpac descodifica(const Lector &l)
    {
        return {l.requerit<double>("ts"), l.requerit<QHash<QString, double>>("rows")};
    }
};
