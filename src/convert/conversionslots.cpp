// The conversion engine's slots: how many files a run converts at once, the
// queue tick that starts rows in free slots, and what the panel and the rows
// show of the jobs. One slot is the one-at-a-time path, step for step: AVC1's
// slot, started when the panel is idle at the 400 ms tick, its panel moved at
// every report. Several slots run the same steps side by side, each its own
// encoder job, polled often, the next row started as soon as one ends.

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
    int running = 0;
    for (const Slot &slot : m_slots)
        running += slot.job->isRunning() ? 1 : 0;
    return running;
}

QString ConversionQueue::figuresOf(quint64 row) const
{
    for (const Slot &slot : m_slots)
        if (slot.busy() && slot.row == row) {
            const AVC::Progress p = slot.job->progress();
            return describeProgress(p.seconds, p.duration, p.speed, p.size, p.elapsedMs);
        }
    return {};
}

QSet<quint64> ConversionQueue::rowsConverting() const
{
    QSet<quint64> rows;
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
    for (const Slot &slot : m_slots)
        if (!slot.job->temporaryName().isEmpty())
            names << slot.job->temporaryName();
    return names;
}

void ConversionQueue::prepareSlots()
{
    m_atOnce = jobsAtOnce ? qBound(1, jobsAtOnce(), 64) : 1;
    // Slots 1..N have jobs of their own beside AVC1, polled often.
    while (pooled() && int(m_slots.size()) <= m_atOnce) {
        Slot slot;
        slot.own = std::make_unique<AVC>();
        slot.job = slot.own.get();
        slot.job->setProgramFolder(m_job.programFolder());
        slot.job->pollTimer().setInterval(ManyPollMs);
        const size_t index = m_slots.size();
        connect(slot.job, &AVC::Converting, this, [this, index] { onSlotConverting(index); });
        connect(slot.job, &AVC::Complete, this, [this, index] { onSlotComplete(index); });
        connect(slot.job, &AVC::ErrorEvent, this, &ConversionQueue::onErrorEvent);
        connect(slot.job, &AVC::TemporaryNamed, this, &ConversionQueue::jobStarted);
        m_slots.push_back(std::move(slot));
    }
}

bool ConversionQueue::pooled() const
{
    return m_atOnce > 1 || slotEvenForOne;
}

size_t ConversionQueue::firstSlot() const
{
    return pooled() ? 1 : 0;
}

size_t ConversionQueue::endOfSlots() const
{
    return pooled() ? size_t(m_atOnce) + 1 : 1;
}

bool ConversionQueue::anySlotBusy(size_t except) const
{
    for (size_t k = 0; k < m_slots.size(); ++k)
        if (k != except && m_slots[k].busy())
            return true;
    return false;
}

void ConversionQueue::tickSoon()
{
    if (pooled() && m_timer.isActive())
        QTimer::singleShot(0, this, [this] {
            if (pooled() && m_timer.isActive())
                tick();
        });
}

void ConversionQueue::tick()
{
    if (m_inTick)
        return;
    m_inTick = true;
    JobList &list = m_model.conversionList;
    const bool one = !pooled();
    // One at a time, the last row's state counts as it was before this
    // tick started a job: a job that fails to start on the last row ends
    // the run at the next tick.
    const bool lastWasDone = list.rowCount() > 0 && list.mark(list.rowCount() - 1) != RowMark::Waiting;
    // Each free slot takes the next row not started in this run (rows
    // appended since the start join it; a done row is not started again).
    // One at a time waits until the panel is idle.
    if (m_timer.isActive() || one) {
        for (size_t k = firstSlot(); k < endOfSlots() && k < m_slots.size(); ++k) {
            Slot &slot = m_slots[k];
            if (slot.busy() || slot.job->outcome() == AVC::Outcome::Running || (one && !statusIsIdle()))
                continue;
            const int row = nextRowToStart();
            if (row < 0)
                break;
            startInSlot(slot, row);
        }
    }
    bool over = false;
    if (one) {
        // The cursor's position is the row started last: the run ends with
        // the last row done, or when nothing is left to start.
        const bool lastFinished = m_model.text(PanelField::ConvertPositionText) == m_model.text(PanelField::ConvertCountText)
            && lastWasDone;
        const bool nothingLeft = nextRowToStart() < 0 && m_job.outcome() != AVC::Outcome::Running && statusIsIdle()
            && list.rowCount() > 0 && !m_started.contains(list.id(list.rowCount() - 1));
        over = lastFinished || nothingLeft;
    } else {
        // Several at once: the position counts the rows this run has finished.
        int finished = 0;
        for (int i = 0; i < list.rowCount(); ++i)
            if (m_started.contains(list.id(i)) && list.mark(i) != RowMark::Waiting)
                ++finished;
        m_model.setText(PanelField::ConvertPositionText, QString::number(finished));
        m_model.setText(PanelField::ConvertCountText, QString::number(list.rowCount()));
        over = !anySlotBusy() && nextRowToStart() < 0;
    }
    if (over && m_timer.isActive() && !waitsForDownloads())
        endRun();
    m_inTick = false;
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
    m_active = slot.job;
    m_destination.clear();
    Convert();
    m_active = &m_job;
    if (slot.job->outcome() == AVC::Outcome::Running) {
        slot.row = id;
        slot.startedAs = ++m_starts;
        slot.destination = m_destination;
        slot.remark = m_remark;
        slot.stopping = false;
        // Several at once: each running row tells its share.
        if (pooled())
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
    if (index == 0) {
        // One at a time: the panel follows the job at each report.
        if (!showShare(*slot.job))
            stepAnimation();
        showJobTexts(*slot.job, m_model.currentSourceFormat, slot.remark, list.job(row).convertedWith);
        return;
    }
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
    const bool one = index == 0;
    list.setProgress(row, QString());
    if (!anySlotBusy(index))
        showDoneConverting();
    if (slot.stopping) {
        // Ended by Stop: the row waits for the next run.
        list.setMark(row, RowMark::Waiting);
        list.setNote(row, QString());
        if (one)
            m_model.setText(PanelField::ConvertNoteText, QString());
    } else {
        // A file that appeared under its name meanwhile kept that name; the
        // output took the next free one, and the row says so.
        if (const QString placed = slot.job->placedAt(); !placed.isEmpty() && placed != slot.destination && row >= 0) {
            Job job = list.job(row);
            job.written = placed;
            list.setJob(row, job);
            list.setNote(row, tr("Saved as %1 (%2 appeared meanwhile)").arg(QFileInfo(placed).fileName(), QFileInfo(slot.destination).fileName()));
            slot.destination = placed;
        }
        const QString failure = failureOf(*slot.job, slot.destination);
        const bool inPanel = one || (row >= 0 && row == panelRow());
        // One at a time, the last row ends selected, as after the walk over
        // the list.
        if (one)
            list.setSelected(list.rowCount() - 1);
        if (failure.isEmpty())
            keepDownloadAsItIs(row, slot.job->streamsReport());
        // A source damaged in places: what could be read was converted, and
        // the row says so (in its note, and with its streams wherever those
        // are told: the tip, the terminal, History).
        QString streams = reasons::describeStreams(slot.job->streamsReport());
        if (const QString damage = reasons::damageSentence(slot.job->damage()); failure.isEmpty() && !damage.isEmpty() && row >= 0) {
            list.setNote(row, damage);
            streams = streams.isEmpty() ? damage : streams + QStringLiteral("; ") + damage;
        }
        finishRow(row, failure, streams);
        if (inPanel)
            m_model.setText(PanelField::ConvertNoteText, failure);
    }
    slot.free();
    // Several at once: the freed slot takes the next row at once. One at
    // a time, the following tick comes at once too, and the 400 ms start
    // from it.
    tickSoon();
    if (one && nextAtOnce && m_timer.isActive())
        QTimer::singleShot(0, this, [this] {
            if (!pooled() && m_timer.isActive() && !m_inTick) {
                m_timer.start();
                tick();
            }
        });
}

int ConversionQueue::firstFreeRow() const
{
    if (!m_timer.isActive())
        return 0;
    const int next = nextRowToStart();
    return next < 0 ? m_model.conversionList.rowCount() : next;
}

bool ConversionQueue::mayMove(int row) const
{
    const JobList &list = m_model.conversionList;
    if (row < 0 || row >= list.rowCount())
        return false;
    if (!m_timer.isActive())
        return true;
    return list.mark(row) == RowMark::Waiting && !m_started.contains(list.id(row)) && row >= firstFreeRow();
}

bool ConversionQueue::moveRow(int from, int to)
{
    if (!mayMove(from) || (m_timer.isActive() && to < firstFreeRow()))
        return false;
    return m_model.conversionList.moveRow(from, to);
}

void ConversionQueue::startNow(int row)
{
    JobList &list = m_model.conversionList;
    if (!mayMove(row))
        return;
    if (!m_timer.isActive()) {
        // The run starts with it.
        list.moveRow(row, 0);
        pressStartStop();
        return;
    }
    const int to = firstFreeRow();
    if (to < list.rowCount())
        list.moveRow(row, to);
    tickSoon();
}
