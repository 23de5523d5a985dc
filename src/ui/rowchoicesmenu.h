#pragma once
// The download list's context menu: a row's own quality, sound only or
// picture, and a part of the video, beside the Preferences' choices. The
// choices are the core's (downloadchoices::chooseForRow).

class Dialogs;
class JobListView;
class MainModel;

void attachRowChoicesMenu(JobListView *view, MainModel &model, Dialogs &dialogs);
