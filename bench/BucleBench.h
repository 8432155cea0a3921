#pragma once

// What the flood benchmarks share: the calling thread's own CPU time,
// running the event loop for a while or until a condition holds, and a
// heartbeat that finds the main thread's stalls.

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <functional>

// Seconds of CPU this thread has used, whatever else the machine runs.
inline double cpuFil()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Runs the event loop for `ms`, or until `fet` holds.
inline void corre(int ms, const std::function<bool()> &fet = {})
{
    QEventLoop bucle;
    QTimer prou;
    prou.setSingleShot(true);
    QObject::connect(&prou, &QTimer::timeout, &bucle, &QEventLoop::quit);
    prou.start(ms);
    QTimer mira;
    if (fet) {
        QObject::connect(&mira, &QTimer::timeout, &bucle, [&] {
            if (fet())
                bucle.quit();
        });
        mira.start(1);
    }
    bucle.exec();
}

// A 1 ms heartbeat on the calling thread: its longest gap is the longest
// stall. The thread's own CPU time over that gap tells work done here from
// time the loaded machine gave to other processes.
class Batec {
public:
    Batec()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const double ms = double(m_cor.nsecsElapsed()) / 1e6;
            const double cpu = cpuFil();
            m_parada = std::max(m_parada, ms);
            m_paradaCpu = std::max(m_paradaCpu, 1000 * (cpu - m_cpu));
            m_parades += ms > 16.7 ? 1 : 0;
            m_cpu = cpu;
            m_cor.restart();
        });
    }
    void inicia()
    {
        m_parada = m_paradaCpu = 0;
        m_parades = 0;
        m_cpu = cpuFil();
        m_cor.start();
        m_timer.start(1);
    }
    void atura() { m_timer.stop(); }
    // The longest gap, the CPU inside it and the gaps over one 60 Hz frame.
    void escriu(benchmark::State &state) const
    {
        state.counters["parada_max_ms"] = m_parada;
        state.counters["parada_cpu_max_ms"] = m_paradaCpu;
        state.counters["parades_16ms"] = m_parades;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_cor;
    double m_parada = 0, m_paradaCpu = 0, m_cpu = 0;
    int m_parades = 0;
};
