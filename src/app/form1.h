#pragma once
// The main window's logic: start-up and exit, the mode switch, the option
// pairs, the shell commands, the command-state refresher and the download
// trigger. The widgets of the window show its model and call these.

#include "convert/ownformats.h"
#include "shell/runs.h"
#include "shell/mainmodel.h"
#include "shell/settings.h"

#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>

class AVC;
class Estimator;
class ConversionQueue;
class DownloadQueue;
class InetTransfer;
class Notifier;
class History;
class ListStore;
class Dialogs;
class Launcher;
class YtDlpUpdate;

class Form1 : public QObject
{
    Q_OBJECT
public:
    Form1(Dialogs &dialogs, Launcher &launcher, QObject *parent = nullptr);
    ~Form1() override;

    MainModel model;

    // Seams that later parts of the program fill. Each returns true when its
    // step succeeded; an empty one counts as a step that failed and is skipped.
    struct Hooks
    {
        std::function<bool()> applySkin;          // start-up step 11
        std::function<bool()> silentUpdateCheck;  // step 12; true: the program ends here
        std::function<bool()> windowActive;       // whether the user looks at the window now
    } hooks;

    // Shows the download panel at once (set by the window); the transfer
    // calls it while it holds the thread.
    std::function<void()> repaintDownloadPanel;

    // How the update check starts the updater (tests record it instead).
    std::function<bool()> startUpdater;
    // Options / Check For New Updates.
    void checkForUpdates();
    InetTransfer &updateFetcher() { return *m_updateFetcher; }

    // Runs the start-up steps in order; false when the program must end.
    bool startUp();
    // The exit question; true when the user confirmed and the settings are stored.
    bool requestExit();

    // Commands of the window.
    void selectMode(Mode mode);
    void addCommand();
    // Addresses pasted on the download list, one a line (download mode, idle).
    void pasteAddresses(const QString &text);
    // Files and folders dropped on the conversion list (conversion mode,
    // while adding is allowed).
    void dropFiles(const QStringList &paths);
    // Files handed over by a later start or named on the command line: each
    // that is a regular file joins the conversion list as Add Files adds it;
    // during a run they wait and join when the run has ended.
    // Files and addresses of a later start (or of the command line): the
    // files join the conversion list, the addresses (http, https) the
    // download list, once no run goes on.
    void receiveFiles(const QStringList &paths);
    // Reads a text file of addresses, one a line (blank lines and lines
    // starting with "#" skipped), into the download list; one message names
    // the lines that are not addresses.
    void importAddresses();
    // Something was copied: a video address that was not taken before
    // becomes a row, when the switch is on.
    void clipboardChanged(const QString &text);
    static inline const QString WatchClipboardKey = QStringLiteral("WatchClipboard");
    bool watchesClipboard() const { return m_watchClipboard; }
    bool setWatchClipboard(bool on);
    // What happens when the runs end (the desktop stays awake while a run
    // goes on).
    // Ends the program as a confirmed exit does, without asking.
    void exitNow();
    WhenDone &whenDone() { return m_runs.whenDone(); }
    // The keeper of this program's runs.
    Runs &runs() { return m_runs; }
    const QStringList &waitingFiles() const { return m_waitingFiles; }
    void deleteCommand();
    void deleteAllCommand();
    void selectConversionRow(int index);
    void browse();
    void playClip();
    // Plays a media file that is there, opens the folder of a file; each
    // says why when nothing was started.
    bool playFile(const QString &file);
    bool openFolderOf(const QString &file);
    bool openFolder(const QString &folder);
    void howToUse();
    void feedback();
    void chooseOption(int pair, bool yes);
    void restoreOptions();
    // Options / "yt-dlp program...": chooses the program that reads pages
    // of today's web, stored at once.
    void chooseYtDlpProgram();
    // Options / Output formats...: the user's own formats, as the editor
    // leaves them, are stored at once and join the chooser. The reason when
    // they could not be stored (the chooser changes all the same).
    QString setOwnFormats(const QList<OwnFormat> &formats);
    const QList<OwnFormat> &ownFormats() const { return m_ownFormats; }
    void pressStartStop();
    void pressDownloadStop();
    void addToConvert();
    void pickOutputFormat(const QString &name);
    // The output format picked last, kept for the next start.
    static inline const QString OutputFormatKey = QStringLiteral("OutputFormat");
    void typeOutputFolder(const QString &text);

    // The command-state refresher's tick (every 100 ms from start-up on).
    void refresherTick();
    bool busy() const;
    QTimer &refresher() { return m_refresher; }

    AVC *job() const { return m_job.get(); }
    ConversionQueue *conversionQueue() const { return m_queue.get(); }
    // The estimates of the waiting conversion rows, worked out beside the window.
    Estimator *estimator() const { return m_estimator.get(); }
    // Asks for the estimate of each waiting conversion row in its format.
    void requestEstimates();
    DownloadQueue *downloadQueue() const { return m_downloads.get(); }
    ListStore *lists() const { return m_lists.get(); }
    History *history() const { return m_history.get(); }
    // "Try again" of the history: the source back in its list, waiting.
    void tryAgain(const QString &kind, const QString &source);
    // Vornik's own yt-dlp: its update, shared by the Preferences page, the
    // offer before a YouTube download and the end of a run.
    YtDlpUpdate *ytdlpUpdate() const { return m_ytdlpUpdate.get(); }
    // Before a download run: where the list holds a YouTube address and the
    // yt-dlp in use is old or has no JavaScript runtime, asks once whether
    // to get the current one first (Yes: the run starts after it). True
    // when the run waits for the update.
    bool offerYtDlp();
    // Gets the current yt-dlp, then downloads (the failed rows again).
    void updateYtDlpThenDownload();
    // At start-up, at most once a day and never during a run: asks the
    // index for a newer yt-dlp and updates to it ("Keep Vornik's yt-dlp
    // current").
    void keepYtDlpCurrent();
    // The idle indicator read by other windows: the add button's enabled state.
    bool isIdle() const { return model.commands().add; }
    Dialogs *dialogs() const { return &m_dialogs; }
    Launcher &launcher() const { return m_launcher; }

Q_SIGNALS:
    // The program must end at once (confirmed exit or hand-over).
    void quitRequested();
    // The user asked for the window (a click on the run's notification).
    void raiseRequested();

private:
    // The chooser and the rows show `name`, as a pick does, without keeping it.
    void showOutputFormat(const QString &name);
    // Shows `problem` when there is one; true when there is none.
    bool saidWhy(const QString &problem);
    void readOptionSettings();
    void offerEntries(int rowsBefore);
    QList<OwnFormat> m_ownFormats;
    QString m_ownFormatsProblem; // why the stored formats could not be read
    // Opens a page of the product site; says so where no browser starts.
    void openPage(const QString &page);
    void onDownloadTrigger(const QString &text);

    Dialogs &m_dialogs;
    Launcher &m_launcher;
    Settings m_settings;
    std::unique_ptr<AVC> m_job;
    std::unique_ptr<ConversionQueue> m_queue;
    std::unique_ptr<Estimator> m_estimator;
    std::unique_ptr<DownloadQueue> m_downloads;
    std::unique_ptr<ListStore> m_lists;
    std::unique_ptr<History> m_history;
    std::unique_ptr<Notifier> m_notifier;
    // A word on the desktop for a run that ended while the window was in
    // the background.
    void runEnded(const QString &what, int done, int failed);
    std::unique_ptr<InetTransfer> m_updateFetcher;
    std::unique_ptr<YtDlpUpdate> m_ytdlpUpdate;
    bool m_downloadAfterUpdate = false; // a run waits for the yt-dlp update
    bool m_offerAnswered = false;       // the press that follows the update asks nothing
    QTimer m_refresher;
    QStringList m_waitingFiles;
    QStringList m_waitingAddresses;
    Runs m_runs;
    bool m_watchClipboard = false;
    QSet<QString> m_clipboardTaken; // the addresses taken from the clipboard in this run of Vornik
};
