/*
 * Feeds files reported by a FolderWatch into the model's conversion list and keeps the queue
 * running on them until a signal or the loss of the folder ends the wait. Callbacks on the
 * caller's thread do the work inside a local event loop. Signals and a lost folder share one stop
 * flag, which a timer polls to leave that loop.
 */
#include "app/watchrun.h"

#include "convert/conversionchoices.h"
#include "convert/conversionqueue.h"
#include "convert/folderwatch.h"
#include "convert/watchedfolders.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <csignal>

namespace watchrun {

namespace {

// Of a type a signal handler may write; the handler does nothing else, as most Qt calls are not
// allowed there.
volatile std::sig_atomic_t g_stop = 0;

void noteStop(int)
{
    g_stop = 1;
}

} // namespace

int run(MainModel &model, ConversionQueue &queue, const QString &folder, bool existingToo,
        const std::function<void(const QString &)> &say)
{
    FolderWatch watch(folder, existingToo);
    if (!watch.valid()) {
        say(QCoreApplication::translate("main", "vornik: %1: not a folder that can be watched.").arg(QDir::toNativeSeparators(folder)));
        return 2;
    }
    // A non-empty text is the reason to refuse; both refusals return 2 before any signal handler
    // is replaced.
    if (const QString why = WatchedFolders::intoItself(watch.folder(), model.convertOutputFolder()); !why.isEmpty()) {
        say(QStringLiteral("vornik: ") + why);
        return 2;
    }
    JobList &rows = model.conversionList;
    int failed = 0;
    // A file that failed was said in its run's message; it is not tried
    // again at the next run.
    QObject::connect(&queue, &ConversionQueue::runEnded, &watch, [&rows, &failed] {
        // Backwards, since removing a row shifts those after it: with rows 1 and 2 failed,
        // removing 2 first leaves 1 in place.
        for (int i = rows.rowCount() - 1; i >= 0; --i)
            if (rows.mark(i) == RowMark::Failed) {
                ++failed;
                rows.removeAt(i);
            }
    });
    QObject::connect(&watch, &FolderWatch::ready, &watch, [&](const QString &path, const QString &under) {
        listops::AddFile(model, path);
        if (!under.isEmpty()) {
            ConversionChoices own;
            own.subfolder = under;
            conversionchoices::chooseForRow(model, path, own);
        }
        // Added during a run, the run takes it; else a run starts for it.
        if (!queue.isRunning())
            queue.pressStartStop();
    });
    bool lost = false;
    QObject::connect(&watch, &FolderWatch::lost, &watch, [&](const QString &why) {
        say(QStringLiteral("vornik: ") + why);
        lost = true;
        g_stop = 1;
    });
    say(QCoreApplication::translate("main", "vornik: watching %1 (Ctrl+C ends).").arg(QDir::toNativeSeparators(watch.folder())));
    // Cleared before start(), so that a loss reported from there on is not wiped out and ends the
    // loop at a poll.
    g_stop = 0;
    const auto previous = std::signal(SIGINT, noteStop);
    const auto previousTerm = std::signal(SIGTERM, noteStop);
    watch.start();
    QEventLoop loop;
    QTimer poll;
    // Setting the flag does not wake the loop, so a stop is noticed within about 100 ms.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&loop] {
        if (g_stop)
            loop.quit();
    });
    poll.start(100);
    loop.exec();
    // From here a second Ctrl+C meets the earlier handler again, even during the cleanup below.
    std::signal(SIGINT, previous);
    std::signal(SIGTERM, previousTerm);
    watch.stop();
    // A conversion under way ends, and leaves no half-written file.
    if (queue.isRunning()) {
        const QStringList unfinished = queue.unfinishedFiles();
        queue.abandon();
        for (const QString &file : unfinished)
            QFile::remove(file);
    }
    say(QCoreApplication::translate("main", "vornik: watching ended."));
    // Groups as (failed > 0 || lost): a lost folder gives 1 even with no failed file.
    return failed > 0 || lost ? 1 : 0;
}

} // namespace watchrun
