#pragma once

// The live-price object a screen owns while it is shown: one quote stream
// client whose ticks are published in batches (at most one per window) and
// whose state is published at once.

#include "Directe/ClientDirecte.h"

#include <QHash>
#include <QObject>

#include <optional>

class QTimer;

class DirecteVM : public QObject {
    Q_OBJECT
public:
    explicit DirecteVM(ConfigDirecte config = ConfigDirecte::perDefecte(), QObject *parent = nullptr);

    const QHash<QString, Tic> &tics() const { return m_tics; }
    const EstatDirecte &estat() const { return m_estat; }
    HorariDirecte horari() const { return m_horari; }
    void setHorari(HorariDirecte h);

    // The screen drives the client itself.
    ClientDirecte &client() { return *m_client; }

    // What the screen last connected with, to tell whether its choice changed.
    QHash<QString, QString> ultimsParells;
    std::optional<FontDirecte> ultimaFont;

    // Drops the pending batch and empties the published ticks.
    void buida();

    // How every screen drives the view model. Each time its data arrives:
    // a changed symbol map or source empties the ticks first; then the hours
    // are set and the client connected (cheap when nothing changed).
    void segueix(const QHash<QString, QString> &parells, FontDirecte font, const QHash<QString, double> &refs,
        HorariDirecte horari);
    // When the screen disappears.
    void atura();

Q_SIGNALS:
    void ticsCanviat();
    void estatCanviat();
    void horariCanviat();

private:
    void rep(const Tic &t);
    void publica();

    QHash<QString, Tic> m_tics;
    EstatDirecte m_estat = EstatDirecte::connectant();
    HorariDirecte m_horari = HorariDirecte::eua;
    ClientDirecte *m_client;
    QHash<QString, Tic> m_pendents;
    QTimer *m_publica;
};
