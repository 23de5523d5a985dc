#pragma once
// The list operations of the main window: adding files and addresses,
// the Add operation, deleting rows and showing the selected conversion row.

#include "shell/job.h"
#include "shell/outputnames.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class Dialogs;
class JobList;
class MainModel;

namespace listops {

inline const QString OpenFileFilter = QStringLiteral(
    "All Supported Media Files |*.mp3;*.avi;*.mpg;*.mpeg;*.vob;*.mov;*.wmv;*.wma;*.wav;*.rm;*.flv;*.3gp;*.3g2;"
    "*.m4a;*.dat;*.fla;*.swf;*.m1v;*.m2v;*.ram;*.qt;*.ogm;*.ogg;*.mpv;*.mp2;*.mp1;*.m2p;*.mp4;*.mpa;*.aac;*.divx;"
    "*.dv;*.aif;*.aiff;*.asf;*.ac3|Flash Files (*.flv)|*.flv|AVI Files (*.avi)|*.avi|MPEG Files (*.mpeg)|*.mpeg|"
    "VCD Files (*.dat)|*.dat|Windows Media Files (*.asf *.wmv)|*.asf;*.wmv|QuickTime Files (*.mov *.qt)|*.mov;*.qt|"
    "MP4/3GP Files (*.mp4 *.3gp)|*.mp4;*.3gp|MP3 Files (*.mp3)|*.mp3|WAV Files (*.wav)|*.wav|All Files (*.*)|*.*|");

// A time as the user gives it, in seconds or as [H:]MM:SS ("90", "1:30",
// "0:01:30.5"); `ok` false for anything else.
double TimeSeconds(const QString &time, bool *ok);
// A size as the user gives it ("25M", "8MB", "1.5G", "700K", or bytes;
// 1 MB = 1,000,000 bytes), -1 for anything else.
qint64 SizeInBytes(const QString &text);
// Seconds as the encoder takes them ("90", "12.5").
QString SecondsText(double seconds);

// Appends the pending item as a conversion row, after removing every row
// of the same file (Input Path equal to pendingLink), with `job` as its job
// (a new one, with the Preferences' choices, unless given).
void Add(MainModel &model, const Job &job = {});
// Asks for files (one or several) and adds each (conversion mode).
void AddFiles(MainModel &model, Dialogs &dialogs);
// Adds the file at `path` as Add Files adds a chosen one.
void AddFile(MainModel &model, const QString &path);
// The extensions (lower case, no dot) of "All Supported Media Files".
const QStringList &MediaExtensions();
// Whether `extension` (no dot, any letter case) is one of a media file of
// today (mp4, m4a, webm, mkv, mov, flv, mp3, ogg, opus, wav, flac, 3gp, ts,
// aac, avi, ...): what a file from outside may be named, and what Play opens.
bool IsMediaExtension(const QString &extension);
// Whether the file at `path` is named as a media file: one of today's or
// of "All Supported Media Files".
bool IsMediaFile(const QString &path);
// Orders names as people read them: numbers by value, letters without
// regard to case. Negative, zero or positive as a sorts before, with or after b.
int NameOrder(const QString &a, const QString &b);
// Adds dropped files and folders to the conversion list: a file as Add
// Files adds a chosen one, a folder every media file in it and in its
// subfolders, in name order. Returns how many rows were added.
int AddDropped(MainModel &model, const QStringList &paths);
// As AddDropped; with `keepLayout` each file of a folder keeps its folder
// under that folder ("Album 1/") for the output folder.
int AddDropped(MainModel &model, const QStringList &paths, bool keepLayout);
// Adds `paths` (files) as AddFile adds each in turn, in one change of the
// list. Returns how many were added. `subfolders`: the folder under the
// output folder that a file's job keeps ("Album 1/").
int AddFilesAtOnce(MainModel &model, const QStringList &paths, const QHash<QString, QString> &subfolders = {});
// Asks for an address (or several, one a line) and appends it (download mode).
void AddUrl(MainModel &model, Dialogs &dialogs);
// Appends every address of a pasted text, one a line, as Add URL would.
void PasteAddresses(MainModel &model, const QString &text);
// Appends an address to the download list, after removing every row that
// holds the same address.
void AppendDownloadRow(MainModel &model, const QString &address);
// The same for many addresses at once (an import): one pass over the list.
void AppendDownloadRows(MainModel &model, const QStringList &addresses);
// "Add Files" / "Add URL" by mode.
void AddCommand(MainModel &model, Dialogs &dialogs);
// Deletes the selected row of the current mode's list, after asking.
void DeleteOne(MainModel &model, Dialogs &dialogs);
// Deletes every row of the current mode's list, after asking.
void DeleteAll(MainModel &model, Dialogs &dialogs);
// Selects conversion row `index` (0-based, -1 for none) and shows it in the
// conversion panel.
void SelectConversionRow(MainModel &model, int index);

// The question under "When the output file exists: Ask" about `path`:
// "Keep both (free name)", "Replace" or "Skip", and "Do this for all";
// meanwhile the panel and the status line say that the run waits.
NameBook::Answer AskAboutExisting(MainModel &model, Dialogs &dialogs, const QString &path);
// Why a job was not done where the user, asked, chose to skip it: the file
// `name` exists already.
QString SkippedReason(const QString &name);

// Whether a failure's text says that the site could not be reached (no
// name, no connection, a time-out, a proxy that refused); the advice then.
bool IsNetworkTrouble(const QString &text);
QString NetworkAdvice();

// The files a run wrote, one a line, for its end message: "Written:" and
// each path, with its note where it has one (a free name taken, a file
// replaced); empty where nothing was written.
QString WrittenLines(const QStringList &files, const QStringList &notes);

// The reason a row failed as lists, the panel, History and messages show
// it: the last line of its note (the plain sentence), without the encoder's
// name before it.
QString ShownReason(const QString &note);

// The end-of-run text when rows failed: "2 of 3 files could not be
// converted. The others were saved to (folder)"; the second sentence only
// where some rows succeeded.
QString FailureSummary(int failed, int total, const QString &what, const QString &folder);
// Why nothing can be written into `folder` ("read-only", "not found", "no
// space left on its disk", ...); empty when a file can be written there.
QString FolderUnwritable(const QString &folder);
// Whether `folder` (as typed, with or without its separator) is there to
// write into: a missing one is offered for creation ("Create folder ...?"),
// one that cannot be written is said once with its cause. False when it is
// not ready, so nothing is to start.
bool OutputFolderReady(const QString &folder, Dialogs &dialogs);
// The first 20 of `lines`, then "and N more" for the rest, one a line.
QString AtMostTwenty(const QStringList &lines);
// Whether `text` is one address of the web (http or https, with a host, no
// blanks).
bool IsAddress(const QString &text);
// The addresses of a text file, one a line; blank lines and lines starting
// with "#" are skipped, other lines that are not addresses are named
// ("3: www example").
struct AddressList
{
    QStringList addresses;
    QStringList notAddresses;
};
AddressList ReadAddresses(const QString &text);
// The address in copied text that yt-dlp or the 2008 page step can take:
// one address alone (blanks around it aside) of the video site, of a
// well-known video host, or of a media file or stream; empty otherwise.
QString VideoAddress(const QString &text);
// Why the desktop is asked to stay awake: "Converting 3 files",
// "Downloading 1 video".
QString RunReason(bool downloading, int count);
// The failed rows of `list`, one a line, "TITLE: REASON" (the last line of
// the reason), the first 20, then "and N more". `titleOf` names a row;
// `counts`, where given, says which rows are the run's.
QString FailureLines(const JobList &list, const std::function<QString(int)> &titleOf, const std::function<bool(int)> &counts = {});

} // namespace listops
