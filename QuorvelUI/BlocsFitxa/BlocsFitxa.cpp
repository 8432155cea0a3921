#include "BlocsFitxa/BlocsFitxa.h"

#include "BlocsFitxa/BlocFinancers.h"
#include "BlocsFitxa/BlocHistorial.h"
#include "BlocsFitxa/BlocTecnic.h"

QWidget *blocTecnic(QuorvelAPI &api, const Entorn *entorn, const QString &t, QWidget *parent)
{
    return new BlocTecnic(api, entorn, t, parent);
}

QWidget *blocHistorial(QuorvelAPI &api, const Entorn *entorn, const QString &t, QWidget *parent)
{
    return new BlocHistorial(api, entorn, t, parent);
}

QWidget *blocFinancers(
    QuorvelAPI &api, const Entorn *entorn, const QString &t, QWidget *parent, std::function<void(bool)> alCarregar)
{
    return new BlocFinancers(api, entorn, t, std::move(alCarregar), parent);
}
