#pragma once

// What the application does once it has started: brings its window to the
// front, holds the activity that keeps live prices flowing in the
// background, and turns a wake of the machine or of its screens into the
// reconnect notification on which the live price clients reopen their
// sockets.

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class QWidget;

// The process activity. Linux lets a background process run on and has no
// such assertion: the token only keeps its reason for the whole run.
class ActivitatProces {
public:
    explicit ActivitatProces(QString rao)
        : m_rao(std::move(rao))
    {
    }
    const QString &rao() const { return m_rao; }

private:
    QString m_rao;
};

class AppDelegate : public QObject {
    Q_OBJECT
public:
    static inline const QString raoActivitat = QStringLiteral("Preus en directe");

    explicit AppDelegate(QObject *parent = nullptr);

    // Activates `finestra`, begins the activity and starts watching for
    // wakes: logind's PrepareForSleep(false) on the system bus and the
    // screensaver's ActiveChanged(false) on the session bus; without a
    // system bus, a gap between the wall clock and the monotonic clock.
    void applicationDidFinishLaunching(QWidget *finestra);

    const std::optional<ActivitatProces> &activitat() const { return m_activitat; }
    // Whether logind answers on the system bus (then no clock check runs).
    bool ambLogind() const { return m_ambLogind; }

    // The wake-up events as the watches deliver them.
    void prepareForSleep(bool entra);
    void screensaverActiveChanged(bool actiu);

    // The clock check: every `periode`, a wall-clock advance longer than the
    // monotonic one by more than `marge` means the machine slept. The two
    // clocks can be replaced (tests).
    void vigilaRellotge(std::chrono::milliseconds periode, std::chrono::milliseconds marge,
        std::function<qint64()> paret = {}, std::function<qint64()> monoton = {});
    void comprovaRellotge();

Q_SIGNALS:
    // Emitted alongside each reconnect notification.
    void despertat();

private Q_SLOTS:
    void onPrepareForSleep(bool entra) { prepareForSleep(entra); }
    void onActiveChanged(bool actiu) { screensaverActiveChanged(actiu); }

private:
    void notificaDespertar();

    std::optional<ActivitatProces> m_activitat;
    bool m_ambLogind = false;
    QTimer m_rellotge;
    std::chrono::milliseconds m_marge{0};
    std::function<qint64()> m_paret;
    std::function<qint64()> m_monoton;
    qint64 m_darreraParet = 0;
    qint64 m_darrerMonoton = 0;
};
