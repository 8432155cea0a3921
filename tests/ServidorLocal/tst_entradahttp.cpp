// The stand-in's request reading: a request's head is judged (body size for
// its route, session) before a byte of its body is read, so that a client
// cannot make the stand-in hold more than a route takes.

#include "ServidorLocal.h"

#include "Comu/EntradaDemo.h"

#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTest>

#include <memory>

namespace {

// A client that writes raw bytes over TLS and reads raw answers.
class ClientCru {
public:
    explicit ClientCru(const ServidorLocal &s)
    {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(ServidorLocal::certificats());
        m_socket.setSslConfiguration(ssl);
        m_socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), s.port());
    }

    // The server runs in this thread: wait with its events going.
    bool connectat()
    {
        return QTest::qWaitFor([&] { return m_socket.isEncrypted(); }, 10000);
    }

    void escriu(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        [[maybe_unused]] const bool escrit = QTest::qWaitFor(
            [&] { return m_socket.encryptedBytesToWrite() == 0 && m_socket.bytesToWrite() == 0; }, 20000);
    }

    // The status of the next answer whose head has arrived within `ms`
    // milliseconds, or 0; its body is consumed (an answer to HEAD has none).
    int estat(int ms = 5000, bool ambCos = true)
    {
        [[maybe_unused]] const bool arribat = QTest::qWaitFor(
            [&] {
                m_rebut += m_socket.readAll();
                return m_rebut.contains("\r\n\r\n");
            },
            ms);
        const qsizetype fi = m_rebut.indexOf("\r\n\r\n");
        if (fi < 0)
            return 0;
        const QByteArray cap = m_rebut.left(fi);
        m_rebut.remove(0, fi + 4);
        qsizetype llargada = 0;
        for (const QByteArray &l : cap.split('\n'))
            if (ambCos && l.toLower().startsWith("content-length:"))
                llargada = l.mid(15).trimmed().toLongLong();
        [[maybe_unused]] const bool cos = QTest::qWaitFor(
            [&] {
                m_rebut += m_socket.readAll();
                return m_rebut.size() >= llargada;
            },
            ms);
        m_darrerCos = m_rebut.left(llargada);
        m_rebut.remove(0, llargada);
        m_darreraCapcalera = cap;
        return cap.split(' ').value(1).toInt();
    }

    bool tancat(int ms = 5000)
    {
        return QTest::qWaitFor([&] { return m_socket.state() == QAbstractSocket::UnconnectedState; }, ms);
    }

    QByteArray darreraCapcalera() const { return m_darreraCapcalera; }
    QByteArray darrerCos() const { return m_darrerCos; }

private:
    QSslSocket m_socket;
    QByteArray m_rebut;
    QByteArray m_darreraCapcalera;
    QByteArray m_darrerCos;
};

QByteArray cap(const QByteArray &metode, const QByteArray &cami, const QByteArray &galeta,
    const QList<QByteArray> &linies)
{
    QByteArray c = metode + " /" + cami + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!galeta.isEmpty())
        c += "Cookie: kol_session=" + galeta + "\r\n";
    for (const auto &l : linies)
        c += l + "\r\n";
    return c + "\r\n";
}

} // namespace

class TestEntradaHttp : public QObject {
    Q_OBJECT

    std::unique_ptr<ServidorLocal> m_s;
    QByteArray m_galeta;

private Q_SLOTS:
    void init()
    {
        m_s = std::make_unique<ServidorLocal>();
        QVERIFY(m_s->inicia());
        QNetworkAccessManager nam;
        QVERIFY(entraDemo(*m_s, nam));
        for (const auto &g : nam.cookieJar()->cookiesForUrl(m_s->adreca()))
            if (g.name() == "kol_session")
                m_galeta = g.value();
        QVERIFY(!m_galeta.isEmpty());
    }
    void cleanup() { m_s.reset(); }

    // Route kind × declared size × cookie. `abans` is the status answered
    // to the head alone (0: the server waits for the body); `despres` the
    // status once the body of the declared length is sent (only when the
    // server waited).
    void limits_data()
    {
        QTest::addColumn<QByteArray>("cami");
        QTest::addColumn<QByteArray>("llargada"); // the Content-Length text
        QTest::addColumn<bool>("ambGaleta");
        QTest::addColumn<QList<QByteArray>>("mesLinies");
        QTest::addColumn<int>("abans");
        QTest::addColumn<int>("despres");

        const QByteArray mib = QByteArray::number(ServidorLocal::maxCosJson);
        const QByteArray mibMes1 = QByteArray::number(ServidorLocal::maxCosJson + 1);
        const QByteArray imatge = QByteArray::number(ServidorLocal::maxCosImatge);
        const QByteArray imatgeMes1 = QByteArray::number(ServidorLocal::maxCosImatge + 1);
        const QByteArray fitxer = QByteArray::number(ServidorLocal::maxCosFitxer);
        const QByteArray fitxerMes1 = QByteArray::number(ServidorLocal::maxCosFitxer + 1);
        const QByteArray gran = QByteArray::number(300LL * 1024 * 1024);
        const QList<QByteArray> cap;

        // JSON routes: 1 MiB.
        QTest::newRow("json, 10 B, session")
            << QByteArray("api/dibuixos") << QByteArray("10") << true << cap << 0 << 400;
        QTest::newRow("json, 1 MiB, session") << QByteArray("api/dibuixos") << mib << true << cap << 0 << 400;
        QTest::newRow("json, 1 MiB + 1, session")
            << QByteArray("api/dibuixos") << mibMes1 << true << cap << 413 << 0;
        QTest::newRow("json, 300 MB, session")
            << QByteArray("api/dibuixos") << gran << true << cap << 413 << 0;
        QTest::newRow("json, 10 B, no cookie")
            << QByteArray("api/dibuixos") << QByteArray("10") << false << cap << 401 << 0;
        QTest::newRow("json, 300 MB, no cookie")
            << QByteArray("api/dibuixos") << gran << false << cap << 413 << 0;
        // Images: an 8 MiB file and its framing.
        QTest::newRow("image, limit, session")
            << QByteArray("api/grafic-imatge") << imatge << true << cap << 0 << 400;
        QTest::newRow("image, limit + 1, session")
            << QByteArray("api/grafic-imatge") << imatgeMes1 << true << cap << 413 << 0;
        QTest::newRow("image, 10 B, no cookie")
            << QByteArray("api/grafic-imatge") << QByteArray("10") << false << cap << 401 << 0;
        QTest::newRow("screenshot, limit + 1, session")
            << QByteArray("api/cartera-imatge") << imatgeMes1 << true << cap << 413 << 0;
        // Broker files: 20 MiB.
        QTest::newRow("broker file, 20 MiB, session")
            << QByteArray("api/cartera-fitxer") << fitxer << true << cap << 0 << 400;
        QTest::newRow("broker file, 20 MiB + 1, session")
            << QByteArray("api/cartera-fitxer") << fitxerMes1 << true << cap << 413 << 0;
        QTest::newRow("broker file, 20 MiB, no cookie")
            << QByteArray("api/cartera-fitxer") << fitxer << false << cap << 401 << 0;
        // Public routes and paths without a route take the smallest limit.
        QTest::newRow("log-in form, 1 MiB + 1") << QByteArray("login") << mibMes1 << false << cap << 413 << 0;
        QTest::newRow("log-in form, 10 B")
            << QByteArray("login") << QByteArray("10") << false << cap << 0 << 401;
        QTest::newRow("no route, 1 MiB + 1")
            << QByteArray("no-existeix") << mibMes1 << true << cap << 413 << 0;
        // A session route with a wrong method is not a session refusal.
        QTest::newRow("wrong method, 10 B, no cookie")
            << QByteArray("api/temes") << QByteArray("10") << false << cap << 0 << 405;
        // Lengths that are no number, or beyond any.
        QTest::newRow("length beyond 64 bits")
            << QByteArray("api/dibuixos") << QByteArray("99999999999999999999999") << true << cap << 413 << 0;
        QTest::newRow("length not a number")
            << QByteArray("api/dibuixos") << QByteArray("12a") << true << cap << 400 << 0;
        QTest::newRow("two different lengths") << QByteArray("api/dibuixos") << QByteArray("10") << true
                                               << QList<QByteArray>{"Content-Length: 11"} << 400 << 0;
        QTest::newRow("chunked body") << QByteArray("api/dibuixos") << QByteArray("10") << true
                                      << QList<QByteArray>{"Transfer-Encoding: chunked"} << 411 << 0;
        // A client that asks first hears "go on" or the refusal.
        QTest::newRow("expect, within") << QByteArray("api/dibuixos") << QByteArray("10") << true
                                        << QList<QByteArray>{"Expect: 100-continue"} << 100 << 400;
        QTest::newRow("expect, beyond") << QByteArray("api/dibuixos") << gran << true
                                        << QList<QByteArray>{"Expect: 100-continue"} << 413 << 0;
        QTest::newRow("header too long")
            << QByteArray("api/dibuixos") << QByteArray("10") << true
            << QList<QByteArray>{"X-Farciment: " + QByteArray(70 * 1024, 'a')} << 431 << 0;
    }
    void limits()
    {
        QFETCH(QByteArray, cami);
        QFETCH(QByteArray, llargada);
        QFETCH(bool, ambGaleta);
        QFETCH(QList<QByteArray>, mesLinies);
        QFETCH(int, abans);
        QFETCH(int, despres);

        ClientCru c(*m_s);
        QVERIFY(c.connectat());
        QList<QByteArray> linies{"Content-Type: application/json", "Content-Length: " + llargada};
        linies += mesLinies;
        c.escriu(cap("POST", cami, ambGaleta ? m_galeta : QByteArray(), linies));
        // Only the head was sent.
        QCOMPARE(c.estat(abans ? 5000 : 300), abans);
        if (abans >= 400) {
            // The refusal says the connection ends, and it does.
            QVERIFY(c.darreraCapcalera().toLower().contains("connection: close"));
            QVERIFY(c.tancat());
            return;
        }
        c.escriu(QByteArray(llargada.toLongLong(), 'x'));
        QCOMPARE(c.estat(20000), despres);
    }

    // A refusal is logged like any other answer, without the session.
    void refusalIsLogged()
    {
        m_s->buidaRegistre();
        ClientCru c(*m_s);
        QVERIFY(c.connectat());
        c.escriu(cap("POST", "api/dibuixos", {}, {"Content-Length: 100"}));
        QCOMPARE(c.estat(), 401);
        const PeticioRegistrada r = m_s->darrera(QStringLiteral("api/dibuixos"));
        QCOMPARE(r.estat, 401);
        QVERIFY(!r.ambSessio);
    }

    // A fault switch answers its path whatever the session: the body is read.
    void faultSwitchBeforeSession()
    {
        m_s->forcaEstat(QStringLiteral("api/dibuixos"), 503);
        ClientCru c(*m_s);
        QVERIFY(c.connectat());
        c.escriu(cap("POST", "api/dibuixos", {}, {"Content-Length: 2"}) + "{}");
        QCOMPARE(c.estat(), 503);
    }

    // The application's own client sees the refusal of a body it has sent
    // in full, not a broken connection.
    void clientSeesTheRefusal()
    {
        QNetworkAccessManager nam;
        QVERIFY(entraDemo(*m_s, nam));
        QNetworkRequest req(m_s->adreca().resolved(QUrl(QStringLiteral("api/dibuixos"))));
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(ServidorLocal::certificats());
        req.setSslConfiguration(ssl);
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        std::unique_ptr<QNetworkReply> r(nam.post(req, QByteArray(2 * ServidorLocal::maxCosJson, ' ')));
        QSignalSpy fi(r.get(), &QNetworkReply::finished);
        QVERIFY(fi.wait(20000));
        QCOMPARE(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 413);
        // The next call opens a new connection and goes through.
        std::unique_ptr<QNetworkReply> r2(nam.get([&] {
            QNetworkRequest q(m_s->adreca().resolved(QUrl(QStringLiteral("api/temes"))));
            q.setSslConfiguration(ssl);
            return q;
        }()));
        QSignalSpy fi2(r2.get(), &QNetworkReply::finished);
        QVERIFY(fi2.wait(20000));
        QCOMPARE(r2->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    }

    // Requests sent one after another on one connection are answered in
    // their order, a held answer included.
    void answersInOrder()
    {
        m_s->retarda(QStringLiteral("api/novetats"), 300, 1);
        ClientCru c(*m_s);
        QVERIFY(c.connectat());
        c.escriu(cap("GET", "api/novetats", m_galeta, {}) + cap("GET", "api/no-existeix", m_galeta, {})
            + cap("POST", "api/menu-ordre", m_galeta, {"Content-Length: 2"}) + "{}"
            + cap("GET", "api/menu-ordre", m_galeta, {}));
        QCOMPARE(c.estat(), 200);
        QVERIFY(c.darrerCos().contains("versions"));
        QCOMPARE(c.estat(), 404);
        QCOMPARE(c.estat(), 200);
        QCOMPARE(c.darrerCos(), QByteArray(R"({"ok":true})"));
        QCOMPARE(c.estat(), 200);
        QCOMPARE(c.darrerCos(), QByteArray("{}"));
    }

    // An answer to HEAD is a head only, and the connection goes on.
    void headHasNoBody()
    {
        ClientCru c(*m_s);
        QVERIFY(c.connectat());
        c.escriu(cap("HEAD", "login", {}, {}) + cap("GET", "api/novetats", m_galeta, {}));
        QCOMPARE(c.estat(5000, false), 405);
        QVERIFY(!c.darreraCapcalera().contains("Content-Length: 0"));
        // What follows is the GET's answer: HEAD's Content-Length had no body.
        QCOMPARE(c.estat(), 200);
        QVERIFY(c.darrerCos().startsWith(R"({"versions")"));
    }
};

QTEST_GUILESS_MAIN(TestEntradaHttp)
#include "tst_entradahttp.moc"
