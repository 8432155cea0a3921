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

#include "ComuPng.h"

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

using namespace ComuPng;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString carpeta = preparaCarpeta(argc, argv, QStringLiteral("QuorvelAvuiPng"));
    SessioDemo sessio;
    if (const int e = sessio.inicia(true))
        return e;
    QuorvelAPI &api = *sessio.api;
    ConjuntFluxos &fluxos = sessio.fluxos;
    NavegacioClosa nav;
    for (const bool fosc : {false, true}) {
        Entorn entorn;
        aplicaTema(entorn, fosc);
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
                                        sufix(fosc));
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
                              .arg(carpeta, sufix(fosc)));
    }
    return 0;
}
