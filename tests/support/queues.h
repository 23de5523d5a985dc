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
#include <QTemporaryDir>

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
    // The files of folder "dl" or "conv", hidden ones included.
    QStringList files(const char *folder) const
    {
        return QDir(folders.filePath(QString::fromLatin1(folder))).entryList(QDir::Files | QDir::Hidden);
    }
};
