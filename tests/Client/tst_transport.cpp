/*
 * Exercises the HTTP layer under QuorvelAPI and the Xarxa helpers against an in-process
 * ServidorLocal: address checks, status handling, query and multipart encoding, images, timeouts,
 * cancellation, trust in certificates and the chart data calls. initTestCase adds routes whose
 * reply is read from m_cos and m_capcaleres at the time of each request, and other replies are
 * forced per path. Most tests turn a result into text with resum and compare it with a table row,
 * then look at the request the server recorded. Two tests destroy the network manager or the
 * client while calls are in flight, so the order of their steps matters.
 */
#include "Comu/EsperaTasca.h"
#include "Comu/PortTancat.h"
#include "Comu/ResumResultat.h"

#include "Client/FallsXarxa.h"
#include "Client/QuorvelAPI.h"
#include "Client/SessionManager.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/KeychainStore.h"
#include "ServidorLocal.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTest>
#include <QUrlQuery>
#include <QUuid>

#include <cstring>
#include <memory>
#include <new>

namespace {

using Parells = QList<std::pair<QString, QString>>;

// The smallest record that can fail to decode: a reply without a string "x" is a bad response for
// the typed calls.
struct Registre {
    QString x;
    static Registre descodifica(const Lector &l) { return {l.requerit<QString>("x")}; }
};

} // namespace

class TestTransport : public QObject {
    Q_OBJECT

    ServidorLocal m_servidor;
    QNetworkAccessManager m_nam;
    // Declared after m_nam, so the client is destroyed before the network manager it uses.
    std::unique_ptr<QuorvelAPI> m_api;
    // The body that the chart-data routes answer next.
    std::shared_ptr<QByteArray> m_cos = std::make_shared<QByteArray>();
    // Like m_cos, held by shared pointer because the routes keep a copy of the pointer. Tests must
    // change the contents and not replace the pointer, or the routes would go on answering with
    // the old data.
    std::shared_ptr<Capcaleres> m_capcaleres = std::make_shared<Capcaleres>();

    // The next answers of a stand-in route, whatever it would say itself.
    void respon(const QString &cami, const QByteArray &cos) { m_servidor.forcaEstat(cami, 200, cos); }

    PeticioRegistrada darrera(const QString &cami) const { return m_servidor.darrera(cami); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_servidor.inicia());
        m_servidor.registraCossos(true);
        auto cos = m_cos;
        auto capcaleres = m_capcaleres;
        // Both pointers are followed when a request comes in and not when the route is added, so a
        // test can change the next reply without adding the route again.
        auto respon = [cos, capcaleres](const Peticio &) {
            return Resposta{200, "application/json", *cos, *capcaleres};
        };
        // The GET route has a fixed reply that ignores m_cos. A test that wants another answer to
        // a GET on this path has to force it.
        m_servidor.afegeixRuta("GET", QStringLiteral("api/prova"), Acces::Public, [](const Peticio &) {
            return Resposta::json(QJsonObject{{"x", "y"}});
        });
        m_servidor.afegeixRuta("POST", QStringLiteral("api/prova"), Acces::Public, respon);
        m_servidor.afegeixRuta("POST", QStringLiteral("api/pujada"), Acces::Public, [](const Peticio &) {
            return Resposta::json(QJsonObject{{"url", "a/b.png"}});
        });
        m_servidor.afegeixRuta("GET", QStringLiteral("api/lent"), Acces::Public, respon);
        // m_nam has no session, which is why the routes above are public. Tests that need a
        // session use a network manager of their own, so m_nam stays anonymous.
        m_api = std::make_unique<QuorvelAPI>(m_servidor.adreca(), &m_nam);
    }
    void init()
    {
        m_servidor.treuFalles();
        m_servidor.buidaRegistre();
        *m_cos = R"({"x":"z"})";
        // Replies keep no headers from an earlier test, just as the body goes back to a record
        // that decodes.
        m_capcaleres->clear();
    }

    void adrecaBase_data()
    {
        QTest::addColumn<QString>("adreca");
        QTest::addColumn<bool>("admesa");
        QTest::newRow("https") << "https://backend.example.com/" << true;
        QTest::newRow("https amb cami") << "https://backend.example.com/app/" << true;
        QTest::newRow("http remot") << "http://backend.example.com/" << false;
        QTest::newRow("http 10.x") << "http://10.0.0.1:8080/" << false;
        QTest::newRow("http loopback") << "http://127.0.0.1:8080/" << true;
        QTest::newRow("http 127.0.0.2") << "http://127.0.0.2/" << true;
        QTest::newRow("http localhost") << "http://localhost:9000/" << true;
        QTest::newRow("http ::1") << "http://[::1]:9000/" << true;
        QTest::newRow("ftp") << "ftp://backend.example.com/" << false;
        QTest::newRow("buida") << "" << false;
    }
    void adrecaBase()
    {
        QFETCH(QString, adreca);
        QFETCH(bool, admesa);
        QNetworkAccessManager nam;
        bool ok = true;
        // The check is made in the constructor, which throws, so no request is needed to see it.
        // Nothing is sent to these hosts.
        try {
            QuorvelAPI api(QUrl(adreca), &nam);
        } catch (const Xarxa::AdrecaNoSegura &) {
            ok = false;
        }
        QCOMPARE(ok, admesa);
        // Set back to true, since a refusal by QuorvelAPI above would otherwise count as one by
        // SessionManager as well.
        ok = true;
        try {
            SessionManager s(QUrl(adreca), KeychainStore(QStringLiteral("quorvel.prova")), &nam);
        } catch (const Xarxa::AdrecaNoSegura &) {
            ok = false;
        }
        QCOMPARE(ok, admesa);
    }

    // Both status checks over the same replies.
    void comprovacions_data()
    {
        QTest::addColumn<int>("estat");
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<QByteArray>("tipus");
        QTest::addColumn<QString>("generica");
        QTest::addColumn<QString>("curta");
        const QByteArray json = "application/json";
        QTest::newRow("200") << 200 << QByteArray(R"({"x":"a"})") << json << "ok"
                             << "ok";
        // A 401 is notAuthenticated in both checks, even with an error text in the body.
        QTest::newRow("401 amb error")
            << 401 << QByteArray(R"({"error":"Altra cosa"})") << json << "notAuthenticated"
            << "notAuthenticated";
        // This row shows the difference between the checks: the generic one passes on the text of
        // the body, the short one gives only the status.
        QTest::newRow("500 amb error")
            << 500 << QByteArray(R"({"error":"Falla interna"})") << json << "server:Falla interna"
            << "server:HTTP 500";
        QTest::newRow("502 html") << 502 << QByteArray("<html><body>Bad gateway</body></html>")
                                  << QByteArray("text/html") << "server:HTTP 502"
                                  << "server:HTTP 502";
        // An error that is present but empty is still taken as the text, so the generic check
        // gives "server:" with nothing after it. Only an error that is missing or not a string, as
        // in the next row, falls back to the status.
        QTest::newRow("400 error buit") << 400 << QByteArray(R"({"error":""})") << json << "server:"
                                        << "server:HTTP 400";
        QTest::newRow("403 error numeric") << 403 << QByteArray(R"({"error":5})") << json << "server:HTTP 403"
                                           << "server:HTTP 403";
        QTest::newRow("503 sense cos") << 503 << QByteArray() << json << "server:HTTP 503"
                                       << "server:HTTP 503";
        QTest::newRow("404 error") << 404 << QByteArray(R"({"error":"No hi és"})") << json
                                   << "server:No hi és"
                                   << "server:HTTP 404";
    }
    void comprovacions()
    {
        QFETCH(int, estat);
        QFETCH(QByteArray, cos);
        QFETCH(QByteArray, tipus);
        QFETCH(QString, generica);
        QFETCH(QString, curta);
        // Forced without a count, because the three calls below must all get the same reply.
        m_servidor.forcaEstat(QStringLiteral("api/prova"), estat, cos, tipus);
        // getDades names no check of its own and must behave like the generic one.
        QCOMPARE(resum(espera(m_api->getDades(QStringLiteral("api/prova")))), generica);
        QCOMPARE(resum(espera(m_api->getRegistre<Registre>(
                     QStringLiteral("api/prova"), {}, QuorvelAPI::Comprovacio::curta))),
            curta);
        QCOMPARE(resum(espera(m_api->getRegistre<Registre>(
                     QStringLiteral("api/prova"), {}, QuorvelAPI::Comprovacio::generica))),
            generica);
    }

    void consulta_data()
    {
        QTest::addColumn<QuorvelAPI::Params>("params");
        QTest::addColumn<Parells>("esperat");
        // Parameters are sent in the order of their keys, not in the order they were written: s, m
        // goes out as m, s.
        QTest::newRow("ordenats") << QuorvelAPI::Params{{"s", "AAPL"}, {"m", "1W"}}
                                  << Parells{{"m", "1W"}, {"s", "AAPL"}};
        // Keys are ordered by character code, so "B" comes before "a" and "b".
        QTest::newRow("majuscula primer") << QuorvelAPI::Params{{"b", "1"}, {"a", "2"}, {"B", "3"}}
                                          << Parells{{"B", "3"}, {"a", "2"}, {"b", "1"}};
        // Characters that have a meaning in a query, such as "&", "=", "+" and "#", must come back
        // as part of the value. Left unencoded, "a&b c" would be cut at the "&".
        QTest::newRow("caracters especials") << QuorvelAPI::Params{{"q", "a&b c"}, {"p", "x+y=z"},
            {"r", "l·l/é?#"}} << Parells{{"p", "x+y=z"}, {"q", "a&b c"}, {"r", "l·l/é?#"}};
    }
    void consulta()
    {
        QFETCH(QuorvelAPI::Params, params);
        QFETCH(Parells, esperat);
        QVERIFY(espera(m_api->getDades(QStringLiteral("api/prova"), params)).ok());
        const QString rebuda = darrera(QStringLiteral("api/prova")).consulta;
        // Nothing of a value may leak into the query's structure.
        QVERIFY2(
            !rebuda.contains(QLatin1Char(' ')) && !rebuda.contains(QLatin1Char('+')), qPrintable(rebuda));
        // Decoding the recorded query keeps the order of its fields, so this comparison covers
        // both order and values.
        Parells llegida;
        for (const auto &[n, v] : QUrlQuery(rebuda).queryItems(QUrl::FullyDecoded))
            llegida.append({n, v});
        QCOMPARE(llegida, esperat);
    }
    void consultaBuidaSenseInterrogant()
    {
        QVERIFY(espera(m_api->getDades(QStringLiteral("api/prova"))).ok());
        // The address is built directly here, because hasQuery() tells a bare "?" at the end from
        // no query at all.
        const QUrl u = Xarxa::ambQuery(Xarxa::ambCami(m_servidor.adreca(), QStringLiteral("api/prova")), {});
        QVERIFY(!u.hasQuery());
        QVERIFY(!u.toString().contains(QLatin1Char('?')));
        QCOMPARE(u.path(), QStringLiteral("/api/prova"));
    }

    void multipart_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("nomEnviat");
        QTest::addColumn<QString>("camp");
        QTest::addColumn<QString>("tipus");
        QTest::addColumn<QByteArray>("dades");
        // The length is given explicitly for binary data; the last row needs it, since its bytes
        // include a zero at which a plain C string would end.
        QTest::newRow("un byte") << "a.png"
                                 << "a.png"
                                 << "fitxer"
                                 << "image/png" << QByteArray("\x01", 1);
        // A quote would end the quoted filename early, so each one is replaced by "_".
        QTest::newRow("cometes") << "el \"gran\".png"
                                 << "el _gran_.png"
                                 << "fitxer"
                                 << "image/png" << QByteArray("PNG");
        // CR and LF are removed from the filename, since a line break there would start a new
        // header: "a\r\nb\nc.csv" becomes "abc.csv". The line breaks in the data stay as they are.
        QTest::newRow("salts de linia") << "a\r\nb\nc.csv"
                                        << "abc.csv"
                                        << "arxiu\"x"
                                        << "text/csv; charset=utf-8" << QByteArray("a;b\r\n1;2\r\n");
        // Eight bytes with line breaks at both ends and two dashes, much like a boundary line.
        // They must arrive unchanged, with nothing trimmed or escaped.
        QTest::newRow("binari amb CRLF i zeros")
            << "només.bin"
            << "només.bin"
            << "fitxer"
            << "application/octet-stream" << QByteArray("\r\n--\0\xff\r\n", 8);
    }
    void multipart()
    {
        QFETCH(QString, nom);
        QFETCH(QString, nomEnviat);
        QFETCH(QString, camp);
        QFETCH(QString, tipus);
        QFETCH(QByteArray, dades);
        const auto r = espera(m_api->postMultipart(QStringLiteral("api/pujada"), camp, nom, tipus, dades));
        QVERIFY(r.ok());
        const PeticioRegistrada p = darrera(QStringLiteral("api/pujada"));
        // The 36 characters after the prefix are a UUID without braces: 32 hexadecimal digits and
        // 4 hyphens.
        const auto m
            = QRegularExpression(QStringLiteral("^multipart/form-data; boundary=(quorvel-[0-9a-f-]{36})$"))
                  .match(QString::fromLatin1(p.tipus));
        QVERIFY2(m.hasMatch(), p.tipus.constData());
        const QByteArray b = m.captured(1).toLatin1();
        // Rebuilt byte by byte around the boundary taken from the header, so each line break and
        // the closing "--" have to match exactly.
        const QByteArray esperat = "--" + b + "\r\n" + "Content-Disposition: form-data; name=\""
            + camp.toUtf8() + "\"; filename=\"" + nomEnviat.toUtf8() + "\"\r\n"
            + "Content-Type: " + tipus.toUtf8() + "\r\n\r\n" + dades + "\r\n--" + b + "--\r\n";
        QCOMPARE(p.cos, esperat);
        QCOMPARE(p.metode, QByteArray("POST"));
        // A new boundary for every upload.
        QVERIFY(espera(m_api->postMultipart(QStringLiteral("api/pujada"), camp, nom, tipus, dades)).ok());
        // p is a copy of the first record, so its type can still be compared after the second
        // upload.
        QVERIFY(darrera(QStringLiteral("api/pujada")).tipus != p.tipus);
    }

    void postAccio_data()
    {
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<QString>("accio");
        QTest::addColumn<QString>("getTipat");
        QTest::addColumn<QString>("postSenseResposta");
        // The three columns give the verdicts on one and the same body: postAccio looks for an
        // error and decodes, getJSON only decodes, and postSenseResposta does not look at the
        // body.
        QTest::newRow("registre") << QByteArray(R"({"x":"a"})") << "ok"
                                  << "ok"
                                  << "ok";
        // The record itself would decode, but for postAccio the error text wins. getJSON reads "x"
        // and ignores the error.
        QTest::newRow("error amb altres claus")
            << QByteArray(R"({"error":"No es pot","x":"a"})") << "server:No es pot"
            << "ok"
            << "ok";
        // A null error means no error, so the record is used.
        QTest::newRow("error nul") << QByteArray(R"({"error":null,"x":"a"})") << "ok"
                                   << "ok"
                                   << "ok";
        QTest::newRow("no JSON") << QByteArray("<html></html>") << "badResponse"
                                 << "badResponse"
                                 << "ok";
        QTest::newRow("falta clau") << QByteArray(R"({"y":1})") << "badResponse"
                                    << "badResponse"
                                    << "ok";
        QTest::newRow("buit") << QByteArray() << "badResponse"
                              << "badResponse"
                              << "ok";
    }
    void postAccio()
    {
        QFETCH(QByteArray, resposta);
        QFETCH(QString, accio);
        QFETCH(QString, getTipat);
        QFETCH(QString, postSenseResposta);
        *m_cos = resposta;
        // Sent and compared as bytes: the body must go out just as given, without being parsed and
        // written again.
        const QByteArray enviat = R"({"a":[1,2],"b":"é"})";
        QuorvelAPI::Params params;
        params.insert(QStringLiteral("z"), QStringLiteral("1"));
        params.insert(QStringLiteral("a"), QStringLiteral("2"));
        QCOMPARE(
            resum(espera(m_api->postAccio<Registre>(QStringLiteral("api/prova"), enviat, params))), accio);
        // Read now, because the calls below go to the same path and would replace the last record.
        const PeticioRegistrada p = darrera(QStringLiteral("api/prova"));
        QCOMPARE(p.cos, enviat);
        QCOMPARE(p.tipus, QByteArray("application/json"));
        // z was inserted before a, and the query still lists a first.
        QCOMPARE(p.consulta, QStringLiteral("a=2&z=1"));

        // The GET route has a fixed reply, so the row's body has to be forced to reach getJSON.
        m_servidor.forcaEstat(QStringLiteral("api/prova"), 200, resposta);
        QCOMPARE(resum(espera(m_api->getJSON<Registre>(QStringLiteral("api/prova")))), getTipat);
        QCOMPARE(
            resum(espera(m_api->postSenseResposta(QStringLiteral("api/prova"), enviat))), postSenseResposta);
    }
    void postSenseRespostaAcceptaQualsevol2xx()
    {
        m_servidor.forcaEstat(QStringLiteral("api/prova"), 204, {});
        QCOMPARE(
            resum(espera(m_api->postSenseResposta(QStringLiteral("api/prova"), "{}"))), QStringLiteral("ok"));
        // The same empty 204 is a bad response for a call that has to return a record.
        QCOMPARE(resum(espera(m_api->postRegistre<Registre>(QStringLiteral("api/prova"), "{}"))),
            QStringLiteral("badResponse"));
    }

    void cossos()
    {
        QCOMPARE(QuorvelAPI::cosJson(CosId{7}.json()), QByteArray(R"({"id":7})"));
        QJsonObject o;
        // JSON has no way to write NaN, and Qt would put null in its place. cosJson throws
        // instead, so a wrong price is never sent as an empty one.
        o.insert(QStringLiteral("preu"), std::nan(""));
        QVERIFY_THROWS_EXCEPTION(ErrorCodificacio, QuorvelAPI::cosJson(o));
        QVERIFY(APIError::server(QStringLiteral("a")) == APIError::server(QStringLiteral("a")));
        // Texts are compared with regard to case, which the exact comparisons in these tests rely
        // on.
        QVERIFY(!(APIError::server(QStringLiteral("a")) == APIError::server(QStringLiteral("A"))));
        QVERIFY(!(APIError::notAuthenticated() == APIError::badResponse()));
    }

    // The images of a chart: upload and download with a real session.
    void imatges()
    {
        QNetworkAccessManager nam;
        SessionManager sessio(
            m_servidor.adreca(), KeychainStore(QStringLiteral("quorvel.prova.imatges")), &nam);
        QVERIFY(espera(sessio.login(ServidorLocal::correuDemo(), ServidorLocal::contrasenyaDemo(), {})).ok());
        QuorvelAPI api(m_servidor.adreca(), &nam);
        const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, 'p');
        const auto puja
            = espera(api.pujaImatge(png, QStringLiteral("grafic.png"), QStringLiteral("image/png")));
        QVERIFY(puja.ok());
        // The path that the server chose for the upload. The downloads below use it as it came and
        // with a "/" in front, and both must reach the same image.
        const QString ruta = *puja.valor;

        auto baixa = [&](QuorvelAPI &a, const QString &r) { return espera(a.carregaImatge(r)); };
        const auto b = baixa(api, ruta);
        QVERIFY(b.ok());
        QCOMPARE(*b.valor, png);
        QCOMPARE(resum(baixa(api, QStringLiteral("/") + ruta)), QStringLiteral("ok"));
        QCOMPARE(resum(baixa(api, QStringLiteral("imatges/grafic/no-hi-es.png"))),
            QStringLiteral("server:no trobada"));

        // The forced replies here are limited to one request each, so they do not pile up and the
        // anonymous download at the end meets the server's own answer.
        m_servidor.forcaEstat(ruta, 500, R"({"error":"x"})", "application/json", 1);
        QCOMPARE(resum(baixa(api, ruta)), QStringLiteral("server:HTTP 500"));
        m_servidor.forcaEstat(ruta, 401, {}, "application/json", 1);
        QCOMPARE(resum(baixa(api, ruta)), QStringLiteral("notAuthenticated"));
        // An accepted reply that is not an image is unexpected, not an expiry.
        m_servidor.forcaHtml(ruta, 200, 1);
        QCOMPARE(resum(baixa(api, ruta)), QStringLiteral("badResponse"));
        // Without a content type the reply cannot be taken for an image, even with status 200 and
        // a body.
        m_servidor.forcaEstat(ruta, 200, "abc", "", 1);
        QCOMPARE(resum(baixa(api, ruta)), QStringLiteral("badResponse"));

        // Without a session the backend sends the log-in page instead.
        QNetworkAccessManager anonim;
        QuorvelAPI senseSessio(m_servidor.adreca(), &anonim);
        // This HTML reply means that the session is missing, whereas the forced HTML page above
        // was a bad response; the two must not be mixed up.
        QCOMPARE(resum(baixa(senseSessio, ruta)), QStringLiteral("notAuthenticated"));
        // Logging out also erases the item that the login put in the keychain under this test's
        // fixed service name.
        QCoro::waitFor(sessio.logout());
    }

    void tempsEsgotatICancellacio()
    {
        // The delay of 5000 ms is far beyond the 200 ms timeout set below, so the timeout always
        // comes first.
        m_servidor.retarda(QStringLiteral("api/lent"), 5000);
        QNetworkRequest req = Xarxa::peticio(Xarxa::ambCami(m_servidor.adreca(), QStringLiteral("api/lent")));
        req.setTransferTimeout(200);
        const auto esgotat = espera(Xarxa::envia(&m_nam, req, "GET"));
        const auto e = esgotat.errorDe<ErrorXarxa>();
        QVERIFY(e);
        // Qt ends the transfer by itself when the timeout passes. That has to be told from a
        // cancellation, because a timeout counts as passing and a cancellation does not.
        QVERIFY(e->tempsEsgotat());
        QVERIFY(!e->cancellada());
        QVERIFY(esPassatger(*e));
        QCOMPARE(textAmable(*e), ::tr("No s'arriba al servidor d'Quorvel."));

        // An abort from anyone else is a cancellation: not passing.
        QNetworkAccessManager nam;
        QuorvelAPI api(m_servidor.adreca(), &nam);
        // The task starts running at once and stops at its first wait, so the request already
        // exists here although nothing has awaited it yet.
        auto tasca = api.getDades(QStringLiteral("api/lent"));
        // Replies are children of their network manager, which is how the test gets hold of the
        // one the client keeps to itself. The manager is new, so there is exactly one.
        const auto respostes = nam.findChildren<QNetworkReply *>();
        QCOMPARE(respostes.size(), 1);
        respostes.first()->abort();
        const auto cancel = espera(std::move(tasca));
        const auto c = cancel.errorDe<ErrorXarxa>();
        QVERIFY(c);
        QCOMPARE(c->codi(), QNetworkReply::OperationCanceledError);
        QVERIFY(c->cancellada());
        QVERIFY(!esPassatger(*c));
        QCOMPARE(textAmable(*c), ::tr("S'ha cancel·lat la petició."));
    }

    // The friendly texts over real failures of this transport.
    void textsAmables_data()
    {
        QTest::addColumn<int>("estat");
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<bool>("passatger");
        QTest::addColumn<QString>("text");
        QTest::newRow("503 sense text")
            << 503 << QByteArray("<html/>") << true << ::tr("No s'arriba al servidor d'Quorvel.");
        QTest::newRow("504") << 504 << QByteArray() << true << ::tr("No s'arriba al servidor d'Quorvel.");
        // The same status as the first row, but with a text from the server: it is then shown as
        // it is and no longer counts as a passing failure.
        QTest::newRow("503 amb text")
            << 503 << QByteArray(R"({"error":"En manteniment"})") << false << "En manteniment";
        // A 500 is not passing even without a text; in this table that is kept for 503 and 504.
        QTest::newRow("500") << 500 << QByteArray() << false << "HTTP 500";
        QTest::newRow("401") << 401 << QByteArray() << false << ::tr("Sessió caducada");
    }
    void textsAmables()
    {
        QFETCH(int, estat);
        QFETCH(QByteArray, cos);
        QFETCH(bool, passatger);
        QFETCH(QString, text);
        m_servidor.forcaEstat(QStringLiteral("api/prova"), estat, cos);
        const auto r = espera(m_api->getDades(QStringLiteral("api/prova")));
        const auto e = r.errorDe<APIError>();
        QVERIFY(e);
        QCOMPARE(esPassatger(*e), passatger);
        // The server did answer, so none of these may be reported as a missing network connection.
        QVERIFY(!esSenseXarxa(*e));
        QCOMPARE(textAmable(*e), text);
    }
    void servidorAturat()
    {
        // A port where nothing listens.
        const QUrl base(QStringLiteral("https://127.0.0.1:%1/").arg(portSenseEscoltar()));
        QNetworkAccessManager nam;
        QuorvelAPI api(base, &nam);
        const auto r = espera(api.getDades(QStringLiteral("api/prova")));
        const auto e = r.errorDe<ErrorXarxa>();
        QVERIFY(e);
        QCOMPARE(e->codi(), QNetworkReply::ConnectionRefusedError);
        // A refused connection means that the server cannot be reached, while the network itself
        // works. The two have different checks and must not overlap.
        QVERIFY(esServidorInabastable(*e));
        QVERIFY(!esSenseXarxa(*e));
        QCOMPARE(textAmable(*e), ::tr("No s'arriba al servidor d'Quorvel."));
    }

    // A call in flight when the network access manager goes away ends with
    // a cancellation instead of waiting for ever.
    void gestorQueDesapareix()
    {
        m_servidor.retarda(QStringLiteral("api/lent"), 5000, 1);
        // On the heap so that it can be deleted in the middle of the call. The client keeps no
        // valid manager after that and is not used again.
        auto *nam = new QNetworkAccessManager;
        QuorvelAPI api(m_servidor.adreca(), nam);
        std::optional<Resultat<QByteArray>> r;
        // The task and the place for its result are passed as parameters and not captured: the
        // lambda object is a temporary that is gone after this statement, while parameters live on
        // in the coroutine.
        auto enCurs = [](QCoro::Task<QByteArray> t, std::optional<Resultat<QByteArray>> &r) -> QCoro::Task<> {
            r = co_await captura(std::move(t));
        }(api.getDades(QStringLiteral("api/lent")), r);
        delete nam;
        // The limit of 4000 ms is shorter than the 5000 ms delay, so a result in time can only
        // come from the deletion and not from the server's late answer.
        QTRY_VERIFY_WITH_TIMEOUT(r.has_value(), 4000);
        const auto e = r->errorDe<ErrorXarxa>();
        QVERIFY(e);
        QVERIFY(e->cancellada());
        QVERIFY(!esPassatger(*e));
    }

    // The main window's content is rebuilt, and its client with it, while
    // calls are in flight: they end on their own, touching nothing of the
    // client that has gone (its memory is scribbled over to show it).
    void clientQueDesapareix_data()
    {
        QTest::addColumn<QString>("crida");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("pantalla") << "pantalla"
                                  << "ok";
        QTest::newRow("llista de simbols") << "llista"
                                           << "ok";
        // The verdict on the content type comes after the client is gone, so this row covers the
        // error path.
        QTest::newRow("imatge que no ho es") << "imatge"
                                             << "badResponse";
    }
    void clientQueDesapareix()
    {
        QFETCH(QString, crida);
        QFETCH(QString, esperat);
        struct Pantalla {
            QString x;
            static Pantalla descodifica(const Lector &l) { return {l.requerit<QString>("x")}; }
        };
        respon(QStringLiteral("api/pantalla/prova"), R"({"x":"y"})");
        respon(QStringLiteral("api/llista-grafic"), R"({"grups":[]})");
        m_servidor.forcaHtml(QStringLiteral("api/imatge"), 200);
        // Raw storage with the right size and alignment lets the test end the client's life and
        // still own the memory, so that it can be overwritten. The object must be destroyed by
        // hand and never deleted.
        alignas(QuorvelAPI) unsigned char lloc[sizeof(QuorvelAPI)];
        auto *api = new (lloc) QuorvelAPI(m_servidor.adreca(), &m_nam);
        // The lambda has no captures because it is a temporary, and crida is copied into the
        // coroutine. The reference to the client is used only to start the call, before the first
        // wait.
        QCoro::Task<Resultat<Buit>> tasca
            = [](QuorvelAPI &api, QString crida) -> QCoro::Task<Resultat<Buit>> {
            Resultat<Buit> r;
            try {
                if (crida == QLatin1String("pantalla"))
                    co_await api.carregaPantalla<Pantalla>(QStringLiteral("prova"));
                else if (crida == QLatin1String("llista"))
                    co_await api.carregaLlistaSimbols();
                else
                    co_await api.carregaImatge(QStringLiteral("api/imatge"));
                r.valor = Buit{};
            } catch (...) {
                r.error = std::current_exception();
            }
            co_return r;
        }(*api, crida);
        // The request has been sent by now, since the task ran up to its first wait when it was
        // created. Its reply is handled later, inside waitFor, because m_nam is still alive.
        api->~QuorvelAPI();
        // A later read through the dead client would find 0xa5 bytes instead of old values that
        // still look right.
        std::memset(lloc, 0xa5, sizeof lloc);
        QCOMPARE(resum(QCoro::waitFor(std::move(tasca))), esperat);
    }

    // ---- chart data calls ----

    void candles_data()
    {
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<QString>("esperat");
        QTest::addColumn<int>("nombre");
        // The second candle has no volume, which is allowed and reads as 0.0; candles checks it.
        QTest::newRow("espelmes") << QByteArray(
            R"({"veles":[{"time":1,"open":1,"high":2,"low":0.5,"close":1.5,
            "volume":10},{"time":2,"open":1.5,"high":2,"low":1,"close":2}],"font":"B","quan":3,"error":"",
            "enrere":true})") << "ok"
                                  << 2;
        QTest::newRow("buida sense error")
            << QByteArray(R"({"veles":[],"font":"","quan":0,"error":"","enrere":false})") << "ok" << 0;
        // An error text matters only when there are no candles. The next row has one candle and
        // the error "parcial", and the candle is kept.
        QTest::newRow("buida amb error")
            << QByteArray(R"({"veles":[],"font":"","quan":0,"error":"Símbol desconegut",
            "enrere":false})")
            << "server:Símbol desconegut" << 0;
        QTest::newRow("espelmes amb error") << QByteArray(R"({"veles":[{"time":1,"open":1,"high":1,"low":1,
            "close":1}],"font":"B","quan":0,"error":"parcial","enrere":false})")
                                            << "ok" << 1;
        // An empty list is fine, as the second row shows; it is the missing "enrere" key that
        // spoils this reply.
        QTest::newRow("falta enrere")
            << QByteArray(R"({"veles":[],"font":"","quan":0,"error":""})") << "badResponse" << 0;
        // The time has to be a whole number: 1.5 is rejected and not rounded, and with it the
        // whole reply.
        QTest::newRow("temps amb fraccio") << QByteArray(R"({"veles":[{"time":1.5,"open":1,"high":1,"low":1,
            "close":1}],"font":"B","quan":0,"error":"","enrere":false})")
                                           << "badResponse" << 0;
    }
    void candles()
    {
        QFETCH(QByteArray, resposta);
        QFETCH(QString, esperat);
        QFETCH(int, nombre);
        respon(QStringLiteral("api/veles"), resposta);
        const auto r = espera(m_api->candles(QStringLiteral("BINANCEF:BTCUSDT"), QStringLiteral("1W")));
        QCOMPARE(resum(r), esperat);
        if (r.ok()) {
            QCOMPARE(r.valor->veles.size(), nombre);
            // Only the first row has two candles, so these checks on its fields apply to that row
            // alone.
            if (nombre == 2) {
                QCOMPARE(r.valor->veles.at(1).volume, 0.0);
                QVERIFY(r.valor->potEnrere);
                QCOMPARE(r.valor->font, QStringLiteral("B"));
            }
        }
    }
    void candlesConsulta()
    {
        respon(QStringLiteral("api/veles"), R"({"veles":[],"font":"","quan":0,"error":"","enrere":false})");
        QVERIFY(espera(m_api->candles(QStringLiteral("BINANCEF:BTCUSDT"), QStringLiteral("1W"))).ok());
        // Here s comes before m, so this query keeps its own order and is not sorted like the one
        // of getDades. The ":" of the symbol is sent as %3A.
        QCOMPARE(darrera(QStringLiteral("api/veles")).consulta, QStringLiteral("s=BINANCEF%3ABTCUSDT&m=1W"));
        // A limit of 0 is a real value and goes out as "fins=0"; only leaving out the argument
        // drops the field, as in the call above.
        QVERIFY(espera(m_api->candles(QStringLiteral("X"), QStringLiteral("1D"), 0)).ok());
        QCOMPARE(darrera(QStringLiteral("api/veles")).consulta, QStringLiteral("s=X&m=1D&fins=0"));
        m_servidor.forcaEstat(QStringLiteral("api/veles"), 401, {});
        QCOMPARE(resum(espera(m_api->candles(QStringLiteral("X"), QStringLiteral("1D")))),
            QStringLiteral("notAuthenticated"));
    }

    void llistaSimbols()
    {
        // The unknown key "altres" must be ignored. The line break inside the literal is part of
        // the body and counts in its size below.
        const QByteArray primera = R"({"grups":[{"titol":"","propi":true,"files":[{"simbol":"NASDAQ:AAPL",
            "curt":"AAPL","casa":"NASDAQ","inicial":"A","logo":"/l/a.png","logo2":""}]}],"altres":1})";
        respon(QStringLiteral("api/llista-grafic"), primera);
        const auto r = espera(m_api->carregaLlistaSimbols());
        QVERIFY(r.ok());
        QCOMPARE(r.valor->size(), 1);
        QCOMPARE(r.valor->first().files.first().simbol, QStringLiteral("NASDAQ:AAPL"));
        // The copy in the cache must decode to the same list that the call returned.
        QCOMPARE(m_api->llistaSimbolsDelCau(), r.valor);
        // The file has exactly as many bytes as the reply, line break included, so it is the reply
        // as received and not the list written out again.
        QCOMPARE(
            QFile(CauDisc::fitxer(m_api->baseURL().toString() + QStringLiteral("|llista-grafic"))).size(),
            primera.size());

        // A reply that does not decode leaves the copy as it was.
        respon(QStringLiteral("api/llista-grafic"), R"({"grups":[{"titol":"x","propi":false}]})");
        // The group lacks its "files", so decoding fails, and it must do so before the cache is
        // written.
        QCOMPARE(resum(espera(m_api->carregaLlistaSimbols())), QStringLiteral("badResponse"));
        QCOMPARE(m_api->llistaSimbolsDelCau(), r.valor);
        m_servidor.forcaEstat(QStringLiteral("api/llista-grafic"), 500, R"({"error":"x"})");
        QCOMPARE(resum(espera(m_api->carregaLlistaSimbols())), QStringLiteral("server:HTTP 500"));

        // Another base address has its own copy.
        QNetworkAccessManager nam;
        // No request is made to this address. The cache is looked up by base address, so a client
        // for another server finds nothing.
        QuorvelAPI altra(QUrl(QStringLiteral("https://127.0.0.1:1/")), &nam);
        QCOMPARE(altra.llistaSimbolsDelCau(), std::nullopt);
    }
    void desaSeccions()
    {
        respon(QStringLiteral("api/grafic-ordena"), R"({"ok":true})");
        // A section with an empty title is valid and is sent with its two symbols.
        QList<SeccioPersonalitzada> seccions{
            {QStringLiteral(""), {QStringLiteral("A"), QStringLiteral("B")}}};
        QMap<QString, QStringList> ordres;
        ordres.insert(QStringLiteral("Índexs"), {QStringLiteral("SPX")});
        QVERIFY(espera(m_api->desaSeccions(seccions, ordres)).ok());
        const auto cos = QJsonDocument::fromJson(darrera(QStringLiteral("api/grafic-ordena")).cos).object();
        QCOMPARE(cos.value("seccions").toArray().first().toObject().value("simbols").toArray().size(), 2);
        QCOMPARE(cos.value("ordres").toObject().value(QStringLiteral("Índexs")).toArray().first().toString(),
            QStringLiteral("SPX"));
        QVERIFY(espera(m_api->desaSeccions({}, {})).ok());
        // Empty lists are still sent as {} and [], so that saving nothing clears what was there.
        // The keys come in alphabetical order, as QJsonObject writes them.
        QCOMPARE(
            darrera(QStringLiteral("api/grafic-ordena")).cos, QByteArray(R"({"ordres":{},"seccions":[]})"));
        m_servidor.forcaEstat(QStringLiteral("api/grafic-ordena"), 500, R"({"error":"x"})");
        QCOMPARE(resum(espera(m_api->desaSeccions({}, {}))), QStringLiteral("server:HTTP 500"));
        // Refused with status 200: the sections were not saved.
        respon(QStringLiteral("api/grafic-ordena"), R"({"error":"Secció incorrecta"})");
        QCOMPARE(resum(espera(m_api->desaSeccions({}, {}))), QStringLiteral("server:Secció incorrecta"));
    }
    void infoSimbol()
    {
        respon(QStringLiteral("api/simbol-info"),
            R"({"simbol":"NASDAQ:AAPL","curt":"AAPL","casa":"NASDAQ","inicial":"A","logo":"","logo2":""})");
        const auto r = espera(m_api->infoSimbol(QStringLiteral("NASDAQ:AAPL")));
        QVERIFY(r.ok());
        QCOMPARE(r.valor->curt, QStringLiteral("AAPL"));
        // The ":" in the symbol is encoded here too.
        QCOMPARE(darrera(QStringLiteral("api/simbol-info")).consulta, QStringLiteral("s=NASDAQ%3AAAPL"));
    }

    void certificatLocal()
    {
        // Without the stand-in's certificate among the trusted ones, its TLS
        // is refused: the trust comes from that certificate alone.
        QNetworkAccessManager nam;
        const QUrl url = Xarxa::ambCami(m_servidor.adreca(), QStringLiteral("api/prova"));
        // A plain QNetworkRequest is used on purpose, without the extra certificate that
        // Xarxa::peticio adds. The network manager is new, so it has no open connection to reuse
        // and has to make the handshake.
        const auto r = espera(Xarxa::envia(&nam, QNetworkRequest(url), "GET"));
        const auto e = r.errorDe<ErrorXarxa>();
        QVERIFY(e);
        QCOMPARE(e->codi(), QNetworkReply::SslHandshakeFailedError);
        // An untrusted certificate is not a server out of reach: not retried
        // on its own, and shown in the user's words with Qt's detail after them.
        QVERIFY(e->certificatRebutjat());
        QVERIFY(!esPassatger(*e));
        QCOMPARE(textAmable(*e),
            ::tr("No s'ha pogut establir una connexió segura amb el servidor.") + QStringLiteral(" (")
                + e->description() + QLatin1Char(')'));
        // The same address works once the request comes from Xarxa::peticio, so the refusal above
        // was due to the certificate and not to the server.
        QVERIFY(espera(Xarxa::envia(&m_nam, Xarxa::peticio(url), "GET")).ok());
        // Other hosts get the system's authorities only.
        const auto llunya = Xarxa::peticio(QUrl(QStringLiteral("https://backend.example.com/")));
        QCOMPARE(llunya.sslConfiguration().caCertificates().size(),
            QSslConfiguration::defaultConfiguration().caCertificates().size());
        // For the local address the list is longer than the system's, and for the remote host
        // above it has the same size, so the extra trust does not spread to other hosts.
        QVERIFY(Xarxa::peticio(url).sslConfiguration().caCertificates().size()
            > QSslConfiguration::defaultConfiguration().caCertificates().size());
    }

    // The calls as the stand-in itself answers them, with a session.
    void standInAmbSessio()
    {
        // Nothing is forced in this test, so the replies come from the server's own routes. The
        // session and the client share this network manager, and therefore its cookie jar.
        QNetworkAccessManager nam;
        SessionManager sessio(
            m_servidor.adreca(), KeychainStore(QStringLiteral("quorvel.prova.grafic")), &nam);
        QuorvelAPI api(m_servidor.adreca(), &nam);
        // Called before the login to show that the route asks for a session; the same call
        // succeeds further down.
        QCOMPARE(resum(espera(api.carregaLlistaSimbols())), QStringLiteral("notAuthenticated"));
        QVERIFY(espera(sessio.login(ServidorLocal::correuDemo(), ServidorLocal::contrasenyaDemo(), {})).ok());

        const auto veles = espera(api.candles(QStringLiteral("BINANCEF:BTCUSDT"), QStringLiteral("1D")));
        QVERIFY(veles.ok());
        QVERIFY(!veles.valor->veles.isEmpty());
        // The candles must come in order of time, oldest first. Two equal times would still pass
        // this check.
        QVERIFY(std::is_sorted(veles.valor->veles.begin(), veles.valor->veles.end(),
            [](const Candle &a, const Candle &b) { return a.time < b.time; }));
        const auto llista = espera(api.carregaLlistaSimbols());
        QVERIFY(llista.ok());
        QVERIFY(!llista.valor->isEmpty());
        QCOMPARE(api.llistaSimbolsDelCau(), llista.valor);
        // Takes a symbol from the list just received instead of a fixed name, so the test does not
        // depend on which symbols the server offers.
        const QString simbol = llista.valor->first().files.first().simbol;
        const auto info = espera(api.infoSimbol(simbol));
        QVERIFY(info.ok());
        QCOMPARE(info.valor->simbol, simbol);
        // Closes the session and removes its item from the keychain, since the service name is
        // fixed and would be found again on the next run.
        QCoro::waitFor(sessio.logout());
    }
};

// No GUI is needed, only the event loop that the network calls run on. The moc output follows
// because the class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestTransport)
#include "tst_transport.moc"
