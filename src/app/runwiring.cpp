#include "app/runwiring.h"

#include "convert/conversionqueue.h"
#include "download/downloadqueue.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"
#include "shell/runs.h"

void followRuns(Runs &runs, MainModel &model, ConversionQueue &conversions, DownloadQueue *downloads)
{
    QObject::connect(&conversions, &ConversionQueue::runBegan, &runs, [&runs, &model] {
        runs.began(Runs::Kind::Conversion, listops::RunReason(false, model.conversionList.rowCount()));
    });
    QObject::connect(&conversions, &ConversionQueue::runOver, &runs, [&runs](int done, int failed) {
        runs.ended(Runs::Kind::Conversion, done, failed);
    });
    QObject::connect(&conversions, &ConversionQueue::stopConfirmed, &runs, &Runs::stopConfirmed);
    if (!downloads)
        return;
    QObject::connect(downloads, &DownloadQueue::runBegan, &runs, [&runs, &model] {
        runs.began(Runs::Kind::Download, listops::RunReason(true, model.downloadList.rowCount()));
    });
    QObject::connect(downloads, &DownloadQueue::runOver, &runs, [&runs](int done, int failed) {
        runs.ended(Runs::Kind::Download, done, failed);
    });
    QObject::connect(downloads, &DownloadQueue::stopConfirmed, &runs, &Runs::stopConfirmed);
}
