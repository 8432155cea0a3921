#include "Figures/UnClic.h"

#include "Figures/Geometria.h"
#include "Figures/Operacions.h"
#include "Grafic/ChartTransform.h"

#include <algorithm>

QList<QStringList> taulaDe(const Figure &f)
{
    if (f.taula && !f.taula->isEmpty())
        return *f.taula;
    return {{QString(), QString()}, {QString(), QString()}};
}

QList<QStringList> taulaDeText(const QString &text)
{
    QList<QStringList> r;
    for (const QString &fila : text.split(QLatin1Char('\n')))
        r.append(fila.split(QLatin1Char(';')));
    return r;
}

QString textDeTaula(const QList<QStringList> &taula)
{
    QStringList files;
    files.reserve(taula.size());
    for (const QStringList &fila : taula)
        files.append(fila.join(QLatin1Char(';')));
    return files.join(QLatin1Char('\n'));
}

Figure figuraNova(const QString &mena, const FigurePoint &punt, const ChartTransform &transform)
{
    if (mena == QLatin1String("llarg") || mena == QLatin1String("curt"))
        return posicioNova(mena, punt, transform);
    Figure f;
    f.mena = mena;
    f.p = {punt};
    if (mena == QLatin1String("text_ancorat")) {
        const double w = transform.size().width(), h = transform.size().height();
        if (const auto x = transform.x(punt.t); x && w > 0 && h > 0) {
            f.fx = std::clamp(*x / w, 0.0, 1.0);
            f.fy = std::clamp(transform.y(punt.preu) / h, 0.0, 1.0);
        }
    }
    return f;
}

std::optional<QPointF> posicioTextAncorat(const Figure &f, const ChartTransform &transform)
{
    if (f.fx && f.fy)
        return QPointF(*f.fx * transform.size().width(), *f.fy * transform.size().height());
    const auto px = puntsEnPixels(f, transform);
    if (!px || px->isEmpty())
        return std::nullopt;
    return px->first();
}
