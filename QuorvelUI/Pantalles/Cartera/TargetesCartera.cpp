/*
 * Shows a portfolio as grids of painted cards, with one section per platform that can hold
 * position, cash and futures grids. The free functions turn rows of the record into plain card
 * values with ready texts and colours. GraellaTargetes lays those values out, paints them and
 * answers mouse, keyboard and tooltips, while TargetesCartera decides which grids exist and fills
 * them. A record enters at TargetesCartera::mostra, which rebuilds the widgets only when the
 * structure text differs and then hands the grids new card lists; a grid compares them with its
 * old ones and repaints what changed. The vertical offsets used for repainting, hit tests and
 * drawing are separate copies of one layout and have to change together.
 */
#include "Pantalles/Cartera/TargetesCartera.h"
#include "Pantalles/Cartera/PecesCartera.h"

#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/Blocs.h"
#include "Kit/CarregadorLogos.h"
#include "Kit/LogoRodo.h"
#include "Kit/FormatsKit.h"
#include "Kit/GraellaAdaptable.h"
#include "Kit/Xips.h"
#include "Pantalles/Cartera/CarteraView.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace TextosCartera;

using namespace PecesCartera;

namespace {

QString diners0(std::optional<double> x, const Moneda &m)
{
    return formataDiners(x, m, 0, loc());
}

QString pct1(std::optional<double> x, bool signe)
{
    return formataPct(x, 1, signe, loc());
}

// An invalid colour means that the card asks for none, and the figure then takes the palette's
// ink.
QColor tintaO(const QColor &c, const Paleta &p)
{
    return c.isValid() ? c : p.tinta;
}

// Without an image, because none is named, it is still loading or it failed, a tinted disc with up
// to two letters takes its place. The size and weight of the font passed in are replaced: the size
// follows the box, so a height of 22 gives 9.24 points. Both branches restore the painter before
// they leave.
void pintaLogo(
    QPainter &p, const QRectF &r, const QImage &logo, const QString &inicial, const Paleta &pal, QFont f)
{
    if (!logo.isNull()) {
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(r, logo);
        p.restore();
        return;
    }
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(EstilKit::ambOpacitat(pal.tenue, 0.15));
    p.drawEllipse(r);
    f.setPointSizeF(r.height() * 0.42);
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(pal.tenue);
    p.drawText(r, Qt::AlignCenter, inicial.left(2).toUpper());
    p.restore();
}

// Spreads the points evenly over the width and stretches them so that the lowest touches the
// bottom and the highest the top. In a box 100 wide and 30 high, the points 10, 12 and 11 land at
// x 0, 50 and 100, at heights 0, 30 and 15 above the bottom. An empty `puja` draws the line in the
// dim colour.
void pintaEspurna(
    QPainter &p, const QRectF &r, const QList<double> &punts, std::optional<bool> puja, const Paleta &pal)
{
    // One point makes no line, and size() - 1 would be a division by zero below.
    if (punts.size() < 2)
        return;
    const auto [mn, mx] = std::minmax_element(punts.begin(), punts.end());
    // A flat series has no span; 1 takes its place to avoid dividing by zero, and the line then
    // lies along the bottom edge.
    const double span = *mx - *mn > 0 ? *mx - *mn : 1;
    QPolygonF l;
    for (qsizetype i = 0; i < punts.size(); ++i)
        l << QPointF(r.left() + r.width() * i / (punts.size() - 1),
            r.bottom() - (punts.at(i) - *mn) / span * r.height());
    EstilKit::linia(p, l, puja ? (*puja ? Color::puja() : Color::baixa()) : pal.tenue, 1.5);
}

// A chip: text on a tint, capsule or corners of 4.
double pintaXip(QPainter &p, QPointF on, const XipCela &x, const QFont &f, const Paleta &pal)
{
    const QFontMetricsF fm(f);
    const QColor c = x.color.isValid() ? x.color : pal.tenue;
    // The padding, 14 for a capsule and 12 for the rest, is repeated in rectsXips, which finds the
    // chips for tooltips, so both places change together. The width goes back to the caller, which
    // puts the next chip after it.
    const double w = fm.horizontalAdvance(x.text) + (x.capsula ? 14 : 12);
    const QRectF r(on.x(), on.y(), w, fm.height() + 2);
    p.setPen(Qt::NoPen);
    p.setBrush(EstilKit::ambOpacitat(c, x.capsula ? 0.14 : 0.15));
    const double radi = x.capsula ? r.height() / 2 : 4;
    p.drawRoundedRect(r, radi, radi);
    p.setPen(c);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, x.text);
    return w;
}

void pintaBarra(QPainter &p, const QRectF &r, double part, const Paleta &pal)
{
    p.setPen(Qt::NoPen);
    p.setBrush(EstilKit::ambOpacitat(pal.tenue, 0.18));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    // Clamping keeps a negative share, or one above 1, inside the track. A share of 0 leaves the
    // bare track.
    const double w = r.width() * std::clamp(part, 0.0, 1.0);
    if (w > 0) {
        p.setBrush(EstilKit::accent());
        p.drawRoundedRect(QRectF(r.left(), r.top(), w, r.height()), r.height() / 2, r.height() / 2);
    }
}

void textLinia(QPainter &p, const QRectF &r, const QString &t, const QFont &f, const QColor &c,
    Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter)
{
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, a, QFontMetricsF(f).elidedText(t, Qt::ElideRight, r.width()));
}

// The figures of a position card that live prices move; `abans`, the row
// the card showed, spares the texts of figures that did not move.
void posaXifres(TargetaPintadaCartera &t, const FilaCartera &r, const Moneda &m, double pesMax,
    const FilaCartera *abans = nullptr)
{
    // The three fields are tested together because they feed the amount, the gain text and its
    // colour; one that moved rewrites them all.
    if (!abans || abans->value != r.value || abans->pnl != r.pnl || abans->pnlPct != r.pnlPct) {
        t.valor = diners0(r.value, m);
        t.guany = diners0(r.pnl, m) + QStringLiteral(" · ") + pct1(r.pnlPct, true);
        t.colorGuany = colorSigne(r.pnl);
    }
    if (!abans || abans->weight != r.weight)
        t.peu = ::tr("Pes") + QLatin1Char(' ') + pct1(r.weight, false);
    // The bar is relative to the heaviest row, not to 100: with a largest weight of 40, a weight
    // of 10 fills a quarter. It is set on every call, outside the tests above, because pesMax can
    // move while this row's own weight stays the same.
    t.barra = pesMax > 0 ? r.weight.value_or(0) / pesMax : 0.0;
}

// Builds a position card from nothing. Whatever is set here outside posaXifres is kept as it is
// when mostra reuses the card, as long as mateixaTargeta finds the two rows equal.
TargetaPintadaCartera targetaPosicio(const FilaCartera &r, const Moneda &m, double pesMax)
{
    TargetaPintadaCartera t;
    t.mena = TargetaPintadaCartera::Mena::posicio;
    // The click handler of the section's grid finds the row again by this text, so it has to stay
    // the row's id.
    t.clau = QString::number(r.id);
    t.logo = r.logo.value_or(QString());
    t.inicial = r.inicial ? *r.inicial : r.ticker.left(1);
    t.titol = r.nom();
    // The help is the ticker alone when there is no label, a single name when label and ticker are
    // equal, and otherwise both, label first.
    t.ajuda = !r.label ? r.ticker
                       : (*r.label == r.ticker ? *r.label : *r.label + QStringLiteral(" · ") + r.ticker);
    t.clicable = true;
    // A missing quantity or average price is written as 0 rather than left out.
    t.linia = textPreu(r.quantity.value_or(0)) + QStringLiteral(" · ")
        + ::tr("preu mitjà %@", textPreu(r.avgPrice.value_or(0)) + QLatin1Char(' ') + r.monedaPreuMitja());
    posaXifres(t, r, m, pesMax);
    // With fewer than two points the card gets no sparkline. A series that ends where it began
    // counts as rising, since only a last point below the first one makes `puja` false.
    if (const auto p = r.punts(); p && p->size() >= 2) {
        t.espurna = *p;
        t.puja = !(p->last() < p->first());
    }
    // One text of the row's orders, handed to both the TP and the SL chip.
    const QString o = textOrdres(r.ordres());
    if (r.tokenized.value_or(false))
        t.nivells.append(XipCela{::tr("tokenitzat"), QColor(), {}, false, QFont::Normal});
    if (r.stale.value_or(false))
        t.nivells.append(XipCela{::tr("preu vell"), EstilKit::taronja(), {}, false, QFont::Normal});
    if (r.missingPrice.value_or(false))
        t.nivells.append(XipCela{::tr("sense font de preu"), EstilKit::taronja(),
            ::tr("No trobem el preu d'aquest símbol enlloc. Comprova el tíquer o posa-hi l'ISIN; mentrestant "
                 "no compta "
                 "als totals."),
            false, QFont::Normal});
    if (r.objectiu)
        t.nivells.append(pastillaNivell(QStringLiteral("TP"), r.objectiu, o));
    if (r.stop)
        t.nivells.append(pastillaNivell(QStringLiteral("SL"), r.stop, o));
    return t;
}

// Whether two rows draw the same position card but for its live figures.
bool mateixaTargeta(const FilaCartera &a, const FilaCartera &b)
{
    // Value, gain and weight are left out on purpose, as posaXifres refreshes them on a reused
    // card. Any other field that targetaPosicio comes to read has to be added here, or a reused
    // card would go on showing the old text.
    return a.id == b.id && a.ticker == b.ticker && a.label == b.label && a.quantity == b.quantity
        && a.avgPrice == b.avgPrice && a.avgCurrency == b.avgCurrency && a.currency == b.currency
        && a.tokenized == b.tokenized && a.stale == b.stale && a.missingPrice == b.missingPrice
        && a.logo == b.logo && a.inicial == b.inicial && a.objectiu == b.objectiu && a.stop == b.stop
        && a.puntsCrus == b.puntsCrus && a.ordresCrues == b.ordresCrues;
}

TargetaPintadaCartera targetaResum(const ResumPlataforma &r, const Moneda &m)
{
    TargetaPintadaCartera t;
    t.mena = TargetaPintadaCartera::Mena::resum;
    t.clau = QStringLiteral("resum");
    t.inicial = ::tr(r.nom).left(1);
    t.titol = ::tr(r.nom);
    t.insignia = ::tr("Resum");
    t.colorInsignia = EstilKit::accent();
    // A cost of exactly 0 shows the dash instead of an amount.
    t.linia = (r.posicions == 1 ? ::tr("1 posició") : ::tr("%d posicions", r.posicions))
        + QStringLiteral(" · ") + ::tr("Cost") + QLatin1Char(' ') + (r.cost != 0 ? diners0(r.cost, m) : guio);
    t.valor = diners0(r.valor, m);
    t.guany = textGuany(r, m);
    t.colorGuany = colorSigne(r.pnl);
    t.franja.append(::tr("Efectiu") + QLatin1Char(' ') + diners0(r.efectiu, m));
    if (r.futursObert)
        t.franja.append(textObert(*r.futursObert, m));
    t.peu = ::tr("Pes") + QLatin1Char(' ') + pct1(r.pes, false);
    // Here the bar is a share of 100, unlike a position's, which is relative to the heaviest row:
    // a weight of 25 fills a quarter. A missing weight gives an empty track.
    t.barra = r.pes.value_or(0) / 100;
    return t;
}

TargetaPintadaCartera casellaEfectiu(const FilaCartera &r, const Moneda &m)
{
    TargetaPintadaCartera t;
    t.mena = TargetaPintadaCartera::Mena::efectiu;
    t.clau = QString::number(r.id);
    t.logo = r.logo.value_or(QString());
    t.inicial = r.inicial.value_or(QString());
    t.valor = diners0(r.value, m);
    // Amounts are shown in whole units, so a gain or loss under half a unit would read as 0 and is
    // left out: 0.4 shows nothing, while -0.7 shows in the falling colour.
    if (r.pnl && std::abs(*r.pnl) >= 0.5) {
        t.pnlEfectiu = diners0(r.pnl, m);
        t.colorPnl = *r.pnl > 0 ? Color::puja() : Color::baixa();
    }
    const QString w = pct1(r.weight, false);
    // Cash in euros, or with no currency given, shows its weight alone. Other cash puts the
    // quantity held and its currency before the weight.
    if (!r.currency || *r.currency == QLatin1String("EUR"))
        t.sota = w;
    else
        t.sota
            = textPreu(r.quantity.value_or(0)) + QLatin1Char(' ') + *r.currency + QStringLiteral(" · ") + w;
    t.ajuda = t.sota;
    return t;
}

TargetaPintadaCartera targetaFutur(const FuturCartera &x, const Moneda &m)
{
    const PosicioCalaix &p = x.posicio;
    TargetaPintadaCartera t;
    t.mena = TargetaPintadaCartera::Mena::futur;
    t.clau = p.simbol;
    t.logo = x.logo.value_or(QString());
    t.inicial = x.inicial;
    t.titol = p.simbol;
    t.clicable = true;
    t.ajuda = ::tr("Veure-la al gràfic") + QStringLiteral(" · ") + p.simbol;
    t.insignia = textCostat(p);
    t.colorInsignia = p.esLlarg() ? Color::puja() : Color::baixa();
    // The size loses its sign here because the badge already tells the side.
    t.linia = ::tr("Mida") + QLatin1Char(' ') + textPreu(std::abs(p.mida)) + QStringLiteral(" · ")
        + ::tr("Entrada") + QLatin1Char(' ') + textPreu(p.entrada) + QStringLiteral(" · ") + ::tr("Marca")
        + QLatin1Char(' ') + textPreu(p.marca);
    // Only a result above zero gets a plus in front; zero and losses go as the formatter writes
    // them.
    t.valor = (x.resultatEur > 0 ? QStringLiteral("+") : QString()) + diners0(x.resultatEur, m);
    t.colorValor = colorSigne(x.resultatEur);
    if (const auto pf = pctFutur(x))
        t.guany = pct1(pf->first, true) + QLatin1Char(' ') + pf->second;
    else
        t.guany = QStringLiteral(" ");
    t.colorGuany = colorSigne(p.resultat);
    // The strip has room for two lines: the first order, then the second followed by how many are
    // left. Five orders end the second line with "· +3". The tooltip of the strip lists them in
    // full.
    QStringList o;
    for (const OrdrePendent &op : x.ordres)
        o.append(textOrdreFutur(op));
    if (!o.isEmpty()) {
        t.franja.append(o.at(0));
        if (o.size() > 1)
            t.franja.append(o.at(1)
                + (o.size() > 2 ? QStringLiteral(" · +") + QString::number(o.size() - 2) : QString()));
        t.ajudaFranja = ::tr("Ordres pendents") + QStringLiteral(":\n") + o.join(QLatin1Char('\n'));
    }
    // Both chips are added whether or not the level is set, whereas a position card adds them only
    // for levels it has.
    t.nivells = {pastillaNivell(QStringLiteral("TP"), p.objectiu, {}),
        pastillaNivell(QStringLiteral("SL"), p.stop, {})};
    // A margin or a liquidation price that is not above 0 shows the dash.
    t.peu = ::tr("Marge") + QLatin1Char(' ') + (p.marge > 0 ? diners0(x.margeEur, m) : guio)
        + QStringLiteral(" · ") + ::tr("Liquidació") + QLatin1Char(' ')
        + (p.liquidacio > 0 ? textPreu(p.liquidacio) : guio);
    return t;
}

// Empties a layout, nested ones included. takeAt gives up ownership of the item, so it has to be
// deleted here; a nested layout is itself the item, and is deleted only after its own contents are
// out.
void buida(QLayout *l)
{
    while (QLayoutItem *it = l->takeAt(0)) {
        if (QWidget *w = it->widget()) {
            // deleteLater waits for the event loop, so the widget is hidden at once and does not
            // stay on screen over the new ones until then.
            w->hide();
            w->deleteLater();
        }
        else if (QLayout *sub = it->layout())
            buida(sub);
        delete it;
    }
}

} // namespace

// ---- GraellaTargetes ----

GraellaTargetes::GraellaTargetes(
    const Entorn *entorn, double minim, double espai, bool efectiu, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_minim(minim)
    , m_espai(espai)
    , m_efectiu(efectiu)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The height follows from the width through the number of columns, so the parent layout has to
    // ask heightForWidth.
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

void GraellaTargetes::setTargetes(QList<TargetaPintadaCartera> t)
{
    // With the same number of cards the grid keeps its size, so no new layout is asked for, and
    // the focused card and chip stay where they are.
    if (t.size() == m_targetes.size()) {
        // Live figures: repaint only the lines of the cards that changed.
        QRegion canvi;
        // The comparison is by place, so it has to come before the old list is replaced. A card
        // that moved to another place counts as changed in both.
        for (qsizetype i = 0; i < t.size(); ++i)
            canvi += zonesCanviades(m_targetes.at(i), t.at(i), rectDe(i));
        m_targetes = std::move(t);
        if (!canvi.isEmpty())
            update(canvi);
        return;
    }
    m_targetes = std::move(t);
    // The focused index falls back to the last card, or to -1 when none is left: with card 5
    // focused and 4 cards remaining, it becomes 3.
    if (m_actual >= m_targetes.size())
        m_actual = m_targetes.isEmpty() ? -1 : m_targetes.size() - 1;
    // The chip index belonged to a card that may be gone, so the focus returns to the card itself.
    m_xip = -1;
    updateGeometry();
    update();
}

// Returns the part of the grid to repaint when the card in `r` goes from `a` to `b`. It is empty
// when nothing visible differs, and the whole card when the kind of card changes.
QRegion GraellaTargetes::zonesCanviades(
    const TargetaPintadaCartera &a, const TargetaPintadaCartera &b, const QRectF &r) const
{
    if (a == b)
        return {};
    const auto tota = [&] { return QRegion(r.toAlignedRect().adjusted(-2, -2, 2, 2)); };
    // A cash tile has a layout of its own, to which the bands below do not apply, so it is
    // repainted whole.
    if (m_efectiu || a.mena != b.mena || a.mena == TargetaPintadaCartera::Mena::efectiu)
        return tota();
    // The bands of a card, top to bottom, as pinta() lays them out.
    const double s = escala(entorn());
    // Takes offsets from the card's top before scaling. They are the running sums of the steps in
    // pinta: 14 + 26 = 40 ends the header, + 18 = 58 the line, + 36 + 22 = 116 the value and gain,
    // + 38 = 154 the sparkline or strip and + 26 = 180 the chips. A height changed there has to be
    // changed here, or stale pixels remain.
    const auto banda = [&](double desde, double fins) {
        return QRegion(QRectF(r.left(), r.top() + desde * s, r.width(), (fins - desde) * s)
                           .toAlignedRect()
                           .adjusted(-2, 0, 2, 0));
    };
    // A difference only in something that is not painted, such as the help text, leaves this
    // empty: the new card is stored without a repaint.
    QRegion z;
    if (a.logo != b.logo || a.inicial != b.inicial || a.titol != b.titol || a.insignia != b.insignia
        || a.colorInsignia != b.colorInsignia)
        z += banda(-1, 40);
    if (a.linia != b.linia)
        z += banda(40, 58);
    if (a.valor != b.valor || a.colorValor != b.colorValor || a.guany != b.guany || a.colorGuany != b.colorGuany)
        z += banda(58, 116);
    if (a.espurna != b.espurna || a.puja != b.puja || a.franja != b.franja)
        z += banda(116, 154);
    if (a.nivells != b.nivells)
        z += banda(154, 180);
    // The last band runs to the card's real bottom instead of a fixed offset, since alturaTargeta
    // rounds the height up.
    if (a.peu != b.peu || a.barra != b.barra)
        z += QRegion(QRectF(r.left(), r.top() + 180 * s, r.width(), r.bottom() + 2 - (r.top() + 180 * s))
                         .toAlignedRect()
                         .adjusted(-2, 0, 2, 0));
    return z;
}

// The height does not depend on the contents, which lets rectDe place a card without looking at
// the ones before it. In pinta the weight bar ends at 14 + 26 + 18 + 36 + 22 + 38 + 26 + 20 + 6 =
// 206, so 222 leaves 16 below it; one more line needs more height here.
double GraellaTargetes::alturaTargeta() const
{
    const double s = escala(entorn());
    return m_efectiu ? std::ceil(62 * s) : std::ceil(222 * s);
}

int GraellaTargetes::columnes() const
{
    return GraellaAdaptable::columnes(width(), m_minim, m_espai);
}

int GraellaTargetes::heightForWidth(int w) const
{
    if (m_targetes.isEmpty())
        return 0;
    const int c = GraellaAdaptable::columnes(w, m_minim, m_espai);
    // Division rounded up: 7 cards in 3 columns make (7 + 3 - 1) / 3 = 3 rows, with 2 gaps between
    // them.
    const qsizetype files = (m_targetes.size() + c - 1) / c;
    return int(std::ceil(files * alturaTargeta() + (files - 1) * m_espai));
}

QSize GraellaTargetes::sizeHint() const
{
    return QSize(int(m_minim), heightForWidth(std::max(width(), int(m_minim))));
}

QSize GraellaTargetes::minimumSizeHint() const
{
    return QSize(int(m_minim), 0);
}

// Cards fill row after row: in 3 columns, card 4 sits in column 1 of row 1, both counted from 0.
// Painting, hit tests and repaint regions go through this method, so they agree on where a card
// is.
QRectF GraellaTargetes::rectDe(qsizetype i) const
{
    const int c = columnes();
    const double ample = GraellaAdaptable::ampleColumna(width(), c, m_espai);
    const double alt = alturaTargeta();
    return QRectF((i % c) * (ample + m_espai), (i / c) * (alt + m_espai), ample, alt);
}

// A point in the gap between two cards belongs to neither and gives -1.
qsizetype GraellaTargetes::targetaA(QPointF p) const
{
    for (qsizetype i = 0; i < m_targetes.size(); ++i)
        if (rectDe(i).contains(p))
            return i;
    return -1;
}

// Places the chips for tooltips and for the help that the keyboard opens, in the order of
// `nivells`, so an index here is also the index of the chip.
QList<QRectF> GraellaTargetes::rectsXips(const TargetaPintadaCartera &t, const QRectF &r) const
{
    QList<QRectF> out;
    const QFont f = lletra(13, QFont::DemiBold);
    const QFontMetricsF fm(f);
    const double s = escala(entorn());
    double x = r.left() + 14;
    // The top of the chip row is the sum of the steps that pinta takes before it, 154 in all.
    const double y = r.top() + (14 + 26 + 18 + 36 + 22 + 38) * s;
    for (const XipCela &c : t.nivells) {
        const double w = fm.horizontalAdvance(c.text) + (c.capsula ? 14 : 12);
        out.append(QRectF(x, y, w, fm.height() + 2));
        x += w + 4;
    }
    return out;
}

// The most specific help wins: a chip's own, then that of the strip of orders, then the card's. A
// chip without help falls through to the other two.
QString GraellaTargetes::ajudaA(QPointF p) const
{
    const qsizetype i = targetaA(p);
    if (i < 0)
        return {};
    const TargetaPintadaCartera &t = m_targetes.at(i);
    const QRectF r = rectDe(i);
    const QList<QRectF> xips = rectsXips(t, r);
    for (qsizetype k = 0; k < xips.size(); ++k)
        if (xips.at(k).contains(p) && !t.nivells.at(k).ajuda.isEmpty())
            return t.nivells.at(k).ajuda;
    const double s = escala(entorn());
    // The strip starts 116 below the top and is 34 high, the two lines of 17 that pinta draws
    // there.
    const QRectF franja(r.left(), r.top() + (14 + 26 + 18 + 36 + 22) * s, r.width(), 34 * s);
    if (franja.contains(p) && !t.ajudaFranja.isEmpty())
        return t.ajudaFranja;
    return t.ajuda;
}

bool GraellaTargetes::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *h = static_cast<QHelpEvent *>(e);
        const QString t = ajudaA(h->pos());
        // Names and orders come from the backend: never read as rich text.
        if (t.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(h->globalPos(), Qt::convertFromPlainText(t, Qt::WhiteSpaceNormal), this);
        return true;
    }
    return WidgetKit::event(e);
}

void GraellaTargetes::mouseReleaseEvent(QMouseEvent *e)
{
    const qsizetype i = targetaA(e->position());
    if (e->button() == Qt::LeftButton && i >= 0 && m_targetes.at(i).clicable) {
        // The arrow keys go on from the card that was clicked.
        m_actual = i;
        Q_EMIT clicada(i);
    }
}

// Gives the logo if it is here; otherwise starts fetching it and returns an empty image, for which
// pintaLogo draws the initial. Painting calls this, so it must not wait: the repaint asked for
// when the logo arrives shows it. A reference that is already under way or has failed is not asked
// for again by this grid.
QImage GraellaTargetes::logoDe(const QString &ref) const
{
    if (ref.isEmpty())
        return {};
    if (auto it = m_logos.constFind(ref); it != m_logos.constEnd())
        return it.value();
    if (m_logosFallits.contains(ref) || m_logosDemanats.contains(ref))
        return {};
    m_logosDemanats.insert(ref);
    // The shared loader keeps what it fetched, as for the tables' logos: a
    // card and a row of the same position fetch it once.
    auto tasca = [](QPointer<GraellaTargetes> g, CarregadorLogos *c, QString ref) -> QCoro::Task<void> {
        // The grid, the loader and the reference are parameters because these live in the
        // coroutine's frame; captures would be gone with the lambda once logoDe returns.
        const QImage img = co_await c->imatge(ref);
        // A rebuild can delete the grid during the wait; the QPointer is then null and no member
        // may be touched.
        if (!g)
            co_return;
        // Taken off the pending set before the outcome is known, so a reference ends up either
        // among the logos or among the failures.
        g->m_logosDemanats.remove(ref);
        if (img.isNull()) {
            g->m_logosFallits.insert(ref);
            co_return;
        }
        // Twice the largest drawn size: sharp at a device pixel ratio of 2.
        g->m_logos.insert(ref, logoRodo(img, int(std::ceil(22 * escala(g->entorn()) * 2))));
        g->update();
    };
    tasca(QPointer<GraellaTargetes>(const_cast<GraellaTargetes *>(this)), &CarregadorLogos::shared(), ref);
    return m_logos.value(ref); // a loader that answers at once
}

void GraellaTargetes::keyPressEvent(QKeyEvent *e)
{
    if (m_targetes.isEmpty())
        return WidgetKit::keyPressEvent(e);
    const int c = std::max(1, columnes());
    const bool flecha = e->key() == Qt::Key_Right || e->key() == Qt::Key_Left || e->key() == Qt::Key_Down
        || e->key() == Qt::Key_Up;
    if (m_actual < 0 && flecha) {
        // The first arrow lands on the first card, whichever way it points.
        m_actual = 0;
        m_xip = -1;
        update();
        return;
    }
    // On a card this opens it, on a chip it shows its help. The key is consumed even when there is
    // nothing to do.
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        actua();
        return;
    }
    // The arrows find a card focused here, since the case of none was handled above; other keys
    // leave through the default branch.
    qsizetype i = m_actual;
    switch (e->key()) {
    case Qt::Key_Right:
        i = std::min(i + 1, m_targetes.size() - 1);
        break;
    case Qt::Key_Left:
        i = std::max<qsizetype>(i - 1, 0);
        break;
    case Qt::Key_Down:
        // Without a card right below, Down goes to the last one: with 5 cards in 3 columns, card 2
        // leads to card 4. Up from the first row stays where it is.
        i = std::min(i + c, m_targetes.size() - 1);
        break;
    case Qt::Key_Up:
        i = i - c >= 0 ? i - c : i;
        break;
    default:
        return WidgetKit::keyPressEvent(e);
    }
    // Arrows move between cards; the card itself takes the focus.
    m_actual = i;
    // A move always lands on the card itself, not on one of its chips.
    m_xip = -1;
    update();
}

// Lists the Tab stops as pairs of card and chip, where chip -1 stands for the card itself. A
// clickable card 0 whose second chip has help gives {0, -1} and {0, 1}. The list comes out in
// ascending order, on which focusNextPrevChild relies.
QList<GraellaTargetes::Parada> GraellaTargetes::parades() const
{
    QList<Parada> r;
    for (qsizetype i = 0; i < m_targetes.size(); ++i) {
        const TargetaPintadaCartera &t = m_targetes.at(i);
        // A card that opens nothing (a summary, a cash tile) is no stop;
        // neither is a chip with nothing to tell.
        if (t.clicable)
            r.append({i, -1});
        for (qsizetype k = 0; k < t.nivells.size(); ++k)
            if (!t.nivells.at(k).ajuda.isEmpty())
                r.append({i, k});
    }
    return r;
}

void GraellaTargetes::vesA(Parada p)
{
    m_actual = p.first;
    m_xip = p.second;
    // An open tooltip belongs to the stop being left.
    QToolTip::hideText();
    update();
}

void GraellaTargetes::actua()
{
    // There is no focused card until an arrow, Tab or click chooses one.
    if (m_actual < 0 || m_actual >= m_targetes.size())
        return;
    const TargetaPintadaCartera &t = m_targetes.at(m_actual);
    // An update with the same number of cards keeps `m_xip`, though the card may now have fewer
    // chips. An index past the end is then treated as the card itself.
    if (m_xip >= 0 && m_xip < t.nivells.size()) {
        // The chip's help, shown under it as a hover would.
        const QRect r = rectsXips(t, rectDe(m_actual)).value(m_xip).toAlignedRect();
        QToolTip::showText(mapToGlobal(r.bottomLeft() + QPoint(0, 4)),
            Qt::convertFromPlainText(t.nivells.at(m_xip).ajuda, Qt::WhiteSpaceNormal), this, r);
        return;
    }
    if (t.clicable)
        Q_EMIT clicada(m_actual);
}

// Tab enters at the first stop and Shift+Tab at the last, as if the cards were separate widgets.
// Focus gained in another way, such as by a click or when the window becomes active, leaves the
// position alone.
void GraellaTargetes::focusInEvent(QFocusEvent *e)
{
    const QList<Parada> ps = parades();
    if (!ps.isEmpty() && e->reason() == Qt::TabFocusReason)
        vesA(ps.first());
    else if (!ps.isEmpty() && e->reason() == Qt::BacktabFocusReason)
        vesA(ps.last());
    WidgetKit::focusInEvent(e);
    update();
}

void GraellaTargetes::focusOutEvent(QFocusEvent *e)
{
    WidgetKit::focusOutEvent(e);
    update();
}

// While there is a further stop in the direction asked for, the focus stays in this widget and the
// method returns true. Past the last one, or before the first, the base class moves on to the
// neighbouring widget. With no card focused yet, the pair starts with -1 and so comes before any
// stop.
bool GraellaTargetes::focusNextPrevChild(bool seguent)
{
    if (hasFocus()) {
        // The stops are in reading order: the next one after the focused
        // card or chip, or the last one before it (the focused card need
        // not be a stop itself: arrows reach every card).
        const Parada ara{m_actual, m_xip};
        const QList<Parada> ps = parades();
        if (seguent) {
            for (const Parada &p : ps)
                if (ara < p) {
                    vesA(p);
                    return true;
                }
        } else {
            for (qsizetype j = ps.size() - 1; j >= 0; --j)
                if (ps.at(j) < ara) {
                    vesA(ps.at(j));
                    return true;
                }
        }
    }
    return WidgetKit::focusNextPrevChild(seguent);
}

void GraellaTargetes::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (qsizetype i = 0; i < m_targetes.size(); ++i) {
        const QRectF r = rectDe(i);
        // The bounding rectangle is enough to skip a card, but pinta gets the exact region: ticks
        // on two distant cards leave a few thin bands inside a rectangle that may cover the cards
        // between them.
        if (r.intersects(e->rect()))
            pinta(p, m_targetes.at(i), r, hasFocus() && i == m_actual, m_xip, e->region());
    }
}

void GraellaTargetes::pinta(QPainter &p, const TargetaPintadaCartera &t, const QRectF &r, bool focus,
    qsizetype xip, const QRegion &regio) const
{
    const Paleta &pal = paleta();
    const double s = escala(entorn());
    // Only what the repaint reaches is drawn (a batch of ticks repaints a
    // card's figures, not its header or sparkline); a few pixels spare for
    // glyphs that reach out of their line.
    const auto ve = [&](const QRectF &x) { return regio.intersects(x.toAlignedRect().adjusted(-3, -6, 3, 6)); };
    p.save();
    QPainterPath forma;
    forma.addRoundedRect(r, m_efectiu ? 8 : 12, m_efectiu ? 8 : 12);
    // Keeps text and chips inside the rounded corners. It holds until restore, so a return from
    // here on has to restore the painter first, as the cash branch does.
    p.setClipPath(forma);
    p.fillPath(forma, pal.panell);
    if (t.mena == TargetaPintadaCartera::Mena::resum)
        p.fillPath(forma, EstilKit::ambOpacitat(EstilKit::accent(), 0.07));
    // The ring goes round either the card or one chip; a focused chip gets its own further down.
    if (focus && xip < 0) {
        // Inside the card's edge, all of its width visible.
        const double radi = m_efectiu ? 7 : 11;
        QPainterPath anell;
        anell.addRoundedRect(r.adjusted(1, 1, -1, -1), radi, radi);
        p.strokePath(anell, QPen(EstilKit::accent(), 2));
    }
    if (t.mena == TargetaPintadaCartera::Mena::efectiu) {
        const double x0 = r.left() + 12, y0 = r.top() + 10;
        const double l = 20 * s;
        pintaLogo(p, QRectF(x0, y0, l, l), logoDe(t.logo), t.inicial, pal, lletra(13));
        const QFont fv = lletra(16, QFont::DemiBold);
        const double wv = QFontMetricsF(fv).horizontalAdvance(t.valor);
        textLinia(p, QRectF(x0 + l + 8, y0 - 2, wv + 2, l + 4), t.valor, fv, pal.tinta);
        // The gain follows the value on the same line, starting after its measured width, and
        // takes what is left up to the right margin.
        if (!t.pnlEfectiu.isEmpty())
            textLinia(p, QRectF(x0 + l + 16 + wv, y0 - 2, r.right() - (x0 + l + 16 + wv) - 12, l + 4),
                t.pnlEfectiu, lletra(14), t.colorPnl);
        textLinia(p, QRectF(x0, y0 + l + 4, r.width() - 24, 18 * s), t.sota, lletra(14), pal.tenue);
        p.restore();
        return;
    }
    const double x0 = r.left() + 14, w = r.width() - 28;
    // `y` moves on even when a line is skipped, so the later lines keep their places whatever
    // region is repainted.
    double y = r.top() + 14 * s;
    // Header: logo, title, badge.
    const double l = 22 * s;
    // Logo, badge and title are drawn together or not at all. A logo is therefore first asked for
    // when its header is painted, not when the card is made.
    const bool cap = ve(QRectF(x0, y, w, l));
    if (cap)
        pintaLogo(p, QRectF(x0, y, l, l), logoDe(t.logo), t.inicial, pal, lletra(13));
    // The right limit of the title. The badge is drawn first and pushes the limit left by its
    // width and a gap of 4, so a long title is cut before it.
    double dreta = x0 + w;
    if (cap && !t.insignia.isEmpty()) {
        const QFont fi = lletra(13, QFont::DemiBold);
        const double wi = QFontMetricsF(fi).horizontalAdvance(t.insignia) + 12;
        const QRectF ri(dreta - wi, y + (l - 18 * s) / 2, wi, 18 * s);
        p.setPen(QPen(EstilKit::ambOpacitat(t.colorInsignia, 0.6), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(ri, ri.height() / 2, ri.height() / 2);
        textLinia(p, ri, t.insignia, fi, t.colorInsignia, Qt::AlignCenter);
        dreta -= wi + 4;
    }
    if (cap)
        textLinia(
            p, QRectF(x0 + l + 8, y, dreta - x0 - l - 8, l), t.titol, lletra(16, QFont::DemiBold), pal.tinta);
    y += 26 * s;
    if (ve(QRectF(x0, y, w, 18 * s)))
        textLinia(p, QRectF(x0, y, w, 18 * s), t.linia, lletra(14, QFont::Normal, DissenyLletra::monospai),
            pal.tenue);
    y += 18 * s;
    if (ve(QRectF(x0, y + 2, w, 34 * s))) {
        p.setPen(tintaO(t.colorValor, pal));
        EstilKit::textAjustat(p, QRectF(x0, y + 2, w, 34 * s), t.valor, lletra(28, QFont::DemiBold), 0.6,
            Qt::AlignLeft | Qt::AlignVCenter);
    }
    y += 36 * s;
    if (ve(QRectF(x0, y, w, 22 * s)))
        textLinia(p, QRectF(x0, y, w, 22 * s), t.guany, lletra(16), tintaO(t.colorGuany, pal));
    y += 22 * s;
    // A sparkline stays inside its strip: only a repaint of the strip draws it.
    if (!t.espurna.isEmpty() && regio.intersects(QRectF(x0, y + 2 * s - 2, w, 30 * s + 4).toAlignedRect()))
        pintaEspurna(p, QRectF(x0, y + 2 * s, w, 30 * s), t.espurna, t.puja, pal);
    // These lines take the same strip as the sparkline. The builders fill one or the other:
    // position cards the sparkline, summaries and futures the texts.
    if (!t.franja.isEmpty() && ve(QRectF(x0, y, w, 34 * s)))
        for (qsizetype k = 0; k < t.franja.size() && k < 2; ++k)
            textLinia(p, QRectF(x0, y + k * 17 * s, w, 17 * s), t.franja.at(k), lletra(14), pal.tenue);
    y += 38 * s;
    const QFont fx = lletra(13, QFont::DemiBold);
    double xx = x0;
    const bool nivells = ve(QRectF(x0, y, w, 24 * s));
    for (qsizetype k = 0; nivells && k < t.nivells.size(); ++k) {
        const XipCela &c = t.nivells.at(k);
        // A chip that would start beyond the right margin ends the row; one that starts before it
        // may be cut by the card's clip.
        if (xx > x0 + w)
            break;
        const double ample = pintaXip(p, QPointF(xx, y), c, c.capsula ? fx : lletra(13), pal);
        if (focus && k == xip) {
            // The focus ring of the chip that has the keyboard.
            const QFontMetricsF fm(c.capsula ? fx : lletra(13));
            const QRectF rx(xx - 1.5, y - 1.5, ample + 3, fm.height() + 5);
            p.setPen(QPen(EstilKit::accent(), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(rx, c.capsula ? rx.height() / 2 : 5, c.capsula ? rx.height() / 2 : 5);
        }
        xx += ample + 4;
    }
    y += 26 * s;
    if (ve(QRectF(x0, y, w, 18 * s)))
        textLinia(p, QRectF(x0, y, w, 18 * s), t.peu, lletra(14), pal.tenue);
    y += 20 * s;
    // Futures cards leave the bar unset and get none, whereas a share of 0 still draws the empty
    // track.
    if (t.barra && ve(QRectF(x0, y, w, 6 * s)))
        pintaBarra(p, QRectF(x0, y, w, 6 * s), *t.barra, pal);
    p.restore();
}

// ---- TargetesCartera ----

TargetesCartera::TargetesCartera(CarteraView &v, QWidget *parent)
    : DisposicioCartera(parent)
    , m_v(v)
    , m_l(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("targetesCartera"));
    m_l->setContentsMargins(0, 0, 0, 0);
    m_l->setSpacing(22);
}

QString TargetesCartera::estructura(const PantallaCartera &d) const
{
    // What decides which widgets exist: the sections, whether each has cash
    // and which futures groups in which state. Figures change in place.
    QString s;
    for (const QString &p : plataformes(d)) {
        s += p + QLatin1Char('|') + QString::number(efectiuDe(d, p).isEmpty()) + QLatin1Char('|');
        // True when the section has no positions, which decides whether construeix writes a count
        // in its heading.
        const bool cap = std::none_of(d.rows.cbegin(), d.rows.cend(),
            [&](const FilaCartera &f) { return !f.esEfectiu() && f.esDe(p); });
        s += QString::number(cap) + QLatin1Char('|');
        // The error and notice texts are part of the structure because only construeix writes them
        // into labels; left out, a new message would not show.
        for (const GrupFutursCartera &g : futursDe(d, p))
            s += g.id + QString::number(g.llegint) + g.error + g.avis + QLatin1Char(';');
        s += QLatin1Char('\n');
    }
    return s;
}

// Builds the sections with empty grids, which mostra fills straight afterwards. The grids are
// filed under the platform, the platform with "|efectiu", or the platform with "|futurs|" and the
// group's id; mostra composes the same keys, so they change in both places.
void TargetesCartera::construeix(const PantallaCartera &d)
{
    buida(m_l);
    // The old grids are on their way to deletion, so their pointers must not outlive this point.
    m_graelles.clear();
    m_seccions = plataformes(d);
    const Entorn *e = m_v.entorn();
    for (const QString &p : m_seccions) {
        auto *sec = new QWidget(this);
        sec->setObjectName(QStringLiteral("seccio-") + p);
        auto *l = new QVBoxLayout(sec);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(10);
        const qsizetype n = posicionsDe(d, p, QStringLiteral("valor")).size();
        auto *cap = new QWidget(sec);
        auto *h = new QHBoxLayout(cap);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(6);
        h->addWidget(new TextKit(e, ::tr(p), 16, QFont::DemiBold, cap));
        if (n > 0) {
            auto *c = new TextKit(e,
                QStringLiteral("· ") + (n == 1 ? ::tr("1 posició") : ::tr("%d posicions", n)), 16,
                QFont::Normal, cap);
            c->setObjectName(QStringLiteral("compte"));
            c->setTo(TextKit::To::tenue);
            h->addWidget(c);
        }
        h->addStretch(1);
        l->addWidget(cap);
        auto *g = new GraellaTargetes(e, 240, 10, false, sec);
        m_graelles.insert(p, g);
        connect(g, &GraellaTargetes::clicada, this, [this, g](qsizetype i) {
            // The index cannot be used on the rows directly, since the summary comes first and the
            // grid holds one platform only. The card's key is matched against the ids in `m_d`,
            // which is the record on show at the time of the click and not the one the section was
            // built from.
            const QString clau = g->targetes().at(i).clau;
            for (const FilaCartera &f : std::as_const(m_d.rows))
                if (QString::number(f.id) == clau) {
                    m_v.navegacio().setValorObert(f.ticker.toUpper());
                    m_v.navegacio().setRutaWeb(std::nullopt);
                    return;
                }
        });
        l->addWidget(g);
        if (!efectiuDe(d, p).isEmpty()) {
            auto *t = new TextKit(e, ::tr("Efectiu a %@", ::tr(p)), 14, QFont::DemiBold, sec);
            t->setTo(TextKit::To::tenue);
            t->setContentsMargins(0, n > 0 ? 4 : 0, 0, 0);
            l->addWidget(t);
            auto *ge = new GraellaTargetes(e, 190, 8, true, sec);
            m_graelles.insert(p + QStringLiteral("|efectiu"), ge);
            l->addWidget(ge);
        }
        for (const GrupFutursCartera &gr : futursDe(d, p)) {
            auto *t = new TextKit(e, ::tr("Futurs a %@", gr.nom), 14, QFont::DemiBold, sec);
            t->setTo(TextKit::To::tenue);
            t->setContentsMargins(0, 4, 0, 0);
            l->addWidget(t);
            // A group being read shows a hint and one that failed shows its error. Only the
            // remaining case gets a grid, so mostra finds none for the other two and skips them.
            if (gr.llegint) {
                l->addWidget(new Pista(e,
                    ::tr("S'estan llegint els futurs de %@: torna a carregar d'aquí a uns segons.", gr.nom),
                    sec));
            } else if (!gr.error.isEmpty()) {
                auto *f = new QWidget(sec);
                auto *fh = new QHBoxLayout(f);
                fh->setContentsMargins(0, 0, 0, 0);
                fh->setSpacing(6);
                fh->addWidget(
                    new Etiqueta(e, ::tr("No s'han pogut llegir els futurs de %@.", gr.nom), true, f));
                auto *err = new TextKit(e, gr.error, 13, QFont::Normal, f);
                err->setTo(TextKit::To::tenue);
                fh->addWidget(err, 1);
                l->addWidget(f);
            } else {
                auto *gf = new GraellaTargetes(e, 240, 10, false, sec);
                m_graelles.insert(p + QStringLiteral("|futurs|") + gr.id, gf);
                connect(gf, &GraellaTargetes::clicada, this, [this, gr](qsizetype i) {
                    const QList<FuturCartera> ps = gr.posicions();
                    if (i < 0 || i >= ps.size())
                        return;
                    const PosicioCalaix &pc = ps.at(i).posicio;
                    // The chart's own symbol goes first when there is one, otherwise the
                    // position's.
                    m_v.navegacio().obreTerminal(pc.grafic.isEmpty() ? pc.simbol : pc.grafic);
                });
                l->addWidget(gf);
                if (!gr.avis.isEmpty()) {
                    auto *a = new TextKit(e, gr.avis, 13, QFont::Normal, sec);
                    a->setTo(TextKit::To::tenue);
                    l->addWidget(a);
                }
            }
        }
        m_l->addWidget(sec);
    }
    if (!d.futurs().isEmpty())
        m_l->addWidget(new Pista(e,
            ::tr("El resultat obert dels futurs no se suma al valor de la cartera: el col·lateral ja hi pot "
                 "ser com a "
                 "saldo."),
            this));
}

// Takes a new record in four steps: rebuild if the structure changed, find the heaviest weight,
// make or reuse the cards, and note where they ended up for the next call.
bool TargetesCartera::mostra(const PantallaCartera &d)
{
    // The previous record is kept until the end because the indices in `m_llocs` point into its
    // rows.
    const PantallaCartera anterior = std::exchange(m_d, d);
    const QString est = estructura(d);
    if (est != m_estructura) {
        m_estructura = est;
        construeix(d);
    }
    // Taken over the whole record, cash included, so that bars in different sections can be
    // compared. It stays 0 when no row has a weight above 0, and posaXifres then gives empty bars.
    double pesMax = 0;
    for (const FilaCartera &f : d.rows)
        if (f.weight)
            pesMax = std::max(pesMax, *f.weight);
    // A batch of ticks moves only the figures: a card whose row is the same
    // but for them keeps its texts, sparkline and chips, taken from its grid.
    // Texts in another language, or amounts in another currency: all anew.
    const QString idioma = Idioma::codi();
    const bool reusa = anterior.moneda == d.moneda && idioma == m_idiomaFetes;
    m_idiomaFetes = idioma;
    // For a row's id, its index in the record and the index of its card in the platform's grid.
    // The summary holds place 0, so the first position of a platform is noted with card 1.
    QHash<qint64, std::pair<qsizetype, qsizetype>> llocs;
    llocs.reserve(d.rows.size());
    for (const QString &p : std::as_const(m_seccions)) {
        GraellaTargetes *graella = m_graelles.value(p);
        // After a rebuild the new grids are still empty, so no noted place fits and the cards are
        // made anew.
        const QList<TargetaPintadaCartera> abans = graella ? graella->targetes() : QList<TargetaPintadaCartera>{};
        // The positions in record order.
        QList<TargetaPintadaCartera> ordenades{targetaResum(d.resum(p), d.moneda)};
        for (qsizetype i = 0; i < d.rows.size(); ++i) {
            const FilaCartera &r = d.rows.at(i);
            if (r.esEfectiu() || !r.esDe(p))
                continue;
            const auto lloc = reusa ? m_llocs.constFind(r.id) : m_llocs.constEnd();
            // A card is reused only if both noted places still exist, the old row belonged to this
            // platform, as the card index counts in this grid, and nothing but the live figures
            // differs.
            if (lloc != m_llocs.constEnd() && lloc->first < anterior.rows.size() && lloc->second < abans.size()
                && anterior.rows.at(lloc->first).esDe(p) && mateixaTargeta(anterior.rows.at(lloc->first), r)) {
                ordenades.append(abans.at(lloc->second));
                // Works on the copy just appended. The old row lets it skip the texts of figures
                // that did not move, while the bar is still worked out from the new largest
                // weight.
                posaXifres(ordenades.last(), r, d.moneda, pesMax, &anterior.rows.at(lloc->first));
            } else
                ordenades.append(targetaPosicio(r, d.moneda, pesMax));
            llocs.insert(r.id, {i, ordenades.size() - 1});
        }
        if (GraellaTargetes *g = m_graelles.value(p))
            g->setTargetes(ordenades);
        if (GraellaTargetes *g = m_graelles.value(p + QStringLiteral("|efectiu"))) {
            QList<TargetaPintadaCartera> c;
            for (qsizetype i : efectiuDe(d, p))
                c.append(casellaEfectiu(d.rows.at(i), d.moneda));
            g->setTargetes(c);
        }
        for (const GrupFutursCartera &gr : futursDe(d, p))
            if (GraellaTargetes *g = m_graelles.value(p + QStringLiteral("|futurs|") + gr.id)) {
                QList<TargetaPintadaCartera> c;
                for (const FuturCartera &x : gr.posicions())
                    c.append(targetaFutur(x, d.moneda));
                g->setTargetes(c);
            }
    }
    // Replaced only after the loop, since the sections still to come look up their old places in
    // it.
    m_llocs = std::move(llocs);
    return true;
}

#include "moc_TargetesCartera.cpp"
