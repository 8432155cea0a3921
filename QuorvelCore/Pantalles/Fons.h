#pragma once

// The fund explorer's record: the funds the user follows by category, the
// search results, the catalogue, the funds picked against the user's
// tolerance margin and those that fit the risk profile, all computed by the
// backend in one reply; the replies of the follow, unfollow and pin actions;
// and the pure rules the explorer's views share (section order, followed
// set, sort values, the catalogue filter).
//
// Decoding is lenient but not blind: a missing or null key takes its
// default, a key of the wrong type fails the record that holds it, lists
// of rows drop the rows that fail.

#include "Fonaments/Descodifica.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/Taules.h"
#include "Pantalles/Mercats.h"

#include <QList>
#include <QLocale>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

struct Metriques {
    std::optional<double> ret1y, ret3y, ret5y, vol, maxDd, sharpe, years, recuperacio, sotaAigua;
    bool operator==(const Metriques &) const = default;
    static Metriques descodifica(const Lector &l);
};

struct AltraBorsa {
    QString ticker;
    QString lloc;
    bool operator==(const AltraBorsa &) const = default;
    static AltraBorsa descodifica(const Lector &l);
};

// How one fund stands against the user's margin.
struct Encaix {
    std::optional<bool> cap; // fits; absent when its history is too short
    std::optional<QString> motiuText;
    std::optional<double> exces;
    bool operator==(const Encaix &) const = default;
    static Encaix descodifica(const Lector &l);
};

struct FilaFons {
    std::optional<qint64> id; // the follow entry's id
    QString ticker;
    QString label; // the ticker when missing
    QString category;
    std::optional<bool> actiu;
    std::optional<QList<double>> punts;
    Metriques m;
    std::optional<double> score;
    std::optional<QString> family, currency, type, exchange, durada;
    std::optional<Encaix> encaix;
    std::optional<QString> lloc;
    QList<AltraBorsa> altres;
    std::optional<QString> logo, inicial;
    // "label ticker" lower-cased, made once here for the catalogue filter.
    QString cercable;

    bool operator==(const FilaFons &) const = default;
    static FilaFons descodifica(const Lector &l);
    // Its own ticker, then those of its other listings.
    QStringList totsElsTiquers() const;
};

using FonsPerCategoria = QMap<QString, QList<FilaFons>>;

struct CatalegFons {
    FonsPerCategoria categories;
    std::optional<double> ts;
    std::optional<qint64> quants;
    std::optional<QString> error;
    bool operator==(const CatalegFons &) const = default;
    static CatalegFons descodifica(const Lector &l);
};

// The user's tolerance margin; the explorer only asks whether it is known.
struct Marge {
    std::optional<double> caiguda, mesos;
    std::optional<bool> deTolerancia;
    std::optional<qint64> perfil;
    std::optional<QString> nom;
    bool operator==(const Marge &) const = default;
    static Marge descodifica(const Lector &l);
};

struct Teus {
    QList<FilaFons> files;
    std::optional<qint64> caben, quants;
    std::optional<QString> horitzo;
    std::optional<double> ts;
    bool operator==(const Teus &) const = default;
    static Teus descodifica(const Lector &l);
};

struct FilaEncaix {
    QString ticker;
    QString label;
    QString isin;
    QString category;
    bool actiu = false;
    std::optional<qint64> risc;
    std::optional<double> cost, patrimoni;
    QString font;
    std::optional<double> anys, ret1y, ret3y;
    std::optional<qint64> puntuacio;
    std::optional<QList<double>> punts;
    std::optional<QString> ia;
    bool operator==(const FilaEncaix &) const = default;
    static FilaEncaix descodifica(const Lector &l);
};

struct EncaixPerfil {
    QList<FilaEncaix> files;
    qint64 passen = 0, quants = 0, senseDades = 0;
    bool iaPendent = false;
    QStringList criteris;
    QString resum, ordre, fontRisc, senseClau;
    bool operator==(const EncaixPerfil &) const = default;
    static EncaixPerfil descodifica(const Lector &l);
};

// All four keys required.
struct TextosEncaix {
    QString daltTitol, dalt, targeta, peu;
    bool operator==(const TextosEncaix &) const = default;
    static TextosEncaix descodifica(const Lector &l);
};

struct PantallaFons {
    QString vista = QStringLiteral("meus");
    QString fixada = QStringLiteral("meus");
    FonsPerCategoria byCategory;
    std::optional<QStringList> ordreCategories;
    QStringList missing;
    std::optional<CatalegFons> cataleg;
    QStringList meus;
    std::optional<Marge> marge;
    std::optional<Teus> teus;
    QString q;
    QList<FilaFons> resultats;
    std::optional<QString> error;
    Moneda moneda = Moneda::eur;
    std::optional<qint64> perfil;
    QString nomPerfil;
    std::optional<EncaixPerfil> encaix;
    std::optional<TextosEncaix> textos;

    bool operator==(const PantallaFons &) const = default;
    static PantallaFons descodifica(const Lector &l);
};

// The replies of the follow, unfollow and pin actions. The client's header
// names them as records of their own type (Pantalles/Mercats.h); their
// fields are these, and every file that reads a reply includes this header.
template <> struct RegistreOpac<EtiquetaRespostaMeus> {
    bool ok = false;
    QStringList meus; // the tickers followed after the action
    bool operator==(const RegistreOpac &) const = default;
    static RegistreOpac descodifica(const Lector &l);
};

template <> struct RegistreOpac<EtiquetaRespostaFixada> {
    bool ok = false;
    QString fixada; // the view now pinned
    bool operator==(const RegistreOpac &) const = default;
    static RegistreOpac descodifica(const Lector &l);
};

// A map of category to rows under one key: missing or null gives an empty
// map; not an object, or a category that is not a list, fails; rows that
// fail are dropped and every category stays, empty or not.
FonsPerCategoria perCategoria(const Lector &l, const char *clau);

namespace Fons {

// The explorer's views, in the order of the chips.
struct XipVista {
    const char *codi;
    const char *nom; // the Catalan title, looked up through tr
};
inline constexpr XipVista xips[] = {
    {"encaixen", perTraduir("Encaixen amb el teu perfil")},
    {"meus", perTraduir("Els que segueixo")},
    {"cataleg", perTraduir("Catàleg per categoria")},
    {"tu", perTraduir("Per a tu")},
    {"cerca", perTraduir("Cerca")},
};

// The section names in display order: those of `ordre` that the map has,
// in its order (a name given twice counts once), then the others by plain
// code-point order of their canonical form.
QStringList ordenades(const FonsPerCategoria &mapa, const std::optional<QStringList> &ordre);

// The followed tickers, upper-cased: `meusAra` when present, else the
// record's list.
QSet<QString> meusDe(const PantallaFons &d, const std::optional<QStringList> &meusAra);
bool segueix(const QSet<QString> &meus, const QString &ticker);

// The sort value of a row under a column key.
ValorCela valor(const FilaFons &f, const QString &clau);

// The catalogue's filters, as the navigation state keeps them.
struct Filtres {
    QString text;
    QString categoria;
    QString mena; // "", "actiu" or "index"
    bool nomesNoSeguits = false;
    bool operator==(const Filtres &) const = default;
};
// The search words: the text lower-cased, split at white space.
QStringList paraules(const QString &text);
// The rows of one section that pass the filters, in order; `paraules` are
// those of paraules(filtres.text), split once for every section.
QList<FilaFons> filtra(const QList<FilaFons> &files, const QString &cat, const QSet<QString> &meus,
    const Filtres &filtres, const QStringList &paraules);

// The tickers of a row that the user follows, as the row writes them.
QStringList seguitsDe(const FilaFons &f, const QSet<QString> &meus);

// The ISIN a clicked search result opens its sheet with: the query, when it
// is a well-formed ISIN and found exactly one fund (any other query may name
// a different fund than the one clicked).
std::optional<QString> pistaIsin(const PantallaFons &d);
// A well-formed ISIN: two letters, nine letters or digits, a check digit.
bool isinValid(const QString &isin);

// How a figure is coloured: ink, rise, fall or muted.
enum class To { tinta, puja, baixa, tenue };

struct TextTenyit {
    QString text;
    To to = To::tinta;
    QString ajuda; // hover help, when the figure has one
    bool operator==(const TextTenyit &) const = default;
};

// Colour of a value by its sign: rise above 0, fall below, ink at 0 or absent.
To perSigne(std::optional<double> x);
// Metric cell i (0 to 5: 1, 3 and 5 years, volatility, drawdown, Sharpe).
TextTenyit metrica(const Metriques &m, int i, const QLocale &locale);
// The fit badge: "?", "✓" or "✗" with its help.
TextTenyit insignia(std::optional<bool> cap);
// The share of the points bar that is filled, 0 to 1.
double fraccioPunts(std::optional<double> score);

// The text field's value without the spaces and tabs at its ends (line
// breaks stay).
QString retallaCerca(const QString &text);

// The count under the filters: "12 fons · 3 categories", one of each in the
// singular.
QString textResum(qsizetype fons, qsizetype categories);

} // namespace Fons
