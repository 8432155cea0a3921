#pragma once

// One price reaction after an earnings release, on one line: the change in
// percent coloured by its sign, then " · 2 sessions" in the secondary colour
// when the move spans two sessions; "—" in the secondary colour without a
// reaction. Hovering shows the closing dates it runs between. The earnings
// screen's tables and the security sheet's earnings block both write
// reactions this way.

#include "Kit/EstilKit.h"
#include "Pantalles/Resultats.h"

#include <optional>

class TextReaccio : public WidgetKit {
    Q_OBJECT
public:
    TextReaccio(const Entorn *entorn, const std::optional<ReaccioPreu> &reaccio, QWidget *parent = nullptr);

    // The two texts as shown: the percentage (or "—") and the sessions part
    // (empty unless the move spans two sessions).
    QString textPct() const { return m_pct->text(); }
    QString textSessions() const { return m_sessions->text(); }
    QColor colorPct() const;
    // The closing-dates text, as plain text; empty without a reaction.
    const QString &ajuda() const { return m_ajuda; }

    // The colour of a reaction's percentage: rise above zero, fall below,
    // ink at zero.
    static QColor color(double pct, const Paleta &paleta);

private:
    TextKit *m_pct;
    TextKit *m_sessions;
    QString m_ajuda;
    QColor m_color;
};
