#pragma once
// A job list: rows of text columns, each with a state mark, kept in the order
// in which they were appended, and at most one selected row. Rows are
// numbered from 1 in display order wherever the program speaks of them.

#include "shell/job.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <vector>

enum class RowMark {
    Done = 1,    // blue dot: the row's work completed
    Waiting = 2, // red dot: appended, not yet done
    Failed = 3,  // red cross: the row's work was tried and failed
    Skipped = 4, // grey dot: downloaded before, passed over by the runs
};

class JobList : public QObject
{
    Q_OBJECT
public:
    // `sourceColumn`: the column that names a row's source (its address or
    // file), which a job appended without one takes.
    explicit JobList(QStringList headers, int sourceColumn = 0, QObject *parent = nullptr);

    const QStringList &headers() const { return m_headers; }
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    // Column text of the row at 0-based `index`; empty when out of range.
    QString cell(int index, int column) const;
    QStringList rowCells(int index) const;
    void setCell(int index, int column, const QString &text);
    RowMark mark(int index) const;
    void setMark(int index, RowMark mark);
    // Why the row's work failed, empty otherwise. Shown beside the row.
    QString note(int index) const;
    void setNote(int index, const QString &text);
    // How far the row's running work is ("42 %"), shown with its name while
    // several rows are worked on at once, or that its work was interrupted
    // ("Interrupted"); empty otherwise. A new mark clears it.
    QString progress(int index) const;
    void setProgress(int index, const QString &text);
    // The same for every row whose first column equals `key`.
    void setProgressWhereKey(const QString &key, const QString &text);
    // A number that names the row for as long as it stays in the list; no
    // other row of the list gets it again.
    quint64 id(int index) const;
    // The row's 0-based index, -1 when the row has left the list.
    int indexOf(quint64 id) const;

    // The row's job (an empty one when out of range), and a new value for it.
    const Job &job(int index) const;
    void setJob(int index, const Job &job);
    // The first row whose `column` equals `key`, -1 when none.
    int findKey(const QString &key, int column = 0) const;

    // 0-based index of the selected row, -1 when none is selected.
    int selected() const { return m_selected; }
    void setSelected(int index);

    void append(const QStringList &cells, RowMark mark = RowMark::Waiting, Job job = {});
    // Appends many rows at once, each waiting (one change for the views);
    // `jobs`, where given, one for each row.
    void appendRows(const QList<QStringList> &rows, const QList<Job> &jobs = {});
    void removeAt(int index);
    // Moves the row at `from` to `to` (both 0-based; `to` is where it
    // stands afterwards): it keeps its id, its job and, where it was
    // selected, the selection. False where either is out of range or the
    // two are the same.
    bool moveRow(int from, int to);
    // Where the row at `index` stands after a row went from `from` to `to`.
    static int movedIndex(int index, int from, int to)
    {
        if (index == from)
            return to;
        if (from < index && index <= to)
            return index - 1;
        if (to <= index && index < from)
            return index + 1;
        return index;
    }
    // Gives every row whose first column equals `key` the mark.
    void setMarkWhereKey(const QString &key, RowMark mark);
    // Rows that failed get another try: they wait again and lose their
    // reason. Returns how many.
    int retryFailed();
    // How many rows carry another mark than the done mark.
    int notDone() const;
    // What the queues read from the last row (of those a run downloads; rows
    // passed over are left out): whether work remains there. An unfinished
    // row waits; a done or failed one leaves no work.
    enum class LastRow { None, Waiting, Done };
    LastRow lastRow() const;

    // Removes every row whose first column equals `key` (whole text, letter
    // case significant). Returns how many rows went.
    int removeWhereKey(const QString &key);
    // The same for every key of `keys`, in one pass over the list; the keys
    // are compared with `column`.
    int removeWhereKeys(const QSet<QString> &keys, int column = 0);
    void clear();

Q_SIGNALS:
    // Rows were added, removed or rewritten.
    void changed();
    void selectionChanged();
    // The same changes in detail, for views that show the list row by row:
    // each "about to" signal comes before the rows change, its partner after.
    void rowsAboutToBeAppended(int first, int last);
    void rowsAppended(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    void rowRewritten(int index);
    // A row went from `from` to `to` (as moveRow says them).
    void rowAboutToBeMoved(int from, int to);
    void rowMoved(int from, int to);
    void aboutToBeCleared();
    void cleared();

private:
    // Removes the rows first..last, keeping the selection on its row; true
    // when the selected row went or moved.
    bool removeRange(int first, int last);
    struct Row
    {
        QStringList cells;
        RowMark mark;
        quint64 id;
        QString note;
        QString progress;
        Job job;
    };
    Row newRow(const QStringList &cells, RowMark mark, Job job);
    QStringList m_headers;
    int m_sourceColumn = 0;
    std::vector<Row> m_rows;
    int m_selected = -1;
    quint64 m_nextId = 1;
};
