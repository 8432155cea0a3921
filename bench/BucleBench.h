#pragma once

// What the flood benchmarks share: the calling thread's own CPU time, and
// running the event loop for a while or until a condition holds.

#include <QEventLoop>
#include <QObject>
#include <QTimer>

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
