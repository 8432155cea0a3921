/*
 * Shows one week of facts by day, with the user's choices kept in the view and the drawing left to
 * the content. A week chip changes the offset, redraws the chips and reloads; the loader puts the
 * offset in its request and the record comes back through actualitza. A group tab needs no
 * request: the days are filtered again from the record already held. Since group, week and open
 * help live in the view, a newly built content starts from them.
 */
#include "Pantalles/Setmana/SetmanaView.h"

#include "Avui/ReglesSetmana.h"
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
#include "Kit/TaulaSimple.h"
#include "Kit/Xips.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Empties a box; `tard` for widgets that may be running their own signal
// (a chip that was just clicked), which go once it has returned.
void buidaCapsaSetmana(QWidget *capsa, bool tard = false)
{
    // takeAt gives up the item but does not free the widget it holds, so both are deleted. A
    // widget deleted late is still a child of the box, and is hidden at once so that it does not
    // show beside its replacements.
    while (QLayoutItem *i = capsa->layout()->takeAt(0)) {
        if (QWidget *w = i->widget()) {
            if (tard) {
                w->hide();
                w->deleteLater();
            } else {
                delete w;
            }
        }
        delete i;
    }
}

Pista *pistaLlarga(const Entorn *e, const QString &text)
{
    // Made without a parent: the layout it is added to gives it one.
    auto *p = new Pista(e, text);
    p->setMultilinia(true);
    return p;
}

} // namespace

// ---- the screen ----

SetmanaView::SetmanaView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_navegacio(&navegacio)
    , m_entorn(entorn)
{
    setObjectName(QStringLiteral("setmana"));
    segueixPaleta(this, entorn);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    QuorvelAPI *a = &m_api;
    m_carregador = new PantallaBase<PantallaSetmana>(
        [this, a](CauPantalles::Politica politica) {
            // Read when the load runs: a chip's reload asks for the new week.
            return a->carregaPantalla<PantallaSetmana>(
                QStringLiteral("setmana"), {{QStringLiteral("s"), QString::number(m_setmana)}}, politica);
        },
        PantallaBase<PantallaSetmana>::cada(std::nullopt),
        [this](const PantallaSetmana &r, std::function<void()>) -> QWidget * {
            // The loader's reload function is left unused: the week chips reload through
            // triaSetmana.
            return new ContingutSetmana(*this, r);
        },
        &navegacio, this);
    c->addWidget(m_carregador);
}

// Null while the loader holds no content of this class, so callers must test it.
ContingutSetmana *SetmanaView::contingut() const
{
    return qobject_cast<ContingutSetmana *>(m_carregador->contingut());
}

void SetmanaView::triaGrup(const QString &grup)
{
    if (grup == m_grup)
        return;
    // Set before the redraw, because refrescaDies reads the group back from the view. With no
    // content yet the choice is just kept, and the content's constructor picks it up.
    m_grup = grup;
    if (ContingutSetmana *c = contingut())
        c->refrescaDies();
}

void SetmanaView::triaSetmana(qint64 setmana)
{
    // Pressing this week's chip on this week still reloads.
    m_setmana = std::clamp<qint64>(setmana, -ReglesSetmana::setmanaMaxima, ReglesSetmana::setmanaMaxima);
    // The chips follow the new offset at once, without waiting for the record. From this week, the
    // chip for the week before sets -1 and the reload then asks for s=-1.
    if (ContingutSetmana *c = contingut())
        c->refrescaSetmanes();
    m_carregador->recarrega();
}

void SetmanaView::obre(const FetSetmana &f)
{
    // Macro releases name no security.
    if (f.simbol.isEmpty() || !m_navegacio)
        return;
    // The symbol is put in capitals before it is opened: "abc" opens as "ABC".
    m_navegacio->setValorObert(f.simbol.toUpper());
    m_navegacio->setRutaWeb(std::nullopt);
}

// Uses the fact alone and no state of the view, so the tables can call it as a static function. A
// column outside 0 to 4 gives an empty cell.
Cela SetmanaView::cela(const FetSetmana &f, int col)
{
    Cela c;
    switch (col) {
    case 0:
        if (ReglesSetmana::esMacro(f)) {
            // A flag only when there is one; no initial in its place.
            if (f.bandera && !f.bandera->isEmpty())
                c.logo = *f.bandera;
            c.text = f.pais;
            c.segona = ::tr("Importància: %@", ::tr(f.importancia));
        } else {
            c.logo = f.logo.value_or(QString());
            // An initial from the backend wins, even an empty one; otherwise it is the first
            // letter of the ticker, "S" for "SAN", or nothing when the ticker is empty.
            c.inicial = f.inicial ? *f.inicial : f.ticker.left(1);
            c.text = f.ticker;
            c.segona = f.nom;
            if (f.meu)
                c.xips.append(
                    XipCela{::tr("meva"), QColor(), ::tr("A la teva cartera o a la llista de seguiment")});
        }
        c.pes = QFont::DemiBold;
        return c;
    case 1:
        c.text = ReglesSetmana::textQue(f);
        // The rule returns a chip text only for some facts; without one the cell has text alone.
        if (const auto x = ReglesSetmana::xipEstimada(f))
            c.xips.append(XipCela{*x, QColor(), QString()});
        return c;
    case 2:
        c.text = ReglesSetmana::textQuan(f);
        return c;
    // Text, second line and dimming come from one call, so that they describe the same forecast.
    case 3: {
        const ReglesSetmana::Previsio p = ReglesSetmana::previsio(f);
        c.text = p.text;
        c.segona = p.segona;
        c.tenue = p.tenue;
        return c;
    }
    case 4:
        c.text = ReglesSetmana::textReal(f);
        return c;
    default:
        return c;
    }
}

// ---- the page ----

ContingutSetmana::ContingutSetmana(SetmanaView &vista, const PantallaSetmana &r, QWidget *parent)
    : QWidget(parent)
    , m_vista(vista)
    , m_r(r)
{
    setObjectName(QStringLiteral("contingut-setmana"));
    const Entorn *e = vista.entorn();
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(14);

    auto *cap = new QVBoxLayout;
    cap->setSpacing(2);
    cap->addWidget(new TextKit(e, ::tr("Agenda de la setmana"), 22, QFont::DemiBold));
    m_subtitol = new TextKit(e, QString(), 14);
    m_subtitol->setObjectName(QStringLiteral("subtitol"));
    m_subtitol->setTo(TextKit::To::tenue);
    cap->addWidget(m_subtitol);
    v->addLayout(cap);

    m_barra = new PrimeraQueCap(12, 10);
    m_barra->setObjectName(QStringLiteral("barra"));
    // The tabs start without segments; refrescaCapcalera fills them, as their titles depend on the
    // record.
    m_pestanyes = new SelectorSegmentat(e, {}, vista.grup(), SelectorSegmentat::Mida::gran);
    m_pestanyes->setObjectName(QStringLiteral("pestanyes"));
    SetmanaView *pv = &vista;
    connect(m_pestanyes, &SelectorSegmentat::activat, this, [pv](const QString &g) { pv->triaGrup(g); });
    m_barra->afegeix(m_pestanyes);
    m_caixaXips = new QWidget;
    m_caixaXips->setObjectName(QStringLiteral("setmanes"));
    new FluxLayout(6, false, m_caixaXips);
    m_barra->afegeix(m_caixaXips);
    v->addWidget(m_barra);
    // Called once the box has its layout, which the function empties and fills. It is not part of
    // actualitza because the chips depend on the view's offset and not on the record.
    refrescaSetmanes();

    // The notices have a box of their own so that they can be emptied and hidden together without
    // touching the rest of the page.
    m_avisos = new QWidget;
    auto *fa = new QVBoxLayout(m_avisos);
    fa->setContentsMargins(0, 0, 0, 0);
    fa->setSpacing(14);
    v->addWidget(m_avisos);

    m_caixaDies = new QWidget;
    m_caixaDies->setObjectName(QStringLiteral("dies"));
    auto *fd = new QVBoxLayout(m_caixaDies);
    fd->setContentsMargins(0, 0, 0, 0);
    fd->setSpacing(0);
    v->addWidget(m_caixaDies);

    auto *ajuda = new QWidget;
    auto *fj = new QVBoxLayout(ajuda);
    fj->setContentsMargins(0, 0, 0, 0);
    fj->setSpacing(8);
    fj->addWidget(pistaLlarga(e,
        ::tr("Resultats: les empreses dels EUA de més de 50.000 milions de dòlars, i les teves siguin com "
             "siguin; la previsió és el benefici per acció (BPA) que esperen els analistes i el real, el que "
             "han presentat.")));
    fj->addWidget(pistaLlarga(e,
        ::tr("Dividends: la data ex-dividend és el primer dia que l'acció cotitza sense el dret a cobrar-lo; "
             "per cobrar-lo, cal tenir-la el dia hàbil d'abans. Imports bruts per acció: el mercat continu, "
             "les del S&P 500 i les teves (de les teves, l'últim que van pagar, una estimació).")));
    fj->addWidget(pistaLlarga(e,
        ::tr("Macro: les publicacions d'importància mitjana i alta, a l'hora de Madrid, amb la previsió, "
             "l'anterior i el valor publicat quan surt.")));
    // The open state is read from the view here and written back on each change below, so it
    // outlasts this widget.
    m_ajuda = new GrupPlegable(e, ::tr("Com es llegeix"), ajuda, vista.ajuda(), 8);
    m_ajuda->setObjectName(QStringLiteral("ajuda"));
    connect(m_ajuda, &GrupPlegable::obertCanviat, this, [pv](bool obert) { pv->setAjuda(obert); });
    v->addWidget(m_ajuda);

    auto *font = pistaLlarga(e,
        ::tr("Font") + QStringLiteral(": ")
            + ::tr(
                "Nasdaq (resultats, consens de Zacks, i dividends dels EUA) · TradingView i Yahoo (dividends "
                "del mercat continu) · Yahoo (les teves posicions) · ForexFactory i Nasdaq (macro)"));
    font->setObjectName(QStringLiteral("font"));
    v->addWidget(font);
    v->addStretch(1);

    // Last, because it fills the tabs, the notices and the days, which must all exist by now.
    actualitza(r);
}

bool ContingutSetmana::actualitza(const PantallaSetmana &r)
{
    // Stored first: both refreshes below read m_r and not the argument. The copy also lets a tab
    // redraw the days later without a new load.
    m_r = r;
    refrescaCapcalera();
    refrescaDies();
    return true;
}

void ContingutSetmana::refrescaCapcalera()
{
    const Entorn *e = m_vista.entorn();
    m_subtitol->setText(ReglesSetmana::subtitol(m_r));
    QList<SelectorSegmentat::Segment> segments;
    for (const auto &[clau, etiqueta] : ReglesSetmana::pestanyes())
        segments.append({ReglesSetmana::titolPestanya(clau, etiqueta, m_r), clau});
    // The tabs are set again only when a title or key differs, so a reload with the same titles
    // leaves them alone.
    if (segments != m_pestanyes->segments())
        m_pestanyes->setSegments(segments);

    buidaCapsaSetmana(m_avisos);
    // The widgets were just deleted, so the pointers are cleared before the tests below; a notice
    // that is not made again then reads as null.
    m_meus = nullptr;
    m_errorMacro = nullptr;
    if (m_r.meus > 0) {
        m_meus = new Pista(e, ::tr("%d de la teva cartera o de la llista de seguiment", m_r.meus));
        m_meus->setObjectName(QStringLiteral("meus"));
        m_avisos->layout()->addWidget(m_meus);
    }
    // The backend's own text stays out: the line says what is missing.
    if (m_r.errorMacro) {
        m_errorMacro = new TextKit(e, ::tr("El calendari econòmic no respon: la macro no hi és."), 14);
        m_errorMacro->setObjectName(QStringLiteral("error-macro"));
        m_errorMacro->setColor(EstilKit::taronja());
        m_errorMacro->setMultilinia(true);
        m_avisos->layout()->addWidget(m_errorMacro);
    }
    // Hidden when it has no notice, since an empty visible box would still cost the page one more
    // gap of 14.
    m_avisos->setVisible(m_meus || m_errorMacro);
}

void ContingutSetmana::refrescaSetmanes()
{
    const Entorn *e = m_vista.entorn();
    // Deleted late because this can run inside the click of one of these chips, by way of
    // triaSetmana.
    buidaCapsaSetmana(m_caixaXips, true);
    SetmanaView *pv = &m_vista;
    // The chips keep this value, so each leads to a fixed week: with an offset of 1 the outer ones
    // ask for 0 and 2, and the middle one, not marked, for 0. At the ends the rules leave out the
    // chip that would go too far.
    const qint64 s = m_vista.setmana();
    auto *layout = m_caixaXips->layout();
    if (ReglesSetmana::mostraAnterior(s)) {
        auto *x = new Xip(
            e, QStringLiteral("‹ ") + ::tr("Setmana passada"), false, [pv, s] { pv->triaSetmana(s - 1); });
        x->setObjectName(QStringLiteral("anterior"));
        layout->addWidget(x);
    }
    auto *ara = new Xip(e, ::tr("Aquesta setmana"), s == 0, [pv] { pv->triaSetmana(0); });
    ara->setObjectName(QStringLiteral("aquesta"));
    layout->addWidget(ara);
    if (ReglesSetmana::mostraSeguent(s)) {
        auto *x = new Xip(
            e, ::tr("La que ve") + QStringLiteral(" ›"), false, [pv, s] { pv->triaSetmana(s + 1); });
        x->setObjectName(QStringLiteral("seguent"));
        layout->addWidget(x);
    }
    // Tells the bar around it that the box may now need another width, as the number of chips can
    // change.
    m_caixaXips->updateGeometry();
}

TextKit *ContingutSetmana::meus() const
{
    // Defined here because turning a Pista into its base type needs the full class, which the
    // header only forward-declares.
    return m_meus;
}

QList<Xip *> ContingutSetmana::setmanes() const
{
    // Walks the layout and not the box's children: replaced chips remain children until their late
    // deletion, but have already left the layout.
    QList<Xip *> r;
    for (int i = 0; i < m_caixaXips->layout()->count(); ++i)
        if (auto *x = qobject_cast<Xip *>(m_caixaXips->layout()->itemAt(i)->widget()))
            r.append(x);
    return r;
}

void ContingutSetmana::refrescaDies()
{
    const Entorn *e = m_vista.entorn();
    {
        // Signals are blocked for this block only, so that setting the tab from code is not taken
        // for a press on it.
        const QSignalBlocker b(m_pestanyes);
        m_pestanyes->setTriat(m_vista.grup());
    }
    // Deleted at once, unlike the chips: titolsDies searches the children and would otherwise
    // still find the old titles.
    buidaCapsaSetmana(m_caixaDies);
    // The tables went with their blocks, so the old pointers must not stay in the list.
    m_taules.clear();
    // The cast relies on the constructor, which gives this box a QVBoxLayout.
    auto *v = static_cast<QVBoxLayout *>(m_caixaDies->layout());
    SetmanaView *pv = &m_vista;
    for (const DiaSetmana &d : std::as_const(m_r.dies)) {
        auto *bloc = new QWidget;
        bloc->setObjectName(QStringLiteral("dia-") + d.dia);
        auto *b = new QVBoxLayout(bloc);
        b->setContentsMargins(0, 0, 0, 0);
        b->setSpacing(0);
        auto *titol = new Seccio(e, ReglesSetmana::titolDia(d.dia, m_r.avui));
        titol->setObjectName(QStringLiteral("titol"));
        b->addWidget(titol);
        const QList<FetSetmana> fets = PantallaSetmana::fets(d, m_vista.grup());
        if (fets.isEmpty()) {
            auto *p = new Pista(e, ::tr("Res d'això aquest dia."));
            p->setObjectName(QStringLiteral("pista"));
            b->addWidget(p);
            // A null keeps the list in step with the days: with facts on the first and third of
            // three days it holds table, null, table.
            m_taules.append(nullptr);
        } else {
            // Facts carry no key of their own: rows are known by position.
            const auto files = numerats(fets);
            auto *t = new TaulaSimple(e);
            t->setObjectName(QStringLiteral("taula"));
            t->setAlCompletAlContingut(true);
            t->setPadVertical(7);
            t->setColumnes(ReglesSetmana::columnes());
            // The functions given to the table hold their own copy of the rows, so they do not
            // depend on m_r, which the next record overwrites.
            t->setFiles(files.size(),
                [files](qsizetype i, int col) { return SetmanaView::cela(files.at(i).valor, col); });
            t->setValor(
                [files](qsizetype i, int col) { return ReglesSetmana::valorOrdre(files.at(i).valor, col); });
            t->setAlClicar([pv, files](qsizetype i) {
                // An index outside the rows is ignored, so a click that meets no row opens
                // nothing.
                if (i >= 0 && i < files.size())
                    pv->obre(files.at(i).valor);
            });
            b->addWidget(new PanellArrodonit(e, t, QMargins(14, 10, 14, 10)));
            m_taules.append(t);
        }
        v->addWidget(bloc);
    }
}

QStringList ContingutSetmana::titolsDies() const
{
    QStringList r;
    // Finds the titles by the object name set in refrescaDies; renaming them there would leave
    // this list empty. They come in the order of the days, as the blocks were added.
    for (Seccio *s : m_caixaDies->findChildren<Seccio *>(QStringLiteral("titol")))
        r.append(s->text());
    return r;
}

#include "moc_SetmanaView.cpp"
