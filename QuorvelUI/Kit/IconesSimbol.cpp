#include "Kit/IconesSimbol.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {

QString cami(const QString &simbol)
{
    return QStringLiteral(":/icones/") + simbol + QStringLiteral(".svg");
}

} // namespace

bool teIconaSimbol(const QString &simbol)
{
    // Names come from the registry; a path character never reaches the
    // resource lookup.
    if (simbol.isEmpty() || simbol.contains(QLatin1Char('/')))
        return false;
    return QFile::exists(cami(simbol));
}

QIcon iconaSimbol(const QString &simbol, const QColor &color, int costat)
{
    if (!teIconaSimbol(simbol))
        return {};
    QFile f(cami(simbol));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray svg = f.readAll();
    svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    QSvgRenderer dibuix(svg);
    if (!dibuix.isValid())
        return {};
    QIcon icona;
    for (int escala : {1, 2}) {
        QPixmap px(costat * escala, costat * escala);
        px.fill(Qt::transparent);
        {
            QPainter p(&px);
            p.setRenderHint(QPainter::Antialiasing);
            dibuix.render(&p);
        }
        px.setDevicePixelRatio(escala);
        icona.addPixmap(px);
    }
    return icona;
}
