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

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QVBoxLayout>

#include <functional>

namespace {

bool fins(const std::function<bool()> &c, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!c() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return c();
}

QCoro::Task<void> entra(ServidorLocal *s, QNetworkAccessManager *nam, bool *dins, bool *fet)
{
    QNetworkRequest req = Xarxa::peticio(Xarxa::ambCami(s->adreca(), QStringLiteral("login")));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    const QByteArray form = "correu=" + QUrl::toPercentEncoding(ServidorLocal::correuDemo())
        + "&password=" + QUrl::toPercentEncoding(ServidorLocal::contrasenyaDemo());
    try {
        const auto r = co_await Xarxa::envia(nam, req, "POST", form);
        *dins = r.status == 200;
    } catch (...) {
        *dins = false;
    }
    *fet = true;
}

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
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("QuorvelBlocsFitxaPng"));
    const QString carpeta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(carpeta);
    ServidorLocal s;
    if (!s.inicia())
        return 1;
    QNetworkAccessManager nam;
    bool dins = false, fet = false;
    entra(&s, &nam, &dins, &fet);
    if (!fins([&] { return fet; }, 10000) || !dins)
        return 2;
    QuorvelAPI api(s.adreca(), &nam);
    const QString t = QStringLiteral("AAPL");
    for (const bool fosc : {false, true}) {
        Entorn entorn;
        ColorsBasics b;
        b.fons = fosc ? QStringLiteral("#131722") : QStringLiteral("#ffffff");
        b.reixa = QStringLiteral("#808080");
        b.puja = QStringLiteral("#2fbf71");
        b.baixa = QStringLiteral("#e5484d");
        entorn.setTema(TemaAplicada(b));
        const QString mode = fosc ? QStringLiteral("fosc") : QStringLiteral("clar");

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
