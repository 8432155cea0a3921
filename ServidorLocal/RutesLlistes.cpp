/*
 * Keeps each account's symbol lists and watch rows in memory and answers the routes that show,
 * edit, import and reorder them. Every handler shares one state object and reaches an account
 * through a loader that reads the stored lists on first use and makes sure at least one list
 * exists. List edits change that account in place, write its lists back to the store and then
 * answer. The chart and tracking routes join the active list's own sections with groups built from
 * the catalogue, and the tracking route adds price figures computed at request time. Watch rows
 * follow a separate path and stay in memory.
 */
#include "Magatzem.h"
#include "Mercats.h"
#include "Rutes.h"
#include "RutesComu.h"
#include "ServidorLocal.h"
#include "Sintetic.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

// The user's named symbol lists (with the import of a list exported from
// another charting site), each holding its own sections and the order of
// the server's groups; the chart's symbol list and the tracking screen show
// the active one. Also the server-side watch list.

namespace {

using Mercats::busca;

// A named list: its own sections and the order the user gave the server's
// groups.
struct Llista {
    // Made from the account's counter, as in "l3", and used by requests to name the list.
    QString id;
    QString nom;
    // Each element is an object with "nom" (empty for the unnamed top section) and "simbols", an
    // array of symbol names.
    QJsonArray seccions;
    // Maps a server group's title to the symbols in the user's order, as in {"Cripto": [B, A]}.
    // The key is the visible title itself, so changing a title in grupsServidor detaches the
    // orders already saved under it.
    QJsonObject ordres;
};

// One account's working copy. The lists, the active id and the counter are written to the store by
// desa; the import leftovers and the watch data are not, so they last as long as the process.
struct Compte {
    // Tells an entry just created by the hash from one already filled from the store.
    bool carregat = false;
    QList<Llista> llistes;
    QString activa;
    // The number for the next list id. It only grows and is saved with the lists, so an id is not
    // handed out again after its list is removed: with l1 and l2, removing l2 makes the next one
    // l3.
    qint64 seguent = 1;
    QStringList fora; // what the last import could not bring in
    QHash<QString, QList<QJsonObject>> watch; // group -> rows
    // The watch groups to show. pantallaMercat walks this list rather than the hash, so a group
    // has to be entered here for its rows to appear.
    QStringList grupsWatch;
};

// Shared by all the handlers below. Accounts are filled one by one, as compte first meets them.
struct Estat {
    QHash<QString, Compte> comptes;
    Magatzem magatzem{QStringLiteral("llistes")};
};

// Builds the row of a catalogue instrument. grupPropi writes the same keys by hand for unknown
// symbols, so a key added here is needed there too.
QJsonObject fila(const Mercats::Instrument &s)
{
    return {{QStringLiteral("simbol"), s.simbol}, {QStringLiteral("curt"), s.curt},
        {QStringLiteral("casa"), s.nomCasa}, {QStringLiteral("inicial"), s.curt.left(1)},
        {QStringLiteral("logo"), Mercats::camiLogo(s)}, {QStringLiteral("logo2"), QString()}};
}

// The sections of the list created for an account that has none. Lists made later by the user
// start without sections.
QJsonArray seccionsPerDefecte()
{
    return {QJsonObject{{QStringLiteral("nom"), QString()},
        {QStringLiteral("simbols"),
            QJsonArray{QStringLiteral("BINANCEF:BTCUSDT"), QStringLiteral("NASDAQ:AAPL"),
                QStringLiteral("INDEX:SPX")}}}};
}

// The server's groups, each symbol in the order the user gave it when there is one.
QJsonArray grupsServidor(const QJsonObject &ordres)
{
    struct Grup {
        const char *titol;
        QStringList menes;
    };
    // The order here is the order of the groups in the answer. An instrument whose kind is in none
    // of these sets appears in no server group.
    const Grup grups[] = {{"Cripto", {QStringLiteral("cripto")}},
        {"Accions i ETF", {QStringLiteral("accio"), QStringLiteral("etf")}},
        {"Índexs, divises i matèries",
            {QStringLiteral("index"), QStringLiteral("divisa"), QStringLiteral("futur")}}};
    QJsonArray resultat;
    for (const auto &g : grups) {
        const QString titol = QString::fromUtf8(g.titol);
        QStringList simbols;
        // The catalogue's featured instruments: a list of thousands helps nobody.
        for (const Mercats::Instrument *s : Mercats::cataleg().destacats())
            if (g.menes.contains(s->mena))
                simbols.append(s->simbol);
        // The saved order is taken as a wish, not as the contents: names that are not in the group
        // now, and repeats, are dropped. With A, B and C in the group and a saved order of C, X,
        // A, C, this pass gives C, A.
        const QJsonArray ordre = ordres.value(titol).toArray();
        QStringList ordenats;
        for (const auto &v : ordre)
            if (simbols.contains(v.toString()) && !ordenats.contains(v.toString()))
                ordenats.append(v.toString());
        // Symbols the saved order does not mention follow in catalogue order, so a newly featured
        // instrument shows up even for a user who sorted the group earlier. The example above ends
        // as C, A, B.
        for (const auto &s : simbols)
            if (!ordenats.contains(s))
                ordenats.append(s);
        QJsonArray files;
        // Each name left here was taken from a catalogue instrument, which is why the lookup is
        // dereferenced without a test.
        for (const auto &s : ordenats)
            files.append(fila(*busca(s)));
        resultat.append(QJsonObject{{QStringLiteral("titol"), titol}, {QStringLiteral("propi"), false},
            {QStringLiteral("files"), files}});
    }
    return resultat;
}

QJsonObject grupPropi(const QJsonObject &seccio)
{
    QJsonArray files;
    for (const auto &v : seccio.value(QStringLiteral("simbols")).toArray()) {
        const QString simbol = v.toString();
        if (const Mercats::Instrument *s = busca(simbol)) {
            files.append(fila(*s));
        } else {
            // A symbol the catalogue does not know still keeps its place.
            const QString curt = simbol.section(QLatin1Char(':'), -1);
            // The parts come from the name alone: "XETR:ABC" gives the short name ABC, the house
            // XETR and the initial A. Without a colon both parts are the whole name.
            files.append(QJsonObject{{QStringLiteral("simbol"), simbol}, {QStringLiteral("curt"), curt},
                {QStringLiteral("casa"), simbol.section(QLatin1Char(':'), 0, 0)},
                {QStringLiteral("inicial"), curt.left(1)}, {QStringLiteral("logo"), QString()},
                {QStringLiteral("logo2"), QString()}});
        }
    }
    return {{QStringLiteral("titol"), seccio.value(QStringLiteral("nom")).toString()},
        {QStringLiteral("propi"), true}, {QStringLiteral("files"), files}};
}

// The list's symbols across all its sections, each once, in order of first appearance. Sections A,
// B and B, C give three symbols, which is the count estatLlistes reports.
QStringList simbolsDe(const Llista &l)
{
    QStringList r;
    for (const auto &s : l.seccions)
        for (const auto &v : s.toObject().value(QStringLiteral("simbols")).toArray())
            if (!r.contains(v.toString()))
                r.append(v.toString());
    return r;
}

// Sends all of the account's lists to the store, not just the changed one. The field names must
// match those compte reads back.
void desa(Estat &e, const QString &correu, const Compte &c)
{
    QJsonArray llistes;
    for (const auto &l : c.llistes)
        llistes.append(QJsonObject{{QStringLiteral("id"), l.id}, {QStringLiteral("nom"), l.nom},
            {QStringLiteral("seccions"), l.seccions}, {QStringLiteral("ordres"), l.ordres}});
    e.magatzem.desa(correu,
        QJsonObject{{QStringLiteral("activa"), c.activa}, {QStringLiteral("seguent"), c.seguent},
            {QStringLiteral("llistes"), llistes}});
}

// Returns the account's live entry, loading it on the first call. The reference points into the
// hash, where adding another account may move entries, so use it within one request and do not
// keep it.
Compte &compte(Estat &e, const QString &correu)
{
    Compte &c = e.comptes[correu];
    if (c.carregat)
        return c;
    c.carregat = true;
    const QJsonObject desat = e.magatzem.compte(correu);
    for (const auto &v : desat.value(QStringLiteral("llistes")).toArray()) {
        const QJsonObject o = v.toObject();
        c.llistes.append(
            Llista{o.value(QStringLiteral("id")).toString(), o.value(QStringLiteral("nom")).toString(),
                o.value(QStringLiteral("seccions")).toArray(), o.value(QStringLiteral("ordres")).toObject()});
    }
    c.activa = desat.value(QStringLiteral("activa")).toString();
    // The default of 1 serves an account with nothing stored, whose first list becomes l1.
    c.seguent = desat.value(QStringLiteral("seguent")).toInteger(1);
    // Guarantees the list that activa and the removal rule depend on. The new list is not written
    // here; it reaches the store with the account's next saved change.
    if (c.llistes.isEmpty()) {
        c.llistes.append(Llista{
            QStringLiteral("l%1").arg(c.seguent++), QStringLiteral("Seguiment"), seccionsPerDefecte(), {}});
        c.activa = c.llistes.first().id;
    }
    c.grupsWatch = {QStringLiteral("Altres")};
    return c;
}

// Finds a list by id, or gives null. The pointer goes into the account's own list, so it lets
// callers edit in place but does not survive adding or removing a list.
Llista *llista(Compte &c, const QString &id)
{
    for (auto &l : c.llistes)
        if (l.id == id)
            return &l;
    return nullptr;
}

// The list to show. If the remembered id matches no list, the first one takes over and is
// remembered instead; this needs a non-empty set of lists, which compte provides.
Llista &activa(Compte &c)
{
    if (Llista *l = llista(c, c.activa))
        return *l;
    c.activa = c.llistes.first().id;
    return c.llistes.first();
}

QJsonObject estatLlistes(const Compte &c)
{
    QJsonArray llistes;
    for (const auto &l : c.llistes)
        llistes.append(QJsonObject{{QStringLiteral("id"), l.id}, {QStringLiteral("nom"), l.nom},
            {QStringLiteral("n"), simbolsDe(l).size()}});
    QJsonObject o{{QStringLiteral("activa"), c.activa}, {QStringLiteral("llistes"), llistes}};
    // The key is present only when the last import left something out, so its absence means there
    // is nothing to report.
    if (!c.fora.isEmpty())
        o.insert(QStringLiteral("fora"), QJsonArray::fromStringList(c.fora));
    return o;
}

// A list exported from another charting site: symbols separated by commas or
// lines; a line "###Name" starts a section of that name (symbols before any
// go to the top section). Symbols the catalogue knows come in; the others
// are listed as left out.
std::pair<QJsonArray, QStringList> importa(const QString &text)
{
    QList<std::pair<QString, QStringList>> seccions;
    // Seen symbols are tracked across the whole text, so a symbol repeated in a later section
    // stays where it first appeared.
    QStringList vistos, fora;
    QString actual;
    for (const QString &linia :
        text.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts)) {
        const QString net = linia.trimmed();
        if (net.startsWith(QLatin1String("###"))) {
            // A header only sets the current name; the section is created when its first accepted
            // symbol arrives. A header followed by no known symbol therefore leaves no empty
            // section.
            actual = net.mid(3).trimmed().left(40);
            continue;
        }
        for (QString s : net.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            s = s.trimmed();
            if (s.isEmpty())
                continue;
            const QString majuscules = s.toUpper();
            if (!busca(majuscules)) {
                // Left-out names are kept as typed, without the upper-casing used for the lookup,
                // so the user can recognise them.
                if (!fora.contains(s))
                    fora.append(s);
                continue;
            }
            if (vistos.contains(majuscules))
                continue;
            vistos.append(majuscules);
            // Looks the section up by name, so a header that comes back later in the text adds to
            // the earlier section. If the catalogue knows P, Q and R, the lines "p", "###Tech",
            // "q,zz", "###Tech", "r" give an unnamed section with P, one Tech section with Q and
            // R, and zz left out.
            auto it = std::find_if(
                seccions.begin(), seccions.end(), [&](const auto &x) { return x.first == actual; });
            if (it == seccions.end()) {
                seccions.append({actual, {}});
                it = seccions.end() - 1;
            }
            it->second.append(majuscules);
        }
    }
    QJsonArray r;
    for (const auto &[nom, simbols] : seccions)
        r.append(QJsonObject{
            {QStringLiteral("nom"), nom}, {QStringLiteral("simbols"), QJsonArray::fromStringList(simbols)}});
    return {r, fora};
}

// The backend's own watch list: groups by name, each row with its number,
// its last price and changes, and the currency of the amounts.
QJsonObject pantallaMercat(const Compte &c, qint64 ara)
{
    QJsonObject grups;
    for (const auto &g : c.grupsWatch) {
        QJsonArray files;
        // The row is copied on purpose: prices are added to the copy, so the stored row keeps just
        // its number, ticker and label and each request gets fresh figures.
        for (QJsonObject f : c.watch.value(g)) {
            // A ticker that cannot be resolved still goes out, without the price fields.
            if (const Mercats::Instrument *i = Mercats::cataleg().resol(f.value(QStringLiteral("ticker")).toString())) {
                const Mercats::PreuDia q = Mercats::cotitza(*i, ara);
                const double setmana = Mercats::preu(*i, ara - 7 * 86400);
                const double any = Mercats::preu(*i, ara - 365 * 86400);
                f.insert(QStringLiteral("price"), q.preu);
                f.insert(QStringLiteral("currency"), i->moneda);
                f.insert(QStringLiteral("day"), q.canvi);
                // Percentage change against the price seven days earlier: 105 now and 100 then
                // gives 5.
                f.insert(QStringLiteral("week"), Sintetic::arrodoneix((q.preu / setmana - 1) * 100, 2));
                f.insert(QStringLiteral("year"), Sintetic::arrodoneix((q.preu / any - 1) * 100, 2));
                f.insert(QStringLiteral("stale"), !Mercats::obert(*i, ara));
            }
            files.append(f);
        }
        grups.insert(g, files);
    }
    return QJsonObject{{QStringLiteral("groups"), grups}, {QStringLiteral("ok"), true},
        {QStringLiteral("moneda"), QJsonObject{{QStringLiteral("codi"), QStringLiteral("EUR")},
                                      {QStringLiteral("simbol"), QStringLiteral("€")}}}};
}

// The tracking screen's figures of one symbol: a year of daily closes (250
// points), the week's, month's and year's changes and the 52-week range.
// A symbol the catalogue does not know gets nulls, and an empty series.
QJsonObject metriquesDe(const QString &simbol, qint64 ara)
{
    const Mercats::Instrument *i = busca(simbol);
    // Here "spark" is null too, and the three range keys are absent rather than null.
    if (!i)
        return {{QStringLiteral("spark"), QJsonValue::Null}, {QStringLiteral("setmana"), QJsonValue::Null},
            {QStringLiteral("mes"), QJsonValue::Null}, {QStringLiteral("any"), QJsonValue::Null}};
    QJsonArray spark;
    double mn = 0, mx = 0;
    constexpr int punts = 250;
    for (int k = punts - 1; k >= 0; --k) {
        // Samples are evenly spaced in time, 126144 seconds or about 35 hours apart, from about
        // 363.5 days ago (k = 249) to the present moment (k = 0). The 64-bit cast matters: 249 *
        // 86400 * 365 is about 7.85 thousand million, beyond a 32-bit int.
        const double v = Mercats::preu(*i, ara - qint64(k) * 86400 * 365 / punts);
        // The first sample seeds both limits; starting from the initial 0 would make the minimum 0
        // for any positive price.
        mn = spark.isEmpty() ? v : std::min(mn, v);
        mx = spark.isEmpty() ? v : std::max(mx, v);
        spark.append(v);
    }
    const double darrer = spark.last().toDouble();
    // Change from a past price to the newest sample. The past price is asked for directly rather
    // than picked from the series, whose oldest sample is younger than 365 days.
    const auto canvi = [&](qint64 dies) {
        return Sintetic::arrodoneix((darrer / Mercats::preu(*i, ara - dies * 86400) - 1) * 100, 2);
    };
    QJsonObject m{{QStringLiteral("spark"), spark}, {QStringLiteral("setmana"), canvi(7)},
        {QStringLiteral("mes"), canvi(30)}, {QStringLiteral("any"), canvi(365)}, {QStringLiteral("min52"), mn},
        {QStringLiteral("max52"), mx}};
    // Indices carry no distance to their range here: the client must cope.
    m.insert(QStringLiteral("dist52"),
        i->mena == QLatin1String("index") ? QJsonValue(QJsonValue::Null)
                                          : QJsonValue(Sintetic::arrodoneix((darrer / mx - 1) * 100, 2)));
    return m;
}

// Answers a request that is well formed but cannot be carried out, with a JSON body the client can
// show. Malformed requests and unknown actions go through Resposta::error with 400 instead.
Resposta refusa(const QString &text)
{
    return Resposta::json(QJsonObject{{QStringLiteral("error"), text}});
}

} // namespace

void registraRutesLlistes(ServidorLocal &s)
{
    // Each handler holds a share of this pointer, so the state outlives this function and lasts as
    // long as the routes do.
    auto estat = std::make_shared<Estat>();

    s.afegeixRuta("GET", QStringLiteral("api/llistes"), Acces::Sessio,
        [estat](const Peticio &p) { return Resposta::json(estatLlistes(compte(*estat, p.correu))); });

    s.afegeixRuta("POST", QStringLiteral("api/llista"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        if (!o
            || !teTipus(*o,
                {{"accio", QJsonValue::String}, {"id", QJsonValue::String}, {"nom", QJsonValue::String},
                    {"text", QJsonValue::String}}))
            return Resposta::error(400, QStringLiteral("Acció no vàlida"));
        // The account is fetched after the body check, so a malformed request neither loads nor
        // creates anything.
        Compte &c = compte(*estat, p.correu);
        const QString accio = o->value(QStringLiteral("accio")).toString();
        const QString id = o->value(QStringLiteral("id")).toString();
        // Trimmed before the cut, so a name of blanks counts as empty and leading blanks do not
        // use up the 40 characters.
        const QString nom = o->value(QStringLiteral("nom")).toString().trimmed().left(40);
        QStringList fora;
        if (accio == QLatin1String("tria")) {
            if (!llista(c, id))
                return refusa(QStringLiteral("La llista no existeix."));
            c.activa = id;
        } else if (accio == QLatin1String("nova") || accio == QLatin1String("importa")) {
            if (nom.isEmpty())
                return refusa(QStringLiteral("Cal un nom."));
            // The number is taken after the name check, so a refused request does not use one up.
            Llista l{QStringLiteral("l%1").arg(c.seguent++), nom, {}, {}};
            if (accio == QLatin1String("importa")) {
                auto [seccions, fallits] = importa(o->value(QStringLiteral("text")).toString());
                l.seccions = seccions;
                fora = fallits;
            }
            c.llistes.append(l);
            // A new or imported list becomes the active one at once.
            c.activa = l.id;
        } else if (accio == QLatin1String("reanomena")) {
            Llista *l = llista(c, id);
            if (!l || nom.isEmpty())
                return refusa(QStringLiteral("No es pot reanomenar."));
            l->nom = nom;
        } else if (accio == QLatin1String("buida")) {
            // Removes the sections but keeps the list and its group orders. An unknown id changes
            // nothing and still gets the normal answer.
            if (Llista *l = llista(c, id))
                l->seccions = QJsonArray();
        } else if (accio == QLatin1String("treu")) {
            // Tested before removing, because activa and the fallback below take the first list
            // without checking that there is one.
            if (c.llistes.size() <= 1)
                return refusa(QStringLiteral("Cal conservar almenys una llista."));
            c.llistes.removeIf([&](const Llista &l) { return l.id == id; });
            // Removing the active list moves the choice to the first remaining one; removing
            // another leaves the choice alone.
            if (!llista(c, c.activa))
                c.activa = c.llistes.first().id;
        } else {
            return Resposta::error(400, QStringLiteral("Acció desconeguda"));
        }
        // Reached by successful actions only. Any of them replaces the report, so the names left
        // out by an import stay visible until the next successful action, while a refusal leaves
        // them in place.
        c.fora = fora;
        desa(*estat, p.correu, c);
        return Resposta::json(estatLlistes(c));
    });

    // The chart's symbol list: the active list's own sections, then the
    // server's groups in the order the user gave them.
    s.afegeixRuta("GET", QStringLiteral("api/llista-grafic"), Acces::Sessio, [estat](const Peticio &p) {
        Llista &l = activa(compte(*estat, p.correu));
        QJsonArray grups;
        // The user's sections keep their saved order and come before the server's groups.
        for (const auto &seccio : l.seccions)
            grups.append(grupPropi(seccio.toObject()));
        for (const auto &g : grupsServidor(l.ordres))
            grups.append(g);
        return Resposta::json(QJsonObject{{QStringLiteral("grups"), grups}});
    });

    s.afegeixRuta("POST", QStringLiteral("api/grafic-ordena"), Acces::Sessio, [estat](const Peticio &p) {
        const auto cos = objecteDelCos(p.cos);
        if (!cos || !cos->value(QStringLiteral("seccions")).isArray()
            || !cos->value(QStringLiteral("ordres")).isObject())
            return Resposta::error(400, QStringLiteral("Cal les seccions i els ordres"));
        // Sections are gathered and checked in full before the list is touched, so one bad section
        // rejects the request and leaves the saved list as it was. An element that is not an
        // object turns into an empty one and fails the same test.
        QJsonArray seccions;
        for (const auto &v : cos->value(QStringLiteral("seccions")).toArray()) {
            const QJsonObject o = v.toObject();
            if (!o.value(QStringLiteral("nom")).isString() || !o.value(QStringLiteral("simbols")).isArray())
                return Resposta::error(400, QStringLiteral("Secció incorrecta"));
            seccions.append(o);
        }
        Compte &c = compte(*estat, p.correu);
        Llista &l = activa(c);
        // Both parts are replaced, not merged: a section or order missing from the request is gone
        // afterwards. The change goes to the active list, as the request names none.
        l.seccions = seccions;
        l.ordres = cos->value(QStringLiteral("ordres")).toObject();
        desa(*estat, p.correu, c);
        return Resposta::json(QJsonObject{{QStringLiteral("ok"), true}});
    });

    // The watch list as the last follow left it; the security sheet reads it
    // to tell whether a ticker is followed.
    s.afegeixRuta("GET", QStringLiteral("api/watchlist"), Acces::Sessio, [estat](const Peticio &p) {
        return Resposta::json(pantallaMercat(compte(*estat, p.correu), QDateTime::currentSecsSinceEpoch()));
    });

    s.afegeixRuta("POST", QStringLiteral("api/watchlist"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        if (!o
            || !teTipus(*o,
                {{"ticker", QJsonValue::String}, {"label", QJsonValue::String},
                    {"grup", QJsonValue::String}}))
            return Resposta::error(400, QStringLiteral("Cos no vàlid"));
        Compte &c = compte(*estat, p.correu);
        const QString ticker = o->value(QStringLiteral("ticker")).toString();
        const QString grup = o->value(QStringLiteral("grup")).toString().isEmpty()
            ? QStringLiteral("Altres")
            : o->value(QStringLiteral("grup")).toString();
        // Refused before the group is registered, so an empty ticker does not leave an empty group
        // behind.
        if (ticker.isEmpty())
            return refusa(QStringLiteral("Falta el ticker."));
        if (!c.grupsWatch.contains(grup))
            c.grupsWatch.append(grup);
        // Creates the group's rows if needed. The reference stays usable below because the search
        // for the highest number reads the hash without adding to it.
        auto &files = c.watch[grup];
        // Repeats are looked for inside this group: following the same ticker again here changes
        // nothing, its label included, while another group may hold it as well.
        if (std::none_of(files.begin(), files.end(),
                [&](const QJsonObject &f) { return f.value(QStringLiteral("ticker")).toString() == ticker; })) {
            // Numbers are unique across all groups, so the search covers every one: with 1 and 2
            // in one group and 5 in another, the new row gets 6. The first row ever gets 1.
            qint64 id = 0;
            for (const auto &g : std::as_const(c.watch))
                for (const auto &f : g)
                    id = std::max(id, f.value(QStringLiteral("id")).toInteger());
            files.append(QJsonObject{{QStringLiteral("id"), id + 1}, {QStringLiteral("ticker"), ticker},
                {QStringLiteral("label"), o->value(QStringLiteral("label"))}});
        }
        return Resposta::json(pantallaMercat(c, QDateTime::currentSecsSinceEpoch()));
    });

    // The tracking screen: the chart's list (own sections, then the server's
    // groups) with each symbol's figures.
    s.afegeixRuta("GET", QStringLiteral("api/seguiment"), Acces::Sessio, [estat](const Peticio &p) {
        Llista &l = activa(compte(*estat, p.correu));
        // Read once, so every symbol's figures refer to the same instant.
        const qint64 ara = QDateTime::currentSecsSinceEpoch();
        QJsonArray grups;
        for (const auto &seccio : l.seccions)
            grups.append(grupPropi(seccio.toObject()));
        for (const auto &g : grupsServidor(l.ordres))
            grups.append(g);
        QJsonObject metriques;
        for (const auto &g : grups)
            for (const auto &f : g.toObject().value(QStringLiteral("files")).toArray()) {
                const QString simbol = f.toObject().value(QStringLiteral("simbol")).toString();
                // A symbol may be in an own section and in a server group. Its figures are keyed
                // by name and computed once, which matters because each known symbol takes 253
                // price lookups: 250 for the series and 3 for the changes.
                if (!metriques.contains(simbol))
                    metriques.insert(simbol, metriquesDe(simbol, ara));
            }
        return Resposta::json(QJsonObject{{QStringLiteral("grups"), grups}, {QStringLiteral("metriques"), metriques}});
    });
}
