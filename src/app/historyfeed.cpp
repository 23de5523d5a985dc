/*
 * Ties the model's two job lists to what is kept between starts. openHistory and openLists each
 * build their store inside guarded, carry a problem text out of it, show that text afterwards and
 * hand the store to the caller. The callbacks registered on the way hold a reference to the model
 * and plain pointers to the queues, so these must live for as long as a store may call back.
 * againFromHistory goes the other way and turns a recorded source into a row again.
 */
#include "app/historyfeed.h"

#include "convert/conversionchoices.h"
#include "convert/conversionqueue.h"
#include "download/downloadchoices.h"
#include "download/downloadqueue.h"
#include "shell/dialogs.h"
#include "shell/guarded.h"
#include "shell/history.h"
#include "shell/listops.h"
#include "shell/liststore.h"
#include "shell/mainmodel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

void feedHistory(History &history, MainModel &model)
{
    // The entry is built from the row as it stands when the callback runs, so the row's cells,
    // mark and job must still be in place then. The source is in column 1 here, but in column 0 of
    // the download list.
    history.watch(model.conversionList, History::Conversion, [&model](int row) {
        const JobList &list = model.conversionList;
        HistoryEntry e;
        e.source = list.cell(row, 1);
        const Job &job = list.job(row);
        // The format the job ran with, which the row may no longer show.
        e.format = job.convertedWith.isEmpty() ? list.cell(row, 3) : job.convertedWith;
        // Extra words follow the format after a semicolon: "MP4" with the words "small" becomes
        // "MP4; small".
        if (const QString words = job.convertedWords(); !words.isEmpty())
            e.format += QStringLiteral("; ") + words;
        // A row that ended in any other way leaves the output empty.
        if (list.mark(row) == RowMark::Done)
            e.output = job.written;
        // -1 stands for a job without a start time, which keeps it apart from a run of 0 ms. A
        // start at 10:00:00 and an end at 10:01:30 give 90000.
        e.durationMs = job.started.isValid() ? job.started.msecsTo(QDateTime::currentDateTime()) : -1;
        return e;
    });
    history.watch(model.downloadList, History::Download, [&model](int row) {
        const JobList &list = model.downloadList;
        HistoryEntry e;
        e.source = list.cell(row, 0);
        if (list.mark(row) == RowMark::Done)
            e.output = list.cell(row, 2);
        // What was got ("720p", "sound only", a part), else what was asked.
        const Job &job = list.job(row);
        const QString &quality = job.download.quality;
        // The first that is not empty wins: what was got, the row's own quality, then the general
        // quality as loaded at this moment.
        e.format = !job.got.isEmpty() ? job.got : quality.isEmpty() ? downloadchoices::load().quality : quality;
        e.durationMs = job.started.isValid() ? job.started.msecsTo(QDateTime::currentDateTime()) : -1;
        return e;
    });
}

std::unique_ptr<History> openHistory(MainModel &model, Dialogs &dialogs)
{
    std::unique_ptr<History> history;
    QString problem;
    guarded([&] {
        history = std::make_unique<History>();
        problem = history->load();
        feedHistory(*history, model);
    });
    if (!problem.isEmpty())
        dialogs.message(problem, MainModel::Title, DialogButtons::Ok, DialogIcon::Exclamation);
    return history;
}

namespace {
// Touches only waiting rows that carry choices of their own. A row with the interrupted note keeps
// it, because that note does not come from choices.
void noteOwnChoicesAgain(MainModel &model)
{
    const JobList &downloads = model.downloadList;
    for (int i = 0; i < downloads.rowCount(); ++i)
        if (downloads.mark(i) == RowMark::Waiting && downloads.note(i) != ListStore::InterruptedNote
            && !(downloads.job(i).download == RowChoices()))
            downloadchoices::chooseForRow(model, downloads.cell(i, 0), downloads.job(i).download);
    const JobList &conversions = model.conversionList;
    for (int i = 0; i < conversions.rowCount(); ++i)
        if (conversions.mark(i) == RowMark::Waiting && conversions.note(i) != ListStore::InterruptedNote
            && !conversions.job(i).convert.isEmpty())
            conversionchoices::chooseForRow(model, conversions.cell(i, 1), conversions.job(i).convert);
}
} // namespace

std::unique_ptr<ListStore> openLists(MainModel &model, ConversionQueue *conversions, DownloadQueue *downloads, Dialogs &dialogs)
{
    std::unique_ptr<ListStore> lists;
    QString problem;
    guarded([&] {
        lists = std::make_unique<ListStore>(model);
        // Either queue may be null; its callbacks then answer with an empty set or list.
        lists->convertingRows = [conversions] { return conversions ? conversions->rowsConverting() : QSet<quint64>(); };
        lists->downloadingAddresses = [downloads] { return downloads ? downloads->addressesDownloading() : QSet<QString>(); };
        lists->unfinishedFiles = [conversions] { return conversions ? conversions->unfinishedFiles() : QStringList(); };
        problem = lists->restore();
        // A waiting row's note made from its own choices is said again in
        // the words of now.
        if (lists->notesInOtherLanguage())
            noteOwnChoicesAgain(model);
        // Connected after restore, so a starting job reaches the store only once the kept rows are
        // back.
        if (conversions)
            QObject::connect(conversions, &ConversionQueue::jobStarted, lists.get(), &ListStore::changed);
    });
    if (!problem.isEmpty())
        dialogs.message(problem, MainModel::Title, DialogButtons::Ok, DialogIcon::Exclamation);
    return lists;
}

// An address goes back unchecked, but a conversion source must still be a file: for a deleted one,
// or a path that is now a folder, only the message appears and the lists and the mode stay as they
// are.
void againFromHistory(MainModel &model, Dialogs &dialogs, const QString &kind, const QString &source)
{
    if (kind == History::Download) {
        listops::AppendDownloadRow(model, source);
        model.switchMode(Mode::Download);
    } else if (QFileInfo(source).isFile()) {
        listops::AddFile(model, source);
        model.switchMode(Mode::Conversion);
    } else {
        dialogs.message(QCoreApplication::translate("Form1", "%1 is not there any more.").arg(QDir::toNativeSeparators(source)),
                        MainModel::Title, DialogButtons::Ok, DialogIcon::Exclamation);
    }
}
