// The today screen over the local stand-in, light and dark, with the wide
// and the narrow treemap, and the home screen, saved as PNGs:
//   quorvel-avui-png <folder>

#include "Client/QuorvelAPI.h"
#include "Client/Xarxa.h"
#include "Closca/NavegacioClosa.h"
#include "Fluxos/ConjuntFluxos.h"
#include "Kit/Entorn.h"
#include "Kit/GrupPlegable.h"
#include "Kit/PantallaBase.h"
#include "Pantalles/Avui/AvuiView.h"
#include "Pantalles/Avui/ContingutAvui.h"
#include "Pantalles/Avui/Frescor.h"
#include "Pantalles/Inici/ContingutInici.h"
#include "Pantalles/Inici/IniciView.h"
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
    QCoreApplication::setApplicationName(QStringLiteral("QuorvelAvuiPng"));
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
        for (const bool estret : {false, true}) {
            AvuiView v(api, nav, &entorn, nullptr, fluxos.config());
            v.setEstret(estret);
            v.resize(estret ? 1000 : 1400, estret ? 1700 : 1500);
            v.show();
            if (!fins([&] { return v.contingut() != nullptr; }, 15000))
                return 3;
            fins([&] { return !v.directe().tics().isEmpty(); }, 5000);
            espera(1500); // logos, the fade-in
            if (auto *f = v.contingut()->frescor())
                f->grup()->setObert(true);
            espera(200);
            const QString nom = QStringLiteral("%1/avui-%2-%3.png")
                                    .arg(carpeta, estret ? QStringLiteral("4x3") : QStringLiteral("16x10"),
                                        fosc ? QStringLiteral("fosc") : QStringLiteral("clar"));
            v.grab().save(nom);
        }
        IniciView inici(api, nav, &entorn, nullptr, fluxos.config());
        inici.resize(1600, 2100);
        inici.show();
        if (!fins([&] { return inici.contingut() != nullptr; }, 15000))
            return 5;
        fins([&] { return inici.directe().tics().size() >= 20; }, 8000);
        espera(1500);
        inici.grab().save(QStringLiteral("%1/inici-%2.png")
                              .arg(carpeta, fosc ? QStringLiteral("fosc") : QStringLiteral("clar")));
    }
    return 0;
}
