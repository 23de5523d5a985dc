#pragma once
// The menu bar as data: one table of entries (menu, caption with its
// underlined letter, shortcut, command, when it can be chosen, whether it is
// checked) from which the window builds its menus. The Part's entries keep
// their order and captions; what later rounds added stands before each
// menu's final entries. A test walks the table against the menus and the
// Part's order.

#include <QList>
#include <QString>
#include <QStringList>

namespace menutable {

enum class Kind {
    Action,      // an entry that runs its command
    Separator,
    OptionPair,  // a submenu "Yes" / "No" of one of the three option pairs
    WhenRunsEnd, // the submenu of what happens when the runs end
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
    BrowseYoutube,
    HowToUse,
    About,
    Feedback,
};

// When an entry can be chosen: always, or as the command states say.
enum class Enabled { Always, CanAdd, CanDelete, CanDeleteAll, CanStart, CanDownload, CanAddToConvert, InDownloadMode };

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
};

// Every entry, menu by menu, in the order shown.
const QList<Entry> &entries();

} // namespace menutable
