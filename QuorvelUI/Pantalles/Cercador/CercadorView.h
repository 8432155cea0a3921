#pragma once

// The screener ("cercador"): stocks, funds and ETFs, or crypto-assets,
// narrowed by the backend with the filters, recipes and market the user
// picks, sorted and paged by it, and shown in one results table. The screen
// only builds the query and shows what comes back: it neither filters nor
// ranks anything itself.
//
// A new record is shown in the widgets that exist (the 6 s reload while the
// backend computes keeps the scroll position, the focus, the text being
// typed and the table's own sort).

#include "Kit/EstilKit.h"
#include "Kit/PantallaBase.h"
#include "Pantalles/Cercador.h"
#include "Pantalles/Cercador/TaulesCercador.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>

class NavegacioClosa;
class QuorvelAPI;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QFrame;
class QLabel;
class QScrollArea;
class SelectorSegmentat;
class TaulaSimple;
class TextKit;
class Xip;

// The screen's content: header, view picker, filter panel, computing notice
// and results, all following the screen's state and the latest record.
class ContingutCercador : public WidgetKit, public ContingutPantalla<PantallaCercador> {
    Q_OBJECT
public:
    ContingutCercador(const Entorn *entorn, EstatCercador &estat, NavegacioClosa *navegacio,
        QWidget *parent = nullptr);

    bool actualitza(const PantallaCercador &r) override;
    const PantallaCercador &registre() const { return m_r; }

    // The parts, for the screen's tests.
    TaulaSimple *taula() const { return m_taula; }
    MenaTaulaCercador menaTaula() const { return m_mena; }
    SelectorSegmentat *selectorVista() const { return m_selVista; }
    SelectorSegmentat *selectorTipus() const { return m_selTipus; }
    QComboBox *selectorEstrelles() const { return m_selEstrelles; }
    QComboBox *selectorOpcio() const { return m_selOpcio; }
    QLineEdit *camp(const QString &clau) const { return m_camps.value(clau); }
    QStringList clausCamps() const { return m_clausCamps; }
    QPushButton *botoFiltra() const { return m_filtra; }
    QPushButton *botoTreu() const { return m_treu; }
    QPushButton *botoAnterior() const { return m_anterior; }
    QPushButton *botoSeguent() const { return m_seguent; }
    QList<Xip *> xipsMercats() const;
    QList<Xip *> xipsReceptes() const;
    QList<Xip *> xipsActius() const;
    // The counts: the figure and the line under it.
    QString xifraRecompte() const;
    QString liniaRecompte() const;
    // Texts under and above the table, empty when hidden.
    QString missatge() const;
    QString avisCalculant() const;
    QString notaTaula() const; // the S&P 500 footnote
    QString textPaginador() const;
    bool mercatsVisibles() const;
    bool triaFonsVisible() const;

    // The market chip's name: the flag (or its two letters when no font
    // draws flags) and the name.
    static QString nomMercat(const MercatCercador &m);

protected:
    void entornCanviat() override;

private:
    void aplicaColors();
    void pintaCaixaCamp(QFrame *caixa) const;
    void segueixEstat();
    void refesCamps();
    void refesOpcio();
    void refesXips();
    void refesMercats();
    void refesReceptes();
    void refesResultats();
    void obreFila(qsizetype fila);

    EstatCercador &m_estat;
    QPointer<NavegacioClosa> m_navegacio;
    PantallaCercador m_r;
    bool m_teRegistre = false;

    TextKit *m_xifra = nullptr;
    TextKit *m_linia = nullptr;
    SelectorSegmentat *m_selVista = nullptr;

    QWidget *m_mercats = nullptr;
    QWidget *m_filaMercats = nullptr;
    QScrollArea *m_desplacaMercats = nullptr;
    QWidget *m_triaFons = nullptr;
    SelectorSegmentat *m_selTipus = nullptr;
    QComboBox *m_selEstrelles = nullptr;
    QList<MercatCercador> m_mercatsFets;
    QString m_clauMercats;

    QFrame *m_divisor = nullptr;
    QLabel *m_iconaCalculant = nullptr;
    QPointer<QLabel> m_iconaReceptes;
    QWidget *m_graella = nullptr;
    QWidget *m_cellaOpcio = nullptr;
    TextKit *m_etiquetaOpcio = nullptr;
    QComboBox *m_selOpcio = nullptr;
    QHash<QString, QLineEdit *> m_camps;
    QStringList m_clausCamps;
    QList<QWidget *> m_celles;
    QPushButton *m_filtra = nullptr;
    QPushButton *m_treu = nullptr;

    QWidget *m_receptes = nullptr;
    QString m_clauReceptes;
    QWidget *m_actius = nullptr;
    ReglesCercador::Filtres m_xipsFets;
    bool m_xipsFetsUnCop = false;

    QWidget *m_calculant = nullptr;
    TextKit *m_textCalculant = nullptr;

    TextKit *m_missatge = nullptr;
    TaulaSimple *m_taula = nullptr;
    MenaTaulaCercador m_mena = MenaTaulaCercador::sp500;
    QWidget *m_buit = nullptr;
    TextKit *m_nota = nullptr;
    TextKit *m_tallades = nullptr;
    QWidget *m_paginador = nullptr;
    QPushButton *m_anterior = nullptr;
    QPushButton *m_seguent = nullptr;
    TextKit *m_textPagina = nullptr;
};

class CercadorView : public QWidget {
    Q_OBJECT
public:
    CercadorView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent = nullptr);
    ~CercadorView() override;

    EstatCercador &estat() { return m_estat; }
    PantallaBase<PantallaCercador> *carregador() const { return m_carregador; }
    ContingutCercador *contingut() const;

    // Builds the crypto-asset sheet (a dialog over `pare`) for a symbol; with
    // none, a crypto-asset row opens nothing.
    using FabricaFitxa = std::function<QDialog *(QWidget *pare, const QString &simbol)>;
    void setFitxaCripto(FabricaFitxa fabrica) { m_fabrica = std::move(fabrica); }
    QDialog *fitxaCripto() const { return m_fitxa; }

private:
    void segueixCripto();

    QuorvelAPI &m_api;
    QPointer<NavegacioClosa> m_navegacio;
    const Entorn *m_entorn;
    EstatCercador m_estat;
    PantallaBase<PantallaCercador> *m_carregador = nullptr;
    FabricaFitxa m_fabrica;
    QPointer<QDialog> m_fitxa;
};
