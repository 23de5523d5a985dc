#pragma once
// The menus as data: one table of entries (menu, caption with its
// underlined letter, shortcut, command, when it can be chosen, whether it is
// checked) from which the window builds its menu bar and the two lists' row
// menus. The menus' entries of old keep their order and captions; what
// came later stands before each menu's final entries. A test walks the
// table against the menus and the menus' order of old.

#include <QList>
#include <QString>
#include <QStringList>

namespace menutable {

enum class Kind {
    Action,      // an entry that runs its command
    Separator,
    OptionPair,  // a submenu "Yes" / "No" of one of the three option pairs
    WhenRunsEnd, // the submenu of what happens when the runs end
    Choices,     // a row menu's submenu of values, one of which holds (checked)
};

// What an entry does; the window binds each to its handler.
enum class Command {
    None,
    RestoreOptions,
    Preferences,
    OutputFormats,
    YtDlpProgram,
    WatchClipboard,
    CheckForUpdates,
    Add,
    Delete,
    DeleteAll,
    PlayClip,
    Start,
    Download,
    AddToConvert,
    History,
    ImportAddresses,
    WatchFolder,
    Follow,
    Followed,
    BrowseYoutube,
    HowToUse,
    About,
    Feedback,
    // A download row's own choices.
    RowQuality,
    RowSoundOnly,
    RowLanguage,
    RowFindLanguages,
    RowChapters,
    RowPart,
    RowWholeVideo,
    // A download row known to be downloaded before.
    RowOpenEarlier,
    RowAgain,
    RowSkip,
    RowFollow,
    // A row's place in its queue (both lists).
    RowMoveUp,
    RowMoveDown,
    RowMoveToTop,
    RowStartNow,
    // A conversion row's own choices.
    FilePart,
    FileWhole,
    FileFit,
    FileAnySize,
    FileLoudness,
    FileReplace,
    FileJoin,
};

// When an entry can be chosen: always, or as the command states say.
// A row menu's entries: as the row's job and format allow.
enum class Enabled {
    Always, CanAdd, CanDelete, CanDeleteAll, CanStart, CanDownload, CanAddToConvert, InDownloadMode,
    RowHasPart,  // the row's job asks for a part
    RowHasSize,  // the row's job asks for a size to fit
    RowCanFit,   // the row's format can be fitted to a size
    RowEarlierFile,    // the row was downloaded before, to a file that is there
    RowEarlier,        // the row was downloaded before (or is passed over)
    RowEarlierWaiting, // the row was downloaded before and waits
    // A row's place: the only entries of a row menu open while a run goes.
    RowMayMoveUp,   // the row may go one place up
    RowMayMoveDown, // ... one place down
    RowMayMoveToTop, // ... to the first place it can have
    RowMayStartNow, // the row may start now (it waits, or failed and no run goes)
    RowsToJoin,     // two rows or more are selected and no run goes
};

struct Entry
{
    const char *menu;      // the menu's caption ("&Options"); a top-level entry's own caption
    Kind kind;
    const char *context;   // the translation context of the caption
    const char *caption;   // the source text, "&" before the underlined letter
    const char *name;      // the object name tests and the window look for
    Command command = Command::None;
    const char *shortcut = ""; // portable text ("Ctrl+O"), empty for none
    Enabled enabled = Enabled::Always;
    bool checkable = false;
    bool selfUpdateOnly = false; // left out of a distribution's edition
    int pair = -1;               // OptionPair: which one (0..2)
    const char *within = "";     // a row menu's entry inside the submenu of this name
};

// The row menus' names in the table.
inline constexpr const char *DownloadRowMenu = "row:download";
inline constexpr const char *ConversionRowMenu = "row:conversion";

// Every entry of the menu bar, menu by menu, in the order shown.
const QList<Entry> &entries();
// The entries of a row menu (DownloadRowMenu, ConversionRowMenu), in order.
QList<Entry> rowEntries(const char *menu);

} // namespace menutable
