#pragma once
// The download list's context menu: a row's own quality, sound only or
// picture, and a part of the video, beside the Preferences' choices; for a
// row downloaded before, its earlier file opened, the row fetched again or
// passed over. The choices are the core's (downloadchoices::chooseForRow,
// earlier::again).

#include <functional>

#include <QList>

#include "shell/rowchoices.h"

class Dialogs;
class QString;
class JobList;
class JobListView;
class MainModel;

// A row's place in its queue, as the list's queue allows it to change
// (DownloadQueue, ConversionQueue): whether the row may move now, the move
// (false where refused), Start now, and the first place a row may have.
struct RowPlace
{
    std::function<bool(int row)> mayMove;
    std::function<bool(int from, int to)> move;
    std::function<void(int row)> startNow;
    std::function<int()> firstFree;
};

// The row menus' entries of a row's place, run on `row` of `list`: Start
// now, Move to top, Move up, Move down. False for another command.
bool runPlaceCommand(int command, const JobList &list, int row, const RowPlace &place);
// Whether such an entry can be chosen for `row` now.
bool placeCommandAllowed(int rule, const JobList &list, int row, bool running, const RowPlace &place);

// `open` opens a file (the earlier download of a row). While a run goes
// the menu offers only the row's place: its choices stay as they are.
// `follow` follows the row's address (a channel or list) with its choices.
void attachRowChoicesMenu(JobListView *view, MainModel &model, Dialogs &dialogs, std::function<void(const QString &)> open,
                          RowPlace place, std::function<void(const QString &, const RowChoices &)> follow = {});

// The conversion list's context menu: a row's own part of the file, a size
// to fit in (today's video formats) and even loudness. The choices are the
// core's (conversionchoices::chooseForRow).
// `join` joins the selected rows (Join..., while no run goes).
void attachConversionChoicesMenu(JobListView *view, MainModel &model, Dialogs &dialogs, RowPlace place,
                                 std::function<void(const QList<int> &rows)> join = {});
