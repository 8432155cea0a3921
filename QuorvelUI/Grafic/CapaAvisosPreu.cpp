#include "Grafic/CapaAvisosPreu.h"

#include "Figures/FontsLlenc.h"
#include "Fonaments/Formatadors.h"
#include "Temes/TemaAplicada.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

void pintaAvisosPreu(QPainter &p, QSizeF mida, double ampleEix, const QList<AvisPreu> &avisos,
    std::optional<qint64> triat, const ChartTransform &t, int decimals, const TemaAplicada &tema)
{
    const double W = mida.width(), H = mida.height();
    const double P = W - ampleEix;
    if (P <= 0 || avisos.isEmpty())
        return;
    const QColor ink(tema.fonsClar ? "#1f2430" : "#d6dae2");
    const QColor muted(tema.fonsClar ? "#6b7280" : "#7b8494");
    const QColor vora(tema.fonsClar ? "#dcdfe6" : "#262c38");
    QColor farciment("#131722");
    if (tema.fonsClar) {
        const QColor b = tema.fons;
        farciment = QColor::fromRgbF(b.redF() * 0.9f, b.greenF() * 0.9f, b.blueF() * 0.9f);
    }
    p.save();
    p.setClipRect(QRectF(0, 0, W, H), Qt::IntersectClip);
    const QFont nota = FontsLlenc::font(11);
    const QFont marca = FontsLlenc::font(8);
    QPen linia(ink, 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    linia.setDashPattern({5, 4});
    QPen gruixuda = linia;
    gruixuda.setWidthF(2);
    gruixuda.setDashPattern({2.5, 2});
    const QLocale locale;
    for (const AvisPreu &a : avisos) {
        const double y = t.y(a.preu);
        if (!std::isfinite(y) || y < 0 || y > H)
            continue;
        p.setPen(triat && *triat == a.id ? gruixuda : linia);
        p.drawLine(QPointF(0, y), QPointF(P, y));
        if (!a.nota.isEmpty()) {
            p.setFont(nota);
            p.setPen(muted);
            p.drawText(QPointF(6, y - 2 - p.fontMetrics().descent()), a.nota);
        }
        p.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath caixa;
        caixa.addRoundedRect(QRectF(P - 24, y - 9, ampleEix + 24, 18), 3, 3);
        p.fillPath(caixa, farciment);
        p.setPen(QPen(vora, 1));
        p.drawPath(caixa);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setFont(marca);
        p.setPen(ink);
        p.drawText(QRectF(P - 24, y - 9, 24, 18), Qt::AlignCenter,
            a.esAmunt() ? QStringLiteral("\u25B2") : QStringLiteral("\u25BC"));
        p.setFont(nota);
        p.drawText(QRectF(P + 4, y - 9, ampleEix - 4, 18), Qt::AlignLeft | Qt::AlignVCenter,
            formataPreu(a.preu, decimals, locale));
    }
    p.restore();
}
