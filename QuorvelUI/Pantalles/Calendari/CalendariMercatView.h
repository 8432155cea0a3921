#pragma once

// The market side of the calendar screen: one of the week's earnings
// reports ("resultats"), ex-dividend days ("dividends"), coming splits
// ("splits") or new listings ("opv"), loaded as its own record. Its only
// controls are the week picker (earnings and dividends) and the company
// size picker (earnings); a click on an earnings or dividend row opens the
// company's sheet.

#include "Kit/PantallaBase.h"
#include "Pantalles/CalendariMercat.h"

#include <QPointer>
#include <QWidget>

class Entorn;
class NavegacioClosa;
class QuorvelAPI;
class TaulaSimple;

class CalendariMercatView : public QWidget {
    Q_OBJECT
public:
    CalendariMercatView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn,
        const QString &vista, QWidget *parent = nullptr);

    const QString &vista() const { return m_vista; }
    qint64 setmana() const { return m_setmana; }
    qint64 minim() const { return m_minim; }
    PantallaBase<PantallaCalendariMercat> *carregador() const { return m_carregador; }
    // The pickers' actions.
    void triaSetmana(qint64 s);
    void triaMinim(qint64 i);

    // "14/03" of a year-month-day text; the text itself otherwise; "—" when empty.
    static QString diaIMes(const QString &text);
    // Millions with no decimals and " M"; "—" when absent.
    static QString milions(std::optional<double> x);
    // The heading of an earnings day.
    static QString titolDia(const DiaResultats &d, const QString &avui);

private:
    QWidget *contingut(const PantallaCalendariMercat &r);
    void obreValor(const QString &simbol);

    QPointer<NavegacioClosa> m_navegacio;
    const Entorn *m_entorn;
    QString m_vista;
    qint64 m_setmana = 0;
    qint64 m_minim = 0;
    PantallaBase<PantallaCalendariMercat> *m_carregador;
};
