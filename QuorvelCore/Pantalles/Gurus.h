#pragma once

// The institutional managers' screen record ("gurus"): the managers the user
// follows, one manager's latest quarterly holdings, the aggregate of all of
// them (joint portfolio, conviction, buys and sells), their large-stake
// filings and the insiders' purchases in the companies they hold, with the
// backend's download progress. The backend computes every figure. Lenient
// lists cost only the bad row; a scalar of the wrong type, a nested record
// that fails or a list key that is not a list fails the whole reply.
// Managers are keyed by their CIK, carried as text; where the backend may
// write it as a number, its decimal text is kept.

#include "Fonaments/Descodifica.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Gurus {
// The CIK under `clau`: a text as it stands, or a whole number's decimal
// text (leading zeros a number cannot carry are lost). Anything else fails.
QString cikDe(const Lector &l, const char *clau);
} // namespace Gurus

// A followed manager.
struct Guru {
    QString cik;
    QString name; // the CIK when the backend gives no name

    bool operator==(const Guru &) const = default;
    static Guru descodifica(const Lector &l);
};

// One holding of a quarterly 13F report.
struct FilaGuru {
    QString issuer;
    QString cusip;
    QString classe;
    QString putCall; // empty for shares
    std::optional<double> value; // US dollars
    std::optional<double> shares;
    QString change; // "nova", "ampliada", "reduïda", "venuda" or another word
    std::optional<double> changePct;

    bool operator==(const FilaGuru &) const = default;
    static FilaGuru descodifica(const Lector &l);
};

// One manager's latest holdings report.
struct CarteraGuru {
    std::optional<QString> name;
    std::optional<QString> period;
    std::optional<QString> prevPeriod;
    std::optional<double> total;
    std::optional<QString> error; // shown instead of the holdings
    bool stale = false; // from the backend's saved copy
    QList<FilaGuru> rows;

    bool operator==(const CarteraGuru &) const = default;
    static CarteraGuru descodifica(const Lector &l);
};

// One position of the joint portfolio or of the conviction ranking.
struct FilaAgregat {
    QString issuer;
    std::optional<QString> classe;
    std::optional<double> value;
    QStringList gestors;
    std::optional<double> pesSum;
    std::optional<qint64> n;
    std::optional<double> pesMitja;

    bool operator==(const FilaAgregat &) const = default;
    static FilaAgregat descodifica(const Lector &l);
};

// A security several managers bought (or sold).
struct MovimentAgregat {
    QString issuer;
    QStringList gestors;
    std::optional<qint64> noves;
    std::optional<qint64> n;

    bool operator==(const MovimentAgregat &) const = default;
    static MovimentAgregat descodifica(const Lector &l);
};

// A followed manager left out of the sum: its latest report is of another
// quarter.
struct CarteraVella {
    QString name;
    QString period;
    QString cik;

    bool operator==(const CarteraVella &) const = default;
    static CarteraVella descodifica(const Lector &l);
};

// The backend's download from EDGAR; an empty object still means "running".
struct Refresc {
    std::optional<qint64> fet;
    std::optional<qint64> total;
    std::optional<QString> actual;
    std::optional<double> ts;

    bool operator==(const Refresc &) const = default;
    static Refresc descodifica(const Lector &l);
};

// The aggregate of the followed managers' latest reports.
struct Agregat {
    std::optional<qint64> gestors;
    QStringList periodes; // plain list: a non-text fails the reply
    std::optional<double> total;
    QList<CarteraVella> velles;
    QList<FilaAgregat> junta;
    QList<FilaAgregat> conviccio;
    QList<MovimentAgregat> compres;
    QList<MovimentAgregat> vendes;

    bool operator==(const Agregat &) const = default;
    static Agregat descodifica(const Lector &l);
};

// The summary line of one followed manager.
struct ResumGestor {
    QString cik;
    QString name;
    std::optional<QString> period;
    std::optional<double> total;
    std::optional<double> opcions;
    std::optional<qint64> posicions;

    bool operator==(const ResumGestor &) const = default;
    static ResumGestor descodifica(const Lector &l);
};

// A filing of a stake above 5 % of a company.
struct Stake {
    QString date;
    QString form; // as EDGAR names it: "SC 13G", "SCHEDULE 13D/A"
    QString gestor;
    QString subject;
    QString ticker;

    bool operator==(const Stake &) const = default;
    static Stake descodifica(const Lector &l);
};

// A purchase by a company insider in a company the managers hold.
struct FilaInsiderGuru {
    QString issuer;
    QString ticker;
    QString owner;
    QString role;
    std::optional<double> value;
    std::optional<double> shares;
    std::optional<double> price;

    bool operator==(const FilaInsiderGuru &) const = default;
    static FilaInsiderGuru descodifica(const Lector &l);
};

struct InsidersGurus {
    QList<FilaInsiderGuru> rows;
    std::optional<qint64> empreses;
    std::optional<qint64> mirats;
    std::optional<QString> desde;

    bool operator==(const InsidersGurus &) const = default;
    static InsidersGurus descodifica(const Lector &l);
};

struct PantallaGurus {
    QList<Guru> people;
    QString cik; // the manager the record holds; empty: an aggregate view
    QString vista = QStringLiteral("junta");
    std::optional<CarteraGuru> data;
    std::optional<Agregat> agg;
    QString contact;
    bool teContacte = false;
    std::optional<Refresc> refresh; // present while the backend downloads
    std::optional<qint64> baixats;
    QList<ResumGestor> resum;
    QList<Stake> stakes;
    std::optional<InsidersGurus> insiders;

    bool operator==(const PantallaGurus &) const = default;
    static PantallaGurus descodifica(const Lector &l);
};
