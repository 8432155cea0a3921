/*
 * Checks how failures of different types are sorted into "no network", "server unreachable" or
 * anything else, and which words the user gets for each. The data function builds one exception
 * per row with the helpers xarxa and api and names the expected class; the test function then asks
 * the three predicates and textAmable about it. The texts of the first two classes are fixed, so
 * they live in shared constants, while rows of class "altre" carry their own. The interface
 * language is shared state that the test changes in a loop and cleanup sets back.
 */
#include "Client/APIError.h"
#include "Fonaments/Descodifica.h"
#include "Client/FallsXarxa.h"
#include "Fonaments/Idioma.h"
#include "Client/QuorvelAPI.h"
#include "Client/SessionManager.h"

#include <QTest>

#include <memory>

using Error = std::shared_ptr<const std::exception>;
// Needed for Error to be a QTest column. The shared pointer to the base class lets unrelated
// exception types share one column and keeps their real type, which a copy by value would slice
// away.
Q_DECLARE_METATYPE(Error)

namespace {
const QString senseXarxaCa = QStringLiteral("Sense connexió. Torna-ho a provar quan tornis a tenir xarxa.");
const QString senseXarxaEn = QStringLiteral("No connection. Try again when you are back online.");
const QString inabastableCa = QStringLiteral("No s'arriba al servidor d'Quorvel.");
const QString inabastableEn = QStringLiteral("The Quorvel server cannot be reached.");

// Builds a network failure with a recognisable description that holds the numeric code, such as
// "descripció de Qt 301". A row can then tell whether that description reaches the user or is left
// out.
Error xarxa(
    QNetworkReply::NetworkError codi, bool temps = false, bool certificat = false, bool incert = false)
{
    return std::make_shared<ErrorXarxa>(
        codi, QStringLiteral("descripció de Qt %1").arg(int(codi)), temps, certificat, incert);
}
const char *incertCa = "No ha arribat la resposta del servidor: no se sap si l'operació s'ha fet. "
                       "Comprova-ho abans de tornar-ho a provar.";
const char *incertEn = "The server's answer did not arrive: it is not known whether the operation was "
                       "carried out. Check before trying again.";
Error api(APIError e)
{
    return std::make_shared<APIError>(std::move(e));
}
} // namespace

class TestFallsXarxa : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The language loop in classificacio ends on "fr", and a failed comparison leaves it even
    // earlier, so the language is put back after each row.
    void cleanup() { Idioma::setCodi(QStringLiteral("en")); }

    void classificacio_data()
    {
        QTest::addColumn<Error>("error");
        // For the first two classes the text columns stay empty, since classificacio takes the
        // expected text from the constants at the top instead.
        QTest::addColumn<QString>("mena"); // senseXarxa, inabastable or other
        QTest::addColumn<QString>("textCa"); // the text of an "other" failure, under "ca"
        QTest::addColumn<QString>("textEn"); // and under "en"
        using NE = QNetworkReply;
        QTest::newRow("sense xarxa") << xarxa(NE::NetworkSessionFailedError) << "senseXarxa"
                                     << ""
                                     << "";
        QTest::newRow("xarxa temporal") << xarxa(NE::TemporaryNetworkFailureError) << "senseXarxa"
                                        << ""
                                        << "";
        QTest::newRow("connexio perduda") << xarxa(NE::RemoteHostClosedError) << "senseXarxa"
                                          << ""
                                          << "";
        QTest::newRow("xarxa inabastable") << xarxa(NE::UnknownNetworkError) << "senseXarxa"
                                           << ""
                                           << "";
        QTest::newRow("no permesa") << xarxa(NE::BackgroundRequestNotAllowedError) << "senseXarxa"
                                    << ""
                                    << "";
        QTest::newRow("host desconegut") << xarxa(NE::HostNotFoundError) << "inabastable"
                                         << ""
                                         << "";
        QTest::newRow("connexio refusada") << xarxa(NE::ConnectionRefusedError) << "inabastable"
                                           << ""
                                           << "";
        QTest::newRow("temps del socket") << xarxa(NE::TimeoutError) << "inabastable"
                                          << ""
                                          << "";
        QTest::newRow("TLS") << xarxa(NE::SslHandshakeFailedError) << "inabastable"
                             << ""
                             << "";
        // Same code as the cancelled row below, but with the timeout flag set. The flag alone
        // moves it from "altre" to "inabastable", so the code by itself does not decide.
        QTest::newRow("temps esgotat propi") << xarxa(NE::OperationCanceledError, true) << "inabastable"
                                             << ""
                                             << "";
        // Outside the two lists: the interface language's own words, with
        // Qt's (English) description after them where it adds something.
        QTest::newRow("cancel·lada") << xarxa(NE::OperationCanceledError) << "altre"
                                     << "S'ha cancel·lat la petició."
                                     << "The request was cancelled.";
        // The number in brackets is int(codi) as put there by xarxa, which shows that Qt's
        // description follows the translated sentence. The cancelled row above has no such tail.
        QTest::newRow("protocol") << xarxa(NE::ProtocolUnknownError) << "altre"
                                  << "La resposta del servidor no segueix el protocol. (descripció de Qt 301)"
                                  << "The server's reply does not follow the protocol. (descripció de Qt 301)";
        // The "TLS" row has this same code without the certificate flag and counts as unreachable.
        // With the flag set the failure is not transient, because trying again would meet the same
        // certificate.
        QTest::newRow("certificat refusat")
            << xarxa(NE::SslHandshakeFailedError, false, true) << "altre"
            << "No s'ha pogut establir una connexió segura amb el servidor. (descripció de Qt 6)"
            << "A secure connection to the server could not be made. (descripció de Qt 6)";
        QTest::newRow("redireccio a un altre host")
            << xarxa(NE::InsecureRedirectError) << "altre"
            << "El servidor ha redirigit la petició a un lloc no permès. (descripció de Qt 11)"
            << "The server redirected the request to a place that is not allowed. (descripció de Qt 11)";
        QTest::newRow("proxy") << xarxa(NE::ProxyNotFoundError) << "altre"
                               << "El servidor intermediari (proxy) no deixa arribar al servidor. (descripció de Qt 103)"
                               << "The proxy server does not let the request reach the server. (descripció de Qt 103)";
        // A code without a sentence of its own falls back to the general one, still followed by
        // the description.
        QTest::newRow("qualsevol altra") << xarxa(NE::ContentNotFoundError) << "altre"
                                         << "Error de xarxa. (descripció de Qt 203)"
                                         << "Network error. (descripció de Qt 203)";
        // A request that changes state whose answer was lost: never retried
        // on its own nor taken for a lost network, whatever the code.
        QTest::newRow("resposta perduda")
            << xarxa(NE::RemoteHostClosedError, false, false, true) << "altre" << incertCa << incertEn;
        // The uncertain flag decides both the class and the text here: the wording is that of the
        // row above although the code differs, and Qt's description is left out.
        QTest::newRow("reenviament refusat")
            << xarxa(NE::ContentReSendError, false, false, true) << "altre" << incertCa << incertEn;
        // Without the last flag this is the own-timeout row, which is "inabastable" and transient.
        // Here the uncertain outcome takes precedence over the timeout.
        QTest::newRow("temps esgotat amb el cos enviat")
            << xarxa(NE::OperationCanceledError, true, false, true) << "altre" << incertCa << incertEn;
        // A gateway failure reaches this layer only as text inside an APIError, so the
        // classification has to work from the words "HTTP 502", "HTTP 503" and "HTTP 504".
        QTest::newRow("HTTP 502") << api(APIError::server(QStringLiteral("HTTP 502"))) << "inabastable"
                                  << ""
                                  << "";
        QTest::newRow("HTTP 503") << api(APIError::server(QStringLiteral("HTTP 503"))) << "inabastable"
                                  << ""
                                  << "";
        QTest::newRow("HTTP 504") << api(APIError::server(QStringLiteral("HTTP 504"))) << "inabastable"
                                  << ""
                                  << "";
        QTest::newRow("HTTP 500") << api(APIError::server(QStringLiteral("HTTP 500"))) << "altre"
                                  << "HTTP 500"
                                  << "HTTP 500";
        // The whole text has to match: "HTTP 5030" begins with "HTTP 503" but is shown as it
        // stands and is not transient.
        QTest::newRow("comença per HTTP 503") << api(APIError::server(QStringLiteral("HTTP 5030"))) << "altre"
                                              << "HTTP 5030"
                                              << "HTTP 5030";
        QTest::newRow("minuscules") << api(APIError::server(QStringLiteral("http 503"))) << "altre"
                                    << "http 503"
                                    << "http 503";
        // Words written by the server are passed on unchanged in both languages, unlike the two
        // APIError rows that follow, which are translated.
        QTest::newRow("text del servidor")
            << api(APIError::server(QStringLiteral("En manteniment"))) << "altre"
            << "En manteniment"
            << "En manteniment";
        QTest::newRow("sessio caducada") << api(APIError::notAuthenticated()) << "altre"
                                         << "Sessió caducada"
                                         << "Session expired";
        QTest::newRow("resposta inesperada") << api(APIError::badResponse()) << "altre"
                                             << "Resposta inesperada del servidor"
                                             << "Unexpected reply from the server";
        // The expected text is taken from what() of an equal exception, so this row checks that
        // the text is passed through and does not fix its wording.
        QTest::newRow("descodificacio")
            << Error(std::make_shared<ErrorDescodificacio>(QStringLiteral("$.x"), QStringLiteral("falta")))
            << "altre" << QString::fromUtf8(ErrorDescodificacio("$.x", "falta").what())
            << QString::fromUtf8(ErrorDescodificacio("$.x", "falta").what());
        QTest::newRow("sense cau") << Error(std::make_shared<CauPantalles::SenseCau>()) << "altre"
                                   << "no cached record"
                                   << "no cached record";
        // For errors that are neither network nor API failures the user text is what(), the same
        // in each language.
        QTest::newRow("sessio") << Error(std::make_shared<SessionError>(SessionError::invalidPassword()))
                                << "altre"
                                << "SessionError.invalidPassword"
                                << "SessionError.invalidPassword";
    }
    void classificacio()
    {
        QFETCH(Error, error);
        QFETCH(QString, mena);
        QFETCH(QString, textCa);
        QFETCH(QString, textEn);
        // The class is checked from both sides: a "senseXarxa" row must make the first predicate
        // true and the second false, and an "altre" row must make all three false.
        QCOMPARE(esSenseXarxa(*error), mena == QLatin1String("senseXarxa"));
        QCOMPARE(esServidorInabastable(*error), mena == QLatin1String("inabastable"));
        // Transient means exactly one of the two named classes, so a new class in the data would
        // also have to be considered here.
        QCOMPARE(esPassatger(*error), mena != QLatin1String("altre"));

        // "fr" has no table: the English one answers.
        for (const char *codi : {"ca", "en", "fr"}) {
            // textAmable picks its words when it is called, so the same error object gives a
            // different text after each change of language.
            Idioma::setCodi(QString::fromLatin1(codi));
            const bool ca = qstrcmp(codi, "ca") == 0;
            // Starts from the row's own text; the two conditions below replace it for the classes
            // with a fixed text. Anything but "ca" expects English, which covers "fr".
            QString esperat = ca ? textCa : textEn;
            if (mena == QLatin1String("senseXarxa"))
                esperat = ca ? senseXarxaCa : senseXarxaEn;
            if (mena == QLatin1String("inabastable"))
                esperat = ca ? inabastableCa : inabastableEn;
            QCOMPARE(textAmable(*error), esperat);
        }
    }
};

QTEST_GUILESS_MAIN(TestFallsXarxa)
#include "tst_fallsxarxa.moc"
