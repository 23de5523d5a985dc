#pragma once
// Both queues of the main window over one model, as the program ties them,
// with download and conversion folders of the test's own and the real
// encoder program. Tests derive their fixtures from it.

#include "convert/avc.h"
#include "convert/conversionqueue.h"
#include "download/downloadqueue.h"
#include "shell/dialogs.h"
#include "shell/mainmodel.h"
#include "support/testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

struct QueuesFixture
{
    QTemporaryDir folders;
    MainModel model;
    ScriptedDialogs dialogs;
    RecordingLauncher launcher;
    AVC job;
    ConversionQueue conversion{model, dialogs, job, launcher};
    DownloadQueue queue{model, dialogs, conversion, launcher};

    QueuesFixture()
    {
        job.setProgramFolder(binFolder());
        QDir().mkpath(folders.filePath("dl"));
        QDir().mkpath(folders.filePath("conv"));
        model.setDownloadOutputFolder(folders.filePath("dl") + QLatin1Char('/'));
        model.setConvertOutputFolder(folders.filePath("conv") + QLatin1Char('/'));
        model.setText(PanelField::StatusText, QStringLiteral("Ready"));
        model.setConvertProgressMax(40);
        conversion.pickOutputFormat(QStringLiteral("MP3 Sound (MP3)"));
        model.switchMode(Mode::Download);
    }
    // Runs the next download tick while Stop is pressed (and answered Yes)
    // `afterMs` into it: how long the tick held the thread, and how often a
    // 20 ms timer fired meanwhile.
    struct StoppedTick
    {
        qint64 ms = 0;
        int turns = 0;
    };
    StoppedTick tickStoppedAfter(int afterMs)
    {
        StoppedTick result;
        QTimer painter;
        QObject::connect(&painter, &QTimer::timeout, [&result] { ++result.turns; });
        painter.start(20);
        QTimer::singleShot(afterMs, [this] {
            dialogs.answers.push_back(DialogAnswer::Yes);
            queue.pressDownloadStop();
        });
        QElapsedTimer clock;
        clock.start();
        queue.tick();
        result.ms = clock.elapsed();
        return result;
    }
    // The files of folder "dl" or "conv", hidden ones included.
    QStringList files(const char *folder) const
    {
        return QDir(folders.filePath(QString::fromLatin1(folder))).entryList(QDir::Files | QDir::Hidden);
    }
};
