/*
 * Serves the portfolio routes and screens as JSON, working on one shared in-memory Estat that the
 * handlers capture when registraRutesCarteres() runs. A request is checked, compte() finds or
 * creates the account, and cartera() or posicio() gives a pointer into its lists. Ledger edits go
 * through one helper that applies the change, lets reflecteix() copy the computed quantity and
 * price back into the position, and replies with llibre(). File, image, connector and wallet
 * routes only propose rows; nothing is stored until api/cartera-importa receives them. The screens
 * read the same state, so they agree with the ledgers.
 */
#include "FiscalLocal.h"
#include "Mercats.h"
#include "PantallaCarteraLocal.h"
#include "RutesComu.h"
#include "Multipart.h"
#include "Rutes.h"
#include "ServidorLocal.h"
#include "Sintetic.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <memory>

// The user's portfolios: positions, movement ledgers that add up to each
// position's quantity, the import proposals (a broker's CSV file, a
// screenshot, an exchange connector, wallets) and the welcome sheet, which
// depends on whether the account holds any position. Kept per account in
// memory; the demo account starts with one filled portfolio.

namespace {

using Moviment = FiscalLocal::Operacio;

// The members are filled by position in the braces below, so a new field has to go at the end or
// each of those initialisers must change. While `moviments` has rows, "quantity" and "avg_price"
// in `camps` are results, written by reflecteix().
struct Posicio {
    qint64 id = 0;
    QJsonObject camps; // the position as the form sent it, without "id"
    QList<Moviment> moviments; // empty: a balance written by hand, without a ledger
    // Also the default date of the opening purchase when a first operation turns a hand-written
    // balance into a ledger.
    QString creada; // yyyy-MM-dd
};

// Portfolios are stored by value inside the account, and positions by value inside the portfolio.
// A pointer from cartera() or posicio() therefore holds only until the list around it changes.
struct Cartera {
    qint64 id = 0;
    QString nom;
    QList<Posicio> posicions;
};

struct Compte {
    QList<Cartera> carteres;
    // The id of a portfolio in `carteres`, not an index, so reordering leaves it valid. It must
    // name an existing portfolio: desaPosicio() uses the lookup's result without testing it.
    // Creation, choice and deletion of portfolios keep this true.
    qint64 activa = 0;
    bool benvingudaVista = false;
    QList<qint64> connectors; // portfolios with an exchange connector (demo: none)
};

struct Estat {
    QHash<QString, Compte> comptes;
    // The one source of ids for portfolios, positions and movements of all accounts. It is
    // incremented before use, so the first id given is 101, and an id of one kind cannot match an
    // id of another.
    qint64 seguent = 100;
    // First replies of the requests that carried an Idempotency-Key, by
    // account and key: a repeat gets the same reply and changes nothing.
    QHash<QString, Resposta> repeticions;
};

// Runs `accio` once per Idempotency-Key of the account; without a key, every
// time. Only successful replies are kept, so a refused request may be retried.
template <typename F> Resposta unaVegada(Estat &e, const Peticio &p, F accio)
{
    // The header is optional: a client that sends none gets no protection against repeats, and its
    // request runs as it comes.
    const QByteArray clau = p.capcalera("Idempotency-Key");
    if (clau.isEmpty())
        return accio();
    // The path is part of the key too, so one key used on two routes counts as two requests. The
    // line breaks keep the three parts apart.
    const QString k = p.correu + QLatin1Char('\n') + p.cami + QLatin1Char('\n') + QString::fromLatin1(clau);
    if (const auto it = e.repeticions.constFind(k); it != e.repeticions.constEnd())
        return *it;
    // The action runs before anything is stored, and it may itself change the state, so the
    // earlier lookup is not reused for the insertion.
    Resposta r = accio();
    // Only the status decides what is remembered; the body is not looked at.
    if (r.estat == 200)
        e.repeticions.insert(k, r);
    return r;
}

// Sets neither fee nor exchange rate. It builds both the demo purchases and the opening purchase
// of a hand-written balance, so a change here reaches user ledgers as well.
Moviment compraDe(qint64 id, const QString &data, double q, double preu, const QString &moneda)
{
    Moviment m;
    m.id = id;
    m.data = data;
    m.tipus = QStringLiteral("compra");
    m.quantitat = q;
    m.preu = preu;
    m.moneda = moneda.isEmpty() ? QStringLiteral("EUR") : moneda;
    return m;
}

QJsonObject ok()
{
    return QJsonObject{{QStringLiteral("ok"), true}};
}

// Builds the same ten keys that desaPosicio() demands from the form, so positions from the demo,
// the import and the form can be read alike. The cost currency equals the currency, and the token
// flag and ISIN get neutral values that the import overwrites afterwards.
QJsonObject camp(const QString &platform, const QString &ticker, const QString &label, double quantity,
    double avgPrice, const QString &currency, const QString &assetType)
{
    return QJsonObject{{QStringLiteral("platform"), platform}, {QStringLiteral("ticker"), ticker},
        {QStringLiteral("label"), label}, {QStringLiteral("quantity"), quantity},
        {QStringLiteral("avg_price"), avgPrice}, {QStringLiteral("currency"), currency},
        {QStringLiteral("asset_type"), assetType}, {QStringLiteral("tokenized"), false},
        {QStringLiteral("isin"), QString()}, {QStringLiteral("cost_currency"), currency}};
}

// Each call takes the next id. Inside a braced list the calls run from left to right, so ids rise
// in the order the rows are written. The currency stays at the default of Operacio; a ledger in
// another currency has to set it afterwards.
Moviment operacio(Estat &e, const char *data, const char *tipus, double q, std::optional<double> preu,
    std::optional<double> comissio = std::nullopt, const char *nota = "")
{
    Moviment m;
    m.id = ++e.seguent;
    m.data = QString::fromLatin1(data);
    m.tipus = QString::fromLatin1(tipus);
    m.quantitat = q;
    m.preu = preu;
    m.comissio = comissio;
    m.nota = QString::fromUtf8(nota);
    return m;
}

// Declared ahead because the demo ledgers need it, while its definition depends on llibre()
// further down.
void reflecteix(Posicio &p);

// Ledgers over 2023-2025 whose tax years show every kind of row: sales with
// fees, a loss deferred by a repurchase, dividends, a split, a fund that came
// in by a transfer, a foreign sale without a rate, and a balance written by
// hand that has no ledger yet.
QList<Posicio> llibresFiscalsDemo(Estat &e)
{
    QList<Posicio> r;
    // Quantity and price are written as 0 on purpose here and in the next two positions:
    // reflecteix() fills them from the ledger at the end of this function.
    Posicio ibe{++e.seguent, camp(QStringLiteral("MyInvestor"), QStringLiteral("IBE.MC"), QStringLiteral("Iberdrola"), 0,
                                 0, QStringLiteral("EUR"), QStringLiteral("accio")),
        {}, QStringLiteral("2023-01-10")};
    // The units add up as 10 + 10 - 15 - 5 + 5 = 5, which is why the dividend rows carry 5. The
    // sale at 90 lies below both purchase prices, 100 and 120, so it is a loss whichever purchase
    // it is matched with, and the purchase at 92 follows 43 days later.
    ibe.moviments = {operacio(e, "2023-01-10", "compra", 10, 100, 5), operacio(e, "2023-06-01", "compra", 10, 120, 5),
        operacio(e, "2024-03-01", "venda", 15, 130, 5), operacio(e, "2024-09-02", "venda", 5, 90),
        operacio(e, "2024-10-15", "compra", 5, 92, {}, "recompra"), operacio(e, "2024-12-10", "dividend", 5, 2.5),
        operacio(e, "2025-06-20", "dividend", 5, 2.8)};
    Posicio fons{++e.seguent, camp(QStringLiteral("MyInvestor"), QStringLiteral("IE00B03HCZ61"),
                                  QStringLiteral("Fons indexat mundial"), 0, 0, QStringLiteral("EUR"), QStringLiteral("fons")),
        {}, QStringLiteral("2023-02-01")};
    fons.moviments = {operacio(e, "2023-02-01", "traspas_entrada", 40, 25, {}, "traspàs des d'un altre fons"),
        operacio(e, "2025-04-08", "venda", 10, 31.2)};
    Posicio nke{++e.seguent, camp(QStringLiteral("Interactive"), QStringLiteral("NKE"), QStringLiteral("Nike"), 0, 0,
                                 QStringLiteral("USD"), QStringLiteral("accio")),
        {}, QStringLiteral("2023-03-15")};
    // The split row carries 2 and has no price. The custody fee has quantity 0 and its amount, 3,
    // in the price; api/moviment accepts a zero quantity for that type alone.
    nke.moviments = {operacio(e, "2023-03-15", "compra", 10, 120, 1), operacio(e, "2024-06-10", "split", 2, {}),
        operacio(e, "2025-02-03", "venda", 8, 70, 1), operacio(e, "2025-02-03", "comissio", 0, 3, {}, "custòdia")};
    // The currency is put on all rows afterwards, because operacio() does not take one. Only the
    // purchase receives a rate.
    for (Moviment &m : nke.moviments) {
        m.moneda = QStringLiteral("USD");
        if (m.tipus == QLatin1String("compra"))
            m.canvi = 1.07; // the sale has no rate: the statement warns
    }
    Posicio ma{++e.seguent, camp(QStringLiteral("Interactive"), QStringLiteral("VOD.L"), QStringLiteral("Vodafone"), 300,
                                0.72, QStringLiteral("GBP"), QStringLiteral("accio")),
        {}, QStringLiteral("2024-05-02")};
    // The list holds copies, so the loop below has to update the elements of `r`; changing `ibe`,
    // `fons` or `nke` from here on would have no effect on the result.
    r = {ibe, fons, nke};
    for (Posicio &p : r)
        reflecteix(p);
    // Without a ledger this position keeps the 300 units at 0.72 it was written with.
    r.append(ma);
    return r;
}

// The demo account's portfolio: each position's ledger is two purchases that
// add up to its quantity at its average price.
Compte compteDemo(Estat &e)
{
    Compte c;
    // Filled as a local value and copied into the account only when complete, so additions to
    // `principal` must come before that copy.
    Cartera principal{++e.seguent, QStringLiteral("Principal"), {}};
    // Names as the market catalogue gives them.
    const auto nom = [](const char *simbol) { return Mercats::busca(QString::fromLatin1(simbol))->descripcio; };
    // The catalogue results are used without a test, here and in the lookup by symbol. The two
    // symbols and a fund in this category must therefore stay in Mercats, or building the demo
    // account fails.
    const Mercats::Instrument &fons = *Mercats::primerFons(QStringLiteral("Indexat global"));
    QList<QJsonObject> files{
        camp(QStringLiteral("Interactive"), QStringLiteral("AAPL"), nom("NASDAQ:AAPL"), 40, 171.2,
            QStringLiteral("USD"), QStringLiteral("accio")),
        camp(QStringLiteral("Interactive"), QStringLiteral("MSFT"), nom("NASDAQ:MSFT"), 15, 402.5,
            QStringLiteral("USD"), QStringLiteral("accio")),
        camp(QStringLiteral("Binance"), QStringLiteral("BTC"), QStringLiteral("Bitcoin"), 0.35, 61250,
            QStringLiteral("USD"), QStringLiteral("cripto")),
        camp(QStringLiteral("MyInvestor"), fons.isin, fons.descripcio, 120, 88.4, QStringLiteral("EUR"),
            QStringLiteral("fons")),
    };
    // These rows pass through the same loop as the four above, so they need a quantity, an average
    // price and a currency to get their two purchases.
    files.append(PantallaCarteraLocal::posicionsDemo());
    for (const auto &f : files) {
        Posicio p{++e.seguent, f, {}, QStringLiteral("2025-03-14")};
        // For the 40 AAPL at 171.2 this gives 20 units at 164.352 and 20 at 178.048; the two
        // prices add up to 342.4, and half of that is 171.2 again. That is why this loop has no
        // need of reflecteix().
        const double q = f.value(QStringLiteral("quantity")).toDouble();
        const double preu = f.value(QStringLiteral("avg_price")).toDouble();
        const QString moneda = f.value(QStringLiteral("currency")).toString();
        // Two purchases at ±4 % around the average, half the quantity each:
        // their mean price is the average.
        p.moviments.append(compraDe(++e.seguent, QStringLiteral("2025-03-14"), q / 2, preu * 0.96, moneda));
        p.moviments.append(compraDe(++e.seguent, QStringLiteral("2025-09-22"), q / 2, preu * 1.04, moneda));
        principal.posicions.append(p);
    }
    // These positions come with their own ledgers, already reflected, so they must not go through
    // the loop that adds two purchases.
    for (Posicio &p : llibresFiscalsDemo(e))
        principal.posicions.append(p);
    c.carteres.append(principal);
    // A second portfolio with no positions, so the demo also covers the empty case and has
    // something to switch to.
    c.carteres.append(Cartera{++e.seguent, QStringLiteral("Jubilació"), {}});
    c.activa = principal.id;
    return c;
}

// Finds the account or creates it on first use, even when the first request only reads. The result
// is a reference into the hash table: adding another account may move it, so handlers use it
// within one request and do not store it.
Compte &compte(Estat &e, const QString &correu)
{
    auto it = e.comptes.find(correu);
    if (it == e.comptes.end()) {
        Compte c;
        if (correu.compare(ServidorLocal::correuDemo(), Qt::CaseInsensitive) == 0) {
            // Building the demo advances the id counter but does not touch the table of accounts;
            // the insertion comes after it.
            c = compteDemo(e);
        } else {
            // A new account starts with one portfolio, already active, so that a position can be
            // saved straight away without creating or choosing one.
            c.carteres.append(Cartera{++e.seguent, QStringLiteral("Cartera"), {}});
            c.activa = c.carteres.first().id;
        }
        it = e.comptes.insert(correu, c);
    }
    return it.value();
}

// Searches only the account it is given, so an id that belongs to another account comes back as
// null, just like one that does not exist. Callers turn that into their error or fallback.
Cartera *cartera(Compte &c, qint64 id)
{
    for (auto &x : c.carteres)
        if (x.id == id)
            return &x;
    return nullptr;
}

// Looks through all portfolios of the account, not just the active one, so a position can be
// edited while another portfolio is shown. `on` is written only when the position is found.
Posicio *posicio(Compte &c, qint64 id, Cartera **on = nullptr)
{
    for (auto &x : c.carteres)
        for (auto &p : x.posicions)
            if (p.id == id) {
                if (on)
                    *on = &x;
                return &p;
            }
    return nullptr;
}

bool conte(const QList<Cartera> &llista, qint64 id)
{
    return std::any_of(llista.begin(), llista.end(), [&](const Cartera &x) { return x.id == id; });
}

// Counts over all portfolios, because the welcome sheet asks about the account and not about the
// active portfolio.
qint64 posicions(const Compte &c)
{
    qint64 n = 0;
    for (const auto &x : c.carteres)
        n += x.posicions.size();
    return n;
}

QJsonObject filaMoviment(const Moviment &m)
{
    QJsonObject o{{QStringLiteral("id"), m.id}, {QStringLiteral("data"), m.data}, {QStringLiteral("tipus"), m.tipus},
        {QStringLiteral("quantitat"), m.quantitat}, {QStringLiteral("moneda"), m.moneda},
        {QStringLiteral("nota"), m.nota}};
    // The three optional numbers are left out when unset rather than sent as 0: a missing price or
    // rate is something else than a price of zero.
    if (m.preu)
        o.insert(QStringLiteral("preu"), *m.preu);
    if (m.canvi)
        o.insert(QStringLiteral("canvi"), *m.canvi);
    if (m.comissio)
        o.insert(QStringLiteral("comissio"), *m.comissio);
    return o;
}

double arrodDiners(double v)
{
    // Rounds to cents, halves away from zero. For -0.004 the rounding gives negative zero, which
    // would be written as "-0"; the comparison on the next line treats both zeros as equal and
    // returns the plain one.
    const double r = std::round(v * 100) / 100;
    return r == 0 ? 0.0 : r;
}

// The ledger record of one position: the position in short, its operations,
// the offered types and, once it has a ledger, the statement computed from it.
QJsonObject llibre(const Posicio &p)
{
    // Rows go out in list order, which the ledger routes keep by date. The screens and
    // reflecteix() use this record too, so a renamed key here affects them all.
    QJsonArray files;
    for (const auto &m : p.moviments)
        files.append(filaMoviment(m));
    QJsonObject posicio{{QStringLiteral("id"), p.id}, {QStringLiteral("created_at"), p.creada}};
    // Only keys the position really has are copied, so the client can tell a missing field from an
    // empty one.
    for (const char *k : {"ticker", "label", "platform", "quantity", "avg_price", "currency", "cost_currency", "origen"})
        if (p.camps.contains(QLatin1String(k)))
            posicio.insert(QLatin1String(k), p.camps.value(QLatin1String(k)));
    // The offered types come from the same function that api/moviment checks against, so the form
    // cannot offer a type the route would refuse.
    QJsonObject r{{QStringLiteral("posicio"), posicio}, {QStringLiteral("moviments"), files},
        {QStringLiteral("tipus"), FiscalLocal::tipusOferts()},
        {QStringLiteral("avui"), QDate::currentDate().toString(Qt::ISODate)},
        {QStringLiteral("moneda"),
            QJsonObject{{QStringLiteral("codi"), QStringLiteral("EUR")}, {QStringLiteral("simbol"), QStringLiteral("€")}}}};
    if (!p.moviments.isEmpty()) {
        // Computed anew from the whole ledger on each call; no running totals are stored that an
        // edit or a deletion would have to correct.
        const FiscalLocal::Estat e = FiscalLocal::calcula(p.moviments);
        // The average price is 0 when nothing is held, which avoids dividing by zero after a full
        // sale. Only the euro amounts are rounded: the average price ends up in "avg_price", and a
        // unit price of 0.004 rounded to cents would become 0.
        r.insert(QStringLiteral("estat"),
            QJsonObject{{QStringLiteral("quantitat"), e.quantitat}, {QStringLiteral("cost_eur"), arrodDiners(e.costEur)},
                {QStringLiteral("preu_mitja"), e.quantitat > 0 ? e.costMoneda / e.quantitat : 0.0},
                {QStringLiteral("moneda"), p.camps.value(QStringLiteral("currency")).toString(QStringLiteral("EUR"))},
                {QStringLiteral("realitzat_eur"), arrodDiners(e.realitzatEur)},
                {QStringLiteral("dividends_eur"), arrodDiners(e.dividendsEur)},
                {QStringLiteral("comissions_eur"), arrodDiners(e.comissionsEur)}, {QStringLiteral("lots"), e.lots},
                {QStringLiteral("avisos"), e.avisos}});
    }
    return r;
}

// A position with a ledger holds what its ledger says.
void reflecteix(Posicio &p)
{
    // Keeps the figures written by hand, for which there is nothing to compute. It also applies
    // when the last movement has been deleted: the position then keeps the quantity and price it
    // last had.
    if (p.moviments.isEmpty())
        return;
    // Taken from the same record the client receives, so the stored fields cannot differ from the
    // statement shown beside them.
    const QJsonObject l = llibre(p).value(QStringLiteral("estat")).toObject();
    p.camps.insert(QStringLiteral("quantity"), l.value(QStringLiteral("quantitat")));
    p.camps.insert(QStringLiteral("avg_price"), l.value(QStringLiteral("preu_mitja")));
}

// A proposal has no id, because it is not a position yet. The image, connector and wallet routes
// share this shape, so the client can handle them in one way.
QJsonObject filaProposada(const QString &ticker, const QString &label, double quantitat, double preu,
    const QString &moneda, const QString &plataforma)
{
    return QJsonObject{{QStringLiteral("ticker"), ticker}, {QStringLiteral("name"), label},
        {QStringLiteral("quantity"), quantitat}, {QStringLiteral("avg_price"), preu},
        {QStringLiteral("currency"), moneda}, {QStringLiteral("platform"), plataforma}};
}

// The fields of one CSV line: quoted fields may hold the separator and
// doubled quotes.
QStringList campsCsv(const QString &linia, QChar sep)
{
    // Reads character by character with one flag, set while inside quotes. The line A,"b ""c"",
    // d",3 gives three fields: A, then b "c", d and then 3.
    QStringList r;
    QString camp;
    bool cometes = false;
    for (qsizetype i = 0; i < linia.size(); ++i) {
        const QChar c = linia.at(i);
        if (cometes) {
            // This test has to come before the one for a single quote; otherwise the first of two
            // quotes would close the field and the separator after it would split it. The bound
            // check lets a quote at the very end of the line count as a closing one.
            if (c == QLatin1Char('"') && i + 1 < linia.size() && linia.at(i + 1) == QLatin1Char('"')) {
                camp += c;
                // Skips the second quote of the pair, which has already been accounted for.
                ++i;
            } else if (c == QLatin1Char('"')) {
                cometes = false;
            } else {
                camp += c;
            }
        } else if (c == QLatin1Char('"')) {
            // A quote opens a quoted stretch wherever it stands, not only at the start of a field.
            cometes = true;
        } else if (c == sep) {
            // Blanks at both ends go away here, also those that stood inside the quotes.
            r.append(camp.trimmed());
            camp.clear();
        } else {
            camp += c;
        }
    }
    // The last field has no separator after it, so it is added here; n separators outside quotes
    // give n + 1 fields. If a quote is left open, the rest of the line lands in this field.
    r.append(camp.trimmed());
    return r;
}

// A number of a broker's file: "1234.56", or with ";" files the European
// "1.234,56".
std::optional<double> nombreCsv(QString t, bool europeu)
{
    t = t.trimmed();
    if (europeu) {
        // The order matters: "1.234,56" becomes "1234,56" and then "1234.56". With the comma
        // replaced first it would be "1.234.56", and removing the dots would leave 123456.
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Empty text fails the conversion, while "inf" and "nan" convert without error and are caught
    // by the second test; JSON has no way to carry them.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// A broker's CSV export: a header naming the columns (ticker or symbol,
// quantity, price, optional currency, name, ISIN and type), then one row per
// holding. A line that cannot be read whole stays in the proposal with what
// could be read, and is named in the error so that the user can fix it.
QJsonObject propostaDeCsv(const QByteArray &dades)
{
    QString text = QString::fromUtf8(dades);
    // A byte order mark left at the start would become part of the first column's name, and a file
    // that begins with "ticker" would then seem to lack that column.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Both line endings are accepted. Lines are cut before quotes are looked at, so a quoted field
    // ends with its line at the latest.
    const QStringList linies = text.split(QRegularExpression(QStringLiteral("\\r?\\n")));
    qsizetype primera = 0;
    while (primera < linies.size() && linies.at(primera).trimmed().isEmpty())
        ++primera;
    // Has to be settled before the header is read, since `primera` now points past the last line.
    // A file of blank lines counts as empty.
    if (primera == linies.size())
        return QJsonObject{{QStringLiteral("error"), QStringLiteral("El fitxer és buit.")}};
    const QString cap = linies.at(primera);
    // The header alone decides both the separator and the number style. "ticker;quantity;price"
    // has two semicolons and no comma, so it is read as European; a tie goes to the comma.
    const bool europeu = cap.count(QLatin1Char(';')) > cap.count(QLatin1Char(','));
    const QChar sep = europeu ? QLatin1Char(';') : QLatin1Char(',');
    // Lowered as a whole so that "Ticker" and "TICKER" match the names below, which must therefore
    // be written in lower case.
    const QStringList capcalera = campsCsv(cap.toLower(), sep);
    // Gives the column of the first alias found, or -1. The order of the aliases is an order of
    // preference: in a file with both "price" and "avg_price", "price" is used.
    auto columna = [&](std::initializer_list<const char *> noms) {
        for (const char *n : noms) {
            const int i = capcalera.indexOf(QLatin1String(n));
            if (i >= 0)
                return i;
        }
        return -1;
    };
    const int cTicker = columna({"ticker", "symbol", "simbol"});
    const int cQuant = columna({"quantity", "quantitat", "qty", "shares"});
    const int cPreu = columna({"price", "preu", "avg_price", "cost"});
    const int cMoneda = columna({"currency", "moneda"});
    const int cNom = columna({"name", "nom", "label", "description"});
    const int cIsin = columna({"isin"});
    const int cTipus = columna({"asset_type", "tipus", "type"});
    const int cTok = columna({"tokenized", "tokenitzat"});
    // Only these three columns are indispensable; each of the others has a default in the row
    // below. Past this point their indexes are known to be valid for the header, though not for
    // each row.
    if (cTicker < 0 || cQuant < 0 || cPreu < 0)
        return QJsonObject{{QStringLiteral("error"), QStringLiteral("No reconec les columnes d'aquest fitxer.")},
            {QStringLiteral("font"), QStringLiteral("fitxer")}};
    QJsonArray files;
    QStringList dolentes;
    for (qsizetype i = primera + 1; i < linies.size(); ++i) {
        if (linies.at(i).trimmed().isEmpty())
            continue;
        const QStringList c = campsCsv(linies.at(i), sep);
        // value() returns an empty string for an index beyond the end, so a row with too few
        // fields yields empty cells, and is reported below, instead of reading outside the list.
        const QString t = c.value(cTicker);
        const auto q = nombreCsv(c.value(cQuant), europeu);
        const auto p = nombreCsv(c.value(cPreu), europeu);
        // The defaults differ slightly: currency and type fall back to EUR and "accio" also when
        // the cell is empty, whereas the name takes the ticker only when the whole column is
        // missing.
        QJsonObject f{{QStringLiteral("ticker"), t}, {QStringLiteral("name"), cNom >= 0 ? c.value(cNom) : t},
            {QStringLiteral("currency"), cMoneda >= 0 && !c.value(cMoneda).isEmpty() ? c.value(cMoneda).toUpper()
                                                                                    : QStringLiteral("EUR")},
            {QStringLiteral("platform"), QStringLiteral("Importat")},
            {QStringLiteral("isin"), cIsin >= 0 ? c.value(cIsin) : QString()},
            {QStringLiteral("asset_type"),
                cTipus >= 0 && !c.value(cTipus).isEmpty() ? c.value(cTipus).toLower() : QStringLiteral("accio")},
            {QStringLiteral("tokenized"), cTok >= 0 && QStringList{"1", "true", "sí", "si", "yes"}.contains(c.value(cTok).toLower())}};
        // An unreadable number leaves its key out. Writing 0 instead would look like a value taken
        // from the file.
        if (q)
            f.insert(QStringLiteral("quantity"), *q);
        if (p)
            f.insert(QStringLiteral("avg_price"), *p);
        // The test is whether a number was read, not how large it is: a quantity of 0 passes here
        // and is dropped later by api/cartera-importa.
        if (t.isEmpty() || !q || !p) {
            // `i` counts from 0 over all lines, blank ones included, so i + 1 is the line number
            // the user sees in an editor.
            dolentes.append(QString::number(i + 1));
            f.insert(QStringLiteral("proposat"), true);
        }
        files.append(f);
    }
    // No small balances are filtered out of a file; the count is sent as 0 so that the reply has
    // the same keys as a connector's.
    QJsonObject r{{QStringLiteral("files"), files}, {QStringLiteral("font"), QStringLiteral("fitxer")},
        {QStringLiteral("petits"), 0}};
    if (!dolentes.isEmpty())
        r.insert(QStringLiteral("error"),
            (dolentes.size() == 1 ? QStringLiteral("No s'ha pogut llegir del tot la línia %1; revisa-la abans de desar.")
                                  : QStringLiteral("No s'han pogut llegir del tot les línies %1; revisa-les abans de desar."))
                .arg(dolentes.join(QStringLiteral(", "))));
    return r;
}

// Adds or edits a position written by hand.
Resposta desaPosicio(Estat &estat, const Peticio &p)
{
    // The type check comes first and the body is dereferenced only after it, so the lines below
    // can rely on an object with all ten fields present.
    const auto o = objecteDelCos(p.cos);
    if (!o || !teTipus(*o, {{"platform", QJsonValue::String}, {"ticker", QJsonValue::String},
                  {"label", QJsonValue::String}, {"quantity", QJsonValue::Double}, {"avg_price", QJsonValue::Double},
                  {"currency", QJsonValue::String}, {"asset_type", QJsonValue::String},
                  {"tokenized", QJsonValue::Bool}, {"isin", QJsonValue::String},
                  {"cost_currency", QJsonValue::String}}))
        return Resposta::error(400, QStringLiteral("Posició no vàlida"));
    // A blank ticker is something the user can correct, so it is answered with a message to show
    // rather than with status 400. The trimming serves this test only; the ticker is stored as
    // sent.
    if (o->value(QStringLiteral("ticker")).toString().trimmed().isEmpty())
        return Resposta::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("Falta el ticker.")}});
    Compte &c = compte(estat, p.correu);
    QJsonObject camps = *o;
    // The id lives in Posicio::id. Left among the fields, a second copy could disagree with it.
    // Keys beyond the checked ones stay as sent.
    camps.remove(QStringLiteral("id"));
    // An id means an edit, and one that is not found is an error rather than a new position.
    // Without an id the position is added below.
    if (const auto id = enterDe(o->value(QStringLiteral("id")))) {
        Posicio *existent = posicio(c, *id);
        if (!existent)
            return Resposta::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("La posició no existeix.")}});
        // All fields are replaced at once, so a key missing from the form disappears. The ledger
        // and the creation date stay as they were.
        existent->camps = camps;
        reflecteix(*existent); // a ledger keeps the last word on quantity and price
        return Resposta::json(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("id"), *id}});
    }
    // A balance written by hand: no ledger until the user opens one.
    Cartera *activa = cartera(c, c.activa);
    Posicio nova{++estat.seguent, camps, {}, QDate::currentDate().toString(Qt::ISODate)};
    // The lookup cannot be null here, because the account's active id is kept pointing at one of
    // its portfolios. Code that removes portfolios must preserve that.
    activa->posicions.append(nova);
    return Resposta::json(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("id"), nova.id}});
}

} // namespace

// To be called once per server, which must outlive the handlers: some of them keep a reference to
// `s`. A second call would build a separate state, not share the first one.
void registraRutesCarteres(ServidorLocal &s)
{
    // Each handler holds its own copy of this pointer, which keeps the state alive as long as any
    // handler exists. Nothing is written to disk, so a restart begins afresh.
    auto estat = std::make_shared<Estat>();

    s.afegeixRuta("POST", QStringLiteral("api/posicio"), Acces::Sessio, [estat](const Peticio &p) {
        // The whole operation is wrapped, so a repeated request to add a position gets back the id
        // of the first one instead of creating a second.
        return unaVegada(*estat, p, [&] { return desaPosicio(*estat, p); });
    });

    s.afegeixRuta("POST", QStringLiteral("api/posicio-esborra"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        const auto id = o ? enterDe(o->value(QStringLiteral("id"))) : std::nullopt;
        if (!id)
            return Resposta::error(400, QStringLiteral("Falta l'identificador"));
        Compte &c = compte(*estat, p.correu);
        // Ids are unique, so at most one position goes, whichever portfolio holds it. An unknown
        // id changes nothing and still gets "ok", which makes the request repeatable without an
        // Idempotency-Key.
        for (auto &x : c.carteres)
            x.posicions.removeIf([&](const Posicio &q) { return q.id == *id; });
        return Resposta::json(ok());
    });

    // The account's portfolios and the active one; the settings routes read
    // it too, so that their keys and permissions follow the same portfolios.
    s.afegeixRuta("GET", QStringLiteral("api/carteres"), Acces::Sessio, [estat](const Peticio &p) {
        const Compte &c = compte(*estat, p.correu);
        QJsonArray llista;
        for (const auto &x : c.carteres)
            llista.append(QJsonObject{{QStringLiteral("id"), x.id}, {QStringLiteral("nom"), x.nom}});
        return Resposta::json(QJsonObject{{QStringLiteral("carteres"), llista}, {QStringLiteral("activa"), c.activa}});
    });

    s.afegeixRuta("POST", QStringLiteral("api/cartera-tria"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        const auto id = o ? enterDe(o->value(QStringLiteral("id"))) : std::nullopt;
        Compte &c = compte(*estat, p.correu);
        // The choice is stored only after the id has been found in this account; this check is
        // what keeps the active id valid.
        if (!id || !cartera(c, *id))
            return Resposta::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("La cartera no existeix.")}});
        c.activa = *id;
        return Resposta::json(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("cartera_id"), *id}});
    });

    s.afegeixRuta("POST", QStringLiteral("api/cartera-nova"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        // Checks stand outside unaVegada(), so a refused name is not remembered, and the same key
        // can be sent again with a corrected one.
        if (!o || !o->value(QStringLiteral("name")).isString())
            return Resposta::error(400, QStringLiteral("Falta el nom"));
        const QString nom = o->value(QStringLiteral("name")).toString().trimmed();
        if (nom.isEmpty())
            return Resposta::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("Cal un nom.")}});
        return unaVegada(*estat, p, [&] {
            Compte &c = compte(*estat, p.correu);
            // The new portfolio does not become the active one. Its id is read back from the
            // counter for the reply, so nothing that takes an id may be put between the two
            // statements.
            c.carteres.append(Cartera{++estat->seguent, nom, {}});
            return Resposta::json(
                QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("id"), estat->seguent}});
        });
    });

    s.afegeixRuta("POST", QStringLiteral("api/cartera-reanomena"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        const auto id = o ? enterDe(o->value(QStringLiteral("id"))) : std::nullopt;
        // `id` can only be set when the body was an object, so testing it first makes the access
        // to `o` valid, here and below.
        if (!id || !o->value(QStringLiteral("name")).isString())
            return Resposta::error(400, QStringLiteral("Cos no vàlid"));
        Cartera *x = cartera(compte(*estat, p.correu), *id);
        if (!x)
            return Resposta::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("La cartera no existeix.")}});
        x->nom = o->value(QStringLiteral("name")).toString();
        return Resposta::json(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("id"), *id}});
    });

    s.afegeixRuta("POST", QStringLiteral("api/cartera-esborra"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        const auto id = o ? enterDe(o->value(QStringLiteral("id"))) : std::nullopt;
        if (!id)
            return Resposta::error(400, QStringLiteral("Falta l'identificador"));
        Compte &c = compte(*estat, p.correu);
        // The last portfolio stays: an account always has one.
        const bool esborrada = c.carteres.size() > 1 && cartera(c, *id)
            && c.carteres.removeIf([&](const Cartera &x) { return x.id == *id; }) > 0;
        // Deleting a portfolio takes its positions and ledgers with it. If it was the active one,
        // the first of the rest takes over; there is one left, since the deletion requires more
        // than one to begin with.
        if (esborrada && c.activa == *id)
            c.activa = c.carteres.first().id;
        // A refused deletion, of the last portfolio or of an unknown id, is still "ok";
        // "esborrada" tells whether anything went.
        return Resposta::json(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("esborrada"), esborrada}});
    });

    s.afegeixRuta("POST", QStringLiteral("api/carteres-ordre"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        if (!o || !o->value(QStringLiteral("ids")).isArray())
            return Resposta::error(400, QStringLiteral("Falta l'ordre"));
        Compte &c = compte(*estat, p.correu);
        // Built apart from the stored list, because `x` below points into that list, which must
        // not change until the loops are done.
        QList<Cartera> noves;
        for (const auto &v : o->value(QStringLiteral("ids")).toArray())
        {
            const auto id = enterDe(v);
            Cartera *x = id ? cartera(c, *id) : nullptr;
            // Unknown and repeated ids are skipped. With portfolios 101, 102 and 103, the list
            // [103, 103, 999] gives 103, and the second loop then adds 101 and 102. No request can
            // lose or double a portfolio this way.
            if (x && !conte(noves, x->id))
                noves.append(*x);
        }
        // Portfolios the list left out keep their place at the end.
        for (const auto &x : c.carteres)
            if (!conte(noves, x.id))
                noves.append(x);
        c.carteres = noves;
        // Replies with the order really stored, which may differ from the one requested.
        QJsonArray ids;
        for (const auto &x : c.carteres)
            ids.append(x.id);
        return Resposta::json(QJsonObject{{QStringLiteral("ids"), ids}});
    });

    // The common frame for ledger changes. `canvi` edits the position and returns an error text,
    // or nothing on success. It has to make its checks before touching the position: on an error
    // the function returns at once, without undoing anything or updating the quantity and price.
    auto accioLlibre = [estat](const QString &correu, qint64 id, auto canvi) {
        Compte &c = compte(*estat, correu);
        Posicio *pos = posicio(c, id);
        if (!pos)
            return Resposta::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("La posició no existeix.")}});
        if (const auto error = canvi(*pos))
            return Resposta::json(QJsonObject{{QStringLiteral("error"), *error}});
        reflecteix(*pos);
        return Resposta::json(llibre(*pos));
    };

    // A balance written by hand becomes one purchase on `data` of what it
    // holds at its average price.
    auto obre = [estat](Posicio &pos, const QString &data) {
        // A ledger that already has rows is left alone, so this can be called before each new
        // operation without adding the balance twice.
        if (!pos.moviments.isEmpty())
            return;
        // A position of 300 units at 0.72 GBP turns into one purchase of 300 at 0.72 GBP. With a
        // quantity of zero there is nothing to buy, and the ledger stays empty.
        const double q = pos.camps.value(QStringLiteral("quantity")).toDouble();
        if (q > 0)
            pos.moviments.append(compraDe(++estat->seguent, data, q, pos.camps.value(QStringLiteral("avg_price")).toDouble(),
                pos.camps.value(QStringLiteral("currency")).toString()));
    };

    s.afegeixRuta("POST", QStringLiteral("api/moviment"), Acces::Sessio, [estat, accioLlibre, obre](const Peticio &p) {
        return unaVegada(*estat, p, [&] {
            const auto o = objecteDelCos(p.cos);
            const auto id = o ? enterDe(o->value(QStringLiteral("posicio"))) : std::nullopt;
            // Absent and null both mean "not given"; text or any other type makes the request
            // invalid rather than being ignored.
            const auto opcionalBe = [&](const char *k) {
                const QJsonValue v = o->value(QLatin1String(k));
                return v.isUndefined() || v.isNull() || (v.isDouble() && std::isfinite(v.toDouble()));
            };
            // `!id` must stay first: it is true when the body is not an object, and the checks
            // after it dereference `o`.
            if (!id || !teTipus(*o, {{"data", QJsonValue::String}, {"tipus", QJsonValue::String},
                                   {"quantitat", QJsonValue::Double}, {"moneda", QJsonValue::String}})
                || !opcionalBe("preu") || !opcionalBe("canvi") || !opcionalBe("comissio")
                || !(o->value(QStringLiteral("nota")).isString() || o->value(QStringLiteral("nota")).isUndefined()))
                return Resposta::error(400, QStringLiteral("Moviment no vàlid"));
            Moviment m;
            // The id is taken before the values are checked, so a refused operation leaves a gap
            // in the numbering. Ids need to be unique, not consecutive.
            m.id = ++estat->seguent;
            m.data = o->value(QStringLiteral("data")).toString();
            m.tipus = o->value(QStringLiteral("tipus")).toString();
            m.quantitat = o->value(QStringLiteral("quantitat")).toDouble();
            // The counterpart of the check above: null and absent become "no value", so the
            // computation can tell them from a zero.
            const auto nombre = [&](const char *k) -> std::optional<double> {
                const QJsonValue v = o->value(QLatin1String(k));
                return v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt;
            };
            m.preu = nombre("preu");
            m.moneda = o->value(QStringLiteral("moneda")).toString().trimmed().toUpper();
            m.canvi = nombre("canvi");
            m.comissio = nombre("comissio");
            m.nota = o->value(QStringLiteral("nota")).toString();
            // All checks in this function come before the ledger is opened, so a refused operation
            // does not leave a hand-written balance converted. They run after the position has
            // been found, so an unknown position is reported first.
            return accioLlibre(p.correu, *id, [&](Posicio &pos) -> std::optional<QString> {
                if (!QDate::fromString(m.data, Qt::ISODate).isValid())
                    return QStringLiteral("La data no és vàlida.");
                if (!FiscalLocal::tipusOferts().contains(m.tipus))
                    return QStringLiteral("Aquest tipus d'operació no existeix.");
                if (m.moneda.isEmpty())
                    return QStringLiteral("Falta la divisa.");
                // A split needs a quantity above zero, and so do the other types, except
                // "comissio", which may have 0 because its amount goes in the price. Negative
                // quantities are refused for all: the type tells a sale, not the sign.
                if (m.tipus == QLatin1String("split") ? m.quantitat <= 0
                                                       : (m.quantitat < 0 || (m.tipus != QLatin1String("comissio") && m.quantitat == 0)))
                    return QStringLiteral("Revisa la quantitat.");
                // A price or a fee of 0 is allowed, an exchange rate of 0 is not. Values not given
                // pass, since each is tested only if present.
                if ((m.preu && *m.preu < 0) || (m.canvi && *m.canvi <= 0) || (m.comissio && *m.comissio < 0))
                    return QStringLiteral("Revisa el preu, el canvi i la comissió.");
                // The first operation of a balance written by hand opens its ledger
                // with the balance on the day the position was written.
                obre(pos, pos.creada.isEmpty() ? m.data : pos.creada);
                // Has to follow the opening: with a row already in the list, obre() would do
                // nothing and the earlier balance would be lost. ISO dates sort correctly as text,
                // and the stable sort keeps rows of one day in the order they were entered, so the
                // opening purchase stays ahead of an operation on its own date.
                pos.moviments.append(m);
                // The ledger lists its operations in date order.
                std::stable_sort(pos.moviments.begin(), pos.moviments.end(),
                    [](const Moviment &x, const Moviment &y) { return x.data < y.data; });
                return std::nullopt;
            });
        });
    });

    s.afegeixRuta("POST", QStringLiteral("api/moviment-esborra"), Acces::Sessio, [estat, accioLlibre](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        const auto id = o ? enterDe(o->value(QStringLiteral("id"))) : std::nullopt;
        if (!id)
            return Resposta::error(400, QStringLiteral("Falta l'identificador"));
        Compte &c = compte(*estat, p.correu);
        // The client sends only the movement's id, so its position is found by searching. The edit
        // alters the very list being walked, which is why the loop is left by the same return
        // statement and the position is passed on by id.
        for (const auto &x : c.carteres)
            for (const auto &pos : x.posicions)
                for (const auto &m : pos.moviments)
                    if (m.id == *id)
                        return accioLlibre(p.correu, pos.id, [&](Posicio &q) -> std::optional<QString> {
                            // When the last row goes, the position is a balance without a ledger
                            // again: the reply has no "estat", and quantity and price keep their
                            // last values.
                            q.moviments.removeIf([&](const Moviment &n) { return n.id == *id; });
                            return std::nullopt;
                        });
        return Resposta::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("El moviment no existeix.")}});
    });

    s.afegeixRuta("POST", QStringLiteral("api/moviment-obre"), Acces::Sessio, [estat, accioLlibre, obre](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        const auto id = o ? enterDe(o->value(QStringLiteral("posicio"))) : std::nullopt;
        const QString data = o ? o->value(QStringLiteral("data")).toString() : QString();
        if (!id || !QDate::fromString(data, Qt::ISODate).isValid())
            return Resposta::error(400, QStringLiteral("Cos no vàlid"));
        // Returns no error of its own, so a position whose ledger is already open, or whose
        // quantity is zero, simply gets its present record back.
        return accioLlibre(p.correu, *id, [&](Posicio &pos) -> std::optional<QString> {
            obre(pos, data);
            return std::nullopt;
        });
    });

    // One position's ledger (key "posicio").
    s.afegeixPantalla(QStringLiteral("moviments"), [estat](const Peticio &p) {
        bool ok = false;
        const qint64 id = p.consulta.queryItemValue(QStringLiteral("posicio")).toLongLong(&ok);
        // A missing or malformed number is treated like an unknown position, without looking the
        // account up.
        Posicio *pos = ok ? posicio(compte(*estat, p.correu), id) : nullptr;
        if (!pos)
            return Resposta::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("Aquesta posició no existeix.")}});
        return Resposta::json(llibre(*pos));
    });

    // The tax report of one year (key "a") over every ledger of the account.
    // Switch "fiscal.posicions" = N: that many synthetic ledgers over ten
    // years instead of the account's, for timing.
    s.afegeixPantalla(QStringLiteral("fiscal"), [&s, estat](const Peticio &p) {
        // Stays empty when the parameter is missing or not a number, and is handed on like that,
        // so "no year asked" remains distinct from a year 0.
        std::optional<int> any;
        bool ok = false;
        const int a = p.consulta.queryItemValue(QStringLiteral("a")).toInt(&ok);
        if (ok)
            any = a;
        QList<FiscalLocal::PosicioFiscal> posicions;
        // An unset switch or one that is not a number converts to 0, which selects the account's
        // own ledgers.
        const qint64 sintetiques = s.interruptor(QStringLiteral("fiscal.posicions")).toLongLong();
        if (sintetiques > 0) {
            posicions = FiscalLocal::posicionsSintetiques(int(sintetiques), 10, QDate::currentDate().year());
        } else {
            for (const auto &x : compte(*estat, p.correu).carteres)
                for (const auto &pos : x.posicions)
                {
                    const QString ticker = pos.camps.value(QStringLiteral("ticker")).toString();
                    const QString nom = pos.camps.value(QStringLiteral("label")).toString();
                    // Positions of all portfolios go in, also those without a ledger, whose list
                    // is empty. The label serves as the name, and the ticker replaces it when it
                    // is blank.
                    posicions.append({nom.isEmpty() ? ticker : nom, ticker, pos.moviments});
                }
        }
        return Resposta::json(FiscalLocal::informe(posicions, any, QDate::currentDate()));
    });

    s.afegeixRuta(
        "POST", QStringLiteral("api/cartera-fitxer"), Acces::Sessio,
        [](const Peticio &p) {
            // Exactly one part with this name is accepted, so first() below is known to exist. The
            // rows are only read and returned; the account is not touched.
            const auto parts = llegeixMultipart(p.capcalera("Content-Type"), p.cos);
            if (!parts || parts->size() != 1 || parts->first().camp != QLatin1String("fitxer"))
                return Resposta::error(400, QStringLiteral("Falta el fitxer"));
            return Resposta::json(propostaDeCsv(parts->first().dades));
        },
        ServidorLocal::maxCosFitxer);

    s.afegeixRuta(
        "POST", QStringLiteral("api/cartera-imatge"), Acces::Sessio,
        [](const Peticio &p) {
            const auto parts = llegeixMultipart(p.capcalera("Content-Type"), p.cos);
            if (!parts || parts->size() != 1 || parts->first().camp != QLatin1String("imatge"))
                return Resposta::error(400, QStringLiteral("Falta la imatge"));
            // An upload that arrived in the right form but without content gets a message for the
            // user instead of a 400.
            if (parts->first().dades.isEmpty())
                return Resposta::json(
                    QJsonObject{{QStringLiteral("error"), QStringLiteral("La imatge és buida.")}});
            // The stand-in reads no image: a screenshot always gives these rows.
            const QJsonArray files{filaProposada(QStringLiteral("NVDA"),
                                       Mercats::busca(QStringLiteral("NASDAQ:NVDA"))->descripcio, 12, 118.3,
                                       QStringLiteral("USD"), QStringLiteral("Captura")),
                filaProposada(QStringLiteral("SAN.MC"), Mercats::busca(QStringLiteral("BME:SAN"))->descripcio, 900,
                    4.62, QStringLiteral("EUR"), QStringLiteral("Captura"))};
            return Resposta::json(QJsonObject{{QStringLiteral("files"), files},
                {QStringLiteral("font"), QStringLiteral("captura")}, {QStringLiteral("petits"), 0}});
        },
        ServidorLocal::maxCosImatge);

    s.afegeixRuta("POST", QStringLiteral("api/connector-sincronitza"), Acces::Sessio, [&s](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        const QString ident = o ? o->value(QStringLiteral("ident")).toString() : QString();
        if (ident.isEmpty())
            return Resposta::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("Falta el connector.")}});
        // The balances straddle the account's dust threshold: the ones worth
        // less are left out and only counted.
        const QJsonObject config = QJsonDocument::fromJson(
            s.respostaInterna(QStringLiteral("api/pantalla/configuracio"), p.correu).cos).object();
        // The threshold is the account's own setting, asked from the settings screen inside the
        // server; 5 is used if the reply has none.
        const double pols = config.value(QStringLiteral("pols_eur")).toDouble(5.0);
        Sintetic r(QStringLiteral("connector:") + ident);
        struct Saldo {
            const char *ticker, *nom;
            double quantitat, preu;
        };
        // The last three prices are derived from the threshold so that both outcomes occur. With
        // 5, SOL is worth 0.05 × 240 = 12 and stays, while DOGE at 6 × 0.5 = 3 and SHIB at about 1
        // are left out. The initialisers run in the order written, so moving a row with random
        // draws changes the figures of the others.
        const Saldo saldos[] = {
            {"BTC", "Bitcoin", Sintetic::arrodoneix(r.entre(0.05, 1.5), 6), Sintetic::arrodoneix(r.entre(40000, 90000), 2)},
            {"ETH", "Ethereum", Sintetic::arrodoneix(r.entre(0.5, 12), 6), Sintetic::arrodoneix(r.entre(1800, 4200), 2)},
            {"SOL", "Solana", 0.05, Sintetic::arrodoneix(pols * 2.4 / 0.05, 2)},
            {"DOGE", "Dogecoin", 6, Sintetic::arrodoneix(pols * 0.6 / 6, 4)},
            {"SHIB", "Shiba Inu", 41000, Sintetic::arrodoneix(pols * 0.2 / 41000, 10)},
        };
        QJsonArray files;
        qint64 petits = 0;
        for (const auto &x : saldos) {
            // A balance worth exactly the threshold is kept. With a threshold of 0 the derived
            // prices are 0 as well, nothing is below it, and all five rows are returned.
            if (x.quantitat * x.preu < pols) {
                ++petits;
                continue;
            }
            files.append(filaProposada(QString::fromLatin1(x.ticker), QString::fromLatin1(x.nom), x.quantitat, x.preu,
                QStringLiteral("USD"), ident));
        }
        return Resposta::json(QJsonObject{{QStringLiteral("files"), files}, {QStringLiteral("font"), ident},
            {QStringLiteral("petits"), petits}, {QStringLiteral("llindar_pols"), pols}});
    });

    s.afegeixRuta("POST", QStringLiteral("api/moneders-sincronitza"), Acces::Sessio, [](const Peticio &) {
        // The average price is 0, which the import accepts, as it refuses only negative prices.
        const QJsonArray files{filaProposada(QStringLiteral("BTC"), QStringLiteral("Moneder fred"), 0.125, 0,
            QStringLiteral("USD"), QStringLiteral("Moneders"))};
        return Resposta::json(QJsonObject{{QStringLiteral("files"), files},
            {QStringLiteral("font"), QStringLiteral("moneders")}, {QStringLiteral("petits"), 0}});
    });

    s.afegeixRuta(
        "POST", QStringLiteral("api/cartera-importa"), Acces::Sessio,
        [estat](const Peticio &p) {
            return unaVegada(*estat, p, [&] {
                const auto o = objecteDelCos(p.cos);
                if (!o || !o->value(QStringLiteral("files")).isArray())
                    return Resposta::json(
                        QJsonObject{{QStringLiteral("error"), QStringLiteral("No hi ha files per desar.")}});
                Compte &c = compte(*estat, p.correu);
                // Without a usable portfolio id the rows go to the active one; the next test does
                // the same for an id that is not in this account. So the import does not fail over
                // its destination.
                Cartera *desti = cartera(c, enterDe(o->value(QStringLiteral("cartera"))).value_or(c.activa));
                if (!desti)
                    desti = cartera(c, c.activa);
                qint64 desades = 0;
                for (const auto &v : o->value(QStringLiteral("files")).toArray()) {
                    const QJsonObject f = v.toObject();
                    const QString ticker = f.value(QStringLiteral("ticker")).toString().trimmed();
                    // The default of -1 makes a missing or non-numeric value fail the test below.
                    // With a default of 0, a row without a price would be stored as bought for
                    // nothing.
                    const double q = f.value(QStringLiteral("quantity")).toDouble(-1);
                    const double preu = f.value(QStringLiteral("avg_price")).toDouble(-1);
                    // Such rows are passed over without an error; the client can tell from
                    // "desades" being lower than the number of rows it sent.
                    if (ticker.isEmpty() || q <= 0 || preu < 0)
                        continue;
                    const QString moneda = f.value(QStringLiteral("currency")).toString(QStringLiteral("EUR"));
                    const QString plataforma = f.value(QStringLiteral("platform")).toString(QStringLiteral("Importat"));
                    // The record is rebuilt from known keys, so anything else in the row is not
                    // stored. A missing label takes the ticker.
                    QJsonObject camps = camp(plataforma, ticker, f.value(QStringLiteral("label")).toString(ticker), q,
                        preu, moneda, f.value(QStringLiteral("asset_type")).toString(QStringLiteral("accio")));
                    camps.insert(QStringLiteral("tokenized"), f.value(QStringLiteral("tokenized")).toBool());
                    camps.insert(QStringLiteral("isin"), f.value(QStringLiteral("isin")).toString());
                    // The same holding read again (platform and ticker) is
                    // updated, not added a second time.
                    auto igual = std::find_if(desti->posicions.begin(), desti->posicions.end(), [&](const Posicio &x) {
                        // Case is ignored, so "btc" on "binance" finds "BTC" on "Binance". Only
                        // the destination portfolio is searched: the same holding in another
                        // portfolio is left as it is.
                        return x.camps.value(QStringLiteral("ticker")).toString().compare(ticker, Qt::CaseInsensitive) == 0
                            && x.camps.value(QStringLiteral("platform")).toString().compare(plataforma, Qt::CaseInsensitive)
                            == 0;
                    });
                    if (igual != desti->posicions.end()) {
                        // Only the fields are replaced; the id, the creation date and the ledger
                        // remain. If there is a ledger, the next line puts its quantity and price
                        // back over the ones just read.
                        igual->camps = camps;
                        reflecteix(*igual);
                    } else {
                        // A balance read from outside: no ledger until the user opens one.
                        desti->posicions.append(
                            Posicio{++estat->seguent, camps, {}, QDate::currentDate().toString(Qt::ISODate)});
                    }
                    // Counts rows accepted, not positions created: two rows for the same holding
                    // update one position and count as two.
                    ++desades;
                }
                return Resposta::json(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("desades"), desades}});
            });
        },
        ServidorLocal::maxCosFitxer);

    s.afegeixRuta("GET", QStringLiteral("api/benvinguda"), Acces::Sessio, [estat](const Peticio &p) {
        const Compte &c = compte(*estat, p.correu);
        return Resposta::json(
            QJsonObject{{QStringLiteral("vista"), c.benvingudaVista}, {QStringLiteral("posicions"), posicions(c)}});
    });
    // Marks the sheet as seen for the whole account. The flag only goes from false to true here,
    // so repeating the request has no effect.
    s.afegeixRuta("POST", QStringLiteral("api/benvinguda"), Acces::Sessio, [estat](const Peticio &p) {
        compte(*estat, p.correu).benvingudaVista = true;
        return Resposta::json(ok());
    });

    // The screen record of one portfolio of the account, valued at reply
    // time. Switches: "cartera.posicions" = N synthetic positions instead of
    // the account's, "cartera.operacions" = N more movements,
    // "cartera.total-text" = "1" sends the total as text, "cartera.te-clau" =
    // "1" or "0" overrides whether the account holds the screenshot key.
    auto pantallaDe = [&s, estat](const Peticio &p, qint64 id) {
        Compte &c = compte(*estat, p.correu);
        PantallaCarteraLocal::Entrada e;
        e.activa = id;
        // All portfolios are listed with their sizes, whichever one is shown, so that the screen
        // can offer the others.
        for (const auto &x : c.carteres)
            e.carteres.append({x.id, x.nom, qint64(x.posicions.size())});
        const bool demo = p.correu.compare(ServidorLocal::correuDemo(), Qt::CaseInsensitive) == 0;
        // "First" goes by the user's order, so after reordering, the demo extras move to whichever
        // portfolio now leads the list.
        const bool primera = !c.carteres.isEmpty() && id == c.carteres.first().id;
        // With an id that is not in the account the record is still built, but without positions.
        if (const Cartera *a = cartera(c, id)) {
            for (const auto &pos : a->posicions)
                e.posicions.append({pos.id, pos.camps, llibre(pos).value(QStringLiteral("moviments")).toArray()});
            // The demo's exchange accounts belong to its first portfolio.
            if (primera && demo)
                e.connectors = QJsonDocument::fromJson(s.respostaInterna(QStringLiteral("api/calaix"), p.correu).cos)
                                   .object()
                                   .value(QStringLiteral("connectors"))
                                   .toArray();
            e.operacionsDemo = primera && demo && !a->posicions.isEmpty();
        }
        // Connectors, wallets and the key as the settings of the account
        // have them (the settings follow the active portfolio).
        const QJsonObject config = QJsonDocument::fromJson(
            s.respostaInterna(QStringLiteral("api/pantalla/configuracio"), p.correu).cos).object();
        // The settings describe the active portfolio only. For any other, the connectors are
        // listed but marked as not configured, and the wallets below are left out, so that one
        // portfolio does not show the setup of another.
        for (const QJsonValue &v : config.value(QStringLiteral("connectors")).toArray())
            e.connectorsCartera.append(QJsonObject{{QStringLiteral("id"), v[QStringLiteral("id")]},
                {QStringLiteral("nom"), v[QStringLiteral("nom")]},
                {QStringLiteral("configurat"), id == c.activa && v[QStringLiteral("configurat")].toBool()}});
        if (id == c.activa)
            e.moneders = config.value(QStringLiteral("moneders")).toArray();
        // Three cases: an empty switch leaves the decision to the account's settings, "1" forces
        // true, and any other text forces false.
        const QString clau = s.interruptor(QStringLiteral("cartera.te-clau"));
        e.teClau = clau.isEmpty() ? config.value(QStringLiteral("te_clau")).toBool() : clau == QLatin1String("1");
        // Milliseconds divided by 1000 as a double: seconds since the epoch, with the fraction
        // kept.
        e.ara = double(s.ara().toMSecsSinceEpoch()) / 1000;
        e.sintetiques = s.interruptor(QStringLiteral("cartera.posicions")).toLongLong();
        e.operacionsSintetiques = s.interruptor(QStringLiteral("cartera.operacions")).toLongLong();
        e.totalText = s.interruptor(QStringLiteral("cartera.total-text")) == QLatin1String("1");
        return PantallaCarteraLocal::pantalla(e);
    };

    s.afegeixPantalla(QStringLiteral("cartera"), [estat, pantallaDe](const Peticio &p) {
        return Resposta::json(pantallaDe(p, compte(*estat, p.correu).activa));
    });

    // Every portfolio as a card, each agreeing with its own screen record.
    s.afegeixPantalla(QStringLiteral("carteres"), [estat, pantallaDe](const Peticio &p) {
        // A copy, not a reference: building each screen makes further internal requests, and the
        // loop should not depend on the stored list meanwhile.
        const Compte c = compte(*estat, p.correu);
        QJsonArray cards;
        for (const auto &x : c.carteres) {
            // Builds the full screen record for each portfolio, charts included, so the cost of
            // this request grows with their number. In return, the figures are the ones the user
            // finds on opening the card.
            const QJsonObject r = pantallaDe(p, x.id);
            QJsonObject t{{QStringLiteral("id"), x.id}, {QStringLiteral("name"), x.nom},
                {QStringLiteral("activa"), x.id == c.activa}, {QStringLiteral("n"), qint64(x.posicions.size())}};
            const QJsonArray rows = r.value(QStringLiteral("rows")).toArray();
            // A portfolio without rows gets a card without any amounts, instead of zeros that
            // would look like a valuation.
            if (!rows.isEmpty()) {
                const double total = r.value(QStringLiteral("total")).toDouble();
                double dia = 0;
                for (const QJsonValue &f : rows)
                    dia += f[QStringLiteral("dia_eur")].toDouble();
                t.insert(QStringLiteral("valor"), total);
                t.insert(QStringLiteral("dia_eur"), dia);
                // The percentage is taken over the value before today's change: with a total of
                // 1050 and a change of 50 it is 50 / 1000 × 100 = 5. If that earlier value is 0
                // the key is left out, as there is nothing to divide by.
                if (total - dia != 0)
                    t.insert(QStringLiteral("dia_pct"), dia / (total - dia) * 100);
                t.insert(QStringLiteral("pnl"), r.value(QStringLiteral("pnl")));
                if (r.contains(QStringLiteral("pnl_pct")))
                    t.insert(QStringLiteral("pnl_pct"), r.value(QStringLiteral("pnl_pct")));
                // A point every two weeks of the simulated value.
                const QJsonObject series
                    = r[QStringLiteral("grafs")][QStringLiteral("series")][QStringLiteral("valor")].toObject();
                // Takes the first series of the object, whatever its key; the test for emptiness
                // is needed because begin() may not be dereferenced then.
                const QJsonArray valors = series.isEmpty()
                    ? QJsonArray{}
                    : series.begin()->toObject().value(QStringLiteral("valors")).toArray();
                QJsonArray punts;
                // The start is chosen so that the last value is always among the points: 30 values
                // start at 29 % 14 = 1 and give 1, 15 and 29. An empty list needs its own case,
                // since (0 - 1) % 14 is -1.
                for (qsizetype k = valors.isEmpty() ? 0 : (valors.size() - 1) % 14; k < valors.size(); k += 14)
                    punts.append(valors.at(k));
                t.insert(QStringLiteral("punts"), punts);
            }
            // Only the id and the name are passed on, and the list is sent even when empty, also
            // for a portfolio without rows.
            QJsonArray exchanges;
            for (const QJsonValue &g : r.value(QStringLiteral("futurs")).toArray())
                exchanges.append(QJsonObject{{QStringLiteral("id"), g[QStringLiteral("id")]},
                    {QStringLiteral("nom"), g[QStringLiteral("nom")]}});
            t.insert(QStringLiteral("exchanges"), exchanges);
            cards.append(t);
        }
        return Resposta::json(QJsonObject{{QStringLiteral("carteres"), cards}, {QStringLiteral("cartera_id"), c.activa},
            {QStringLiteral("moneda"), QJsonObject{{QStringLiteral("codi"), QStringLiteral("EUR")},
                                           {QStringLiteral("simbol"), QStringLiteral("€")}}}});
    });
}
