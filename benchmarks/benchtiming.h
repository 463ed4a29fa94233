#pragma once

// Timing of the benchmark programs.
#include <QElapsedTimer>
#include <QList>

#include <algorithm>
#include <functional>

// Median of `runs` timings of `work` in microseconds, after one warm-up run.
inline double medianMicros(int runs, const std::function<void()>& work)
{
    work();
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times << t.nsecsElapsed() / 1000.0;
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}
