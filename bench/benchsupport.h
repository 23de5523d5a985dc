#pragma once
// What the benchmarks share: a launcher that opens nothing, and a wait
// with the events going until a run has ended.

#include "shell/needed.h"

#include <QEventLoop>
#include <QTimer>
#include <QUrl>

#include <functional>

class NoLauncher : public Launcher
{
public:
    bool openUrl(const QUrl &) override { return true; }
    void beep() override {}
};

// Runs the events until `done` says so, asked every 5 ms; `each` is called
// on each of those turns.
inline void runUntil(const std::function<bool()> &done, const std::function<void()> &each = {})
{
    QEventLoop loop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (each)
            each();
        if (done())
            loop.quit();
    });
    watch.start(5);
    loop.exec();
}
