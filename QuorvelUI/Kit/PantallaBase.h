#pragma once

// The one loader every server-backed screen sits in: a screen is a record
// type, the call that loads it and the view built from it. The loader shows
// a pulsing skeleton until the first record, the cached record at once when
// there is one, a one-line error with a retry button when nothing can be
// shown, retries passing network faults on a growing delay, refreshes on the
// screen's period, reloads when the network returns, hands an expired
// session to the shell and reports other failures.
//
// Every run of the load carries a generation: a run that has been
// superseded (retry, reload, network back, view hidden or gone) changes
// nothing on screen after its next wait.
//
// A refresh hands the new record to the content that exists when the
// content can take it (ContingutPantalla), so that the reader keeps the
// scroll position, the table's order, an open menu and half-typed text.
//
// A hidden loader (under an overlay, on another tab) makes no traffic: its
// refresh waits and its live prices stop. Shown again it keeps its record
// and asks for a new one only once its refresh period has run out, counted
// from the last load, or at once when a load was cut short by the hiding.

#include "Client/APIError.h"
#include "Client/FallsXarxa.h"
#include "Client/QuorvelAPI.h"
#include "Closca/Connexio.h"
#include "Closca/Diagnostic.h"
#include "Closca/NavegacioClosa.h"
#include "Kit/Carrega.h"

#include <QElapsedTimer>
#include <QList>
#include <QMetaType>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>

class ClientDirecte;
class QLabel;
class QScrollArea;
class QStackedLayout;
class QTimer;
class QGraphicsOpacityEffect;
class EsqueletPantalla;
class RodaProgres;

// A screen's content that can show a newer record in place. Without it the
// loader builds the content anew on every record.
template <typename T> class ContingutPantalla {
public:
    virtual ~ContingutPantalla() = default;
    // Shows `r` in the widgets that exist; false asks the loader to build
    // the content again from `r` (the record's shape changed too much).
    virtual bool actualitza(const T &r) = 0;
};

// What does not depend on the record type: the views of the three states,
// the generations and the waits.
namespace PantallaBaseDetall {
// A wait of a load in progress: its timer, and the load to go on with when
// it ends (set once the load is suspended on it). Defined with the loader.
struct Espera;
} // namespace PantallaBaseDetall

class PantallaBaseNucli : public QWidget {
    Q_OBJECT
public:
    ~PantallaBaseNucli() override;

    // Milliseconds of one second of the loader's waits (retry delays and
    // refresh periods); 1000 unless a test scales the clock.
    static void setMsPerSegon(double ms);
    static double msPerSegon();

    // The failure reporter; Diagnostic::shared() unless replaced.
    using Informador = std::function<void(const QString &pantalla, std::exception_ptr e)>;
    void setInformador(Informador informador) { m_informa = std::move(informador); }
    // The skeleton stays still (the user asked for less motion).
    void setReduitMoviment(bool si);

    qint64 tanda() const { return m_tanda; }
    bool refrescant() const { return m_refrescant; }
    bool recarregant() const { return m_recarregant; }
    // The waits started so far, in seconds (retries and refreshes, in order).
    const QList<double> &esperes() const { return m_esperes; }

    // The content's reload action: the record stays, dimmed, until the reply.
    void recarrega();
    // Work that lives only while the screen is visible (live prices, a
    // clock): `atura` runs when the screen is hidden, `repren` when it is
    // shown again after a hiding. The pair belongs to `vista`, the view that
    // asked (it may capture itself), and runs only while that view is whole:
    // a screen is hidden too while the window around it is destroyed, when
    // the view's own part may already be gone.
    void pausaAmbLaPantalla(QObject *vista, std::function<void()> atura, std::function<void()> repren);
    // A live-price client that follows the screen: disconnected while the
    // screen is hidden, connected again to the same symbols when it shows.
    // The prices already received stay on screen meanwhile.
    void pausaAmbLaPantalla(ClientDirecte *client);
    // The content built from the last record, if any.
    QWidget *contingut() const;
    // The retry button: back to the skeleton and a new run.
    void tornaHoAProvar();

    // The one line shown for a failed load.
    static QString missatge(const std::exception_ptr &e);
    // A failure that is worth retrying on the back-off schedule.
    static bool passatger(const std::exception_ptr &e);
    static bool sessioCaducada(const std::exception_ptr &e);

Q_SIGNALS:
    // Any change of what the loader shows or of its two busy flags.
    void estatCanviat();

protected:
    PantallaBaseNucli(NavegacioClosa *navegacio, Connexio *connexio, QWidget *parent);

    // Shared with the running loads, so that they can tell, after each
    // await, whether the view still exists and their run is still current.
    struct Vida {
        bool viva = true;
        quint64 execucio = 0;
        QList<PantallaBaseDetall::Espera *> esperes;
    };
    std::shared_ptr<Vida> vida() const { return m_vida; }
    static bool vigent(const Vida &v, quint64 id) { return v.viva && v.execucio == id; }

    // Starts the load task of the current generation; `reprenent` when the
    // view has just been shown again.
    virtual void corre(quint64 id, bool reprenent) = 0;
    virtual bool ambError() const = 0;
    virtual void posaCarregant() = 0;

    // Waits that many seconds of the (scaled) clock; ends at once when the
    // run is cancelled. Never touches the view.
    static QCoro::Task<void> espera(std::shared_ptr<Vida> vida, double segons);
    void apuntaEspera(double segons) { m_esperes.append(segons); }

    void mostraCarregant();
    void mostraError(const QString &text);
    // A newly built content; the scroll position is kept.
    void mostraDades(QWidget *contingut);
    // The content that exists took the record in place.
    void mostraDadesActuals();
    // Shows the line of a failed reload with the failure's text, or with
    // none hides it.
    void mostraFalladaRecarrega(const std::optional<QString> &text);
    // A network pass of a current run ended (by record or failure).
    void passadaAcabada();
    // A new generation asked for a load that has not happened yet.
    bool carregaDeguda() const { return m_deguda; }
    // Scaled seconds since the last network pass ended; infinite before one.
    double segonsDesDeLaPassada() const;
    void setRefrescant(bool si);
    void setRecarregant(bool si);
    void informa(const QString &pantalla, std::exception_ptr e) const;
    void caducaSessio() const;

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void cancella();
    void arrenca();
    void actualitzaIndicadors();

    std::shared_ptr<Vida> m_vida = std::make_shared<Vida>();
    QPointer<NavegacioClosa> m_navegacio;
    Informador m_informa;
    qint64 m_tanda = 0;
    bool m_refrescant = false;
    bool m_recarregant = false;
    QList<double> m_esperes;
    bool m_deguda = true;
    QElapsedTimer m_passada;
    struct Pausa {
        std::function<void()> atura;
        std::function<void()> repren;
        // The view the pair belongs to and its type when it asked; none for
        // a pair that holds what it acts on weakly.
        QPointer<QObject> vista;
        const std::type_info *tipus = nullptr;
        bool vigent() const;
    };
    void afegeixPausa(Pausa p);
    QList<Pausa> m_pauses;
    bool m_pausada = false;

    QStackedLayout *m_pila = nullptr;
    EsqueletPantalla *m_esquelet = nullptr;
    QLabel *m_textError = nullptr;
    QScrollArea *m_desplaca = nullptr;
    QWidget *m_pagina = nullptr; // the content's page: the failure line, the scroll area
    QLabel *m_falladaRecarrega = nullptr;
    QPointer<QWidget> m_contingut;
    QGraphicsOpacityEffect *m_opacitat = nullptr;
    RodaProgres *m_rodaPetita = nullptr;
    RodaProgres *m_rodaGran = nullptr;
};

template <typename T> class PantallaBase : public PantallaBaseNucli {
public:
    // Loads the record; the policy says whether only the caches may answer.
    using Carregador = std::function<QCoro::Task<T>(CauPantalles::Politica)>;
    // The refresh period in seconds for the record shown (null when none is
    // shown); no value, no periodic reload.
    using Periode = std::function<std::optional<double>(const T *)>;
    // Builds the content from the record and the reload action.
    using Contingut = std::function<QWidget *(const T &, std::function<void()> recarrega)>;

    // The same period whatever is shown, an error included.
    static Periode cada(std::optional<double> segons)
    {
        return [segons](const T *) { return segons; };
    }
    // A period read from the record; none while no record is shown.
    static Periode segons(std::function<std::optional<double>(const T &)> f)
    {
        return [f = std::move(f)](const T *r) { return r ? f(*r) : std::nullopt; };
    }

    PantallaBase(Carregador carrega, Periode refrescaSegons, Contingut contingut, NavegacioClosa *navegacio,
        QWidget *parent = nullptr, Connexio *connexio = nullptr)
        : PantallaBaseNucli(navegacio, connexio, parent)
        , m_carrega(std::move(carrega))
        , m_refrescaSegons(std::move(refrescaSegons))
        , m_contingut(std::move(contingut))
    {
    }

    // Called after every successful network load with the new record.
    std::function<void(const T &)> alCarregarDades;

    const Carrega<T> &estat() const { return m_estat; }

    // The screen's name in reports: the record type's own name.
    static QString nomPantalla()
    {
        QString nom = QString::fromLatin1(QMetaType::fromType<T>().name());
        const qsizetype i = nom.lastIndexOf(QLatin1String("::"));
        return i < 0 ? nom : nom.mid(i + 2);
    }

protected:
    bool ambError() const override { return m_estat.esError(); }
    void posaCarregant() override
    {
        m_estat = Carrega<T>::carregant();
        mostraCarregant();
    }

    void corre(quint64 id, bool reprenent) override { executa(id, reprenent); }

private:
    void posaDades(const T &r)
    {
        m_estat = Carrega<T>::dades(r);
        if (auto *c = dynamic_cast<ContingutPantalla<T> *>(contingut()); c && c->actualitza(r)) {
            mostraDadesActuals();
            return;
        }
        mostraDades(m_contingut(r, [this] { recarrega(); }));
    }
    void posaError(const QString &text)
    {
        m_estat = Carrega<T>::error(text);
        mostraError(text);
    }

    QCoro::Task<void> executa(quint64 id, bool reprenent)
    {
        const std::shared_ptr<Vida> v = vida();
        // The loader's functions are copied: the view may be gone when a
        // call returns.
        const Carregador carrega = m_carrega;
        std::optional<T> mostrat;
        // A reload the user asked for over a record shown (or the first load
        // over a cached copy): its failure is said over the content, which
        // stays.
        bool perClic = false;
        if (reprenent && m_estat.esDades() && !carregaDeguda()) {
            // Back in view with its record: no load until the refresh
            // period, counted from the last load, has run out.
            mostrat = *m_estat.valor();
            const std::optional<double> periode = m_refrescaSegons(&*mostrat);
            if (!periode || !(*periode > 0))
                co_return;
            const double resta = *periode - segonsDesDeLaPassada();
            if (resta > 0) {
                apuntaEspera(resta);
                co_await espera(v, resta);
                if (!vigent(*v, id))
                    co_return;
            }
        } else {
            if (m_estat.esCarregant()) {
                std::optional<T> cau;
                try {
                    cau = co_await carrega(CauPantalles::nomesCau);
                } catch (...) {
                    // nothing cached: the network pass decides
                }
                if (!vigent(*v, id))
                    co_return;
                if (cau) {
                    posaDades(*cau);
                    // A kept copy whose renewal fails is said to be one.
                    perClic = true;
                }
            }
            if (const T *r = m_estat.valor())
                mostrat = *r;
            perClic = mostrat && (perClic || tanda() > 0);
            setRecarregant(perClic);
        }
        double retard = 10;
        for (;;) {
            if (m_estat.esDades())
                setRefrescant(true);
            std::optional<T> r;
            std::exception_ptr error;
            try {
                r = co_await carrega(CauPantalles::xarxa);
            } catch (...) {
                error = std::current_exception();
            }
            if (!v->viva)
                co_return;
            setRefrescant(false);
            if (!vigent(*v, id))
                co_return;
            passadaAcabada();
            if (r) {
                mostraFalladaRecarrega(std::nullopt);
                posaDades(*r);
                mostrat = std::move(r);
                if (alCarregarDades) {
                    alCarregarDades(*mostrat);
                    if (!vigent(*v, id))
                        co_return;
                }
                setRecarregant(false);
                retard = 10;
            } else {
                setRecarregant(false);
                const bool caducada = sessioCaducada(error);
                if (!caducada)
                    informa(nomPantalla(), error);
                if (!m_estat.esDades() || caducada)
                    posaError(missatge(error));
                else if (perClic)
                    mostraFalladaRecarrega(missatge(error));
                perClic = false;
                if (caducada) {
                    caducaSessio();
                    co_return;
                }
                if (m_estat.esError() && passatger(error)) {
                    apuntaEspera(retard);
                    co_await espera(v, retard);
                    if (!vigent(*v, id))
                        co_return;
                    retard = std::min(retard * 2, 60.0);
                    continue;
                }
            }
            const std::optional<double> periode = m_refrescaSegons(mostrat ? &*mostrat : nullptr);
            if (!periode || !(*periode > 0))
                co_return;
            apuntaEspera(*periode);
            co_await espera(v, *periode);
            if (!vigent(*v, id))
                co_return;
        }
    }

    Carregador m_carrega;
    Periode m_refrescaSegons;
    Contingut m_contingut;
    Carrega<T> m_estat = Carrega<T>::carregant();
};
