#pragma once

// The week agenda ("setmana"): one week, day by day, with the economic
// releases, the company earnings and the dividend dates the backend
// gathered, the user's own first. The group tabs filter on the client; the
// week chips move one week back or forward (four at most either way) and
// reload. A company row opens its security sheet.
//
// A new record is shown in the widgets that exist: the chosen group and the
// help's open state stay.

#include "Kit/Cela.h"
#include "Kit/PantallaBase.h"
#include "Pantalles/Setmana.h"

#include <QPointer>
#include <QWidget>

class Entorn;
class NavegacioClosa;
class QuorvelAPI;
class ContingutSetmana;
class GrupPlegable;
class Pista;
class PrimeraQueCap;
class SelectorSegmentat;
class TaulaSimple;
class TextKit;
class Xip;

class SetmanaView : public QWidget {
    Q_OBJECT
public:
    SetmanaView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent = nullptr);

    PantallaBase<PantallaSetmana> *carregador() const { return m_carregador; }
    ContingutSetmana *contingut() const;
    const Entorn *entorn() const { return m_entorn; }

    const QString &grup() const { return m_grup; }
    qint64 setmana() const { return m_setmana; }
    bool ajuda() const { return m_ajuda; }
    void setAjuda(bool obert) { m_ajuda = obert; }

    // A group tab: only the drawing changes.
    void triaGrup(const QString &grup);
    // A week chip: the offset changes, then the record reloads.
    void triaSetmana(qint64 setmana);
    // A row of a fact: the security sheet of its symbol, when it has one.
    void obre(const FetSetmana &f);

    // One cell of a fact's row.
    static Cela cela(const FetSetmana &f, int col);

private:
    QuorvelAPI &m_api;
    QPointer<NavegacioClosa> m_navegacio;
    const Entorn *m_entorn;
    PantallaBase<PantallaSetmana> *m_carregador = nullptr;
    QString m_grup = QStringLiteral("tot");
    qint64 m_setmana = 0;
    bool m_ajuda = false;
};

class ContingutSetmana : public QWidget, public ContingutPantalla<PantallaSetmana> {
    Q_OBJECT
public:
    ContingutSetmana(SetmanaView &vista, const PantallaSetmana &r, QWidget *parent = nullptr);
    bool actualitza(const PantallaSetmana &r) override;
    const PantallaSetmana &registre() const { return m_r; }

    // The days again, for the chosen group.
    void refrescaDies();
    // The week chips again, for the current offset.
    void refrescaSetmanes();

    SelectorSegmentat *pestanyes() const { return m_pestanyes; }
    PrimeraQueCap *barra() const { return m_barra; }
    // The week chips, in order, as shown.
    QList<Xip *> setmanes() const;
    TextKit *subtitol() const { return m_subtitol; }
    // The count line of the user's facts, or null.
    TextKit *meus() const;
    // The orange line of a missing economic calendar, or null.
    TextKit *errorMacro() const { return m_errorMacro; }
    // The day titles and, per day, its table or null when it shows the hint.
    QStringList titolsDies() const;
    QList<TaulaSimple *> taules() const { return m_taules; }
    GrupPlegable *ajuda() const { return m_ajuda; }

private:
    void refrescaCapcalera();

    SetmanaView &m_vista;
    PantallaSetmana m_r;
    TextKit *m_subtitol = nullptr;
    PrimeraQueCap *m_barra = nullptr;
    SelectorSegmentat *m_pestanyes = nullptr;
    QWidget *m_caixaXips = nullptr;
    QWidget *m_avisos = nullptr;
    Pista *m_meus = nullptr;
    TextKit *m_errorMacro = nullptr;
    QWidget *m_caixaDies = nullptr;
    QList<TaulaSimple *> m_taules;
    GrupPlegable *m_ajuda = nullptr;
};
