// A drop of a folder of 2,000 files on the conversion list of the real main
// window (offscreen), with 500 rows already there, a row selected and the
// list scrolled: how long until the rows are in and the window is painted,
// and whether the place and the selection held.

#include "benchsupport.h"
#include "app/form1.h"
#include "shell/dialogs.h"
#include "shell/liststore.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"
#include "shell/needed.h"
#include "ui/joblistview.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

} // namespace

int dropRun(int files);

int main(int argc, char **argv)
{
    // The figures for a folder of the given size and, beside them, one of
    // 30,000 files; the list widget rebuilt on every change only for the
    // smaller one.
    const int files = argc > 1 ? QByteArray(argv[1]).toInt() : 2000;
    int status = 0;
    for (int size : {files, 30000}) {
        const pid_t child = fork();
        if (child == 0)
            std::exit(dropRun(size)); // each size in a process of its own

        int result = 0;
        waitpid(child, &result, 0);
        status |= WIFEXITED(result) ? WEXITSTATUS(result) : 1;
    }
    return status;
}

int dropRun(int files)
{
    int argc = 1;
    char name[] = "bench_drop";
    char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("VORNIK_DATA_DIR", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    QApplication app(argc, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    const int rounds = files > 10000 ? 3 : 5;

    QTemporaryDir source;
    for (int i = 0; i < files; ++i) {
        QFile f(source.filePath(QStringLiteral("clip %1.flv").arg(i)));
        if (!f.open(QIODevice::WriteOnly))
            return 2;
    }

    QList<double> insertMs;
    QList<double> paintedMs;
    QList<double> saveMs;
    QList<double> wholeSaveMs;
    bool placeKept = true;
    for (int round = 0; round < rounds; ++round) {
        ScriptedDialogs dialogs;
        NoLauncher launcher;
        Form1 form(dialogs, launcher);
        form.startUp();
        MainWindow window(form);
        window.show();
        for (int i = 0; i < 500; ++i)
            form.model.conversionList.append({QStringLiteral("old %1.flv").arg(i), QStringLiteral("/old/%1.flv").arg(i),
                                              QStringLiteral("flv"), QStringLiteral("MP3 Sound (MP3)")});
        auto *view = window.findChild<JobListView *>(QStringLiteral("ListView1"));
        QApplication::processEvents();
        form.model.conversionList.setSelected(120);
        view->verticalScrollBar()->setValue(100);
        QApplication::processEvents();

        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(source.path())});
        const QPoint at = view->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QElapsedTimer clock;
        clock.start();
        QApplication::sendEvent(view->viewport(), &drop);
        insertMs << clock.nsecsElapsed() / 1e6;
        window.repaint();
        QApplication::processEvents();
        paintedMs << clock.nsecsElapsed() / 1e6;
        // The kept lists save the change soon after: what that holds the
        // window for (the rows taken), and the whole save beside it.
        QElapsedTimer saving;
        saving.start();
        form.lists()->saveInBackground();
        saveMs << saving.nsecsElapsed() / 1e6;
        saving.restart();
        form.lists()->saveNow();
        wholeSaveMs << saving.nsecsElapsed() / 1e6;
        QFile::remove(home.filePath(QStringLiteral("data/lists.json"))); // the next round starts as this one did
        placeKept = placeKept && form.model.conversionList.rowCount() == 500 + files
            && view->model()->rowCount() == 500 + files && view->verticalScrollBar()->value() == 100
            && view->selectedRow() == 120 && form.model.conversionList.selected() == 120;
    }
    std::sort(insertMs.begin(), insertMs.end());
    std::sort(paintedMs.begin(), paintedMs.end());
    std::printf("drop of a folder of %d files on a list of 500 rows, %d rounds\n", files, rounds);
    std::printf("rows in:           median %.1f ms, worst %.1f ms\n", insertMs[rounds / 2], insertMs.last());
    std::printf("rows in + painted: median %.1f ms, worst %.1f ms (goal: under 1000 ms)\n", paintedMs[rounds / 2],
                paintedMs.last());
    std::printf("scroll position and selection kept: %s\n", placeKept ? "yes" : "NO");
    std::sort(saveMs.begin(), saveMs.end());
    std::sort(wholeSaveMs.begin(), wholeSaveMs.end());
    std::printf("keeping the lists: the save of the %d rows holds the window %.1f ms (median; worst %.1f ms), %.1f %% "
                "of the drop (goal: under 10 %%); waiting for that save and then saving again at once: %.1f ms\n",
                500 + files, saveMs[rounds / 2], saveMs.last(), 100.0 * saveMs[rounds / 2] / paintedMs[rounds / 2],
                wholeSaveMs[rounds / 2]);

    // For comparison, the same drop into a list widget that is filled anew
    // on every change of the list, one round.
    if (files <= 10000) {
        MainModel model;
        for (int i = 0; i < 500; ++i)
            model.conversionList.append({QStringLiteral("old %1.flv").arg(i), QStringLiteral("/old/%1.flv").arg(i),
                                         QStringLiteral("flv"), QStringLiteral("MP3 Sound (MP3)")});
        QTreeWidget tree;
        tree.resize(530, 225);
        tree.show();
        const JobList &list = model.conversionList;
        QObject::connect(&list, &JobList::changed, &tree, [&tree, &list] {
            tree.clear();
            QList<QTreeWidgetItem *> items;
            for (int i = 0; i < list.rowCount(); ++i)
                items << new QTreeWidgetItem(list.rowCells(i));
            tree.addTopLevelItems(items);
        });
        QElapsedTimer clock;
        clock.start();
        listops::AddDropped(model, {source.path()});
        tree.repaint();
        QApplication::processEvents();
        std::printf("the same drop into a list widget rebuilt on every change: %.1f ms\n", clock.nsecsElapsed() / 1e6);
    }
    return placeKept ? 0 : 1;
}
