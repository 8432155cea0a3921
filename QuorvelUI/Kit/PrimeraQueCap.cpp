/*
 * Places child widgets in a row when their widths fit and in a column otherwise. The measuring
 * happens in disposa, which moves nothing: the size hints and heightForWidth call it for the
 * height, and aplica calls it with the real width and then sets the geometries. aplica runs when a
 * child is added, on a resize and when a child asks for a new layout. Hidden children keep their
 * index in the lists but take neither room nor gap.
 */
#include "Kit/PrimeraQueCap.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

PrimeraQueCap::PrimeraQueCap(double espaiFila, double espaiColumna, QWidget *parent)
    : QWidget(parent)
    , m_espaiFila(espaiFila)
    , m_espaiColumna(espaiColumna)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void PrimeraQueCap::afegeix(QWidget *w, int minim, int maxim)
{
    // Changing the parent hides a widget, and aplica skips hidden ones, so show() has to come
    // between the two.
    w->setParent(this);
    m_peces.append({w, minim, maxim});
    w->show();
    updateGeometry();
    aplica();
}

// A negative bound is skipped, and `minim` wins when it exceeds `maxim`. With bounds 220 and 320,
// a hint of 150 gives 220 and a hint of 400 gives 320.
int PrimeraQueCap::ampleNatural(const Peca &p) const
{
    int a = p.w->sizeHint().width();
    if (p.minim >= 0)
        a = std::max(a, p.minim);
    if (p.maxim >= 0)
        a = std::min(a, std::max(p.maxim, p.minim));
    return a;
}

int PrimeraQueCap::ampleFila() const
{
    double a = 0;
    int n = 0;
    for (const Peca &p : m_peces) {
        if (p.w->isHidden())
            continue;
        a += ampleNatural(p) + (n++ > 0 ? m_espaiFila : 0);
    }
    // Rounded up, so that a fractional gap cannot make the row wider than the width reported.
    return int(std::ceil(a));
}

QList<QRect> PrimeraQueCap::disposa(int w, int &alt, bool &fila) const
{
    // One box per child, hidden ones included, so that indexes match m_peces.
    QList<QRect> r(m_peces.size());
    fila = ampleFila() <= w;
    alt = 0;
    if (fila) {
        QList<int> amples;
        int sobra = w - ampleFila();
        for (const Peca &p : m_peces)
            amples.append(p.w->isHidden() ? 0 : ampleNatural(p));
        // The room left widens the bounded children up to their bound.
        for (qsizetype i = 0; i < m_peces.size() && sobra > 0; ++i) {
            const Peca &p = m_peces.at(i);
            if (p.w->isHidden() || p.maxim < 0 || amples.at(i) >= p.maxim)
                continue;
            // Room goes out in the order of adding: with 150 left and two children at 220 bounded
            // by 320, the first gains 100 and the second 50.
            const int mes = std::min(sobra, p.maxim - amples.at(i));
            amples[i] += mes;
            sobra -= mes;
        }
        QList<int> alts;
        for (qsizetype i = 0; i < m_peces.size(); ++i) {
            const Peca &p = m_peces.at(i);
            const int h = p.w->isHidden()  ? 0
                : p.w->hasHeightForWidth() ? p.w->heightForWidth(amples.at(i))
                                           : p.w->sizeHint().height();
            alts.append(h);
            alt = std::max(alt, h);
        }
        double x = 0;
        for (qsizetype i = 0; i < m_peces.size(); ++i) {
            if (m_peces.at(i).w->isHidden())
                continue;
            // x stays fractional and only the box is rounded, so rounding errors do not add up
            // along the row.
            r[i] = QRect(int(std::lround(x)), (alt - alts.at(i)) / 2, amples.at(i), alts.at(i));
            x += amples.at(i) + m_espaiFila;
        }
        return r;
    }
    double y = 0;
    int n = 0;
    for (qsizetype i = 0; i < m_peces.size(); ++i) {
        const Peca &p = m_peces.at(i);
        if (p.w->isHidden())
            continue;
        if (n++ > 0)
            y += m_espaiColumna;
        int a = p.w->hasHeightForWidth() ? w : std::min(w, ampleNatural(p));
        // A bounded child grows to its bound here too, but not past the column: natural 220, bound
        // 320 and width 300 give 300.
        if (p.maxim >= 0)
            a = std::min(w, std::max(ampleNatural(p), p.maxim));
        const int h = p.w->hasHeightForWidth() ? p.w->heightForWidth(a) : p.w->sizeHint().height();
        r[i] = QRect(0, int(std::lround(y)), a, h);
        y += h;
    }
    alt = int(std::ceil(y));
    return r;
}

QSize PrimeraQueCap::sizeHint() const
{
    int alt = 0;
    bool fila = true;
    // At exactly this width the row fits, so the hint describes the row and not the column.
    const int w = ampleFila();
    disposa(w, alt, fila);
    return {w, alt};
}

QSize PrimeraQueCap::minimumSizeHint() const
{
    // As narrow as the column allows: the widest child that cannot wrap.
    int w = 0;
    for (const Peca &p : m_peces)
        if (!p.w->isHidden())
            w = std::max(w, p.w->minimumSizeHint().width());
    return {w, heightForWidth(w)};
}

int PrimeraQueCap::heightForWidth(int w) const
{
    int alt = 0;
    bool fila = true;
    disposa(w, alt, fila);
    return alt;
}

void PrimeraQueCap::aplica()
{
    int alt = 0;
    bool fila = true;
    const QList<QRect> r = disposa(width(), alt, fila);
    for (qsizetype i = 0; i < m_peces.size(); ++i)
        if (!m_peces.at(i).w->isHidden())
            m_peces.at(i).w->setGeometry(r.at(i));
    // The parent is asked for a new layout only when the arrangement flips, not on each resize.
    if (fila != m_enFila) {
        m_enFila = fila;
        updateGeometry();
    }
}

void PrimeraQueCap::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    aplica();
}

bool PrimeraQueCap::event(QEvent *e)
{
    // A child's hint changed (a chip shown or hidden, a new font).
    if (e->type() == QEvent::LayoutRequest) {
        updateGeometry();
        aplica();
    }
    return QWidget::event(e);
}

#include "moc_PrimeraQueCap.cpp"
