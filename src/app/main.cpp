// Vornik: downloads videos and converts media files.

#include "app/form1.h"
#include "app/instance.h"
#include "app/terminal.h"
#include "download/inettransfer.h"
#include "shell/folders.h"
#include "shell/listops.h"
#include "ui/desktoplauncher.h"
#include "ui/mainwindow.h"
#include "ui/qtdialogs.h"
#include "ui/startupwindow.h"
#include "update/provisioning.h"

#include "ui/translations.h"

#include <QCoreApplication>
#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace {
// Whether the web engine is mapped into this process (it must not be at
// start-up: only the browser window loads it).
bool webEngineLoaded()
{
    // The kernel lists the files mapped into the process here, so the library counts once it is
    // loaded, whoever loaded it. Where this file cannot be opened the answer is false too, so
    // false means not seen rather than proved absent.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("WebEngineCore");
}
// The command line: options --help and --version, then media files.
QCommandLineParser &commandLine(QCommandLineParser *parser = nullptr)
{
    // Static because a reference to it is returned and must outlive the call. Each call registers
    // the options anew on the parser it works on, and Qt refuses a name it already has, so a
    // parser should pass through here once. main() hands in a new parser where it parses for
    // itself and uses this one just for the help output.
    static QCommandLineParser own;
    QCommandLineParser &p = parser ? *parser : own;
    // translate() runs now, not when the help is printed, so the translations have to be installed
    // before this call for the texts to come out in the user's language. The early usage check in
    // main() calls it without them, as it prints none of these descriptions.
    p.setApplicationDescription(QCoreApplication::translate("main", "Downloads videos and converts media files."));
    // Qt makes -h, --help and --help-all of this one, and -v and --version of the next. main()
    // looks for the same spellings by hand before it parses anything, so the two places have to
    // agree.
    p.addHelpOption();
    p.addVersionOption();
    // An option has to be registered here even if the window has no use for it: the help lists
    // what is registered, and an unknown name makes parse() fail, which main() answers with status
    // 2. main() itself reads only the positional arguments from the parser.
    p.addOption({QStringLiteral("list-formats"), QCoreApplication::translate("main", "Prints the output formats, one a line.")});
    // The last string, the value's name, is what makes an option take a value. In "--convert mp3
    // a.wav" the parser gives mp3 to --convert and leaves a.wav as a positional argument; without
    // that string mp3 would be taken for a file. Options without one, such as --audio-only, are
    // plain switches.
    p.addOption({QStringLiteral("convert"),
                 QCoreApplication::translate("main", "Converts the files with FORMAT (a name, or a part of one that names one "
                                                     "format only; the 27 of old, today's and your own), one after another, "
                                                     "without a window, with progress on a terminal. Exit status 0 when "
                                                     "every file was converted, 1 when any failed, 2 for a usage error."),
                 QStringLiteral("FORMAT")});
    p.addOption({QStringLiteral("output-folder"),
                 QCoreApplication::translate("main", "With --convert: where converted files go (the current folder by default)."),
                 QStringLiteral("DIR")});
    p.addOption({QStringLiteral("download"),
                 QCoreApplication::translate("main", "Downloads the addresses given (a list of videos gives all of its "
                                                     "entries), without a window; with --convert each download is "
                                                     "converted as well. Exit status as with --convert.")});
    p.addOption({QStringLiteral("quality"),
                 QCoreApplication::translate("main", "With --download: best, or at most 2160, 1080, 720, 480 or 360 lines."),
                 QStringLiteral("Q")});
    p.addOption({QStringLiteral("audio-only"), QCoreApplication::translate("main", "With --download: the sound only.")});
    p.addOption({QStringLiteral("subtitles"),
                 QCoreApplication::translate("main", "With --download: subtitles in these languages (such as en,de, or all), as .srt files."),
                 QStringLiteral("LANGS")});
    p.addOption({QStringLiteral("no-playlist"),
                 QCoreApplication::translate("main", "With --download: of a list of videos only the first.")});
    p.addOption({QStringLiteral("update-yt-dlp"),
                 QCoreApplication::translate("main", "Gets the current yt-dlp with its JavaScript runtime (Deno) into "
                                                     "Vornik's data folder, or updates it, through pip (PIP_INDEX_URL and "
                                                     "pip.conf are honoured); the one in use stays until the new one "
                                                     "answers. Exit status 0 when it is ready, 1 when it failed, 2 for a "
                                                     "usage error.")});
    p.addOption({QStringLiteral("overwrite"),
                 QCoreApplication::translate("main", "With --convert or --download: a file of the same name is replaced. "
                                                     "Without it the new file gets a free name, such as \"voice (2).m4a\".")});
    p.addOption({QStringLiteral("start"),
                 QCoreApplication::translate("main", "With --convert: only the part from T on (seconds or [H:]MM:SS). A copy "
                                                     "format starts at the keyframe before T; the others exactly at T."),
                 QStringLiteral("T")});
    p.addOption({QStringLiteral("end"), QCoreApplication::translate("main", "With --convert: only the part up to T."),
                 QStringLiteral("T")});
    p.addOption({QStringLiteral("target-size"),
                 QCoreApplication::translate("main", "With --convert and a video format of today: each file fits in SIZE "
                                                     "(such as 25M, 8MB, 1.5G or 700K; 1 MB = 1,000,000 bytes), encoded in "
                                                     "two passes, made smaller in height where the rate is too low."),
                 QStringLiteral("SIZE")});
    p.addOption({QStringLiteral("loudness"),
                 QCoreApplication::translate("main", "With --convert: even loudness (EBU R128) at LUFS: -14, -16, -18 or -23; "
                                                     "the true peak stays at most -1.5 dBTP."),
                 QStringLiteral("LUFS")});
    p.addOption({QStringLiteral("keep-folders"),
                 QCoreApplication::translate("main", "With --convert and a folder: each file's folder under the given "
                                                     "folder is made again under the output folder (\"Music/Album 1/01.wav\" "
                                                     "becomes \"OUT/Album 1/01.mp3\"). A folder given is always walked, "
                                                     "its subfolders too.")});
    p.addOption({QStringLiteral("again"),
                 QCoreApplication::translate("main", "With --download: download also what History shows was downloaded before "
                                                     "(by default such an address is skipped and said).")});
    p.addOption({QStringLiteral("watch"),
                 QCoreApplication::translate("main", "With --convert: watch FOLDER and its subfolders until Ctrl+C; each new "
                                                     "media file is converted once it has stopped growing, its subfolder made "
                                                     "again under the output folder."),
                 QStringLiteral("FOLDER")});
    p.addOption({QStringLiteral("existing"),
                 QCoreApplication::translate("main", "With --watch: convert the files already in the folder as well (by default "
                                                     "they are left alone).")});
    p.addOption({QStringLiteral("follow"),
                 QCoreApplication::translate("main", "Follow the channels or lists ADDRESS... with the download choices, output "
                                                     "folder and --convert format given, and check them at once: the first check "
                                                     "marks what is there as seen, later checks fetch what is new.")});
    p.addOption({QStringLiteral("everything"),
                 QCoreApplication::translate("main", "With --follow: the first check fetches what the list holds already, too.")});
    p.addOption({QStringLiteral("check-followed"),
                 QCoreApplication::translate("main", "Check every followed channel or list and download what is new, each into its "
                                                     "own folder and format (for a timer or cron); exit status 1 when a check or a "
                                                     "download failed.")});
    p.addOption({QStringLiteral("replace-original"),
                 QCoreApplication::translate("main", "With --convert: each source goes to the trash once its new file is checked "
                                                     "and lasts as long (within a second); otherwise it is kept, and the "
                                                     "\"converted:\" line says why.")});
    p.addOption({QStringLiteral("no-copy"),
                 QCoreApplication::translate("main", "With --convert and a format of today: every stream is encoded, even one "
                                                     "that already fits the format (by default such a stream is copied, "
                                                     "with no quality lost).")});
    // translate() reads its source text as UTF-8, so the escapes in this text come out right only
    // where the compiler's execution character set is UTF-8, as it is by default with GCC and
    // Clang.
    p.addOption({QStringLiteral("estimate"),
                 QCoreApplication::translate("main", "With --convert: prints, for each file, how large the converted file will "
                                                     "be and how long its conversion takes (\"\u2248 42 MB, \u2248 1:10\"), from "
                                                     "three short samples, without converting.")});
    p.addOption({QStringLiteral("jobs"),
                 QCoreApplication::translate("main", "With --convert or --download: how many files are converted or "
                                                     "downloaded at once (the numbers set in Preferences by default)."),
                 QStringLiteral("N")});
    // The parser keeps a value as text and knows no range: "--fragments 99" parses without an
    // error. The limits in the description inform the reader of the help and restrict nothing at
    // this point.
    p.addOption({QStringLiteral("fragments"),
                 QCoreApplication::translate("main", "With --download: how many pieces of a video sent in pieces (HLS, DASH) are "
                                                     "fetched at once, 1 to 16 (4 by default)."),
                 QStringLiteral("N")});
    p.addOption({QStringLiteral("audio-language"),
                 QCoreApplication::translate("main", "With --download: the sound in this language where a video offers several "
                                                     "(a code such as de or pt-BR), \"original\", or \"all\" for every sound "
                                                     "track in one file, each tagged with its language."),
                 QStringLiteral("LANG")});
    p.addOption({QStringLiteral("split-chapters"),
                 QCoreApplication::translate("main", "With --download: a video with chapters ends as one file per chapter, "
                                                     "\"01 - Title.ext\", in a folder named after the video; with --convert "
                                                     "each piece is converted.")});
    p.addOption({QStringLiteral("when-done"),
                 QCoreApplication::translate("main", "With --convert or --download: after a run that was not interrupted, "
                                                     "suspend or poweroff the machine (after a 60-second countdown that Ctrl+C "
                                                     "cancels), or quit (the default: nothing more)."),
                 QStringLiteral("WHAT")});
    // This shapes the help text only. The parser collects whatever is neither an option nor an
    // option's value, with no limit on the number and no check that a file exists; the last string
    // is what the usage line shows.
    p.addPositionalArgument(QStringLiteral("files"),
                            QCoreApplication::translate("main", "Media files to add to the conversion list, and addresses (http, "
                                                                "https) to add to the download list; with a Vornik running, they go "
                                                                "to its window."),
                            QStringLiteral("[FILE|ADDRESS...]"));
    return p;
}

} // namespace

// The ways through are tried from the lightest to the heaviest: help and version, terminal
// commands, usage check, display check, and only then the window. Each earlier way returns before
// QApplication is created, because that constructor needs a display and a process may have one
// application object at a time. A new command that works without a window belongs above that
// constructor.
int main(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    // The distribution's edition of the program is this one built with
    // VORNIK_DISTRIBUTION_BUILD set: the package manager updates it.
    folders::setDistribution(VORNIK_DISTRIBUTION_BUILD != 0);
    // The browser window's web engine, loaded later, shares GL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // --help and --version answer on the terminal, also without a display.
    for (int i = 1; i < argc; ++i) {
        // The QByteArray makes == compare characters; two char pointers would be compared as
        // addresses. The scan starts at 1 because argv[0] is the program's name.
        const QByteArray argument(argv[i]);
        if (argument == "--help" || argument == "-h" || argument == "--help-all" || argument == "--version" || argument == "-v") {
            // This object ends with the block, which leaves room for another application object
            // further down. That matters when process() finds no help option after all: in "vornik
            // -- -h" the -h is a file name for the parser, process() returns, and the start goes
            // on.
            QCoreApplication terminal(argc, argv);
            translations::install(terminal);
            QCoreApplication::setApplicationName(QStringLiteral("Vornik"));
            // Set before anything is printed, since the version line reads it back. With a major
            // number of 7 the text is "7.0.0"; the dot after %1 also keeps Qt from reading a
            // second digit into the place marker.
            QCoreApplication::setApplicationVersion(QStringLiteral("%1.0.0").arg(VORNIK_VERSION_MAJOR));
            // Answered by hand instead of by the parser, whose own version output is a single line
            // and ends the program before the further lines could follow.
            if (argument == "--version" || argument == "-v") {
                // The version, and the yt-dlp and runtime downloads would use.
                std::printf("Vornik %s\n", qPrintable(QCoreApplication::applicationVersion()));
                for (const QString &line : terminal::versionLines())
                    std::printf("%s\n", line.toLocal8Bit().constData());
                return 0;
            }
            // By now the translations are installed and the name and version are set, so the help
            // comes out complete. process() leaves through exit() once it has printed, so the rest
            // of main() is not reached then.
            commandLine().process(terminal); // prints and ends the program
        }
    }
    // The terminal commands run the same queues without a display.
    if (terminal::wanted(argc, argv)) {
        // A QCoreApplication has no windows and asks for no display, so these commands work over a
        // plain terminal or from a timer. What run() returns becomes the exit status.
        QCoreApplication core(argc, argv);
        translations::install(core);
        QCoreApplication::setApplicationName(QStringLiteral("Vornik"));
        return terminal::run(core);
    }
    // A usage error is said as one, with or without a display.
    {
        // QCoreApplication::arguments() needs an application object, and none exists yet, so the
        // list is built from argv. The program's name at index 0 stays in, because parse() skips
        // the first entry as such; left out, the first real argument would go unchecked.
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        QCommandLineParser parser;
        commandLine(&parser);
        // parse() only reports, where process() would print and exit with a status of its own;
        // that leaves the wording and the 2 to this code. An unknown option and an option lacking
        // its value both end up here. Standing before the display check, a typing mistake is named
        // as one instead of as a missing display.
        if (!parser.parse(arguments)) {
            std::fprintf(stderr, "vornik: %s\n", qPrintable(parser.errorText()));
            return 2;
        }
    }
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The window needs a display; without one Vornik says so instead of
    // aborting in the toolkit.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        // One variable of the three that is not empty is enough to go on; a variable set to
        // nothing counts as missing. QT_QPA_PLATFORM=offscreen, for example, passes without any
        // display, since that platform plugin draws in memory.
        std::fprintf(stderr, "vornik: there is no display for the window (neither DISPLAY nor WAYLAND_DISPLAY is set). "
                             "The terminal commands need none: vornik --help\n");
        return 2;
    }
#endif
    // The attribute for shared GL contexts counts only if it is set before this constructor runs,
    // which is why it stands at the top of main().
    QApplication app(argc, argv);
    translations::install(app);
    QApplication::setApplicationName(QStringLiteral("Vornik"));
    QApplication::setApplicationVersion(QStringLiteral("%1.0.0").arg(VORNIK_VERSION_MAJOR));

    // Media files named on the command line join the conversion list, as
    // Add Files would add them. With none, the start is the usual one.
    QCommandLineParser parser;
    // A second parser, because the one of the early check went out of scope with its block and its
    // positional arguments are needed now.
    commandLine(&parser);
    // A usage error ends with status 2, as the terminal commands' do.
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "vornik: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    // Addresses of the web join the download list; a file:// address (as
    // a desktop's "Open with" hands it over) is the file it names.
    QStringList files;
    for (const QString &argument : parser.positionalArguments()) {
        if (listops::IsAddress(argument))
            files << argument;
        else if (argument.startsWith(QLatin1String("file:")))
            files << QUrl(argument).toLocalFile();
        else
            files << QFileInfo(argument).absoluteFilePath();
    }
    // The instance is claimed before the slow start-up steps, so that a
    // second start meanwhile finds it. Where a Vornik of this user and
    // settings location runs already, it takes the files and this start
    // ends; where it cannot be reached, this start goes on on its own.
    Instance instance;
    // The hand-over is tried only when another instance holds the claim, and only its success ends
    // this start. An empty list is handed over as well, so a plain second start does not open a
    // second window.
    if (instance.claim() == Instance::Claim::Running && Instance::handOver(files))
        return 0;

    QtDialogs dialogs;
    // Both objects are declared before the form that receives them. Locals are destroyed in
    // reverse order, so window and form go first and the two they were built with go after; moving
    // these lines below the form would turn that round.
    DesktopLauncher launcher;

    // The start-up window makes sure the skinning component is there.
    {
        StartupWindow startup;
        startup.show();
        // No event loop runs yet. show() alone does not get the window painted, so the waiting
        // events are worked off once by hand.
        QCoreApplication::processEvents();
        dialogs.setOwner(&startup);
        InetTransfer fetcher;
        // The strip stays painted while the product site takes its time (up
        // to the request time-out); no other handler of the program exists yet.
        fetcher.whileWaiting = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
        // The fetcher is declared before the provisioning that uses it and so outlives it. User
        // input stays queued during a request instead of being dropped, so a click or key press
        // cannot start anything in the middle of one.
        Provisioning provisioning(dialogs, fetcher);
        provisioning.setStatus = [&startup](const QString &text) { startup.setStatus(text); };
        // Both callbacks have to be in place by now, as the status texts and the waiting happen
        // inside this call. main() takes no result from it and goes on to build the window.
        provisioning.run();
        startup.close();
    }

    Form1 form(dialogs, launcher);
    // The window is built on the form, so the form comes first and is destroyed last. Calls in the
    // other direction go through the hooks and the signal set below; they refer to the window by
    // reference, so the form must not use the hooks in its destructor, when the window is gone.
    MainWindow window(form);
    // The start-up window that owned the dialogs ended with its block. The main window has to take
    // its place before startUp() or anything later opens a dialog.
    dialogs.setOwner(&window);
    form.hooks.applySkin = [&window] { return window.applySkin(); };
    form.hooks.windowActive = [&window] { return window.isActiveWindow(); };
    // Naming the window as the context object drops the connection when the window is destroyed.
    // showNormal() comes first because raising or activating a minimized window does not bring it
    // back to its size.
    QObject::connect(&form, &Form1::raiseRequested, &window, [&window] {
        window.showNormal();
        window.raise();
        window.activateWindow();
    });
    // The update check waits on the product site with the events turning,
    // so that a later start's hand-over is answered meanwhile.
    form.updateFetcher().whileWaiting = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };

    // Called after the hooks, the signal and the fetcher's waiting are set up, so that start-up
    // can use them. A false answer ends the program before the window is shown, with status 0, so
    // it is not reported as a failure.
    if (!form.startUp())
        return 0;
    form.receiveFiles(files);
    // Set only now, when form and window exist and start-up has succeeded. Both are captured by
    // reference and live until exec() has returned. The window comes forward whether or not any
    // paths arrive.
    instance.setReceiver([&](const QStringList &paths) {
        form.receiveFiles(paths);
        window.showNormal();
        window.raise();
        window.activateWindow();
    });
    // Started by the updater (or for it), the window opens minimized.
    if (folders::startedMinimized())
        window.showMinimized();
    else
        window.show();
    // Taken after show() and before the event loop, so the figure covers everything since the top
    // of main(), provisioning included, but not the smoke run's own delay.
    const qint64 startupMs = sinceStart.elapsed();

    // VORNIK_SMOKE=1 (or a number of milliseconds): report what the window
    // shows once it is up, then end without the exit question and without
    // storing anything (CI smoke run).
    if (qEnvironmentVariableIsSet("VORNIK_SMOKE")) {
        // "1" gives 200 ms, "3000" gives 3000 ms. Text that is no number reads as 0 and ends at
        // 200 as well, so the variable switches the report on whatever it holds.
        const int smokeMs = qMax(200, qEnvironmentVariableIntValue("VORNIK_SMOKE"));
        // The timer fires inside exec(), while the captured locals of main() still exist; with the
        // window as context it does not fire once the window is destroyed.
        QTimer::singleShot(smokeMs, &window, [&] {
            std::fprintf(stdout, "window: %s visible=%d size=%dx%d status=%s format=%s folder=%s\n",
                         qPrintable(window.windowTitle()), window.isVisible() ? 1 : 0, window.width(),
                         window.height(), qPrintable(form.model.text(PanelField::StatusText)),
                         qPrintable(form.model.chooserText()), qPrintable(form.model.convertOutputFolder()));
            // skinned is 1 when the window has any style sheet at all. webengine_loaded is
            // expected to be 0, since no browser window has been opened by then.
            std::fprintf(stdout, "startup_ms=%lld skinned=%d webengine_loaded=%d\n", static_cast<long long>(startupMs),
                         window.styleSheet().isEmpty() ? 0 : 1, webEngineLoaded() ? 1 : 0);
            // The first cell of each row, joined with "|": two rows give "a.mp3|b.mp3", and an
            // empty list leaves nothing after the colon.
            QStringList titles;
            for (int i = 0; i < form.model.conversionList.rowCount(); ++i)
                titles << form.model.conversionList.cell(i, 0);
            std::fprintf(stdout, "conversion list: %s\n", qPrintable(titles.join(QLatin1Char('|'))));
            QStringList addresses;
            for (int i = 0; i < form.model.downloadList.rowCount(); ++i)
                addresses << form.model.downloadList.cell(i, 0);
            std::fprintf(stdout, "download list: %s\n", qPrintable(addresses.join(QLatin1Char('|'))));
            // What the user reads, in the user's language.
            QStringList menus;
            // The "&" marks the access key and is not something the user reads: "&Options" is
            // reported as "Options". text() returns a copy, so the menu keeps its mark.
            for (const QAction *menu : window.menuBar()->actions())
                menus << menu->text().remove(QLatin1Char('&'));
            QStringList commands;
            // Buttons are looked up by object name. One that is not found is left out without a
            // message, so a renamed button shows up as a shorter list.
            for (const char *name : {"Command2", "Command4", "Button2"})
                if (const auto *button = window.findChild<QPushButton *>(QString::fromLatin1(name)))
                    commands << button->text().remove(QLatin1Char('&'));
            std::fprintf(stdout, "menus: %s\ncommands: %s\n", qPrintable(menus.join(QLatin1Char('|'))),
                         qPrintable(commands.join(QLatin1Char('|'))));
            // Output to a pipe or file is buffered in blocks; flushing here gets the whole report
            // out before the window starts to close.
            std::fflush(stdout);
            window.closeNow();
        });
    }
    return QApplication::exec();
}
