/*
 * Serves the fund explorer: two screen records, the actions that change an account's follows and
 * pinned views, and the explanation texts. The handlers share one in-memory state keyed by the
 * account's mail, and compte() fills an account with the demo follows the first time one of them
 * touches it. Follows are kept as tickers and looked up in UniversFons on every read, so one may
 * stop resolving without harm. The risk profile is not stored here: perfilDe() derives it on each
 * request, and its number sets the margins, the weighed funds and the filter.
 */
#include "FitxaFonsLocal.h"
#include "Fons.h"
#include "RutesComu.h"
#include "Rutes.h"
#include "ServidorLocal.h"
#include "Sintetic.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>

// The fund explorer's screen record and its actions: the funds each account
// follows (the demo account starts with some, a few written in lower case,
// one without an id, one ETF under two of its listings and one ticker
// without a price series), the pinned view of each page, the search, the
// catalogue, the funds picked against the tolerance margin and those that
// fit the risk profile, both from the account's investor profile.
//
// Data switches (ServidorLocal::setInterruptor):
//   "fons.textos" = "3"       the fit view's texts lack one key (a bad record)
//   "fons.iaPendent" = "1"    the explanations are still being written
//   "fons.cataleg.error" = t  the catalogue answers only that error text
//   "fons.perfil" = "cap"     the account has no profile and no margin
//   "fons.fallaTreu" = t      unfollowing ticker t answers 500
//   "fonsFitxa.error" = t     the sheet of t (or "*": every sheet) is only an error text
//   "fonsFitxa.dError" = t    the sheet's fund data carry an error text
//   "fonsFitxa.senseCategoria" = t, "fonsFitxa.senseCartera" = t
//                             the sheet has no category, no holdings
//   "fonsFitxa.dies" = n      every sheet has n days of history
// A slow or failing api/fons-perfil/ia is the server's own retarda() and
// forcaEstat().

namespace {

using UniversFons::FonsLocal;

// A follow keeps the spelling it was added with, so comparisons between tickers ignore case.
struct Seguit {
    // Empty for a follow that can only be removed by its ticker, since api/fons-esborra matches on
    // the id.
    std::optional<qint64> id;
    QString ticker;
    QString label;
    QString category;
};

struct Compte {
    // Tells an account that was never filled from one whose user has unfollowed everything; an
    // empty list alone could not.
    bool iniciat = false;
    QList<Seguit> seguits;
    QHash<QString, QString> fixades; // page to view
};

struct Estat {
    QHash<QString, Compte> comptes;
    // One counter for all the accounts, so an id is not repeated between them.
    qint64 seguent = 1;
};

// The values the "vista" parameter accepts; anything else, or no parameter, falls back to the
// pinned view.
const QStringList vistes{QStringLiteral("encaixen"), QStringLiteral("meus"), QStringLiteral("cataleg"),
    QStringLiteral("tu"), QStringLiteral("cerca")};

// The first fund of a category in the universe, or the first ETF with
// other listings.
const FonsLocal *primer(const QString &categoria, qsizetype salta = 0)
{
    // The count drops only when category and type already match, because && stops at the first
    // false test. With salta = 1 the first match compares 1 and leaves 0, and the second match is
    // returned.
    for (const FonsLocal &f : UniversFons::tots())
        if (f.categoria == categoria && f.tipus == QLatin1String("Fons") && salta-- == 0)
            return &f;
    return nullptr;
}

const FonsLocal *etfAmbAltres()
{
    // Only SPY can match, and only with another listing on record, which is what lets compte()
    // call altres.first() without a check.
    for (const FonsLocal &f : UniversFons::tots())
        if (f.altres.size() >= 1 && f.ticker == QLatin1String("SPY"))
            return &f;
    return nullptr;
}

// The reference points into the hash, where adding another account may move the entries: use it
// within the request and do not store it.
Compte &compte(Estat &e, const QString &correu)
{
    Compte &c = e.comptes[correu];
    if (c.iniciat)
        return c;
    // Set on the first visit, so the demo follows do not come back after the user removes them.
    c.iniciat = true;
    // The account's starting follows, by the user's own categories.
    auto segueix = [&](const FonsLocal *f, const QString &cat, bool minuscules, bool ambId) {
        // A category with no fund in the universe is skipped and uses up no id.
        if (!f)
            return;
        // Only the chosen branch of the conditional runs, so a follow without an id does not
        // advance the counter.
        c.seguits.append({ambId ? std::optional<qint64>(e.seguent++) : std::nullopt,
            minuscules ? f->ticker.toLower() : f->ticker, f->nom, cat});
    };
    const QString indexats = QStringLiteral("Indexats");
    const QString rf = QStringLiteral("Renda fixa");
    const QString actius = QStringLiteral("Gestió activa");
    segueix(primer(QStringLiteral("Indexat global")), indexats, false, true);
    segueix(primer(QStringLiteral("Indexat EUA")), indexats, true, true);
    segueix(primer(QStringLiteral("Indexat Europa")), indexats, false, true);
    segueix(primer(QStringLiteral("Renda fixa euro")), rf, false, true);
    segueix(primer(QStringLiteral("Renda fixa global")), rf, false, false);
    segueix(primer(QStringLiteral("Monetari")), rf, true, true);
    segueix(primer(QStringLiteral("Renda variable global")), actius, false, true);
    segueix(primer(QStringLiteral("Renda variable Espanya")), actius, false, true);
    segueix(primer(QStringLiteral("Mixt moderat")), actius, false, true);
    if (const FonsLocal *etf = etfAmbAltres()) {
        c.seguits.append({e.seguent++, etf->ticker, etf->nom, QStringLiteral("ETF")});
        // The second listing is a follow of its own, with its own ticker and id, and is removed
        // separately from the first.
        c.seguits.append({e.seguent++, etf->altres.first().ticker, etf->nom, QStringLiteral("ETF")});
    }
    // A ticker the price service has no series for.
    c.seguits.append({e.seguent++, QStringLiteral("XYZFONS.MC"), QStringLiteral("Fons retirat"), actius});
    return c;
}

QJsonArray meus(const Compte &c)
{
    // Tickers go out as stored, in the order they were followed, including those the universe does
    // not know.
    QJsonArray a;
    for (const Seguit &s : c.seguits)
        a.append(s.ticker);
    return a;
}

Resposta respostaMeus(const Compte &c)
{
    return Resposta::json(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("meus"), meus(c)}});
}

// The number runs from 1 to 7 and is also the highest fund risk that encaixen() lets through.
struct Perfil {
    qint64 numero = 4;
    QString nom;
};

// Indexed by the profile number minus one, so it needs exactly one name for each number from 1 to
// 7.
const char *const nomsPerfil[]
    = {"Molt conservador", "Conservador", "Moderat conservador", "Moderat", "Moderat dinàmic", "Dinàmic", "Molt dinàmic"};

// The account's risk profile: from its suitability test when it took one,
// else the demo's moderate one; none when the switch says so.
std::optional<Perfil> perfilDe(ServidorLocal &s, const QString &correu)
{
    if (s.interruptor(QStringLiteral("fons.perfil")) == QLatin1String("cap"))
        return std::nullopt;
    qint64 n = 4;
    // Asks the server's own profile route as this account, so a newly taken test counts at once. A
    // body that is not a JSON object reads as empty and leaves profile 4.
    const QJsonObject desat = QJsonDocument::fromJson(s.respostaInterna(QStringLiteral("api/perfil"), correu).cos).object();
    if (desat.value(QStringLiteral("puntuacio")).isDouble()) {
        const double m = desat.value(QStringLiteral("puntuacio")).toDouble();
        // Stretches a 1 to 5 score over the seven profiles: 3 gives 1 + 2 × 1.5 = 4, 2 gives 2.5,
        // rounded to 3, and 5 gives 7. The clamp keeps higher scores inside nomsPerfil; zero or
        // less keeps the default.
        if (m > 0)
            n = std::clamp<qint64>(qint64(std::lround(1 + (m - 1) * 1.5)), 1, 7);
    }
    return Perfil{n, QString::fromUtf8(nomsPerfil[n - 1])};
}

// How far each profile may fall (percent) and wait (months).
double caigudaDe(qint64 p)
{
    // Profile 4 bears a fall of 20 %. The clamp keeps an out-of-range number from reading past the
    // table.
    static const double c[] = {5, 10, 15, 20, 30, 40, 50};
    return c[std::clamp<qint64>(p, 1, 7) - 1];
}
double mesosDe(qint64 p)
{
    // Same indexing as the falls: profile 4 waits up to 24 months.
    static const double m[] = {6, 12, 18, 24, 36, 48, 60};
    return m[std::clamp<qint64>(p, 1, 7) - 1];
}

QString numero(double x, int decimals)
{
    // QString::number ignores the system locale, so the decimal mark is a point: 12.34 with one
    // decimal gives "12.3".
    return QString::number(x, 'f', decimals);
}

// The funds weighed for the user: the best ten of each of a few broad
// categories, fitting ones first.
QJsonObject teus(const Perfil &p)
{
    const double caiguda = caigudaDe(p.numero), mesos = mesosDe(p.numero);
    // The order matters: both sorts are stable, so funds that tie in the final sort stay in this
    // category order.
    static const char *const cats[] = {"Indexat global", "Renda variable global", "Mixt moderat", "Mixt prudent",
        "Renda fixa euro", "Renda fixa euro curt termini", "Monetari", "Mixt agressiu"};
    // The verdict is empty, rather than false, when the fund's history is too short to judge; the
    // excess then stays 0.
    struct Pes {
        const FonsLocal *f;
        std::optional<bool> cap;
        double exces;
    };
    QList<Pes> tots;
    for (const char *cat : cats) {
        QList<const FonsLocal *> c;
        for (const FonsLocal &f : UniversFons::tots())
            if (f.categoria == QLatin1String(cat))
                c.append(&f);
        std::stable_sort(c.begin(), c.end(), [](auto *a, auto *b) { return a->punts100 > b->punts100; });
        // mid() returns what there is when a category has fewer than ten funds.
        for (const FonsLocal *f : c.mid(0, 10)) {
            Pes x{f, std::nullopt, 0};
            if (f->anys >= 3) {
                // The largest fall is stored as a negative percentage, hence the sign change.
                // Percentage points and months past the margin are added into one distance: with
                // profile 4, a fall of 26.5 % and 30 months under water give 6.5 + 6 = 12.5.
                x.exces = std::max(0.0, -f->maxDd - caiguda) + std::max(0.0, f->sotaAigua - mesos);
                // Comparing with exactly zero works because std::max returns 0.0 itself when the
                // fund is within a margin.
                x.cap = x.exces == 0;
            }
            tots.append(x);
        }
    }
    // An empty optional equals neither true nor false, so unjudged funds get rank 2 and go last.
    auto rang = [](const Pes &x) { return x.cap == true ? 0 : x.cap == false ? 1 : 2; };
    std::stable_sort(tots.begin(), tots.end(), [&](const Pes &a, const Pes &b) {
        if (rang(a) != rang(b))
            return rang(a) < rang(b);
        // Among fitting funds the excess is zero for all of them, so the score decides.
        if (rang(a) == 0)
            return a.f->punts100 > b.f->punts100;
        // The nearest misses come first. Unjudged funds all carry 0 and so keep the order they
        // were gathered in.
        return a.exces < b.exces;
    });
    QJsonArray files;
    qint64 caben = 0;
    for (const Pes &x : tots) {
        QJsonObject o = UniversFons::fila(*x.f);
        o.insert(QStringLiteral("durada"), numero(x.f->sotaAigua, 0) + QStringLiteral(" mesos"));
        QJsonObject e;
        // This tests whether there is a verdict at all; the verdict itself is *x.cap.
        if (x.cap) {
            e.insert(QStringLiteral("cap"), *x.cap);
            caben += *x.cap ? 1 : 0;
            if (!*x.cap) {
                e.insert(QString::fromUtf8("excés"), Sintetic::arrodoneix(x.exces, 1));
                e.insert(QStringLiteral("motiu_text"),
                    QStringLiteral("Va caure un %1 %, i aguantes fins a un %2 %.")
                        .arg(numero(-x.f->maxDd, 1), numero(caiguda, 0)));
            }
        } else {
            // With no "cap" key in the record, a fund without a verdict can be told from one that
            // does not fit.
            e.insert(QStringLiteral("motiu_text"), QStringLiteral("Té menys de tres anys d'història."));
        }
        o.insert(QStringLiteral("encaix"), e);
        files.append(o);
    }
    // Here "quants" counts the funds weighed, at most 80 (eight categories of ten), not the whole
    // universe.
    return {{QStringLiteral("files"), files}, {QStringLiteral("caben"), caben},
        {QStringLiteral("quants"), qint64(tots.size())}, {QStringLiteral("horitzo"), QStringLiteral("5 anys")}};
}

QString iaDe(const FonsLocal &f)
{
    // The four values are replaced in a single pass, so a percent sign in a fund's name is not
    // taken for a placeholder.
    return QStringLiteral("%1 té un cost de %2 % l'any i una volatilitat del %3 %: un risc %4 de 7 que encaixa amb "
                          "el teu perfil.")
        .arg(f.nom, numero(f.ter, 2), numero(f.vol, 1), QString::number(f.risc));
}

// The funds that pass every test of the profile, best first.
QList<const FonsLocal *> encaixen(const Perfil &p)
{
    // The limits tested below are written out again as text in encaix(): change both together.
    // They are inclusive, so a fund of risk 4 passes for profile 4.
    QList<const FonsLocal *> r;
    for (const FonsLocal &f : UniversFons::tots())
        if (f.risc <= p.numero && f.anys >= 3 && f.ter <= 1.0 && f.patrimoni >= 1e8 && f.tipus == QLatin1String("Fons"))
            r.append(&f);
    std::stable_sort(r.begin(), r.end(), [](auto *a, auto *b) { return a->punts100 > b->punts100; });
    return r;
}

QJsonObject encaix(const Perfil &p, bool iaPendent, qsizetype *quants)
{
    const QList<const FonsLocal *> passen = encaixen(p);
    *quants = UniversFons::tots().size();
    QJsonArray files;
    // Only the best 24 become rows, while "passen" reports how many passed in total.
    // api/fons-perfil/ia cuts at the same number, so its texts cover these rows.
    for (const FonsLocal *f : passen.mid(0, 24)) {
        QJsonArray punts;
        for (double x : f->punts)
            punts.append(x);
        QJsonObject o{{QStringLiteral("ticker"), f->ticker}, {QStringLiteral("label"), f->nom},
            {QStringLiteral("isin"), f->isin}, {QStringLiteral("category"), f->categoria},
            {QStringLiteral("actiu"), f->actiu.value_or(false)}, {QStringLiteral("risc"), f->risc},
            {QStringLiteral("cost"), f->ter}, {QStringLiteral("patrimoni"), f->patrimoni},
            {QStringLiteral("font"), QStringLiteral("folletó de la gestora")}, {QStringLiteral("anys"), f->anys},
            {QStringLiteral("puntuacio"), qint64(std::lround(f->punts100))}, {QStringLiteral("punts"), punts}};
        // A return that is not known leaves its key out, so it cannot be read as a return of 0.
        if (f->ret1y)
            o.insert(QStringLiteral("ret_1y"), *f->ret1y);
        if (f->ret3y)
            o.insert(QStringLiteral("ret_3y"), *f->ret3y);
        // While the explanations are pending the rows lack this key, and the texts can be had from
        // api/fons-perfil/ia.
        if (!iaPendent)
            o.insert(QStringLiteral("ia"), iaDe(*f));
        files.append(o);
    }
    // The risk limit follows the profile; the other three repeat the fixed values in encaixen().
    const QJsonArray criteris{QStringLiteral("Risc ≤ %1/7").arg(p.numero), QStringLiteral("Cost ≤ 1,00 %"),
        QStringLiteral("Patrimoni ≥ 100 M€"), QStringLiteral("Història ≥ 3 anys")};
    return {{QStringLiteral("files"), files}, {QStringLiteral("passen"), qint64(passen.size())},
        {QStringLiteral("quants"), qint64(*quants)}, {QStringLiteral("sense_dades"), 0},
        {QStringLiteral("ia_pendent"), iaPendent}, {QStringLiteral("criteris"), criteris},
        {QStringLiteral("resum"),
            QStringLiteral("%1 de %2 fons passen tots els criteris.").arg(passen.size()).arg(*quants)},
        {QStringLiteral("ordre"), QStringLiteral("Primer els més ben puntuats dins de la seva categoria.")},
        {QStringLiteral("font_risc"), QStringLiteral("El risc surt de la volatilitat de tres anys.")},
        {QStringLiteral("sense_clau"), QString()}};
}

QJsonObject textos(bool tres)
{
    QJsonObject t{{QStringLiteral("dalt_titol"), QStringLiteral("Això no és una recomanació.")},
        {QStringLiteral("dalt"),
            QStringLiteral("És un filtre del catàleg amb els criteris del teu perfil: mira't cada fons abans de "
                           "decidir.")},
        {QStringLiteral("targeta"), QStringLiteral("Explicació automàtica: comprova-la al folletó.")},
        {QStringLiteral("peu"),
            QStringLiteral("Les dades surten dels valors liquidatius i dels folletons de les gestores.")}};
    // Drops one of the four texts, leaving three.
    if (tres)
        t.remove(QStringLiteral("peu"));
    return t;
}

} // namespace

void registraRutesFons(ServidorLocal &s)
{
    // Each handler that needs the state captures this shared pointer by value, which keeps it
    // alive after this function returns.
    auto estat = std::make_shared<Estat>();
    // A plain pointer, so the server must outlive the handlers registered on it.
    ServidorLocal *servidor = &s;

    s.afegeixPantalla(QStringLiteral("fons"), [estat, servidor](const Peticio &p) {
        Compte &c = compte(*estat, p.correu);
        // An account that has pinned nothing for this page opens on its own funds.
        const QString fixada = c.fixades.value(QStringLiteral("fons"), QStringLiteral("meus"));
        QString vista = p.consulta.queryItemValue(QStringLiteral("vista"), QUrl::FullyDecoded);
        if (!vistes.contains(vista))
            vista = fixada;
        const QString q = p.consulta.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);

        QJsonObject r{{QStringLiteral("vista"), vista}, {QStringLiteral("fixada"), fixada}, {QStringLiteral("q"), q},
            {QStringLiteral("meus"), meus(c)},
            {QStringLiteral("moneda"), QJsonObject{{QStringLiteral("codi"), QStringLiteral("EUR")},
                                           {QStringLiteral("simbol"), QStringLiteral("€")}}}};
        QJsonObject perCategoria;
        QJsonArray missing;
        for (const Seguit &x : c.seguits) {
            const FonsLocal *f = UniversFons::busca(x.ticker);
            if (!f) {
                // The ticker is reported here and gets no row, so the client can still name it and
                // offer to remove it.
                missing.append(x.ticker);
                // The category still shows, empty, as the backend lists it.
                if (!perCategoria.contains(x.category))
                    perCategoria.insert(x.category, QJsonArray());
                continue;
            }
            QJsonObject o = UniversFons::fila(*f);
            // Replaces the universe's spelling with the followed one, so the row agrees with the
            // "meus" list.
            o.insert(QStringLiteral("ticker"), x.ticker);
            // The user's own category takes the place of the fund's category in the catalogue.
            o.insert(QStringLiteral("category"), x.category);
            if (x.id)
                o.insert(QStringLiteral("id"), *x.id);
            // toArray() gives a copy, so the grown array has to be inserted again. For a new
            // category it starts empty.
            QJsonArray a = perCategoria.value(x.category).toArray();
            a.append(o);
            perCategoria.insert(x.category, a);
        }
        r.insert(QStringLiteral("by_category"), perCategoria);
        r.insert(QStringLiteral("missing"), missing);
        // The user's own order, as the backend keeps it: a name given twice
        // and one that no section has.
        r.insert(QStringLiteral("ordre_categories"),
            QJsonArray{QStringLiteral("Indexats"), QStringLiteral("Gestió activa"), QStringLiteral("Indexats"),
                QStringLiteral("Sense fons"), QStringLiteral("Indexat global"), QStringLiteral("Renda fixa euro")});

        // The whole universe is only serialised for the view that shows it.
        if (vista == QLatin1String("cataleg")) {
            const QString error = servidor->interruptor(QStringLiteral("fons.cataleg.error"));
            QJsonObject cat{{QStringLiteral("ts"), double(servidor->ara().toSecsSinceEpoch())}};
            if (!error.isEmpty()) {
                cat.insert(QStringLiteral("error"), error);
            } else {
                // Gathered in a hash so that the arrays grow in place; its arbitrary order does
                // not show, as QJsonObject sorts its keys.
                QHash<QString, QJsonArray> perCat;
                for (const FonsLocal &f : UniversFons::tots())
                    perCat[f.categoria].append(UniversFons::fila(f));
                QJsonObject cats;
                for (auto it = perCat.begin(); it != perCat.end(); ++it)
                    cats.insert(it.key(), it.value());
                cat.insert(QStringLiteral("categories"), cats);
                cat.insert(QStringLiteral("quants"), qint64(UniversFons::tots().size()));
            }
            r.insert(QStringLiteral("cataleg"), cat);
        }
        // A blank query leaves "resultats" out, while a search that finds nothing sends an empty
        // array.
        if (vista == QLatin1String("cerca") && !q.trimmed().isEmpty()) {
            QJsonArray resultats;
            for (const FonsLocal *f : UniversFons::cerca(q, 200))
                resultats.append(UniversFons::fila(*f));
            r.insert(QStringLiteral("resultats"), resultats);
        }
        // Without a profile the record lacks the profile, the margin and both lists built from
        // them, but the rest is still answered.
        const std::optional<Perfil> perfil = perfilDe(*servidor, p.correu);
        if (perfil) {
            r.insert(QStringLiteral("perfil"), perfil->numero);
            r.insert(QStringLiteral("nom_perfil"), perfil->nom);
            r.insert(QStringLiteral("marge"),
                QJsonObject{{QStringLiteral("caiguda"), caigudaDe(perfil->numero)},
                    {QStringLiteral("mesos"), mesosDe(perfil->numero)}, {QStringLiteral("de_tolerancia"), true},
                    {QStringLiteral("perfil"), perfil->numero}, {QStringLiteral("nom"), perfil->nom}});
            if (vista == QLatin1String("tu"))
                r.insert(QStringLiteral("teus"), teus(*perfil));
            if (vista == QLatin1String("encaixen")) {
                qsizetype quants = 0;
                const bool pendent = servidor->interruptor(QStringLiteral("fons.iaPendent")) == QLatin1String("1");
                r.insert(QStringLiteral("encaix"), encaix(*perfil, pendent, &quants));
            }
        }
        // Outside the profile test on purpose of the record's shape: the fit view gets its texts
        // even when the account has no profile.
        if (vista == QLatin1String("encaixen"))
            r.insert(QStringLiteral("textos"), textos(servidor->interruptor(QStringLiteral("fons.textos")) == QLatin1String("3")));
        return Resposta::json(r);
    });

    s.afegeixPantalla(QStringLiteral("fons-fitxa"), [estat, servidor](const Peticio &p) {
        QString t = p.consulta.queryItemValue(QStringLiteral("t"), QUrl::FullyDecoded);
        const QString isin = p.consulta.queryItemValue(QStringLiteral("isin"), QUrl::FullyDecoded);
        // A switch applies when it is "*" or equals the requested t, ignoring case. The empty test
        // comes first, since an unset switch would otherwise match a request without t.
        auto per = [&](const char *nom) {
            const QString v = servidor->interruptor(QString::fromLatin1(nom));
            return !v.isEmpty() && (v == QLatin1String("*") || v.compare(t, Qt::CaseInsensitive) == 0);
        };
        // Decided before the lookup, so the error text also answers for a t that no fund has.
        if (per("fonsFitxa.error"))
            return Resposta::json(QJsonObject{{QStringLiteral("t"), t},
                {QStringLiteral("error"), QStringLiteral("Ara no podem calcular les dades d'aquest fons.")}});
        // A sister class opened from the regulator data: "CNMV:" and its ISIN.
        const QString clau = t.startsWith(QLatin1String("CNMV:")) ? t.mid(5) : t;
        // The ISIN parameter is a second chance, tried only when t finds nothing.
        const FonsLocal *f = UniversFons::busca(clau);
        if (!f && !isin.isEmpty())
            f = UniversFons::busca(isin);
        // The unknown fund is answered as a sheet record holding an error text, not through
        // Resposta::error().
        if (!f)
            return Resposta::json(QJsonObject{{QStringLiteral("t"), t},
                {QStringLiteral("error"), QStringLiteral("No trobem aquest fons.")}});
        const Compte &c = compte(*estat, p.correu);
        FitxaFonsLocal::Opcions o;
        // Compares the ticker of the fund found, not t, so a sheet opened by its ISIN still shows
        // as followed.
        o.seguit = std::any_of(c.seguits.begin(), c.seguits.end(),
            [f](const Seguit &x) { return x.ticker.compare(f->ticker, Qt::CaseInsensitive) == 0; });
        o.senseCategoria = per("fonsFitxa.senseCategoria");
        o.senseCartera = per("fonsFitxa.senseCartera");
        // An unset or non-numeric switch converts to 0.
        o.dies = servidor->interruptor(QStringLiteral("fonsFitxa.dies")).toLongLong();
        QJsonObject r = FitxaFonsLocal::fitxa(*f, o);
        if (per("fonsFitxa.dError")) {
            // toObject() gives a copy, so the changed data must be put back into the record.
            QJsonObject d = r.value(QStringLiteral("d")).toObject();
            d.insert(QStringLiteral("error"), QStringLiteral("Les dades de la gestora són d'ahir."));
            r.insert(QStringLiteral("d"), d);
        }
        return Resposta::json(r);
    });

    s.afegeixRuta("POST", QStringLiteral("api/fons-afegeix"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        if (!o
            || !teTipus(*o, {{"ticker", QJsonValue::String}, {"label", QJsonValue::String},
                {"category", QJsonValue::String}}))
            return Resposta::error(400, QStringLiteral("Fons no vàlid"));
        Compte &c = compte(*estat, p.correu);
        const QString ticker = o->value(QStringLiteral("ticker")).toString().trimmed();
        if (ticker.isEmpty())
            return Resposta::error(400, QStringLiteral("Falta el fons."));
        // Following a fund twice changes nothing, not even its label or category, and still
        // answers ok with the list.
        const bool ja = std::any_of(c.seguits.begin(), c.seguits.end(),
            [&](const Seguit &x) { return x.ticker.compare(ticker, Qt::CaseInsensitive) == 0; });
        if (!ja) {
            QString label = o->value(QStringLiteral("label")).toString();
            // A blank label takes the fund's name from the universe; for an unknown ticker it
            // stays as it came.
            if (label.trimmed().isEmpty())
                if (const FonsLocal *f = UniversFons::busca(ticker))
                    label = f->nom;
            QString cat = o->value(QStringLiteral("category")).toString().trimmed();
            if (cat.isEmpty())
                cat = QStringLiteral("Sense categoria");
            c.seguits.append({estat->seguent++, ticker, label, cat});
        }
        return respostaMeus(c);
    });
    s.afegeixRuta("POST", QStringLiteral("api/fons-esborra"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        const auto id = o ? enterDe(o->value(QStringLiteral("id"))) : std::nullopt;
        if (!id)
            return Resposta::error(400, QStringLiteral("Falta l'identificador"));
        Compte &c = compte(*estat, p.correu);
        // The id is known to be present here, so follows without one never match. An id that no
        // follow has removes nothing and still answers ok.
        c.seguits.removeIf([&](const Seguit &x) { return x.id == id; });
        return respostaMeus(c);
    });
    s.afegeixRuta("POST", QStringLiteral("api/fons-esborra-ticker"), Acces::Sessio, [estat, servidor](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        if (!o || !teTipus(*o, {{"ticker", QJsonValue::String}}))
            return Resposta::error(400, QStringLiteral("Falta el fons."));
        const QString ticker = o->value(QStringLiteral("ticker")).toString();
        // Tested before the list is touched, so the simulated failure leaves the follow in place.
        const QString falla = servidor->interruptor(QStringLiteral("fons.fallaTreu"));
        if (!falla.isEmpty() && falla.compare(ticker, Qt::CaseInsensitive) == 0)
            return Resposta::error(500, QStringLiteral("No s'ha pogut deixar de seguir %1.").arg(ticker));
        Compte &c = compte(*estat, p.correu);
        // Removes every follow with this ticker whatever its category or case, including those
        // without an id.
        c.seguits.removeIf([&](const Seguit &x) { return x.ticker.compare(ticker, Qt::CaseInsensitive) == 0; });
        return respostaMeus(c);
    });
    s.afegeixRuta("POST", QStringLiteral("api/vista-defecte"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        if (!o || !teTipus(*o, {{"pagina", QJsonValue::String}, {"vista", QJsonValue::String}}))
            return Resposta::error(400, QStringLiteral("Cos no vàlid"));
        Compte &c = compte(*estat, p.correu);
        const QString vista = o->value(QStringLiteral("vista")).toString();
        // Pins are kept per page, and a new one replaces the page's earlier view.
        c.fixades.insert(o->value(QStringLiteral("pagina")).toString(), vista);
        return Resposta::json(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("fixada"), vista}});
    });
    s.afegeixRuta("GET", QStringLiteral("api/fons-perfil/ia"), Acces::Sessio, [servidor](const Peticio &p) {
        QJsonObject ia;
        // Without a profile the answer is an empty "ia" object rather than an error.
        if (const std::optional<Perfil> perfil = perfilDe(*servidor, p.correu))
            for (const FonsLocal *f : encaixen(*perfil).mid(0, 24))
                ia.insert(f->ticker, iaDe(*f));
        return Resposta::json(QJsonObject{{QStringLiteral("ia"), ia}});
    });
}
