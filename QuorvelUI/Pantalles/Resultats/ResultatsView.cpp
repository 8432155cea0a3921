/*
 * Runs the earnings screen: ResultatsView keeps the state that outlives a page (tab, filters,
 * search text, remote candidates), and ContingutResultats draws it together with the loaded
 * record. A tab or filter change redraws the chips, then asks the loader for a reload with the new
 * query. Typing filters the loaded rows locally; when no row is found and the cleaned text has at
 * least two characters, a 300 ms pause leads to a remote symbol search. Its answer is used only if
 * the generation counter has not moved meanwhile.
 */
#include "Pantalles/Resultats/ResultatsView.h"

#include "Avui/ReglesResultats.h"
#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Kit/Blocs.h"
#include "Kit/Disposicions.h"
#include "Kit/EstilKit.h"
#include "Kit/GrupPlegable.h"
#include "Kit/Numerats.h"
#include "Kit/PaletaWidgets.h"
#include "Kit/PanellArrodonit.h"
#include "Kit/PrimeraQueCap.h"
#include "Kit/SelectorSegmentat.h"
#include "Kit/Xips.h"
#include "Pantalles/Resultats/BlocDiaResultats.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One company offered by the symbol search: logo, symbol, and its name and
// market on a second line; the whole row is the button.
class FilaCandidat : public QAbstractButton {
public:
    FilaCandidat(const Entorn *entorn, const ResultatCerca &c, QWidget *parent = nullptr)
        : QAbstractButton(parent)
        , m_entorn(entorn)
    {
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the row when the pointer enters or leaves; paintEvent depends on that,
        // because it reads underMouse().
        setAttribute(Qt::WA_Hover);
        auto *h = new QHBoxLayout(this);
        h->setContentsMargins(10, 7, 10, 7);
        h->setSpacing(12);
        const QString inicial = (c.descripcio.isEmpty() ? c.simbol : c.descripcio).left(1);
        auto *logo = new Logo(entorn, c.logo, inicial, 24);
        h->addWidget(logo);
        auto *textos = new QVBoxLayout;
        textos->setSpacing(1);
        auto *simbol = new TextKit(entorn, c.simbol, 16, QFont::DemiBold);
        textos->addWidget(simbol);
        QStringList detall;
        // Empty parts are left out before joining, so the separator appears only between two real
        // texts.
        if (!c.descripcio.isEmpty())
            detall << c.descripcio;
        if (c.nom && !c.nom->isEmpty())
            detall << *c.nom;
        auto *segona = new TextKit(entorn, detall.join(QStringLiteral(" · ")), 14);
        segona->setTo(TextKit::To::tenue);
        textos->addWidget(segona);
        h->addLayout(textos, 1);
        // The labels cover most of the button. Letting mouse events through them makes a click on
        // the text count as a click on the row.
        for (QWidget *w :
            {static_cast<QWidget *>(logo), static_cast<QWidget *>(simbol), static_cast<QWidget *>(segona)})
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName(c.simbol);
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Only the highlight is painted here, for the pointer or keyboard focus; the child widgets
        // draw the content themselves.
        if (!underMouse() && !hasFocus())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(EstilKit::ambOpacitat(Entorn::paletaDe(m_entorn).tenue, 0.12));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }

private:
    const Entorn *m_entorn;
};

QPushButton *botoEnllac(const QString &text, double punts, const Entorn *entorn)
{
    auto *b = new QPushButton(EstilKit::textLiteral(text));
    b->setFlat(true);
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(EstilKit::lletra(entorn, punts));
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0; text-align: left; }")
                         .arg(EstilKit::accent().name()));
    return b;
}

// Empties a box; `tard` for widgets that may be running their own signal
// (a chip that was just clicked), which go once it has returned.
void buidaCapsa(QWidget *capsa, bool tard = false)
{
    // takeAt hands over the layout item but not its widget, which is still a child of the box, so
    // the two are deleted separately. The loop ends when takeAt returns null. Items are expected
    // to hold widgets directly: the contents of a nested layout would not be deleted.
    while (QLayoutItem *i = capsa->layout()->takeAt(0)) {
        if (QWidget *w = i->widget()) {
            if (tard) {
                // Deferred deletion leaves the widget a child of the box until control returns to
                // the event loop, so it is hidden to keep it from showing beside its replacement.
                w->hide();
                w->deleteLater();
            } else {
                delete w;
            }
        }
        delete i;
    }
}

} // namespace

// ---- the screen ----

ResultatsView::ResultatsView(
    QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_navegacio(&navegacio)
    , m_entorn(entorn)
    , m_pausa(new QTimer(this))
{
    setObjectName(QStringLiteral("resultats"));
    segueixPaleta(this, entorn);
    m_pausa->setSingleShot(true);
    m_pausa->setInterval(300);
    // Both values are read when the pause ends, not when it starts. A change of text that alters
    // the cleaned search has restarted the pause by then, so they belong to the latest search.
    connect(m_pausa, &QTimer::timeout, this,
        [this] { cercaRemota(m_generacio, ReglesResultats::netejaCerca(m_cerca)); });
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    QuorvelAPI *a = &m_api;
    m_carregador = new PantallaBase<PantallaResultats>(
        [this, a](CauPantalles::Politica politica) {
            // Read when the load runs: a reload after a change asks for it.
            return a->carregaPantalla<PantallaResultats>(QStringLiteral("resultats"), consulta(), politica);
        },
        PantallaBase<PantallaResultats>::cada(std::nullopt),
        [this](const PantallaResultats &r, std::function<void()>) -> QWidget * {
            return new ContingutResultats(*this, r);
        },
        &navegacio, this);
    c->addWidget(m_carregador);
}

ResultatsView::~ResultatsView()
{
    // A search still on its way finds a newer generation and writes nothing.
    ++m_generacio;
}

ContingutResultats *ResultatsView::contingut() const
{
    // Null when the loader has no content yet or shows another kind of widget, so callers check
    // the result before use.
    return qobject_cast<ContingutResultats *>(m_carregador->contingut());
}

QMap<QString, QString> ResultatsView::consulta() const
{
    return ReglesResultats::consulta(m_pestanya, m_minim, m_meves);
}

void ResultatsView::triaPestanya(const QString &pestanya)
{
    // The new value has to be stored before the reload, because consulta() reads it when the load
    // runs. The chips are redrawn in between so that an existing page shows the choice without
    // waiting for the answer.
    m_pestanya = pestanya;
    if (ContingutResultats *c = contingut())
        c->refrescaXips();
    m_carregador->recarrega();
}

void ResultatsView::triaMinim(qint64 minim)
{
    m_minim = minim;
    if (ContingutResultats *c = contingut())
        c->refrescaXips();
    m_carregador->recarrega();
}

void ResultatsView::commutaMeves()
{
    // The size filter stays as it was, hidden, and comes back with it.
    m_meves = !m_meves;
    if (ContingutResultats *c = contingut())
        c->refrescaXips();
    m_carregador->recarrega();
}

void ResultatsView::setCerca(const QString &text)
{
    if (text == m_cerca)
        return;
    m_cerca = text;
    // The rows already loaded are narrowed first. Then revisaCerca drops candidates of the
    // previous text and decides whether a remote search is needed.
    if (ContingutResultats *c = contingut())
        c->refrescaCerca();
    revisaCerca();
}

std::optional<ResultatDelDia> ResultatsView::primeraFila() const
{
    // The pointer is null while no record is loaded; the search then simply has no first row.
    const PantallaResultats *r = m_carregador->estat().valor();
    return r ? ReglesResultats::primeraFila(*r, m_cerca) : std::nullopt;
}

void ResultatsView::obrePrimera()
{
    // Enter follows the same precedence as refrescaSortida, a loaded row before a remote
    // candidate, so it opens what the page offers first. With neither, it does nothing.
    if (const auto f = primeraFila())
        obre(f->simbol);
    else if (!m_candidats.isEmpty())
        obre(m_candidats.first().simbol);
}

void ResultatsView::obre(const QString &simbol)
{
    if (!m_navegacio || simbol.isEmpty())
        return;
    // The symbol is passed in upper case, so nxt.mc opens as NXT.MC.
    m_navegacio->setValorObert(simbol.toUpper());
    m_navegacio->setRutaWeb(std::nullopt);
}

void ResultatsView::revisaCerca()
{
    // Keyed on the text and on the row it finds: a reload that drops the
    // company searches again, one that keeps it leaves the output alone.
    const auto fila = primeraFila();
    // The second half is empty when no loaded row matches. If a reload brings the company in, the
    // pair changes from (text, empty) to (text, symbol), and busca runs again to remove the
    // candidates.
    const std::pair<QString, QString> clau{
        ReglesResultats::netejaCerca(m_cerca), fila ? fila->simbol : QString()};
    if (m_clauCerca == clau)
        return;
    // Stored before the call because busca reads its conditions from this key.
    m_clauCerca = clau;
    busca();
}

void ResultatsView::busca()
{
    // Moving the generation makes the answer of a request already under way stale, and stopping
    // the timer cancels one that has not started.
    ++m_generacio;
    m_pausa->stop();
    // Worked out before the two fields are cleared, so the page is redrawn and the signal sent
    // only if there was something to take away.
    const bool canvi = !m_candidats.isEmpty() || m_cap;
    m_candidats.clear();
    m_cap = false;
    if (canvi)
        refresca();
    // A single character is too short to search for, and a non-empty second half means a loaded
    // row already answers. Two characters without a row do start the pause.
    if (m_clauCerca->first.size() < 2 || !m_clauCerca->second.isEmpty())
        return;
    // Starting a running timer restarts it, so quick typing leads to one request after the last
    // change and not one per key.
    m_pausa->start();
}

QCoro::Task<void> ResultatsView::cercaRemota(quint64 generacio, QString q)
{
    // The view can be destroyed while the request is awaited. The guard is the only thing to
    // consult on resuming until it has proved that the members still exist. The text is a by-value
    // parameter, so the coroutine keeps its own copy across the wait.
    QPointer<ResultatsView> viu(this);
    QuorvelAPI *api = &m_api;
    ResultatsCerca r;
    try {
        r = co_await api->cercaSimbol(q);
    } catch (...) {
        // The generation is not compared on this path: an expired session is reported even by a
        // search that newer typing has replaced. Other failures leave m_cap alone, so they are not
        // shown as a company that was not found.
        const std::exception_ptr e = std::current_exception();
        // A failed search shows nothing; an expired session still ends it.
        if (viu && PantallaBaseNucli::sessioCaducada(e) && m_navegacio && m_navegacio->onSessioCaducada)
            m_navegacio->onSessioCaducada();
        co_return;
    }
    // The guard is tested first because m_generacio belongs to the view. If a search starts as
    // generation 4 and further typing moves the counter to 5, the answer to 4 is dropped here.
    if (!viu || generacio != m_generacio)
        co_return;
    m_candidats = ReglesResultats::candidats(r);
    // Set only once a search has been answered, which separates a search that found nothing from
    // one not made yet; the candidate list is empty in both cases.
    m_cap = m_candidats.isEmpty();
    refresca();
}

void ResultatsView::refresca()
{
    // Only the output box depends on the remote search, so the day blocks and the sort of their
    // tables are left alone. The signal goes out even without a page.
    if (ContingutResultats *c = contingut())
        c->refrescaSortida();
    Q_EMIT cercaCanviada();
}

// ---- the page ----

ContingutResultats::ContingutResultats(ResultatsView &vista, const PantallaResultats &r, QWidget *parent)
    : QWidget(parent)
    , m_vista(vista)
    , m_r(r)
{
    setObjectName(QStringLiteral("contingut-resultats"));
    const Entorn *e = vista.entorn();
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(14);

    auto *cap = new QVBoxLayout;
    cap->setSpacing(2);
    cap->addWidget(new TextKit(e, ::tr("Resultats empresarials"), 22, QFont::DemiBold));
    auto *sub = new TextKit(e, ::tr("Cotitzades als EUA · hora de Nova York"), 14);
    sub->setTo(TextKit::To::tenue);
    cap->addWidget(sub);
    v->addLayout(cap);

    m_targetes = new QWidget;
    m_targetes->setObjectName(QStringLiteral("targetes"));
    auto *ft = new QVBoxLayout(m_targetes);
    ft->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_targetes);

    // The bar: tabs, search field and chips in a row when they fit, one
    // under the other when not.
    m_barra = new PrimeraQueCap(12, 10);
    m_barra->setObjectName(QStringLiteral("barra"));
    m_pestanyes = new SelectorSegmentat(e,
        {{::tr("Avui"), QStringLiteral("avui")}, {::tr("Aquesta setmana"), QStringLiteral("setmana")},
            {::tr("Propers"), QStringLiteral("propers")}},
        vista.pestanya(), SelectorSegmentat::Mida::gran);
    m_pestanyes->setObjectName(QStringLiteral("pestanyes"));
    // The callbacks call the view, which owns the state, and the connections use the page as
    // context, so they end with the page.
    ResultatsView *pv = &vista;
    connect(m_pestanyes, &SelectorSegmentat::activat, this, [pv](const QString &p) { pv->triaPestanya(p); });
    m_barra->afegeix(m_pestanyes);
    m_camp = new QLineEdit;
    m_camp->setObjectName(QStringLiteral("cerca"));
    m_camp->setPlaceholderText(::tr("Busca una empresa: META, Apple…"));
    m_camp->setFont(EstilKit::lletra(e, 16));
    m_camp->setClearButtonEnabled(true);
    // Filled before textChanged is connected, so putting the kept search back into a new page is
    // not taken for typing.
    m_camp->setText(vista.cerca());
    connect(m_camp, &QLineEdit::textChanged, this, [pv](const QString &t) { pv->setCerca(t); });
    connect(m_camp, &QLineEdit::returnPressed, this, [pv] { pv->obrePrimera(); });
    m_barra->afegeix(m_camp, 220, 320);
    m_caixaXips = new QWidget;
    m_caixaXips->setObjectName(QStringLiteral("xips"));
    new FluxLayout(6, false, m_caixaXips);
    m_barra->afegeix(m_caixaXips);
    v->addWidget(m_barra);
    // Needs the tab selector and the chip box, both created above, since it updates the two.
    refrescaXips();

    m_caixaSortida = new QWidget;
    auto *fs = new QVBoxLayout(m_caixaSortida);
    fs->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_caixaSortida);

    m_caixaDies = new QWidget;
    m_caixaDies->setObjectName(QStringLiteral("dies"));
    auto *fd = new QVBoxLayout(m_caixaDies);
    fd->setContentsMargins(0, 0, 0, 0);
    fd->setSpacing(0);
    v->addWidget(m_caixaDies);

    auto *ajuda = new QWidget;
    auto *fa = new QVBoxLayout(ajuda);
    fa->setContentsMargins(0, 0, 0, 0);
    fa->setSpacing(8);
    auto *p1 = new Pista(e,
        ::tr("BPA: benefici per acció, el que la font compara amb el consens dels analistes; sovint és "
             "l'ajustat, no el comptable de la nota de premsa (l'enllaç «SEC» porta a la nota oficial). "
             "Sorpresa: quant s'ha desviat el real de l'estimat. Reacció: del tancament d'abans de "
             "l'anunci al primer tancament després; si no se sap l'hora, de la vigília a l'endemà (2 "
             "sessions)."));
    p1->setMultilinia(true);
    fa->addWidget(p1);
    auto *p2 = new Pista(e,
        ::tr("Grosses: més de 50.000 milions de dòlars de capitalització; de mitjana amunt: més de 2.000 "
             "milions.")
            + QLatin1Char(' ')
            + ::tr("Les de la teva cartera i de la llista de seguiment, siguin de la mida que siguin."));
    p2->setMultilinia(true);
    fa->addWidget(p2);
    // The open state is kept in the view, so a new page shows the help as the user left it.
    m_ajuda = new GrupPlegable(e, ::tr("Com es llegeix"), ajuda, vista.ajuda(), 8);
    m_ajuda->setObjectName(QStringLiteral("ajuda"));
    connect(m_ajuda, &GrupPlegable::obertCanviat, this, [pv](bool obert) { pv->setAjuda(obert); });
    v->addWidget(m_ajuda);

    m_font = new Pista(e, QString());
    m_font->setObjectName(QStringLiteral("font"));
    v->addWidget(m_font);
    v->addStretch(1);

    // Comes last because it fills the boxes created above. The loader does not hold this page
    // until the constructor returns, so the view cannot reach it yet and the first drawing has to
    // be done from here.
    actualitza(r);
}

bool ContingutResultats::actualitza(const PantallaResultats &r)
{
    // The record is replaced first because the drawing below, including that of the day blocks,
    // reads m_r and not the parameter.
    m_r = r;
    const Entorn *e = m_vista.entorn();
    buidaCapsa(m_targetes);
    if (m_r.resum) {
        auto *fila = new FilaKPI(10);
        const ResumResultats &s = *m_r.resum;
        auto targeta = [&](const QString &titol, const QString &valor) {
            TargetaKPI::Dades d;
            d.titol = titol;
            d.valor = valor;
            fila->afegeix(new TargetaKPI(e, d), 1);
        };
        targeta(ReglesResultats::titolPresenten(m_r.pestanya), QString::number(s.n));
        targeta(::tr("Han batut el consens"), ReglesResultats::textBaten(s));
        targeta(::tr("Les teves"), QString::number(s.meves));
        m_targetes->layout()->addWidget(fila);
    }
    // A hidden box also gives up its spacing in the page, so a record without a summary leaves no
    // gap.
    m_targetes->setVisible(m_r.resum.has_value());
    m_font->setText(::tr("Font") + QStringLiteral(": ") + ::tr(m_r.font));
    // The loaded rows changed: the search may find its company now, or no
    // longer.
    m_vista.revisaCerca();
    // Runs after revisaCerca so that the output is drawn with outdated candidates already gone. It
    // is needed even if the search key did not change, because the day blocks still show the
    // previous record.
    refresca();
    return true;
}

void ContingutResultats::refrescaXips()
{
    const Entorn *e = m_vista.entorn();
    {
        // An activat emitted by setTriat would reach triaPestanya, which calls this method again
        // and starts another reload.
        const QSignalBlocker b(m_pestanyes);
        m_pestanyes->setTriat(m_vista.pestanya());
    }
    // Deletion is deferred because commutaMeves and triaMinim get here from the callback of a chip
    // that this call removes.
    buidaCapsa(m_caixaXips, true);
    ResultatsView *pv = &m_vista;
    auto *meves = new Xip(e, ::tr("Només les meves"), m_vista.meves(), [pv] { pv->commutaMeves(); });
    meves->setObjectName(QStringLiteral("meves"));
    meves->setToolTip(
        ::tr("Les de la teva cartera i de la llista de seguiment, siguin de la mida que siguin."));
    m_caixaXips->layout()->addWidget(meves);
    if (!m_vista.meves()) {
        const QString ajuda = ::tr("Grosses: més de 50.000 milions de dòlars de capitalització; de mitjana "
                                   "amunt: més de 2.000 milions.");
        // Each chip carries the value handed to triaMinim, and the one equal to the view's current
        // value is drawn as chosen. The value also ends the object name: minim1, minim0 and
        // minim-1.
        const std::pair<const char *, qint64> mides[] = {{perTraduir("Només les grosses"), 1},
            {perTraduir("De mitjana amunt"), 0}, {perTraduir("Tot"), -1}};
        for (const auto &[nom, valor] : mides) {
            // A plain copy for the lambda, since capturing a structured binding is not allowed
            // before C++20.
            const qint64 v = valor;
            auto *x = new Xip(e, ::tr(nom), m_vista.minim() == v, [pv, v] { pv->triaMinim(v); });
            x->setObjectName(QStringLiteral("minim") + QString::number(v));
            x->setToolTip(ajuda);
            m_caixaXips->layout()->addWidget(x);
        }
    }
    m_caixaXips->updateGeometry();
}

QList<Xip *> ContingutResultats::xips() const
{
    QList<Xip *> r;
    // Walks the layout and not the box's children: replaced chips leave the layout at once but
    // remain children until their deferred deletion.
    for (int i = 0; i < m_caixaXips->layout()->count(); ++i)
        if (auto *x = qobject_cast<Xip *>(m_caixaXips->layout()->itemAt(i)->widget()))
            r.append(x);
    return r;
}

QList<QStringList> ContingutResultats::targetes() const
{
    QList<QStringList> r;
    if (m_r.resum)
        for (const TargetaKPI *t : m_targetes->findChildren<TargetaKPI *>())
            r.append(t->linies());
    return r;
}

QList<BlocDiaResultats *> ContingutResultats::dies() const
{
    QList<BlocDiaResultats *> r;
    // Asks isHidden and not isVisible, which would be false for every block while the page itself
    // is not on screen.
    for (BlocDiaResultats *d : m_blocs)
        if (!d->isHidden())
            r.append(d);
    return r;
}

void ContingutResultats::refresca()
{
    const Entorn *e = m_vista.entorn();
    // The old blocks are deleted at once, so the pointers in m_blocs must not be used until the
    // list is cleared below.
    buidaCapsa(m_caixaDies);
    m_buit = nullptr;
    auto *v = static_cast<QVBoxLayout *>(m_caixaDies->layout());
    if (m_r.dies.isEmpty()) {
        auto *b = new Buit(e, ReglesResultats::textSenseDies(m_r.pestanya));
        b->setObjectName(QStringLiteral("buit"));
        b->setMultilinia(true);
        m_buit = b;
        v->addWidget(b);
    }
    m_blocs.clear();
    const QString cerca = m_vista.cerca();
    const bool ambCerca = !ReglesResultats::netejaCerca(cerca).isEmpty();
    ResultatsView *pv = &m_vista;
    for (const DiaResultatsEmpreses &d : std::as_const(m_r.dies)) {
        const QList<ResultatDelDia> files = ReglesResultats::filesQueCoincideixen(d, cerca);
        auto *b = new BlocDiaResultats(
            e, d, files, m_r.avui, m_vista.meves(), [pv](const QString &s) { pv->obre(s); });
        // A block is added for every day, even one without matches, so that m_blocs and m_r.dies
        // keep the same positions. The search update pairs them by index.
        m_blocs.append(b);
        v->addWidget(b);
        // A day without rows disappears only during a search. With the field empty it stays and
        // its hint says why it has none.
        b->setHidden(ambCerca && files.isEmpty());
    }
    refrescaSortida();
}

void ContingutResultats::refrescaCerca()
{
    const Entorn *e = m_vista.entorn();
    const QString cerca = m_vista.cerca();
    const bool ambCerca = !ReglesResultats::netejaCerca(cerca).isEmpty();
    ResultatsView *pv = &m_vista;
    auto obre = [pv](const QString &s) { pv->obre(s); };
    // Tables are refilled in place where possible, which keeps the sort chosen by the user while
    // typing; rebuilding everything would lose it.
    for (qsizetype k = 0; k < m_blocs.size() && k < m_r.dies.size(); ++k) {
        const DiaResultatsEmpreses &d = m_r.dies.at(k);
        const QList<ResultatDelDia> files = ReglesResultats::filesQueCoincideixen(d, cerca);
        BlocDiaResultats *b = m_blocs.at(k);
        // A day built while the search matched none of its rows has only a hint. When the search
        // is cleared its rows return, posaFiles gives false and a block with a table is needed. A
        // table left without matches accepts the empty list and is just hidden below.
        if (!b->posaFiles(files, obre)) {
            // From a table to the hint or back: a new block in its place.
            auto *nou = new BlocDiaResultats(e, d, files, m_r.avui, m_vista.meves(), obre);
            // replaceWidget returns the layout item of the old block, which the caller must
            // delete; the old block itself is not deleted and is disposed of separately.
            delete m_caixaDies->layout()->replaceWidget(b, nou);
            b->hide();
            b->deleteLater();
            // Both the list and the local pointer move to the new block, so the visibility set
            // below and later searches act on it.
            m_blocs[k] = b = nou;
        }
        b->setHidden(ambCerca && files.isEmpty());
    }
    refrescaSortida();
}

void ContingutResultats::refrescaSortida()
{
    const Entorn *e = m_vista.entorn();
    buidaCapsa(m_caixaSortida);
    // The widget it pointed to was just deleted. Staying null means there is nothing to offer.
    m_sortida = nullptr;
    ResultatsView *pv = &m_vista;
    // The first case that holds wins: a loaded row, then the remote candidates, then the hint that
    // nothing was found. While a search is waiting or has failed none of them applies and the box
    // is hidden.
    if (const auto fila = ReglesResultats::primeraFila(m_r, m_vista.cerca())) {
        // Copied because the row lives only within this if statement, while the click comes later.
        const QString simbol = fila->simbol;
        auto *b = botoEnllac(::tr("Veure els resultats de %@ →", simbol), 16, e);
        b->setObjectName(QStringLiteral("veure"));
        connect(b, &QPushButton::clicked, this, [pv, simbol] { pv->obre(simbol); });
        m_sortida = b;
    } else if (!m_vista.candidats().isEmpty()) {
        auto *llista = new QWidget;
        auto *col = new QVBoxLayout(llista);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(2);
        for (const Numerat<ResultatCerca> &c : numerats(m_vista.candidats())) {
            auto *f = new FilaCandidat(e, c.valor);
            f->setObjectName(QStringLiteral("candidat-%1").arg(c.id));
            const QString simbol = c.valor.simbol;
            connect(f, &QAbstractButton::clicked, this, [pv, simbol] { pv->obre(simbol); });
            col->addWidget(f);
        }
        auto *panell = new PanellArrodonit(e, llista, QMargins(6, 6, 6, 6));
        panell->setObjectName(QStringLiteral("candidats"));
        panell->setMaximumWidth(440);
        m_sortida = panell;
    } else if (m_vista.cap()) {
        auto *p = new Pista(e,
            ::tr("No trobem cap acció amb aquest nom. Prova amb el tíquer (p. ex. NXT.MC) o el nom complet "
                 "de l'empresa."));
        p->setObjectName(QStringLiteral("cap"));
        p->setMultilinia(true);
        m_sortida = p;
    }
    if (m_sortida)
        m_caixaSortida->layout()->addWidget(m_sortida);
    // Hiding the empty box keeps the page layout from adding its spacing around it.
    m_caixaSortida->setVisible(m_sortida != nullptr);
}

#include "moc_ResultatsView.cpp"
