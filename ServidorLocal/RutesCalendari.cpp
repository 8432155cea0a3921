/*
 * Registers the calendar screen and the routes for alerts and flag pictures, and builds their
 * answers from constant tables, the instrument catalogue and generators keyed by date. A screen
 * request with a "v" parameter goes to calendariMercat, which picks one market view; any other
 * builds releases day by day and filters them by importance. The alert routes and the release
 * screen share one Estat held by shared pointer, and all three answer through respostaAvisos, so
 * the client gets the same list and key map. The flag routes draw their PNG in memory from the
 * table of stripes.
 */
#include "Mercats.h"
#include "Rutes.h"
#include "RutesComu.h"
#include "ServidorLocal.h"
#include "Sintetic.h"

#include <QBuffer>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QPainter>

#include <algorithm>
#include <memory>
#include <vector>

// The calendars: the economic calendar of a week or of a free range of days
// (releases drawn from a fixed list of made-up schedules, their figures out
// only once their time has passed on the server's clock), the user's alerts
// on releases, the market calendars (earnings, dividends, splits and new
// listings of the catalogue's US companies) and the flags the releases name.

namespace {

// One row of the release table. The strings are UTF-8 literals, and an empty one in moneda, codi
// or unitat makes publicacionsDelDia leave that field out of the answer.
struct Publicacio {
    const char *titol;
    const char *moneda; // empty: no currency
    const char *pais;
    const char *codi; // flag; empty: none
    const char *unitat; // empty: none
    const char *importancia;
    // The centre of the figures and the size of their swing, in the row's own unit. A pas of 0
    // marks an event without figures, such as a meeting.
    double base, pas;
    int decimals;
    // Chooses a quarter label ("T1") over a month name for the period.
    bool trimestral;
};

// Made-up schedules of the usual kinds of figure.
const Publicacio publicacions[] = {
    {"IPC (interanual)", "EUR", "Zona euro", "eu", "%", "alta", 2.2, 0.3, 1, false},
    {"IPC subjacent (interanual)", "EUR", "Zona euro", "eu", "%", "mitjana", 2.6, 0.2, 1, false},
    {"PIB (trimestral)", "EUR", "Zona euro", "eu", "%", "alta", 0.3, 0.2, 1, true},
    {"Taxa d'atur", "EUR", "Zona euro", "eu", "%", "mitjana", 6.3, 0.1, 1, false},
    {"Decisió de tipus del BCE", "EUR", "Zona euro", "eu", "%", "alta", 2.0, 0.25, 2, false},
    {"PMI manufacturer", "EUR", "Zona euro", "eu", "", "mitjana", 49.5, 1.2, 1, false},
    {"Confiança del consumidor", "EUR", "Zona euro", "eu", "", "baixa", -14.5, 1.5, 1, false},
    {"Clima empresarial IFO", "EUR", "Alemanya", "de", "", "baixa", 88.0, 1.5, 1, false},
    {"IPC (interanual)", "EUR", "Espanya", "es", "%", "mitjana", 2.8, 0.3, 1, false},
    {"Atur registrat", "EUR", "Espanya", "es", "K", "baixa", -15.0, 20.0, 1, false},
    {"IPC (interanual)", "USD", "Estats Units", "us", "%", "alta", 2.9, 0.2, 1, false},
    {"Nòmines no agrícoles", "USD", "Estats Units", "us", "K", "alta", 150, 60, 0, false},
    {"Peticions inicials d'atur", "USD", "Estats Units", "us", "K", "mitjana", 225, 12, 0, false},
    {"Decisió de tipus de la Fed", "USD", "Estats Units", "us", "%", "alta", 4.0, 0.25, 2, false},
    {"Vendes al detall (mensual)", "USD", "Estats Units", "us", "%", "mitjana", 0.3, 0.4, 1, false},
    {"ISM manufacturer", "USD", "Estats Units", "us", "", "mitjana", 48.5, 1.2, 1, false},
    {"Existències de cru", "USD", "Estats Units", "us", "M", "baixa", -1.2, 3.0, 2, false},
    {"Habitatges iniciats", "USD", "Estats Units", "us", "M", "baixa", 1.35, 0.08, 2, false},
    {"IPC (interanual)", "GBP", "Regne Unit", "gb", "%", "alta", 3.4, 0.2, 1, false},
    {"Decisió de tipus del BoE", "GBP", "Regne Unit", "gb", "%", "alta", 4.0, 0.25, 2, false},
    {"PIB (mensual)", "GBP", "Regne Unit", "gb", "%", "mitjana", 0.1, 0.2, 1, false},
    {"IPC (interanual)", "JPY", "Japó", "jp", "%", "mitjana", 2.8, 0.3, 1, false},
    {"Balança comercial", "JPY", "Japó", "jp", "B", "baixa", -512.0, 180.0, 1, false},
    {"PIB (trimestral)", "CNY", "Xina", "cn", "%", "alta", 4.8, 0.2, 1, true},
    {"Producció industrial", "CNY", "Xina", "cn", "%", "baixa", 5.2, 0.5, 1, false},
    {"Decisió de tipus del BNS", "CHF", "Suïssa", "ch", "%", "mitjana", 0.0, 0.25, 2, false},
    {"Canvi de l'ocupació", "CAD", "Canadà", "ca", "K", "mitjana", 25, 18, 1, false},
    {"IPC (interanual)", "AUD", "Austràlia", "au", "%", "mitjana", 2.4, 0.2, 1, false},
    {"Reunió de l'OPEP", "", "Món", "", "", "baixa", 0, 0, 0, false},
};

// Flags as three stripes of their colours (enough to tell them apart).
struct Bandera {
    // Lower case; matched against the requested picture name, and the same code that
    // Publicacio::codi puts in the picture's path.
    const char *codi;
    const char *colors[3];
    // True: the stripes stand side by side, left to right; false: they lie one under another, top
    // to bottom.
    bool vertical;
};
const Bandera banderes[] = {
    {"eu", {"#003399", "#003399", "#003399"}, false},
    {"de", {"#000000", "#dd0000", "#ffce00"}, false},
    {"es", {"#aa151b", "#f1bf00", "#aa151b"}, false},
    {"us", {"#b22234", "#ffffff", "#3c3b6e"}, false},
    {"gb", {"#012169", "#ffffff", "#c8102e"}, false},
    {"jp", {"#ffffff", "#bc002d", "#ffffff"}, true},
    {"cn", {"#de2910", "#de2910", "#ffde00"}, false},
    {"ch", {"#da291c", "#ffffff", "#da291c"}, true},
    {"ca", {"#d80621", "#ffffff", "#d80621"}, true},
    {"au", {"#012169", "#ffffff", "#012169"}, false},
};

// Indexed from 0, so January is entry 0. Some names hold non-ASCII letters and must be read as
// UTF-8.
const char *const mesosCurts[]
    = {"gen.", "febr.", "març", "abr.", "maig", "juny", "jul.", "ag.", "set.", "oct.", "nov.", "des."};

// Turns the importance text into a number that the screen compares with its minimum.
int rang(const QString &importancia)
{
    if (importancia == QLatin1String("alta"))
        return 3;
    if (importancia == QLatin1String("mitjana"))
        return 2;
    // Text that is neither of the two above, "baixa" included, gets the lowest rank and so shows
    // only when the filter lets everything through.
    return 1;
}

// Identifies an alert, both in the map sent to the client and when looking for one already posted.
// The country is not part of it: the "IPC (interanual)" of the euro area and that of Spain are
// both in EUR and share the key "ipc (interanual)|eur".
QString clau(const QString &titol, const QString &moneda)
{
    // The client's key: title, "|", currency, lower-cased without locale rules.
    return (titol + QLatin1Char('|') + moneda).toLower();
}

// The releases of one day, in time order, before the importance filter.
QJsonArray publicacionsDelDia(const QDate &dia, const QDateTime &ara)
{
    // The key holds the day alone; neither the account nor the time of the request enters it.
    Sintetic g(QStringLiteral("calendari|") + dia.toString(Qt::ISODate));
    const bool feiner = dia.dayOfWeek() <= 5;
    // A draw of 0.5 gives 12 + 14 = 26 releases on a weekday and 5 + 2 = 7 at the weekend.
    const int n = feiner ? 12 + int(g.unitat() * 29) : 5 + int(g.unitat() * 4);
    // A release as drawn, kept apart from its JSON so that the rows can be sorted by minute first.
    // The pointer refers to the constant table and owns nothing.
    struct Fila {
        int minut;
        const Publicacio *p;
        // In order: the noise of the forecast, of the previous figure, and of the actual figure
        // around the forecast.
        double soroll[3];
    };
    std::vector<Fila> files;
    files.reserve(size_t(n));
    const int total = int(std::size(publicacions));
    for (int k = 0; k < n; ++k) {
        Fila f{};
        // The remainder keeps the index inside the table even if the product should reach its
        // size. Nothing stops the same release from being drawn twice in one day.
        f.p = &publicacions[int(g.unitat() * total) % total];
        f.minut = 60 + 15 * int(g.unitat() * 88); // 01:00 to 22:45
        // All three are drawn for each row, even for an event without figures or a release still
        // to come. The number of draws therefore doesn't depend on the clock, and a figure coming
        // out leaves the other rows alone.
        for (double &s : f.soroll)
            s = g.entre(-1, 1);
        files.push_back(f);
    }
    // Times fall on quarter hours, so ties are common; the stable sort keeps tied rows in the
    // order they were drawn.
    std::stable_sort(
        files.begin(), files.end(), [](const Fila &a, const Fila &b) { return a.minut < b.minut; });
    // The month before, counted from 0 to suit mesosCurts: March gives 13 % 12 = 1, "febr.", and
    // January gives 11, "des.".
    const int mesAnterior = (dia.month() + 10) % 12;
    QJsonArray fora;
    for (const Fila &f : files) {
        const Publicacio &p = *f.p;
        const QTime hora(f.minut / 60, f.minut % 60);
        // Local time, like the ara it is compared with below; the text sent carries no offset.
        const QDateTime quan(dia, hora);
        QJsonObject e{{QStringLiteral("quan"), quan.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))},
            {QStringLiteral("titol"), QString::fromUtf8(p.titol)},
            {QStringLiteral("pais"), QString::fromUtf8(p.pais)},
            {QStringLiteral("importancia"), QString::fromLatin1(p.importancia)},
            {QStringLiteral("hora"), hora.toString(QStringLiteral("HH:mm"))}};
        if (*p.moneda)
            e.insert(QStringLiteral("moneda"), QString::fromLatin1(p.moneda));
        if (*p.codi)
            e.insert(QStringLiteral("bandera"),
                QStringLiteral("/api/imatge/banderes/%1.png").arg(QLatin1String(p.codi)));
        if (*p.unitat)
            e.insert(QStringLiteral("unitat"), QString::fromLatin1(p.unitat));
        // Without a swing there is no period, forecast, previous or actual figure, only the event
        // and its time.
        if (p.pas > 0) {
            // The quarter is the one before the quarter that holds the previous month. In May
            // mesAnterior is 3, so (1 + 3) % 4 + 1 gives T1; in February it is 0, so 3 % 4 + 1
            // gives T4.
            e.insert(QStringLiteral("periode"),
                p.trimestral ? QStringLiteral("T%1").arg((mesAnterior / 3 + 3) % 4 + 1)
                             : QString::fromUtf8(mesosCurts[mesAnterior]));
            // With base 2.2, pas 0.3 and a noise of 0.4, the forecast is 2.32, sent as 2.3 with
            // one decimal.
            const double previst = Sintetic::arrodoneix(p.base + f.soroll[0] * p.pas, p.decimals);
            e.insert(QStringLiteral("previst"), previst);
            e.insert(
                QStringLiteral("anterior"), Sintetic::arrodoneix(p.base + f.soroll[1] * p.pas, p.decimals));
            // The release minute itself counts as out.
            if (quan <= ara) {
                // Out: the figure, and its side of the forecast.
                const double real = Sintetic::arrodoneix(previst + f.soroll[2] * p.pas * 0.8, p.decimals);
                e.insert(QStringLiteral("real"), real);
                // Both sides are already rounded, so the comparison agrees with what the user
                // sees. From a forecast of 2.3 with pas 0.3, a noise of 0.5 gives 2.42, shown as
                // 2.4 and marked "sobre"; a noise of 0.1 gives 2.324, which rounds back to 2.3 and
                // gets no mark.
                if (real > previst)
                    e.insert(QStringLiteral("desviacio"), QStringLiteral("sobre"));
                else if (real < previst)
                    e.insert(QStringLiteral("desviacio"), QStringLiteral("sota"));
            }
        }
        fora.append(e);
    }
    return fora;
}

// The alerts, kept in memory only, so they last no longer than the registered handlers.
struct Estat {
    QHash<QString, QList<QJsonObject>> avisos; // by account
    // One counter for all accounts, never wound back: an id is not given out again after its alert
    // is removed.
    qint64 seguent = 1;
};

// Builds the answer shared by both alert routes and the release screen: the alerts in the order
// they were added, and a map from each key to its id, with which a release can be matched to its
// alert. Were two alerts to share a key, the later id would win; the posting route prevents that.
QJsonObject respostaAvisos(const QList<QJsonObject> &avisos)
{
    QJsonArray llista;
    QJsonObject claus;
    for (const auto &a : avisos) {
        llista.append(a);
        claus.insert(
            clau(a.value(QStringLiteral("titol")).toString(), a.value(QStringLiteral("moneda")).toString()),
            a.value(QStringLiteral("id")));
    }
    return QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("subscrits"), llista},
        {QStringLiteral("subscrits_claus"), claus}};
}

// Reads a whole number from the query. Missing or blank text gives the default, while text that
// isn't a whole number or doesn't fit 64 bits, such as "3.5", gives no value, which the callers
// turn into a 400.
std::optional<qint64> enterConsulta(const Peticio &p, const QString &nom, qint64 perDefecte)
{
    const QString t = parametreConsulta(p, nom).trimmed();
    if (t.isEmpty())
        return perDefecte;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// ---- market calendars ----

// The catalogue's US companies, largest first.
const QList<const Mercats::Instrument *> &empreses()
{
    // Built and sorted on the first call, then reused. It holds pointers to the catalogue's own
    // items, so those must stay in place for as long as the program runs.
    static const QList<const Mercats::Instrument *> llista = [] {
        QList<const Mercats::Instrument *> l;
        for (const auto &i : Mercats::instruments())
            if (i.mena == QLatin1String("accio")
                && (i.casa == QLatin1String("NASDAQ") || i.casa == QLatin1String("NYSE")))
                l.append(&i);
        std::stable_sort(
            l.begin(), l.end(), [](auto *a, auto *b) { return a->capitalitzacio > b->capitalitzacio; });
        return l;
    }();
    return llista;
}

// Size class on the same scale as the "i" parameter: 1 from 200 thousand million, 0 from 20
// thousand million, -1 below. A company of 5e10 is in class 0, so a minimum of 1 hides it.
int mida(double capitalitzacio)
{
    return capitalitzacio >= 2e11 ? 1 : capitalitzacio >= 2e10 ? 0 : -1;
}

QString diaIso(const QDate &d)
{
    return d.toString(Qt::ISODate);
}

// Builds Monday to Friday of the week that starts on dilluns. avui decides which days already
// carry results, and minim is the smallest size class shown.
QJsonArray resultats(const QDate &dilluns, const QDate &avui, qint64 minim)
{
    const auto &llista = empreses();
    QJsonArray dies;
    const char *const moments[] = {"Abans d'obrir", "Després de tancar", ""};
    for (int d = 0; d < 5; ++d) {
        const QDate dia = dilluns.addDays(d);
        Sintetic g(QStringLiteral("resultats|") + diaIso(dia));
        QJsonArray files;
        qint64 amagats = 0;
        const int n = 4 + int(g.unitat() * 10);
        // The test for an empty list guards the remainder below, which would otherwise divide by
        // zero.
        for (int k = 0; k < n && !llista.isEmpty(); ++k) {
            const auto *i = llista.at(int(g.unitat() * llista.size()) % llista.size());
            const double previst = Sintetic::arrodoneix(g.entre(-0.4, 4.5), 2);
            const double soroll = g.entre(-0.15, 0.2);
            const char *moment = moments[int(g.unitat() * 3) % 3];
            // The filter comes after all of the row's draws, so changing the minimum hides rows
            // without altering the ones that stay. Hidden rows are counted for the client.
            if (mida(i->capitalitzacio) < minim) {
                ++amagats;
                continue;
            }
            QJsonObject f{{QStringLiteral("simbol"), i->curt}, {QStringLiteral("nom"), i->descripcio},
                {QStringLiteral("moment"), QString::fromUtf8(moment)},
                {QStringLiteral("trimestre"),
                    QStringLiteral("T%1 %2").arg((dia.month() + 8) / 3 % 4 + 1).arg(dia.year())},
                {QStringLiteral("previst"), previst}, {QStringLiteral("capitalitzacio"), i->capitalitzacio}};
            // Strictly before today: today's companies still show only their forecast.
            if (dia < avui) {
                // The noise scales with the size of the forecast, but with at least 0.2 so that
                // forecasts near zero still move. A forecast of 2.00 with noise 0.1 gives 2.20, a
                // surprise of 10 %; one of 0.05 gives 0.05 + 0.02 = 0.07, a surprise of 40 %.
                const double bpa
                    = Sintetic::arrodoneix(previst + soroll * std::max(0.2, std::abs(previst)), 2);
                f.insert(QStringLiteral("bpa"), bpa);
                // A forecast of zero has no percentage, so the field is left out. Dividing by the
                // absolute value keeps the sign right for losses: from -0.40 to -0.36 is +10 %.
                if (previst != 0)
                    f.insert(QStringLiteral("sorpresa"),
                        Sintetic::arrodoneix((bpa - previst) / std::abs(previst) * 100, 2));
            }
            files.append(f);
        }
        dies.append(QJsonObject{{QStringLiteral("dia"), diaIso(dia)}, {QStringLiteral("files"), files},
            {QStringLiteral("amagats"), amagats}});
    }
    return dies;
}

// Same five-day layout as resultats, but without a size filter or any dependence on today. The day
// a row is listed under is its ex-day.
QJsonArray dividends(const QDate &dilluns)
{
    const auto &llista = empreses();
    QJsonArray dies;
    for (int d = 0; d < 5; ++d) {
        const QDate dia = dilluns.addDays(d);
        Sintetic g(QStringLiteral("dividends|") + diaIso(dia));
        QJsonArray files;
        const int n = 2 + int(g.unitat() * 8);
        for (int k = 0; k < n && !llista.isEmpty(); ++k) {
            const auto *i = llista.at(int(g.unitat() * llista.size()) % llista.size());
            const double import = Sintetic::arrodoneix(g.entre(0.05, 1.6), 4);
            // Paid some weeks after the ex-day.
            const QDate pagament = dia.addDays(10 + int(g.unitat() * 25));
            // The yearly amount takes the payment as one of four equal ones: 0.4125 gives 1.65.
            files.append(QJsonObject{{QStringLiteral("simbol"), i->curt},
                {QStringLiteral("nom"), i->descripcio}, {QStringLiteral("ex"), diaIso(dia)},
                {QStringLiteral("pagament"), diaIso(pagament)}, {QStringLiteral("import"), import},
                {QStringLiteral("anual"), Sintetic::arrodoneix(import * 4, 2)}});
        }
        dies.append(QJsonObject{{QStringLiteral("dia"), diaIso(dia)}, {QStringLiteral("files"), files}});
    }
    return dies;
}

QJsonArray desdoblaments(const QDate &avui)
{
    const auto &llista = empreses();
    // Keyed by the Monday of the current week, whatever week the request names.
    Sintetic g(QStringLiteral("splits|") + diaIso(avui.addDays(1 - avui.dayOfWeek())));
    const char *const proporcions[] = {"2:1", "3:1", "4:1", "10:1", "1:10", "3:2"};
    QJsonArray fora;
    for (int k = 0; k < 6 && !llista.isEmpty(); ++k) {
        const auto *i = llista.at(int(g.unitat() * llista.size()) % llista.size());
        // Braced initialisers run left to right, so the ratio takes its draw before the day does;
        // swapping the two fields would change both values.
        fora.append(QJsonObject{{QStringLiteral("simbol"), i->curt}, {QStringLiteral("nom"), i->descripcio},
            {QStringLiteral("proporcio"), QString::fromLatin1(proporcions[int(g.unitat() * 6) % 6])},
            {QStringLiteral("dia"), diaIso(avui.addDays(1 + int(g.unitat() * 40)))}});
    }
    return fora;
}

// Splits ten fixed names by index into coming (0 to 3), done (4 to 6) and registered (7 to 9)
// listings. The key is the year and month as one number, such as 202603 for March 2026. The three
// loops share one generator, so their order matters to the figures.
QJsonObject sortides(const QDate &avui)
{
    Sintetic g(QStringLiteral("opv|") + QString::number(avui.year() * 100 + avui.month()));
    const char *const noms[]
        = {"Northwind Robotics", "Lumencrest Bio", "Halvard Energy", "Quillon Pay", "Oriska Foods",
            "Tessellate AI", "Brightmoor Homes", "Caldera Mining", "Vireo Health", "Sablewing Air"};
    const char *const borses[] = {"NASDAQ Global Select", "NYSE", "NASDAQ Capital"};
    // Price and share count are drawn even when the price is to be withheld, so ambPreu doesn't
    // shift the figures of the rows after it.
    auto fila = [&](int k, const QString &dia, bool ambPreu) {
        const QString nom = QString::fromLatin1(noms[k]);
        // Two letters from the first word and two from what follows it: "Abcd Efgh" becomes
        // "ABEF".
        const QString simbol = nom.left(2).toUpper() + nom.section(QLatin1Char(' '), 1).left(2).toUpper();
        const double preu = Sintetic::arrodoneix(g.entre(8, 32), 2);
        const double accions = std::round(g.entre(3e6, 4e7));
        QJsonObject f{{QStringLiteral("simbol"), simbol}, {QStringLiteral("nom"), nom},
            {QStringLiteral("borsa"), QString::fromLatin1(borses[k % 3])},
            {QStringLiteral("preu"), ambPreu ? QString::number(preu, 'f', 2) : QString()},
            {QStringLiteral("accions"), accions}, {QStringLiteral("dia"), dia}};
        // The amount raised would give the price away, so it goes out only together with the
        // price.
        if (ambPreu)
            f.insert(QStringLiteral("import"), std::round(preu * accions));
        return f;
    };
    QJsonArray properes, fetes, registrades;
    // Falls 1, 3, 5 and 7 days after today.
    for (int k = 0; k < 4; ++k)
        properes.append(fila(k, diaIso(avui.addDays(1 + k * 2)), true));
    for (int k = 4; k < 7; ++k)
        fetes.append(fila(k, diaIso(QDate(avui.year(), avui.month(), 1).addDays(k - 4)), true));
    // Registered listings have no day yet, and the one at index 8 has no price either.
    for (int k = 7; k < 10; ++k)
        registrades.append(fila(k, QString(), k != 8));
    return QJsonObject{{QStringLiteral("properes"), properes}, {QStringLiteral("fetes"), fetes},
        {QStringLiteral("registrades"), registrades}};
}

// Answers one market view. Both numbers are checked before the view's name, so a malformed one
// gives a 400 even for the views that use neither, "splits" and "opv".
Resposta calendariMercat(const Peticio &p, const QDate &avui)
{
    const QString vista = parametreConsulta(p, QStringLiteral("v"));
    const auto s = enterConsulta(p, QStringLiteral("s"), 0);
    const auto i = enterConsulta(p, QStringLiteral("i"), 0);
    if (!s || !i)
        return Resposta::error(400, QStringLiteral("Paràmetres no vàlids"));
    // Out-of-range values are pulled in rather than refused, and the answer carries the value
    // used: s=5 is treated and sent back as 1.
    const qint64 setmana = std::clamp<qint64>(*s, -1, 1);
    const qint64 minim = std::clamp<qint64>(*i, -1, 1);
    // Qt numbers the days from Monday = 1. On a Wednesday, 1 - 3 = -2 leads back to Monday, and
    // setmana = 1 makes it +5, the Monday after.
    const QDate dilluns = avui.addDays(1 - avui.dayOfWeek() + 7 * setmana);
    QJsonObject r{{QStringLiteral("vista"), vista}, {QStringLiteral("setmana"), setmana},
        {QStringLiteral("minim"), minim}, {QStringLiteral("avui"), diaIso(avui)}};
    if (vista == QLatin1String("resultats"))
        r.insert(QStringLiteral("mercat"), resultats(dilluns, avui, minim));
    else if (vista == QLatin1String("dividends"))
        r.insert(QStringLiteral("mercat"), dividends(dilluns));
    else if (vista == QLatin1String("splits"))
        r.insert(QStringLiteral("mercat"), desdoblaments(avui));
    else if (vista == QLatin1String("opv"))
        r.insert(QStringLiteral("mercat"), sortides(avui));
    else
        return Resposta::error(400, QStringLiteral("Vista desconeguda"));
    return Resposta::json(r);
}

QByteArray pngBandera(const Bandera &b)
{
    // A new QImage of this kind starts with undefined pixels, so the stripes must cover all 30 by
    // 20 of them.
    QImage img(30, 20, QImage::Format_ARGB32);
    QPainter pintor(&img);
    for (int k = 0; k < 3; ++k) {
        const QColor c(QString::fromLatin1(b.colors[k]));
        if (b.vertical)
            pintor.fillRect(k * 10, 0, 10, 20, c);
        else
            pintor.fillRect(0, k * 20 / 3, 30, 20 - k * 20 / 3, c);
    }
    // The euro area's three stripes are one blue; a ring of twelve dots, 30 degrees apart and 6
    // pixels from the centre, goes over them.
    if (QLatin1String(b.codi) == QLatin1String("eu")) {
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(QColor(0xff, 0xcc, 0x00));
        for (int k = 0; k < 12; ++k) {
            const double a = k * 3.14159265358979 / 6;
            pintor.drawEllipse(QPointF(15 + 6 * std::cos(a), 10 + 6 * std::sin(a)), 1.1, 1.1);
        }
    }
    // Painting has to be finished before the image is encoded.
    pintor.end();
    QByteArray dades;
    QBuffer buf(&dades);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return dades;
}

} // namespace

void registraRutesCalendari(ServidorLocal &s)
{
    // Each handler that needs the alerts holds a copy of this pointer, which keeps them alive
    // after this function returns. The server is captured as a plain pointer and must outlive its
    // handlers.
    auto estat = std::make_shared<Estat>();
    ServidorLocal *servidor = &s;

    s.afegeixPantalla(QStringLiteral("calendari"), [servidor, estat](const Peticio &p) {
        const QDateTime ara = servidor->ara().toLocalTime();
        const QDate avui = ara.date();
        // Presence alone decides: an empty "v" also goes to the market views and ends there as an
        // unknown view.
        if (p.consulta.hasQueryItem(QStringLiteral("v")))
            return calendariMercat(p, avui);
        const auto s = enterConsulta(p, QStringLiteral("s"), 0);
        const auto i = enterConsulta(p, QStringLiteral("i"), 0);
        if (!s || !i)
            return Resposta::error(400, QStringLiteral("Paràmetres no vàlids"));
        // Maps the parameter onto rang: 1 or more keeps only "alta", 0 (the default) adds
        // "mitjana", and a negative value lets everything through.
        const int minimRang = *i >= 1 ? 3 : *i == 0 ? 2 : 1;
        QDate desde = avui.addDays(1 - avui.dayOfWeek() + 7 * std::clamp<qint64>(*s, -52, 52));
        QDate fins = desde.addDays(6);
        const QString textDesde = parametreConsulta(p, QStringLiteral("desde"));
        const QString textFins = parametreConsulta(p, QStringLiteral("fins"));
        // One date is enough to ask for a free range, but then both must be valid: a missing one
        // parses as an invalid date and gives a 400.
        const bool lliure = !textDesde.isEmpty() || !textFins.isEmpty();
        if (lliure) {
            desde = QDate::fromString(textDesde, Qt::ISODate);
            fins = QDate::fromString(textFins, Qt::ISODate);
            if (!desde.isValid() || !fins.isValid())
                return Resposta::error(400, QStringLiteral("Dates no vàlides"));
            // Must come before the limit below, which measures forward from desde.
            if (desde > fins)
                std::swap(desde, fins);
            // A bounded answer: at most about a quarter of a year.
            if (desde.daysTo(fins) > 92)
                fins = desde.addDays(92);
        }
        QJsonArray dies;
        // Both ends are included, so the 92-day limit allows up to 93 days. A day whose releases
        // are all filtered out is still listed, with an empty array.
        for (QDate d = desde; d <= fins; d = d.addDays(1)) {
            QJsonArray fets;
            for (const auto &v : publicacionsDelDia(d, ara))
                if (rang(v.toObject().value(QStringLiteral("importancia")).toString()) >= minimRang)
                    fets.append(v);
            dies.append(QJsonObject{{QStringLiteral("dia"), diaIso(d)}, {QStringLiteral("fets"), fets}});
        }
        // Asks the server itself for the same account's settings screen. If the body isn't a JSON
        // object, config is empty and avisos_actius below comes out false.
        const QJsonObject config = QJsonDocument::fromJson(
            servidor->respostaInterna(QStringLiteral("api/pantalla/configuracio"), p.correu).cos)
                                       .object();
        // value() rather than [], so that looking at the screen doesn't create an entry for an
        // account without alerts.
        QJsonObject r = respostaAvisos(estat->avisos.value(p.correu));
        r.remove(QStringLiteral("ok"));
        r.insert(QStringLiteral("setmana"), *s);
        r.insert(QStringLiteral("minim"), *i);
        r.insert(QStringLiteral("desde"), diaIso(desde));
        r.insert(QStringLiteral("fins"), diaIso(fins));
        r.insert(QStringLiteral("avui"), diaIso(avui));
        r.insert(QStringLiteral("dies"), dies);
        r.insert(QStringLiteral("lliure"), lliure);
        r.insert(QStringLiteral("avisos_actius"), config.value(QStringLiteral("avisos_actius")).toBool());
        r.insert(QStringLiteral("moneda"),
            QJsonObject{{QStringLiteral("codi"), QStringLiteral("EUR")},
                {QStringLiteral("simbol"), QStringLiteral("€")}});
        return Resposta::json(r);
    });

    s.afegeixRuta("POST", QStringLiteral("api/calendari-avis"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        const auto minuts = o ? enterDe(o->value(QStringLiteral("minuts"))) : std::nullopt;
        // The order matters: o is tested before teTipus dereferences it, and minuts before its
        // value is compared. Zero minutes is accepted.
        if (!o || !minuts || *minuts < 0
            || !teTipus(*o, {{"titol", QJsonValue::String}, {"moneda", QJsonValue::String}}))
            return Resposta::error(400, QStringLiteral("Avís no vàlid"));
        const QString titol = o->value(QStringLiteral("titol")).toString();
        const QString moneda = o->value(QStringLiteral("moneda")).toString();
        // A blank title is answered with a message in an ordinary JSON body, unlike the malformed
        // requests above.
        if (titol.trimmed().isEmpty())
            return Resposta::json(
                QJsonObject{{QStringLiteral("error"), QStringLiteral("Falta el nom de la publicació.")}});
        // Taken only after the checks, so a refused request adds no entry. [] creates the
        // account's list on its first alert.
        auto &llista = estat->avisos[p.correu];
        // One alert per key: posting it again changes its lead time.
        const QString k = clau(titol, moneda);
        for (auto &a : llista)
            if (clau(
                    a.value(QStringLiteral("titol")).toString(), a.value(QStringLiteral("moneda")).toString())
                == k) {
                // Changed in place: the alert keeps its id, its position and the title as first
                // written, even if the new one differs in case.
                a.insert(QStringLiteral("minuts"), *minuts);
                return Resposta::json(respostaAvisos(llista));
            }
        llista.append(QJsonObject{{QStringLiteral("id"), estat->seguent++}, {QStringLiteral("titol"), titol},
            {QStringLiteral("moneda"), moneda}, {QStringLiteral("minuts"), *minuts}});
        return Resposta::json(respostaAvisos(llista));
    });
    s.afegeixRuta(
        "POST", QStringLiteral("api/calendari-avis-treu"), Acces::Sessio, [estat](const Peticio &p) {
            const auto o = objecteDelCos(p.cos);
            const auto id = o ? enterDe(o->value(QStringLiteral("id"))) : std::nullopt;
            if (!id)
                return Resposta::error(400, QStringLiteral("Falta l'identificador"));
            auto &llista = estat->avisos[p.correu];
            // Searches only this account's list, so an id belonging to another account removes
            // nothing. An unknown id isn't an error either: the answer is the unchanged list. An
            // entry whose id can't be read never matches, since id holds a value here.
            llista.removeIf(
                [&](const QJsonObject &a) { return enterDe(a.value(QStringLiteral("id"))) == id; });
            return Resposta::json(respostaAvisos(llista));
        });

    // The flags the releases name; any other name is unknown.
    s.afegeixRuta("GET", QStringLiteral("api/imatge/banderes/*"), Acces::Sessio, [](const Peticio &p) {
        // The name must equal a table code plus ".png" exactly, case included; no file is opened.
        for (const auto &b : banderes)
            if (p.resta == QLatin1String(b.codi) + QStringLiteral(".png"))
                return Resposta{200, "image/png", pngBandera(b), {}};
        return Resposta::error(404, QStringLiteral("No trobada"));
    });

    // The same flags under the site's own picture folder, which the agenda
    // rows name by their upper-case country code ("EZ" is the euro area).
    s.afegeixRuta("GET", QStringLiteral("img/bandera/*"), Acces::Public, [](const Peticio &p) {
        if (p.resta.endsWith(QLatin1String(".png"))) {
            // "EZ.png" becomes "ez" and then "eu". Only the code may be in either case: the test
            // above wants the ending in lower case.
            QString codi = p.resta.chopped(4).toLower();
            if (codi == QLatin1String("ez"))
                codi = QStringLiteral("eu");
            for (const auto &b : banderes)
                if (codi == QLatin1String(b.codi))
                    return Resposta{200, "image/png", pngBandera(b), {}};
        }
        return Resposta::error(404, QStringLiteral("No trobada"));
    });
}
