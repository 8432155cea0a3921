#include "Grafic/CapaAvisosPreu.h"

#include "Figures/FontsLlenc.h"
#include "Fonaments/Formatadors.h"
#include "Temes/TemaAplicada.h"

#include <QHash>
#include <QImage>
#include <QtMath>

#include <QPainter>
#include <QStaticText>
#include <functional>

#include <cmath>

namespace {

// Laid-out texts kept between frames: the same notes and prices are drawn
// at every pan frame, and laying a text out costs more than drawing it.
class CauTextos {
public:
    const QStaticText &text(const QString &t, const QFont &f)
    {
        const QString clau = f.key() + QLatin1Char('\n') + t;
        auto it = m_textos.find(clau);
        if (it == m_textos.end()) {
            if (m_textos.size() > 512)
                m_textos.clear();
            QStaticText s(t);
            s.setTextFormat(Qt::PlainText);
            s.setPerformanceHint(QStaticText::AggressiveCaching);
            s.prepare(QTransform(), f);
            it = m_textos.insert(clau, s);
        }
        return *it;
    }

private:
    QHash<QString, QStaticText> m_textos;
};

CauTextos &cau()
{
    static CauTextos c;
    return c;
}

// A piece drawn once and stamped at every alert: the dashed line and the
// label's box. Stroking a dashed line is the slow part of the layer.
struct Peca {
    QString clau;
    QImage img;
};

const QImage &peca(
    Peca &cau, const QString &clau, QSizeF mida, double dpr, const std::function<void(QPainter &)> &pinta)
{
    if (cau.clau != clau) {
        cau.clau = clau;
        cau.img = QImage(qMax(1, qCeil(mida.width() * dpr)), qMax(1, qCeil(mida.height() * dpr)),
            QImage::Format_ARGB32_Premultiplied);
        cau.img.setDevicePixelRatio(dpr);
        cau.img.fill(Qt::transparent);
        QPainter q(&cau.img);
        pinta(q);
    }
    return cau.img;
}

} // namespace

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
    const int altNota = QFontMetrics(nota).height();
    QPen linia(ink, 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    linia.setDashPattern({5, 4});
    QPen gruixuda = linia;
    gruixuda.setWidthF(2);
    gruixuda.setDashPattern({2.5, 2});
    const QPen penVora(vora, 1);
    const QLocale locale;
    CauTextos &textos = cau();
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    for (const AvisPreu &a : avisos) {
        const double y = t.y(a.preu);
        if (!std::isfinite(y) || y < 0 || y > H)
            continue;
        const bool gruix = triat && *triat == a.id;
        static Peca tiraFina, tiraGruixuda;
        const double alt = gruix ? 2 : 1;
        const QImage &tira = peca(gruix ? tiraGruixuda : tiraFina,
            QStringLiteral("%1 %2 %3").arg(P).arg(dpr).arg(ink.name()), QSizeF(P, alt), dpr,
            [&](QPainter &q) {
                q.setPen(gruix ? gruixuda : linia);
                q.drawLine(QPointF(0, alt / 2), QPointF(P, alt / 2));
            });
        p.drawImage(QRectF(0, y - alt / 2, P, alt), tira);
        if (!a.nota.isEmpty()) {
            p.setFont(nota);
            p.setPen(muted);
            p.drawStaticText(QPointF(6, y - 2 - altNota), textos.text(a.nota, nota));
        }
        // The whole label (box, direction, price) is one picture per text.
        const QSizeF midaCaixa(ampleEix + 24, 18);
        const QString preu = formataPreu(a.preu, decimals, locale);
        const QString clauEtiqueta = QStringLiteral("%1|%2|%3|%4|%5%6%7")
                                         .arg(preu, a.esAmunt() ? QStringLiteral("a") : QStringLiteral("v"))
                                         .arg(ampleEix)
                                         .arg(dpr)
                                         .arg(farciment.name(), vora.name(), ink.name());
        static QHash<QString, QImage> etiquetes;
        auto it = etiquetes.find(clauEtiqueta);
        if (it == etiquetes.end()) {
            if (etiquetes.size() > 256)
                etiquetes.clear();
            QImage img(qCeil(midaCaixa.width() * dpr), qCeil(midaCaixa.height() * dpr),
                QImage::Format_ARGB32_Premultiplied);
            img.setDevicePixelRatio(dpr);
            img.fill(Qt::transparent);
            QPainter q(&img);
            q.setRenderHint(QPainter::Antialiasing, true);
            q.setPen(penVora);
            q.setBrush(farciment);
            q.drawRoundedRect(QRectF(QPointF(0, 0), midaCaixa).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
            q.setPen(ink);
            q.setFont(marca);
            q.drawText(QRectF(0, 0, 24, 18), Qt::AlignCenter,
                a.esAmunt() ? QStringLiteral("\u25B2") : QStringLiteral("\u25BC"));
            q.setFont(nota);
            q.drawText(QRectF(28, 0, ampleEix - 4, 18), Qt::AlignLeft | Qt::AlignVCenter, preu);
            q.end();
            it = etiquetes.insert(clauEtiqueta, img);
        }
        p.drawImage(QRectF(QPointF(P - 24, y - 9), midaCaixa), *it);
    }
    p.restore();
}

std::optional<AvisPreu> avisSota(
    const QList<AvisPreu> &avisos, double y, const ChartTransform &t, bool ambEina)
{
    if (ambEina)
        return std::nullopt;
    std::optional<AvisPreu> r;
    double millor = 6;
    for (const AvisPreu &a : avisos) {
        const double d = std::abs(t.y(a.preu) - y);
        if (d <= millor) {
            millor = d;
            r = a;
        }
    }
    return r;
}

std::optional<double> yBotoAlarma(std::optional<QPointF> cursor, std::optional<double> cursorEix, QSizeF plot,
    const QList<AvisPreu> &avisos, const ChartTransform &t)
{
    const double Wp = plot.width(), Hp = plot.height();
    std::optional<double> y;
    if (cursor && cursor->x() >= Wp - 48 && cursor->y() >= 0 && cursor->y() <= Hp)
        y = cursor->y();
    else if (cursorEix && *cursorEix >= 0 && *cursorEix <= Hp)
        y = cursorEix;
    if (!y)
        return std::nullopt;
    for (const AvisPreu &a : avisos)
        if (std::abs(t.y(a.preu) - *y) <= 6)
            return std::nullopt;
    return y;
}

void pintaBotoMesAlarma(QPainter &p, QPointF centre, bool sobre, const TemaAplicada &tema)
{
    const QColor ink(tema.fonsClar ? "#1f2430" : "#d6dae2");
    QColor muted(tema.fonsClar ? "#6b7280" : "#7b8494");
    QColor fons = tema.fons;
    fons.setAlphaF(0.85f);
    QColor vora = sobre ? ink : muted;
    if (!sobre)
        vora.setAlphaF(0.45f);
    QColor creu = sobre ? ink : muted;
    if (!sobre)
        creu.setAlphaF(0.8f);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(vora, 1));
    p.setBrush(fons);
    p.drawEllipse(centre, 7, 7);
    p.setPen(QPen(creu, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + QPointF(-3, 0), centre + QPointF(3, 0));
    p.drawLine(centre + QPointF(0, -3), centre + QPointF(0, 3));
    p.restore();
}
