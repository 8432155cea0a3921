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

#include "ComuPng.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QUrl>

#include <functional>

using namespace ComuPng;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString carpeta = preparaCarpeta(argc, argv, QStringLiteral("QuorvelIdoneitatPng"));
    SessioDemo sessio;
    if (const int e = sessio.inicia(false))
        return e;
    QuorvelAPI &api = *sessio.api;
    NavegacioClosa nav;
    for (const bool fosc : {false, true}) {
        Entorn entorn;
        aplicaTema(entorn, fosc);
        const QString sufix = ComuPng::sufix(fosc);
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
