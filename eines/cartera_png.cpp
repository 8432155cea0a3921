// The portfolio screen over the local stand-in, light and dark, in each
// layout (and the table layout scrolled to its futures), saved as PNGs:
//   quorvel-cartera-png <folder>

#include "Client/QuorvelAPI.h"
#include "Client/Xarxa.h"
#include "Closca/NavegacioClosa.h"
#include "Fluxos/ConjuntFluxos.h"
#include "Kit/CarregadorLogos.h"
#include "Kit/Entorn.h"
#include "Kit/PantallaBase.h"
#include "Pantalles/Cartera/CarteraView.h"
#include "Pantalles/Cartera/ContingutCartera.h"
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
    const QString carpeta = preparaCarpeta(argc, argv, QStringLiteral("QuorvelCarteraPng"));
    SessioDemo sessio;
    if (const int e = sessio.inicia(true))
        return e;
    QuorvelAPI &api = *sessio.api;
    // As the application does at start: logo paths resolve against the
    // stand-in, and its logo route wants the demo session's cookie.
    CarregadorLogos::shared().setBase(sessio.servidor.adreca());
    CarregadorLogos::shared().setSessio(&sessio.nam);
    ConjuntFluxos &fluxos = sessio.fluxos;
    NavegacioClosa nav;
    for (const bool fosc : {false, true}) {
        Entorn entorn;
        aplicaTema(entorn, fosc);
        for (const QString vista : {QStringLiteral("targetes"), QStringLiteral("taula"),
                 QStringLiteral("columnes"), QStringLiteral("futurs")}) {
            QSettings().setValue(QStringLiteral("cartera.vista"),
                vista == QLatin1String("futurs") ? QStringLiteral("taula") : vista);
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
            const QString nom
                = QStringLiteral("%1/cartera-%2-%3.png")
                      .arg(carpeta, vista, sufix(fosc));
            v.grab().save(nom);
        }
    }
    return 0;
}
