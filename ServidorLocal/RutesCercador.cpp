/*
 * Answers stock, fund and crypto-asset screener queries from the in-memory Valors lists and
 * registers them as one server screen. The handler set up at the end gathers what varies between
 * requests (load count, error switch, clock) and passes it to respostaCercador, which picks the
 * view. Each view then takes the same path: parse the filters, collect the matching rows, look up
 * the sort key, let ordenaIPagina sort and cut, and write the page as JSON. Rows travel as
 * pointers to list entries, not copies, so those entries must stay in place while an answer is
 * built. The load counter is the only state that changes between requests, and a mutex guards it.
 */
#include "Mercats.h"
#include "RespostaCercador.h"
#include "Rutes.h"
#include "RutesComu.h"
#include "ServidorLocal.h"
#include "Valors.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

// The screener over the stand-in's universe (Valors): every filter key, the
// sort key "ordre" and the page "p" are honoured and echoed. The US market is
// the S&P 500 on one page; other markets and funds come in pages of 50.
// Spanish funds report their 3- and 5-year returns as still being computed
// for the first three loads of a query. The switch "cercador.errorYahoo" = "1"
// marks the market-data source of markets other than the US as down.

namespace {

constexpr qsizetype perPagina = 50;

// A filter value as the backend reads it: a number, a decimal comma allowed;
// anything else is no filter.
std::optional<double> numero(const QUrlQuery &q, const char *clau)
{
    // Decoded before parsing, so a comma sent as %2C is a plain comma by the time it is replaced
    // below.
    QString t = q.queryItemValue(QLatin1String(clau), QUrl::FullyDecoded).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // "12,5" becomes "12.5" and parses; "1.234,5" becomes "1.234.5", fails to parse and so counts
    // as no filter.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// A missing key gives an empty string, which the callers read as no filter or as their default
// choice.
QString text(const QUrlQuery &q, const char *clau)
{
    return q.queryItemValue(QLatin1String(clau), QUrl::FullyDecoded);
}

// An absent value is sent as an explicit null, so the key is still present in the row.
QJsonValue opcional(const std::optional<double> &x)
{
    return x ? QJsonValue(*x) : QJsonValue(QJsonValue::Null);
}

// One sort key: the value of a row, and whether the backend puts the lowest
// first (cheapest, least volatile) rather than the highest.
template <typename T> struct Ordre {
    // Also the text echoed back as "ordre", so it must match what the client sends, character for
    // character.
    const char *clau;
    // An empty result means the row has no such figure; ordenaIPagina puts it last in either
    // direction.
    std::function<std::optional<double>(const T &)> valor;
    bool ascendent = false;
};

// Returns a pointer into the given list, so the list must outlive its use; the callers pass static
// ones. An unknown or empty key gives null, and each caller then falls back to its first entry.
template <typename T> const Ordre<T> *ordreDe(const QList<Ordre<T>> &ordres, const QString &clau)
{
    for (const Ordre<T> &o : ordres)
        if (clau == QLatin1String(o.clau))
            return &o;
    return nullptr;
}

// Sorts the rows (absent values last, ties in universe order) and cuts the page.
template <typename T>
QList<const T *> ordenaIPagina(
    QList<const T *> files, const Ordre<T> &o, qsizetype mida, qint64 *pagina, qint64 *pagines)
{
    // Each key is worked out once per row here, rather than again in every comparison of the sort.
    QList<std::pair<std::optional<double>, const T *>> claus;
    claus.reserve(files.size());
    for (const T *f : files)
        claus.append({o.valor(*f), f});
    using Clau = std::pair<std::optional<double>, const T *>;
    std::stable_sort(claus.begin(), claus.end(), [&o](const Clau &a, const Clau &b) {
        const std::optional<double> &x = a.first, &y = b.first;
        // Settles absent values before the direction is looked at. Two absent values compare as
        // equal, which the strict ordering required by stable_sort depends on.
        if (!x || !y)
            return x.has_value() && !y.has_value();
        // Descending swaps the operands instead of negating the result, so equal values still
        // count as ties and keep their order.
        return o.ascendent ? (*x < *y) : (*y < *x);
    });
    *pagines = std::max<qint64>(1, (claus.size() + mida - 1) / mida);
    *pagina = std::clamp<qint64>(*pagina, 1, *pagines);
    QList<const T *> r;
    // Worked example: 120 rows at 50 a page give (120 + 49) / 50 = 3 pages; a request for page 9
    // is clamped to 3, which starts at row 100 and holds 20 rows. With no rows there is still one
    // page, and it is empty.
    const qsizetype inici = (*pagina - 1) * mida;
    for (qsizetype i = inici; i < std::min(claus.size(), inici + mida); ++i)
        r.append(claus.at(i).second);
    return r;
}

// Text that is not a whole number gives page 1. Zero, negative and oversized numbers pass through,
// because ordenaIPagina clamps them once it knows the page count.
qint64 paginaDemanada(const QUrlQuery &q)
{
    bool ok = false;
    const qint64 p = text(q, "p").toLongLong(&ok);
    return ok ? p : 1;
}

QJsonArray mercatsJson(const QList<Valors::Mercat> &mercats)
{
    QJsonArray a;
    for (const Valors::Mercat &m : mercats)
        a.append(QJsonObject{{QStringLiteral("codi"), m.codi}, {QStringLiteral("nom"), m.nom},
            {QStringLiteral("bandera"), m.bandera}});
    return a;
}

// A stock as a screener row quotes it: at the moment asked for, a stock of
// the catalogue at its price and day change then, as its sheet and the chart
// quote it; without a moment, and for the universe's own, at its reference
// price. Its P/E follows the price, as the sheet's does.
struct FilaAccio {
    // Not owned: points at the entry in the Valors list.
    const Valors::Accio *a = nullptr;
    double preu = 0;
    double canvi = 0;

    double cap() const { return a->cap(); }
    std::optional<double> per() const { return a->per(preu); }
    // Unlike per, this is not given the row's price, and neither are cap and pb, so a live quote
    // changes only the price, the day change and the P/E.
    std::optional<double> ps() const { return a->ps(); }
    std::optional<double> pb() const { return a->pb(); }
};

FilaAccio filaA(const Valors::Accio &a, std::optional<qint64> ara)
{
    if (a.instrument && ara) {
        const Mercats::PreuDia q = Mercats::cotitza(*a.instrument, *ara);
        return {&a, q.preu, q.canvi};
    }
    return {&a, a.preu, a.canvi};
}

QJsonObject accions(const QUrlQuery &q, bool errorFont, std::optional<qint64> ara)
{
    QString mercat = text(q, "mercat");
    // An unknown or missing market becomes "us", and that code is what the answer echoes. begin
    // and end come from separate calls, so mercats() must refer to the same list each time.
    if (!std::any_of(Valors::mercats().begin(), Valors::mercats().end(),
            [&mercat](const Valors::Mercat &m) { return m.codi == mercat; }))
        mercat = QStringLiteral("us");
    const bool us = mercat == QLatin1String("us");
    const QString sector = text(q, "sector");
    const auto cap = numero(q, "cap");
    const auto per = numero(q, "per");
    const auto marge = numero(q, "marge");
    const auto roe = numero(q, "roe");
    const auto creix = numero(q, "creix");
    QList<FilaAccio> cotitzades;
    QStringList sectors;
    qint64 total = 0;
    for (const Valors::Accio &a : Valors::accions()) {
        if (a.mercat != mercat)
            continue;
        // The total and the sector list are gathered before the filters, so choosing one sector
        // still leaves the others on offer.
        ++total;
        if (!sectors.contains(a.sector))
            sectors.append(a.sector);
        const FilaAccio x = filaA(a, ara);
        // The cap filter is in billions: 10 keeps companies of at least 1e10. P/E is an upper
        // limit and the other numbers are lower limits, with equality passing. A stock without a
        // P/E fails whenever a P/E limit is set.
        if ((!sector.isEmpty() && a.sector != sector) || (cap && x.cap() < *cap * 1e9)
            || (per && !(x.per() && *x.per() <= *per)) || (marge && a.margeNet < *marge)
            || (roe && a.roe < *roe) || (creix && a.creixIngressos < *creix))
            continue;
        cotitzades.append(x);
    }
    sectors.sort();
    // Pointers are taken only now that cotitzades is complete: appending to it can move its
    // elements and leave earlier pointers dangling.
    QList<const FilaAccio *> files;
    files.reserve(cotitzades.size());
    for (const FilaAccio &x : cotitzades)
        files.append(&x);
    using O = Ordre<FilaAccio>;
    // Built once and shared by later calls, so the lambdas must not capture anything from a
    // request. The first entry is the default order, and true marks the ratios where the lowest
    // comes first.
    static const QList<O> ordres{{"cap", [](const FilaAccio &x) { return std::optional(x.cap()); }},
        {"canvi", [](const FilaAccio &x) { return std::optional(x.canvi); }},
        {"per", [](const FilaAccio &x) { return x.per(); }, true},
        {"ps", [](const FilaAccio &x) { return x.ps(); }, true},
        {"pb", [](const FilaAccio &x) { return x.pb(); }, true},
        {"marge_net", [](const FilaAccio &x) { return std::optional(x.a->margeNet); }},
        {"roe", [](const FilaAccio &x) { return std::optional(x.a->roe); }},
        {"creix_ingressos", [](const FilaAccio &x) { return std::optional(x.a->creixIngressos); }},
        {"creix_benefici", [](const FilaAccio &x) { return std::optional(x.a->creixBenefici); }},
        {"div", [](const FilaAccio &x) { return std::optional(x.a->div); }},
        {"c52", [](const FilaAccio &x) { return std::optional(x.a->c52); }}};
    const O *o = ordreDe(ordres, text(q, "ordre"));
    if (!o)
        o = &ordres.first();
    // Counted before ordenaIPagina replaces the list with a single page.
    const qint64 n = files.size();
    qint64 pagina = paginaDemanada(q), pagines = 1;
    // The US list fits on one page as long as no more than 1000 rows match.
    files = ordenaIPagina(files, *o, us ? qsizetype(1000) : perPagina, &pagina, &pagines);
    QJsonArray filesJson;
    for (const FilaAccio *x : files) {
        const Valors::Accio *a = x->a;
        QJsonObject f{{QStringLiteral("ticker"), a->ticker}, {QStringLiteral("nom"), a->nom},
            {QStringLiteral("sector"), a->sector}, {QStringLiteral("cap"), std::round(x->cap())},
            {QStringLiteral("canvi"), x->canvi}, {QStringLiteral("per"), opcional(x->per())},
            {QStringLiteral("marge_net"), a->margeNet}, {QStringLiteral("roe"), a->roe},
            {QStringLiteral("inicial"), a->ticker.left(1)}};
        if (!a->logo.isEmpty())
            f.insert(QStringLiteral("logo"), a->logo);
        // The two kinds of market carry different columns; a sort key may therefore refer to a
        // figure the row does not show.
        if (us) {
            f.insert(QStringLiteral("ps"), opcional(x->ps()));
            f.insert(QStringLiteral("creix_ingressos"), a->creixIngressos);
            f.insert(QStringLiteral("creix_benefici"), a->creixBenefici);
        } else {
            f.insert(QStringLiteral("borsa"), a->borsa);
            f.insert(QStringLiteral("moneda"), a->moneda);
            f.insert(QStringLiteral("pb"), opcional(x->pb()));
            f.insert(QStringLiteral("div"), a->div);
            f.insert(QStringLiteral("c52"), a->c52);
        }
        filesJson.append(f);
    }
    // For the US, total is the market before filtering; elsewhere it equals n. If 40 of 500 stocks
    // match, the US answer says n 40 and total 500, while another market would say 40 for both.
    QJsonObject r{{QStringLiteral("files"), filesJson}, {QStringLiteral("n"), n},
        {QStringLiteral("total"), us ? total : n}, {QStringLiteral("ordre"), QLatin1String(o->clau)},
        {QStringLiteral("sectors"), QJsonArray::fromStringList(sectors)}, {QStringLiteral("mercat"), mercat},
        {QStringLiteral("mercats"), mercatsJson(Valors::mercats())}, {QStringLiteral("pagina"), pagina},
        {QStringLiteral("pagines"), pagines}, {QStringLiteral("calculant"), 0}};
    if (us)
        r.insert(QStringLiteral("any"), 2024);
    // The error goes alongside the rows, which are still sent in full.
    if (errorFont && !us)
        r.insert(QStringLiteral("error"), QStringLiteral("Yahoo Finance: temps d'espera esgotat"));
    return r;
}

// `carrega` is how many times this very query was asked before.
QJsonObject fons(const QUrlQuery &q, int carrega)
{
    const QString mercat
        = text(q, "mercat") == QLatin1String("es") ? QStringLiteral("es") : QStringLiteral("eu");
    const bool es = mercat == QLatin1String("es");
    QString tipus = text(q, "tipus");
    // Anything but "etf" is read as "fons". For the Spanish market the type does not filter,
    // though it is still echoed.
    if (tipus != QLatin1String("etf"))
        tipus = QStringLiteral("fons");
    const QString cerca = text(q, "q").trimmed();
    const QString vocacio = text(q, "vocacio");
    const auto r1 = numero(q, "r1"), r3 = numero(q, "r3"), r5 = numero(q, "r5"), vol = numero(q, "vol"),
               ter = numero(q, "ter"), patrimoni = numero(q, "patrimoni"), estrelles = numero(q, "estrelles");
    QList<const Valors::Fons *> files;
    QStringList vocacions;
    qint64 total = 0;
    for (const Valors::Fons &f : Valors::fons()) {
        if (f.mercat != mercat || (!es && f.tipus != tipus))
            continue;
        ++total;
        if (!vocacions.contains(f.vocacio))
            vocacions.append(f.vocacio);
        // One match among name, manager and ISIN is enough, whatever the case.
        if (!cerca.isEmpty() && !f.nomFons.contains(cerca, Qt::CaseInsensitive)
            && !f.gestora.contains(cerca, Qt::CaseInsensitive)
            && !f.isin.contains(cerca, Qt::CaseInsensitive))
            continue;
        // An empty optional compares as less than any number, so a fund lacking a return fails a
        // minimum set on it. Volatility and ter are upper limits; patrimoni is given in millions,
        // so 50 means at least 5e7.
        if ((!vocacio.isEmpty() && f.vocacio != vocacio) || (r1 && !(f.r1 >= *r1)) || (r3 && !(f.r3 >= *r3))
            || (r5 && !(f.r5 >= *r5)) || (vol && f.vol3 > *vol) || (ter && f.ter > *ter)
            || (patrimoni && f.patrimoni < *patrimoni * 1e6) || (estrelles && f.estrelles < *estrelles))
            continue;
        files.append(&f);
    }
    vocacions.sort();
    using O = Ordre<Valors::Fons>;
    static const QList<O> ordres{
        {"patrimoni", [](const Valors::Fons &f) { return std::optional(f.patrimoni); }},
        {"r1", [](const Valors::Fons &f) { return f.r1; }},
        {"r3", [](const Valors::Fons &f) { return f.r3; }},
        {"r5", [](const Valors::Fons &f) { return f.r5; }},
        {"vol", [](const Valors::Fons &f) { return std::optional(f.vol3); }, true},
        {"ter", [](const Valors::Fons &f) { return std::optional(f.ter); }, true}};
    const O *o = ordreDe(ordres, text(q, "ordre"));
    if (!o)
        o = &ordres.first();
    const qint64 n = files.size();
    qint64 pagina = paginaDemanada(q), pagines = 1;
    files = ordenaIPagina(files, *o, perPagina, &pagina, &pagines);
    QJsonArray filesJson;
    qint64 calculant = 0;
    // The position within the sorted page decides which Spanish rows are pending. Load 0 holds
    // back all of them, load 1 those with i % 3 of 1 or 2, load 2 those with 2, and load 3 none:
    // on a full page of 50 that is 50, 33, 16 and 0.
    for (qsizetype i = 0; i < files.size(); ++i) {
        const Valors::Fons &f = *files.at(i);
        // Spanish funds: the long returns fill in over the first loads.
        const bool pendent = es && carrega < 3 && int(i % 3) >= carrega;
        // Covers this page only, and counts a pending row even if the fund has no long returns to
        // show.
        calculant += pendent ? 1 : 0;
        // Null in r3 or r5 can mean pending or absent. Filters and sorting have already used the
        // stored figures, so a row's place does not shift as its returns appear.
        QJsonObject j{{QStringLiteral("isin"), f.isin}, {QStringLiteral("nom_fons"), f.nomFons},
            {QStringLiteral("nom_classe"), f.nomClasse}, {QStringLiteral("vocacio"), f.vocacio},
            {QStringLiteral("moneda"), f.moneda}, {QStringLiteral("ter"), f.ter},
            {QStringLiteral("patrimoni"), f.patrimoni},
            {QStringLiteral("r1"), f.r1 ? QJsonValue(*f.r1) : QJsonValue()},
            {QStringLiteral("r3"), pendent || !f.r3 ? QJsonValue() : QJsonValue(*f.r3)},
            {QStringLiteral("r5"), pendent || !f.r5 ? QJsonValue() : QJsonValue(*f.r5)},
            {QStringLiteral("vol3"), f.vol3}};
        if (!f.ticker.isEmpty())
            j.insert(QStringLiteral("ticker"), f.ticker);
        if (!f.borsa.isEmpty())
            j.insert(QStringLiteral("borsa"), f.borsa);
        if (!es)
            j.insert(QStringLiteral("classes"), f.classes);
        filesJson.append(j);
    }
    // As with stocks, one market reports the unfiltered total: here the Spanish one.
    return {{QStringLiteral("files"), filesJson}, {QStringLiteral("n"), n},
        {QStringLiteral("total"), es ? total : n}, {QStringLiteral("ordre"), QLatin1String(o->clau)},
        {QStringLiteral("vocacions"), QJsonArray::fromStringList(vocacions)},
        {QStringLiteral("mercat"), mercat}, {QStringLiteral("mercats"), mercatsJson(Valors::mercatsFons())},
        {QStringLiteral("tipus"), tipus}, {QStringLiteral("pagina"), pagina},
        {QStringLiteral("pagines"), pagines}, {QStringLiteral("calculant"), calculant}};
}

QJsonObject cripto(const QUrlQuery &q)
{
    const auto cap = numero(q, "cap"), c7dMin = numero(q, "c7d_min"), c7dMax = numero(q, "c7d_max"),
               c1aMin = numero(q, "c1a_min"), athMin = numero(q, "ath_min");
    QList<const Valors::Cripto *> files;
    for (const Valors::Cripto &c : Valors::cripto()) {
        // Cap is in billions here too. The seven-day change takes both a lower and an upper limit,
        // so a range can be asked for.
        if ((cap && c.cap < *cap * 1e9) || (c7dMin && c.c7d < *c7dMin) || (c7dMax && c.c7d > *c7dMax)
            || (c1aMin && c.c1a < *c1aMin) || (athMin && c.ath < *athMin))
            continue;
        files.append(&c);
    }
    using O = Ordre<Valors::Cripto>;
    // The seven-day change sorts lowest first, putting the steepest falls on top; the other keys
    // put the highest first.
    static const QList<O> ordres{{"cap", [](const Valors::Cripto &c) { return std::optional(c.cap); }},
        {"c24h", [](const Valors::Cripto &c) { return std::optional(c.c24h); }},
        {"c7d", [](const Valors::Cripto &c) { return std::optional(c.c7d); }, true},
        {"c30d", [](const Valors::Cripto &c) { return std::optional(c.c30d); }},
        {"c1a", [](const Valors::Cripto &c) { return std::optional(c.c1a); }},
        {"ath", [](const Valors::Cripto &c) { return std::optional(c.ath); }}};
    const O *o = ordreDe(ordres, text(q, "ordre"));
    if (!o)
        o = &ordres.first();
    const qint64 n = files.size();
    // Every match on one page: the crypto-asset table has no pager.
    qint64 pagina = 1, pagines = 1;
    files = ordenaIPagina(files, *o, qsizetype(1000), &pagina, &pagines);
    QJsonArray filesJson;
    for (const Valors::Cripto *c : files) {
        QJsonObject j{{QStringLiteral("simbol"), c->simbol}, {QStringLiteral("nom"), c->nom},
            {QStringLiteral("preu"), c->preu}, {QStringLiteral("cap"), c->cap},
            {QStringLiteral("volum"), c->volum}, {QStringLiteral("c24h"), c->c24h},
            {QStringLiteral("c7d"), c->c7d}, {QStringLiteral("c30d"), c->c30d},
            {QStringLiteral("c1a"), c->c1a}, {QStringLiteral("ath"), c->ath}};
        if (!c->imatge.isEmpty())
            j.insert(QStringLiteral("imatge"), c->imatge);
        filesJson.append(j);
    }
    // Here total is the whole list, whatever the filters.
    return {{QStringLiteral("files"), filesJson}, {QStringLiteral("n"), n},
        {QStringLiteral("total"), qint64(Valors::cripto().size())},
        {QStringLiteral("ordre"), QLatin1String(o->clau)}, {QStringLiteral("pagina"), pagina},
        {QStringLiteral("pagines"), pagines}, {QStringLiteral("calculant"), 0}};
}

struct EstatRutaCercador {
    // Must be held for any access to carregues, since requests share it.
    QMutex mutex;
    QHash<QString, int> carregues; // loads of each query of Spanish funds
};

} // namespace

// Takes the switch, the load count and the moment as arguments and needs no server, so a caller
// can ask for any stage of a fund query; a carrega of 3 or more gives finished returns. Only the
// stock view uses errorFont and ara.
QJsonObject respostaCercador(const QUrlQuery &q, bool errorFont, int carrega, std::optional<qint64> ara)
{
    QString vista = text(q, "v");
    QJsonObject r;
    if (vista == QLatin1String("fons"))
        r = fons(q, carrega);
    else if (vista == QLatin1String("cripto"))
        r = cripto(q);
    else {
        // An unknown or missing view is answered, and echoed, as stocks.
        vista = QStringLiteral("accions");
        r = accions(q, errorFont, ara);
    }
    return {{QStringLiteral("vista"), vista}, {QStringLiteral("r"), r}};
}

void registraRutesCercador(ServidorLocal &s)
{
    // The handler keeps this bare pointer, so the server must outlive it.
    ServidorLocal *servidor = &s;
    // The handler holds its own copy of the shared pointer, which keeps the counts alive after
    // this function returns.
    auto estat = std::make_shared<EstatRutaCercador>();
    s.afegeixPantalla(QStringLiteral("cercador"), [servidor, estat](const Peticio &p) {
        int carrega = 0;
        if (text(p.consulta, "v") == QLatin1String("fons")) {
            // The same query, whatever the order of its keys.
            auto items = p.consulta.queryItems(QUrl::FullyDecoded);
            // Sorting makes "v=fons&mercat=es" and "mercat=es&v=fons" one key. The page number is
            // part of it, so page 2 starts its own count.
            std::sort(items.begin(), items.end());
            // Starting with correu gives each value of it separate counts for the same query.
            QString clau = p.correu;
            for (const auto &[k, v] : items)
                clau += QLatin1Char('\n') + k + QLatin1Char('=') + v;
            // Covers reading and raising the count as one step, and is released at the end of the
            // block, before the answer is built.
            QMutexLocker l(&estat->mutex);
            // A new key starts at 0 and the old value is returned, so the first load gets 0 and
            // the second 1.
            carrega = estat->carregues[clau]++;
        }
        // Read on each request, so flipping the switch takes effect on the next load.
        const bool errorFont
            = servidor->interruptor(QStringLiteral("cercador.errorYahoo")) == QLatin1String("1");
        return Resposta::json(
            respostaCercador(p.consulta, errorFont, carrega, servidor->ara().toSecsSinceEpoch()));
    });
}
