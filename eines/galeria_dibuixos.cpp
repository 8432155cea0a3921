// The drawings gallery, offscreen: every drawing kind on a small chart,
// plain and selected, in the light and the dark theme.
//   quorvel-galeria-dibuixos [carpeta] [--familia linies|formes|...] [--dpr 2] [--rajoles]
// writes dibuixos-galeria-clar.png and dibuixos-galeria-fosc.png into the
// folder (the current one by default); --rajoles also writes one PNG per
// kind, theme and state, named <kind>-<clar|fosc>[-triat].png.

#include "Figures/MostresFigures.h"
#include "Fonaments/Idioma.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("carpeta"), QStringLiteral("output folder (default: .)"));
    const QCommandLineOption familia(
        QStringLiteral("familia"), QStringLiteral("only one family of kinds"), QStringLiteral("familia"));
    const QCommandLineOption dpr(QStringLiteral("dpr"), QStringLiteral("pixel ratio"), QStringLiteral("dpr"));
    const QCommandLineOption rajoles(QStringLiteral("rajoles"), QStringLiteral("one PNG per tile too"));
    const QCommandLineOption columnes(
        QStringLiteral("columnes"), QStringLiteral("kinds per row (default 5)"), QStringLiteral("n"));
    p.addOptions({familia, dpr, rajoles, columnes});
    p.addHelpOption();
    p.process(app);
    Idioma::setCodi(QStringLiteral("en"));

    const QDir carpeta(p.positionalArguments().value(0, QStringLiteral(".")));
    if (!carpeta.exists() && !QDir().mkpath(carpeta.path())) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(carpeta.path()));
        return 1;
    }
    if (p.isSet(familia) && !familiesFigures().contains(p.value(familia))) {
        std::fprintf(
            stderr, "unknown family; one of: %s\n", qPrintable(familiesFigures().join(QLatin1Char(' '))));
        return 1;
    }
    const QStringList menes = menesDeFamilia(p.value(familia));
    bool ok = true;
    const double ratio = p.isSet(dpr) ? p.value(dpr).toDouble(&ok) : 1.0;
    if (!ok || !(ratio >= 1 && ratio <= 4)) {
        std::fprintf(stderr, "the pixel ratio goes from 1 to 4\n");
        return 1;
    }
    const int cols = p.isSet(columnes) ? p.value(columnes).toInt(&ok) : 5;
    if (!ok || cols < 1) {
        std::fprintf(stderr, "kinds per row: a positive whole number\n");
        return 1;
    }
    for (const bool fosc : {false, true}) {
        const QString tema = fosc ? QStringLiteral("fosc") : QStringLiteral("clar");
        const QString cami = carpeta.filePath(QStringLiteral("dibuixos-galeria-%1.png").arg(tema));
        if (!galeriaFigures(menes, fosc, cols, ratio).save(cami)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(cami));
            return 1;
        }
        std::printf("%s\n", qPrintable(cami));
        if (!p.isSet(rajoles))
            continue;
        for (const QString &m : menes)
            for (const bool triat : {false, true}) {
                const QString nom = carpeta.filePath(
                    QStringLiteral("%1-%2%3.png").arg(m, tema, triat ? QStringLiteral("-triat") : QString()));
                if (!rajolaFigura(m, triat, fosc, ratio).save(nom)) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(nom));
                    return 1;
                }
            }
    }
    return 0;
}
