#include "DibuixosDemo.h"

#include "Figures/Figure.h"
#include "Magatzem.h"
#include "Mercats.h"

#include <QJsonObject>

#include <algorithm>

namespace {

const QString marca = QStringLiteral("dibuixosDemo");

// Reads the bars by index from the oldest, clamped to the page.
struct Barres {
    QList<Candle> c;
    const Candle &at(qsizetype i) const { return c.at(std::clamp<qsizetype>(i, 0, c.size() - 1)); }
    FigurePoint baix(qsizetype i) const { return {double(at(i).time), at(i).low}; }
    FigurePoint alt(qsizetype i) const { return {double(at(i).time), at(i).high}; }
    FigurePoint tanca(qsizetype i) const { return {double(at(i).time), at(i).close}; }
    // The bar with the lowest low (or highest high) in [a, b).
    qsizetype minim(qsizetype a, qsizetype b) const
    {
        qsizetype r = a;
        for (qsizetype i = a; i < b && i < c.size(); ++i)
            if (c.at(i).low < c.at(r).low)
                r = i;
        return r;
    }
    qsizetype maxim(qsizetype a, qsizetype b) const
    {
        qsizetype r = a;
        for (qsizetype i = a; i < b && i < c.size(); ++i)
            if (c.at(i).high > c.at(r).high)
                r = i;
        return r;
    }
};

Figure figura(const char *mena, QList<FigurePoint> p, const char *color)
{
    Figure f;
    f.mena = QString::fromLatin1(mena);
    f.p = std::move(p);
    f.color = QString::fromLatin1(color);
    return f;
}

} // namespace

QJsonArray dibuixosDemo(qint64 ara)
{
    const Mercats::Instrument *btc = Mercats::busca(simbolDibuixosDemo);
    const auto hora = Mercats::llegeixMarc(QStringLiteral("1h"));
    if (!btc || !hora)
        return {};
    Barres b{Mercats::veles(*btc, *hora, ara, ara, 168).veles};
    if (b.c.size() < 40)
        return {};
    const qsizetype n = b.c.size();
    QList<Figure> r;
    // Each drawing has its own stretch of the week, so that they do not
    // cover each other: `at(u)` is the bar a fraction u of the way along.
    const auto at = [n](double u) { return std::clamp<qsizetype>(qsizetype(u * double(n)), 0, n - 1); };

    // Lines: a trend line from the week's low under a later low, a dashed level
    // at the week's high, a channel.
    {
        const qsizetype baix = b.minim(0, n);
        Figure f = figura(
            "tendencia", {b.baix(baix), b.baix(b.minim(std::max(baix + 12, at(0.8)), n))}, "#2962ff");
        f.etiquetes = true;
        f.gruix = 2;
        r << f;
        Figure h = figura("horitzontal", {b.alt(b.maxim(0, n))}, "#f23645");
        h.trac = QStringLiteral("discontinu");
        h.etiquetes = true;
        h.text = QStringLiteral("Màxim de la setmana");
        h.textH = QStringLiteral("dreta");
        r << h;
        r << figura("canal", {b.baix(at(0.26)), b.baix(at(0.4)), b.alt(at(0.3))}, "#ff9800");
    }
    // A harmonic pattern over the first days.
    r << figura("xabcd",
        {b.baix(at(0.02)), b.alt(at(0.07)), b.baix(at(0.12)), b.alt(at(0.17)), b.baix(at(0.23))}, "#673ab7");
    // A retracement of the swing in the middle of the week.
    {
        const qsizetype lo = b.minim(at(0.42), at(0.58)), hi = b.maxim(at(0.42), at(0.58));
        r << figura("fib",
            lo < hi ? QList<FigurePoint>{b.baix(lo), b.alt(hi)} : QList<FigurePoint>{b.alt(hi), b.baix(lo)},
            "#089981");
    }
    // A fixed-range volume profile, a box around a range with its middle
    // line, the span of a move.
    {
        const qsizetype a = at(0.6), z = at(0.7);
        Figure p = figura("perfil_fix",
            {{double(b.at(a).time), b.at(b.maxim(a, z)).high},
                {double(b.at(z).time), b.at(b.minim(a, z)).low}},
            "#2962ff");
        p.files = 24;
        r << p;
        const qsizetype c = at(0.72), d = at(0.8);
        Figure f = figura("rectangle",
            {{double(b.at(c).time), b.at(b.maxim(c, d)).high},
                {double(b.at(d).time), b.at(b.minim(c, d)).low}},
            "#9c27b0");
        f.mig50 = true;
        f.ompliment = 15;
        r << f;
        r << figura("mesura_preu", {b.tanca(at(0.81)), b.tanca(at(0.87))}, "#2962ff");
    }
    // Notes: a comment over the channel, an up mark at the week's low, a
    // text over the last days.
    {
        Figure f = figura("nota", {b.alt(at(0.33))}, "#fbc02d");
        f.text = QStringLiteral("Suport de la setmana\nvigilar el volum");
        r << f;
        r << figura("marca_amunt", {b.baix(b.minim(0, n))}, "#089981");
        Figure t = figura("text", {b.alt(at(0.9))}, "#2962ff");
        t.text = QStringLiteral("Ruptura?");
        t.lletra = 14;
        t.negreta = true;
        r << t;
    }
    // A long position over the last hours.
    {
        const Candle &e = b.at(at(0.9));
        Figure f = figura("llarg",
            {{double(e.time), e.close}, {double(b.at(n - 1).time), e.close * 0.985},
                {double(b.at(n - 1).time), e.close * 1.03}},
            "#787b86");
        f.rr = 2;
        f.compte = 10000;
        f.risc = 1;
        r << f;
    }
    // A VWAP from the first bar, with one band.
    {
        Figure v = figura("vwap", {b.tanca(0)}, "#e91e63");
        v.bandes = QList<double>{1};
        r << v;
    }
    return jsonDeFigures(r);
}

bool sembraDibuixosDemo(Magatzem &grafic, const QString &correu, qint64 ara)
{
    QJsonObject compte = grafic.compte(correu);
    if (compte.value(marca).toBool())
        return false;
    const QJsonArray nous = dibuixosDemo(ara);
    if (nous.isEmpty())
        return false;
    QJsonObject dibuixos = compte.value(QStringLiteral("dibuixos")).toObject();
    QJsonArray llista = dibuixos.value(simbolDibuixosDemo).toArray();
    for (const QJsonValue &f : nous)
        llista.append(f);
    dibuixos.insert(simbolDibuixosDemo, llista);
    compte.insert(QStringLiteral("dibuixos"), dibuixos);
    compte.insert(marca, true);
    grafic.desa(correu, compte);
    return true;
}

bool sembraPlantillesDemo(Magatzem &ajustos, const QString &correu)
{
    QJsonObject compte = ajustos.compte(correu);
    if (compte.contains(QStringLiteral("plantilles")))
        return false;
    const QJsonObject plantilles{
        {QStringLiteral("tendencia"),
            QJsonObject{
                {QStringLiteral("Suport vermell"),
                    QJsonObject{{QStringLiteral("color"), QStringLiteral("#ef5350")}, {QStringLiteral("gruix"), 2},
                        {QStringLiteral("prolonga"), QStringLiteral("dreta")}}},
                {QStringLiteral("Blava discontínua"),
                    QJsonObject{{QStringLiteral("color"), QStringLiteral("#4c8dff")},
                        {QStringLiteral("trac"), QStringLiteral("discontinu")}}},
            }},
        {QStringLiteral("rectangle"),
            QJsonObject{{QStringLiteral("Zona groga"),
                QJsonObject{{QStringLiteral("color"), QStringLiteral("#f0b90b")},
                    {QStringLiteral("fons"), QStringLiteral("#f0b90b")}, {QStringLiteral("ompliment"), 20}}}}},
        {QStringLiteral("fib"),
            QJsonObject{{QStringLiteral("Només les claus"),
                QJsonObject{{QStringLiteral("nivells"), QJsonArray{0, 0.5, 0.618, 1}}}}}},
    };
    compte.insert(QStringLiteral("plantilles"), plantilles);
    ajustos.desa(correu, compte);
    return true;
}
