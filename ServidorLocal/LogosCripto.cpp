#include "LogosCripto.h"

#include "LletresTracades.h"
#include "Sintetic.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

namespace LogosCripto {

namespace {

QByteArray dibuixa(const QString &inicials, bool segona, std::uint64_t llavor)
{
    QImage img(mida, mida, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // The colour comes from the name; the second picture of a symbol is the
    // same drawing on the colour across the wheel.
    const int to = int((llavor % 360 + (segona ? 180 : 0)) % 360);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromHsv(to, 170, 175));
    p.drawEllipse(QRectF(1, 1, mida - 2, mida - 2));

    // One letter is drawn a little larger than two.
    const qreal unitat = inicials.size() == 1 ? 4.5 : 3.8;
    const qreal espai = unitat * 1.6;
    const qreal ample = LletresTracades::amplada(inicials.size(), unitat, espai);
    const QPainterPath cami = LletresTracades::cami(
        inicials, QPointF((mida - ample) / 2, (mida - 6 * unitat) / 2), unitat, espai);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, unitat * 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(cami);
    p.end();

    QByteArray dades;
    QBuffer buffer(&dades);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return dades;
}

} // namespace

std::optional<QByteArray> png(const QString &nom)
{
    static const QRegularExpression valid(QStringLiteral("^[a-z0-9][a-z0-9._-]*\\.png$"));
    if (nom.size() > maxNom || !valid.match(nom).hasMatch() || nom.contains(QLatin1String("..")))
        return std::nullopt;

    // The stand-in runs on one thread; a bounded table keeps a long demo
    // small, emptied whole when full.
    static QHash<QString, QByteArray> cau;
    constexpr qsizetype maxCau = 256;
    if (const auto it = cau.constFind(nom); it != cau.cend())
        return *it;

    QString simbol = nom.chopped(4);
    const bool segona = simbol.endsWith(QLatin1String("-2")) && simbol.size() > 2;
    if (segona)
        simbol.chop(2);
    QString inicials;
    for (QChar c : simbol) {
        if (c.isLetterOrNumber())
            inicials.append(c.toUpper());
        if (inicials.size() == 2)
            break;
    }
    if (inicials.isEmpty())
        return std::nullopt;

    const QByteArray dades = dibuixa(inicials, segona, Sintetic::fnv1a(simbol.toUtf8()));
    if (cau.size() >= maxCau)
        cau.clear();
    cau.insert(nom, dades);
    return dades;
}

} // namespace LogosCripto
