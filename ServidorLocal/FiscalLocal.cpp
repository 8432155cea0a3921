/*
 * Replays a position's ledger in date order against a queue of open lots and turns the outcome
 * into a yearly tax report in euros. calcula does the replay: purchases append lots, exits consume
 * them from the front, and a loss blocked by a nearby purchase is parked on the lot that purchase
 * opened, or in a waiting list until it opens. informe runs calcula once per position, so lots and
 * deferrals do not cross positions, files the resulting rows by year, and taxes the chosen year's
 * base through quota. posicionsSintetiques builds ledgers in the same form without outside data.
 */
#include "FiscalLocal.h"

#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace FiscalLocal {

namespace {

// What is left of one entry of units. When units leave, both costs and the deferred loss shrink by
// the same fraction as the quantity, so the cost per unit of the remainder does not change. A
// split alters the quantity alone.
struct Lot {
    QString data;
    double quantitat = 0;
    double cost = 0; // euros, fees included
    double ajornada = 0; // a deferred loss (negative) that counts when the lot is sold
    bool traspas = false;
    double costMoneda = 0; // in the operation's own currency
};

// Rounds to cents, halves away from zero. For -0.004 std::round gives a negative zero, which
// compares equal to 0 and is replaced by a plain one.
double arrod(double v)
{
    const double r = std::round(v * 100) / 100;
    return r == 0 ? 0.0 : r; // never "-0"
}

// `fins` is the upper limit of the whole base, not the width of the bracket: the second one covers
// 6000 to 50000. Entries must rise, with the open one last.
struct Tram {
    double fins; // 0: the rest
    double pct;
};

// Savings scale: the state's and the region's halves added.
const Tram escala[] = {{6000, 19}, {50000, 21}, {200000, 23}, {300000, 27}, {0, 28}};

// Both ends count. addMonths falls back to the last day of a shorter month, so a sale on
// 2023-12-31 reaches purchases up to 2024-02-29.
bool dinsDeDosMesos(const QDate &venda, const QDate &compra)
{
    return compra >= venda.addMonths(-2) && compra <= venda.addMonths(2);
}

} // namespace

// The figures are written as units per euro and inverted, so one USD is worth about 0.926 euros.
// Any other code, EUR included, gives 1.
double canviPerDefecte(const QString &moneda)
{
    if (moneda == QLatin1String("USD"))
        return 1 / 1.08;
    if (moneda == QLatin1String("GBP"))
        return 1 / 0.85;
    if (moneda == QLatin1String("CHF"))
        return 1 / 0.95;
    return 1;
}

// `signe` tells how the units move: 1 adds them, -1 removes them, 0 neither. A split has 0 because
// it multiplies the open lots instead of adding a quantity.
QJsonObject tipusOferts()
{
    const auto t = [](qint64 signe, const char *nom) {
        return QJsonObject{{QStringLiteral("signe"), signe}, {QStringLiteral("nom"), QString::fromUtf8(nom)}};
    };
    return QJsonObject{{QStringLiteral("compra"), t(1, "Compra")}, {QStringLiteral("venda"), t(-1, "Venda")},
        {QStringLiteral("traspas_sortida"), t(-1, "Traspàs de sortida")},
        {QStringLiteral("traspas_entrada"), t(1, "Traspàs d'entrada")}, {QStringLiteral("dividend"), t(0, "Dividend")},
        {QStringLiteral("comissio"), t(0, "Comissió")}, {QStringLiteral("split"), t(0, "Desdoblament")}};
}

// One pass over the sorted ledger. Buying 10 at 10 with a fee of 1 opens a lot costing 101;
// selling 4 at 12 with a fee of 1 then brings in 47 against a cost of 40.4, a result of 6.6, and
// leaves 6 units costing 60.6.
Estat calcula(QList<Operacio> ops)
{
    // yyyy-MM-dd sorts as text in calendar order. FIFO depends on this order, and the id decides
    // whether a purchase of the same day is already open when a sale is met.
    std::stable_sort(ops.begin(), ops.end(), [](const Operacio &a, const Operacio &b) {
        return a.data != b.data ? a.data < b.data : a.id < b.id;
    });
    Estat e;
    QList<Lot> lots;
    QList<std::pair<QString, double>> pendents; // deferred losses waiting for their repurchase
    // Purchases by date, for the two-month rule (a repurchase may come after
    // the sale in the ledger).
    QList<QDate> compres;
    // Collected after sorting, so the dates rise and the search below meets the earliest purchase
    // first. Incoming transfers are left out: they do not block a loss.
    for (const auto &o : ops)
        if (o.tipus == QLatin1String("compra"))
            compres.append(QDate::fromString(o.data, Qt::ISODate));

    // `canvi` is in units per euro, hence the division: 108 USD at 1.08 are 100 euros. Without a
    // positive rate the default one multiplies instead, as it is already in euros per unit.
    const auto aEur = [&](const Operacio &o, double import) {
        if (o.moneda.isEmpty() || o.moneda == QLatin1String("EUR"))
            return import;
        if (o.canvi && *o.canvi > 0)
            return import / *o.canvi;
        return import * canviPerDefecte(o.moneda);
    };
    // Takes `q` units from the oldest lots: their cost, and the deferred
    // losses they carried.
    const auto treu = [&](double q, double &ajornada) {
        // With lots of 10 units costing 100 and 10 costing 200, taking 15 returns 100 + 100 and
        // leaves 5 units costing 100. `ajornada` is added to, not set, so the caller starts it at
        // zero.
        double cost = 0;
        while (q > 1e-12 && !lots.isEmpty()) {
            Lot &l = lots.first();
            const double part = std::min(q, l.quantitat);
            // The fraction must be taken before the quantity is reduced, since the costs and the
            // deferred loss are all cut by it.
            const double f = part / l.quantitat;
            cost += l.cost * f;
            ajornada += l.ajornada * f;
            l.costMoneda -= l.costMoneda * f;
            l.cost -= l.cost * f;
            l.ajornada -= l.ajornada * f;
            l.quantitat -= part;
            q -= part;
            // The tolerance drops a lot whose remainder is mere rounding, which would otherwise
            // count as open. `l` refers to the removed element, so nothing may use it after this.
            if (l.quantitat <= 1e-12)
                lots.removeFirst();
        }
        return cost;
    };
    const auto tinc = [&] {
        double q = 0;
        for (const auto &l : lots)
            q += l.quantitat;
        return q;
    };

    for (const auto &o : ops) {
        // Counted for each type of operation, also where the same fee goes into a cost or comes
        // off proceeds below. comissionsEur is therefore a separate total, not something to
        // subtract again from the results.
        const double fee = aEur(o, o.comissio.value_or(0));
        e.comissionsEur += fee;
        const QDate dia = QDate::fromString(o.data, Qt::ISODate);
        // The default is inverted back to units per euro for the text, 1.08 for USD; multiplying
        // by 100 around arrod keeps four decimals.
        if (!o.moneda.isEmpty() && o.moneda != QLatin1String("EUR") && !o.canvi)
            e.avisos.append(QJsonArray{QStringLiteral("El {} no té canvi: s'ha pres {} {} per euro."),
                QJsonArray{o.data, arrod(1 / canviPerDefecte(o.moneda) * 100) / 100, o.moneda}});
        if (o.tipus == QLatin1String("compra") || o.tipus == QLatin1String("traspas_entrada")) {
            const bool traspas = o.tipus == QLatin1String("traspas_entrada");
            double ajornada = 0;
            // Goes backwards so that removeAt does not shift the entries still to be visited.
            // Several sales may have left losses for one date, and the first purchase of that date
            // takes them together.
            for (qsizetype i = pendents.size() - 1; i >= 0; --i)
                if (pendents.at(i).first == o.data && o.tipus == QLatin1String("compra")) {
                    ajornada += pendents.at(i).second;
                    pendents.removeAt(i);
                }
            // The fee is part of the cost in both currencies. Without a price the lot costs its
            // fee alone. For an incoming transfer the price stands for the cost the units bring
            // along.
            lots.append({o.data, o.quantitat, aEur(o, o.quantitat * o.preu.value_or(0)) + fee, ajornada, traspas,
                o.quantitat * o.preu.value_or(0) + o.comissio.value_or(0)});
            // Stays set once a transfer came in, even after those units are gone, because informe
            // marks the position's rows with it.
            e.traspas = e.traspas || traspas;
        } else if (o.tipus == QLatin1String("venda") || o.tipus == QLatin1String("traspas_sortida")) {
            // Counted before treu changes the lots. The small margin keeps rounding left by splits
            // and partial exits from raising a warning.
            const double hi_ha = tinc();
            if (o.quantitat > hi_ha + 1e-9)
                e.avisos.append(QJsonArray{QStringLiteral("El {} surten {} unitats i només n'hi havia {}."),
                    QJsonArray{o.data, o.quantitat, hi_ha}});
            double ajornadaAnterior = 0;
            const double cost = treu(std::min(o.quantitat, hi_ha), ajornadaAnterior);
            if (o.tipus == QLatin1String("traspas_sortida"))
                continue; // the cost leaves with the units; nothing is realised
            Venda v;
            v.dia = o.data;
            v.quantitat = o.quantitat;
            v.ingres = aEur(o, o.quantitat * o.preu.value_or(0)) - fee;
            // The deferred amount is negative, so subtracting it raises the cost: 100 with -20
            // carried becomes 120.
            v.cost = cost - ajornadaAnterior; // a loss deferred onto these units counts now
            v.resultat = v.ingres - v.cost;
            // A later purchase in the window blocks the loss outright; an earlier one does so only
            // if a lot of its date is still open after this sale. With purchases on 10 January and
            // 20 February and a losing sale on 1 March that uses up the first, the February one
            // blocks.
            if (v.resultat < 0) {
                for (const QDate &c : std::as_const(compres))
                    if (c.isValid() && c != dia && dinsDeDosMesos(dia, c)
                        && (c > dia || std::any_of(lots.begin(), lots.end(), [&](const Lot &l) {
                               return QDate::fromString(l.data, Qt::ISODate) == c;
                           }))) {
                        v.bloqueig = c.toString(Qt::ISODate);
                        break;
                    }
            }
            // A deferred loss is realised when the repurchased units go (it
            // then rides in their cost), not twice.
            if (!v.bloqueig)
                e.realitzatEur += v.resultat;
            e.vendes.append(v);
            // Suppose a loss of 30 is parked and the repurchased lot costs 100. Selling that lot
            // for 120 later gives a cost of 130 and a result of -10, which is the gain of 20 and
            // the loss of 30 together.
            if (v.bloqueig) {
                e.avisos.append(QJsonArray{QStringLiteral("La pèrdua de {} € del {} queda ajornada per la compra del {}."),
                    QJsonArray{arrod(-v.resultat), v.dia, *v.bloqueig}});
                // The deferred loss travels with the repurchased units; a
                // repurchase still to come takes it when its lot opens.
                auto l = std::find_if(lots.begin(), lots.end(), [&](const Lot &x) { return x.data == *v.bloqueig; });
                if (l != lots.end())
                    l->ajornada += v.resultat;
                else
                    pendents.append({*v.bloqueig, v.resultat});
            }
        } else if (o.tipus == QLatin1String("dividend")) {
            // The price is the dividend per unit, so the gross amount is price times units before
            // the fee comes off.
            const double import = aEur(o, o.quantitat * o.preu.value_or(0)) - fee;
            e.dividendsEur += import;
            e.dividends.append({o.data, o.quantitat, import});
        } else if (o.tipus == QLatin1String("comissio")) {
            // The charge itself stands in the price field and no quantity is involved.
            e.comissionsEur += aEur(o, o.preu.value_or(0));
        } else if (o.tipus == QLatin1String("split")) {
            // The quantity is the ratio: 2 turns 10 units costing 100 into 20 costing 100. A ratio
            // of zero or less is skipped, as it would leave lots without units.
            if (o.quantitat > 0)
                for (auto &l : lots)
                    l.quantitat *= o.quantitat;
        }
    }
    // The closing totals describe what is still open. Losses deferred onto these lots are not part
    // of costEur; they surface when the units are sold.
    e.quantitat = tinc();
    for (const auto &l : lots) {
        e.costEur += l.cost;
        e.costMoneda += l.costMoneda;
    }
    e.lots = lots.size();
    return e;
}

} // namespace FiscalLocal

namespace FiscalLocal {

// The open bracket has no `fins`, so a reader recognises it by the missing key rather than by a
// zero.
QJsonArray trams()
{
    QJsonArray a;
    for (const auto &t : escala) {
        QJsonObject o{{QStringLiteral("pct"), t.pct}};
        if (t.fins > 0)
            o.insert(QStringLiteral("fins"), t.fins);
        a.append(o);
    }
    return a;
}

// Taxes each slice at its own rate. A base of 10000 pays 19% on 6000 and 21% on 4000: 1140 + 840 =
// 1980. `des` is the lower edge of the slice, and a base of zero or less stops at the first
// bracket with 0.
double quota(double base)
{
    double q = 0, des = 0;
    for (const auto &t : escala) {
        if (base <= des)
            break;
        const double fins = t.fins > 0 ? std::min(base, t.fins) : base;
        q += (fins - des) * t.pct / 100;
        des = fins;
    }
    return q;
}

QJsonObject informe(const QList<PosicioFiscal> &posicions, std::optional<int> any, const QDate &avui)
{
    // The date is kept beside the row so that sorting need not read it back from the JSON.
    struct Fila {
        QString dia;
        QJsonObject json;
    };
    // The map's key order is relied on below, both to list the years and to find the latest.
    QMap<int, QList<Fila>> perAny;
    QMap<int, QSet<QString>> traspassos;
    qint64 amb = 0, sense = 0;
    for (const auto &p : posicions) {
        if (p.operacions.isEmpty()) {
            ++sense;
            continue;
        }
        ++amb;
        const Estat e = calcula(p.operacions);
        // The fields common to sales and dividends. The transfer mark belongs to the position, so
        // it also appears on rows whose own units were bought.
        const auto base = [&](const QString &dia) {
            QJsonObject o{{QStringLiteral("nom"), p.nom}, {QStringLiteral("dia"), dia}};
            if (!p.ticker.isEmpty())
                o.insert(QStringLiteral("ticker"), p.ticker);
            if (e.traspas)
                o.insert(QStringLiteral("traspas"), true);
            return o;
        };
        for (const auto &v : e.vendes) {
            QJsonObject o = base(v.dia);
            o.insert(QStringLiteral("quantitat"), v.quantitat);
            o.insert(QStringLiteral("ingres"), arrod(v.ingres));
            o.insert(QStringLiteral("cost"), arrod(v.cost));
            o.insert(QStringLiteral("resultat"), arrod(v.resultat));
            // The presence of this key, not its value, is what later sorts the row among the
            // deferred losses.
            if (v.bloqueig)
                o.insert(QStringLiteral("bloqueig"), *v.bloqueig);
            const int a = QDate::fromString(v.dia, Qt::ISODate).year();
            perAny[a].append({v.dia, o});
            if (e.traspas)
                traspassos[a].insert(p.nom);
        }
        for (const auto &d : e.dividends) {
            QJsonObject o = base(d.dia);
            o.insert(QStringLiteral("quantitat"), d.quantitat);
            o.insert(QStringLiteral("ingres"), arrod(d.import));
            o.insert(QStringLiteral("resultat"), arrod(d.import));
            // Marks the row as a dividend for the sums below; without the key it would be added to
            // the gains.
            o.insert(QStringLiteral("nomes_dividend"), arrod(d.import));
            const int a = QDate::fromString(d.dia, Qt::ISODate).year();
            perAny[a].append({d.dia, o});
        }
    }
    QJsonArray anys;
    // Decrements before reading, since keyEnd points past the last year.
    for (auto it = perAny.keyEnd(); it != perAny.keyBegin();)
        anys.append(*--it); // latest first
    // The year asked for wins, even if it has no rows; then the latest with rows, then the current
    // one.
    const int triat = any.value_or(perAny.isEmpty() ? avui.year() : perAny.lastKey());
    QJsonObject r{{QStringLiteral("anys"), anys}, {QStringLiteral("any_"), triat}, {QStringLiteral("amb"), amb},
        {QStringLiteral("sense"), sense}, {QStringLiteral("trams"), trams()},
        {QStringLiteral("moneda"), QJsonObject{{QStringLiteral("codi"), QStringLiteral("EUR")},
                                       {QStringLiteral("simbol"), QStringLiteral("€")}}}};
    // With no rows in any year the answer has no `r`. A requested year without rows still gets
    // one, with zero totals.
    if (perAny.isEmpty())
        return r;
    QList<Fila> files = perAny.value(triat);
    std::stable_sort(files.begin(), files.end(), [](const Fila &a, const Fila &b) { return a.dia < b.dia; });
    // Sums of the rounded rows, so that the totals add up to what is shown.
    double guanys = 0, perdues = 0, ajornades = 0, dividends = 0;
    QJsonArray fs;
    for (const auto &f : files) {
        fs.append(f.json);
        // The tests go from the most specific on: a deferred loss is negative too and would land
        // in `perdues` if its key were not looked at first.
        const double res = f.json.value(QStringLiteral("resultat")).toDouble();
        if (f.json.contains(QStringLiteral("nomes_dividend")))
            dividends += res;
        else if (f.json.contains(QStringLiteral("bloqueig")))
            ajornades += res;
        else if (res > 0)
            guanys += res;
        else
            perdues += res;
    }
    // Deferred losses stay outside. With gains of 50, losses of -150 and dividends of 200 the net
    // is -100, the offset stops at 50 and the base is 150.
    const double net = guanys + perdues;
    // A net loss offsets dividends only up to a quarter of them.
    const double base = net >= 0 ? net + dividends : dividends - std::min(-net, dividends * 0.25);
    // A set has no fixed order, so the names are sorted to keep the output stable.
    QStringList noms = traspassos.value(triat).values();
    noms.sort();
    r.insert(QStringLiteral("r"),
        QJsonObject{{QStringLiteral("any"), triat}, {QStringLiteral("files"), fs},
            {QStringLiteral("amb_traspas"), QJsonArray::fromStringList(noms)}, {QStringLiteral("guanys"), arrod(guanys)},
            {QStringLiteral("perdues"), arrod(perdues)}, {QStringLiteral("ajornades"), arrod(ajornades)},
            {QStringLiteral("net"), arrod(net)}, {QStringLiteral("dividends"), arrod(dividends)},
            {QStringLiteral("base"), arrod(base)}, {QStringLiteral("quota"), arrod(quota(std::max(0.0, base)))}});
    return r;
}

} // namespace FiscalLocal

namespace FiscalLocal {

// Each year buys 10 in January, sells 10 in April, buys 10 in July and has a dividend in October.
// The purchases lie more than two months from the sales, so no loss is deferred in these ledgers.
QList<PosicioFiscal> posicionsSintetiques(int n, int anys, int finsA)
{
    QList<PosicioFiscal> r;
    qint64 id = 0;
    for (int i = 0; i < n; ++i) {
        PosicioFiscal p{QStringLiteral("Valor %1").arg(i), QStringLiteral("V%1").arg(i), {}};
        double preu = 20 + i % 37;
        for (int a = finsA - anys + 1; a <= finsA; ++a) {
            for (int mes = 1; mes <= 12; mes += 3) {
                // The day stays between 1 and 27, which exists in any month.
                const QString dia = QDate(a, mes, 1 + (i + mes) % 27).toString(Qt::ISODate);
                // Moves the price by -5% to +5% from the indexes alone, so equal arguments give
                // equal ledgers. For i = 0, year 2024 and January the remainder is 1, a fall of
                // 4%: 20 becomes 19.2.
                preu *= 1 + (((i * 7 + a * 3 + mes) % 11) - 5) / 100.0;
                Operacio o;
                o.id = ++id;
                o.data = dia;
                o.preu = preu;
                o.comissio = 1;
                o.quantitat = 10;
                o.tipus = mes == 1 ? QStringLiteral("compra")
                    : mes == 4     ? QStringLiteral("venda")
                    : mes == 7     ? QStringLiteral("compra")
                                   : QStringLiteral("dividend");
                // Replaces the price of this operation only; the running price goes on to the next
                // quarter.
                if (o.tipus == QLatin1String("dividend"))
                    o.preu = 0.4;
                p.operacions.append(o);
            }
        }
        r.append(p);
    }
    return r;
}

} // namespace FiscalLocal
