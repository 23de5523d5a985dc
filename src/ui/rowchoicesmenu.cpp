/*
 * Builds the right-click menus of the download list and the conversion list and carries out what
 * is chosen. A click is mapped to a row, and a copy of that row's choices is taken before
 * showRowMenu() fills the menu from the menu table and returns one Picked. Commands that move or
 * start a row are tried first, in runPlaceCommand(). A command that sets a choice changes the
 * copy, after a question where one is needed, and hands it to chooseForRow(). While a run is on,
 * only the place entries can be chosen.
 */
#include "ui/rowchoicesmenu.h"

#include "convert/avc.h"
#include "convert/conversionchoices.h"
#include "convert/presets.h"
#include "download/downloadchoices.h"
#include "download/earlier.h"
#include "download/ytdlp.h"
#include "shell/listops.h"
#include "shell/dialogs.h"
#include "shell/mainmodel.h"
#include "app/menutable.h"
#include "ui/joblistview.h"

#include <QActionGroup>
#include <QApplication>
#include <QProgressDialog>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QKeySequence>
#include <QMenu>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// The translation contexts of the two row menus.
struct RowChoicesMenu
{
    Q_DECLARE_TR_FUNCTIONS(RowChoicesMenu)
};
struct ConversionChoicesMenu
{
    Q_DECLARE_TR_FUNCTIONS(ConversionChoicesMenu)
};

// Opens a row's own menu: `open` gets the row of `list` under the click and
// where to show the menu.
void attachRowMenu(JobListView *view, const JobList &list, const std::function<void(int row, const QPoint &where)> &open)
{
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // `list` is held by reference and must outlive the connection, which ends with the view;
    // `open` is copied.
    QObject::connect(view, &QWidget::customContextMenuRequested, view, [view, &list, open](const QPoint &at) {
        const QModelIndex index = view->indexAt(at);
        if (!index.isValid() || index.row() >= list.rowCount())
            return;
        // The click's position is relative to the viewport, not to the view with its frame, so the
        // viewport has to map it.
        open(index.row(), view->viewport()->mapToGlobal(at));
    });
}

// Tells the entries about a row's place in the queue from the others. showRowMenu() keeps them
// usable during a run, and both menus send them to placeCommandAllowed(), so a new place rule has
// to be added here and there.
bool isPlaceRule(menutable::Enabled rule)
{
    using menutable::Enabled;
    return rule == Enabled::RowMayMoveUp || rule == Enabled::RowMayMoveDown || rule == Enabled::RowMayMoveToTop
        || rule == Enabled::RowMayStartNow;
}

// Asks until the answer passes `check` (what is wrong with it, empty when
// nothing is), again after an error with what was typed; nullopt when the
// question is cancelled.
std::optional<QString> askUntilRight(Dialogs &dialogs, const QString &question, const QString &caption, QString typed,
                                     const std::function<QString(const QString &)> &check)
{
    // Ends only with an answer that passes or with nullopt from the prompt, which QtDialogs also
    // gives under automation. The answer is returned as typed, so a caller whose check cleans the
    // text first has to clean it again.
    for (;;) {
        const auto answer = dialogs.prompt(question, caption, typed);
        if (!answer)
            return std::nullopt;
        typed = *answer;
        const QString problem = check(typed);
        if (problem.isEmpty())
            return typed;
        dialogs.message(problem, caption, DialogButtons::Ok, DialogIcon::Exclamation);
    }
}

// Asks yt-dlp which languages the page's sound comes in and lets the user
// take one: its code, nullopt when there is no choice or none was made.
std::optional<QString> chooseSoundTrack(MainModel &model, Dialogs &dialogs, const QString &address, const QString &current)
{
    const QString caption = RowChoicesMenu::tr("Sound language");
    QString problem;
    // yt-dlp reads the page for a few seconds, beside the window; Cancel
    // ends it, and so does a minute gone by.
    QProgressDialog reading(RowChoicesMenu::tr("Reading the languages of this video..."), RowChoicesMenu::tr("Cancel"), 0, 0,
                            QApplication::activeWindow());
    reading.setObjectName(QStringLiteral("readingLanguages"));
    reading.setWindowTitle(caption);
    reading.setWindowModality(Qt::WindowModal);
    reading.setMinimumDuration(300);
    // soundTracks() returns only when the reading is over, so Cancel has to interrupt it from
    // here.
    QObject::connect(&reading, &QProgressDialog::canceled, [] { YtDlp::interruptCheck(); });
    const QList<YtDlp::SoundTrack> tracks = YtDlp::soundTracks(YtDlp::program(), address, &problem);
    // Asked before reset(), which puts the dialog back to its starting state and takes it off the
    // screen before another box opens.
    const bool cancelled = reading.wasCanceled();
    reading.reset();
    // Leaves before the test for an empty list, which would report a cancelled reading as a video
    // with one language or as an error.
    if (cancelled)
        return std::nullopt;
    if (tracks.isEmpty()) {
        dialogs.message(problem.isEmpty() ? RowChoicesMenu::tr("This video has its sound in one language only.")
                                          : RowChoicesMenu::tr("The languages of this video could not be read: %1").arg(problem),
                        caption, DialogButtons::Ok, DialogIcon::Information);
        return std::nullopt;
    }
    // Kept under the address even if no language is taken below, so that the values of RowLanguage
    // can list them the next time.
    model.soundTracks.insert(address, tracks);
    QStringList names;
    int offered = 0;
    for (const YtDlp::SoundTrack &t : tracks) {
        // names.size() is the index this track is about to get: with the current language third, 2
        // is offered. Without a match the first track is.
        if (t.language == current)
            offered = int(names.size());
        names << t.name;
    }
    const auto index = dialogs.choose(RowChoicesMenu::tr("The sound of this video in:"), caption, names, offered);
    // `names` has one entry per track in the same order, so the index serves for both; an index
    // outside the list, such as -1, counts as no choice.
    if (!index || *index < 0 || *index >= tracks.size())
        return std::nullopt;
    return tracks[*index].language;
}

QString asSection(const QString &typed)
{
    // " 0:30 - 1:15 " becomes "0:30-1:15".
    return typed.trimmed().remove(QLatin1Char(' '));
}

// The size first offered for a file to fit in: 25 MB, or half the file's
// own size where that is smaller (never less than the least one taken).
QString smallerSize(const QString &path)
{
    // A file that cannot be found has size 0 and gets 25M. A 60 MB file halves to 30 MB and gets
    // 25M too, while one of 30 MB gets 15M.
    const qint64 half = QFileInfo(path).size() / 2;
    if (half <= 0 || half >= 25000000)
        return QStringLiteral("25M");
    if (half >= 1000000)
        return QString::number(half / 1000000) + QStringLiteral("M");
    // Half of 1.5 MB gives 750K; 9 KB halves to 4 and is raised to 10K, the least size the
    // question for FileFit accepts.
    return QString::number(std::max<qint64>(10, half / 1000)) + QStringLiteral("K");
}

// The choice of a download row that a submenu of values sets.
QString RowChoices::*choiceField(menutable::Command command)
{
    // A pointer to the member lets one function serve both for ticking the value that holds and
    // for storing the picked one. Any command without a case gets the chapters, so a new submenu
    // needs a case of its own.
    switch (command) {
    case menutable::Command::RowQuality:
        return &RowChoices::quality;
    case menutable::Command::RowSoundOnly:
        return &RowChoices::audioOnly;
    case menutable::Command::RowLanguage:
        return &RowChoices::language;
    default:
        return &RowChoices::chapters;
    }
}

// What was chosen in a row menu: the entry's command and, for one of a
// submenu's values, that value.
struct Picked
{
    menutable::Command command = menutable::Command::None;
    QString value;
};

// Shows a row menu built from the menu table: `values` gives a submenu's
// values (text, value), `current` the one that holds (checked), `enabled`
// whether an entry can be chosen as the row's job and format are.
std::optional<Picked> showRowMenu(QWidget *parent, const char *which, const char *name, const QPoint &where,
                                  const std::function<QList<std::pair<QString, QString>>(menutable::Command)> &values,
                                  const std::function<QString(menutable::Command)> &current,
                                  const std::function<bool(menutable::Enabled)> &enabled, bool placeOnly)
{
    using namespace menutable;
    // Submenus, groups and actions belong to this menu and go with it on return, so Picked carries
    // copies instead of a pointer to the action.
    QMenu menu(parent);
    menu.setObjectName(QString::fromLatin1(name));
    QHash<QString, QMenu *> submenus;
    QHash<QAction *, Picked> picks;
    for (const Entry &e : rowEntries(which)) {
        // Entries find their submenu by its object name, so a submenu has to stand in the table
        // before what lies within it; otherwise the entry lands in the main menu. `within` is ""
        // for none, not null, as its first character is read.
        QMenu *into = *e.within ? submenus.value(QString::fromLatin1(e.within), &menu) : &menu;
        const QString caption = QCoreApplication::translate(e.context, e.caption);
        if (e.kind == Kind::Separator) {
            into->addSeparator();
        } else if (e.kind == Kind::Choices) {
            QMenu *sub = into->addMenu(caption);
            sub->setObjectName(QString::fromLatin1(e.name));
            sub->setEnabled(!placeOnly);
            submenus.insert(sub->objectName(), sub);
            auto *group = new QActionGroup(sub);
            const QString holds = current(e.command);
            for (const auto &[text, value] : values(e.command)) {
                QAction *a = sub->addAction(text);
                a->setCheckable(true);
                a->setChecked(holds == value);
                group->addAction(a);
                picks.insert(a, {e.command, value});
            }
        } else {
            QAction *a = into->addAction(caption);
            a->setObjectName(QString::fromLatin1(e.name));
            // During a run the other entries are off whatever `enabled` would say; place entries
            // are still asked about.
            a->setEnabled((!placeOnly || isPlaceRule(e.enabled)) && enabled(e.enabled));
            if (*e.shortcut)
                a->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
            picks.insert(a, {e.command, QString()});
        }
    }
    // Blocks until the menu closes while other events go on, so the lists may change meanwhile;
    // null when nothing was chosen.
    QAction *chosen = menu.exec(where);
    if (!chosen || !picks.contains(chosen))
        return std::nullopt;
    return picks.value(chosen);
}

} // namespace

// Takes a menutable::Enabled as an int and answers for the place rules; any other rule gives
// false.
bool placeCommandAllowed(int rule, const JobList &list, int row, bool running, const RowPlace &place)
{
    using menutable::Enabled;
    if (!place.mayMove || !place.mayMove(row))
        return false;
    const int first = place.firstFree ? place.firstFree() : 0;
    switch (Enabled(rule)) {
    case Enabled::RowMayMoveUp:
        // With `first` 2, row 3 may go up to 2, but row 2 may go neither up nor to the top, since
        // 1 lies before the free places.
        return row - 1 >= first;
    case Enabled::RowMayMoveDown:
        // Going down brings the row below up, so that one has to be free to move too.
        return row + 1 < list.rowCount() && place.mayMove(row + 1);
    case Enabled::RowMayMoveToTop:
        return row > first;
    case Enabled::RowMayStartNow:
        return list.mark(row) == RowMark::Waiting || (!running && list.mark(row) == RowMark::Failed);
    default:
        return false;
    }
}

// True means that the command was a place command and is dealt with, so the menus stop there;
// false lets them go on with their own commands.
bool runPlaceCommand(int command, const JobList &list, int row, const RowPlace &place)
{
    using menutable::Command;
    // The row count is looked at again, since events were handled while the menu was open.
    if (row < 0 || row >= list.rowCount() || !place.move)
        return false;
    switch (Command(command)) {
    case Command::RowStartNow:
        if (place.startNow)
            place.startNow(row);
        return true;
    case Command::RowMoveToTop:
        place.move(row, place.firstFree ? place.firstFree() : 0);
        return true;
    case Command::RowMoveUp:
        // Whether the row may move is not tested here: row 0 would ask for place -1. The menu
        // greys such entries through placeCommandAllowed(), and another caller has to ask it
        // first.
        place.move(row, row - 1);
        return true;
    case Command::RowMoveDown:
        place.move(row, row + 1);
        return true;
    default:
        return false;
    }
}

// `model` and `dialogs` are held by reference and have to outlive the view; the callbacks are
// copied. An empty `open` or `follow` makes its command do nothing.
void attachRowChoicesMenu(JobListView *view, MainModel &model, Dialogs &dialogs, std::function<void(const QString &)> open,
                          RowPlace place, std::function<void(const QString &, const RowChoices &)> follow)
{
    attachRowMenu(view, model.downloadList, [view, &model, &dialogs, open, place, follow](int row, const QPoint &where) {
        using menutable::Command;
        using menutable::Enabled;
        const bool running = !model.commands().add;
        const QString address = model.downloadList.cell(row, 0);
        // Copied before the menu opens, so `current` stays what the user saw ticked even if the
        // list changes meanwhile.
        const RowChoices current = model.downloadList.job(row).download;
        const Job job = model.downloadList.job(row);
        const RowMark mark = model.downloadList.mark(row);
        const QString asInPreferences = RowChoicesMenu::tr("As in Preferences");
        const auto values = [&](Command command) -> QList<std::pair<QString, QString>> {
            // The empty value comes first in each submenu and is ticked when the row has no choice
            // of its own.
            QList<std::pair<QString, QString>> items = {{asInPreferences, QString()}};
            switch (command) {
            case Command::RowQuality:
                for (const QString &q : downloadchoices::qualities())
                    items.append({q == QLatin1String("best") ? RowChoicesMenu::tr("Best") : RowChoicesMenu::tr("Up to %1p").arg(q),
                                  q});
                break;
            case Command::RowSoundOnly:
                items += {{RowChoicesMenu::tr("Sound only"), QStringLiteral("yes")},
                          {RowChoicesMenu::tr("With the picture"), QStringLiteral("no")}};
                break;
            case Command::RowLanguage:
                // The Preferences', the original, all tracks, or one of the
                // languages the page offers (found when asked for).
                items += {{RowChoicesMenu::tr("The original"), QStringLiteral("original")},
                          {RowChoicesMenu::tr("Keep all sound tracks"), QStringLiteral("all")}};
                for (const YtDlp::SoundTrack &track : model.soundTracks.value(address))
                    items.append({track.name, track.language});
                // A language chosen earlier may not be among those known for this address, for
                // instance when they have not been read; it is added so that the submenu has an
                // entry to tick.
                if (std::none_of(items.cbegin(), items.cend(), [&](const auto &item) { return item.second == current.language; }))
                    items.append({downloadchoices::languageName(current.language), current.language});
                break;
            case Command::RowChapters:
                items += {{RowChoicesMenu::tr("One file per chapter"), QStringLiteral("yes")},
                          {RowChoicesMenu::tr("One file"), QStringLiteral("no")}};
                break;
            default:
                break;
            }
            return items;
        };
        const auto holds = [&current](Command command) { return current.*choiceField(command); };
        const auto picked = showRowMenu(view, menutable::DownloadRowMenu, "rowChoicesMenu", where, values, holds, [&](Enabled rule) {
            if (isPlaceRule(rule))
                return placeCommandAllowed(int(rule), model.downloadList, row, running, place);
            switch (rule) {
            case Enabled::RowHasPart:
                return !current.section.isEmpty();
            case Enabled::RowEarlierFile:
                return job.earlier && !job.earlierFile.isEmpty() && QFileInfo::exists(job.earlierFile);
            case Enabled::RowEarlier:
                return job.earlier || mark == RowMark::Skipped;
            case Enabled::RowEarlierWaiting:
                return job.earlier && mark == RowMark::Waiting;
            default:
                return true;
            }
        }, running);
        if (!picked || runPlaceCommand(int(picked->command), model.downloadList, row, place))
            return;
        // What was downloaded before: opened, fetched again, or passed over.
        switch (picked->command) {
        case Command::RowOpenEarlier:
            if (open)
                open(job.earlierFile);
            return;
        case Command::RowAgain:
            earlier::again(model.downloadList, row);
            return;
        case Command::RowSkip:
            earlier::skipRow(model.downloadList, row);
            return;
        case Command::RowFollow:
            if (follow)
                follow(address, current);
            return;
        default:
            break;
        }
        RowChoices next = current;
        switch (picked->command) {
        case Command::RowQuality:
        case Command::RowSoundOnly:
        case Command::RowLanguage:
        case Command::RowChapters:
            next.*choiceField(picked->command) = picked->value;
            break;
        case Command::RowFindLanguages: {
            const auto found = chooseSoundTrack(model, dialogs, address, current.language);
            if (!found)
                return;
            next.language = *found;
            break;
        }
        case Command::RowWholeVideo:
            next.section.clear();
            break;
        case Command::RowPart: {
            const auto typed = askUntilRight(
                dialogs, RowChoicesMenu::tr("The part to fetch, from START to END (seconds or [H:]MM:SS), such as 0:30-1:15:"),
                RowChoicesMenu::tr("Only a part"),
                current.section, [](const QString &t) { return downloadchoices::checkSection(asSection(t)); });
            if (!typed)
                return;
            // Cleaned the same way as for the check, so what is stored is what passed.
            next.section = asSection(*typed);
            break;
        }
        default:
            return;
        }
        // The row is named by its address, not by its number, as rows may have moved while the
        // menu and the questions were open.
        downloadchoices::chooseForRow(model, address, next);
    });
}

void attachConversionChoicesMenu(JobListView *view, MainModel &model, Dialogs &dialogs, RowPlace place,
                                 std::function<void(const QList<int> &rows)> join)
{
    attachRowMenu(view, model.conversionList, [view, &model, &dialogs, place, join](int row, const QPoint &where) {
        using menutable::Command;
        using menutable::Enabled;
        const bool running = !model.commands().add;
        const JobList &list = model.conversionList;
        const QString path = list.cell(row, 1);
        const ConversionChoices current = list.job(row).convert;
        const Preset *format = presets::find(list.cell(row, 3));
        // The row's own format counts; where it is no known preset, the chooser's is used. That
        // may fail too, so `format` can be null and is tested before canFitSize().
        if (!format)
            format = presets::find(model.chooserText());
        const auto levels = [](Command command) {
            // Any submenu but FileReplace gets the loudness values. The lambda for the current
            // value below splits the same way, so a new submenu needs a case in both.
            if (command == Command::FileReplace)
                return QList<std::pair<QString, QString>>{{ConversionChoicesMenu::tr("As in Preferences"), QString()},
                                                          {ConversionChoicesMenu::tr("Yes, the original to the trash"), QStringLiteral("yes")},
                                                          {ConversionChoicesMenu::tr("No, keep the original"), QStringLiteral("no")}};
            QList<std::pair<QString, QString>> items = {{ConversionChoicesMenu::tr("Off (as the source)"), QString()}};
            for (const QString &lufs : conversionchoices::loudnessTargets())
                items.append({lufs == QLatin1String("-16") ? ConversionChoicesMenu::tr("%1 LUFS (usual)").arg(lufs)
                                                            : ConversionChoicesMenu::tr("%1 LUFS").arg(lufs),
                              lufs});
            return items;
        };
        const auto picked = showRowMenu(view, menutable::ConversionRowMenu, "conversionChoicesMenu", where, levels,
                                        [&current](Command command) {
                                            return command == Command::FileReplace ? current.replaceOriginal : current.loudness;
                                        },
                                        [&](Enabled rule) {
                                            if (isPlaceRule(rule))
                                                return placeCommandAllowed(int(rule), list, row, running, place);
                                            // Joining takes the selected rows, not the one
                                            // clicked, and needs at least two of them.
                                            if (rule == Enabled::RowsToJoin)
                                                return join && !running && view->selectedRows().size() >= 2;
                                            return rule == Enabled::RowHasPart   ? !current.start.isEmpty() || !current.end.isEmpty()
                                                   : rule == Enabled::RowHasSize ? current.targetBytes > 0
                                                   : rule == Enabled::RowCanFit  ? format && presets::canFitSize(*format)
                                                                                 : true;
                                        },
                                        running);
        if (!picked || runPlaceCommand(int(picked->command), list, row, place))
            return;
        if (picked->command == Command::FileJoin) {
            // `join` can be called untested: without it the entry is greyed and cannot be picked.
            join(view->selectedRows());
            return;
        }
        ConversionChoices next = current;
        switch (picked->command) {
        case Command::FileLoudness:
            next.loudness = picked->value;
            break;
        case Command::FileReplace:
            next.replaceOriginal = picked->value;
            break;
        case Command::FileWhole:
            next.start.clear();
            next.end.clear();
            break;
        case Command::FileAnySize:
            next.targetBytes = 0;
            break;
        case Command::FilePart: {
            // The file's length is said, and a part past it refused; the box
            // offers again what was typed.
            const double length = conversionchoices::lengthOf(path);
            QString question = ConversionChoicesMenu::tr("The part to convert, from START to END (seconds or [H:]MM:SS), such as 0:30-1:15:");
            // A length of 0 or less is left out of the question. Otherwise it is rounded to the
            // nearest second: 75.6 becomes 76.
            if (length > 0)
                question = ConversionChoicesMenu::tr("The file lasts %1.").arg(clockText(qint64(length + 0.5))) + QLatin1Char(' ') + question;
            const auto typed = askUntilRight(dialogs, question, ConversionChoicesMenu::tr("Only a part"), conversionchoices::partText(current),
                                             [length](const QString &t) { return conversionchoices::checkPart(asSection(t), length); });
            if (!typed)
                return;
            const QString section = asSection(*typed);
            // "0:30-1:15" gives "0:30" and "1:15"; an empty half is stored as empty, not as zero
            // seconds.
            const QString startText = section.section(QLatin1Char('-'), 0, 0);
            const QString endText = section.section(QLatin1Char('-'), 1, 1);
            bool ok = false;
            // Turned into seconds and written back, so that 1:15 and 75 are stored alike. `ok` is
            // not read, as the text has passed checkPart().
            next.start = startText.isEmpty() ? QString() : listops::SecondsText(listops::TimeSeconds(startText, &ok));
            next.end = endText.isEmpty() ? QString() : listops::SecondsText(listops::TimeSeconds(endText, &ok));
            break;
        }
        case Command::FileFit: {
            // A size already set is offered in millions of bytes with four significant digits:
            // 25,000,000 reads 25M and 12,345,678 reads 12.35M.
            const auto typed = askUntilRight(
                dialogs,
                ConversionChoicesMenu::tr("The size the file must fit in, such as 25M, 8MB, 1.5G or 700K (1 MB = 1,000,000 bytes):"),
                ConversionChoicesMenu::tr("Fit in a size"),
                current.targetBytes > 0 ? QString::number(current.targetBytes / 1e6, 'g', 4) + QStringLiteral("M") : smallerSize(path),
                [](const QString &t) {
                    return listops::SizeInBytes(t) >= 10000
                        ? QString()
                        : ConversionChoicesMenu::tr("Give a size such as 25M, 8MB, 1.5G or 700K, at least 10K.");
                });
            if (!typed)
                return;
            next.targetBytes = listops::SizeInBytes(*typed);
            break;
        }
        default:
            return;
        }
        conversionchoices::chooseForRow(model, path, next);
    });
}
