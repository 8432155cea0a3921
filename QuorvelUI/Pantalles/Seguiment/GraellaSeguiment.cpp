/*
 * Paints a group of symbols as a grid of cards in one widget and handles hover, clicks and
 * tooltips on them by geometry. Painting goes through two picture caches keyed by card index:
 * m_capes holds what quotes do not change (background, header, sparkline), and m_targetes holds
 * the finished card with price and pills on top. A quote change just asks for a repaint, and
 * pintaTargeta compares the card's texts to decide whether to draw it again. A change of group,
 * data, size or logo clears both caches, because the comparison does not cover those. Layout and
 * hit testing share rectTargeta, and clicks leave through the obre and treu callbacks.
 */
#include "Pantalles/Seguiment/GraellaSeguiment.h"

#include "Fonaments/Idioma.h"
#include "Kit/CarregadorLogos.h"
#include "Kit/Entorn.h"
#include "Kit/EstilKit.h"
#include "Kit/LletraXifres.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolTip>

#include <QCoroTask>

#include <cmath>

namespace {

// Shared by the sparkline and the pills; these two do not come from the palette, unlike the other
// colours of a card.
const QColor colorPuja(QStringLiteral("#2fbf71"));
const QColor colorBaixa(QStringLiteral("#e5484d"));

// The fonts of a card, measured once per environment font change.
struct LletresTargeta {
    QFont curt, casa, preu, moneda, etiqueta, valor;
    double altCurt = 0, altCasa = 0, altPreu = 0, altEtiqueta = 0, altValor = 0;

    // The price and the pill values use the figures font, the rest the ordinary one. The heights
    // are taken here because layout and hit testing ask for them on each call.
    explicit LletresTargeta(const Entorn *e)
        : curt(EstilKit::lletra(e, 16, QFont::DemiBold))
        , casa(EstilKit::lletra(e, 13))
        , preu(lletraXifres(e, 22, QFont::DemiBold))
        , moneda(EstilKit::lletra(e, 13))
        , etiqueta(EstilKit::lletra(e, 13))
        , valor(lletraXifres(e, 14, QFont::DemiBold))
    {
        altCurt = QFontMetricsF(curt).height();
        altCasa = QFontMetricsF(casa).height();
        altPreu = QFontMetricsF(preu).height();
        altEtiqueta = QFontMetricsF(etiqueta).height();
        altValor = QFontMetricsF(valor).height();
    }
    // At least 22, the diameter of the logo disc; otherwise the two lines of text with 1 between
    // them decide.
    double altCapcalera() const { return std::max(22.0, altCurt + 1 + altCasa); }
    double altPastilla() const { return 3 + altEtiqueta + altValor + 3; }
    // From top to bottom: padding 12, header, 6, price, 6, sparkline 36, 6, pills, padding 12.
    // pintaEstatica and pintaCapes advance y by these same steps, so a change here must be made
    // there too.
    double alt() const { return 12 + altCapcalera() + 6 + altPreu + 6 + 36 + 6 + altPastilla() + 12; }
};

// Keeps one set of fonts per environment and measures it again when the text scale differs from
// the one it was built with; a null environment counts as scale 1. Rebuilding replaces the old
// set, so a returned reference must not be kept beyond the current drawing or calculation.
const LletresTargeta &lletres(const Entorn *e)
{
    static QHash<const Entorn *, std::shared_ptr<LletresTargeta>> cau;
    static QHash<const Entorn *, double> escales;
    const double escala = e ? e->escalaText() : 1.0;
    auto it = cau.find(e);
    if (it == cau.end() || escales.value(e) != escala) {
        it = cau.insert(e, std::make_shared<LletresTargeta>(e));
        escales.insert(e, escala);
    }
    return **it;
}

// The neutral colour is passed in because it depends on the palette, while rise and fall are
// fixed.
QColor colorTo(Seguiment::TonPastilla t, const QColor &secundari)
{
    switch (t) {
    case Seguiment::TonPastilla::puja:
        return colorPuja;
    case Seguiment::TonPastilla::baixa:
        return colorBaixa;
    case Seguiment::TonPastilla::neutre:
        break;
    }
    return secundari;
}

// A text drawn on one line, shrunk down to `minim` of its size to fit.
void textEncongit(
    QPainter &p, const QRectF &r, const QString &text, const QFont &font, double minim, Qt::Alignment al)
{
    EstilKit::textAjustat(p, r, text, font, minim, al);
}

} // namespace

GraellaSeguiment::GraellaSeguiment(const Entorn *entorn, GrupSimbols grup, Dades dades, QWidget *parent)
    : QWidget(parent)
    , m_entorn(entorn)
    , m_grup(std::move(grup))
    , m_dades(dades)
{
    // Without tracking, move events arrive only while a button is held, and the hover state would
    // not follow the pointer.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

// An equal group returns early and keeps the drawn pictures. Otherwise the hovered index and both
// caches are dropped, since index 3 may now be another symbol; m_logos stays, because it is keyed
// by logo reference and not by position.
void GraellaSeguiment::setGrup(GrupSimbols grup)
{
    if (grup == m_grup)
        return;
    const bool mateixNombre = grup.files.size() == m_grup.files.size();
    m_grup = std::move(grup);
    m_sobre.reset();
    m_capes.clear();
    m_targetes.clear();
    // The height depends on the number of cards and not on which symbols they show, so the layout
    // is disturbed only when that number changes.
    if (!mateixNombre) {
        updateGeometry();
        setMinimumHeight(heightForWidth(width()));
    }
    update();
}

// Both caches go: the metrics also feed the sparkline, which lies in the static layer and is not
// part of the key that pintaTargeta compares.
void GraellaSeguiment::setDades(Dades d)
{
    m_dades = d;
    m_capes.clear();
    m_targetes.clear();
    update();
}

// Leaves the caches alone on purpose: the repaint finds the cards whose texts differ and draws
// just those again, over their kept static layer.
void GraellaSeguiment::cotitzacionsCanviades()
{
    update();
}

double GraellaSeguiment::altTargeta() const
{
    return lletres(m_entorn).alt();
}

// Ignores the width, as the cards get narrower rather than wrap. The division rounds up: with 4
// columns, 9 cards give (9 + 3) / 4 = 3 rows and 2 gaps. An empty group returns 0 first, otherwise
// the gap count would be -1. The final ceil keeps a fractional height from cutting the last row.
int GraellaSeguiment::heightForWidth(int) const
{
    const qsizetype n = m_grup.files.size();
    if (n == 0)
        return 0;
    const qsizetype files = (n + columnes - 1) / columnes;
    return int(std::ceil(double(files) * altTargeta() + double(files - 1) * espai));
}

QSize GraellaSeguiment::sizeHint() const
{
    return QSize(4 * 160 + 3 * int(espai), heightForWidth(width()));
}

// The 10 per card is the same lower bound that rectTargeta puts on a card's width.
QSize GraellaSeguiment::minimumSizeHint() const
{
    return QSize(4 * 10 + 3 * int(espai), heightForWidth(width()));
}

// Card width follows the widget's width, so pictures made for the old size are dropped; the
// minimum height is set again from the current font heights.
void GraellaSeguiment::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    m_capes.clear();
    m_targetes.clear();
    setMinimumHeight(heightForWidth(width()));
}

// Cards fill row by row: with 4 columns, index 6 is row 1, column 2. Below a width of 10 per card
// the cards stop shrinking and run past the right edge.
QRectF GraellaSeguiment::rectTargeta(int i) const
{
    const double w = std::max(10.0, (width() - espai * (columnes - 1)) / columnes);
    const int fila = i / columnes, col = i % columnes;
    return QRectF(col * (w + espai), fila * (altTargeta() + espai), w, altTargeta());
}

// The square starts 7 + 26 = 33 left of the card's right edge. The header text of a group with
// this button stops at 12 + 24 = 36, so the two do not overlap.
QRectF GraellaSeguiment::rectTreu(int i) const
{
    const QRectF r = rectTargeta(i);
    return QRectF(r.right() - 7 - 26, r.top() + 7, 26, 26);
}

// Finds the cell by division and then checks the card itself, so a point in the gap between cards
// gives -1, as does an empty cell of the last row. The width formula must stay equal to the one in
// rectTargeta.
int GraellaSeguiment::targetaA(QPointF p) const
{
    const double w = std::max(10.0, (width() - espai * (columnes - 1)) / columnes);
    // floor and not a plain cast: a cast would turn -0.3 into 0 and take a point left of the grid
    // for column 0.
    const int col = int(std::floor(p.x() / (w + espai)));
    const int fila = int(std::floor(p.y() / (altTargeta() + espai)));
    if (col < 0 || col >= columnes || fila < 0)
        return -1;
    const int i = fila * columnes + col;
    if (i >= m_grup.files.size() || !rectTargeta(i).contains(p))
        return -1;
    return i;
}

// A missing table and a symbol absent from it give the same empty result, so callers need to
// handle one case. The quote is returned as a copy.
std::optional<Cotitzacio> GraellaSeguiment::cotitzacio(const QString &s) const
{
    if (!m_dades.cotitzacions)
        return std::nullopt;
    const auto it = m_dades.cotitzacions->constFind(s);
    return it == m_dades.cotitzacions->cend() ? std::nullopt : std::optional<Cotitzacio>(*it);
}

std::optional<MetriquesSeguiment> GraellaSeguiment::metriques(const QString &s) const
{
    if (!m_dades.metriques)
        return std::nullopt;
    const auto it = m_dades.metriques->constFind(s);
    return it == m_dades.metriques->cend() ? std::nullopt : std::optional<MetriquesSeguiment>(*it);
}

QString GraellaSeguiment::textPreu(int i) const
{
    const QString &s = m_grup.files.at(i).simbol;
    return Seguiment::textPreu(Seguiment::preuTargeta(cotitzacio(s), metriques(s)), Idioma::locale());
}

// Day, week, year, as drawn in pintaCapes: the day comes from the live quote, the other two from
// the metrics, so one source can be missing while the other still shows.
QStringList GraellaSeguiment::textsPastilles(int i) const
{
    const QString &s = m_grup.files.at(i).simbol;
    const auto q = cotitzacio(s);
    const auto m = metriques(s);
    const QLocale loc = Idioma::locale();
    return {Seguiment::textPastilla(q ? q->canvi : std::nullopt, loc),
        Seguiment::textPastilla(m ? m->setmana : std::nullopt, loc),
        Seguiment::textPastilla(m ? m->any : std::nullopt, loc)};
}

void GraellaSeguiment::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Counts the cards painted in this event alone, whether copied from the cache or drawn anew.
    m_pintades = 0;
    const QRectF zona(e->rect());
    const qsizetype n = m_grup.files.size();
    if (n == 0)
        return;
    // Only the rows of cards that meet the damaged area.
    const double pas = altTargeta() + espai;
    // With a row step of 150, a damaged area from 160 to 310 gives floor(1.07) = 1 to floor(2.07)
    // = 2. Rows past the last card end at the check on i below.
    const int primera = std::max(0, int(std::floor(zona.top() / pas)));
    const int darrera = int(std::floor(zona.bottom() / pas));
    for (int fila = primera; fila <= darrera; ++fila)
        for (int col = 0; col < columnes; ++col) {
            const int i = fila * columnes + col;
            // Indices grow along the row and then down, so the first one past the end means that
            // no later cell has a card.
            if (i >= n)
                return;
            const QRectF r = rectTargeta(i);
            if (r.intersects(zona)) {
                pintaTargeta(p, i, r);
                ++m_pintades;
            }
        }
}

// Draws the layer kept in m_capes: background, logo, names and sparkline. It must not read quotes,
// since a new quote does not clear that cache. The price row and the pills are left blank for
// pintaCapes.
void GraellaSeguiment::pintaEstatica(QPainter &p, int i, const QRectF &r)
{
    const FilaSimbol &f = m_grup.files.at(i);
    const LletresTargeta &ll = lletres(m_entorn);
    const Paleta &pal = Entorn::paletaDe(m_entorn);
    const QColor secundari = pal.tenue;
    const auto m = metriques(f.simbol);
    const bool ambTreu = m_grup.propi;

    QPainterPath forma;
    forma.addRoundedRect(r, 10, 10);
    p.fillPath(forma, pal.panell);
    p.save();
    p.setClipPath(forma);
    const QRectF c = r.adjusted(12, 12, -12, -12);
    double y = c.top();

    // Logo, ticker and exchange.
    const double altCap = ll.altCapcalera();
    const QRectF disc(c.left(), y + (altCap - 22) / 2, 22, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(EstilKit::ambOpacitat(secundari, 0.15));
    p.drawEllipse(disc);
    // Null while the picture is loading or when there is none; the symbol's initial is drawn
    // instead. The call may start the load, whose end clears the caches and repaints.
    const QImage img = logo(f);
    if (!img.isNull()) {
        QPainterPath cercle;
        cercle.addEllipse(disc);
        p.save();
        // Intersecting keeps the card's rounded clip in force as well; the restore below removes
        // just the circle.
        p.setClipPath(cercle, Qt::IntersectClip);
        // Fits the whole picture inside the disc: a 44 by 22 image becomes 22 by 11, centred, with
        // the tinted disc showing above and below it.
        const QSizeF mida = QSizeF(img.size()).scaled(disc.size(), Qt::KeepAspectRatio);
        p.drawImage(QRectF(disc.center() - QPointF(mida.width() / 2, mida.height() / 2), mida), img);
        p.restore();
    } else {
        p.setFont(EstilKit::lletra(m_entorn, 11));
        p.setPen(secundari);
        p.drawText(disc, Qt::AlignCenter, f.inicial);
    }
    const double xText = disc.right() + 8;
    // The 24 for the remove button is reserved even when it is not shown, so the names do not
    // change their cut when the pointer enters. A very narrow card gives 0 rather than a negative
    // width.
    const double wText = std::max(0.0, c.right() - (ambTreu ? 24 : 0) - xText);
    const double yText = y + (altCap - (ll.altCurt + 1 + ll.altCasa)) / 2;
    p.setFont(ll.curt);
    p.setPen(pal.tinta);
    p.drawText(QRectF(xText, yText, wText, ll.altCurt), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetricsF(ll.curt).elidedText(f.curt, Qt::ElideRight, wText));
    p.setFont(ll.casa);
    p.setPen(secundari);
    p.drawText(QRectF(xText, yText + ll.altCurt + 1, wText, ll.altCasa),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetricsF(ll.casa).elidedText(
            f.casa.isEmpty() ? QStringLiteral(" ") : f.casa, Qt::ElideRight, wText));
    y += altCap + 6;

    // Passes over the price row, which pintaCapes fills.
    y += ll.altPreu + 6;
    // Sparkline.
    const QList<double> serie = m ? m->spark : QList<double>();
    // The points come relative to the strip's own origin and are moved to the card's position
    // below. Without points the strip stays empty but keeps its 36 of height.
    const QList<QPointF> punts = Seguiment::puntsMinigrafica(serie, c.width(), 36);
    if (!punts.isEmpty()) {
        QPolygonF linia;
        linia.reserve(punts.size());
        for (const QPointF &pt : punts)
            linia.append(pt + QPointF(c.left(), y));
        p.setPen(QPen(Seguiment::minigraficaPuja(serie) ? colorPuja : colorBaixa, 1.4, Qt::SolidLine,
            Qt::FlatCap, Qt::BevelJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(linia);
    }
    y += 36 + 6;

    p.restore();
}

// Composes a finished card: the kept static layer first, then price, currency and pills over it.
// pintaTargeta calls it with a painter on a picture, so the device ratio read here is that
// picture's.
void GraellaSeguiment::pintaCapes(QPainter &p, int i, const QRectF &r)
{
    const FilaSimbol &f = m_grup.files.at(i);
    const LletresTargeta &ll = lletres(m_entorn);
    const Paleta &pal = Entorn::paletaDe(m_entorn);
    const QColor secundari = pal.tenue;
    const auto q = cotitzacio(f.simbol);
    const auto m = metriques(f.simbol);

    // What quotes do not change is drawn once per card and kept.
    const qreal dpr = p.device()->devicePixelRatioF();
    auto it = m_capes.find(i);
    // The comparison is in device pixels: a card of 200 by 150 at ratio 2 needs 400 by 300, so
    // moving to a screen with another ratio makes a new layer.
    if (it == m_capes.end() || it->size() != (r.size() * dpr).toSize()) {
        QPixmap capa((r.size() * dpr).toSize());
        capa.setDevicePixelRatio(dpr);
        capa.fill(Qt::transparent);
        QPainter pc(&capa);
        pc.setRenderHint(QPainter::Antialiasing);
        pintaEstatica(pc, i, QRectF(QPointF(0, 0), r.size()));
        pc.end();
        it = m_capes.insert(i, capa);
    }
    p.drawPixmap(r.topLeft(), *it);
    QPainterPath forma;
    forma.addRoundedRect(r, 10, 10);
    p.save();
    p.setClipPath(forma);
    const QRectF c = r.adjusted(12, 12, -12, -12);
    // Starts below the header that the static layer already holds.
    double y = c.top() + ll.altCapcalera() + 6;

    // Price and currency, shrunk to fit.
    const QString preu = Seguiment::textPreu(Seguiment::preuTargeta(q, m), Idioma::locale());
    const QString moneda = q && q->moneda && !q->moneda->isEmpty() ? *q->moneda : QString();
    const QRectF filaPreu(c.left(), y, c.width(), ll.altPreu);
    double wMoneda = moneda.isEmpty() ? 0 : QFontMetricsF(ll.moneda).horizontalAdvance(moneda) + 4;
    // The currency gets at most 40 % of the row: if the row is 100 wide and the currency wants 50,
    // it gets 40 and the price keeps 60. Both then shrink to fit their share.
    wMoneda = std::min(wMoneda, c.width() * 0.4);
    p.setPen(pal.tinta);
    textEncongit(
        p, filaPreu.adjusted(0, 0, -wMoneda, 0), preu, ll.preu, 0.6, Qt::AlignLeft | Qt::AlignBottom);
    if (!moneda.isEmpty()) {
        // The currency follows directly after the price. A price too wide for its share is taken
        // as filling it, so the currency does not move out of the row.
        const double wPreu = std::min(QFontMetricsF(ll.preu).horizontalAdvance(preu), c.width() - wMoneda);
        p.setPen(secundari);
        // The box ends one descent above the row's bottom, where the baseline of the full-size
        // price lies, so the smaller text does not hang below it.
        textEncongit(p,
            QRectF(c.left() + wPreu + 4, y, wMoneda, ll.altPreu - QFontMetricsF(ll.preu).descent()), moneda,
            ll.moneda, 0.6, Qt::AlignLeft | Qt::AlignBottom);
    }
    y += ll.altPreu + 6;

    // Skips the sparkline strip, drawn in the static layer.
    y += 36 + 6;

    // Pills: day, week, year.
    const std::optional<double> valors[3]
        = {q ? q->canvi : std::nullopt, m ? m->setmana : std::nullopt, m ? m->any : std::nullopt};
    static const char *const etiquetes[3] = {perTraduir("Dia"), perTraduir("Setmana"), perTraduir("Any")};
    // Three pills with two gaps of 4: a content width of 128 gives (128 - 8) / 3 = 40 each.
    const double wPastilla = (c.width() - 8) / 3;
    const QLocale loc = Idioma::locale();
    for (int k = 0; k < 3; ++k) {
        const QRectF rp(c.left() + k * (wPastilla + 4), y, wPastilla, ll.altPastilla());
        const QColor col = colorTo(Seguiment::tonPastilla(valors[k]), secundari);
        QPainterPath pill;
        pill.addRoundedRect(rp, 7, 7);
        p.fillPath(pill, EstilKit::ambOpacitat(col, 0.14));
        p.setPen(col);
        textEncongit(p, QRectF(rp.left() + 2, rp.top() + 3, rp.width() - 4, ll.altEtiqueta),
            ::tr(etiquetes[k]), ll.etiqueta, 0.8, Qt::AlignCenter);
        textEncongit(p, QRectF(rp.left() + 2, rp.top() + 3 + ll.altEtiqueta, rp.width() - 4, ll.altValor),
            Seguiment::textPastilla(valors[k], loc), ll.valor, 0.8, Qt::AlignCenter);
    }
    p.restore();
}

// Puts a card on screen from m_targetes, drawing it first when its key or its size in device
// pixels no longer matches.
void GraellaSeguiment::pintaTargeta(QPainter &p, int i, const QRectF &r)
{
    const FilaSimbol &f = m_grup.files.at(i);
    const QColor secundari = Entorn::paletaDe(m_entorn).tenue;
    const auto q = cotitzacio(f.simbol);
    const auto m = metriques(f.simbol);
    const bool ambTreu = m_grup.propi;

    // The whole card is kept until its price or a pill's text changes, so
    // that scrolling only copies pictures.
    const qreal dpr = devicePixelRatioF();
    const QLocale loc = Idioma::locale();
    // The key is made of the texts as displayed, not of the raw numbers, so a quote that formats
    // to the same text reuses the picture. The tone is added because it decides the pill's colour.
    // Whatever else a card shows is not in the key, and a change to it must clear m_targetes.
    QString clau = Seguiment::textPreu(Seguiment::preuTargeta(q, m), loc) + QLatin1Char('|')
        + (q && q->moneda ? *q->moneda : QString());
    for (const std::optional<double> v :
        {q ? q->canvi : std::nullopt, m ? m->setmana : std::nullopt, m ? m->any : std::nullopt})
        clau += QLatin1Char('|') + Seguiment::textPastilla(v, loc)
            + QString::number(int(Seguiment::tonPastilla(v)));
    const QSize mida = (r.size() * dpr).toSize();
    const auto t = m_targetes.constFind(i);
    if (t != m_targetes.cend() && t->first == clau && t->second.size() == mida) {
        p.drawPixmap(r.topLeft(), t->second);
    } else {
        QPixmap targeta(mida);
        targeta.setDevicePixelRatio(dpr);
        targeta.fill(Qt::transparent);
        QPainter pt(&targeta);
        pt.setRenderHint(QPainter::Antialiasing);
        pintaCapes(pt, i, QRectF(QPointF(0, 0), r.size()));
        pt.end();
        p.drawPixmap(r.topLeft(), targeta);
        // Replaces the entry for this index, so a stream of quotes does not pile up old pictures.
        m_targetes.insert(i, {clau, targeta});
    }

    // The remove button while the pointer is over the card.
    if (ambTreu && m_sobre == i) {
        const QRectF b = rectTreu(i);
        p.setPen(Qt::NoPen);
        p.setBrush(EstilKit::ambOpacitat(secundari, 0.18));
        p.drawEllipse(b);
        p.setPen(QPen(secundari, 1.6, Qt::SolidLine, Qt::RoundCap));
        const QPointF o = b.center();
        p.drawLine(o + QPointF(-3.5, -3.5), o + QPointF(3.5, 3.5));
        p.drawLine(o + QPointF(-3.5, 3.5), o + QPointF(3.5, -3.5));
    }
}

// Answers at once from m_logos and otherwise starts a load, returning null meanwhile.
// m_logosDemanats lets each reference be requested once per widget, however many repaints happen
// before the picture arrives.
QImage GraellaSeguiment::logo(const FilaSimbol &f)
{
    const QString ref = f.logo.isEmpty() ? f.logo2 : f.logo;
    if (ref.isEmpty())
        return {};
    const auto it = m_logos.constFind(ref);
    if (it != m_logos.constEnd())
        return *it;
    if (!m_logosDemanats.contains(ref)) {
        m_logosDemanats.insert(ref);
        QPointer<GraellaSeguiment> viu(this);
        // The pointer and the reference are parameters and not captures: a coroutine copies its
        // parameters into its own frame, while captures would die with this temporary lambda at
        // the first suspension.
        [](QPointer<GraellaSeguiment> viu, QString ref) -> QCoro::Task<void> {
            const QImage img = co_await CarregadorLogos::shared().imatge(ref);
            // The widget may have been destroyed during the wait; the QPointer is then null and
            // nothing is touched.
            if (!viu)
                co_return;
            // A failed load is stored as a null image, so the initial stays and the lookup ends at
            // m_logos. The 44 is twice the disc's 22, which keeps the picture sharp at a device
            // ratio of 2.
            viu->m_logos.insert(ref,
                img.isNull() ? QImage() : img.scaled(44, 44, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            // The logo is part of the static layer, and that layer is part of the finished card,
            // so clearing just one of the caches would leave the old picture on screen.
            viu->m_capes.clear();
            viu->m_targetes.clear();
            viu->update();
        }(viu, ref);
    }
    return {};
}

void GraellaSeguiment::mouseMoveEvent(QMouseEvent *e)
{
    const int i = targetaA(e->position());
    const std::optional<int> ara = i >= 0 ? std::optional<int>(i) : std::nullopt;
    // Moving within one card repaints nothing. On a change, the card left loses its button and the
    // one entered gains it; toAlignedRect rounds outwards so that no edge pixel is missed.
    if (ara != m_sobre) {
        if (m_sobre)
            update(rectTargeta(*m_sobre).toAlignedRect());
        m_sobre = ara;
        if (m_sobre)
            update(rectTargeta(*m_sobre).toAlignedRect());
        setCursor(ara ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
}

void GraellaSeguiment::leaveEvent(QEvent *e)
{
    if (m_sobre)
        update(rectTargeta(*m_sobre).toAlignedRect());
    m_sobre.reset();
    QWidget::leaveEvent(e);
}

void GraellaSeguiment::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const int i = targetaA(e->position());
    if (i < 0)
        return;
    // A copy, because the callback may lead to setGrup, which replaces the list that a reference
    // would point into.
    const QString simbol = m_grup.files.at(i).simbol;
    // The button counts only on the hovered card, where it is drawn. The return holds even without
    // a treu callback, so a click on the button does not open the symbol.
    if (m_grup.propi && m_sobre == i && rectTreu(i).contains(e->position())) {
        if (treu)
            treu(simbol);
        return;
    }
    if (obre)
        obre(simbol);
}

bool GraellaSeguiment::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *h = static_cast<QHelpEvent *>(e);
        const int i = targetaA(h->pos());
        // Between cards an open tooltip is hidden and the event ignored; returning true keeps
        // QWidget from handling it again.
        if (i < 0) {
            QToolTip::hideText();
            e->ignore();
            return true;
        }
        const FilaSimbol &f = m_grup.files.at(i);
        QString text = f.curt;
        if (m_grup.propi && rectTreu(i).contains(h->pos()))
            text = ::tr("Treu %@ de la llista", f.curt);
        else if (!f.casa.isEmpty())
            text += QStringLiteral(" · ") + f.casa;
        // The card's rectangle bounds the tooltip: Qt hides it once the pointer leaves that area.
        QToolTip::showText(h->globalPos(), text, this, rectTargeta(i).toAlignedRect());
        return true;
    }
    return QWidget::event(e);
}

#include "moc_GraellaSeguiment.cpp"
