#pragma once
// The download list's context menu: a row's own quality, sound only or
// picture, and a part of the video, beside the Preferences' choices. The
// choices are the core's (downloadchoices::chooseForRow).

class Dialogs;
class JobListView;
class MainModel;

void attachRowChoicesMenu(JobListView *view, MainModel &model, Dialogs &dialogs);

// The conversion list's context menu: a row's own part of the file, a size
// to fit in (today's video formats) and even loudness. The choices are the
// core's (conversionchoices::chooseForRow).
void attachConversionChoicesMenu(JobListView *view, MainModel &model, Dialogs &dialogs);
