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

#include "ComuPng.h"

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

using namespace ComuPng;

namespace {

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
    const QString carpeta = preparaCarpeta(argc, argv, QStringLiteral("QuorvelCarteresPng"));
    SessioDemo sessio;
    const auto ambClau = [](ServidorLocal &s) { s.setInterruptor(QStringLiteral("cartera.te-clau"), QStringLiteral("1")); };
    if (const int e = sessio.inicia(true, ambClau))
        return e;
    QuorvelAPI &api = *sessio.api;
    ConjuntFluxos &fluxos = sessio.fluxos;
    NavegacioClosa nav;
    const auto desa = [&](const QImage &im, const QString &nom, bool fosc) {
        im.save(QStringLiteral("%1/carteres-%2-%3.png")
                    .arg(carpeta, nom, sufix(fosc)));
    };
    for (const bool fosc : {false, true}) {
        Entorn entorn;
        aplicaTema(entorn, fosc);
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
