#include "ComuPng.h"

#include "AccesDemo.h"
#include "Fonaments/Idioma.h"
#include "Kit/Entorn.h"
#include "ServidorLocal.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QNetworkAccessManager>

namespace ComuPng {

namespace {

// Parameters, not captures: a coroutine lambda's captures die with it.
QCoro::Task<void> entra(ServidorLocal *s, QNetworkAccessManager *nam, bool *dins, bool *fet)
{
    try {
        *dins = co_await entraAmbDemo(nam, s->adreca()) == 200;
    } catch (...) {
        *dins = false;
    }
    *fet = true;
}

} // namespace

void espera(int ms)
{
    fins([] { return false; }, ms);
}

bool fins(const std::function<bool()> &condicio, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!condicio() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condicio();
}

bool entraDemo(ServidorLocal &servidor, QNetworkAccessManager &nam)
{
    bool dins = false;
    bool fet = false;
    entra(&servidor, &nam, &dins, &fet);
    return fins([&] { return fet; }, 10000) && dins;
}

int SessioDemo::inicia(bool ambFluxos, const std::function<void(ServidorLocal &)> &abansEntrar)
{
    if (!servidor.inicia())
        return 1;
    if (abansEntrar)
        abansEntrar(servidor);
    if (!entraDemo(servidor, nam))
        return 2;
    api = std::make_unique<QuorvelAPI>(servidor.adreca(), &nam);
    if (ambFluxos) {
        if (!fluxos.escolta())
            return 4;
        fluxos.setPeriode(std::chrono::milliseconds(200));
    }
    return 0;
}

void aplicaTema(Entorn &entorn, bool fosc)
{
    ColorsBasics b;
    b.fons = fosc ? QStringLiteral("#131722") : QStringLiteral("#ffffff");
    b.reixa = QStringLiteral("#808080");
    b.puja = QStringLiteral("#2fbf71");
    b.baixa = QStringLiteral("#e5484d");
    entorn.setTema(TemaAplicada(b));
}

QString sufix(bool fosc)
{
    return fosc ? QStringLiteral("fosc") : QStringLiteral("clar");
}

QString preparaCarpeta(int argc, char **argv, const QString &nomAplicacio)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QCoreApplication::setApplicationName(nomAplicacio);
    // As the program starts: texts and figures in the interface language
    // (QUORVEL_IDIOMA picks it), whatever the machine's.
    Idioma::instal·la();
    const QString carpeta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(carpeta);
    return carpeta;
}

} // namespace ComuPng
