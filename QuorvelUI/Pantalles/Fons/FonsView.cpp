/*
 * Runs the fund explorer screen: it loads the record, has the content built from it, and sends
 * pins, follows and unfollows to the API. Those requests go through executa, which counts them as
 * busy, awaits them and writes the outcome into the shared EstatFons, whose canviat signal tells
 * listeners to update. A change of view or a search goes another way: it is stored in the
 * navigation first and then the loader runs again, reading it back from there. Replies with a
 * followed list carry the number of their action, so a slow reply cannot undo a newer one. Closing
 * an overlay reloads the record and holds follow actions back until that load ends.
 */
#include "Pantalles/Fons/FonsView.h"
#include "Kit/FocusSegur.h"
#include "Pantalles/Fons/PecesFons.h"

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Kit/Blocs.h"
#include "Kit/Disposicions.h"
#include "Kit/PaletaWidgets.h"
#include "Kit/Xips.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// ---- state ----

void EstatFons::posaMeus(quint64 accio, const QStringList &meus)
{
    // A reply of an older action arriving after a newer one's is stale.
    if (accio < accioMeus)
        return;
    // An equal number passes the check above, because one star click may remove several listings
    // and writes each reply under the same number. With accioMeus at 5, a late reply of action 4
    // is dropped, while a second reply of action 5 is written.
    accioMeus = accio;
    meusAra = meus;
    Q_EMIT canviat();
}

// Sorting has its own signal, so a header click does not wake the canviat listeners, such as the
// one that opens the unfollow question.
void EstatFons::clicaOrdre(const QString &clau)
{
    ordreFons.clica(clau, false);
    Q_EMIT ordreCanviat();
}

// ---- view ----

FonsView::FonsView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_navegacio(&navegacio)
    , m_entorn(entorn)
    , m_estat(new EstatFons(this))
{
    setObjectName(QStringLiteral("fons"));
    segueixPaleta(this, entorn);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    QuorvelAPI *a = &api;
    // The request function outlives this constructor, so it holds a guarded pointer; with the
    // navigation gone both parameters are sent as empty strings.
    QPointer<NavegacioClosa> nav(&navegacio);
    m_carregador = new PantallaBase<PantallaFons>(
        [a, nav](CauPantalles::Politica politica) {
            // Both parameters always, from the window's state: the view and
            // the query the user chose last survive leaving the screen.
            const QString vista = nav ? nav->fonsVista().value_or(QString()) : QString();
            const QString q = nav ? nav->fonsQ() : QString();
            return a->carregaPantalla<PantallaFons>(QStringLiteral("fons"),
                {{QStringLiteral("vista"), vista}, {QStringLiteral("q"), q}}, politica);
        },
        PantallaBase<PantallaFons>::cada(std::nullopt),
        [this](const PantallaFons &d, std::function<void()>) { return contingut(d); }, &navegacio, this);
    l->addWidget(m_carregador);
    // canviat fires for many reasons while the question is open; without the m_confirmacio test
    // each of them would open another box for the same fund.
    connect(m_estat, &EstatFons::canviat, this, [this] {
        if (m_estat->perTreure && !m_confirmacio)
            preguntaTreure();
    });
    // Taken from the current layer, so a screen built underneath an overlay still notices when
    // that overlay closes.
    m_tapada = navegacio.capaVisible() != NavegacioClosa::Capa::cap;
    connect(&navegacio, &NavegacioClosa::canviat, this, [this] {
        const bool tapada = m_navegacio && m_navegacio->capaVisible() != NavegacioClosa::Capa::cap;
        // Reacts to the step from covered to uncovered alone; other navigation changes must not
        // cause a reload here.
        if (m_tapada && !tapada)
            tornaDeCapa();
        m_tapada = tapada;
    });
    connect(m_carregador, &PantallaBaseNucli::estatCanviat, this, [this] {
        // The reload ended, with a record or without: actions are free again.
        if (m_estat->esperaRegistre && !m_carregador->recarregant() && !m_carregador->refrescant()) {
            m_estat->esperaRegistre = false;
            Q_EMIT m_estat->canviat();
        }
    });
}

// The flag goes up before the reload starts, so that contingut finds it set when the record
// arrives and drops the older followed list. Until it is lowered, esOcupat holds even with no
// action running.
void FonsView::tornaDeCapa()
{
    m_estat->esperaRegistre = true;
    Q_EMIT m_estat->canviat();
    recarrega();
}

FonsView::~FonsView() = default;

// Null once the box is gone: it deletes itself on closing and the guarded pointer follows.
QMessageBox *FonsView::confirmacio() const
{
    return m_confirmacio;
}

QStringList FonsView::codisVistes()
{
    QStringList r;
    for (const Fons::XipVista &x : Fons::xips)
        r << QString::fromLatin1(x.codi);
    return r;
}

QWidget *FonsView::contingut(const PantallaFons &d)
{
    // The record asked for after an overlay knows every follow made there
    // and here: the list of an earlier reply no longer overrides it.
    if (m_estat->esperaRegistre)
        m_estat->meusAra.reset();
    return contingutFons(this, m_estat, m_navegacio, m_entorn, d, [this] { recarrega(); });
}

void FonsView::recarrega()
{
    m_carregador->recarrega();
}

// The choice must be stored before reloading, because the loader's request reads the view from the
// navigation and takes no argument from here.
void FonsView::triaVista(const QString &codi)
{
    if (m_navegacio)
        m_navegacio->setFonsVista(codi);
    recarrega();
}

// Switches to the search view as well, so the results show whichever view was open. Both values
// are written before the reload that reads them.
void FonsView::busca()
{
    if (!m_navegacio)
        return;
    m_navegacio->setFonsQ(Fons::retallaCerca(m_estat->textCerca));
    m_navegacio->setFonsVista(QStringLiteral("cerca"));
    recarrega();
}

// The coroutine lambda captures nothing and takes all it needs as parameters, which are kept in
// the coroutine's frame. Captures would live in the temporary lambda object and dangle after the
// first suspension.
void FonsView::executa(std::function<void()> recarrega, Operacio operacio)
{
    ++m_estat->ocupat;
    Q_EMIT m_estat->canviat();
    [](QPointer<EstatFons> e, QPointer<NavegacioClosa> nav, std::function<void()> recarrega,
        Operacio operacio) -> QCoro::Task<void> {
        std::exception_ptr error;
        try {
            // operacio stays in this frame until the await ends, which also keeps alive the
            // captures that the actions' own coroutine lambdas use after suspending.
            co_await operacio(e);
        } catch (...) {
            error = std::current_exception();
        }
        if (!e)
            co_return; // the screen is gone: nothing to show
        // Runs on success and failure alike, and before the signals, so listeners read the new
        // count. With two actions running it drops from 2 to 1 and the screen stays busy.
        --e->ocupat;
        if (!error) {
            e->error.reset();
            Q_EMIT e->canviat();
            if (recarrega)
                recarrega();
            co_return;
        }
        // An expired session shows no error line; the navigation's handler takes over, and the
        // reload is skipped.
        if (PantallaBaseNucli::sessioCaducada(error)) {
            Q_EMIT e->canviat();
            if (nav && nav->onSessioCaducada)
                nav->onSessioCaducada();
            co_return;
        }
        e->error = PantallaBaseNucli::missatge(error);
        Q_EMIT e->canviat();
    }(m_estat, m_navegacio, std::move(recarrega), std::move(operacio));
}

// Pins do not touch the followed list, so this neither takes an action number nor waits for other
// actions. The pinned view shown comes from the reply, not from the code that was sent.
void FonsView::fixa(const QString &codi)
{
    QuorvelAPI *a = &m_api;
    executa({}, [a, codi](QPointer<EstatFons> e) -> QCoro::Task<void> {
        const RespostaFixada r = co_await a->fixaVista(QStringLiteral("fons"), codi);
        if (e) {
            e->fixadaAra = r.fixada;
            Q_EMIT e->canviat();
        }
    });
}

void FonsView::segueix(const FilaFons &f, const QString &categoria)
{
    if (m_estat->esOcupat())
        return;
    QuorvelAPI *a = &m_api;
    // Numbered at the click, so replies rank by the start of their action and not by arrival.
    const quint64 accio = ++m_estat->seguentAccio;
    executa({}, [a, f, categoria, accio](QPointer<EstatFons> e) -> QCoro::Task<void> {
        const RespostaMeus r = co_await a->afegeixFons(f.ticker, f.label, categoria);
        if (e)
            e->posaMeus(accio, r.meus);
    });
}

// Follows the fund when none of its listings is in the followed set, and otherwise removes those
// that are. The listings are worked out at the click and copied, as the set is a reference that
// may be gone when the replies come. With two followed listings, a failure on the second leaves
// the first removed, and its reply has already updated the state.
void FonsView::commutaEstrella(const FilaFons &f, const QString &categoria, const QSet<QString> &meus)
{
    if (m_estat->esOcupat())
        return;
    QuorvelAPI *a = &m_api;
    const QStringList seguits = Fons::seguitsDe(f, meus);
    const quint64 accio = ++m_estat->seguentAccio;
    executa({}, [a, f, categoria, accio, seguits](QPointer<EstatFons> e) -> QCoro::Task<void> {
        if (seguits.isEmpty()) {
            const RespostaMeus r = co_await a->afegeixFons(f.ticker, f.label, categoria);
            if (e)
                e->posaMeus(accio, r.meus);
            co_return;
        }
        // One listing after another; a failure ends the loop.
        for (const QString &t : seguits) {
            const RespostaMeus r = co_await a->treuFonsTicker(t);
            if (!e)
                co_return;
            e->posaMeus(accio, r.meus);
        }
    });
}

// Only records the fund; the canviat listener set up in the constructor opens the question.
void FonsView::demanaTreure(const FilaFons &f)
{
    m_estat->perTreure = f;
    Q_EMIT m_estat->canviat();
}

// Needs perTreure to hold a fund, since it is dereferenced unchecked; the caller tests it.
void FonsView::preguntaTreure()
{
    const FilaFons f = *m_estat->perTreure;
    const QString pregunta = ::tr("Vols deixar de seguir %@?", f.label);
    auto *q = new QMessageBox(QMessageBox::Question, pregunta, pregunta, QMessageBox::NoButton, this);
    q->setObjectName(QStringLiteral("confirmaTreure"));
    q->setWindowModality(Qt::WindowModal);
    // The fund's label comes from data, so characters that look like markup are shown as they are.
    q->setTextFormat(Qt::PlainText);
    QPushButton *treu = q->addButton(::tr("Treu"), QMessageBox::DestructiveRole);
    treu->setObjectName(QStringLiteral("treu"));
    // Together with Cancel as default and escape button, this keeps a plain Enter or Escape from
    // removing the fund.
    treu->setAutoDefault(false);
    QPushButton *cancel = q->addButton(::tr("Cancel·la"), QMessageBox::RejectRole);
    q->setEscapeButton(cancel);
    q->setDefaultButton(cancel);
    q->setAttribute(Qt::WA_DeleteOnClose);
    m_confirmacio = q;
    // While another action runs, removing waits for it.
    const auto habilita = [this, treu] { habilitaSenseSaltFocus(treu, !m_estat->esOcupat()); };
    habilita();
    // The button is the connection's context, so the connection ends with the box and its captured
    // pointer is not used afterwards.
    connect(m_estat, &EstatFons::canviat, treu, habilita);
    connect(q, &QMessageBox::finished, this, [this, q, treu] {
        const bool confirmat = q->clickedButton() == treu;
        const std::optional<FilaFons> f = m_estat->perTreure;
        // Cleared before the removal starts: left set, the next canviat after the box is gone
        // would ask again.
        m_estat->perTreure.reset();
        Q_EMIT m_estat->canviat();
        if (confirmat && f)
            treuConfirmat(*f);
    });
    // Returns at once; the answer arrives through the finished handler above.
    q->open();
}

// The reload is passed to executa, so it runs after a successful reply and is skipped on failure.
void FonsView::treuConfirmat(const FilaFons &f)
{
    QuorvelAPI *a = &m_api;
    const quint64 accio = ++m_estat->seguentAccio;
    QPointer<FonsView> jo(this);
    executa(
        [jo] {
            if (jo)
                jo->recarrega();
        },
        [a, f, accio](QPointer<EstatFons> e) -> QCoro::Task<void> {
            // A follow without an id is still removed, by its ticker.
            RespostaMeus r;
            if (f.id)
                r = co_await a->treuFons(*f.id);
            else
                r = co_await a->treuFonsTicker(f.ticker);
            if (e)
                e->posaMeus(accio, r.meus);
        });
}

// Does nothing on an empty symbol or while busy. The fields are copied first, so typing during the
// request does not change what is sent. They are cleared on success alone, which lets the user
// correct a failed entry, and the category is kept for the next one.
void FonsView::afegeixPerSimbol()
{
    const QString t = Fons::retallaCerca(m_estat->nouTicker);
    if (m_estat->esOcupat() || t.isEmpty())
        return;
    QuorvelAPI *a = &m_api;
    const QString nom = m_estat->nouNom;
    const QString cat = m_estat->novaCategoria;
    const quint64 accio = ++m_estat->seguentAccio;
    QPointer<FonsView> jo(this);
    executa(
        [jo] {
            if (jo)
                jo->recarrega();
        },
        [a, t, nom, cat, accio](QPointer<EstatFons> e) -> QCoro::Task<void> {
            const RespostaMeus r = co_await a->afegeixFons(t, nom, cat);
            if (!e)
                co_return;
            e->posaMeus(accio, r.meus);
            e->nouTicker.clear();
            e->nouNom.clear();
            Q_EMIT e->canviat();
        });
}

#include "moc_FonsView.cpp"
