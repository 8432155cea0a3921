/*
 * Paints groups of vertical bars against one value axis whose round ticks come from the data. Each
 * paint scans the finite values, gets the ticks from marques and uses the first and last of them
 * as the ends of the scale, so the bars stay within the grid. Bars grow from the zero line,
 * upwards or downwards by sign, and the groups are those given to the constructor.
 */
#include "Kit/GraficBarresAgrupades.h"

#include "Kit/FormatsKit.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

GraficBarresAgrupades::GraficBarresAgrupades(const Entorn *entorn, const QList<GrupBarres> &grups, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_grups(grups)
{
    setMinimumHeight(140);
    setMaximumHeight(160);
    setMaximumWidth(520);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize GraficBarresAgrupades::sizeHint() const
{
    return {520, 150};
}

QList<double> GraficBarresAgrupades::marques(double minim, double maxim)
{
    minim = std::min(minim, 0.0);
    maxim = std::max(maxim, 0.0);
    const double abast = maxim - minim;
    // With every value at zero there is no step to compute. The single tick makes paintEvent place
    // everything on the bottom line.
    if (!(abast > 0) || !std::isfinite(abast))
        return {0};
    // A step of 1, 2 or 5 times a power of ten giving about four ticks.
    const double cru = abast / 4;
    // For -30 to 100 the raw step is 32.5 and the power 10, so the step becomes 50 and the ticks
    // are -50, 0, 50 and 100.
    const double potencia = std::pow(10, std::floor(std::log10(cru)));
    double pas = potencia;
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (cru <= m * potencia) {
            pas = m * potencia;
            break;
        }
    QList<double> r;
    // The small tolerance absorbs the error of repeated addition, which could lose the last tick.
    // Near-zero sums become exactly 0, which the t == 0 test in paintEvent needs.
    for (double v = std::floor(minim / pas) * pas; v <= maxim + pas * 1e-9; v += pas)
        r.append(std::abs(v) < pas * 1e-9 ? 0 : v);
    // From 0 to 130 the loop stops at 100, so 150 is added to cover the maximum.
    if (r.last() < maxim)
        r.append(r.last() + pas);
    return r;
}

void GraficBarresAgrupades::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Paleta &pal = paleta();
    double minim = 0, maxim = 0;
    for (const GrupBarres &g : m_grups)
        for (const auto &v : g.valors)
            if (v && std::isfinite(*v)) {
                minim = std::min(minim, *v);
                maxim = std::max(maxim, *v);
            }
    const QList<double> ticks = marques(minim, maxim);
    const double baix = ticks.first(), dalt = ticks.last();
    p.setFont(lletra(11));
    const QFontMetricsF fm(p.font());
    double ampleEix = 0;
    for (const double t : ticks)
        ampleEix = std::max(ampleEix, fm.horizontalAdvance(formataFix(t, 2)));
    const QRectF area(ampleEix + 8, 6, width() - ampleEix - 12, height() - fm.height() - 12);
    const auto y = [&](double v) { return dalt > baix ? area.bottom() - (v - baix) / (dalt - baix) * area.height() : area.bottom(); };
    for (const double t : ticks) {
        p.setPen(QPen(pal.vora, t == 0 ? 1.2 : 0.6));
        p.drawLine(QPointF(area.left(), y(t)), QPointF(area.right(), y(t)));
        p.setPen(pal.tenue);
        p.drawText(QRectF(0, y(t) - fm.height() / 2, ampleEix + 4, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
            formataFix(t, 2));
    }
    if (m_grups.isEmpty())
        return;
    const double ampleGrup = area.width() / double(m_grups.size());
    for (qsizetype i = 0; i < m_grups.size(); ++i) {
        const GrupBarres &g = m_grups.at(i);
        const double x0 = area.left() + i * ampleGrup;
        const qsizetype n = std::max<qsizetype>(1, g.valors.size());
        const double ampleBarra = std::min(18.0, ampleGrup * 0.7 / double(n));
        // Centres the bars in their group: two bars of 18 in a group of 100 start 32 from its left
        // edge.
        const double inici = x0 + (ampleGrup - ampleBarra * double(n)) / 2;
        for (qsizetype k = 0; k < g.valors.size(); ++k) {
            const auto &v = g.valors.at(k);
            // A skipped value still uses up its k, so its place stays empty and later bars keep
            // theirs.
            if (!v || !std::isfinite(*v))
                continue;
            const QRectF barra(
                QPointF(inici + k * ampleBarra + 1, std::min(y(*v), y(0))), QPointF(inici + (k + 1) * ampleBarra - 1, std::max(y(*v), y(0))));
            p.setPen(Qt::NoPen);
            p.setBrush(g.colors.value(k, EstilKit::accent()));
            p.drawRoundedRect(barra, 2, 2);
        }
        p.setPen(pal.tenue);
        p.drawText(QRectF(x0, area.bottom() + 4, ampleGrup, fm.height()), Qt::AlignHCenter | Qt::AlignTop, g.etiqueta);
    }
}

#include "moc_GraficBarresAgrupades.cpp"
