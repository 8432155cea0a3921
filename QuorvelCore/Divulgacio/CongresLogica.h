#pragma once

// What the Congress screen decides without widgets: the member picker's
// search and the order in which ticked members are sent, the follow calls
// run one at a time in click order, and the texts, tones and sort keys of
// the three tables' cells.

#include "Kit/Taules.h"
#include "Pantalles/Congres.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace CongresLogica {

// ---- the member picker ----

// The search as typed, without spaces and tabs at either end (nothing else
// is trimmed), in lower case; no diacritic is folded.
QString netejaCerca(const QString &cerca);
// The members the picker offers: the directory less those followed, in the
// server's order.
QList<MembreCongres> triables(const CongresSeguits &s);
// The members whose "name state" holds the search, in their order; all of
// them for an empty search.
QList<MembreCongres> visibles(const QList<MembreCongres> &membres, const QString &cerca);
// The ticked names by Unicode code point (not by the locale's collation).
QStringList ordenats(const QSet<QString> &triats);

// ---- cells ----

enum class To { primari, puja, baixa, tenue };

struct TextCela {
    QString text;
    To to = To::primari;
    bool operator==(const TextCela &) const = default;
};

// Whole US dollars ("1,234 $"), "—" when missing.
QString diners(std::optional<double> x);
// The tone of a signed figure: rise above zero, fall below, primary at zero
// or when missing.
To toSigne(std::optional<double> x);
// An operation's kind: rise when its text holds "compra", fall otherwise.
TextCela operacio(const OpCongres &o);
// A return in percent with its sign, toned by its sign.
TextCela retorn(std::optional<double> x);
// A member's bought (rise) or sold (fall) total: "—" unless above zero.
TextCela comprat(std::optional<double> x);
TextCela venut(std::optional<double> x);
// The balance, toned by its sign.
TextCela saldo(std::optional<double> x);
// A whole number, "—" when missing.
QString enter(std::optional<qint64> n);
// The hit cell: "encerts/mesurades" (a missing count shows 0) and the rate
// without sign; both empty but the rate "—" when the rate is missing.
struct Encert {
    QString comptes;
    QString taxa;
    bool operator==(const Encert &) const = default;
};
Encert encert(const Congressista &c);

// Column order of the three tables.
enum ColOp { opData, opCongressista, opDistricte, opTitol, opOperacio, opForquilla, opPuntMig, opDesDe };
enum ColRank { rkTitol, rkImport, rkOperacions, rkQui };
enum ColMembre {
    mbCongressista,
    mbDistricte,
    mbOperacions,
    mbValors,
    mbComprat,
    mbVenut,
    mbSaldo,
    mbEncert,
    mbDesDe,
    mbTop,
    mbUltima,
    mbAvis
};

ValorOrdre valorOp(const OpCongres &o, int col);
ValorOrdre valorRank(const FilaRankCongres &f, int col, bool compres);
ValorOrdre valorMembre(const Congressista &c, int col);

// The header's count line for the year of `any`; a missing count is 0.
QString capcalera(std::optional<qint64> declaracions, std::optional<qint64> llegides, int any);

// The members table's title, in the number of its count.
QString titolCongressistes(qsizetype n);

// The line shown for a failed follow change: the followed-members limit for
// the backend's "massa", the friendly text of the failure otherwise.
QString errorSeguits(const std::exception_ptr &e);
constexpr int maxSeguits = 50;

// ---- the follow queue ----

// The queue's state, shared with the coroutine that drains it.
struct EstatCuaSeguits;

// Follow changes run one at a time, in the order they were asked for, so
// that the reply stored last is the server's latest state. Each change's
// outcome goes to its own callback; nothing runs after the queue is gone.
class CuaSeguits {
public:
    using Accio = std::function<QCoro::Task<CongresSeguits>()>;
    // The reply, or null with the failure.
    using Final = std::function<void(const CongresSeguits *resposta, std::exception_ptr error)>;

    CuaSeguits();
    ~CuaSeguits();
    CuaSeguits(const CuaSeguits &) = delete;
    CuaSeguits &operator=(const CuaSeguits &) = delete;

    void afegeix(Accio accio, Final final);
    // Changes asked for and not yet answered, the running one included.
    qsizetype pendents() const;

private:
    static QCoro::Task<void> corre(std::shared_ptr<EstatCuaSeguits> e);
    std::shared_ptr<EstatCuaSeguits> m_estat;
};

} // namespace CongresLogica
