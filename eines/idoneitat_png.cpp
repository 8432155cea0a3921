// The suitability screens over the local stand-in, light and dark, saved as
// PNGs: the test, the report, the report's first printed page and the risk
// detail of the demo portfolio's largest platform:
//   quorvel-idoneitat-png <folder>

#include "Client/QuorvelAPI.h"
#include "Client/Xarxa.h"
#include "Closca/NavegacioClosa.h"
#include "Kit/Entorn.h"
#include "Kit/PantallaBase.h"
#include "Pantalles/Idoneitat/InformeImprimible.h"
#include "Pantalles/Idoneitat/InformeView.h"
#include "Pantalles/Idoneitat/PerfilView.h"
#include "Pantalles/Idoneitat/RiscView.h"
#include "ServidorLocal.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QSettings>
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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("QuorvelIdoneitatPng"));
    const QString carpeta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(carpeta);
    ServidorLocal s;
    if (!s.inicia())
        return 1;
    QNetworkAccessManager nam;
    bool dins = false;
    bool fet = false;
    entraI(&s, &nam, &dins, &fet);
    if (!fins([&] { return fet; }, 10000) || !dins)
        return 2;
    QuorvelAPI api(s.adreca(), &nam);
    NavegacioClosa nav;
    for (const bool fosc : {false, true}) {
        Entorn entorn;
        ColorsBasics b;
        b.fons = fosc ? QStringLiteral("#131722") : QStringLiteral("#ffffff");
        b.reixa = QStringLiteral("#808080");
        b.puja = QStringLiteral("#2fbf71");
        b.baixa = QStringLiteral("#e5484d");
        entorn.setTema(TemaAplicada(b));
        const QString sufix = fosc ? QStringLiteral("fosc") : QStringLiteral("clar");
        {
            PerfilView v(api, nav, &entorn);
            v.resize(1300, 1000);
            v.show();
            if (!fins([&] { return v.carregador()->contingut() != nullptr; }, 15000))
                return 3;
            espera(300);
            v.grab().save(QStringLiteral("%1/idoneitat-test-%2.png").arg(carpeta, sufix));
        }
        std::optional<PantallaInforme> informe;
        {
            InformeView v(api, nav, &entorn);
            v.resize(1300, 1000);
            v.show();
            if (!fins([&] { return v.carregador()->contingut() != nullptr; }, 15000))
                return 3;
            espera(300);
            v.grab().save(QStringLiteral("%1/idoneitat-informe-%2.png").arg(carpeta, sufix));
            informe = *v.carregador()->estat().valor();
        }
        if (!fosc) {
            // Paper is white whatever the theme.
            DocumentInforme doc(*informe);
            doc.imatge(0, 1.5).save(QStringLiteral("%1/idoneitat-paper.png").arg(carpeta));
        }
        {
            QString plataforma;
            double maxim = -1;
            QHash<QString, double> suma;
            for (const FilaCartera &f : informe->rows)
                suma[f.platform.value_or(QString())] += f.value.value_or(0);
            for (auto it = suma.begin(); it != suma.end(); ++it)
                if (it.value() > maxim) {
                    maxim = it.value();
                    plataforma = it.key();
                }
            RiscView v(api, QStringLiteral("plataforma"), plataforma, nav, &entorn);
            v.resize(1300, 1000);
            v.show();
            if (!fins([&] { return v.carregador()->contingut() != nullptr; }, 15000))
                return 3;
            espera(1200); // logos
            v.grab().save(QStringLiteral("%1/idoneitat-risc-%2.png").arg(carpeta, sufix));
        }
    }
    return 0;
}
