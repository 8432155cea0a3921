#pragma once

// The one reporter of the client's own health to the backend: application
// errors as they happen, crash reports of earlier runs, and counts of screen
// visits, gathered locally and sent every 30 minutes. Best effort: only the
// visit counts are kept until a send succeeds.

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <exception>
#include <functional>

class QuorvelAPI;

class Diagnostic : public QObject {
    Q_OBJECT
public:
    static inline const QString clauUs = QStringLiteral("diagnostic.us");
    static inline const QString clauDarreraCaiguda = QStringLiteral("diagnostic.darreraCaiguda");

    static Diagnostic &shared();
    explicit Diagnostic(QObject *parent = nullptr);

    // Starts or restarts the reporter with the backend client of the
    // logged-in window: reads the stored counts, then after the first wait
    // sends the crash reports and the counts, and the counts every period.
    void arrenca(QuorvelAPI *api);
    // The window's client is going away: nothing more is sent through it.
    // The reporter belongs to the session, not to one window: while another
    // window that started it is still open, it goes on through that one's
    // client; it stops with the last of them.
    void oblida(const QuorvelAPI *api);

    // Reports one application error of a screen (or place). Returns at once.
    void error(const QString &pantalla, std::exception_ptr e);
    // Counts one visit of a screen id.
    void apunta(const QString &pantalla);

    QCoro::Task<void> enviaCaigudes();
    QCoro::Task<void> enviaUs();

    const QMap<QString, qint64> &pendents() const { return m_pendents; }

    // The waits of the loop (15 s, then 30 min) and the folder of crash
    // reports; tests shorten and move them.
    void setEsperes(std::chrono::milliseconds inicial, std::chrono::milliseconds periode);
    void setCarpetaCaigudes(const QString &carpeta) { m_carpeta = carpeta; }

    // The application's version, "dev" when it has none.
    static QString versio();
    // The short, untranslated message of an error report.
    static QString missatge(std::exception_ptr e);
    // The full description of an error.
    static QString detall(std::exception_ptr e);
    // A cancelled load: nothing to report.
    static bool esCancellacio(std::exception_ptr e);

private:
    QCoro::Task<void> cicle(quint64 generacio);
    void llegeixPendents();
    void desaPendents() const;

    QuorvelAPI *m_api = nullptr;
    // The clients of the windows that started the reporter and are still
    // open, oldest first.
    QList<QuorvelAPI *> m_clients;
    QMap<QString, qint64> m_pendents;
    QTimer m_temporitzador;
    quint64 m_generacio = 0;
    bool m_primer = true;
    bool m_enviantUs = false;
    std::chrono::milliseconds m_esperaInicial{15'000};
    std::chrono::milliseconds m_periode{1'800'000};
    QString m_carpeta;
};
