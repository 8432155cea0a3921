// The security sheet's records: which broken parts fail the whole record
// and which only leave their block out, the computed texts, the free-form
// account cells, the calendar check, and a round trip through the stand-in
// (record, calendar file, peers, reading, follow).

#include "Pantalles/PantallaValor.h"
#include "Pantalles/TextosFitxaValor.h"

#include "Client/APIError.h"
#include "Client/QuorvelAPI_FitxaValor.h"
#include "Comu/IdiomaProva.h"
#include "Comu/ServidorAmbAPI.h"
#include "Mercats.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimeZone>
#include <QTest>

namespace {

// Only a decoding error becomes nullopt, which is how the tables below tell "does not decode" from
// a value. Another exception passes through and fails the test.
template <typename T> std::optional<T> llegeix(const QByteArray &json)
{
    try {
        return descodificaJson<T>(json);
    } catch (const ErrorDescodificacio &) {
        return std::nullopt;
    }
}

// The server's clock in both server tests. It is in UTC, so the reading's time comes out as
// "11/03/2026 15:00" on any machine.
const QDateTime dimecres(QDate(2026, 3, 11), QTime(15, 0), QTimeZone::utc());

// What a small RFC 5545 reader checks of a calendar file: CRLF endings,
// lines of at most 75 octets, balanced components, and the events' start
// days and titles after unfolding and unescaping.
struct Ics {
    // Stays false on every early return, where error says why; the lists then hold only what was
    // read up to that point.
    bool valid = false;
    QString error;
    QStringList dies; // DTSTART;VALUE=DATE values
    QStringList titols;
};

// Works in two passes: first the raw bytes are checked line by line and unfolded, then the whole
// lines are walked as nested components. The first problem ends the reading.
Ics llegeixIcs(const QByteArray &cos)
{
    Ics r;
    if (!cos.endsWith("\r\n")) {
        r.error = QStringLiteral("no acaba en CRLF");
        return r;
    }
    // Only the last LF is cut off, so the split gives no empty piece at the end and the last line
    // keeps its CR for the check below. The test above ensures that there is an LF to cut.
    const QList<QByteArray> linies = cos.chopped(1).split('\n');
    QStringList desplegades;
    for (QByteArray l : linies) {
        if (!l.endsWith('\r')) {
            r.error = QStringLiteral("LF sense CR");
            return r;
        }
        l.chop(1);
        // Measured on the bytes, before decoding and without the line break: an accented letter
        // takes two of the 75 octets in UTF-8.
        if (l.size() > 75) {
            r.error = QStringLiteral("línia de més de 75 octets");
            return r;
        }
        // A leading space marks a continuation: it is dropped and the rest joined to the line
        // before. On the very first line there is nothing to join, so the line stays as it is and
        // fails the check for BEGIN:VCALENDAR at the end.
        if (l.startsWith(' ') && !desplegades.isEmpty())
            desplegades.last() += QString::fromUtf8(l.mid(1));
        else
            desplegades.append(QString::fromUtf8(l));
    }
    // The stack holds the names of the open components; the two flags say what the current event
    // has shown so far.
    QStringList pila;
    bool uid = false, segell = false;
    for (const QString &l : desplegades) {
        // Split at the first colon only: "SUMMARY:A: B" gives the value "A: B". Parameters stay
        // with the name, which is why the start day is matched as "DTSTART;VALUE=DATE" and a start
        // with a time of day is not collected.
        const QString nom = l.section(QLatin1Char(':'), 0, 0);
        const QString valor = l.section(QLatin1Char(':'), 1);
        if (nom == QLatin1String("BEGIN"))
            pila.append(valor);
        else if (nom == QLatin1String("END")) {
            // The empty test comes first because takeLast needs an element. Popping while
            // comparing closes the innermost component, so BEGIN:A, BEGIN:B, END:A fails at the
            // END.
            if (pila.isEmpty() || pila.takeLast() != valor) {
                r.error = QStringLiteral("END desaparellat");
                return r;
            }
            if (valor == QLatin1String("VEVENT") && !(uid && segell)) {
                r.error = QStringLiteral("esdeveniment sense UID o DTSTAMP");
                return r;
            }
            // Cleared after the check, so one event's UID and stamp cannot count for the next.
            uid = segell = false;
        } else if (nom == QLatin1String("UID"))
            uid = true;
        else if (nom == QLatin1String("DTSTAMP"))
            segell = QRegularExpression(QStringLiteral("^\\d{8}T\\d{6}Z$")).match(valor).hasMatch();
        else if (nom == QLatin1String("DTSTART;VALUE=DATE"))
            r.dies.append(valor);
        else if (nom == QLatin1String("SUMMARY")) {
            // Undoes the escapes of a text value: backslash and n give a line break, and a
            // backslash before another character gives that character, so "a\, b" reads "a, b".
            QString t;
            for (qsizetype k = 0; k < valor.size(); ++k) {
                // The bound keeps a backslash at the very end from reading past the text; it is
                // then taken literally. The ++k below skips the escaped character, so it is not
                // seen again as a bare separator.
                if (valor.at(k) == QLatin1Char('\\') && k + 1 < valor.size()) {
                    const QChar c = valor.at(++k);
                    t += c == QLatin1Char('n') ? QLatin1Char('\n') : c;
                } else if (valor.at(k) == QLatin1Char(',') || valor.at(k) == QLatin1Char(';')) {
                    r.error = QStringLiteral("separador sense escapar al títol");
                    return r;
                } else {
                    t += valor.at(k);
                }
            }
            r.titols.append(t);
        }
    }
    // An END for each BEGIN is not enough: the first line must open the calendar. value(0) gives
    // an empty string rather than failing if there is no line. Both failures share the error text
    // below.
    r.valid = pila.isEmpty() && desplegades.value(0) == QLatin1String("BEGIN:VCALENDAR");
    if (!r.valid)
        r.error = QStringLiteral("components sense tancar");
    return r;
}

} // namespace

// Qt Test runs the slots in the order declared, and each "_data" slot fills the table for the slot
// named like it. They share m_idioma, so a slot that changes the language has to put it back for
// those that follow.
class TstFitxaValor : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
private Q_SLOTS:
    void initTestCase();
    void preuDeLesXifres_data();
    void preuDeLesXifres();
    void textos_data();
    void textos();
    void analistesDUn_data();
    void analistesDUn();
    void dividendEnUnaLinia_data();
    void dividendEnUnaLinia();
    void figuraDelFet_data();
    void figuraDelFet();
    void registreBuit();
    void registreIndulgent_data();
    void registreIndulgent();
    void fetLlegible_data();
    void fetLlegible();
    void celesDeComptes_data();
    void celesDeComptes();
    void perfil_data();
    void perfil();
    void fonsQueLaTenen_data();
    void fonsQueLaTenen();
    void comparables_data();
    void comparables();
    void calendariAcceptable_data();
    void calendariAcceptable();
    void respostesDelServidor();
    void calendariDelServidor();
};

void TstFitxaValor::initTestCase()
{
    // Catalan texts and English number formats: both fixed whatever the machine says.
    m_idioma.posa(QStringLiteral("ca"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Which price and day change the price card shows: a regular-session tick
// wins; otherwise the day quote, then the fundamentals.
void TstFitxaValor::preuDeLesXifres_data()
{
    QTest::addColumn<QByteArray>("registre");
    QTest::addColumn<int>("sessio"); // -1: no tick
    QTest::addColumn<double>("preuTic");
    QTest::addColumn<double>("canviTic");
    QTest::addColumn<double>("preu"); // NaN: none
    QTest::addColumn<double>("pct"); // NaN: no change
    // The columns are plain doubles, so NaN stands for "no value"; preuDeLesXifres turns it into a
    // check that the optional is empty.
    const double cap = std::numeric_limits<double>::quiet_NaN();
    // The two sources hold different prices, 90 and 100, so the result shows which one was used.
    const QByteArray dia = R"({"d": {"preu": 90}, "dia": {"preu": 100, "canvi": 2, "diferencia": 1.96}})";
    QTest::newRow("regular tick") << dia << int(SessioTic::regular) << 101.5 << 1.5 << 101.5 << 1.5;
    // Outside the regular session the tick is passed over whole, both its price and its change.
    QTest::newRow("after-hours tick") << dia << int(SessioTic::post) << 101.5 << 1.5 << 100.0 << 2.0;
    // A tick price of 0 is still shown as the price, but its change of 1.5 gives way to the day's
    // 2.
    QTest::newRow("tick without a change: the day's") << dia << int(SessioTic::regular) << 0.0 << 1.5 << 0.0 << 2.0;
    QTest::newRow("no tick") << dia << -1 << 0.0 << 0.0 << 100.0 << 2.0;
    QTest::newRow("fundamentals only") << QByteArray(R"({"d": {"preu": 90}})") << -1 << 0.0 << 0.0 << 90.0 << cap;
    // Without a price the day quote is not used at all: its change of 1 is dropped too, rather
    // than set beside the fundamentals' price.
    QTest::newRow("day quote without price") << QByteArray(R"({"d": {"preu": 90}, "dia": {"canvi": 1}})") << -1
                                             << 0.0 << 0.0 << 90.0 << cap;
    QTest::newRow("no price at all") << QByteArray("{}") << -1 << 0.0 << 0.0 << cap << cap;
}

void TstFitxaValor::preuDeLesXifres()
{
    QFETCH(QByteArray, registre);
    QFETCH(int, sessio);
    QFETCH(double, preuTic);
    QFETCH(double, canviTic);
    QFETCH(double, preu);
    QFETCH(double, pct);
    const auto p = llegeix<PantallaValor>(registre);
    QVERIFY(p);
    Tic tic;
    tic.simbol = QStringLiteral("X");
    tic.preu = preuTic;
    tic.canvi = canviTic;
    // -1 is no session, so it is never cast; the tick is then withheld by passing nullptr below.
    if (sessio >= 0)
        tic.sessio = SessioTic(sessio);
    const TextosValor::PreuKpi r = TextosValor::preu(*p, sessio >= 0 ? &tic : nullptr);
    // Presence is compared before the value, because an empty optional cannot be read and NaN
    // never equals itself.
    QCOMPARE(bool(r.preu), !std::isnan(preu));
    if (r.preu)
        QCOMPARE(*r.preu, preu);
    QCOMPARE(bool(r.variacio), !std::isnan(pct));
    if (r.variacio)
        QCOMPARE(r.variacio->pct, pct);
}

// The small texts of the sheet, each against what a reader must see.
void TstFitxaValor::textos_data()
{
    QTest::addColumn<QString>("obtingut");
    QTest::addColumn<QString>("esperat");
    using namespace TextosValor;
    // Just under a million the number is written out with its grouping; from 1e6 on it turns into
    // whole millions.
    QTest::newRow("gros below a million") << gros(999999) << "999,999";
    QTest::newRow("gros of a million") << gros(1e6) << "1 M";
    QTest::newRow("gros in millions") << gros(1234567890) << "1,235 M";
    // The size is judged without the sign, and -2.6 million rounds to 3. The sign is the
    // typographic minus U+2212, not the hyphen of the keyboard.
    QTest::newRow("gros negative") << gros(-2.6e6) << "\u22123 M";
    QTest::newRow("gros absent") << gros(std::nullopt) << "—";
    QTest::newRow("date") << dataSencera(QStringLiteral("2024-03-15")) << "15/03/2024";
    // Only the day part is used and turned round. Texts without a full year-month-day, as in the
    // next two rows, come back unchanged.
    QTest::newRow("date and time") << dataSencera(QStringLiteral("2024-03-15T10:00:00Z")) << "15/03/2024";
    QTest::newRow("date already turned") << dataSencera(QStringLiteral("15/03/2024")) << "15/03/2024";
    QTest::newRow("year and month") << dataSencera(QStringLiteral("2024-03")) << "2024-03";
    QTest::newRow("web with scheme") << webVisible(QStringLiteral("https://www.example.com/ir")) << "www.example.com/ir";
    QTest::newRow("web plain") << webVisible(QStringLiteral("http://a.example")) << "a.example";
    QTest::newRow("calendar name") << nomCalendari(QStringLiteral("BRK.B")) << "BRK.B.ics";
    // Slashes and blanks are dropped while dots and letters stay, so the result can no longer name
    // a folder. The next row shows that a name left with only dots is replaced by "valor".
    QTest::newRow("calendar name with a path") << nomCalendari(QStringLiteral("../../etc/x y")) << "....etcxy.ics";
    QTest::newRow("calendar name of dots") << nomCalendari(QStringLiteral("/..")) << "valor.ics";
    QTest::newRow("calendar name empty") << nomCalendari(QString()) << "valor.ics";
    // One quarter is edited from row to row, and each row uses it as it stands at that line;
    // moving a row changes what it tests.
    TrimestreResultats q;
    q.dia = QStringLiteral("2025-07-30");
    q.trimestre = QStringLiteral("May 2025");
    // The month named in the quarter wins over the date: May gives 5/25 although the day is in
    // July. "Q2 2025" names no month, so the next row takes 7/25 from the day.
    QTest::newRow("quarter from its month") << etiquetaTrimestre(q) << "5/25";
    q.trimestre = QStringLiteral("Q2 2025");
    QTest::newRow("quarter from its date") << etiquetaTrimestre(q) << "7/25";
    q.trimestre.reset();
    // A day without dashes cannot be split into month and year, so it is shown as it came.
    q.dia = QStringLiteral("20250730");
    QTest::newRow("quarter without dashes") << etiquetaTrimestre(q) << "20250730";
    QTest::newRow("day and month") << diaMes(QStringLiteral("2024-03-28")) << "28/03";
    q.bpa = 1.5;
    q.previst = 1.4;
    q.quan = QStringLiteral("ahir");
    // The estimate is there but the surprise is not, so a dash takes its place. Once the estimate
    // goes too, in the next row, the whole comparison disappears, and a missing "quan" reads as
    // "avui".
    QTest::newRow("banner without surprise") << fraseFranja(q, QStringLiteral("Apple"))
                                             << "Apple ha presentat resultats ahir: BPA 1.50 vs 1.40 estimat, —.";
    q.previst.reset();
    q.quan.reset();
    QTest::newRow("banner without estimate") << fraseFranja(q, QStringLiteral("Apple"))
                                             << "Apple ha presentat resultats avui: BPA 1.50.";
    // The lowest target and the rating are left unset on purpose: the first shows as a dash, the
    // second leaves its sentence out. The margin of 8.04 is shown with a sign and one decimal,
    // +8.0.
    DadesValor d;
    d.analistes = 12;
    d.divisa = QStringLiteral("USD");
    d.margeObjectiu = 8.04;
    d.objectiuAlt = 250;
    QTest::newRow("analysts without rating or low")
        << analistes(d, 210.5)
        << "12 analistes donen un preu objectiu mitjà de 210.50 USD, que és un +8.0 % respecte del preu d'ara. El més "
           "optimista diu 250.00 USD i el més prudent —.";
    d.consell = QStringLiteral("compra");
    // Only the ending is of interest, so the check is folded into "sí" or "no" to fit the table's
    // two text columns.
    QTest::newRow("analysts with rating")
        << QString(analistes(d, 210.5).endsWith(QStringLiteral("prudent —. De mitjana el classifiquen com a «compra».")) ? "sí" : "no")
        << "sí";
}

void TstFitxaValor::textos()
{
    QFETCH(QString, obtingut);
    QFETCH(QString, esperat);
    QCOMPARE(obtingut, esperat);
}

// One analyst takes the singular verb, in either language.
void TstFitxaValor::analistesDUn_data()
{
    QTest::addColumn<QString>("idioma");
    QTest::addColumn<double>("analistes");
    QTest::addColumn<QString>("inici");
    QTest::newRow("un en català") << "ca" << 1.0
                                  << "1 analista dona un preu objectiu mitjà de 210.50 USD, que és";
    QTest::newRow("dos en català") << "ca" << 2.0
                                   << "2 analistes donen un preu objectiu mitjà de 210.50 USD, que és";
    QTest::newRow("one in English") << "en" << 1.0 << "1 analyst gives a mean price target of 210.50 USD, ";
    QTest::newRow("twelve in English")
        << "en" << 12.0 << "12 analysts give a mean price target of 210.50 USD, ";
}

void TstFitxaValor::analistesDUn()
{
    QFETCH(QString, idioma);
    QFETCH(double, analistes);
    QFETCH(QString, inici);
    DadesValor d;
    d.analistes = analistes;
    d.divisa = QStringLiteral("USD");
    m_idioma.posa(idioma);
    const QString text = TextosValor::analistes(d, 210.5);
    // Put back before the check: a failing QVERIFY2 returns at once and would leave the later
    // slots in the wrong language.
    m_idioma.posa(QStringLiteral("ca"));
    QVERIFY2(text.startsWith(inici), qPrintable(text));
}

void TstFitxaValor::dividendEnUnaLinia_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("divisa");
    QTest::addColumn<bool>("proper");
    QTest::addColumn<QString>("text");
    // Amounts show from two to four decimals: 0.8512 stays, 2 becomes 2.00 and 0.123456 is rounded
    // to 0.1235. The flag chooses between "pagat el" for the last dividend and "es paga el" for
    // the next.
    QTest::newRow("last, complete") << QByteArray(R"({"import": 0.8512, "ex": "2024-03-15", "pagament": "2024-04-02"})")
                                    << "USD" << false << "0.8512 USD · data ex 15/03/2024 · pagat el 02/04/2024";
    // Missing parts leave no separator behind.
    QTest::newRow("next, ex only") << QByteArray(R"({"ex": "2024-05-10"})") << "" << true << "data ex 10/05/2024";
    // The empty currency leaves its space in place, hence the two blanks before the dot.
    QTest::newRow("next with amount: no currency") << QByteArray(R"({"import": 2, "pagament": "2024-06-01"})") << ""
                                                   << true << "2.00  · es paga el 01/06/2024";
    QTest::newRow("four decimals at most") << QByteArray(R"({"import": 0.123456})") << "EUR" << false << "0.1235 EUR";
    QTest::newRow("nothing") << QByteArray("{}") << "EUR" << false << "";
}

void TstFitxaValor::dividendEnUnaLinia()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, divisa);
    QFETCH(bool, proper);
    const auto d = llegeix<DataDividend>(json);
    QVERIFY(d);
    QTEST(TextosValor::dataDividend(*d, divisa, proper), "text");
}

void TstFitxaValor::figuraDelFet_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("nombre"); // NaN: none
    QTest::addColumn<bool>("tenue");
    const double cap = std::numeric_limits<double>::quiet_NaN();
    // Ends in a comma: each row closes the object with its own fields.
    const QByteArray base = R"("ticker": "A", "dia": "2026-04-01", )";
    // The text is rounded to 1.23, while the number keeps 1.234.
    QTest::newRow("earnings with eps") << QByteArray("{" + base + R"("mena": "resultat", "bpa": 1.234})")
                                       << "s'esperen 1.23 per acció" << 1.234 << false;
    // An eps of 0 is not taken as an estimate. The event then follows the rule for amounts, and
    // having none it gives a dash, no number and the dim style.
    QTest::newRow("earnings with zero eps: amount rule") << QByteArray("{" + base + R"("mena": "resultat", "bpa": 0})")
                                                         << "—" << cap << true;
    QTest::newRow("dividend") << QByteArray("{" + base + R"("mena": "dividend", "import": 0.5, "divisa": "USD"})")
                              << "0.50 USD" << 0.5 << false;
    // A zero amount looks the same as a missing one but keeps its number, 0, so it can still be
    // placed among the others.
    QTest::newRow("amount zero sorts as zero") << QByteArray("{" + base + R"("mena": "dividend", "import": 0})") << "—"
                                               << 0.0 << true;
}

void TstFitxaValor::figuraDelFet()
{
    QFETCH(QByteArray, json);
    QFETCH(double, nombre);
    const auto f = llegeix<FetAgenda>(json);
    QVERIFY(f);
    const TextosValor::FiguraFet r = TextosValor::figura(*f);
    QTEST(r.text, "text");
    QTEST(r.tenue, "tenue");
    // Checked for presence first, as the optional is only read when it holds a number.
    QCOMPARE(bool(r.nombre), !std::isnan(nombre));
    if (r.nombre)
        QCOMPARE(*r.nombre, nombre);
}

// A record with no keys is a valid one: blocks are empty, lists have no items, flags are false,
// and the currency falls to EUR with a factor of 1, which leaves amounts unchanged.
void TstFitxaValor::registreBuit()
{
    const auto p = llegeix<PantallaValor>("{}");
    QVERIFY(p);
    QVERIFY(!p->redirigeix && !p->error && !p->teu && !p->graficCru && !p->cripto && !p->dia);
    QVERIFY(!p->lectura && !p->perfil && !p->fonsQueLaTenen && !p->dividend);
    QVERIFY(p->t.isEmpty() && p->nom.isEmpty() && p->propers.isEmpty() && p->menesAgenda.isEmpty());
    QVERIFY(!p->seguit && !p->lecturaPot);
    QCOMPARE(p->d, DadesValor{});
    QVERIFY(!p->d.teError());
    QCOMPARE(p->moneda.codi, QStringLiteral("EUR"));
    QCOMPARE(p->moneda.simbol, QStringLiteral("€"));
    QCOMPARE(p->moneda.factor, std::optional<double>(1.0));
}

// Each row: a record's JSON and what comes of it. "fails" means the whole
// record does not decode; the other columns name the blocks that survive.
void TstFitxaValor::registreIndulgent_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("decodifica");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<bool>("teu");
    QTest::addColumn<bool>("dividend");
    QTest::addColumn<bool>("perfil");
    QTest::addColumn<bool>("fons");
    QTest::addColumn<bool>("lectura");
    QTest::addColumn<bool>("lecturaPot");
    QTest::addColumn<int>("propers");

    // The members of a complete dividend without the outer braces, which the row that uses them
    // adds.
    const QByteArray div = R"("anys_pujant": 3, "almenys": false, "frequencia": "trimestral", "ultim": {"ex": "2025-01-02"})";
    // A missing name is taken from the ticker. The next row shows that a name sent empty is
    // respected, so missing and empty must not be merged.
    QTest::newRow("t without nom") << QByteArray(R"({"t": "AAPL"})") << true << "AAPL" << false << false << false
                                   << false << false << false << 0;
    QTest::newRow("empty nom stays") << QByteArray(R"({"t": "AAPL", "nom": ""})") << true << "" << false << false
                                     << false << false << false << false << 0;
    QTest::newRow("holding without quantity") << QByteArray(R"({"teu": {"valor": 10, "cost": 8}})") << true << ""
                                              << false << false << false << false << false << false << 0;
    // Null counts as missing: both leave the holding out. A quantity of 0 is a value, and keeps
    // it.
    QTest::newRow("holding with null quantity") << QByteArray(R"({"teu": {"quantitat": null, "valor": 1}})") << true
                                                << "" << false << false << false << false << false << false << 0;
    QTest::newRow("holding of zero stays") << QByteArray(R"({"teu": {"quantitat": 0}})") << true << "" << true
                                           << false << false << false << false << false << 0;
    // The holding forgives a missing quantity but not a wrong type, which takes the whole record
    // down. The dividend further on is softer: there a wrong type costs only its own block.
    QTest::newRow("holding with a text value fails")
        << QByteArray(R"({"teu": {"quantitat": 1, "valor": "10"}})") << false << "" << false << false << false
        << false << false << false << 0;
    QTest::newRow("dividend") << QByteArray("{\"dividend\": {" + div + "}}") << true << "" << false << true << false
                              << false << false << false << 0;
    QTest::newRow("dividend with a text count") << QByteArray(R"({"dividend": {"anys_pujant": "3", "almenys": false, "frequencia": "x", "ultim": {}}})")
                                                << true << "" << false << false << false << false << false << false
                                                << 0;
    QTest::newRow("dividend without last") << QByteArray(R"({"dividend": {"anys_pujant": 3, "almenys": false, "frequencia": "x"}})")
                                           << true << "" << false << false << false << false << false << false << 0;
    QTest::newRow("dividend without frequency")
        << QByteArray(R"({"dividend": {"anys_pujant": 3, "almenys": false, "ultim": {}}})") << true << "" << false
        << false << false << false << false << false << 0;
    // A profile needs at least one horizon to be kept, and every horizon its percentage; otherwise
    // the block is left out and the record still decodes.
    QTest::newRow("profile with empty horizons") << QByteArray(R"({"perfil": {"terminis": []}})") << true << ""
                                                 << false << false << false << false << false << false << 0;
    QTest::newRow("profile") << QByteArray(R"({"perfil": {"terminis": [{"clau": "1 any", "pct": 4}]}})") << true
                             << "" << false << false << true << false << false << false << 0;
    QTest::newRow("profile horizon without pct")
        << QByteArray(R"({"perfil": {"terminis": [{"clau": "1 any"}]}})") << true << "" << false << false << false
        << false << false << false << 0;
    // The total of 40 does not save the block: without rows there is nothing to show.
    QTest::newRow("funds with empty rows") << QByteArray(R"({"fons_que_la_tenen": {"files": [], "n": 40}})") << true
                                           << "" << false << false << false << false << false << false << 0;
    // A reading without its time is dropped, although its text is there.
    QTest::newRow("reading without fet") << QByteArray(R"({"lectura": {"paragrafs": ["a"]}})") << true << ""
                                         << false << false << false << false << false << false << 0;
    QTest::newRow("reading") << QByteArray(R"({"lectura": {"paragrafs": ["a"], "fet": "2026-03-11T10:00"}})")
                             << true << "" << false << false << false << false << true << false << 0;
    // Text in this flag reads as false, while the same mistake in "seguit" fails the record. The
    // two flags are decoded by different rules.
    QTest::newRow("reading flag as text") << QByteArray(R"({"lectura_pot": "sí"})") << true << "" << false << false
                                          << false << false << false << false << 0;
    QTest::newRow("reading flag") << QByteArray(R"({"lectura_pot": true})") << true << "" << false << false << false
                                  << false << false << true << 0;
    QTest::newRow("followed as text fails") << QByteArray(R"({"seguit": "sí"})") << false << "" << false << false
                                            << false << false << false << false << 0;
    // The second event has no "mena". It goes alone and the good one stays; a value that is not a
    // list at all, as in the row after the next, fails the record.
    QTest::newRow("events: a bad one dropped")
        << QByteArray(R"({"propers": [{"ticker": "A", "mena": "resultat", "dia": "2026-04-01"}, {"ticker": "A", "dia": "2026-04-02"}]})")
        << true << "" << false << false << false << false << false << false << 1;
    // The list as a whole is strict even though its items are not.
    QTest::newRow("events not a list fails") << QByteArray(R"({"propers": {}})") << false << "" << false << false
                                             << false << false << false << false << 0;
    // The fundamentals, the currency and the chart series are strict blocks: one wrong or missing
    // member, in this row and the ones that follow, fails the whole record.
    QTest::newRow("fundamental of the wrong type fails") << QByteArray(R"({"d": {"per": "12"}})") << false << ""
                                                         << false << false << false << false << false << false << 0;
    QTest::newRow("accounts not objects fail") << QByteArray(R"({"d": {"compte": [1, 2]}})") << false << "" << false
                                               << false << false << false << false << false << 0;
    QTest::newRow("currency without symbol fails") << QByteArray(R"({"moneda": {"codi": "USD"}})") << false << ""
                                                   << false << false << false << false << false << false << 0;
    QTest::newRow("series with one list fails") << QByteArray(R"({"grafic_cru": {"dates": []}})") << false << ""
                                                << false << false << false << false << false << false << 0;
    // A broken day quote or crypto block does not stop the decoding, so the sheet can still fall
    // back on the fundamentals.
    QTest::newRow("broken day quote ignored") << QByteArray(R"({"dia": {"preu": "x"}, "cripto": 5})") << true << ""
                                              << false << false << false << false << false << false << 0;
}

void TstFitxaValor::registreIndulgent()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, decodifica);
    const auto p = llegeix<PantallaValor>(json);
    // Rows that must fail end here; their remaining columns are fillers, since there is no record
    // to compare them with.
    QCOMPARE(bool(p), decodifica);
    if (!p)
        return;
    QTEST(p->nom, "nom");
    QTEST(bool(p->teu), "teu");
    QTEST(bool(p->dividend), "dividend");
    QTEST(bool(p->perfil), "perfil");
    QTEST(bool(p->fonsQueLaTenen), "fons");
    QTEST(bool(p->lectura), "lectura");
    QTEST(p->lecturaPot, "lecturaPot");
    QTEST(int(p->propers.size()), "propers");
}

// The text is cut by position and not parsed: day, month, year and time are taken from fixed
// places, and seconds are left off. Sixteen characters are the least that reach the minutes;
// anything shorter gives an empty text.
void TstFitxaValor::fetLlegible_data()
{
    QTest::addColumn<QString>("fet");
    QTest::addColumn<QString>("llegible");
    QTest::newRow("ISO date and time") << "2024-05-03T14:30:00"
                                       << "03/05/2024 14:30";
    QTest::newRow("exactly 16") << "2024-05-03T14:30"
                                << "03/05/2024 14:30";
    QTest::newRow("15 characters") << "2024-05-03T14:3" << QString();
    QTest::newRow("bare date") << "2024-05-03" << QString();
    // The separators are not looked at, and the five characters of the time are copied as they
    // are, so the "h" survives.
    QTest::newRow("other separators, same positions") << "2024/05/03 14h30Z"
                                                      << "03/05/2024 14h30";
}

void TstFitxaValor::fetLlegible()
{
    QFETCH(QString, fet);
    // The slot has the same name as the free function and would hide it without the leading
    // colons. The reading has no paragraphs because only its time matters here.
    QTEST(::fetLlegible(LecturaValor{{}, fet}), "llegible");
}

void TstFitxaValor::celesDeComptes_data()
{
    QTest::addColumn<QByteArray>("json"); // one cell, inside a list
    QTest::addColumn<QString>("text"); // "<cap>" for absent
    QTest::addColumn<double>("nombre"); // NaN for absent
    const double cap = std::numeric_limits<double>::quiet_NaN();
    // A number gives both a text and a number, a string only its text, and other kinds of value
    // give neither.
    QTest::newRow("1.5") << QByteArray("[1.5]") << "1.5" << 1.5;
    QTest::newRow("whole number") << QByteArray("[2]") << "2" << 2.0;
    // The text is rounded, here to 0.12345679, while the number keeps all its digits.
    QTest::newRow("many decimals") << QByteArray("[0.123456789]") << "0.12345679" << 0.123456789;
    // Digits inside quotes are not turned into a number, so a year sent as text stays a label.
    QTest::newRow("text of digits") << QByteArray(R"(["2024"])") << "2024" << cap;
    QTest::newRow("boolean") << QByteArray("[true]") << "<cap>" << cap;
    QTest::newRow("null") << QByteArray("[null]") << "<cap>" << cap;
    QTest::newRow("list") << QByteArray("[[1]]") << "<cap>" << cap;
}

void TstFitxaValor::celesDeComptes()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, text);
    QFETCH(double, nombre);
    // The cell is wrapped in a list so that the JSON has a root a QJsonDocument can hold; it is
    // then taken out again.
    const AnyCodableValue v = AnyCodableValue::deJson(QJsonDocument::fromJson(json).array().at(0));
    QCOMPARE(textCompte(v).value_or(QStringLiteral("<cap>")), text);
    const auto n = nombreCompte(v);
    QCOMPARE(bool(n), !std::isnan(nombre));
    if (n)
        QCOMPARE(*n, nombre);
}

void TstFitxaValor::perfil_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("decodifica");
    QTest::addColumn<bool>("anys");
    QTest::addColumn<bool>("caigudes");
    QTest::addColumn<bool>("pitjor");
    const QByteArray anys = R"("anys": {"mitjana": 7, "millor": {"any": 2021, "pct": 30}, "pitjor": {"any": 2022, "pct": -20}, "positius": 3, "n": 4})";
    // Left without its closing brace so that a row can add "pitjor" inside it; those rows close
    // both objects with "}}".
    const QByteArray caigudes = R"("caigudes": {"ara": -3, "maxim": 200, "maxim_dia": "2025-01-02", "dies_sota_max": 40)";
    QTest::newRow("only horizons") << QByteArray(R"({"terminis": [{"clau": "1 any", "pct": 4}]})") << true << false
                                   << false << false;
    QTest::newRow("full") << QByteArray("{" + anys + "," + caigudes
                                 + R"(, "pitjor": {"pct": -30, "pic": "2022-01-01", "fons": "2022-10-01"}}})")
                          << true << true << true << true;
    // A year block with one member missing is dropped whole, but the profile around it still
    // decodes.
    QTest::newRow("years without positius") << QByteArray(R"({"anys": {"mitjana": 7, "millor": {"any": 2021, "pct": 30}, "pitjor": {"any": 2022, "pct": -20}, "n": 4}})")
                                            << true << false << false << false;
    QTest::newRow("drawdowns without days below") << QByteArray(R"({"caigudes": {"ara": -3, "maxim": 200, "maxim_dia": "x"}})")
                                                  << true << false << false << false;
    // Null means there is no worst drawdown and the block stays. One that is present but
    // incomplete, in the next row, takes the whole drawdown block with it.
    QTest::newRow("null worst drawdown") << QByteArray("{" + caigudes + R"(, "pitjor": null}})") << true << false
                                         << true << false;
    QTest::newRow("worst drawdown without trough")
        << QByteArray("{" + caigudes + R"(, "pitjor": {"pct": -30, "pic": "2022-01-01"}}})") << true << false << false
        << false;
    // Decoded by itself the profile fails. Inside a full record the same error only leaves the
    // block out, as registreIndulgent_data shows: the leniency belongs to the record, not to this
    // type.
    QTest::newRow("horizon without pct fails") << QByteArray(R"({"terminis": [{"clau": "1 any"}]})") << false << false
                                               << false << false;
    QTest::newRow("dividends flag as text fails") << QByteArray(R"({"amb_dividends": "no"})") << false << false
                                                  << false << false;
}

void TstFitxaValor::perfil()
{
    QFETCH(QByteArray, json);
    const auto p = llegeix<PerfilValor>(json);
    QTEST(bool(p), "decodifica");
    if (!p)
        return;
    QTEST(bool(p->anys), "anys");
    QTEST(bool(p->caigudes), "caigudes");
    QTEST(bool(p->caigudes && p->caigudes->pitjor), "pitjor");
    // Defaults when the keys are not sent: no start day, and dividends not counted in.
    if (!json.contains("des_de"))
        QVERIFY(p->desDe.isEmpty() && !p->ambDividends);
}

void TstFitxaValor::fonsQueLaTenen_data()
{
    QTest::addColumn<QByteArray>("n"); // the "n" member, or empty
    QTest::addColumn<int>("files");
    QTest::addColumn<qint64>("total");
    // Three rows are sent and the one without a weight is dropped. With no "n" the total counts
    // the two kept, not the three received; a total that is sent is taken as it is.
    QTest::newRow("no n: the rows kept") << QByteArray() << 2 << qint64(2);
    QTest::newRow("n above the rows") << QByteArray(R"(, "n": 40)") << 2 << qint64(40);
}

void TstFitxaValor::fonsQueLaTenen()
{
    QFETCH(QByteArray, n);
    const QByteArray fila = R"({"isin": "ES1", "nom": "F", "gestora": "G", "pes": 2.5, "valor": 1e6, "divisa": "EUR", "periode": "202406"})";
    const QByteArray sensePes = R"({"isin": "ES2", "nom": "F", "gestora": "G", "valor": 1e6, "divisa": "EUR", "periode": "202406"})";
    // The bad row sits between two good ones, so decoding has to go on after it.
    const auto f = llegeix<FonsQueLaTenen>("{\"files\": [" + fila + "," + sensePes + "," + fila + "]" + n + "}");
    QVERIFY(f);
    QTEST(int(f->files.size()), "files");
    QTEST(f->n, "total");
}

void TstFitxaValor::comparables_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("hiHa");
    // Complete except for a null three-year change, which is allowed and must stay empty rather
    // than become 0.
    const QByteArray fila = R"({"tv": "NASDAQ:AAPL", "description": "A", "yahoo": "AAPL", "name": "AAPL", "cap_eur": 1e12, "Perf.3Y": null, "aquesta": true})";
    // An empty object and a null "c" both mean that there are no peers; neither is an error.
    QTest::newRow("empty object") << QByteArray("{}") << false;
    QTest::newRow("null c") << QByteArray(R"({"c": null})") << false;
    QTest::newRow("one row") << QByteArray(R"({"c": {"grup": "T", "per": "sector", "files": [)" + fila + "]}}")
                             << true;
    // One incomplete row leaves out the whole comparison, unlike the funds and the events, where
    // only the bad row goes.
    QTest::newRow("a row without cap_eur") << QByteArray(R"({"c": {"grup": "T", "per": "sector", "files": [)" + fila
                                                  + R"(, {"tv": "X", "description": "X", "yahoo": "", "name": "X", "aquesta": false}]}})")
                                           << false;
}

void TstFitxaValor::comparables()
{
    QFETCH(QByteArray, json);
    const auto e = llegeix<EmbolcallComparables>(json);
    QVERIFY(e);
    QTEST(bool(e->c), "hiHa");
    if (e->c) {
        QVERIFY(!e->c->files.at(0).p3a);
        QVERIFY(e->c->files.at(0).aquesta);
    }
    // A list in place of the outer object is an error, not an answer without peers.
    QVERIFY(!llegeix<EmbolcallComparables>("[]"));
}

// The check looks at how the body begins, how it ends and how big it is, not at what lies between.
// It is looser than llegeixIcs, which insists on the final line break.
void TstFitxaValor::calendariAcceptable_data()
{
    QTest::addColumn<QByteArray>("cos");
    QTest::addColumn<bool>("accepta");
    QTest::newRow("minimal") << QByteArray("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n") << true;
    QTest::newRow("no final line break") << QByteArray("BEGIN:VCALENDAR\r\nEND:VCALENDAR") << true;
    QTest::newRow("empty") << QByteArray() << false;
    // Both markers are present, yet the body does not start with the first one.
    QTest::newRow("HTML page") << QByteArray("<html>BEGIN:VCALENDAR END:VCALENDAR</html>") << false;
    QTest::newRow("cut short") << QByteArray("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\n") << false;
    QTest::newRow("something after the end") << QByteArray("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\nX") << false;
    // Both ends are right and the filler alone reaches the limit, so the size is the only thing
    // that can refuse it.
    QByteArray gran = "BEGIN:VCALENDAR\r\n";
    gran += QByteArray(midaMaximaCalendari, 'x') + "\r\nEND:VCALENDAR\r\n";
    QTest::newRow("above 1 MiB") << gran << false;
}

void TstFitxaValor::calendariAcceptable()
{
    QFETCH(QByteArray, cos);
    // Qualified because the slot hides the function.
    QTEST(::calendariAcceptable(cos), "accepta");
}

void TstFitxaValor::respostesDelServidor()
{
    ServidorAmbAPI s;
    // The clock is fixed before the server starts, so the times it writes do not depend on the day
    // the test runs.
    s.servidor.setRellotge([] { return dimecres; });
    QVERIFY(s.inicia());
    // Loads the sheet of one ticker and waits for the answer. All the calls go to the same server,
    // so a change made by one request is seen by the later ones.
    const auto carrega = [&s](const QString &t) {
        return espera(s.api->carregaPantalla<PantallaValor>(QStringLiteral("valor"), {{QStringLiteral("t"), t}}));
    };

    // A stock of the demo portfolio: every block, prices that agree.
    const auto r = carrega(QStringLiteral("aapl"));
    QVERIFY(r.ok());
    // Refers into r, which has to live until the last line, where its reading is compared again.
    const PantallaValor &p = *r.valor;
    QCOMPARE(p.t, QStringLiteral("AAPL"));
    // The query goes out as typed; the upper-case ticker in the record comes from the answer.
    QCOMPARE(s.servidor.darrera(QStringLiteral("api/pantalla/valor")).consulta, QStringLiteral("t=aapl"));
    QVERIFY(!p.error && !p.redirigeix && !p.cripto);
    QVERIFY(p.dia && p.dia->preu && p.d.preu);
    // The same price arrives by three routes: the day quote, the fundamentals and the quotes
    // request below. If they differed, the figures on the sheet would contradict each other.
    QCOMPARE(*p.dia->preu, *p.d.preu);
    const auto cot = espera(s.api->cotitzacionsAmbPendents({QStringLiteral("NASDAQ:AAPL")}));
    QVERIFY(cot.ok());
    QCOMPARE(*p.dia->preu, *cot.valor->preus.value(QStringLiteral("NASDAQ:AAPL")).preu);
    QVERIFY(p.graficCru && p.graficCru->dates.size() == 2520);
    QVERIFY(*p.d.baix52 <= *p.d.preu && *p.d.preu <= *p.d.alt52);
    QVERIFY(p.teu && p.teu->quantitat == 40.0);
    QVERIFY(p.perfil && p.perfil->anys && p.perfil->caigudes);
    QVERIFY(!p.propers.isEmpty());
    // The total is larger than the rows sent, so the list is only a part of the funds.
    QVERIFY(p.fonsQueLaTenen && p.fonsQueLaTenen->n > p.fonsQueLaTenen->files.size());
    QVERIFY(p.lectura && !::fetLlegible(*p.lectura).isEmpty());
    // The text has to quote the figure of this very record, written the way QString::number writes
    // it.
    QVERIFY(p.lectura->paragrafs.first().contains(QString::number(*p.d.per)));
    QVERIFY(p.d.compte && p.d.compte->size() == 4);
    // The state before the follow; without it the check after the follow would prove nothing.
    QVERIFY(!p.seguit);

    // A follow shows on the next record.
    QVERIFY(espera(s.api->afegeixWatch(p.t, p.nom, QStringLiteral("Altres"))).ok());
    // The record is loaded again because p is a copy from before and does not change.
    QVERIFY(carrega(QStringLiteral("AAPL")).valor->seguit);

    // The other kinds of ticker.
    const auto fons = carrega(Mercats::primerFons(QStringLiteral("Indexat global"))->curt);
    QVERIFY(fons.ok() && fons.valor->redirigeix);
    // The request itself succeeds: the error is a member of the record, so the caller has to look
    // there even when ok() holds.
    const auto error = carrega(QStringLiteral("ERROR"));
    QVERIFY(error.ok() && error.valor->error);
    const auto cripto = carrega(QStringLiteral("BTC-USD"));
    QVERIFY(cripto.ok() && cripto.valor->cripto);
    QCOMPARE(cripto.valor->cripto->simbol, QStringLiteral("BTC"));
    const auto dues = carrega(QStringLiteral("ASML"));
    // The flag is optional, and a missing one counts as false.
    QVERIFY(dues.ok() && dues.valor->d.duesMonedes.value_or(false));

    // Peers: twelve, the company among them once; none for an unknown ticker.
    const auto c = espera(carregaComparables(*s.api, QStringLiteral("AAPL")));
    // Two layers: ok() tells whether the answer arrived, and the inner optional whether there are
    // peers in it.
    QVERIFY(c.ok() && *c.valor);
    QCOMPARE((*c.valor)->files.size(), 12);
    QCOMPARE(std::count_if((*c.valor)->files.begin(), (*c.valor)->files.end(),
                 [](const Comparables::Empresa &e) { return e.aquesta; }),
        1);
    const auto cap = espera(carregaComparables(*s.api, QStringLiteral("ZZZZ9")));
    // An unknown ticker is a good answer with nothing inside, not a failed request.
    QVERIFY(cap.ok() && !*cap.valor);

    // The reading asked for quotes the sheet's figures and carries its time.
    const auto l = espera(s.api->lecturaValor(QStringLiteral("AAPL")));
    QVERIFY(l.ok());
    // The time is the fixed clock's. The text must open with the same paragraph as the one in the
    // record, since both describe the same figures.
    QCOMPARE(::fetLlegible(*l.valor), QStringLiteral("11/03/2026 15:00"));
    QCOMPARE(l.valor->paragrafs.first(), p.lectura->paragrafs.first());
}

void TstFitxaValor::calendariDelServidor()
{
    ServidorAmbAPI s;
    s.servidor.setRellotge([] { return dimecres; });
    QVERIFY(s.inicia());
    // The record is loaded first, as its coming events are what the calendar file has to match.
    const auto p = espera(s.api->carregaPantalla<PantallaValor>(QStringLiteral("valor"), {{QStringLiteral("t"), QStringLiteral("SAN")}}));
    QVERIFY(p.ok());
    const auto r = espera(calendariValor(*s.api, QStringLiteral("SAN")));
    QVERIFY(r.ok());
    QCOMPARE(s.servidor.darrera(QStringLiteral("valor.ics")).consulta, QStringLiteral("t=SAN"));
    // The file must pass both the application's quick check and the stricter reader above.
    QVERIFY(::calendariAcceptable(*r.valor));
    const Ics ics = llegeixIcs(*r.valor);
    QVERIFY2(ics.valid, qPrintable(ics.error));
    // Compared before the loop, which uses the same index in both lists; a difference in length
    // would read past the end.
    QCOMPARE(ics.dies.size(), p.valor->propers.size());
    for (qsizetype k = 0; k < ics.dies.size(); ++k) {
        // The calendar writes days without dashes, 2026-04-01 as 20260401. The copy is needed
        // because remove edits the string in place. Comparing by index also fixes the order of the
        // events.
        QCOMPARE(ics.dies.at(k), QString(p.valor->propers.at(k).dia).remove(QLatin1Char('-')));
        QVERIFY(ics.titols.at(k).startsWith(p.valor->nom + QStringLiteral(": ")));
    }

    // An expired session is the client's notAuthenticated.
    s.servidor.caducaSessions();
    const auto caducada = espera(calendariValor(*s.api, QStringLiteral("SAN")));
    const auto e = caducada.errorDe<APIError>();
    // The pointer is tested first: it is null if the call succeeded or failed with another kind of
    // error.
    QVERIFY(e && e->cas() == APIError::Cas::notAuthenticated);
}

// A main with a core application only: the sheet's records and texts are tested without a display.
QTEST_GUILESS_MAIN(TstFitxaValor)
#include "tst_fitxavalor.moc"
