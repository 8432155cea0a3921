#include "Closca/OrdreMenu.h"

#include "Client/QuorvelAPI.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QPointer>
#include <QSettings>

OrdreMenu &OrdreMenu::shared()
{
    static OrdreMenu *o = new OrdreMenu(QCoreApplication::instance());
    return *o;
}

OrdreMenu::OrdreMenu(QObject *parent)
    : QObject(parent)
    , m_desa([](Desada d) -> QCoro::Task<void> {
        if (d.vida.expired())
            co_return;
        co_await d.api->desaOrdreMenu(std::move(d.ordre));
    })
{
    const QVariant v = QSettings().value(clau);
    if (!v.isValid())
        return;
    try {
        m_ordre = descodificaJson<QList<OrdreGrup>>(v.toByteArray());
    } catch (const ErrorDescodificacio &) {
        m_ordre.reset();
    }
}

void OrdreMenu::posa(Ordre ordre)
{
    const bool canvi = ordre != m_ordre;
    m_ordre = std::move(ordre);
    QSettings s;
    if (m_ordre)
        s.setValue(clau, QJsonDocument(jsonOrdre(*m_ordre)).toJson(QJsonDocument::Compact));
    else
        s.remove(clau);
    if (canvi)
        Q_EMIT ordreCanviat();
}

void OrdreMenu::desa(Ordre ordre, QuorvelAPI &api)
{
    posa(ordre);
    m_desa.desa({std::move(ordre), &api, api.vida()});
}

QCoro::Task<void> OrdreMenu::carrega(QuorvelAPI &api)
{
    QPointer<OrdreMenu> viu(this);
    const quint64 abans = m_desa.demanats();
    // A save still on its way when the load starts may reach the backend
    // after the load is answered: the reply can be older than the local order.
    const bool desantAbans = m_desa.ocupat();
    Ordre r;
    try {
        r = co_await api.carregaOrdreMenu();
    } catch (...) {
        co_return;
    }
    if (!viu || desantAbans || m_desa.demanats() != abans)
        co_return;
    posa(std::move(r));
}

#include "moc_OrdreMenu.cpp"
