/*
 * Shows the history in a filterable table and passes what the user does with an entry on to the
 * form. A change of the filter text or of the history runs fill(), which rebuilds the whole table
 * and then updateButtons(). Each line keeps the index of its entry in its first cell, and
 * selectedEntry() reads it back for the buttons and their actions. Such an index fits only the
 * entries as they were at the last fill(), so the table has to be refilled whenever the history
 * changes.
 */
#include "ui/historywindow.h"

#include "app/form1.h"
#include "app/historyfeed.h"
#include "convert/avc.h"
#include "download/downloadchoices.h"
#include "shell/dialogs.h"
#include "shell/history.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"
#include "shell/needed.h"
#include "ui/marks.h"
#include "ui/plaintext.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>


namespace {
// The position of the result in both the header labels and the cells built by fill(); all three
// have to move together.
constexpr int ResultColumn = 2;
} // namespace

// The form's history is dereferenced right away, so it must exist before the window is made and
// outlive it, as must the form itself.
HistoryWindow::HistoryWindow(Form1 &form, QWidget *parent)
    : QDialog(parent), m_form(form), m_history(*form.history())
{
    setObjectName(QStringLiteral("history"));
    setWindowTitle(tr("History"));
    resize(820, 420);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("historyFilter"));
    m_filter->setPlaceholderText(tr("Filter by file, address, format or reason"));
    m_filter->setClearButtonEnabled(true);
    m_table = new QTableWidget(0, 6, this);
    m_table->setObjectName(QStringLiteral("historyTable"));
    // What came of it right after what it was, so that a failure is seen
    // without scrolling.
    m_table->setHorizontalHeaderLabels({tr("When"), tr("Source"), tr("Result"), tr("Output"), tr("Format"), tr("Duration")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setWordWrap(false);
    const auto button = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    m_openFolder = button(tr("Open folder"), "historyOpenFolder");
    m_play = button(tr("Play"), "historyPlay");
    m_tryAgain = button(tr("Try again"), "historyTryAgain");
    m_clear = button(tr("Clear history"), "historyClear");
    auto *close = button(tr("Close"), "historyClose");
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_openFolder, m_play, m_tryAgain, m_clear})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto *whole = new QVBoxLayout(this);
    whole->addWidget(m_filter);
    whole->addWidget(m_table, 1);
    whole->addLayout(buttons);

    connect(m_filter, &QLineEdit::textChanged, this, &HistoryWindow::fill);
    connect(&m_history, &History::changed, this, &HistoryWindow::fill);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &HistoryWindow::updateButtons);
    // The signal's row and column are dropped: play() goes by the selection, which the first click
    // of the double click has already set.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &HistoryWindow::play);
    connect(m_openFolder, &QPushButton::clicked, this, &HistoryWindow::openFolder);
    connect(m_play, &QPushButton::clicked, this, &HistoryWindow::play);
    connect(m_tryAgain, &QPushButton::clicked, this, &HistoryWindow::tryAgain);
    connect(m_clear, &QPushButton::clicked, this, &HistoryWindow::clearHistory);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Comes last because fill() ends in updateButtons(), which uses the table and the four buttons
    // made above.
    fill();
}

void HistoryWindow::fill()
{
    const QList<HistoryEntry> &entries = m_history.entries();
    // These are positions in `entries`, not copies of the entries, so the two lists have to come
    // from the same state of the history.
    const QList<int> shown = m_history.matching(m_filter->text());
    // Going through zero rows drops the old items and the selection with them, so no line keeps an
    // index from the previous filling.
    m_table->setRowCount(0);
    m_table->setRowCount(int(shown.size()));
    const QLocale locale;
    // Newest first.
    for (int line = 0; line < shown.size(); ++line) {
        const int index = shown[shown.size() - 1 - line];
        const HistoryEntry &e = entries[index];
        // In the order of the header labels. A download's source stays as it is, while paths get
        // the platform's separators. A negative duration means unknown and leaves the cell empty;
        // others are rounded to the nearest second, so 1499 ms counts as 1 and 1500 ms as 2.
        const QStringList cells = {locale.toString(e.when, QLocale::ShortFormat),
                                   e.kind == History::Download ? e.source : QDir::toNativeSeparators(e.source),
                                   e.ok ? tr("Done") : tr("Failed: %1").arg(listops::ShownReason(e.reason)),
                                   QDir::toNativeSeparators(e.output),
                                   // A download's quality as asked ("best", "720") reads
                                   // as the choices do, in the user's language.
                                   e.kind == History::Download && downloadchoices::qualities().contains(e.format)
                                       ? downloadchoices::describe(RowChoices{e.format, {}, {}, 0, {}, {}})
                                       : e.format,
                                   e.durationMs < 0 ? QString() : clockText((e.durationMs + 500) / 1000)};
        const bool dark = palette().base().color().lightness() < 128;
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            // A failure's tip carries the reason as stored, while the cell has the form
            // ShownReason gives it.
            item->setToolTip(ui::plainTip(column == ResultColumn && !e.ok ? e.reason : cells[column]));
            // The result carries the lists' marks: a failure stands out.
            if (column == ResultColumn)
                item->setIcon(marks::icon(e.ok ? RowMark::Done : RowMark::Failed, dark));
            // The line number says nothing about the entry once the table is filtered and
            // reversed, so the first cell carries the entry's index.
            if (column == 0)
                item->setData(Qt::UserRole, index);
            m_table->setItem(line, column, item);
        }
    }
    // Fits the columns first, then caps the result column at a third of the window but at least
    // 160 pixels: 273 at the initial width of 820, and 160 for a window 300 wide.
    m_table->resizeColumnsToContents();
    // A long reason keeps the columns after it in view; its tip has it whole.
    m_table->setColumnWidth(ResultColumn, std::min(m_table->columnWidth(ResultColumn), std::max(160, width() / 3)));
    updateButtons();
}

// Whole rows are selected, so the items of all columns come back; the one in column 0 is looked up
// by its column rather than by its place in that list.
int HistoryWindow::selectedEntry() const
{
    const QList<QTableWidgetItem *> items = m_table->selectedItems();
    for (QTableWidgetItem *item : items)
        if (item->column() == 0)
            return item->data(Qt::UserRole).toInt();
    return -1;
}

// Runs on each change of selection and after each filling. "Clear history" depends on the whole
// history, not on the filtered lines, so it stays available when the filter matches nothing.
void HistoryWindow::updateButtons()
{
    const int index = selectedEntry();
    const HistoryEntry *e = index >= 0 ? &m_history.entries()[index] : nullptr;
    m_openFolder->setEnabled(e != nullptr);
    m_play->setEnabled(e && !e->output.isEmpty());
    m_tryAgain->setEnabled(e != nullptr);
    m_clear->setEnabled(!m_history.entries().isEmpty());
}

void HistoryWindow::openFolder()
{
    const int index = selectedEntry();
    if (index < 0)
        return;
    const HistoryEntry &e = m_history.entries()[index];
    // The folder of what was written, else of the file converted.
    const QString file = !e.output.isEmpty() ? e.output : e.kind == History::Conversion ? e.source : QString();
    // A download that left no output has no local file to point to, so nothing is opened.
    if (file.isEmpty())
        return;
    m_form.opener().openFolderOf(file);
}

// Checks the output again because a double click gets here without passing the button's enabled
// state.
void HistoryWindow::play()
{
    const int index = selectedEntry();
    if (index < 0 || m_history.entries()[index].output.isEmpty())
        return;
    m_form.opener().playFile(m_history.entries()[index].output);
}

void HistoryWindow::tryAgain()
{
    const int index = selectedEntry();
    if (index < 0)
        return;
    // A copy, not a reference, so the entry stays valid even if the history changes while the job
    // is being started again.
    const HistoryEntry e = m_history.entries()[index];
    againFromHistory(m_form.model, *m_form.dialogs(), e.kind, e.source);
}

// Leaves the table alone: it is refilled through the history's changed signal.
void HistoryWindow::clearHistory()
{
    if (m_form.dialogs()->message(tr("Clear the whole history?"), tr("History"), DialogButtons::YesNo, DialogIcon::Question)
        == DialogAnswer::Yes)
        m_history.clear();
}
