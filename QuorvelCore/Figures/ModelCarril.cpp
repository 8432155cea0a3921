#include "Figures/ModelCarril.h"

#include "Figures/GrupsEines.h"
#include "Grafic/ChartTransform.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {
const char *const rawCursor[] = {"creu", "punt", "fletxa", "demo", "goma"};
const char *const nomCursor[] = {"Creu#cursor", "Punt#cursor", "Fletxa", "Demostració", "Goma"};
const char *const iconaCursor[] = {"cursor", "cursor_punt", "cursor_fletxa", "cursor_demo", "goma"};
const char *const rawAmagat[] = {"", "dibuixos", "indicadors", "tot"};
const char *const nomAmagat[] = {"", "Dibuixos", "Indicadors", "Tot#amaga"};

template <typename T, size_t N> std::optional<T> cerca(const char *const (&raws)[N], const QString &text)
{
    for (size_t i = 0; i < N; ++i)
        if (text == QLatin1String(raws[i]))
            return T{typename T::Cas(i)};
    return std::nullopt;
}
} // namespace

ModeCursor ModeCursor::desat(const QString &text)
{
    return deRawValue(text).value_or(ModeCursor{creu});
}

std::optional<ModeCursor> ModeCursor::deRawValue(const QString &text)
{
    return cerca<ModeCursor>(rawCursor, text);
}

QList<ModeCursor> ModeCursor::allCases()
{
    return {{creu}, {punt}, {fletxa}, {demo}, {goma}};
}

QString ModeCursor::rawValue() const
{
    return QString::fromLatin1(rawCursor[cas]);
}

QString ModeCursor::nom() const
{
    return QString::fromUtf8(nomCursor[cas]);
}

QString ModeCursor::icona() const
{
    return QString::fromLatin1(iconaCursor[cas]);
}

ModeAmagat ModeAmagat::desat(const QString &text)
{
    return deRawValue(text).value_or(ModeAmagat{cap});
}

std::optional<ModeAmagat> ModeAmagat::deRawValue(const QString &text)
{
    return cerca<ModeAmagat>(rawAmagat, text);
}

QList<ModeAmagat> ModeAmagat::allCases()
{
    return {{cap}, {dibuixos}, {indicadors}, {tot}};
}

QString ModeAmagat::rawValue() const
{
    return QString::fromLatin1(rawAmagat[cas]);
}

QString ModeAmagat::nom() const
{
    return QString::fromUtf8(nomAmagat[cas]);
}

size_t qHash(const ModeCursor &m, size_t seed)
{
    return qHash(m.rawValue(), seed);
}

size_t qHash(const ModeAmagat &m, size_t seed)
{
    return qHash(m.rawValue(), seed);
}

namespace {
// The test order: the selected drawing first, then top-most first.
QList<int> ordreProva(qsizetype n, std::optional<int> triada)
{
    QList<int> r;
    r.reserve(n);
    const bool valida = triada && *triada >= 0 && *triada < n;
    if (valida)
        r << *triada;
    for (qsizetype i = n - 1; i >= 0; --i)
        if (!(triada && int(i) == *triada))
            r << int(i);
    return r;
}

Figure senseOmpliment(const Figure &f)
{
    Figure c = f;
    c.ompliment = 0;
    return c;
}
} // namespace

std::optional<std::pair<int, FigureHit>> figuraSota(const QList<Figure> &figures, QPointF punt,
    const ChartTransform &transform, const QString &marc, std::optional<int> triada, bool amagatTot)
{
    std::optional<std::pair<int, FigureHit>> reserva;
    for (int i : ordreProva(figures.size(), triada)) {
        const Figure &f = figures.at(i);
        if (!f.esVisible(marc, amagatTot))
            continue;
        const bool sel = triada && i == *triada;
        const FigureHit h = hitTest(f, punt, transform, sel);
        if (h.cas == FigureHit::Cas::handle)
            return std::pair{i, h};
        if (h.cas == FigureHit::Cas::none)
            continue;
        if (f.ompliment && *f.ompliment <= 0)
            return std::pair{i, FigureHit::body()};
        if (hitTest(senseOmpliment(f), punt, transform, sel).cas != FigureHit::Cas::none)
            return std::pair{i, FigureHit::body()};
        if (!reserva)
            reserva = std::pair{i, FigureHit::body()};
    }
    return reserva;
}

FiguraSotaPreparada::FiguraSotaPreparada(const QList<Figure> &figures, const ChartTransform &transform,
    const QString &marc, std::optional<int> triada, bool amagatTot)
    : m_figures(figures)
    , m_transform(transform)
{
    for (int i : ordreProva(figures.size(), triada)) {
        const Figure &f = figures.at(i);
        if (!f.esVisible(marc, amagatTot))
            continue;
        Prova p;
        p.index = i;
        p.seleccionada = triada && i == *triada;
        p.cos = preparaHitTest(f, transform, p.seleccionada);
        p.nomesVora = f.ompliment && *f.ompliment <= 0;
        m_proves << std::move(p);
    }
}

std::optional<std::pair<int, FigureHit>> FiguraSotaPreparada::troba(QPointF punt) const
{
    std::optional<std::pair<int, FigureHit>> reserva;
    for (const Prova &p : m_proves) {
        const FigureHit h = p.cos(punt);
        if (h.cas == FigureHit::Cas::handle)
            return std::pair{p.index, h};
        if (h.cas == FigureHit::Cas::none)
            continue;
        if (p.nomesVora)
            return std::pair{p.index, FigureHit::body()};
        if (!p.senseOmpliment)
            p.senseOmpliment
                = preparaHitTest(senseOmpliment(m_figures.at(p.index)), m_transform, p.seleccionada);
        if (p.senseOmpliment(punt).cas != FigureHit::Cas::none)
            return std::pair{p.index, FigureHit::body()};
        if (!reserva)
            reserva = std::pair{p.index, FigureHit::body()};
    }
    return reserva;
}

std::optional<ViewportZoom> rangLupa(double x0, double x1, const ChartTransform &transform, double minSpan)
{
    if (!(std::abs(x1 - x0) >= 4))
        return std::nullopt;
    const auto t0 = transform.time(std::min(x0, x1)), t1 = transform.time(std::max(x0, x1));
    if (!t0 || !t1 || !(*t1 > *t0))
        return std::nullopt;
    const std::optional<EixTemps> &eix = transform.eix();
    double a = *t0, b = *t1;
    if (eix && !eix->senseForats()) {
        a = eix->comprimit(*t0);
        b = eix->comprimit(*t1);
    }
    if (minSpan > b - a) {
        const double c = (a + b) / 2, mig = minSpan / 2;
        ViewportZoom v{c - mig, c + mig};
        return eix ? eix->real(v) : v;
    }
    return ViewportZoom{*t0, *t1};
}

QList<FilaArbre> filesArbre(const QList<Figure> &figures)
{
    QList<FilaArbre> r;
    r.reserve(figures.size());
    const auto buit = [](const QString &s) {
        return std::all_of(
            s.cbegin(), s.cend(), [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); });
    };
    for (qsizetype i = figures.size() - 1; i >= 0; --i) {
        const Figure &f = figures.at(i);
        if (f.nom && !buit(*f.nom))
            r << FilaArbre{int(i), *f.nom, true};
        else
            r << FilaArbre{int(i), nomEina(f.mena).value_or(f.mena), false};
    }
    return r;
}
