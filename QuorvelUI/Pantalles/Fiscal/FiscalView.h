#pragma once

// The tax report screen ("fiscal"): for one year at a time, what the user
// realised with listed securities as the backend computed it — five totals,
// notes on deferred losses and transfers, the operations one by one, the
// rules applied and the savings tax scale. A year selector reloads another
// year; the screen formats and lays out, it computes no figure.

#include "Kit/PantallaBase.h"
#include "Pantalles/Fiscal.h"

#include <QWidget>

#include <optional>

class Entorn;
class NavegacioClosa;
class QuorvelAPI;

class FiscalView : public QWidget {
    Q_OBJECT
public:
    FiscalView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent = nullptr);

    PantallaBase<PantallaFiscal> *carregador() const { return m_carregador; }
    // The year asked for; none lets the backend choose.
    std::optional<qint64> any() const { return m_any; }
    // The page of one reply; `triaAny` runs when the user picks a year.
    static QWidget *pagina(const PantallaFiscal &r, const Entorn *entorn, NavegacioClosa *navegacio,
        std::function<void(qint64)> triaAny);

private:
    PantallaBase<PantallaFiscal> *m_carregador;
    std::optional<qint64> m_any;
};
