// Addresses as they come into the download list: read by yt-dlp (a list
// becomes its videos' rows, a single video shows its title), and what was
// downloaded before said in their rows and passed over by the runs.

#include "download/downloadqueue.h"

#include "download/downloadchoices.h"
#include "download/ytdlpinfo.h"
#include "download/videotransfer.h"
#include "shell/dialogs.h"
#include "shell/mainmodel.h"
#include "shell/sites.h"

#include <QScopeGuard>
#include <QSet>

void DownloadQueue::addressAdded(const QString &address, bool ask, bool firstOnly)
{
    JobList &list = m_model.downloadList;
    if (ask && downloadchoices::load().archive && downloadchoices::inArchive(address)) {
        if (!m_dialogs.ask(tr("%1 was downloaded before. Fetch it again?").arg(address), MainModel::Title)) {
            list.removeWhereKey(address);
            return;
        }
        // Asked for again: no run passes it over.
        m_model.changeDownloadJob(address, [](Job &job) { job.again = true; });
    }
    addressesAdded({address}, ask, firstOnly);
}

std::optional<earlier::Found> DownloadQueue::lookUpEarlier(const QString &address) const
{
    if (earlierDownloads)
        if (auto found = earlierDownloads(address))
            return found;
    if (runChoices().archive && downloadchoices::inArchive(address))
        return earlier::Found{};
    return std::nullopt;
}

void DownloadQueue::noteEarlier()
{
    earlier::note(m_model.downloadList, [this](const QString &address) { return lookUpEarlier(address); });
}

void DownloadQueue::passOverEarlier()
{
    if (!runChoices().skipEarlier)
        return;
    noteEarlier();
    earlier::skip(m_model.downloadList);
}

DownloadChoices DownloadQueue::runChoices() const
{
    return m_ytdlp.choices.value_or(downloadchoices::load());
}

void DownloadQueue::severalAdded(const QStringList &addresses)
{
    if (atOnce && atOnce() > 1) {
        for (const QString &address : addresses)
            m_mayBeLists.insert(address);
        noteEarlier();
        return;
    }
    addressesAdded(addresses, false, false);
}

void DownloadQueue::addressesAdded(const QStringList &addresses, bool ask, bool firstOnly)
{
    // A row (or an entry of a list) downloaded before says so at once.
    const auto noted = qScopeGuard([this] { noteEarlier(); });
    // The 2008 site's watch pages are single videos of the page step.
    QStringList read;
    for (const QString &address : addresses)
        if (!address.startsWith(sites::videoSite() + QStringLiteral("watch")) && !read.contains(address))
            read << address;
    if (read.isEmpty())
        return;
    const QString program = YtDlp::program();
    if (!YtDlp::check(program).ok)
        return;
    // One yt-dlp reads them all.
    m_model.setText(PanelField::DownloadTitleText,
                    read.size() == 1 ? tr("Reading %1").arg(read.first()) : tr("Reading %1 addresses").arg(read.size()));
    const QHash<QString, YtDlp::Listing> listings = YtDlp::listMany(program, read);
    m_model.setText(PanelField::DownloadTitleText, QStringLiteral("..."));
    for (const QString &address : read)
        takeListing(address, listings.value(address), ask, firstOnly);
}

void DownloadQueue::takeListing(const QString &address, const YtDlp::Listing &listing, bool ask, bool firstOnly)
{
    JobList &list = m_model.downloadList;
    // All it read of a single video goes to its download, which need not
    // read the page again (the list check reads through the stored proxy).
    if (!listing.info.isEmpty())
        ytdlpinfo::keep(address, listing.info, downloadchoices::proxyOf(downloadchoices::load()));
    bool stillThere = false;
    for (int i = 0; i < list.rowCount() && !stillThere; ++i)
        stillThere = list.cell(i, 0) == address;
    if (!stillThere)
        return;
    // A single video: its row shows its title at once, from this same read,
    // and the download names its file after it.
    // (A page of one video is listed as its page, whose title it keeps, as
    // the download's own naming does.)
    QString single;
    if (listing.entries.size() <= 1)
        single = !listing.title.trimmed().isEmpty() || listing.entries.isEmpty() ? listing.title : listing.entries.first().title;
    single = YtDlp::withoutPageNumber(single, listing.id);
    if (!single.trimmed().isEmpty()) {
        const QString shown = videotransfer::CleanTitle(single);
        for (int i = 0; i < list.rowCount(); ++i)
            if (list.cell(i, 0) == address && list.cell(i, 1).isEmpty() && list.mark(i) == RowMark::Waiting) {
                list.setCell(i, 1, shown);
                Job job = list.job(i);
                job.listedTitle = shown;
                list.setJob(i, job);
            }
    }
    if (listing.entries.size() < 2 || firstOnly)
        return;
    // A list longer than a download list holds well gives its first entries.
    const QString cut = listing.total > int(listing.entries.size())
        ? tr("The list holds %1 videos; only the first %2 are added.").arg(listing.total).arg(listing.entries.size())
        : QString();
    if (ask
        && !m_dialogs.ask(tr("Add all %1 videos of \"%2\"?").arg(listing.entries.size()).arg(listing.title)
                              + (cut.isEmpty() ? QString() : QStringLiteral("\n\n") + cut),
                          MainModel::Title))
        return;
    if (!ask && !cut.isEmpty())
        m_dialogs.inform(cut, MainModel::Title);
    // The entries take the row's place, in the list's order, at once.
    QList<QStringList> rows;
    QList<Job> jobs;
    QSet<QString> gone;
    for (const YtDlp::Entry &entry : listing.entries) {
        gone.insert(entry.address);
        const QString shown = videotransfer::CleanTitle(entry.title);
        rows.append({entry.address, shown, QString()});
        Job job;
        job.source = entry.address;
        if (!shown.trimmed().isEmpty())
            job.listedTitle = shown;
        jobs.append(job);
    }
    gone.insert(address);
    list.removeWhereKeys(gone, 0);
    list.appendRows(rows, jobs);
}
