/*
 * Keeps the rows of one list in a vector and tells views and watchers of changes through signals.
 * An index out of range gets a default value from the getters and does nothing in the setters of a
 * row, which also stay silent when the value is the same. The detailed signals stand around a
 * change to the rows, then comes changed, then selectionChanged where the selection moved. A row's
 * index shifts as others move or go, while its id stays.
 */
#include "shell/joblist.h"

JobList::JobList(QStringList headers, int sourceColumn, QObject *parent)
    : QObject(parent), m_headers(std::move(headers)), m_sourceColumn(sourceColumn)
{
}

const Job &JobList::job(int index) const
{
    // The result is a reference, so a row that does not exist needs an object that outlives the
    // call. A reference to a real row holds only until rows are added, moved or removed.
    static const Job none;
    if (index < 0 || index >= rowCount())
        return none;
    return m_rows[static_cast<size_t>(index)].job;
}

void JobList::setJob(int index, const Job &job)
{
    if (index < 0 || index >= rowCount())
        return;
    Job &kept = m_rows[static_cast<size_t>(index)].job;
    if (kept == job)
        return;
    kept = job;
    // Only changed goes out, so a view that follows rowRewritten alone does not hear of a new job.
    Q_EMIT changed();
}

int JobList::findKey(const QString &key, int column) const
{
    // A missing cell reads as empty, so an empty key finds the first row whose cell is empty or
    // absent.
    for (int i = 0; i < rowCount(); ++i)
        if (cell(i, column) == key)
            return i;
    return -1;
}

JobList::Row JobList::newRow(const QStringList &cells, RowMark mark, Job job)
{
    QStringList padded = cells;
    // Short rows get empty cells up to the number of headers; longer ones keep their extra cells.
    while (padded.size() < m_headers.size())
        padded << QString();
    if (job.source.isEmpty())
        job.source = padded.value(m_sourceColumn);
    // The counter starts at 1 and is not set back, even by clear. So 0 can stand for no row, and
    // an id that History::watch remembers does not come to name another row.
    return {padded, mark, m_nextId++, {}, {}, std::move(job)};
}

QString JobList::cell(int index, int column) const
{
    if (index < 0 || index >= rowCount() || column < 0)
        return {};
    const QStringList &cells = m_rows[static_cast<size_t>(index)].cells;
    return column < cells.size() ? cells[column] : QString();
}

QStringList JobList::rowCells(int index) const
{
    if (index < 0 || index >= rowCount())
        return {};
    return m_rows[static_cast<size_t>(index)].cells;
}

void JobList::setCell(int index, int column, const QString &text)
{
    if (index < 0 || index >= rowCount() || column < 0 || column >= m_headers.size())
        return;
    QStringList &cells = m_rows[static_cast<size_t>(index)].cells;
    while (cells.size() < m_headers.size())
        cells << QString();
    if (cells[column] == text)
        return;
    cells[column] = text;
    Q_EMIT rowRewritten(index);
    Q_EMIT changed();
}

RowMark JobList::mark(int index) const
{
    if (index < 0 || index >= rowCount())
        return RowMark::Waiting;
    return m_rows[static_cast<size_t>(index)].mark;
}

void JobList::setMark(int index, RowMark mark)
{
    if (index < 0 || index >= rowCount())
        return;
    Row &row = m_rows[static_cast<size_t>(index)];
    // Setting the same mark again leaves the progress text as it is.
    if (row.mark == mark)
        return;
    // Mark and progress both change before the signals, so a view that redraws the row gets them
    // together.
    row.mark = mark;
    row.progress.clear(); // done, failed or waiting again: nothing runs
    Q_EMIT rowRewritten(index);
    Q_EMIT changed();
}

QString JobList::note(int index) const
{
    if (index < 0 || index >= rowCount())
        return {};
    return m_rows[static_cast<size_t>(index)].note;
}

void JobList::setNote(int index, const QString &text)
{
    if (index < 0 || index >= rowCount())
        return;
    Row &row = m_rows[static_cast<size_t>(index)];
    if (row.note == text)
        return;
    row.note = text;
    Q_EMIT rowRewritten(index);
    // Needed besides rowRewritten: through this signal History::watch picks up a reason written
    // after the failed mark.
    Q_EMIT changed();
}

QString JobList::progress(int index) const
{
    if (index < 0 || index >= rowCount())
        return {};
    return m_rows[static_cast<size_t>(index)].progress;
}

void JobList::setProgress(int index, const QString &text)
{
    if (index < 0 || index >= rowCount())
        return;
    Row &row = m_rows[static_cast<size_t>(index)];
    if (row.progress == text)
        return;
    row.progress = text;
    // No changed here: it would make History::watch go through all the rows for a text it does not
    // read.
    Q_EMIT rowRewritten(index);
}

quint64 JobList::id(int index) const
{
    if (index < 0 || index >= rowCount())
        return 0;
    return m_rows[static_cast<size_t>(index)].id;
}

int JobList::indexOf(quint64 id) const
{
    for (int i = 0; i < rowCount(); ++i)
        if (m_rows[static_cast<size_t>(i)].id == id)
            return i;
    return -1;
}

void JobList::setSelected(int index)
{
    // An index out of range clears the selection instead of being ignored.
    if (index < -1 || index >= rowCount())
        index = -1;
    if (index == m_selected)
        return;
    m_selected = index;
    Q_EMIT selectionChanged();
}

void JobList::append(const QStringList &cells, RowMark mark, Job job)
{
    const int at = rowCount();
    Q_EMIT rowsAboutToBeAppended(at, at);
    m_rows.push_back(newRow(cells, mark, std::move(job)));
    // Sent before changed, so History::watch has noted the new row's mark by the time changed
    // makes it compare marks.
    Q_EMIT rowsAppended(at, at);
    Q_EMIT changed();
}

void JobList::appendRows(const QList<QStringList> &rows, const QList<Job> &jobs)
{
    // No rows would announce a range that ends before it starts, such as 3 to 2.
    if (rows.isEmpty())
        return;
    const int first = rowCount();
    // Adding 2 rows to a list of 3 announces 3 to 4.
    Q_EMIT rowsAboutToBeAppended(first, first + static_cast<int>(rows.size()) - 1);
    m_rows.reserve(m_rows.size() + static_cast<size_t>(rows.size()));
    // Where jobs is shorter than rows, value gives an empty job, and newRow then takes the source
    // from the cells.
    for (qsizetype i = 0; i < rows.size(); ++i)
        m_rows.push_back(newRow(rows[i], RowMark::Waiting, jobs.value(i)));
    Q_EMIT rowsAppended(first, rowCount() - 1);
    Q_EMIT changed();
}

void JobList::removeAt(int index)
{
    if (index < 0 || index >= rowCount())
        return;
    const bool selectionMoved = removeRange(index, index);
    Q_EMIT changed();
    if (selectionMoved)
        Q_EMIT selectionChanged();
}

bool JobList::moveRow(int from, int to)
{
    if (from < 0 || to < 0 || from >= rowCount() || to >= rowCount() || from == to)
        return false;
    Q_EMIT rowAboutToBeMoved(from, to);
    Row moving = std::move(m_rows[static_cast<size_t>(from)]);
    // With A B C D, from 0 and to 2, taking A out leaves B C D, and putting it in at 2 gives B C A
    // D. So `to` needs no correction for the gap.
    m_rows.erase(m_rows.begin() + from);
    m_rows.insert(m_rows.begin() + to, std::move(moving));
    // The selection stays on its row.
    const int oldSelected = m_selected;
    // Settled before rowMoved, so a slot that reads selected() there gets the new index.
    if (m_selected >= 0)
        m_selected = movedIndex(m_selected, from, to);
    Q_EMIT rowMoved(from, to);
    Q_EMIT changed();
    if (oldSelected != m_selected)
        Q_EMIT selectionChanged();
    return true;
}

bool JobList::removeRange(int first, int last)
{
    // The range must be valid, as it is not checked here. Callers send changed and
    // selectionChanged themselves, once even for several ranges.
    Q_EMIT rowsAboutToBeRemoved(first, last);
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
    const int oldSelected = m_selected;
    // The selection goes with its row, or moves up with it: when rows 2 to 3 go, a selected 5
    // becomes 5 - 2 = 3.
    if (m_selected >= first && m_selected <= last)
        m_selected = -1;
    else if (m_selected > last)
        m_selected -= last - first + 1;
    Q_EMIT rowsRemoved(first, last);
    return oldSelected != m_selected;
}

int JobList::removeWhereKeys(const QSet<QString> &keys, int column)
{
    int removed = 0;
    bool selectionMoved = false;
    // From the end, a run of neighbouring rows at a time.
    for (int i = rowCount() - 1; i >= 0; --i) {
        if (!keys.contains(cell(i, column)))
            continue;
        // With matches at 1, 2 and 4, row 4 goes alone and then 1 to 2 together, so views get two
        // removals instead of three.
        int first = i;
        while (first > 0 && keys.contains(cell(first - 1, column)))
            --first;
        // The call must stand left of the ||: on the right it would be skipped once the selection
        // had moved, and its rows would stay.
        selectionMoved = removeRange(first, i) || selectionMoved;
        removed += i - first + 1;
        i = first;
    }
    if (removed > 0)
        Q_EMIT changed();
    if (selectionMoved)
        Q_EMIT selectionChanged();
    return removed;
}

void JobList::setProgressWhereKey(const QString &key, const QString &text)
{
    for (int i = 0; i < rowCount(); ++i)
        if (cell(i, 0) == key)
            setProgress(i, text);
}

void JobList::setMarkWhereKey(const QString &key, RowMark mark)
{
    for (int i = 0; i < rowCount(); ++i)
        if (cell(i, 0) == key)
            setMark(i, mark);
}

int JobList::retryFailed()
{
    int count = 0;
    for (int i = 0; i < rowCount(); ++i) {
        if (mark(i) != RowMark::Failed)
            continue;
        // The mark goes first: on a row still marked failed, History::watch would copy the emptied
        // note over the reason in its last entry.
        setMark(i, RowMark::Waiting);
        setNote(i, {});
        ++count;
    }
    return count;
}

int JobList::notDone() const
{
    // Failed rows count along with waiting ones; skipped rows do not.
    int count = 0;
    for (const Row &row : m_rows)
        if (row.mark != RowMark::Done && row.mark != RowMark::Skipped)
            ++count;
    return count;
}

JobList::LastRow JobList::lastRow() const
{
    // Rows passed over (downloaded before) are not the run's.
    for (auto row = m_rows.crbegin(); row != m_rows.crend(); ++row)
        if (row->mark != RowMark::Skipped)
            return row->mark == RowMark::Waiting ? LastRow::Waiting : LastRow::Done;
    // Reached for an empty list or one of skipped rows only. Done, waiting, skipped gives Waiting;
    // waiting, failed gives Done.
    return LastRow::None;
}

int JobList::removeWhereKey(const QString &key)
{
    int removed = 0;
    // Backwards, so a removal does not shift the rows still to be checked. Each row sends its own
    // changed, unlike in removeWhereKeys.
    for (int i = rowCount() - 1; i >= 0; --i) {
        if (cell(i, 0) == key) {
            removeAt(i);
            ++removed;
        }
    }
    return removed;
}

void JobList::clear()
{
    if (m_rows.empty() && m_selected == -1)
        return;
    // Views get this pair in place of the signals for removed rows, so they must follow both
    // kinds.
    Q_EMIT aboutToBeCleared();
    m_rows.clear();
    const bool hadSelection = m_selected != -1;
    m_selected = -1;
    Q_EMIT cleared();
    Q_EMIT changed();
    if (hadSelection)
        Q_EMIT selectionChanged();
}
