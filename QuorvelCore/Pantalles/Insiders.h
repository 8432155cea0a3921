#pragma once

// The insider trades screen's record ("insiders"): the Form 4 operations the
// backend read from EDGAR, filtered by family, minimum amount and search
// text, with the counts per family, the rankings of the securities most
// bought and sold, and how far the backend's reading has got. Every key may
// be absent; a bad operation or ranking row costs only that row, while a
// scalar of the wrong type, a nested record that fails, or a day list with a
// non-text fails the whole reply.

#include "Fonaments/Descodifica.h"
#include "Fonaments/Moneda.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One declared operation.
struct FilaInsider {
    QString issuer;
    QString ticker;
    QString owner;
    QString role;
    QString codi; // Form 4 transaction code: "P" purchase, "S" sale, …
    QString tipus;
    QString familia;
    QString data;
    std::optional<double> accions; // signed
    std::optional<double> preu;
    std::optional<double> diners; // JSON "import"
    std::optional<double> despres;

    bool operator==(const FilaInsider &) const = default;
    static FilaInsider descodifica(const Lector &l);
};

// Operations per family.
struct CompteInsiders {
    std::optional<qint64> compra, venda, altres, decidides, tot;

    bool operator==(const CompteInsiders &) const = default;
    static CompteInsiders descodifica(const Lector &l);
};

// One security of a ranking.
struct RankFila {
    QString ticker;
    QString issuer;
    std::optional<double> compra;
    std::optional<double> venda;
    std::optional<qint64> qui;
    std::optional<double> net;

    bool operator==(const RankFila &) const = default;
    static RankFila descodifica(const Lector &l);
};

struct RankInsiders {
    QList<RankFila> compres;
    QList<RankFila> vendes;

    bool operator==(const RankInsiders &) const = default;
    static RankInsiders descodifica(const Lector &l);
};

struct PantallaInsiders {
    QString contact;
    QString familia = QStringLiteral("decidides");
    std::optional<double> minim;
    QString cerca;
    QList<FilaInsider> files;
    std::optional<qint64> total; // operations that pass; `files` may hold only the largest
    CompteInsiders compte;
    RankInsiders rank;
    QStringList llegits; // days already read
    QStringList pendents; // days still to read
    bool baixant = false;
    Moneda moneda = Moneda::eur; // carried; the screen writes dollars

    bool operator==(const PantallaInsiders &) const = default;
    static PantallaInsiders descodifica(const Lector &l);
};
