#pragma once

// The all-portfolios record (GET api/pantalla/carteres): one summary card
// per portfolio of the user, each with its linked exchanges, and the rules
// of the sheet that need no view: moving one id within an order when a card
// is dropped on another, the cards in a local order, and reading a dragged
// id.
//
// The record is strict on its three keys; the cards decode leniently, with
// defaults, and a card that still fails is dropped.

#include "Fonaments/Descodifica.h"
#include "Fonaments/Moneda.h"

#include <QList>
#include <QString>

#include <optional>

struct ExchangeCartera {
    QString id;
    QString nom;
    std::optional<QString> logo;
    bool operator==(const ExchangeCartera &) const = default;
    static ExchangeCartera descodifica(const Lector &l);
};

struct TargetaCartera {
    qint64 id = 0;
    QString name; // "—" when the reply has none
    bool activa = false;
    qint64 n = 0;
    std::optional<double> valor;
    std::optional<double> diaEur;
    std::optional<double> diaPct;
    std::optional<double> pnl;
    std::optional<double> pnlPct;
    QList<ExchangeCartera> exchanges;
    QList<double> punts;
    bool operator==(const TargetaCartera &) const = default;
    static TargetaCartera descodifica(const Lector &l);
};

struct PantallaCarteres {
    QList<Tolerant<TargetaCartera>> carteresCrues;
    qint64 carteraId = 0;
    Moneda moneda;
    bool operator==(const PantallaCarteres &) const = default;
    static PantallaCarteres descodifica(const Lector &l);

    QList<TargetaCartera> carteres() const { return llegides(carteresCrues); }

    // `ids` after moving `mou` onto `sobre`: towards the end it lands right
    // after `sobre`, towards the front right before it; unchanged when the
    // two are equal or either is missing.
    static QList<qint64> reordena(const QList<qint64> &ids, qint64 mou, qint64 sobre);

    // The cards in display order: the reply's without a local order, else
    // sorted (stably) by the place of their id in `ordre`, ids it lacks last.
    static QList<TargetaCartera> ordenades(
        const QList<TargetaCartera> &cards, const std::optional<QList<qint64>> &ordre);

    // The id a drag carries: decimal digits with an optional leading sign,
    // nothing else (no blanks, no exponent); none when it does not fit.
    static std::optional<qint64> idArrossegat(const QString &text);
};
