#pragma once
// What the program keeps across starts, opened at start-up: the kept lists
// (the rows as they were left, also after a crash) and History, which
// records each row of both lists when it ends, as its job tells it: the
// source, the file written, the format or quality it ran with (or got), and
// how long it took. "Try again" puts a source of History back in its list.

#include <QString>

#include <memory>

class ConversionQueue;
class Dialogs;
class DownloadQueue;
class History;
class ListStore;
class MainModel;

void feedHistory(History &history, MainModel &model);
// History, loaded and fed; a problem reading it is said.
std::unique_ptr<History> openHistory(MainModel &model, Dialogs &dialogs);
// The kept lists, restored and kept as the queues work; a problem is said.
std::unique_ptr<ListStore> openLists(MainModel &model, ConversionQueue *conversions, DownloadQueue *downloads, Dialogs &dialogs);
// The source back in its list, waiting, and its list shown.
void againFromHistory(MainModel &model, Dialogs &dialogs, const QString &kind, const QString &source);
