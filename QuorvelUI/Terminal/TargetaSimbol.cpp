/*
 * Draws a shareable picture of a symbol, with its name, price, change, sparkline and footer, and
 * provides the small button that copies or saves it. disposa measures the texts and fixes each
 * rectangle and font, then pinta draws by them, so the two must format the same texts alike.
 * Positions are in the card's own units, and imatge adds the pixel scale. The button awaits a
 * generator supplied by its creator, keeps the finished card and passes it to the copy or save
 * helper.
 */
#include "Terminal/TargetaSimbol.h"

#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"
#include "Grafic/FotoGrafic.h"
#include "Grafic/Marcs.h"
#include "Grafic/PintorLlenc.h"
#include "Kit/AjudesPlataforma.h"
#include "Kit/IconesSimbol.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSettings>

#include <cmath>

namespace {

// Lengths in the card's own units, before the pixel scale that imatge applies.
constexpr double vora = 56;
constexpr double ampleColumna = 470;
constexpr double altMiniGrafic = 230;
constexpr double separacio = 32;

// Sized in pixels rather than points, so the layout doesn't shift with the screen's resolution.
QFont font(int pixels, QFont::Weight pes)
{
    QFont f = FontsLlenc::font(pixels);
    f.setWeight(pes);
    return f;
}

// A one-line text at `pixels`, shrunk down to half that size to fit `ample`.
QFont ajustada(const QString &text, int pixels, QFont::Weight pes, double ample)
{
    QFont f = font(pixels, pes);
    const double w = QFontMetricsF(f).horizontalAdvance(text);
    // A text 1000 wide at 64 pixels, given 800, drops to floor(51.2) = 51. At 3000 wide the ratio
    // asks for 17, but half the size is the floor, so it stays at 32 and may still be too wide.
    if (w > ample && w > 0)
        f.setPixelSize(std::max(pixels / 2, int(std::floor(pixels * ample / w))));
    return f;
}

// Only the parts present are joined, so a missing one leaves no stray separator; with neither, the
// result is empty and the header has no second line.
QString subtitol(const DadesTargetaSimbol &d)
{
    QStringList parts;
    if (!d.casa.isEmpty())
        parts << d.casa;
    const QString etiqueta = etiquetaMarc(d.marc);
    if (!etiqueta.isEmpty())
        parts << etiqueta;
    return parts.join(QStringLiteral(" · "));
}

// Where every piece goes on the card.
struct Disposicio {
    QRectF logo; // empty without a logo
    QRectF nom, sub;
    QFont fontNom, fontSub;
    // Stays empty without a price, as `canvi` and `diPct` do without a percentage.
    QRectF preu;
    QFont fontPreu;
    QRectF canvi, diPct;
    QFont fontCanvi, fontDi;
    QRectF mini;
    // Shared by both footer texts, one at each end.
    QRectF peu;
    QFont fontPeu, fontWeb;
};

// Places the header from the top margin down and the footer from the bottom margin up, then fits
// the middle block between them. Text heights come from the real font metrics, so positions move
// with the fonts installed.
Disposicio disposa(const DadesTargetaSimbol &d)
{
    Disposicio l;
    const QRectF dins(
        vora, vora, TargetaSimbol::mida.width() - 2 * vora, TargetaSimbol::mida.height() - 2 * vora);

    // Header: logo, then the name over the exchange and timeframe.
    double x = dins.left();
    l.fontSub = font(28, QFont::Medium);
    const double altSub = QFontMetricsF(l.fontSub).height();
    // The text runs to the right margin. A logo takes 72 plus a gap of 18, so the text then starts
    // at 56 + 90 = 146 instead of 56.
    const double ampleText = dins.right() - (d.logo.isNull() ? x : x + 72 + 18);
    l.fontNom = ajustada(d.curt, 64, QFont::Bold, ampleText);
    const double altNom = QFontMetricsF(l.fontNom).height();
    const QString sub = subtitol(d);
    const double altText = altNom + (sub.isEmpty() ? 0 : 4 + altSub);
    // The header is as tall as the taller of logo and text, and the other is centred in it: beside
    // text 110 high, the logo starts (110 - 72) / 2 = 19 lower.
    const double altCap = std::max(d.logo.isNull() ? 0.0 : 72.0, altText);
    if (!d.logo.isNull()) {
        l.logo = QRectF(x, dins.top() + (altCap - 72) / 2, 72, 72);
        x += 72 + 18;
    }
    const double yText = dins.top() + (altCap - altText) / 2;
    l.nom = QRectF(x, yText, ampleText, altNom);
    if (!sub.isEmpty())
        l.sub = QRectF(x, yText + altNom + 4, ampleText, altSub);

    // Footer.
    l.fontPeu = font(24, QFont::Bold);
    l.fontPeu.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    l.fontWeb = font(24, QFont::Medium);
    const double altPeu = QFontMetricsF(l.fontPeu).height();
    l.peu = QRectF(dins.left(), dins.bottom() - altPeu, dins.width(), altPeu);

    // Middle: the price column beside the sparkline, bottom edges aligned.
    double altColumna = 0;
    if (d.preu) {
        l.fontPreu = ajustada(formataPreu(*d.preu, d.decimals, QLocale()), 76, QFont::Bold, ampleColumna);
        altColumna += QFontMetricsF(l.fontPreu).height();
    }
    l.fontCanvi = font(56, QFont::Bold);
    l.fontDi = font(26, QFont::Medium);
    const double altCanvi = QFontMetricsF(l.fontCanvi).height();
    // The gap of 6 counts only when a price stands above. A price 90 high and a change 66 high
    // make 162, less than the sparkline's 230, which then sets the height of the block.
    if (d.pct)
        altColumna += (altColumna > 0 ? 6 : 0) + altCanvi;
    const double altMig = std::max(altColumna, altMiniGrafic);
    // Splits the free height evenly above and below the block, with at least 24 above. If the
    // header ends at 180 and the footer starts at 560, a block of 230 leaves 150, so 75 goes on
    // each side and the block ends at 485.
    const double espai = std::max(24.0, (l.peu.top() - (dins.top() + altCap) - altMig) / 2);
    const double baix = dins.top() + altCap + espai + altMig;
    // Measured up from the shared bottom edge, so a short column sits level with the foot of the
    // sparkline.
    double y = baix - altColumna;
    if (d.preu) {
        l.preu = QRectF(dins.left(), y, ampleColumna, QFontMetricsF(l.fontPreu).height());
        y = l.preu.bottom() + 6;
    }
    if (d.pct) {
        const QString canvi = formataCanvi(d.pct);
        const double ampleCanvi = QFontMetricsF(l.fontCanvi).horizontalAdvance(canvi);
        l.canvi = QRectF(dins.left(), y, ampleCanvi, altCanvi);
        // The caption shares the change's first baseline.
        const double base = y + QFontMetricsF(l.fontCanvi).ascent();
        const QFontMetricsF mDi(l.fontDi);
        // The caption gets what is left of the column: after a change 200 wide it starts at 268
        // and has 258. A change that fills the column leaves it a width of 0, not a negative one.
        l.diPct = QRectF(l.canvi.right() + 12, base - mDi.ascent(),
            std::max(0.0, dins.left() + ampleColumna - l.canvi.right() - 12), mDi.height());
    }
    const double xMini = dins.left() + ampleColumna + separacio;
    l.mini = QRectF(xMini, baix - altMiniGrafic, dins.right() - xMini, altMiniGrafic);
    return l;
}

} // namespace

namespace TargetaSimbol {

// Lays out the whole card, because the sparkline's place depends on the height of the header and
// the price column.
QRectF rectMiniGrafic(const DadesTargetaSimbol &d)
{
    return disposa(d).mini;
}

// Paints from the painter's origin in card units and restores the painter's state at the end.
void pinta(QPainter &p, const DadesTargetaSimbol &d, const QString &web)
{
    const Disposicio l = disposa(d);
    // A missing percentage takes the rising colour, as zero does. The sparkline uses this colour
    // too, so it follows the percentage and not its own slope.
    const QColor color = !d.pct || *d.pct >= 0 ? puja : baixa;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(QRectF(QPointF(0, 0), QSizeF(mida)), fons);

    if (!l.logo.isEmpty()) {
        // Saved on its own so that the circular clip ends with the logo; otherwise it would cut
        // off everything drawn after it.
        p.save();
        QPainterPath cercle;
        cercle.addEllipse(l.logo);
        p.setClipPath(cercle);
        // Fitted: the whole logo inside the square, its aspect kept.
        QSizeF m = QSizeF(d.logo.size()).scaled(l.logo.size(), Qt::KeepAspectRatio);
        p.drawImage(QRectF(l.logo.center() - QPointF(m.width() / 2, m.height() / 2), m), d.logo);
        p.restore();
    }
    p.setPen(Qt::white);
    p.setFont(l.fontNom);
    // The font stops shrinking at half size, so a very long name still has to be cut with an
    // ellipsis.
    p.drawText(l.nom, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetricsF(l.fontNom).elidedText(d.curt, Qt::ElideRight, l.nom.width()));
    if (!l.sub.isEmpty()) {
        p.setPen(tenue);
        p.setFont(l.fontSub);
        p.drawText(l.sub, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QFontMetricsF(l.fontSub).elidedText(subtitol(d), Qt::ElideRight, l.sub.width()));
    }

    if (d.preu) {
        p.setPen(Qt::white);
        p.setFont(l.fontPreu);
        // Must be the same formatting call as in disposa, which chose the font size from this
        // text's width.
        p.drawText(l.preu, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            formataPreu(*d.preu, d.decimals, QLocale()));
    }
    if (d.pct) {
        p.setPen(color);
        p.setFont(l.fontCanvi);
        p.drawText(l.canvi, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, formataCanvi(d.pct));
        p.setPen(tenue);
        p.setFont(l.fontDi);
        p.drawText(l.diPct, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QFontMetricsF(l.fontDi).elidedText(d.diPct, Qt::ElideRight, l.diPct.width()));
    }
    pintaMiniGrafic(p, l.mini, d.tancaments, color);

    p.setPen(Qt::white);
    p.setFont(l.fontPeu);
    p.drawText(l.peu, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QUORVEL"));
    p.setPen(tenue);
    p.setFont(l.fontWeb);
    p.drawText(l.peu, Qt::AlignRight | Qt::AlignVCenter, web);
    p.restore();
}

QImage imatge(const DadesTargetaSimbol &d, const QString &web)
{
    // The buffer is in real pixels, `escala` for each card unit. An image that cannot be allocated
    // is null and is returned as such, which targetaDe turns into no card.
    QImage img(
        QSize(int(mida.width() * escala), int(mida.height() * escala)), QImage::Format_ARGB32_Premultiplied);
    if (img.isNull())
        return {};
    // Set before the painter opens, so that pinta can go on drawing in card units.
    img.setDevicePixelRatio(escala);
    img.fill(fons);
    QPainter p(&img);
    pinta(p, d, web);
    return img;
}

} // namespace TargetaSimbol

void pintaMiniGrafic(QPainter &p, const QRectF &marc, const QList<double> &valors, const QColor &color)
{
    // The points are relative to the frame's corner, hence the translate below. Without points
    // nothing is drawn and the painter is left untouched.
    const QList<QPointF> punts = puntsMiniGrafic(valors, marc.size());
    if (punts.isEmpty())
        return;
    p.save();
    p.translate(marc.topLeft());
    QPainterPath linia;
    linia.moveTo(punts.first());
    for (qsizetype i = 1; i < punts.size(); ++i)
        linia.lineTo(punts[i]);
    // The fill works on a copy closed along the bottom edge; the open line is kept for the stroke,
    // which would otherwise also outline the sides and the base.
    QPainterPath area = linia;
    area.lineTo(punts.last().x(), marc.height());
    area.lineTo(punts.first().x(), marc.height());
    area.closeSubpath();
    QLinearGradient degradat(0, 0, 0, marc.height());
    QColor dalt = color, baix = color;
    // The fill fades from 35% at the top of the frame to nothing at its foot.
    dalt.setAlphaF(0.35f);
    baix.setAlphaF(0);
    degradat.setColorAt(0, dalt);
    degradat.setColorAt(1, baix);
    p.setPen(Qt::NoPen);
    p.fillPath(area, degradat);
    QPen llapis(color, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    llapis.setMiterLimit(10);
    p.setPen(llapis);
    p.setBrush(Qt::NoBrush);
    p.drawPath(linia);
    p.restore();
}

// Read on each call, so a changed setting shows on the next card; the built-in name is used only
// while the setting is absent.
QString adrecaWebProducte()
{
    return QSettings().value(QStringLiteral("producte.web"), QStringLiteral("quorvel.app")).toString();
}

std::optional<TargetaFeta> targetaDe(const DadesTargetaSimbol &d)
{
    const QImage img = TargetaSimbol::imatge(d, adrecaWebProducte());
    if (img.isNull())
        return std::nullopt;
    // The size passed along is the card's own, not the larger pixel size of the image.
    return imatgeIPng(img, QSizeF(TargetaSimbol::mida));
}

BotoComparteixSimbol::BotoComparteixSimbol(Genera genera, std::function<QString()> nomFitxer, QWidget *parent)
    : QToolButton(parent)
    , m_genera(std::move(genera))
    , m_nomFitxer(std::move(nomFitxer))
{
    setIcon(
        iconaSimbol(QStringLiteral("square.and.arrow.up"), palette().color(QPalette::PlaceholderText), 18));
    setIconSize(QSize(16, 16));
    setFixedSize(18, 18);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(::tr("Comparteix"));
    setToolTip(::tr("Comparteix una targeta del símbol"));
    // A click opens the menu directly; the button has no action of its own.
    setPopupMode(QToolButton::InstantPopup);
    setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"
                                 " QToolButton::menu-indicator { image: none; width: 0; }"));
    auto *menu = new QMenu(this);
    menu->addAction(iconaSimbol(QStringLiteral("doc.on.doc"), palette().color(QPalette::WindowText), 16),
        ::tr("Copia la imatge"), this, [this] { comparteix(Accio::copia); });
    // The returned task is dropped: a QCoro task starts at once and runs on without anyone waiting
    // for it.
    menu->addAction(::tr("Desa com a PNG…"), this, [this] { comparteix(Accio::desa); });
    setMenu(menu);
}

// The result is true once a card was built and handed to the copy or save helper. It doesn't tell
// whether a file was written; a failed save is reported through errorDesant.
QCoro::Task<bool> BotoComparteixSimbol::comparteix(Accio accio)
{
    if (!m_genera)
        co_return false;
    // The button may be destroyed while the card is being made, so no member may be touched after
    // the wait until this pointer has been checked.
    QPointer<BotoComparteixSimbol> viu(this);
    std::optional<TargetaFeta> feta;
    try {
        feta = co_await m_genera();
    } catch (...) {
        // A card that cannot be built is no card; nothing to show.
    }
    if (!viu || !feta)
        co_return false;
    m_feta = std::move(feta);
    if (accio == Accio::copia)
        copiaFoto(m_feta->first, m_feta->second);
    else
        desaFoto(window(), m_feta->second, m_nomFitxer ? m_nomFitxer() : QStringLiteral("targeta.png"),
            [viu](const QString &error) {
                // The dialog runs its own loop: the button may be gone after it.
                if (viu)
                    Q_EMIT viu->errorDesant(error);
            });
    if (viu)
        Q_EMIT compartida(accio);
    co_return true;
}

#include "moc_TargetaSimbol.cpp"
