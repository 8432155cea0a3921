// Renders a chart from a candle file to a PNG, offscreen:
//   quorvel-grafic-png candles.json out.png [--tipus espelmes|buides|heikin|barres|linia|area]
//       [--tema clar|fosc] [--mida 900x520] [--dpr 2] [--marc 1h] [--viva] [--nivells]
//       [--cursor x,y] [--escala normal|log|pct]

#include "Grafic/ImatgeGrafic.h"
#include "Grafic/TipusGrafic.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("candles"), QStringLiteral("JSON candle file"));
    p.addPositionalArgument(QStringLiteral("png"), QStringLiteral("output image"));
    const QCommandLineOption tipus(QStringLiteral("tipus"), QStringLiteral("chart type"), QStringLiteral("tipus"));
    const QCommandLineOption tema(QStringLiteral("tema"), QStringLiteral("clar or fosc"), QStringLiteral("tema"));
    const QCommandLineOption mida(QStringLiteral("mida"), QStringLiteral("WxH"), QStringLiteral("mida"));
    const QCommandLineOption dpr(QStringLiteral("dpr"), QStringLiteral("pixel ratio"), QStringLiteral("dpr"));
    const QCommandLineOption marc(QStringLiteral("marc"), QStringLiteral("timeframe"), QStringLiteral("marc"));
    const QCommandLineOption viva(QStringLiteral("viva"), QStringLiteral("a live last bar"));
    const QCommandLineOption nivells(QStringLiteral("nivells"), QStringLiteral("position levels"));
    const QCommandLineOption cursor(QStringLiteral("cursor"), QStringLiteral("x,y"), QStringLiteral("cursor"));
    const QCommandLineOption escala(QStringLiteral("escala"), QStringLiteral("price scale"), QStringLiteral("escala"));
    p.addOptions({tipus, tema, mida, dpr, marc, viva, nivells, cursor, escala});
    p.addHelpOption();
    p.process(app);
    if (p.positionalArguments().size() != 2)
        p.showHelp(1);
    QFile f(p.positionalArguments().at(0));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(f.fileName()));
        return 1;
    }
    const auto candles = llegeixCandles(f.readAll());
    if (!candles) {
        std::fprintf(stderr, "not a candle file: %s\n", qPrintable(f.fileName()));
        return 1;
    }
    EscenaGrafic e;
    e.candles = *candles;
    if (p.isSet(tipus)) {
        const auto t = tipusGraficDeRaw(p.value(tipus));
        if (!t) {
            std::fprintf(stderr, "unknown chart type\n");
            return 1;
        }
        e.opcions.tipusGrafic = *t;
    }
    if (p.value(tema) == QLatin1String("fosc"))
        e.tema = TemaLlenc::fosc();
    if (p.isSet(mida)) {
        const QStringList wh = p.value(mida).split(QLatin1Char('x'));
        if (wh.size() == 2)
            e.mida = QSize(wh[0].toInt(), wh[1].toInt());
    }
    if (p.isSet(dpr))
        e.dpr = p.value(dpr).toDouble();
    if (p.isSet(marc))
        e.marc = p.value(marc);
    if (p.isSet(escala))
        e.opcions.escala = escalaPreuDeOpcio(p.value(escala));
    e.opcions.liniaMaxMin = true;
    e.opcions.liniaTancament = true;
    if (p.isSet(viva) && !e.candles.isEmpty()) {
        Candle c = e.candles.constLast();
        c.close = c.close + (c.high - c.low) * 0.6;
        c.high = std::max(c.high, c.close);
        e.viva = c;
    }
    if (p.isSet(nivells) && !e.candles.isEmpty()) {
        const double preu = e.candles.constLast().close;
        Marca entrada;
        entrada.mena = QStringLiteral("entrada");
        entrada.preu = preu * 0.985;
        entrada.quantitat = 0.5;
        entrada.pnl = 120;
        entrada.marca = preu;
        Marca stop;
        stop.mena = QStringLiteral("stop");
        stop.preu = preu * 0.97;
        Marca objectiu;
        objectiu.mena = QStringLiteral("objectiu");
        objectiu.preu = preu * 1.02;
        e.marques = {entrada, stop, objectiu};
    }
    if (p.isSet(cursor)) {
        const QStringList xy = p.value(cursor).split(QLatin1Char(','));
        if (xy.size() == 2)
            e.cursor = QPointF(xy[0].toDouble(), xy[1].toDouble());
    }
    const QImage img = renderitzaGrafic(e);
    if (!img.save(p.positionalArguments().at(1), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(p.positionalArguments().at(1)));
        return 1;
    }
    return 0;
}
