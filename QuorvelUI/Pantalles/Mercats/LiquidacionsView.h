#pragma once

// The liquidation map screen ("liquidacions"): chips for the pair and the
// range (kept in the shell's navigation state), the current price and the
// largest walls above and below it, warnings about thin data, and the heat
// map with the period's candles. It reloads only when the user asks.

#include "Kit/PantallaBase.h"
#include "Pantalles/Liquidacions.h"

#include <QPointer>

class Entorn;
class NavegacioClosa;
class QuorvelAPI;
class MapaCalorLiq;

class LiquidacionsView : public QWidget {
    Q_OBJECT
public:
    LiquidacionsView(
        QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent = nullptr);

    PantallaBase<PantallaLiquidacions> *carregador() const { return m_carregador; }
    MapaCalorLiq *mapa() const;
    // The map's height for a screen area this high.
    static int altMapa(int altArea);
    // The text of one wall: title, then price, size and signed distance.
    static QString mur(const QString &titol, const std::optional<Mur> &m, int signe);

    // The chips' actions.
    void triaSimbol(const QString &s);
    void triaRang(const QString &r);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    QWidget *contingut(const PantallaLiquidacions &r, std::function<void()> recarrega);

    QPointer<NavegacioClosa> m_navegacio;
    const Entorn *m_entorn;
    PantallaBase<PantallaLiquidacions> *m_carregador = nullptr;
};
