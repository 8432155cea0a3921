#pragma once

// The fixed list of built-in indicator kinds with what the rest of the
// system needs to know of each besides its arithmetic (names, group,
// parameters, lines, guides, server series), the lookup from a key to a
// definition, and the registry of the definitions made for user scripts.
//
// Names and group titles are Catalan source texts, translated with tr()
// where they are shown.

#include <QList>
#include <QString>

#include <optional>

enum class MenaLinia {
    linia, // a polyline through the present values
    histograma, // bars from zero
    punts, // a dot at each present value
    espelma, // candles: the key gives the close, key + ".obre", ".alt", ".baix" the rest
};

size_t qHash(MenaLinia m, size_t seed = 0);

struct ParamIndicador {
    QString nom;
    double defecte = 0;

    ParamIndicador() = default;
    ParamIndicador(QString nom, double defecte)
        : nom(std::move(nom))
        , defecte(defecte)
    {
    }
    bool operator==(const ParamIndicador &) const = default;
};

struct LiniaIndicador {
    QString clau;
    QString nom;
    // A palette key ("a" to "e", "neutre", "puja", "baixa", "text"), or for
    // a script line its own colour ("#" and six or eight hex digits).
    QString rol;
    MenaLinia mena = MenaLinia::linia;
    bool discontinua = false;
    bool gros = false;

    LiniaIndicador() = default;
    LiniaIndicador(QString clau, QString nom, QString rol, MenaLinia mena = MenaLinia::linia,
        bool discontinua = false, bool gros = false)
        : clau(std::move(clau))
        , nom(std::move(nom))
        , rol(std::move(rol))
        , mena(mena)
        , discontinua(discontinua)
        , gros(gros)
    {
    }
    bool operator==(const LiniaIndicador &) const = default;
};

// No equality: definitions are looked up by key.
struct DefinicioIndicador {
    QString clau;
    QString nom;
    QString curt;
    QString grup;
    bool sobrePreu = false;
    QList<ParamIndicador> params;
    QList<LiniaIndicador> linies;
    QList<double> guies;
    // The name of the series the server computes for this kind, if any.
    std::optional<QString> remot;
};

struct GrupIndicadors {
    QString id;
    QString titol;
};

// The 31 built-in kinds, in picker order.
const QList<DefinicioIndicador> &catalegIndicadors();
// The seven groups, in order.
const QList<GrupIndicadors> &grupsIndicadors();

// A "script:" key is looked up in the script registry only; any other key
// in the catalogue only, compared exactly.
std::optional<DefinicioIndicador> definicio(const QString &clau);

// The definitions of the user's scripts, for the life of the process.
// Every call takes the registry's lock for one map operation; lookups hand
// out copies, so any thread may read while another stores.
namespace RegistreScripts {
void posa(const DefinicioIndicador &d);
void treu(const QString &clau);
std::optional<DefinicioIndicador> definicio(const QString &clau);
} // namespace RegistreScripts
