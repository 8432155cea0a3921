#pragma once

// Follows the live prices of a set of symbols over one websocket: the
// stock-quote stream or Binance's combined mini-ticker stream. Reopens the
// socket with a growing wait when it fails, watches it for silence while the
// market is open, and tells the owner whether the market is open.

#include "Directe/ConfigDirecte.h"
#include "Directe/FormatsDirecte.h"
#include "Fonaments/Tic.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QTimer;
class QWebSocket;

class ClientDirecte : public QObject {
    Q_OBJECT
public:
    explicit ClientDirecte(ConfigDirecte config = ConfigDirecte::perDefecte(), QObject *parent = nullptr);
    ~ClientDirecte() override;

    std::function<void(const Tic &)> onTic;
    std::function<void(const EstatDirecte &)> onEstat;

    void connecta(const QHash<QString, QString> &parells, FontDirecte font,
        const QHash<QString, double> &refs, HorariDirecte horari);
    void desconnecta();

    const QHash<QString, QString> &parells() const { return m_parells; }
    FontDirecte font() const { return m_font; }
    HorariDirecte horari() const { return m_horari; }
    const QHash<QString, double> &refs() const { return m_refs; }
    const PerSimbol &perSimbol() const { return m_perSimbol; }
    qint64 generacio() const { return m_generacio; }
    bool obert() const { return m_obert; }
    // The wait before the next reopen.
    ConfigDirecte::ms reintent() const { return m_reintent; }
    bool teSocket() const { return !m_task.isNull(); }

private:
    void obre();
    void oberta();
    void marcaEstat();
    void tancada();
    void rondaVigilant();
    void despertat();
    void rebut(qint64 g, const QString &text);
    QList<Tic> llegeix(const QString &text) const;
    void informa(const EstatDirecte &e);
    void abandona(QWebSocket *s);

    ConfigDirecte m_config;
    qint64 m_generacio = 0;
    QHash<QString, QString> m_parells;
    FontDirecte m_font = FontDirecte::yahoo;
    QHash<QString, double> m_refs;
    HorariDirecte m_horari = HorariDirecte::eua;
    PerSimbol m_perSimbol;
    bool m_obert = false;
    std::optional<QDateTime> m_viu;
    ConfigDirecte::ms m_reintent;
    QTimer *m_reconnexio;
    qint64 m_generacioReobertura = 0;
    QTimer *m_vigilant;
    int m_ronda = 0;
    QTimer *m_esperaConnexio;
    QPointer<QWebSocket> m_task;
};
