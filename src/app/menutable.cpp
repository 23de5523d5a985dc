/*
 * Holds the entries of the menu bar and of the two list-row menus as one constant table, and hands
 * them out in two ways. An entry's first field says which menu it belongs to, and a prefix in that
 * field separates row menus from the bar. entries() filters the bar's part once and keeps it,
 * while rowEntries() picks one menu's part anew on each call. Both keep the table's order, so
 * moving a line in the table moves the entry in what callers receive. Nothing here builds a menu
 * or runs a command; the entries are plain data.
 */
#include "app/menutable.h"

#include <QByteArray>
#include <QtGlobal>

namespace menutable {

namespace {
// The menus' captions, translated in the window's context.
[[maybe_unused]] const char *const MenuCaptions[] = {QT_TRANSLATE_NOOP("MainWindow", "&Options"),
                                                     QT_TRANSLATE_NOOP("MainWindow", "&Actions"),
                                                     QT_TRANSLATE_NOOP("MainWindow", "&Help")};
} // namespace

namespace {

// Each line starts with its menu, kind, translation context, caption, name and command; shortcut,
// enabling rule and the rest follow. Fields left off at the end take the defaults of Entry, so a
// line that needs a late field has to spell out those before it: the "soundLanguageMenu" at the
// end of two lines is why they also carry Always, false, false, -1. Option pairs have neither name
// nor command and are told apart by their numbers 0, 1 and 2.
const QList<Entry> &table()
{
    // Built on the first call and constant afterwards. QT_TRANSLATE_NOOP only marks a caption for
    // the translation tools and yields the plain text, so the context has to stand a second time
    // as a field for the later lookup. The two must be equal: with "MainWindow" in the field and
    // "AwayMenus" in the macro, the lookup would find nothing and the caption would stay in
    // English. Captions may repeat across menus, as "Move up" does with one command under two
    // names, but a name that is not empty occurs once in the table.
    static const QList<Entry> all = {
        // Options: the three option pairs, Restore options; what came later;
        // the separator and "Check For New Updates" last, as of old.
        {"&Options", Kind::OptionPair, "MainWindow", QT_TRANSLATE_NOOP("MainWindow", "&Automatically convert videos after successfully downloaded"),
         "", Command::None, "", Enabled::Always, false, false, 0},
        {"&Options", Kind::OptionPair, "MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Show msgbox after successfully extracted/downloaded videos"),
         "", Command::None, "", Enabled::Always, false, false, 1},
        {"&Options", Kind::OptionPair, "MainWindow",
         QT_TRANSLATE_NOOP("MainWindow", "Browse output path after successfully extracted/downloaded videos"), "", Command::None, "",
         Enabled::Always, false, false, 2},
        {"&Options", Kind::Action, "MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Restore options"), "restoreOptions",
         Command::RestoreOptions},
        {"&Options", Kind::Action, "MainWindow", QT_TRANSLATE_NOOP("MainWindow", "&Preferences..."), "preferences", Command::Preferences,
         "Ctrl+,", Enabled::Always},
        {"&Options", Kind::Action, "MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Output &formats..."), "outputFormats",
         Command::OutputFormats, "", Enabled::Always},
        {"&Options", Kind::Action, "MainWindow", QT_TRANSLATE_NOOP("MainWindow", "yt-dlp program..."), "ytdlpProgram",
         Command::YtDlpProgram, "", Enabled::Always},
        {"&Options", Kind::Action, "AwayMenus", QT_TRANSLATE_NOOP("AwayMenus", "Watch the clipboard for video addresses"),
         "watchClipboard", Command::WatchClipboard, "", Enabled::Always, true},
        {"&Options", Kind::Separator, "", "", "", Command::None, "", Enabled::Always, false, true},
        {"&Options", Kind::Action, "MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Check For New Updates"), "CheckForNewUpdates",
         Command::CheckForUpdates, "", Enabled::Always, false, true},

        // Actions: the entries of old; History, import and what happens when
        // the runs end; the separator and "Browse Youtube" last.
        {"&Actions", Kind::Action, "MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Add Files"), "menuAdd", Command::Add, "Ctrl+O",
         Enabled::CanAdd},
        {"&Actions", Kind::Action, "MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Delete Files"), "menuDelete", Command::Delete, "Del",
         Enabled::CanDelete},
        {"&Actions", Kind::Action, "MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Delete All Files"), "menuDeleteAll",
         Command::DeleteAll, "", Enabled::CanDeleteAll},
        {"&Actions", Kind::Action, "MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Play Clip"), "menuPlayClip", Command::PlayClip},
        {"&Actions", Kind::Action, "MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Start"), "menuStart", Command::Start, "",
         Enabled::CanStart},
        {"&Actions", Kind::Action, "MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Download"), "menuDownload", Command::Download, "",
         Enabled::CanDownload},
        {"&Actions", Kind::Action, "MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Add to Convert"), "menuAddToConvert",
         Command::AddToConvert, "", Enabled::CanAddToConvert},
        {"&Actions", Kind::Action, "MainWindow", QT_TRANSLATE_NOOP("MainWindow", "&History..."), "history", Command::History, "Ctrl+H"},
        {"&Actions", Kind::Action, "AwayMenus", QT_TRANSLATE_NOOP("AwayMenus", "&Import addresses..."), "importAddresses",
         Command::ImportAddresses, "", Enabled::InDownloadMode},
        {"&Actions", Kind::WhenRunsEnd, "AwayMenus", QT_TRANSLATE_NOOP("AwayMenus", "When the runs end"), "whenRunsEnd", Command::None,
         "", Enabled::Always},
        {"&Actions", Kind::Action, "WatchedFolders", QT_TRANSLATE_NOOP("WatchedFolders", "&Watch a folder..."), "watchFolder",
         Command::WatchFolder, "", Enabled::Always},
        {"&Actions", Kind::Action, "FollowedWindow", QT_TRANSLATE_NOOP("FollowedWindow", "&Follow..."), "followAddress",
         Command::Follow, "", Enabled::Always},
        {"&Actions", Kind::Action, "FollowedWindow", QT_TRANSLATE_NOOP("FollowedWindow", "Follow&ed..."), "followedWindow",
         Command::Followed, "", Enabled::Always},
        {"&Actions", Kind::Separator, "", "", ""},
        {"&Actions", Kind::Action, "MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Browse Youtube"), "menuBrowseYoutube",
         Command::BrowseYoutube},

        {"&Help", Kind::Action, "MainWindow", QT_TRANSLATE_NOOP("MainWindow", "How To Use"), "menuHowToUse", Command::HowToUse, "F1"},
        {"&Help", Kind::Action, "MainWindow", QT_TRANSLATE_NOOP("MainWindow", "About"), "menuAbout", Command::About},
        {"Feedback", Kind::Action, "MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Feedback"), "menuFeedback", Command::Feedback},

        // A download row's menu: its own choices beside the Preferences';
        // last, where it stands in the queue.
        {DownloadRowMenu, Kind::Choices, "RowChoicesMenu", QT_TRANSLATE_NOOP("RowChoicesMenu", "Quality"), "rowQualityMenu",
         Command::RowQuality},
        {DownloadRowMenu, Kind::Choices, "RowChoicesMenu", QT_TRANSLATE_NOOP("RowChoicesMenu", "Sound only"), "rowSoundOnlyMenu",
         Command::RowSoundOnly},
        {DownloadRowMenu, Kind::Choices, "RowChoicesMenu", QT_TRANSLATE_NOOP("RowChoicesMenu", "Sound language"), "soundLanguageMenu",
         Command::RowLanguage},
        {DownloadRowMenu, Kind::Separator, "", "", "", Command::None, "", Enabled::Always, false, false, -1, "soundLanguageMenu"},
        {DownloadRowMenu, Kind::Action, "RowChoicesMenu", QT_TRANSLATE_NOOP("RowChoicesMenu", "Languages of this video..."),
         "rowFindLanguages", Command::RowFindLanguages, "", Enabled::Always, false, false, -1, "soundLanguageMenu"},
        {DownloadRowMenu, Kind::Choices, "RowChoicesMenu", QT_TRANSLATE_NOOP("RowChoicesMenu", "Chapters"), "rowChaptersMenu",
         Command::RowChapters},
        {DownloadRowMenu, Kind::Action, "RowChoicesMenu", QT_TRANSLATE_NOOP("RowChoicesMenu", "Only a part..."), "rowPart",
         Command::RowPart},
        {DownloadRowMenu, Kind::Action, "RowChoicesMenu", QT_TRANSLATE_NOOP("RowChoicesMenu", "The whole video"), "rowWholeVideo",
         Command::RowWholeVideo, "", Enabled::RowHasPart},
        {DownloadRowMenu, Kind::Separator, "", "", ""},
        {DownloadRowMenu, Kind::Action, "RowChoicesMenu", QT_TRANSLATE_NOOP("RowChoicesMenu", "Open"), "rowOpenEarlier",
         Command::RowOpenEarlier, "", Enabled::RowEarlierFile},
        {DownloadRowMenu, Kind::Action, "RowChoicesMenu", QT_TRANSLATE_NOOP("RowChoicesMenu", "Download again"), "rowAgain",
         Command::RowAgain, "", Enabled::RowEarlier},
        {DownloadRowMenu, Kind::Action, "RowChoicesMenu", QT_TRANSLATE_NOOP("RowChoicesMenu", "Skip"), "rowSkip", Command::RowSkip,
         "", Enabled::RowEarlierWaiting},
        {DownloadRowMenu, Kind::Action, "FollowedWindow", QT_TRANSLATE_NOOP("FollowedWindow", "&Follow..."), "rowFollow",
         Command::RowFollow, "", Enabled::Always},
        {DownloadRowMenu, Kind::Separator, "", "", ""},
        {DownloadRowMenu, Kind::Action, "RowOrder", QT_TRANSLATE_NOOP("RowOrder", "Start now"), "rowStartNow", Command::RowStartNow,
         "", Enabled::RowMayStartNow},
        {DownloadRowMenu, Kind::Action, "RowOrder", QT_TRANSLATE_NOOP("RowOrder", "Move to top"), "rowMoveToTop",
         Command::RowMoveToTop, "", Enabled::RowMayMoveToTop},
        {DownloadRowMenu, Kind::Action, "RowOrder", QT_TRANSLATE_NOOP("RowOrder", "Move up"), "rowMoveUp", Command::RowMoveUp,
         "Ctrl+Up", Enabled::RowMayMoveUp},
        {DownloadRowMenu, Kind::Action, "RowOrder", QT_TRANSLATE_NOOP("RowOrder", "Move down"), "rowMoveDown", Command::RowMoveDown,
         "Ctrl+Down", Enabled::RowMayMoveDown},

        // A conversion row's menu: a part, a size to fit, even loudness;
        // last, where it stands in the queue.
        {ConversionRowMenu, Kind::Action, "ConversionChoicesMenu", QT_TRANSLATE_NOOP("ConversionChoicesMenu", "Only a part..."),
         "filePart", Command::FilePart},
        {ConversionRowMenu, Kind::Action, "ConversionChoicesMenu", QT_TRANSLATE_NOOP("ConversionChoicesMenu", "The whole file"),
         "fileWhole", Command::FileWhole, "", Enabled::RowHasPart},
        {ConversionRowMenu, Kind::Separator, "", "", ""},
        {ConversionRowMenu, Kind::Action, "ConversionChoicesMenu", QT_TRANSLATE_NOOP("ConversionChoicesMenu", "Fit in a size..."),
         "fileFit", Command::FileFit, "", Enabled::RowCanFit},
        {ConversionRowMenu, Kind::Action, "ConversionChoicesMenu", QT_TRANSLATE_NOOP("ConversionChoicesMenu", "Any size"),
         "fileAnySize", Command::FileAnySize, "", Enabled::RowHasSize},
        {ConversionRowMenu, Kind::Separator, "", "", ""},
        {ConversionRowMenu, Kind::Choices, "ConversionChoicesMenu", QT_TRANSLATE_NOOP("ConversionChoicesMenu", "Even loudness"),
         "fileLoudnessMenu", Command::FileLoudness},
        {ConversionRowMenu, Kind::Choices, "ConversionChoicesMenu", QT_TRANSLATE_NOOP("ConversionChoicesMenu", "Replace the original"),
         "fileReplaceMenu", Command::FileReplace},
        {ConversionRowMenu, Kind::Separator, "", "", ""},
        {ConversionRowMenu, Kind::Action, "Join", QT_TRANSLATE_NOOP("Join", "Join..."), "fileJoin", Command::FileJoin, "",
         Enabled::RowsToJoin},
        {ConversionRowMenu, Kind::Separator, "", "", ""},
        {ConversionRowMenu, Kind::Action, "RowOrder", QT_TRANSLATE_NOOP("RowOrder", "Start now"), "fileStartNow", Command::RowStartNow,
         "", Enabled::RowMayStartNow},
        {ConversionRowMenu, Kind::Action, "RowOrder", QT_TRANSLATE_NOOP("RowOrder", "Move to top"), "fileMoveToTop",
         Command::RowMoveToTop, "", Enabled::RowMayMoveToTop},
        {ConversionRowMenu, Kind::Action, "RowOrder", QT_TRANSLATE_NOOP("RowOrder", "Move up"), "fileMoveUp", Command::RowMoveUp,
         "Ctrl+Up", Enabled::RowMayMoveUp},
        {ConversionRowMenu, Kind::Action, "RowOrder", QT_TRANSLATE_NOOP("RowOrder", "Move down"), "fileMoveDown", Command::RowMoveDown,
         "Ctrl+Down", Enabled::RowMayMoveDown},
    };
    // A reference to the static list, valid until the program ends. Both filters below can
    // therefore loop over it directly, without a copy and without a temporary that could end too
    // early.
    return all;
}

// Tells a row menu from a menu of the bar by its name alone, since Entry is given no separate mark
// for it. A new row menu has to have a name with this prefix; otherwise entries() would take its
// lines for a menu of the bar.
bool isRowMenu(const char *menu)
{
    // Compares the text, not the pointer, and only its beginning: "row:x" is a row menu,
    // "&Options" and an empty name are not. Upper and lower case count as different.
    return QByteArray(menu).startsWith("row:");
}

} // namespace

// The caller gets a reference to one shared list that does not change, so it may keep the
// reference or pointers to single entries for as long as the program runs.
const QList<Entry> &entries()
{
    // The lambda is called on the spot, and because the result is static this happens on the first
    // call only. That suffices as the table is constant; whether an entry can be used at a given
    // moment is stored in it as a rule, not as a state, so nothing here has to be worked out again
    // later.
    static const QList<Entry> bar = [] {
        QList<Entry> kept;
        // Passes over the whole table and copies what is not a row menu, in table order: Options,
        // Actions, Help, then Feedback. Separators are entries of their own and come along at
        // their places.
        for (const Entry &e : table())
            if (!isRowMenu(e.menu))
                kept << e;
        return kept;
    }();
    return bar;
}

// Returns a new list that belongs to the caller. The name has to match in full, so an unknown one
// gives an empty list and no error. Lines meant for a submenu come back in the same flat list: for
// the download row, the separator and "Languages of this video..." follow the "Sound language"
// entry, and only their last field, equal to that entry's name, says that they belong inside it.
QList<Entry> rowEntries(const char *menu)
{
    QList<Entry> kept;
    // The QByteArray makes this a comparison of characters. Two equal names may lie at different
    // addresses, for example when the caller uses its own literal, and a comparison of bare
    // pointers could then miss every entry. The prefix is not asked for here, so the name of a bar
    // menu would find its entries too.
    for (const Entry &e : table())
        if (QByteArray(e.menu) == menu)
            kept << e;
    return kept;
}

} // namespace menutable
