/*
 * Drives a local HTTPS server from the outside with real requests and checks the statuses,
 * headers, JSON bodies and server state that result. QtTest gives each test row a new server
 * through init and drops it in cleanup, so accounts, sessions, faults and logs never carry over
 * between rows. A Client sends one request, spins a nested event loop until it finishes and hands
 * back a Rebuda snapshot for the checks. Tests that depend on time install their own clock before
 * logging in, and most log in first because the data calls need a session. A few rows call the
 * multipart reader, the whole-number reader and the theme and settings code directly, and one test
 * runs the separate executable instead.
 */
#include "Multipart.h"
#include "Pantalles/PantallaConfiguracio.h"
#include "RutesComu.h"
#include "ServidorLocal.h"
#include "Temes/EdicioTema.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

#include <limits>

namespace {

// A copy of what a test needs from a reply, so it outlives the reply object. The status stays 0
// when no HTTP status arrived, as when the client gave up waiting; the error field then tells why.
struct Rebuda {
    int estat = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray cos;
    QByteArray tipus;
    QByteArray galeta; // the raw Set-Cookie header
    QByteArray ubicacio;
    QByteArray pendents; // X-Pendents
    QUrl url; // final URL, after redirects

    // A body that is empty, not JSON or a JSON array gives an empty object here, and a key looked
    // up in it reads as false, 0 or empty text. Checks on a single key therefore cannot tell an
    // absent body from one without that key, and calls that answer with an array parse the bytes
    // themselves.
    QJsonObject json() const { return QJsonDocument::fromJson(cos).object(); }
};

// A client as plain as the application's: one access manager with a cookie
// jar, trusting the stand-in's certificate and nothing else.
class Client {
public:
    // The base address comes from the server, which must already be listening: init and the test
    // that makes a second server both start it before making a Client.
    explicit Client(const ServidorLocal &s)
        : m_base(s.adreca())
    {
        m_ssl = QSslConfiguration::defaultConfiguration();
        // This replaces the whole list of authorities rather than adding to it. The configuration
        // is kept as a member because it has to be put on each request that fes builds.
        m_ssl.setCaCertificates(ServidorLocal::certificats());
    }

    // Sends one request and blocks until it has finished. The path is resolved against the base,
    // so it is written without a leading slash, and an empty path means the base itself. Percent
    // escapes in it stay as typed. The time limit is in milliseconds, with 0 for none, and the
    // extra headers are added last.
    Rebuda fes(const QByteArray &metode, const QString &cami, const QByteArray &cos = {},
        const QByteArray &tipus = {}, bool segueix = false, int tempsMaxim = 0,
        const QList<QPair<QByteArray, QByteArray>> &capcaleres = {})
    {
        QNetworkRequest req(m_base.resolved(QUrl(cami)));
        req.setSslConfiguration(m_ssl);
        // By default a redirect is left as the answer, so a test can look at the 303 and its
        // Location. When following, the policy refuses to step from https down to http, and the
        // final address ends up in the snapshot's url.
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
            segueix ? QNetworkRequest::NoLessSafeRedirectPolicy : QNetworkRequest::ManualRedirectPolicy);
        if (!tipus.isEmpty())
            req.setHeader(QNetworkRequest::ContentTypeHeader, tipus);
        for (const auto &[n, v] : capcaleres)
            req.setRawHeader(n, v);
        // When no bytes move for this long, Qt aborts the transfer and the reply finishes with
        // OperationCanceledError. The loop below therefore ends in that case too.
        if (tempsMaxim > 0)
            req.setTransferTimeout(tempsMaxim);
        QNetworkReply *reply = m_nam.sendCustomRequest(req, metode, cos);
        // The finished signal is delivered once the event loop runs, so connecting after sending
        // does not lose it. The loop also keeps other events in this thread going while the test
        // waits.
        QEventLoop bucle;
        QObject::connect(reply, &QNetworkReply::finished, &bucle, &QEventLoop::quit);
        bucle.exec();
        Rebuda r;
        r.estat = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.error = reply->error();
        // An aborted reply is already closed, and reading a closed device only yields a warning.
        // The body then stays empty.
        if (reply->isOpen())
            r.cos = reply->readAll();
        r.tipus = reply->rawHeader("Content-Type");
        r.galeta = reply->rawHeader("Set-Cookie");
        r.ubicacio = reply->rawHeader("Location");
        r.pendents = reply->rawHeader("X-Pendents");
        r.url = reply->url();
        // The reply belongs to the caller, so it must be released here. Deletion is put off to the
        // event loop, as Qt asks for replies, and everything worth keeping has been copied by now.
        reply->deleteLater();
        return r;
    }

    Rebuda get(const QString &cami) { return fes("GET", cami); }

    // Builds the form body by hand: the password first, then the e-mail and the code only when
    // they are not empty. An empty e-mail therefore leaves the field out instead of sending it
    // blank. Percent-encoding is needed because a bare plus in a form means a space: "a+b" has to
    // travel as "a%2Bb".
    Rebuda login(const QString &correu, const QString &contrasenya, const QString &codi = {})
    {
        QByteArray cos = "password=" + QUrl::toPercentEncoding(contrasenya);
        if (!correu.isEmpty())
            cos += "&correu=" + QUrl::toPercentEncoding(correu);
        if (!codi.isEmpty())
            cos += "&codi=" + QUrl::toPercentEncoding(codi);
        return fes("POST", QStringLiteral("login"), cos, "application/x-www-form-urlencoded");
    }

    Rebuda entraDemo() { return login(ServidorLocal::correuDemo(), ServidorLocal::contrasenyaDemo()); }

    // Gives a test direct access to the cookies, to swap the session cookie for another. The jar
    // stays owned by the access manager.
    QNetworkCookieJar *pot() { return m_nam.cookieJar(); }
    QUrl base() const { return m_base; }

private:
    QUrl m_base;
    QSslConfiguration m_ssl;
    QNetworkAccessManager m_nam;
};

// Image bytes for the upload rows. The server has to accept them as an image and later return
// exactly the same bytes.
const QByteArray png1x1 = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");

// Builds a form-data body: for each part a delimiter line, its headers, an empty line, the data
// and a CRLF that belongs to the next delimiter. Every part is labelled image/png whatever it
// holds, so a row with other bytes tests the content and not the label. The boundary must not
// occur in the data, which is not checked here.
QByteArray multipart(const QByteArray &limit, const QList<QPair<QByteArray, QByteArray>> &parts)
{
    // parts: (Content-Disposition tail, bytes)
    QByteArray cos;
    for (const auto &[disposicio, dades] : parts) {
        cos += "--" + limit + "\r\nContent-Disposition: form-data; " + disposicio
            + "\r\nContent-Type: image/png\r\n\r\n" + dades + "\r\n";
    }
    cos += "--" + limit + "--\r\n";
    return cos;
}

// The list has to live at file scope because a Qt message handler is a plain function and cannot
// carry an object with it. The handler only collects the text and does not pass it on, so nothing
// reaches the console while it is installed.
QStringList missatges;
void capturaMissatges(QtMsgType, const QMessageLogContext &, const QString &text)
{
    missatges.append(text);
}

} // namespace

// Each private slot is a test, and a slot with the suffix _data supplies the rows for the slot of
// the same name. The server pointer is empty except between init and cleanup.
class TestServidorLocal : public QObject {
    Q_OBJECT
    std::unique_ptr<ServidorLocal> s;

private Q_SLOTS:
    // Runs before every test function and every data row. If a check fails here, QtTest skips the
    // test itself, so the tests can use the server without checking that it started.
    void init()
    {
        s = std::make_unique<ServidorLocal>();
        QVERIFY(s->inicia());
        QVERIFY(s->port() != 0);
        QCOMPARE(s->adreca().scheme(), QStringLiteral("https"));
        QCOMPARE(s->adreca().host(), QStringLiteral("127.0.0.1"));
        // The trailing slash matters for resolving relative paths: without it, QUrl would replace
        // the last segment of the base path instead of appending to it.
        QVERIFY(s->adreca().path().endsWith(QLatin1Char('/')));
    }
    // Several tests install a clock that refers to one of their local variables. That variable is
    // gone once the test returns, so the server has to be dropped now, before it could answer
    // anything else.
    void cleanup() { s.reset(); }

    // The first column names the preparation that login() makes on the server, and an empty one
    // means the demo account as it stands. The body is raw form text, because encoding and field
    // order are part of what is tested. The last column says whether a session cookie must come,
    // which also decides whether the API opens.
    void login_data()
    {
        QTest::addColumn<QString>("preparacio");
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<int>("estat");
        QTest::addColumn<bool>("calCodi");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("ambGaleta");

        const QByteArray demo = "correu=demo%40quorvel.local&password=demo1234";
        QTest::newRow("right") << "" << demo << 200 << false << "" << true;
        // The address is matched without regard to letter case or surrounding spaces.
        QTest::newRow("e-mail in other case, spaces around")
            << "" << QByteArray("password=demo1234&correu=%20Demo%40Quorvel.local%20") << 200 << false << ""
            << true;
        // A wrong password and an unknown address get the same status and the same text, so the
        // answer does not reveal which accounts exist. Leaving the address out gets a text of its
        // own.
        QTest::newRow("wrong password") << "" << QByteArray("correu=demo%40quorvel.local&password=demo12345")
                                        << 401 << false << "Correu o contrasenya incorrectes" << false;
        QTest::newRow("unknown e-mail") << "" << QByteArray("correu=ningu%40quorvel.local&password=demo1234")
                                        << 401 << false << "Correu o contrasenya incorrectes" << false;
        QTest::newRow("password alone")
            << "" << QByteArray("password=demo1234") << 401 << false << "Cal el correu electrònic" << false;
        // The cal_codi flag tells the client to ask for a code. With the right password and no
        // code, the flag comes without an error text; with a wrong code, both come. Without the
        // right password the flag stays off, so the need for a code shows only to someone who
        // knows the password.
        QTest::newRow("code asked") << "codi" << demo << 401 << true << "" << false;
        QTest::newRow("code wrong") << "codi" << demo + "&codi=111111" << 401 << true << "Codi incorrecte"
                                    << false;
        QTest::newRow("code right") << "codi" << demo + "&codi=123456" << 200 << false << "" << true;
        QTest::newRow("code without password")
            << "codi" << QByteArray("correu=demo%40quorvel.local&codi=123456") << 401 << false
            << "Correu o contrasenya incorrectes" << false;
        // The refusal is given only once the password matches. With a wrong one the account
        // answers 401 like any other.
        QTest::newRow("refused with text") << "refusa" << demo << 403 << false << "Compte suspès" << false;
        QTest::newRow("refused, wrong password still 401")
            << "refusa" << QByteArray("correu=demo%40quorvel.local&password=x") << 401 << false
            << "Correu o contrasenya incorrectes" << false;
        QTest::newRow("refused without text") << "refusa-buit" << demo << 403 << false << "" << false;
        QTest::newRow("braked with text") << "frena" << demo << 429 << false << "Espera" << false;
        QTest::newRow("braked without text") << "frena-buit" << demo << 429 << false << "" << false;
        // The stored password holds a real plus sign. Sent as %2B it matches, while in the next
        // row the bare plus decodes to a space, giving "a b c", which is another password.
        QTest::newRow("plus sign as %2B")
            << "mes" << QByteArray("correu=mes%40q.local&password=a%2Bb%20c") << 200 << false << "" << true;
        QTest::newRow("bare plus is a space") << "mes" << QByteArray("correu=mes%40q.local&password=a+b%20c")
                                              << 401 << false << "Correu o contrasenya incorrectes" << false;
        // The account is created with a capital À and the request sends the bytes of the small à,
        // so case must be ignored beyond ASCII as well. The password is compared with its accents
        // as they are.
        QTest::newRow("UTF-8 in both fields")
            << "accents" << QByteArray("correu=%C3%A0lex%40q.local&password=caf%C3%A8%20amb%20ll%C3%A8t")
            << 200 << false << "" << true;
        QTest::newRow("fields in any order")
            << "" << QByteArray("password=demo1234&correu=demo%40quorvel.local") << 200 << false << ""
            << true;
    }
    // Prepares the server, sends the row's body as it stands and checks the answer three ways: by
    // status and JSON, by cookie and by the sessions counted on the server. The request goes
    // through fes because the login helper would encode and order the fields itself.
    void login()
    {
        QFETCH(QString, preparacio);
        QFETCH(QByteArray, cos);
        QFETCH(int, estat);
        QFETCH(bool, calCodi);
        QFETCH(QString, error);
        QFETCH(bool, ambGaleta);

        const QString demo = ServidorLocal::correuDemo();
        if (preparacio == QLatin1String("codi"))
            s->exigeixCodi(demo, QStringLiteral("123456"));
        else if (preparacio == QLatin1String("refusa"))
            s->refusaCompte(demo, QStringLiteral("Compte suspès"));
        else if (preparacio == QLatin1String("refusa-buit"))
            s->refusaCompte(demo, QString());
        else if (preparacio == QLatin1String("frena"))
            s->frenaLogin(QStringLiteral("Espera"));
        else if (preparacio == QLatin1String("frena-buit"))
            s->frenaLogin(QString());
        else if (preparacio == QLatin1String("accents"))
            s->afegeixCompte(QStringLiteral("Àlex@q.local"), QStringLiteral("cafè amb llèt"));
        else if (preparacio == QLatin1String("mes"))
            s->afegeixCompte(QStringLiteral("mes@q.local"), QStringLiteral("a+b c"));

        Client c(*s);
        const Rebuda r = c.fes("POST", QStringLiteral("login"), cos, "application/x-www-form-urlencoded");
        QCOMPARE(r.estat, estat);
        QCOMPARE(r.json().value(QStringLiteral("cal_codi")).toBool(), calCodi);
        QCOMPARE(r.json().value(QStringLiteral("error")).toString(), error);
        // An empty text must mean no body at all. The comparison above cannot show that, because
        // an empty body and a body with an empty error both read as empty text; the same goes for
        // the 403 below.
        if (estat == 429 && error.isEmpty())
            QVERIFY(r.cos.isEmpty());
        if (estat == 403 && error.isEmpty())
            QVERIFY(r.cos.isEmpty());
        // Without a Set-Cookie header the field is empty and does not start with the name, so one
        // comparison covers both the presence and the absence of the cookie.
        QCOMPARE(r.galeta.startsWith("kol_session="), ambGaleta);
        QCOMPARE(s->sessionsObertes(), ambGaleta ? 1 : 0);
        // The session, and only it, opens the API.
        QCOMPARE(c.get(QStringLiteral("api/pantalla/mercats")).estat, ambGaleta ? 200 : 401);
    }

    // Checks the form of log-in that answers with a redirect instead of a plain 200. The first
    // client stops at the 303 to look at its headers, and a second one follows it.
    void loginAnswers303()
    {
        s->setLoginAmb303(true);
        Client c(*s);
        const Rebuda r = c.entraDemo();
        QCOMPARE(r.estat, 303);
        QCOMPARE(r.ubicacio, QByteArray("/"));
        QVERIFY(r.galeta.startsWith("kol_session="));
        // A client that follows the redirect lands on the home page, logged in.
        Client seguidor(*s);
        // The cookie arrives with the 303 itself, so the jar must already hold it when the
        // follow-up request goes out. Ending on "/" shows that it did, since a page asked for
        // without a session sends to /login.
        const Rebuda f = seguidor.fes("POST", QStringLiteral("login"),
            "correu=demo%40quorvel.local&password=demo1234", "application/x-www-form-urlencoded", true);
        QCOMPARE(f.estat, 200);
        QCOMPARE(f.url.path(), QStringLiteral("/"));
        QVERIFY(f.tipus.startsWith("text/html"));
    }

    // Checks the cookie as a browser would read it, field by field. The session length is set and
    // the start time taken before logging in, so that the expected end can be worked out from
    // them.
    void cookieAttributes()
    {
        s->setDuradaSessio(3600);
        const QDateTime abans = QDateTime::currentDateTimeUtc();
        Client c(*s);
        const Rebuda r = c.entraDemo();
        const QList<QNetworkCookie> galetes = QNetworkCookie::parseCookies(r.galeta);
        QCOMPARE(galetes.size(), 1);
        const QNetworkCookie &g = galetes.first();
        QCOMPARE(g.name(), QByteArray("kol_session"));
        QVERIFY(g.isSecure());
        QVERIFY(g.isHttpOnly());
        QCOMPARE(g.path(), QStringLiteral("/"));
        // In Qt a session cookie is one without an expiry date. This one must carry a date, or it
        // would vanish with the client.
        QVERIFY(!g.isSessionCookie());
        // The log-in takes a moment and cookie dates hold whole seconds, hence the five seconds of
        // play. Started at 10:00:00 with 3600 seconds, any end from 10:59:55 to 11:00:05 passes.
        QVERIFY(qAbs(g.expirationDate().toSecsSinceEpoch() - abans.addSecs(3600).toSecsSinceEpoch()) <= 5);
        // A lower bound on the length of the session value; its form is left open.
        QVERIFY(g.value().size() >= 40);
        // A new log-in gives a new value.
        const Rebuda r2 = Client(*s).entraDemo();
        QVERIFY(QNetworkCookie::parseCookies(r2.galeta).first().value() != g.value());
    }

    // Each row ends, or does not end, a session of 600 seconds in a different way. The first two
    // rows fix the edge: 599 seconds after log-in it still holds, and at exactly 600 it is over.
    void sessionEnds_data()
    {
        QTest::addColumn<QString>("com");
        QTest::addColumn<int>("estat");
        QTest::newRow("still valid a second before its end") << "abans" << 200;
        QTest::newRow("server clock past the end") << "despres" << 401;
        QTest::newRow("expired by the switch") << "caduca" << 401;
        QTest::newRow("logged out") << "logout" << 401;
        QTest::newRow("forged cookie") << "falsa" << 401;
    }
    void sessionEnds()
    {
        QFETCH(QString, com);
        QFETCH(int, estat);
        QDateTime ara = QDateTime::currentDateTimeUtc();
        // The clock refers to the local variable, so changing that variable later moves the
        // server's time without waiting. It has to be installed before the log-in, which fixes the
        // start of the session.
        s->setRellotge([&ara] { return ara; });
        s->setDuradaSessio(600);
        Client c(*s);
        const Rebuda entrada = c.entraDemo();
        QCOMPARE(entrada.estat, 200);
        const QByteArray valor = QNetworkCookie::parseCookies(entrada.galeta).first().value();
        if (com == QLatin1String("abans")) {
            ara = ara.addSecs(599);
        } else if (com == QLatin1String("despres")) {
            // Only the server's clock jumps. The client's jar goes by real time and still sends
            // the cookie, so the 401 comes from the server's own check.
            ara = ara.addSecs(600);
        } else if (com == QLatin1String("caduca")) {
            s->caducaSessions();
        } else if (com == QLatin1String("logout")) {
            // As the application sends it: no jar, the cookie in the header.
            Client altre(*s);
            const Rebuda r = altre.fes(
                "POST", QStringLiteral("logout"), {}, {}, false, 0, {{"Cookie", "kol_session=" + valor}});
            QCOMPARE(r.estat, 200);
            // The log-out must send the cookie back with an expiry date, which is how a client is
            // told to drop it. Only the presence of a date is checked.
            QCOMPARE(QNetworkCookie::parseCookies(r.galeta).first().expirationDate().isValid(), true);
        } else if (com == QLatin1String("falsa")) {
            // Changes just the last character, to B if it was A and to A otherwise, so the value
            // keeps its length and is sure to differ.
            QNetworkCookie falsa(
                "kol_session", valor.left(valor.size() - 1) + (valor.endsWith('A') ? "B" : "A"));
            falsa.setPath(QStringLiteral("/"));
            // A cookie with the same name, host and path replaces the one in the jar. That is why
            // the path is set to "/" above, the path of the real cookie.
            c.pot()->setCookiesFromUrl({falsa}, c.base());
        }
        const Rebuda r = c.get(QStringLiteral("api/pantalla/mercats"));
        QCOMPARE(r.estat, estat);
        // The forged cookie leaves the real session alone, so one session stays open although the
        // request was refused. In the other refused rows the session itself has to be gone.
        QCOMPARE(s->sessionsObertes(), estat == 200 || com == QLatin1String("falsa") ? 1 : 0);
    }

    // Follows the brake on failed log-ins through its whole life on a clock the test moves: five
    // wrong passwords are answered normally, the sixth attempt is held back, and the account opens
    // again once the window has passed.
    void tooManyAttempts()
    {
        QDateTime ara = QDateTime::currentDateTimeUtc();
        s->setRellotge([&ara] { return ara; });
        Client c(*s);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(c.login(ServidorLocal::correuDemo(), QStringLiteral("dolenta")).estat, 401);
        // Now even the right password is held back, with a reason.
        const Rebuda frenada = c.entraDemo();
        QCOMPARE(frenada.estat, 429);
        QVERIFY(!frenada.json().value(QStringLiteral("error")).toString().isEmpty());
        // Another account is not affected.
        s->afegeixCompte(QStringLiteral("altre@q.local"), QStringLiteral("clau-altra"));
        // The same client logs in here, so the brake goes by account and not by connection.
        QCOMPARE(c.login(QStringLiteral("altre@q.local"), QStringLiteral("clau-altra")).estat, 200);
        // The window passes.
        ara = ara.addSecs(15 * 60 + 1);
        // The clock stands 15 * 60 + 1 = 901 seconds after the failures, one second past the
        // window of a quarter of an hour.
        QCOMPARE(c.entraDemo().estat, 200);
    }

    // Each row sends the same address a number of times and gives the status of the last answer.
    // An unknown address gets the same 200 as a known one, so the answer does not say whether an
    // account exists.
    void passwordReset_data()
    {
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<int>("vegades");
        QTest::addColumn<int>("estatDarrer");
        QTest::newRow("known e-mail") << QByteArray("correu=demo%40quorvel.local") << 1 << 200;
        QTest::newRow("unknown e-mail answers the same") << QByteArray("correu=ningu%40q.local") << 1 << 200;
        QTest::newRow("empty e-mail") << QByteArray("correu=") << 1 << 400;
        QTest::newRow("fourth within the hour") << QByteArray("correu=demo%40quorvel.local") << 4 << 429;
    }
    void passwordReset()
    {
        QFETCH(QByteArray, cos);
        QFETCH(int, vegades);
        QFETCH(int, estatDarrer);
        Client c(*s);
        Rebuda r;
        for (int i = 0; i < vegades; ++i)
            r = c.fes("POST", QStringLiteral("oblidat"), cos, "application/x-www-form-urlencoded");
        // The loop overwrites the answer each time, so only the last one is checked: the fourth,
        // in the row that goes over the limit.
        QCOMPARE(r.estat, estatDarrer);
        if (estatDarrer == 429)
            QVERIFY(!r.json().value(QStringLiteral("error")).toString().isEmpty());
        // Counts the requests the server took note of. An empty address leaves none, and of four
        // only three count, since the fourth is refused. The unknown address is counted as well.
        QCOMPARE(s->restablimentsDemanats().size(), estatDarrer == 400 ? 0 : qMin(vegades, 3));
    }

    // The first column picks the fault to set, the third lists the status expected from each
    // request in turn, and the last gives the start of the content type of the final answer. An
    // empty type matches anything.
    void faultSwitches_data()
    {
        QTest::addColumn<QString>("falla");
        QTest::addColumn<QString>("cami");
        QTest::addColumn<QList<int>>("estats");
        QTest::addColumn<QByteArray>("tipus");

        QTest::newRow("status for a path") << "503"
                                           << "api/pantalla/mercats" << QList<int>{503, 503} << QByteArray();
        // The fault is limited to two uses: two requests get 502 and the third reaches the real
        // handler and gets 200.
        QTest::newRow("twice only") << "502x2"
                                    << "api/pantalla/mercats" << QList<int>{502, 502, 200}
                                    << QByteArray("application/json");
        QTest::newRow("other path untouched")
            << "503"
            << "api/pantalla/valor?t=X" << QList<int>{200} << QByteArray("application/json");
        QTest::newRow("prefix") << "prefix"
                                << "api/pantalla/avui" << QList<int>{500} << QByteArray();
        QTest::newRow("html page") << "html"
                                   << "api/pantalla/mercats" << QList<int>{502} << QByteArray("text/html");
        // Some failures arrive with status 200 and an error text in the JSON, so a client cannot
        // go by the status alone.
        QTest::newRow("action refused with 200")
            << "error200"
            << "api/pantalla/mercats" << QList<int>{200} << QByteArray("application/json");
        // Two faults match this path: 503 for every path, set first, and 504 for this exact one,
        // set second. The answer must be 504.
        QTest::newRow("newest switch wins") << "dues"
                                            << "api/pantalla/mercats" << QList<int>{504} << QByteArray();
        QTest::newRow("removed") << "treu"
                                 << "api/pantalla/mercats" << QList<int>{200}
                                 << QByteArray("application/json");
    }
    void faultSwitches()
    {
        QFETCH(QString, falla);
        QFETCH(QString, cami);
        QFETCH(QList<int>, estats);
        QFETCH(QByteArray, tipus);

        Client c(*s);
        // The log-in has to come before the faults are set, because the one for every path would
        // catch the log-in too.
        QCOMPARE(c.entraDemo().estat, 200);
        const QString mercats = QStringLiteral("api/pantalla/mercats");
        if (falla == QLatin1String("503"))
            s->forcaEstat(mercats, 503);
        else if (falla == QLatin1String("502x2"))
            s->forcaEstat(mercats, 502, {}, {}, 2);
        else if (falla == QLatin1String("prefix"))
            s->forcaEstat(QStringLiteral("api/*"), 500);
        else if (falla == QLatin1String("html"))
            s->forcaHtml(mercats);
        else if (falla == QLatin1String("error200"))
            s->forcaErrorAccio(mercats, QStringLiteral("No es pot"));
        else if (falla == QLatin1String("dues")) {
            s->forcaEstat(QStringLiteral("*"), 503);
            s->forcaEstat(mercats, 504);
        } else if (falla == QLatin1String("treu")) {
            s->forcaEstat(mercats, 503);
            s->treuFalles();
        }
        // Repeats the same request once per expected status. The content type is checked on the
        // last answer only, when a limited fault has already worn off.
        for (qsizetype i = 0; i < estats.size(); ++i) {
            const Rebuda r = c.get(cami);
            QCOMPARE(r.estat, estats[i]);
            if (i == estats.size() - 1)
                QVERIFY(r.tipus.startsWith(tipus));
            if (falla == QLatin1String("error200"))
                QCOMPARE(r.json(), QJsonObject({{QStringLiteral("error"), QStringLiteral("No es pot")}}));
            if (falla == QLatin1String("html"))
                QVERIFY(r.cos.contains("<html"));
        }
    }

    // A switch answers before the session is looked at: a backend that is
    // down answers 502 to everyone.
    void faultBeforeSession()
    {
        s->forcaEstat(QStringLiteral("login"), 502);
        Client c(*s);
        QCOMPARE(c.entraDemo().estat, 502);
        // The fault answered in place of the log-in, so the right credentials must not have opened
        // a session behind it.
        QCOMPARE(s->sessionsObertes(), 0);
    }

    void delayPastClientTimeout()
    {
        Client c(*s);
        QCOMPARE(c.entraDemo().estat, 200);
        // The answer is held for 400 ms, once only, while the client gives up after 50 ms. The
        // connection is therefore closed well before the answer is due.
        s->retarda(QStringLiteral("api/pantalla/mercats"), 400, 1);
        const Rebuda tallada = c.fes("GET", QStringLiteral("api/pantalla/mercats"), {}, {}, false, 50);
        QCOMPARE(tallada.error, QNetworkReply::OperationCanceledError);
        // The held answer of the closed connection goes nowhere; the server
        // keeps serving.
        QTest::qWait(500);
        // The wait above is longer than the 400 ms delay, so the held answer has fallen due with
        // nobody to receive it. This request shows that the server came through that.
        QCOMPARE(c.get(QStringLiteral("api/pantalla/mercats")).estat, 200);
        // A delay within the client's patience is only a delay.
        s->retarda(QStringLiteral("api/pantalla/mercats"), 100, 1);
        // Now the limit of 5000 ms is far above the delay of 100 ms, so the same kind of delay
        // ends in a normal answer.
        const Rebuda lenta = c.fes("GET", QStringLiteral("api/pantalla/mercats"), {}, {}, false, 5000);
        QCOMPARE(lenta.estat, 200);
        QCOMPARE(lenta.error, QNetworkReply::NoError);
    }

    // Checks what the log keeps about each request and what it leaves out. Log entries are in
    // order of arrival, so the log-in is entry 0 and the data call entry 1.
    void requestLog()
    {
        Client c(*s);
        QCOMPARE(c.entraDemo().estat, 200);
        c.get(QStringLiteral("api/pantalla/valor?t=A%26B&x=1"));
        const auto registre = s->registre();
        QCOMPARE(registre.size(), 2);
        QCOMPARE(registre[0].metode, QByteArray("POST"));
        // Paths are logged without the leading slash and without the query, in the same form in
        // which the tests write them.
        QCOMPARE(registre[0].cami, QStringLiteral("login"));
        QCOMPARE(registre[0].tipus, QByteArray("application/x-www-form-urlencoded"));
        QVERIFY(registre[0].cos.isEmpty()); // bodies only when asked for
        QVERIFY(!registre[0].ambSessio);
        QCOMPARE(registre[0].estat, 200);
        QCOMPARE(registre[1].cami, QStringLiteral("api/pantalla/valor"));
        // The query stays encoded as it was sent. Decoded, the %26 would become an ampersand and
        // look like a separator between two parameters.
        QCOMPARE(registre[1].consulta, QStringLiteral("t=A%26B&x=1"));
        // Only the names of the cookies are kept. Their values would open the session, so the loop
        // below also makes sure that the Cookie header is not among the logged headers.
        QCOMPARE(registre[1].galetes, QStringList{QStringLiteral("kol_session")});
        QVERIFY(registre[1].ambSessio);
        for (const auto &[nom, valor] : registre[1].capcaleres)
            QVERIFY2(nom.compare("cookie", Qt::CaseInsensitive) != 0, "cookie header kept in the log");

        s->buidaRegistre();
        // Bodies are kept only from this switch on, so it has to be set before the request. The
        // check below relies on the login helper putting the password first and encoding the plus
        // as %2B.
        s->registraCossos(true);
        c.login(ServidorLocal::correuDemo(), QStringLiteral("a+b"));
        QCOMPARE(s->registre().size(), 1);
        QVERIFY(s->registre()[0].cos.startsWith("password=a%2Bb&correu="));
    }

    // Catches all Qt messages in this process during a full round: a wrong password, a log-in
    // without the code, one with it, a data call and a log-out. None of the secrets used on the
    // way may appear in the collected text.
    void nothingSecretIsPrinted()
    {
        missatges.clear();
        const QtMessageHandler anterior = qInstallMessageHandler(capturaMissatges);
        s->exigeixCodi(ServidorLocal::correuDemo(), QStringLiteral("654321"));
        Client c(*s);
        c.login(ServidorLocal::correuDemo(), QStringLiteral("contrasenya-dolenta-xyz"));
        c.login(ServidorLocal::correuDemo(), ServidorLocal::contrasenyaDemo());
        const Rebuda r = c.login(
            ServidorLocal::correuDemo(), ServidorLocal::contrasenyaDemo(), QStringLiteral("654321"));
        // When no cookie came, value(0) gives an empty cookie instead of failing, and the check
        // further down that the value is not empty catches it.
        const QByteArray valor = QNetworkCookie::parseCookies(r.galeta).value(0).value();
        c.get(QStringLiteral("api/pantalla/mercats"));
        c.fes("POST", QStringLiteral("logout"));
        // The handler has to be put back before the checks. A failed check returns from the test
        // at once and would leave the capture in place for the tests that follow.
        qInstallMessageHandler(anterior);
        QVERIFY(!valor.isEmpty());
        const QString tot = missatges.join(QLatin1Char('\n'));
        QVERIFY(!tot.contains(QStringLiteral("contrasenya-dolenta-xyz")));
        QVERIFY(!tot.contains(ServidorLocal::contrasenyaDemo()));
        QVERIFY(!tot.contains(QStringLiteral("654321")));
        QVERIFY(!tot.contains(QString::fromLatin1(valor)));
    }

    // The demo executable: starts with no arguments but a port, prints its
    // address, serves, and prints no secret.
    void executable()
    {
        // The executable is looked up relative to the test's own folder in the build tree. When it
        // has not been built the test is skipped rather than failed.
        const QString cami = QCoreApplication::applicationDirPath()
            + QStringLiteral("/../ServidorLocal/quorvel-servidor-local");
        if (!QFile::exists(cami))
            QSKIP("the executable is not beside the tests");
        QProcess proces;
        // Port 0 lets the system pick a free one, so the real port is known only from the line the
        // program prints.
        proces.start(cami, {QStringLiteral("--port"), QStringLiteral("0")});
        QVERIFY(proces.waitForStarted());
        QVERIFY(proces.waitForReadyRead(10000));
        const QString primera = QString::fromUtf8(proces.readLine()).trimmed();
        QVERIFY2(primera.startsWith(QStringLiteral("quorvel-servidor-local: https://127.0.0.1:")),
            qPrintable(primera));
        // Takes everything after the first space, which drops the program's name and leaves the
        // address to serve as the base.
        const QUrl base(primera.section(QLatin1Char(' '), 1));
        QVERIFY(base.port() > 0);

        QNetworkAccessManager nam;
        // A Client needs a server object in this process, which does not exist here, so the
        // request is built by hand. The certificates and the demo account come from static methods
        // and hold for the other process too.
        QNetworkRequest req(base.resolved(QUrl(QStringLiteral("login"))));
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(ServidorLocal::certificats());
        req.setSslConfiguration(ssl);
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        QNetworkReply *reply = nam.post(req,
            "password=" + QUrl::toPercentEncoding(ServidorLocal::contrasenyaDemo())
                + "&correu=" + QUrl::toPercentEncoding(ServidorLocal::correuDemo()));
        QEventLoop bucle;
        connect(reply, &QNetworkReply::finished, &bucle, &QEventLoop::quit);
        bucle.exec();
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        const QByteArray valor
            = QNetworkCookie::parseCookies(reply->rawHeader("Set-Cookie")).value(0).value();
        delete reply;

        // Asks the program to end and gives it five seconds. Its output is read only afterwards,
        // so that what it prints while closing is searched as well.
        proces.terminate();
        QVERIFY(proces.waitForFinished(5000));
        // The first line was already taken out of the stream when the address was read, so it has
        // to be put back in front of the rest.
        const QByteArray sortida
            = primera.toUtf8() + proces.readAllStandardOutput() + proces.readAllStandardError();
        QVERIFY(!sortida.contains(ServidorLocal::contrasenyaDemo().toUtf8()));
        QVERIFY(!valor.isEmpty());
        QVERIFY(!sortida.contains(valor));
    }

    // Covers how the server tells pages from API calls. A page without a session redirects to the
    // log-in page, while an unknown API path or a wrong method gets an error status.
    void webRoutes()
    {
        Client c(*s);
        // Without a session a page of the web application sends to the log-in page.
        const Rebuda r = c.get(QStringLiteral("carteres"));
        QCOMPARE(r.estat, 303);
        QCOMPARE(r.ubicacio, QByteArray("/login"));
        const Rebuda seguida = c.fes("GET", QStringLiteral("carteres"), {}, {}, true);
        QCOMPARE(seguida.estat, 200);
        QCOMPARE(seguida.url.path(), QStringLiteral("/login"));
        QVERIFY(seguida.tipus.startsWith("text/html"));
        // With one, the page itself.
        QCOMPARE(c.entraDemo().estat, 200);
        const Rebuda pagina = c.get(QStringLiteral("carteres"));
        QCOMPARE(pagina.estat, 200);
        QVERIFY(pagina.cos.contains("carteres"));
        // Unknown API paths and wrong methods are JSON refusals, not pages.
        QCOMPARE(c.get(QStringLiteral("api/no-existeix")).estat, 404);
        QCOMPARE(c.get(QStringLiteral("api/pantalla/no-existeix")).estat, 404);
        // The log-out answers to POST, as the other tests use it; asked for with GET it is 405 and
        // not a page.
        QCOMPARE(c.get(QStringLiteral("logout")).estat, 405);
        QCOMPARE(c.get(QStringLiteral("api/no-existeix")).json().contains(QStringLiteral("error")), true);
    }

    // A page of the web application is a plain page that names its screen,
    // in the colours of the account's theme, with no link anywhere (least of
    // all out of the application or to the log-out).
    void webPlaceholder_data()
    {
        // Each row gives a route and the heading its page must show, already escaped for HTML. An
        // empty route is the base address and gives the home screen.
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QByteArray>("nom");
        QTest::newRow("a screen") << "mapa" << QByteArray("<h1>Mapa del S&amp;P 500</h1>");
        QTest::newRow("the home screen") << "" << QByteArray("<h1>Avui</h1>");
        // A route that belongs to no screen shows its own text as the heading. That text comes
        // from the request, so the next row checks that it is escaped: %3Cb%3Ex decodes to <b>x
        // and must show as text.
        QTest::newRow("no screen: the route") << "noticies" << QByteArray("<h1>noticies</h1>");
        QTest::newRow("markup in the route") << "%3Cb%3Ex" << QByteArray("<h1>&lt;b&gt;x</h1>");
    }
    void webPlaceholder()
    {
        QFETCH(QString, ruta);
        QFETCH(QByteArray, nom);
        Client c(*s);
        QCOMPARE(c.entraDemo().estat, 200);
        const Rebuda r = c.get(ruta);
        QCOMPARE(r.estat, 200);
        QVERIFY2(r.cos.contains(nom), r.cos.constData());
        // Searches the whole page, so it also covers the head. No "href" at all means that no
        // style sheet is linked either.
        QVERIFY(!r.cos.contains("<a ") && !r.cos.contains("href") && !r.cos.contains("<script"));
        // The default theme is dark.
        QVERIFY(r.cos.contains("background:#131722"));
        QVERIFY(r.cos.contains("content=\"dark\""));
    }

    void webPlaceholderFollowsTheTheme()
    {
        Client c(*s);
        QCOMPARE(c.entraDemo().estat, 200);
        // The theme is stored for the account on the server, so a page asked for afterwards by the
        // same session must follow it.
        QCOMPARE(
            c.fes("POST", QStringLiteral("api/grafic-tema"), R"({"tema":"clar"})", "application/json").estat,
            200);
        Rebuda r = c.get(QStringLiteral("mapa"));
        QVERIFY(r.cos.contains("background:#ffffff;color:#4a5263"));
        QVERIFY(r.cos.contains("content=\"light\""));
        // A stored colour that is not a colour code never reaches the style sheet.
        QJsonObject colors;
        // Gives all eleven colours a text that would close the style element and start a script,
        // so that whichever colour the page uses, the check below covers it.
        for (const char *clau : {"fons", "reixa", "puja", "baixa", "text", "separadors", "creuat",
                 "vora_puja", "vora_baixa", "metxa_puja", "metxa_baixa"})
            colors.insert(QLatin1String(clau), QStringLiteral("red}</style><script>x()</script>"));
        QCOMPARE(c.fes("POST", QStringLiteral("api/grafic-tema"),
                      QJsonDocument(QJsonObject{{QStringLiteral("tema"), QStringLiteral("x")},
                                        {QStringLiteral("colors"), colors}})
                          .toJson(QJsonDocument::Compact),
                      "application/json")
                     .estat,
            200);
        r = c.get(QStringLiteral("mapa"));
        QVERIFY(!r.cos.contains("<script"));
        // The theme is accepted with 200, but its colours must not be used: the page falls back to
        // the default dark background. Its ordinary form has no script element, so one found above
        // could only come from a colour.
        QVERIFY(r.cos.contains("background:#131722"));
    }

    // Checks that the screen records depend only on the server's clock and not on the running
    // instance, and that a symbol is found whatever its case: asked for as "msft", the record
    // names it MSFT. Leaving the symbol out is a 400.
    void screens()
    {
        // Records show the markets at the server's time: both servers at one moment.
        const QDateTime ara = QDateTime(QDate(2026, 3, 18), QTime(14, 37), QTimeZone::utc());
        s->setRellotge([ara] { return ara; });
        Client c(*s);
        QCOMPARE(c.entraDemo().estat, 200);
        const Rebuda u = c.get(QStringLiteral("api/pantalla/mercats"));
        QCOMPARE(u.estat, 200);
        QVERIFY(u.tipus.startsWith("application/json"));
        QVERIFY(!u.json().value(QStringLiteral("regions")).toArray().isEmpty());
        // Deterministic: another server gives the same record.
        ServidorLocal altre;
        altre.setRellotge([ara] { return ara; });
        QVERIFY(altre.inicia());
        Client c2(altre);
        QCOMPARE(c2.entraDemo().estat, 200);
        // Compares the raw bytes, so the order of keys and the form of numbers must agree as well,
        // not just the values.
        QCOMPARE(c2.get(QStringLiteral("api/pantalla/mercats")).cos, u.cos);
        const Rebuda v = c.get(QStringLiteral("api/pantalla/valor?t=msft"));
        QCOMPARE(v.estat, 200);
        QCOMPARE(v.json().value(QStringLiteral("t")).toString(), QStringLiteral("MSFT"));
        QCOMPARE(c.get(QStringLiteral("api/pantalla/valor")).estat, 400);
    }

    // Each row gives a Content-Type header and a body, which may disagree on purpose. The endpoint
    // takes exactly one file, in the field "fitxer". Faults in the form are 400, and a well-formed
    // upload whose bytes are not an image is 415.
    void imageUpload_data()
    {
        QTest::addColumn<QByteArray>("tipus");
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<int>("estat");
        const QByteArray l = "quorvel-1234";
        const QByteArray tipus = "multipart/form-data; boundary=" + l;
        QTest::newRow("one png") << tipus << multipart(l, {{R"(name="fitxer"; filename="a.png")", png1x1}})
                                 << 200;
        QTest::newRow("quoted boundary")
            << QByteArray("multipart/form-data; boundary=\"" + l + "\"")
            << multipart(l, {{R"(name="fitxer"; filename="a.png")", png1x1}}) << 200;
        QTest::newRow("not an image")
            << tipus << multipart(l, {{R"(name="fitxer"; filename="a.png")", "hola"}}) << 415;
        QTest::newRow("two files") << tipus
                                   << multipart(l,
                                          {{R"(name="fitxer"; filename="a.png")", png1x1},
                                              {R"(name="fitxer"; filename="b.png")", png1x1}})
                                   << 400;
        QTest::newRow("other field name")
            << tipus << multipart(l, {{R"(name="imatge"; filename="a.png")", png1x1}}) << 400;
        // The body ends with the boundary, two dashes and CRLF. Taking off those last four bytes
        // leaves a line that opens another part instead of closing the form.
        QTest::newRow("no closing line")
            << tipus << multipart(l, {{R"(name="fitxer"; filename="a.png")", png1x1}}).chopped(4) << 400;
        QTest::newRow("no boundary in the header")
            << QByteArray("multipart/form-data")
            << multipart(l, {{R"(name="fitxer"; filename="a.png")", png1x1}}) << 400;
        QTest::newRow("not multipart") << QByteArray("image/png") << png1x1 << 400;
    }
    // Every row is sent twice, first without a session. That must be 401 even for a broken body,
    // so the session is checked before the form is read.
    void imageUpload()
    {
        QFETCH(QByteArray, tipus);
        QFETCH(QByteArray, cos);
        QFETCH(int, estat);
        Client c(*s);
        QCOMPARE(c.fes("POST", QStringLiteral("api/grafic-imatge"), cos, tipus).estat, 401);
        QCOMPARE(c.entraDemo().estat, 200);
        const Rebuda r = c.fes("POST", QStringLiteral("api/grafic-imatge"), cos, tipus);
        QCOMPARE(r.estat, estat);
        if (estat != 200) {
            QVERIFY(!r.json().value(QStringLiteral("error")).toString().isEmpty());
            return;
        }
        const QString url = r.json().value(QStringLiteral("url")).toString();
        QVERIFY(url.endsWith(QStringLiteral(".png")));
        // The address must be relative, because the test, like any client, resolves it against the
        // server's base.
        QVERIFY(!url.startsWith(QLatin1Char('/')));
        const Rebuda baixada = c.get(url);
        QCOMPARE(baixada.estat, 200);
        QCOMPARE(baixada.tipus, QByteArray("image/png"));
        QCOMPARE(baixada.cos, png1x1);
        // Another account does not see it; without a session it is the log-in page.
        s->afegeixCompte(QStringLiteral("altre@q.local"), QStringLiteral("clau-altra"));
        Client altre(*s);
        QCOMPARE(altre.login(QStringLiteral("altre@q.local"), QStringLiteral("clau-altra")).estat, 200);
        // Another account gets the same 404 as for a file that does not exist, so the answer does
        // not tell that the image is there.
        QCOMPARE(altre.get(url).estat, 404);
        Client anonim(*s);
        // Following the redirect ends on the log-in page, so the status is 200 and only the
        // content type shows that it is no image.
        const Rebuda sense = anonim.fes("GET", url, {}, {}, true);
        QCOMPARE(sense.estat, 200);
        QVERIFY(sense.tipus.startsWith("text/html"));
        QCOMPARE(c.get(QStringLiteral("imatges/grafic/0000.png")).estat, 404);
    }

    // These rows call the reader directly with the boundary "L", so each body can be spelled out
    // to the byte. The common start stops right after "filename=", and each row adds the name with
    // its quotes, the rest of the headers, the data and the ending.
    void multipartReader_data()
    {
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("nomFitxer");
        QTest::addColumn<QByteArray>("dades");
        const QByteArray inici = "--L\r\nContent-Disposition: form-data; name=\"fitxer\"; filename=";
        QTest::newRow("one byte") << inici + "\"a.png\"\r\nContent-Type: image/png\r\n\r\nX\r\n--L--\r\n"
                                  << true << "a.png" << QByteArray("X");
        // The data holds a CRLF followed by two dashes, but not the boundary, so it must not end
        // the part. The CRLF just before the real delimiter belongs to the delimiter and is left
        // out of the data.
        QTest::newRow("data holding CRLF and dashes") << inici + "\"a\"\r\n\r\n\r\n--X\r\n\r\n--L--\r\n"
                                                      << true << "a" << QByteArray("\r\n--X\r\n");
        QTest::newRow("underscore for a quote") << inici + "\"a_b\"\r\n\r\nX\r\n--L--\r\n"
                                                << true << "a_b" << QByteArray("X");
        QTest::newRow("empty file") << inici + "\"a\"\r\n\r\n\r\n--L--\r\n" << true << "a" << QByteArray();
        // A final CRLF after the closing line is optional, but in the rows below other text before
        // the first boundary or after the closing line makes the whole body invalid.
        QTest::newRow("without the final CRLF")
            << inici + "\"a\"\r\n\r\nX\r\n--L--" << true << "a" << QByteArray("X");
        QTest::newRow("text before the first boundary") << "x" + inici + "\"a\"\r\n\r\nX\r\n--L--\r\n"
                                                        << false << "" << QByteArray();
        QTest::newRow("text after the closing line")
            << inici + "\"a\"\r\n\r\nX\r\n--L--\r\nmore" << false << "" << QByteArray();
        QTest::newRow("no disposition")
            << QByteArray("--L\r\nContent-Type: a/b\r\n\r\nX\r\n--L--\r\n") << false << "" << QByteArray();
        QTest::newRow("unterminated name") << inici + "\"a\r\n\r\nX\r\n--L--\r\n"
                                           << false << "" << QByteArray();
    }
    void multipartReader()
    {
        QFETCH(QByteArray, cos);
        QFETCH(bool, valid);
        QFETCH(QString, nomFitxer);
        QFETCH(QByteArray, dades);
        // The reader returns an optional: no value when any part of the body is malformed,
        // otherwise the list of parts. The early return below keeps the test from looking into an
        // empty result.
        const auto parts = llegeixMultipart("multipart/form-data; boundary=L", cos);
        QCOMPARE(parts.has_value(), valid);
        if (!valid)
            return;
        QCOMPARE(parts->size(), 1);
        QCOMPARE(parts->first().camp, QStringLiteral("fitxer"));
        QVERIFY(parts->first().esFitxer);
        QCOMPARE(parts->first().nomFitxer, nomFitxer);
        QCOMPARE(parts->first().dades, dades);
    }

    // Every chart call has to refuse a client without a session. The queries are well formed, so
    // that the 401 cannot be put down to a bad parameter. The path also serves as the row's name.
    void chartNeedsSession_data()
    {
        QTest::addColumn<QByteArray>("metode");
        QTest::addColumn<QString>("cami");
        for (const char *c : {"api/veles?s=NASDAQ:AAPL&m=1D", "api/dibuixos-de?s=NASDAQ:AAPL",
                 "api/llista-grafic", "api/cotitzacions?s=NASDAQ:AAPL", "api/fora-hores?s=NASDAQ:AAPL",
                 "api/simbol-info?s=NASDAQ:AAPL", "api/cerca-simbol?q=a", "api/marques?s=BINANCEF:BTCUSDT",
                 "api/derivats?mena=oi&s=BINANCEF:BTCUSDT&m=1D"})
            QTest::newRow(c) << QByteArray("GET") << QString::fromLatin1(c);
        QTest::newRow("api/dibuixos") << QByteArray("POST") << QStringLiteral("api/dibuixos");
        QTest::newRow("api/grafic-ordena") << QByteArray("POST") << QStringLiteral("api/grafic-ordena");
    }
    void chartNeedsSession()
    {
        QFETCH(QByteArray, metode);
        QFETCH(QString, cami);
        Client c(*s);
        QCOMPARE(c.fes(metode, cami, "{}", "application/json").estat, 401);
    }

    void candles_data()
    {
        QTest::addColumn<QString>("simbol");
        QTest::addColumn<QString>("marc");
        // Seconds between two bars of one trading stretch, which must join;
        // 0 where closed hours may part any two bars (the market gaps).
        QTest::addColumn<qint64>("seguides");
        QTest::newRow("crypto, day") << "BINANCEF:BTCUSDT"
                                     << "1D" << qint64(86400);
        QTest::newRow("crypto, minute") << "BINANCE:SOLUSDT"
                                        << "1m" << qint64(60);
        QTest::newRow("stock, 15 minutes") << "NASDAQ:AAPL"
                                           << "15m" << qint64(900);
        QTest::newRow("stock, hour") << "BME:SAN"
                                     << "1h" << qint64(3600);
        QTest::newRow("currency, 4 hours") << "FX:EURUSD"
                                           << "4h" << qint64(4 * 3600);
        QTest::newRow("week") << "INDEX:SPX"
                              << "1W" << qint64(0);
        // Months differ in length, so no fixed number of seconds fits. The value -1 makes every
        // pair of bars join, which holds for a market that does not close.
        QTest::newRow("month") << "BINANCE:SOLUSDT"
                               << "1M" << qint64(-1);
        QTest::newRow("three months") << "NYSE:JPM"
                                      << "3M" << qint64(0);
    }
    // Loads a series page by page and then checks it as a whole: the shape of each bar, the
    // alignment of the dates, ascending times and bars that join. The clock is fixed at a moment
    // inside a bar, so the last one is still open and both requests see the same state.
    void candles()
    {
        QFETCH(QString, simbol);
        QFETCH(QString, marc);
        QFETCH(qint64, seguides);
        const QDateTime ara = QDateTime(QDate(2026, 3, 18), QTime(14, 37, 12), QTimeZone::utc());
        s->setRellotge([ara] { return ara; });
        Client c(*s);
        QCOMPARE(c.entraDemo().estat, 200);
        const QString cami = QStringLiteral("api/veles?s=%1&m=%2").arg(simbol, marc);
        const Rebuda r = c.get(cami);
        QCOMPARE(r.estat, 200);
        QCOMPARE(c.get(cami).cos, r.cos); // the same question, the same answer
        const QJsonObject o = r.json();
        for (const char *clau : {"veles", "font", "quan", "error", "enrere"})
            QVERIFY2(o.contains(QLatin1String(clau)), clau);
        QCOMPARE(o.value(QStringLiteral("error")).toString(), QString());

        // Pages older history with `fins` until it runs out, checking every
        // bar and the seams between pages.
        QJsonArray totes = o.value(QStringLiteral("veles")).toArray();
        QVERIFY(!totes.isEmpty());
        // A page holds at most 500 bars, ordered from oldest to newest.
        QVERIFY(totes.size() <= 500);
        QVERIFY(totes.last()[QStringLiteral("time")].toInteger() <= ara.toSecsSinceEpoch());
        bool enrere = o.value(QStringLiteral("enrere")).toBool();
        int pagines = 0;
        // The flag "enrere" promises older bars, so while it is set the next page must not be
        // empty. Four further pages at most keep the test short for long histories.
        while (enrere && pagines < 4) {
            const qint64 fins = totes.first()[QStringLiteral("time")].toInteger();
            const QJsonObject mes = c.get(cami + QStringLiteral("&fins=%1").arg(fins)).json();
            const QJsonArray velles = mes.value(QStringLiteral("veles")).toArray();
            QVERIFY(!velles.isEmpty());
            // The limit is exclusive: a page asked for with the time of the oldest known bar ends
            // before that bar, so it is not delivered twice.
            QVERIFY(velles.last()[QStringLiteral("time")].toInteger() < fins);
            // Goes through the older page backwards, because each bar is put at the front. With 3,
            // 4 loaded and 1, 2 arriving, first 2 and then 1 is prepended, which gives 1, 2, 3, 4.
            for (qsizetype i = velles.size() - 1; i >= 0; --i)
                totes.prepend(velles[i]);
            enrere = mes.value(QStringLiteral("enrere")).toBool();
            ++pagines;
        }
        for (qsizetype i = 0; i < totes.size(); ++i) {
            const QJsonObject v = totes[i].toObject();
            const double obre = v[QStringLiteral("open")].toDouble(),
                         tanca = v[QStringLiteral("close")].toDouble();
            QVERIFY(v[QStringLiteral("high")].toDouble() >= std::max(obre, tanca));
            QVERIFY(v[QStringLiteral("low")].toDouble() <= std::min(obre, tanca));
            QVERIFY(v[QStringLiteral("low")].toDouble() > 0);
            QVERIFY(v[QStringLiteral("volume")].toDouble() >= 0);
            const QDateTime t
                = QDateTime::fromSecsSinceEpoch(v[QStringLiteral("time")].toInteger(), QTimeZone::utc());
            // The comparison is case sensitive: a capital M means months and a small m minutes.
            // Bars of one or three months start on the first day of a month, and weekly bars start
            // on a Monday.
            if (marc.endsWith(QLatin1Char('M')))
                QCOMPARE(t.date().day(), 1);
            if (marc.endsWith(QLatin1Char('W')))
                QCOMPARE(t.date().dayOfWeek(), 1);
            if (i == 0)
                continue;
            const QJsonObject abans = totes[i - 1].toObject();
            QVERIFY2(abans[QStringLiteral("time")].toInteger() < v[QStringLiteral("time")].toInteger(),
                "times ascend, without repeats at the seams");
            // No gap inside a trading stretch (-1: the market never closes).
            const qint64 pas
                = v[QStringLiteral("time")].toInteger() - abans[QStringLiteral("time")].toInteger();
            // Bars that follow each other directly must join: each opens at the close of the one
            // before. For a stock at 15 minutes a step of 900 seconds is checked, while the longer
            // step over a night is not. With 0 no pair matches, because the times ascend.
            if (seguides < 0 || pas == seguides)
                QCOMPARE(abans[QStringLiteral("close")].toDouble(), obre);
        }
    }

    // Unknown symbols and timeframes are answered with 200 and a text in "error", while a limit
    // that is not a number is a 400. The last column says whether bars are expected, and the flag
    // for older ones must agree with it.
    void candleEdges_data()
    {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<int>("estat");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("ambVeles");
        QTest::newRow("unknown symbol") << "s=NASDAQ:NOPE&m=1D" << 200 << "Símbol desconegut" << false;
        QTest::newRow("unknown timeframe") << "s=NASDAQ:AAPL&m=1Y" << 200 << "Interval desconegut" << false;
        // The symbols the market screens open: a pair as the quote stream
        // names it, a bare crypto pair, a continuous future.
        QTest::newRow("stream pair") << "s=EURUSD%3DX&m=1D&fins=1600000000" << 200 << "" << true;
        QTest::newRow("bare pair") << "s=BTCUSDT&m=1D&fins=1600000000" << 200 << "" << true;
        QTest::newRow("future") << "s=COMEX:GC1!&m=1D&fins=1600000000" << 200 << "" << true;
        QTest::newRow("timeframe without number")
            << "s=NASDAQ:AAPL&m=D" << 200 << "Interval desconegut" << false;
        QTest::newRow("before all history") << "s=NASDAQ:AAPL&m=1D&fins=0" << 200 << "" << false;
        QTest::newRow("fins not a number")
            << "s=NASDAQ:AAPL&m=1D&fins=ahir" << 400 << "Paràmetre fins incorrecte" << false;
        QTest::newRow("fins in the middle") << "s=NASDAQ:AAPL&m=1D&fins=1600000000" << 200 << "" << true;
        // The smallest 64-bit number: any subtraction from it would overflow, so the server has to
        // cope with it before doing arithmetic on the limit. The next row sends it through the
        // monthly timeframe as well.
        QTest::newRow("fins at the bottom of the range")
            << "s=NASDAQ:AAPL&m=1D&fins=-9223372036854775808" << 200 << "" << false;
        QTest::newRow("monthly, fins at the bottom of the range")
            << "s=NASDAQ:AAPL&m=1M&fins=-9223372036854775808" << 200 << "" << false;
    }
    void candleEdges()
    {
        QFETCH(QString, consulta);
        QFETCH(int, estat);
        QFETCH(QString, error);
        QFETCH(bool, ambVeles);
        Client c(*s);
        QCOMPARE(c.entraDemo().estat, 200);
        const Rebuda r = c.get(QStringLiteral("api/veles?") + consulta);
        QCOMPARE(r.estat, estat);
        QCOMPARE(r.json().value(QStringLiteral("error")).toString(), error);
        if (estat == 200) {
            QCOMPARE(!r.json().value(QStringLiteral("veles")).toArray().isEmpty(), ambVeles);
            QCOMPARE(r.json().value(QStringLiteral("enrere")).toBool(), ambVeles);
        }
    }

    // The price list and the chart must show the same price at the same moment. The clock is fixed
    // so that no minute can pass between the two requests.
    void quotesAgreeWithCandles()
    {
        const QDateTime ara = QDateTime(QDate(2026, 3, 18), QTime(14, 37, 12), QTimeZone::utc());
        s->setRellotge([ara] { return ara; });
        Client c(*s);
        QCOMPARE(c.entraDemo().estat, 200);
        const QJsonArray veles
            = c.get(QStringLiteral("api/veles?s=NASDAQ:AAPL&m=1m")).json()[QStringLiteral("veles")].toArray();
        const Rebuda r = c.fes("GET", QStringLiteral("api/cotitzacions?s=NASDAQ:AAPL,NOPE:X"), {}, {});
        QCOMPARE(r.estat, 200);
        const QJsonObject preus = r.json();
        QCOMPARE(preus.size(), 2);
        // The current price is the close of the newest one-minute bar, the one still in progress.
        QCOMPARE(preus[QStringLiteral("NASDAQ:AAPL")][QStringLiteral("preu")].toDouble(),
            veles.last()[QStringLiteral("close")].toDouble());
        QCOMPARE(
            preus[QStringLiteral("NASDAQ:AAPL")][QStringLiteral("moneda")].toString(), QStringLiteral("USD"));
        // An unknown symbol keeps its key with an empty object, so the answer has an entry for
        // each symbol asked for. An empty list gives an empty object.
        QCOMPARE(preus[QStringLiteral("NOPE:X")].toObject(), QJsonObject());
        QCOMPARE(c.get(QStringLiteral("api/cotitzacions?s=")).json(), QJsonObject());
    }

    void pendingHeader()
    {
        Client c(*s);
        QCOMPARE(c.entraDemo().estat, 200);
        QCOMPARE(c.get(QStringLiteral("api/cotitzacions?s=NASDAQ:AAPL")).pendents, QByteArray("0"));
    }

    // Follows the two things a user can store for the chart: drawings per symbol and the order of
    // the symbol list. Each is saved, read back, tried with malformed input and, for the drawings,
    // looked up from another account.
    void drawingsAndSections()
    {
        Client c(*s);
        QCOMPARE(c.entraDemo().estat, 200);
        const QString dibuixos = QStringLiteral("api/dibuixos-de?s=NASDAQ:AAPL");
        QCOMPARE(c.get(dibuixos).json(), QJsonObject({{QStringLiteral("figures"), QJsonArray()}}));
        const QByteArray figures
            = R"({"simbol":"NASDAQ:AAPL","figures":[{"mena":"linia","id":"f1",)"
              R"("p":[{"t":1700000000,"preu":101.5},{"t":1700086400,"preu":99}],"extra":{"a":1}}]})";
        QCOMPARE(c.fes("POST", QStringLiteral("api/dibuixos"), figures, "application/json").estat, 200);
        const QJsonArray desades = c.get(dibuixos).json()[QStringLiteral("figures")].toArray();
        // The figures must come back unchanged, including the key "extra", so fields that the
        // server has no use for are kept for the client.
        QCOMPARE(desades, QJsonDocument::fromJson(figures).object()[QStringLiteral("figures")].toArray());
        QCOMPARE(c.get(QStringLiteral("api/dibuixos-de?s=NASDAQ:MSFT"))
                     .json()[QStringLiteral("figures")]
                     .toArray()
                     .size(),
            0);
        QCOMPARE(c.fes("POST", QStringLiteral("api/dibuixos"), R"({"figures":[]})", "application/json").estat,
            400);
        QCOMPARE(c.fes("POST", QStringLiteral("api/dibuixos"), "no json", "application/json").estat, 400);
        // Anything that is not a drawing is refused and the saved ones stay.
        for (const char *figura : {R"(1)", R"({"p":[]})", R"({"mena":"","p":[]})", R"({"mena":"linia"})",
                 R"({"mena":"linia","p":{}})", R"({"mena":"linia","p":[{"t":1}]})",
                 R"({"mena":"linia","p":[{"t":"1","preu":2}]})", R"({"mena":"linia","p":[3]})"}) {
            // Wraps each malformed figure in a valid request for the same symbol. Covered are a
            // figure that is no object, a kind that is absent or empty, points that are absent or
            // not a list, and points without a price, with a time given as text or that are no
            // object.
            const QByteArray cos = R"({"simbol":"NASDAQ:AAPL","figures":[)" + QByteArray(figura) + "]}";
            QVERIFY2(
                c.fes("POST", QStringLiteral("api/dibuixos"), cos, "application/json").estat == 400, figura);
        }
        QCOMPARE(c.get(dibuixos).json()[QStringLiteral("figures")].toArray(), desades);

        // Another account sees none of it.
        s->afegeixCompte(QStringLiteral("altre@q.local"), QStringLiteral("clau-altra"));
        Client altre(*s);
        QCOMPARE(altre.login(QStringLiteral("altre@q.local"), QStringLiteral("clau-altra")).estat, 200);
        QCOMPARE(altre.get(dibuixos).json()[QStringLiteral("figures")].toArray().size(), 0);

        // Sections: saved ones come first, in order, as the user's own groups;
        // the order of a server group is kept.
        const QByteArray ordena = R"({"seccions":[{"nom":"","simbols":["FX:EURUSD"]},)"
                                  R"({"nom":"Vigilo","simbols":["NASDAQ:NVDA","ALTRE:XYZ"]}],)"
                                  R"("ordres":{"Cripto":["BYBIT:XRPUSDT","BINANCE:SOLUSDT"]}})";
        // Two sections of the user's own are sent, the first with an empty name, together with an
        // order for the server's crypto group that puts XRPUSDT before SOLUSDT.
        QCOMPARE(c.fes("POST", QStringLiteral("api/grafic-ordena"), ordena, "application/json").estat, 200);
        const QJsonArray grups
            = c.get(QStringLiteral("api/llista-grafic")).json()[QStringLiteral("grups")].toArray();
        // The checks below index the first three groups: the user's two and then the first of the
        // server's own. This has to hold first.
        QVERIFY(grups.size() >= 3);
        QCOMPARE(grups[0][QStringLiteral("titol")].toString(), QString());
        QCOMPARE(grups[0][QStringLiteral("propi")].toBool(), true);
        QCOMPARE(grups[0][QStringLiteral("files")][0][QStringLiteral("simbol")].toString(),
            QStringLiteral("FX:EURUSD"));
        QCOMPARE(grups[1][QStringLiteral("titol")].toString(), QStringLiteral("Vigilo"));
        // A symbol that the server does not list elsewhere is still kept in the user's section.
        QCOMPARE(grups[1][QStringLiteral("files")][1][QStringLiteral("simbol")].toString(),
            QStringLiteral("ALTRE:XYZ"));
        const QJsonObject cripto = grups[2].toObject();
        QCOMPARE(cripto[QStringLiteral("titol")].toString(), QStringLiteral("Cripto"));
        QCOMPARE(cripto[QStringLiteral("propi")].toBool(), false);
        QCOMPARE(cripto[QStringLiteral("files")][0][QStringLiteral("simbol")].toString(),
            QStringLiteral("BYBIT:XRPUSDT"));
        QCOMPARE(cripto[QStringLiteral("files")][1][QStringLiteral("simbol")].toString(),
            QStringLiteral("BINANCE:SOLUSDT"));
        // Every row in every group must carry all six texts, so a client can read them without
        // checking. An empty text is allowed, an absent one is not.
        for (const auto &g : grups)
            for (const auto &f : g[QStringLiteral("files")].toArray())
                for (const char *clau : {"simbol", "curt", "casa", "inicial", "logo", "logo2"})
                    QVERIFY2(f[QLatin1String(clau)].isString(), clau);
        QCOMPARE(c.fes("POST", QStringLiteral("api/grafic-ordena"), R"({"seccions":[{"nom":1}],"ordres":{}})",
                      "application/json")
                     .estat,
            400);
    }

    void symbolCalls()
    {
        // Before the New York open (08:00 EDT): the stock has an out-of-hours
        // quote whatever the time the test runs at.
        const QDateTime ara = QDateTime(QDate(2026, 3, 18), QTime(12, 0), QTimeZone::utc());
        s->setRellotge([ara] { return ara; });
        Client c(*s);
        QCOMPARE(c.entraDemo().estat, 200);
        const QJsonObject info = c.get(QStringLiteral("api/simbol-info?s=BINANCEF:BTCUSDT")).json();
        QCOMPARE(info[QStringLiteral("simbol")].toString(), QStringLiteral("BINANCEF:BTCUSDT"));
        // Here an unknown symbol is a 404, unlike the candles call, which answers 200 with an
        // error text.
        QCOMPARE(c.get(QStringLiteral("api/simbol-info?s=NOPE:X")).estat, 404);

        const QJsonObject fora = c.get(QStringLiteral("api/fora-hores?s=NASDAQ:AAPL")).json();
        const QJsonObject quote = fora[QStringLiteral("fora_hores")].toObject();
        QVERIFY(quote[QStringLiteral("sessio")].isString());
        QVERIFY(quote[QStringLiteral("preu")].toDouble() > 0);
        QVERIFY(quote[QStringLiteral("canvi_pct")].isDouble());
        QVERIFY(quote[QStringLiteral("quan")].isDouble());
        // A crypto pair has no hours to be outside of, so its entry is null.
        QVERIFY(c.get(QStringLiteral("api/fora-hores?s=BINANCE:BTCUSDT"))
                    .json()[QStringLiteral("fora_hores")]
                    .isNull());

        const QJsonObject cerca = c.get(QStringLiteral("api/cerca-simbol?q=btc")).json();
        QVERIFY(!cerca[QStringLiteral("cripto")].toArray().isEmpty());
        QVERIFY(!c.get(QStringLiteral("api/cerca-simbol?q=aapl")).json()[QStringLiteral("borsa")].toArray().isEmpty());
        for (const auto &h : cerca[QStringLiteral("cripto")].toArray())
            QCOMPARE(h[QStringLiteral("mena")].toString(), QStringLiteral("cripto"));
        // The trailing space in the query must not stop the match. The variable has an underscore
        // because "or" is an operator word in C++.
        const QJsonObject or_ = c.get(QStringLiteral("api/cerca-simbol?q=or%20")).json();
        QVERIFY(!or_[QStringLiteral("materies")].toArray().isEmpty());
        // An empty search still answers with its groups, only without results, so a client finds
        // the keys it expects.
        const QJsonObject buida = c.get(QStringLiteral("api/cerca-simbol?q=")).json();
        QVERIFY(buida[QStringLiteral("borsa")].toArray().isEmpty());
        QVERIFY(buida.contains(QStringLiteral("cripto")));

        const QJsonArray marques
            = QJsonDocument::fromJson(c.get(QStringLiteral("api/marques?s=BINANCEF:BTCUSDT")).cos).array();
        QVERIFY(!marques.isEmpty());
        for (const auto &m : marques)
            QVERIFY(m[QStringLiteral("preu")].toDouble() > 0);
        QCOMPARE(
            QJsonDocument::fromJson(c.get(QStringLiteral("api/marques?s=NASDAQ:AAPL")).cos).array().size(),
            0);
    }

    // The chart's position levels are the drawer's positions and orders:
    // the same entry, leverage, stop, target and liquidation, a level for
    // every open position (the short too), and a pending order that keeps
    // its price while the market moves.
    void marquesDelCalaix_data()
    {
        QTest::addColumn<QString>("simbol");
        // The kinds of mark expected, in the order in which they must come. The short position has
        // neither target nor stop, and a symbol without a position has no marks.
        QTest::addColumn<QStringList>("menes");
        QTest::newRow("llarg amb ordres")
            << "BINANCEF:BTCUSDT" << QStringList{"entrada", "objectiu", "stop", "liquidacio", "ordre"};
        QTest::newRow("curt sense stop") << "BINANCEF:ETHUSDT" << QStringList{"entrada", "liquidacio"};
        QTest::newRow("sense posicio") << "NASDAQ:AAPL" << QStringList{};
    }
    void marquesDelCalaix()
    {
        QFETCH(QString, simbol);
        QFETCH(QStringList, menes);
        QDateTime ara = QDateTime(QDate(2026, 3, 18), QTime(10, 0), QTimeZone::utc());
        s->setRellotge([&ara] { return ara; });
        Client c(*s);
        QCOMPARE(c.entraDemo().estat, 200);
        // Asks the server again at each call, so the same line serves before and after the clock
        // is moved.
        const auto marques = [&] {
            return QJsonDocument::fromJson(c.get(QStringLiteral("api/marques?s=") + simbol).cos).array();
        };
        const QJsonArray m = marques();
        QStringList trobades;
        QHash<QString, QJsonObject> perMena;
        for (const QJsonValue &v : m) {
            trobades << v[QStringLiteral("mena")].toString();
            perMena.insert(trobades.last(), v.toObject());
        }
        // Compares the whole list, so a mark too many, a repeated one or a changed order fails.
        // The map beside it is only for looking up a mark by its kind.
        QCOMPARE(trobades, menes);
        // Finds the position and the order for this symbol among all connectors of the drawer, by
        // the symbol the chart uses. Orders without a numeric price are passed over, since they
        // have no level to compare.
        QJsonObject posicio, ordre;
        for (const QJsonValue &con :
            c.get(QStringLiteral("api/calaix")).json()[QStringLiteral("connectors")].toArray()) {
            for (const QJsonValue &f : con[QStringLiteral("futurs")].toArray())
                if (f[QStringLiteral("grafic")].toString() == simbol)
                    posicio = f.toObject();
            for (const QJsonValue &o : con[QStringLiteral("ordres")].toArray())
                if (o[QStringLiteral("grafic")].toString() == simbol && o[QStringLiteral("preu")].isDouble())
                    ordre = o.toObject();
        }
        if (menes.isEmpty())
            return;
        const QJsonObject entrada = perMena.value(QStringLiteral("entrada"));
        QCOMPARE(entrada[QStringLiteral("preu")].toDouble(), posicio[QStringLiteral("entrada")].toDouble());
        QCOMPARE(
            entrada[QStringLiteral("palanca")].toDouble(), posicio[QStringLiteral("palanca")].toDouble());
        QCOMPARE(entrada[QStringLiteral("quantitat")].toDouble(), posicio[QStringLiteral("mida")].toDouble());
        QCOMPARE(entrada[QStringLiteral("pnl")].toDouble(), posicio[QStringLiteral("resultat")].toDouble());
        // Compares only the levels that the row has, each with the field of the same name in the
        // position.
        for (const char *clau : {"objectiu", "stop", "liquidacio"})
            if (perMena.contains(QLatin1String(clau)))
                QCOMPARE(perMena.value(QLatin1String(clau))[QStringLiteral("preu")].toDouble(),
                    posicio[QLatin1String(clau)].toDouble());
        if (!perMena.contains(QStringLiteral("ordre")))
            return;
        const double preuOrdre = perMena.value(QStringLiteral("ordre"))[QStringLiteral("preu")].toDouble();
        QCOMPARE(preuOrdre, ordre[QStringLiteral("preu")].toDouble());
        QCOMPARE(perMena.value(QStringLiteral("ordre"))[QStringLiteral("costat")].toString(),
            QStringLiteral("buy"));
        // Six hours later the market has moved; the pending order has not.
        ara = ara.addSecs(6 * 3600);
        for (const QJsonValue &v : marques())
            if (v[QStringLiteral("mena")].toString() == QLatin1String("ordre"))
                QCOMPARE(v[QStringLiteral("preu")].toDouble(), preuOrdre);
    }

    void derivativeSeries_data()
    {
        // The answer has two parts: "series" for lines of points and "veles" for candles. Each row
        // names the one key expected in each part, and an empty name means that the part must be
        // empty.
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<int>("estat");
        QTest::addColumn<QString>("clauSeries");
        QTest::addColumn<QString>("clauVeles");
        QTest::newRow("open interest as candles") << "mena=oi&s=BINANCEF:BTCUSDT&m=1D" << 200 << ""
                                                  << "oi";
        QTest::newRow("funding as points") << "mena=funding&s=BINANCEF:ETHUSDT&m=4h" << 200 << "funding"
                                           << "";
        // A symbol without such data is no mistake and gives 200 with both parts empty, while an
        // unknown kind or timeframe is refused with 400.
        QTest::newRow("not a perpetual: empty") << "mena=oi&s=NASDAQ:AAPL&m=1D" << 200 << ""
                                                << "";
        QTest::newRow("unknown kind") << "mena=xyz&s=BINANCEF:BTCUSDT&m=1D" << 400 << ""
                                      << "";
        QTest::newRow("unknown timeframe") << "mena=oi&s=BINANCEF:BTCUSDT&m=x" << 400 << ""
                                           << "";
    }
    void derivativeSeries()
    {
        QFETCH(QString, consulta);
        QFETCH(int, estat);
        QFETCH(QString, clauSeries);
        QFETCH(QString, clauVeles);
        Client c(*s);
        QCOMPARE(c.entraDemo().estat, 200);
        const Rebuda r = c.get(QStringLiteral("api/derivats?") + consulta);
        QCOMPARE(r.estat, estat);
        const QJsonObject o = r.json();
        if (estat != 200) {
            QVERIFY(!o[QStringLiteral("error")].toString().isEmpty());
            return;
        }
        // Compares the full list of keys, so data of a kind that was not asked for fails the test
        // as well.
        QCOMPARE(o[QStringLiteral("series")].toObject().keys(),
            clauSeries.isEmpty() ? QStringList() : QStringList{clauSeries});
        QCOMPARE(o[QStringLiteral("veles")].toObject().keys(),
            clauVeles.isEmpty() ? QStringList() : QStringList{clauVeles});
        for (const auto &llista : o[QStringLiteral("series")].toObject())
            for (const auto &punt : llista.toArray())
                QVERIFY(punt[QStringLiteral("time")].isDouble() && punt[QStringLiteral("value")].isDouble());
        for (const auto &llista : o[QStringLiteral("veles")].toObject())
            for (const auto &v : llista.toArray())
                QVERIFY(v[QStringLiteral("high")].toDouble() >= v[QStringLiteral("low")].toDouble());
    }

    // Bytes that are not HTTP spoil that connection only.
    void garbageRequest()
    {
        // A raw TLS socket is needed here, because the access manager can only send well-formed
        // HTTP.
        QSslSocket sock;
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(ServidorLocal::certificats());
        sock.setSslConfiguration(ssl);
        // The spy is set up before connecting, so that the signal cannot come too early to be
        // seen.
        QSignalSpy xifrat(&sock, &QSslSocket::encrypted);
        sock.connectToHostEncrypted(QStringLiteral("127.0.0.1"), s->port());
        QVERIFY(xifrat.wait(5000));
        sock.write("\x01\x02 NOT HTTP \xff\r\n\r\n");
        QSignalSpy escrit(&sock, &QSslSocket::encryptedBytesWritten);
        // Waits until the bytes have left the socket. Otherwise they could still be in its buffer
        // while the normal client below is checked.
        QVERIFY(escrit.wait(5000));
        Client c(*s);
        QCOMPARE(c.entraDemo().estat, 200);
        QCOMPARE(c.get(QStringLiteral("api/pantalla/mercats")).estat, 200);
    }

    // The settings screen's record, which the shell reads at start for the
    // language stored on the backend: every required key with its type, and
    // the language that was saved.
    void settingsScreen()
    {
        Client c(*s);
        QCOMPARE(c.get(QStringLiteral("api/pantalla/configuracio")).estat, 401);
        QCOMPARE(c.entraDemo().estat, 200);
        Rebuda r = c.get(QStringLiteral("api/pantalla/configuracio"));
        QCOMPARE(r.estat, 200);
        const QJsonObject o = r.json();
        const QList<QPair<const char *, QJsonValue::Type>> claus{{"moneda_actual", QJsonValue::Object},
            {"pwa_rutes", QJsonValue::Object}, {"pwa_inici", QJsonValue::String},
            {"connectors", QJsonValue::Array}, {"moneders", QJsonValue::Array},
            {"trade_actiu", QJsonValue::Bool}, {"operables", QJsonValue::Array},
            {"avisos_actius", QJsonValue::Bool}, {"avisos_chat", QJsonValue::String},
            {"avisos_estat", QJsonValue::String}, {"te_clau", QJsonValue::Bool},
            {"idioma", QJsonValue::String}, {"idiomes", QJsonValue::Object}, {"monedes", QJsonValue::Array},
            {"moneda", QJsonValue::Object}};
        // An absent key has the type Undefined, which is none of those listed, so this one
        // comparison checks both that the key is there and that its type is right.
        for (const auto &[clau, tipus] : claus)
            QVERIFY2(o.value(QLatin1String(clau)).type() == tipus, clau);
        for (const char *m : {"moneda", "moneda_actual"})
            QVERIFY2(o.value(QLatin1String(m))[QStringLiteral("codi")].isString()
                    && o.value(QLatin1String(m))[QStringLiteral("simbol")].isString(),
                m);
        // Must not be empty, or the loop below would check nothing.
        QVERIFY(!o.value(QStringLiteral("connectors")).toArray().isEmpty());
        for (const auto &k : o.value(QStringLiteral("connectors")).toArray()) {
            for (const char *clau : {"id", "nom", "tipus", "estat"})
                QVERIFY2(k[QLatin1String(clau)].isString(), clau);
            QVERIFY(k[QStringLiteral("configurat")].isBool());
            // Each field of a connector is a pair of two texts.
            for (const auto &camp : k[QStringLiteral("camps")].toArray())
                QVERIFY(camp.toArray().size() == 2 && camp[0].isString() && camp[1].isString());
        }
        // No language chosen yet: the application keeps its own.
        QCOMPARE(PantallaConfiguracio::descodifica(Lector(QJsonValue(o))).idioma, QString());

        QCOMPARE(
            c.fes("POST", QStringLiteral("api/idioma"), R"({"codi":"en"})", "application/json").estat, 200);
        r = c.get(QStringLiteral("api/pantalla/configuracio"));
        // Reads the record through the application's own decoder, so the test also fails when the
        // server and the application no longer agree on its form.
        QCOMPARE(
            PantallaConfiguracio::descodifica(Lector(QJsonValue(r.json()))).idioma, QStringLiteral("en"));
    }

    // The phone web app's start pages: today's page is the picker's own
    // first choice, never listed again, and each page is labelled once in the
    // account's language, as the picker shows the labels as sent.
    void webAppStartPages_data()
    {
        QTest::addColumn<QString>("idioma");
        // The labels are listed in sorted order, not in the order of the pages, because the test
        // sorts what it receives. Without a chosen language they must be the Catalan ones.
        QTest::addColumn<QStringList>("etiquetes");
        QTest::newRow("no language chosen") << QString() << QStringList{"Cartera", "Gràfic", "Mercats"};
        QTest::newRow("catalan") << QStringLiteral("ca") << QStringList{"Cartera", "Gràfic", "Mercats"};
        QTest::newRow("english") << QStringLiteral("en") << QStringList{"Chart", "Markets", "Portfolio"};
    }
    void webAppStartPages()
    {
        QFETCH(QString, idioma);
        QFETCH(QStringList, etiquetes);
        Client c(*s);
        QCOMPARE(c.entraDemo().estat, 200);
        // An empty language means that none is sent, which leaves the account as it was created.
        if (!idioma.isEmpty())
            QCOMPARE(c.fes("POST", QStringLiteral("api/idioma"),
                          QJsonDocument(QJsonObject{{"codi", idioma}}).toJson(), "application/json")
                         .estat,
                200);
        const QJsonObject rutes
            = c.get(QStringLiteral("api/pantalla/configuracio")).json().value("pwa_rutes").toObject();
        QVERIFY(!rutes.contains(QStringLiteral("avui")) && !rutes.contains(QString()));
        // A JSON object is walked in the order of its keys, which says nothing about the labels,
        // so these are sorted before comparing. A label given twice would make the list longer and
        // fail.
        QStringList rebudes;
        for (auto it = rutes.begin(); it != rutes.end(); ++it)
            rebudes.append(it.value().toString());
        rebudes.sort();
        QCOMPARE(rebudes, etiquetes);
    }

    // An own theme's name: at most 30 user-perceived characters, counted as
    // the theme editor counts them, so that every name the editor lets
    // through is saved and a longer one is refused.
    void themeNameLength_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<bool>("desat");
        // Samples in which one visible character takes several UTF-16 units: the face 2, the flag
        // 4, the family 8 (three emoji of 2 and two joiners) and the accented letter 2. Thirty
        // flags are 120 units long but still count as 30 characters.
        const QString cara = QStringLiteral("\U0001F600");
        const QString bandera = QStringLiteral("\U0001F1EA\U0001F1F8");
        const QString familia = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
        const QString accent = QStringLiteral("e\u0301");
        QTest::newRow("30 letters") << QString(30, QLatin1Char('a')) << true;
        QTest::newRow("31 letters") << QString(31, QLatin1Char('a')) << false;
        QTest::newRow("16 emoji (32 UTF-16 units)") << cara.repeated(16) << true;
        QTest::newRow("30 emoji") << cara.repeated(30) << true;
        QTest::newRow("31 emoji") << cara.repeated(31) << false;
        QTest::newRow("30 flags") << bandera.repeated(30) << true;
        QTest::newRow("30 letters with a combining accent") << accent.repeated(30) << true;
        QTest::newRow("31 letters with a combining accent") << accent.repeated(31) << false;
        QTest::newRow("10 families of joined emoji") << familia.repeated(10) << true;
        // The mixed case at the limit: 29 letters and one emoji are 30 characters but 31 units, so
        // a count by units would refuse it.
        QTest::newRow("29 letters and an emoji") << QString(29, QLatin1Char('a')) + cara << true;
        QTest::newRow("empty") << QString() << false;
    }
    void themeNameLength()
    {
        QFETCH(QString, nom);
        QFETCH(bool, desat);
        // What the editor would send unchanged.
        QCOMPARE(!nom.isEmpty() && EdicioTemes::nomNet(nom) == nom, desat);
        Client c(*s);
        QCOMPARE(c.entraDemo().estat, 200);
        // All eleven colours are given a valid code, so that only the name can be the reason for a
        // refusal.
        QJsonObject colors;
        for (const char *clau : {"fons", "reixa", "puja", "baixa", "text", "separadors", "creuat",
                 "vora_puja", "vora_baixa", "metxa_puja", "metxa_baixa"})
            colors.insert(QLatin1String(clau), QStringLiteral("#102030"));
        const QJsonObject cos{{QStringLiteral("tema"), nom}, {QStringLiteral("nom"), nom},
            {QStringLiteral("desa"), 1}, {QStringLiteral("colors"), colors}};
        const Rebuda r = c.fes("POST", QStringLiteral("api/grafic-tema"),
            QJsonDocument(cos).toJson(QJsonDocument::Compact), "application/json");
        QCOMPARE(r.estat == 200, desat);
        // The list of the account's own themes must contain the name exactly as sent when it was
        // accepted, and must not contain it when it was refused.
        QCOMPARE(c.get(QStringLiteral("api/temes")).json()[QStringLiteral("propis")].toObject().contains(nom),
            desat);
    }

    // Whole numbers read from JSON: anything outside the 64-bit range, not
    // finite or with a fraction is none (converting it would be undefined).
    void wholeNumbers_data()
    {
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<qint64>("esperat");
        const qint64 minim = std::numeric_limits<qint64>::min();
        QTest::newRow("zero") << QJsonValue(0) << true << qint64(0);
        QTest::newRow("negative") << QJsonValue(-42) << true << qint64(-42);
        QTest::newRow("2^53") << QJsonValue(9007199254740992.0) << true << qint64(9007199254740992);
        QTest::newRow("-2^63") << QJsonValue(-9223372036854775808.0) << true << minim;
        // Doubles just below 2^63 are 1024 apart, so this is 2^63 - 1024, the largest one that
        // still fits. The next, 2^63 itself, is one more than the largest 64-bit integer and must
        // give no value.
        QTest::newRow("largest double below 2^63")
            << QJsonValue(9223372036854774784.0) << true << qint64(9223372036854774784);
        QTest::newRow("2^63") << QJsonValue(9223372036854775808.0) << false << qint64(0);
        QTest::newRow("1e300") << QJsonValue(1e300) << false << qint64(0);
        QTest::newRow("-1e300") << QJsonValue(-1e300) << false << qint64(0);
        QTest::newRow("infinity") << QJsonValue(std::numeric_limits<double>::infinity()) << false
                                  << qint64(0);
        QTest::newRow("not a number")
            << QJsonValue(std::numeric_limits<double>::quiet_NaN()) << false << qint64(0);
        QTest::newRow("fraction") << QJsonValue(1.5) << false << qint64(0);
        QTest::newRow("text") << QJsonValue(QStringLiteral("1")) << false << qint64(0);
        QTest::newRow("null") << QJsonValue() << false << qint64(0);
    }
    void wholeNumbers()
    {
        QFETCH(QJsonValue, valor);
        QFETCH(bool, enter);
        QFETCH(qint64, esperat);
        // The result is optional, and the value is looked at only when one is expected.
        const auto n = enterDe(valor);
        QCOMPARE(n.has_value(), enter);
        if (enter)
            QCOMPARE(*n, esperat);
    }

    // A usage count beyond the 64-bit range is refused, not converted.
    void usageCountsOutOfRange()
    {
        Client c(*s);
        QCOMPARE(c.entraDemo().estat, 200);
        // The numbers are put into the body as text, so the server's JSON parser meets them
        // exactly as written here. Besides those too large, a negative count and a fraction are
        // refused.
        for (const char *n : {"1e300", "9223372036854775808", "-1", "1.5"}) {
            const QByteArray cos = R"({"versio":"1","pantalles":{"inici":)" + QByteArray(n) + "}}";
            QVERIFY2(c.fes("POST", QStringLiteral("api/us"), cos, "application/json").estat == 400, n);
        }
        // The same body with an ordinary count is accepted, so the refusals above are due to the
        // number and not to the form of the request.
        QCOMPARE(c.fes("POST", QStringLiteral("api/us"), R"({"versio":"1","pantalles":{"inici":3}})",
                      "application/json")
                     .estat,
            200);
    }

    // A second server on a port already in use must report the failure and keep an empty address,
    // so a caller cannot go on with an address that belongs to the first one.
    void portTaken()
    {
        ServidorLocal altre;
        QVERIFY(!altre.inicia(s->port()));
        QVERIFY(altre.adreca().isEmpty());
    }
};

// Runs the tests under a QCoreApplication: networking needs its event loop, but no display. The
// generated file is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_GUILESS_MAIN(TestServidorLocal)
#include "tst_servidorlocal.moc"
