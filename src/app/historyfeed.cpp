#include "app/historyfeed.h"

#include "convert/conversionqueue.h"
#include "download/downloadchoices.h"
#include "download/downloadqueue.h"
#include "shell/history.h"
#include "shell/mainmodel.h"

#include <QDateTime>

void feedHistory(History &history, MainModel &model, const ConversionQueue *conversions, const DownloadQueue *downloads)
{
    history.watch(model.conversionList, History::Conversion, [&model, conversions](int row) {
        const JobList &list = model.conversionList;
        HistoryEntry e;
        e.source = list.cell(row, 1);
        const ConversionQueue::JobRecord record = conversions ? conversions->recordOf(list.id(row)) : ConversionQueue::JobRecord();
        // The format the job ran with, which the row may no longer show.
        e.format = record.format.isEmpty() ? list.cell(row, 3) : record.format;
        if (list.mark(row) == RowMark::Done)
            e.output = record.destination;
        e.durationMs = record.started.isValid() ? record.started.msecsTo(QDateTime::currentDateTime()) : -1;
        return e;
    });
    history.watch(model.downloadList, History::Download, [&model, downloads](int row) {
        const JobList &list = model.downloadList;
        HistoryEntry e;
        e.source = list.cell(row, 0);
        if (list.mark(row) == RowMark::Done)
            e.output = list.cell(row, 2);
        // What was got ("720p", "sound only", a part), else what was asked.
        const QString got = model.downloadGot.value(e.source);
        const QString quality = model.rowChoices.value(e.source).quality;
        e.format = !got.isEmpty() ? got : quality.isEmpty() ? downloadchoices::load().quality : quality;
        const QDateTime started = downloads ? downloads->startedAt(e.source) : QDateTime();
        e.durationMs = started.isValid() ? started.msecsTo(QDateTime::currentDateTime()) : -1;
        return e;
    });
}
