/*
 * Builds the sheet's self-loading blocks behind plain functions that return a QWidget, along with
 * the failure line and its retry button. The three factories just pass their arguments to a
 * constructor, and the parent, when given, owns the result.
 */
#include "BlocsFitxa/BlocsFitxa.h"

#include "BlocsFitxa/BlocFinancers.h"
#include "BlocsFitxa/BlocHistorial.h"
#include "BlocsFitxa/BlocTecnic.h"
#include "Fonaments/Idioma.h"
#include "Kit/Blocs.h"
#include "Kit/EstilKit.h"
#include "Kit/FormatsKit.h"

#include <QHBoxLayout>
#include <QPushButton>

QWidget *falladaBlocFitxa(const Entorn *entorn, const QString &motiu, std::function<void()> tornaHo)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("falladaBloc"));
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    auto *t = new TextKit(entorn, ::tr("No s'ha pogut carregar: %@", motiu), 13);
    t->setObjectName(QStringLiteral("fallada"));
    t->setColor(Color::baixa());
    t->setMultilinia(true);
    l->addWidget(t, 1);
    auto *b = new QPushButton(::tr("Torna-ho a provar"), w);
    b->setObjectName(QStringLiteral("tornaHoAProvar"));
    // Keeps Enter in a surrounding dialog from pressing this button.
    b->setAutoDefault(false);
    // The callback is copied into the connection, so it outlives this call; an empty one makes the
    // click do nothing.
    QObject::connect(b, &QPushButton::clicked, w, [tornaHo] {
        if (tornaHo)
            tornaHo();
    });
    l->addWidget(b, 0, Qt::AlignTop);
    return w;
}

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
