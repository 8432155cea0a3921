#pragma once

// Live prices of a list of symbols: plain symbols share one stock-quote
// stream client, exchange symbols ("CODE:PAIR") get one exchange client each.
// Prices are published in batches, at most one per window.

#include "Directe/ClientDirecte.h"
#include "Directe/LivePriceClient.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <optional>

class QTimer;

class PreusViusLlista : public QObject {
    Q_OBJECT
public:
    explicit PreusViusLlista(ConfigDirecte config = ConfigDirecte::perDefecte(), QObject *parent = nullptr);
    ~PreusViusLlista() override;

    const QHash<QString, double> &preus() const { return m_preus; }
    const QHash<QString, double> &canvis() const { return m_canvis; }
    // The symbols the last publication brought; empty after a stop, when
    // every symbol lost its live values.
    const QList<QString> &darrersCanviats() const { return m_darrersCanviats; }

    // Follows exactly this list (nothing happens when it is the same list).
    void segueix(const QStringList &simbols);
    // Stops everything and empties the published maps.
    void atura();

    ClientDirecte &clientBorsa() { return *m_yahoo; }
    const QHash<QString, LivePriceClient *> &exchanges() const { return m_exchanges; }

Q_SIGNALS:
    // One signal per publication (and when stopping empties the maps).
    void canviat();

private:
    void rep(const QString &simbol, double preu, std::optional<double> canvi);
    void publica();

    ConfigDirecte m_config;
    QHash<QString, double> m_preus;
    QHash<QString, double> m_canvis;
    ClientDirecte *m_yahoo;
    QHash<QString, LivePriceClient *> m_exchanges;
    QStringList m_simbols;
    QHash<QString, double> m_pendentsPreu;
    QHash<QString, double> m_pendentsCanvi;
    QList<QString> m_darrersCanviats;
    QTimer *m_publica;
};
