#pragma once
// The queues' runs, told to the keeper of runs: when each begins (with what
// the desktop is told it waits for), is over, and is stopped by the user.
// The window and the terminal tie their queues to their keeper through this.

class ConversionQueue;
class DownloadQueue;
class MainModel;
class Runs;

void followRuns(Runs &runs, MainModel &model, ConversionQueue &conversions, DownloadQueue *downloads);

#include <QObject>

#include <functional>

class Notifier;

// A word on the desktop for each run that ends while the window is in the
// background (`windowActive` false): one a run, and a download run whose
// files were converted as they came told with its conversions, once.
void noticeRunEnds(QObject *context, Notifier &notifier, ConversionQueue *conversions, DownloadQueue *downloads,
                   const std::function<bool()> &windowActive);
