#include "Figures/Notes.h"

#include "Figures/Corbes.h"
#include "Figures/Menes.h"
#include "Figures/UnClic.h"
#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"
#include "Grafic/ChartTransform.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

QRectF EtiquetaNota::rect() const
{
    const QSizeF m = midaText(text, mida);
    const QPointF origen = centrat ? punt - QPointF(m.width() / 2, m.height() / 2) : punt;
    return QRectF(origen, m);
}

const QSet<QString> &menesNotes()
{
    static const QSet<QString> v{QStringLiteral("fluorescent"), QStringLiteral("marcador_fletxa"),
        QStringLiteral("marca_amunt"), QStringLiteral("marca_avall"), QStringLiteral("cami"),
        QStringLiteral("arc"), QStringLiteral("corba"), QStringLiteral("corba_doble"),
        QStringLiteral("text_ancorat"), QStringLiteral("nota"), QStringLiteral("nota_preu"),
        QStringLiteral("xinxeta"), QStringLiteral("taula"), QStringLiteral("globus"),
        QStringLiteral("comentari"), QStringLiteral("etiqueta_preu"), QStringLiteral("senyal"),
        QStringLiteral("bandera"), QStringLiteral("emoji")};
    return v;
}

const QSet<QString> &menesNotesAmbText()
{
    static const QSet<QString> v{QStringLiteral("text_ancorat"), QStringLiteral("nota"),
        QStringLiteral("nota_preu"), QStringLiteral("xinxeta"), QStringLiteral("globus"),
        QStringLiteral("comentari"), QStringLiteral("senyal")};
    return v;
}

namespace {

// The arrowhead from a to b: 10 long, 8 wide, its tip at b.
std::optional<QList<QPointF>> punta(QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double l = std::hypot(d.x(), d.y());
    if (l == 0)
        return std::nullopt;
    const QPointF u = d / l;
    const QPointF m = b - 10 * u;
    const QPointF n(-u.y() * 4, u.x() * 4);
    return QList<QPointF>{b, m + n, m - n};
}

// A glyph drawn in its own little frame, moved so that its point `origen`
// falls on the anchor.
QList<QPointF> glif(const QList<QPointF> &punts, QPointF origen, QPointF a)
{
    QList<QPointF> r;
    r.reserve(punts.size());
    for (const QPointF &g : punts)
        r.append(g + a - origen);
    return r;
}

QList<QPointF> disc(QPointF centre, double radi)
{
    QList<QPointF> r;
    r.reserve(16);
    for (int k = 0; k < 16; ++k) {
        const double a = k * std::numbers::pi / 8;
        r.append(centre + radi * QPointF(std::cos(a), std::sin(a)));
    }
    return r;
}

QList<SegmentPx> polilinia(const QList<QPointF> &punts)
{
    QList<SegmentPx> r;
    for (qsizetype i = 1; i < punts.size(); ++i)
        r.append({punts.at(i - 1), punts.at(i)});
    return r;
}

// The flag's cloth: a straight hoist and a waving upper and lower edge.
const QList<QPointF> &glifBandera()
{
    static const QList<QPointF> g = [] {
        QList<QPointF> r{{4, 2.5}};
        r += bezierCubica({4, 2.5}, {13, 2.5}, {7, 1}, {9, 4}, 8).mid(1);
        r.append({13, 8.5});
        r += bezierCubica({13, 8.5}, {4, 8.5}, {9, 10}, {7, 7}, 8).mid(1);
        return r;
    }();
    return g;
}

const QList<QPointF> &glifXinxeta()
{
    static const QList<QPointF> g{
        {5, 3}, {11, 3}, {10, 3}, {10.6, 7.5}, {12.5, 9}, {3.5, 9}, {5.4, 7.5}, {6, 3}};
    return g;
}

QString textPreu(double preu)
{
    return std::isfinite(preu) ? xifresSignificatives(preu, 6) : QStringLiteral("·");
}

// A box around a text at a font size, with 6 points of padding left and
// right and 4 above and below.
QSizeF midaCaixa(const QString &text, double lletra)
{
    const QSizeF m = midaText(text, lletra);
    return {m.width() + 12, m.height() + 8};
}

CaixaNota caixa(double x, double y, QSizeF mida, QString text, const char *forma, std::optional<QPointF> cua)
{
    return {x, y, mida.width(), mida.height(), std::move(text), QString::fromLatin1(forma), cua};
}

} // namespace

std::optional<GeometriaNota> geometriaNota(const Figure &f, const ChartTransform &transform, bool triada)
{
    if (!menesNotes().contains(f.mena) || f.p.isEmpty())
        return std::nullopt;
    const auto px = puntsEnPixels(f, transform);
    if (!px || px->isEmpty())
        return std::nullopt;
    const QList<QPointF> &p = *px;
    const QString &m = f.mena;
    const auto es = [&m](const char *codi) { return m == QLatin1String(codi); };

    GeometriaNota g;
    g.nanses = p;
    // While being drawn, a kind that needs a fixed number of anchors shows
    // the path through those placed so far.
    if (const Mena *me = mena(m); me && me->punts >= 2 && p.size() < me->punts) {
        g.linies = polilinia(p);
        return g;
    }

    const QPointF p0 = p.at(0);
    const QString t = f.text && !f.text->isEmpty() ? *f.text : tr("Text");
    const double s = f.lletra.value_or(es("emoji") ? 24 : 11);

    if (es("fluorescent")) {
        g.linies = p.size() == 1 ? QList<SegmentPx>{{p0, p0}} : polilinia(p);
        g.nanses.clear();
    } else if (es("marcador_fletxa")) {
        g.linies = {{p0, p.at(1)}};
        if (const auto c = punta(p0, p.at(1)))
            g.ple = {*c};
    } else if (es("marca_amunt") || es("marca_avall")) {
        const double k = es("marca_amunt") ? 1 : -1;
        QList<QPointF> fletxa;
        for (const auto &[dx, dy] : std::initializer_list<std::pair<double, double>>{
                 {0, 0}, {7, 9}, {2.8, 9}, {2.8, 18}, {-2.8, 18}, {-2.8, 9}, {-7, 9}})
            fletxa.append({p0.x() + dx, p0.y() + k * dy});
        g.ple = {fletxa};
    } else if (es("cami")) {
        g.linies = polilinia(p);
        if (p.size() >= 2 && f.punta.value_or(true))
            if (const auto c = punta(p.at(p.size() - 2), p.last()))
                g.ple = {*c};
    } else if (es("arc")) {
        const QList<QPointF> arc = arcPerTresPunts(p0, p.at(1), p.at(2));
        g.linies = polilinia(arc);
        if (f.ompliment.value_or(0) > 0 && arc.size() >= 3)
            g.ple = {arc};
    } else if (es("corba")) {
        const QPointF mig = p.size() >= 3 ? p.at(2) : migCorbaNova(p0, p.at(1));
        g.linies = polilinia(bezierQuadratica(p0, p.at(1), controlQuadratica(p0, p.at(1), mig), 32));
    } else if (es("corba_doble")) {
        const auto [c1, c2] = controlsCubica(p0, p.at(1), p.at(2), p.at(3));
        g.linies = polilinia(bezierCubica(p0, p.at(1), c1, c2, 48));
    } else if (es("text_ancorat")) {
        g.nanses.clear();
        if (const auto q = posicioTextAncorat(f, transform))
            g.etiquetes = {{t, *q, s, false}};
    } else if (es("nota")) {
        g.ple = {disc(p0, 3)};
        if (triada) {
            const QSizeF b = midaCaixa(t, s);
            g.caixes = {caixa(p0.x() - b.width() / 2, p0.y() - 8 - b.height(), b, t, "rect", std::nullopt)};
        }
    } else if (es("nota_preu")) {
        const QPointF fi(p.at(1).x(), p0.y());
        g.linies = {{p0, fi}};
        const QString preu = textPreu(f.p.at(0).preu);
        // the default text would only hide the price
        const QString text = f.text && !f.text->isEmpty() ? *f.text + QStringLiteral("  ") + preu : preu;
        const QSizeF b = midaCaixa(text, s);
        g.caixes = {caixa(fi.x() + 8, p0.y() - b.height() / 2, b, text, "etiqueta", fi)};
    } else if (es("xinxeta")) {
        g.linies = {{p0, {p0.x(), p0.y() - 5}}};
        g.ple = {glif(glifXinxeta(), {8, 14}, p0)};
        if (triada) {
            const QSizeF b = midaCaixa(t, s);
            g.caixes = {caixa(p0.x() - b.width() / 2, p0.y() - 17 - b.height(), b, t, "rect", std::nullopt)};
        }
    } else if (es("taula")) {
        // Only the cells that exist: padding short rows to the widest one
        // let one long line multiply every other row.
        const QList<QStringList> cel·les = taulaDe(f);
        for (qsizetype i = 0; i < cel·les.size(); ++i)
            for (qsizetype k = 0; k < cel·les.at(i).size(); ++k)
                g.caixes.append(
                    caixa(p0.x() + celaTaula.width() * double(k), p0.y() + celaTaula.height() * double(i),
                        celaTaula, cel·les.at(i).at(k), "rect", std::nullopt));
    } else if (es("globus")) {
        const QPointF p1 = p.at(1);
        const QSizeF b = midaCaixa(t, s);
        g.caixes = {caixa(p1.x() - b.width() / 2, p1.y() - b.height() / 2, b, t, "rect", p0)};
    } else if (es("comentari")) {
        const QSizeF b = midaCaixa(t, s);
        g.caixes = {caixa(p0.x(), p0.y() - 10 - b.height(), b, t, "rodona", p0)};
    } else if (es("etiqueta_preu")) {
        const QString preu = textPreu(f.p.at(0).preu);
        const QSizeF b = midaCaixa(preu, s);
        g.caixes = {caixa(p0.x() + 8, p0.y() - b.height() / 2, b, preu, "etiqueta", p0)};
    } else if (es("senyal")) {
        g.linies = {{p0, {p0.x(), p0.y() - 40}}};
        const QSizeF b = midaCaixa(t, s);
        g.caixes = {caixa(p0.x() - b.width() / 2, p0.y() - 40 - b.height(), b, t, "rect", std::nullopt)};
    } else if (es("bandera")) {
        g.linies = {{p0, {p0.x(), p0.y() - 13}}};
        g.ple = {glif(glifBandera(), {4, 15}, p0)};
    } else if (es("emoji")) {
        const QString e = f.emoji && !f.emoji->isEmpty() ? *f.emoji : QStringLiteral("\U0001F642");
        g.etiquetes = {{e, p0, s, true}};
    }
    return g;
}
