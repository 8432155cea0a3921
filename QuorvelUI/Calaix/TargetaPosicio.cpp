/*
 * Paints the position card with plain painter calls at fixed coordinates. The order matters, since
 * later layers cover earlier ones: background, dark shades, logo, headline texts, then the grid of
 * fields and its divider. The bitmap function runs the same painting through a scaled painter, so
 * layout changes belong in pinta alone.
 */
#include "Calaix/TargetaPosicio.h"

#include "Fonaments/Idioma.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

// One line at its natural width, its baseline at y; right-aligned: its
// right edge at x. Never wrapped: the card's clip cuts what runs past.
void text(QPainter &p, const QString &t, double x, double y, int mida, QFont::Weight pes, const QColor &color,
    bool dreta = false)
{
    QFont f;
    f.setPixelSize(mida);
    f.setWeight(pes);
    p.setFont(f);
    p.setPen(color);
    // The text's own width is taken off x, so a right-aligned line ends at the given x.
    if (dreta)
        x -= QFontMetricsF(f).horizontalAdvance(t);
    p.drawText(QPointF(x, y), t);
}

QColor amb(const QColor &c, double alfa)
{
    QColor r = c;
    r.setAlphaF(float(alfa));
    return r;
}

} // namespace

namespace TargetaPosicio {

void pinta(
    QPainter &p, const DadesTargeta &d, const QSet<QString> &amagats, const QImage &fons, const QImage &logo)
{
    const QRectF tot(0, 0, ample, alt);
    // Paired with the restore at the end, so the caller gets its painter back without this clip,
    // font, pen or hints.
    p.save();
    p.setClipRect(tot);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);

    if (!fons.isNull()) {
        // Fill, aspect kept, centred, the overflow cropped.
        const QSizeF m = fons.deviceIndependentSize();
        // The larger ratio makes the photo cover both sides. A 1000 × 1000 photo gives max(1.2,
        // 0.675) = 1.2, is drawn at 1200 × 1200 from y = -262.5, and the clip cuts the rest.
        const double e = std::max(ample / m.width(), alt / m.height());
        const QSizeF s = m * e;
        p.drawImage(QRectF((ample - s.width()) / 2, (alt - s.height()) / 2, s.width(), s.height()), fons);
    } else {
        QLinearGradient g(0, 0, ample, alt);
        g.setColorAt(0, fons1);
        g.setColorAt(1, fons2);
        p.fillRect(tot, g);
    }
    // Darkens the left side, where the texts lie, fading out at x = 700, so they stay legible over
    // a bright photo.
    QLinearGradient esquerra(0, 0, 700, 0);
    esquerra.setColorAt(0, amb(ombra, 0.9));
    esquerra.setColorAt(0.62, amb(ombra, 0.62));
    esquerra.setColorAt(1, amb(ombra, 0));
    p.fillRect(QRectF(0, 0, 700, alt), esquerra);
    QLinearGradient dalt(0, 0, 0, 130);
    dalt.setColorAt(0, amb(ombra, 0.55));
    dalt.setColorAt(1, amb(ombra, 0));
    p.fillRect(QRectF(0, 0, ample, 130), dalt);

    const QSizeF ml = logo.isNull() ? QSizeF() : logo.deviceIndependentSize();
    // Scales the logo to a height of 58 with its proportions kept: 200 × 100 becomes 116 × 58. The
    // height test guards the division.
    if (!logo.isNull() && ml.height() > 0)
        p.drawImage(QRectF(48, 30, ml.width() * 58 / ml.height(), 58), logo);
    else
        text(p, QStringLiteral("QUORVEL"), 48, 74, 30, QFont::Bold, ink);

    text(p, ::tr("Generada el %@", d.generada), 1152, 62, 13, QFont::Normal, tenue, true);
    text(p, ::tr("FUTURS PERPETUS"), 48, 178, 13, QFont::Bold, accent);
    text(p, d.simbol + QStringLiteral(" Perp"), 48, 224, 38, QFont::Bold, ink);
    text(p, d.subtitol, 48, 254, 19, QFont::DemiBold, d.sidePos ? pos : neg);
    text(p, ::tr("RESULTAT OBERT"), 48, 302, 12, QFont::Bold, tenue);
    text(p, d.pnlPct.isEmpty() ? d.pnlAbs : d.pnlPct, 46, 378, 70, QFont::Bold, d.pnlPos ? pos : neg);

    const auto camps = Targeta::campsMostrats(d, amagats);
    for (qsizetype i = 0; i < camps.size(); ++i) {
        // Fields fill two columns, left to right. The fourth one, i = 3, gets x = 340 and row 1,
        // so its label sits at 448 + 56 = 504.
        const double x = i % 2 == 0 ? 48 : 340;
        const double fila = double(i / 2);
        text(p, ::tr(camps.at(i).first).toUpper(), x, 448 + 56 * fila, 11, QFont::Bold, tenue);
        text(p, camps.at(i).second, x, 473 + 56 * fila, 21, QFont::DemiBold, ink);
    }
    const double h = Targeta::alturaDivisor(int(camps.size()));
    if (h > 0)
        p.fillRect(QRectF(309.5, 432, 1, h), QColor(255, 255, 255, 41));
    p.restore();
}

QImage imatge(
    const DadesTargeta &d, const QSet<QString> &amagats, const QImage &fons, const QImage &logo, qreal escala)
{
    QImage img(QSize(int(ample * escala), int(alt * escala)), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter p(&img);
    p.scale(escala, escala);
    pinta(p, d, amagats, fons, logo);
    p.end();
    // Set after painting: a painter opened on an image that already had this ratio would apply it
    // on top of the scale above.
    img.setDevicePixelRatio(escala);
    return img;
}

} // namespace TargetaPosicio
