#include "Figures/FigureHitTest.h"

#include "Figures/FamiliesGeometria.h"
#include "Figures/Menes.h"
#include "Grafic/ChartTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A prepared body test, with the rectangle outside which it never hits
// (nothing: it may hit anywhere), so that the rubber band can skip samples.
struct Prova {
    std::function<bool(QPointF)> fn;
    std::optional<QRectF> abast;

    Prova() = default;
    template <typename F, typename = std::enable_if_t<std::is_invocable_r_v<bool, F, QPointF>>>
    Prova(F f, std::optional<QRectF> a = std::nullopt)
        : fn(std::move(f))
        , abast(a)
    {
    }
    explicit operator bool() const { return bool(fn); }
    bool operator()(QPointF p) const { return fn(p); }
};

QRectF envolupant(const QList<QPointF> &punts, double marge)
{
    double x0 = punts.at(0).x(), x1 = x0, y0 = punts.at(0).y(), y1 = y0;
    for (const QPointF &q : punts) {
        x0 = std::min(x0, q.x());
        x1 = std::max(x1, q.x());
        y0 = std::min(y0, q.y());
        y1 = std::max(y1, q.y());
    }
    return QRectF(QPointF(x0 - marge, y0 - marge), QPointF(x1 + marge, y1 + marge));
}

QRectF voltant(QPointF c, double r)
{
    return QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r);
}

std::vector<FamiliaFigures> &families()
{
    static std::vector<FamiliaFigures> f = familiesDeGeometria();
    return f;
}

const FamiliaFigures *familiaDe(const QString &mena)
{
    for (const FamiliaFigures &f : families())
        if (f.conte && f.conte(mena))
            return &f;
    return nullptr;
}

bool es(const Figure &f, const char *mena)
{
    return f.mena == QLatin1String(mena);
}

Prova provaLinia(const Figure &f, const ChartTransform &tr, const std::optional<QList<QPointF>> &px)
{
    if (!px || px->size() != 2)
        return {};
    const QSizeF mida = tr.size();
    // Named copies: Clang before 16 cannot capture structured bindings.
    const auto tram = retallaRecta(px->at(0), px->at(1), QRectF(QPointF(0, 0), mida), prolongaDe(f));
    const QPointF a = tram.first, b = tram.second;
    return Prova([a, b](QPointF p) { return distanciaASegment(p, a, b) <= toleranciaLinia; },
        envolupant({a, b}, toleranciaLinia));
}

Prova provaRectangle(const Figure &f, const std::optional<QList<QPointF>> &px)
{
    if (!px || px->size() != 2)
        return {};
    const QPointF p0 = px->at(0), p1 = px->at(1);
    double esq = std::min(p0.x(), p1.x()), dre = std::max(p0.x(), p1.x());
    const double dalt = std::min(p0.y(), p1.y()), baix = std::max(p0.y(), p1.y());
    const bool rectangle = es(f, "rectangle");
    if (rectangle && f.esquerra.value_or(false))
        esq = -vora;
    if (rectangle && f.dreta.value_or(false))
        dre = vora;
    const bool mirarOmpliment = rectangle && f.ompliment.has_value();
    const bool ple = f.ompliment.value_or(0) > 0;
    const double t = toleranciaLinia;
    return Prova(
        [=](QPointF p) {
            if (p.x() < esq - t || p.x() > dre + t || p.y() < dalt - t || p.y() > baix + t)
                return false;
            const bool lluny = std::abs(p.y() - dalt) > t && std::abs(p.x() - esq) > t
                && std::abs(p.x() - dre) > t && std::abs(p.y() - baix) > t;
            return !(mirarOmpliment && lluny) || ple;
        },
        QRectF(QPointF(esq - t, dalt - t), QPointF(dre + t, baix + t)));
}

Prova provaUnPunt(const Figure &f, const std::optional<QList<QPointF>> &px)
{
    if (!px || px->size() != 1)
        return {};
    const QPointF q = px->at(0);
    const int tipus = es(f, "ray_horitzontal") ? 0 : es(f, "vertical") ? 1 : 2;
    return [q, tipus](QPointF p) {
        const bool h = std::abs(p.y() - q.y()) <= toleranciaLinia;
        const bool v = std::abs(p.x() - q.x()) <= toleranciaLinia;
        if (tipus == 0)
            return h && p.x() >= q.x() - toleranciaLinia;
        return tipus == 1 ? v : h || v;
    };
}

Prova provaCercle(const Figure &f, const std::optional<QList<QPointF>> &px)
{
    if (!px || px->size() != 2)
        return {};
    const QPointF c = px->at(0);
    const double r = std::max(1.0, distancia(c, px->at(1)));
    const bool ple = f.teOmpliment();
    return Prova(
        [=](QPointF p) {
            const double d = distancia(p, c);
            return std::abs(d - r) <= toleranciaLinia || (d <= r && ple);
        },
        voltant(c, r + toleranciaLinia));
}

Prova provaEix(const Figure &f, const std::optional<QList<QPointF>> &px)
{
    if (!px)
        return {};
    const auto e = eix(*px);
    if (!e)
        return {};
    const bool ple = f.teOmpliment();
    const double t = toleranciaLinia;
    if (es(f, "rectangle_girat"))
        return Prova(
            [e = *e, ple, t](QPointF p) {
                const QPointF uv = rotacioInversa(p, e);
                const double u = std::abs(uv.x()), v = std::abs(uv.y());
                if (u > e.rx + t || v > e.ry + t)
                    return false;
                return std::abs(u - e.rx) <= t || std::abs(v - e.ry) <= t || (u <= e.rx && v <= e.ry && ple);
            },
            voltant(e->centre, std::hypot(e->rx + t, e->ry + t)));
    // a hit needs o ≤ 1 + t / min(rx, ry): within that many main radii
    const double abast = std::max(e->rx, e->ry) * (1 + t / std::min(e->rx, e->ry));
    return Prova(
        [e = *e, ple, t](QPointF p) {
            const QPointF uv = rotacioInversa(p, e);
            const double o = std::hypot(uv.x() / e.rx, uv.y() / e.ry);
            return std::min(e.rx, e.ry) * std::abs(o - 1) <= t || (o <= 1 && ple);
        },
        voltant(e->centre, abast));
}

Prova provaPolilinia(const Figure &f, const std::optional<QList<QPointF>> &px)
{
    if (!px || px->size() < 2)
        return {};
    const bool tancada = f.esTancada();
    const bool ple = f.teOmpliment();
    return Prova(
        [punts = *px, tancada, ple](QPointF p) {
            return distanciaAPolilinia(p, punts, tancada) <= toleranciaLinia
                || (tancada && ple && dinsPoligon(p, punts));
        },
        envolupant(*px, toleranciaLinia));
}

Prova provaPosicio(const std::optional<QList<QPointF>> &px)
{
    if (!px || px->size() < 2)
        return {};
    double minY = px->at(0).y(), maxY = minY;
    for (const QPointF &q : *px) {
        minY = std::min(minY, q.y());
        maxY = std::max(maxY, q.y());
    }
    const double x0 = std::min(px->at(0).x(), px->at(1).x()), x1 = std::max(px->at(0).x(), px->at(1).x());
    const double t = toleranciaLinia;
    return Prova(
        [=](QPointF p) {
            return p.y() >= minY - t && p.y() <= maxY + t && p.x() >= x0 - t && p.x() <= x1 + t;
        },
        QRectF(QPointF(x0 - t, minY - t), QPointF(x1 + t, maxY + t)));
}

Prova provaText(const Figure &f, const std::optional<QList<QPointF>> &px)
{
    if (!px || px->size() != 1)
        return {};
    const QPointF a = px->at(0);
    std::optional<QRectF> caixa;
    if (f.text && !f.text->isEmpty()) {
        const QSizeF m = midaText(*f.text, f.lletraEfectiva());
        double esq = a.x() + 5;
        if (f.textH == QStringLiteral("centre"))
            esq = a.x() - m.width() / 2;
        else if (f.textH == QStringLiteral("dreta"))
            esq = a.x() - 5 - m.width();
        double dalt = a.y() - 3 - m.height();
        if (f.textOn == QStringLiteral("mig"))
            dalt = a.y() - m.height() / 2;
        else if (f.textOn == QStringLiteral("baix"))
            dalt = a.y() + 3;
        caixa = QRectF(esq, dalt, m.width(), m.height())
                    .adjusted(-margeCaixaText, -margeCaixaText, margeCaixaText, margeCaixaText);
    }
    const QRectF abast = voltant(a, toleranciaAncoraText);
    return Prova(
        [a, caixa](
            QPointF p) { return distancia(p, a) <= toleranciaAncoraText || (caixa && caixa->contains(p)); },
        caixa ? abast.united(*caixa) : abast);
}

Prova provaCos(
    const Figure &f, const ChartTransform &tr, bool triada, const std::optional<QList<QPointF>> &px)
{
    if (const FamiliaFigures *fam = familiaDe(f.mena))
        return fam->prepara ? Prova(fam->prepara(f, tr, triada)) : Prova{};
    const Mena *m = mena(f.mena);
    if (m && m->esLinia)
        return provaLinia(f, tr, px);
    if (m && m->esCaixa)
        return provaRectangle(f, px);
    if (es(f, "horitzontal")) {
        // reads only the price, so it is hit even when its time has no x
        if (f.p.size() != 1)
            return {};
        const double y = tr.y(f.p[0].preu);
        return Prova([y](QPointF p) { return std::abs(p.y() - y) <= toleranciaLinia; },
            QRectF(QPointF(-vora, y - toleranciaLinia), QPointF(vora, y + toleranciaLinia)));
    }
    if (es(f, "ray_horitzontal") || es(f, "vertical") || es(f, "creu"))
        return provaUnPunt(f, px);
    if (es(f, "cercle"))
        return provaCercle(f, px);
    if (es(f, "ellipse") || es(f, "rectangle_girat"))
        return provaEix(f, px);
    if (es(f, "triangle") || es(f, "poligonal") || es(f, "pinzell"))
        return provaPolilinia(f, px);
    if (es(f, "llarg") || es(f, "curt"))
        return provaPosicio(px);
    if (es(f, "text"))
        return provaText(f, px);
    return {};
}

QList<NansaCaixa> nansesDePosicio(const std::optional<QList<QPointF>> &px)
{
    if (!px || px->size() != 3)
        return {};
    const double x0 = px->at(0).x(), y0 = px->at(0).y(), x1 = px->at(1).x(), y1 = px->at(1).y();
    const double y2 = px->at(2).y();
    return {
        {{x0, y2}, -1, 2, true}, {{x0, y0}, 0, 0, false}, {{x1, y0}, 1, -1, true}, {{x0, y1}, -1, 1, true}};
}

QList<NansaCaixa> nansesAmbPixels(
    const Figure &f, const ChartTransform &tr, const std::optional<QList<QPointF>> &px)
{
    const Mena *m = mena(f.mena);
    if ((m && m->lliure) || !px)
        return {};
    const auto perPunt = [](const QList<QPointF> &punts) {
        QList<NansaCaixa> r;
        r.reserve(punts.size());
        for (int i = 0; i < punts.size(); ++i)
            r.append({punts.at(i), i, i, false});
        return r;
    };
    if (const FamiliaFigures *fam = familiaDe(f.mena); fam && fam->nanses) {
        const auto punts = fam->nanses(f, tr);
        return punts ? perPunt(*punts) : QList<NansaCaixa>{};
    }
    if (es(f, "llarg") || es(f, "curt"))
        return nansesDePosicio(px);
    if (m && m->esCaixa && px->size() == 2)
        return nansesDeCaixa(px->at(0), px->at(1));
    if (es(f, "ellipse") || es(f, "rectangle_girat"))
        if (const auto r = nansaRadiPetit(*px))
            return {{px->at(0), 0, 0, false}, {px->at(1), 1, 1, false}, {*r, 2, 2, false}};
    return perPunt(*px);
}

std::optional<int> nansaMesPropera(
    const QList<NansaCaixa> &nanses, QPointF p, bool caixa, const std::optional<QList<QPointF>> &px)
{
    std::optional<int> millor;
    double puntuacioMillor = 0;
    int candidats = 0;
    const bool perCostat = caixa && px && px->size() == 2;
    for (int i = 0; i < nanses.size(); ++i) {
        const double d = distancia(nanses.at(i).punt, p);
        if (d > toleranciaNansa)
            continue;
        ++candidats;
        double puntuacio = d;
        if (perCostat) {
            // On a small box whose handles overlap, prefer the handle on the
            // pointer's side of the centre.
            const QPointF p0 = px->at(0), p1 = px->at(1);
            const QPointF centre = (p0 + p1) / 2;
            const int xGran = p0.x() <= p1.x() ? 1 : 0, yGran = p0.y() <= p1.y() ? 1 : 0;
            const NansaCaixa &n = nanses.at(i);
            if (n.ex >= 0 && (n.ex == xGran) != (centre.x() <= p.x()))
                puntuacio += 1;
            if (n.ey >= 0 && (n.ey == yGran) != (centre.y() <= p.y()))
                puntuacio += 1;
        }
        // On equal scores a corner beats an edge middle (it also lies on the
        // pointer's side, on both axes); otherwise the earlier handle stays.
        const bool cantonada = nanses.at(i).ex >= 0 && nanses.at(i).ey >= 0;
        const bool millorEsCantonada = millor && nanses.at(*millor).ex >= 0 && nanses.at(*millor).ey >= 0;
        if (!millor || puntuacio < puntuacioMillor
            || (perCostat && puntuacio == puntuacioMillor && cantonada && !millorEsCantonada)) {
            millor = i;
            puntuacioMillor = puntuacio;
        }
    }
    return candidats > 0 ? millor : std::nullopt;
}

// The partial take-profit lines of a position drawing, ready to test.
struct LiniesTp {
    double x0 = 0, x1 = 0;
    QList<double> ys;
    std::optional<int> sota(QPointF p) const
    {
        if (ys.isEmpty() || p.x() < x0 - toleranciaLinia || p.x() > x1 + toleranciaLinia)
            return std::nullopt;
        std::optional<int> r;
        double millor = 0;
        for (int i = 0; i < ys.size(); ++i) {
            const double d = std::abs(ys.at(i) - p.y());
            if (d <= toleranciaLinia && (!r || d < millor)) {
                r = i;
                millor = d;
            }
        }
        return r;
    }
};

LiniesTp liniesTp(const Figure &f, const ChartTransform &tr, const std::optional<QList<QPointF>> &px)
{
    LiniesTp r;
    if (!(es(f, "llarg") || es(f, "curt")) || !f.tps || f.tps->isEmpty() || !px || px->size() < 2)
        return r;
    r.x0 = std::min(px->at(0).x(), px->at(1).x());
    r.x1 = std::max(px->at(0).x(), px->at(1).x());
    for (const TPParcial &tp : *f.tps)
        r.ys.append(tr.y(tp.preu));
    return r;
}

} // namespace

void instal·laFamiliaFigures(FamiliaFigures familia)
{
    families().push_back(std::move(familia));
}

namespace {

struct HitPreparat {
    std::function<FigureHit(QPointF)> prova;
    // Outside it the test gives none; nothing: it may hit anywhere.
    std::optional<QRectF> abast;
};

HitPreparat prepara(const Figure &f, const ChartTransform &tr, bool seleccionada)
{
    const auto px = puntsEnPixels(f, tr);
    const Mena *m = mena(f.mena);
    QList<NansaCaixa> nanses;
    if (seleccionada && m && !es(f, "horitzontal"))
        nanses = nansesAmbPixels(f, tr, px);
    const bool caixa = m && m->esCaixa;
    LiniesTp tps = liniesTp(f, tr, px);
    Prova cos = provaCos(f, tr, seleccionada, px);

    std::optional<QRectF> abast = QRectF();
    const auto afegeix = [&abast](const std::optional<QRectF> &r) {
        if (abast)
            abast = r ? (abast->isNull() ? *r : abast->united(*r)) : std::optional<QRectF>();
    };
    if (cos)
        afegeix(cos.abast);
    if (!tps.ys.isEmpty())
        afegeix(QRectF(QPointF(tps.x0 - toleranciaLinia, -vora), QPointF(tps.x1 + toleranciaLinia, vora)));
    for (const NansaCaixa &n : std::as_const(nanses))
        afegeix(voltant(n.punt, toleranciaNansa));

    auto prova
        = [nanses = std::move(nanses), caixa, px, tps = std::move(tps), cos = std::move(cos)](QPointF p) {
              if (!nanses.isEmpty())
                  if (const auto i = nansaMesPropera(nanses, p, caixa, px))
                      return FigureHit::handle(*i);
              if (const auto k = tps.sota(p))
                  return FigureHit::handle(nansesPosicio + *k);
              return cos && cos(p) ? FigureHit::body() : FigureHit::none();
          };
    return {std::move(prova), abast};
}

} // namespace

std::function<FigureHit(QPointF)> preparaHitTest(const Figure &f, const ChartTransform &tr, bool seleccionada)
{
    return prepara(f, tr, seleccionada).prova;
}

FigureHit hitTest(const Figure &f, QPointF at, const ChartTransform &transform, bool seleccionada)
{
    return preparaHitTest(f, transform, seleccionada)(at);
}

std::optional<int> tpParcialSotaElPunt(const Figure &f, QPointF at, const ChartTransform &transform)
{
    return liniesTp(f, transform, puntsEnPixels(f, transform)).sota(at);
}

QList<NansaCaixa> nansesDe(const Figure &f, const ChartTransform &transform)
{
    return nansesAmbPixels(f, transform, puntsEnPixels(f, transform));
}

std::optional<EixosNansa> eixosDeNansa(const Figure &f, int nansa, const ChartTransform &transform)
{
    if (es(f, "llarg") || es(f, "curt")) {
        if (nansa < 0)
            return std::nullopt;
        if (nansa < nansesPosicio) {
            const auto n = nansesDePosicio(puntsEnPixels(f, transform));
            if (nansa >= n.size())
                return std::nullopt;
            return EixosNansa{n.at(nansa).ex, n.at(nansa).ey};
        }
        const int k = nansa - nansesPosicio;
        if (f.tps && k < f.tps->size())
            return EixosNansa{-1, k + int(f.p.size())};
        return std::nullopt;
    }
    if (const Mena *m = mena(f.mena); m && m->esCaixa) {
        const auto px = puntsEnPixels(f, transform);
        if (!px || px->size() != 2 || nansa < 0 || nansa >= 8)
            return std::nullopt;
        const NansaCaixa n = nansesDeCaixa(px->at(0), px->at(1)).at(nansa);
        return EixosNansa{n.ex, n.ey};
    }
    if (nansa >= 0 && nansa < f.p.size())
        return EixosNansa{nansa, nansa};
    return std::nullopt;
}

QSet<int> figuresDinsRect(const QList<Figure> &figures, const QRectF &rect, const ChartTransform &transform)
{
    QSet<int> r;
    const double esq = rect.left(), dre = rect.right(), dalt = rect.top(), baix = rect.bottom();
    for (int i = 0; i < figures.size(); ++i) {
        const Figure &f = figures.at(i);
        const auto px = puntsEnPixels(f, transform);
        if (!px || px->isEmpty())
            continue;
        if (std::any_of(px->begin(), px->end(), [&](QPointF q) { return rect.contains(q); })) {
            r.insert(i);
            continue;
        }
        // Each drawing is prepared once; samples outside its reach are skipped.
        const HitPreparat h = prepara(f, transform, false);
        if (h.abast && !h.abast->intersects(rect.adjusted(-1, -1, 1, 1)))
            continue;
        bool pres = false;
        for (double x = esq; x < dre + pasRectangle && !pres; x += pasRectangle) {
            const double sx = std::min(x, dre);
            if (h.abast && (sx < h.abast->left() || sx > h.abast->right()))
                continue;
            for (double y = dalt; y < baix + pasRectangle && !pres; y += pasRectangle) {
                const QPointF q(sx, std::min(y, baix));
                if (h.abast && (q.y() < h.abast->top() || q.y() > h.abast->bottom()))
                    continue;
                pres = h.prova(q).cas != FigureHit::Cas::none;
            }
        }
        if (pres)
            r.insert(i);
    }
    return r;
}
