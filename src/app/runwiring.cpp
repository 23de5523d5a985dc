/*
 * Connects the queues' signals to the keeper of runs and to the notifier, and keeps no state of
 * its own. Each connection ends with its context object (`runs` or `context`), so what the lambdas
 * hold by reference or pointer must live at least as long.
 */
#include "app/runwiring.h"

#include "convert/conversionqueue.h"
#include "download/downloadqueue.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"
#include "shell/notifier.h"
#include "shell/runs.h"

#include <QCoreApplication>

void followRuns(Runs &runs, MainModel &model, ConversionQueue &conversions, DownloadQueue *downloads)
{
    QObject::connect(&conversions, &ConversionQueue::runBegan, &runs, [&runs, &model] {
        // The rows are counted when the run begins, not when the connection is made.
        runs.began(Runs::Kind::Conversion, listops::RunReason(false, model.conversionList.rowCount()));
    });
    QObject::connect(&conversions, &ConversionQueue::runOver, &runs, [&runs](int done, int failed) {
        runs.ended(Runs::Kind::Conversion, done, failed);
    });
    QObject::connect(&conversions, &ConversionQueue::stopConfirmed, &runs, &Runs::stopConfirmed);
    // Without a download queue only conversions are followed.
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

void noticeRunEnds(QObject *context, Notifier &notifier, ConversionQueue *conversions, DownloadQueue *downloads,
                   const std::function<bool()> &windowActive)
{
    // `windowActive` is copied and asked at each run's end; an empty one counts as a window in the
    // background.
    const auto notice = [&notifier, windowActive](const char *what, int done, int failed) {
        if (!Notifier::enabled() || (windowActive && windowActive()))
            return;
        notifier.notify(QCoreApplication::translate("Form1", what), Notifier::bodyOf(done, failed));
    };
    if (conversions)
        QObject::connect(conversions, &ConversionQueue::runEnded, context, [conversions, notice](int done, int failed) {
            // Only the failures are added up: 5 converted, 1 failed, after 2 failed downloads,
            // gives 5 done and 3 failed. Adding the downloads done would count a converted file
            // twice.
            if (const auto downloaded = conversions->downloadEndOfLastRun())
                notice(QT_TRANSLATE_NOOP("Form1", "Vornik: downloads and conversions finished"), done, failed + downloaded->failed);
            else
                notice(QT_TRANSLATE_NOOP("Form1", "Vornik: conversion finished"), done, failed);
        });
    if (downloads)
        QObject::connect(downloads, &DownloadQueue::runEnded, context, [conversions, notice](int done, int failed) {
            // Silent only while a running conversion has taken the downloads, as its own end then
            // tells of both.
            if (!(conversions && conversions->isRunning() && conversions->tookDownloads()))
                notice(QT_TRANSLATE_NOOP("Form1", "Vornik: downloads finished"), done, failed);
        });
}
