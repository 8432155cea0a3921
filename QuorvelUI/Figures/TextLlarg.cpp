#include "Figures/TextLlarg.h"

#include "Figures/PintorFigura.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace TextLlarg {

bool esLlarg(const QString &text)
{
    return text.size() > caractersLlarg;
}

Disposicio::Disposicio(const QFont &lletra, const QString &text)
    : m_lletra(lletra)
    , m_text(text)
{
    m_inicis.append(0);
    for (qsizetype i = text.indexOf(QLatin1Char('\n')); i >= 0; i = text.indexOf(QLatin1Char('\n'), i + 1))
        m_inicis.append(i + 1);
    m_peces.resize(m_inicis.size());
}

QStringView Disposicio::linia(qsizetype i) const
{
    const qsizetype inici = m_inicis.at(i);
    const qsizetype fi = i + 1 < m_inicis.size() ? m_inicis.at(i + 1) - 1 : m_text.size();
    return QStringView(m_text).mid(inici, fi - inici);
}

void Disposicio::mesuraPeces(qsizetype i) const
{
    QList<Peca> &peces = m_peces[i];
    if (!peces.isEmpty())
        return;
    const QStringView l = linia(i);
    const QFontMetricsF fm(m_lletra);
    double x = 0;
    for (qsizetype a = 0; a < l.size();) {
        qsizetype b = std::min(l.size(), a + caractersPerPeca);
        // At a space when one comes soon, so that no pair of letters that
        // kern is parted; never inside a surrogate pair or before a mark.
        const qsizetype espai = b < l.size() ? l.mid(b, caractersPerPeca / 4).indexOf(QLatin1Char(' ')) : -1;
        if (espai >= 0)
            b += espai + 1;
        while (b < l.size() && (l.at(b).isLowSurrogate() || l.at(b).isMark()))
            ++b;
        const double w = fm.horizontalAdvance(l.mid(a, b - a).toString());
        peces.append({a, b - a, x, w});
        x += w;
        a = b;
    }
    if (peces.isEmpty())
        peces.append({0, 0, 0, 0});
}

double Disposicio::ample() const
{
    if (m_ample < 0) {
        const QFontMetricsF fm(m_lletra);
        double w = 0;
        for (qsizetype i = 0; i < linies(); ++i) {
            if (linia(i).size() > caractersPerPeca) {
                mesuraPeces(i);
                w = std::max(w, m_peces.at(i).constLast().x + m_peces.at(i).constLast().ample);
            } else {
                w = std::max(w, fm.horizontalAdvance(linia(i).toString()));
            }
        }
        m_ample = w;
    }
    return m_ample;
}

void Disposicio::dibuixa(QPainter &p, QPointF origen, double pas) const
{
    if (!std::isfinite(origen.x()) || !std::isfinite(origen.y()) || !(pas > 0) || !std::isfinite(pas))
        return;
    const QRectF area = areaPintable(p, 0);
    if (area.isEmpty())
        return;
    const QFontMetricsF fm(m_lletra);
    // Room for ascents, descents and slanted letters around a line.
    const double marge = fm.height() + pas;
    const double primera = std::floor((area.top() - marge - origen.y()) / pas);
    const double darrera = std::ceil((area.bottom() + marge - origen.y()) / pas);
    if (darrera < 0 || primera >= double(linies()))
        return;
    const qsizetype de = qsizetype(std::max(0.0, primera));
    const qsizetype fins = qsizetype(std::min(double(linies() - 1), darrera));
    p.setFont(m_lletra);
    const double esquerra = area.left() - marge, dreta = area.right() + marge;
    for (qsizetype i = de; i <= fins; ++i) {
        const QStringView l = linia(i);
        if (l.isEmpty())
            continue;
        const double y = origen.y() + double(i) * pas;
        if (l.size() <= caractersPerPeca) {
            p.drawText(QPointF(origen.x(), y), l.toString());
            continue;
        }
        mesuraPeces(i);
        for (const Peca &pc : std::as_const(m_peces.at(i))) {
            const double x = origen.x() + pc.x;
            if (x > dreta)
                break;
            if (x + pc.ample >= esquerra)
                p.drawText(QPointF(x, y), l.mid(pc.inici, pc.llarg).toString());
        }
    }
}

namespace {
struct Clau {
    const QChar *dades = nullptr;
    qsizetype mida = 0;
    QString lletra;
    bool operator==(const Clau &) const = default;
};

size_t qHash(const Clau &c, size_t llavor = 0)
{
    return qHashMulti(llavor, quintptr(c.dades), c.mida, c.lletra);
}
} // namespace

std::shared_ptr<const Disposicio> disposicio(const QFont &lletra, const QString &text)
{
    // Known by the string's buffer: a drawing's text is the same string
    // from frame to frame, and hashing 300,000 characters on every frame
    // would cost what the cache saves. The layout holds the string, so
    // that the buffer cannot be freed and reused for another text while
    // the entry lives.
    static QHash<Clau, std::shared_ptr<const Disposicio>> cau;
    static qsizetype caracters = 0;
    Clau k{text.constData(), text.size(), lletra.key()};
    if (const auto it = cau.constFind(k); it != cau.cend())
        return *it;
    if (cau.size() >= 64 || caracters > 32'000'000) {
        cau.clear();
        caracters = 0;
    }
    auto d = std::make_shared<const Disposicio>(lletra, text);
    cau.insert(std::move(k), d);
    caracters += text.size();
    return d;
}

namespace {
double pasComQt(const QFontMetricsF &fm)
{
    // Qt's text call puts each line on a whole pixel below the one before:
    // its height and leading rounded up.
    return std::ceil(fm.ascent() + fm.descent() + fm.leading());
}
} // namespace

QSizeF mida(const Disposicio &d)
{
    const QFontMetricsF fm(d.lletra());
    return {d.ample(), double(d.linies() - 1) * pasComQt(fm) + fm.ascent() + fm.descent()};
}

void dibuixaComQt(QPainter &p, const Disposicio &d, QPointF caixa)
{
    const QFontMetricsF fm(d.lletra());
    d.dibuixa(p, caixa + QPointF(0, fm.ascent()), pasComQt(fm));
}

} // namespace TextLlarg
