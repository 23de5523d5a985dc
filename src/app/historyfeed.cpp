#include "app/historyfeed.h"

#include "download/downloadchoices.h"
#include "shell/history.h"
#include "shell/mainmodel.h"

#include <QDateTime>

void feedHistory(History &history, MainModel &model)
{
    history.watch(model.conversionList, History::Conversion, [&model](int row) {
        const JobList &list = model.conversionList;
        HistoryEntry e;
        e.source = list.cell(row, 1);
        const Job &job = list.job(row);
        // The format the job ran with, which the row may no longer show.
        e.format = job.convertedWith.isEmpty() ? list.cell(row, 3) : job.convertedWith;
        if (list.mark(row) == RowMark::Done)
            e.output = job.written;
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
        e.format = !job.got.isEmpty() ? job.got : quality.isEmpty() ? downloadchoices::load().quality : quality;
        e.durationMs = job.started.isValid() ? job.started.msecsTo(QDateTime::currentDateTime()) : -1;
        return e;
    });
}
