#pragma once

// The screener: its record (one page of stocks, funds or crypto-assets that
// the backend has already filtered, sorted and paged, with the counts, the
// order and page it applied and the choices the form offers), the pure rules
// that turn the user's choices into the next query (fields, recipes, chips,
// counts, pager), and the screen's state without widgets.
//
// The client never filters, ranks or converts a value: what the user types is
// sent as typed and the backend answers with the rows.

#include "Fonaments/Descodifica.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// ---- record ----

struct AccioCercador {
    QString ticker;
    QString nom;
    QString sector;
    std::optional<double> cap;
    std::optional<double> canvi;
    std::optional<double> per;
    std::optional<double> ps;
    std::optional<double> margeNet;
    std::optional<double> roe;
    std::optional<double> creixIngressos;
    std::optional<double> creixBenefici;
    std::optional<QString> borsa;
    std::optional<QString> moneda;
    std::optional<double> pb;
    std::optional<double> div;
    std::optional<double> c52;
    std::optional<QString> logo;
    std::optional<QString> inicial;

    const QString &id() const { return ticker; }
    bool operator==(const AccioCercador &) const = default;
    static AccioCercador descodifica(const Lector &l);
};

struct FonsCercador {
    std::optional<QString> isin;
    std::optional<QString> ticker;
    QString nomFons;
    QString nomClasse;
    std::optional<QString> vocacio;
    std::optional<QString> moneda;
    std::optional<QString> borsa;
    std::optional<qint64> classes;
    std::optional<double> ter;
    std::optional<double> patrimoni;
    std::optional<double> r1;
    std::optional<double> r3;
    std::optional<double> r5;
    std::optional<double> vol3;

    QString id() const;
    // The symbol the fund's sheet opens on: the ticker, else "CNMV:" and the ISIN.
    QString tiquerFitxa() const;
    // Whether the fund can open a sheet at all: a fund with neither ticker
    // nor ISIN would open one on a bare "CNMV:".
    bool teFitxa() const { return ticker || isin; }
    bool operator==(const FonsCercador &) const = default;
    static FonsCercador descodifica(const Lector &l);
};

struct CriptoCercador {
    QString simbol;
    QString nom;
    std::optional<double> preu;
    std::optional<double> cap;
    std::optional<double> volum;
    std::optional<double> c24h;
    std::optional<double> c7d;
    std::optional<double> c30d;
    std::optional<double> c1a;
    std::optional<double> ath;
    std::optional<QString> imatge;

    QString id() const { return simbol + nom; }
    bool operator==(const CriptoCercador &) const = default;
    static CriptoCercador descodifica(const Lector &l);
};

struct MercatCercador {
    QString codi;
    QString nom;
    QString bandera;

    const QString &id() const { return codi; }
    bool operator==(const MercatCercador &) const = default;
    static MercatCercador descodifica(const Lector &l)
    {
        return {l.requerit<QString>("codi"), l.requerit<QString>("nom"), l.requerit<QString>("bandera")};
    }
};

struct PantallaCercador {
    QString vista = QStringLiteral("accions");
    qint64 n = 0;
    qint64 total = 0;
    QString ordre;
    QStringList opcions;
    std::optional<qint64> any;
    bool errorYahoo = false;
    QList<AccioCercador> accions;
    QList<FonsCercador> fons;
    QList<CriptoCercador> cripto;
    QString mercat;
    QList<MercatCercador> mercats;
    QString tipus = QStringLiteral("fons");
    qint64 pagina = 1;
    qint64 pagines = 1;
    qint64 calculant = 0;

    bool operator==(const PantallaCercador &) const = default;
    static PantallaCercador descodifica(const Lector &l);
};

// ---- pure rules ----

namespace ReglesCercador {

using Filtres = QMap<QString, QString>;

// The keys that carry the place in the results rather than a filter: they
// get no chip and do not show "Treu els filtres".
bool esClauDeLloc(const QString &clau);

// The query of one load: the sent filters and the view; a "v" already among
// them wins.
Filtres consulta(const QString &vista, const Filtres &enviats);

// The Spanish funds' form: the sent market is "es" (absent counts as "eu").
bool esCNMV(const Filtres &enviats);

struct Camp {
    QString clau;
    QString nom; // translated
    QString unitat; // empty: none
    bool operator==(const Camp &) const = default;
};
// The form's text fields for the chosen view and the sent filters.
QList<Camp> camps(const QString &vista, const Filtres &enviats);

struct Recepta {
    QString nom; // translated
    Filtres valors;
    bool operator==(const Recepta &) const = default;
};
// The preset recipes offered for a loaded record's view and market.
QList<Recepta> receptes(const QString &vista, const QString &mercat);

// The chip label of a query key, translated; none for keys without a chip.
std::optional<QString> etiquetaActiu(const QString &clau);
// The keys of the sent filters that get a chip, sorted by key.
QStringList clausActives(const Filtres &enviats);
// "Label value ✕".
QString nomXip(const QString &clau, const QString &valor);
// Whether the form shows "Treu els filtres".
bool ambFiltres(const Filtres &enviats);

// The header's counts: the large figure and the line under it.
struct Recompte {
    qint64 xifra = 0;
    QString linia;
    bool operator==(const Recompte &) const = default;
};
Recompte recompte(const PantallaCercador &r);

// The pager under a table: whether it shows, its two buttons and its text.
struct Paginador {
    bool mostra = false;
    bool anterior = false;
    bool seguent = false;
    QString text;
    bool operator==(const Paginador &) const = default;
};
Paginador paginador(qint64 pagina, qint64 pagines);

// The fund cell's name: capitalised word by word for the Spanish market.
QString capitalitza(const QString &text);

} // namespace ReglesCercador

// ---- the screen's state ----

// What the user has chosen on the screener: the universe, the filters being
// edited, the filters sent with every load and the crypto-asset whose sheet
// is open. Every operation that changes the query calls the reload action
// (set by the screen); changing the state by itself loads nothing.
class EstatCercador : public QObject {
    Q_OBJECT
public:
    using Filtres = ReglesCercador::Filtres;

    explicit EstatCercador(QObject *parent = nullptr);

    const QString &vista() const { return m_vista; }
    const Filtres &filtres() const { return m_filtres; }
    const Filtres &enviats() const { return m_enviats; }
    const std::optional<QString> &criptoOberta() const { return m_criptoOberta; }
    // The query of the next load.
    Filtres consulta() const { return ReglesCercador::consulta(m_vista, m_enviats); }

    void setRecarrega(std::function<void()> recarrega) { m_recarrega = std::move(recarrega); }

    // The view picker: both maps emptied, then a load.
    void triaVista(const QString &vista);
    // Typing in a field or choosing in the option picker: the edited map only.
    void editaFiltre(const QString &clau, const QString &valor);
    // Sends a map: empty values dropped, the sent market and fund type kept
    // unless named, both maps set to it, then a load.
    void envia(const Filtres &valors);
    // "Filtra" or Return in a field.
    void filtra();
    // A chip's ✕.
    void treuFiltre(const QString &clau);
    // "Treu els filtres".
    void treuFiltres();
    // The fund-type and star pickers: one key changed, the page dropped.
    void triaOpcio(const QString &clau, const QString &valor);
    // A market chip; `vistaRecord` is the loaded record's view.
    void triaMercat(const QString &codi, const QString &vistaRecord);
    // A header click asking the backend for another order: the sent map only.
    void ordena(const QString &clau);
    // The pager.
    void vesAPagina(qint64 pagina);
    // The crypto-asset sheet.
    void obreCripto(const QString &simbol);
    void tancaCripto();

Q_SIGNALS:
    // Any change of the four fields.
    void canviat();

private:
    void posa(const Filtres &mapa);
    void recarrega();

    QString m_vista = QStringLiteral("accions");
    Filtres m_filtres;
    Filtres m_enviats;
    std::optional<QString> m_criptoOberta;
    std::function<void()> m_recarrega;
};
