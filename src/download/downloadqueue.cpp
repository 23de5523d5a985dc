#include "download/downloadqueue.h"

#include "convert/conversionqueue.h"
#include "download/downloadchoices.h"
#include "download/pagestep.h"
#include "download/ytdlpupdate.h"
#include "download/videotransfer.h"
#include "shell/dialogs.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"
#include "shell/needed.h"
#include "shell/settings.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <utility>

DownloadQueue::DownloadQueue(MainModel &model, Dialogs &dialogs, ConversionQueue &conversion, Launcher &launcher,
                             QObject *parent)
    : QObject(parent), m_model(model), m_dialogs(dialogs), m_conversion(conversion), m_launcher(launcher)
{
    m_timer.setInterval(400);
    connect(&m_timer, &QTimer::timeout, this, &DownloadQueue::tick);
    // The page fetch keeps the window painted and answering: Stop ends it
    // at once (this queue's own tick is not run again meanwhile).
    m_pageFetcher.whileWaiting = [] { QCoreApplication::processEvents(QEventLoop::AllEvents); };
    // A conversion run that takes this run's downloads ends with it.
    m_conversion.downloadsGoOn = [this] { return m_timer.isActive(); };
    // A stopped download goes on where it stopped while its row stays.
    m_ytdlp.resumeFrom = [this](const QString &address) { return takePartial(address); };
    connect(&m_model.downloadList, &JobList::changed, this, &DownloadQueue::dropGonePartials);
    // A failure is in its row; the end of the run says it.
    connect(&m_ytdlp, &YtDlp::finished, this, [this](bool ok, const QString &) {
        m_lastFailed = !ok;
        if (ok)
            noteNotHonoured(m_ytdlp.key(), m_ytdlp.notHonoured());
    });
}

void DownloadQueue::resetPanel()
{
    m_model.resetCursor(m_model.downloadCursor, 0);
    m_model.setText(PanelField::DownloadPositionText, QStringLiteral("0"));
    m_model.setText(PanelField::DownloadCountText, QStringLiteral("0"));
    m_model.setText(PanelField::DownloadSavedText, QStringLiteral("in bits"));
    m_model.setText(PanelField::DownloadRemainingText, QStringLiteral("in bits"));
    m_model.setText(PanelField::DownloadSizeText, QStringLiteral("in bits"));
    m_model.setText(PanelField::DownloadTitleText, QStringLiteral("..."));
    m_model.setText(PanelField::DownloadPercentText, QStringLiteral("Download Progress in %"));
}

void DownloadQueue::pressDownloadStop()
{
    const int rows = m_model.downloadList.rowCount();
    if (rows == 0) {
        m_dialogs.inform(ConversionQueue::tr(ConversionQueue::NoSourceText), MainModel::Title);
        return;
    }
    CommandStates states = m_model.commands();
    if (states.downloadCaption == QLatin1String("Download")) {
        if (!listops::OutputFolderReady(m_model.downloadOutputFolder(), m_dialogs))
            return;
        if (beforeRun && beforeRun())
            return;
        // Every read of the run goes through the proxy the user chose.
        const QString proxy = downloadchoices::proxyOf(downloadchoices::load());
        m_pageFetcher.setProxy(proxy);
        m_fileTransfer.setProxy(proxy);
        // Entries that failed in an earlier run get another try; those
        // downloaded before are passed over, unless asked for again.
        m_model.downloadList.retryFailed();
        passOverEarlier();
        // Only a list of nothing but what was passed over starts no run; a
        // list of done rows runs as ever, and its run ends at its first
        // tick with its message and its hand-over.
        bool allPassedOver = true;
        for (int i = 0; i < rows && allPassedOver; ++i)
            allPassedOver = m_model.downloadList.mark(i) == RowMark::Skipped;
        if (allPassedOver) {
            m_dialogs.inform(tr("Nothing to download: every address in the list was downloaded before. \"Download again\" in a "
                                "row's menu fetches it all the same.")
                                 + QStringLiteral("\n\n") + earlier::skippedLines(m_model.downloadList),
                             MainModel::Title);
            return;
        }
        resetPanel();
        m_model.resetCursor(m_model.downloadCursor, rows);
        if (rows == 1)
            m_model.selectDownloadCursor(0);
        m_lastFailed = false;
        m_usedYtDlp = false;
        m_started.clear();
        m_alone.clear();
        m_handedOver = 0;
        m_notHonoured.clear();
        m_nameHold.set(true);
        m_model.clearRunWord();
        preparePool();
        m_timer.start();
        // Several at once start at once; one at a time waits for the tick.
        if (m_pooled)
            fillSoon();
        states.downloadCaption = QStringLiteral("Stop");
        m_model.setCommands(states);
        Q_EMIT runBegan();
        return;
    }
    if (!m_dialogs.ask(tr("Do you want to stop downloading youtube videos?"), tr("Stop ?")))
        return;
    if (!m_timer.isActive())
        return; // the run ended while the question was open
    m_pageFetcher.Interrupt(); // a page fetch or a check of yt-dlp ends at once
    YtDlp::interruptCheck();
    // A download of today's page ends at once; what it fetched stays for
    // the next start of its row.
    QStringList kept;
    const auto keep = [this, &kept](const QString &address, const QString &base) {
        keepPartial(address, base);
        if (!base.isEmpty())
            kept << address;
    };
    keep(m_ytdlp.key(), m_ytdlp.stopKeepingPartial());
    // Downloads side by side end at once too; their rows wait again.
    for (Slot &slot : m_slots) {
        if (!slot.busy())
            continue;
        const QString address = std::exchange(slot.address, QString());
        slot.flv->cancel();
        keep(slot.ytdlp->key(), slot.ytdlp->stopKeepingPartial());
        m_model.downloadList.setProgressWhereKey(address, QString());
        if (slot.batch) {
            const QHash<QString, QString> partials = slot.batch->stopKeepingPartials();
            for (auto it = partials.cbegin(); it != partials.cend(); ++it)
                keep(it.key(), it.value());
            for (const QString &member : slot.batch->addresses())
                m_model.downloadList.setProgressWhereKey(member, QString());
            slot.batch.reset();
        }
    }
    for (const QString &address : kept)
        m_model.downloadList.setProgressWhereKey(address, tr("Stopped; goes on from there"));
    // A row that waits again names no file that is not there (the name its
    // download was to take).
    JobList &list = m_model.downloadList;
    for (int i = 0; i < list.rowCount(); ++i)
        if (list.mark(i) != RowMark::Done && QDir::isAbsolutePath(list.cell(i, 2)) && !QFileInfo::exists(list.cell(i, 2)))
            list.setCell(i, 2, QString());
    resetPanel();
    states = m_model.commands();
    states.downloadCaption = QStringLiteral("Download");
    m_model.setCommands(states);
    m_timer.stop();
    m_nameHold.set(false);
    Q_EMIT stopConfirmed();
    const int notDone = m_model.downloadList.notDone();
    Q_EMIT runOver(m_model.downloadList.rowCount() - notDone + m_handedOver, 0);
}

void DownloadQueue::abandon()
{
    m_timer.stop();
    m_nameHold.set(false);
    m_pageFetcher.Abandon();
    m_fileTransfer.Abandon();
    m_ytdlp.cancel();
    for (Slot &slot : m_slots) {
        slot.address.clear();
        slot.flv->cancel();
        slot.ytdlp->cancel();
        slot.batch.reset();
    }
    dropAllPartials();
}

void DownloadQueue::Download()
{
    // A row passed over (downloaded before): the run goes on to the next.
    const int row = m_model.downloadList.findKey(m_model.downloadAddress);
    if (row >= 0 && m_model.downloadList.mark(row) == RowMark::Skipped)
        return;
    m_model.changeDownloadJob(m_model.downloadAddress, [](Job &job) { job.started = QDateTime::currentDateTime(); });
    m_model.downloadList.setProgressWhereKey(m_model.downloadAddress, QString());
    // A page of today's web goes to yt-dlp where one is available.
    bool external = false;
    const auto takeOver = [this, &external] {
        const YtDlp::Availability available = YtDlp::check(YtDlp::program());
        if (available.ok) {
            // The runtime it will be given is learnt now, while Stop can end
            // the wait.
            YtDlp::runtimeArguments(YtDlp::program());
            external = true;
            return QString();
        }
        // Stopped while yt-dlp was asked: the row is not marked, it waits.
        if (!m_timer.isActive())
            return QString();
        return tr("yt-dlp would let Vornik read this page: %1").arg(available.problem);
    };
    // A failure marks its row and the run goes on; the end of the run says
    // what failed.
    QuietDialogs quiet(m_dialogs);
    if (!pagestep::GetVideoFile(m_model, quiet, m_pageFetcher, m_model.downloadAddress, takeOver)) {
        // Stopped while the page or yt-dlp was asked: nothing more.
        if (!m_timer.isActive() || m_pageFetcher.abandoned())
            return;
        if (external) {
            m_usedYtDlp = true;
            m_ytdlp.start(m_model.downloadAddress);
        }
        else
            m_lastFailed = true;
        return;
    }
    m_lastFailed = !videotransfer::DownloadFlv(m_model, quiet, m_fileTransfer, m_model.videoLink,
                                               m_model.videoTitle, repaintPanel);
    if (!m_lastFailed)
        noteWholeVideo(m_model.downloadAddress);
}

void DownloadQueue::tick()
{
    if (m_pooled) {
        tickPool();
        return;
    }
    // A download through yt-dlp runs beside the window: the queue waits for it.
    if (m_inTick || m_ytdlp.isRunning())
        return;
    m_inTick = true;
    const JobList::LastRow last = m_model.downloadList.lastRow();
    const QString remaining = m_model.text(PanelField::DownloadRemainingText);
    // A transfer that stopped half-way holds the queue, unless it was given
    // up as failed, which lets the run move on.
    const bool held = remaining != QLatin1String("0") && remaining != QLatin1String("in bits") && !m_lastFailed;
    if (!held && last == JobList::LastRow::Waiting) {
        QueueCursor &cursor = m_model.downloadCursor;
        if (cursor.selected + 1 < cursor.entries.size())
            m_model.selectDownloadCursor(cursor.selected + 1);
        Download();
    }
    if (cursorPastTheRun() && last == JobList::LastRow::Done && m_timer.isActive())
        endRun();
    m_inTick = false;
}

bool DownloadQueue::cursorPastTheRun() const
{
    const QString position = m_model.text(PanelField::DownloadPositionText);
    if (position == m_model.text(PanelField::DownloadCountText))
        return true;
    // The rows after it are all passed over (downloaded before).
    const JobList &list = m_model.downloadList;
    bool ok = false;
    const int at = position.toInt(&ok);
    if (!ok || at < 1)
        return false;
    for (int i = at; i < list.rowCount(); ++i)
        if (list.mark(i) != RowMark::Skipped)
            return false;
    return true;
}

void DownloadQueue::endRun()
{
    m_timer.stop();
    CommandStates states = m_model.commands();
    states.downloadCaption = QStringLiteral("Download");
    m_model.setCommands(states);

    JobList &list = m_model.downloadList;
    const int failed = list.notDone();
    // Rows given to the converter as they finished count as downloaded;
    // rows passed over (downloaded before) count as neither.
    int skipped = 0;
    for (int i = 0; i < list.rowCount(); ++i)
        skipped += list.mark(i) == RowMark::Skipped ? 1 : 0;
    const QString skippedLines = earlier::skippedLines(list);
    const int total = list.rowCount() - skipped + m_handedOver;
    const bool anyDownloaded = failed < total;
    bool retry = false; // the user asked for the current yt-dlp and another try
    // Downloads that went to the converter as they finished end with the
    // conversions: their message is the conversion run's, after its last
    // file, and nothing waits for a click meanwhile.
    const bool linked = m_pooled && m_handedOver > 0 && m_conversion.isRunning() && m_conversion.tookDownloads();
    // Where the converter takes the files after this, the run is over once
    // it has them; otherwise now, whatever the message below waits for.
    const bool handsOver = m_model.optionYes(0) && anyDownloaded && !m_pooled;
    if (!handsOver)
        Q_EMIT runOver(total - failed, failed);
    ConversionQueue::DownloadEnd end;
    end.done = total - failed;
    end.failed = failed;
    // One message for the run: what failed and why, whatever the option
    // says; the success message as the option says.
    // The folders the files went to: the download folder, and a followed
    // address's own beside it.
    QStringList savedTo{QDir::toNativeSeparators(Needed::AsFolder(m_model.downloadOutputFolder()))};
    bool anyInDownloadFolder = false;
    for (int i = 0; i < list.rowCount(); ++i) {
        if (list.mark(i) != RowMark::Done)
            continue;
        const QString own = QDir::toNativeSeparators(downloadchoices::folderOf(m_model, list.job(i).download));
        anyInDownloadFolder = anyInDownloadFolder || own == savedTo.first();
        if (!savedTo.contains(own))
            savedTo << own;
    }
    if (!anyInDownloadFolder && savedTo.size() > 1)
        savedTo.removeFirst();
    const QString folder = QStringLiteral("(") + m_model.downloadOutputFolder() + QStringLiteral(")");
    // Every file the run saved is named (each piece of a video cut into its
    // chapters), with the row's note where it has one.
    QStringList savedFiles, savedNotes;
    for (int i = 0; i < list.rowCount(); ++i) {
        if (list.mark(i) != RowMark::Done || list.cell(i, 2).isEmpty())
            continue;
        const QStringList pieces = list.job(i).pieces;
        for (const QString &file : pieces.isEmpty() ? QStringList{list.cell(i, 2)} : pieces) {
            savedFiles << file;
            savedNotes << QString();
        }
    }
    const QString saved = listops::WrittenLines(savedFiles, savedNotes);
    const QString success = tr("Successfully Downloaded Videos and Saved to %1").arg(folder)
        + (saved.isEmpty() ? QString() : QStringLiteral("\n\n") + saved)
        + (skippedLines.isEmpty() ? QString() : QStringLiteral("\n\n") + skippedLines);
    if (failed > 0) {
        const auto titleOf = [&list](int row) {
            const QString title = list.cell(row, 1);
            return title.isEmpty() || title == MainModel::GettingVideoName || title == QLatin1String("Not downloaded")
                ? list.cell(row, 0)
                : title;
        };
        // yt-dlp's own signs that a newer one is needed ("Requested format
        // is not available", ...): named, with the offer to get the current
        // one and try those rows again.
        QStringList signs;
        QStringList failedNotes;
        for (int i = 0; i < list.rowCount(); ++i) {
            if (list.mark(i) != RowMark::Failed)
                continue;
            failedNotes << list.note(i);
            for (const QString &sign : ownytdlp::updateSigns(list.note(i)))
                if (m_usedYtDlp && !signs.contains(sign))
                    signs << sign;
        }
        const QString summary = listops::FailureSummary(failed, total, tr("videos could not be downloaded"), folder)
            + QStringLiteral("\n\n") + listops::FailureLines(list, titleOf) + notHonouredText()
            + (saved.isEmpty() ? QString() : QStringLiteral("\n\n") + saved)
            + (skippedLines.isEmpty() ? QString() : QStringLiteral("\n\n") + skippedLines);
        // An old yt-dlp is the likeliest reason a page of today fails: one
        // calm line says how to get a current one.
        QString advice;
        if (!signs.isEmpty()) {
            const QString said = tr("yt-dlp said \"%1\": the site has changed since this yt-dlp was made.")
                                     .arg(signs.join(QStringLiteral("\", \"")));
            if (updateAndRetry)
                retry = m_dialogs.ask(summary + QStringLiteral("\n\n") + said + QLatin1Char(' ')
                                          + tr("Get the current yt-dlp and try again?"),
                                      MainModel::Title);
            else
                advice = QStringLiteral("\n\n") + said + QLatin1Char(' ') + tr("The current yt-dlp: vornik --update-yt-dlp");
        } else if (m_usedYtDlp && std::any_of(failedNotes.cbegin(), failedNotes.cend(), [](const QString &note) {
                       return !note.startsWith(YtDlp::noVideoText()) && !listops::IsNetworkTrouble(note);
                   })) {
            // Not where the pages simply hold no video, nor where the site
            // could not be reached: a newer yt-dlp would not do better.
            const YtDlp::Availability available = YtDlp::check(YtDlp::program());
            const int days = available.ok ? YtDlp::ageInDays(available.version) : -1;
            if (days > YtDlp::OldAfterDays)
                advice = QStringLiteral("\n\n")
                    + tr("The yt-dlp in use (%1) is %2 days old; sites change faster. A current yt-dlp can be chosen in "
                         "Options / Preferences..., page yt-dlp.")
                          .arg(available.version)
                          .arg(days);
        }
        if (linked && (signs.isEmpty() || !updateAndRetry))
            end.failures = summary + advice;
        else if (signs.isEmpty() || !updateAndRetry)
            m_dialogs.inform(summary + advice, MainModel::Title);
    } else if (!m_notHonoured.isEmpty()) {
        // Not as chosen: said whatever the message option says.
        const QString said = success + notHonouredText();
        if (linked)
            end.failures = said;
        else
            m_dialogs.inform(said, MainModel::Title);
    } else if (linked) {
        end.success = success;
    } else if (m_model.optionYes(1)) {
        m_dialogs.inform(success, MainModel::Title);
    }
    // The status line keeps a word on what was saved where (a linked run's
    // conversions say theirs when they end).
    if (end.done > 0 && !linked) {
        const QString where = savedTo.join(QStringLiteral(", "));
        QString word = end.done == 1 ? tr("1 video downloaded to %1").arg(where)
                                     : tr("%1 videos downloaded to %2").arg(end.done).arg(where);
        if (failed > 0)
            word += QStringLiteral("; ") + tr("%1 failed").arg(failed);
        m_model.setRunWord(word, QDir::fromNativeSeparators(savedTo.first()));
    } else if (failed > 0 && !linked) {
        m_model.setRunWord(failed == 1 ? tr("Nothing was downloaded: 1 video failed")
                                       : tr("Nothing was downloaded: %1 videos failed").arg(failed),
                           QString());
    }
    if (m_model.optionNo(0)) {
        // The downloaded entries leave the list; the failed ones stay, with
        // their addresses, for another try.
        for (int i = list.rowCount() - 1; i >= 0; --i)
            if (list.mark(i) == RowMark::Done)
                list.removeAt(i);
    }
    // Only a run that brought something hands it to the converter; rows
    // downloaded side by side went there as they finished.
    if (m_model.optionYes(0) && anyDownloaded) {
        if (!m_pooled)
            m_conversion.AddToConvert();
        else if (m_handedOver > 0)
            m_model.switchMode(Mode::Conversion);
    }
    if (handsOver)
        Q_EMIT runOver(total - failed, failed);
    resetPanel();
    m_model.setConvertProgressBar(0);
    if (m_model.optionYes(2))
        Needed::OpenAddress(m_model.downloadOutputFolder(), m_launcher);
    m_nameHold.set(false);
    if (linked)
        m_conversion.downloadsEnded(end);
    Q_EMIT runEnded(total - failed, failed);
    if (retry)
        updateAndRetry();
}

void DownloadQueue::noteWholeVideo(const QString &address)
{
    // A page of the 2008 site gives its video whole: a part or the sound
    // alone, if asked for, is not what it got.
    const RowChoices row = m_model.downloadJob(address).download;
    const bool soundOnly = downloadchoices::soundOnly(runChoices(), row);
    QStringList asked;
    if (!row.section.isEmpty())
        asked << tr("only a part");
    if (soundOnly)
        asked << tr("the sound only");
    if (asked.isEmpty())
        return;
    const QString why = tr("This page gives its video whole only (%1 cannot be had): the whole video was fetched.")
                            .arg(asked.join(tr(" and ")));
    JobList &list = m_model.downloadList;
    for (int i = 0; i < list.rowCount(); ++i)
        if (list.cell(i, 0) == address)
            list.setNote(i, why);
    noteNotHonoured(address, why);
}

void DownloadQueue::noteNotHonoured(const QString &address, const QString &why)
{
    if (why.isEmpty())
        return;
    const JobList &list = m_model.downloadList;
    QString title = address;
    for (int i = 0; i < list.rowCount(); ++i)
        if (list.cell(i, 0) == address && !list.cell(i, 1).isEmpty())
            title = list.cell(i, 1);
    m_notHonoured << title + QStringLiteral(": ") + why;
}

QString DownloadQueue::notHonouredText() const
{
    return m_notHonoured.isEmpty() ? QString()
                                   : QStringLiteral("\n\n") + tr("Not as chosen:") + QLatin1Char('\n')
            + listops::AtMostTwenty(m_notHonoured);
}
