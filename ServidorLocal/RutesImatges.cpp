#include "Magatzem.h"
#include "Multipart.h"
#include "Rutes.h"
#include "ServidorLocal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSaveFile>

#include <memory>

namespace {

struct Imatge {
    QString correu;
    QByteArray tipus;
    QByteArray dades;
};

// The image type told by the file's first bytes, never by what the client
// declares; empty for anything else.
QByteArray tipusImatge(const QByteArray &d)
{
    if (d.startsWith("\x89PNG\r\n\x1a\n"))
        return "image/png";
    if (d.startsWith("\xff\xd8\xff"))
        return "image/jpeg";
    if (d.startsWith("GIF87a") || d.startsWith("GIF89a"))
        return "image/gif";
    if (d.size() >= 12 && d.startsWith("RIFF") && d.mid(8, 4) == "WEBP")
        return "image/webp";
    return {};
}

QString extensio(const QByteArray &tipus)
{
    return QString::fromLatin1(tipus.mid(tipus.indexOf('/') + 1));
}

// The folder that keeps the pictures across restarts (inside the stand-in's
// data folder), or nothing when the stand-in keeps them in memory only.
QString carpetaImatges()
{
    const QString dades = qEnvironmentVariable("QUORVEL_SERVIDOR_DADES");
    return dades.isEmpty() ? QString() : QDir(dades).filePath(QStringLiteral("imatges"));
}

} // namespace

void registraRutesImatges(ServidorLocal &s)
{
    auto imatges = std::make_shared<QHash<QString, Imatge>>();
    // Which account owns each kept picture, and its type.
    auto propietaris = std::make_shared<Magatzem>(QStringLiteral("imatges"));

    s.afegeixRuta(
        "POST", QStringLiteral("api/grafic-imatge"), Acces::Sessio,
        [imatges, propietaris](const Peticio &p) {
            const auto parts = llegeixMultipart(p.capcalera("content-type"), p.cos);
            if (!parts)
                return Resposta::error(400, QStringLiteral("Formulari incorrecte"));
            const PartMultipart *fitxer = nullptr;
            int fitxers = 0;
            for (const auto &part : *parts) {
                if (part.esFitxer) {
                    ++fitxers;
                    fitxer = &part;
                }
            }
            if (fitxers != 1 || fitxer->camp != QLatin1String("fitxer"))
                return Resposta::error(400, QStringLiteral("Cal exactament un fitxer al camp «fitxer»"));
            if (fitxer->dades.size() > ServidorLocal::maxImatge)
                return Resposta::error(413, QStringLiteral("La imatge és massa gran"));
            const QByteArray tipus = tipusImatge(fitxer->dades);
            if (tipus.isEmpty())
                return Resposta::error(415, QStringLiteral("El fitxer no és una imatge"));
            // The name is the content's digest: the same image uploaded twice is
            // stored once.
            const QString id = QString::fromLatin1(
                QCryptographicHash::hash(p.correu.toUtf8() + '\0' + fitxer->dades, QCryptographicHash::Sha256)
                    .toHex()
                    .left(32));
            const QString cami = QStringLiteral("imatges/grafic/%1.%2").arg(id, extensio(tipus));
            imatges->insert(cami, Imatge{p.correu, tipus, fitxer->dades});
            if (const QString carpeta = carpetaImatges(); !carpeta.isEmpty()) {
                // The name is the hash: nothing from the request reaches the path.
                QDir().mkpath(carpeta);
                QSaveFile f(QDir(carpeta).filePath(id + QLatin1Char('.') + extensio(tipus)));
                if (f.open(QIODevice::WriteOnly) && f.write(fitxer->dades) == fitxer->dades.size()
                    && f.commit()) {
                    QJsonObject compte = propietaris->compte(p.correu);
                    QJsonObject camins = compte.value(QStringLiteral("camins")).toObject();
                    camins.insert(cami, QString::fromLatin1(tipus));
                    compte.insert(QStringLiteral("camins"), camins);
                    propietaris->desa(p.correu, compte);
                }
            }
            return Resposta::json(QJsonObject{{QStringLiteral("url"), cami}});
        },
        ServidorLocal::maxCosImatge);

    // Images are served like the web application's files: without a session
    // the answer is the redirect to the log-in page.
    s.afegeixRuta(
        "GET", QStringLiteral("imatges/grafic/*"), Acces::Web, [imatges, propietaris](const Peticio &p) {
            const auto it = imatges->constFind(p.cami);
            if (it != imatges->cend() && it->correu == p.correu)
                return Resposta{200, it->tipus, it->dades, {}};
            // Kept from an earlier run: only a path this account uploaded.
            const QString tipus = propietaris->compte(p.correu)
                                      .value(QStringLiteral("camins"))
                                      .toObject()
                                      .value(p.cami)
                                      .toString();
            const QString carpeta = carpetaImatges();
            if (!tipus.isEmpty() && !carpeta.isEmpty()) {
                QFile f(QDir(carpeta).filePath(p.cami.section(QLatin1Char('/'), -1)));
                if (f.open(QIODevice::ReadOnly)) {
                    Imatge img{p.correu, tipus.toLatin1(), f.readAll()};
                    imatges->insert(p.cami, img);
                    return Resposta{200, img.tipus, img.dades, {}};
                }
            }
            return Resposta::error(404, QStringLiteral("No trobada"));
        });
}
