#pragma once
// The queues' runs, told to the keeper of runs: when each begins (with what
// the desktop is told it waits for), is over, and is stopped by the user.
// The window and the terminal tie their queues to their keeper through this.

class ConversionQueue;
class DownloadQueue;
class MainModel;
class Runs;

void followRuns(Runs &runs, MainModel &model, ConversionQueue &conversions, DownloadQueue *downloads);
