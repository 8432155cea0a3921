#include "AppDelegate.h"

#include "Directe/Reconnexio.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QWidget>

AppDelegate::AppDelegate(QObject *parent)
    : QObject(parent)
{
    connect(&m_rellotge, &QTimer::timeout, this, &AppDelegate::comprovaRellotge);
}

void AppDelegate::applicationDidFinishLaunching(QWidget *finestra)
{
    if (finestra) {
        finestra->show();
        finestra->raise();
        finestra->activateWindow();
    }
    m_activitat.emplace(raoActivitat);

    QDBusConnection sistema = QDBusConnection::systemBus();
    if (sistema.isConnected()) {
        m_ambLogind = sistema.connect(QStringLiteral("org.freedesktop.login1"),
            QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
            QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
    }
    QDBusConnection sessio = QDBusConnection::sessionBus();
    if (sessio.isConnected()) {
        // The freedesktop name and GNOME's own.
        sessio.connect(QString(), QStringLiteral("/org/freedesktop/ScreenSaver"),
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"), this,
            SLOT(onActiveChanged(bool)));
        sessio.connect(QString(), QStringLiteral("/org/gnome/ScreenSaver"), QStringLiteral("org.gnome.ScreenSaver"),
            QStringLiteral("ActiveChanged"), this, SLOT(onActiveChanged(bool)));
    }
    if (!m_ambLogind)
        vigilaRellotge(std::chrono::seconds(10), std::chrono::seconds(30));
}

void AppDelegate::prepareForSleep(bool entra)
{
    if (!entra)
        notificaDespertar();
}

void AppDelegate::screensaverActiveChanged(bool actiu)
{
    if (!actiu)
        notificaDespertar();
}

void AppDelegate::vigilaRellotge(std::chrono::milliseconds periode, std::chrono::milliseconds marge,
    std::function<qint64()> paret, std::function<qint64()> monoton)
{
    m_marge = marge;
    m_paret = paret ? std::move(paret) : [] { return QDateTime::currentMSecsSinceEpoch(); };
    if (monoton) {
        m_monoton = std::move(monoton);
    } else {
        // CLOCK_MONOTONIC stands still while the machine sleeps.
        auto inici = std::make_shared<QElapsedTimer>();
        inici->start();
        m_monoton = [inici] { return inici->elapsed(); };
    }
    m_darreraParet = m_paret();
    m_darrerMonoton = m_monoton();
    m_rellotge.start(periode);
}

void AppDelegate::comprovaRellotge()
{
    if (!m_paret || !m_monoton)
        return;
    const qint64 paret = m_paret();
    const qint64 monoton = m_monoton();
    const qint64 salt = (paret - m_darreraParet) - (monoton - m_darrerMonoton);
    m_darreraParet = paret;
    m_darrerMonoton = monoton;
    if (salt > m_marge.count())
        notificaDespertar();
}

void AppDelegate::notificaDespertar()
{
    Q_EMIT Reconnexio::instancia()->reconnecta();
    Q_EMIT despertat();
}

#include "moc_AppDelegate.cpp"
