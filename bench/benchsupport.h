#pragma once
// What the benchmarks share: a launcher that opens nothing, and a wait
// with the events going until a run has ended.

#include "shell/needed.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <QUrl>

#include <functional>

class NoLauncher : public Launcher
{
public:
    bool openUrl(const QUrl &) override { return true; }
    void beep() override {}
};

// Runs `program` to its end; true when it ended well.
inline bool runProgram(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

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
