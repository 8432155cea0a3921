// The sheet blocks that load their own data (technical reading, price
// history, financial statements) over the local stand-in, light and dark,
// saved as PNGs:
//   quorvel-blocsfitxa-png <folder>

#include "BlocsFitxa/BlocFinancers.h"
#include "BlocsFitxa/BlocHistorial.h"
#include "BlocsFitxa/BlocTecnic.h"
#include "Client/QuorvelAPI.h"
#include "Client/Xarxa.h"
#include "Kit/Entorn.h"
#include "ServidorLocal.h"

#include "ComuPng.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QVBoxLayout>

#include <functional>

using namespace ComuPng;

namespace {

// A panel in the palette's background around one block.
QWidget *marc(const Entorn &entorn, QWidget *bloc, QSize mida)
{
    auto *w = new QWidget;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, entorn.paleta().fons);
    w->setPalette(p);
    w->setAutoFillBackground(true);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(20, 8, 20, 20);
    l->addWidget(bloc);
    l->addStretch(1);
    w->resize(mida);
    return w;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString carpeta = preparaCarpeta(argc, argv, QStringLiteral("QuorvelBlocsFitxaPng"));
    SessioDemo sessio;
    if (const int e = sessio.inicia(false))
        return e;
    QuorvelAPI &api = *sessio.api;
    const QString t = QStringLiteral("AAPL");
    for (const bool fosc : {false, true}) {
        Entorn entorn;
        aplicaTema(entorn, fosc);
        const QString mode = sufix(fosc);

        auto *tecnic = new BlocTecnic(api, &entorn, t);
        std::unique_ptr<QWidget> w(marc(entorn, tecnic, {1200, 980}));
        w->show();
        if (!fins([&] { return tecnic->estat() != BlocTecnic::Estat::carregant; }, 15000))
            return 3;
        fins([] { return false; }, 200);
        w->grab().save(QStringLiteral("%1/blocs-tecnic-%2.png").arg(carpeta, mode));

        auto *historial = new BlocHistorial(api, &entorn, t);
        w.reset(marc(entorn, historial, {1000, 720}));
        w->show();
        if (!fins([&] { return historial->estat() != BlocHistorial::Estat::carregant; }, 15000))
            return 4;
        fins([] { return false; }, 200);
        w->grab().save(QStringLiteral("%1/blocs-historial-%2.png").arg(carpeta, mode));

        bool carregat = false;
        auto *financers = new BlocFinancers(api, &entorn, t, [&](bool) { carregat = true; });
        w.reset(marc(entorn, financers, {1400, 1560}));
        w->show();
        if (!fins([&] { return carregat; }, 15000))
            return 5;
        fins([] { return false; }, 200);
        w->grab().save(QStringLiteral("%1/blocs-financers-%2.png").arg(carpeta, mode));
    }
    return 0;
}
