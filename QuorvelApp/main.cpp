#include "AppDelegate.h"
#include "FinestraQuorvel.h"
#include "QuorvelApp.h"

#include "Closca/RegistreCaigudes.h"
#include "Fonaments/Idioma.h"

#include <QApplication>
#include <QTimer>

#include <QCoroTask>

int main(int argc, char *argv[])
{
    // Large live figures (28 points at a device pixel ratio of 2 are over
    // 64 pixels) would skip the glyph cache and be filled as outlines on
    // every repaint; their few glyphs cost little memory once cached.
    if (!qEnvironmentVariableIsSet("QT_MAX_CACHED_GLYPH_SIZE"))
        qputenv("QT_MAX_CACHED_GLYPH_SIZE", "160");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSIO));
    QGuiApplication::setDesktopFileName(QStringLiteral("quorvel"));
    // Early, so that a crash anywhere later leaves a report for the next start.
    RegistreCaigudes::instal·la();
    Idioma::instal·la();

    QuorvelApp::aplicaAspecte();

    QuorvelApp registre;
    AppDelegate delegat;

    // --surt: start and quit at once (smoke test of the build).
    const bool surt = app.arguments().contains(QStringLiteral("--surt"));

    // The first window opens once the saved session has been looked for, so
    // that it shows the right content from the start.
    [](QuorvelApp *registre, AppDelegate *delegat, bool surt) -> QCoro::Task<void> {
        co_await registre->inicia();
        delegat->applicationDidFinishLaunching(registre->novaFinestra());
        if (surt)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }(&registre, &delegat, surt);

    return app.exec();
}
