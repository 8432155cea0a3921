#pragma once

// The Congress trades screen ("congres"): what members of the US Congress
// declare buying and selling, in three views (every operation, the most
// bought and sold securities, one line per member), a filter on one member,
// a bell per member to follow that member's trades, the followed members
// with their picker, and a button that asks the backend to read the newest
// declarations. The view and the member filter live in the navigation
// state, so that they survive leaving the screen.
//
// Follow changes run one at a time in click order, and each reply replaces
// the followed list whole; the bells read it when they paint, so a reply
// repaints them without building the tables again. A newer record of the
// same view and filter is shown in the tables that exist, which keep their
// sort and the reader's place.

#include "Divulgacio/CongresLogica.h"
#include "Kit/PantallaBase.h"
#include "Pantalles/Congres.h"

#include <QPointer>

#include <memory>
#include <optional>

class Entorn;
class NavegacioClosa;
class QuorvelAPI;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class TaulaSimple;
class TextKit;
class Xip;
class Pista;
class CongresSeguitsSeccio;
class ContingutCongres;

class CongresView : public QWidget {
    Q_OBJECT
public:
    CongresView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent = nullptr);
    ~CongresView() override;

    PantallaBase<PantallaCongres> *carregador() const { return m_carregador; }
    ContingutCongres *contingutActual() const;

    bool ocupat() const { return m_ocupat; }
    const std::optional<QString> &error() const { return m_error; }
    const std::optional<CongresSeguits> &seguits() const { return m_seguits; }
    // Follow changes sent and not yet answered.
    qsizetype seguimentsPendents() const { return m_cua.pendents(); }
    // The year of the header's count line; the clock's unless a test sets it.
    static void setAnyFix(std::optional<int> any);

    // Actions, as the controls run them.
    void triaVista(const QString &vista);
    void filtraMembre(const QString &membre);
    void treuFiltre();
    void actualitza();
    void segueix(const QStringList &membres, bool vendes);
    void deixa(const QString &membre);
    // A bell's click: unfollows a followed member, follows another without sales.
    void clicaCampana(const QString &membre);
    // The bell's menu at a global position.
    void menuCampana(const QString &membre, QPoint on);

    // The bell's look for a member: followed, and whether it can be clicked.
    bool seguit(const QString &membre) const { return m_seguits && m_seguits->segueix(membre); }
    bool campanesActives() const { return m_seguits.has_value(); }
    NavegacioClosa *navegacio() const { return m_navegacio; }
    const Entorn *entorn() const { return m_entorn; }

Q_SIGNALS:
    // `ocupat`, `error` or `seguits` changed.
    void estatCanviat();

protected:
    void showEvent(QShowEvent *e) override;

private:
    friend class ContingutCongres;
    QCoro::Task<void> corre(std::function<QCoro::Task<RespostaBaixant>()> accio);
    QCoro::Task<void> carregaSeguits();
    void canviaSeguits(CongresLogica::CuaSeguits::Accio accio);
    void setOcupat(bool si);
    void caducada(const std::exception_ptr &e);
    void avisaContingut();

    QuorvelAPI *m_api;
    QPointer<NavegacioClosa> m_navegacio;
    const Entorn *m_entorn;
    PantallaBase<PantallaCongres> *m_carregador = nullptr;
    bool m_ocupat = false;
    std::optional<QString> m_error;
    std::optional<CongresSeguits> m_seguits;
    CongresLogica::CuaSeguits m_cua;
    // The followed-members load: running, and its generation (a new showing
    // supersedes the retries of the last one).
    bool m_carregantSeguits = false;
    quint64 m_tandaSeguits = 0;
    std::shared_ptr<bool> m_viu = std::make_shared<bool>(true);
};

// The content for one record: header, action error line, followed members
// and the body of the record's view.
class ContingutCongres : public QWidget, public ContingutPantalla<PantallaCongres> {
    Q_OBJECT
public:
    ContingutCongres(CongresView &vista, const PantallaCongres &r, std::function<void()> recarrega);
    bool actualitza(const PantallaCongres &r) override;

    // The header, error line and followed members follow the view's state.
    void estatCanviat();
    // Every bell repaints from the followed list.
    void repintaCampanes();

    const PantallaCongres &registre() const { return *m_r; }
    QList<TaulaSimple *> taules() const { return m_taules; }
    TaulaSimple *taulaOperacions() const { return m_ops; }
    TaulaSimple *taulaMembres() const { return m_gent; }
    QPushButton *botoActualitza() const { return m_actualitza; }
    QList<Xip *> xips() const { return m_xips; }
    TextKit *liniaError() const { return m_textError; }
    CongresSeguitsSeccio *seccio() const { return m_seccio; }
    QToolButton *campanaFiltre() const { return m_campana; }
    QString textPista() const;

private:
    QWidget *capcalera();
    QWidget *cos();
    QWidget *operacions();
    QWidget *ranquing();
    QWidget *taulaRank(const QString &titol, bool compres);
    QWidget *congressistes();
    TaulaSimple *nova(const QString &nom);
    void obreValor(const QString &t);
    void refrescaCapcalera();
    static bool mateixaForma(const PantallaCongres &a, const PantallaCongres &b);

    CongresView &m_vista;
    const Entorn *m_entorn;
    std::shared_ptr<PantallaCongres> m_r;
    std::function<void()> m_recarrega;
    QVBoxLayout *m_capsa = nullptr;
    QList<Xip *> m_xips;
    Pista *m_pista = nullptr;
    QPushButton *m_actualitza = nullptr;
    TextKit *m_textError = nullptr;
    QWidget *m_llocSeccio = nullptr;
    CongresSeguitsSeccio *m_seccio = nullptr;
    QToolButton *m_campana = nullptr;
    QList<TaulaSimple *> m_taules;
    TaulaSimple *m_ops = nullptr;
    TaulaSimple *m_gent = nullptr;
};
