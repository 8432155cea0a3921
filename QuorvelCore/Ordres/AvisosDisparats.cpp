/*
 * Polls the backend for triggered alerts and turns each batch of new ones into desktop
 * notifications, a sound and a temporary banner. A poll hands its rows to avisa, which drops the
 * ones already announced, and then books the next poll on the clock. Nothing pending is ever
 * cancelled: replies and timers carry a turn number and do nothing when it is no longer the
 * current one. The D-Bus side queues notifications until it knows what the server supports, then
 * sends them in order.
 */
#include "Ordres/AvisosDisparats.h"

#include "Client/QuorvelAPI.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Rellotge.h"
#include "Kit/FormatsKit.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QSet>
#include <QVariantMap>

#include <cmath>

namespace {

const QString servei = QStringLiteral("org.freedesktop.Notifications");
const QString cami = QStringLiteral("/org/freedesktop/Notifications");

// Every window polls; an alert trigger already announced in this run, in
// any window, is not announced again.
QSet<QString> &anunciades()
{
    static QSet<QString> s;
    return s;
}

// The trigger time is part of the key, so an alert that triggers again at another time is
// announced again, while the same trigger seen by two windows is not.
QString clauAnunci(const AvisPreu &a)
{
    return QString::number(a.id) + QLatin1Char('\n') + a.disparat.value_or(QString());
}

// The body is read as markup by servers that say so: escape what would start a tag or an entity.
QString escapaMarques(const QString &t)
{
    QString r = t;
    // The ampersand has to go first: after the others, the "&lt;" made from "<" would become
    // "&amp;lt;".
    r.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    r.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    r.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return r;
}

} // namespace

NotificadorDBus::NotificadorDBus(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
}

bool NotificadorDBus::disponible()
{
    // Without an owner of the service nothing would show: sound and banner only.
    return m_bus.isConnected() && m_bus.interface() && m_bus.interface()->isServiceRegistered(servei).value();
}

void NotificadorDBus::notifica(const QString &clau, const QString &titol, const QString &cos, bool ambSo)
{
    // Queued before the checks, so that whichever envia runs next takes this one too.
    m_pendents.append({clau, titol, cos, ambSo});
    // An engaged optional means the server has answered, even when it holds false.
    if (m_marques) {
        envia();
        return;
    }
    if (m_demanant)
        return;
    // Whether the server reads markup in the body and plays sounds, asked
    // once without blocking; the notifications wait for the answer.
    m_demanant = true;
    QDBusMessage m = QDBusMessage::createMethodCall(servei, cami, servei, QStringLiteral("GetCapabilities"));
    // An error or the 5 s timeout also ends in finished, so the queue still goes out, with no
    // markup escaping and no server sounds.
    auto *w = new QDBusPendingCallWatcher(m_bus.asyncCall(m, 5000), this);
    connect(w, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        const QDBusPendingReply<QStringList> r = *w;
        m_marques = !r.isError() && r.value().contains(QStringLiteral("body-markup"));
        m_sons = !r.isError() && r.value().contains(QStringLiteral("sound"));
        m_demanant = false;
        w->deleteLater();
        envia();
    });
}

void NotificadorDBus::envia()
{
    // The queue is emptied before sending, so no notification goes out twice.
    const QList<Pendent> pendents = std::exchange(m_pendents, {});
    for (const Pendent &p : pendents) {
        QVariantMap pistes;
        // One sound for the batch, from the desktop's sound theme; the
        // X bell is silent on most desktops.
        if (p.ambSo && m_sons) {
            pistes.insert(QStringLiteral("sound-name"), nomSo);
        } else {
            pistes.insert(QStringLiteral("suppress-sound"), true);
            if (p.ambSo && soAlternatiu)
                soAlternatiu->sona();
        }
        if (enFront && enFront())
            pistes.insert(QStringLiteral("transient"), true);
        QDBusMessage m = QDBusMessage::createMethodCall(servei, cami, servei, QStringLiteral("Notify"));
        // An id of 0 asks for a new notification, a known one replaces it, and -1 leaves the
        // duration to the server. The integer types matter, since they form the D-Bus signature.
        m << QStringLiteral("Quorvel") << m_ids.value(p.clau, 0u) << QString() << p.titol
          << (*m_marques ? escapaMarques(p.cos) : p.cos) << QStringList() << pistes << qint32(-1);
        auto *w = new QDBusPendingCallWatcher(m_bus.asyncCall(m), this);
        connect(
            w, &QDBusPendingCallWatcher::finished, this, [this, clau = p.clau](QDBusPendingCallWatcher *w) {
                const QDBusPendingReply<uint> r = *w;
                if (!r.isError())
                    m_ids.insert(clau, r.value());
                w->deleteLater();
            });
    }
}

AvisosDisparats::AvisosDisparats(
    QuorvelAPI *api, Notificador *notificador, So *so, Rellotge *rellotge, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_notificador(notificador)
    , m_so(so)
    , m_rellotge(rellotge)
{
    // A clock passed in is not owned and must outlive this object; without one, m_propi owns a
    // system clock.
    if (!m_rellotge) {
        m_propi = std::make_unique<RellotgeSistema>();
        m_rellotge = m_propi.get();
    }
}

AvisosDisparats::~AvisosDisparats() = default;

void AvisosDisparats::arrenca()
{
    // With an empty cursor the next answer is not announced. The new turn also ends a loop that
    // was still running.
    m_cursor.clear();
    passa(++m_torn);
}

void AvisosDisparats::atura()
{
    ++m_torn;
}

QCoro::Task<void> AvisosDisparats::passa(qint64 torn)
{
    if (!m_api)
        co_return;
    // The object can be destroyed while the call is pending, so viu is tested before any member is
    // touched again.
    QPointer<AvisosDisparats> viu(this);
    const QString desde = m_cursor;
    std::optional<std::pair<QList<AvisPreu>, QString>> r;
    try {
        r = co_await m_api->avisosDisparats(desde);
    } catch (...) {
        // A failed poll is silent; the same cursor goes again next time.
    }
    if (!viu || torn != m_torn)
        co_return;
    // The first poll sends "" and gets rows and the clock T1: nothing is announced and the cursor
    // becomes T1. The second sends T1 and announces its rows. An empty clock keeps the old cursor.
    if (r) {
        if (!desde.isEmpty() && !r->first.isEmpty())
            avisa(r->first);
        if (!r->second.isEmpty())
            m_cursor = r->second;
    }
    // Booked only after the answer or failure, so the polls of one loop never overlap.
    m_rellotge->despres(periodeMs, this, [this, torn] {
        if (torn == m_torn)
            passa(torn);
    });
}

void AvisosDisparats::avisa(const QList<AvisPreu> &lot)
{
    QList<AvisPreu> nous;
    for (const AvisPreu &a : lot) {
        const QString k = clauAnunci(a);
        if (anunciades().contains(k))
            continue;
        // Recorded at once, so a row repeated within the same batch is dropped too.
        anunciades().insert(k);
        nous << a;
    }
    if (nous.isEmpty())
        return;
    if (m_notificador && m_notificador->disponible()) {
        bool primera = true;
        for (const AvisPreu &a : nous) {
            // The key holds only the alert's id, so a later trigger of the same alert replaces its
            // earlier notification.
            m_notificador->notifica(
                QStringLiteral("avis-preu-") + QString::number(a.id), titolNotificacio(a), a.nota, primera);
            primera = false;
        }
    } else if (m_so) {
        m_so->sona();
    }
    m_disparades = nous;
    // The new turn disarms the previous banner's timer: with batches at 0 s and 5 s, the timer at
    // 8 s does nothing and the banner goes at 13 s.
    const qint64 torn = ++m_tornBaner;
    Q_EMIT disparadesCanviades();
    m_rellotge->despres(banerMs, this, [this, torn] {
        if (torn == m_tornBaner && !m_disparades.isEmpty()) {
            m_disparades.clear();
            Q_EMIT disparadesCanviades();
        }
    });
    Q_EMIT anunciat();
}

void AvisosDisparats::amaga()
{
    if (m_disparades.isEmpty())
        return;
    ++m_tornBaner;
    m_disparades.clear();
    Q_EMIT disparadesCanviades();
}

QString AvisosDisparats::titolNotificacio(const AvisPreu &a)
{
    if (a.esCondicio())
        return a.simbol;
    return ::tr("%@ ha tocat %@", a.simbol, textNumero(a.preu));
}

QString AvisosDisparats::textDisparada(const AvisPreu &a)
{
    if (a.esCondicio())
        return a.simbol + QLatin1Char(' ') + a.nota;
    QString t = ::tr("%@ ha tocat %@", a.simbol, textNumero(a.preu));
    if (!a.nota.isEmpty())
        t += QStringLiteral(" \u00B7 ") + a.nota;
    return t;
}

void AvisosDisparats::oblidaAnunciades()
{
    anunciades().clear();
}

#include "moc_AvisosDisparats.cpp"
