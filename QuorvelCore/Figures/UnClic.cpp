#include "Figures/UnClic.h"

#include "Figures/Geometria.h"
#include "Figures/Operacions.h"
#include "Grafic/ChartTransform.h"

#include <algorithm>
#include <mutex>

namespace {

QString celaTallada(const QString &c)
{
    return c.size() <= maxLletresCelaTaula ? c : c.left(maxLletresCelaTaula - 1) + marcaTallTaula;
}

QStringList filaTallada(const QStringList &fila)
{
    const bool sobren = fila.size() > maxColumnesTaula;
    const qsizetype n = sobren ? maxColumnesTaula - 1 : fila.size();
    QStringList r;
    r.reserve(n + (sobren ? 1 : 0));
    for (qsizetype k = 0; k < n; ++k)
        r.append(celaTallada(fila.at(k)));
    if (sobren)
        r.append(marcaTallTaula);
    return r;
}

// Touches only the cells it keeps: the work is bounded by the limits
// whatever the size of the stored table.
QList<QStringList> tallaTaula(const QList<QStringList> &t)
{
    const bool sobren = t.size() > maxFilesTaula;
    const qsizetype n = sobren ? maxFilesTaula - 1 : t.size();
    QList<QStringList> r;
    r.reserve(n + (sobren ? 1 : 0));
    for (qsizetype i = 0; i < n; ++i)
        r.append(filaTallada(t.at(i)));
    if (sobren)
        r.append(QStringList{marcaTallTaula});
    return r;
}

// The cut tables of the drawings drawn lately, keyed by the identity of the
// stored rows. Each entry holds a reference to those rows: while it does,
// they cannot be freed (so their address is not reused by another table)
// nor changed in place (a write detaches them to a new address), so the
// same address means the same cells.
class CauTaules {
public:
    QList<QStringList> de(const QList<QStringList> &taula)
    {
        const void *clau = taula.constData();
        std::lock_guard<std::mutex> pany(m_pany);
        for (const Entrada &e : m_entrades)
            if (e.clau == clau)
                return e.tallada;
        if (m_entrades.size() >= mida)
            m_entrades.removeFirst();
        m_entrades.append({clau, taula, tallaTaula(taula)});
        return m_entrades.constLast().tallada;
    }

private:
    static constexpr qsizetype mida = 32;
    struct Entrada {
        const void *clau;
        QList<QStringList> original; // kept only to pin the rows
        QList<QStringList> tallada;
    };
    std::mutex m_pany;
    QList<Entrada> m_entrades;
};

CauTaules &cauTaules()
{
    static CauTaules c;
    return c;
}

} // namespace

QList<QStringList> taulaDe(const Figure &f)
{
    if (f.taula && !f.taula->isEmpty())
        return cauTaules().de(*f.taula);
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
