// Several downloads at once: how many, the slots that fetch side by side,
// and what the panel shows of them. One at a time is the queue's own path
// (downloadqueue.cpp).

#include "download/downloadqueue.h"

#include "convert/conversionqueue.h"
#include "download/downloadchoices.h"
#include "download/pagestep.h"
#include "download/videotransfer.h"
#include "shell/dialogs.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"
#include "shell/needed.h"
#include "shell/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <algorithm>
#include <utility>

int DownloadQueue::storedAtOnce()
{
    bool ok = false;
    const int n = Settings().read(AtOnceKey).value_or(QString()).trimmed().toInt(&ok);
    return ok && n >= 1 && n <= MostAtOnce ? n : DefaultAtOnce;
}

bool DownloadQueue::storeAtOnce(int n)
{
    return n >= 1 && n <= MostAtOnce && Settings().store(AtOnceKey, QString::number(n));
}

int DownloadQueue::runningDownloads() const
{
    return int(std::count_if(m_slots.cbegin(), m_slots.cend(), [](const Slot &slot) { return slot.busy(); }))
        + (m_ytdlp.isRunning() ? 1 : 0);
}

QSet<QString> DownloadQueue::addressesDownloading() const
{
    QSet<QString> addresses;
    const auto add = [this, &addresses](const QString &address) {
        const JobList &list = m_model.downloadList;
        for (int i = 0; i < list.rowCount(); ++i)
            if (list.cell(i, 0) == address && list.mark(i) == RowMark::Waiting)
                addresses.insert(address);
    };
    if (m_timer.isActive() && !m_pooled)
        add(m_model.downloadAddress);
    for (const Slot &slot : m_slots)
        if (slot.busy())
            add(slot.address);
    return addresses;
}

void DownloadQueue::preparePool()
{
    m_atOnce = atOnce ? qBound(1, atOnce(), 64) : 1;
    m_pooled = m_atOnce > 1;
    while (m_pooled && int(m_slots.size()) < m_atOnce) {
        const size_t index = m_slots.size();
        Slot slot;
        slot.flv = std::make_unique<FlvFetch>(m_model);
        slot.ytdlp = std::make_unique<YtDlp>(m_model);
        slot.ytdlp->writesPanel = false;
        slot.ytdlp->resumeFrom = [this](const QString &address) { return takePartial(address); };
        connect(slot.flv.get(), &FlvFetch::progressed, this, [this, index] {
            Slot &s = m_slots[index];
            s.title = s.flv->title();
            s.size = s.flv->size();
            s.saved = s.flv->saved();
            onSlotProgress(index);
        });
        connect(slot.flv.get(), &FlvFetch::finished, this, [this, index](bool ok, bool handOver, const QString &reason) {
            if (ok && !handOver)
                noteWholeVideo(m_slots[index].address);
            onSlotFinished(index, ok, handOver, reason);
        });
        connect(slot.ytdlp.get(), &YtDlp::named, this, [this, index](const QString &title) { m_slots[index].title = title; });
        connect(slot.ytdlp.get(), &YtDlp::progressed, this, [this, index](qint64 saved, qint64 size) {
            m_slots[index].saved = saved;
            m_slots[index].size = size;
            onSlotProgress(index);
        });
        connect(slot.ytdlp.get(), &YtDlp::listFound, this, [this, index](const QString &address) { onSlotList(index, address); });
        connect(slot.ytdlp.get(), &YtDlp::finished, this, [this, index](bool ok, const QString &reason) {
            if (ok)
                noteNotHonoured(m_slots[index].ytdlp->key(), m_slots[index].ytdlp->notHonoured());
            onSlotFinished(index, ok, false, reason);
        });
        m_slots.push_back(std::move(slot));
    }
}

int DownloadQueue::nextAddressRow() const
{
    const JobList &list = m_model.downloadList;
    for (int i = 0; i < list.rowCount(); ++i)
        if (list.mark(i) == RowMark::Waiting && !m_started.contains(list.cell(i, 0)))
            return i;
    return -1;
}

void DownloadQueue::tickPool()
{
    if (m_inTick)
        return;
    m_inTick = true;
    for (size_t k = 0; k < m_slots.size() && int(k) < m_atOnce && m_timer.isActive(); ++k) {
        if (m_slots[k].busy())
            continue;
        const int row = nextAddressRow();
        if (row < 0)
            break;
        startInSlot(k, m_model.downloadList.cell(row, 0));
    }
    // Which of how many: the rows this run has finished.
    const JobList &list = m_model.downloadList;
    int finished = m_handedOver;
    for (int i = 0; i < list.rowCount(); ++i)
        if (m_started.contains(list.cell(i, 0)) && list.mark(i) != RowMark::Waiting)
            ++finished;
    m_model.setText(PanelField::DownloadPositionText, QString::number(finished));
    m_model.setText(PanelField::DownloadCountText, QString::number(list.rowCount() + m_handedOver));
    const bool busy = std::any_of(m_slots.cbegin(), m_slots.cend(), [](const Slot &slot) { return slot.busy(); });
    if (!busy && nextAddressRow() < 0 && m_timer.isActive())
        endRun();
    m_inTick = false;
}

void DownloadQueue::startInSlot(size_t index, const QString &address)
{
    m_started.insert(address);
    beginRow(index, address);
    // The page first, as one at a time: a page of today goes on to yt-dlp.
    m_slots[index].flv->start(address);
    if (m_slots[index].busy())
        onSlotProgress(index);
}

void DownloadQueue::beginRow(size_t index, const QString &address)
{
    Slot &slot = m_slots[index];
    slot.address = address;
    slot.title.clear();
    slot.saved = 0;
    slot.size = -1;
    m_lastStarted = address;
    m_model.changeDownloadJob(address, [](Job &job) { job.started = QDateTime::currentDateTime(); });
    m_model.downloadList.setProgressWhereKey(address, QStringLiteral("0 %"));
}

int DownloadQueue::panelSlot() const
{
    // The panel shows the row the user selected while it downloads, else
    // the download started last, else any that runs.
    const JobList &list = m_model.downloadList;
    const QString selected = list.selected() >= 0 ? list.cell(list.selected(), 0) : QString();
    int last = -1, any = -1;
    for (size_t k = 0; k < m_slots.size(); ++k) {
        const QString &address = m_slots[k].address;
        if (address.isEmpty())
            continue;
        if (address == selected)
            return int(k);
        if (address == m_lastStarted)
            last = int(k);
        if (any < 0)
            any = int(k);
    }
    return last >= 0 ? last : any;
}

void DownloadQueue::onSlotProgress(size_t index)
{
    const Slot &slot = m_slots[index];
    if (slot.address.isEmpty())
        return;
    // Rounded as one at a time rounds: halves to even (1 of 8 is 12).
    m_model.downloadList.setProgressWhereKey(slot.address, QStringLiteral("%1 %").arg(videotransfer::PercentOf(slot.saved, slot.size)));
    if (panelSlot() != int(index))
        return;
    // While its title is fetched, the panel says so, as one at a time does.
    m_model.setText(PanelField::DownloadTitleText, slot.title.isEmpty() ? MainModel::GettingVideoName : slot.title);
    if (slot.size >= 0)
        videotransfer::ShowFigures(m_model, slot.saved, slot.size);
}

void DownloadQueue::onSlotFinished(size_t index, bool ok, bool handOver, const QString &reason)
{
    Slot &slot = m_slots[index];
    if (!slot.busy())
        return;
    if (handOver) {
        // A page of today: yt-dlp takes it in the same slot, where there is
        // one. While another slot asks yt-dlp whether it runs, this one
        // waits for that answer rather than asking too.
        if (YtDlp::asking(YtDlp::program())) {
            const QString address = slot.address;
            QTimer::singleShot(20, this, [this, index, ok, reason, address] {
                if (index < m_slots.size() && m_slots[index].busy() && m_slots[index].address == address)
                    onSlotFinished(index, ok, true, reason);
            });
            return;
        }
        const YtDlp::Availability available = YtDlp::check(YtDlp::program());
        if (available.ok)
            YtDlp::runtimeArguments(YtDlp::program());
        if (!slot.busy() || !m_timer.isActive())
            return; // stopped while yt-dlp was asked: the row waits
        if (available.ok) {
            m_usedYtDlp = true;
            m_model.downloadAddress = slot.address;
            slot.ytdlp->choices = m_ytdlp.choices;
            slot.ytdlp->expandsLists = expandsListOf(slot.address);
            if (!startBatch(index))
                slot.ytdlp->start(slot.address);
            return;
        }
        m_model.failDownloadEntry(slot.address,
                                  reason + QLatin1Char(' ') + tr("yt-dlp would let Vornik read this page: %1").arg(available.problem));
        ok = false;
    }
    const QString address = std::exchange(slot.address, QString());
    rowEnded(address, ok);
    fillSoon();
}

void DownloadQueue::rowEnded(const QString &address, bool ok)
{
    JobList &list = m_model.downloadList;
    for (int i = list.rowCount() - 1; i >= 0; --i) {
        if (list.cell(i, 0) != address)
            continue;
        list.setProgress(i, QString());
        // With the automatic conversion on, the file goes to the converter
        // now, while the other downloads go on.
        if (ok && m_model.optionYes(0) && list.mark(i) == RowMark::Done) {
            m_conversion.takeDownload(i);
            ++m_handedOver;
        }
    }
    // The panel moves on to a download that still runs; the freed slot
    // takes the next entry at once.
    const int shown = panelSlot();
    if (shown >= 0)
        onSlotProgress(size_t(shown));
}

bool DownloadQueue::startBatch(size_t index)
{
    Slot &slot = m_slots[index];
    const DownloadChoices chosen = runChoices();
    const Job leader = m_model.downloadJob(slot.address);
    // A row that goes on from a stopped download goes alone, under its own name.
    if (m_alone.contains(slot.address) || m_partials.contains(slot.address)
        || !YtDlpBatch::mayJoin(slot.address, leader, chosen, expandsListOf(slot.address)))
        return false;
    // The rows waiting behind it that one yt-dlp can take along: read by
    // yt-dlp before, with the same choices of their own.
    QStringList waiting;
    QSet<QString> seen{slot.address};
    const JobList &list = m_model.downloadList;
    for (int i = 0; i < list.rowCount(); ++i) {
        const QString address = list.cell(i, 0);
        if (list.mark(i) != RowMark::Waiting || seen.contains(address) || m_started.contains(address) || m_alone.contains(address)
            || m_partials.contains(address))
            continue;
        seen.insert(address);
        const Job &job = list.job(i);
        if (job.download == leader.download && YtDlpBatch::mayJoin(address, job, chosen, expandsListOf(address)))
            waiting << address;
    }
    // Shared with the slots that may still take rows (those not following a
    // batch): each takes every n-th, so that the rows begin in their order.
    int takers = 0;
    for (size_t k = 0; k < m_slots.size() && int(k) < m_atOnce; ++k)
        takers += k == index || !m_slots[k].batch ? 1 : 0;
    QStringList addresses{slot.address};
    for (qsizetype i = 0; i < waiting.size(); i += qMax(takers, 1))
        addresses << waiting[i];
    if (addresses.size() < 2)
        return false;
    auto batch = std::make_unique<YtDlpBatch>(m_model);
    batch->choices = m_ytdlp.choices;
    if (!batch->start(addresses))
        return false;
    for (const QString &address : addresses)
        m_started.insert(address);
    connect(batch.get(), &YtDlpBatch::began, this, [this, index](const QString &address) {
        beginRow(index, address);
        onSlotProgress(index);
    });
    connect(batch.get(), &YtDlpBatch::named, this, [this, index](const QString &address, const QString &title) {
        if (m_slots[index].address == address)
            m_slots[index].title = title;
    });
    connect(batch.get(), &YtDlpBatch::progressed, this, [this, index](const QString &address, qint64 saved, qint64 size) {
        Slot &s = m_slots[index];
        if (s.address != address)
            return;
        s.saved = saved;
        s.size = size;
        onSlotProgress(index);
    });
    connect(batch.get(), &YtDlpBatch::finished, this,
            [this, index](const QString &address, bool ok, const QString &, const QString &notHonoured) {
                if (ok)
                    noteNotHonoured(address, notHonoured);
                if (m_slots[index].address == address)
                    m_slots[index].address.clear();
                rowEnded(address, ok);
            });
    connect(batch.get(), &YtDlpBatch::returned, this, [this, index](const QString &address) {
        // Downloaded alone, from its page, by the next free slot.
        if (m_slots[index].address == address)
            m_slots[index].address.clear();
        m_started.remove(address);
        m_alone.insert(address);
        m_model.downloadList.setProgressWhereKey(address, QString());
        fillSoon();
    });
    connect(batch.get(), &YtDlpBatch::ended, this, [this, index] {
        Slot &s = m_slots[index];
        s.address.clear();
        s.batch.release()->deleteLater();
        const int shown = panelSlot();
        if (shown >= 0)
            onSlotProgress(size_t(shown));
        fillSoon();
    });
    m_usedYtDlp = true;
    slot.batch = std::move(batch);
    return true;
}


void DownloadQueue::onSlotList(size_t index, const QString &address)
{
    Slot &slot = m_slots[index];
    if (slot.address != address || !m_timer.isActive())
        return;
    m_model.downloadList.setProgressWhereKey(address, QString());
    // Read as a list, as an address added in the window is; the other
    // downloads go on meanwhile.
    const YtDlp::Listing listing = YtDlp::list(YtDlp::program(), address);
    if (slot.address != address || !m_timer.isActive())
        return; // stopped meanwhile: the row waits
    if (listing.entries.size() >= 2) {
        slot.address.clear();
        // The name its first video was given under the list's address goes
        // with it: that video's own row takes it, not the next free one.
        m_model.names.release(address);
        takeListing(address, listing, false, false);
        // Its videos downloaded before are passed over, as any row's.
        passOverEarlier();
        m_started.remove(address);
        fillSoon();
        return;
    }
    // Not a list after all: downloaded as it is.
    m_notLists.insert(address);
    m_model.downloadAddress = address;
    slot.ytdlp->expandsLists = false;
    slot.ytdlp->start(address);
}

void DownloadQueue::fillSoon()
{
    QTimer::singleShot(0, this, [this] {
        if (m_pooled && m_timer.isActive())
            tickPool();
    });
}
