#pragma once
// What a user chooses about downloads of today's pages: quality, sound only,
// subtitles, what is embedded, cookies, a speed limit, a proxy and the
// memory of what was fetched. Kept in the settings (section Datainfo), each
// with a default that is the behaviour without choices; checked field by
// field; turned into yt-dlp's own options, one value an argument, never
// through a shell.

#include "shell/rowchoices.h"

#include <QList>
#include <QString>
#include <QStringList>

class MainModel;

struct DownloadChoices
{
    QString quality = QStringLiteral("best"); // best, 2160, 1080, 720, 480, 360
    bool preferCompatible = true;             // H.264 + AAC in MP4 where the page offers it
    bool audioOnly = false;
    QString subtitles;            // languages ("en,de"), "all", or empty for none
    bool embedSubtitles = false;
    bool embedMetadata = false;
    bool embedThumbnail = false;
    bool embedChapters = false;
    QString cookiesFile;          // a cookies.txt of the user's
    QString cookiesBrowser;       // or a browser to read them from
    QString rateLimit;            // "2M", "500K", or empty
    QString proxy;                // "http://host:port", "socks5://host:port", or empty
    bool archive = false;         // remember what was fetched, and ask before fetching it again
    int fragments = DefaultFragments; // pieces of a fragmented (HLS/DASH) video fetched at once
    QString soundLanguage;        // a language code ("de"), or empty for the original sound
    bool allSoundTracks = false;  // every sound track in one file, each tagged with its language
    bool splitChapters = false;   // one file per chapter
    bool skipEarlier = true;      // a run passes over what History shows downloaded before

    static constexpr int DefaultFragments = 4;
    static constexpr int MostFragments = 16;

    bool operator==(const DownloadChoices &) const = default;
};

namespace downloadchoices {

QStringList qualities();  // best 2160 1080 720 480 360
QStringList browsers();   // the browsers yt-dlp reads cookies from

struct Problem
{
    QString field; // "subtitles", "cookiesFile", "cookiesBrowser", "rateLimit", "proxy", "section", "quality",
                   // "fragments", "soundLanguage"
    QString message;
};
QList<Problem> check(const DownloadChoices &choices);
// What of `fields` may be stored while some of them are wrong: each field
// with a problem keeps its value from `stored`, or none where even that
// would clash with the rest.
DownloadChoices storable(const DownloadChoices &fields, const DownloadChoices &stored);
// A part "START-END": each [H:]MM:SS or seconds, START before END.
QString checkSection(const QString &section);
// How long a valid part lasts, in seconds; 0 for none or one that is not valid.
double sectionSeconds(const QString &section);

// The stored choices; missing or unreadable values are the defaults.
DownloadChoices load();
// Stores them at once; false when they could not be stored.
bool store(const DownloadChoices &choices);

// The proxy to use, empty when none is set or it cannot be used. It never
// stands among the arguments: a password in it would be readable by every
// user of the machine; the download hands it over in a private file.
QString proxyOf(const DownloadChoices &choices);
// Whether the sound alone is asked for: the row's own choice, else the
// Preferences'.
bool soundOnly(const DownloadChoices &choices, const RowChoices &row);
// The sound language asked for: "all", a language code, or empty for the
// original; the row's own choice, else the Preferences'.
QString soundLanguage(const DownloadChoices &choices, const RowChoices &row);
// Whether one file per chapter is asked for: the row's, else the Preferences'.
bool splitChapters(const DownloadChoices &choices, const RowChoices &row);
// Whether `code` names a language as sites tag their sound ("de", "pt-BR").
bool validLanguage(const QString &code);
// A language's name as the menus show it: in its own language ("Deutsch",
// "English", "Français"), the code where none is known.
QString languageName(const QString &code);
// yt-dlp's options for these choices and a row's own, the proxy apart. Only
// checked values are used; a value that fails its check is left out.
QStringList arguments(const DownloadChoices &choices, const RowChoices &row, const QString &archiveFile);

// The file of what was fetched (in the data folder), one address a line.
QString archivePath();
bool inArchive(const QString &address);
void remember(const QString &address);
bool clearArchive();
int archiveCount();

// The row's choices as the row shows them ("at most 720, sound only, 0:10-0:20").
QString describe(const RowChoices &row);
// Gives the download row of `address` its own choices (kept by address in
// the model) and shows them in the row's tip while it waits.
// The folder the download of `address` goes to: its own (a followed
// address's) or the download folder; ends with the separator.
QString folderOf(const MainModel &model, const QString &address);
QString folderOf(const MainModel &model, const RowChoices &row);
void chooseForRow(MainModel &model, const QString &address, const RowChoices &choices);

} // namespace downloadchoices
