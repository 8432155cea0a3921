#include "Client/CacheImatges.h"

#include "Client/APIError.h"
#include "Client/QuorvelAPI.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QRunnable>
#include <QThreadPool>
#include <QUrl>

#include <QCoroFuture>

#include <QFutureInterface>

QString CacheImatges::ErrorPujada::text() const
{
    switch (m_cas) {
    case Cas::formatNoAdmes:
        return QStringLiteral("Format no admès: només JPEG, PNG, WebP o GIF.");
    case Cas::massaGran:
        return QStringLiteral("La imatge passa de 8 MB.");
    case Cas::noEsUnaImatge:
        break;
    }
    return QStringLiteral("El fitxer no es pot llegir com a imatge.");
}

CacheImatges::CacheImatges(QuorvelAPI *api, QObject *parent)
    : QObject(parent)
    , m_api(api)
{
}

std::optional<QString> CacheImatges::tipusDe(const QString &nomFitxer)
{
    const QString e = QFileInfo(nomFitxer).suffix().toLower();
    if (e == QLatin1String("jpg") || e == QLatin1String("jpeg"))
        return QStringLiteral("image/jpeg");
    if (e == QLatin1String("png"))
        return QStringLiteral("image/png");
    if (e == QLatin1String("webp"))
        return QStringLiteral("image/webp");
    if (e == QLatin1String("gif"))
        return QStringLiteral("image/gif");
    return std::nullopt;
}

bool CacheImatges::rutaValida(const QString &ruta)
{
    if (ruta.isEmpty() || ruta.startsWith(u'/') || ruta.contains(u'\\') || ruta.contains(u'?')
        || ruta.contains(u'#') || ruta.contains(u':'))
        return false;
    for (const QString &peca : ruta.split(u'/'))
        if (peca == QLatin1String("..") || peca == QLatin1String(".") || peca.isEmpty())
            return false;
    // Percent-escapes could spell any of the above.
    return !ruta.contains(u'%');
}

QSizeF CacheImatges::midaMostrada(QSize pixels)
{
    const double w = pixels.width() > 320 ? 320.0 : std::max(0, pixels.width());
    const double r
        = pixels.width() > 0 && pixels.height() > 0 ? double(pixels.height()) / double(pixels.width()) : 0.6;
    return {w, w * r};
}

std::optional<QImage> CacheImatges::imatge(const QString &ruta)
{
    if (auto it = m_imatges.constFind(ruta); it != m_imatges.cend())
        return *it;
    if (m_enCurs.contains(ruta) || m_fallides.contains(ruta))
        return std::nullopt;
    if (auto it = m_reintent.constFind(ruta);
        it != m_reintent.cend() && QDateTime::currentMSecsSinceEpoch() < *it)
        return std::nullopt;
    // Saved drawings carry the path: only one of the backend's own is
    // fetched with the session.
    if (!rutaValida(ruta)) {
        m_fallides.insert(ruta);
        return std::nullopt;
    }
    m_enCurs.insert(ruta);
    carrega(ruta);
    return std::nullopt;
}

namespace {

// Decodes on a worker thread; the result comes back through the future.
QFuture<QImage> descodifica(QByteArray dades)
{
    auto promesa = std::make_shared<QFutureInterface<QImage>>();
    promesa->reportStarted();
    QFuture<QImage> futur = promesa->future();
    QThreadPool::globalInstance()->start([promesa, dades = std::move(dades)] {
        QImage img;
        QBuffer b;
        b.setData(dades);
        QImageReader r(&b);
        r.setAutoTransform(true);
        img = r.read();
        promesa->reportResult(img);
        promesa->reportFinished();
    });
    return futur;
}

} // namespace

QCoro::Task<void> CacheImatges::carrega(QString ruta)
{
    QPointer<CacheImatges> viu(this);
    QCoro::Task<QByteArray> crida = m_api->carregaImatge(ruta);
    QByteArray dades;
    bool definitiva = false;
    bool caducada = false;
    bool be = false;
    try {
        dades = co_await std::move(crida);
        be = true;
    } catch (const APIError &e) {
        // Not there, or not a picture: asking again would give the same.
        definitiva = e.cas() == APIError::Cas::badResponse
            || (e.cas() == APIError::Cas::server && e.text() == QLatin1String("no trobada"));
        caducada = e.cas() == APIError::Cas::notAuthenticated;
    } catch (const std::exception &) {
    }
    if (!viu)
        co_return;
    if (!be) {
        m_enCurs.remove(ruta);
        if (definitiva)
            m_fallides.insert(ruta);
        else
            m_reintent.insert(ruta, QDateTime::currentMSecsSinceEpoch() + pausaReintentMs);
        if (caducada)
            Q_EMIT sessioCaducada();
        co_return;
    }
    QFuture<QImage> futur = descodifica(std::move(dades));
    const QImage img = co_await futur;
    if (!viu)
        co_return;
    m_enCurs.remove(ruta);
    if (img.isNull()) {
        m_fallides.insert(ruta);
        co_return;
    }
    rep(ruta, img);
}

void CacheImatges::rep(const QString &ruta, const QImage &img)
{
    m_imatges.insert(ruta, img);
    m_reintent.remove(ruta);
    Q_EMIT imatgeArribada(ruta);
}

QCoro::Task<std::pair<QString, QSize>> CacheImatges::puja(QByteArray dades, QString nomFitxer)
{
    const auto tipus = tipusDe(nomFitxer);
    if (!tipus)
        throw ErrorPujada(ErrorPujada::Cas::formatNoAdmes);
    if (dades.size() > maxBytes)
        throw ErrorPujada(ErrorPujada::Cas::massaGran);
    QPointer<CacheImatges> viu(this);
    QFuture<QImage> futur = descodifica(dades);
    const QImage img = co_await futur;
    if (img.isNull() || img.size().isEmpty())
        throw ErrorPujada(ErrorPujada::Cas::noEsUnaImatge);
    if (!viu)
        throw ErrorPujada(ErrorPujada::Cas::noEsUnaImatge);
    QCoro::Task<QString> crida = m_api->pujaImatge(std::move(dades), std::move(nomFitxer), *tipus);
    const QString src = co_await std::move(crida);
    if (viu && rutaValida(src))
        rep(src, img);
    co_return std::pair{src, img.size()};
}

QCoro::Task<std::pair<QString, QSize>> CacheImatges::pujaFitxer(QString cami)
{
    const QFileInfo info(cami);
    // The format and the size before the file is read.
    if (!tipusDe(info.fileName()))
        throw ErrorPujada(ErrorPujada::Cas::formatNoAdmes);
    if (info.size() > maxBytes)
        throw ErrorPujada(ErrorPujada::Cas::massaGran);
    QFile f(cami);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorPujada(ErrorPujada::Cas::noEsUnaImatge);
    QByteArray dades = f.read(maxBytes + 1);
    co_return co_await puja(std::move(dades), info.fileName());
}

#include "moc_CacheImatges.cpp"
