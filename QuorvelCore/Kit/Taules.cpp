#include "Kit/Taules.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QJsonArray>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

namespace {

// Bottom-up stable merge sort of positions 0..n-1. `cmp(a, b)` < 0 puts a
// first, > 0 puts b first, 0 keeps input order. Each merge step only moves
// positions forward, so any comparison result (even an inconsistent one)
// ends with every position exactly once.
template <typename Cmp> QList<qsizetype> mescla(qsizetype n, Cmp &&cmp)
{
    std::vector<qsizetype> a(static_cast<std::size_t>(n)), b(static_cast<std::size_t>(n));
    std::iota(a.begin(), a.end(), qsizetype(0));
    for (qsizetype amplada = 1; amplada < n; amplada *= 2) {
        for (qsizetype lo = 0; lo < n; lo += 2 * amplada) {
            const qsizetype mig = std::min(lo + amplada, n);
            const qsizetype hi = std::min(lo + 2 * amplada, n);
            qsizetype i = lo, j = mig, k = lo;
            while (i < mig && j < hi)
                b[k++] = cmp(a[i], a[j]) > 0 ? a[j++] : a[i++];
            while (i < mig)
                b[k++] = a[i++];
            while (j < hi)
                b[k++] = a[j++];
        }
        a.swap(b);
    }
    return QList<qsizetype>(a.begin(), a.end());
}

// Flips a direction read from a saved view, whatever its value.
qint64 gira(qint64 dir)
{
    return dir == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max() : -dir;
}

int signe(qint64 x)
{
    return x < 0 ? -1 : (x > 0 ? 1 : 0);
}

bool esBlanc(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString retallaEspais(const QString &s)
{
    qsizetype i = 0, j = s.size();
    while (i < j && esBlanc(s.at(i)))
        ++i;
    while (j > i && esBlanc(s.at(j - 1)))
        --j;
    return s.mid(i, j - i);
}

// The collation order of the texts of one column, worked out once before
// the sort. When the texts repeat (judged on the first cells, so that a
// column of distinct names is not hashed), each distinct text gets an
// integer rank, texts the collation finds equal sharing one; otherwise each
// cell gets its collation key.
class TextsOrdenats {
public:
    TextsOrdenats() = default;
    TextsOrdenats(const QCollator &col·lador, const QList<QString> &textos)
    {
        const qsizetype n = textos.size();
        m_id.resize(std::size_t(n));
        if (!repeteixen(textos)) {
            m_claus.reserve(std::size_t(n));
            for (qsizetype i = 0; i < n; ++i) {
                m_id[std::size_t(i)] = int(i);
                m_claus.push_back(col·lador.sortKey(textos.at(i)));
            }
            return;
        }
        QHash<QString, int> distints;
        QList<QString> unics;
        for (qsizetype i = 0; i < n; ++i) {
            auto it = distints.find(textos.at(i));
            if (it == distints.end()) {
                it = distints.insert(textos.at(i), int(unics.size()));
                unics.append(textos.at(i));
            }
            m_id[std::size_t(i)] = it.value();
        }
        std::vector<QCollatorSortKey> claus;
        claus.reserve(std::size_t(unics.size()));
        for (const auto &t : unics)
            claus.push_back(col·lador.sortKey(t));
        std::vector<int> ordre(claus.size());
        std::iota(ordre.begin(), ordre.end(), 0);
        std::sort(ordre.begin(), ordre.end(),
            [&claus](int a, int b) { return claus[std::size_t(a)].compare(claus[std::size_t(b)]) < 0; });
        m_rang.resize(ordre.size());
        int rang = 0;
        for (std::size_t i = 0; i < ordre.size(); ++i) {
            if (i > 0 && claus[std::size_t(ordre[i - 1])].compare(claus[std::size_t(ordre[i])]) != 0)
                ++rang;
            m_rang[std::size_t(ordre[i])] = rang;
        }
    }

    // Negative, zero or positive as row a's text collates before, with or
    // after row b's.
    int compara(qsizetype a, qsizetype b) const
    {
        const int x = m_id[std::size_t(a)], y = m_id[std::size_t(b)];
        if (x == y)
            return 0;
        if (!m_rang.empty())
            return m_rang[std::size_t(x)] - m_rang[std::size_t(y)];
        return m_claus[std::size_t(x)].compare(m_claus[std::size_t(y)]);
    }

private:
    static bool repeteixen(const QList<QString> &textos)
    {
        const qsizetype mostra = std::min<qsizetype>(textos.size(), 256);
        QSet<QString> vistos;
        for (qsizetype i = 0; i < mostra; ++i)
            vistos.insert(textos.at(i));
        return vistos.size() * 4 <= mostra;
    }

    std::vector<int> m_id; // distinct text (or row) of each row
    std::vector<int> m_rang; // rank of each distinct text, when ranked
    std::vector<QCollatorSortKey> m_claus; // key of each row, when not ranked
};

} // namespace

QJsonObject CriteriOrdre::json() const
{
    return QJsonObject{{QStringLiteral("col"), col}, {QStringLiteral("dir"), double(dir)}};
}

void EstatTaula::clica(const QString &col, bool afegeix)
{
    if (afegeix) {
        for (auto &c : ordre)
            if (c.col == col) {
                c.dir = gira(c.dir);
                return;
            }
        ordre.append({col, -1});
        return;
    }
    if (ordre.size() == 1 && ordre.first().col == col)
        ordre.first().dir = gira(ordre.first().dir);
    else
        ordre = {{col, -1}};
}

void EstatTaula::commuta(const QString &col)
{
    const qsizetype i = ocultes.indexOf(col);
    if (i >= 0)
        ocultes.removeAt(i);
    else
        ocultes.append(col);
}

EstatTaula EstatTaula::descodifica(const Lector &l)
{
    return {l.tolerant<QList<CriteriOrdre>>("ordre", {}), l.tolerant<QList<QString>>("ocultes", {}),
        l.tolerant<QString>("dens", {}), l.tolerant<QString>("grup", {})};
}

QJsonObject EstatTaula::json() const
{
    QJsonArray o;
    for (const auto &c : ordre)
        o.append(c.json());
    QJsonArray h;
    for (const auto &c : ocultes)
        h.append(c);
    return QJsonObject{{QStringLiteral("ordre"), o}, {QStringLiteral("ocultes"), h},
        {QStringLiteral("dens"), dens}, {QStringLiteral("grup"), grup}};
}

std::optional<double> ValorCela::comNumero() const
{
    if (const auto *n = std::get_if<0>(&m_v))
        return *n;
    return std::nullopt;
}

QString ValorCela::comText() const
{
    if (const auto *t = std::get_if<1>(&m_v))
        return *t;
    const auto &n = std::get<0>(m_v);
    if (!n)
        return {};
    const double x = *n;
    const double a = std::fabs(x);
    if (!std::isfinite(x))
        return QString::number(x, 'g', QLocale::FloatingPointShortest);
    // Positional digits over the range where every whole number is exact;
    // beyond it, and for tiny magnitudes, the exponent form.
    if (a != 0 && (a < 1e-4 || a > 0x1p53))
        return QString::number(x, 'e', QLocale::FloatingPointShortest);
    QString s = QString::number(x, 'f', QLocale::FloatingPointShortest);
    if (std::signbit(x) && !s.startsWith(QLatin1Char('-')))
        s.prepend(QLatin1Char('-'));
    // Whole numbers keep one decimal zero, as the number's own text does.
    if (!s.contains(QLatin1Char('.')))
        s += QStringLiteral(".0");
    return s;
}

ValorOrdre ValorOrdre::t(const std::optional<QString> &s)
{
    if (!s || retallaEspais(*s).isEmpty())
        return cap();
    return ValorOrdre(Tipus::text, 0, plegaText(*s));
}

QString plegaText(const QString &s)
{
    const QString d = s.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(d.size());
    for (QChar c : d) {
        const auto cat = c.category();
        if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining
            || cat == QChar::Mark_Enclosing)
            continue;
        r.append(c);
    }
    return r.toCaseFolded();
}

QString Taules::netejaFiltre(const QString &filtre)
{
    return retallaEspais(filtre);
}

QList<qsizetype> Taules::ordenaPosicions(const QList<QList<ValorCela>> &columnes, const QList<qint64> &dirs)
{
    const qsizetype n = columnes.isEmpty() ? 0 : columnes.first().size();
    struct Columna {
        int dir;
        std::vector<char> esText;
        std::vector<double> num; // empty and text cells read as minus infinity
        TextsOrdenats text; // only when some cell is text
    };
    QCollator col·lador{QLocale()};
    col·lador.setCaseSensitivity(Qt::CaseInsensitive);

    std::vector<Columna> cols;
    cols.reserve(std::size_t(columnes.size()));
    for (qsizetype c = 0; c < columnes.size(); ++c) {
        const auto &cel = columnes.at(c);
        Columna k{signe(dirs.value(c)), {}, {}, {}};
        k.esText.resize(std::size_t(n));
        k.num.resize(std::size_t(n));
        bool algunText = false;
        for (qsizetype i = 0; i < n; ++i) {
            const bool t = cel.at(i).esText();
            k.esText[std::size_t(i)] = t;
            algunText = algunText || t;
            k.num[std::size_t(i)] = t
                ? -std::numeric_limits<double>::infinity()
                : cel.at(i).comNumero().value_or(-std::numeric_limits<double>::infinity());
        }
        if (algunText) {
            QList<QString> textos;
            textos.reserve(n);
            for (qsizetype i = 0; i < n; ++i)
                textos.append(cel.at(i).comText());
            k.text = TextsOrdenats(col·lador, textos);
        }
        cols.push_back(std::move(k));
    }

    return mescla(n, [&cols](qsizetype a, qsizetype b) {
        for (const auto &k : cols) {
            if (k.dir == 0)
                continue;
            if (k.esText[std::size_t(a)]) {
                const int r = k.text.compara(a, b);
                if (r == 0)
                    continue;
                return (r < 0 ? -1 : 1) * -k.dir;
            }
            const double x = k.num[std::size_t(a)], y = k.num[std::size_t(b)];
            if (x == y)
                continue;
            return (x < y ? -1 : 1) * k.dir;
        }
        return 0;
    });
}

QList<qsizetype> Taules::ordreTotals(const QList<double> &totals)
{
    std::vector<qsizetype> p(std::size_t(totals.size()));
    std::iota(p.begin(), p.end(), qsizetype(0));
    std::stable_sort(p.begin(), p.end(), [&totals](qsizetype a, qsizetype b) {
        const double x = totals.at(a), y = totals.at(b);
        if (std::isnan(x))
            return false;
        return std::isnan(y) || x > y;
    });
    return QList<qsizetype>(p.begin(), p.end());
}

QList<qsizetype> ordenaPosicionsFiles(const QList<ValorOrdre> &claus, bool desc)
{
    using T = ValorOrdre::Tipus;
    QCollator col·lador{QLocale()};
    col·lador.setCaseSensitivity(Qt::CaseInsensitive);
    col·lador.setNumericMode(true);
    QList<QString> textos;
    textos.reserve(claus.size());
    for (const auto &c : claus)
        textos.append(c.text()); // empty for numbers and `cap`, never compared
    const TextsOrdenats text(col·lador, textos);

    // A total order: ties (equal keys, or texts the collation finds equal)
    // keep their input order through the stable merge.
    return mescla(claus.size(), [&](qsizetype a, qsizetype b) {
        const ValorOrdre &l = claus.at(a), &r = claus.at(b);
        if (l.tipus() == T::cap || r.tipus() == T::cap)
            return l.tipus() == r.tipus() ? 0 : (l.tipus() == T::cap ? 1 : -1);
        if (l == r)
            return 0;
        if (l.tipus() != r.tipus()) {
            const int numPrimer = l.tipus() == T::num ? -1 : 1;
            return desc ? -numPrimer : numPrimer;
        }
        int c;
        if (l.tipus() == T::num)
            c = l.numero() < r.numero() ? -1 : 1;
        else
            c = text.compara(a, b);
        return desc ? -c : c;
    });
}
