// The main window's lists in the user's hands: each row's place in its
// queue, changed from the row menu, by Ctrl+Up / Ctrl+Down, or by dragging
// the row; the queues say what may move while a run goes.

#include "ui/mainwindow.h"

#include "app/form1.h"
#include "app/menutable.h"
#include "convert/join.h"
#include "convert/conversionqueue.h"
#include "download/downloadqueue.h"
#include "ui/joblistview.h"

#include <QAction>
#include <QKeySequence>
#include <QProgressDialog>

namespace {

// Gives the row menu, the keys and the dragging one common way to reorder a queue, and runs the
// joining of selected rows behind a progress dialog. placeIn wraps a queue getter in the four
// functions of a RowPlace, and letRowsMove hands these to a list view and its key actions. The
// getter is called afresh on each use, so a RowPlace may be made before its queue exists: until
// then moves are refused and the first free row is 0.
template<typename Queue>
RowPlace placeIn(const std::function<Queue *()> &queue)
{
    RowPlace place;
    place.mayMove = [queue](int row) { return queue() && queue()->mayMove(row); };
    place.move = [queue](int from, int to) { return queue() && queue()->moveRow(from, to); };
    place.startNow = [queue](int row) {
        if (queue())
            queue()->startNow(row);
    };
    place.firstFree = [queue] { return queue() ? queue()->firstFreeRow() : 0; };
    return place;
}

} // namespace

RowPlace MainWindow::downloadPlace()
{
    // The getter captures this, so the RowPlace must not be used after the window is gone.
    return placeIn<DownloadQueue>([this] { return m_form.downloadQueue(); });
}

RowPlace MainWindow::conversionPlace()
{
    return placeIn<ConversionQueue>([this] { return m_form.conversionQueue(); });
}

// The view and its key actions keep copies of place but only a reference to list, so the list must
// live as long as the view.
void MainWindow::letRowsMove(JobListView *view, const JobList &list, const RowPlace &place, const char *rowMenu)
{
    view->mayDragRow = place.mayMove;
    view->moveRowTo = [place](int from, int to) { place.move(from, to); };
    // The row menu's entries with a key work on the selected row.
    for (const menutable::Entry &e : menutable::rowEntries(rowMenu)) {
        if (e.kind != menutable::Kind::Action || !*e.shortcut)
            continue;
        auto *key = new QAction(view);
        key->setObjectName(QString::fromLatin1(e.name) + QStringLiteral("Key"));
        key->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
        // Only the view that has the focus reacts, so both lists can use the same keys without
        // becoming ambiguous.
        key->setShortcutContext(Qt::WidgetShortcut);
        connect(key, &QAction::triggered, view, [this, view, &list, place, e] {
            const int row = view->selectedRow();
            const bool running = !m_form.model.commands().add;
            // The key action itself stays enabled all the time, so whether the command is allowed
            // is decided at each press, with the row and run state of that moment.
            if (placeCommandAllowed(int(e.enabled), list, row, running, place))
                runPlaceCommand(int(e.command), list, row, place);
        });
        view->addAction(key);
    }
}

void MainWindow::joinRows(const QList<int> &rows)
{
    JoinedRows *joined = m_form.joinedRows();
    if (!joined)
        return;
    // A range of 0 to 0 shows a busy bar without a percentage.
    QProgressDialog progress(tr("Joining %n files...", nullptr, int(rows.size())), tr("Cancel"), 0, 0, this);
    progress.setObjectName(QStringLiteral("joining"));
    progress.setWindowTitle(tr("Join"));
    progress.setWindowModality(Qt::WindowModal);
    // A join that ends within 300 ms does not flash a dialog.
    progress.setMinimumDuration(300);
    // The callback receives the Joiner to be cancelled; it refers to the local dialog, so it may
    // only be called while join() is running.
    joined->join(*m_form.dialogs(), rows, [&progress](Joiner &joiner) {
        connect(&progress, &QProgressDialog::canceled, &joiner, &Joiner::cancel);
    });
    progress.reset();
}
