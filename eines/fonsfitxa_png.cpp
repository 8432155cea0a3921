// The fund sheet over the local stand-in, light and dark: every tab of a
// fund with ten years of history and a benchmark, and the summary and
// returns of a fund with a short history, saved as PNGs:
//   quorvel-fonsfitxa-png <folder>

#include "Client/QuorvelAPI.h"
#include "Client/Xarxa.h"
#include "Closca/NavegacioClosa.h"
#include "Fons.h"
#include "Kit/Entorn.h"
#include "Kit/PantallaBase.h"
#include "Kit/SelectorSegmentat.h"
#include "Pantalles/Fons/FonsFitxaView.h"
#include "ServidorLocal.h"

#include "ComuPng.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QSettings>

#include <functional>

using namespace ComuPng;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString carpeta = preparaCarpeta(argc, argv, QStringLiteral("QuorvelFonsFitxaPng"));
    SessioDemo sessio;
    if (const int e = sessio.inicia(false))
        return e;
    QuorvelAPI &api = *sessio.api;
    NavegacioClosa nav;
    const UniversFons::FonsLocal *llarg = nullptr;
    for (const UniversFons::FonsLocal &f : UniversFons::tots())
        if (f.setmanes > 5 * 52 && f.isin.startsWith(QLatin1String("ES"))
            && f.tipus == QLatin1String("Fons")) {
            llarg = &f;
            break;
        }
    const UniversFons::FonsLocal *curt = nullptr;
    for (const UniversFons::FonsLocal &f : UniversFons::tots())
        if (f.setmanes < 3 * 52 && f.tipus == QLatin1String("Fons")) {
            curt = &f;
            break;
        }
    if (!llarg || !curt)
        return 3;
    struct Cas {
        const UniversFons::FonsLocal *fons;
        const char *nom;
        QStringList pestanyes;
    };
    const QList<Cas> casos{
        {llarg, "fonsfitxa",
            {QStringLiteral("resum"), QStringLiteral("rendiment"), QStringLiteral("risc"),
                QStringLiteral("cartera"), QStringLiteral("categoria"), QStringLiteral("documents")}},
        {curt, "fonsfitxa-curt", {QStringLiteral("resum"), QStringLiteral("rendiment")}},
    };
    QSettings().setValue(FonsFitxaView::clauRang, QStringLiteral("5A"));
    for (const bool fosc : {false, true}) {
        Entorn entorn;
        aplicaTema(entorn, fosc);
        for (const Cas &cas : casos) {
            for (const QString &pestanya : cas.pestanyes) {
                FonsFitxaView::setPestanya(pestanya);
                FonsFitxaView v(api, cas.fons->ticker, cas.fons->isin, nav, &entorn);
                v.resize(1300, 1500);
                v.show();
                if (!fins([&] { return v.carregador()->estat().esDades() && !v.carregador()->refrescant(); },
                        20000))
                    return 4;
                espera(600);
                v.grab().save(QStringLiteral("%1/%2-%3-%4.png")
                                  .arg(carpeta, QLatin1String(cas.nom), pestanya,
                                      sufix(fosc)));
            }
        }
    }
    return 0;
}
