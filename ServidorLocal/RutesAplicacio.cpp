// The application's own files on the backend: the version feed that the
// update command reads, and the sign-up page the log-in view links to.

#include "Rutes.h"
#include "ServidorLocal.h"

#include <QJsonObject>

void registraRutesAplicacio(ServidorLocal &s)
{
    // The newest version and where to download it; QUORVEL_SERVIDOR_VERSIO
    // in the environment names another version (to see the "new version"
    // answer in the demo).
    s.afegeixRuta("GET", QStringLiteral("actualitzacions/quorvel.json"), Acces::Public, [&s](const Peticio &) {
        const QString versio = qEnvironmentVariable("QUORVEL_SERVIDOR_VERSIO", QStringLiteral("0.1.0"));
        QUrl pagina = s.adreca();
        pagina.setPath(QStringLiteral("/baixades"));
        return Resposta::json(
            QJsonObject{{QStringLiteral("versio"), versio}, {QStringLiteral("pagina"), pagina.toString()}});
    });
    s.afegeixRuta("GET", QStringLiteral("alta"), Acces::Public, [](const Peticio &) {
        return Resposta::html(QStringLiteral("<!doctype html><html lang=\"ca\"><head><meta charset=\"utf-8\">"
                                             "<title>Quorvel</title></head><body><h1>Quorvel</h1>"
                                             "<p>Alta de comptes nous (servidor local: sense comptes nous).</p>"
                                             "</body></html>"));
    });
    s.afegeixRuta("GET", QStringLiteral("baixades"), Acces::Public, [](const Peticio &) {
        return Resposta::html(QStringLiteral("<!doctype html><html lang=\"ca\"><head><meta charset=\"utf-8\">"
                                             "<title>Quorvel</title></head><body><h1>Quorvel</h1>"
                                             "<p>Baixades.</p></body></html>"));
    });
}
