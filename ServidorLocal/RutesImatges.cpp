#include "Multipart.h"
#include "Rutes.h"
#include "ServidorLocal.h"

#include <QCryptographicHash>
#include <QJsonObject>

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

} // namespace

void registraRutesImatges(ServidorLocal &s)
{
    auto imatges = std::make_shared<QHash<QString, Imatge>>();

    s.afegeixRuta(
        "POST", QStringLiteral("api/grafic-imatge"), Acces::Sessio,
        [imatges](const Peticio &p) {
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
            return Resposta::json(QJsonObject{{QStringLiteral("url"), cami}});
        },
        ServidorLocal::maxCosImatge);

    // Images are served like the web application's files: without a session
    // the answer is the redirect to the log-in page.
    s.afegeixRuta("GET", QStringLiteral("imatges/grafic/*"), Acces::Web, [imatges](const Peticio &p) {
        const auto it = imatges->constFind(p.cami);
        if (it == imatges->cend() || it->correu != p.correu)
            return Resposta::error(404, QStringLiteral("No trobada"));
        return Resposta{200, it->tipus, it->dades, {}};
    });
}
