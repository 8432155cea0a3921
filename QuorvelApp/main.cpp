#include "Fonaments/Idioma.h"
#include "Closca/RegistreCaigudes.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSIO));
    // Early, so that a crash anywhere later leaves a report for the next start.
    RegistreCaigudes::instal·la();
    Idioma::instal·la();

    QMainWindow finestra;
    finestra.setWindowTitle(QStringLiteral("Quorvel"));
    finestra.resize(1280, 800);
    finestra.show();

    // --surt: start and quit at once (smoke test of the build).
    if (app.arguments().contains(QStringLiteral("--surt")))
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
