#pragma once

// The tracking screen ("mercat"): the chart's symbol list as a grid of
// cards, four to a row, each with its logo, ticker, exchange, price, a
// sparkline and the day, week and year change pills. Quotes of every symbol
// come in one request every 8 s while the screen shows; the record reloads
// every 300 s. A card opens its symbol in the terminal; a card of one of the
// user's own sections can be removed from it.

#include "Kit/PantallaBase.h"
#include "Llistes/ModelSeguiment.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class Entorn;
class GraellaSeguiment;
class NavegacioClosa;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QuorvelAPI;
class Rellotge;

class SeguimentView : public QWidget {
    Q_OBJECT
public:
    SeguimentView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent = nullptr,
        Rellotge *rellotge = nullptr);
    ~SeguimentView() override;

    PantallaBase<PantallaSeguiment> *carregador() const { return m_carregador; }
    ModelSeguiment *model() const { return m_model; }
    const Entorn *entorn() const { return m_entorn; }
    NavegacioClosa &navegacio() const { return m_navegacio; }
    // The grids on screen, one per group shown.
    QList<GraellaSeguiment *> graelles() const;
    QLabel *textError() const;
    QPushButton *botoTerminal() const;

private:
    QuorvelAPI &m_api;
    NavegacioClosa &m_navegacio;
    const Entorn *m_entorn;
    std::unique_ptr<Rellotge> m_rellotgePropi;
    ModelSeguiment *m_model;
    PantallaBase<PantallaSeguiment> *m_carregador;
};

// The content of one record: header, error line and the groups' grids.
class ContingutSeguiment : public QWidget, public ContingutPantalla<PantallaSeguiment> {
    Q_OBJECT
public:
    ContingutSeguiment(SeguimentView &vista, const PantallaSeguiment &r, std::function<void()> recarrega);
    bool actualitza(const PantallaSeguiment &r) override;

    QList<GraellaSeguiment *> graelles() const { return m_graelles; }
    QLabel *textError() const { return m_error; }
    QPushButton *botoTerminal() const { return m_terminal; }

private:
    void refes();

    SeguimentView &m_vista;
    std::function<void()> m_recarrega;
    QLabel *m_error;
    QPushButton *m_terminal;
    QVBoxLayout *m_grups;
    QStringList m_titols; // the groups laid out, by identity
    QList<QWidget *> m_capcaleres;
    QList<GraellaSeguiment *> m_graelles;
};
