#pragma once
// A job list on screen: a table model over the list (rows are inserted,
// removed and rewritten one by one, never rebuilt) and the view that shows
// it and takes what is dropped on it.

#include "shell/joblist.h"

#include <QAbstractTableModel>
#include <QTreeView>

#include <functional>

class QMimeData;

class JobListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit JobListModel(const JobList &list, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Marks drawn for a dark list background.
    void setDarkMarks(bool dark);
    // More for a row's tip (after why it failed), empty for nothing.
    std::function<QString(int row)> extraTip;
    // Shown first in the tip, before the row's note (a waiting row's estimate).
    std::function<QString(int row)> firstTip;
    // More shown after a cell's text ("≈ 42 MB, ≈ 1:10"), empty for nothing.
    std::function<QString(int row, int column)> extraText;
    // The cells of `column` are shown anew.
    void refreshColumn(int column);

private:
    const JobList &m_list;
    bool m_darkMarks = false;
};

class JobListView : public QTreeView
{
    Q_OBJECT
public:
    explicit JobListView(const JobList &list, QWidget *parent = nullptr);

    JobListModel *jobModel() const { return m_model; }
    // The row of the list the view has selected, -1 for none.
    int selectedRow() const;
    // Every row the view has selected, in the list's order (several where
    // the list lets them be chosen together).
    QList<int> selectedRows() const;
    // Selects `row` (-1: none) and brings it into view.
    void selectRow(int row);

    // What the list takes when something is dragged over it, and what it
    // does with it; without them nothing can be dropped.
    std::function<bool(const QMimeData &)> acceptsDrop;
    std::function<void(const QMimeData &)> takeDrop;
    // Shown in the middle of the list while it is empty ("Drop files or
    // folders here"); none where empty.
    QString emptyHint;
    // A row dragged to another place of the list: whether it may go, and
    // its move from `from` to `to` (where it stands afterwards). Without
    // them rows are not dragged.
    std::function<bool(int row)> mayDragRow;
    std::function<void(int from, int to)> moveRowTo;
    // Where a row dragged from `from` and dropped at `at` (the view's
    // coordinates) goes: above the row under it, or below where the drop
    // is in its lower half; -1 where it stays.
    int dropTarget(int from, const QPoint &at) const;
    // What a drag of `row` carries: the row and the list it is of (a drag
    // from another list or program moves nothing here).
    QMimeData *rowDragData(int row) const;
    // The form in which a dragged row carries its number.
    static inline const QString RowMimeType = QStringLiteral("application/x-vornik-row");

    // The columns' widths at the design size, and the columns that take
    // what the list has beyond it (and give back what it lacks), sharing it
    // evenly. A column the user drags keeps its new width as its own.
    void setColumnWidths(const QList<int> &widths, const QList<int> &growing);
    // The widths at the design size ("120,120,240") as kept across starts,
    // and taking them back; text of another shape is ignored.
    QString columnWidthsText() const;
    void takeColumnWidthsText(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    // Shift+F10 and the menu key open the selected row's menu beside it.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void shareWidth();
    // The row a drag of this view carries, -1 where it carries none.
    int draggedRow(const QMimeData *data) const;

    JobListModel *m_model;
    QList<int> m_base;    // widths at the design size
    QList<int> m_growing; // columns sharing the rest
    QList<int> m_share;   // what each column has beyond its own width now
    bool m_sharing = false;
};
