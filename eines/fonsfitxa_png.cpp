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

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QSettings>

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
    QCoreApplication::setApplicationName(QStringLiteral("QuorvelFonsFitxaPng"));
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
        ColorsBasics b;
        b.fons = fosc ? QStringLiteral("#131722") : QStringLiteral("#ffffff");
        b.reixa = QStringLiteral("#808080");
        b.puja = QStringLiteral("#2fbf71");
        b.baixa = QStringLiteral("#e5484d");
        entorn.setTema(TemaAplicada(b));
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
                                      fosc ? QStringLiteral("fosc") : QStringLiteral("clar")));
            }
        }
    }
    return 0;
}
