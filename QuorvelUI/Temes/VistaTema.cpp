#include "Temes/VistaTema.h"

#include "Temes/TemaAplicada.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>

namespace {

constexpr double ampleDisseny = 340, altDisseny = 220;

struct Vela {
    double obertura, maxim, minim, tancament;
};

constexpr std::array<Vela, 24> veles{
    {{110, 113, 108, 112}, {112, 116, 111, 115}, {115, 117, 112, 113}, {113, 114, 107, 108},
        {108, 111, 106, 110}, {110, 115, 109, 114}, {114, 119, 113, 118}, {118, 120, 115, 116},
        {116, 117, 111, 112}, {112, 113, 108, 109}, {109, 112, 107, 111}, {111, 114, 110, 113},
        {113, 118, 112, 117}, {117, 122, 116, 121}, {121, 123, 117, 118}, {118, 119, 113, 114},
        {114, 116, 112, 115}, {115, 120, 114, 119}, {119, 121, 116, 117}, {117, 118, 112, 113},
        {113, 117, 112, 116}, {116, 121, 115, 120}, {120, 124, 119, 123}, {123, 125, 119, 120}}};

// The design height of a price: 126 at 10, 105 at 158.
double yPreu(double preu)
{
    return (126 - preu) / 21 * 148 + 10;
}

QColor color(const QString &codi)
{
    return colorHex(codi).value_or(QColor(Qt::black));
}

} // namespace

VistaTema::VistaTema(TemaColors colors, QWidget *parent)
    : QWidget(parent)
    , m_colors(std::move(colors))
{
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
}

void VistaTema::setColors(const TemaColors &colors)
{
    if (colors == m_colors)
        return;
    m_colors = colors;
    update();
}

void VistaTema::setMarc(double radi, const QColor &vora)
{
    m_radi = radi;
    m_vora = vora;
    update();
}

QRectF VistaTema::rectangleMostra(const QRectF &espai)
{
    const double escala = std::min(espai.width() / ampleDisseny, espai.height() / altDisseny);
    const QSizeF mida(ampleDisseny * escala, altDisseny * escala);
    return QRectF(espai.center() - QPointF(mida.width() / 2, mida.height() / 2), mida);
}

void VistaTema::dibuixa(QPainter &p, const QRectF &r, const TemaColors &c)
{
    const double sx = r.width() / ampleDisseny, sy = r.height() / altDisseny;
    const auto punt = [&](double x, double y) { return QPointF(r.left() + x * sx, r.top() + y * sy); };
    const auto rect
        = [&](double x, double y, double w, double h) { return QRectF(punt(x, y), QSizeF(w * sx, h * sy)); };
    const auto linia = [&](const QColor &col, double gruix, Qt::PenStyle estil = Qt::SolidLine) {
        QPen llapis(col, gruix, estil, Qt::FlatCap);
        if (estil == Qt::CustomDashLine)
            llapis.setDashPattern({4.0 / gruix, 3.0 / gruix});
        return llapis;
    };

    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(r, color(c.fons));

    const QColor reixa = color(c.reixa);
    QFont lletra = p.font();
    lletra.setPointSizeF(13 * std::min(sx, sy));
    p.setFont(lletra);
    for (const int preu : {108, 114, 120}) {
        const double y = yPreu(preu);
        p.setPen(linia(reixa, 1));
        p.drawLine(punt(0, y), punt(300, y));
        p.setPen(color(c.text));
        const QRectF caixa(punt(306, y - 10), QSizeF(r.right() - punt(306, 0).x(), 20 * sy));
        p.drawText(caixa, Qt::AlignLeft | Qt::AlignVCenter, QString::number(preu));
    }
    p.setPen(linia(reixa, 1));
    for (const double x : {37.5, 112.5, 187.5, 262.5})
        p.drawLine(punt(x, 0), punt(x, 168));

    p.setPen(linia(color(c.separadors), 2));
    p.drawLine(punt(0, 168), punt(340, 168));

    const QColor puja = color(c.puja), baixa = color(c.baixa);
    const QColor voraPuja = color(c.vora_puja), voraBaixa = color(c.vora_baixa);
    const QColor metxaPuja = color(c.metxa_puja), metxaBaixa = color(c.metxa_baixa);
    for (int i = 0; i < int(veles.size()); ++i) {
        const Vela &v = veles[size_t(i)];
        const double centre = 12.5 * i + 6.25;
        const bool puja_ = v.tancament >= v.obertura;
        p.setPen(linia(puja_ ? metxaPuja : metxaBaixa, 1));
        p.drawLine(punt(centre, yPreu(v.maxim)), punt(centre, yPreu(v.minim)));

        const double dalt = yPreu(std::max(v.obertura, v.tancament));
        const double alt = std::max(yPreu(std::min(v.obertura, v.tancament)) - dalt, 1.0);
        const QRectF cos = rect(centre - 3.5, dalt, 7, alt);
        p.fillRect(cos, puja_ ? puja : baixa);
        p.setPen(linia(puja_ ? voraPuja : voraBaixa, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(cos.adjusted(0.5, 0.5, -0.5, -0.5));

        const double volum = (v.maxim - v.minim) / 9 * 40;
        QColor farciment = puja_ ? puja : baixa;
        farciment.setAlphaF(0.5f);
        p.fillRect(rect(centre - 3.5, 214 - volum, 7, volum), farciment);
    }

    const QColor creuat = color(c.creuat);
    p.setPen(linia(creuat, 1, Qt::CustomDashLine));
    p.drawLine(punt(206.25, 0), punt(206.25, 220));
    p.drawLine(punt(0, 87.52380952380953), punt(300, 87.52380952380953));
    p.restore();
}

void VistaTema::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF r = rectangleMostra(QRectF(rect()));
    if (m_radi > 0) {
        QPainterPath cami;
        cami.addRoundedRect(r, m_radi, m_radi);
        p.setRenderHint(QPainter::Antialiasing);
        p.setClipPath(cami);
    }
    dibuixa(p, r, m_colors);
    if (m_vora.isValid()) {
        p.setClipping(false);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_vora, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), m_radi, m_radi);
    }
}

#include "moc_VistaTema.cpp"
