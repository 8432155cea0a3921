// The portfolio screen over the local stand-in, light and dark, in each
// layout (and the table layout scrolled to its futures), saved as PNGs:
//   quorvel-cartera-png <folder>

#include "Client/QuorvelAPI.h"
#include "Client/Xarxa.h"
#include "Closca/NavegacioClosa.h"
#include "Kit/Entorn.h"
#include "Kit/PantallaBase.h"
#include "Pantalles/Cartera/CarteraView.h"
#include "Pantalles/Cartera/ContingutCartera.h"
#include "Fluxos/ConjuntFluxos.h"
#include "ServidorLocal.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace {

void espera(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool fins(const std::function<bool()> &c, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!c() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return c();
}

QCoro::Task<bool> entra(ServidorLocal &s, QNetworkAccessManager &nam)
{
    QNetworkRequest req = Xarxa::peticio(Xarxa::ambCami(s.adreca(), QStringLiteral("login")));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    const QByteArray form = "correu=" + QUrl::toPercentEncoding(ServidorLocal::correuDemo())
        + "&password=" + QUrl::toPercentEncoding(ServidorLocal::contrasenyaDemo());
    try {
        const auto r = co_await Xarxa::envia(&nam, req, "POST", form);
        co_return r.status == 200;
    } catch (...) {
        co_return false;
    }
}

// Parameters, not captures: a coroutine lambda's captures die with it.
QCoro::Task<void> entraI(ServidorLocal *s, QNetworkAccessManager *nam, bool *dins, bool *fet)
{
    *dins = co_await entra(*s, *nam);
    *fet = true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("QuorvelCarteraPng"));
    const QString carpeta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(carpeta);
    ServidorLocal s;
    if (!s.inicia())
        return 1;
    QNetworkAccessManager nam;
    bool dins = false;
    bool fet = false;
    entraI(&s, &nam, &dins, &fet);
    if (!fins([&] { return fet; }, 10000) || !dins)
        return 2;
    QuorvelAPI api(s.adreca(), &nam);
    ConjuntFluxos fluxos;
    if (!fluxos.escolta())
        return 4;
    fluxos.setPeriode(std::chrono::milliseconds(200));
    NavegacioClosa nav;
    for (const bool fosc : {false, true}) {
        Entorn entorn;
        ColorsBasics b;
        b.fons = fosc ? QStringLiteral("#131722") : QStringLiteral("#ffffff");
        b.reixa = QStringLiteral("#808080");
        b.puja = QStringLiteral("#2fbf71");
        b.baixa = QStringLiteral("#e5484d");
        entorn.setTema(TemaAplicada(b));
        for (const QString vista : {QStringLiteral("targetes"), QStringLiteral("taula"), QStringLiteral("columnes"),
                 QStringLiteral("futurs")}) {
            QSettings().setValue(QStringLiteral("cartera.vista"), vista == QLatin1String("futurs") ? QStringLiteral("taula") : vista);
            QSettings().setValue(QStringLiteral("cartera.pestanya"), QStringLiteral("posicions"));
            CarteraView v(api, nav, &entorn, nullptr, fluxos.config());
            v.resize(1600, 1000);
            v.show();
            if (!fins([&] { return v.contingut() != nullptr; }, 15000))
                return 3;
            espera(1500); // logos
            if (vista == QLatin1String("futurs"))
                if (auto *a = v.carregador()->findChild<QScrollArea *>())
                    a->verticalScrollBar()->setValue(a->verticalScrollBar()->maximum());
            espera(200);
            const QString nom = QStringLiteral("%1/cartera-%2-%3.png").arg(carpeta, vista, fosc ? QStringLiteral("fosc") : QStringLiteral("clar"));
            v.grab().save(nom);
        }
    }
    return 0;
}
