/*
 * Builds the markets overview (reference cards, world indices by region, lists from the S&P 500)
 * and the dialog with the components of one index. In both, a PantallaBase loader fetches a record
 * and hands it to a function that builds the widgets for it. While building, contingut puts one
 * redraw function per card or tile into m_vius; when the live feed m_directe reports ticks, enTics
 * runs them, so prices change without a rebuild. The S&P 500 lists are not in m_vius and keep the
 * record's values. Clicks pass through BotoRessalt to the navigation object or to the dialog.
 */
#include "Pantalles/Mercats/MercatsView.h"

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/Blocs.h"
#include "Kit/Disposicions.h"
#include "Kit/FormatsKit.h"
#include "Kit/GraellaAdaptable.h"
#include "Kit/GraficBarres.h"
#include "Kit/PaletaWidgets.h"
#include "Kit/TaulaParam.h"
#include "Kit/TextPintat.h"
#include "Kit/Xips.h"
#include "Mercats/ColorsMapa.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The components sheet's first column, and the room the table leaves on
// each side of a cell's text (with some to spare).
constexpr int ampleValor = 260;
constexpr double margeValor = 16;

constexpr double refrescMercats = 120;

// A missing change and a change of exactly 0 both fall through to the normal ink; only a strictly
// positive or negative value gets a colour.
QColor colorCanvi(std::optional<double> c, const Paleta &p)
{
    if (c && *c > 0)
        return Color::puja();
    if (c && *c < 0)
        return Color::baixa();
    return p.tinta;
}

// The text lets mouse events through to the widget beneath it, so pressing on a card's price or a
// row's name presses the BotoRessalt that holds it.
TextKit *text(const Entorn *e, const QString &t, double punts, QFont::Weight pes = QFont::Normal)
{
    auto *x = new TextKit(e, t, punts, pes);
    x->setAttribute(Qt::WA_TransparentForMouseEvents);
    return x;
}

// The price and change a quote shows: its live tick's when there is one.
std::pair<std::optional<double>, std::optional<double>> mostrat(const CotitzacioMercat &q, const Tic *t)
{
    // Price and change come from the same source as a pair: with a tick, the record's change is
    // not used to fill in for the tick's.
    if (t)
        return {t->preu, t->canvi};
    return {q.preu, q.canvi};
}

} // namespace

// ---- highlight surface ----

BotoRessalt::BotoRessalt(const Entorn *entorn, bool fila, std::function<void()> accio, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_fila(fila)
    , m_accio(std::move(accio))
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

// Redraw functions call this on every round of ticks, so an unchanged colour returns early and
// costs no repaint. An invalid colour means no background, as paintEvent checks.
void BotoRessalt::setFons(const QColor &fons)
{
    if (fons == m_fons)
        return;
    m_fons = fons;
    update();
}

// The action may be empty, and calling an empty std::function would throw.
void BotoRessalt::clica()
{
    if (m_accio)
        m_accio();
}

void BotoRessalt::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The opacity is set before anything is drawn, so it dims the background and the highlight
    // alike. The texts are child widgets that paint themselves and keep their full strength.
    if (m_premut)
        p.setOpacity(0.8);
    const double r = m_fila ? 8 : 10;
    QPainterPath forma;
    // The shape is inset by 1 because the 2 wide outline is centred on it. In a widget 150 wide
    // the path runs from 1 to 149 and the stroke covers 0 to 2 and 148 to 150, so the widget's
    // edge does not cut it.
    forma.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), r, r);
    if (m_fons.isValid())
        p.fillPath(forma, m_fons);
    // Hover looks different by kind: a row gets a faint tint over its background, while a card or
    // tile gets an outline, which leaves its fill colour as it was.
    if (m_fila && m_sobre)
        p.fillPath(forma, EstilKit::ambOpacitat(paleta().tenue, 0.12));
    if (!m_fila && m_sobre)
        p.strokePath(forma, QPen(EstilKit::ambOpacitat(paleta().tinta, 0.85), 2));
}

void BotoRessalt::enterEvent(QEnterEvent *e)
{
    WidgetKit::enterEvent(e);
    m_sobre = true;
    update();
}

// Leaving also drops a press in progress: a later release finds m_premut false and does not click.
void BotoRessalt::leaveEvent(QEvent *e)
{
    WidgetKit::leaveEvent(e);
    m_sobre = false;
    m_premut = false;
    update();
}

void BotoRessalt::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        m_premut = true;
        update();
    }
}

void BotoRessalt::mouseReleaseEvent(QMouseEvent *e)
{
    // The pressed state is read, cleared and scheduled for repaint before the action runs, and
    // clica is the last call. A click needs a left press that began here and a left release inside
    // the rectangle, so dragging out before letting go cancels it. Releasing another button
    // meanwhile also ends the press.
    const bool era = m_premut;
    m_premut = false;
    update();
    if (era && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        clica();
}

// ---- components sheet ----

ComponentsView::ComponentsView(
    QuorvelAPI &api, const QString &index, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent)
    : QDialog(parent)
    , m_navegacio(&navegacio)
{
    setObjectName(QStringLiteral("components"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(760, 560);
    segueixPaleta(this, entorn);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(18, 16, 18, 16);
    // The functions given to the loader run after this constructor has returned, so they hold a
    // pointer to the API and their own copy of the index. The API object must therefore outlive
    // the dialog.
    QuorvelAPI *a = &api;
    m_carregador = new PantallaBase<PantallaComponents>(
        [a, index](CauPantalles::Politica politica) {
            return a->carregaPantalla<PantallaComponents>(
                QStringLiteral("components"), {{QStringLiteral("i"), index}}, politica);
        },
        PantallaBase<PantallaComponents>::cada(std::nullopt),
        [this, entorn, a](const PantallaComponents &r, std::function<void()>) -> QWidget * {
            // obreFila receives only a row number, so the list behind the table is kept here and
            // replaced with each record. It must have the same order as the files passed to
            // setFiles below.
            m_files = r.files;
            auto *w = new QWidget;
            auto *v = new QVBoxLayout(w);
            v->setContentsMargins(0, 0, 0, 0);
            v->setSpacing(8);
            auto *cap = new QHBoxLayout;
            cap->addWidget(new TextKit(entorn, r.nom, 22, QFont::DemiBold));
            auto *recompte = new Pista(
                entorn, ::tr("%@ pugen · %@ baixen", QString::number(r.puja), QString::number(r.baixa)));
            cap->addWidget(recompte);
            cap->addStretch(1);
            auto *tanca = new QPushButton(::tr("Tanca"));
            tanca->setObjectName(QStringLiteral("tanca"));
            // Push buttons in a QDialog are auto-default unless told otherwise, so Enter pressed
            // elsewhere in the sheet could click this one and close it.
            tanca->setAutoDefault(false);
            connect(tanca, &QPushButton::clicked, this, &QDialog::reject);
            cap->addWidget(tanca);
            v->addLayout(cap);
            const bool sp500 = r.index == QLatin1String("sp500");
            auto *t = new TaulaParam(entorn, a, QStringLiteral("components-") + r.index);
            t->setObjectName(QStringLiteral("taula"));
            // The position in this list is the column number used by the functions below, by
            // setAgrupables (1, the sector) and by setSuma (5, the weight). The three columns
            // added for sp500 must stay at the end as 4, 5 and 6; inserting or moving one means
            // changing all those places.
            QList<Columna> cols{
                {::tr("Valor#titol"), ampleValor, Alineacio::inici, false, QStringLiteral("valor")},
                {::tr("Sector"), 180, Alineacio::inici, false, QStringLiteral("sector")},
                {::tr("Preu"), 90, Alineacio::inici, true, QStringLiteral("preu")},
                {::tr("Dia"), 70, Alineacio::inici, true, QStringLiteral("dia")}};
            if (sp500)
                cols << Columna{::tr("Capitalització"), 110, Alineacio::inici, true, QStringLiteral("cap")}
                     << Columna{::tr("Pes"), 70, Alineacio::inici, true, QStringLiteral("pes")}
                     << Columna{::tr("Aporta"), 70, Alineacio::inici, true, QStringLiteral("aporta")};
            t->setColumnes(cols);
            const QList<ValorMercat> files = r.files;
            // A long name gives way to the ticker: it is cut to what the
            // column leaves beside it, and shown whole on hover.
            const QFontMetricsF fTiquer(EstilKit::lletra(entorn, 13, QFont::Bold));
            const QFontMetricsF fNom(EstilKit::lletra(entorn, 13));
            // The first function gives a cell's raw value, the second one string for the whole row
            // (ticker, name and sector), and the third the formatted cell. Each captures its own
            // copy of the list, because r is a reference and the table calls them after this
            // builder has returned. QList shares its data between copies, so the elements are not
            // duplicated.
            t->setFiles(
                files.size(),
                [files](qsizetype f, int col) {
                    const ValorMercat &x = files.at(f);
                    switch (col) {
                    case 0:
                        return ValorCela::text(x.ticker);
                    case 1:
                        return ValorCela::text(x.sector.value_or(QString()));
                    case 2:
                        return ValorCela::numero(x.preu);
                    case 3:
                        return ValorCela::numero(x.canvi);
                    case 4:
                        return ValorCela::numero(x.cap);
                    case 5:
                        return ValorCela::numero(x.pes);
                    default:
                        return ValorCela::numero(x.aporta());
                    }
                },
                [files](qsizetype f) {
                    const ValorMercat &x = files.at(f);
                    return x.ticker + QLatin1Char(' ') + x.nom + QLatin1Char(' ')
                        + x.sector.value_or(QString());
                },
                [files, fTiquer, fNom](qsizetype f, int col) {
                    const ValorMercat &x = files.at(f);
                    Cela c;
                    switch (col) {
                    case 0: {
                        c.text = x.ticker;
                        c.pes = QFont::Bold;
                        // Both margins, the ticker and two spaces are taken off the column. With a
                        // ticker 40 wide and spaces 8 wide, 260 - 32 - 40 - 8 leaves 180 for the
                        // name. A very wide ticker would make this negative, hence the clamp to 0
                        // before eliding.
                        const double lloc = ampleValor - 2 * margeValor - fTiquer.horizontalAdvance(x.ticker)
                            - fNom.horizontalAdvance(QStringLiteral("  "));
                        c.nota = QStringLiteral("  ")
                            + fNom.elidedText(x.nom, Qt::ElideRight, std::max(0.0, lloc));
                        c.ajuda = x.nom;
                        break;
                    }
                    case 1:
                        c.text = x.sector.value_or(QString());
                        c.tenue = true;
                        break;
                    case 2:
                        c.text = formataFix(x.preu, 2);
                        break;
                    case 3:
                        c.text = formataPct(x.canvi, 1, true, QLocale());
                        // A missing change counts as 0 here, so the cell gets no direction even
                        // though its text comes from the empty value.
                        c.signe = x.canvi.value_or(0);
                        break;
                    case 4:
                        // The value is shown in millions without decimals: 3.2e9 is divided to
                        // 3200 and followed by M. A missing one shows a dash, with no unit after
                        // it.
                        c.text = x.cap ? formataFix(*x.cap / 1e6, 0) + QStringLiteral(" M")
                                       : QStringLiteral("—");
                        break;
                    case 5:
                        c.text = x.pes ? formataFix(x.pes, 2) + QStringLiteral(" %") : QStringLiteral("—");
                        break;
                    default:
                        c.text = formataFix(x.aporta(), 3);
                        // The contribution can be missing; the sign is then left as Cela sets it
                        // up, and the optional is not dereferenced.
                        if (x.aporta())
                            c.signe = *x.aporta();
                        break;
                    }
                    return c;
                });
            t->setAgrupables({1});
            // Column 5 exists only in the sp500 table, so other indices must not ask for a sum
            // over it.
            t->setSuma(sp500 ? std::optional<int>(5) : std::nullopt);
            t->setAlClicar([this](qsizetype f) { obreFila(f); });
            v->addWidget(t, 1);
            return w;
        },
        &navegacio, this);
    c->addWidget(m_carregador);
}

// Looks the table up by its object name among the content built by the loader, so the result is
// null until a record has been shown. Call it again when needed instead of keeping the pointer,
// since the table belongs to that content.
TaulaParam *ComponentsView::taula() const
{
    return findChild<TaulaParam *>(QStringLiteral("taula"));
}

void ComponentsView::obreFila(qsizetype fila)
{
    // The row number indexes m_files directly, so one outside the current list is ignored and the
    // sheet stays open.
    if (fila < 0 || fila >= m_files.size())
        return;
    if (m_navegacio) {
        m_navegacio->setValorObert(m_files.at(fila).ticker.toUpper());
        m_navegacio->setRutaWeb(std::nullopt);
    }
    // The sheet closes after the navigation has been set, and it closes even if the navigation
    // object is already gone.
    reject();
}

// ---- the overview ----

MercatsView::MercatsView(
    QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent, ConfigDirecte config)
    : QWidget(parent)
    , m_api(api)
    , m_navegacio(&navegacio)
    , m_entorn(entorn)
    , m_directe(std::move(config))
{
    setObjectName(QStringLiteral("mercats"));
    segueixPaleta(this, entorn);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    QuorvelAPI *a = &api;
    m_carregador = new PantallaBase<PantallaMercats>(
        [a](CauPantalles::Politica politica) {
            return a->carregaPantalla<PantallaMercats>(QStringLiteral("mercats"), {}, politica);
        },
        PantallaBase<PantallaMercats>::cada(refrescMercats),
        [this](const PantallaMercats &r, std::function<void()>) { return contingut(r); }, &navegacio, this);
    // Each loaded record hands its symbols to the live feed again, so the set followed matches the
    // cards and tiles on screen.
    m_carregador->alCarregarDades = [this](const PantallaMercats &r) {
        m_directe.segueix(parells(r), FontDirecte::yahoo, {}, HorariDirecte::mixt);
    };
    m_carregador->pausaAmbLaPantalla(this, [this] { m_directe.atura(); }, {});
    c->addWidget(m_carregador);
    connect(&m_directe, &DirecteVM::ticsCanviat, this, &MercatsView::enTics);
}

MercatsView::~MercatsView()
{
    // The loader goes first, while m_directe and m_vius still exist. Left to the QWidget
    // destructor, it would be deleted as a child after this class's members were destroyed, and
    // its content and callbacks use them.
    delete m_carregador;
    m_carregador = nullptr;
    m_directe.atura();
}

// Maps each symbol to itself. A symbol that is both a reference and a regional index gives a
// single entry here, while m_vius keeps one function for each widget, so both widgets are updated
// from the same tick.
QHash<QString, QString> MercatsView::parells(const PantallaMercats &r)
{
    QHash<QString, QString> p;
    for (const CotitzacioMercat &q : r.referencies)
        p.insert(q.simbol, q.simbol);
    for (const RegioMercats &g : r.regions)
        for (const CotitzacioMercat &q : g.files)
            p.insert(q.simbol, q.simbol);
    return p;
}

// Every registered function runs on each round, including those whose symbol has no tick: they get
// null and fall back to the record's price. The pointer refers to the feed's own table and is
// meant for the duration of the call; the redraw functions copy what they need and do not keep it.
void MercatsView::enTics()
{
    for (const auto &[simbol, redibuixa] : m_vius) {
        const auto it = m_directe.tics().constFind(simbol);
        redibuixa(it == m_directe.tics().constEnd() ? nullptr : &*it);
    }
}

void MercatsView::obreIndex(const QString &index)
{
    m_indexObert = index;
    if (m_components)
        m_components->deleteLater();
    if (!m_navegacio)
        return;
    m_components = new ComponentsView(m_api, index, *m_navegacio, m_entorn, this);
    m_components->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, without waiting for the sheet, so m_indexObert is cleared from the
    // finished signal. The sheet deletes itself when closed.
    connect(m_components, &QDialog::finished, this, [this] { m_indexObert.reset(); });
    m_components->resize(900, 640);
    m_components->open();
}

void MercatsView::obreTerminal(const QString &simbol)
{
    if (m_navegacio)
        m_navegacio->obreTerminal(simbol);
}

void MercatsView::obreValor(const QString &ticker)
{
    if (!m_navegacio)
        return;
    m_navegacio->setValorObert(ticker.toUpper());
    m_navegacio->setRutaWeb(std::nullopt);
}

// The sector is stored before the selection moves to the map, so it is already in place when that
// screen is selected.
void MercatsView::obreSector(const QString &sector)
{
    if (!m_navegacio)
        return;
    m_navegacio->setMapaSector(sector);
    m_navegacio->buida();
    m_navegacio->setSeleccio(QStringLiteral("mapa"));
}

QWidget *MercatsView::contingut(const PantallaMercats &r)
{
    // Redraw functions of the previous content are dropped before new ones are added; otherwise
    // enTics would go on calling them and the list would grow with every record.
    m_vius.clear();
    const Entorn *e = m_entorn;
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(18, 14, 18, 18);
    v->setSpacing(0);

    // Header.
    auto *cap = new QHBoxLayout;
    cap->setSpacing(10);
    cap->addWidget(new TextKit(e, ::tr("Mercats d'avui"), 22, QFont::DemiBold));
    auto *sub = new Pista(e, ::tr("Els índexs del món, el que es mou al S&P 500 i les referències del dia."));
    sub->setMultilinia(true);
    cap->addWidget(sub, 1);
    auto *retol = new QWidget;
    auto *rl = new QHBoxLayout(retol);
    rl->setContentsMargins(0, 0, 0, 0);
    cap->addWidget(retol);
    v->addLayout(cap);
    const auto posaRetol = [this, retol, e] {
        // The label is replaced, not updated, whenever the feed's state or ticks change. On the
        // first call there is none to find, and deleting null does nothing. The connections below
        // use retol as their context, so they end when this content is destroyed.
        delete retol->findChild<RetolDirecte *>();
        retol->layout()->addWidget(new RetolDirecte(
            e, m_directe.estat(), ::tr("valors"), m_directe.horari(), int(m_directe.tics().size())));
    };
    posaRetol();
    QPointer<QWidget> retolViu(retol);
    connect(&m_directe, &DirecteVM::estatCanviat, retol, posaRetol);
    connect(&m_directe, &DirecteVM::ticsCanviat, retol, posaRetol);

    // Reference cards.
    v->addSpacing(14);
    auto *refs = new QWidget;
    auto *gr = new GraellaAdaptable(150, 10, 10, Qt::AlignLeft | Qt::AlignTop, refs);
    gr->setContentsMargins(0, 0, 0, 0);
    for (const CotitzacioMercat &q : r.referencies) {
        auto *card = new BotoRessalt(e, false, [this, s = q.simbol] { obreTerminal(s); });
        card->setObjectName(QStringLiteral("ref-") + q.simbol);
        card->setFons(Entorn::paletaDe(e).panell);
        card->setToolTip(::tr(q.nom));
        auto *cl = new QVBoxLayout(card);
        cl->setContentsMargins(12, 12, 12, 12);
        cl->setSpacing(2);
        auto *nom = text(e, ::tr(q.nom), 14);
        nom->setTo(TextKit::To::tenue);
        cl->addWidget(nom);
        if (q.vell.value_or(false))
            cl->addWidget(new Etiqueta(e, ::tr("preu vell"), true), 0, Qt::AlignLeft);
        auto *preu = text(e, QString(), 28, QFont::DemiBold);
        preu->setMinim(0.6);
        cl->addWidget(preu);
        auto *canvi = text(e, QString(), 16, QFont::DemiBold);
        canvi->setTo(TextKit::To::propi);
        cl->addWidget(canvi);
        Espurna *esp = nullptr;
        // A sparkline needs at least three points. With fewer, esp stays null and the redraw
        // function skips it.
        if (q.punts && q.punts->size() > 2) {
            cl->addSpacing(6);
            esp = new Espurna(
                e, *q.punts, q.canvi ? std::optional<bool>(*q.canvi >= 0) : std::nullopt, 120, 34);
            esp->setObjectName(QStringLiteral("espurna"));
            esp->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            esp->setAttribute(Qt::WA_TransparentForMouseEvents);
            cl->addWidget(esp);
        }
        // The sparkline takes the colour of the change the card shows, the
        // live one once ticks arrive.
        const auto redibuixa = [q, preu = QPointer<TextKit>(preu), canvi = QPointer<TextKit>(canvi),
                                   esp = QPointer<Espurna>(esp), e](const Tic *t) {
            // The function can still be in m_vius after the card has been destroyed, until the
            // next contingut clears the list. The QPointers turn null in that case and the call
            // does nothing.
            if (!preu || !canvi)
                return;
            const auto [p, c] = mostrat(q, t);
            preu->setText(formataFix(p, 2));
            canvi->setText(formataPct(c, 1, true, QLocale()));
            canvi->setColor(colorCanvi(c, Entorn::paletaDe(e)));
            // Only the colour follows the tick; the points remain the record's. If the record says
            // -0.4 and a tick says +0.2, the same line switches from falling to rising.
            if (esp)
                esp->setPuja(c ? std::optional<bool>(*c >= 0) : std::nullopt);
        };
        // The price and change texts were created empty. This first call without a tick fills them
        // from the record, and the registration that follows lets later ticks overwrite them.
        redibuixa(nullptr);
        m_vius.append({q.simbol, redibuixa});
        gr->addWidget(card);
    }
    v->addWidget(refs);

    // World indices.
    for (const RegioMercats &g : r.regions) {
        v->addWidget(new Seccio(e, ::tr(g.regio)));
        auto *graella = new QWidget;
        auto *gl = new GraellaAdaptable(150, 8, 8, Qt::AlignLeft | Qt::AlignTop, graella);
        gl->setContentsMargins(0, 0, 0, 0);
        for (const CotitzacioMercat &q : g.files) {
            // An empty index counts as none. Only a tile with an index opens the components sheet,
            // and only then is the optional dereferenced; the others open their symbol in the
            // terminal.
            const bool ambIndex = q.index && !q.index->isEmpty();
            auto *tile = new BotoRessalt(e, false, [this, q, ambIndex] {
                if (ambIndex)
                    obreIndex(*q.index);
                else
                    obreTerminal(q.simbol);
            });
            tile->setObjectName(QStringLiteral("index-") + q.simbol);
            auto *tl = new QVBoxLayout(tile);
            tl->setContentsMargins(12, 10, 12, 10);
            tl->setSpacing(2);
            auto *fila = new QHBoxLayout;
            fila->setSpacing(6);
            if (q.bandera && !q.bandera->isEmpty()) {
                auto *l = new Logo(e, *q.bandera, QString(), 16);
                l->setAttribute(Qt::WA_TransparentForMouseEvents);
                fila->addWidget(l);
            }
            // The tile's texts are painted twice, over a shadow, while the
            // tile is in the colour of its change.
            const auto textRajola = [e](const QString &t, double punts, QFont::Weight pes, bool xifres) {
                auto *x = new TextPintat(e, t, punts, pes);
                x->setXifres(xifres);
                x->setAttribute(Qt::WA_TransparentForMouseEvents);
                return x;
            };
            auto *nom = textRajola(::tr(q.nom), 16, QFont::DemiBold, false);
            fila->addWidget(nom, 1);
            tl->addLayout(fila);
            auto *preu = textRajola(QString(), 14, QFont::Normal, true);
            tl->addWidget(preu);
            auto *canvi = textRajola(QString(), 20, QFont::Bold, true);
            tl->addWidget(canvi);
            TextPintat *vell = nullptr;
            if (q.vell.value_or(false)) {
                vell = textRajola(::tr("preu vell"), 13, QFont::Normal, false);
                tl->addWidget(vell);
            }
            const auto redibuixa
                = [q, e, tile = QPointer<BotoRessalt>(tile), nom, preu, canvi, vell](const Tic *t) {
                      // Checking the tile is enough for the plain pointers too: the texts are its
                      // children and are destroyed with it. vell is null unless the quote is
                      // marked as old.
                      if (!tile)
                          return;
                      const auto [p, c] = mostrat(q, t);
                      // Only a missing change is neutral here. A change of 0 still takes its
                      // background from colorMapa and white text, unlike colorCanvi, which gives 0
                      // the normal ink.
                      const bool neutre = !c;
                      const Paleta &pal = Entorn::paletaDe(e);
                      if (neutre) {
                          tile->setFons(EstilKit::ambOpacitat(pal.tenue, 0.2));
                      } else {
                          const RGB k = colorMapa(c, 3);
                          tile->setFons(QColor(k.r, k.g, k.b));
                      }
                      const QColor tinta = neutre ? pal.tinta : QColor(Qt::white);
                      const QColor ombra = neutre ? QColor() : QColor(0, 0, 0, 90);
                      const QString tp = formataFix(p, 2);
                      const QString tc = formataPct(c, 1, true, QLocale());
                      for (TextPintat *x : {nom, preu, canvi, vell})
                          if (x)
                              x->setOmbra(ombra);
                      nom->setColor(tinta);
                      preu->setColor(EstilKit::ambOpacitat(tinta, 0.92));
                      preu->setText(tp);
                      canvi->setColor(tinta);
                      canvi->setText(tc);
                      if (vell)
                          vell->setColor(EstilKit::ambOpacitat(tinta, 0.85));
                      // The tooltip is rebuilt from the same strings as the tile, so it follows
                      // the ticks as well.
                      tile->setToolTip(::tr(q.nom) + QStringLiteral(" · ") + tp + QStringLiteral(" · ") + tc);
                  };
            redibuixa(nullptr);
            m_vius.append({q.simbol, redibuixa});
            gl->addWidget(tile);
        }
        v->addWidget(graella);
    }

    // The S&P 500 from inside.
    auto *sp = new QHBoxLayout;
    sp->setSpacing(10);
    sp->addWidget(new Seccio(e, ::tr("S&P 500 per dins")), 0, Qt::AlignBottom);
    auto *tots = new QPushButton(::tr("tots els valors") + QStringLiteral(" →"));
    tots->setObjectName(QStringLiteral("totsElsValors"));
    tots->setFlat(true);
    tots->setCursor(Qt::PointingHandCursor);
    tots->setFont(EstilKit::lletra(e, 14));
    tots->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; padding-bottom: 6px; }")
                            .arg(EstilKit::accent().name()));
    connect(tots, &QPushButton::clicked, this, [this] { obreIndex(QStringLiteral("sp500")); });
    sp->addWidget(tots, 0, Qt::AlignBottom);
    sp->addStretch(1);
    v->addLayout(sp);

    // Without sectors the whole block is replaced by a notice, and the lists of rises, falls and
    // largest values are not shown even if the record has them.
    if (r.sectors.isEmpty()) {
        v->addWidget(new Pista(e,
            ::tr("La foto del S&P 500 encara s'està llegint (uns 35 segons). Torna-hi d'aquí a un moment.")));
    } else {
        auto *bloc = new QWidget;
        auto *bl = new GraellaAdaptable(340, 28, 18, Qt::AlignLeft | Qt::AlignTop, bloc);
        bl->setContentsMargins(0, 0, 0, 0);
        // The largest absolute change in a list, used as the scale of its bars. Changes of +1.2,
        // -3.4 and a missing one give 3.4; a list with none gives 0. Each list has its own scale,
        // so bars compare within a list but not between two lists.
        const auto maxim = [](const auto &llista) {
            double m = 0;
            for (const auto &x : llista)
                if (x.canvi)
                    m = std::max(m, std::abs(*x.canvi));
            return m;
        };
        // Every row of a list splits its width the same way, whatever its
        // name and value: a longer name never takes width from its bar, so
        // that bar lengths compare across rows.
        const auto filaBarra = [e](BotoRessalt *b, QList<QWidget *> nom, BarraProporcional *barra,
                                   QList<QWidget *> valor, int ampleValor) {
            auto *h = new QHBoxLayout(b);
            h->setContentsMargins(8, 6, 8, 6);
            h->setSpacing(10);
            auto *caixaNom = new QWidget;
            caixaNom->setAttribute(Qt::WA_TransparentForMouseEvents);
            // With its size hint ignored, the name box gets its width from the stretch alone. In a
            // row 500 wide, with 16 of margins, 20 of spacing and a value column of 134, the
            // remaining 330 is split 3 to 2: about 198 for the name and 132 for the bar.
            caixaNom->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            auto *n = new QHBoxLayout(caixaNom);
            n->setContentsMargins(0, 0, 0, 0);
            n->setSpacing(0);
            // The bold part keeps its text while it fits; the muted part
            // takes what is left.
            for (qsizetype k = 0; k < nom.size(); ++k) {
                nom[k]->setSizePolicy(
                    k == 0 ? QSizePolicy::Preferred : QSizePolicy::Ignored, QSizePolicy::Preferred);
                n->addWidget(nom[k], k == 0 ? 0 : 1);
            }
            h->addWidget(caixaNom, 3);
            barra->setMinimumWidth(56);
            barra->setSizePolicy(QSizePolicy::Ignored, barra->sizePolicy().verticalPolicy());
            h->addWidget(barra, 2);
            auto *vc = new QWidget;
            vc->setAttribute(Qt::WA_TransparentForMouseEvents);
            // The column's width, or the texts' own when this face is wider;
            // the list gives all its rows the widest (amplaValors).
            vc->setMinimumWidth(ampleValor);
            vc->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
            auto *vl = new QHBoxLayout(vc);
            vl->setContentsMargins(0, 0, 0, 0);
            vl->setSpacing(0);
            vl->addStretch(1);
            for (QWidget *x : valor) {
                x->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
                vl->addWidget(x);
            }
            h->addWidget(vc);
            Q_UNUSED(e);
            // The value column is returned so that the caller can collect those of the whole list
            // for amplaValors.
            return vc;
        };
        // Has to run once all rows of the list exist, since the width depends on every one of
        // them. Hints of 118, 131 and 124 fix all three columns at 131, which makes the bars start
        // and end at the same place in each row.
        const auto amplaValors = [](const QList<QWidget *> &columnes) {
            int w = 0;
            for (QWidget *c : columnes)
                w = std::max(w, c->sizeHint().width());
            for (QWidget *c : columnes)
                c->setFixedWidth(w);
        };
        // Captures by reference because it is only called before contingut returns. The click
        // handlers inside it live longer, so each copies its ticker.
        const auto llistaValors = [&](const QString &titol, const QList<ValorMercat> &files) {
            auto *col = new QWidget;
            auto *cl = new QVBoxLayout(col);
            cl->setContentsMargins(0, 0, 0, 0);
            cl->setSpacing(0);
            auto *t = new TextKit(e, titol, 16, QFont::DemiBold);
            cl->addWidget(t);
            cl->addSpacing(4);
            const double m = maxim(files);
            QList<QWidget *> valors;
            for (const ValorMercat &x : files) {
                auto *b = new BotoRessalt(e, true, [this, tk = x.ticker] { obreValor(tk); });
                b->setObjectName(QStringLiteral("valor-") + x.ticker);
                b->setToolTip(x.ticker + QStringLiteral(" · ") + x.nom);
                auto *tk = text(e, x.ticker, 16, QFont::Bold);
                auto *nom = text(e, QStringLiteral("  ") + x.nom, 16);
                nom->setTo(TextKit::To::tenue);
                auto *pct = text(e, formataPct(x.canvi, 1, true, QLocale()), 16, QFont::Bold);
                pct->setColor(colorCanvi(x.canvi, Entorn::paletaDe(e)));
                auto *preu = text(e, QStringLiteral("  ") + formataFix(x.preu, 2), 16);
                preu->setTo(TextKit::To::tenue);
                valors << filaBarra(
                    b, {tk, nom}, new BarraProporcional(e, x.canvi, m, false), {pct, preu}, 140);
                cl->addWidget(b);
            }
            amplaValors(valors);
            bl->addWidget(col);
        };
        llistaValors(::tr("El que més puja"), r.puja);
        llistaValors(::tr("El que més baixa"), r.baixa);
        llistaValors(::tr("Les més grosses"), r.grosses);
        auto *col = new QWidget;
        auto *cl = new QVBoxLayout(col);
        cl->setContentsMargins(0, 0, 0, 0);
        cl->setSpacing(0);
        cl->addWidget(new TextKit(e, ::tr("Sectors"), 16, QFont::DemiBold));
        cl->addSpacing(4);
        const double m = maxim(r.sectors);
        QList<QWidget *> valors;
        for (const SectorMercat &s : r.sectors) {
            const QString nom = s.nomMostrat();
            // The click passes the sector's own key, not the displayed name from nomMostrat, which
            // is used only for the label and the tooltip.
            auto *b = new BotoRessalt(e, true, [this, k = s.sector] { obreSector(k); });
            b->setObjectName(QStringLiteral("sector-") + s.sector);
            b->setToolTip(::tr("Mapa del S&P 500") + QStringLiteral(" · ") + nom);
            auto *n = text(e, nom, 16, QFont::Bold);
            auto *q = text(e, QStringLiteral("  ") + textValorsSector(s.n), 16);
            q->setTo(TextKit::To::tenue);
            auto *pct = text(e, formataPct(s.canvi, 1, true, QLocale()), 16, QFont::Bold);
            pct->setColor(colorCanvi(s.canvi, Entorn::paletaDe(e)));
            valors << filaBarra(b, {n, q}, new BarraProporcional(e, s.canvi, m, true), {pct}, 64);
            cl->addWidget(b);
        }
        amplaValors(valors);
        bl->addWidget(col);
        v->addWidget(bloc);
    }
    v->addSpacing(14);
    v->addWidget(new Pista(e, ::tr("Preus diferits. Sectors: variació ponderada per capitalització.")));
    v->addStretch(1);
    Q_UNUSED(retolViu);
    // Live prices already here (a record shown again) show at once.
    QMetaObject::invokeMethod(this, &MercatsView::enTics, Qt::QueuedConnection);
    // The queued enTics runs only when control is back in the event loop, after the caller has
    // received this widget. Until then the cards and tiles show the record's values.
    return w;
}

#include "moc_MercatsView.cpp"
