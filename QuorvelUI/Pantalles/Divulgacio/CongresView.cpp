/*
 * Shows the Congress trades as operations, a ranking or a table of members, with the followed list
 * and its bells on top. The view and member filter live in the navigation object: a click writes
 * them there and reloads, and the loader reads them back to ask for the right data. CongresView
 * owns the state that must outlast a reload, namely the followed list, the error and the busy
 * flag, and tells the current ContingutCongres to redraw when it changes. The content holds its
 * reply in a shared object that the table functions read, so a reply of the same form can replace
 * the data under the existing tables. Follow changes pass through a queue, and a counter keeps an
 * older list load from overwriting a newer reply.
 */
#include "Pantalles/Divulgacio/CongresView.h"

#include "Client/APIError.h"
#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Kit/Blocs.h"
#include "Kit/Disposicions.h"
#include "Kit/FocusSegur.h"
#include "Kit/FormatsKit.h"
#include "Kit/IconesSimbol.h"
#include "Kit/PaletaWidgets.h"
#include "Kit/TaulaSimple.h"
#include "Kit/Xips.h"
#include "Pantalles/Divulgacio/CongresSeguitsView.h"

#include <QCoroTimer>
#include <QDate>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

using namespace CongresLogica;

namespace {

// Replaces the current year in the header when set; shared by all screens of the process.
std::optional<int> g_anyFix;

// These keys are sent in the request and compared with the view named in the reply, so they have
// to match the server's spelling, accent included.
const QString vistaOperacions = QStringLiteral("operacions");
const QString vistaRanquing = QStringLiteral("rànquing");
const QString vistaCongressistes = QStringLiteral("congressistes");

// The views, in the order of their chips: (key, label).
const std::pair<QString, const char *> &vista(int k)
{
    // Built on the first call. k isn't checked, so callers stay within 0 to 2.
    static const std::pair<QString, const char *> v[] = {{vistaOperacions, perTraduir("Operacions#politics")},
        {vistaRanquing, perTraduir("Què compren i venen")}, {vistaCongressistes, perTraduir("Per congressista")}};
    return v[k];
}

void posaTo(Cela &c, To to)
{
    // To::primari sets nothing, which leaves the cell in the table's own text colour.
    switch (to) {
    case To::puja:
        c.color = Color::puja();
        break;
    case To::baixa:
        c.color = Color::baixa();
        break;
    case To::tenue:
        c.tenue = true;
        break;
    case To::primari:
        break;
    }
}

Cela celaText(const TextCela &t)
{
    Cela c;
    c.text = t.text;
    posaTo(c, t.to);
    return c;
}

Cela celaEnllac(const QString &text, QFont::Weight pes = QFont::Normal)
{
    Cela c;
    c.text = text;
    c.color = EstilKit::accent();
    c.pes = pes;
    c.clicable = true;
    return c;
}

// A ticker with its company's name after it.
Cela celaTitol(const QString &t, const QMap<QString, QString> &noms)
{
    Cela c = celaEnllac(t, QFont::DemiBold);
    const auto nom = noms.constFind(t);
    // Under the ticker, so that a long name never cuts the ticker itself.
    if (nom != noms.cend())
        c.segona = *nom;
    return c;
}

Cela celaCampana(const CongresView &v, const QString &membre)
{
    // Asks the screen for the present state instead of the loaded reply, so a bell changes after a
    // follow without a new load of the tables.
    Cela c;
    const bool seguit = v.seguit(membre);
    c.botons.append(BotoCela{seguit ? QStringLiteral("bell.fill") : QStringLiteral("bell"),
        seguit ? EstilKit::accent() : Entorn::paletaDe(v.entorn()).tenue,
        seguit ? ::tr("Deixa de seguir") : ::tr("Segueix"), v.campanesActives(), true});
    c.accessible = seguit ? ::tr("Deixa de seguir %@", membre) : ::tr("Segueix %@", membre);
    return c;
}

Columna columna(const char *titol, std::optional<double> ample, bool numerica)
{
    return {::tr(titol), ample, Alineacio::inici, numerica, std::nullopt};
}

} // namespace

// ---- the screen ----

CongresView::CongresView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent)
    : QWidget(parent)
    , m_api(&api)
    , m_navegacio(&navegacio)
    , m_entorn(entorn)
{
    setObjectName(QStringLiteral("congres"));
    segueixPaleta(this, entorn);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    QuorvelAPI *a = &api;
    QPointer<NavegacioClosa> nav(&navegacio);
    // The loader takes a function that fetches, one that yields 5 while the server is still
    // reading documents and nothing otherwise, and one that builds the content from a reply.
    m_carregador = new PantallaBase<PantallaCongres>(
        [a, nav](CauPantalles::Politica politica) {
            // Read when the load starts: a navigation write and a reload
            // load the new choice.
            QuorvelAPI::Params p;
            // The navigation is held by QPointer because a load can start after it is gone; the
            // request then falls back to the operations of all members.
            p.insert(QStringLiteral("vista"), nav ? nav->congresVista() : vistaOperacions);
            p.insert(QStringLiteral("membre"), nav ? nav->congresMembre() : QString());
            return a->carregaPantalla<PantallaCongres>(QStringLiteral("congres"), p, politica);
        },
        PantallaBase<PantallaCongres>::segons(
            [](const PantallaCongres &r) { return r.baixant ? std::optional<double>(5) : std::nullopt; }),
        [this](const PantallaCongres &r, std::function<void()> recarrega) {
            return new ContingutCongres(*this, r, std::move(recarrega));
        },
        &navegacio, this);
    c->addWidget(m_carregador);
}

// Running coroutines share this flag and outlive the object. Clearing it tells them, after their
// wait, to stop before they touch a member.
CongresView::~CongresView()
{
    *m_viu = false;
}

void CongresView::setAnyFix(std::optional<int> any)
{
    g_anyFix = any;
}

ContingutCongres *CongresView::contingutActual() const
{
    // Null while the loader shows something other than this screen's content, so callers have to
    // test the result.
    return qobject_cast<ContingutCongres *>(m_carregador->contingut());
}

void CongresView::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Each time the screen comes on screen, as the followed list may have
    // changed elsewhere.
    if (!m_carregantSeguits)
        carregaSeguits();
}

// Choosing a view also drops the member filter. Both values are written before the reload, since
// the loader reads them when it starts.
void CongresView::triaVista(const QString &vista)
{
    if (!m_navegacio)
        return;
    m_navegacio->setCongresVista(vista);
    m_navegacio->setCongresMembre({});
    m_carregador->recarrega();
}

// Always lands on the operations, whichever table was clicked, because that is the view that shows
// the filter and the button to remove it.
void CongresView::filtraMembre(const QString &membre)
{
    if (!m_navegacio)
        return;
    m_navegacio->setCongresMembre(membre);
    m_navegacio->setCongresVista(vistaOperacions);
    m_carregador->recarrega();
}

void CongresView::treuFiltre()
{
    if (!m_navegacio)
        return;
    m_navegacio->setCongresMembre({});
    m_carregador->recarrega();
}

void CongresView::actualitza()
{
    if (m_ocupat)
        return;
    setOcupat(true);
    // The action captures the API pointer and not this, so it doesn't depend on the screen while
    // it runs.
    QuorvelAPI *a = m_api;
    corre([a] { return a->refrescaCongres(); });
}

// Runs an action and then reloads the screen. The action is taken by value, so the function and
// its captures stay in the coroutine's frame until the task ends.
QCoro::Task<void> CongresView::corre(std::function<QCoro::Task<RespostaBaixant>()> accio)
{
    // A copy of the shared flag, as m_viu itself can't be read once the screen is gone.
    const std::shared_ptr<bool> viu = m_viu;
    std::exception_ptr error;
    try {
        QCoro::Task<RespostaBaixant> t = accio();
        co_await std::move(t);
    } catch (...) {
        // Kept for later, so that the test for a living screen comes before any handling of the
        // error.
        error = std::current_exception();
    }
    if (!*viu)
        co_return;
    if (error) {
        // The message is stored before setOcupat(), which makes the content redraw and so shows
        // it. The expiry handler is called last because it can take the whole screen away.
        m_error = PantallaBaseNucli::missatge(error);
        setOcupat(false);
        caducada(error);
        co_return;
    }
    m_error.reset();
    m_carregador->recarrega();
    setOcupat(false);
}

void CongresView::setOcupat(bool si)
{
    m_ocupat = si;
    avisaContingut();
}

// Does nothing for errors other than an expired session, so callers can pass it any failure.
void CongresView::caducada(const std::exception_ptr &e)
{
    if (PantallaBaseNucli::sessioCaducada(e) && m_navegacio && m_navegacio->onSessioCaducada)
        m_navegacio->onSessioCaducada();
}

void CongresView::avisaContingut()
{
    if (ContingutCongres *c = contingutActual())
        c->estatCanviat();
    Q_EMIT estatCanviat();
}

// Loads the followed list and keeps trying after a failure, until it succeeds, the session
// expires, the screen is hidden or a newer reply makes it pointless. m_carregantSeguits stays true
// throughout, so showEvent() starts no second loop.
QCoro::Task<void> CongresView::carregaSeguits()
{
    const std::shared_ptr<bool> viu = m_viu;
    m_carregantSeguits = true;
    // The number of this load. canviaSeguits() raises the counter with each successful reply: if
    // this load is 4 and a follow answers meanwhile, the counter reads 5 and the loaded list is
    // dropped.
    const quint64 tanda = ++m_tandaSeguits;
    double retard = 10;
    for (;;) {
        // A follow reply that lands meanwhile is newer than this load.
        const quint64 respostes = m_tandaSeguits;
        std::optional<CongresSeguits> r;
        std::exception_ptr error;
        try {
            r = co_await m_api->carregaCongresSeguits();
        } catch (...) {
            error = std::current_exception();
        }
        if (!*viu)
            co_return;
        // The first test catches a reply that landed during an earlier attempt or its delay, the
        // second one that landed during this request. In both cases m_seguits already holds the
        // newer list.
        if (tanda != respostes || m_tandaSeguits != respostes) {
            m_carregantSeguits = false;
            co_return;
        }
        if (r) {
            m_seguits = std::move(r);
            m_carregantSeguits = false;
            avisaContingut();
            co_return;
        }
        // Back to unknown, not to empty: the content then removes the section instead of saying
        // that nobody is followed.
        m_seguits.reset();
        avisaContingut();
        if (PantallaBaseNucli::sessioCaducada(error)) {
            caducada(error);
            m_carregantSeguits = false;
            co_return;
        }
        // Bells stay disabled until the list is known: a click now could
        // drop a member's sale alerts. Try again on a growing delay.
        const auto ms = std::chrono::milliseconds(qint64(retard * PantallaBaseNucli::msPerSegon()));
        co_await QCoro::sleepFor(ms);
        if (!*viu)
            co_return;
        // A hidden screen stops asking; the next showEvent() starts again with the shortest delay.
        if (!isVisible()) {
            m_carregantSeguits = false;
            co_return;
        }
        // The delays run 10, 20, 40 and then 60, where doubling would give 80, and stay there.
        retard = std::min(retard * 2, 60.0);
    }
}

// Queues a follow or unfollow. A reply carries the complete followed list and replaces the old
// one; a failure leaves the list as it was and sets the error.
void CongresView::canviaSeguits(CuaSeguits::Accio accio)
{
    m_cua.afegeix(std::move(accio), [this](const CongresSeguits *r, std::exception_ptr e) {
        if (r) {
            m_seguits = *r;
            m_error.reset();
            // A load of the list that started before this reply is stale.
            ++m_tandaSeguits;
        } else {
            m_error = errorSeguits(e);
            caducada(e);
        }
        avisaContingut();
        if (ContingutCongres *c = contingutActual())
            c->repintaCampanes();
    });
}

void CongresView::segueix(const QStringList &membres, bool vendes)
{
    QuorvelAPI *a = m_api;
    // Captured by value, since the action can wait in the queue after the caller's arguments are
    // gone.
    canviaSeguits([a, membres, vendes] { return a->segueixCongressistes(membres, vendes); });
}

void CongresView::deixa(const QString &membre)
{
    QuorvelAPI *a = m_api;
    canviaSeguits([a, membre] { return a->deixaCongressista(membre); });
}

// A plain click switches between following and not following. A new follow starts without sales
// alerts; those need the menu or the section's toggle.
void CongresView::clicaCampana(const QString &membre)
{
    if (!campanesActives())
        return;
    if (seguit(membre))
        deixa(membre);
    else
        segueix({membre}, false);
}

void CongresView::menuCampana(const QString &membre, QPoint on)
{
    if (!campanesActives())
        return;
    // popup() returns at once, so the menu can't be a local: it belongs to the screen and deletes
    // itself on closing.
    auto *m = new QMenu(this);
    m->setObjectName(QStringLiteral("menu-campana"));
    m->setAttribute(Qt::WA_DeleteOnClose);
    // Offered for a followed member too, where it turns on the sales alerts.
    m->addAction(::tr("Segueix compres i vendes"), this, [this, membre] { segueix({membre}, true); });
    if (seguit(membre))
        m->addAction(::tr("Deixa de seguir"), this, [this, membre] { deixa(membre); });
    m->popup(on);
}

// ---- the content ----

ContingutCongres::ContingutCongres(CongresView &vista, const PantallaCongres &r, std::function<void()> recarrega)
    : m_vista(vista)
    , m_entorn(vista.entorn())
    , m_r(std::make_shared<PantallaCongres>(r))
    , m_recarrega(std::move(recarrega))
{
    setObjectName(QStringLiteral("contingut-congres"));
    m_capsa = new QVBoxLayout(this);
    m_capsa->setContentsMargins(18, 14, 18, 18);
    m_capsa->setSpacing(0);
    m_capsa->addWidget(capcalera());
    m_textError = new TextKit(m_entorn, QString(), 13);
    m_textError->setObjectName(QStringLiteral("error"));
    m_textError->setColor(Color::baixa());
    m_textError->setTo(TextKit::To::propi);
    m_textError->setMultilinia(true);
    m_capsa->addSpacing(8);
    m_capsa->addWidget(m_textError);
    // A fixed place for the followed section, which comes and goes with the list; the header above
    // and the tables below keep their order.
    m_llocSeccio = new QWidget;
    auto *ls = new QVBoxLayout(m_llocSeccio);
    ls->setContentsMargins(0, 0, 0, 0);
    m_capsa->addWidget(m_llocSeccio);
    m_capsa->addWidget(cos());
    m_capsa->addStretch(1);
    // Comes last because it fills the hint, the error label, the section's place and the bell,
    // which all have to exist by now.
    estatCanviat();
}

QWidget *ContingutCongres::capcalera()
{
    auto *fila = new FilaAdaptable(Qt::AlignVCenter, 8);
    fila->setObjectName(QStringLiteral("capcalera"));
    for (int k = 0; k < 3; ++k) {
        // The lit chip follows the view in the reply, not the one in the navigation, so it agrees
        // with the table below it even while another view loads.
        const QString clau = vista(k).first;
        auto *x = new Xip(m_entorn, ::tr(vista(k).second), clau == m_r->vista, [this, clau] { m_vista.triaVista(clau); });
        x->setObjectName(QStringLiteral("xip-") + clau);
        m_xips.append(x);
        fila->afegeix(x);
    }
    m_pista = new Pista(m_entorn, QString());
    m_pista->setContentsMargins(6, 0, 0, 0);
    fila->afegeix(m_pista);
    fila->afegeix(new QWidget, 1);
    m_actualitza = new QPushButton;
    m_actualitza->setObjectName(QStringLiteral("actualitza"));
    m_actualitza->setAutoDefault(false);
    connect(m_actualitza, &QPushButton::clicked, this, [this] { m_vista.actualitza(); });
    fila->afegeix(m_actualitza);
    return fila;
}

QString ContingutCongres::textPista() const
{
    return m_pista->text();
}

void ContingutCongres::refrescaCapcalera()
{
    // The header names this year, taken from the clock unless setAnyFix() gave another.
    const int any = g_anyFix.value_or(QDate::currentDate().year());
    m_pista->setText(CongresLogica::capcalera(m_r->declaracions, m_r->llegides, any));
    m_actualitza->setText(m_r->baixant ? ::tr("Llegint els PDF…") : ::tr("Actualitza"));
    // Off both while the server reads documents and while this screen's own request is under way,
    // which are separate states.
    habilitaSenseSaltFocus(m_actualitza, !m_r->baixant && !m_vista.ocupat());
}

// Brings everything that depends on the screen's state up to date without touching the table data.
// It is called after construction, after a new reply and on each change in CongresView, so it has
// to be harmless when nothing changed.
void ContingutCongres::estatCanviat()
{
    refrescaCapcalera();
    const auto &error = m_vista.error();
    m_textError->setText(error.value_or(QString()));
    m_textError->setVisible(error.has_value());
    const auto &seguits = m_vista.seguits();
    // An unknown list has no section at all; an empty but known one has a section with its empty
    // message.
    if (!seguits) {
        delete m_seccio;
        m_seccio = nullptr;
    } else if (m_seccio) {
        m_seccio->setSeguits(*seguits);
    } else {
        CongresView *v = &m_vista;
        m_seccio = new CongresSeguitsSeccio(
            m_entorn, *seguits, [v](const QStringList &m, bool vendes) { v->segueix(m, vendes); },
            [v](const QString &m) { v->deixa(m); }, [v](const QString &m) { v->filtraMembre(m); });
        m_llocSeccio->layout()->addWidget(m_seccio);
    }
    repintaCampanes();
}

// Repainting the tables is enough, as their bell cells read the followed state from the screen.
// The single bell is an ordinary button and has to be set by hand; it exists just in the
// operations of one member.
void ContingutCongres::repintaCampanes()
{
    for (TaulaSimple *t : std::as_const(m_taules))
        t->vista()->viewport()->update();
    if (m_campana) {
        const bool seguit = m_vista.seguit(m_r->membre);
        m_campana->setEnabled(m_vista.campanesActives());
        m_campana->setIcon(iconaSimbol(seguit ? QStringLiteral("bell.fill") : QStringLiteral("bell"),
            seguit ? EstilKit::accent() : Entorn::paletaDe(m_entorn).tenue, 16));
        m_campana->setToolTip(seguit ? ::tr("Deixa de seguir") : ::tr("Segueix"));
        m_campana->setAccessibleName(
            seguit ? ::tr("Deixa de seguir %@", m_r->membre) : ::tr("Segueix %@", m_r->membre));
    }
}

QWidget *ContingutCongres::cos()
{
    const PantallaCongres &r = *m_r;
    // An error in the reply wins over any data that came with it.
    if (r.error) {
        auto *w = new QWidget;
        auto *v = new QVBoxLayout(w);
        v->setContentsMargins(0, 14, 0, 0);
        auto *t = new TextKit(m_entorn, *r.error, 13);
        t->setObjectName(QStringLiteral("error-registre"));
        t->setColor(Color::baixa());
        t->setTo(TextKit::To::propi);
        t->setMultilinia(true);
        v->addWidget(t);
        return w;
    }
    // With a member chosen the table is built even if it is empty; the plain hint would leave no
    // button to remove the filter. A view key not matched below falls through to the operations.
    if (!r.ops.isEmpty() || !r.membre.isEmpty()) {
        if (r.vista == vistaCongressistes)
            return congressistes();
        if (r.vista == vistaRanquing)
            return r.rank ? ranquing() : new QWidget;
        return operacions();
    }
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 14, 0, 0);
    auto *b = new Buit(m_entorn, ::tr("Encara no s'ha llegit cap declaració. Prem «Actualitza»: triga uns minuts."));
    b->setObjectName(QStringLiteral("buit"));
    v->addWidget(b);
    return w;
}

// Tables have to be made here: m_taules is the list that repintaCampanes() and actualitza() go
// through. The name matters too, as actualitza() tells the two ranking tables apart by it.
TaulaSimple *ContingutCongres::nova(const QString &nom)
{
    auto *t = new TaulaSimple(m_entorn);
    t->setObjectName(nom);
    t->setAlCompletAlContingut(true);
    t->setPadVertical(5);
    m_taules.append(t);
    return t;
}

void ContingutCongres::obreValor(const QString &t)
{
    if (NavegacioClosa *n = m_vista.navegacio()) {
        // The web route is cleared before the value is set. The ticker is upper-cased, so "abc"
        // opens "ABC".
        n->setRutaWeb(std::nullopt);
        n->setValorObert(t.toUpper());
    }
}

QWidget *ContingutCongres::operacions()
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    const QString membre = m_r->membre;
    if (!membre.isEmpty()) {
        v->addSpacing(14);
        auto *fila = new QHBoxLayout;
        fila->setSpacing(10);
        auto *treu = new QPushButton(
            iconaSimbol(QStringLiteral("xmark.circle.fill"), Entorn::paletaDe(m_entorn).tenue, 14),
            EstilKit::textLiteral(membre));
        treu->setObjectName(QStringLiteral("treu-filtre"));
        treu->setToolTip(::tr("Treu el filtre"));
        treu->setAutoDefault(false);
        connect(treu, &QPushButton::clicked, this, [this] { m_vista.treuFiltre(); });
        fila->addWidget(treu);
        m_campana = new QToolButton;
        m_campana->setObjectName(QStringLiteral("campana"));
        m_campana->setAutoRaise(true);
        m_campana->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_campana, &QToolButton::clicked, this, [this, membre] { m_vista.clicaCampana(membre); });
        connect(m_campana, &QWidget::customContextMenuRequested, this,
            [this, membre](QPoint p) { m_vista.menuCampana(membre, m_campana->mapToGlobal(p)); });
        fila->addWidget(m_campana);
        fila->addStretch(1);
        v->addLayout(fila);
    }
    v->addWidget(new Seccio(
        m_entorn, membre.isEmpty() ? ::tr("Operacions declarades") : ::tr("Operacions de %@", membre)));
    TaulaSimple *t = nova(QStringLiteral("operacions"));
    m_ops = t;
    // The columns have to stand in the order of the op constants used below, since the cell, value
    // and click functions receive just a column number.
    t->setColumnes({columna("Data", 84, false), columna("Congressista", 170, false),
        columna("Districte", 60, false), columna("Títol", std::nullopt, false),
        columna("Operació#politics", 110, false), columna("Forquilla", 150, true),
        columna("Punt mig", 90, true), columna("Des de llavors", 90, true)});
    // The functions share the reply object instead of copying it, so when actualitza() writes new
    // data into it they read the new rows.
    const std::shared_ptr<PantallaCongres> r = m_r;
    t->setFiles(r->ops.size(), [r](qsizetype f, int col) {
        const OpCongres &o = r->ops.at(f);
        switch (col) {
        case opData: {
            Cela c = celaText({o.date});
            c.minimText = 0.75;
            return c;
        }
        case opCongressista:
            return celaEnllac(o.member);
        case opDistricte: {
            Cela c = celaText({o.state});
            c.minimText = 0.75;
            return c;
        }
        case opTitol:
            return celaTitol(o.ticker, r->noms);
        case opOperacio:
            return celaText(operacio(o));
        case opForquilla:
            return celaText({o.range});
        case opPuntMig:
            return celaText({diners(o.midpoint)});
        default:
            return celaText(retorn(o.retorn));
        }
    });
    t->setValor([r](qsizetype f, int col) { return valorOp(r->ops.at(f), col); });
    connect(t, &TaulaSimple::celaClicada, this, [this](qsizetype f, int col) {
        // Checked against the present list, which a later reply can have made shorter than the one
        // the table was built with.
        if (f < 0 || f >= m_r->ops.size())
            return;
        if (col == opCongressista)
            m_vista.filtraMembre(m_r->ops.at(f).member);
        else if (col == opTitol)
            obreValor(m_r->ops.at(f).ticker);
    });
    v->addWidget(t);
    return w;
}

QWidget *ContingutCongres::ranquing()
{
    auto *c = new Columnes(24);
    c->afegeix(taulaRank(::tr("Més comprat"), true), 1);
    c->afegeix(taulaRank(::tr("Més venut"), false), 1);
    return c;
}

QWidget *ContingutCongres::taulaRank(const QString &titol, bool compres)
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(new Seccio(m_entorn, titol));
    TaulaSimple *t = nova(compres ? QStringLiteral("mes-comprat") : QStringLiteral("mes-venut"));
    t->setColumnes({columna("Títol", std::nullopt, false), columna("Import declarat", 110, true),
        columna("Operacions#politics", 70, true), columna("Qui", std::nullopt, false)});
    const std::shared_ptr<PantallaCongres> r = m_r;
    // Picks the list at each call instead of keeping a reference, as a new reply replaces the
    // lists inside the shared object. Without a ranking it gives a static empty list, so the
    // returned reference stays valid.
    auto files = [r, compres]() -> const QList<FilaRankCongres> & {
        static const QList<FilaRankCongres> cap;
        return r->rank ? (compres ? r->rank->compres : r->rank->vendes) : cap;
    };
    t->setFiles(files().size(), [r, files, compres](qsizetype k, int col) {
        const FilaRankCongres &f = files().at(k);
        switch (col) {
        case rkTitol:
            return celaTitol(f.ticker, r->noms);
        case rkImport:
            // A row carries both amounts; the table shows the one it is about.
            return celaText({diners(compres ? f.compra : f.venda)});
        case rkOperacions:
            return celaText({enter(f.n)});
        default:
            return celaText({f.qui.join(QStringLiteral(", ")), To::tenue});
        }
    });
    t->setValor([files, compres](qsizetype k, int col) { return valorRank(files().at(k), col, compres); });
    connect(t, &TaulaSimple::celaClicada, this, [this, files](qsizetype k, int col) {
        if (col == rkTitol && k >= 0 && k < files().size())
            obreValor(files().at(k).ticker);
    });
    v->addWidget(t);
    v->addStretch(1);
    return w;
}

QWidget *ContingutCongres::congressistes()
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *titol = new Seccio(m_entorn, CongresLogica::titolCongressistes(m_r->gent.size()));
    titol->setObjectName(QStringLiteral("titol-congressistes"));
    v->addWidget(titol);
    TaulaSimple *t = nova(QStringLiteral("congressistes"));
    m_gent = t;
    // Twelve columns in the order of the mb constants; the bell is the last and is handled by the
    // default case.
    t->setColumnes({columna("Congressista", std::nullopt, false), columna("Districte", 60, false),
        columna("Operacions#politics", 70, true), columna("Valors", 50, true), columna("Comprat", 100, true),
        columna("Venut", 100, true), columna("Saldo", 100, true), columna("Encert", 90, true),
        columna("Des de llavors", 90, true), columna("Els que més mou", 150, false), columna("Última", 84, false),
        columna("Avís", 40, false)});
    const std::shared_ptr<PantallaCongres> r = m_r;
    // The bell cell needs the live screen and not just the reply. The plain pointer holds because
    // the content belongs to that screen.
    CongresView *vista = &m_vista;
    t->setFiles(r->gent.size(), [r, vista](qsizetype f, int col) {
        const Congressista &g = r->gent.at(f);
        switch (col) {
        case mbCongressista: {
            Cela c = celaText({g.member});
            c.pes = QFont::DemiBold;
            return c;
        }
        case mbDistricte:
            return celaText({g.state});
        case mbOperacions:
            return celaText({enter(g.n)});
        case mbValors:
            return celaText({enter(g.diferents)});
        case mbComprat:
            return celaText(comprat(g.compra));
        case mbVenut:
            return celaText(venut(g.venda));
        case mbSaldo:
            return celaText(saldo(g.net));
        case mbEncert: {
            // The hits over the measured operations, then the rate.
            const Encert e = encert(g);
            // With counts "3/4" and rate "75%" the cell reads "3/4  75%"; without counts the rate
            // stands alone.
            Cela c = celaText({e.comptes.isEmpty() ? e.taxa : e.comptes + QStringLiteral("  ") + e.taxa});
            c.minimText = 0.75;
            return c;
        }
        case mbDesDe:
            return celaText(retorn(g.retornMitja));
        case mbTop:
            return celaText({g.top.join(QStringLiteral(", ")), To::tenue});
        case mbUltima:
            return celaText({g.darrera});
        default:
            return celaCampana(*vista, g.member);
        }
    });
    t->setValor([r](qsizetype f, int col) { return valorMembre(r->gent.at(f), col); });
    // A click on the row opens the member's operations, while the bell's button reports through
    // botoCela below.
    t->setAlClicar([this](qsizetype f) {
        if (f >= 0 && f < m_r->gent.size())
            m_vista.filtraMembre(m_r->gent.at(f).member);
    });
    // One signal serves both uses of the bell: menu tells a request for the menu from a plain
    // click.
    connect(t, &TaulaSimple::botoCela, this, [this](qsizetype f, int, int, bool menu, QPoint on) {
        if (f < 0 || f >= m_r->gent.size())
            return;
        const QString membre = m_r->gent.at(f).member;
        if (menu)
            m_vista.menuCampana(membre, on);
        else
            m_vista.clicaCampana(membre);
    });
    connect(t, &TaulaSimple::menuCela, this, [this](qsizetype f, int col, QPoint on) {
        // The menu also opens from the bell's cell outside its button; the other columns have
        // none.
        if (col == mbAvis && f >= 0 && f < m_r->gent.size())
            m_vista.menuCampana(m_r->gent.at(f).member, on);
    });
    v->addWidget(t);
    v->addSpacing(8);
    auto *pista = new Pista(
        m_entorn, ::tr("Saldo = comprat − venut, amb el punt mig de les forquilles. Clic: les seves operacions."));
    pista->setMultilinia(true);
    v->addWidget(pista);
    return w;
}

// True when both replies need the same widgets. Row counts don't matter, except for the step
// between the empty hint and a table: 5 operations becoming 9 keep the form, while 0 becoming 9
// without a member don't.
bool ContingutCongres::mateixaForma(const PantallaCongres &a, const PantallaCongres &b)
{
    auto buit = [](const PantallaCongres &r) { return r.ops.isEmpty() && r.membre.isEmpty(); };
    return a.vista == b.vista && a.membre == b.membre && a.error == b.error && a.rank.has_value() == b.rank.has_value()
        && buit(a) == buit(b);
}

bool ContingutCongres::actualitza(const PantallaCongres &r)
{
    // Tested before anything is written, so a refusal leaves the old content whole; false tells
    // the caller that these widgets can't show the reply.
    if (!mateixaForma(*m_r, r))
        return false;
    *m_r = r;
    // The same tables again: each keeps the order the reader chose.
    for (TaulaSimple *t : std::as_const(m_taules)) {
        // Stays 0 for a ranking table when the reply has no ranking.
        qsizetype n = 0;
        if (t == m_ops)
            n = r.ops.size();
        else if (t == m_gent)
            n = r.gent.size();
        else if (r.rank)
            n = t->objectName() == QLatin1String("mes-comprat") ? r.rank->compres.size() : r.rank->vendes.size();
        // The same cell functions go back in with the new count, which they can't supply
        // themselves; they already read the new reply through the shared object.
        t->setFiles(n, t->celes());
    }
    // Found by name because just the members' view has this title, and the number in it changes
    // with the reply.
    if (auto *titol = findChild<Seccio *>(QStringLiteral("titol-congressistes")))
        titol->setText(CongresLogica::titolCongressistes(r.gent.size()));
    // The header's counts, the button's text and the bells depend on the new reply too, so they
    // are refreshed once it is in place.
    estatCanviat();
    return true;
}

#include "moc_CongresView.cpp"
