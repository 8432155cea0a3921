#include "Kit/ModelVistes.h"

#include "Client/QuorvelAPI.h"

#include "Fonaments/Idioma.h"

#include <QPointer>

ModelVistes::ModelVistes(QuorvelAPI *api, QString taula, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_vidaApi(api ? api->vida() : std::weak_ptr<const void>())
    , m_taula(taula)
    , m_desa([api, vida = m_vidaApi, taula](VistesTaula v) -> QCoro::Task<void> {
        if (vida.expired())
            co_return;
        co_await api->desaVistes(taula, std::move(v));
    })
{
}

QCoro::Task<std::optional<EstatTaula>> ModelVistes::carrega()
{
    QPointer<ModelVistes> viu(this);
    const quint64 abans = m_desa.demanats();
    VistesTaula r;
    if (m_vidaApi.expired())
        co_return std::nullopt;
    try {
        r = co_await m_api->vistes(m_taula);
    } catch (...) {
        co_return std::nullopt;
    }
    if (!viu || m_desa.demanats() != abans)
        co_return std::nullopt;
    m_vistes = std::move(r);
    Q_EMIT canviat();
    co_return m_vistes.estatActual();
}

std::optional<EstatTaula> ModelVistes::tria(const QString &nom)
{
    const auto it = m_vistes.vistes.constFind(nom);
    if (it == m_vistes.vistes.constEnd())
        return std::nullopt;
    const EstatTaula e = it.value();
    m_vistes.actual = nom;
    Q_EMIT canviat();
    envia();
    return e;
}

bool ModelVistes::desa(const QString &nom, const EstatTaula &estat)
{
    if (!m_vistes.potDesar || nom.isEmpty())
        return false;
    m_vistes.vistes.insert(nom, estat);
    m_vistes.actual = nom;
    Q_EMIT canviat();
    envia();
    return true;
}

std::optional<QString> ModelVistes::desaNova(const EstatTaula &estat)
{
    const QString nom = m_vistes.nomNou(::tr("Vista"));
    if (!desa(nom, estat))
        return std::nullopt;
    return nom;
}

bool ModelVistes::esborra()
{
    if (!m_vistes.potDesar)
        return false;
    m_vistes.vistes.remove(m_vistes.actual);
    m_vistes.actual.clear();
    Q_EMIT canviat();
    envia();
    return true;
}

void ModelVistes::envia()
{
    m_desa.desa(m_vistes);
}

#include "moc_ModelVistes.cpp"
