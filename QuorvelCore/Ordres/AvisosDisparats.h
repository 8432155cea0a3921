#pragma once

// The poll of triggered alerts: every 30 s it asks the backend for the
// alerts triggered since its last answer, on every symbol, and announces
// each new batch with one desktop notification per alert, one sound and a
// banner that stays 8 s. The sound rides on the batch's first notification,
// so that the desktop plays it from its sound theme; only without a
// notification service (or one that plays no sounds) does the program
// sound itself. The first answer only sets the cursor: what
// triggered before the terminal started is never announced. An alert is
// announced once per run, however many windows poll.

#include "Ordres/Avisos.h"

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QuorvelAPI;
class Rellotge;

// Where desktop notifications go.
class Notificador {
public:
    virtual ~Notificador() = default;
    // Whether a notification service is there to take them.
    virtual bool disponible() = 0;
    // `clau` identifies the notification: a second one with the same key
    // replaces the first. `ambSo`: the notification carries the batch's
    // sound; the others are silent.
    virtual void notifica(const QString &clau, const QString &titol, const QString &cos, bool ambSo = false)
        = 0;
};

// The batch's one sound.
class So {
public:
    virtual ~So() = default;
    virtual void sona() = 0;
};

// freedesktop notifications over D-Bus (org.freedesktop.Notifications).
class NotificadorDBus final : public QObject, public Notificador {
    Q_OBJECT
public:
    explicit NotificadorDBus(QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    // Whether the application is in front: its notifications are then
    // transient (a banner, kept out of the list).
    std::function<bool()> enFront;
    // Sounds the batch when the server plays no sounds of its own.
    So *soAlternatiu = nullptr;
    // The sound theme's name the batch's notification asks for.
    static inline const QString nomSo = QStringLiteral("message-new-instant");

    bool disponible() override;
    void notifica(const QString &clau, const QString &titol, const QString &cos, bool ambSo = false) override;
    // The server's id of the last notification with that key (0: none yet).
    uint idDe(const QString &clau) const { return m_ids.value(clau); }

private:
    void envia();
    struct Pendent {
        QString clau, titol, cos;
        bool ambSo = false;
    };
    QDBusConnection m_bus;
    std::optional<bool> m_marques; // the server reads markup in the body
    bool m_sons = false; // the server plays the sounds notifications name
    bool m_demanant = false;
    QList<Pendent> m_pendents;
    QHash<QString, uint> m_ids; // key -> the server's id, to replace it
};

class AvisosDisparats : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 periodeMs = 30000;
    static constexpr qint64 banerMs = 8000;

    AvisosDisparats(QuorvelAPI *api, Notificador *notificador, So *so, Rellotge *rellotge = nullptr,
        QObject *parent = nullptr);
    ~AvisosDisparats() override;

    // Starts the loop with an empty cursor (again after atura()).
    void arrenca();
    void atura();
    const QString &cursor() const { return m_cursor; }

    // The alerts on the banner now (empty: no banner).
    const QList<AvisPreu> &disparades() const { return m_disparades; }
    void amaga();

    // The banner's line for one alert.
    static QString textDisparada(const AvisPreu &a);
    // The notification's title for one alert.
    static QString titolNotificacio(const AvisPreu &a);
    // Forgets which alerts this run announced (tests).
    static void oblidaAnunciades();

    // Announces one batch; what this run announced already stays silent.
    void avisa(const QList<AvisPreu> &lot);

Q_SIGNALS:
    void disparadesCanviades();
    // A batch was announced: the symbol's alert list should be reloaded.
    void anunciat();

private:
    QCoro::Task<void> passa(qint64 torn);

    QuorvelAPI *m_api;
    Notificador *m_notificador;
    So *m_so;
    Rellotge *m_rellotge;
    std::unique_ptr<Rellotge> m_propi;
    qint64 m_torn = 0;
    qint64 m_tornBaner = 0;
    QString m_cursor;
    QList<AvisPreu> m_disparades;
};
