#pragma once

// The one gate through which every change of the symbol list reaches the
// backend: the panel's section edits, the list actions of the picker and,
// later, the adds of the search and of the tracking screen. Owned by the
// terminal, next to the list it guards.
//
// One save at a time. An edit that arrives while a save runs is not lost:
// it waits, and when the running save's reload has brought the list back,
// all waiting edits apply in order to that fresh list and go out as one
// save. Edits are functions of the arrangement (own sections and server
// group orders), so that a later one never undoes an earlier one.

#include "Llistes/Llistes.h"
#include "Llistes/SeccionsSimbols.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>

#include <deque>
#include <exception>
#include <functional>
#include <optional>

class QuorvelAPI;

// What a save sends: every own section and every server group's order.
struct Arranjament {
    Seccions seccions;
    OrdresGrups ordres;
    bool operator==(const Arranjament &) const = default;
    static Arranjament de(const QList<GrupSimbols> &grups)
    {
        return {seccionsActuals(grups), ordresActuals(grups)};
    }
};
using EdicioSeccions = std::function<void(Arranjament &)>;

// Edits of the arrangement for each kind of change.
namespace EdicionsLlista {
// A pure edit of the own sections; one that does not apply leaves them as
// they are (the arrangement is still saved).
EdicioSeccions deSeccions(std::function<Seccions(const Seccions &)> f);
EdicioSeccions deSeccionsOpcional(std::function<std::optional<Seccions>(const Seccions &)> f);
// A row placed right after `despresDe` (at the top when none) in the group
// `titol`, an own section or a server group; by symbol, so that applying it
// again, or to a reloaded list, gives the same place.
EdicioSeccions col·loca(QString titol, QString simbol, std::optional<QString> despresDe);
// The sections as they are.
EdicioSeccions capCanvi();
} // namespace EdicionsLlista

// Moves `simbol` within `simbols` as a drop on `desti` does: down below the
// target, up above it, to the top for an empty target (a header). False
// when it does not apply.
bool reordenaSimbols(QStringList &simbols, const QString &simbol, const QString &desti);

class PortaSeccions : public QObject {
    Q_OBJECT
public:
    struct Resultat {
        // The line to show, or none.
        std::optional<QString> error;
        // The lists after a list action.
        std::optional<EstatLlistes> llistes;
        // The edit reached the backend (its reload may have failed).
        bool desat = false;
    };
    using Informa = std::function<void(const Resultat &)>;

    explicit PortaSeccions(QObject *parent = nullptr);

    void setAPI(QuorvelAPI *api) { m_api = api; }
    // The list it guards: read and written through these.
    std::function<QList<GrupSimbols>()> llegeixGrups;
    std::function<void(const QList<GrupSimbols> &)> posaGrups;
    // Errors of an expired log-in go here too (the terminal's reporter).
    std::function<void(std::exception_ptr)> anota;

    bool enviant() const { return m_enviant; }
    bool desincronitzat() const { return m_desincronitzat; }
    void setDesincronitzat(bool d);
    qsizetype enEspera() const { return qsizetype(m_cua.size()); }

    // Queues an edit of the sections; `informa` hears how its save ended.
    void desa(EdicioSeccions edicio, Informa informa = {});
    // Queues a list action; after it the list is loaded again.
    void accio(QString accio, QString id, QString nom, QString text, Informa informa = {});
    // A reload made elsewhere (the panel's loop): taken unless a save runs;
    // it also brings an out-of-sync list back in step.
    bool recarregat(const QList<GrupSimbols> &grups);

Q_SIGNALS:
    void enviantChanged(bool);
    void desincronitzatChanged(bool);

private:
    struct Peticio {
        EdicioSeccions edicio;
        bool esAccio = false;
        QString accio, id, nom, text;
        Informa informa;
    };
    QCoro::Task<void> executa();
    void setEnviant(bool e);
    void reporta(std::exception_ptr e);

    QuorvelAPI *m_api = nullptr;
    bool m_enviant = false;
    bool m_desincronitzat = false;
    std::deque<Peticio> m_cua;
};
