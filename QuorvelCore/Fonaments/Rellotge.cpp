#include "Fonaments/Rellotge.h"

#include <QDateTime>
#include <QTimer>

qint64 RellotgeSistema::araMs() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

void RellotgeSistema::despres(qint64 ms, QObject *context, std::function<void()> f)
{
    QTimer::singleShot(int(qBound(qint64(0), ms, qint64(24 * 3600 * 1000))), context, std::move(f));
}

void RellotgeManual::despres(qint64 ms, QObject *context, std::function<void()> f)
{
    m_cua.emplace(m_ara + qMax<qint64>(0, ms), Crida{context, std::move(f)});
}

void RellotgeManual::avanca(qint64 ms)
{
    const qint64 fi = m_ara + qMax<qint64>(0, ms);
    while (!m_cua.empty() && m_cua.begin()->first <= fi) {
        auto it = m_cua.begin();
        m_ara = qMax(m_ara, it->first);
        Crida c = std::move(it->second);
        m_cua.erase(it);
        if (c.context)
            c.f();
    }
    m_ara = fi;
}
