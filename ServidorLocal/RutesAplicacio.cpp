// The application's own files on the backend: the version feed that the
// update command reads, and the sign-up page the log-in view links to.

#include "Rutes.h"
#include "ServidorLocal.h"

#include "Closca/Novetats.h"

#include <QJsonObject>
#include <QStringList>

#ifndef QUORVEL_VERSIO
#error "QUORVEL_VERSIO names the program's version"
#endif

namespace {

// The version released before v: the last non-zero part one less, the
// parts after it 9 (0.1.0 -> 0.0.9, 1.2.3 -> 1.2.2). None before 0.0.0.
QString versioAnterior(const QString &v)
{
    QStringList parts = v.split(QLatin1Char('.'));
    for (qsizetype i = parts.size() - 1; i >= 0; --i) {
        bool ok = false;
        const int n = parts.at(i).toInt(&ok);
        if (!ok)
            return {};
        if (n > 0) {
            parts[i] = QString::number(n - 1);
            for (qsizetype j = i + 1; j < parts.size(); ++j)
                parts[j] = QStringLiteral("9");
            return parts.join(QLatin1Char('.'));
        }
    }
    return {};
}

} // namespace

QString ServidorLocal::versioPrograma()
{
    return QStringLiteral(QUORVEL_VERSIO);
}

QString ServidorLocal::versioDarrera()
{
    const QString v = qEnvironmentVariable("QUORVEL_SERVIDOR_VERSIO").trimmed();
    return v.isEmpty() ? versioPrograma() : v;
}

QStringList ServidorLocal::versionsNovetats()
{
    QStringList r{versioDarrera()};
    if (comparaVersions(versioPrograma(), r.constFirst()) < 0)
        r.append(versioPrograma());
    for (int i = 0; i < 2; ++i) {
        const QString abans = versioAnterior(r.constLast());
        if (abans.isEmpty())
            break;
        r.append(abans);
    }
    return r;
}

void registraRutesAplicacio(ServidorLocal &s)
{
    // The newest version and where to download it: the newest the release
    // notes list too.
    s.afegeixRuta(
        "GET", QStringLiteral("actualitzacions/quorvel.json"), Acces::Public, [&s](const Peticio &) {
            const QString versio = ServidorLocal::versioDarrera();
            QUrl pagina = s.adreca();
            pagina.setPath(QStringLiteral("/baixades"));
            return Resposta::json(QJsonObject{
                {QStringLiteral("versio"), versio}, {QStringLiteral("pagina"), pagina.toString()}});
        });
    s.afegeixRuta("GET", QStringLiteral("alta"), Acces::Public, [](const Peticio &) {
        return Resposta::html(
            QStringLiteral("<!doctype html><html lang=\"ca\"><head><meta charset=\"utf-8\">"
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
