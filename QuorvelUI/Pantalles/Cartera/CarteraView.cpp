/*
 * Runs the portfolio screen: it loads the record, keeps the live price connection in step with the
 * record's symbols and the screen's visibility, and turns row and menu choices into backend calls.
 * Actions and import proposals share one busy flag: executa or proposa raises it, a coroutine
 * awaits the call, and the success path or posaError lowers it. Prompts open through obreDialeg,
 * which holds one at a time, while the all-portfolios sheet has its own pointer. Callbacks and
 * coroutines that may outlive the screen carry a QPointer and test it before they touch a member.
 */
#include "Pantalles/Cartera/CarteraView.h"

#include "Client/APIError.h"
#include "Client/FallsXarxa.h"
#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Kit/FocusSegur.h"
#include "Kit/PaletaWidgets.h"
#include "Pantalles/Cartera/CarteresView.h"
#include "Pantalles/Cartera/ContingutCartera.h"
#include "Pantalles/Cartera/DialegsCartera.h"
#include "Pantalles/Cartera/FormulariPosicio.h"
#include "Pantalles/Carteres/ImportaView.h"
#include "Pantalles/TextosCartera.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QHideEvent>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QUrl>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Names under which the choices persist between runs. Renaming one makes its getter fall back to
// the default until the user chooses again.
const QString clauPestanya = QStringLiteral("cartera.pestanya");
const QString clauVista = QStringLiteral("cartera.vista");
const QString clauOrdre = QStringLiteral("cartera.ordre-columnes");

} // namespace

// Gives the loader its three parts: how to fetch the record, how often to refresh it, and how to
// build the widget that shows it.
CarteraView::CarteraView(
    QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent, ConfigDirecte config)
    : QWidget(parent)
    , m_api(api)
    , m_navegacio(navegacio)
    , m_entorn(entorn)
    , m_directe(new DirecteVM(std::move(config), this))
{
    setObjectName(QStringLiteral("cartera"));
    segueixPaleta(this, entorn);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    // The fetch captures the API itself and not the screen, so it reads no member of this widget.
    QuorvelAPI *a = &m_api;
    m_carregador = new PantallaBase<PantallaCartera>(
        [a](CauPantalles::Politica politica) {
            return a->carregaPantalla<PantallaCartera>(QStringLiteral("cartera"), {}, politica);
        },
        PantallaBase<PantallaCartera>::cada(60),
        [this](const PantallaCartera &d, std::function<void()> recarrega) -> QWidget * {
            return new ContingutCartera(*this, d, std::move(recarrega));
        },
        &navegacio, this);
    // Hands loaded records to alCarregar, so that the live prices follow the symbols they hold.
    m_carregador->alCarregarDades = [this](const PantallaCartera &p) { alCarregar(p); };
    c->addWidget(m_carregador);
}

// The view model is a child and would be deleted by the base destructor anyway; stopping it here
// happens while the screen's own members still exist.
CarteraView::~CarteraView()
{
    // The router left the screen: the stream closes (1001) and the ticks go.
    m_directe->atura();
}

// Null while the loader holds no content or holds a widget of another type, so callers must check.
ContingutCartera *CarteraView::contingut() const
{
    return qobject_cast<ContingutCartera *>(m_carregador->contingut());
}

void CarteraView::alCarregar(const PantallaCartera &p)
{
    // Same symbols: the socket and the ticks stay; others: emptied, then a
    // new connection; none: no connection.
    m_directe->segueix(p.directe(), FontDirecte::yahoo, {}, HorariDirecte::mixt);
    // A refresh can arrive while the screen is hidden, and following its symbols may open the
    // connection. It is closed again here, and showEvent opens it later.
    if (m_pausat)
        m_directe->client().desconnecta();
}

void CarteraView::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // Under an overlay the stream pauses; a minimised window keeps it.
    if (e->spontaneous() || m_pausat)
        return;
    // This flag pairs the hide with the next show: alCarregar reads it to keep the connection
    // closed, and showEvent reads it to know that there is one to restore.
    m_pausat = true;
    m_directe->client().desconnecta();
}

void CarteraView::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The first show and the restore of a minimised window come with the flag down, and leave the
    // connection as it is.
    if (!m_pausat)
        return;
    m_pausat = false;
    // Takes the symbols from the view model and not from the time of hiding, since a refresh may
    // have changed them meanwhile. With no symbols there is nothing to connect.
    if (!m_directe->ultimsParells.isEmpty())
        m_directe->client().connecta(m_directe->ultimsParells, FontDirecte::yahoo, {}, HorariDirecte::mixt);
}

// The three getters read the settings at each call and keep no copy, so a value stored by a setter
// is seen by the next read.
QString CarteraView::pestanya()
{
    return QSettings().value(clauPestanya, QStringLiteral("posicions")).toString();
}

QString CarteraView::vista()
{
    return QSettings().value(clauVista, QStringLiteral("targetes")).toString();
}

QString CarteraView::ordreColumnes()
{
    return QSettings().value(clauOrdre, QStringLiteral("valor")).toString();
}

// The three setters store first and signal afterwards, so a listener that calls the getters finds
// the new value. They signal even when the value is unchanged.
void CarteraView::setPestanya(const QString &id)
{
    QSettings().setValue(clauPestanya, id);
    Q_EMIT ajustosCanviats();
}

void CarteraView::setVista(const QString &id)
{
    QSettings().setValue(clauVista, id);
    Q_EMIT ajustosCanviats();
}

void CarteraView::setOrdreColumnes(const QString &ordre)
{
    QSettings().setValue(clauOrdre, ordre);
    Q_EMIT ajustosCanviats();
}

// Signals on a change of state and not on a repeated value, so the connected buttons switch once
// per transition.
void CarteraView::setOcupat(bool si)
{
    if (m_ocupat == si)
        return;
    m_ocupat = si;
    Q_EMIT ocupatCanviat(si);
}

// The flag goes up before the coroutine starts, so a second click during the call is dropped, not
// queued. The returned task can be discarded: a QCoro task starts at once and runs on without its
// handle, and corre catches what the action throws.
void CarteraView::executa(std::function<void()> recarrega, Accio accio)
{
    if (m_ocupat)
        return;
    setOcupat(true);
    corre(std::move(recarrega), std::move(accio));
}

// Both arguments are taken by value because they must survive the suspension. The actions passed
// in are lambda coroutines that read their captures from the closure, so `accio` has to stay in
// this frame until its task ends.
QCoro::Task<void> CarteraView::corre(std::function<void()> recarrega, Accio accio)
{
    QPointer<CarteraView> viu(this);
    // The exception is carried out of the handler and dealt with after the check that the screen
    // still exists.
    std::exception_ptr error;
    try {
        QCoro::Task<void> t = accio();
        co_await std::move(t);
    } catch (...) {
        error = std::current_exception();
    }
    // The request has run its course even if the user left meanwhile; from here on the members
    // would be gone.
    if (!viu)
        co_return;
    if (!error) {
        m_error.reset();
        Q_EMIT errorCanviat();
        if (recarrega)
            recarrega();
        // Busy ends once the reload has been asked for; nothing here waits for the new record.
        setOcupat(false);
        co_return;
    }
    posaError(error);
}

// Rethrows the stored exception to sort it by type. APIError comes before std::exception because
// handlers are tried in order, and the expired log-in can be recognised only there.
void CarteraView::posaError(std::exception_ptr error)
{
    bool caducada = false;
    try {
        std::rethrow_exception(error);
    } catch (const APIError &e) {
        caducada = e.cas() == APIError::Cas::notAuthenticated;
        m_error = textAmable(e);
    } catch (const std::exception &e) {
        m_error = textAmable(e);
    } catch (...) {
        m_error = ::tr("Resposta inesperada del servidor");
    }
    // Listeners get the new text and the lowered flag before the session callback runs. That
    // callback stays last, as ending the session may take this screen away.
    Q_EMIT errorCanviat();
    setOcupat(false);
    // An expired log-in ends the session, as every call's does.
    if (caducada && m_navegacio.onSessioCaducada)
        m_navegacio.onSessioCaducada();
}

// The dialog shown before is deleted from the event loop and not on the spot, since the call may
// come from one of its own buttons. The new one opens without blocking and deletes itself on
// closing, which also clears m_dialeg.
void CarteraView::obreDialeg(QDialog *d)
{
    if (m_dialeg)
        m_dialeg->deleteLater();
    m_dialeg = d;
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowModality(Qt::WindowModal);
    d->show();
}

void CarteraView::edita(const FilaCartera &f)
{
    if (m_ocupat)
        return;
    // Without a record the form still opens, with empty lists of platforms and types.
    const PantallaCartera *p = m_carregador->estat().valor();
    const QStringList platforms = p ? p->platforms() : QStringList{};
    const QStringList tipus = p ? p->assetTypes() : QStringList{};
    QPointer<CarteraView> viu(this);
    obreDialeg(ambSessio(new FormulariPosicio(
        m_api, platforms, tipus, TextosCartera::peticioDe(f),
        [viu](bool desada) {
            // The form reports whether it saved; closing it unsaved causes no reload.
            if (viu && desada)
                viu->m_carregador->recarrega();
        },
        this)));
}

// Returns the same form so that the call can wrap the `new` expression in place.
FormulariPosicio *CarteraView::ambSessio(FormulariPosicio *f)
{
    // A save refused for an expired session ends it in the window as well.
    NavegacioClosa *nav = &m_navegacio;
    // Captures the navigation and not the screen, and looks up the session callback when it is
    // needed, so one set later is honoured. The navigation must outlive the form.
    f->setSessioCaducada([nav] {
        if (nav->onSessioCaducada)
            nav->onSessioCaducada();
    });
    return f;
}

void CarteraView::demanaEsborrar(const FilaCartera &f)
{
    if (m_ocupat)
        return;
    auto *m = new QMessageBox(this);
    m->setObjectName(QStringLiteral("confirmaEsborrar"));
    m->setIcon(QMessageBox::Question);
    // The label comes from data, and the default format would let Qt read markup in it.
    m->setTextFormat(Qt::PlainText);
    // A position without a label is named by its ticker.
    m->setText(::tr("Vols esborrar %@?", f.label ? *f.label : f.ticker));
    auto *esborra = m->addButton(::tr("Esborra"), QMessageBox::DestructiveRole);
    esborra->setObjectName(QStringLiteral("esborra"));
    // Return must not delete.
    esborra->setAutoDefault(false);
    auto *cancel = m->addButton(::tr("Cancel·la"), QMessageBox::RejectRole);
    m->setDefaultButton(cancel);
    habilitaSenseSaltFocus(esborra, !m_ocupat);
    // The button is the connection's context, so the link goes away with it when the box closes.
    connect(this, &CarteraView::ocupatCanviat, esborra,
        [esborra](bool ocupat) { habilitaSenseSaltFocus(esborra, !ocupat); });
    // Copied because `f` belongs to the caller, while the click comes later, when a refresh may
    // have replaced the record.
    const qint64 id = f.id;
    connect(esborra, &QPushButton::clicked, this, [this, id] {
        QuorvelAPI *a = &m_api;
        executa([this] { m_carregador->recarrega(); },
            [a, id]() -> QCoro::Task<void> { co_await a->esborraPosicio(id); });
    });
    obreDialeg(m);
}

// At 1000 ms per second this gives 350, at 100 it gives 35. Rounding keeps a product just under a
// whole number from losing a millisecond.
int CarteraView::retardMenuMs()
{
    return int(std::lround(0.35 * PantallaBaseNucli::msPerSegon()));
}

// Null when no record is held. The pointer leads into the loader's state, so use it at once and
// copy what a later callback needs.
const PantallaCartera *CarteraView::registre() const
{
    return m_carregador->estat().valor();
}

void CarteraView::recarrega()
{
    m_carregador->recarrega();
}

// Raises the same flag as executa, so a proposal and an action exclude each other.
void CarteraView::proposa(Operacio operacio)
{
    if (m_ocupat)
        return;
    setOcupat(true);
    correProposta(std::move(operacio));
}

QCoro::Task<void> CarteraView::correProposta(Operacio operacio)
{
    QPointer<CarteraView> viu(this);
    std::exception_ptr error;
    // Optional because the result is assigned inside the try block and read after it.
    std::optional<PropostaImport> proposta;
    try {
        QCoro::Task<PropostaImport> t = operacio();
        proposta = co_await std::move(t);
    } catch (...) {
        error = std::current_exception();
    }
    if (!viu)
        co_return;
    if (error) {
        // posaError also lowers the busy flag, so this path needs no setOcupat.
        posaError(error);
        co_return;
    }
    // Unlike corre, this path does not reload: so far there is a proposal to look over, and the
    // reload comes from the sheet's callback. Busy is lowered first, so the screen is not blocked
    // while the sheet is open.
    m_error.reset();
    Q_EMIT errorCanviat();
    setOcupat(false);
    // The review sheet; it reloads the screen once rows were saved.
    const PantallaCartera *p = registre();
    QPointer<CarteraView> v(this);
    // The proposal is certainly set here, as the error path has returned.
    auto *r = new ImportaView(m_api, *proposta, p ? p->platforms() : QStringList{},
        p ? p->assetTypes() : QStringList{}, [v](qint64) {
            if (v)
                v->recarrega();
        },
        m_entorn, this);
    r->setObjectName(QStringLiteral("importaView"));
    // A save refused for an expired session ends it in the window as well.
    NavegacioClosa *nav = &m_navegacio;
    r->setSessioCaducada([nav] {
        if (nav->onSessioCaducada)
            nav->onSessioCaducada();
    });
    obreDialeg(r);
}

void CarteraView::afegeix(const GestioCarteres::OpcioAfegir &o)
{
    using M = GestioCarteres::OpcioAfegir::Mena;
    using GestioCarteres::MenaImport;
    if (m_ocupat || o.desactivada)
        return;
    QuorvelAPI *a = &m_api;
    switch (o.mena) {
    case M::ma: {
        // The manual form takes its lists and its blank request from the record, so without one
        // nothing opens.
        const PantallaCartera *p = registre();
        if (!p)
            break;
        QPointer<CarteraView> viu(this);
        obreDialeg(ambSessio(new FormulariPosicio(m_api, p->platforms(), p->assetTypes(),
            GestioCarteres::peticioNova(*p),
            [viu](bool desada) {
                if (viu && desada)
                    viu->recarrega();
            },
            this)));
        break;
    }
    case M::fitxer:
        triaFitxer(MenaImport::fitxer);
        break;
    case M::inversis:
        avis(::tr("MyInvestor (Inversis)"),
            ::tr("A %@, entra amb l'usuari de MyInvestor i ves a Inversiones › Operaciones valores. Tria el compte, "
                 "posa una data inicial antiga (01/01/2010) i baixa l'Excel. Un fitxer per compte: Quorvel en calcula "
                 "els títols i el preu mitjà de cada valor.",
                GestioCarteres::adrecaInversisSenseEsquema()),
            {{::tr("Obre Inversis"), [] { QDesktopServices::openUrl(QUrl(GestioCarteres::adrecaInversis())); }},
                {::tr("Tria el fitxer"), [this] { triaFitxer(MenaImport::fitxer); }}});
        break;
    case M::ibkr:
        avis(::tr("Interactive Brokers (Flex)"),
            ::tr("Al Portal d'IBKR, ves a Performance & Reports › Flex Queries i crea una «Activity Flex Query» amb "
                 "les seccions «Open Positions» i «Trades» en format XML. Executa-la, baixa el fitxer i tria'l aquí. "
                 "Per no haver-ho de fer cada vegada, connecta-la a Configuració › Connexions."),
            {{::tr("Tria el fitxer"), [this] { triaFitxer(MenaImport::fitxer); }}});
        break;
    case M::captura:
        avis(::tr("D'una captura de pantalla"),
            ::tr("La imatge s'envia a Anthropic (Claude) només per llegir-ne les posicions. Abans de pujar-la, tapa "
                 "els números de compte i l'IBAN."),
            {{::tr("Tria la captura"), [this] { triaFitxer(MenaImport::captura); }}});
        break;
    case M::connector: {
        // Copied because `o` belongs to the caller and the request outlives this method.
        const QString ident = o.ident;
        proposa([a, ident]() -> QCoro::Task<PropostaImport> { co_return co_await a->sincronitzaConnector(ident); });
        break;
    }
    case M::moneders:
        proposa([a]() -> QCoro::Task<PropostaImport> { co_return co_await a->sincronitzaMoneders(); });
        break;
    case M::connecta:
        m_navegacio.buida();
        // The settings open on their connections.
        QSettings().setValue(QStringLiteral("configuracio.seccio"), QStringLiteral("connexions"));
        // Selected after the section is stored, so that the settings can read it as they open.
        m_navegacio.setSeleccio(QStringLiteral("configuracio"));
        break;
    }
}

// Shows instructions with one button per follow-up step. Each button's text doubles as its object
// name.
void CarteraView::avis(
    const QString &titol, const QString &text, const QList<std::pair<QString, std::function<void()>>> &botons)
{
    auto *m = new QMessageBox(this);
    m->setObjectName(QStringLiteral("avisImport"));
    m->setIcon(QMessageBox::Information);
    m->setWindowTitle(titol);
    m->setTextFormat(Qt::PlainText);
    // The title is repeated as the main text because macOS does not show a message box's window
    // title.
    m->setText(titol);
    m->setInformativeText(text);
    for (const auto &[nom, accio] : botons) {
        auto *b = m->addButton(nom, QMessageBox::AcceptRole);
        b->setObjectName(nom);
        // After the notice is gone, so that the picker is not stacked on it.
        connect(b, &QPushButton::clicked, this, [this, accio] { QTimer::singleShot(0, this, accio); });
    }
    auto *cancel = m->addButton(::tr("Cancel·la"), QMessageBox::RejectRole);
    // Named explicitly so that Escape or closing the window counts as cancelling and starts none
    // of the steps.
    m->setEscapeButton(cancel);
    obreDialeg(m);
}

void CarteraView::triaFitxer(GestioCarteres::MenaImport mena)
{
    if (m_ocupat)
        return;
    auto *d = new QFileDialog(this, mena == GestioCarteres::MenaImport::captura ? ::tr("Tria la captura")
                                                                                 : ::tr("Tria el fitxer"));
    d->setObjectName(QStringLiteral("triaFitxer"));
    d->setFileMode(QFileDialog::ExistingFile);
    d->setAcceptMode(QFileDialog::AcceptOpen);
    QStringList tipus;
    if (mena == GestioCarteres::MenaImport::captura) {
        // Takes the image types from the MIME database, so the list follows what the system knows.
        for (const QMimeType &t : QMimeDatabase().allMimeTypes())
            if (t.name().startsWith(QLatin1String("image/")))
                tipus.append(t.name());
        // Sorted so that the filters do not depend on the order in which the database lists them.
        tipus.sort();
    } else {
        tipus = {QStringLiteral("text/csv"), QStringLiteral("application/vnd.oasis.opendocument.spreadsheet"),
            QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"),
            QStringLiteral("application/vnd.ms-excel.sheet.macroEnabled.12"),
            QStringLiteral("application/vnd.ms-excel"), QStringLiteral("application/xml")};
    }
    d->setMimeTypeFilters(tipus);
    // Qt emits this on acceptance, so a cancelled picker uploads nothing. The filters just narrow
    // the view; pujaFitxer still has pujadaDe judge the path.
    connect(d, &QFileDialog::fileSelected, this, [this, mena](const QString &cami) { pujaFitxer(mena, cami); });
    obreDialeg(d);
}

void CarteraView::pujaFitxer(GestioCarteres::MenaImport mena, const QString &cami)
{
    QuorvelAPI *a = &m_api;
    proposa([a, mena, cami]() -> QCoro::Task<PropostaImport> {
        // Refused or unreadable: the text shows and nothing is sent.
        const GestioCarteres::Pujada p = GestioCarteres::pujadaDe(mena, cami);
        // An exception from pujadaDe or from this read is caught in correProposta like a failed
        // request, before any upload.
        QByteArray dades = GestioCarteres::llegeixFitxer(cami);
        // An image is sent with its type, any other file with its name.
        if (p.cap == GestioCarteres::Pujada::Cap::imatge)
            co_return co_await a->importaImatge(std::move(dades), p.tipus);
        co_return co_await a->importaFitxer(std::move(dades), p.nom);
    });
}

void CarteraView::demanaNova()
{
    if (m_ocupat)
        return;
    QuorvelAPI *a = &m_api;
    obreDialeg(new DialegNom(::tr("Cartera nova"), ::tr("Nom"), ::tr("Client X"), ::tr("Crea"), QString(),
        [this, a](const QString &text) {
            // A text that nomNet turns down ends here, with no request and no key used.
            const auto n = GestioCarteres::nomNet(text);
            if (!n)
                return;
            const QString nom = *n;
            // One key per portfolio asked for: the same name asked again
            // after a failure (an answer lost, say) reuses it, so that the
            // backend creates it once.
            if (m_clauNova.isEmpty() || nom != m_nomClauNova) {
                // For example, "Fons" fails with key k1 and, asked again, sends k1. Asking for
                // "Borsa" replaces it with k2, and a later "Fons" would get a fresh key.
                m_clauNova = QuorvelAPI::novaClauIdempotencia();
                m_nomClauNova = nom;
            }
            const QByteArray clau = m_clauNova;
            // The request can end after the screen is gone, so the action captures this guarded
            // pointer and not `this`.
            QPointer<CarteraView> jo(this);
            executa([this] { recarrega(); },
                [a, nom, clau, jo]() -> QCoro::Task<void> {
                    co_await a->novaCartera(nom, clau);
                    // Reached on success alone, as a failure throws above. The comparison spares a
                    // newer key; once cleared, the same name asks for another portfolio.
                    if (jo && jo->m_clauNova == clau)
                        jo->m_clauNova.clear();
                });
        },
        this));
}

void CarteraView::demanaNom()
{
    if (m_ocupat)
        return;
    const PantallaCartera *p = registre();
    if (!p)
        return;
    // Fixed when the prompt opens, so a refresh that brings another active portfolio cannot
    // redirect the rename.
    const qint64 id = p->carteraId;
    QuorvelAPI *a = &m_api;
    obreDialeg(new DialegNom(::tr("Reanomena la cartera"), ::tr("Nom"), QString(), ::tr("Desa"),
        GestioCarteres::nomActiva(*p).value_or(QString()),
        [this, a, id](const QString &text) {
            const auto n = GestioCarteres::nomNet(text);
            if (!n)
                return;
            const QString nom = *n;
            executa([this] { recarrega(); },
                [a, id, nom]() -> QCoro::Task<void> { co_await a->reanomenaCartera(id, nom); });
        },
        this));
}

void CarteraView::demanaEsborrarCartera()
{
    if (m_ocupat)
        return;
    const PantallaCartera *p = registre();
    if (!p)
        return;
    const qint64 id = p->carteraId;
    QuorvelAPI *a = &m_api;
    obreDialeg(preguntaEsborrarCartera(GestioCarteres::nomActiva(*p).value_or(QString()),
        [this, a, id] {
            // A refusal arrives as false and not as an exception. Throwing turns it into a failure
            // for corre, which then shows the text and skips the reload.
            executa([this] { recarrega(); }, [a, id]() -> QCoro::Task<void> {
                // The backend may keep the portfolio (an account keeps one).
                if (!co_await a->esborraCartera(id))
                    throw APIError::server(::tr("No s'ha esborrat la cartera."));
            });
        },
        this));
}

CarteresView *CarteraView::totes() const
{
    return qobject_cast<CarteresView *>(m_totes.data());
}

// A second call leaves the open sheet as it is. The sheet is kept out of obreDialeg so that
// opening a prompt does not replace it.
void CarteraView::obreTotes()
{
    if (m_totes)
        return;
    QPointer<CarteraView> viu(this);
    auto *t = new CarteresView(m_api, m_navegacio, m_entorn, [viu] {
        if (viu)
            viu->recarrega();
    }, this);
    m_totes = t;
    t->setAttribute(Qt::WA_DeleteOnClose);
    t->setWindowModality(Qt::WindowModal);
    t->show();
}

#include "moc_CarteraView.cpp"
