#include "app/form1.h"

#include "app/historyfeed.h"
#include "app/optionpairs.h"
#include "app/runwiring.h"

#include "convert/avc.h"
#include "convert/conversionchoices.h"
#include "convert/conversionqueue.h"
#include "convert/presets.h"
#include "download/downloadqueue.h"
#include "download/ytdlpupdate.h"
#include "encoder/translate.h"
#include "shell/dialogs.h"
#include "shell/folders.h"
#include "shell/guarded.h"
#include "shell/history.h"
#include "shell/listops.h"
#include "shell/liststore.h"
#include "shell/needed.h"
#include "shell/notifier.h"
#include "shell/sites.h"
#include "update/updatecheck.h"

#include <QDir>

Form1::Form1(Dialogs &dialogs, Launcher &launcher, QObject *parent)
    : QObject(parent), startUpdater(update::startUpdater), m_dialogs(dialogs), m_launcher(launcher),
      m_updateFetcher(std::make_unique<InetTransfer>()), m_estimates(model), m_opener(dialogs, launcher),
      m_upkeep(model, dialogs, [this] { return busy(); }, [this] { return m_downloads.get(); }),
      m_intake(model, dialogs, m_settings, [this] { return busy(); }, [this] { return m_downloads.get(); })
{
    // A file of the same name as one a run writes is handled as the user
    // chose in Preferences: a free name, replaced, or asked.
    model.names.when = &NameBook::stored;
    model.names.askExisting = [this](const QString &path) { return listops::AskAboutExisting(model, m_dialogs, path); };
    m_ownFormats = ownformats::load(&m_ownFormatsProblem);
    ownformats::install(m_ownFormats);
    model.chooserEntries = presets::chooserOrder();
    // "When the run ends: quit Vornik" ends it as a confirmed exit does.
    connect(&m_runs.whenDone(), &WhenDone::quitRequested, this, &Form1::exitNow);
    m_refresher.setInterval(100);
    connect(&m_refresher, &QTimer::timeout, this, &Form1::refresherTick);
    connect(&model, &MainModel::downloadTriggerChanged, this, &Form1::onDownloadTrigger);
    // Vornik's own yt-dlp is not swapped under another program's run.
    YtDlpUpdate::usedElsewhere = [this] { return m_runs.othersGoing(); };
}

Form1::~Form1()
{
    YtDlpUpdate::usedElsewhere = {};
}

bool Form1::startUp()
{
    // 1. The encoder job, its events handled by the conversion queue.
    guarded([this] { makeQueues(); });
    // 2. SetStatus("Ready").
    guarded([this] { model.setText(PanelField::StatusText, QStringLiteral("Ready")); });
    // 3. The conversion progress step.
    guarded([this] {
        if (m_queue)
            m_queue->convertStep = 0;
    });
    // 4. The format chosen last (kept across starts), else "MP3 Sound
    // (MP3)", handled as the user's pick.
    guarded([this] {
        const QString kept = m_settings.read(OutputFormatKey).value_or(QString());
        showOutputFormat(presets::find(kept) ? kept : QStringLiteral("MP3 Sound (MP3)"));
    });
    if (!m_ownFormatsProblem.isEmpty())
        m_dialogs.message(m_ownFormatsProblem, MainModel::Title, DialogButtons::Ok, DialogIcon::Exclamation);
    // 5. The output folders from the settings.
    guarded([this] {
        model.setConvertOutputFolder(m_settings.read(QStringLiteral("UserBrowse2")).value_or(QString()));
        model.setDownloadOutputFolder(m_settings.read(QStringLiteral("UserBrowse1")).value_or(QString()));
    });
    // 6. The default folder for either one that is empty.
    // A machine without a desktop folder gets one, so that the first
    // download or conversion has somewhere to go.
    for (const auto &[folder, set] : {std::pair(&MainModel::convertOutputFolder, &MainModel::setConvertOutputFolder),
                                      std::pair(&MainModel::downloadOutputFolder, &MainModel::setDownloadOutputFolder)})
        guarded([this, folder, set] {
            if ((model.*folder)().isEmpty())
                if (auto made = Needed::DefaultOutputFolder()) {
                    QDir().mkpath(*made);
                    (model.*set)(*made);
                }
        });
    // 7. The progress bar runs from 0 to 40.
    guarded([this] { model.setConvertProgressMax(40); });
    // 8. Conversion mode.
    guarded([this] { selectMode(Mode::Conversion); });
    // 9. The command-state refresher.
    guarded([this] { m_refresher.start(); });
    // 10. The option defaults.
    guarded([this] { optionpairs::setDefaults(model); });
    // 11. The skin.
    guarded([this] {
        if (hooks.applySkin)
            hooks.applySkin();
    });
    // 12. The silent update check, which may hand over to the updater. A
    // distribution's package is updated by the package manager instead.
    bool handedOver = false;
    if (!folders::isDistribution())
        guarded([this, &handedOver] {
            if (hooks.silentUpdateCheck)
                handedOver = hooks.silentUpdateCheck();
            else
                handedOver = update::Check(MainModel::Caption, *m_updateFetcher, m_dialogs, true, startUpdater)
                    == update::Outcome::HandedOver;
        });
    if (handedOver) {
        m_refresher.stop();
        Q_EMIT quitRequested();
        return false;
    }
    // 13. The stored options.
    guarded([this] { optionpairs::read(model, m_settings); });
    // What the later rounds added, each a step of its own.
    readStoredChoices();
    guarded([this] {
        // What a killed update of Vornik's own yt-dlp left half-built goes;
        // the index is asked for a newer one once the window is up.
        ownytdlp::cleanUp();
        // And the two-pass logs of a fit whose encoder was killed.
        encoder::removeDeadPassLogs();
        QTimer::singleShot(3000, &m_upkeep, &YtDlpUpkeep::keepCurrent);
    });
    m_lists = openLists(model, m_queue.get(), m_downloads.get(), m_dialogs);
    if (m_lists) {
        // What waits for the run's end is written with the lists at once.
        m_lists->waitingFiles = [this] { return m_intake.waitingFiles(); };
        m_lists->waitingAddresses = [this] { return m_intake.waitingAddresses(); };
        connect(&m_intake, &Intake::waitingChanged, m_lists.get(), &ListStore::saveInBackground);
    }
    m_history = openHistory(model, m_dialogs);
    // What History knows was downloaded before says so in its row (also in
    // the rows that came back with the lists), and a run passes it over.
    if (m_downloads && m_history) {
        m_downloads->earlierDownloads = earlier::fromHistory(*m_history);
        m_downloads->noteEarlier();
    }
    guarded([this] { tellRunEnds(); });
    // The watched folders, the joined files, the followed channels.
    m_besides.start(model, m_queue.get(), m_downloads.get(), m_dialogs);
    return true;
}

void Form1::makeQueues()
{
    m_job = std::make_unique<AVC>();
    m_queue = std::make_unique<ConversionQueue>(model, m_dialogs, *m_job, m_launcher);
    m_queue->jobsAtOnce = &ConversionQueue::storedJobsAtOnce;
    m_downloads = std::make_unique<DownloadQueue>(model, m_dialogs, *m_queue, m_launcher);
    m_downloads->atOnce = &DownloadQueue::storedAtOnce;
    followRuns(m_runs, model, *m_queue, m_downloads.get());
    m_estimates.follow(m_queue.get());
    m_downloads->beforeRun = [this] { return m_upkeep.offer(); };
    m_downloads->updateAndRetry = [this] { m_upkeep.updateThenDownload(); };
    m_downloads->repaintPanel = [this] {
        if (repaintDownloadPanel)
            repaintDownloadPanel();
    };
}

void Form1::readStoredChoices()
{
    m_intake.readWatchClipboard();
    conversionchoices::readStored(model, m_settings);
}

void Form1::tellRunEnds()
{
    m_notifier = std::make_unique<Notifier>();
    connect(m_notifier.get(), &Notifier::clicked, this, &Form1::raiseRequested);
    noticeRunEnds(this, *m_notifier, m_queue.get(), m_downloads.get(), [this] { return hooks.windowActive && hooks.windowActive(); });
}

bool Form1::requestExit()
{
    if (m_dialogs.message(tr("Are you sure you want to exit the program?"), tr("Exit?"),
                          DialogButtons::YesNo, DialogIcon::Question)
        != DialogAnswer::Yes)
        return false;
    exitNow();
    return true;
}

void Form1::exitNow()
{
    m_settings.write(QStringLiteral("UserBrowse2"), model.convertOutputFolder());
    m_settings.write(QStringLiteral("UserBrowse1"), model.downloadOutputFolder());
    optionpairs::write(model, m_settings);
    m_settings.sync();
    // The program ends at once, also where a handler is waiting: a transfer
    // gives up and leaves no file, and no encoder is left running.
    m_refresher.stop();
    if (m_queue)
        m_queue->abandon();
    if (m_downloads)
        m_downloads->abandon();
    if (m_lists)
        m_lists->saveNow();
    if (m_history && m_history->saveTimer().isActive())
        m_history->saveNow();
    Q_EMIT quitRequested();
}

void Form1::checkForUpdates()
{
    guarded([this] {
        if (update::Check(MainModel::Caption, *m_updateFetcher, m_dialogs, false, startUpdater)
            == update::Outcome::HandedOver) {
            // The program ends at once: no exit question, nothing stored.
            m_refresher.stop();
            Q_EMIT quitRequested();
        }
    });
}

void Form1::selectMode(Mode mode)
{
    model.switchMode(mode);
}

void Form1::addCommand()
{
    const int before = model.downloadList.rowCount();
    guarded([this] { listops::AddCommand(model, m_dialogs); });
    m_intake.offerEntries(before);
}

void Form1::deleteCommand()
{
    guarded([this] { listops::DeleteOne(model, m_dialogs); });
}

void Form1::deleteAllCommand()
{
    guarded([this] { listops::DeleteAll(model, m_dialogs); });
}

void Form1::selectConversionRow(int index)
{
    listops::SelectConversionRow(model, index);
}

void Form1::browse()
{
    guarded([this] {
        QString folder = m_dialogs.browseFolder(tr("Select the folder you want to save output files to:"));
        if (folder.isEmpty())
            return;
        folder = QDir::toNativeSeparators(folder);
        if (!folder.endsWith(QDir::separator()))
            folder += QDir::separator();
        if (model.mode() == Mode::Conversion)
            model.setConvertOutputFolder(folder);
        else
            model.setDownloadOutputFolder(folder);
    });
}

void Form1::playClip()
{
    guarded([this] {
        const JobList &list = model.currentList();
        const int row = list.selected();
        if (row < 0)
            return;
        const QString clip = list.cell(row, model.mode() == Mode::Conversion ? 1 : 0);
        if (model.mode() == Mode::Conversion)
            m_opener.playFile(clip);
        else
            m_opener.playAddress(clip);
    });
}

void Form1::openPage(const QString &page)
{
    const QString address = sites::productPage(page);
    if (!Needed::OpenAddress(address, m_launcher))
        m_dialogs.message(tr("No web browser could be started for %1. Open the address in a browser of your choice.").arg(address),
                          MainModel::Title, DialogButtons::Ok, DialogIcon::Exclamation);
}

void Form1::howToUse()
{
    openPage(QStringLiteral("Tutorials.htm"));
}

void Form1::feedback()
{
    openPage(QStringLiteral("Feedback.htm"));
}

void Form1::chooseOption(int pair, bool yes)
{
    model.setOption(pair, yes, !yes);
}

void Form1::restoreOptions()
{
    optionpairs::setDefaults(model);
    m_dialogs.inform(tr("Options have been is restored"), MainModel::Title);
}

QString Form1::setOwnFormats(const QList<OwnFormat> &formats)
{
    QString problem;
    ownformats::save(formats, &problem);
    m_ownFormats = formats;
    ownformats::install(formats);
    model.chooserEntries = presets::chooserOrder();
    Q_EMIT model.chooserEntriesChanged();
    // A format that is gone (deleted or renamed) is no longer chosen.
    if (!model.chooserEntries.contains(model.chooserText()))
        pickOutputFormat(QStringLiteral("MP3 Sound (MP3)"));
    return problem;
}

void Form1::pressStartStop()
{
    if (!m_queue)
        return;
    m_queue->pressStartStop();
}

void Form1::pressDownloadStop()
{
    if (!m_downloads)
        return;
    m_downloads->pressDownloadStop();
}

void Form1::addToConvert()
{
    if (m_queue)
        m_queue->AddToConvert();
}

void Form1::pickOutputFormat(const QString &name)
{
    // The user's pick is kept for the next start, also after a crash.
    if (presets::find(name) && m_settings.read(OutputFormatKey).value_or(QString()) != name)
        m_settings.store(OutputFormatKey, name);
    showOutputFormat(name);
}

void Form1::showOutputFormat(const QString &name)
{
    if (m_queue)
        m_queue->pickOutputFormat(name);
    else {
        model.setChooserText(name);
        model.pendingOutputFormat = name;
    }
}

void Form1::typeOutputFolder(const QString &text)
{
    if (model.mode() == Mode::Conversion)
        model.setConvertOutputFolder(text);
    else
        model.setDownloadOutputFolder(text);
}

bool Form1::busy() const
{
    const bool converting = m_queue && m_queue->isRunning();
    const bool downloading = m_downloads && m_downloads->isRunning();
    return converting || downloading;
}

void Form1::refresherTick()
{
    CommandStates states = model.commands();
    const bool idle = !busy();
    states.add = idle;
    states.remove = idle;
    states.removeAll = idle;
    states.menuStart = idle;
    if (model.mode() == Mode::Download)
        states.addToConvert = idle;
    model.setCommands(states);
    // Files handed over during a run join once it has ended.
    if (idle && m_intake.somethingWaits())
        m_intake.receiveFiles({});
}

void Form1::onDownloadTrigger(const QString &text)
{
    if (text != QLatin1String("1"))
        return;
    model.setDownloadTrigger(QString());
    pressDownloadStop();
}
