#pragma once
// What the benchmarks share: a launcher that opens nothing, a wait with the
// events going until a run has ended, a program timed, and a median.

#include "shell/needed.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <functional>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

// The processor seconds (user and system) of every child this process has
// waited for so far; 0 where the system does not tell.
inline double childProcessorSeconds()
{
#ifdef Q_OS_UNIX
    rusage used{};
    if (getrusage(RUSAGE_CHILDREN, &used) != 0)
        return 0;
    return double(used.ru_utime.tv_sec + used.ru_stime.tv_sec) + (used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
#else
    return 0;
#endif
}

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

// A program run to its end: its seconds (-1 when it failed, its last words
// then on standard error), what it said, and with a `watched` folder the
// seconds to the first byte of a file written there (-1 when none was);
// `processor`: the processor seconds of the program and its children.
struct TimedRun
{
    double seconds = -1;
    QString said;
    double firstByte = -1;
    double processor = 0;
};
inline TimedRun timedRun(const QString &program, const QStringList &args,
                         const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(), const QString &watched = {})
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    const double processorBefore = childProcessorSeconds();
    clock.start();
    p.start(program, args);
    TimedRun run;
    while (!watched.isEmpty() && run.firstByte < 0 && !p.waitForFinished(20) && p.state() != QProcess::NotRunning)
        for (const QFileInfo &f : QDir(watched).entryInfoList(QDir::Files | QDir::Hidden))
            if (f.size() > 0) {
                run.firstByte = clock.elapsed() / 1000.0;
                break;
            }
    const bool ok = (p.state() == QProcess::NotRunning || p.waitForFinished(-1)) && p.exitStatus() == QProcess::NormalExit
        && p.exitCode() == 0;
    run.said = QString::fromLocal8Bit(p.readAll());
    if (!ok)
        std::fprintf(stderr, "%s failed:\n%s\n", qPrintable(program), qPrintable(run.said.right(2000)));
    run.seconds = ok ? clock.elapsed() / 1000.0 : -1;
    run.processor = childProcessorSeconds() - processorBefore;
    return run;
}

inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values[values.size() / 2];
}
