#pragma once
// The main window's logic: start-up and exit, the mode switch, the option
// pairs, the shell commands, the command-state refresher and the download
// trigger. The widgets of the window show its model and call these. What
// later rounds added lives in controllers of its own, composed here: the
// keeper of runs, the intake of files and addresses, the upkeep of Vornik's
// own yt-dlp, the history's feed, the estimates, and what works beside the
// runs (watched folders, joined files, followed channels).

#include "app/besides.h"
#include "app/estimatefeed.h"
#include "app/intake.h"
#include "app/opener.h"
#include "app/ytdlpupkeep.h"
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
    // Rows from elsewhere: pasted, dropped, handed over, imported, copied.
    Intake &intake() { return m_intake; }
    void pasteAddresses(const QString &text) { m_intake.pasteAddresses(text); }
    void dropFiles(const QStringList &paths) { m_intake.dropFiles(paths); }
    void receiveFiles(const QStringList &paths) { m_intake.receiveFiles(paths); }
    void importAddresses() { m_intake.importAddresses(); }
    void clipboardChanged(const QString &text) { m_intake.clipboardChanged(text); }
    static inline const QString WatchClipboardKey = Intake::WatchClipboardKey;
    bool watchesClipboard() const { return m_intake.watchesClipboard(); }
    bool setWatchClipboard(bool on) { return m_intake.setWatchClipboard(on); }
    const QStringList &waitingFiles() const { return m_intake.waitingFiles(); }
    // Ends the program as a confirmed exit does, without asking.
    void exitNow();
    WhenDone &whenDone() { return m_runs.whenDone(); }
    // The keeper of this program's runs.
    Runs &runs() { return m_runs; }
    void deleteCommand();
    void deleteAllCommand();
    void selectConversionRow(int index);
    void browse();
    void playClip();
    // Plays a media file, opens the folder of a file or a folder.
    Opener &opener() { return m_opener; }
    void howToUse();
    void feedback();
    void chooseOption(int pair, bool yes);
    void restoreOptions();
    // Options / "yt-dlp program...": chooses the program that reads pages
    // of today's web, stored at once.
    void chooseYtDlpProgram() { m_upkeep.chooseProgram(); }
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
    Estimator *estimator() const { return m_estimates.estimator(); }
    DownloadQueue *downloadQueue() const { return m_downloads.get(); }
    // The folders whose new media files are converted by themselves, and
    // "Watch a folder...".
    WatchedFolders *watchedFolders() const { return m_besides.watchedFolders(); }
    // Join on the conversion list.
    JoinedRows *joinedRows() const { return m_besides.joinedRows(); }
    // The channels and lists followed, and "Follow..." (of a row's address,
    // with its choices, where one is given).
    FollowedList *followedList() const { return m_besides.followedList(); }
    void follow(const QString &address = {}, const RowChoices &choices = {}) { m_besides.follow(m_dialogs, address, choices); }
    void watchFolder() { m_besides.watchFolder(m_dialogs, model.chooserEntries); }
    ListStore *lists() const { return m_lists.get(); }
    History *history() const { return m_history.get(); }
    // Vornik's own yt-dlp: its update, shared by the Preferences page, the
    // offer before a YouTube download and the end of a run.
    YtDlpUpdate *ytdlpUpdate() const { return m_upkeep.update(); }
    bool offerYtDlp() { return m_upkeep.offer(); }
    void updateYtDlpThenDownload() { m_upkeep.updateThenDownload(); }
    void keepYtDlpCurrent() { m_upkeep.keepCurrent(); }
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
    // The steps of the start that came after the thirteen of old.
    void makeQueues();
    void readStoredChoices();
    void tellRunEnds();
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
    std::unique_ptr<DownloadQueue> m_downloads;
    std::unique_ptr<ListStore> m_lists;
    std::unique_ptr<History> m_history;
    std::unique_ptr<Notifier> m_notifier;
    std::unique_ptr<InetTransfer> m_updateFetcher;
    Besides m_besides;
    EstimateFeed m_estimates;
    Opener m_opener;
    QTimer m_refresher;
    Runs m_runs;
    YtDlpUpkeep m_upkeep;
    Intake m_intake;
};
