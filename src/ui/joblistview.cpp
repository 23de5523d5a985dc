/*
 * Shows a job list as a flat table and handles dragging, dropping, column widths and tips on it.
 * The model holds no rows of its own: it reads each cell from the JobList when asked and turns the
 * list's signals into the model notifications that Qt views need. The view owns that model and
 * leaves decisions to callbacks set from outside, so a reordering drag ends in moveRowTo and a
 * foreign drop in takeDrop. The row change then comes back through the list's signals. Column
 * widths are kept as a design width plus a share of the spare room, recomputed at each resize.
 */
#include "ui/joblistview.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

#include <QHelpEvent>
#include <QToolTip>

#include "ui/plaintext.h"
#include "ui/marks.h"
#include "ui/theme.h"
#include "ui/translations.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QResizeEvent>
#include <QMimeData>

namespace {
// The lists' column headers, and the texts the download step puts in a row
// while it works or after it failed, shown in the user's language.
[[maybe_unused]] const char *const ListTexts[] = {
    QT_TRANSLATE_NOOP("JobList", "Title"),          QT_TRANSLATE_NOOP("JobList", "Input Path"),
    QT_TRANSLATE_NOOP("JobList", "Source Format"),  QT_TRANSLATE_NOOP("JobList", "Output Format"),
    QT_TRANSLATE_NOOP("JobList", "Youtube URL:"),   QT_TRANSLATE_NOOP("JobList", "Title:"),
    QT_TRANSLATE_NOOP("JobList", "Output Path:"),   QT_TRANSLATE_NOOP("JobList", "Getting Video Name"),
    QT_TRANSLATE_NOOP("JobList", "Getting The Link"), QT_TRANSLATE_NOOP("JobList", "Not downloaded"),
};
} // namespace

JobListModel::JobListModel(const JobList &list, QObject *parent) : QAbstractTableModel(parent), m_list(list)
{
    // Each change of the list comes as a pair of signals, one before and one after it. The begin
    // call must run while the list still has its old rows and the end call once it has the new
    // ones, or the view's indexes and selection no longer match the rows.
    connect(&list, &JobList::rowsAboutToBeAppended, this, [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(&list, &JobList::rowsAppended, this, [this] { endInsertRows(); });
    connect(&list, &JobList::rowsAboutToBeRemoved, this, [this](int first, int last) { beginRemoveRows({}, first, last); });
    connect(&list, &JobList::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(&list, &JobList::aboutToBeCleared, this, [this] { beginResetModel(); });
    connect(&list, &JobList::cleared, this, [this] { endResetModel(); });
    // Qt counts the destination of a move before the row is taken out, while the list gives the
    // place where it ends up. Moving row 1 to 3 therefore passes 4, and moving row 3 to 1 passes
    // 1.
    connect(&list, &JobList::rowAboutToBeMoved, this, [this](int from, int to) {
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    });
    connect(&list, &JobList::rowMoved, this, [this] { endMoveRows(); });
    connect(&list, &JobList::rowRewritten, this, [this](int row) {
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

int JobListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows have no children in this flat table.
    return parent.isValid() ? 0 : m_list.rowCount();
}

int JobListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_list.headers().size());
}

namespace {
// The words the lists keep as they are, shown in the user's language.
[[maybe_unused]] const char *const KeptWords[] = {QT_TRANSLATE_NOOP("JobList", "Interrupted")};
} // namespace

QVariant JobListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_list.rowCount())
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
        // The first column holds the user's own names and addresses.
        if (index.column() == 0) {
            // A word the lists keep in English ("Interrupted") reads in the
            // user's language.
            const QString progress = translations::shown("JobList", m_list.progress(row));
            // The share first: a narrow column cuts the end of the name, never the share.
            return progress.isEmpty() ? m_list.cell(row, 0) : QLatin1Char('[') + progress + QStringLiteral("] ") + m_list.cell(row, 0);
        }
    {
        // Reached for the columns after the first. The added text is part of the display text, so
        // it also counts when the view measures whether a cell is too narrow.
        const QString shown = translations::shown("JobList", m_list.cell(row, index.column()));
        const QString more = extraText ? extraText(row, index.column()) : QString();
        return more.isEmpty() ? shown : shown + QStringLiteral("   ") + more;
    }
    case Qt::DecorationRole:
        if (index.column() == 0)
            return marks::icon(m_list.mark(row), m_darkMarks);
        break;
    case Qt::AccessibleTextRole:
        // The mark in words as well as in shape and colour, for screen readers.
        if (index.column() == 0)
            return marks::text(m_list.mark(row)) + QStringLiteral(": ") + m_list.cell(row, 0);
        return m_list.cell(row, index.column());
    case Qt::ToolTipRole: {
        // The tip is built from the middle outwards: the note, then extraTip below it, then
        // firstTip above both. With all three set it reads first, note, more, each on its own
        // line; an empty part leaves no blank line.
        QString tip = translations::shown("JobList", m_list.note(row));
        if (extraTip) {
            const QString more = extraTip(row);
            if (!more.isEmpty())
                tip = tip.isEmpty() ? more : tip + QLatin1Char('\n') + more;
        }
        if (firstTip) {
            const QString first = firstTip(row);
            if (!first.isEmpty())
                tip = tip.isEmpty() ? first : first + QLatin1Char('\n') + tip;
        }
        // With nothing to say the role stays empty, which JobListView::viewportEvent takes as
        // leave to show the cell's whole text instead.
        if (!tip.isEmpty())
            return ui::plainTip(tip);
        break;
    }
    default:
        break;
    }
    return {};
}

QVariant JobListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_list.headers().size())
        return translations::shown("JobList", m_list.headers().at(section));
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags JobListModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the space outside the rows. The rows themselves carry no drop
    // flag, as the view's own drag handlers decide what may be dropped.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren | Qt::ItemIsDragEnabled;
}


// For texts that come from extraText: they can change without any change in the list, so no list
// signal would repaint them. An empty list is skipped because it has no last row to name.
void JobListModel::refreshColumn(int column)
{
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::DisplayRole});
}

void JobListModel::setDarkMarks(bool dark)
{
    if (dark == m_darkMarks)
        return;
    m_darkMarks = dark;
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

// The list is held by reference and must outlive the view; the model is the view's child and goes
// with it.
JobListView::JobListView(const JobList &list, QWidget *parent) : QTreeView(parent), m_model(new JobListModel(list, this))
{
    setModel(m_model);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setIconSize(QSize(13, 13));
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDragEnabled(true);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(false);
    // A width dragged by the user is stored without the column's current share. A column of 100
    // with a share of 30 shows at 130; dragged to 150, its own width becomes 120. Resizes made by
    // shareWidth are skipped through m_sharing, and those before setColumnWidths because m_base is
    // still empty.
    connect(header(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (!m_sharing && column >= 0 && column < m_base.size())
            m_base[column] = qMax(1, width - m_share.value(column));
    });
    m_model->setDarkMarks(theme::isDark(palette().color(QPalette::Base)));
}

void JobListView::changeEvent(QEvent *event)
{
    QTreeView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        m_model->setDarkMarks(theme::isDark(palette().color(QPalette::Base)));
}

void JobListView::setColumnWidths(const QList<int> &widths, const QList<int> &growing)
{
    m_base = widths;
    m_growing = growing;
    m_share = QList<int>(widths.size(), 0);
    shareWidth();
}

// Writes the design widths, not those on screen, so the text does not depend on how wide the
// window is at the moment.
QString JobListView::columnWidthsText() const
{
    QStringList parts;
    for (int width : m_base)
        parts << QString::number(width);
    return parts.join(QLatin1Char(','));
}

// Takes all the widths or none. The number of parts must match the columns already set, so
// setColumnWidths has to come first. With three columns "120,120,240" is taken, while "120,120"
// and "120,5,240" leave the widths as they are.
void JobListView::takeColumnWidthsText(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != m_base.size())
        return;
    QList<int> widths;
    for (const QString &part : parts) {
        bool ok = false;
        const int width = part.trimmed().toInt(&ok);
        if (!ok || width < 8 || width > 20000)
            return;
        widths << width;
    }
    setColumnWidths(widths, m_growing);
}

void JobListView::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    shareWidth();
}

void JobListView::shareWidth()
{
    if (m_base.isEmpty())
        return;
    int own = 0;
    for (int width : m_base)
        own += width;
    // Negative when the list is narrower than its columns; the growing columns then give width
    // back.
    const int rest = viewport()->width() - own;
    m_share = QList<int>(m_base.size(), 0);
    const int sharing = static_cast<int>(m_growing.size());
    if (sharing > 0) {
        for (int i = 0; i < sharing; ++i) {
            const int column = m_growing.at(i);
            if (column < 0 || column >= m_base.size())
                continue;
            // The last growing column also takes the remainder, so no pixel is lost: a rest of 101
            // between two columns gives 50 and 51, and a rest of -99 gives -49 and -50.
            int share = rest / sharing + (i == sharing - 1 ? rest % sharing : 0);
            // A narrower list never squeezes a column below a few letters.
            share = qMax(share, qMin(0, 40 - m_base.at(column)));
            // The limit just applied stops shrinking at 40 pixels: a column of 60 gives back at
            // most 20. One already narrower than 40 gives back nothing. What a column could not
            // give is not passed on to the others.
            m_share[column] = share;
        }
    }
    // Without this flag the sectionResized handler would take each of these resizes for the user's
    // and overwrite the design widths.
    m_sharing = true;
    for (int column = 0; column < m_base.size(); ++column)
        header()->resizeSection(column, m_base.at(column) + m_share.at(column));
    m_sharing = false;
}

int JobListView::selectedRow() const
{
    // Of several, the one last clicked.
    const QModelIndex current = currentIndex();
    // The current row need not be selected: Ctrl and a click can deselect it, and clearSelection
    // leaves it current. Then a row that is still selected is used.
    if (current.isValid() && selectionModel()->isRowSelected(current.row(), {}))
        return current.row();
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

QList<int> JobListView::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows << index.row();
    // The selection model gives no promise of row order, so the rows are sorted here.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void JobListView::selectRow(int row)
{
    if (row < 0 || row >= m_model->rowCount()) {
        clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    // Making the row current and selecting it in one step keeps selectedRow and the arrow keys in
    // agreement with what is shown.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

namespace {
// The list a dragged row comes from: this program, this view.
QByteArray ownerTag(const JobListView *view)
{
    // The process id, a colon and the view's address in hexadecimal. It has no space in it, which
    // lets draggedRow split the data at the space before the row number.
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' + QByteArray::number(quintptr(view), 16);
}
} // namespace

QMimeData *JobListView::rowDragData(int row) const
{
    auto *data = new QMimeData;
    data->setData(RowMimeType, ownerTag(this) + ' ' + QByteArray::number(row));
    return data;
}

int JobListView::draggedRow(const QMimeData *data) const
{
    // Without moveRowTo a row has nowhere to go, so its drag counts as none.
    if (!data || !data->hasFormat(RowMimeType) || !moveRowTo)
        return -1;
    const QList<QByteArray> parts = data->data(RowMimeType).split(' ');
    if (parts.size() != 2 || parts[0] != ownerTag(this))
        return -1;
    bool ok = false;
    const int row = parts[1].toInt(&ok);
    // Checked against the rows there are now, since the list may have become shorter while the
    // drag was under way.
    return ok && row >= 0 && row < m_model->rowCount() ? row : -1;
}

// First finds the row before which the drop falls, then allows for the dragged row leaving its old
// place. Of five rows, row 1 dropped on the lower half of row 3 falls before 4 and ends at 3.
// Dropped on the upper half of row 2 it falls before 2, which is its own place, so the result is
// -1.
int JobListView::dropTarget(int from, const QPoint &at) const
{
    const int rows = m_model->rowCount();
    if (from < 0 || from >= rows)
        return -1;
    const QModelIndex under = indexAt(at);
    int before = rows; // below the last row: to the end
    if (under.isValid()) {
        const QRect place = visualRect(under);
        before = under.row() + (at.y() >= place.center().y() ? 1 : 0);
    }
    const int to = before > from ? before - 1 : before;
    return to == from ? -1 : to;
}

void JobListView::startDrag(Qt::DropActions)
{
    // A row is dragged to another place of its own list, never out of it.
    const int row = selectedRow();
    if (row < 0 || !moveRowTo || (mayDragRow && !mayDragRow(row)))
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(rowDragData(row));
    // Runs until the drag ends; the move itself happens meanwhile in dropEvent. The result is not
    // used, so no row is removed here.
    drag->exec(Qt::MoveAction);
}

void JobListView::dragEnterEvent(QDragEnterEvent *event)
{
    if (draggedRow(event->mimeData()) >= 0
        || (event->mimeData() && acceptsDrop && acceptsDrop(*event->mimeData())))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Asked again at each move without going to the base class, which would judge by the item flags
// and refuse a drop on a row.
void JobListView::dragMoveEvent(QDragMoveEvent *event)
{
    if (draggedRow(event->mimeData()) >= 0
        || (event->mimeData() && acceptsDrop && acceptsDrop(*event->mimeData())))
        event->acceptProposedAction();
    else
        event->ignore();
}

void JobListView::dropEvent(QDropEvent *event)
{
    // A row of this list is dealt with before anything else and returns even when it stays in
    // place, so it never reaches takeDrop.
    if (const int from = draggedRow(event->mimeData()); from >= 0) {
        // Accepted as a copy: the drag itself removes nothing.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        const int to = dropTarget(from, event->position().toPoint());
        if (to >= 0)
            moveRowTo(from, to);
        return;
    }
    if (!event->mimeData() || !acceptsDrop || !acceptsDrop(*event->mimeData()) || !takeDrop) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    takeDrop(*event->mimeData());
}

bool JobListView::viewportEvent(QEvent *event)
{
    // A cell too narrow for its text shows it whole in a tip (a row that
    // failed says why instead).
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid() && index.data(Qt::ToolTipRole).toString().isEmpty()) {
            const QString text = index.data(Qt::DisplayRole).toString();
            // The room left for text after the icon and margins: a first column 120 wide with a 13
            // pixel icon has 99, any other column of that width 114.
            const int room = visualRect(index).width() - (index.column() == 0 ? iconSize().width() + 8 : 6);
            if (fontMetrics().horizontalAdvance(text) > room) {
                QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
                return true;
            }
        }
    }
    return QTreeView::viewportEvent(event);
}

void JobListView::paintEvent(QPaintEvent *event)
{
    // The base class paints first, so the hint lies on top of the empty background.
    QTreeView::paintEvent(event);
    if (emptyHint.isEmpty() || m_model->rowCount() > 0)
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, emptyHint);
}

void JobListView::keyPressEvent(QKeyEvent *event)
{
    const bool menuKey = event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (menuKey && contextMenuPolicy() == Qt::CustomContextMenu) {
        // Falls back from the current cell to the selected row and then to the first row. In an
        // empty list the index is invalid and so is its rectangle, and the menu opens near the top
        // left corner.
        const QModelIndex at = currentIndex().isValid() ? currentIndex() : model()->index(qMax(selectedRow(), 0), 0);
        const QRect row = visualRect(at);
        Q_EMIT customContextMenuRequested(row.isValid() ? QPoint(row.left() + 8, row.center().y()) : QPoint(8, 8));
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}
