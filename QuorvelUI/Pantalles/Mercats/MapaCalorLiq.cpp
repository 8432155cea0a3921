#include "Pantalles/Mercats/MapaCalorLiq.h"

#include "Mercats/ColorsMapa.h"

#include <QDateTime>
#include <QLocale>
#include <QPainter>

#include <cmath>

namespace {

constexpr double dalt = 8; // space above the plot
constexpr double baix = 22; // time labels below it
constexpr double dreta = 78; // price labels on its right

// Rounds halves away from zero, as the grid's positions are specified.
double arrodoneix(double x)
{
    return std::round(x);
}

} // namespace

MapaCalorLiq::MapaCalorLiq(const DadesLiquidacions &dades, QWidget *parent)
    : QWidget(parent)
    , m_dades(dades)
{
    setObjectName(QStringLiteral("mapaCalorLiq"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MapaCalorLiq::setDades(const DadesLiquidacions &dades)
{
    if (dades == m_dades)
        return;
    m_dades = dades;
    m_celes = QImage();
    m_escalades = QImage();
    update();
}

QString MapaCalorLiq::preu(double p)
{
    const QLocale l;
    if (!std::isfinite(p))
        return QStringLiteral("—");
    if (std::abs(p) >= 10)
        return l.toString(std::round(p), 'f', 0);
    QString t = l.toString(p, 'f', 4);
    const QString coma = l.decimalPoint();
    if (t.contains(coma)) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(coma))
            t.chop(coma.size());
    }
    return t;
}

QString MapaCalorLiq::hora(double ms)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(ms)).toLocalTime().toString(QStringLiteral("dd/MM HH"));
}

void MapaCalorLiq::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    pinta(p, width(), height());
}

void MapaCalorLiq::pinta(QPainter &p, double W, double H) const
{
    p.fillRect(QRectF(0, 0, W, H), QColor(8, 10, 28));
    const DadesLiquidacions &d = m_dades;
    const qsizetype C = d.graella.size();
    const qsizetype P = d.preus.size();
    if (C < 1 || P < 2 || !(d.preus.last() > d.preus.first()))
        return;
    const double pMin = d.preus.first(), pMax = d.preus.last();
    const double pw = W - dreta, ph = H - dalt - baix;
    if (pw <= 0 || ph <= 0)
        return;
    const double cw = pw / double(C);
    const double m = d.maxim > 0 ? d.maxim : 1;

    // Cells: one pixel per cell in a picture of the grid, scaled to the plot
    // without smoothing. It draws what one fill per colour draws, cell
    // edges within a pixel, in a sixth of the time (the 0.42 curve makes
    // nearly every cell a colour of its own). Kept until the data change.
    if (m_celes.isNull()) {
        m_celes = QImage(int(C), int(P), QImage::Format_ARGB32_Premultiplied);
        m_celes.fill(Qt::transparent);
        for (qsizetype c = 0; c < C; ++c) {
            const QList<double> &col = d.graella.at(c);
            const qsizetype n = std::min(col.size(), P);
            for (qsizetype r = 0; r < n; ++r) {
                const double v = col.at(r);
                if (!(v > 0))
                    continue;
                const RGB k = colorCalorLiq(std::pow(v / m, 0.42));
                m_celes.setPixel(int(c), int(P - 1 - r), qRgb(k.r, k.g, k.b));
            }
        }
    }
    // Scaled once per plot size in device pixels; a repaint only copies it.
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QSize mida(qRound(pw * dpr), qRound(ph * dpr));
    if (m_escalades.size() != mida) {
        m_escalades = m_celes.scaled(mida, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        m_escalades.setDevicePixelRatio(dpr);
    }
    p.drawImage(QPointF(0, dalt), m_escalades);

    const auto y = [&](double preu) { return dalt + ph - (preu - pMin) / (pMax - pMin) * ph; };

    // Candles, kept inside the plot: a candle beyond the grid's prices would
    // otherwise run over the labels.
    p.save();
    p.setClipRect(QRectF(0, dalt, pw, ph));
    // Wicks sit on half pixels already; bodies need no smoothing either.
    p.setRenderHint(QPainter::Antialiasing, false);
    const double bw = std::clamp(cw - 1.4, 1.0, 9.0);
    const QColor blanc(255, 255, 255, qRound(0.95 * 255));
    const QColor liniaBaixa(150, 158, 180, qRound(0.95 * 255));
    const QColor cosBaixa(18, 20, 40, qRound(0.95 * 255));
    for (qsizetype k = 0; k < d.espelmes.size(); ++k) {
        const QList<double> &e = d.espelmes.at(k);
        if (e.size() < 4)
            continue;
        const double o = e[0], h = e[1], l = e[2], c = e[3];
        const double x = double(k) * cw + cw / 2;
        const bool puja = c >= o;
        const QColor linia = puja ? blanc : liniaBaixa;
        const QColor cos = puja ? blanc : cosBaixa;
        const double xm = arrodoneix(x) + 0.5;
        p.setPen(QPen(linia, 1));
        p.drawLine(QPointF(xm, y(h)), QPointF(xm, y(l)));
        const double top = y(std::max(o, c));
        const double alcada = std::max(y(std::min(o, c)) - top, 1.0);
        const QRectF cosRect(x - bw / 2, top, bw, alcada);
        p.fillRect(cosRect, cos);
        if (bw > 2) {
            p.setBrush(Qt::NoBrush);
            p.drawRect(cosRect);
        }
    }
    p.restore();

    // Price scale and time labels.
    p.save();
    QFont f = p.font();
    f.setPixelSize(13);
    p.setFont(f);
    const QFontMetricsF fm(f);
    const QColor linia(255, 255, 255, qRound(0.07 * 255));
    const QColor etiqueta(255, 255, 255, qRound(0.62 * 255));
    for (int i = 0; i <= 6; ++i) {
        const double nivell = pMin + i * (pMax - pMin) / 6;
        const double yy = y(nivell);
        p.setPen(QPen(linia, 1));
        p.drawLine(QPointF(0, yy), QPointF(pw, yy));
        p.setPen(etiqueta);
        p.drawText(QPointF(pw + 7, yy - fm.height() / 2 + fm.ascent()), preu(nivell));
    }
    for (int k = 0; k <= 5; ++k) {
        const qsizetype t = std::min<qsizetype>(qsizetype(arrodoneix(double(k) * double(C - 1) / 5)), C - 1);
        if (t < 0 || t >= d.quan.size())
            continue;
        const QString text = hora(d.quan.at(t));
        const double x = double(t) * cw + cw / 2;
        p.setPen(etiqueta);
        p.drawText(QPointF(x - fm.horizontalAdvance(text) / 2, dalt + ph + 6 + fm.ascent()), text);
    }
    p.restore();
}

#include "moc_MapaCalorLiq.cpp"
