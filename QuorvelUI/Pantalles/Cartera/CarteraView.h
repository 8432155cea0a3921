#pragma once

// The portfolio screen: the active portfolio as the backend values it,
// repriced from live quotes while the screen is shown. One loader over the
// record (refreshed every 60 s), one live view model that follows the
// record's symbols, one runner through which every portfolio action goes
// (one at a time, a later one dropped), and the prompts of the screen.
//
// A refresh hands the new record to the content that exists, so the sort of
// a table, the scroll position and an open dialog survive it; ticks reprice
// the record once per published batch and update the widgets in place.

#include "Directe/DirecteVM.h"
#include "Kit/PantallaBase.h"
#include "Pantalles/Carteres.h"
#include "Pantalles/GestioCarteres.h"
#include "Pantalles/PantallaCartera.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class Entorn;
class FormulariPosicio;
class NavegacioClosa;
class QuorvelAPI;
#include <QDialog>
class ContingutCartera;
class CarteresView;

class CarteraView : public QWidget {
    Q_OBJECT
public:
    // `config` points the live prices elsewhere (tests, the demo's simulators).
    CarteraView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent = nullptr,
        ConfigDirecte config = ConfigDirecte::perDefecte());
    ~CarteraView() override;

    using Accio = std::function<QCoro::Task<void>()>;
    // The one runner of portfolio actions: dropped while another runs; a
    // success clears the error and reloads; a failure shows its text.
    void executa(std::function<void()> recarrega, Accio accio);
    // The runner of the routes that end in an import proposal: dropped
    // while an action runs; a proposal opens the review sheet, a failure
    // shows its text.
    using Operacio = std::function<QCoro::Task<PropostaImport>()>;
    void proposa(Operacio operacio);
    // Runs one way of adding positions (from the add menu, once it closed,
    // or from a card of the empty state).
    void afegeix(const GestioCarteres::OpcioAfegir &opcio);
    // The prompts of the portfolio menu and the all-portfolios sheet.
    void demanaNova();
    void demanaNom();
    void demanaEsborrarCartera();
    void obreTotes();
    // The file picker of a route, and what follows a picked file: the route
    // decides the upload; a refused or unreadable file sends nothing.
    void triaFitxer(GestioCarteres::MenaImport mena);
    void pujaFitxer(GestioCarteres::MenaImport mena, const QString &cami);
    // The pause between a menu row's click and its action (the menu closes
    // first), on the loaders' scaled clock.
    static int retardMenuMs();
    // The all-portfolios sheet while it is up.
    CarteresView *totes() const;

    // "edita" of a row: the position form over the screen.
    void edita(const FilaCartera &f);
    // "esborra" of a row: the delete confirmation.
    void demanaEsborrar(const FilaCartera &f);

    bool ocupat() const { return m_ocupat; }
    const std::optional<QString> &error() const { return m_error; }
    PantallaBase<PantallaCartera> *carregador() const { return m_carregador; }
    DirecteVM &directe() { return *m_directe; }
    ContingutCartera *contingut() const;
    // The prompt on screen (the form or the confirmation), if any.
    QDialog *dialeg() const { return m_dialeg; }
    QuorvelAPI &api() const { return m_api; }
    NavegacioClosa &navegacio() const { return m_navegacio; }
    const Entorn *entorn() const { return m_entorn; }

    // The stored tab, layout and column order ("cartera.pestanya",
    // "cartera.vista", "cartera.ordre-columnes").
    static QString pestanya();
    static QString vista();
    static QString ordreColumnes();
    void setPestanya(const QString &id);
    void setVista(const QString &id);
    void setOrdreColumnes(const QString &ordre);

Q_SIGNALS:
    void ocupatCanviat(bool ocupat);
    void errorCanviat();
    void ajustosCanviats();

protected:
    void hideEvent(QHideEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    QCoro::Task<void> corre(std::function<void()> recarrega, Accio accio);
    QCoro::Task<void> correProposta(Operacio operacio);
    void posaError(std::exception_ptr error);
    const PantallaCartera *registre() const;
    void recarrega();
    void avis(const QString &titol, const QString &text, const QList<std::pair<QString, std::function<void()>>> &botons);
    void setOcupat(bool si);
    void alCarregar(const PantallaCartera &p);
    void obreDialeg(QDialog *d);
    FormulariPosicio *ambSessio(FormulariPosicio *f);

    QuorvelAPI &m_api;
    NavegacioClosa &m_navegacio;
    const Entorn *m_entorn;
    DirecteVM *m_directe;
    PantallaBase<PantallaCartera> *m_carregador = nullptr;
    bool m_ocupat = false;
    // The Idempotency-Key of the new portfolio last asked for, until it is
    // created, and the name it was asked with.
    QByteArray m_clauNova;
    QString m_nomClauNova;
    std::optional<QString> m_error;
    QPointer<QDialog> m_dialeg;
    QPointer<QDialog> m_totes;
    bool m_pausat = false;
};
