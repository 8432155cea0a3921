#include "Figures/Imant.h"

#include "Figures/Geometria.h"
#include "Fonaments/Idioma.h"
#include "Grafic/ChartTransform.h"

#include <algorithm>
#include <array>
#include <cmath>

std::optional<ModeImant> modeImantDeRaw(int raw)
{
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return ModeImant(raw);
}

ModeImant seguent(ModeImant m)
{
    return ModeImant((int(m) + 1) % 3);
}

QString nom(ModeImant m)
{
    switch (m) {
    case ModeImant::fluix:
        return tr("fluix");
    case ModeImant::fort:
        return tr("fort");
    case ModeImant::apagat:
        break;
    }
    return tr("apagat");
}

const QList<ModeImant> &totsElsModesImant()
{
    static const QList<ModeImant> l{ModeImant::apagat, ModeImant::fluix, ModeImant::fort};
    return l;
}

bool esEinaDePrecisio(const std::optional<QString> &mena)
{
    if (!mena)
        return false;
    static const QStringList precises{QStringLiteral("rect"), QStringLiteral("rectangle"),
        QStringLiteral("rectangle_girat"), QStringLiteral("cami")};
    return precises.contains(*mena) || mena->startsWith(QLatin1String("fib"));
}

std::optional<PuntEnganxat> enganxa(QPointF punt, const QList<Candle> &candles,
    const ChartTransform &transform, ModeImant mode, bool precisio)
{
    if (mode == ModeImant::apagat || candles.isEmpty())
        return std::nullopt;
    const auto t = transform.time(punt.x());
    if (!t)
        return std::nullopt;
    const auto i = indexEspelmaMesPropera(candles, *t);
    if (!i)
        return std::nullopt;
    const Candle &c = candles.at(*i);
    const auto x = transform.x(double(c.time));
    if (!x)
        return std::nullopt;
    const std::array<double, 4> preus{c.high, std::max(c.open, c.close), std::min(c.open, c.close), c.low};
    std::array<double, 4> ys{};
    for (int k = 0; k < 4; ++k) {
        ys[k] = transform.y(preus[k]);
        if (!std::isfinite(ys[k]))
            return std::nullopt;
    }
    int k = 0;
    if (punt.y() <= ys[0] + bandaPunta) {
        k = 0;
    } else if (punt.y() >= ys[3] - bandaPunta) {
        k = 3;
    } else {
        for (int j = 1; j < 4; ++j)
            if (std::abs(ys[j] - punt.y()) < std::abs(ys[k] - punt.y()))
                k = j;
    }
    bool agafat = false;
    if (mode == ModeImant::fluix) {
        agafat = std::abs(ys[k] - punt.y()) <= (precisio ? prouAPropPrecisio : prouAProp);
    } else {
        const double m = precisio ? foraDeLespelmaPrecisio : foraDeLespelma;
        agafat = punt.y() >= ys[0] - m && punt.y() <= ys[3] + m;
    }
    if (!agafat)
        return std::nullopt;
    return PuntEnganxat{QPointF(*x, ys[k]), double(c.time), preus[k]};
}

std::optional<PuntTriat> puntDeDibuix(QPointF punt, const ChartTransform &transform, ModeImant mode,
    const std::optional<FigurePoint> &ancora, bool recte, bool precisio)
{
    const auto s = enganxa(punt, transform.candles(), transform, mode, precisio);
    QPointF q = s ? s->px : punt;
    if (recte && ancora)
        if (const auto ax = transform.x(ancora->t)) {
            const QPointF a(*ax, transform.y(ancora->preu));
            if (q != a)
                q = recta45(a, q);
        }
    if (s && q == s->px)
        return PuntTriat{{s->t, s->preu}, s->px};
    const auto t = transform.time(q.x());
    if (!t)
        return std::nullopt;
    return PuntTriat{{*t, transform.price(q.y())}, std::nullopt};
}
