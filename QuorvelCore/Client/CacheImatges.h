#pragma once

// The pictures of image drawings, by the path the backend gave for them
// (the drawing's `src`). A picture missing from the cache is loaded with the
// session when first asked for and shown on a later frame; it is decoded off
// the window's thread. A path that is not a plain relative path of the
// backend is never fetched; a picture the backend does not have, or data
// that is no picture, is not asked for again; any other failure (network,
// a busy server) is tried again after a pause. Uploads check the file before
// sending it.

#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

class QuorvelAPI;

class CacheImatges : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 maxBytes = 8 * 1024 * 1024;
    static constexpr int pausaReintentMs = 30000;

    // Why an upload was refused before it was sent.
    class ErrorPujada : public std::exception {
    public:
        enum class Cas { formatNoAdmes, massaGran, noEsUnaImatge };
        explicit ErrorPujada(Cas c)
            : m_cas(c)
        {
        }
        Cas cas() const { return m_cas; }
        QString text() const;
        const char *what() const noexcept override { return "ErrorPujada"; }

    private:
        Cas m_cas;
    };

    // `api` must outlive the loads started on it.
    explicit CacheImatges(QuorvelAPI *api, QObject *parent = nullptr);

    // The MIME type of a file name's extension (any case); none when it is
    // not JPEG, PNG, WebP or GIF.
    static std::optional<QString> tipusDe(const QString &nomFitxer);
    // Only a relative path of the backend: no scheme, no double slash, no "..", no
    // query or fragment, no backslash.
    static bool rutaValida(const QString &ruta);
    // The size an image is placed at: at most 320 points wide, its aspect
    // kept (0.6 when its pixel size is unknown).
    static QSizeF midaMostrada(QSize pixels);

    // The picture when it is here; otherwise none, and a load starts unless
    // one is under way, it failed for good, or it is waiting to be retried.
    std::optional<QImage> imatge(const QString &ruta);
    bool enCurs(const QString &ruta) const { return m_enCurs.contains(ruta); }
    bool fallida(const QString &ruta) const { return m_fallides.contains(ruta); }
    // Checks and uploads; gives the path and the pixel size, and keeps the
    // picture so that it shows without a download.
    QCoro::Task<std::pair<QString, QSize>> puja(QByteArray dades, QString nomFitxer);
    // The same from a local file.
    QCoro::Task<std::pair<QString, QSize>> pujaFitxer(QString cami);

Q_SIGNALS:
    // A picture arrived: the canvas draws again.
    void imatgeArribada(const QString &ruta);
    // A load failed in a way that ends the session.
    void sessioCaducada();

private:
    QCoro::Task<void> carrega(QString ruta);
    void rep(const QString &ruta, const QImage &img);

    QuorvelAPI *m_api;
    QHash<QString, QImage> m_imatges;
    QSet<QString> m_enCurs;
    QSet<QString> m_fallides;
    QHash<QString, qint64> m_reintent; // path → earliest time to try again (ms)
};
