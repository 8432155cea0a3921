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

namespace {

bool fins(const std::function<bool()> &c, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!c() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return c();
}

void espera(int ms)
{
    fins([] { return false; }, ms);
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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("QuorvelCercadorPng"));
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
        ColorsBasics b;
        b.fons = fosc ? QStringLiteral("#131722") : QStringLiteral("#ffffff");
        b.reixa = QStringLiteral("#808080");
        b.puja = QStringLiteral("#2fbf71");
        b.baixa = QStringLiteral("#e5484d");
        entorn.setTema(TemaAplicada(b));
        for (const Cas &cas : casos) {
            s.setInterruptor(QStringLiteral("cercador.errorYahoo"), cas.errorFont ? QStringLiteral("1") : QString());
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
                              .arg(carpeta, QLatin1String(cas.nom), fosc ? QStringLiteral("fosc") : QStringLiteral("clar")));
        }
    }
    return 0;
}
