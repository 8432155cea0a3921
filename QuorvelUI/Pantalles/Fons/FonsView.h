#pragma once

// The fund explorer ("fons"): one record with five views, chosen by chips
// that each carry a pin for the view that opens first. The funds the user
// follows by category, a search by name or ISIN, the catalogue with its
// filters and stars, the funds picked against the tolerance margin and those
// that fit the risk profile as cards with automatic explanations.
//
// The screen's own state (followed list of the last reply, pinned view,
// busy count, error line, sort, form fields, explanations) lives in one
// EstatFons beside the loader: a new record builds the content again, a
// change of that state or of the catalogue's filters updates the widgets
// that exist.

#include "Kit/EstilKit.h"
#include "Kit/PantallaBase.h"
#include "Kit/Taules.h"
#include "Pantalles/Fons.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <optional>

class NavegacioClosa;
class QuorvelAPI;
class TaulaSimple;
class QMessageBox;

class EstatFons : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QString textCerca;
    std::optional<QString> fixadaAra;
    std::optional<QStringList> meusAra;
    int ocupat = 0; // actions running
    std::optional<QString> error;
    std::optional<FilaFons> perTreure;
    QString nouTicker, nouNom;
    QString novaCategoria = QStringLiteral("Sense categoria");
    EstatTaula ordreFons;
    QMap<QString, QString> iaAra;
    // Each follow or unfollow takes a number when it starts; a reply writes
    // meusAra only when no later action has written it already.
    quint64 seguentAccio = 0;
    quint64 accioMeus = 0;
    // The run of the explanations' request that may still write iaAra.
    quint64 generacioIa = 0;

    // Back from an overlay (the fund sheet may have followed or unfollowed):
    // the next record holds the followed list, and actions wait for it.
    bool esperaRegistre = false;

    bool esOcupat() const { return ocupat > 0 || esperaRegistre; }
    // Writes a followed list that action `accio` received.
    void posaMeus(quint64 accio, const QStringList &meus);
    void clicaOrdre(const QString &clau);

Q_SIGNALS:
    void canviat(); // busy, error, followed list, pinned view, form
    void ordreCanviat();
    void iaCanviada();
};

class FonsView : public QWidget {
    Q_OBJECT
public:
    FonsView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent = nullptr);
    ~FonsView() override;

    PantallaBase<PantallaFons> *carregador() const { return m_carregador; }
    EstatFons *estat() const { return m_estat; }
    QuorvelAPI *api() const { return &m_api; }
    // The unfollow question while it shows.
    QMessageBox *confirmacio() const;
    static QStringList codisVistes();

    // ---- actions (buttons call these) ----
    void triaVista(const QString &codi);
    void fixa(const QString &codi);
    void busca();
    void segueix(const FilaFons &f, const QString &categoria);
    void commutaEstrella(const FilaFons &f, const QString &categoria, const QSet<QString> &meus);
    void demanaTreure(const FilaFons &f);
    void afegeixPerSimbol();
    void recarrega();

    using Operacio = std::function<QCoro::Task<void>(QPointer<EstatFons>)>;
    // Runs one action: busy while it runs, the error line on failure, the
    // reload after it when given. A 401 goes to the session's expiry.
    void executa(std::function<void()> recarrega, Operacio operacio);

private:
    QWidget *contingut(const PantallaFons &d);
    void treuConfirmat(const FilaFons &f);
    void preguntaTreure();
    // An overlay over the screen closed: load what the backend holds now.
    void tornaDeCapa();

    QuorvelAPI &m_api;
    QPointer<NavegacioClosa> m_navegacio;
    const Entorn *m_entorn;
    EstatFons *m_estat;
    PantallaBase<PantallaFons> *m_carregador = nullptr;
    QPointer<QMessageBox> m_confirmacio;
    bool m_tapada = false;
};
