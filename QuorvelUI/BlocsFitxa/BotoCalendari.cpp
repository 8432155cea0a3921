/*
 * A click, or a direct call to baixa, starts one coroutine that fetches the calendar bytes for
 * m_t, checks them, commits them to a file in an owner-only folder and hands that file's URL to
 * the opener. m_ocupat admits one download at a time per button, and the outcome is copied back
 * before posaEstat redraws and acabat is emitted. The opener and the folder are process-wide
 * statics, so setObridor and setCarpeta affect every button. The download may outlast the widget,
 * but not the QuorvelAPI it points to.
 */
#include "BlocsFitxa/BotoCalendari.h"

#include "Client/APIError.h"
#include "Client/QuorvelAPI_FitxaValor.h"
#include "Fonaments/Idioma.h"
#include "Kit/FocusSegur.h"
#include "Kit/FormatsKit.h"
#include "Pantalles/TextosFitxaValor.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

std::function<bool(const QUrl &)> &obridor()
{
    static std::function<bool(const QUrl &)> f = [](const QUrl &u) { return QDesktopServices::openUrl(u); };
    return f;
}

QString &carpetaTriada()
{
    static QString c;
    return c;
}

// The folder, made private to the user (0700) whether it is new or not.
std::optional<QString> carpetaPrivada()
{
    const QString c = BotoCalendari::carpeta();
    // mkpath also succeeds when the folder already exists, so later downloads pass here too. An
    // empty path means there is no cache location.
    if (c.isEmpty() || !QDir().mkpath(c))
        return std::nullopt;
    if (!QFile::setPermissions(c, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return std::nullopt;
    return c;
}

} // namespace

void BotoCalendari::setObridor(std::function<bool(const QUrl &)> obre)
{
    obridor() = std::move(obre);
}

void BotoCalendari::setCarpeta(const QString &carpeta)
{
    carpetaTriada() = carpeta;
}

QString BotoCalendari::carpeta()
{
    // An empty choice counts as none, so setCarpeta(QString()) goes back to the cache folder.
    if (!carpetaTriada().isEmpty())
        return carpetaTriada();
    const QString cau = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // Without a cache location the result stays empty instead of becoming "/calendaris" at the
    // root of the file system.
    return cau.isEmpty() ? QString() : cau + QStringLiteral("/calendaris");
}

BotoCalendari::BotoCalendari(
    QuorvelAPI &api, const QString &t, const Entorn *e, std::function<void()> sessioCaducada, QWidget *parent)
    : WidgetKit(e, parent)
    , m_api(api)
    , m_t(t)
    , m_sessioCaducada(std::move(sessioCaducada))
{
    setObjectName(QStringLiteral("botoCalendari"));
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 8, 0, 0);
    h->setSpacing(10);
    m_boto = new QPushButton(::tr("Afegeix al calendari"), this);
    m_boto->setAutoDefault(false);
    connect(m_boto, &QPushButton::clicked, this, &BotoCalendari::baixa);
    h->addWidget(m_boto);
    m_textError = new TextKit(e, QString(), 14, QFont::Normal, this);
    m_textError->setColor(Color::baixa());
    m_textError->hide();
    h->addWidget(m_textError);
    h->addStretch(1);
}

BotoCalendari::~BotoCalendari()
{
    *m_viu = false;
}

void BotoCalendari::posaEstat()
{
    habilitaSenseSaltFocus(m_boto, !m_ocupat);
    m_textError->setText(m_error.value_or(QString()));
    m_textError->setVisible(m_error.has_value());
}

void BotoCalendari::baixa()
{
    if (m_ocupat)
        return;
    m_ocupat = true;
    posaEstat();
    // Not tied to the view: the outcome is written only while it lives.
    [](QPointer<BotoCalendari> jo, std::shared_ptr<bool> viu, QuorvelAPI *api, QString t,
        std::function<void()> sessio) -> QCoro::Task<void> {
        // Stays empty on success, which clears an earlier message once it is copied to m_error.
        std::optional<QString> error;
        bool caducada = false;
        try {
            const QByteArray cos = co_await calendariValor(*api, t);
            const auto carpeta = carpetaPrivada();
            // Only a calendar is written and opened: anything else (a proxy's
            // page, a cut file) would open in whatever reads it.
            if (!carpeta || !calendariAcceptable(cos)) {
                error = ::tr("No s'ha pogut baixar el calendari.");
            } else {
                // QSaveFile writes to a temporary file and puts it in place on commit, so a short
                // write leaves an earlier calendar of that name as it was. The opener runs only
                // after the commit.
                QSaveFile f(*carpeta + QLatin1Char('/') + TextosValor::nomCalendari(t));
                if (!f.open(QIODevice::WriteOnly) || f.write(cos) != cos.size() || !f.commit())
                    error = ::tr("No s'ha pogut baixar el calendari.");
                else if (!obridor()(QUrl::fromLocalFile(f.fileName())))
                    error = ::tr("No s'ha pogut obrir el calendari.");
            }
        } catch (const APIError &e) {
            caducada = e.cas() == APIError::Cas::notAuthenticated;
            error = ::tr("No s'ha pogut baixar el calendari.");
        } catch (...) {
            error = ::tr("No s'ha pogut baixar el calendari.");
        }
        // Runs before the liveness check, so an expired session is reported even when the button
        // has gone. If the callback itself destroys the button, the check below still notices.
        if (caducada && sessio)
            sessio();
        if (!*viu || !jo)
            co_return;
        jo->m_error = error;
        jo->m_ocupat = false;
        jo->posaEstat();
        Q_EMIT jo->acabat();
    }(this, m_viu, &m_api, m_t, m_sessioCaducada);
}

#include "moc_BotoCalendari.cpp"
