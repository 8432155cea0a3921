/*
 * Runs a local HTTPS server with a demo account and, beside it, the price stream simulators.
 * Options and environment are checked first, and a bad value ends the process with code 2 before
 * anything listens. Demo data, when asked for, is written into the kept stores before the server
 * object is made. A server that cannot listen ends the process with code 1, while simulators that
 * cannot start are only reported and the server goes on. Everything then lives on the event loop
 * of the main thread.
 */
#include "DibuixosDemo.h"
#include "ScriptsDemo.h"
#include "Fluxos/ConjuntFluxos.h"
#include "Magatzem.h"
#include "ServidorLocal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QLoggingCategory>
#include <QTextStream>

namespace {

// Stays null while installFilter passes the already existing categories through filtreRegistre,
// since its return value is assigned only afterwards; hence the null test there.
QLoggingCategory::CategoryFilter filtreAnterior = nullptr;

// The HTTP library's debug output can show request headers and bodies (the
// session cookie, the log-in form): it stays off whatever the logging rules
// of the environment say.
void filtreRegistre(QLoggingCategory *categoria)
{
    // The earlier filter goes first because it applies the logging rules; run after the lines
    // below, it could switch the output on again.
    if (filtreAnterior)
        filtreAnterior(categoria);
    // Compares only the first 13 characters, the length of the prefix, so subcategories such as
    // "qt.httpserver.response" match too. Warnings and errors keep what the earlier filter
    // decided.
    if (qstrncmp(categoria->categoryName(), "qt.httpserver", 13) == 0) {
        categoria->setEnabled(QtDebugMsg, false);
        categoria->setEnabled(QtInfoMsg, false);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    filtreAnterior = QLoggingCategory::installFilter(filtreRegistre);
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("quorvel-servidor-local"));

    QCommandLineParser opcions;
    opcions.setApplicationDescription(
        QStringLiteral("Local stand-in of the Quorvel backend: HTTPS on 127.0.0.1 with synthetic data."));
    opcions.addHelpOption();
    QCommandLineOption port(QStringList{QStringLiteral("p"), QStringLiteral("port")},
        QStringLiteral("Port to listen on (default 8443, or QUORVEL_SERVIDOR_PORT)."),
        QStringLiteral("port"));
    opcions.addOption(port);
    QCommandLineOption portFluxos(QStringList{QStringLiteral("fluxos")},
        QStringLiteral("First port of the stream simulators (default: free ports)."), QStringLiteral("port"));
    opcions.addOption(portFluxos);
    QCommandLineOption dibuixos(QStringList{QStringLiteral("dibuixos-demo")},
        QStringLiteral("Give the demo account sample drawings of every family on BINANCEF:BTCUSDT, once "
                       "(kept in the QUORVEL_SERVIDOR_DADES folder, which it needs)."));
    opcions.addOption(dibuixos);
    QCommandLineOption scripts(QStringList{QStringLiteral("scripts-demo")},
        QStringLiteral("Give the demo account three sample scripts, once (kept in the QUORVEL_SERVIDOR_DADES "
                       "folder, which it needs)."));
    opcions.addOption(scripts);
    opcions.process(app);

    // The option wins over the environment variable, and 8443 applies only when the variable is
    // unset.
    QString textPort = opcions.value(port);
    if (textPort.isEmpty())
        textPort = qEnvironmentVariable("QUORVEL_SERVIDOR_PORT", QStringLiteral("8443"));
    bool ok = false;
    const uint numero = textPort.toUInt(&ok);
    QTextStream err(stderr);
    // The range test keeps the later cast to quint16 exact: 65536 would wrap to 0.
    if (!ok || numero > 65535) {
        err << "quorvel-servidor-local: invalid port " << textPort << "\n";
        return 2;
    }

    if (opcions.isSet(dibuixos)) {
        // The drawings go into the kept store, which the routes read when
        // they start; only a kept store can also remember they were given.
        if (qEnvironmentVariable("QUORVEL_SERVIDOR_DADES").isEmpty()) {
            err << "quorvel-servidor-local: --dibuixos-demo needs QUORVEL_SERVIDOR_DADES\n";
            return 2;
        }
        Magatzem grafic(QStringLiteral("grafic"));
        // The line is printed only when the seeding call returns true, so a start that adds
        // nothing stays quiet.
        if (sembraDibuixosDemo(grafic, ServidorLocal::correuDemo(), QDateTime::currentSecsSinceEpoch()))
            QTextStream(stdout) << "demo drawings added on " << simbolDibuixosDemo << "\n";
        Magatzem ajustos(QStringLiteral("ajustos-grafic"));
        if (sembraPlantillesDemo(ajustos, ServidorLocal::correuDemo()))
            QTextStream(stdout) << "demo style templates added\n";
    }

    // Independent of the drawings option: both can be given in one start, each with its own check
    // of the folder.
    if (opcions.isSet(scripts)) {
        if (qEnvironmentVariable("QUORVEL_SERVIDOR_DADES").isEmpty()) {
            err << "quorvel-servidor-local: --scripts-demo needs QUORVEL_SERVIDOR_DADES\n";
            return 2;
        }
        Magatzem magatzem(QStringLiteral("scripts"));
        if (sembraScriptsDemo(magatzem, ServidorLocal::correuDemo()))
            QTextStream(stdout) << "demo scripts added\n";
    }

    ServidorLocal servidor;
    if (!servidor.inicia(quint16(numero))) {
        err << "quorvel-servidor-local: cannot listen on 127.0.0.1:" << numero
            << " (port taken, or certificate " << ServidorLocal::camiCertificat() << " unreadable)\n";
        return 1;
    }
    QTextStream out(stdout);
    out << "quorvel-servidor-local: " << servidor.adreca().toString() << "\n"
        << "certificate: " << ServidorLocal::camiCertificat() << "\n"
        << "demo account: " << ServidorLocal::correuDemo() << "\n";

    // The live-price stream simulators run beside it, moving prices every second.
    ConjuntFluxos fluxos;
    // Without the option the text is empty and converts to 0, which leaves the choice of ports to
    // the simulators.
    const uint primerFlux = opcions.value(portFluxos).toUInt();
    // The highest first port let through is 65523, so that the first port plus 12 still fits in
    // 65535.
    if (primerFlux <= 65535 - 12 && fluxos.escolta(quint16(primerFlux))) {
        fluxos.setPeriode(std::chrono::seconds(1));
        out << "quote stream: " << fluxos.yahoo().base().toString() << "\n"
            << "binance stream: " << fluxos.binance().base().toString() << "\n";
    } else {
        err << "quorvel-servidor-local: the stream simulators could not start\n";
    }
    // exec() does not return until the process is told to quit, so without this flush the
    // addresses could sit in the buffer all that time.
    out.flush();
    return app.exec();
}
