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

    // Lines: a trend line under two lows, a dashed level at the week's high,
    // a parallel channel.
    {
        Figure f
            = figura("tendencia", {b.baix(b.minim(0, n / 3)), b.baix(b.minim(n / 2, 5 * n / 6))}, "#2962ff");
        f.etiquetes = true;
        f.gruix = 2;
        r << f;
        Figure h = figura("horitzontal", {b.alt(b.maxim(0, n))}, "#f23645");
        h.trac = QStringLiteral("discontinu");
        h.etiquetes = true;
        h.text = QStringLiteral("Màxim de la setmana");
        h.textH = QStringLiteral("dreta");
        r << h;
        r << figura("canal", {b.baix(n / 12), b.baix(n / 3), b.alt(n / 6)}, "#ff9800");
    }
    // Shapes and measures: a box around a range with its middle, the span
    // of a move.
    {
        const qsizetype a = 2 * n / 3, z = 3 * n / 4;
        Figure f = figura("rectangle",
            {{double(b.at(a).time), b.at(b.maxim(a, z)).high},
                {double(b.at(z).time), b.at(b.minim(a, z)).low}},
            "#9c27b0");
        f.mig50 = true;
        f.ompliment = 15;
        r << f;
        r << figura("mesura_preu", {b.tanca(n - 24), b.tanca(n - 6)}, "#2962ff");
    }
    // Levels: a retracement of the first half's swing, a pitchfork.
    {
        const qsizetype lo = b.minim(0, n / 2), hi = b.maxim(0, n / 2);
        Figure f = figura("fib",
            lo < hi ? QList<FigurePoint>{b.baix(lo), b.alt(hi)} : QList<FigurePoint>{b.alt(hi), b.baix(lo)},
            "#089981");
        r << f;
        r << figura("forca", {b.baix(n / 2), b.alt(7 * n / 12), b.baix(2 * n / 3)}, "#00bcd4");
    }
    // A harmonic pattern across the first days.
    r << figura("xabcd",
        {b.baix(n / 24), b.alt(n / 8), b.baix(5 * n / 24), b.alt(7 * n / 24), b.baix(3 * n / 8)}, "#673ab7");
    // Notes: a comment box and an up mark at the week's low.
    {
        Figure f = figura("nota", {b.alt(n / 3)}, "#fbc02d");
        f.text = QStringLiteral("Suport de la setmana\nvigilar el volum");
        r << f;
        r << figura("marca_amunt", {b.baix(b.minim(0, n))}, "#089981");
        Figure t = figura("text", {b.alt(5 * n / 6)}, "#2962ff");
        t.text = QStringLiteral("Ruptura?");
        t.lletra = 14;
        t.negreta = true;
        r << t;
    }
    // A long position opened 18 hours before the end.
    {
        const Candle &e = b.at(n - 18);
        Figure f = figura("llarg",
            {{double(e.time), e.close}, {double(b.at(n - 2).time), e.close * 0.985},
                {double(b.at(n - 2).time), e.close * 1.03}},
            "#787b86");
        f.rr = 2;
        f.compte = 10000;
        f.risc = 1;
        r << f;
    }
    // Volume: a VWAP from the first bar with one band, a fixed-range profile.
    {
        Figure v = figura("vwap", {b.tanca(0)}, "#e91e63");
        v.bandes = QList<double>{1};
        r << v;
        const qsizetype a = n / 3, z = n / 2;
        Figure p = figura("perfil_fix",
            {{double(b.at(a).time), b.at(b.maxim(a, z)).high},
                {double(b.at(z).time), b.at(b.minim(a, z)).low}},
            "#2962ff");
        p.files = 24;
        r << p;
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
