// Managing portfolios over the local stand-in, light and dark, saved as
// PNGs: the portfolio menu and the add menu over the screen, the empty
// portfolio, the all-portfolios sheet, and the distribution, returns and
// movements tabs:
//   quorvel-carteres-png <folder>

#include "Client/QuorvelAPI.h"
#include "Client/Xarxa.h"
#include "Closca/NavegacioClosa.h"
#include "Fluxos/ConjuntFluxos.h"
#include "Kit/Entorn.h"
#include "Kit/PantallaBase.h"
#include "Pantalles/Cartera/CapcaleraCartera.h"
#include "Pantalles/Cartera/CarteraView.h"
#include "Pantalles/Cartera/CarteresView.h"
#include "Pantalles/Cartera/ContingutCartera.h"
#include "Pantalles/Cartera/MenusCartera.h"
#include "ServidorLocal.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QPainter>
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

QCoro::Task<void> triaI(QuorvelAPI *api, qint64 id, bool *fet)
{
    try {
        co_await api->triaCartera(id);
    } catch (...) {
    }
    *fet = true;
}

// The view with a popup drawn over it where it stands.
QImage ambMenu(QWidget &v, QWidget *menu)
{
    QImage im = v.grab().toImage();
    if (menu) {
        QPainter p(&im);
        p.drawPixmap(v.mapFromGlobal(menu->mapToGlobal(QPoint(0, 0))), menu->grab());
    }
    return im;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("QuorvelCarteresPng"));
    const QString carpeta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(carpeta);
    ServidorLocal s;
    if (!s.inicia())
        return 1;
    s.setInterruptor(QStringLiteral("cartera.te-clau"), QStringLiteral("1"));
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
    const auto desa = [&](const QImage &im, const QString &nom, bool fosc) {
        im.save(QStringLiteral("%1/carteres-%2-%3.png")
                    .arg(carpeta, nom, fosc ? QStringLiteral("fosc") : QStringLiteral("clar")));
    };
    for (const bool fosc : {false, true}) {
        Entorn entorn;
        ColorsBasics b;
        b.fons = fosc ? QStringLiteral("#131722") : QStringLiteral("#ffffff");
        b.reixa = QStringLiteral("#808080");
        b.puja = QStringLiteral("#2fbf71");
        b.baixa = QStringLiteral("#e5484d");
        entorn.setTema(TemaAplicada(b));
        QSettings().setValue(QStringLiteral("cartera.vista"), QStringLiteral("targetes"));
        for (const QString &pestanya : {QStringLiteral("posicions"), QStringLiteral("distribucio"),
                 QStringLiteral("rendiment"), QStringLiteral("moviments")}) {
            QSettings().setValue(QStringLiteral("cartera.pestanya"), pestanya);
            CarteraView v(api, nav, &entorn, nullptr, fluxos.config());
            v.resize(1500, 1100);
            v.show();
            if (!fins([&] { return v.contingut() != nullptr; }, 15000))
                return 3;
            espera(1500); // logos
            if (pestanya != QLatin1String("posicions")) {
                desa(v.grab().toImage(), pestanya, fosc);
                continue;
            }
            CapcaleraCartera *cap = v.contingut()->capcalera();
            cap->obreCarteres();
            espera(300);
            desa(ambMenu(v, cap->menuCarteres()), QStringLiteral("menu"), fosc);
            cap->menuCarteres()->close();
            espera(100);
            cap->obreAfegeix();
            espera(800);
            desa(ambMenu(v, cap->menuAfegeix()), QStringLiteral("afegeix"), fosc);
            cap->menuAfegeix()->close();
            espera(100);
            v.obreTotes();
            if (!fins([&] { return v.totes() && v.totes()->contingut(); }, 15000))
                return 5;
            espera(800);
            desa(v.totes()->grab().toImage(), QStringLiteral("totes"), fosc);
            v.totes()->reject();
            espera(100);
        }
        // The empty portfolio: the account's second one, made active.
        qint64 buida = 0, principal = 0;
        {
            QSettings().setValue(QStringLiteral("cartera.pestanya"), QStringLiteral("posicions"));
            CarteraView v(api, nav, &entorn, nullptr, fluxos.config());
            v.resize(1500, 900);
            v.show();
            if (!fins([&] { return v.contingut() != nullptr; }, 15000))
                return 3;
            const PantallaCartera &d = v.contingut()->registre();
            principal = d.carteraId;
            for (const CarteraResum &c : d.carteres())
                if (c.n.value_or(0) == 0)
                    buida = c.id;
        }
        if (!buida)
            return 6;
        bool triat = false;
        triaI(&api, buida, &triat);
        fins([&] { return triat; }, 10000);
        {
            CarteraView v(api, nav, &entorn, nullptr, fluxos.config());
            v.resize(1500, 900);
            v.show();
            if (!fins([&] { return v.contingut() != nullptr; }, 15000))
                return 3;
            espera(500);
            desa(v.grab().toImage(), QStringLiteral("buida"), fosc);
        }
        triat = false;
        triaI(&api, principal, &triat);
        fins([&] { return triat; }, 10000);
    }
    return 0;
}
