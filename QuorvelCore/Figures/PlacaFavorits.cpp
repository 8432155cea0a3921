#include "Figures/PlacaFavorits.h"

#include "Figures/Favorits.h"

LlocFavorits LlocFavorits::desat(const QString &text)
{
    if (text == QLatin1String("dreta"))
        return {dreta};
    if (text == QLatin1String("dalt"))
        return {dalt};
    if (text == QLatin1String("baix"))
        return {baix};
    return {esquerra};
}

QString LlocFavorits::rawValue() const
{
    switch (cas) {
    case dreta:
        return QStringLiteral("dreta");
    case dalt:
        return QStringLiteral("dalt");
    case baix:
        return QStringLiteral("baix");
    case esquerra:
        break;
    }
    return QStringLiteral("esquerra");
}

namespace PlacaFavorits {

double llargada(int n)
{
    return 38.0 * qMax(0, n) + 40.0;
}

QSizeF mida(int n, bool vertical)
{
    return vertical ? QSizeF(gruix, llargada(n)) : QSizeF(llargada(n), gruix);
}

bool vertical(const QString &verticalCru, LlocFavorits lloc)
{
    if (verticalCru.isEmpty())
        return lloc.vertical();
    return verticalCru == QLatin1String("1");
}

QPointF llocAcoblat(LlocFavorits lloc, QSizeF grafic, QSizeF mida)
{
    const double W = grafic.width(), H = grafic.height(), w = mida.width(), h = mida.height();
    switch (lloc.cas) {
    case LlocFavorits::dreta:
        return {W - 78 - w, (H - h) / 2};
    case LlocFavorits::dalt:
        return {(W - w) / 2, 40};
    case LlocFavorits::baix:
        return {(W - w) / 2, H - 32 - h};
    case LlocFavorits::esquerra:
        break;
    }
    return {8, (H - h) / 2};
}

QRectF areaGrafic(const QRectF &grafic)
{
    return QRectF(QPointF(0, 0), grafic.size());
}

QRectF areaOverlay(const QRectF &grafic, QSizeF overlay)
{
    return QRectF(-grafic.topLeft(), overlay);
}

namespace {
QPointF dins(QPointF d, QPointF base, QSizeF mida, const QRectF &area)
{
    const auto [x, y] = Favorits::desplaçamentDins(d.x(), d.y(), base, mida, area);
    return {x, y};
}
} // namespace

QPointF desplaçamentMostrat(
    const Estat &e, QPointF translacio, QPointF base, QSizeF mida, const QRectF &grafic, QSizeF overlay)
{
    const bool arrossegant = translacio.x() != 0 || translacio.y() != 0;
    const QRectF area = e.fora || arrossegant ? areaOverlay(grafic, overlay) : areaGrafic(grafic);
    return dins(QPointF(e.dx, e.dy) + translacio, base, mida, area);
}

Estat fiArrossegament(
    const Estat &e, QPointF translacio, QPointF base, QSizeF mida, const QRectF &grafic, QSizeF overlay)
{
    const QPointF d = QPointF(e.dx, e.dy) + translacio;
    const QPointF F = dins(d, base, mida, areaOverlay(grafic, overlay));
    const QPointF P = dins(d, base, mida, areaGrafic(grafic));
    return {F.x(), F.y(), F.x() != P.x() || F.y() != P.y()};
}

QPointF posicio(const QRectF &grafic, QPointF base, QPointF desplaçament)
{
    return grafic.topLeft() + base + desplaçament;
}

} // namespace PlacaFavorits
