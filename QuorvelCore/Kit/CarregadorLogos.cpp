#include "Kit/CarregadorLogos.h"

#include "Client/Xarxa.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

std::optional<QUrl> urlDeLogo(const QString &ref, const QUrl &base)
{
    if (ref.isEmpty())
        return std::nullopt;
    if (ref.startsWith(QLatin1Char('/'))) {
        // "//host/…" would name another host; a logo path stays on the base.
        if (ref.startsWith(QLatin1String("//")))
            return std::nullopt;
        const QUrl rel(ref, QUrl::StrictMode);
        if (!rel.isValid() || !base.isValid() || base.host().isEmpty())
            return std::nullopt;
        const QUrl u = base.resolved(rel);
        if (!u.isValid() || u.host().isEmpty())
            return std::nullopt;
        return u;
    }
    const QUrl u(ref, QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty())
        return std::nullopt;
    return u;
}

CarregadorLogos &CarregadorLogos::shared()
{
    static CarregadorLogos *c = new CarregadorLogos();
    return *c;
}

CarregadorLogos::CarregadorLogos(QObject *parent)
    : QObject(parent)
{
}

CarregadorLogos::~CarregadorLogos() = default;

bool CarregadorLogos::delBackend(const QUrl &url) const
{
    return m_base.isValid() && !m_base.host().isEmpty()
        && url.scheme().compare(m_base.scheme(), Qt::CaseInsensitive) == 0
        && url.host().compare(m_base.host(), Qt::CaseInsensitive) == 0
        && url.port(url.scheme() == QLatin1String("https") ? 443 : 80)
        == m_base.port(m_base.scheme() == QLatin1String("https") ? 443 : 80);
}

std::optional<QUrl> CarregadorLogos::adreca(const QString &ref) const
{
    auto u = urlDeLogo(ref, m_base);
    if (!u)
        return std::nullopt;
    if (u->scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 && !delBackend(*u))
        return std::nullopt;
    QString cami = u->path();
    if (cami.contains(QLatin1String("/static/logo/")) && cami.endsWith(QLatin1String(".svg"))) {
        cami.chop(3);
        cami += QLatin1String("png");
        u->setPath(cami);
    }
    return u;
}

QCoro::Task<QImage> CarregadorLogos::imatge(QString ref)
{
    const auto url = adreca(ref);
    if (!url)
        co_return QImage();
    if (const auto it = m_cau.constFind(ref); it != m_cau.constEnd())
        co_return it.value();
    if (m_fallits.contains(ref))
        co_return QImage();
    ++m_baixades;
    QPointer<CarregadorLogos> viu(this);
    std::optional<QByteArray> dades;
    try {
        // (GCC 12 miscompiles co_await inside a conditional expression.)
        const bool ambSessio = delBackend(*url);
        if (m_descarrega)
            dades = co_await m_descarrega(*url, ambSessio);
        else
            dades = co_await baixa(*url, ambSessio);
    } catch (...) {
        dades.reset();
    }
    QImage img;
    if (dades && dades->size() <= midaMaxima)
        img = QImage::fromData(*dades);
    if (!viu)
        co_return img;
    if (img.isNull())
        m_fallits.insert(ref);
    else
        m_cau.insert(ref, img);
    co_return img;
}

QCoro::Task<std::optional<QByteArray>> CarregadorLogos::baixa(QUrl url, bool ambSessio)
{
    QNetworkAccessManager *nam = ambSessio && m_sessio ? m_sessio.data() : nullptr;
    if (!nam) {
        // A manager of its own, apart from the session's cookie store.
        if (!m_senseGaletes)
            m_senseGaletes = std::make_unique<QNetworkAccessManager>();
        nam = m_senseGaletes.get();
    }
    QNetworkRequest req = Xarxa::peticio(url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setTransferTimeout(30000);
    if (!ambSessio) {
        // Its cookie store is neither read nor written.
        req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    }
    QPointer<QNetworkReply> r(nam->get(req));
    QNetworkReply *rr = r.data();
    QObject::connect(rr, &QNetworkReply::metaDataChanged, rr, [rr] {
        const QVariant llarg = rr->header(QNetworkRequest::ContentLengthHeader);
        if (llarg.isValid() && llarg.toLongLong() > midaMaxima)
            rr->abort();
    });
    QObject::connect(rr, &QNetworkReply::downloadProgress, rr, [rr](qint64 rebuts, qint64) {
        if (rebuts > midaMaxima)
            rr->abort();
    });
    // The reply dies with its manager (a log-out): the wait ends then too.
    co_await Xarxa::esperaFinal(rr);
    if (!r)
        co_return std::nullopt;
    r->deleteLater();
    if (r->error() != QNetworkReply::NoError)
        co_return std::nullopt;
    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299))
        co_return std::nullopt;
    QByteArray cos = r->readAll();
    if (cos.size() > midaMaxima)
        co_return std::nullopt;
    co_return cos;
}

#include "moc_CarregadorLogos.cpp"
