#include "download/downloadqueue.h"

#include "convert/conversionqueue.h"
#include "download/downloadchoices.h"
#include "download/pagestep.h"
#include "shell/sites.h"
#include "download/videotransfer.h"
#include "shell/dialogs.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"
#include "shell/needed.h"

#include <QCoreApplication>

DownloadQueue::DownloadQueue(MainModel &model, Dialogs &dialogs, ConversionQueue &conversion, Launcher &launcher,
                             QObject *parent)
    : QObject(parent), m_model(model), m_dialogs(dialogs), m_conversion(conversion), m_launcher(launcher)
{
    m_timer.setInterval(400);
    connect(&m_timer, &QTimer::timeout, this, &DownloadQueue::tick);
    // The page fetch keeps the window painted and answering: Stop ends it
    // at once (this queue's own tick is not run again meanwhile).
    m_pageFetcher.whileWaiting = [] { QCoreApplication::processEvents(QEventLoop::AllEvents); };
    // A failure is in its row; the end of the run says it.
    connect(&m_ytdlp, &YtDlp::finished, this, [this](bool ok, const QString &) { m_lastFailed = !ok; });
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
        // Entries that failed in an earlier run get another try.
        m_model.downloadList.retryFailed();
        resetPanel();
        m_model.resetCursor(m_model.downloadCursor, rows);
        if (rows == 1)
            m_model.selectDownloadCursor(0);
        m_lastFailed = false;
        m_usedYtDlp = false;
        m_timer.start();
        states.downloadCaption = QStringLiteral("Stop");
        m_model.setCommands(states);
        return;
    }
    if (!m_dialogs.ask(tr("Do you want to stop downloading youtube videos?"), tr("Stop ?")))
        return;
    if (!m_timer.isActive())
        return; // the run ended while the question was open
    m_pageFetcher.Interrupt(); // a page fetch or a check of yt-dlp ends at once
    YtDlp::interruptCheck();
    m_ytdlp.cancel(); // a download of today's page ends at once
    resetPanel();
    states = m_model.commands();
    states.downloadCaption = QStringLiteral("Download");
    m_model.setCommands(states);
    m_timer.stop();
}

void DownloadQueue::abandon()
{
    m_timer.stop();
    m_pageFetcher.Abandon();
    m_fileTransfer.Abandon();
    m_ytdlp.cancel();
}

void DownloadQueue::addressAdded(const QString &address, bool ask, bool firstOnly)
{
    JobList &list = m_model.downloadList;
    if (ask && downloadchoices::load().archive && downloadchoices::inArchive(address)
        && !m_dialogs.ask(tr("%1 was downloaded before. Fetch it again?").arg(address), MainModel::Title)) {
        list.removeWhereKey(address);
        return;
    }
    // The 2008 site's watch pages are single videos of the page step.
    if (address.startsWith(sites::videoSite() + QStringLiteral("watch")))
        return;
    const QString program = YtDlp::program();
    if (!YtDlp::check(program).ok)
        return;
    m_model.setText(PanelField::DownloadTitleText, tr("Reading %1").arg(address));
    const YtDlp::Listing listing = YtDlp::list(program, address);
    m_model.setText(PanelField::DownloadTitleText, QStringLiteral("..."));
    bool stillThere = false;
    for (int i = 0; i < list.rowCount() && !stillThere; ++i)
        stillThere = list.cell(i, 0) == address;
    if (listing.entries.size() < 2 || firstOnly || !stillThere)
        return;
    if (ask && !m_dialogs.ask(tr("Add all %1 videos of \"%2\"?").arg(listing.entries.size()).arg(listing.title),
                              MainModel::Title))
        return;
    // The entries take the row's place, in the list's order, at once.
    QList<QStringList> rows;
    QStringList keys;
    for (const YtDlp::Entry &entry : listing.entries) {
        if (keys.contains(entry.address))
            continue;
        keys << entry.address;
        rows.append({entry.address, videotransfer::CleanTitle(entry.title), QString()});
    }
    QSet<QString> gone(keys.cbegin(), keys.cend());
    gone.insert(address);
    list.removeWhereKeys(gone, 0);
    list.appendRows(rows);
}

void DownloadQueue::Download()
{
    // A page of today's web goes to yt-dlp where one is available.
    bool external = false;
    const auto takeOver = [this, &external] {
        const YtDlp::Availability available = YtDlp::check(YtDlp::program());
        if (available.ok) {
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
}

void DownloadQueue::tick()
{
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
    if (m_model.text(PanelField::DownloadPositionText) == m_model.text(PanelField::DownloadCountText)
        && last == JobList::LastRow::Done && m_timer.isActive())
        endRun();
    m_inTick = false;
}

void DownloadQueue::endRun()
{
    m_timer.stop();
    CommandStates states = m_model.commands();
    states.downloadCaption = QStringLiteral("Download");
    m_model.setCommands(states);

    JobList &list = m_model.downloadList;
    const int failed = list.notDone();
    const bool anyDownloaded = failed < list.rowCount();
    // One message for the run: what failed and why, whatever the option
    // says; the success message as the option says.
    const QString folder = QStringLiteral("(") + m_model.downloadOutputFolder() + QStringLiteral(")");
    if (failed > 0) {
        const auto titleOf = [&list](int row) {
            const QString title = list.cell(row, 1);
            return title.isEmpty() || title == QLatin1String("Getting Video Name") || title == QLatin1String("Not downloaded")
                ? list.cell(row, 0)
                : title;
        };
        // An old yt-dlp is the likeliest reason a page of today fails: one
        // calm line says how to get a current one.
        QString advice;
        if (m_usedYtDlp) {
            const YtDlp::Availability available = YtDlp::check(YtDlp::program());
            const int days = available.ok ? YtDlp::ageInDays(available.version) : -1;
            if (days > YtDlp::OldAfterDays)
                advice = QStringLiteral("\n\n")
                    + tr("The yt-dlp in use (%1) is %2 days old; sites change faster. A current yt-dlp can be chosen in "
                         "Options / Preferences..., page yt-dlp.")
                          .arg(available.version)
                          .arg(days);
        }
        m_dialogs.inform(listops::FailureSummary(failed, list.rowCount(), tr("videos could not be downloaded"), folder)
                             + QStringLiteral("\n\n") + listops::FailureLines(list, titleOf) + advice,
                         MainModel::Title);
    } else if (m_model.optionYes(1)) {
        m_dialogs.inform(tr("Successfully Downloaded Videos and Saved to %1").arg(folder), MainModel::Title);
    }
    if (m_model.optionNo(0)) {
        // The downloaded entries leave the list; the failed ones stay, with
        // their addresses, for another try.
        for (int i = list.rowCount() - 1; i >= 0; --i)
            if (list.mark(i) == RowMark::Done)
                list.removeAt(i);
    }
    // Only a run that brought something hands it to the converter.
    if (m_model.optionYes(0) && anyDownloaded)
        m_conversion.AddToConvert();
    resetPanel();
    m_model.setConvertProgressBar(0);
    if (m_model.optionYes(2))
        Needed::OpenAddress(m_model.downloadOutputFolder(), m_launcher);
}
