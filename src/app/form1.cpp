#include "app/form1.h"

#include "app/runwiring.h"

#include "convert/avc.h"
#include "convert/conversionchoices.h"
#include "convert/conversionqueue.h"
#include "convert/estimates.h"
#include "convert/presets.h"
#include "download/downloadchoices.h"
#include "download/downloadqueue.h"
#include "download/inettransfer.h"
#include "download/ytdlp.h"
#include "download/ytdlpupdate.h"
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

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace {

const char *const OptionKeys[3][2] = {{"UserYes", "UserNo"}, {"UserYes2", "UserNo2"}, {"UserYes3", "UserNo3"}};

} // namespace

Form1::Form1(Dialogs &dialogs, Launcher &launcher, QObject *parent)
    : QObject(parent), startUpdater(update::startUpdater), m_dialogs(dialogs), m_launcher(launcher),
      m_updateFetcher(std::make_unique<InetTransfer>()), m_ytdlpUpdate(std::make_unique<YtDlpUpdate>())
{
    // Estimates while nothing converts, one core, rows as they come.
    m_estimator = std::make_unique<Estimator>(folders::programFolder());
    m_estimator->paused = [this] { return m_queue && m_queue->isRunning(); };
    connect(&model.conversionList, &JobList::rowsAppended, this, &Form1::requestEstimates);
    connect(&model, &MainModel::chooserChanged, this, &Form1::requestEstimates);
    // Vornik's own yt-dlp is swapped only while no download runs.
    m_ytdlpUpdate->mayPutInPlace = [this] { return !(m_downloads && m_downloads->isRunning()); };
    const auto showUpdate = [this] {
        if (m_downloadAfterUpdate && m_ytdlpUpdate->isRunning())
            model.setText(PanelField::DownloadTitleText,
                          tr("Getting the current yt-dlp: %1").arg(m_ytdlpUpdate->stepText()));
    };
    connect(m_ytdlpUpdate.get(), &YtDlpUpdate::stepChanged, this, showUpdate);
    connect(m_ytdlpUpdate.get(), &YtDlpUpdate::finished, this, [this](bool ok, const QString &sentence) {
        if (!std::exchange(m_downloadAfterUpdate, false))
            return;
        model.setText(PanelField::DownloadTitleText, QStringLiteral("..."));
        if (!ok)
            m_dialogs.message(sentence, MainModel::Title, DialogButtons::Ok, DialogIcon::Exclamation);
        // The run starts with what there is now, also when the update failed.
        if (!m_downloads || m_downloads->isRunning() || model.downloadList.rowCount() == 0)
            return;
        m_offerAnswered = true;
        m_downloads->pressDownloadStop();
        m_offerAnswered = false;
    });
    connect(m_ytdlpUpdate.get(), &YtDlpUpdate::newerFound, this, [this] {
        if (!m_ytdlpUpdate->isRunning() && !busy())
            m_ytdlpUpdate->start();
    });
    // A file of the same name as one a run writes is handled as the user
    // chose in Preferences: a free name, replaced, or asked.
    model.names.when = &NameBook::stored;
    model.names.askReplace = [this](const QString &path) {
        return m_dialogs.ask(tr("%1 exists already. Replace it?\n\nNo gives the new file a free name.")
                                 .arg(QDir::toNativeSeparators(path)),
                             MainModel::Title);
    };
    m_ownFormats = ownformats::load(&m_ownFormatsProblem);
    ownformats::install(m_ownFormats);
    model.chooserEntries = presets::chooserOrder();
    // "When the run ends: quit Vornik" ends it as a confirmed exit does.
    connect(&m_runs.whenDone(), &WhenDone::quitRequested, this, &Form1::exitNow);
    m_refresher.setInterval(100);
    connect(&m_refresher, &QTimer::timeout, this, &Form1::refresherTick);
    connect(&model, &MainModel::downloadTriggerChanged, this, &Form1::onDownloadTrigger);
}

Form1::~Form1() = default;

bool Form1::startUp()
{
    // 1. The encoder job, its events handled by the conversion queue.
    guarded([this] {
        m_job = std::make_unique<AVC>();
        m_queue = std::make_unique<ConversionQueue>(model, m_dialogs, *m_job, m_launcher);
        m_queue->jobsAtOnce = &ConversionQueue::storedJobsAtOnce;
        m_downloads = std::make_unique<DownloadQueue>(model, m_dialogs, *m_queue, m_launcher);
        m_downloads->atOnce = &DownloadQueue::storedAtOnce;
        followRuns(m_runs, model, *m_queue, m_downloads.get());
        connect(m_queue.get(), &ConversionQueue::runEnded, this, [this] {
            m_estimator->resume();
            requestEstimates();
        });
        m_downloads->beforeRun = [this] { return offerYtDlp(); };
        m_downloads->updateAndRetry = [this] { updateYtDlpThenDownload(); };
        m_downloads->repaintPanel = [this] {
            if (repaintDownloadPanel)
                repaintDownloadPanel();
        };
    });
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
    guarded([this] {
        if (model.convertOutputFolder().isEmpty())
            if (auto folder = Needed::DefaultOutputFolder()) {
                QDir().mkpath(*folder);
                model.setConvertOutputFolder(*folder);
            }
    });
    guarded([this] {
        if (model.downloadOutputFolder().isEmpty())
            if (auto folder = Needed::DefaultOutputFolder()) {
                QDir().mkpath(*folder);
                model.setDownloadOutputFolder(*folder);
            }
    });
    // 7. The progress bar runs from 0 to 40.
    guarded([this] { model.setConvertProgressMax(40); });
    // 8. Conversion mode.
    guarded([this] { selectMode(Mode::Conversion); });
    // 9. The command-state refresher.
    guarded([this] { m_refresher.start(); });
    // 10. The option defaults.
    guarded([this] {
        model.setOption(0, true, false);
        model.setOption(1, false, true);
        model.setOption(2, false, true);
    });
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
    guarded([this] { readOptionSettings(); });
    m_watchClipboard = Settings::parseTruth(m_settings.read(WatchClipboardKey).value_or(QString())).value_or(false);
    model.keepFolderLayout =
        Settings::parseTruth(m_settings.read(MainModel::KeepFolderLayoutKey).value_or(QString())).value_or(true);
    {
        const QString lufs = m_settings.read(MainModel::SoundLoudnessKey).value_or(QString());
        model.soundLoudness = conversionchoices::loudnessTargets().contains(lufs) ? lufs : QString();
    }
    // What a killed update of Vornik's own yt-dlp left half-built goes; the
    // index is asked for a newer one once the window is up.
    guarded([this] {
        ownytdlp::cleanUp();
        QTimer::singleShot(3000, this, &Form1::keepYtDlpCurrent);
    });
    // The lists as they were left, also after a crash.
    QString listsProblem;
    guarded([this, &listsProblem] {
        m_lists = std::make_unique<ListStore>(model);
        m_lists->convertingRows = [this] { return m_queue ? m_queue->rowsConverting() : QSet<quint64>(); };
        m_lists->downloadingAddresses = [this] { return m_downloads ? m_downloads->addressesDownloading() : QSet<QString>(); };
        m_lists->unfinishedFiles = [this] { return m_queue ? m_queue->unfinishedFiles() : QStringList(); };
        listsProblem = m_lists->restore();
        if (m_queue)
            connect(m_queue.get(), &ConversionQueue::jobStarted, m_lists.get(), &ListStore::changed);
    });
    if (!listsProblem.isEmpty())
        m_dialogs.message(listsProblem, MainModel::Title, DialogButtons::Ok, DialogIcon::Exclamation);
    // The history of what ended, done or failed.
    QString historyProblem;
    guarded([this, &historyProblem] {
        m_history = std::make_unique<History>();
        historyProblem = m_history->load();
        m_history->watch(model.conversionList, History::Conversion, [this](int row) {
            const JobList &list = model.conversionList;
            HistoryEntry e;
            e.source = list.cell(row, 1);
            const ConversionQueue::JobRecord record = m_queue ? m_queue->recordOf(list.id(row)) : ConversionQueue::JobRecord();
            // The format the job ran with, which the row may no longer show.
            e.format = record.format.isEmpty() ? list.cell(row, 3) : record.format;
            if (list.mark(row) == RowMark::Done)
                e.output = record.destination;
            e.durationMs = record.started.isValid() ? record.started.msecsTo(QDateTime::currentDateTime()) : -1;
            return e;
        });
        m_history->watch(model.downloadList, History::Download, [this](int row) {
            const JobList &list = model.downloadList;
            HistoryEntry e;
            e.source = list.cell(row, 0);
            if (list.mark(row) == RowMark::Done)
                e.output = list.cell(row, 2);
            // What was got ("720p", "sound only", a part), else what was asked.
            const QString got = model.downloadGot.value(e.source);
            const QString quality = model.rowChoices.value(e.source).quality;
            e.format = !got.isEmpty() ? got : quality.isEmpty() ? downloadchoices::load().quality : quality;
            const QDateTime started = m_downloads ? m_downloads->startedAt(e.source) : QDateTime();
            e.durationMs = started.isValid() ? started.msecsTo(QDateTime::currentDateTime()) : -1;
            return e;
        });
    });
    if (!historyProblem.isEmpty())
        m_dialogs.message(historyProblem, MainModel::Title, DialogButtons::Ok, DialogIcon::Exclamation);
    guarded([this] {
        m_notifier = std::make_unique<Notifier>();
        connect(m_notifier.get(), &Notifier::clicked, this, &Form1::raiseRequested);
        // One word a run; a download run whose files were converted as they
        // came is told with its conversions, once, when both have ended.
        if (m_queue)
            connect(m_queue.get(), &ConversionQueue::runEnded, this, [this](int done, int failed) {
                const auto downloads = m_queue->downloadEndOfLastRun();
                if (downloads)
                    runEnded(tr("Vornik: downloads and conversions finished"), done, failed + downloads->failed);
                else
                    runEnded(tr("Vornik: conversion finished"), done, failed);
            });
        if (m_downloads)
            connect(m_downloads.get(), &DownloadQueue::runEnded, this, [this](int done, int failed) {
                if (!(m_queue && m_queue->isRunning() && m_queue->tookDownloads()))
                    runEnded(tr("Vornik: downloads finished"), done, failed);
            });
    });
    return true;
}

void Form1::requestEstimates()
{
    if (!m_estimator || !m_queue)
        return;
    const JobList &rows = model.conversionList;
    m_estimator->shareCores(std::min(m_queue->jobsAtOnce ? m_queue->jobsAtOnce() : 1, rows.notDone()));
    for (int i = 0; i < rows.rowCount(); ++i)
        if (rows.mark(i) == RowMark::Waiting)
            m_estimator->request(rows.cell(i, 1), m_queue->formatOfRow(i));
}

void Form1::readOptionSettings()
{
    for (int pair = 0; pair < 3; ++pair) {
        for (int entry = 0; entry < 2; ++entry) {
            guarded([&] {
                const auto text = m_settings.read(QString::fromLatin1(OptionKeys[pair][entry]));
                if (!text)
                    return;
                const auto value = Settings::parseTruth(*text);
                if (!value)
                    return;
                if (entry == 0)
                    model.setOption(pair, *value, model.optionNo(pair));
                else
                    model.setOption(pair, model.optionYes(pair), *value);
            });
        }
    }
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
    for (int pair = 0; pair < 3; ++pair) {
        m_settings.write(QString::fromLatin1(OptionKeys[pair][0]), Settings::truthText(model.optionYes(pair)));
        m_settings.write(QString::fromLatin1(OptionKeys[pair][1]), Settings::truthText(model.optionNo(pair)));
    }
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

bool Form1::offerYtDlp()
{
    if (m_ytdlpUpdate->isRunning()) {
        // An update is under way: the run starts when it is ready.
        m_downloadAfterUpdate = true;
        return true;
    }
    if (m_offerAnswered || ownytdlp::offerDeclinedToday() || !YtDlp::chosenProgram().isEmpty())
        return false;
    bool youtube = false;
    for (int i = 0; i < model.downloadList.rowCount() && !youtube; ++i)
        youtube = model.downloadList.mark(i) != RowMark::Done && ownytdlp::needsRuntime(model.downloadList.cell(i, 0));
    if (!youtube)
        return false;
    const QString program = YtDlp::program();
    const YtDlp::Availability available = YtDlp::check(program);
    const int days = available.ok ? YtDlp::ageInDays(available.version) : -1;
    const bool current = available.ok && days >= 0 && days <= ownytdlp::OfferAfterDays;
    if (current && YtDlp::knowsJsRuntimes(available.version) && YtDlp::runtimeFor(program).found())
        return false;
    const QDate made = YtDlp::madeOn(available.version);
    const QString question = days < 0
        ? tr("Vornik has no yt-dlp that can reach YouTube reliably. Get the current one now (about 60 MB)?")
        : tr("Vornik's yt-dlp is from %1 and cannot reach YouTube reliably. Get the current one now (about 60 MB)?")
              .arg(QLocale().toString(made, QLocale::ShortFormat));
    if (!m_dialogs.ask(question, MainModel::Title)) {
        ownytdlp::declineOfferToday();
        return false;
    }
    updateYtDlpThenDownload();
    return true;
}

void Form1::updateYtDlpThenDownload()
{
    m_downloadAfterUpdate = true;
    if (!m_ytdlpUpdate->isRunning())
        m_ytdlpUpdate->start();
}

void Form1::keepYtDlpCurrent()
{
    if (!ownytdlp::exists() || !ownytdlp::keepCurrent() || !ownytdlp::dailyCheckDue() || m_ytdlpUpdate->isRunning())
        return;
    if (busy()) {
        // Never during a run: asked again a little later.
        QTimer::singleShot(60000, this, &Form1::keepYtDlpCurrent);
        return;
    }
    ownytdlp::markDailyCheck();
    m_ytdlpUpdate->askIndex();
}

void Form1::runEnded(const QString &what, int done, int failed)
{
    if (!m_notifier || !Notifier::enabled() || (hooks.windowActive && hooks.windowActive()))
        return;
    m_notifier->notify(what, Notifier::bodyOf(done, failed));
}

void Form1::tryAgain(const QString &kind, const QString &source)
{
    if (kind == History::Download) {
        listops::AppendDownloadRow(model, source);
        selectMode(Mode::Download);
    } else if (QFileInfo(source).isFile()) {
        listops::AddFile(model, source);
        selectMode(Mode::Conversion);
    } else {
        m_dialogs.message(tr("%1 is not there any more.").arg(QDir::toNativeSeparators(source)), MainModel::Title,
                          DialogButtons::Ok, DialogIcon::Exclamation);
    }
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
    offerEntries(before);
}

void Form1::pasteAddresses(const QString &text)
{
    if (model.mode() != Mode::Download || !model.commands().add)
        return;
    const int before = model.downloadList.rowCount();
    guarded([this, &text] { listops::PasteAddresses(model, text); });
    offerEntries(before);
}

void Form1::offerEntries(int rowsBefore)
{
    // One address added: what was fetched before and the videos of a list
    // are offered; many at once are taken as they are.
    JobList &list = model.downloadList;
    if (model.mode() != Mode::Download || !m_downloads || list.rowCount() != rowsBefore + 1)
        return;
    const QString address = list.cell(list.rowCount() - 1, 0);
    guarded([this, &address] { m_downloads->addressAdded(address); });
}

void Form1::dropFiles(const QStringList &paths)
{
    if (model.mode() != Mode::Conversion || !model.commands().add)
        return;
    guarded([this, &paths] { listops::AddDropped(model, paths); });
}

void Form1::receiveFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (listops::IsAddress(path)) {
            if (!m_waitingAddresses.contains(path))
                m_waitingAddresses << path;
            continue;
        }
        const QFileInfo file(path);
        if (file.isAbsolute() && file.isFile())
            m_waitingFiles << path;
    }
    if ((m_waitingFiles.isEmpty() && m_waitingAddresses.isEmpty()) || busy() || !model.commands().add)
        return;
    const QStringList files = std::exchange(m_waitingFiles, {});
    const QStringList addresses = std::exchange(m_waitingAddresses, {});
    guarded([this, &files, &addresses] {
        for (const QString &path : files)
            listops::AddFile(model, path);
        if (!files.isEmpty())
            selectMode(Mode::Conversion);
        if (!addresses.isEmpty()) {
            selectMode(Mode::Download);
            const int before = model.downloadList.rowCount();
            for (const QString &address : addresses)
                listops::AppendDownloadRow(model, address);
            offerEntries(before);
        }
    });
}

void Form1::importAddresses()
{
    if (model.mode() != Mode::Download || !model.commands().add)
        return;
    const QString path = m_dialogs.openFile(tr("Import addresses"), tr("Text Files|*.txt;*.lst;*.list|All Files|*"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 16 * 1024 * 1024) {
        m_dialogs.message(tr("%1 cannot be read: %2").arg(QDir::toNativeSeparators(path), file.errorString()), MainModel::Title,
                          DialogButtons::Ok, DialogIcon::Exclamation);
        return;
    }
    const listops::AddressList read = listops::ReadAddresses(QString::fromUtf8(file.readAll()));
    const int before = model.downloadList.rowCount();
    guarded([this, &read] {
        for (const QString &address : read.addresses)
            listops::AppendDownloadRow(model, address);
    });
    offerEntries(before);
    if (!read.notAddresses.isEmpty())
        m_dialogs.message((read.addresses.size() == 1 ? tr("1 address added.") : tr("%1 addresses added.").arg(read.addresses.size()))
                              + QLatin1Char(' ') + tr("These lines are not addresses and were left out:") + QLatin1Char('\n') + listops::AtMostTwenty(read.notAddresses),
                          MainModel::Title, DialogButtons::Ok, DialogIcon::Exclamation);
    else if (read.addresses.isEmpty())
        m_dialogs.message(tr("%1 holds no address.").arg(QDir::toNativeSeparators(path)), MainModel::Title, DialogButtons::Ok,
                          DialogIcon::Exclamation);
}

bool Form1::setWatchClipboard(bool on)
{
    m_watchClipboard = on;
    return m_settings.store(WatchClipboardKey, Settings::truthText(on));
}

void Form1::clipboardChanged(const QString &text)
{
    if (!m_watchClipboard)
        return;
    // One address alone is taken; any other text is not looked at further
    // and not kept.
    const QString address = listops::VideoAddress(text);
    if (address.isEmpty() || m_clipboardTaken.contains(address))
        return;
    for (int i = 0; i < model.downloadList.rowCount(); ++i)
        if (model.downloadList.cell(i, 0) == address)
            return;
    m_clipboardTaken.insert(address);
    // During a run it waits, as a handed-over address does, and joins when
    // the run has ended.
    if (busy() || !model.commands().add) {
        if (!m_waitingAddresses.contains(address))
            m_waitingAddresses << address;
    } else {
        listops::AppendDownloadRow(model, address);
    }
    // Said after the row is there: a new row takes the last run's word away.
    model.setRunWord(tr("Added from the clipboard: %1").arg(address), QString());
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
        if (model.mode() == Mode::Conversion) {
            playFile(clip);
            return;
        }
        if (!Needed::ShellOpen(clip, m_launcher))
            m_dialogs.message(tr("No program could be started to play %1. Open it with a player of your choice.").arg(clip),
                              MainModel::Title, DialogButtons::Ok, DialogIcon::Exclamation);
    });
}

bool Form1::playFile(const QString &file)
{
    // Only a media file that is there is handed to the desktop: a name
    // that came from outside never opens another type of file.
    QString problem;
    if (!QFileInfo(file).isFile())
        problem = tr("%1 is not there any more.").arg(QDir::toNativeSeparators(file));
    else if (!listops::IsMediaFile(file))
        problem = tr("%1 is not a media file, so Vornik does not open it.").arg(QDir::toNativeSeparators(file));
    else if (!Needed::ShellOpen(file, m_launcher))
        problem = tr("No program could be started to play %1. Open it with a player of your choice.").arg(QDir::toNativeSeparators(file));
    return saidWhy(problem);
}

bool Form1::saidWhy(const QString &problem)
{
    if (!problem.isEmpty())
        m_dialogs.message(problem, MainModel::Title, DialogButtons::Ok, DialogIcon::Exclamation);
    return problem.isEmpty();
}

bool Form1::openFolderOf(const QString &file)
{
    return openFolder(QFileInfo(file).absolutePath());
}

bool Form1::openFolder(const QString &given)
{
    const QString folder = QDir::cleanPath(given);
    QString problem;
    if (!QFileInfo(folder).isDir())
        problem = tr("The folder %1 is not there any more.").arg(QDir::toNativeSeparators(folder));
    else if (!Needed::OpenAddress(folder, m_launcher))
        problem = tr("No program could be started to show the folder %1.").arg(QDir::toNativeSeparators(folder));
    return saidWhy(problem);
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
    model.setOption(0, true, false);
    model.setOption(1, false, true);
    model.setOption(2, false, true);
    m_dialogs.inform(tr("Options have been is restored"), MainModel::Title);
}

void Form1::chooseYtDlpProgram()
{
    guarded([this] {
        const QString chosen = m_dialogs.openFile(tr("yt-dlp program"), tr("Programs") + QStringLiteral("|*|"));
        if (chosen.isEmpty())
            return;
        if (!YtDlp::setProgram(chosen)) {
            m_dialogs.message(tr("The yt-dlp program could not be stored in the settings."), MainModel::Title,
                              DialogButtons::Ok, DialogIcon::Exclamation);
            return;
        }
        const YtDlp::Availability available = YtDlp::check(chosen);
        if (available.ok)
            m_dialogs.inform(tr("Pages of today's web are read with yt-dlp %1 (%2).").arg(available.version, chosen),
                             MainModel::Title);
        else
            m_dialogs.message(tr("yt-dlp cannot be used: %1").arg(available.problem), MainModel::Title,
                              DialogButtons::Ok, DialogIcon::Exclamation);
    });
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
    if (idle && (!m_waitingFiles.isEmpty() || !m_waitingAddresses.isEmpty()))
        receiveFiles({});
}

void Form1::onDownloadTrigger(const QString &text)
{
    if (text != QLatin1String("1"))
        return;
    model.setDownloadTrigger(QString());
    pressDownloadStop();
}
