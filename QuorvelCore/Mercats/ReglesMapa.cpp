#include "Mercats/ReglesMapa.h"

#include "Fonaments/Idioma.h"

#include <algorithm>
#include <cmath>

namespace ReglesMapa {

QRectF rectCaixa(const Caixa &c, QSizeF mida)
{
    return {c.x / 100 * mida.width(), c.y / 100 * mida.height(), c.w / 100 * mida.width(),
        c.h / 100 * mida.height()};
}

qsizetype caixaA(const QList<Caixa> &caixes, const QList<QRectF> &rects, QPointF p)
{
    const qsizetype n = std::min(caixes.size(), rects.size());
    for (qsizetype k = n - 1; k >= 0; --k) {
        const QRectF &r = rects[k];
        if (p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom()
            && caixes[k].tipus == QLatin1String("empresa"))
            return k;
    }
    return -1;
}

QPointF posicioPista(QPointF ratoli, QSizeF mida)
{
    return {std::max(8.0, std::min(mida.width() - 240, ratoli.x() + 14)),
        std::max(8.0, std::min(mida.height() - 110, ratoli.y() + 16))};
}

MidesEtiqueta midesEtiqueta(QSizeF c)
{
    if (c.width() >= 160 && c.height() >= 80)
        return {20, 13};
    if (c.width() >= 90 && c.height() >= 40)
        return {13, 11};
    if (c.width() >= 48 && c.height() >= 22)
        return {10, 0};
    return {};
}

double forcaFlaix(const Flaix &f, double ara)
{
    const double a = 1 - (ara - f.quan) / duradaFlaix;
    return a > 0 ? std::min(a, 1.0) : 0.0;
}

QHash<QString, double> canvisVius(
    const QHash<QString, double> &canvis, double tsCanvis, double tsRegistre, const QHash<QString, Tic> &tics)
{
    QHash<QString, double> r = tsCanvis >= tsRegistre ? canvis : QHash<QString, double>();
    for (auto it = tics.begin(); it != tics.end(); ++it)
        r.insert(it.key(), it->canvi);
    return r;
}

bool marcaFlaixos(const QHash<QString, Tic> &tics, QHash<QString, double> &preusTic,
    QHash<QString, Flaix> &flaixos, double ara)
{
    bool algun = false;
    for (auto it = tics.begin(); it != tics.end(); ++it) {
        const auto abans = preusTic.constFind(it.key());
        if (abans != preusTic.constEnd() && std::abs(it->preu - *abans) > 1e-12) {
            flaixos.insert(it.key(), Flaix{it->preu > *abans, ara});
            algun = true;
        }
        preusTic.insert(it.key(), it->preu);
    }
    return algun;
}

void netejaFlaixos(QHash<QString, Flaix> &flaixos, double ara)
{
    flaixos.removeIf([ara](const auto &e) { return !(ara - e.value().quan < duradaFlaix); });
}

QString edat(double t, double ara)
{
    if (!(t > 0))
        return {};
    const double s = std::max(0.0, std::round(ara - t));
    if (s > 89)
        return ::tr("fa %d min", int(std::min(std::round(s / 60), 2e9)));
    return ::tr("fa %d s", int(std::min(s, 2e9)));
}

double segonsCanvis(std::optional<double> cada)
{
    // The larger of `cada` and 5 s: a period of zero or less waits the
    // shortest period, not the default one.
    const double c = cada.value_or(60);
    if (!std::isfinite(c))
        return 60;
    return std::clamp(c, 5.0, 86400.0);
}

} // namespace ReglesMapa
