#pragma once
// The download list's context menu: a row's own quality, sound only or
// picture, and a part of the video, beside the Preferences' choices; for a
// row downloaded before, its earlier file opened, the row fetched again or
// passed over. The choices are the core's (downloadchoices::chooseForRow,
// earlier::again).

#include <functional>

class Dialogs;
class QString;
class JobListView;
class MainModel;

// `open` opens a file (the earlier download of a row).
void attachRowChoicesMenu(JobListView *view, MainModel &model, Dialogs &dialogs, std::function<void(const QString &)> open);

// The conversion list's context menu: a row's own part of the file, a size
// to fit in (today's video formats) and even loudness. The choices are the
// core's (conversionchoices::chooseForRow).
void attachConversionChoicesMenu(JobListView *view, MainModel &model, Dialogs &dialogs);
