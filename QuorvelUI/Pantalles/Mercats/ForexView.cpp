/*
 * Runs the forex screen and keeps its figures moving between reloads. ForexView owns the loader
 * and the live quote feed: a loaded record becomes a ContingutForex, which can also take in a
 * newer record through actualitza, and its pairs are handed to the feed. When quotes change,
 * enTics passes the pairs through mostratForex and compares the result with what was last shown.
 * Cards are rewritten, while table rows are only repainted, because their cell functions read the
 * record lists and the quotes themselves. Those functions hold plain pointers, so the record must
 * stay at its address and the content must go before the feed.
 */
#include "Pantalles/Mercats/ForexView.h"

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/Blocs.h"
#include "Kit/Disposicions.h"
#include "Kit/FormatsKit.h"
#include "Kit/GraellaAdaptable.h"
#include "Kit/PaletaWidgets.h"
#include "Kit/TaulaSimple.h"
#include "Kit/Xips.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Seconds between reloads of the record, handed to the loader's cada().
constexpr double refrescForex = 60;

// Zero, a missing change and NaN all fail both comparisons and give an invalid QColor, which
// callers must treat as "use the normal ink". mostra() tests isValid() for this reason.
QColor colorCanvi(std::optional<double> c)
{
    if (c && *c > 0)
        return Color::puja();
    if (c && *c < 0)
        return Color::baixa();
    return {}; // ink
}

// Differs from colorCanvi at zero: a change of 0 counts as up here, though its text has no colour.
// A missing or non-finite change has no direction at all.
std::optional<bool> direccio(std::optional<double> c)
{
    if (!c || !std::isfinite(*c))
        return std::nullopt;
    return *c >= 0;
}

// The two logos of a pair, the second overlapping the first.
QWidget *marcaParell(const Entorn *e, const std::optional<QString> &esq, const std::optional<QString> &dre)
{
    // With no logo on either side there is no widget, so the caller must test for null before
    // adding it to a layout.
    if (!esq && !dre)
        return nullptr;
    auto *w = new QWidget;
    // The mouse passes through to the card underneath, which handles the click for its whole
    // surface.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(-5);
    if (esq)
        h->addWidget(new Logo(e, *esq, QString(), 16));
    if (dre)
        h->addWidget(new Logo(e, *dre, QString(), 16));
    return w;
}

TextKit *text(const Entorn *e, const QString &t, double punts, QFont::Weight pes = QFont::Normal)
{
    auto *x = new TextKit(e, t, punts, pes);
    // A label inside a card must not take the click, as the card itself has to receive the
    // release.
    x->setAttribute(Qt::WA_TransparentForMouseEvents);
    return x;
}

// Repaints one of the caller's rows where the table shows it.
void repintaFila(TaulaSimple *t, qsizetype fila)
{
    // The table can be sorted, so the caller's row number is looked up in the list of shown rows.
    // With shown rows {2, 0, 1}, row 0 sits at view position 1. A row that is not shown gives -1
    // and needs no repaint.
    const qsizetype v = t->filesVistes().indexOf(fila);
    if (v < 0)
        return;
    QTableView *tv = t->vista();
    // Only a strip as wide as the viewport and as high as the row is marked for repainting; the
    // other rows are left alone.
    tv->viewport()->update(
        0, tv->rowViewportPosition(int(v)), tv->viewport()->width(), tv->rowHeight(int(v)));
}

// Builds the function that fills one cell on demand. It keeps the pointers and not a copy of the
// data, so each call sees the current record and the latest quotes. The list and the feed must
// therefore outlive the table's use of the function.
TaulaSimple::CelFn celesParells(const QList<TargetaForex> *llista, DirecteVM *d)
{
    return [llista, d](qsizetype f, int col) {
        const TargetaForex &x = llista->at(f);
        const MostratForex m = mostratForex(x, d->tics());
        const int dec = x.decimalsMostrats();
        Cela c;
        switch (col) {
        case 0:
            c.text = x.etiqueta();
            c.pes = QFont::DemiBold;
            // The first column carries the base currency's logo only, with the first letter of the
            // base as its initial. Without a logo neither is set.
            if (x.logoBase) {
                c.logo = *x.logoBase;
                c.inicial = x.base.value_or(QString()).left(1);
            }
            // A missing flag counts as not old, so the chip appears only when the record says so.
            if (x.vell.value_or(false))
                c.xips.append(XipCela{::tr("preu vell"), EstilKit::taronja(), {}});
            break;
        case 1:
            c.text = formataFix(m.preu, dec);
            break;
        case 2:
            c.text = formataPct(m.canvi, 1, true, QLocale());
            c.color = colorCanvi(m.canvi);
            break;
        case 3:
            // The previous close comes from the record even while a live quote drives the price
            // and the change beside it.
            c.text = formataFix(x.anterior, dec);
            c.tenue = true;
            break;
        default:
            // For base EUR and contra USD this reads "1 EUR = ", then the shown price, then "
            // USD". A missing code leaves its place blank.
            c.text = QStringLiteral("1 ") + x.base.value_or(QString()) + QStringLiteral(" = ")
                + formataFix(m.preu, dec) + QLatin1Char(' ') + x.contra.value_or(QString());
            c.tenue = true;
            break;
        }
        return c;
    };
}

} // namespace

MostratForex mostratForex(const TargetaForex &t, const QHash<QString, Tic> &tics)
{
    // Both figures are taken from the same source, so a live price is never paired with the
    // record's older change. Passing an empty hash gives the record's own figures.
    if (const auto it = tics.constFind(t.parell); it != tics.cend())
        return {it->preu, it->canvi};
    return {t.preu, t.canvi};
}

// ---- card ----

TargetaParell::TargetaParell(
    const Entorn *e, const TargetaForex &t, std::function<void()> accio, QWidget *parent)
    : WidgetKit(e, parent)
    , m_t(t)
    , m_accio(std::move(accio))
{
    // The object name carries the pair, so a card can be found by it.
    setObjectName(QStringLiteral("targeta-") + t.parell);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const int d = t.decimalsMostrats();
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(12, 12, 12, 12);
    v->setSpacing(6);
    auto *dalt = new QHBoxLayout;
    dalt->setSpacing(6);
    if (QWidget *m = marcaParell(e, t.logoBase, t.logoContra))
        dalt->addWidget(m);
    // The top row's texts keep their width; the space between them gives.
    const auto fix = [](TextKit *x) {
        x->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        return x;
    };
    dalt->addWidget(fix(text(e, t.etiqueta(), 13, QFont::Bold)));
    // One item takes the spare width: this gap when there is no move, otherwise the move's own
    // label, which is added with stretch 1.
    dalt->addStretch(t.moviment ? 0 : 1);
    // The change and the price start empty; mostra() at the end of the constructor writes them.
    m_canvi = fix(text(e, QString(), 13));
    m_canvi->setObjectName(QStringLiteral("canvi"));
    dalt->addWidget(m_canvi);
    if (t.moviment) {
        // The move is the first to give on a narrow card.
        auto *mov = text(e, formataFix(t.moviment, d), 13);
        mov->setMinim(0.75);
        // Ignored drops the text's size hint, so a long move cannot force the card wider.
        mov->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        mov->setAlineacio(Qt::AlignRight | Qt::AlignVCenter);
        mov->setTo(TextKit::To::tenue);
        dalt->addWidget(mov, 1);
    }
    v->addLayout(dalt);
    m_preu = text(e, QString(), 22, QFont::DemiBold);
    m_preu->setObjectName(QStringLiteral("preu"));
    m_preu->setDisseny(DissenyLletra::monospai);
    v->addWidget(m_preu);
    auto *rang = new QHBoxLayout;
    rang->setSpacing(12);
    // High and low share one construction: a dim letter followed by the figure. They are fixed for
    // the life of the card, since quotes bring only a price and a change.
    for (const auto &[lletra, valor] :
        {std::pair{QStringLiteral("H "), t.max}, std::pair{QStringLiteral("L "), t.min}}) {
        auto *fila = new QHBoxLayout;
        fila->setSpacing(0);
        auto *l = text(e, lletra, 13);
        l->setTo(TextKit::To::tenue);
        fila->addWidget(l);
        auto *x = text(e, formataFix(valor, d), 13, QFont::Bold);
        x->setDisseny(DissenyLletra::monospai);
        fila->addWidget(x);
        rang->addLayout(fila);
    }
    rang->addStretch(1);
    v->addLayout(rang);
    // Must come last: mostra() writes to the labels made above and appends the sparkline to this
    // layout, below the high and low row. The record's figures stand until the content's enTics()
    // passes live ones.
    mostra(mostratForex(t, {}));
}

void TargetaParell::mostra(const MostratForex &m)
{
    // m_mostrat is empty before the first call and an empty optional equals no value, so the first
    // call always writes, even when both figures are missing.
    if (m_mostrat == m)
        return;
    m_mostrat = m;
    const int d = m_t.decimalsMostrats();
    m_preu->setText(formataFix(m.preu, d));
    m_canvi->setText(formataPct(m.canvi, 1, true, QLocale()));
    const QColor c = colorCanvi(m.canvi);
    // An invalid colour means no direction to show, and the text then takes the palette's ink.
    // This also clears the colour left by an earlier rise or fall.
    m_canvi->setColor(c.isValid() ? c : paleta().tinta);
    const std::optional<bool> puja = direccio(m.canvi);
    // The sparkline is replaced only when the direction flips. A change going from 0.4 to 0.6
    // updates the texts and keeps the line; from 0.4 to -0.1 it builds a new one. The first call
    // passes through because no line exists yet.
    if (m_espurna && puja == m_puja)
        return;
    // The sparkline's direction follows the shown change.
    m_puja = puja;
    auto *nova = new Espurna(entorn(), m_t.punts.value_or(QList<double>()), puja, 190, 28);
    nova->setAttribute(Qt::WA_TransparentForMouseEvents);
    nova->setObjectName(QStringLiteral("espurna"));
    // The cast holds because the constructor installs a QVBoxLayout on the card.
    auto *v = static_cast<QVBoxLayout *>(layout());
    if (m_espurna) {
        // The layout's item for the old line is the caller's to delete.
        delete v->replaceWidget(m_espurna, nova);
        // replaceWidget() takes the old line out of the layout but does not destroy it; it would
        // stay on the card as a stray child.
        delete m_espurna;
    } else {
        v->addWidget(nova);
    }
    m_espurna = nova;
}

QString TargetaParell::textPreu() const
{
    return m_preu->text();
}

QString TargetaParell::textCanvi() const
{
    return m_canvi->text();
}

void TargetaParell::clica()
{
    // A card may be built without an action, and calling an empty std::function would throw.
    if (m_accio)
        m_accio();
}

void TargetaParell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forma;
    forma.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(forma, paleta().panell);
}

void TargetaParell::mouseReleaseEvent(QMouseEvent *e)
{
    // Only a left release inside the card counts, so dragging off it before letting go cancels the
    // click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        clica();
}

// ---- the screen ----

ForexView::ForexView(
    QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent, ConfigDirecte config)
    : QWidget(parent)
    , m_api(api)
    , m_navegacio(&navegacio)
    , m_entorn(entorn)
    , m_directe(std::move(config))
{
    setObjectName(QStringLiteral("forex"));
    segueixPaleta(this, entorn);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    QuorvelAPI *a = &api;
    // The loader gets three things here: how to fetch a record, how often, and how to turn one
    // into a widget. The content receives this view, through which it reaches the feed and the
    // navigation.
    m_carregador = new PantallaBase<PantallaForex>(
        [a](CauPantalles::Politica politica) {
            return a->carregaPantalla<PantallaForex>(QStringLiteral("forex"), {}, politica);
        },
        PantallaBase<PantallaForex>::cada(refrescForex),
        [this](const PantallaForex &r, std::function<void()>) { return new ContingutForex(*this, r); },
        &navegacio, this);
    // Each loaded record names the pairs to follow, so the feed keeps in step with what the screen
    // lists.
    m_carregador->alCarregarDades = [this](const PantallaForex &r) {
        m_directe.segueix(r.parellsDirecte(), FontDirecte::yahoo, {}, HorariDirecte::divises);
    };
    m_carregador->pausaAmbLaPantalla(this, [this] { m_directe.atura(); }, {});
    c->addWidget(m_carregador);
    connect(&m_directe, &DirecteVM::ticsCanviat, this, [this] {
        // Quotes may arrive before the first record has built any content, and then there is
        // nothing to redraw.
        if (ContingutForex *x = contingut())
            x->enTics();
    });
}

ForexView::~ForexView()
{
    // The order matters. Members are destroyed before QWidget deletes its children, so without
    // this the content would outlive m_directe, which its tables and status label use. Clearing
    // the pointer makes contingut() return null should stopping the feed still emit a signal.
    delete m_carregador;
    m_carregador = nullptr;
    m_directe.atura();
}

ContingutForex *ForexView::contingut() const
{
    // Null without a loader, and also when the loader's content is not a ContingutForex.
    return m_carregador ? qobject_cast<ContingutForex *>(m_carregador->contingut()) : nullptr;
}

void ForexView::obre(const TargetaForex &t)
{
    const std::optional<QString> s = t.simbolTerminal();
    // The navigation is held by a QPointer, so a click after it has been destroyed does nothing.
    if (s && m_navegacio)
        m_navegacio->obreTerminal(*s);
}

// ---- content ----

ContingutForex::ContingutForex(ForexView &vista, const PantallaForex &r)
    : m_vista(vista)
    , m_r(r)
{
    construeix();
}

void ContingutForex::construeix()
{
    const Entorn *e = m_vista.entorn();
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(18, 14, 18, 18);
    v->setSpacing(0);

    auto *cap = new QHBoxLayout;
    cap->setSpacing(10);
    cap->addWidget(new TextKit(e, ::tr("Divises"), 22, QFont::DemiBold), 0, Qt::AlignBaseline);
    auto *sub = new Pista(e, ::tr("De dilluns a divendres no tanca mai: els preus es mouen sols."));
    sub->setMultilinia(true);
    cap->addWidget(sub, 1);
    // A holder of its own lets the status label be replaced without touching the rest of the
    // header.
    m_retol = new QWidget;
    auto *rl = new QHBoxLayout(m_retol);
    rl->setContentsMargins(0, 0, 0, 0);
    cap->addWidget(m_retol);
    v->addLayout(cap);
    // Rebuilds the status label only when its wording changes. The text is kept on the label as a
    // dynamic property, so frequent quotes that leave it the same cost one comparison. The old
    // label is deleted before the new one takes its place.
    const auto posaRetol = [this, e] {
        DirecteVM &d = m_vista.directe();
        const QString t = RetolDirecte::text(d.estat(), ::tr("parells"), d.horari(), int(d.tics().size()));
        auto *actual = m_retol->findChild<RetolDirecte *>();
        if (actual && actual->property("text").toString() == t)
            return;
        delete actual;
        auto *nou = new RetolDirecte(e, d.estat(), ::tr("parells"), d.horari(), int(d.tics().size()));
        nou->setProperty("text", t);
        m_retol->layout()->addWidget(nou);
    };
    posaRetol();
    // m_retol is the context of these connections, so they end with the holder the function writes
    // to.
    connect(&m_vista.directe(), &DirecteVM::estatCanviat, m_retol, posaRetol);
    connect(&m_vista.directe(), &DirecteVM::ticsCanviat, m_retol, posaRetol);
    connect(&m_vista.directe(), &DirecteVM::horariCanviat, m_retol, posaRetol);

    v->addSpacing(14);
    m_graella = graella();
    v->addWidget(m_graella);

    // The table receives the address of the list inside m_r, not of the record passed to the
    // constructor.
    m_majors = taula(&m_r.majors, ::tr("Els set majors"), this, v);
    m_majors->setObjectName(QStringLiteral("majors"));
    m_creuats = taula(&m_r.creuats, ::tr("Creuats, sense dòlar pel mig"), this, v);
    m_creuats->setObjectName(QStringLiteral("creuats"));

    // The matrix has its own layout, so actualitza() can remove it, or add one that was absent
    // before, and still find its place between the tables and the note.
    m_capa = new QVBoxLayout;
    m_capa->setContentsMargins(0, 0, 0, 0);
    v->addLayout(m_capa);
    if (m_r.matriu) {
        m_matriu = matriu(*m_r.matriu);
        m_capa->addWidget(m_matriu);
    }
    v->addSpacing(14);
    m_nota = new Pista(e, nota());
    m_nota->setObjectName(QStringLiteral("nota"));
    m_nota->setMultilinia(true);
    v->addWidget(m_nota);
    v->addStretch(1);
    // m_mostrats is still empty, so every pair counts as new and the fresh cards take any live
    // quotes already held.
    enTics();
}

QWidget *ContingutForex::graella()
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("targetes"));
    auto *g = new GraellaAdaptable(220, 10, 10, Qt::AlignLeft | Qt::AlignTop, w);
    g->setContentsMargins(0, 0, 0, 0);
    // The old pointers belong to cards of the previous grid, which actualitza() has deleted by the
    // time it calls this.
    m_targetes.clear();
    for (const TargetaForex &t : m_r.targetes) {
        // The action keeps its own copy of the pair and does not depend on the record list after
        // the loop.
        auto *card = new TargetaParell(m_vista.entorn(), t, [vista = &m_vista, t] { vista->obre(t); });
        m_targetes.append(card);
        g->addWidget(card);
    }
    return w;
}

QString ContingutForex::nota() const
{
    QString t = ::tr(
        "Són preus del mercat de divises al comptat: de referència, no els que et faria un bròquer, que "
        "hi posa el seu diferencial.");
    // The extra sentence needs a matrix that is marked incomplete; a record without a matrix keeps
    // the plain note.
    if (m_r.matriu && m_r.matriu->completa == false)
        t += ::tr(" Falta alguna moneda de la graella perquè Yahoo no l'ha servida ara mateix.");
    return t;
}

std::optional<bool> ContingutForex::celaTenue(int fila, int col) const
{
    // Cells are found by the object name matriu() gives them. The indices count data cells without
    // the headers, so "cela-0-2" is the first currency's row and the third column.
    auto *c = findChild<CelCalor *>(QStringLiteral("cela-%1-%2").arg(fila).arg(col));
    return c ? std::optional<bool>(c->tenue()) : std::nullopt;
}

TaulaSimple *ContingutForex::taula(
    const QList<TargetaForex> *llista, const QString &titol, QWidget *, QVBoxLayout *v)
{
    const Entorn *e = m_vista.entorn();
    v->addWidget(new Seccio(e, titol));
    auto *t = new TaulaSimple(e);
    t->setAlCompletAlContingut(true);
    t->setPadVertical(5);
    t->setColumnes({{::tr("Parell"), std::nullopt, Alineacio::inici, false, std::nullopt},
        {::tr("Preu"), 100, Alineacio::inici, true, std::nullopt},
        {::tr("Dia"), 70, Alineacio::inici, true, std::nullopt},
        {::tr("Tancament anterior"), 130, Alineacio::inici, true, std::nullopt},
        {::tr("Què val"), 200, Alineacio::inici, false, std::nullopt}});
    DirecteVM *d = &m_vista.directe();
    t->setFiles(llista->size(), celesParells(llista, d));
    // Sorting uses the raw numbers behind the cells, with live quotes included. Columns 1 and 4
    // both fall to the default and sort by the shown price, since the last column is only that
    // price written as a sentence.
    t->setValor([llista, d](qsizetype f, int col) {
        const TargetaForex &x = llista->at(f);
        const MostratForex m = mostratForex(x, d->tics());
        switch (col) {
        case 0:
            return ValorOrdre::t(x.etiqueta());
        case 2:
            return ValorOrdre::n(m.canvi);
        case 3:
            return ValorOrdre::n(x.anterior);
        default:
            return ValorOrdre::n(m.preu);
        }
    });
    t->setAlClicar([vista = &m_vista, llista](qsizetype f) {
        // The row is the caller's index into the list, not the position on screen; the check keeps
        // at() within range.
        if (f >= 0 && f < llista->size())
            vista->obre(llista->at(f));
    });
    v->addWidget(t);
    return t;
}

QWidget *ContingutForex::matriu(const MatriuForex &m)
{
    const Entorn *e = m_vista.entorn();
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("matriu"));
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(new Seccio(e, ::tr("Una unitat de la fila, en la moneda de la columna")));
    auto *graella = new QWidget;
    auto *g = new QGridLayout(graella);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    for (qsizetype k = 0; k < m.monedes.size(); ++k) {
        const QString &codi = m.monedes.at(k);
        auto *cap = new QWidget;
        auto *h = new QHBoxLayout(cap);
        h->setContentsMargins(6, 0, 6, 0);
        h->setSpacing(4);
        h->addStretch(1);
        h->addWidget(new Logo(e, m.logoDe(codi).value_or(QString()), codi.left(1), 14));
        auto *t = new TextKit(e, codi, 13);
        t->setTo(TextKit::To::tenue);
        h->addWidget(t);
        // Grid row 0 holds the column headers and column 0 the row names, so data cell (f, k) goes
        // to grid place (f + 1, k + 1).
        g->addWidget(cap, 0, int(k) + 1, k == 0 ? Qt::Alignment() : Qt::AlignRight);
    }
    for (qsizetype f = 0; f < m.files.size(); ++f) {
        const FilaMatriu &fila = m.files.at(f);
        auto *cap = new QWidget;
        auto *h = new QHBoxLayout(cap);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(6);
        h->addWidget(new Logo(e, fila.logo.value_or(QString()), fila.moneda.left(1), 16));
        h->addWidget(new TextKit(e, fila.moneda, 13, QFont::DemiBold));
        h->addStretch(1);
        g->addWidget(cap, int(f) + 1, 0, Qt::AlignLeft);
        for (qsizetype k = 0; k < fila.valors.size(); ++k) {
            auto *c = new CelCalor(e, formataFix(fila.valors.at(k), 4), std::nullopt);
            c->setObjectName(QStringLiteral("cela-%1-%2").arg(f).arg(k));
            // Dims the diagonal, where a currency is priced in itself, such as USD against USD.
            // The size check comes first because a row could carry more values than there are
            // headers.
            c->setTenue(k < m.monedes.size() && m.monedes.at(k) == fila.moneda);
            g->addWidget(c, int(f) + 1, int(k) + 1);
        }
    }
    auto *centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addWidget(graella);
    centre->addStretch(1);
    v->addLayout(centre);
    return w;
}

bool ContingutForex::actualitza(const PantallaForex &r)
{
    const auto parells = [](const QList<TargetaForex> &l) {
        QStringList p;
        for (const TargetaForex &t : l)
            p << t.parell;
        return p;
    };
    // Another set of pairs changes the shape: build again.
    if (parells(r.targetes) != parells(m_r.targetes))
        return false;
    // Assigning into m_r keeps the addresses of its lists, so the sort and click functions set in
    // taula() read the new record without being set again.
    m_r = r;
    // A card's fixed figures (high, low, move, sparkline) are the record's:
    // the cards are built again in a grid of their own.
    auto *v = static_cast<QVBoxLayout *>(layout());
    // The place must be read before the delete, because the layout drops the item with its widget.
    const int lloc = v->indexOf(m_graella);
    delete m_graella;
    m_graella = graella();
    v->insertWidget(lloc, m_graella);
    // The cell functions read these lists, which now hold the new record;
    // setting the rows again keeps each table's order.
    m_majors->setFiles(m_r.majors.size(), celesParells(&m_r.majors, &m_vista.directe()));
    m_creuats->setFiles(m_r.creuats.size(), celesParells(&m_r.creuats, &m_vista.directe()));
    delete m_matriu;
    // The new record may have no matrix; the null pointer then keeps the next update from deleting
    // the old one twice.
    m_matriu = nullptr;
    if (m_r.matriu) {
        m_matriu = matriu(*m_r.matriu);
        m_capa->addWidget(m_matriu);
    }
    m_nota->setText(nota());
    // The rebuilt cards show the record's figures. Forgetting what was shown makes enTics() treat
    // all pairs as changed and put the live quotes back on them.
    m_mostrats.clear();
    enTics();
    return true;
}

int ContingutForex::enTics()
{
    const QHash<QString, Tic> &tics = m_vista.directe().tics();
    int n = 0;
    QSet<QString> canviats;
    // Notes a pair whose figures differ from those last shown and remembers the new ones. It works
    // by pair, so one entry in m_mostrats serves a card and a table row alike.
    const auto mira = [&](const TargetaForex &t) {
        const MostratForex m = mostratForex(t, tics);
        const auto it = m_mostrats.find(t.parell);
        if (it != m_mostrats.end() && *it == m)
            return;
        m_mostrats.insert(t.parell, m);
        canviats.insert(t.parell);
    };
    for (const QList<TargetaForex> *l : {&m_r.targetes, &m_r.majors, &m_r.creuats})
        for (const TargetaForex &t : *l)
            mira(t);
    // Quotes that alter no shown figure end here, before any card or table is touched.
    if (canviats.isEmpty())
        return 0;
    for (TargetaParell *c : m_targetes)
        if (canviats.contains(c->parell().parell)) {
            c->mostra(mostratForex(c->parell(), tics));
            ++n;
        }
    // A pair can have both a card and a row. If EURUSD is a card and also one of the majors, one
    // new quote updates both and adds 2 to the count.
    for (const auto &[taula, llista] : {std::pair{m_majors, &m_r.majors}, std::pair{m_creuats, &m_r.creuats}})
        for (qsizetype f = 0; f < llista->size(); ++f)
            if (canviats.contains(llista->at(f).parell)) {
                repintaFila(taula, f);
                ++n;
            }
    return n;
}

#include "moc_ForexView.cpp"
