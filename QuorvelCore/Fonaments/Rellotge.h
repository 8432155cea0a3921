#pragma once

// The clock the terminal's throttles and replay playback run on: "now" in
// milliseconds and a call after a delay. The system one uses QTimer; the
// manual one lets tests and benchmarks move time by hand, so no test sleeps.

#include <QObject>
#include <QPointer>

#include <functional>
#include <algorithm>
#include <map>

#include <QtGlobal>

// The wait before the n-th retry (from 1): `primer`, doubling, at most `darrer`.
inline qint64 esperaDoblada(int n, qint64 primer, qint64 darrer)
{
    qint64 ms = primer;
    for (int i = 1; i < n && ms < darrer; ++i)
        ms *= 2;
    return std::min(ms, darrer);
}

class Rellotge {
public:
    virtual ~Rellotge() = default;
    // Milliseconds since the Unix epoch.
    virtual qint64 araMs() const = 0;
    // Calls `f` once after `ms` milliseconds, unless `context` is gone by then.
    virtual void despres(qint64 ms, QObject *context, std::function<void()> f) = 0;
};

class RellotgeSistema final : public Rellotge {
public:
    qint64 araMs() const override;
    void despres(qint64 ms, QObject *context, std::function<void()> f) override;
};

// Time stands still until avanca(); due calls run in time order, each with
// the clock set to its own due time.
class RellotgeManual final : public Rellotge {
public:
    explicit RellotgeManual(qint64 inici = 0) : m_ara(inici) { }
    qint64 araMs() const override { return m_ara; }
    void despres(qint64 ms, QObject *context, std::function<void()> f) override;
    void avanca(qint64 ms);
    qsizetype pendents() const { return qsizetype(m_cua.size()); }

private:
    struct Crida {
        QPointer<QObject> context;
        std::function<void()> f;
    };
    qint64 m_ara;
    std::multimap<qint64, Crida> m_cua;
};
