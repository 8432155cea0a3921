/*
 * Checks what the client reports when a server takes a request and closes the connection without
 * replying. ServidorMut listens on the local address, gathers a connection's bytes until headers
 * and body are complete, notes the verb and the body, then hangs up. The tests send through
 * Xarxa::envia, wait with espera, and compare the server's lists with what was sent before they
 * look at the error. A state-changing verb must arrive once and leave an uncertain outcome; a GET
 * may arrive more than once and ends as a plain closed connection.
 */
#include "Comu/EsperaTasca.h"

#include "CaminsBuild.h"
#include "Client/APIError.h"
#include "Client/FallsXarxa.h"
#include "Client/Xarxa.h"
#include "Fonaments/Idioma.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTest>

namespace {

// A server that reads each request whole (headers and body) and then closes
// the connection without a word: the answer is lost after the server may
// have acted on the request. It keeps every request it read.
class ServidorMut : public QTcpServer {
public:
    explicit ServidorMut(bool tls)
        : m_tls(tls)
    {
        if (!tls)
            return;
        // value(0) gives a null certificate when the path matches nothing, so a bad path shows up
        // in preparat() and not as a crash here.
        m_certificat = QSslCertificate::fromPath(QStringLiteral(QUORVEL_SERVIDOR_CERT)).value(0);
        QFile f(QStringLiteral(QUORVEL_SERVIDOR_CLAU));
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray pem = f.readAll();
            // QSslKey must be told the algorithm. EC is tried first, and a null key means the PEM
            // did not parse as that, so RSA follows.
            m_clau = QSslKey(pem, QSsl::Ec, QSsl::Pem);
            if (m_clau.isNull())
                m_clau = QSslKey(pem, QSsl::Rsa, QSsl::Pem);
        }
    }
    bool preparat() const { return !m_tls || (!m_certificat.isNull() && !m_clau.isNull()); }
    // The port is known only after listen() has succeeded; before that serverPort() is 0 and the
    // address leads nowhere.
    QUrl adreca() const
    {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2/api/accio")
                        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
                        .arg(serverPort()));
    }

    // Filled together with verbs, so the same index in both lists is the same request.
    QList<QByteArray> cossos; // the body of every request read whole
    QList<QByteArray> verbs;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        QTcpSocket *s = m_tls ? new QSslSocket(this) : new QTcpSocket(this);
        if (!s->setSocketDescriptor(descriptor)) {
            delete s;
            return;
        }
        // One buffer per connection, owned by the readyRead lambda, so bytes from two connections
        // never mix and the buffer goes when the socket does.
        auto rebut = std::make_shared<QByteArray>();
        connect(s, &QTcpSocket::readyRead, s, [this, s, rebut] {
            *rebut += s->readAll();
            llegeix(s, *rebut);
        });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        if (auto *ssl = qobject_cast<QSslSocket *>(s)) {
            ssl->setLocalCertificate(m_certificat);
            ssl->setPrivateKey(m_clau);
            ssl->startServerEncryption();
        }
    }

private:
    // Called again with all the bytes so far each time more arrive; it returns without effect
    // until the request is complete.
    void llegeix(QTcpSocket *s, QByteArray &rebut)
    {
        const qsizetype fi = rebut.indexOf("\r\n\r\n");
        if (fi < 0)
            return;
        // Stays 0 when no Content-Length header is found, so a request without a body is complete
        // at the blank line.
        qsizetype llargada = 0;
        const QList<QByteArray> linies = rebut.left(fi).split('\n');
        for (const QByteArray &l : linies)
            if (l.toLower().startsWith("content-length:"))
                llargada = l.mid(15).trimmed().toLongLong();
        // The 4 is the blank line's own length. With the headers ending at 200 and the 32-byte
        // body used below, nothing is recorded before 236 bytes are in.
        if (rebut.size() < fi + 4 + llargada)
            return;
        verbs.append(linies.value(0).split(' ').value(0));
        cossos.append(rebut.mid(fi + 4, llargada));
        // Emptied so that later bytes on this connection cannot record the same request twice.
        rebut.clear();
        s->disconnectFromHost();
    }

    bool m_tls;
    QSslCertificate m_certificat;
    QSslKey m_clau;
};

} // namespace

class TestEnviamentUnic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Idioma::setCodi(QStringLiteral("en")); }

    // A request that changes state goes out once, even when its answer is
    // lost; the caller learns that its outcome is unknown.
    void respostaPerduda_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<bool>("tls");
        // Two transports by four verbs give eight rows, named like "POST http" or "PUT tls".
        for (const bool tls : {false, true})
            for (const QByteArray verb : {"POST", "PUT", "PATCH", "DELETE"})
                QTest::addRow("%s %s", verb.constData(), tls ? "tls" : "http") << verb << tls;
    }
    void respostaPerduda()
    {
        QFETCH(QByteArray, verb);
        QFETCH(bool, tls);
        ServidorMut servidor(tls);
        QVERIFY(servidor.preparat());
        QVERIFY(servidor.listen(QHostAddress::LocalHost));
        QNetworkAccessManager nam;
        const QByteArray cos = R"({"ordre":"compra","quantitat":1})";
        QNetworkRequest req = Xarxa::peticio(servidor.adreca());
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        const auto r = espera(Xarxa::envia(&nam, req, verb, cos));

        // Comparing with a one-element list also catches a resend, which would add a second entry.
        QCOMPARE(servidor.verbs, QList<QByteArray>{verb});
        QCOMPARE(servidor.cossos, QList<QByteArray>{cos});
        const auto e = r.errorDe<ErrorXarxa>();
        QVERIFY2(e, r.ok() ? "the call succeeded" : "another error");
        QVERIFY(e->resultatIncert());
        QVERIFY(!e->cancellada());
        // Never retried on its own, and not mistaken for a lost network.
        QVERIFY(!esPassatger(*e));
        QVERIFY(!esSenseXarxa(*e));
        // The expected text here passes through tr(), so it follows the current language; the
        // comparison after setCodi pins the English words themselves.
        QCOMPARE(textAmable(*e),
            ::tr("No ha arribat la resposta del servidor: no se sap si l'operació s'ha fet. "
                 "Comprova-ho abans de tornar-ho a provar."));
        Idioma::setCodi(QStringLiteral("en"));
        QCOMPARE(textAmable(*e),
            QStringLiteral("The server's answer did not arrive: it is not known whether the operation "
                           "was carried out. Check before trying again."));
    }

    // A request that only reads may be sent again by the network layer; its
    // lost answer stays a lost connection.
    void lecturaPerduda()
    {
        ServidorMut servidor(false);
        QVERIFY(servidor.listen(QHostAddress::LocalHost));
        QNetworkAccessManager nam;
        const auto r = espera(Xarxa::envia(&nam, Xarxa::peticio(servidor.adreca()), "GET"));
        // Only asks for at least one arrival, because a repeated GET is allowed and the count may
        // vary.
        QVERIFY(!servidor.verbs.isEmpty());
        const auto e = r.errorDe<ErrorXarxa>();
        QVERIFY(e);
        QVERIFY(!e->resultatIncert());
        QCOMPARE(e->codi(), QNetworkReply::RemoteHostClosedError);
    }
};

QTEST_GUILESS_MAIN(TestEnviamentUnic)
#include "tst_enviamentunic.moc"
