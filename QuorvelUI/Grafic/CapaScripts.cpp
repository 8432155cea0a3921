#include "Grafic/CapaScripts.h"

#include "Figures/FontsLlenc.h"
#include "Fonaments/Formatadors.h"
#include "Indicadors/GeometriaScripts.h"
#include "Kit/OmpleEnBandes.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

QString senseprefix(QString s, const QLatin1String &prefix)
{
    if (s.startsWith(prefix))
        s.remove(0, prefix.size());
    return s;
}

// The figure of a shape or label style, centred on `c` with half-size h.
void figura(QPainter &p, const QString &estil, QPointF c, double h, const QColor &color, double gruixCreu)
{
    const double x = c.x(), y = c.y();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    if (estil == QLatin1String("triangleup") || estil == QLatin1String("arrowup"))
        p.drawPolygon(QPolygonF{{x, y - h}, {x + h, y + h}, {x - h, y + h}});
    else if (estil == QLatin1String("triangledown") || estil == QLatin1String("arrowdown")
        || estil == QLatin1String("flag"))
        p.drawPolygon(QPolygonF{{x, y + h}, {x + h, y - h}, {x - h, y - h}});
    else if (estil == QLatin1String("circle"))
        p.drawEllipse(c, h, h);
    else if (estil == QLatin1String("square") || estil == QLatin1String("labelup")
        || estil == QLatin1String("labeldown"))
        p.drawRect(QRectF(x - h, y - h, 2 * h, 2 * h));
    else if (estil == QLatin1String("diamond"))
        p.drawPolygon(QPolygonF{{x, y - h}, {x + h, y}, {x, y + h}, {x - h, y}});
    else {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(color, gruixCreu));
        p.drawLine(QPointF(x - h, y - h), QPointF(x + h, y + h));
        p.drawLine(QPointF(x - h, y + h), QPointF(x + h, y - h));
    }
}

// The candle at exactly that whole second, by bisection.
const Candle *espelmaA(const QList<Candle> &serie, double temps)
{
    const qint64 t = qint64(std::trunc(temps));
    const auto it = std::lower_bound(
        serie.cbegin(), serie.cend(), t, [](const Candle &c, qint64 v) { return c.time < v; });
    return it != serie.cend() && it->time == t ? &*it : nullptr;
}

} // namespace

void CapaScripts::setResultats(const QMap<QString, ResultatPine> &resultats, qint64 versio)
{
    m_resultats = resultats;
    m_taules.clear();
    if (versio != m_versio)
        m_mesures.clear();
    m_versio = versio;
}

bool CapaScripts::buida() const
{
    return m_resultats.isEmpty() && m_marquesReplay.isEmpty();
}

QColor CapaScripts::tinta() const
{
    return colorDeScript(QString::fromLatin1(m_clar ? "#1f2430" : "#d6dae2")).value_or(QColor(Qt::gray));
}

QPen CapaScripts::traç(const std::optional<QString> &estil, double gruix, const QColor &color)
{
    QPen pen(color, gruix, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    // Qt counts dashes in pen widths; the dash must not grow with the width.
    const double w = gruix > 0 ? gruix : 1;
    if (estil == QLatin1String("line.style_dashed"))
        pen.setDashPattern({6 / w, 4 / w});
    else if (estil == QLatin1String("line.style_dotted"))
        pen.setDashPattern({2 / w, 3 / w});
    return pen;
}

QFont CapaScripts::lletra(const std::optional<QString> &mida)
{
    // The canvas's cache of faces: this runs for every text of a frame.
    return FontsLlenc::fontFigura(midaTextScript(mida));
}

const CapaScripts::TextMesurat &CapaScripts::mesurat(const QString &text, const std::optional<QString> &mida)
{
    const QString clau = mida.value_or(QString()) + QChar(0) + text;
    if (const auto it = m_mesures.constFind(clau); it != m_mesures.cend())
        return *it;
    const QFont f = lletra(mida);
    const QFontMetricsF fm(f);
    TextMesurat m;
    m.mida = fm.boundingRect(QRectF(0, 0, 400, 200), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text)
                 .size();
    if (!text.contains(QLatin1Char('\n')) && fm.horizontalAdvance(text) <= 400) {
        QStaticText st(text);
        st.setTextFormat(Qt::PlainText);
        st.setPerformanceHint(QStaticText::AggressiveCaching);
        st.prepare(QTransform(), f);
        m.estatic = st;
    }
    return *m_mesures.insert(clau, m);
}

QSizeF CapaScripts::mesura(const QString &text, const std::optional<QString> &mida)
{
    return mesurat(text, mida).mida;
}

void CapaScripts::dibuixa(
    QPainter &p, const QString &t, const std::optional<QString> &mida, const QColor &color, QPointF origen)
{
    const TextMesurat &m = mesurat(t, mida);
    p.setFont(lletra(mida));
    p.setPen(color);
    if (m.estatic) {
        // The prepared text's box is its line: centred on the measured one.
        const QSizeF s = m.estatic->size();
        p.drawStaticText(
            origen + QPointF((m.mida.width() - s.width()) / 2, (m.mida.height() - s.height()) / 2),
            *m.estatic);
    } else
        p.drawText(QRectF(origen, m.mida), Qt::AlignCenter | Qt::TextWordWrap, t);
}

void CapaScripts::text(
    QPainter &p, const QString &t, const std::optional<QString> &mida, const QColor &color, QPointF centre)
{
    if (t.isEmpty())
        return;
    const QSizeF s = mesura(t, mida);
    dibuixa(p, t, mida, color, QPointF(centre.x() - s.width() / 2, centre.y() - s.height() / 2));
}

void CapaScripts::pinta(QPainter &p, const ChartTransform &t, const QList<Candle> &serie, QSizeF mida)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const Indicador &ind : std::as_const(m_indicadors)) {
        if (ind.amagat)
            continue;
        const auto it = m_resultats.constFind(ind.id);
        if (it == m_resultats.cend() || !it->sobrePreu.value_or(true))
            continue;
        pintaResultat(p, *it, t, serie, mida);
    }
    marques(p, m_marquesReplay, t, mida);
    p.restore();
}

void CapaScripts::pintaResultat(
    QPainter &p, const ResultatPine &r, const ChartTransform &t, const QList<Candle> &serie, QSizeF mida)
{
    const double W = mida.width(), H = mida.height();
    const QColor ink = tinta();

    // Backgrounds: only the bars whose band can reach the pane are walked,
    // found by bisection in the bar times.
    if (r.fons && r.temps) {
        const QList<std::optional<QString>> &fons = *r.fons;
        const QList<double> &temps = *r.temps;
        const double w = std::max(t.ampleCos() + 2, 1.0);
        const qsizetype n = std::min(fons.size(), temps.size());
        qsizetype inici = 0, fi = n;
        // The pane's time span, from its edges or else from the bars it
        // maps; the bars just beyond each end may still reach into it.
        std::optional<double> t0 = t.time(0), t1 = t.time(W);
        if (!t0 && !t.candles().isEmpty())
            t0 = double(t.candles().constFirst().time);
        if (!t1 && !t.candles().isEmpty())
            t1 = double(t.candles().constLast().time);
        if (t0 && t1 && std::is_sorted(temps.cbegin(), temps.cbegin() + std::min<qsizetype>(n, 2))) {
            inici = std::lower_bound(temps.cbegin(), temps.cbegin() + n, *t0) - temps.cbegin();
            fi = std::upper_bound(temps.cbegin(), temps.cbegin() + n, *t1) - temps.cbegin();
            inici = std::max<qsizetype>(0, inici - 2);
            fi = std::min(n, fi + 2);
        }
        // Gathered by colour, each colour read once.
        QList<QPair<QColor, QList<QRectF>>> capes;
        QString darrerText;
        qsizetype capa = -1;
        for (qsizetype i = inici; i < fi; ++i) {
            if (!fons[i])
                continue;
            if (*fons[i] != darrerText) {
                darrerText = *fons[i];
                capa = -1;
                if (const auto c = colorDeScript(fons[i])) {
                    for (qsizetype k = 0; k < capes.size(); ++k)
                        if (capes[k].first == *c)
                            capa = k;
                    if (capa < 0) {
                        capes.append({*c, QList<QRectF>()});
                        capa = capes.size() - 1;
                    }
                }
            }
            if (capa < 0)
                continue;
            const auto x = t.x(temps[i]);
            if (!x || !(*x > -w && *x < W + w))
                continue;
            capes[capa].second.append(QRectF(*x - w / 2, 0, w, H));
        }
        // Upright bands: the plain span fill, not the smoothing rasteriser,
        // which cost the pane several times over; and split in rows short
        // enough to stay off the raster engine's thread pool.
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        const int banda = altBandaSenseFils(p);
        for (const auto &[color, rects] : std::as_const(capes))
            for (const QRectF &rc : rects)
                ompleEnBandes(p, rc, color, banda);
        p.restore();
    }

    // Boxes.
    for (const ResultatPine::Caixa &c : r.caixes.value_or(QList<ResultatPine::Caixa>{})) {
        if (!c.esquerra || !c.dreta || !c.dalt || !c.baix)
            continue;
        const auto xa = t.x(*c.esquerra), xb = t.x(*c.dreta);
        if (!xa || !xb)
            continue;
        double x1 = *xa, x2 = *xb;
        const double y1 = t.y(*c.dalt), y2 = t.y(*c.baix);
        if (c.esten == QLatin1String("extend.left") || c.esten == QLatin1String("extend.both"))
            x1 = 0;
        if (c.esten == QLatin1String("extend.right") || c.esten == QLatin1String("extend.both"))
            x2 = W;
        const QRectF rect(
            QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2)));
        // Off the pane, border and text included: nothing to build.
        if (!rect.adjusted(-210, -110, 210, 110).intersects(QRectF(0, 0, W, H)))
            continue;
        if (const auto f = colorDeScript(c.fons)) {
            // An upright fill takes the plain span path.
            p.setRenderHint(QPainter::Antialiasing, false);
            ompleEnBandes(p, rect, *f, altBandaSenseFils(p));
            p.setRenderHint(QPainter::Antialiasing, true);
        }
        if (const auto v = colorDeScript(c.vora); v && (!c.gruix || *c.gruix > 0)) {
            p.setBrush(Qt::NoBrush);
            p.setPen(traç(c.estil, c.gruix.value_or(1), *v));
            p.drawRect(rect);
        }
        if (c.text && !c.text->isEmpty())
            text(p, *c.text, c.midaText, colorDeScript(c.colorText).value_or(ink), rect.center());
    }

    // Lines.
    for (const ResultatPine::Linia &l : r.linies.value_or(QList<ResultatPine::Linia>{})) {
        if (!l.x1 || !l.x2 || !l.y1 || !l.y2)
            continue;
        const auto xa = t.x(*l.x1), xb = t.x(*l.x2);
        if (!xa || !xb)
            continue;
        const QLineF seg = liniaEstesa(QPointF(*xa, t.y(*l.y1)), QPointF(*xb, t.y(*l.y2)), l.esten, W);
        const double g = l.gruix.value_or(1) + 1;
        if (!QRectF(seg.p1(), seg.p2()).normalized().adjusted(-g, -g, g, g).intersects(QRectF(0, 0, W, H)))
            continue;
        p.setPen(traç(l.estil, l.gruix.value_or(1), colorDeScript(l.color).value_or(ink)));
        p.drawLine(seg);
    }

    // Shapes.
    for (const ResultatPine::Forma &f : r.formes.value_or(QList<ResultatPine::Forma>{})) {
        QString estil = senseprefix(f.estil.value_or(QString()), QLatin1String("shape."));
        estil = senseprefix(estil, QLatin1String("label.style_"));
        const double h = midaFormaScript(f.mida);
        const QString posicio = f.posicio.value_or(QString());
        for (const ResultatPine::Punt &pt : f.punts) {
            const auto x = t.x(pt.temps);
            if (!x || !(*x > -20 && *x < W + 20))
                continue;
            double y;
            if (posicio == QLatin1String("location.absolute")) {
                if (!pt.preu)
                    continue;
                y = t.y(*pt.preu);
            } else if (posicio == QLatin1String("location.top"))
                y = 12;
            else if (posicio == QLatin1String("location.bottom"))
                y = H - 12;
            else {
                const Candle *c = espelmaA(serie, pt.temps);
                if (!c)
                    continue;
                y = posicio == QLatin1String("location.belowbar") ? t.y(c->low) + 10 : t.y(c->high) - 10;
            }
            const QColor color = colorDeScript(pt.color).value_or(ink);
            const QPointF centre(*x, y);
            if (estil == QLatin1String("char")) {
                QFont fc = FontsLlenc::font(std::max(1, int(std::lround(h * 2.2))));
                p.setFont(fc);
                p.setPen(color);
                const QString car = f.car.value_or(QStringLiteral("•"));
                const QFontMetricsF fm(fc);
                const QRectF b = fm.boundingRect(car);
                p.drawText(QRectF(centre.x() - b.width() / 2 - 2, centre.y() - fm.height() / 2, b.width() + 4,
                               fm.height()),
                    Qt::AlignCenter, car);
            } else if (estil == QLatin1String("arrow"))
                figura(p,
                    pt.amunt.value_or(false) ? QStringLiteral("triangleup") : QStringLiteral("triangledown"),
                    centre, h, color, std::max(h * 0.25, 1.0));
            else
                figura(p, estil, centre, h, color, std::max(h * 0.25, 1.0));
            if (f.text && !f.text->isEmpty()) {
                const QColor ct = colorDeScript(f.colorText ? f.colorText : pt.color).value_or(ink);
                const double yt = posicio == QLatin1String("location.belowbar") ? y + 12 : y - 12;
                text(p, *f.text, QStringLiteral("size.small"), ct, QPointF(*x, yt));
            }
        }
    }

    if (r.estrategia)
        marques(p, r.estrategia->marques, t, mida);
    for (const ResultatPine::Etiqueta &e : r.etiquetes.value_or(QList<ResultatPine::Etiqueta>{}))
        etiqueta(p, e, t);
    if (r.taules)
        for (const ResultatPine::Taula &tb : *r.taules)
            taulaEnCau(p, tb, mida);
}

void CapaScripts::taulaEnCau(QPainter &p, const ResultatPine::Taula &tb, QSizeF mida)
{
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1;
    auto it = m_taules.find(&tb);
    if (it == m_taules.end() || it->pane != mida || it->dpr != dpr) {
        TaulaEnCau c;
        c.pane = mida;
        c.dpr = dpr;
        const auto d = disposaTaula(
            tb,
            [this](const ResultatPine::Cella &ce) { return mesura(ce.text.value_or(QString()), ce.mida); },
            mida);
        if (d && d->mida.width() > 0 && d->mida.height() > 0) {
            // A margin for the frame's and grid's half widths.
            const double marge
                = std::ceil(std::max(tb.gruixMarc.value_or(0), tb.gruixVora.value_or(0)) / 2 + 1);
            c.origen = d->origen - QPointF(marge, marge);
            const QSizeF s = d->mida + QSizeF(2 * marge, 2 * marge);
            c.imatge = QImage((s * dpr).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
            c.imatge.setDevicePixelRatio(dpr);
            c.imatge.fill(Qt::transparent);
            QPainter q(&c.imatge);
            q.setRenderHints(p.renderHints());
            q.translate(-c.origen);
            taula(q, tb, mida);
        }
        it = m_taules.insert(&tb, c);
    }
    if (!it->imatge.isNull())
        dibuixaEnBandes(p, it->origen, it->imatge);
}

void CapaScripts::marques(QPainter &p, const QList<Marca> &m, const ChartTransform &t, QSizeF mida)
{
    if (m.isEmpty())
        return;
    QFont f = FontsLlenc::font(10);
    f.setWeight(QFont::Medium);
    const QLocale locale;
    for (const Marca &k : m) {
        const auto x = t.x(k.temps);
        if (!x || !(*x > -40 && *x < mida.width() + 40))
            continue;
        const double y = t.y(k.preu);
        const bool compra = k.dir > 0;
        const QColor color
            = compra ? QColor::fromRgbF(0.16f, 0.38f, 1.0f) : QColor::fromRgbF(0.95f, 0.21f, 0.27f);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        if (compra)
            p.drawPolygon(QPolygonF{{*x, y + 2}, {*x + 5, y + 9}, {*x - 5, y + 9}});
        else
            p.drawPolygon(QPolygonF{{*x, y - 2}, {*x + 5, y - 9}, {*x - 5, y - 9}});
        p.setPen(QPen(color, 1));
        p.drawLine(QPointF(*x - 6, y), QPointF(*x + 6, y));
        QString caption = k.text.value_or(QString());
        if (k.qty)
            caption += QLatin1Char(' ')
                + (std::isfinite(*k.qty) ? formataPreu(*k.qty, decimalsDeLlista(*k.qty), locale)
                                         : QStringLiteral("·"));
        if (caption.isEmpty())
            continue;
        p.setFont(f);
        const QFontMetricsF fm(f);
        const double w = fm.horizontalAdvance(caption) + 2;
        const double cy = compra ? y + 18 : y - 18;
        p.drawText(QRectF(*x - w / 2, cy - fm.height() / 2, w, fm.height()), Qt::AlignCenter, caption);
    }
}

void CapaScripts::etiqueta(QPainter &p, const ResultatPine::Etiqueta &e, const ChartTransform &t)
{
    if (!e.x || !e.y)
        return;
    const auto x = t.x(*e.x);
    if (!x)
        return;
    const QPointF P(*x, t.y(*e.y));
    // A label reaches at most its measuring box and pointer away from its point.
    const QSizeF pane = t.size();
    if (P.x() < -420 || P.x() > pane.width() + 420 || P.y() < -220 || P.y() > pane.height() + 220)
        return;
    const QString s = senseprefix(e.estil.value_or(QString()), QLatin1String("label.style_"));
    const QColor C = colorDeScript(e.color).value_or(QColor(0x00, 0x7a, 0xff));
    const QString txt = e.text.value_or(QString());
    if (s.startsWith(QLatin1String("label_"))) {
        const QSizeF mt
            = txt.isEmpty() ? QSizeF(0, QFontMetricsF(lletra(e.mida)).height()) : mesura(txt, e.mida);
        const auto caixa = caixaEtiqueta(s, P, mt);
        QPainterPath cami;
        cami.addRoundedRect(caixa->caixa, 3, 3);
        if (caixa->punter == CaixaEtiqueta::Punter::amunt) {
            const double vora = caixa->caixa.top();
            cami.addPolygon(QPolygonF{{P.x() - 5, vora}, {P.x() + 5, vora}, P});
        } else if (caixa->punter == CaixaEtiqueta::Punter::avall) {
            const double vora = caixa->caixa.bottom();
            cami.addPolygon(QPolygonF{{P.x() - 5, vora}, {P.x() + 5, vora}, P});
        }
        cami.setFillRule(Qt::WindingFill);
        p.setPen(Qt::NoPen);
        p.setBrush(C);
        p.drawPath(cami);
        const QColor ct = colorDeScript(e.colorText.value_or(QStringLiteral("#ffffffff"))).value_or(tinta());
        text(p, txt, e.mida, ct, caixa->caixa.center());
        return;
    }
    if (s == QLatin1String("none") || s == QLatin1String("text_outline")) {
        text(p, txt, e.mida, colorDeScript(e.color).value_or(tinta()), P);
        return;
    }
    QString f = senseprefix(s, QLatin1String("shape."));
    f = senseprefix(f, QLatin1String("label.style_"));
    if (f == QLatin1String("char")) {
        const QFont fc = FontsLlenc::font(11);
        p.setFont(fc);
        p.setPen(C);
        const QFontMetricsF fm(fc);
        p.drawText(QRectF(P.x() - 10, P.y() - fm.height() / 2, 20, fm.height()), Qt::AlignCenter,
            QStringLiteral("•"));
    } else if (f == QLatin1String("arrow"))
        figura(p, QStringLiteral("triangledown"), P, 5, C, 1.25);
    else
        figura(p, f, P, 5, C, 1.25);
}

void CapaScripts::taula(QPainter &p, const ResultatPine::Taula &tb, QSizeF mida)
{
    const auto d = disposaTaula(
        tb, [this](const ResultatPine::Cella &c) { return mesura(c.text.value_or(QString()), c.mida); },
        mida);
    if (!d)
        return;
    const QRectF tot(d->origen, d->mida);
    // Cells are upright rectangles: their lines need no smoothing.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    if (const auto f = colorDeScript(tb.fons))
        p.fillRect(tot, *f);
    const auto vora = colorDeScript(tb.vora);
    const bool ambVora = vora && tb.gruixVora && *tb.gruixVora > 0;
    const QColor ink = tinta();
    for (qsizetype fila = 0; fila < d->files.size(); ++fila)
        for (qsizetype col = 0; col < d->columnes.size(); ++col) {
            const QRectF r = d->rect(col, fila);
            if (const qsizetype i = d->cella(col, fila); i >= 0) {
                const ResultatPine::Cella &c = tb.celles[i];
                if (const auto f = colorDeScript(c.fons))
                    p.fillRect(r, *f);
                const QString txt = c.text.value_or(QString());
                if (!txt.isEmpty()) {
                    const QSizeF s = mesura(txt, c.mida);
                    const QString al = c.alineaH.value_or(QString());
                    double x;
                    if (al.endsWith(QLatin1String("left")))
                        x = r.left() + 6;
                    else if (al.endsWith(QLatin1String("right")))
                        x = r.right() - 6 - s.width();
                    else
                        x = r.center().x() - s.width() / 2;
                    dibuixa(p, txt, c.mida, colorDeScript(c.color).value_or(ink),
                        QPointF(x, r.center().y() - s.height() / 2));
                }
            }
            if (ambVora) {
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(*vora, *tb.gruixVora));
                p.drawRect(r);
            }
        }
    if (const auto m = colorDeScript(tb.marc); m && tb.gruixMarc && *tb.gruixMarc > 0) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(*m, *tb.gruixMarc));
        p.drawRect(tot);
    }
    p.restore();
}
