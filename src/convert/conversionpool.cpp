// Several conversions at once: how many, the slots that run them side by
// side, and what the panel shows of them. One at a time is the queue's own
// path (conversionqueue.cpp).

#include "convert/conversionqueue.h"

#include "convert/avc.h"
#include "convert/presets.h"
#include "convert/conversionchoices.h"
#include "convert/reasons.h"
#include "platform/files.h"
#include "shell/dialogs.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"
#include "shell/needed.h"
#include "shell/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cmath>

int ConversionQueue::mostJobsAtOnce()
{
    return qMax(1, QThread::idealThreadCount());
}

int ConversionQueue::defaultJobsAtOnce()
{
    return qMin(mostJobsAtOnce(), 4);
}

int ConversionQueue::storedJobsAtOnce()
{
    bool ok = false;
    const int n = Settings().read(JobsAtOnceKey).value_or(QString()).trimmed().toInt(&ok);
    return ok && n >= 1 && n <= mostJobsAtOnce() ? n : defaultJobsAtOnce();
}

bool ConversionQueue::storeJobsAtOnce(int n)
{
    return n >= 1 && n <= mostJobsAtOnce() && Settings().store(JobsAtOnceKey, QString::number(n));
}

int ConversionQueue::runningJobs() const
{
    int running = m_job.isRunning() ? 1 : 0;
    for (const Slot &slot : m_slots)
        running += slot.job->isRunning() ? 1 : 0;
    return running;
}

QString ConversionQueue::figuresOf(quint64 row) const
{
    const auto of = [](const AVC &job) {
        const AVC::Progress p = job.progress();
        return describeProgress(p.seconds, p.duration, p.speed, p.size, p.elapsedMs);
    };
    if (m_job.isRunning() && m_runningRow == row)
        return of(m_job);
    for (const Slot &slot : m_slots)
        if (slot.busy() && slot.row == row)
            return of(*slot.job);
    return {};
}

QSet<quint64> ConversionQueue::rowsConverting() const
{
    QSet<quint64> rows;
    if (m_job.isRunning())
        rows.insert(m_runningRow);
    for (const Slot &slot : m_slots)
        if (slot.busy())
            rows.insert(slot.row);
    return rows;
}

QStringList ConversionQueue::unfinishedFiles() const
{
    QStringList names;
    // The whole name each encoder told, never the start of names: a pid
    // used again after a restart names another program's files.
    const auto add = [&names](const AVC &job) {
        if (!job.temporaryName().isEmpty())
            names << job.temporaryName();
    };
    add(m_job);
    for (const Slot &slot : m_slots)
        if (slot.busy())
            add(*slot.job);
    return names;
}

void ConversionQueue::preparePool()
{
    m_atOnce = jobsAtOnce ? qBound(1, jobsAtOnce(), 64) : 1;
    m_pooled = m_atOnce > 1;
    // Jobs of their own beside AVC1, which stays the job of one file at a
    // time. They are polled often: the next file starts as soon as one ends.
    while (m_pooled && int(m_slots.size()) < m_atOnce) {
        Slot slot;
        slot.job = std::make_unique<AVC>();
        slot.job->setProgramFolder(m_job.programFolder());
        slot.job->pollTimer().setInterval(PoolPollMs);
        const size_t index = m_slots.size();
        connect(slot.job.get(), &AVC::Converting, this, [this, index] { onSlotConverting(index); });
        connect(slot.job.get(), &AVC::Complete, this, [this, index] { onSlotComplete(index); });
        connect(slot.job.get(), &AVC::ErrorEvent, this, &ConversionQueue::onErrorEvent);
        connect(slot.job.get(), &AVC::TemporaryNamed, this, &ConversionQueue::jobStarted);
        m_slots.push_back(std::move(slot));
    }
}

bool ConversionQueue::anySlotBusy() const
{
    return std::any_of(m_slots.cbegin(), m_slots.cend(), [](const Slot &slot) { return slot.busy(); });
}

void ConversionQueue::tickSoon()
{
    if (m_pooled && m_timer.isActive())
        QTimer::singleShot(0, this, [this] {
            if (m_pooled && m_timer.isActive())
                tick();
        });
}

void ConversionQueue::tickPool()
{
    JobList &list = m_model.conversionList;
    if (m_timer.isActive()) {
        for (size_t k = 0; k < m_slots.size() && int(k) < m_atOnce; ++k) {
            Slot &slot = m_slots[k];
            if (slot.busy())
                continue;
            const int row = nextRowToStart();
            if (row < 0)
                break;
            startInSlot(slot, row);
        }
    }
    // The position counts the rows this run has finished.
    int finished = 0;
    for (int i = 0; i < list.rowCount(); ++i)
        if (m_started.contains(list.id(i)) && list.mark(i) != RowMark::Waiting)
            ++finished;
    m_model.setText(PanelField::ConvertPositionText, QString::number(finished));
    m_model.setText(PanelField::ConvertCountText, QString::number(list.rowCount()));
    if (!anySlotBusy() && nextRowToStart() < 0 && m_timer.isActive() && !waitsForDownloads())
        endRun();
}

void ConversionQueue::startInSlot(Slot &slot, int row)
{
    JobList &list = m_model.conversionList;
    QueueCursor &cursor = m_model.conversionCursor;
    if (cursor.entries.size() != list.rowCount())
        m_model.resetCursor(cursor, list.rowCount());
    m_model.selectConversionCursor(row);
    const quint64 id = list.id(row);
    m_started.insert(id);
    m_runningRow = id;
    m_active = slot.job.get();
    m_destination.clear();
    Convert();
    m_active = &m_job;
    if (slot.job->outcome() == AVC::Outcome::Running && slot.job->isRunning()) {
        slot.row = id;
        slot.startedAs = ++m_starts;
        slot.destination = m_destination;
        slot.remark = m_remark;
        slot.stopping = false;
        list.setProgress(list.indexOf(id), QStringLiteral("0 %"));
    }
}

int ConversionQueue::panelRow() const
{
    // The panel shows the row the user selected while it is converted,
    // else the running row started last: never one that failed or ended.
    const JobList &list = m_model.conversionList;
    const int selected = list.selected();
    if (selected >= 0)
        for (const Slot &slot : m_slots)
            if (slot.busy() && slot.row == list.id(selected))
                return selected;
    int latest = -1;
    quint64 latestStart = 0;
    for (const Slot &slot : m_slots)
        if (slot.busy() && slot.startedAs >= latestStart) {
            latestStart = slot.startedAs;
            latest = list.indexOf(slot.row);
        }
    return latest;
}

void ConversionQueue::onSlotConverting(size_t index)
{
    if (index >= m_slots.size())
        return;
    const Slot &slot = m_slots[index];
    JobList &list = m_model.conversionList;
    const int row = list.indexOf(slot.row);
    if (row < 0)
        return;
    const AVC::Progress p = slot.job->progress();
    // The row tells the share done, or, for a source of unknown length once
    // the encoder is under way, the time since its start.
    const int percent = percentDone(p.seconds, p.duration);
    if (percent >= 0)
        list.setProgress(row, QStringLiteral("%1 %").arg(percent));
    else if (p.seconds >= 0)
        list.setProgress(row, clockText(p.elapsedMs / 1000));
    if (row == panelRow())
        showJobInPanel(*slot.job, row, slot.remark);
}

void ConversionQueue::onSlotComplete(size_t index)
{
    if (index >= m_slots.size())
        return;
    Slot &slot = m_slots[index];
    JobList &list = m_model.conversionList;
    const int row = list.indexOf(slot.row);
    list.setProgress(row, QString());
    // A job ended by Stop leaves its row as it was: waiting.
    if (!slot.stopping && row >= 0) {
        const QString failure = failureOf(*slot.job, slot.destination);
        finishRow(row, failure);
        if (row == panelRow())
            m_model.setText(PanelField::ConvertNoteText, failure);
    }
    slot.free();
    if (!anySlotBusy())
        showDoneConverting();
    // The freed job takes the next row at once, not at the next tick.
    tickSoon();
}
