// The download queue in the user's hands: rows moved, a row started now,
// and what a stopped download of today's page fetched kept for the next
// start of its row.

#include "download/downloadqueue.h"
#include "download/ytdlp_p.h"
#include "platform/files.h"

#include "shell/mainmodel.h"

int DownloadQueue::firstFreeRow() const
{
    const JobList &list = m_model.downloadList;
    if (!m_timer.isActive())
        return 0;
    if (m_pooled) {
        const int next = nextAddressRow();
        return next < 0 ? list.rowCount() : next;
    }
    return qMax(0, m_model.downloadCursor.selected + 1);
}

bool DownloadQueue::mayMove(int row) const
{
    const JobList &list = m_model.downloadList;
    if (row < 0 || row >= list.rowCount())
        return false;
    if (!m_timer.isActive())
        return true;
    return list.mark(row) == RowMark::Waiting && !m_started.contains(list.cell(row, 0)) && row >= firstFreeRow();
}

bool DownloadQueue::moveRow(int from, int to)
{
    if (!mayMove(from) || (m_timer.isActive() && to < firstFreeRow()))
        return false;
    return m_model.downloadList.moveRow(from, to);
}

void DownloadQueue::startNow(int row)
{
    JobList &list = m_model.downloadList;
    if (!mayMove(row))
        return;
    if (!m_timer.isActive()) {
        // The run starts with it.
        list.moveRow(row, 0);
        pressDownloadStop();
        return;
    }
    const int to = firstFreeRow();
    if (to < list.rowCount())
        list.moveRow(row, to);
    if (m_pooled)
        fillSoon();
}

void DownloadQueue::keepPartial(const QString &address, const QString &base)
{
    if (address.isEmpty() || base.isEmpty())
        return;
    if (const auto old = m_partials.constFind(address); old != m_partials.constEnd() && old->base != base)
        ytdlpdetail::removeFilesUnder(old->base);
    m_partials.insert(address, {base, m_model.downloadJob(address).download, runChoices(),
                                platform::stampOf(ytdlpdetail::partialUnder(base))});
}

QString DownloadQueue::takePartial(const QString &address)
{
    const auto found = m_partials.constFind(address);
    if (found == m_partials.constEnd())
        return {};
    const Partial kept = *found;
    m_partials.erase(found);
    // Fetched with other choices (another quality, the sound alone): the
    // rest would not fit what is there; it starts afresh. So does a partial
    // file that is not the one left at Stop (another put there, a link, one
    // written to meanwhile): nothing is ever added to a file not ours.
    const QString part = ytdlpdetail::partialUnder(kept.base);
    if (kept.row != m_model.downloadJob(address).download || kept.all != runChoices() || part.isEmpty()
        || platform::stampOf(part) != kept.stamp) {
        ytdlpdetail::removeFilesUnder(kept.base);
        return {};
    }
    return kept.base;
}

void DownloadQueue::dropGonePartials()
{
    if (m_partials.isEmpty())
        return;
    const JobList &list = m_model.downloadList;
    for (auto it = m_partials.begin(); it != m_partials.end();) {
        const int row = list.findKey(it.key());
        if (row >= 0 && list.mark(row) != RowMark::Done) {
            ++it;
            continue;
        }
        ytdlpdetail::removeFilesUnder(it->base);
        it = m_partials.erase(it);
    }
}

void DownloadQueue::dropAllPartials()
{
    for (const Partial &kept : std::as_const(m_partials))
        ytdlpdetail::removeFilesUnder(kept.base);
    m_partials.clear();
}
