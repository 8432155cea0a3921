#include "LogosCripto.h"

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

// Letters and digits drawn as strokes on a 4×6 grid (x then y, y downwards),
// so that the picture needs no font: the stand-in runs without a GUI
// application, and the same bytes come out on every machine.
const QHash<QChar, const char *> &traces()
{
    static const QHash<QChar, const char *> t{
        {u'A', "06 01 10 30 41 46|03 43"},
        {u'B', "06 00 30 41 42 33 03|33 44 45 36 06"},
        {u'C', "41 30 10 01 05 16 36 45"},
        {u'D', "00 30 41 45 36 06 00"},
        {u'E', "40 00 06 46|03 33"},
        {u'F', "40 00 06|03 33"},
        {u'G', "41 30 10 01 05 16 36 45 43 23"},
        {u'H', "00 06|40 46|03 43"},
        {u'I', "10 30|20 26|16 36"},
        {u'J', "40 45 36 16 05"},
        {u'K', "00 06|40 03 46"},
        {u'L', "00 06 46"},
        {u'M', "06 00 23 40 46"},
        {u'N', "06 00 46 40"},
        {u'O', "10 30 41 45 36 16 05 01 10"},
        {u'P', "06 00 30 41 42 33 03"},
        {u'Q', "10 30 41 45 36 16 05 01 10|33 46"},
        {u'R', "06 00 30 41 42 33 03|33 46"},
        {u'S', "41 30 10 01 02 13 33 44 45 36 16 05"},
        {u'T', "00 40|20 26"},
        {u'U', "00 05 16 36 45 40"},
        {u'V', "00 26 40"},
        {u'W', "00 16 23 36 40"},
        {u'X', "00 46|40 06"},
        {u'Y', "00 23 40|23 26"},
        {u'Z', "00 40 06 46"},
        {u'0', "10 30 41 45 36 16 05 01 10|41 05"},
        {u'1', "11 20 26|16 36"},
        {u'2', "01 10 30 41 42 06 46"},
        {u'3', "01 10 30 41 42 33 13|33 44 45 36 16 05"},
        {u'4', "36 30 04 44"},
        {u'5', "40 00 02 32 43 45 36 16 05"},
        {u'6', "41 30 10 01 05 16 36 45 44 33 13 04"},
        {u'7', "00 40 26"},
        {u'8', "10 30 41 42 33 13 02 01 10|13 04 05 16 36 45 44 33"},
        {u'9', "42 33 13 02 01 10 30 41 45 36 16 05"},
    };
    return t;
}

void afegeixLletra(QPainterPath &cami, QChar lletra, QPointF origen, qreal unitat)
{
    const char *t = traces().value(lletra);
    if (!t)
        return;
    const QList<QByteArray> tracos = QByteArray(t).split('|');
    for (const QByteArray &trac : tracos) {
        bool primer = true;
        for (const QByteArray &punt : trac.split(' ')) {
            const QPointF p = origen + QPointF((punt[0] - '0') * unitat, (punt[1] - '0') * unitat);
            if (primer)
                cami.moveTo(p);
            else
                cami.lineTo(p);
            primer = false;
        }
    }
}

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
    const qreal ample = inicials.size() * 4 * unitat + (inicials.size() - 1) * espai;
    QPointF origen((mida - ample) / 2, (mida - 6 * unitat) / 2);
    QPainterPath cami;
    for (QChar c : inicials) {
        afegeixLletra(cami, c, origen, unitat);
        origen.rx() += 4 * unitat + espai;
    }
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
