#pragma once

// The one loader of company, fund and coin logos. A logo is named by a
// reference the backend sends: a path on the backend ("/static/logo/…") or
// a full web address. Each reference is fetched once per run; its image, or
// its failure, is remembered under the reference exactly as passed.
//
// Logos come from outside data, so the fetch is guarded: only https
// addresses (or the backend's own scheme, host and port, which lets the
// loopback stand-in serve them), a byte limit, no redirect to a less safe
// address, and the session cookie only ever goes to the backend's host:
// every other host is asked through a manager without cookies.

#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

#include <QNetworkAccessManager>

// The address of a logo reference: a text beginning with "/" resolved
// against `base`; any other text accepted only as an absolute address with
// a host. None for an empty or unreadable reference.
std::optional<QUrl> urlDeLogo(const QString &ref, const QUrl &base);

class CarregadorLogos : public QObject {
    Q_OBJECT
public:
    static inline constexpr qint64 midaMaxima = 2 * 1024 * 1024;

    // The shared loader of the application.
    static CarregadorLogos &shared();

    explicit CarregadorLogos(QObject *parent = nullptr);
    ~CarregadorLogos() override;

    const QUrl &base() const { return m_base; }
    void setBase(const QUrl &base) { m_base = base; }
    // The log-in session's manager: used, with its cookies, for addresses on
    // the backend's own host only. Without it every logo is fetched
    // without cookies.
    void setSessio(QNetworkAccessManager *sessio) { m_sessio = sessio; }

    // The address that would be fetched for a reference (with the logo
    // folder's SVG files asked as PNG), or none when the reference gives
    // none or the address is refused.
    std::optional<QUrl> adreca(const QString &ref) const;
    // Whether an address may be fetched with the session's cookies.
    bool delBackend(const QUrl &url) const;

    // The image of a reference, or a null image. Never throws.
    QCoro::Task<QImage> imatge(QString ref);

    // How many fetches were started (the memory makes each reference cost
    // at most one per run).
    int baixades() const { return m_baixades; }

    // Replaces the network fetch (tests): the bytes of an address, or none
    // for a failure.
    using Descarrega = std::function<QCoro::Task<std::optional<QByteArray>>(QUrl, bool ambSessio)>;
    void setDescarrega(Descarrega d) { m_descarrega = std::move(d); }

private:
    QCoro::Task<std::optional<QByteArray>> baixa(QUrl url, bool ambSessio);

    QUrl m_base;
    QHash<QString, QImage> m_cau;
    QSet<QString> m_fallits;
    QPointer<QNetworkAccessManager> m_sessio;
    std::unique_ptr<QNetworkAccessManager> m_senseGaletes;
    Descarrega m_descarrega;
    int m_baixades = 0;
};
