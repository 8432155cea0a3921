// quorvel-sonda: logs in to the local stand-in with the demo account and
// calls each backend method of the chart side once, then reads the
// settings, one line per call.
//
//   quorvel-sonda                  starts a stand-in of its own on a free port
//   quorvel-sonda --url <address>  uses a stand-in that is already running
//   quorvel-sonda --url <address> --all
//                                  also makes the calls that cannot be undone
//
// Saves write back what they read, or undo themselves, so that a running
// demo keeps its data. Two calls cannot be undone there: a dry-run order
// stays in the order history, and an alerts webhook address that was
// already saved cannot be read back to restore it. Against a running
// stand-in they are skipped unless --all is given. The exit status is the
// number of failed calls (at most 100).

#include "AccesDemo.h"
#include "ServidorLocal.h"
#include "Sonda.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QNetworkAccessManager>

#include <QCoroTask>

#include <algorithm>
#include <memory>

namespace {

// The calls in the order the parts list them (see Sonda.h).
QCoro::Task<void> sonda(QuorvelAPI &api, bool irreversibles)
{
    const double ultim = co_await Sonda::dadesGrafic(api);
    co_await Sonda::ajustosGrafic(api);
    co_await Sonda::calaixIOrdres(api, irreversibles);
    co_await Sonda::avisos(api, ultim, irreversibles);
    co_await Sonda::pantalles(api);
}

QCoro::Task<bool> entra(QNetworkAccessManager *nam, QUrl base)
{
    try {
        const int status = co_await entraAmbDemo(nam, base);
        Sonda::linia(QStringLiteral("login"),
            status == 200 ? QStringLiteral("ok  demo account") : QStringLiteral("FAIL HTTP %1").arg(status));
        co_return status == 200;
    } catch (...) {
        Sonda::linia(
            QStringLiteral("login"), QStringLiteral("FAIL ") + Sonda::textError(std::current_exception()));
        co_return false;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvel-sonda"));
    QCommandLineParser opcions;
    opcions.setApplicationDescription(
        QStringLiteral("Calls each chart-side backend method once against the local stand-in."));
    opcions.addHelpOption();
    const QCommandLineOption url(
        QStringLiteral("url"), QStringLiteral("Address of a running stand-in."), QStringLiteral("address"));
    opcions.addOption(url);
    const QCommandLineOption totes(QStringLiteral("all"),
        QStringLiteral("With --url, also send a dry-run order and replace a saved alerts webhook: "
                       "neither can be undone on the running stand-in."));
    opcions.addOption(totes);
    opcions.process(app);

    std::unique_ptr<ServidorLocal> servidor;
    QUrl base(opcions.value(url));
    if (!opcions.isSet(url)) {
        servidor = std::make_unique<ServidorLocal>();
        if (!servidor->inicia()) {
            Sonda::linia(QStringLiteral("stand-in"), QStringLiteral("FAIL could not start"));
            return 1;
        }
        base = servidor->adreca();
    }
    Sonda::linia(QStringLiteral("stand-in"), base.toString());
    QNetworkAccessManager nam;
    if (!QCoro::waitFor(entra(&nam, base)))
        return 1;
    std::unique_ptr<QuorvelAPI> api;
    try {
        api = std::make_unique<QuorvelAPI>(base, &nam);
    } catch (const std::exception &e) {
        Sonda::linia(QStringLiteral("client"), QStringLiteral("FAIL ") + QString::fromUtf8(e.what()));
        return 1;
    }
    // A stand-in of its own goes away with the probe: everything may run.
    QCoro::waitFor(sonda(*api, !opcions.isSet(url) || opcions.isSet(totes)));
    Sonda::linia(QStringLiteral("done"), QStringLiteral("%1 failed").arg(Sonda::fallades));
    return std::min(Sonda::fallades, 100);
}
