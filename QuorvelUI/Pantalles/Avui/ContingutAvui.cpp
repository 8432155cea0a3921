/*
 * Draws one today record and keeps it current without rebuilding the page. construeix() lays out
 * the blocks once; actualitza() takes a newer record, refuses it if the set of blocks would
 * differ, and otherwise replaces only the parts whose data changed. m_p holds the record as
 * loaded, and repricia() derives the shown figures from it and the current ticks, so ticks never
 * pile up on earlier ticks. Some blocks are left out for some records, which is why the updating
 * methods test their pointers first.
 */
#include "Pantalles/Avui/ContingutAvui.h"

#include "Avui/ReglesAvui.h"
#include "Closca/NavegacioClosa.h"
#include "Directe/RecalculCartera.h"
#include "Fonaments/Idioma.h"
#include "Kit/Blocs.h"
#include "Kit/Disposicions.h"
#include "Kit/FormatsKit.h"
#include "Kit/GraellaAdaptable.h"
#include "Kit/LletraXifres.h"
#include "Kit/PaletaWidgets.h"
#include "Kit/Xips.h"
#include "Pantalles/Avui/AvuiView.h"
#include "Pantalles/Avui/Frescor.h"
#include "Pantalles/Avui/MapaCartera.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// A sign that is neither positive nor negative gives an invalid QColor, the same value repricia()
// passes for the uncoloured total.
QColor colorDeSigne(std::optional<double> x)
{
    const int s = ReglesAvui::signe(x);
    return s > 0 ? Color::puja() : s < 0 ? Color::baixa() : QColor();
}

// Plain text format shows names and titles from the record literally, even if they contain markup.
// An invalid colour leaves the label's inherited palette alone.
QLabel *text(const QString &t, const QFont &f, const QColor &c, QWidget *pare)
{
    auto *l = new QLabel(t, pare);
    l->setTextFormat(Qt::PlainText);
    l->setFont(f);
    if (c.isValid()) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, c);
        l->setPalette(p);
    }
    return l;
}

// A rounded panel card; clickable when given an action.
class TargetaPanell : public WidgetKit {
public:
    TargetaPanell(const Entorn *e, std::optional<QColor> vora, std::function<void()> accio, QWidget *pare)
        : WidgetKit(e, pare)
        , m_vora(vora)
        , m_accio(std::move(accio))
    {
        if (m_accio)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath c;
        // The inset of 0.75 is half the 1.5 pen, which is centred on the path, so the border falls
        // wholly inside the widget and isn't clipped.
        c.addRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 10, 10);
        p.fillPath(c, paleta().panell);
        if (m_vora)
            p.strokePath(c, QPen(*m_vora, 1.5));
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // Letting go outside the card fails the rectangle test, so dragging off it cancels the
        // click.
        if (m_accio && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            m_accio();
    }

private:
    std::optional<QColor> m_vora;
    std::function<void()> m_accio;
};

// A strip that scrolls sideways with a sideways wheel; a vertical wheel
// goes on to the page, which scrolls as it would anywhere else.
class TiraHoritzontal : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent *e) override
    {
        const QPoint d = e->angleDelta();
        // A tie counts as vertical. Ignoring the event is what lets it reach the parent widgets.
        if (std::abs(d.x()) <= std::abs(d.y())) {
            e->ignore();
            return;
        }
        // A delta of -120 raises the bar's value by 120 and brings later cards into view; setValue
        // clamps at both ends.
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - d.x());
        e->accept();
    }
};

// True when at least one piece of the map is not cash; an empty map gives false, and the page then
// has a hint in place of the treemap.
bool ambTicker(const PantallaAvui &p)
{
    return std::any_of(
        p.mapa().cbegin(), p.mapa().cend(), [](const PeçaMapaCartera &x) { return !esEfectiu(x); });
}

// A realised result with a missing or zero count of movements is treated as absent.
bool ambRealitzat(const PantallaAvui &p)
{
    return p.realitzat && p.realitzat->ambMoviments.value_or(0) > 0;
}

// What makes two records need a new page: which blocks the page has, not
// what they show. Alerts, what comes and dividends carry live figures and
// are updated in place, so that a reload keeps what the user opened.
bool mateixaForma(const PantallaAvui &a, const PantallaAvui &b)
{
    // The portfolio name is compared by value because its label is written once in construeix()
    // and has no updater. Sources are compared only by presence, since actualitza() refreshes
    // their contents. Any new block that depends on the record's data needs a test here, or a
    // reload would leave it missing or out of date.
    return a.rows.isEmpty() == b.rows.isEmpty() && ambTicker(a) == ambTicker(b)
        && a.fonts.isEmpty() == b.fonts.isEmpty() && a.directe().isEmpty() == b.directe().isEmpty()
        && a.carteraNom == b.carteraNom && a.avisosActius.value_or(false) == b.avisosActius.value_or(false)
        && ambRealitzat(a) == ambRealitzat(b);
}

} // namespace

ContingutAvui::ContingutAvui(AvuiView &vista, const PantallaAvui &p, QWidget *parent)
    : QWidget(parent)
    , m_vista(vista)
    , m_p(p)
    , m_mostrat(p)
{
    m_cos = new QVBoxLayout(this);
    m_cos->setContentsMargins(24, 20, 24, 24);
    m_cos->setSpacing(0);
    construeix();
    // Using this as the context object ends the connections when the content is destroyed, while
    // the view model lives on in the view.
    connect(&vista.directe(), &DirecteVM::ticsCanviat, this, [this] { repricia(m_vista.directe().tics()); });
    connect(&vista.directe(), &DirecteVM::estatCanviat, this, &ContingutAvui::refrescaRetol);
    connect(&vista.directe(), &DirecteVM::horariCanviat, this, &ContingutAvui::refrescaRetol);
    // The KPI cards and the map are created without figures; this first call fills them, using any
    // ticks that have already arrived.
    repricia(m_vista.directe().tics());
}

// On false nothing has been touched, and the caller needs a new content for the record. On true
// the page shows the new record.
bool ContingutAvui::actualitza(const PantallaAvui &p)
{
    if (!mateixaForma(p, m_p))
        return false;
    // m_p must be replaced before the rebuilds below, because construeixXips(), queVe() and
    // dividends() read from it; the old record is kept only for the comparisons.
    const PantallaAvui abans = std::exchange(m_p, p);
    if (m_xips && p.avisos() != abans.avisos())
        construeixXips();
    if (m_queVe && p.queVe() != abans.queVe())
        m_queVe = substitueix(m_queVe, queVe());
    // The amount on the way and the currency are compared as well, because the block's heading
    // shows one formatted in the other.
    if (m_dividends
        && (p.dividendsPrevistos() != abans.dividendsPrevistos() || p.agenda.cobrar != abans.agenda.cobrar
            || p.moneda != abans.moneda))
        m_dividends = substitueix(m_dividends, dividends());
    if (m_frescor)
        m_frescor->setFonts(p.fonts);
    if (m_edat && !p.fonts.isEmpty()) {
        m_edat->setText(::tr("últim preu %@", p.fonts.first().edat));
        m_edat->setToolTip(p.fonts.first().nom);
        m_punt->setEstat(p.fonts.first().estat);
    }
    // Needed even when no tick has arrived: the totals and the map are written only by repricia().
    repricia(m_vista.directe().tics());
    return true;
}

QWidget *ContingutAvui::substitueix(QWidget *vell, QWidget *nou)
{
    // replaceWidget hands back the layout item that held the old widget, and the caller owns it.
    // The widget itself is not deleted with the item, so it is hidden at once and removed later by
    // the event loop.
    delete m_cos->replaceWidget(vell, nou);
    vell->hide();
    vell->deleteLater();
    return nou;
}

QStringList ContingutAvui::valorsKpi() const
{
    QStringList r;
    for (auto *t : m_kpis)
        r << t->linies().value(1);
    return r;
}

QStringList ContingutAvui::textosXips() const
{
    QStringList r;
    if (!m_xipsCos)
        return r;
    // Only direct children of the current body are read, so the texts are those of the chips now
    // on the page. A page without positions has no body and gives an empty list.
    for (auto *x : m_xipsCos->findChildren<XipAvis *>(Qt::FindDirectChildrenOnly))
        r << x->accessibleName();
    return r;
}

void ContingutAvui::mostraTotsElsAvisos()
{
    // The flag stays set, so a later reload with different alerts keeps the list expanded.
    m_tots = true;
    construeixXips();
}

// Runs once, from the constructor. The widgets kept in members are the ones that later updates
// write to or swap; the rest stay as built, and mateixaForma() guards the conditions they depend
// on.
void ContingutAvui::construeix()
{
    const Entorn *e = m_vista.entorn();
    const Paleta &pal = Entorn::paletaDe(e);
    NavegacioClosa *nav = &m_vista.navegacio();

    // Header.
    auto *cap = new QWidget(this);
    auto *h = new QHBoxLayout(cap);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    h->addWidget(text(::tr("Avui a la teva cartera"), EstilKit::lletra(e, 22, QFont::DemiBold), {}, cap), 0,
        Qt::AlignBaseline);
    if (m_p.carteraNom)
        h->addWidget(text(*m_p.carteraNom, EstilKit::lletra(e, 14), pal.tenue, cap), 0, Qt::AlignBaseline);
    h->addStretch(1);
    // Without symbols to follow there is no badge, and refrescaRetol() then does nothing.
    if (!m_p.directe().isEmpty()) {
        DirecteVM &dv = m_vista.directe();
        m_retol = new RetolDirecte(e, dv.estat(), ::tr("posicions"), dv.horari(), int(dv.tics().size()), cap);
        h->addWidget(m_retol);
    }
    if (!m_p.fonts.isEmpty()) {
        const FontFrescor &f = m_p.fonts.first();
        auto *edat = new QWidget(cap);
        auto *he = new QHBoxLayout(edat);
        he->setContentsMargins(0, 0, 0, 0);
        he->setSpacing(5);
        m_punt = new PuntFrescor(e, f.estat, edat);
        m_edat = text(::tr("últim preu %@", f.edat), EstilKit::lletra(e, 13), pal.tenue, edat);
        edat->setToolTip(f.nom);
        he->addWidget(m_punt);
        he->addWidget(m_edat);
        h->addWidget(edat);
    }
    m_cos->addWidget(cap);

    // A page without positions ends here, with no cards, chips, map or later blocks; the checks in
    // actualitza() and repricia() rely on this.
    if (m_p.rows.isEmpty()) {
        m_cos->addSpacing(12);
        auto *fila = new QWidget(this);
        auto *hb = new QHBoxLayout(fila);
        hb->setContentsMargins(0, 0, 0, 0);
        hb->setSpacing(4);
        hb->addWidget(new Buit(e, ::tr("Encara no hi ha cap posició."), fila));
        auto *afegeix = botoEnllacAvui(::tr("Afegeix-ne una"), 14, e, fila);
        connect(afegeix, &QPushButton::clicked, this, [nav] { nav->setSeleccio(QStringLiteral("cartera")); });
        hb->addWidget(afegeix);
        hb->addStretch(1);
        m_cos->addWidget(fila);
        m_cos->addStretch(1);
        return;
    }

    // KPI cards.
    m_cos->addSpacing(14);
    auto *kpis = new FilaKPI(10, this);
    // The order of these calls is a contract with repricia(), which addresses the cards by index:
    // 0 total, 1 day, 2 unrealised gain, 3 yield and, when present, 4 realised result.
    auto targeta = [&](const QString &titol) {
        TargetaKPI::Dades d;
        d.titol = titol;
        d.gran = true;
        auto *t = new TargetaKPI(e, d, kpis);
        kpis->afegeix(t);
        m_kpis << t;
    };
    targeta(::tr("Valor total"));
    targeta(::tr("Avui"));
    targeta(::tr("Plusvàlua latent"));
    targeta(::tr("Rendiment"));
    if (ambRealitzat(m_p))
        targeta(::tr("Resultat realitzat"));
    m_cos->addWidget(kpis);

    // Alert chips.
    m_cos->addSpacing(16);
    m_xips = new QWidget(this);
    m_cos->addWidget(m_xips);
    construeixXips();

    // Treemap.
    m_cos->addSpacing(16);
    if (!ambTicker(m_p)) {
        m_cos->addWidget(new Buit(
            e, ::tr("Quan tinguis posicions que cotitzen, aquí veuràs el mapa de la cartera."), this));
    } else {
        m_mapa = new MapaCartera(e, this);
        // Both flags are read from the view at build time and handed to the map before it gets any
        // pieces.
        m_mapa->setEstret(m_vista.estret());
        m_mapa->setReduitMoviment(m_vista.reduitMoviment());
        // A piece without a ticker has no page of its own to open, so it leads to the portfolio
        // section.
        m_mapa->alObrir = [nav](const PeçaMapaCartera &x) {
            if (x.ticker) {
                nav->setRutaWeb(std::nullopt);
                nav->setValorObert(x.ticker->toUpper());
            } else {
                nav->setSeleccio(QStringLiteral("cartera"));
            }
        };
        m_cos->addWidget(m_mapa);
        m_cos->addSpacing(8);
        m_cos->addWidget(new Pista(e,
            ::tr("La mida = el que pesa · el color = com s'ha mogut avui · en gris, el que avui no té preu "
                 "nou"),
            this));
    }

    // The pointers are kept so that actualitza() can swap each block at its own place in the
    // column.
    m_queVe = queVe();
    m_cos->addWidget(m_queVe);
    m_dividends = dividends();
    m_cos->addWidget(m_dividends);

    m_cos->addSpacing(14);
    m_frescor = new Frescor(e, m_p.fonts, nav, this);
    m_cos->addWidget(m_frescor);

    // A missing flag counts as alerts being off, the same reading mateixaForma() uses, so a change
    // of the flag leads to a new page.
    if (!m_p.avisosActius.value_or(false)) {
        m_cos->addSpacing(14);
        auto *fila = new QWidget(this);
        auto *hb = new QHBoxLayout(fila);
        hb->setContentsMargins(0, 0, 0, 0);
        hb->setSpacing(4);
        hb->addWidget(new Pista(e, ::tr("Aquests mateixos avisos et poden arribar al Telegram."), fila));
        auto *b = botoEnllacAvui(::tr("Munta'ls a Configuració →"), 13, e, fila);
        connect(b, &QPushButton::clicked, this, [nav] { nav->setSeleccio(QStringLiteral("configuracio")); });
        hb->addWidget(b);
        hb->addStretch(1);
        m_cos->addWidget(fila);
    }
    m_cos->addStretch(1);
}

// m_xips is the fixed slot in the page and m_xipsCos the body inside it. Each call discards the
// body and fills a new one from m_p, so it serves the first build, a reload and the request to
// show everything.
void ContingutAvui::construeixXips()
{
    const Entorn *e = m_vista.entorn();
    const Paleta &pal = Entorn::paletaDe(e);
    NavegacioClosa *nav = &m_vista.navegacio();
    // The chips live in a body of their own, replaced whole: the button
    // that asked for all of them is still sending its click.
    if (!m_xips->layout()) {
        auto *v = new QVBoxLayout(m_xips);
        v->setContentsMargins(0, 0, 0, 0);
    }
    if (m_xipsCos) {
        m_xipsCos->hide();
        // Losing its parent takes the old body out of the slot's layout immediately, before its
        // deferred deletion.
        m_xipsCos->setParent(nullptr);
        m_xipsCos->deleteLater();
    }
    m_xipsCos = new QWidget(m_xips);
    m_xips->layout()->addWidget(m_xipsCos);
    const QList<Avis> &avisos = m_p.avisos();
    if (avisos.isEmpty()) {
        auto *v = new QVBoxLayout(m_xipsCos);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(new Pista(e, ::tr("Avui no hi ha res que demani la teva atenció."), m_xipsCos));
        return;
    }
    auto *flux = new FluxLayout(8, false, m_xipsCos);
    flux->setContentsMargins(0, 0, 0, 0);
    // With 5 alerts and m_tots unset, 3 are shown and the button below stands for the other 2;
    // with 3 or fewer all are shown and there is no button.
    const qsizetype n = m_tots || avisos.size() <= 3 ? avisos.size() : 3;
    const QLocale loc;
    for (qsizetype k = 0; k < n; ++k) {
        const Avis &a = avisos.at(k);
        // Data notices are muted whatever their direction. For the others, a missing direction is
        // coloured as a fall.
        const QColor color = a.mena == QLatin1String("dada") ? pal.tenue
            : a.amunt.value_or(false)                        ? Color::puja()
                                                             : Color::baixa();
        // The action stays empty when detallRisc() finds nothing to open. The pair is copied into
        // the lambda because d ends with the if statement.
        std::function<void()> accio;
        if (const auto d = ReglesAvui::detallRisc(a))
            accio = [nav, d = *d] { nav->obreRisc(d.first, d.second); };
        const QString t = ReglesAvui::textXip(a, m_p.moneda, loc);
        auto *x = new XipAvis(e, t, color, a.text(), std::move(accio), m_xipsCos);
        // textosXips() reads the chips back through this name.
        x->setAccessibleName(t);
        flux->addWidget(x);
    }
    if (!m_tots && avisos.size() > 3)
        flux->addWidget(new BotoMesXips(
            e, int(avisos.size() - 3), [this] { mostraTotsElsAvisos(); }, m_xipsCos));
}

// Builds the block from m_p and returns it without placing it: construeix() adds it to the column,
// and actualitza() puts it in the old one's place.
QWidget *ContingutAvui::queVe()
{
    const Entorn *e = m_vista.entorn();
    const Paleta &pal = Entorn::paletaDe(e);
    NavegacioClosa *nav = &m_vista.navegacio();
    auto *w = new QWidget(this);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(new Seccio(e, ::tr("Què ve"), w));
    if (m_p.queVe().isEmpty()) {
        v->addWidget(new Pista(e, ::tr("Res de pes en els propers dies."), w));
        return w;
    }
    auto *tira = new TiraHoritzontal(w);
    tira->setObjectName(QStringLiteral("tiraQueVe"));
    tira->setFrameShape(QFrame::NoFrame);
    // The bars are hidden, but the horizontal one keeps its range and value, which the strip's
    // wheel handler moves.
    tira->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tira->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tira->setWidgetResizable(true);
    auto *fila = new QWidget(tira);
    auto *h = new QHBoxLayout(fila);
    h->setContentsMargins(2, 2, 2, 2);
    h->setSpacing(10);
    const QLocale loc;
    for (const CosaQueVe &c : m_p.queVe()) {
        // Without a ticker the function stays empty, and TargetaPanell then shows no hand cursor
        // and ignores clicks. The ticker is copied into the lambda because c refers to m_p, which
        // later records replace even when this block is kept.
        std::function<void()> obre;
        if (c.ticker)
            obre = [nav, t = c.ticker->toUpper()] {
                nav->setRutaWeb(std::nullopt);
                nav->setValorObert(t);
            };
        auto *t
            = new TargetaPanell(e, c.esResultat() ? std::optional<QColor>(EstilKit::taronja()) : std::nullopt,
                std::move(obre), fila);
        t->setFixedWidth(200);
        auto *tv = new QVBoxLayout(t);
        tv->setContentsMargins(12, 12, 12, 12);
        tv->setSpacing(4);
        tv->addWidget(text(ReglesAvui::dataCurta(c.data), EstilKit::lletra(e, 16, QFont::DemiBold), {}, t));
        auto *titol = text(c.titol, EstilKit::lletra(e, 16), {}, t);
        titol->setWordWrap(true);
        if (c.bandera && !c.bandera->isEmpty()) {
            // The country's flag before the title, on its first line.
            auto *fila = new QHBoxLayout;
            fila->setSpacing(6);
            auto *bandera = new Logo(e, *c.bandera, QString(), 14, t);
            bandera->setObjectName(QStringLiteral("bandera"));
            fila->addWidget(bandera, 0, Qt::AlignTop);
            fila->addWidget(titol, 1);
            tv->addLayout(fila);
        } else {
            tv->addWidget(titol);
        }
        // Results get the orange border and line, with the expected figure per share only if the
        // record has one; other events show their time instead.
        if (c.esResultat()) {
            QString s = ::tr("Resultats");
            if (c.bpa)
                s += QStringLiteral(" · ") + ::tr("esperen %@ / acció", formataFix(c.bpa, 2));
            auto *l = text(s, EstilKit::lletra(e, 14, QFont::Medium), EstilKit::taronja(), t);
            l->setWordWrap(true);
            tv->addWidget(l);
        } else {
            tv->addWidget(text(c.hora, EstilKit::lletra(e, 14), pal.tenue, t));
        }
        tv->addStretch(1);
        h->addWidget(t, 0, Qt::AlignTop);
    }
    h->addStretch(1);
    tira->setWidget(fila);
    // Must come after the loop, since the height is measured from the filled row. The strip
    // doesn't scroll vertically, so a height taken too early would cut the cards.
    tira->setFixedHeight(fila->sizeHint().height() + 4);
    v->addWidget(tira);
    return w;
}

// Like queVe(), returns an unplaced block built from m_p. The amount in the heading and the cards
// are independent: the heading can show money on the way while the list below is empty.
QWidget *ContingutAvui::dividends()
{
    const Entorn *e = m_vista.entorn();
    const Paleta &pal = Entorn::paletaDe(e);
    NavegacioClosa *nav = &m_vista.navegacio();
    auto *w = new QWidget(this);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *cap = new QWidget(w);
    auto *h = new QHBoxLayout(cap);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    h->addWidget(new Seccio(e, ::tr("Dividends"), cap), 0, Qt::AlignBottom);
    const QLocale loc;
    // A missing or zero amount leaves only the heading.
    if (m_p.agenda.cobrar && *m_p.agenda.cobrar != 0) {
        auto *l = text(::tr("uns %@ en camí", formataDiners(m_p.agenda.cobrar, m_p.moneda, 0, loc)),
            EstilKit::lletra(e, 14), pal.tenue, cap);
        l->setContentsMargins(0, 0, 0, 6);
        h->addWidget(l, 0, Qt::AlignBottom);
    }
    h->addStretch(1);
    v->addWidget(cap);
    if (m_p.dividendsPrevistos().isEmpty()) {
        v->addWidget(new Pista(e,
            ::tr("Cap dividend a la vista en els propers mesos. Els fons i les criptomonedes no en tenen."),
            w));
        return w;
    }
    auto *graella = new QWidget(w);
    graella->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *g = new GraellaAdaptable(240, 10, 10, Qt::AlignLeft | Qt::AlignTop, graella);
    for (const DividendPrevist &d : m_p.dividendsPrevistos()) {
        auto *t = new TargetaPanell(e, std::nullopt, {}, graella);
        auto *tv = new QVBoxLayout(t);
        tv->setContentsMargins(14, 14, 14, 14);
        tv->setSpacing(4);
        auto *nom = botoEnllacAvui(d.nom, 16, e, t);
        nom->setFont(EstilKit::lletra(e, 16, QFont::DemiBold));
        // The ticker is taken by value: when the dividends are unchanged the cards outlive the
        // record that d refers to.
        connect(nom, &QPushButton::clicked, this, [nav, tk = d.ticker.toUpper()] {
            nav->setRutaWeb(std::nullopt);
            nav->setValorObert(tk);
        });
        tv->addWidget(nom, 0, Qt::AlignLeft);
        // A missing or zero total is shown as a dash, without the breakdown. Otherwise the total
        // comes straight from the record; it isn't multiplied out from the quantity and the amount
        // per share on the line below it.
        if (!d.importTotal || *d.importTotal == 0) {
            tv->addWidget(
                text(QString(QChar(0x2014)), EstilKit::lletra(e, 28, QFont::DemiBold), pal.tenue, t));
        } else {
            tv->addWidget(text(formataFix(d.importTotal, 2) + QLatin1Char(' ') + d.moneda,
                lletraXifres(e, 28, QFont::DemiBold), {}, t));
            tv->addWidget(text(QStringLiteral("(") + formataFix(d.quantitat, 2) + QStringLiteral(" × ")
                    + formataFix(d.perAccio, 4) + QStringLiteral(")"),
                EstilKit::lletra(e, 14), pal.tenue, t));
        }
        tv->addSpacing(6);
        // Captures the card and its layout by reference, so it may only be called within this pass
        // of the loop. A dividend lacking one of the two dates simply has one row fewer.
        auto filaData = [&](const QString &etiqueta, const QString &valor) {
            auto *f = new QWidget(t);
            auto *fh = new QHBoxLayout(f);
            fh->setContentsMargins(0, 0, 0, 0);
            fh->addWidget(text(etiqueta, EstilKit::lletra(e, 14), pal.tenue, f));
            fh->addStretch(1);
            fh->addSpacing(10);
            fh->addWidget(text(ReglesAvui::dataCurta(valor), lletraXifres(e, 14, QFont::DemiBold), {}, f));
            tv->addWidget(f);
        };
        if (d.ex)
            filaData(::tr("Últim dia per tenir-les"), *d.ex);
        if (d.pagament)
            filaData(::tr("El cobres el"), *d.pagament);
        g->addWidget(t);
    }
    v->addWidget(graella);
    return w;
}

void ContingutAvui::repricia(const QHash<QString, Tic> &tics)
{
    // Starts from the loaded record each time, not from the last shown one, so repeating a batch
    // changes nothing and a symbol that no longer has a tick goes back to its loaded figures.
    m_mostrat = ReglesAvui::ambDirecte(m_p, tics);
    const QLocale loc;
    // The list is empty on a page without positions; otherwise it has four cards, or five with a
    // realised result.
    if (m_kpis.size() >= 4) {
        const PantallaAvui &p = m_mostrat;
        m_kpis.at(0)->setValor(formataDiners(p.total, p.moneda, 2, loc), QColor());
        m_kpis.at(1)->setValor(formataDiners(p.diaEur, p.moneda, 2, loc), colorDeSigne(p.diaEur));
        m_kpis.at(2)->setValor(formataDiners(p.pnl, p.moneda, 2, loc), colorDeSigne(p.pnl));
        // The yield takes the colour of the result, not of its percentage.
        m_kpis.at(3)->setValor(formataPct(p.pnlPct, 1, true, loc), colorDeSigne(p.pnl));
        if (m_kpis.size() == 5 && p.realitzat)
            m_kpis.at(4)->setValor(formataDiners(p.realitzat->realitzatEur, p.moneda, 2, loc),
                colorDeSigne(p.realitzat->realitzatEur));
    }
    // The pieces also start from m_p. There is no map when the portfolio holds only cash.
    if (m_mapa)
        m_mapa->setPeces(RecalculCartera::aplicaTics(m_p.mapa(), tics), m_p.moneda);
    // The badge includes the number of ticks, so it can change with each batch.
    refrescaRetol();
}

void ContingutAvui::refrescaRetol()
{
    if (!m_retol)
        return;
    DirecteVM &dv = m_vista.directe();
    const QString t = RetolDirecte::text(dv.estat(), ::tr("posicions"), dv.horari(), int(dv.tics().size()));
    // The accessible name doubles as a record of what the badge last showed; equal text means
    // there is nothing to update, which is common as batches arrive for the same symbols.
    if (m_retol->accessibleName() == t)
        return;
    // In place: the badge keeps its place in the header.
    m_retol->setDades(dv.estat(), dv.horari(), int(dv.tics().size()));
    m_retol->setAccessibleName(t);
}

#include "moc_ContingutAvui.cpp"
