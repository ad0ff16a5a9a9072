#pragma once

// The longest time the main thread went without coming back to its event
// loop, while it is measuring: the widest gap between turns of a timer that
// fires on every pass of the loop. Beside it, the most processor time the
// thread spent in one such gap: on a loaded machine the gap also holds the
// time the thread waited for a processor, which the thread's own time leaves
// out.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <ctime>

class StretchMeter {
public:
    StretchMeter()
    {
        m_tick.setInterval(0);
        QObject::connect(&m_tick, &QTimer::timeout, [this] { close(); });
    }
    void start()
    {
        m_longest = 0;
        m_longestCpu = 0;
        m_since.start();
        m_cpuSince = threadCpuMs();
        m_tick.start();
    }
    double stop()
    {
        close();
        m_tick.stop();
        return m_longest;
    }
    double longestCpu() const { return m_longestCpu; }

private:
    static double threadCpuMs()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    }
    void close()
    {
        m_longest = std::max(m_longest, m_since.nsecsElapsed() / 1e6);
        m_since.start();
        const double cpu = threadCpuMs();
        m_longestCpu = std::max(m_longestCpu, cpu - m_cpuSince);
        m_cpuSince = cpu;
    }
    QTimer m_tick;
    QElapsedTimer m_since;
    double m_cpuSince = 0;
    double m_longest = 0;
    double m_longestCpu = 0;
};
