#include "AppDelegate.h"
#include "FinestraQuorvel.h"
#include "QuorvelApp.h"

#include "Closca/RegistreCaigudes.h"
#include "Fonaments/Idioma.h"

#include <QApplication>
#include <QTimer>

#include <memory>

#include <QCoroTask>

int main(int argc, char *argv[])
{
    // Anything the process needs before Qt starts goes in creaAplicacio(),
    // where the drawing tests run it too.
    const std::unique_ptr<QApplication> app = QuorvelApp::creaAplicacio(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSIO));
    // Early, so that a crash anywhere later leaves a report for the next start.
    RegistreCaigudes::instal·la();
    Idioma::instal·la();

    QuorvelApp::aplicaAspecte();

    QuorvelApp registre;
    AppDelegate delegat;

    // --surt: start and quit at once (smoke test of the build).
    const bool surt = app->arguments().contains(QStringLiteral("--surt"));

    // The first window opens once the saved session has been looked for, so
    // that it shows the right content from the start.
    [](QuorvelApp *registre, AppDelegate *delegat, bool surt) -> QCoro::Task<void> {
        co_await registre->inicia();
        delegat->applicationDidFinishLaunching(registre->novaFinestra());
        if (surt)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }(&registre, &delegat, surt);

    return app->exec();
}
