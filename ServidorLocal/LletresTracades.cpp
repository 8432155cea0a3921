#include "LletresTracades.h"

#include <QByteArray>
#include <QHash>
#include <QList>

namespace LletresTracades {

namespace {

// Each letter: strokes separated by "|", each a list of grid points "xy"
// (x then y, y downwards).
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

} // namespace

QPainterPath cami(const QString &text, QPointF origen, qreal unitat, qreal espai)
{
    QPainterPath r;
    for (QChar c : text) {
        afegeixLletra(r, c, origen, unitat);
        origen.rx() += 4 * unitat + espai;
    }
    return r;
}

qreal amplada(qsizetype lletres, qreal unitat, qreal espai)
{
    return lletres <= 0 ? 0 : qreal(lletres) * 4 * unitat + qreal(lletres - 1) * espai;
}

} // namespace LletresTracades
