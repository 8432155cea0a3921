#pragma once

// Records of the disclosure screens (insiders, Congress, institutional
// managers) that the backend client exchanges.

#include "Fonaments/Descodifica.h"
#include "Fonaments/Moneda.h"
#include "Pantalles/Gurus.h"
#include "Pantalles/Insiders.h"
#include "Pantalles/RegistreOpac.h"

#include <QJsonArray>
#include <QMap>
#include <QString>

#include <optional>

// The Congress members the user follows, with the member directory.
#include "Pantalles/Congres.h"

// Whether the backend is still gathering what a refresh asked for.
struct RespostaBaixant {
    bool ok = false;
    bool baixant = false;
    bool operator==(const RespostaBaixant &) const = default;
    static RespostaBaixant descodifica(const Lector &l) { return {l.requerit<bool>("ok"), l.requerit<bool>("baixant")}; }
};

// The saved contact address.
struct RespostaContacte {
    bool ok = false;
    QString contact;
    bool operator==(const RespostaContacte &) const = default;
    static RespostaContacte descodifica(const Lector &l)
    {
        return {l.requerit<bool>("ok"), l.requerit<QString>("contact")};
    }
};

// The followed managers after a follow or unfollow; every manager must
// decode, or the reply does not.
struct RespostaGurus {
    bool ok = false;
    std::optional<QString> cik; // where the backend stored the manager
    QList<Guru> people;
    bool operator==(const RespostaGurus &) const = default;
    static RespostaGurus descodifica(const Lector &l)
    {
        return {l.requerit<bool>("ok"), l.opcional<QString>("cik"), l.requerit<QList<Guru>>("people")};
    }
};

// One hit of the manager search.
struct ResultatCercaGuru {
    QString cik;
    QString name;
    std::optional<QString> last; // the date of the last quarterly filing
    bool operator==(const ResultatCercaGuru &) const = default;
    static ResultatCercaGuru descodifica(const Lector &l)
    {
        return {l.requerit<QString>("cik"), l.requerit<QString>("name"), l.opcional<QString>("last")};
    }
};

class NavegacioClosa;

// The pure rules of the managers' and insider trades screens: what they
// send, which colour or text a value takes, which line shows.
namespace Divulgacio {

// The tint of a value: the rise or fall colour, the muted text colour or
// the ordinary one.
enum class Tinta { primari, secundari, puja, baixa };

// The dollars the tables write amounts in.
const Moneda &dolars();

// The query of the managers' screen: "cik" and "vista" as they stand.
QMap<QString, QString> consultaGurus(const NavegacioClosa &n);
// The query of the insider trades screen: "f", "min" as a whole number,
// "q"; all three, even when empty.
QMap<QString, QString> consultaInsiders(const NavegacioClosa &n);

// The change kind of a holding: new and increased rise, reduced and sold
// fall, anything else (exact text) is muted.
Tinta colorCanvi(const QString &change);
// " (trimestres del A al B)" when the aggregate names exactly two quarters.
QString periodes(const Agregat &a);
// The portfolios an aggregate sums, in the number of their count (a
// missing count is 0): the conviction table's title, the joint
// portfolio's note with its formatted total, the activity tables' note.
QString titolConviccio(const Agregat &a);
QString pistaJunta(const Agregat &a, const QString &total);
QString pistaActivitat(const Agregat &a);
// A holding's weight in percent; none without a positive total or a value.
std::optional<double> pes(std::optional<double> value, std::optional<double> total);
// What "Actualitza d'EDGAR" asks the backend to download again.
QString que(const PantallaGurus &r);
// "Baixant d'EDGAR: 3 de 12 · …" of a download.
QString textRefresc(const Refresc &r);
// A typed CIK: one to ten ASCII digits, nothing else.
bool esCik(const QString &q);
// Spaces and tabs cut from both ends; line breaks and inner blanks stay.
QString retallaBlancs(const QString &text);
// A stake's form without "SCHEDULE " and "SC " (exact, case-sensitive).
QString formaCurta(const QString &form);
// Forms naming "13D" (an activist stake) show in the warning look.
bool formaAvis(const QString &form);
// A share class worth a label: present, not empty, not common stock.
bool mostraClasse(const std::optional<QString> &classe);
// "últim 13F … · CIK …" under a search hit.
QString detallCerca(const ResultatCercaGuru &r);
// The manager the open portfolio's remove button names.
Guru gestorObert(const PantallaGurus &r);

// The number of trades of a family; any unknown family reads "decidides".
qint64 quants(const CompteInsiders &c, const QString &familia);
// A search or a minimum is in force on the record.
bool ambFiltre(const PantallaInsiders &r);
// The status line of the insider trades screen; the first rule that holds.
enum class EstatInsiders { res, llegint, senseResultats, senseLectura };
EstatInsiders estat(const PantallaInsiders &r);
// "3 dies llegits, des del … · 2 per llegir"; empty when nothing to say.
QString progresLectura(const PantallaInsiders &r);
// "1200 operacions amb «x», les 500 més grosses".
QString titolOperacions(const PantallaInsiders &r);
// The colour of a trade by its Form 4 code.
Tinta colorCodi(const QString &codi);

} // namespace Divulgacio
