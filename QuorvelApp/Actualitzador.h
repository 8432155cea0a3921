#pragma once

// Updates: the build names a version feed (a small JSON file: the newest
// version and the page to download it from). A check reads it, compares the
// newest version with the running one and tells the user; a newer version
// opens its download page in the browser on request. Nothing is downloaded
// or run here. A build without a feed can never check.

#include <QAction>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <optional>

class QNetworkAccessManager;

// What the feed says.
struct VersioPublicada {
    QString versio;
    QUrl pagina; // absolute http(s) with a host
    bool operator==(const VersioPublicada &) const = default;
};

// The result of one check.
struct ResultatActualitzacio {
    enum class Cas { novaVersio, alDia, error };
    Cas cas = Cas::error;
    QString versio; // the feed's version (novaVersio, alDia)
    QUrl pagina; // novaVersio
    QString error; // error: one line for the user
};

class Actualitzador : public QObject {
    Q_OBJECT
public:
    static Actualitzador &shared();

    // `feed`: empty for a build without one.
    explicit Actualitzador(QUrl feed, QString versioActual, QObject *parent = nullptr);

    // A check can start now: a feed is named and no check is running.
    bool pot() const { return m_pot; }
    // A user-initiated check: returns at once, reports with a message box.
    void cerca();
    // The check itself, without any window (tests, and cerca()).
    QCoro::Task<ResultatActualitzacio> comprova();

    // Reads the feed's body: {"versio": text, "pagina": text}. Throws
    // ErrorDescodificacio for a body that is not that, or a page address
    // that is not absolute http or https with a host.
    static VersioPublicada llegeix(const QByteArray &cos);

Q_SIGNALS:
    void potCanviat(bool pot);

private:
    void setPot(bool pot);

    QUrl m_feed;
    QString m_versioActual;
    QNetworkAccessManager *m_nam;
    bool m_pot = false;
};

// The two update items: after the About item and in the File menu. Both
// are enabled only while a check can start.
class OrdresActualitzacio : public QObject {
    Q_OBJECT
public:
    explicit OrdresActualitzacio(Actualitzador &actualitzador, QObject *parent = nullptr);
    QAction *accioAplicacio() const { return m_aplicacio; }
    QAction *accioFitxer() const { return m_fitxer; }

private:
    QAction *m_aplicacio;
    QAction *m_fitxer;
};
