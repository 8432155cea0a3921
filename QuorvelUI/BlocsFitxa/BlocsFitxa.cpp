#include "BlocsFitxa/BlocsFitxa.h"

#include "Kit/Blocs.h"

#include <QCoreApplication>

// Until the blocks exist a sheet shows where they will stand.
QWidget *blocTecnic(QuorvelAPI &, const Entorn *entorn, const QString &, QWidget *parent)
{
    return new Buit(entorn, QCoreApplication::translate("BlocsFitxa", "Sense dades"), parent);
}

QWidget *blocHistorial(QuorvelAPI &, const Entorn *entorn, const QString &, QWidget *parent)
{
    return new Buit(entorn, QCoreApplication::translate("BlocsFitxa", "Sense dades"), parent);
}

QWidget *blocFinancers(QuorvelAPI &, const Entorn *entorn, const QString &, QWidget *parent)
{
    return new Buit(entorn, QCoreApplication::translate("BlocsFitxa", "Sense dades"), parent);
}
