/*
 * Answers the requests behind a suitability questionnaire: it scores submitted answers into a
 * profile from 1 to 7, compares a portfolio with that profile's reference limits, and explains one
 * concentration alert with a year of weights. The route handlers at the end share one in-memory
 * state with an entry per account, which is created and, for the demo account, seeded on first
 * access. A submitted test goes through the scorer, becomes the account's current evaluation and
 * leaves a short copy in its history. The report builds on the same object as the profile screen
 * and adds portfolio rows and deviations. The alert detail uses none of that state and works from
 * portfolio rows and settings alone.
 */
#include "Fluxos/CamiPreus.h"
#include "Mercats.h"
#include "Rutes.h"
#include "RutesComu.h"
#include "ServidorLocal.h"
#include "Sintetic.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <memory>

// The suitability test, the advisor's report and the detail of a
// concentration alert.
//
// The test is thirteen questions in four blocks; each scored option carries
// points from 1 to 7. A block scores the mean of its answered questions, and
// the profile is the lowest block (the one that limits it), so that one
// prudent block is not averaged away. The sustainability question is asked
// but not scored.
//
// The report and the risk detail read the active portfolio as the portfolio
// screen values it and the limits of the account's settings, through the
// server's internal requests: one store of positions and one of limits.
//
// Switch "idoneitat.historial" = "0" starts the demo account without its
// three earlier evaluations.

namespace {

struct OpcioLocal {
    const char *valor;
    const char *text;
    int punts; // 0: not scored
};

// The keys do double duty: "clau" is the name under which an answer arrives and is stored, and
// "bloc" must match a key of blocs(), or the points of the question would never be counted.
struct PreguntaLocal {
    const char *clau;
    const char *bloc;
    const char *enunciat;
    QList<OpcioLocal> opcions;
};

// The order matters: when two blocks tie for the lowest score, the one listed first is reported as
// the limiting one.
const QList<std::pair<const char *, const char *>> &blocs()
{
    static const QList<std::pair<const char *, const char *>> b{{"coneixement", "Coneixements i experiència"},
        {"situacio", "Situació financera"}, {"objectius", "Objectius i horitzó"},
        {"tolerancia", "Tolerància a les pèrdues"}};
    return b;
}

const QList<PreguntaLocal> &preguntes()
{
    // Built once, on the first call. The order here is the order in which the questions are sent
    // out and in which unanswered ones are listed. An option's "valor" needs to be unique only
    // within its question.
    static const QList<PreguntaLocal> p{
        {"estudis", "coneixement", "Quina formació tens en economia o finances?",
            {{"cap", "Cap de concreta", 1}, {"basica", "Bàsica, per interès propi", 4},
                {"professional", "Hi treballo o n'he estudiat", 7}}},
        {"experiencia", "coneixement", "Quants anys fa que inverteixes en borsa?",
            {{"0", "Encara no hi he invertit", 1}, {"3", "Menys de tres anys", 3},
                {"10", "Entre tres i deu anys", 5}, {"mes", "Més de deu anys", 7}}},
        {"productes", "coneixement", "Quins productes has fet servir?",
            {{"diposits", "Dipòsits i comptes", 1}, {"fons", "Fons i ETF", 4},
                {"derivats", "Accions, derivats i cripto", 7}}},
        {"ingressos", "situacio", "Com són els teus ingressos?",
            {{"inestables", "Variables o incerts", 2}, {"estables", "Estables", 5},
                {"alts", "Estables i amb marge", 7}}},
        {"coixi", "situacio", "Quants mesos de despeses tens estalviats a part?",
            {{"0", "Cap", 1}, {"3", "Menys de sis", 3}, {"6", "Entre sis i dotze", 5},
                {"12", "Més de dotze", 7}}},
        {"deutes", "situacio", "Quina part dels ingressos se'n va en deutes?",
            {{"molta", "Més d'un terç", 1}, {"poca", "Menys d'un terç", 4}, {"cap", "Res", 7}}},
        {"horitzo", "objectius", "Quan creus que necessitaràs aquests diners?",
            {{"1", "Abans d'un any", 1}, {"5", "D'aquí a un o cinc anys", 4},
                {"10", "D'aquí a més de cinc anys", 7}}},
        {"objectiu", "objectius", "Què esperes de la inversió?",
            {{"conservar", "Conservar el que tinc", 1},
                {"creixer", "Que creixi una mica per sobre de la inflació", 4},
                {"maxim", "El màxim rendiment possible", 7}}},
        {"sostenibilitat", "objectius", "Vols que la cartera tingui en compte criteris de sostenibilitat?",
            {{"no", "No m'importa", 0}, {"alguns", "Sí, en part", 0}, {"si", "Sí, és una prioritat", 0}}},
        {"caiguda", "tolerancia", "Si la cartera perdés un 20 % en un mes, què faries?",
            {{"vendre", "Ho vendria tot", 1}, {"esperar", "Esperaria", 4},
                {"comprar", "En compraria més", 7}}},
        {"perdua", "tolerancia", "Quina pèrdua en un any podries aguantar?",
            {{"5", "Fins a un 5 %", 1}, {"15", "Fins a un 15 %", 4}, {"30", "Més d'un 30 %", 7}}},
        {"volatilitat", "tolerancia", "Com vius les pujades i baixades del mercat?",
            {{"malament", "Em treuen la son", 1}, {"be", "Les accepto", 4},
                {"oportunitat", "Hi veig oportunitats", 7}}},
        {"risc", "tolerancia", "Quina d'aquestes carteres triaries?",
            {{"a", "Guanya un 2 % i mai no perd", 1}, {"b", "Guanya un 6 % i pot perdre un 10 %", 4},
                {"c", "Guanya un 12 % i pot perdre un 30 %", 7}}},
    };
    return p;
}

// Indexed by profile minus one, so profile 4 reads entry 3, "Moderat". It must keep seven entries,
// to match the clamp in avalua() and the loop in registrePreguntes().
const char *const nomsPerfil[] = {"Molt conservador", "Conservador", "Moderat conservador", "Moderat",
    "Moderat dinàmic", "Dinàmic", "Molt dinàmic"};

struct Compte {
    // Set on first access, so that the demo data is seeded once and later submissions are not
    // overwritten.
    bool iniciat = false;
    // The last evaluation submitted, complete or not; an incomplete one carries no "perfil" or
    // "nom". Empty until the first test.
    std::optional<QJsonObject> vigent;
    // Short copies made by breu(), oldest first; the last one describes the same evaluation as
    // "vigent".
    QJsonArray historial;
    QString autor;
    QString justificacio;
    // Next evaluation id, counted separately for each account from 1.
    qint64 seguent = 1;
};

// Keyed by lower-cased e-mail. Go through compte() to reach an entry, since a direct lookup would
// skip the demo seeding.
struct Estat {
    QHash<QString, Compte> comptes;
};

// The tables hold accented text as UTF-8 literals, so each string taken from them is decoded here
// before it is compared or sent.
QString txt(const char *s)
{
    return QString::fromUtf8(s);
}

// Turns the static tables into the JSON sent to the client, so that the questions shown and the
// scoring come from one source.
QJsonObject registrePreguntes()
{
    QJsonArray ps;
    for (const PreguntaLocal &q : preguntes()) {
        QJsonArray os;
        for (const OpcioLocal &o : q.opcions) {
            QJsonObject x{{"valor", txt(o.valor)}, {"text", txt(o.text)}};
            // An unscored option goes out without "punts" instead of with a zero that could be
            // read as a score.
            if (o.punts > 0)
                x.insert("punts", o.punts);
            os.append(x);
        }
        ps.append(QJsonObject{
            {"clau", txt(q.clau)}, {"bloc", txt(q.bloc)}, {"enunciat", txt(q.enunciat)}, {"opcions", os}});
    }
    // QJsonObject keeps its keys sorted, so the order of blocs() is lost here; the questions array
    // does keep its order.
    QJsonObject bs;
    for (const auto &[k, n] : blocs())
        bs.insert(txt(k), txt(n));
    QJsonObject perfils;
    for (int i = 0; i < 7; ++i)
        perfils.insert(QString::number(i + 1), txt(nomsPerfil[i]));
    return QJsonObject{{"preguntes_json", ps}, {"blocs", bs}, {"perfils", perfils}};
}

// Scores the answers as the test does; unknown keys and values are ignored.
QJsonObject avalua(const QJsonObject &respostes, const QString &autor, qint64 id, const QDateTime &quan)
{
    // Points grouped by block key. A block with no scored answer ends up with an empty list and is
    // left out of the result.
    QHash<QString, QList<int>> punts;
    QJsonArray falten;
    QJsonObject desades;
    QJsonValue sostenibilitat;
    for (const PreguntaLocal &q : preguntes()) {
        const QString v = respostes.value(txt(q.clau)).toString();
        // A missing or non-string answer reads as an empty string, which matches no option, so it
        // is treated like an unknown value: the question goes to "falten" and the answer is not
        // stored.
        const auto o = std::find_if(
            q.opcions.begin(), q.opcions.end(), [&](const OpcioLocal &x) { return txt(x.valor) == v; });
        if (o == q.opcions.end()) {
            falten.append(txt(q.clau));
            continue;
        }
        desades.insert(txt(q.clau), v);
        // Unscored answers stay out of the list, since a zero would pull down the mean of their
        // block. They still count as answered.
        if (o->punts > 0)
            punts[txt(q.bloc)].append(o->punts);
        if (QLatin1String(q.clau) == QLatin1String("sostenibilitat"))
            sostenibilitat = v;
    }
    QJsonObject bs;
    QString limitant;
    // Starts above the highest possible mean, 7, so the first block with points always replaces
    // it.
    double minim = 8;
    for (const auto &[k, n] : blocs()) {
        const QList<int> &ps = punts[txt(k)];
        if (ps.isEmpty())
            continue;
        double s = 0;
        for (int x : ps)
            s += x;
        // Answers worth 4, 5 and 7 give 16 / 3, stored as 5.3. The rounded mean is also the one
        // that decides the profile.
        const double m = Sintetic::arrodoneix(s / double(ps.size()), 1);
        bs.insert(txt(k), m);
        // The strict comparison keeps the earlier block on a tie.
        if (m < minim) {
            minim = m;
            limitant = txt(k);
        }
    }
    QJsonObject a{{"complet", falten.isEmpty()}, {"falten", falten}, {"blocs", bs}, {"id", id},
        {"respostes", desades}, {"quan", quan.toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
        {"autor", autor}};
    if (!sostenibilitat.isUndefined())
        a.insert("sostenibilitat", sostenibilitat);
    // A profile is given only when no question is missing. Partial tests still report their block
    // scores, and the other functions rely on "perfil" being absent from them.
    if (falten.isEmpty() && !limitant.isEmpty()) {
        // Rounds down, so a lowest block of 3.7 gives profile 3, not 4. The clamp keeps the index
        // into nomsPerfil within bounds.
        const int perfil = std::clamp(int(std::floor(minim)), 1, 7);
        a.insert("perfil", perfil);
        a.insert("nom", txt(nomsPerfil[perfil - 1]));
        a.insert("limitant", limitant);
    }
    return a;
}

// Reduces an evaluation to its history line. A partial one keeps its id, date and author but has
// no profile or name.
QJsonObject breu(const QJsonObject &a)
{
    QJsonObject r{{"id", a["id"]}, {"quan", a["quan"]}, {"autor", a["autor"]}};
    if (a.contains("perfil"))
        r.insert("perfil", a["perfil"]);
    if (a.contains("nom"))
        r.insert("nom", a["nom"]);
    return r;
}

// Finds or creates the account's entry; lower-casing makes the e-mail case-insensitive. Use the
// returned reference within the request and do not store it, because inserting another account may
// move the entries of the hash.
Compte &compte(ServidorLocal &s, Estat &e, const QString &correu)
{
    Compte &c = e.comptes[correu.toLower()];
    if (c.iniciat)
        return c;
    c.iniciat = true;
    // Other accounts start empty: no author, no history and no current evaluation.
    if (correu.compare(ServidorLocal::correuDemo(), Qt::CaseInsensitive) != 0)
        return c;
    // The demo: two earlier evaluations and a complete current one.
    c.autor = QStringLiteral("Marta Puig");
    c.justificacio = QStringLiteral("La client vol mantenir la posició en tecnologia tot i superar el límit "
                                    "de referència; ho hem parlat i "
                                    "ho revisarem d'aquí a tres mesos.");
    // Checked after the author and the justification are set, so the demo keeps both even when it
    // starts without evaluations.
    if (s.interruptor(QStringLiteral("idoneitat.historial")) == QLatin1String("0"))
        return c;
    const QDateTime ara = s.ara().toUTC();
    // Ordered from oldest to newest. They score as profiles 1, 3 and 4: the first is held down by
    // tolerance (1.0), the second by knowledge (3.7) and the third by tolerance (4.0).
    const QList<QJsonObject> respostes{
        {{"estudis", "cap"}, {"experiencia", "3"}, {"productes", "fons"}, {"ingressos", "estables"},
            {"coixi", "3"}, {"deutes", "poca"}, {"horitzo", "5"}, {"objectiu", "creixer"},
            {"sostenibilitat", "no"}, {"caiguda", "vendre"}, {"perdua", "5"}, {"volatilitat", "malament"},
            {"risc", "a"}},
        {{"estudis", "basica"}, {"experiencia", "3"}, {"productes", "fons"}, {"ingressos", "estables"},
            {"coixi", "6"}, {"deutes", "poca"}, {"horitzo", "10"}, {"objectiu", "creixer"},
            {"sostenibilitat", "alguns"}, {"caiguda", "esperar"}, {"perdua", "15"}, {"volatilitat", "be"},
            {"risc", "b"}},
        {{"estudis", "basica"}, {"experiencia", "10"}, {"productes", "derivats"}, {"ingressos", "alts"},
            {"coixi", "12"}, {"deutes", "cap"}, {"horitzo", "10"}, {"objectiu", "maxim"},
            {"sostenibilitat", "alguns"}, {"caiguda", "esperar"}, {"perdua", "15"}, {"volatilitat", "be"},
            {"risc", "b"}},
    };
    // Dates fall 400, 210 and 20 days before the server's current time. Each round replaces
    // "vigent", so the newest evaluation ends up as the current one, and the next id is 4.
    for (int i = 0; i < 3; ++i) {
        const QJsonObject a = avalua(respostes[i], c.autor, c.seguent++, ara.addDays(-400 + 190 * i));
        c.historial.append(breu(a));
        c.vigent = a;
    }
    return c;
}

// Builds the profile screen: the question tables plus what the account has stored. It is also the
// reply to a submitted test and the base of the report, so a key added here appears in those too.
QJsonObject perfil(ServidorLocal &s, Estat &e, const QString &correu)
{
    Compte &c = compte(s, e, correu);
    QJsonObject r = registrePreguntes();
    // If the reply does not parse as a JSON object, the result is an empty object and the
    // portfolio name is simply left out.
    const QJsonObject config
        = QJsonDocument::fromJson(s.respostaInterna(QStringLiteral("api/pantalla/configuracio"), correu).cos)
              .object();
    const QString nomCartera = config.value("cartera").toObject().value("nom").toString();
    if (!nomCartera.isEmpty())
        r.insert("cartera_nom", nomCartera);
    if (c.vigent)
        r.insert("vigent", *c.vigent);
    r.insert("historial", c.historial);
    if (!c.autor.isEmpty())
        r.insert("autor", c.autor);
    r.insert("textos", QJsonObject{});
    return r;
}

// Gives an empty object when the reply is not a JSON object; callers then see a portfolio with no
// rows.
QJsonObject cartera(ServidorLocal &s, const QString &correu)
{
    return QJsonDocument::fromJson(s.respostaInterna(QStringLiteral("api/pantalla/cartera"), correu).cos)
        .object();
}

// Any missing step in the chain yields an empty object, which risc() treats as having no limit
// set.
QJsonObject limits(ServidorLocal &s, const QString &correu)
{
    return QJsonDocument::fromJson(s.respostaInterna(QStringLiteral("api/pantalla/configuracio"), correu).cos)
        .object()
        .value("limits")
        .toObject();
}

double r2(double x)
{
    return Sintetic::arrodoneix(x, 2);
}

// The reference limits of a profile: the largest position, the share in
// shares and crypto together, and crypto alone, in percent.
struct LimitsPerfil {
    double posicio, renda, cripto;
};
LimitsPerfil limitsPerfil(int perfil)
{
    // Each limit grows linearly with the profile: profile 1 gives 7.5, 22.5 and 2 percent, profile
    // 4 gives 15, 60 and 8, and profile 7 gives 22.5, 97.5 and 14.
    return {5.0 + 2.5 * perfil, 10.0 + 12.5 * perfil, 2.0 * perfil};
}

QString pct(double x)
{
    return QString::number(Sintetic::arrodoneix(x, 1), 'f', 1);
}

// Writes one sentence for each reference limit exceeded, at most three. Weights are taken as
// percentages from the rows and compared unrounded; a weight exactly at its limit is not reported.
QJsonArray desviacions(const QJsonArray &rows, int perfil, const QString &nomPerfil)
{
    const LimitsPerfil l = limitsPerfil(perfil);
    QJsonArray r;
    double renda = 0, cripto = 0;
    const QJsonObject *major = nullptr;
    // The rows are copied out in full before the search, because "major" points into this list and
    // appending to it later could leave the pointer dangling.
    QList<QJsonObject> files;
    for (const auto &v : rows)
        files.append(v.toObject());
    for (const QJsonObject &o : files) {
        const double w = o.value("weight").toDouble();
        const QString tipus = o.value("asset_type").toString();
        // Crypto counts here and again in its own sum below, so a crypto holding can exceed both
        // limits at once.
        if (tipus == QLatin1String("accio") || tipus == QLatin1String("etf")
            || tipus == QLatin1String("cripto"))
            renda += w;
        if (tipus == QLatin1String("cripto"))
            cripto += w;
        // On equal weights the first row stays as the largest position.
        if (!major || w > major->value("weight").toDouble())
            major = &o;
    }
    // The label falls back to the ticker. The arguments are passed to arg() together, so a percent
    // sign followed by a digit inside a label is not taken for a placeholder.
    if (major && major->value("weight").toDouble() > l.posicio)
        r.append(QStringLiteral(
            "La posició %1 pesa un %2 % de la cartera; el perfil %3 en recomana com a màxim un %4 %.")
                     .arg(major->value("label").toString(major->value("ticker").toString()),
                         pct(major->value("weight").toDouble()), nomPerfil, pct(l.posicio)));
    if (renda > l.renda)
        r.append(QStringLiteral(
            "La renda variable suma un %1 % de la cartera; el perfil %2 en recomana com a màxim un %3 %.")
                     .arg(pct(renda), nomPerfil, pct(l.renda)));
    if (cripto > l.cripto)
        r.append(QStringLiteral(
            "Les criptomonedes sumen un %1 % de la cartera; el perfil %2 en recomana com a màxim un %3 %.")
                     .arg(pct(cripto), nomPerfil, pct(l.cripto)));
    return r;
}

// Extends the object from perfil() with portfolio data. That call also makes sure the account is
// seeded before its entry is read on the next line.
QJsonObject informe(ServidorLocal &s, Estat &e, const QString &correu)
{
    QJsonObject r = perfil(s, e, correu);
    const Compte &c = compte(s, e, correu);
    const QJsonObject cart = cartera(s, correu);
    QJsonArray rows;
    double total = 0;
    for (const auto &v : cart.value("rows").toArray()) {
        const QJsonObject o = v.toObject();
        rows.append(o);
        // The total is summed from the rows themselves, so it agrees with the list shown beside
        // it.
        total += o.value("value").toDouble();
    }
    r.insert("rows", rows);
    r.insert("total", r2(total));
    // Deviations need a profile, which only a complete evaluation has; otherwise the list is sent
    // empty so that the key is always present.
    if (c.vigent && c.vigent->value("complet").toBool())
        r.insert("desviacions_text",
            desviacions(rows, c.vigent->value("perfil").toInt(1), c.vigent->value("nom").toString()));
    else
        r.insert("desviacions_text", QJsonArray{});
    r.insert("avui", s.ara().toUTC().date().toString(QStringLiteral("dd/MM/yyyy")));
    r.insert("justificacio", c.justificacio);
    QJsonObject textos;
    if (c.vigent) {
        const QJsonObject resp = c.vigent->value("respostes").toObject();
        // Evaluations store option codes, not wording. This looks up the text for each one, for
        // example "coixi" with "12" gives "Més de dotze"; unanswered questions get no entry.
        for (const PreguntaLocal &q : preguntes())
            for (const OpcioLocal &o : q.opcions)
                if (resp.value(txt(q.clau)).toString() == txt(o.valor))
                    textos.insert(txt(q.clau), txt(o.text));
    }
    r.insert("respostes_text", textos);
    if (cart.contains("moneda"))
        r.insert("moneda", cart.value("moneda"));
    return r;
}

// The detail of one alert of the portfolio, by kind and key.
QJsonObject risc(ServidorLocal &s, const QString &correu, const QString &mena, const QString &clau)
{
    const QJsonObject cart = cartera(s, correu);
    const QJsonObject lim = limits(s, correu);
    QJsonObject r{{"limits", lim}};
    if (cart.contains("moneda"))
        r.insert("moneda", cart.value("moneda"));
    QList<QJsonObject> totes, implicats;
    // Must have exactly one entry per row, since the yearly series indexes both lists together.
    QList<bool> dins; // by row of `totes`
    for (const auto &v : cart.value("rows").toArray())
        totes.append(v.toObject());
    QString nomMena, titol;
    QJsonValue limit;
    // Marks every row, matching or not, and collects the matches. It may run only once per
    // request: a second run would add more marks and break the pairing with the rows.
    const auto pren = [&](auto cond) {
        for (const QJsonObject &o : std::as_const(totes)) {
            dins.append(cond(o));
            if (dins.last())
                implicats.append(o);
        }
    };
    if (mena == QLatin1String("posicio")) {
        nomMena = QStringLiteral("Posició");
        pren([&](const QJsonObject &o) { return o.value("ticker").toString() == clau; });
        titol = implicats.isEmpty() ? clau : implicats.first().value("label").toString(clau);
        limit = lim.value("max_position_pct");
    } else if (mena == QLatin1String("plataforma")) {
        nomMena = QStringLiteral("Plataforma");
        pren([&](const QJsonObject &o) { return o.value("platform").toString() == clau; });
        titol = clau;
        limit = lim.value("max_platform_pct");
    } else if (mena == QLatin1String("tokenitzat") && clau == QLatin1String("total")) {
        nomMena = QStringLiteral("Actius tokenitzats");
        pren([&](const QJsonObject &o) { return o.value("tokenized").toBool(); });
        limit = lim.value("max_tokenized_pct");
    }
    // An unknown kind leaves the name empty, and a position or platform that matches no row counts
    // as not found. The tokenized total is exempt, because holding none is a valid answer with a
    // weight of zero.
    if (nomMena.isEmpty() || (mena != QLatin1String("tokenitzat") && implicats.isEmpty())) {
        r.insert("d", QJsonValue::Null);
        r.insert("error", QStringLiteral("No hi ha cap avís «%1» amb la clau «%2».").arg(mena, clau));
        return r;
    }
    double total = 0, valor = 0;
    for (const QJsonObject &o : std::as_const(totes))
        total += o.value("value").toDouble();
    QJsonArray files;
    for (const QJsonObject &o : std::as_const(implicats)) {
        valor += o.value("value").toDouble();
        files.append(o);
    }
    QJsonObject d{{"mena", mena}, {"titol", titol}, {"nom_mena", nomMena}, {"implicats", files},
        {"valor", r2(valor)}, {"total", r2(total)}};
    // The weight is computed from values, not read from the rows, and is left out for an empty
    // portfolio to avoid dividing by zero.
    if (total > 0)
        d.insert("pes", valor / total * 100);
    // Without a numeric limit in the settings there is no target to work out, so both "limit" and
    // "objectiu" are omitted.
    if (limit.isDouble() && total > 0) {
        const double pes = valor / total * 100;
        const double l = limit.toDouble();
        d.insert("limit", l);
        QJsonObject obj{{"cal", pes > l}, {"pes_ara", pes}, {"limit", l}};
        if (pes > l) {
            const double L = l / 100;
            // Amount to move into other holdings, with the total unchanged. With 30 out of 100 and
            // a limit of 20 %, that is 30 - 20 = 10.
            obj.insert("repartint", r2(valor - L * total));
            // Withdrawing money also shrinks the total, so more has to leave: 10 / (1 - 0.2) =
            // 12.5, and 17.5 out of 87.5 is again 20 %. A limit of 100 % would divide by zero.
            if (L < 1)
                obj.insert("treient", r2((valor - L * total) / (1 - L)));
        }
        d.insert("objectiu", obj);
    }
    r.insert("d", d);

    // A year of daily weights with today's holdings, each valued along its
    // own price path.
    const qint64 ara = s.ara().toSecsSinceEpoch();
    // The same streams the portfolio prices its rows from: a catalogue
    // instrument, else the synthetic path of the symbol; cash stays put.
    QList<QString> fluxos;
    // Runs parallel to "totes" and "fluxos"; null means cash or a symbol the catalogue does not
    // resolve.
    QList<const Mercats::Instrument *> instr;
    QList<double> preuAra;
    const auto preuA = [&](qsizetype j, qint64 t) {
        // Cash has an empty stream name and a constant price of 1, so its value stays the same
        // over the whole year.
        if (fluxos[j].isEmpty())
            return 1.0;
        return instr[j] ? Mercats::preu(*instr[j], t) : CamiPreus::preu(fluxos[j], double(t));
    };
    for (const QJsonObject &o : std::as_const(totes)) {
        const QString tipus = o.value("asset_type").toString();
        const QString ticker = o.value("ticker").toString();
        // A crypto ticker is turned into its USDT pair, so "btc" becomes "BINANCE:BTCUSDT". Other
        // assets use the ticker as it is.
        QString flux = tipus == QLatin1String("cripto")
            ? QStringLiteral("BINANCE:") + ticker.toUpper() + QStringLiteral("USDT")
            : ticker;
        if (tipus == QLatin1String("efectiu"))
            flux.clear();
        fluxos.append(flux);
        instr.append(flux.isEmpty() ? nullptr : Mercats::cataleg().resol(flux));
        preuAra.append(0);
        // The stream and the instrument of this row must already be in their lists, because
        // preuA() reads both by index.
        preuAra.last() = preuA(fluxos.size() - 1, ara);
    }
    QJsonArray dates, valors;
    // Gives 365 points, oldest first, spaced 24 hours apart and ending now. The last one uses
    // current prices, so it matches the present weight, rounded to two decimals.
    for (int k = 364; k >= 0; --k) {
        const qint64 t = ara - qint64(k) * 86400;
        double suma = 0, part = 0;
        for (qsizetype j = 0; j < totes.size(); ++j) {
            double v = totes[j].value("value").toDouble();
            // Scales today's value by the price ratio: a holding worth 200 at a price of 50 counts
            // as 160 on a day when the price was 40. Without a positive current price the value is
            // left flat.
            if (preuAra[j] > 0)
                v *= preuA(j, t) / preuAra[j];
            suma += v;
            if (dins[j])
                part += v;
        }
        dates.append(QDateTime::fromSecsSinceEpoch(t, Qt::UTC).date().toString(Qt::ISODate));
        // A day whose total is not positive gets a null, which keeps the values aligned with the
        // dates.
        valors.append(suma > 0 ? QJsonValue(Sintetic::arrodoneix(part / suma * 100, 2)) : QJsonValue());
    }
    r.insert("serie_crua", QJsonObject{{"dates", dates}, {"valors", valors}});
    return r;
}

} // namespace

void registraRutesIdoneitat(ServidorLocal &s)
{
    // Each handler that needs the state holds its own shared pointer, so it outlives this
    // function. The server is captured by reference and must outlive its handlers.
    auto estat = std::make_shared<Estat>();

    s.afegeixPantalla(QStringLiteral("perfil"),
        [&s, estat](const Peticio &p) { return Resposta::json(perfil(s, *estat, p.correu)); });
    s.afegeixPantalla(QStringLiteral("informe"),
        [&s, estat](const Peticio &p) { return Resposta::json(informe(s, *estat, p.correu)); });
    // Needs no account state, so it captures only the server. Both parameters are fully decoded
    // because the key may be a platform name with spaces or accents.
    s.afegeixPantalla(QStringLiteral("risc"), [&s](const Peticio &p) {
        const QString mena = p.consulta.queryItemValue(QStringLiteral("mena"), QUrl::FullyDecoded);
        const QString clau = p.consulta.queryItemValue(QStringLiteral("clau"), QUrl::FullyDecoded);
        return Resposta::json(risc(s, p.correu, mena, clau));
    });

    s.afegeixRuta("POST", QStringLiteral("api/perfil"), Acces::Sessio, [&s, estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        if (!o || !o->value(QStringLiteral("respostes")).isObject()
            || !o->value(QStringLiteral("autor")).isString())
            return Resposta::error(400, QStringLiteral("Test no vàlid"));
        // A single non-string answer rejects the whole test before anything is stored or an id is
        // used. Unknown keys with string values pass and are ignored by the scorer.
        for (const auto &v : o->value(QStringLiteral("respostes")).toObject())
            if (!v.isString())
                return Resposta::error(400, QStringLiteral("Test no vàlid"));
        Compte &c = compte(s, *estat, p.correu);
        const QString autor = o->value(QStringLiteral("autor")).toString();
        const QJsonObject a
            = avalua(o->value(QStringLiteral("respostes")).toObject(), autor, c.seguent++, s.ara().toUTC());
        // A partial test also replaces the current evaluation, even a complete one; the GET route
        // then returns an empty object until a full test is sent.
        c.vigent = a;
        c.historial.append(breu(a));
        c.autor = autor;
        return Resposta::json(perfil(s, *estat, p.correu));
    });
    // The current evaluation as other route families read it (the funds
    // weigh their picks by it): {} before a complete test; "puntuacio" is
    // the profile on the 1-to-5 scale those routes read.
    s.afegeixRuta("GET", QStringLiteral("api/perfil"), Acces::Sessio, [&s, estat](const Peticio &p) {
        const Compte &c = compte(s, *estat, p.correu);
        if (!c.vigent || !c.vigent->value("complet").toBool() || !c.vigent->contains("perfil"))
            return Resposta::json(QJsonObject{});
        QJsonObject r = *c.vigent;
        // Maps 1 to 7 linearly onto 1 to 5: profile 1 gives 1, profile 4 gives 3 and profile 7
        // gives 5. Profiles in between can give fractions.
        r.insert("puntuacio", 1 + (c.vigent->value("perfil").toDouble() - 1) / 1.5);
        return Resposta::json(r);
    });
    s.afegeixRuta(
        "POST", QStringLiteral("api/informe-justificacio"), Acces::Sessio, [&s, estat](const Peticio &p) {
            const auto o = objecteDelCos(p.cos);
            if (!o || !o->value(QStringLiteral("text")).isString())
                return Resposta::error(400, QStringLiteral("Falta el text"));
            Compte &c = compte(s, *estat, p.correu);
            // Replaces the earlier text. Blank text is accepted and clears it; the reply returns
            // the trimmed version that was stored.
            c.justificacio = o->value(QStringLiteral("text")).toString().trimmed();
            return Resposta::json(
                QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("justificacio"), c.justificacio}});
        });
}
