/*
 * Runs conversions and downloads without a window. wanted() scans the raw arguments for an option
 * that asks for this; run() then parses and checks them all, builds the model and the queues with
 * dialogs that answer by themselves, fills the lists and turns an event loop in waitWhile() until
 * the work is over. Messages and progress go to standard error through say() and showProgress(),
 * which share one flag for an unfinished line; format names and estimates go to standard output.
 * The exit status is 0 for success, 1 when something failed and 2 for a command line that cannot
 * be run.
 */
#include "app/terminal.h"

#include "app/watchrun.h"
#include "app/followrun.h"
#include "app/historyfeed.h"
#include "app/terminaldownload.h"

#include "convert/avc.h"
#include "convert/conversionchoices.h"
#include "convert/conversionqueue.h"
#include "convert/estimates.h"
#include "convert/ownformats.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "convert/presets.h"
#include "download/downloadchoices.h"
#include "app/runwiring.h"
#include "shell/runs.h"
#include "download/downloadqueue.h"
#include "download/earlier.h"
#include "download/ytdlp.h"
#include "download/ytdlpupdate.h"
#include "shell/dialogs.h"
#include "shell/leftovers.h"
#include "shell/history.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"
#include "shell/needed.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QEventLoop>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>

namespace terminal {

// File names and titles come from outside, so control characters in them must not reach the
// terminal as commands. Each becomes U+FFFD: ESC (0x1b) followed by "[2J" shows a replacement mark
// and the plain text "[2J" and clears nothing. The range 0x7f to 0x9f holds DEL and the C1
// controls, among them 0x9b, which some terminals take for ESC and "[". Line break and tab stay; a
// carriage return does not.
QString forTerminal(const QString &text)
{
    QString plain = text;
    for (QChar &c : plain) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\n' && u != u'\t') || (u >= 0x7f && u <= 0x9f))
            c = QChar(0xfffd);
    }
    return plain;
}

namespace {

// Ctrl+C during the countdown before a suspend or power-off: noted here,
// acted on by the countdown's own timer.
volatile std::sig_atomic_t interrupted = 0;
// A signal handler may do very little, so it only sets a flag of the type the language allows it
// to write. A timer in run() looks at the flag and does the rest.
extern "C" void noteInterrupt(int)
{
    interrupted = 1;
}

} // namespace

namespace {

// A progress line is open on the terminal (ends without a line break).
bool g_lineOpen = false;

// Goes back to the first column and erases to the end of the line. Only showProgress() sets the
// flag, and it is called only on a terminal, so output sent to a file gets no escape sequence from
// here.
void closeLine()
{
    if (g_lineOpen)
        std::fputs("\r\033[K", stderr);
    g_lineOpen = false;
}

// Wipes an open progress line first, so that the message does not start in the middle of it. The
// text passes through forTerminal() here, and callers need not do it themselves.
void say(const QString &text)
{
    closeLine();
    std::fprintf(stderr, "%s\n", forTerminal(text).toLocal8Bit().constData());
    std::fflush(stderr);
}

// Messages are written to standard error; questions are answered No and
// file dialogs cancelled, so nothing ever waits.
class TerminalDialogs : public Dialogs
{
public:
    DialogAnswer message(const QString &text, const QString &, DialogButtons buttons, DialogIcon) override
    {
        say(text);
        // Every other set of buttons is answered Ok, at once, so code that asks in the middle of a
        // run goes on without a user.
        return buttons == DialogButtons::YesNo ? DialogAnswer::No : DialogAnswer::Ok;
    }
    std::optional<QString> prompt(const QString &, const QString &, const QString &) override { return std::nullopt; }
    QString openFile(const QString &, const QString &) override { return {}; }
    QString browseFolder(const QString &, const QString &) override { return {}; }
};

// Nothing is opened from the terminal.
class NoLauncher : public Launcher
{
public:
    bool openUrl(const QUrl &) override { return false; }
    void beep() override {}
};

} // namespace

// Works on the raw arguments, so it needs neither a parser nor an application object. Options that
// only refine a run, such as --jobs or --quality, do not count by themselves. --convert takes a
// value and is therefore known in both its forms, "--convert X" and "--convert=X".
bool wanted(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--list-formats" || argument == "--convert" || argument.startsWith("--convert=")
            || argument == "--download" || argument == "--update-yt-dlp" || argument == "--follow" || argument == "--check-followed")
            return true;
    }
    return false;
}

// An exact name wins even when other names contain it; otherwise the text must be part of exactly
// one name, in either case of letters. With "MP3 Sound (MP3)" and "MP4 H.264 + AAC (every
// player)", "h.264" gives the second, while "mp" fits both and gives an empty result with both as
// candidates. When nothing fits, the candidates are the whole list.
QString matchFormat(const QString &wanted, const QStringList &names, QStringList *candidates)
{
    if (names.contains(wanted))
        return wanted;
    QStringList holding;
    // Every string contains the empty one, so an empty text is kept out here; in a list of a
    // single name it would otherwise count as a match.
    for (const QString &name : names)
        if (!wanted.isEmpty() && name.contains(wanted, Qt::CaseInsensitive))
            holding << name;
    if (holding.size() == 1)
        return holding.first();
    if (candidates)
        *candidates = holding.isEmpty() ? names : holding;
    return {};
}

namespace {

// Waits, with the events going, until `busy` says no more.
void waitWhile(const std::function<bool()> &busy)
{
    // The condition is looked at every 50 ms from inside the loop, so it can be anything and needs
    // no signal of its own. A quit() before exec() would be lost, which is why the first look also
    // waits for the timer: a condition that is false from the start ends the wait after about 50
    // ms.
    QEventLoop loop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (!busy())
            loop.quit();
    });
    watch.start(50);
    loop.exec();
}

// On a terminal, one line that says how far the current file is.
void showProgress(const QString &name, const QString &figures)
{
    // Without figures the line on the screen stays as it was.
    if (figures.isEmpty())
        return;
    // forTerminal() keeps line breaks, but the erase sequence clears a single line, so a name with
    // a break in it would leave its first part standing at each update.
    const QString line = forTerminal(QStringLiteral("%1: %2").arg(name, figures)).replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "\r\033[K%s", line.toLocal8Bit().constData());
    std::fflush(stderr);
    g_lineOpen = true;
}

// --update-yt-dlp: builds or updates Vornik's own yt-dlp, with a line of
// progress; 0 when it is ready, 1 when it failed (the old one stays).
int updateYtDlp()
{
    ownytdlp::cleanUp();
    YtDlpUpdate update;
    const bool onTerminal = platform::isTerminal(stderr);
    const auto show = [&update, onTerminal] {
        // A signal that arrives once the update is over must not open a progress line again.
        if (!update.isRunning())
            return;
        if (onTerminal)
            showProgress(update.stepText(), update.lastLine());
    };
    // Without a terminal each step is told once, as a full line, and the program's own output,
    // which show() would put beside the step, is left out.
    QObject::connect(&update, &YtDlpUpdate::stepChanged, &update, [&update, onTerminal, show] {
        if (!update.isRunning())
            return;
        if (onTerminal)
            show();
        else
            say(update.stepText());
    });
    QObject::connect(&update, &YtDlpUpdate::output, &update, show);
    // When start() refuses there is nothing to wait for; succeeded() and result() below then tell
    // how it went.
    if (update.start())
        waitWhile([&update] { return update.isRunning(); });
    closeLine();
    if (!update.succeeded()) {
        say(update.result());
        return 1;
    }
    // The result and the program's path go to standard output, a line each, so a script can read
    // them apart from the progress.
    std::printf("%s\n", update.result().toLocal8Bit().constData());
    std::printf("%s\n", QDir::toNativeSeparators(ownytdlp::programIn(ownytdlp::folder())).toLocal8Bit().constData());
    return 0;
}

} // namespace

QStringList versionLines()
{
    const ownytdlp::InUse in = ownytdlp::inUse();
    // An empty version means that no program can be used, and the answer is then one line with the
    // reason. Otherwise there are two lines, the second for the JavaScript runtime, with a hint
    // when there is none.
    if (in.version.isEmpty())
        return {QCoreApplication::translate("main", "yt-dlp: none that can be used (%1)").arg(in.problem)};
    return {QStringLiteral("yt-dlp %1 (%2)").arg(in.version, QDir::toNativeSeparators(in.program)),
            in.runtime.isEmpty()
                ? QCoreApplication::translate("main", "JavaScript runtime: none; YouTube needs one (vornik --update-yt-dlp)")
                : QCoreApplication::translate("main", "JavaScript runtime: %1 (%2)").arg(in.runtime, QDir::toNativeSeparators(in.runtimePath))};
}

// Returns the exit status. The arguments are checked before a row is added or a queue started, so
// a wrong command line ends with 2 and has converted and downloaded nothing. The update of yt-dlp
// and the list of formats leave early, before the queues are built.
int run(QCoreApplication &app)
{
    QCommandLineParser parser;
    const QCommandLineOption list(QStringLiteral("list-formats"));
    // The texts of --help are the window's (main.cpp); here only the names count.
    const QCommandLineOption convert(QStringLiteral("convert"), QString(), QStringLiteral("FORMAT"));
    const QCommandLineOption folder(QStringLiteral("output-folder"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption download(QStringLiteral("download"));
    const QCommandLineOption quality(QStringLiteral("quality"), QString(), QStringLiteral("Q"));
    const QCommandLineOption audioOnly(QStringLiteral("audio-only"));
    const QCommandLineOption subtitles(QStringLiteral("subtitles"), QString(), QStringLiteral("LANGS"));
    const QCommandLineOption noPlaylist(QStringLiteral("no-playlist"));
    const QCommandLineOption jobs(QStringLiteral("jobs"), QString(), QStringLiteral("N"));
    const QCommandLineOption updateYtDlpOption(QStringLiteral("update-yt-dlp"));
    const QCommandLineOption overwrite(QStringLiteral("overwrite"));
    const QCommandLineOption start(QStringLiteral("start"), QString(), QStringLiteral("T"));
    const QCommandLineOption end(QStringLiteral("end"), QString(), QStringLiteral("T"));
    const QCommandLineOption targetSize(QStringLiteral("target-size"), QString(), QStringLiteral("SIZE"));
    const QCommandLineOption loudness(QStringLiteral("loudness"), QString(), QStringLiteral("LUFS"));
    const QCommandLineOption keepFolders(QStringLiteral("keep-folders"));
    const QCommandLineOption estimate(QStringLiteral("estimate"));
    const QCommandLineOption fragments(QStringLiteral("fragments"), QString(), QStringLiteral("N"));
    const QCommandLineOption audioLanguage(QStringLiteral("audio-language"), QString(), QStringLiteral("LANG"));
    const QCommandLineOption splitChapters(QStringLiteral("split-chapters"));
    const QCommandLineOption whenDone(QStringLiteral("when-done"), QString(), QStringLiteral("WHAT"));
    const QCommandLineOption noCopy(QStringLiteral("no-copy"));
    const QCommandLineOption again(QStringLiteral("again"));
    const QCommandLineOption replaceOriginal(QStringLiteral("replace-original"));
    const QCommandLineOption watchFolder(QStringLiteral("watch"), QString(), QStringLiteral("FOLDER"));
    const QCommandLineOption existing(QStringLiteral("existing"));
    const QCommandLineOption follow(QStringLiteral("follow"));
    const QCommandLineOption checkFollowed(QStringLiteral("check-followed"));
    const QCommandLineOption everything(QStringLiteral("everything"));
    parser.addOptions({list, convert, folder, download, quality, audioOnly, subtitles, noPlaylist, jobs, updateYtDlpOption,
                       overwrite, start, end, targetSize, loudness, keepFolders, estimate, fragments, audioLanguage, splitChapters,
                       whenDone, noCopy, again, replaceOriginal, watchFolder, existing, follow, checkFollowed, everything});
    parser.addPositionalArgument(QStringLiteral("files"), QString(), QStringLiteral("[FILE...]"));
    // parse() only reports an error, where process() would print it and end the program itself;
    // this way the text goes through say() and the caller gets the status.
    if (!parser.parse(app.arguments())) {
        say(QStringLiteral("vornik: ") + parser.errorText());
        return 2;
    }
    // Following a channel or list, or checking those followed, downloads.
    const bool following = parser.isSet(follow) || parser.isSet(checkFollowed);
    const bool downloading = parser.isSet(download) || following;
    if (parser.isSet(updateYtDlpOption)) {
        // The option counts as one name itself, so more than one name means that something else
        // was given, or the same option twice.
        if (parser.optionNames().size() > 1 || !parser.positionalArguments().isEmpty()) {
            say(QCoreApplication::translate("main", "vornik: --update-yt-dlp takes nothing else."));
            return 2;
        }
        return updateYtDlp();
    }
    // What a killed update of Vornik's own yt-dlp left half-built goes.
    ownytdlp::cleanUp();
    // The user's own formats join the list; a damaged store is left as it is.
    QString ownProblem;
    ownformats::install(ownformats::load(&ownProblem, false));
    if (!ownProblem.isEmpty())
        say(QStringLiteral("vornik: ") + ownProblem);
    // Read after the user's own formats were installed above, so that --list-formats shows them
    // and --convert can match them.
    const QStringList names = presets::chooserOrder();
    if (parser.isSet(list)) {
        for (const QString &name : names)
            std::printf("%s\n", name.toLocal8Bit().constData());
        return 0;
    }

    QString format;
    if (parser.isSet(convert)) {
        QStringList candidates;
        format = matchFormat(parser.value(convert), names, &candidates);
        if (format.isEmpty()) {
            say(QCoreApplication::translate("main", "vornik: no single output format is named \"%1\"; it could be one of:")
                    .arg(parser.value(convert)));
            for (const QString &name : candidates)
                say(QStringLiteral("  ") + name);
            return 2;
        }
    }
    // How many at once: the stored number unless --jobs says.
    int atOnce = downloading ? DownloadQueue::storedAtOnce() : ConversionQueue::storedJobsAtOnce();
    if (parser.isSet(jobs)) {
        bool ok = false;
        atOnce = parser.value(jobs).toInt(&ok);
        // "0", "65" and "four" all end here; 1 and 64 are the ends of what is taken.
        if (!ok || atOnce < 1 || atOnce > 64) {
            say(QCoreApplication::translate("main", "vornik: --jobs takes a number from 1 to 64."));
            return 2;
        }
    }
    // The conversion's own choices for every file of the run.
    ConversionChoices own;
    {
        // Says the text and returns 2, so that each check below can leave run() in a single
        // return.
        const auto usage = [](const QString &text) {
            say(QStringLiteral("vornik: ") + text);
            return 2;
        };
        double from = 0;
        if (parser.isSet(start)) {
            bool ok = false;
            from = listops::TimeSeconds(parser.value(start), &ok);
            if (!ok)
                return usage(QCoreApplication::translate("main", "--start takes seconds or [H:]MM:SS, such as 90 or 1:30."));
            // The time is stored as written back from seconds, not as typed, so "90" and "1:30"
            // give the same text.
            own.start = listops::SecondsText(from);
        }
        if (parser.isSet(end)) {
            bool ok = false;
            const double to = listops::TimeSeconds(parser.value(end), &ok);
            if (!ok)
                return usage(QCoreApplication::translate("main", "--end takes seconds or [H:]MM:SS, such as 90 or 1:30."));
            // Without --start, from is 0, and --end alone must be above 0. With --start 1:30 and
            // --end 90 both are 90 seconds, and the empty part is refused.
            if (to <= from)
                return usage(QCoreApplication::translate("main", "--end must come after --start."));
            own.end = listops::SecondsText(to);
        }
        if (parser.isSet(targetSize)) {
            own.targetBytes = listops::SizeInBytes(parser.value(targetSize));
            if (own.targetBytes < 10000)
                return usage(QCoreApplication::translate("main", "--target-size takes a size such as 25M, 8MB, 1.5G or 700K "
                                                                 "(1 MB = 1,000,000 bytes), at least 10K."));
            // The format was settled above, so a size asked for a format that cannot be fitted is
            // refused here and not file by file during the run.
            const Preset *chosen = presets::find(format);
            if (!chosen || !presets::canFitSize(*chosen))
                return usage(QCoreApplication::translate("main", "--target-size needs a video format of today, such as "
                                                                 "\"MP4 H.264 + AAC (every player)\"."));
        }
        if (parser.isSet(loudness)) {
            // The value is compared as text with the list of targets: "-14" is found, "-14.0" is
            // not.
            if (!conversionchoices::loudnessTargets().contains(parser.value(loudness)))
                return usage(QCoreApplication::translate("main", "--loudness takes -14, -16, -18 or -23 (LUFS)."));
            own.loudness = parser.value(loudness);
        }
    }
    // The download choices: the stored ones, with what the command line says.
    DownloadChoices choices = downloadchoices::load();
    if (downloading) {
        // Each option replaces only its own stored choice; the others stay as the user has them.
        // --audio-only and --split-chapters can switch a choice on but not off.
        if (parser.isSet(quality))
            choices.quality = parser.value(quality);
        if (parser.isSet(audioOnly))
            choices.audioOnly = true;
        if (parser.isSet(subtitles))
            choices.subtitles = parser.value(subtitles);
        if (parser.isSet(fragments)) {
            bool isNumber = false;
            choices.fragments = parser.value(fragments).toInt(&isNumber);
            if (!isNumber || choices.fragments < 1 || choices.fragments > DownloadChoices::MostFragments) {
                say(QCoreApplication::translate("main", "vornik: --fragments takes a number from 1 to %1.").arg(DownloadChoices::MostFragments));
                return 2;
            }
        }
        if (parser.isSet(audioLanguage)) {
            // A language, "all" (every track) or "original".
            const QString language = parser.value(audioLanguage).trimmed();
            // Both fields are written whatever the word is, so a stored choice does not show
            // through: "all" sets the switch and empties the language, "original" clears both, and
            // "pt-BR" clears the switch and is kept as the language once it has passed the check
            // below.
            choices.allSoundTracks = language == QLatin1String("all");
            choices.soundLanguage = language == QLatin1String("all") || language == QLatin1String("original") ? QString() : language;
            if (!choices.allSoundTracks && language != QLatin1String("original") && !downloadchoices::validLanguage(language)) {
                say(QCoreApplication::translate("main", "vornik: --audio-language takes a language code (such as de or pt-BR), "
                                                        "all or original."));
                return 2;
            }
        }
        if (parser.isSet(splitChapters))
            choices.splitChapters = true;
        // The check goes over the merged choices, so a stored quality or subtitle value can end
        // the run here as well as one just typed. Problems in other fields do not stop it.
        for (const downloadchoices::Problem &p : downloadchoices::check(choices)) {
            if (p.field == QLatin1String("quality") || p.field == QLatin1String("subtitles")) {
                say(QStringLiteral("vornik: ") + (p.field == QLatin1String("quality")
                                                      ? QCoreApplication::translate("main", "--quality takes best, 2160, 1080, 720, 480 or 360.")
                                                      : p.message));
                return 2;
            }
        }
    }
    WhenDone::Action afterwards = WhenDone::Action::Nothing;
    // fromWord() is asked only when the option is given, so without it the action stays Nothing.
    if (parser.isSet(whenDone) && !WhenDone::fromWord(parser.value(whenDone), &afterwards)) {
        say(QCoreApplication::translate("main", "vornik: --when-done takes quit, suspend or poweroff."));
        return 2;
    }
    // Made absolute at once: "out" given in /home/u becomes /home/u/out. The folder has to be
    // there already, as the next lines refuse one that is not a directory instead of making it.
    const QString outputFolder = QDir(parser.isSet(folder) ? parser.value(folder) : QDir::currentPath()).absolutePath();
    if (!QFileInfo(outputFolder).isDir()) {
        say(QCoreApplication::translate("main", "vornik: the output folder %1 does not exist.").arg(QDir::toNativeSeparators(outputFolder)));
        return 2;
    }
    if (parser.isSet(follow) && parser.isSet(checkFollowed)) {
        say(QCoreApplication::translate("main", "vornik: --follow and --check-followed go one at a time."));
        return 2;
    }
    if (parser.isSet(checkFollowed) && !parser.positionalArguments().isEmpty()) {
        say(QCoreApplication::translate("main", "vornik: --check-followed takes no address; --follow ADDRESS adds one."));
        return 2;
    }
    // --watch and --check-followed bring their own files and addresses, so only the other runs
    // need some on the command line.
    if (parser.positionalArguments().isEmpty() && !parser.isSet(watchFolder) && !parser.isSet(checkFollowed)) {
        say(parser.isSet(follow) ? QCoreApplication::translate("main", "vornik: --follow needs at least one address.")
            : downloading ? QCoreApplication::translate("main", "vornik: --download needs at least one address.")
                                   : QCoreApplication::translate("main", "vornik: --convert needs at least one file."));
        return 2;
    }

    // What terminal runs that died left behind goes; this run's unfinished
    // files are recorded, so that the next start removes them if it dies.
    leftovers::removeDeadRuns();
    leftovers::RunRecord record({outputFolder});
    platform::setTemporaryFileWatcher([&record](const QString &path) { record.note(path); });
    // The watcher holds a reference to the record. This guard is declared after the record and so
    // goes before it, at each return from here on: the watcher is taken away while the record
    // still exists.
    const auto forgetRecord = qScopeGuard([] { platform::setTemporaryFileWatcher({}); });

    // The window's model and queues, without the window.
    MainModel model;
    TerminalDialogs dialogs;
    NoLauncher launcher;
    AVC job;
    // Locals are destroyed in reverse order, so the queues go before the model, the dialogs, the
    // job and the launcher they were built with. Keep them declared after these.
    ConversionQueue queue(model, dialogs, job, launcher);
    DownloadQueue downloads(model, dialogs, queue, launcher);
    // What History shows downloaded before is passed over and said, unless
    // --again (or the Preferences' switch is off).
    if (parser.isSet(again))
        choices.skipEarlier = false;
    downloads.ytdlp().choices = choices;
    // The run's downloads and conversions enter History, as the window's do.
    History history;
    // A history that cannot be loaded is told, and the run goes on.
    if (const QString problem = history.load(); !problem.isEmpty())
        say(QStringLiteral("vornik: ") + problem);
    feedHistory(history, model);
    // Comes after the history is loaded, as the earlier downloads are taken from it. With --again
    // the choice was switched off above, and nothing is bound here.
    if (downloading && choices.skipEarlier)
        downloads.earlierDownloads = earlier::fromHistory(history);
    // The one number is given to both queues, even though its default was read from the setting of
    // just one of them.
    downloads.atOnce = [atOnce] { return atOnce; };
    // An empty function in place of a pause, so the queue goes on at once where it would wait some
    // seconds.
    queue.waitSeconds = [](int) {};
    queue.jobsAtOnce = [atOnce] { return atOnce; };
    // No window sets the pace here: one at a time, each row starts as the
    // one before ends.
    queue.slotEvenForOne = true;
    // The record gets the queue's current list of unfinished files at each start of a job, so it
    // follows the run from file to file.
    QObject::connect(&queue, &ConversionQueue::jobStarted, &app, [&record, &queue] { record.setRunning(queue.unfinishedFiles()); });
    // A file of the same name gets a free name, or is replaced with
    // --overwrite; the terminal never asks.
    const WhenExists whenExists = parser.isSet(overwrite) ? WhenExists::Replace : WhenExists::FreeName;
    model.names.when = [whenExists] { return whenExists; };
    model.setText(PanelField::StatusText, QStringLiteral("Ready"));
    model.setConvertProgressMax(40);
    // A format is picked even without --convert; a download alone does not use it, since option 0
    // below then sends nothing to the converter.
    queue.pickOutputFormat(format.isEmpty() ? QStringLiteral("MP3 Sound (MP3)") : format);
    model.everyConversion = own;
    model.copyFitting = !parser.isSet(noCopy);
    model.replaceOriginals = parser.isSet(replaceOriginal);
    const QString asFolder = Needed::AsFolder(QDir::toNativeSeparators(outputFolder));
    model.setConvertOutputFolder(asFolder);
    model.setDownloadOutputFolder(asFolder);
    // Downloads go to the converter only with --convert; failures still get
    // their one message; no folder is opened.
    model.setOption(0, downloading && !format.isEmpty(), !(downloading && !format.isEmpty()));
    // The pairs are set here and not read from the settings, so what the window has stored for
    // them has no say in this run.
    model.setOption(1, false, true);
    model.setOption(2, false, true);

    const bool onTerminal = platform::isTerminal(stderr);
    JobList &rows = model.conversionList;
    // Each finished row is told once, however often it is written after.
    QSet<quint64> told;
    QObject::connect(&rows, &JobList::rowRewritten, &app, [&rows, &told](int row) {
        // A row is rewritten many times, also after it is done, so the set of ids keeps the
        // message to one. Ids are used because a row's number changes when a row before it goes.
        if (rows.mark(row) == RowMark::Done && !told.contains(rows.id(row))) {
            told.insert(rows.id(row));
            // The file written, under the name it got.
            const QString written = rows.job(row).written;
            const QString streams = rows.job(row).convertedWords();
            // When the job names no written file, the path in cell 1 is shown, the same cell the
            // estimates below take their file from.
            const QString file = QDir::toNativeSeparators(written.isEmpty() ? rows.cell(row, 1) : written);
            say(streams.isEmpty() ? QCoreApplication::translate("main", "converted: %1").arg(file)
                                  : QCoreApplication::translate("main", "converted: %1 (%2)").arg(file, streams));
        }
    });
    // This line and the one for a single job exclude each other, and without a terminal neither is
    // connected, so a log holds whole messages only.
    if (onTerminal && atOnce > 1) {
        // Several at once: one line with each running row's share, and for
        // a conversion its speed and the time left, as one at a time says.
        const auto showRunning = [&model, &queue] {
            QStringList running;
            for (const JobList *rowsOf : {&model.downloadList, &model.conversionList})
                for (int i = 0; i < rowsOf->rowCount(); ++i) {
                    // A row without progress text is not running and is left out. The others show
                    // the queue's figures when there are some, else the row's own progress;
                    // downloads have only the latter.
                    if (rowsOf->progress(i).isEmpty())
                        continue;
                    const QString figures = rowsOf == &model.conversionList ? queue.figuresOf(rowsOf->id(i)) : QString();
                    running << rowsOf->cell(i, 0) + QStringLiteral(" ") + (figures.isEmpty() ? rowsOf->progress(i) : figures);
                }
            if (!running.isEmpty())
                showProgress(QCoreApplication::translate("main", "running"), running.join(QStringLiteral(", ")));
        };
        QObject::connect(&model.downloadList, &JobList::rowRewritten, &app, showRunning);
        QObject::connect(&rows, &JobList::rowRewritten, &app, showRunning);
    }
    if (onTerminal && atOnce == 1)
        QObject::connect(&model, &MainModel::panelChanged, &app, [&model](PanelField field) {
            // The download text carries its sign in front: "% 42" loses its first two characters
            // and is shown as "42 %". Texts of that field that do not start this way are no
            // percentage and are passed over.
            if (field == PanelField::ConvertFiguresText)
                showProgress(QFileInfo(model.currentLink).fileName(), model.text(field));
            else if (field == PanelField::DownloadPercentText && model.text(field).startsWith(QLatin1String("% ")))
                showProgress(model.downloadAddress, model.text(field).mid(2) + QStringLiteral(" %"));
        });

    // The keeper of the runs: the desktop stays awake while they go on, and
    // other Vornik programs see them.
    Runs runs;
    // Tied before anything starts, so that the keeper hears of the first run too.
    followRuns(runs, model, queue, &downloads);
    int failed = 0;
    if (parser.isSet(watchFolder)) {
        if (format.isEmpty() || downloading) {
            say(QCoreApplication::translate("main", "vornik: --watch FOLDER goes with --convert FORMAT."));
            return 2;
        }
        // Watching ends in its own way and with its own status; nothing further down applies to
        // it.
        return watchrun::run(model, queue, parser.value(watchFolder), parser.isSet(existing), say);
    }
    if (downloading) {
        // The addresses given, or what the followed channels and lists
        // hold that is new, in groups of one folder and one format.
        QList<followrun::Group> groups;
        QList<FollowedAddress> followedAll;
        if (following) {
            // Holds only what this command line says; what is not given stays at its default and
            // is not filled from the stored choices loaded above.
            FollowedAddress given;
            if (parser.isSet(quality))
                given.choices.quality = parser.value(quality);
            if (parser.isSet(audioOnly))
                given.choices.audioOnly = QStringLiteral("yes");
            if (parser.isSet(folder))
                given.folder = asFolder;
            given.convertTo = format;
            QStringList toFollow;
            if (parser.isSet(follow))
                for (const QString &address : parser.positionalArguments())
                    toFollow << address.trimmed();
            // With --check-followed the list of new addresses stays empty. Failures met while
            // gathering are counted straight into failed, and followedAll is kept for
            // keepFetched() after the downloads.
            groups = followrun::gatherKept(followedAll, toFollow, given, parser.isSet(everything), say, &failed);
        } else {
            followrun::Group all;
            for (const QString &address : parser.positionalArguments())
                all.videos.append({address.trimmed(), QString()});
            // Plain addresses make one group, as they share one folder and one format.
            groups << all;
        }
        QSet<QString> fetched;
        // say and waitWhile are handed over with the queues, so the download part writes and waits
        // in the same way as this function. Its failures are added to those already counted.
        failed += terminaldownload::download({model, downloads, queue, record, asFolder, format, atOnce, parser.isSet(noPlaylist),
                                              say, waitWhile},
                                             groups, following, &fetched);
        // Comes after the downloads, since they fill the set of what was fetched.
        if (following)
            followrun::keepFetched(followedAll, groups, fetched, say);
    } else {
        for (const QString &argument : parser.positionalArguments()) {
            const QFileInfo file(argument);
            if (file.isDir()) {
                // A folder: its media files and those of its subfolders, as a
                // drop adds them; with --keep-folders each keeps its folder.
                const int before = rows.rowCount();
                // The count taken before marks the first new row, so the loop below looks only at
                // the rows this folder added and not at those of earlier arguments.
                listops::AddDropped(model, {QDir::toNativeSeparators(file.absoluteFilePath())}, parser.isSet(keepFolders));
                for (int i = before; i < rows.rowCount(); ++i) {
                    const QString under = rows.job(i).convert.subfolder;
                    // The two parts are joined as they stand, so asFolder has to end with its
                    // separator.
                    if (!under.isEmpty())
                        record.addFolder(asFolder + QDir::toNativeSeparators(under));
                }
                continue;
            }
            // One wrong name does not stop the others: it is told and counted, and the exit status
            // will be 1 even if the rest is converted.
            if (!file.isFile()) {
                say(QCoreApplication::translate("main", "vornik: %1: not a file that can be converted.").arg(argument));
                ++failed;
                continue;
            }
            listops::AddFile(model, QDir::toNativeSeparators(file.absoluteFilePath()));
        }
        // Nothing to do: a missing file was counted as failed and gives 1, while a folder without
        // media files counted nothing and gives 2.
        if (rows.rowCount() == 0)
            return failed > 0 ? 1 : 2;
        if (parser.isSet(estimate)) {
            // How large and how long, each file, without converting.
            Estimator estimator(QFileInfo(job.encoderPath()).absolutePath());
            estimator.copyFitting = [&model] { return model.copyFitting; };
            // The cores are shared among the jobs that would really go together: with --jobs 4 and
            // two files that is 2, not 4.
            estimator.shareCores(std::min(atOnce, rows.rowCount()));
            for (int i = 0; i < rows.rowCount(); ++i)
                estimator.request(rows.cell(i, 1), queue.formatOfRow(i));
            // All files are requested first and printed only when the estimator is idle, so the
            // lines come in the order of the rows, whichever was measured first.
            waitWhile([&] { return !estimator.idle(); });
            for (int i = 0; i < rows.rowCount(); ++i) {
                const auto known = queue.estimateOfRow(estimator, i);
                if (known && known->known()) {
                    std::printf("%s: %s\n", qPrintable(forTerminal(QDir::toNativeSeparators(rows.cell(i, 1)))),
                                qPrintable(estimates::text(*known)));
                } else {
                    say(QCoreApplication::translate("main", "vornik: %1: no estimate (the file cannot be read in this format).")
                            .arg(QDir::toNativeSeparators(rows.cell(i, 1))));
                    ++failed;
                }
            }
            std::fflush(stdout);
            return failed > 0 ? 1 : 0;
        }
        // The same press starts and stops; nothing runs at this point, so it starts. The wait then
        // lasts until the queue is no longer running, however that comes about.
        queue.pressStartStop();
        waitWhile([&] { return queue.isRunning(); });
    }
    // The last progress line is wiped before the end, so the shell's prompt does not land behind
    // it.
    closeLine();
    // What failed was said in the run's message; the rows that stay failed.
    for (int i = 0; i < rows.rowCount(); ++i)
        if (rows.mark(i) == RowMark::Failed)
            ++failed;
    // The other actions need nothing more, as the program ends below in any case.
    if (afterwards == WhenDone::Action::Suspend || afterwards == WhenDone::Action::PowerOff) {
        // The computer is left on after a failure, so that the user finds the messages; this
        // counts refused arguments as well as failed rows.
        if (failed > 0) {
            say(afterwards == WhenDone::Action::Suspend
                    ? QCoreApplication::translate("main", "vornik: not suspending: the run did not succeed (exit status 1).")
                    : QCoreApplication::translate("main", "vornik: not powering off: the run did not succeed (exit status 1)."));
            return 1;
        }
        // A countdown first, which Ctrl+C ends with the program; it waits
        // while another Vornik program of this user runs something.
        WhenDone &after = runs.whenDone();
        QObject::connect(&after, &WhenDone::counting, &app, [afterwards](int left) {
            // Tells the first second, each full ten and the last five: from 23 left, the lines
            // come at 20, 10, 5, 4, 3, 2 and 1.
            if (left > 0 && (left == WhenDone::CountdownSeconds || left % 10 == 0 || left <= 5))
                say(afterwards == WhenDone::Action::Suspend
                        ? QCoreApplication::translate("main", "vornik: suspending in %1 s; Ctrl+C cancels.").arg(left)
                        : QCoreApplication::translate("main", "vornik: powering off in %1 s; Ctrl+C cancels.").arg(left));
        });
        bool asked = false;
        // Ends the wait below whatever the two values of the signal say.
        QObject::connect(&after, &WhenDone::asked, &app, [&asked](bool, const QString &) { asked = true; });
        after.setAction(afterwards);
        // From here on, what the keeper says (waiting, refused) is said here.
        QObject::connect(&runs, &Runs::wordChanged, &app, [&runs] {
            if (!runs.word().isEmpty())
                say(QStringLiteral("vornik: ") + runs.word());
        });
        // Ctrl+C cancels the countdown: said, and the run's own status.
        interrupted = 0;
        // Taken over only for the countdown: until here Ctrl+C acts as it did when run() was
        // called, and the old handler is put back after the wait. The flag is cleared first, so
        // that only a press from now on counts.
        const auto previous = std::signal(SIGINT, noteInterrupt);
        bool cancelled = false;
        QTimer watch;
        watch.setInterval(100);
        // Runs in the event loop and not in the signal handler, so it may call Qt and print. The
        // action is set back to Nothing as well, and with cancelled set the wait below ends.
        QObject::connect(&watch, &QTimer::timeout, &app, [&] {
            if (!interrupted)
                return;
            cancelled = true;
            after.cancel();
            after.setAction(WhenDone::Action::Nothing);
            say(afterwards == WhenDone::Action::Suspend ? QCoreApplication::translate("main", "vornik: suspend cancelled.")
                                                        : QCoreApplication::translate("main", "vornik: power-off cancelled."));
        });
        watch.start();
        // Comes last, when the action, the signal handler and all connections are in place, so
        // that no count or word it leads to goes unheard.
        runs.settle();
        waitWhile([&] { return !asked && !cancelled; });
        std::signal(SIGINT, previous);
    }
    // After a countdown, cancelled or not, this is 0, because a run with failures has already
    // returned above.
    return failed > 0 ? 1 : 0;
}

} // namespace terminal
