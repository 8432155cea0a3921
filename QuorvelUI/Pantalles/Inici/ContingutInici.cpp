/*
 * Builds the home page and keeps it current as reloads and live ticks arrive. The constructor
 * builds four stacked blocks (header, tile groups, sections and the sources panel) from the page
 * data in m_p, then redibuixa lays the live ticks over the tiles and the movers. A reload goes
 * through actualitza, which stores the new data first, compares it with the old, and rebuilds or
 * refreshes block by block before applying the ticks again. Clicks leave the page through
 * NavegacioClosa. The pointers to tiles, badge and movers row point into blocks that can be
 * replaced, so they must be reset whenever their block is.
 */
#include "Pantalles/Inici/ContingutInici.h"

#include "Avui/ReglesAvui.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"
#include "Kit/Blocs.h"
#include "Kit/Disposicions.h"
#include "Kit/FormatsKit.h"
#include "Kit/GraellaAdaptable.h"
#include "Kit/LletraXifres.h"
#include "Kit/Numerats.h"
#include "Kit/TaulaSimple.h"
#include "Kit/Taules.h"
#include "Kit/Xips.h"
#include "Pantalles/Avui/Frescor.h"
#include "Pantalles/Inici/IniciView.h"
#include "Pantalles/TextosCalendari.h"
#include "Temes/TemaAplicada.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Maps the sign found by ReglesAvui::signe to the up or down colour and falls back to tinta when
// it is 0. Tiles, portfolio strip, thermometer and movers share it, so one change looks the same
// in all of them.
QColor colorDeSigne(std::optional<double> x, const QColor &tinta)
{
    const int s = ReglesAvui::signe(x);
    return s > 0 ? Color::puja() : s < 0 ? Color::baixa() : tinta;
}

// Makes a label owned by pare. Passing {} as the colour gives an invalid QColor, and the label
// then keeps the palette it inherits.
QLabel *text(const QString &t, const QFont &f, const QColor &c, QWidget *pare)
{
    auto *l = new QLabel(t, pare);
    // QLabel guesses the format by default and would render text that looks like markup; this
    // keeps it literal.
    l->setTextFormat(Qt::PlainText);
    l->setFont(f);
    if (c.isValid()) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, c);
        l->setPalette(p);
    }
    return l;
}

// A headline's title: opens its article only when the address is http or
// https with a host; otherwise it is plain text.
class TitolEnllac : public QLabel {
public:
    // Keeps its own copy of the address, because the headline list it came from is replaced on
    // reload. The caller, seccions, picks this class or a plain label after testing the address.
    TitolEnllac(const QString &titol, const QUrl &url, QWidget *pare)
        : QLabel(titol, pare)
        , m_url(url)
    {
        // Titles come with the page data, so markup in them is shown as characters and not
        // interpreted.
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setCursor(Qt::PointingHandCursor);
        QPalette p = palette();
        p.setColor(QPalette::WindowText, EstilKit::accent());
        setPalette(p);
        setToolTip(url.toString());
    }

protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton)
            obreEnllacSegur(m_url);
    }

private:
    QUrl m_url;
};

// A filled cell of the sectors' grid.
class CelSector : public WidgetKit {
public:
    // Copies the sector, so painting does not depend on the page data that a reload replaces. The
    // minimum height of 48 leaves room for the two lines drawn in paintEvent.
    CelSector(const Entorn *e, const SectorInici &s, QWidget *pare)
        : WidgetKit(e, pare)
        , m_s(s)
    {
        setMinimumHeight(48);
        setCursor(Qt::PointingHandCursor);
    }
    // Left empty by the constructor and set by seccions; the release handler tests it before
    // calling.
    std::function<void()> alClicar;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath c;
        c.addRoundedRect(QRectF(rect()), 6, 6);
        // A colour that colorHex cannot turn into a value falls back to grey, so the white text
        // still has a filled cell behind it.
        p.fillPath(c, colorHex(m_s.color).value_or(EstilKit::gris()));
        p.setPen(Qt::white);
        const QFont f = lletraXifres(entorn(), 13, QFont::DemiBold);
        p.setFont(f);
        const QRectF r = QRectF(rect()).adjusted(6, 6, -6, -6);
        // Shows the sector's own identifier when it has no name, cut with an ellipsis to the
        // cell's width less 6 pixels on each side.
        p.drawText(r, Qt::AlignLeft | Qt::AlignTop,
            QFontMetricsF(f).elidedText(m_s.nom.value_or(m_s.sector), Qt::ElideRight, r.width()));
        p.setFont(lletraXifres(entorn(), 13));
        // The change goes one text line plus 2 pixels under the name. With a font 16 pixels high
        // the name starts at 6 and the change at 6 + 16 + 2 = 24.
        p.drawText(r.adjusted(0, QFontMetricsF(f).height() + 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
            formataPct(m_s.canvi, 1, true, QLocale()));
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && alClicar)
            alClicar();
    }
    QSize sizeHint() const override { return {104, 48}; }

private:
    SectorInici m_s;
};

// A rounded panel that runs an action on a click.
class PanellClicable : public WidgetKit {
public:
    // Takes the action by value and keeps it, so whatever the action captures must live as long as
    // the panel. The labels placed inside are plain text, and QLabel leaves their mouse events to
    // the parent, so a click on a figure also reaches the panel.
    PanellClicable(const Entorn *e, std::function<void()> accio, QWidget *pare)
        : WidgetKit(e, pare)
        , m_accio(std::move(accio))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath c;
        c.addRoundedRect(QRectF(rect()), 10, 10);
        p.fillPath(c, paleta().panell);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && m_accio)
            m_accio();
    }

private:
    std::function<void()> m_accio;
};

} // namespace

// ---- tile ----

RajolaView::RajolaView(const Entorn *entorn, const RajolaInici &r, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_r(r)
{
    setCursor(Qt::PointingHandCursor);
    setFixedWidth(160);
    setToolTip(r.ticker);
}

// Takes a new row, an optional live tick and the period, and repaints only if something compared
// here differs. The tick is copied, since the pointer may lead into a hash that changes later; a
// null pointer drops the live price and the tile goes back to the figures of its row.
void RajolaView::setDades(const RajolaInici &r, const Tic *tic, const QString &periode)
{
    const std::optional<Tic> t = tic ? std::optional<Tic>(*tic) : std::nullopt;
    // Height depends only on whether the unusual chip and the sparkline are present, not on their
    // values. This must be worked out before m_r is overwritten, as it compares the old row with
    // the new one.
    const bool forma = (r.inusual.has_value() != m_r.inusual.has_value())
        || (r.punts && r.punts->size() >= 2) != (m_r.punts && m_r.punts->size() >= 2);
    // redibuixa calls this for every tile on each tick signal, so unchanged tiles leave here
    // without a repaint. Ticks are compared by price, change and session alone; a field added to
    // the painting has to be added here too, or its changes would not show.
    if (r == m_r && periode == m_periode && t.has_value() == m_tic.has_value()
        && (!t || (t->preu == m_tic->preu && t->canvi == m_tic->canvi && t->sessio == m_tic->sessio)))
        return;
    m_r = r;
    m_tic = t;
    m_periode = periode;
    // The layout has to ask sizeHint again when a row appears or goes away; otherwise the tile
    // would keep its old height and clip its content or leave a gap.
    if (forma)
        updateGeometry();
    update();
}

// Gives the rule functions the live tick when there is one and null otherwise, so the choice
// between live and stored price is made in ReglesAvui and not here.
QString RajolaView::textPreu() const
{
    return ReglesAvui::textPreu(ReglesAvui::preuRajola(m_r, m_tic ? &*m_tic : nullptr), QLocale());
}

std::optional<double> RajolaView::canvi() const
{
    return ReglesAvui::canviRajola(m_r, m_tic ? &*m_tic : nullptr, m_periode);
}

// Adds up the same rows and gaps that paintEvent walks through, so the two must change together.
// With lines of 16 and 20 pixels the base is 10 + 16 + 3 + 20 + 3 + 16 + 10 = 78; the unusual chip
// adds 3 + 16 + 2 = 21 and the sparkline 3 + 4 + 24 = 31, giving 130 with both.
QSize RajolaView::sizeHint() const
{
    const double l13 = QFontMetricsF(lletra(13)).height();
    const double l16 = QFontMetricsF(lletra(16, QFont::DemiBold)).height();
    double h = 10 + l13 + 3 + l16 + 3 + l13 + 10;
    if (m_r.inusual)
        h += 3 + l13 + 2;
    if (m_r.punts && m_r.punts->size() >= 2)
        h += 3 + 4 + 24;
    return {160, int(std::ceil(h))};
}

// The area that answers with the explanation of the unusual move: the chip's row across the full
// 140 pixels of content, so it can be wider than the chip. With lines of 16 and 20 pixels it
// starts at 10 + 16 + 3 + 20 + 3 + 16 + 3 = 71, where paintEvent draws the chip. Empty when the
// row has no unusual figure.
QRectF RajolaView::rectInusual() const
{
    if (!m_r.inusual)
        return {};
    const double l13 = QFontMetricsF(lletra(13)).height();
    const double l16 = QFontMetricsF(lletra(16, QFont::DemiBold)).height();
    const double y = 10 + l13 + 3 + l16 + 3 + l13 + 3;
    return {10, y, 140, l13 + 2};
}

// Replaces the tooltip only over the unusual chip's row. Other positions go on to the base class,
// so the ticker tooltip set in the constructor can still appear there.
bool RajolaView::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip && m_r.inusual) {
        auto *h = static_cast<QHelpEvent *>(e);
        if (rectInusual().contains(h->pos())) {
            QToolTip::showText(h->globalPos(),
                ::tr("Avui es mou %@ vegades el que es mou un dia normal",
                    ReglesAvui::textInusual(*m_r.inusual, QLocale())),
                this);
            return true;
        }
    }
    return WidgetKit::event(e);
}

// Draws from top to bottom with y as a running cursor: name, price line, change line, then the
// optional chip and sparkline. Each step moves y by its row height plus a gap, and these steps
// must match sizeHint and rectInusual.
void RajolaView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Paleta &pal = paleta();
    // Insetting by half a pixel puts the one-pixel border on pixel centres, so it stays sharp and
    // inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath c;
    c.addRoundedRect(r, 8, 8);
    p.fillPath(c, pal.panell);
    if (m_r.inusual)
        p.strokePath(c, QPen(EstilKit::ambOpacitat(EstilKit::taronja(), 0.55), 1));
    const QLocale loc;
    const double x = 10;
    const double w = 140;
    double y = 10;
    const QFont f13 = lletra(13);
    const QFont f13x = lletraXifres(entorn(), 13);
    const QFont f16 = lletraXifres(entorn(), 16, QFont::DemiBold);
    const double l13 = QFontMetricsF(f13).height();
    const double l16 = QFontMetricsF(f16).height();
    p.setFont(f13);
    p.setPen(pal.tenue);
    p.drawText(QRectF(x, y, w, l13), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(f13).elidedText(::tr(m_r.nom()), Qt::ElideRight, w));
    y += l13 + 3;
    // Price, currency and the session badge of a live price.
    p.setFont(f16);
    p.setPen(pal.tinta);
    const QString preu = textPreu();
    p.drawText(QRectF(x, y, w, l16), Qt::AlignLeft | Qt::AlignBottom, preu);
    // cx runs along the price line: each piece starts 3 pixels after the measured end of the one
    // before. Without a currency the session badge moves up next to the price.
    double cx = x + QFontMetricsF(f16).horizontalAdvance(preu) + 3;
    if (m_r.divisa) {
        p.setFont(f13);
        p.setPen(pal.tenue);
        p.drawText(QRectF(cx, y, w, l16), Qt::AlignLeft | Qt::AlignBottom, *m_r.divisa);
        cx += QFontMetricsF(f13).horizontalAdvance(*m_r.divisa) + 3;
    }
    // Only a live tick from outside the regular session gets a badge; a tile showing its stored
    // price has no session to name.
    if (m_tic && m_tic->sessio != SessioTic::regular) {
        p.setFont(f13);
        p.setPen(EtiquetaSessio::color(m_tic->sessio));
        p.drawText(
            QRectF(cx, y, w, l16), Qt::AlignLeft | Qt::AlignBottom, EtiquetaSessio::text(m_tic->sessio));
    }
    y += l16 + 3;
    // The change for the period, then the old-price chip.
    const std::optional<double> canvi = this->canvi();
    p.setFont(f13x);
    p.setPen(colorDeSigne(canvi, pal.tinta));
    const QString tc = formataPct(canvi, 1, true, loc);
    p.drawText(QRectF(x, y, w, l13), Qt::AlignLeft | Qt::AlignVCenter, tc);
    // Draws one orange chip as wide as its text plus 6 pixels on each side. It changes the
    // painter's font and pen, so code after it must set its own.
    auto xip = [&](double x0, double y0, const QString &t) {
        const double tw = QFontMetricsF(f13).horizontalAdvance(t) + 12;
        const QRectF xr(x0, y0, tw, l13 + 2);
        QPainterPath xp;
        xp.addRoundedRect(xr, 4, 4);
        p.fillPath(xp, EstilKit::ambOpacitat(EstilKit::taronja(), 0.15));
        p.setFont(f13);
        p.setPen(EstilKit::taronja());
        p.drawText(xr, Qt::AlignCenter, t);
    };
    // Placed after the measured width of the change, and one pixel higher because the chip is 2
    // pixels taller than the text line.
    if (preuVell())
        xip(x + QFontMetricsF(f13x).horizontalAdvance(tc) + 6, y - 1, ::tr("preu vell"));
    y += l13 + 3;
    if (m_r.inusual) {
        xip(x, y, ::tr("Inusual") + QStringLiteral(" ×") + ReglesAvui::textInusual(*m_r.inusual, loc));
        y += l13 + 2 + 3;
    }
    // A line needs two points; with one, the division by size - 1 below would be by zero.
    if (m_r.punts && m_r.punts->size() >= 2) {
        y += 4;
        const QList<double> &pt = *m_r.punts;
        double mn = pt.first(), mx = pt.first();
        for (double v : pt) {
            mn = std::min(mn, v);
            mx = std::max(mx, v);
        }
        // A flat series would divide by zero, so the span becomes 1 and the line runs along the
        // bottom of its 24-pixel strip.
        const double span = mx > mn ? mx - mn : 1;
        QPolygonF linia;
        // Spreads the points evenly over the width and turns the values upside down, since y grows
        // downwards. For 10, 12, 11 the span is 2, so x is 10, 80, 150 and the distances from the
        // top of the strip are 24, 0, 12.
        for (qsizetype i = 0; i < pt.size(); ++i)
            linia << QPointF(x + w * double(i) / double(pt.size() - 1), y + 24 - (pt.at(i) - mn) / span * 24);
        // The colour compares the last point with the first, not with the printed change; an equal
        // end counts as up.
        EstilKit::linia(p, linia, pt.last() >= pt.first() ? Color::puja() : Color::baixa(), 1.5);
    }
}

// Passes the ticker to the handler, so grups can give each tile the same kind of callback without
// capturing the row.
void RajolaView::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && alClicar)
        alClicar(m_r.ticker);
}

// ---- page ----

ContingutInici::ContingutInici(IniciView &vista, const PantallaInici &p, QWidget *parent)
    : QWidget(parent)
    , m_vista(vista)
    , m_p(p)
{
    // construeix needs m_cos and m_p in place, and the signals are connected after it because
    // their slots use the widgets it makes. The last call applies ticks that had already arrived,
    // which would otherwise wait for the next signal. With this as context the connections end
    // with the page, while vista is held by reference and must outlive it.
    m_cos = new QVBoxLayout(this);
    m_cos->setContentsMargins(24, 20, 24, 24);
    m_cos->setSpacing(0);
    construeix();
    connect(&vista.directe(), &DirecteVM::ticsCanviat, this, [this] { redibuixa(m_vista.directe().tics()); });
    connect(&vista.directe(), &DirecteVM::estatCanviat, this, &ContingutInici::refrescaRetol);
    connect(&vista, &IniciView::periodeCanviat, this, [this] { redibuixa(m_vista.directe().tics()); });
    redibuixa(m_vista.directe().tics());
}

namespace {

// Flattens the groups into one ordered list, such as "#A", "x", "y", "#B", "z". Two pages with
// equal lists have the same tiles in the same order, which is what lets actualitza match tiles to
// rows by position.
QStringList formaGrups(const PantallaInici &p)
{
    QStringList r;
    for (const GrupInici &g : p.grups()) {
        r << QLatin1Char('#') + g.nom;
        for (const RajolaInici &x : g.files)
            r << x.ticker;
    }
    return r;
}

// Covers what capcalera draws from the page data. The currency counts because the portfolio
// amounts are formatted with it. Of the groups only their presence matters, as it decides whether
// the live badge exists. Any new page data drawn in the header must be compared here, or a reload
// would leave it stale.
bool mateixaCapcalera(const PantallaInici &a, const PantallaInici &b)
{
    return a.sessions() == b.sessions() && a.cartera == b.cartera && a.moneda == b.moneda
        && a.mouen() == b.mouen() && a.grups().isEmpty() == b.grups().isEmpty();
}

// Covers the lists that seccions draws. One difference rebuilds the whole block, so a list added
// there has to be added here as well.
bool mateixesSeccions(const PantallaInici &a, const PantallaInici &b)
{
    return a.termometre() == b.termometre() && a.sectors() == b.sectors() && a.delDia() == b.delDia()
        && a.deLaSetmana() == b.deLaSetmana() && a.resultats() == b.resultats()
        && a.titulars() == b.titulars();
}

} // namespace

bool ContingutInici::actualitza(const PantallaInici &p)
{
    // A reload updates the page that exists: the tiles take the new figures
    // in place, a block whose data changed is put in its own place, and the
    // sources panel keeps its state, so nothing the user opened closes.
    const PantallaInici abans = std::exchange(m_p, p);
    if (formaGrups(p) == formaGrups(abans)) {
        qsizetype k = 0;
        for (const GrupInici &g : p.grups())
            for (const RajolaInici &r : g.files)
                m_rajoles.at(k++)->setDades(r, nullptr, IniciView::periode());
    } else {
        // grups appends to m_rajoles, so the list must be emptied first or it would still hold
        // tiles of the old block. Those tiles are children of that block and are deleted with it.
        m_rajoles.clear();
        m_grups = substitueix(m_grups, grups());
    }
    if (!mateixaCapcalera(p, abans)) {
        // These point to children of the old header, which is about to go. capcalera sets m_retol
        // only when there are groups, so without this reset it could be left pointing to a deleted
        // badge.
        m_retol = nullptr;
        m_mouen = nullptr;
        m_filaMouen = nullptr;
        m_capcalera = substitueix(m_capcalera, capcalera());
    }
    if (!mateixesSeccions(p, abans))
        m_seccions = substitueix(m_seccions, seccions());
    m_frescor->setFonts(p.fonts);
    // Runs after every rebuild: it gives the tiles their ticks back and fills the movers row,
    // which capcalera leaves empty.
    redibuixa(m_vista.directe().tics());
    return true;
}

// Puts nou in the layout position of vell and returns it for the caller to store. By the time this
// runs nou has already been built, while vell still exists.
QWidget *ContingutInici::substitueix(QWidget *vell, QWidget *nou)
{
    // replaceWidget hands back the layout item of the old widget and leaves its ownership to the
    // caller, hence the delete. It does not delete the widget itself.
    delete m_cos->replaceWidget(vell, nou);
    // Hidden at once because it is still a child of the page and would stay painted until deleted.
    // The deletion waits for the event loop, so a reload started from a signal of one of its own
    // children does not destroy the sender in mid-call.
    vell->hide();
    vell->deleteLater();
    return nou;
}

// Runs once, from the constructor. The blocks are kept as members so that substitueix can later
// find each one's place in m_cos.
void ContingutInici::construeix()
{
    const Entorn *e = m_vista.entorn();
    m_capcalera = capcalera();
    m_cos->addWidget(m_capcalera);
    m_grups = grups();
    m_cos->addWidget(m_grups);
    m_seccions = seccions();
    m_cos->addWidget(m_seccions);
    m_cos->addSpacing(18);
    m_frescor = new Frescor(e, m_p.fonts, &m_vista.navegacio(), this);
    m_cos->addWidget(m_frescor);
    m_cos->addStretch(1);
}

// Builds the block of tile groups from m_p and appends each tile to m_rajoles in reading order.
// The caller must have emptied that list, and actualitza relies on the order.
QWidget *ContingutInici::grups()
{
    const Entorn *e = m_vista.entorn();
    NavegacioClosa *nav = &m_vista.navegacio();
    // The groups of tiles.
    auto *grups = new QWidget(this);
    auto *flux = new FluxLayout(24, true, grups);
    flux->setContentsMargins(0, 0, 0, 0);
    const Paleta &pal = Entorn::paletaDe(e);
    for (const GrupInici &g : m_p.grups()) {
        auto *tira = new QWidget(grups);
        auto *v = new QVBoxLayout(tira);
        v->setContentsMargins(0, 16, 0, 0);
        v->setSpacing(6);
        auto *titol = text(::tr(g.nom).toUpper(), EstilKit::lletra(e, 13, QFont::DemiBold), pal.tenue, tira);
        QFont f = titol->font();
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
        titol->setFont(f);
        v->addWidget(titol);
        auto *fila = new QWidget(tira);
        auto *ff = new FluxLayout(8, true, fila);
        ff->setContentsMargins(0, 0, 0, 0);
        for (const RajolaInici &r : g.files) {
            auto *rv = new RajolaView(e, r, fila);
            // Captures the navigation pointer by value and not the page, so the handler depends
            // only on the navigation living on.
            rv->alClicar = [nav](const QString &t) { nav->obreTerminal(t); };
            ff->addWidget(rv);
            m_rajoles << rv;
        }
        v->addWidget(fila);
        flux->addWidget(tira);
    }
    return grups;
}

// Builds three rows: title with market sessions and live badge, portfolio strip or introductory
// sentence, and movers with the period buttons. It resets m_mouen and m_filaMouen, but m_retol
// only if there are groups.
QWidget *ContingutInici::capcalera()
{
    const Entorn *e = m_vista.entorn();
    const Paleta &pal = Entorn::paletaDe(e);
    NavegacioClosa *nav = &m_vista.navegacio();
    const QLocale loc;
    auto *w = new QWidget(this);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);

    auto *fila1 = new QWidget(w);
    auto *h1 = new FluxLayout(16, false, fila1);
    h1->setContentsMargins(0, 0, 0, 0);
    h1->addWidget(text(::tr("Avui"), EstilKit::lletra(e, 22, QFont::DemiBold), {}, fila1));
    for (const SessioMercat &s : m_p.sessions()) {
        auto *sw = new QWidget(fila1);
        auto *sh = new QHBoxLayout(sw);
        sh->setContentsMargins(0, 0, 0, 0);
        sh->setSpacing(5);
        auto *punt = new PuntFrescor(e, s.obert ? QStringLiteral("fresc") : QString(), sw);
        punt->setFixedSize(8, 8);
        sh->addWidget(punt);
        sh->addWidget(text(::tr(s.nom), EstilKit::lletra(e, 14, QFont::DemiBold), {}, sw));
        sh->addWidget(
            text((s.obert ? ::tr("tanca en") : ::tr("obre en")) + QLatin1Char(' ') + durada(s.minuts),
                EstilKit::lletra(e, 14), pal.tenue, sw));
        h1->addWidget(sw);
    }
    if (!m_p.grups().isEmpty()) {
        // The badge speaks of the live state of the tiles' values, so a page with no groups goes
        // without it; refrescaRetol allows for the null pointer.
        DirecteVM &dv = m_vista.directe();
        m_retol = new RetolDirecte(e, dv.estat(), ::tr("valors"), dv.horari(), int(dv.tics().size()), fila1);
        h1->addWidget(m_retol);
    }
    v->addWidget(fila1);

    if (m_p.cartera) {
        const CarteraInici &c = *m_p.cartera;
        auto *franja = new PanellClicable(
            e, [nav] { nav->setSeleccio(QStringLiteral("avui")); }, w);
        auto *ff = new FluxLayout(16, false, franja);
        ff->setContentsMargins(12, 12, 12, 12);
        ff->addWidget(text(c.nom, EstilKit::lletra(e, 14), pal.tenue, franja));
        ff->addWidget(text(
            formataDiners(c.total, m_p.moneda, 0, loc), lletraXifres(e, 20, QFont::DemiBold), {}, franja));
        const QColor cd = colorDeSigne(c.diaEur, pal.tinta);
        // The plus sign is added by hand for an amount above zero, while the percentage gets its
        // sign from formataPct.
        ff->addWidget(text(::tr("avui") + QLatin1Char(' ') + (c.diaEur > 0 ? QStringLiteral("+") : QString())
                + formataDiners(c.diaEur, m_p.moneda, 0, loc) + QStringLiteral(" (")
                + formataPct(c.diaPct, 1, true, loc) + QLatin1Char(')'),
            lletraXifres(e, 14, QFont::DemiBold), cd, franja));
        for (const CarteraInici::Moguda &m : c.mogudes)
            ff->addWidget(text(m.label + QLatin1Char(' ') + formataPct(m.diaPct, 1, true, loc),
                lletraXifres(e, 14), colorDeSigne(m.diaPct, pal.tinta), franja));
        ff->addWidget(text(::tr("Avui a la cartera") + QStringLiteral(" →"), EstilKit::lletra(e, 14),
            EstilKit::accent(), franja));
        v->addWidget(franja);
    } else {
        auto *fila = new QWidget(w);
        auto *h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(4);
        h->addWidget(text(::tr("Els mercats, el que es publica i què s'explica. El que és teu és a"),
            EstilKit::lletra(e, 14), pal.tenue, fila));
        auto *b = botoEnllacAvui(::tr("Avui a la cartera"), 14, e, fila);
        connect(b, &QPushButton::clicked, this, [nav] { nav->setSeleccio(QStringLiteral("avui")); });
        h->addWidget(b);
        h->addWidget(text(QStringLiteral("."), EstilKit::lletra(e, 14), pal.tenue, fila));
        h->addStretch(1);
        v->addWidget(fila);
    }

    auto *fila3 = new QWidget(w);
    auto *h3 = new QHBoxLayout(fila3);
    h3->setContentsMargins(0, 0, 0, 0);
    h3->setSpacing(12);
    // The movers wrap onto more lines rather than widen the page.
    m_mouen = new QWidget(fila3);
    m_mouen->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_filaMouen = new FluxLayout(12, false, m_mouen);
    m_filaMouen->setContentsMargins(0, 0, 0, 0);
    h3->addWidget(m_mouen, 1);
    // A QButtonGroup is exclusive by default, so checking one period unchecks the others.
    auto *grup = new QButtonGroup(fila3);
    const QString actual = IniciView::periode();
    for (const auto &[id, nom] :
        {std::pair{"dia", perTraduir("Dia")}, std::pair{"setmana", perTraduir("Setmana")},
            std::pair{"mes", perTraduir("Mes")}, std::pair{"any", perTraduir("Any")}}) {
        auto *b = new QToolButton(fila3);
        b->setText(::tr(nom));
        b->setCheckable(true);
        b->setChecked(actual == QLatin1String(id));
        grup->addButton(b);
        // The click only tells the view; the figures change when periodeCanviat comes back to
        // redibuixa. The identifier is copied into a QString of the handler's own.
        connect(
            b, &QToolButton::clicked, this, [this, id = QString::fromLatin1(id)] { m_vista.setPeriode(id); });
        h3->addWidget(b);
    }
    v->addWidget(fila3);
    return w;
}

// Builds a table with hour, flag, title and figure for one list of events. With avui true the
// published figure takes the place of the forecast once it exists; with false only the forecast is
// used.
QWidget *ContingutInici::taulaEsdeveniments(const QList<Esdeveniment> &fets, bool avui)
{
    const Entorn *e = m_vista.entorn();
    auto *t = new TaulaSimple(e, this);
    t->setColumnes({Columna{QString(), 40.0, Alineacio::inici, true, std::nullopt},
        Columna{QString(), 14.0, Alineacio::inici, false, std::nullopt},
        Columna{QString(), std::nullopt, Alineacio::inici, false, std::nullopt},
        Columna{QString(), 64.0, Alineacio::inici, true, std::nullopt}});
    t->setPadVertical(5);
    t->setAlCompletAlContingut(true);
    // Both functions below capture this list by value, so the table goes on working after a reload
    // replaces m_p.
    const QList<Numerat<Esdeveniment>> files = numerats(fets);
    t->setValor([files, avui](qsizetype f, int col) {
        const Esdeveniment &x = files.at(f).valor;
        switch (col) {
        case 0:
            return ValorOrdre::t(x.hora);
        case 1:
            // The column shows a flag but sorts by country, as a picture has no order of its own.
            return ValorOrdre::t(x.pais);
        case 2:
            return ValorOrdre::t(x.titol);
        default:
            // Sorts by the figure that the cell shows. With a forecast of 2.5 and a published 2.8
            // the row sorts as 2.8 in today's table and as 2.5 in the others.
            return ValorOrdre::n(avui ? (x.real ? x.real : x.previst) : x.previst);
        }
    });
    t->setFiles(files.size(), [files, avui](qsizetype f, int col) {
        const Esdeveniment &x = files.at(f).valor;
        Cela c;
        switch (col) {
        case 0:
            c.text = x.hora.value_or(QString());
            c.tenue = true;
            break;
        case 1:
            if (x.bandera && !x.bandera->isEmpty()) {
                c.logo = *x.bandera;
                c.ajuda = x.pais.value_or(QString());
            }
            break;
        case 2:
            c.text = x.titol.value_or(QString());
            c.pes = x.importancia == QStringLiteral("alta") ? QFont::DemiBold : QFont::Normal;
            break;
        default:
            // A published figure is bold and takes the up or down colour when it is over or under
            // what was expected; another deviation keeps the default colour. A forecast is dimmed,
            // and with neither figure the cell stays empty.
            if (avui && x.real) {
                c.text = xifra(x.real, x.unitat);
                c.pes = QFont::DemiBold;
                if (x.desviacio == QStringLiteral("sobre"))
                    c.color = Color::puja();
                else if (x.desviacio == QStringLiteral("sota"))
                    c.color = Color::baixa();
            } else if (x.previst) {
                c.text = xifra(x.previst, x.unitat);
                c.tenue = true;
            }
        }
        return c;
    });
    return t;
}

// Builds the lower part of the page from m_p: thermometer and sectors side by side, then three
// columns with today's events, the coming days and the headlines. The first row is left out when
// both its lists are empty; the three columns are always there and say so when they have nothing.
QWidget *ContingutInici::seccions()
{
    const Entorn *e = m_vista.entorn();
    const Paleta &pal = Entorn::paletaDe(e);
    NavegacioClosa *nav = &m_vista.navegacio();
    const QLocale loc;
    auto *w = new QWidget(this);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // Makes a column with its bold title and returns the widget with its layout, so each block
    // below adds its rows to the layout and then hands the widget to its Columnes.
    auto columna = [&](QWidget *pare, const QString &titol) {
        auto *c = new QWidget(pare);
        auto *cv = new QVBoxLayout(c);
        cv->setContentsMargins(0, 0, 0, 0);
        cv->setSpacing(4);
        cv->addWidget(text(titol, EstilKit::lletra(e, 14, QFont::DemiBold), {}, c));
        return std::pair{c, cv};
    };

    if (!m_p.termometre().isEmpty() || !m_p.sectors().isEmpty()) {
        v->addSpacing(18);
        auto *fila = new Columnes(24, w);
        if (!m_p.termometre().isEmpty()) {
            auto [c, cv] = columna(fila, ::tr("Termòmetre"));
            for (const LecturaTermometre &l : m_p.termometre()) {
                auto *lw = new QWidget(c);
                auto *lv = new QVBoxLayout(lw);
                lv->setContentsMargins(0, 4, 0, 4);
                lv->setSpacing(2);
                auto *lh = new QHBoxLayout;
                lh->addWidget(text(::tr(l.nom), EstilKit::lletra(e, 14), pal.tenue, lw));
                lh->addStretch(1);
                QString valor = ReglesAvui::textPreu(l.valor, loc);
                // This reading is measured in points, so the unit is added after the number; the
                // others are shown as bare figures.
                if (l.clau == QLatin1String("corba"))
                    valor += QLatin1Char(' ') + ::tr("punts");
                lh->addWidget(text(valor, lletraXifres(e, 14, QFont::DemiBold), {}, lw));
                if (l.dia)
                    lh->addWidget(text(formataPct(l.dia, 1, true, loc), lletraXifres(e, 13),
                        colorDeSigne(l.dia, pal.tinta), lw));
                lv->addLayout(lh);
                lv->addWidget(text(::tr(l.frase), EstilKit::lletra(e, 14, QFont::DemiBold), {}, lw));
                cv->addWidget(lw);
            }
            fila->afegeix(c, 1);
        }
        if (!m_p.sectors().isEmpty()) {
            auto [c, cv] = columna(fila, ::tr("Sectors del S&P 500"));
            auto *graella = new QWidget(c);
            graella->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            auto *g = new GraellaAdaptable(104, 3, 3, Qt::AlignCenter, graella);
            for (const SectorInici &s : m_p.sectors()) {
                auto *cel = new CelSector(e, s, graella);
                cel->alClicar = [nav] { nav->setSeleccio(QStringLiteral("mapa")); };
                g->addWidget(cel);
            }
            cv->addWidget(graella);
            auto *b = botoEnllacAvui(::tr("Mapa del S&P 500") + QStringLiteral(" →"), 13, e, c);
            connect(b, &QPushButton::clicked, this, [nav] { nav->setSeleccio(QStringLiteral("mapa")); });
            cv->addSpacing(6);
            cv->addWidget(b, 0, Qt::AlignLeft);
            fila->afegeix(c, 1);
        }
        v->addWidget(fila);
    }

    v->addSpacing(18);
    auto *tres = new Columnes(24, w);
    {
        auto [c, cv] = columna(tres, ::tr("Es publica avui"));
        if (m_p.delDia().isEmpty())
            cv->addWidget(new Buit(e, ::tr("Avui no hi ha cap publicació de pes."), c));
        else
            cv->addWidget(taulaEsdeveniments(m_p.delDia(), true));
        auto *b = botoEnllacAvui(::tr("Calendari econòmic →"), 13, e, c);
        connect(b, &QPushButton::clicked, this, [nav] { nav->setSeleccio(QStringLiteral("calendari")); });
        cv->addSpacing(6);
        cv->addWidget(b, 0, Qt::AlignLeft);
        cv->addStretch(1);
        tres->afegeix(c, 1);
    }
    {
        auto [c, cv] = columna(tres, ::tr("Els propers dies"));
        if (!m_p.resultats().isEmpty()) {
            cv->addWidget(text(::tr("Resultats dels teus valors").toUpper(),
                EstilKit::lletra(e, 13, QFont::DemiBold), pal.tenue, c));
            for (const ResultatInici &r : m_p.resultats()) {
                auto *f = new QWidget(c);
                auto *fh = new QHBoxLayout(f);
                fh->setContentsMargins(0, 0, 0, 0);
                fh->setSpacing(8);
                auto *d = text(ReglesAvui::dataCurta(r.dia), lletraXifres(e, 14), pal.tenue, f);
                d->setFixedWidth(46);
                fh->addWidget(d);
                auto *nom = botoEnllacAvui(r.nom, 14, e, f);
                nom->setFont(EstilKit::lletra(e, 14, QFont::DemiBold));
                connect(nom, &QPushButton::clicked, this, [nav, t = r.ticker] { nav->obreTerminal(t); });
                fh->addWidget(nom);
                // A date that is not confirmed is marked as estimated next to the name.
                if (!r.confirmada)
                    fh->addWidget(text(QStringLiteral("(") + ::tr("estimada") + QStringLiteral(")"),
                        EstilKit::lletra(e, 14), pal.tenue, f));
                fh->addStretch(1);
                // No earnings figure means no label at all, while one that is infinite or not a
                // number shows a middle dot in place of the amount.
                if (r.bpa)
                    fh->addWidget(text(::tr("BPA") + QLatin1Char(' ')
                            + (std::isfinite(*r.bpa) ? formataPreu(*r.bpa, decimalsDeLlista(*r.bpa), loc)
                                                     : QString(QChar(0x00B7))),
                        lletraXifres(e, 14), pal.tenue, f));
                cv->addWidget(f);
            }
            cv->addSpacing(8);
        }
        if (m_p.deLaSetmana().isEmpty()) {
            cv->addWidget(new Buit(e, ::tr("No hi ha cap publicació important els propers dies."), c));
        } else {
            for (const DiaCalendari &d : m_p.deLaSetmana()) {
                cv->addSpacing(6);
                cv->addWidget(text(diaLlarg(d.dia), EstilKit::lletra(e, 13, QFont::DemiBold), {}, c));
                cv->addWidget(taulaEsdeveniments(d.fets(), false));
            }
        }
        cv->addSpacing(6);
        cv->addWidget(
            new Pista(e, ::tr("Només les que mouen mercats. Les menors hi són totes al calendari."), c));
        cv->addStretch(1);
        tres->afegeix(c, 1);
    }
    {
        auto [c, cv] = columna(tres, ::tr("Què s'explica"));
        if (m_p.titulars().isEmpty())
            cv->addWidget(new Buit(e, ::tr("Ara mateix no arriba cap titular."), c));
        // Read once before the loop, so the headlines of one build are all dated against the same
        // moment.
        const QDateTime ara = QDateTime::currentDateTime();
        for (const Titular &t : m_p.titulars()) {
            auto *tw = new QWidget(c);
            auto *tv = new QVBoxLayout(tw);
            tv->setContentsMargins(0, 3, 0, 3);
            tv->setSpacing(1);
            // Strict parsing leaves a malformed address invalid instead of trying to mend it.
            // enllacSegur then decides between a clickable title and a plain label with the same
            // font.
            const QUrl url(t.enllac, QUrl::StrictMode);
            if (enllacSegur(url)) {
                auto *l = new TitolEnllac(t.titol, url, tw);
                l->setFont(EstilKit::lletra(e, 14));
                tv->addWidget(l);
            } else {
                auto *l = text(t.titol, EstilKit::lletra(e, 14), {}, tw);
                l->setWordWrap(true);
                tv->addWidget(l);
            }
            auto *meta = new QHBoxLayout;
            meta->setSpacing(6);
            meta->addWidget(
                text(ReglesAvui::metaTitular(t, ara, loc), EstilKit::lletra(e, 13), pal.tenue, tw));
            // A headline without a list of values counts as one with an empty list. value_or
            // returns a temporary, which the range loop keeps alive until it ends.
            for (const ValorEsmentat &x : t.valors.value_or(QList<ValorEsmentat>{})) {
                auto *b = new QPushButton(EstilKit::textLiteral(x.ticker), tw);
                b->setFlat(true);
                b->setAutoDefault(false);
                b->setFont(EstilKit::lletra(e, 13));
                // Values the user holds get the accent background and a tooltip, the rest a faint
                // grey, so the two can be told apart without reading the tickers.
                const QColor fons = x.teu ? EstilKit::ambOpacitat(EstilKit::accent(), 0.22)
                                          : EstilKit::ambOpacitat(pal.tenue, 0.15);
                b->setStyleSheet(
                    QStringLiteral("QPushButton { background: rgba(%1,%2,%3,%4); border-radius: 8px;"
                                   " padding: 1px 6px; }")
                        .arg(fons.red())
                        .arg(fons.green())
                        .arg(fons.blue())
                        .arg(fons.alpha()));
                if (x.teu)
                    b->setToolTip(::tr("El tens a la cartera"));
                connect(b, &QPushButton::clicked, this, [nav, tk = x.ticker] { nav->obreTerminal(tk); });
                meta->addWidget(b);
            }
            meta->addStretch(1);
            tv->addLayout(meta);
            cv->addWidget(tw);
        }
        cv->addSpacing(6);
        cv->addWidget(new Pista(e,
            ::tr("Titulars dels canals públics de cada casa. L'enllaç porta a l'original: la notícia és "
                 "seva."),
            c));
        cv->addStretch(1);
        tres->afegeix(c, 1);
    }
    v->addWidget(tres);
    return w;
}

// Lays the given ticks over what is already built, without changing the layout of the blocks. It
// runs on new ticks, on a change of period and at the end of a reload, so it must be cheap when
// nothing has changed: tiles and movers both skip equal content.
void ContingutInici::redibuixa(const QHash<QString, Tic> &tics)
{
    const QString periode = IniciView::periode();
    for (RajolaView *r : std::as_const(m_rajoles)) {
        const auto it = tics.constFind(r->rajola().ticker);
        // Hands the tile its own row back with the tick found for its ticker. A ticker missing
        // from the hash gives null, which returns the tile to its stored figures.
        r->setDades(r->rajola(), it == tics.constEnd() ? nullptr : &*it, periode);
    }
    // The movers: live change of the day whatever the period.
    if (m_filaMouen) {
        const Entorn *e = m_vista.entorn();
        const Paleta &pal = Entorn::paletaDe(e);
        NavegacioClosa *nav = &m_vista.navegacio();
        const QList<RajolaInici> &mouen = m_p.mouen();
        // Happens once for each header built. A change in the movers makes mateixaCapcalera fail
        // and brings a new empty row, so existing buttons keep matching the list and only their
        // text needs refreshing.
        if (m_filaMouen->count() == 0 && !mouen.isEmpty()) {
            m_filaMouen->addWidget(text(
                ::tr("El que més es mou") + QLatin1Char(':'), EstilKit::lletra(e, 14), pal.tenue, m_mouen));
            for (const RajolaInici &r : mouen) {
                auto *b = botoEnllacAvui(QString(), 14, e, m_mouen);
                connect(b, &QPushButton::clicked, this, [nav, t = r.ticker] { nav->obreTerminal(t); });
                m_filaMouen->addWidget(b);
            }
        }
        const QLocale loc;
        // Item 0 of the row is the label, so mover k sits at k + 1: three movers make four items,
        // and mover 0 is item 1. The second condition stops the loop if the row holds fewer
        // buttons than there are movers.
        for (qsizetype k = 0; k < mouen.size() && k + 1 < m_filaMouen->count(); ++k) {
            auto *b = qobject_cast<QPushButton *>(m_filaMouen->itemAt(int(k + 1))->widget());
            const RajolaInici &r = mouen.at(k);
            const auto it = tics.constFind(r.ticker);
            // A live tick gives the change; without one the day's change from the page data is
            // used, which may be absent.
            const std::optional<double> c = it != tics.constEnd() ? std::optional<double>(it->canvi) : r.dia;
            const QString t
                = EstilKit::textLiteral(::tr(r.nom()) + QLatin1Char(' ') + formataPct(c, 1, true, loc));
            // Text and style are set only when the text differs, since a new style sheet makes Qt
            // restyle the button. Both sides are in textLiteral form, the one the button was
            // given.
            if (b && b->text() != t) {
                b->setText(t);
                b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0; }")
                                     .arg(colorDeSigne(c, pal.tinta).name()));
            }
        }
    }
    refrescaRetol();
}

// Updates the live badge when the state, the schedule or the number of ticks changes its wording.
// Does nothing on a page without groups, where there is no badge.
void ContingutInici::refrescaRetol()
{
    if (!m_retol)
        return;
    DirecteVM &dv = m_vista.directe();
    const QString t = RetolDirecte::text(dv.estat(), ::tr("valors"), dv.horari(), int(dv.tics().size()));
    // The accessible name doubles as the memory of the last wording, so a burst of ticks that
    // leaves it the same costs no update. It must be set after each change below, or this test
    // would compare with an old text.
    if (m_retol->accessibleName() == t)
        return;
    // In place: the row's flow layout keeps the badge where it is.
    m_retol->setDades(dv.estat(), dv.horari(), int(dv.tics().size()));
    m_retol->setAccessibleName(t);
}

#include "moc_ContingutInici.cpp"
