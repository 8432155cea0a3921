// The screener over the local stand-in, light and dark: the S&P 500, another
// market with its market-data source down, Spanish funds still computing,
// ETFs and crypto-assets, saved as PNGs:
//   quorvel-cercador-png <folder>

#include "Client/QuorvelAPI.h"
#include "Client/Xarxa.h"
#include "Closca/NavegacioClosa.h"
#include "Kit/Entorn.h"
#include "Kit/PantallaBase.h"
#include "Pantalles/Cercador/CercadorView.h"
#include "ServidorLocal.h"

#include "ComuPng.h"

#include <QApplication>
#include <QCoroTask>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QVBoxLayout>

#include <functional>

using namespace ComuPng;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString carpeta = preparaCarpeta(argc, argv, QStringLiteral("QuorvelCercadorPng"));
    SessioDemo sessio;
    if (const int e = sessio.inicia(false))
        return e;
    QuorvelAPI &api = *sessio.api;
    NavegacioClosa nav;
    struct Cas {
        const char *nom;
        std::function<void(EstatCercador &)> tria;
        bool errorFont = false;
    };
    const QList<Cas> casos{
        {"sp500", [](EstatCercador &) {}},
        {"alemanya", [](EstatCercador &e) { e.triaMercat(QStringLiteral("de"), QStringLiteral("accions")); }, true},
        {"fons-es",
            [](EstatCercador &e) {
                e.triaVista(QStringLiteral("fons"));
                e.triaMercat(QStringLiteral("es"), QStringLiteral("fons"));
            }},
        {"etf",
            [](EstatCercador &e) {
                e.triaVista(QStringLiteral("fons"));
                e.envia({{QStringLiteral("tipus"), QStringLiteral("etf")}, {QStringLiteral("mercat"), QStringLiteral("eu")}});
            }},
        {"cripto", [](EstatCercador &e) { e.triaVista(QStringLiteral("cripto")); }},
    };
    for (const bool fosc : {false, true}) {
        Entorn entorn;
        aplicaTema(entorn, fosc);
        for (const Cas &cas : casos) {
            sessio.servidor.setInterruptor(QStringLiteral("cercador.errorYahoo"), cas.errorFont ? QStringLiteral("1") : QString());
            CercadorView v(api, nav, &entorn);
            v.resize(1400, 1100);
            v.show();
            if (!fins([&] { return v.contingut() != nullptr; }, 15000))
                return 3;
            cas.tria(v.estat());
            espera(300);
            if (!fins([&] { return !v.carregador()->recarregant() && !v.carregador()->refrescant(); }, 15000))
                return 4;
            espera(1200); // logos
            v.grab().save(QStringLiteral("%1/cercador-%2-%3.png")
                              .arg(carpeta, QLatin1String(cas.nom), sufix(fosc)));
        }
    }
    return 0;
}
