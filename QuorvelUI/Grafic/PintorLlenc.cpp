#include "Grafic/PintorLlenc.h"

#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"
#include "Grafic/Llenc.h"
#include "Grafic/Marcs.h"
#include "Grafic/Rendiment.h"
#include "Directe/Tic.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace FontsLlenc {
namespace {
QString familia()
{
    static const QString f = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/DejaVuSans.ttf"));
        const QStringList fs = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        return fs.isEmpty() ? QString() : fs.first();
    }();
    return f;
}
} // namespace

QFont font(int pixels, bool seminegreta)
{
    QFont f(familia());
    f.setPixelSize(pixels);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    if (seminegreta)
        f.setWeight(QFont::DemiBold);
    return f;
}
} // namespace FontsLlenc

QPen llapisDiscontinu(const QColor &c, double gruix, const QList<double> &patro)
{
    QPen pen(c, gruix);
    pen.setCapStyle(Qt::FlatCap);
    if (!patro.isEmpty() && gruix > 0) {
        // QPen measures dashes in widths of the pen.
        QList<qreal> p;
        for (double d : patro)
            p << d / gruix;
        pen.setDashPattern(p);
    }
    return pen;
}

namespace {
// x of the first candle and the step between bars: the canvas always maps
// through a compressed axis, on which bars sit one interval apart.
bool placament(const QList<Candle> &c, const ChartTransform &t, double &x0, double &pas)
{
    if (c.isEmpty())
        return false;
    const auto x = t.x(double(c.constFirst().time));
    if (!x)
        return false;
    x0 = *x;
    if (c.size() == 1) {
        pas = 0;
        return true;
    }
    if (t.viewportComprimit()) {
        pas = t.pasVela();
    } else {
        const auto x1 = t.x(double(c.at(1).time));
        pas = x1 ? *x1 - x0 : 0;
    }
    return std::isfinite(pas);
}

void pintaLinia(QPainter &p, const QList<Candle> &c, const ChartTransform &t, double x0, double pas, bool area)
{
    static const QColor blau(0x29, 0x62, 0xff);
    const QList<QPointF> punts = puntsLinia(c.constData(), c.size(), x0, pas, t);
    if (punts.isEmpty())
        return;
    QPainterPath linia;
    linia.addPolygon(QPolygonF(punts));
    if (area) {
        double dalt = punts.constFirst().y();
        for (const QPointF &q : punts)
            dalt = std::min(dalt, q.y());
        const double h = t.size().height();
        QPainterPath ple = linia;
        ple.lineTo(punts.constLast().x(), h);
        ple.lineTo(punts.constFirst().x(), h);
        ple.closeSubpath();
        QLinearGradient g(0, dalt, 0, h);
        QColor a = blau, b = blau;
        a.setAlphaF(0.33f);
        b.setAlphaF(0.02f);
        g.setColorAt(0, a);
        g.setColorAt(1, b);
        p.fillPath(ple, g);
    }
    QPen pen(blau, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.strokePath(linia, pen);
}

// Rectangles and segments gathered per colour, drawn with one call each.
struct Lot {
    QList<QLineF> metxes;
    QList<QRectF> cossos;
};

void pintaColumnes(QPainter &p, const QList<Candle> &c, const ChartTransform &t, const TemaLlenc &tema, double x0,
    double pas, int n)
{
    static thread_local Columnes col;
    agregaPerColumnes(col, c.constData(), c.size(), x0, pas, n);
    Lot puja, baixa;
    puja.metxes.reserve(n);
    puja.cossos.reserve(n);
    baixa.metxes.reserve(n);
    baixa.cossos.reserve(n);
    for (int i = 0; i < n; ++i) {
        if (!col.te[size_t(i)])
            continue;
        const double o = col.obre[size_t(i)], cl = col.tanca[size_t(i)];
        const double xc = i + 0.5;
        const double dalt = t.y(std::max(o, cl)), baix = t.y(std::min(o, cl));
        Lot &l = cl >= o ? puja : baixa;
        l.metxes.append(QLineF(xc, t.y(col.maxim[size_t(i)]), xc, t.y(col.minim[size_t(i)])));
        l.cossos.append(QRectF(i, dalt, 1, std::max(1.0, baix - dalt)));
    }
    p.setPen(QPen(tema.metxaPuja, 1, Qt::SolidLine, Qt::FlatCap));
    p.drawLines(puja.metxes);
    p.setPen(QPen(tema.metxaBaixa, 1, Qt::SolidLine, Qt::FlatCap));
    p.drawLines(baixa.metxes);
    p.setPen(Qt::NoPen);
    p.setBrush(tema.colorEstreta(true));
    p.drawRects(puja.cossos);
    p.setBrush(tema.colorEstreta(false));
    p.drawRects(baixa.cossos);
}

void pintaBarres(QPainter &p, const QList<Candle> &c, const ChartTransform &t, const TemaLlenc &tema, double x0,
    double pas)
{
    const double w = t.ampleCos();
    const double tick = std::max(1.0, w * 0.5);
    QList<QLineF> puja, baixa;
    for (qsizetype k = 0; k < c.size(); ++k) {
        const Candle &v = c[k];
        const double x = x0 + double(k) * pas;
        QList<QLineF> &l = v.close >= v.open ? puja : baixa;
        const double yO = t.y(v.open), yC = t.y(v.close);
        l << QLineF(x, t.y(v.high), x, t.y(v.low)) << QLineF(x - tick, yO, x, yO) << QLineF(x, yC, x + tick, yC);
    }
    const double gruix = w >= 6 ? 2 : 1;
    p.setPen(QPen(tema.puja, gruix, Qt::SolidLine, Qt::FlatCap));
    p.drawLines(puja);
    p.setPen(QPen(tema.baixa, gruix, Qt::SolidLine, Qt::FlatCap));
    p.drawLines(baixa);
}

void pintaCandeles(QPainter &p, const QList<Candle> &c, const ChartTransform &t, const TemaLlenc &tema, double x0,
    double pas, bool buides)
{
    const double w = t.ampleCos();
    Lot puja, baixa;
    for (qsizetype k = 0; k < c.size(); ++k) {
        const Candle &v = c[k];
        const double x = x0 + double(k) * pas;
        const double dalt = t.y(std::max(v.open, v.close)), baix = t.y(std::min(v.open, v.close));
        Lot &l = v.close >= v.open ? puja : baixa;
        l.metxes.append(QLineF(x, t.y(v.high), x, t.y(v.low)));
        l.cossos.append(QRectF(x - w / 2, dalt, w, std::max(1.0, baix - dalt)));
    }
    p.setPen(QPen(tema.metxaPuja, 1, Qt::SolidLine, Qt::FlatCap));
    p.drawLines(puja.metxes);
    p.setPen(QPen(tema.metxaBaixa, 1, Qt::SolidLine, Qt::FlatCap));
    p.drawLines(baixa.metxes);
    const bool estretes = w < 3;
    if (buides) {
        p.setPen(QPen(tema.voraPuja, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRects(puja.cossos);
    } else {
        p.setPen(estretes ? QPen(Qt::NoPen) : QPen(tema.voraPuja, 1));
        p.setBrush(estretes ? tema.colorEstreta(true) : tema.puja);
        p.drawRects(puja.cossos);
    }
    p.setPen(estretes ? QPen(Qt::NoPen) : QPen(tema.voraBaixa, 1));
    p.setBrush(estretes ? tema.colorEstreta(false) : tema.baixa);
    p.drawRects(baixa.cossos);
}
} // namespace

void pintaEspelmes(QPainter &p, const QList<Candle> &serie, const ChartTransform &t, const QList<double> &marquesPreu,
    const QList<MarcaDeTemps> &marquesTemps, const TemaLlenc &tema, bool reixaH, bool reixaV, TipusGrafic tipus)
{
    const double ample = t.size().width(), alt = t.size().height();
    p.fillRect(QRectF(0, 0, ample, alt), tema.fons);
    p.setRenderHint(QPainter::Antialiasing, true);
    if (reixaH || reixaV) {
        QList<QLineF> linies;
        if (reixaH)
            for (double preu : marquesPreu) {
                const double y = t.y(preu);
                linies << QLineF(0, y, ample, y);
            }
        if (reixaV)
            for (const MarcaDeTemps &m : marquesTemps)
                if (const auto x = t.x(m.temps))
                    linies << QLineF(*x, 0, *x, alt);
        p.setPen(QPen(tema.reixa, 0.5));
        p.drawLines(linies);
    }
    double x0 = 0, pas = 0;
    if (serie.isEmpty() || !placament(serie, t, x0, pas))
        return;
    const int columnes = int(std::ceil(ample));
    const bool perColumnes = columnes > 0 && serie.size() > columnes;
    const double inici = Rendiment::actiu() ? Rendiment::ara() : 0;
    // Whole-pixel columns and bars are crisp without antialiasing.
    if (tipus == TipusGrafic::linia || tipus == TipusGrafic::area) {
        pintaLinia(p, serie, t, x0, pas, tipus == TipusGrafic::area);
    } else if (perColumnes) {
        p.setRenderHint(QPainter::Antialiasing, false);
        pintaColumnes(p, serie, t, tema, x0, pas, columnes);
    } else if (tipus == TipusGrafic::barres) {
        p.setRenderHint(QPainter::Antialiasing, false);
        pintaBarres(p, serie, t, tema, x0, pas);
    } else {
        p.setRenderHint(QPainter::Antialiasing, false);
        pintaCandeles(p, serie, t, tema, x0, pas, tipus == TipusGrafic::buides);
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    if (Rendiment::actiu())
        Rendiment::registra(perColumnes ? QStringLiteral("canvas.espelmes(columnes)")
                                        : QStringLiteral("canvas.espelmes(una a una)"),
            Rendiment::ara() - inici);
}

void pintaEixPreus(QPainter &p, const QRectF &area, const QList<double> &marques, const ChartTransform &t,
    const TemaLlenc &tema, int decimals)
{
    p.fillRect(area, tema.fons);
    const QFont f = FontsLlenc::font(10);
    p.setFont(f);
    p.setPen(tema.text);
    const QFontMetricsF fm(f);
    const double h = area.height();
    const QLocale locale;
    for (double preu : marques) {
        const double y = t.y(preu);
        if (!(y >= 0 && y <= h))
            continue;
        const QString text = textEtiquetaPreu(preu, t, decimals, locale);
        // Baseline placed so that the text's box is centred on y.
        const double base = area.top() + y + (fm.ascent() - fm.descent()) / 2;
        p.drawText(QPointF(area.left() + 4, base), text);
    }
}

void pintaEixTemps(QPainter &p, const QRectF &area, const QList<MarcaDeTemps> &marques, const ChartTransform &t,
    const TemaLlenc &tema)
{
    p.fillRect(area, tema.fons);
    const QFont f = FontsLlenc::font(10);
    p.setFont(f);
    p.setPen(tema.text);
    const QFontMetricsF fm(f);
    const double w = area.width();
    for (const MarcaDeTemps &m : marques) {
        const auto x = t.x(m.temps);
        if (!x || !(*x >= 0 && *x <= w))
            continue;
        const double ample = fm.horizontalAdvance(m.etiqueta);
        p.drawText(QPointF(area.left() + *x - ample / 2, area.top() + 4 + fm.ascent()), m.etiqueta);
    }
}

void pintaEtiquetaTempsCreuat(QPainter &p, const QRectF &area, const ChartTransform &t,
    const std::optional<QPointF> &cursor, const OpcionsGrafic &opcions, const QString &marc, const TemaLlenc &tema)
{
    const double w = area.width(), h = area.height();
    if (!cursor || !(cursor->x() >= 0 && cursor->x() <= w) || !(h > 0))
        return;
    const auto temps = tempsCreuat(t, cursor->x());
    if (!temps)
        return;
    const QString text = textTempsCreuat(*temps, opcions.formatData, segonsDe(marc) < 86400, opcions.zonaHoraria());
    const QFont f = FontsLlenc::font(11);
    const QFontMetricsF fm(f);
    const QRectF caixa = caixaEtiquetaTemps(cursor->x(), fm.horizontalAdvance(text), w, h).translated(area.topLeft());
    p.fillRect(caixa, tema.caixaCreuat());
    p.setFont(f);
    p.setPen(tema.tinta());
    p.drawText(caixa, Qt::AlignCenter, text);
}

namespace {
// Index in `temps` of each candle, walking forwards and searching again
// only when the two lists disagree.
class Alineacio {
public:
    explicit Alineacio(const std::vector<qint64> *temps)
        : m_temps(temps)
    {
    }
    std::optional<size_t> index(qint64 t)
    {
        if (!m_temps || m_temps->empty())
            return std::nullopt;
        const auto &v = *m_temps;
        if (m_seguent < v.size() && v[m_seguent] == t) {
            return m_seguent++;
        }
        const auto it = std::lower_bound(v.begin(), v.end(), t);
        m_seguent = size_t(it - v.begin());
        if (m_seguent < v.size() && v[m_seguent] == t)
            return m_seguent++;
        return std::nullopt;
    }

private:
    const std::vector<qint64> *m_temps;
    size_t m_seguent = 0;
};

double valor(const std::vector<double> &v, std::optional<size_t> i)
{
    return i && *i < v.size() ? v[*i] : std::nan("");
}
} // namespace

void pintaIndicador(QPainter &p, const IndicadorLlenc &ind, const QList<Candle> &candles, const ChartTransform &t,
    const QColor &puja, const QColor &baixa)
{
    double x0 = 0, pas = 0;
    if (candles.isEmpty() || !placament(candles, t, x0, pas))
        return;
    const double w = t.ampleCos();
    const int columnes = int(std::ceil(t.size().width()));
    // Longer than the pane is wide: one value per pixel column (the extremes
    // and the last), so that the work is bounded by the width.
    const bool perColumnes = columnes > 0 && candles.size() > columnes;
    for (const LiniaIndicadorLlenc &l : ind.linies) {
        if (l.valors.empty())
            continue;
        MenaLiniaLlenc mena = l.mena;
        if (mena == MenaLiniaLlenc::espelma && l.obre.empty())
            mena = MenaLiniaLlenc::linia;
        if (mena == MenaLiniaLlenc::espelma && (l.alt.empty() || l.baix.empty()))
            continue;
        if (perColumnes && mena == MenaLiniaLlenc::espelma)
            mena = MenaLiniaLlenc::linia;
        Alineacio al(ind.temps.get());
        const double y0 = t.y(0);
        QPainterPath cami;
        QList<QRectF> positius, negatius;
        QList<QLineF> extrems;
        bool enTram = false;
        int columna = -1;
        double cMin = 0, cMax = 0, cDarrer = 0;
        const auto tancaColumna = [&] {
            if (columna < 0)
                return;
            const double xc = columna + 0.5;
            if (mena == MenaLiniaLlenc::histograma) {
                const double v = std::abs(cMax) >= std::abs(cMin) ? cMax : cMin;
                const double y = t.y(v);
                (v >= 0 ? positius : negatius).append(QRectF(columna, std::min(y0, y), 1, std::abs(y - y0)));
                return;
            }
            const double y = t.y(cDarrer);
            if (mena == MenaLiniaLlenc::punts) {
                cami.addEllipse(QRectF(xc - 2, y - 2, 4, 4));
                return;
            }
            if (cMax > cMin)
                extrems.append(QLineF(xc, t.y(cMax), xc, t.y(cMin)));
            if (enTram)
                cami.lineTo(xc, y);
            else
                cami.moveTo(xc, y);
            enTram = true;
        };
        for (qsizetype k = 0; k < candles.size(); ++k) {
            const auto i = al.index(candles[k].time);
            const double v = valor(l.valors, i);
            if (!std::isfinite(v)) {
                if (perColumnes) {
                    tancaColumna();
                    columna = -1;
                }
                enTram = false;
                continue;
            }
            const double x = x0 + double(k) * pas;
            if (perColumnes) {
                const double c = std::trunc(x);
                if (!(c >= 0 && c < double(columnes)))
                    continue;
                if (int(c) != columna) {
                    tancaColumna();
                    columna = int(c);
                    cMin = cMax = cDarrer = v;
                } else {
                    cMin = std::min(cMin, v);
                    cMax = std::max(cMax, v);
                    cDarrer = v;
                }
                continue;
            }
            const double y = t.y(v);
            switch (mena) {
            case MenaLiniaLlenc::linia:
                if (enTram)
                    cami.lineTo(x, y);
                else
                    cami.moveTo(x, y);
                enTram = true;
                break;
            case MenaLiniaLlenc::histograma:
                (v >= 0 ? positius : negatius).append(QRectF(x - w / 2, std::min(y0, y), w, std::abs(y - y0)));
                break;
            case MenaLiniaLlenc::punts:
                cami.addEllipse(QRectF(x - 2, y - 2, 4, 4));
                break;
            case MenaLiniaLlenc::espelma: {
                const double o = valor(l.obre, i), hi = valor(l.alt, i), lo = valor(l.baix, i);
                if (!std::isfinite(o) || !std::isfinite(hi) || !std::isfinite(lo))
                    break;
                QList<QRectF> &r = v >= o ? positius : negatius;
                const double yH = t.y(hi), yL = t.y(lo), yO = t.y(o);
                r.append(QRectF(x - 0.5, yH, 1, std::max(0.0, yL - yH)));
                r.append(QRectF(x - w / 2, std::min(yO, y), w, std::max(1.0, std::abs(yO - y))));
                break;
            }
            }
        }
        if (perColumnes)
            tancaColumna();
        switch (mena) {
        case MenaLiniaLlenc::linia: {
            QPen pen = l.discontinua ? llapisDiscontinu(l.color, ind.gruix, {6, 4}) : QPen(l.color, ind.gruix);
            pen.setCapStyle(Qt::FlatCap);
            pen.setJoinStyle(Qt::RoundJoin);
            p.strokePath(cami, pen);
            if (!extrems.isEmpty()) {
                p.setPen(QPen(l.color, ind.gruix, Qt::SolidLine, Qt::FlatCap));
                p.drawLines(extrems);
            }
            break;
        }
        case MenaLiniaLlenc::histograma: {
            QColor c = l.color;
            c.setAlphaF(c.alphaF() * 0.6f);
            const bool aa = p.testRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(Qt::NoPen);
            p.setBrush(l.color);
            p.drawRects(positius);
            p.setBrush(c);
            p.drawRects(negatius);
            p.setRenderHint(QPainter::Antialiasing, aa);
            break;
        }
        case MenaLiniaLlenc::punts:
            p.fillPath(cami, l.color);
            break;
        case MenaLiniaLlenc::espelma:
            p.setPen(Qt::NoPen);
            p.setBrush(puja);
            p.drawRects(positius);
            p.setBrush(baixa);
            p.drawRects(negatius);
            break;
        }
    }
}

namespace {
struct Referencia {
    double preu;
    QString titol;
    QColor color;
    QList<double> patro;
};

void titol(QPainter &p, const QString &text, const QColor &c, double xDreta, double y)
{
    const QFont f = FontsLlenc::font(11);
    const QFontMetricsF fm(f);
    p.setFont(f);
    p.setPen(c);
    const double w = fm.horizontalAdvance(text);
    // Bottom-right corner of the text at (xDreta, y).
    p.drawText(QPointF(xDreta - w, y - fm.descent()), text);
}

void etiquetaEix(QPainter &p, double ample, double alcada, double ampleEix, double y, const QString &text,
    const QColor &fons, const QColor &tinta)
{
    if (!std::isfinite(y) || !(ampleEix > 0))
        return;
    const double yc = yFixada(y, alcada);
    p.fillRect(QRectF(ample, yc - 9, ampleEix, 18), fons);
    const QFont f = FontsLlenc::font(11);
    const QFontMetricsF fm(f);
    p.setFont(f);
    p.setPen(tinta);
    p.drawText(QPointF(ample + 4, yc + (fm.ascent() - fm.descent()) / 2), text);
}
} // namespace

void pintaCapaViva(QPainter &p, const QRectF &area, const DadesViva &d, const ChartTransform &t,
    const OpcionsGrafic &opcions, const TemaLlenc &tema, int decimals, double ampleEixPreus)
{
    const double ample = std::max(0.0, area.width() - ampleEixPreus);
    const double alcada = area.height();
    if (!(ample > 0 && alcada > 0))
        return;
    p.save();
    p.translate(area.topLeft());
    p.setClipRect(QRectF(0, 0, area.width(), alcada));
    const QLocale locale;
    const bool clar = tema.fonsClar;

    QList<Referencia> refs;
    if (opcions.liniaMaxMin && !d.visibles.isEmpty()) {
        double hi = -std::numeric_limits<double>::infinity(), lo = std::numeric_limits<double>::infinity();
        for (const Candle &c : d.visibles) {
            if (c.high > hi)
                hi = c.high;
            if (c.low < lo)
                lo = c.low;
        }
        const QColor gris = colorOGris(QStringLiteral("#6b7688"), clar);
        if (std::isfinite(hi))
            refs << Referencia{hi, ::tr("màxim"), gris, {1, 3}};
        if (std::isfinite(lo))
            refs << Referencia{lo, ::tr("mínim"), gris, {1, 3}};
    }
    if (opcions.liniaTancament && d.tancamentAhir)
        refs << Referencia{*d.tancamentAhir, ::tr("tancament d'ahir"),
            colorOGris(QStringLiteral("#8892a4"), clar), {4, 4}};
    if (d.foraHores) {
        const bool pre = d.foraHores->sessio == SessioTic::pre;
        refs << Referencia{d.foraHores->preu,
            pre ? ::tr("pre-market") : ::tr("post-market"),
            colorOGris(pre ? QStringLiteral("#4c9be8") : QStringLiteral("#b07be8"), clar), {2, 3}};
    }

    struct Pintada {
        Marca marca;
        std::optional<double> pnl;
        QColor color;
    };
    QList<Pintada> pintades;
    for (const Marca &m : d.marques) {
        const std::optional<double> pnl = d.ultima ? pnlViu(m, d.ultima->close) : m.pnl;
        pintades << Pintada{m, pnl, colorOGris(colorMarca(m, pnl, tema.fonsHex), clar)};
    }

    p.setRenderHint(QPainter::Antialiasing, false);
    for (const Referencia &r : refs) {
        const double y = t.y(r.preu);
        if (!std::isfinite(y))
            continue;
        p.setPen(llapisDiscontinu(r.color, 1, r.patro));
        p.drawLine(QPointF(0, y), QPointF(ample, y));
        titol(p, r.titol, r.color, ample - 6, y - 2);
    }
    for (const Pintada &m : pintades) {
        const double y = t.y(m.marca.preu);
        if (!std::isfinite(y))
            continue;
        p.setPen(llapisDiscontinu(m.color, 1, nivell(m.marca.mena).patro));
        p.drawLine(QPointF(0, y), QPointF(ample, y));
        titol(p, titolMarca(m.marca, m.pnl), m.color, ample - 6, y - 2);
    }

    const bool dins = d.cursor && d.cursor->x() >= 0 && d.cursor->x() <= ample && d.cursor->y() >= 0
        && d.cursor->y() <= alcada;
    const QColor creu = colorOGris(opcions.creuat, clar);
    std::optional<double> yCreu;
    if (dins) {
        const QPointF c = *d.cursor;
        p.setPen(llapisDiscontinu(creu, 1, {6, 4}));
        p.drawLine(QPointF(c.x(), 0), QPointF(c.x(), alcada));
        p.drawLine(QPointF(0, c.y()), QPointF(ample, c.y()));
        p.setPen(QPen(creu, 1.5));
        p.drawLine(QPointF(c.x() - 7, c.y()), QPointF(c.x() + 7, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - 7), QPointF(c.x(), c.y() + 7));
        yCreu = c.y();
    } else if (d.cursorEix && *d.cursorEix >= 0 && *d.cursorEix <= alcada) {
        p.setPen(llapisDiscontinu(creu, 1, {6, 4}));
        p.drawLine(QPointF(0, *d.cursorEix), QPointF(ample, *d.cursorEix));
        yCreu = *d.cursorEix;
    }

    const auto colorUltima = [&] { return d.ultima->close >= d.ultima->open ? tema.puja : tema.baixa; };
    if (d.ultima && opcions.liniaPreu == LiniaPreu::valor) {
        const double y = t.y(d.ultima->close);
        if (std::isfinite(y)) {
            p.setPen(llapisDiscontinu(colorUltima(), 1, {4, 4}));
            p.drawLine(QPointF(0, y), QPointF(ample, y));
        }
    }

    if (yCreu)
        etiquetaEix(p, ample, alcada, ampleEixPreus, *yCreu, formataPreu(t.price(*yCreu), decimals, locale),
            tema.caixaCreuat(), tema.tinta());
    for (const Pintada &m : pintades)
        etiquetaEix(p, ample, alcada, ampleEixPreus, t.y(m.marca.preu), formataPreu(m.marca.preu, decimals, locale),
            m.color, colorOGris(QStringLiteral("#0f1115"), clar));
    for (const Referencia &r : refs)
        etiquetaEix(p, ample, alcada, ampleEixPreus, t.y(r.preu), formataPreu(r.preu, decimals, locale), r.color,
            Qt::white);
    for (const DadesViva::EtiquetaFigura &e : d.etiquetesFigures)
        etiquetaEix(p, ample, alcada, ampleEixPreus, t.y(e.preu), formataPreu(e.preu, decimals, locale), e.color,
            colorOGris(QStringLiteral("#0b0e13"), clar));
    if (d.ultima && opcions.liniaPreu != LiniaPreu::cap)
        etiquetaEix(p, ample, alcada, ampleEixPreus, t.y(d.ultima->close),
            formataPreu(d.ultima->close, decimals, locale), colorUltima(), Qt::white);

    // The countdown sits right under the last-price label.
    if (d.compteEnrere && d.ultima && ampleEixPreus > 0) {
        const double y = t.y(d.ultima->close);
        if (std::isfinite(y)) {
            const QRectF caixa(ample, yFixada(y, alcada) + 9, ampleEixPreus, 14);
            p.setRenderHint(QPainter::Antialiasing, true);
            QPainterPath r;
            r.addRoundedRect(caixa, 3, 3);
            p.fillPath(r, colorOGris(clar ? QStringLiteral("#dcdfe6") : QStringLiteral("#262c38"), clar));
            p.setFont(FontsLlenc::font(11));
            p.setPen(tema.tinta());
            p.drawText(caixa, Qt::AlignCenter, *d.compteEnrere);
        }
    }
    p.restore();
}

void pintaCapaCursor(QPainter &p, const std::optional<QPointF> &punt, const std::optional<QPointF> &ona,
    double progresOna, const std::optional<QRectF> &lupa, const TemaLlenc &tema)
{
    const QColor tinta = tema.tinta();
    p.setRenderHint(QPainter::Antialiasing, true);
    if (punt) {
        p.setPen(Qt::NoPen);
        p.setBrush(tinta);
        p.drawEllipse(QRectF(punt->x() - 3, punt->y() - 3, 6, 6));
    }
    if (ona) {
        const double pr = std::clamp(progresOna, 0.0, 1.0);
        const double r = 24 * pr;
        QColor c = tinta;
        c.setAlphaF(float(1 - pr));
        p.setPen(QPen(c, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(ona->x() - r, ona->y() - r, 2 * r, 2 * r));
    }
    if (lupa) {
        const QRectF r = lupa->normalized();
        QColor ple = tinta, vora = tinta;
        ple.setAlphaF(0.08f);
        vora.setAlphaF(0.6f);
        p.fillRect(r, ple);
        QPen pen = llapisDiscontinu(vora, 1, {4, 3});
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    }
}
