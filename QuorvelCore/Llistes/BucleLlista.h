#pragma once

// The symbol list's data loop: polls the quotes of every listed symbol
// (every 8 s; 1 s while the backend reports quotes still being fetched, at
// most five times in a row), reloads the list itself at most every 30 s,
// and points the live prices at the list's symbols. It runs on the
// terminal's clock while the panel shows and the terminal is on screen, and
// starts again whenever the set of symbols or that flag changes.

#include "Fonaments/Rellotge.h"
#include "Fonaments/Tic.h"
#include "Llistes/GrupSimbols.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class PortaSeccions;
class PreusViusLlista;
class QuorvelAPI;

class BucleLlista : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 esperaNormal = 8000;
    static constexpr qint64 esperaPendents = 1000;
    static constexpr int maxEsperesCurtes = 5;
    static constexpr qint64 intervalRecarrega = 30000;

    BucleLlista(QuorvelAPI *api, Rellotge *rellotge, PortaSeccions *porta, PreusViusLlista *viu,
        QObject *parent = nullptr);

    // The list as the terminal holds it.
    std::function<QList<GrupSimbols>()> grups;

    const QHash<QString, Cotitzacio> &cotitzacions() const { return m_cotitzacions; }
    bool actiu() const { return m_actiu; }
    // Starts the loop (after a stop too) with the terminal on screen or not.
    void setActiu(bool a);
    // The list's symbols may have changed: a new set restarts a running loop.
    void revisa();
    // The panel went away: the loop ends and the live prices stop.
    void atura();
    // The key the loop runs under: the symbols, "|", the flag.
    const QString &clau() const { return m_clau; }
    int cicles() const { return m_cicles; }

    static QStringList simbolsDe(const QList<GrupSimbols> &grups);

Q_SIGNALS:
    void cotitzacionsCanviades();

private:
    void arrenca();
    QCoro::Task<void> cicle(qint64 torn);
    void espera(qint64 torn, qint64 ms);

    QuorvelAPI *m_api;
    std::unique_ptr<RellotgeSistema> m_rellotgePropi; // without the terminal's clock
    Rellotge *m_rellotge;
    QPointer<PortaSeccions> m_porta;
    QPointer<PreusViusLlista> m_viu;
    QHash<QString, Cotitzacio> m_cotitzacions;
    bool m_actiu = false;
    bool m_aturat = true;
    QString m_clau;
    qint64 m_torn = 0;
    qint64 m_darreraRecarrega = 0;
    int m_pendentsSeguits = 0;
    int m_cicles = 0;
};
