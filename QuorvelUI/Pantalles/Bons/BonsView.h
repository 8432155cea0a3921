#pragma once

// The bonds and rates screen ("bons"): the central banks' official rates as
// cards, the euro and US yield curves today, a month and a year ago with
// their ten-year minus two-year slope, the ten-year yields of European
// countries with their spread against Germany, and two years of the spread
// of Spain, Italy and France. Everything comes from one record; the screen
// only scales, formats and colours it.

#include "Kit/PantallaBase.h"
#include "Pantalles/Bons.h"

#include <QWidget>

class Entorn;
class NavegacioClosa;
class QuorvelAPI;

class BonsView : public QWidget {
    Q_OBJECT
public:
    BonsView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent = nullptr);

    PantallaBase<PantallaBons> *carregador() const { return m_carregador; }
    // The page of a record, as the loader shows it.
    static QWidget *pagina(const PantallaBons &r, const Entorn *entorn);
    // The slope line of a curve: its text and whether the curve is inverted;
    // none without a slope.
    struct Pendent {
        QString text;
        bool invertida = false;
    };
    static std::optional<Pendent> pendent(const CorbaTipus &c);

private:
    PantallaBase<PantallaBons> *m_carregador;
};
