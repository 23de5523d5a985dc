#include "ui/rowchoicesmenu.h"

#include "download/downloadchoices.h"
#include "shell/dialogs.h"
#include "shell/mainmodel.h"
#include "ui/joblistview.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>


void attachRowChoicesMenu(JobListView *view, MainModel &model, Dialogs &dialogs)
{
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, view, [view, &model, &dialogs](const QPoint &at) {
        const QModelIndex index = view->indexAt(at);
        JobList &list = model.downloadList;
        if (!index.isValid() || index.row() >= list.rowCount() || !model.commands().add)
            return; // during a run the rows keep their choices
        const QString address = list.cell(index.row(), 0);
        const RowChoices current = model.rowChoices.value(address);
        QMenu menu(view);
        menu.setObjectName(QStringLiteral("rowChoicesMenu"));
        QMenu *quality = menu.addMenu(QCoreApplication::translate("RowChoicesMenu", "Quality"));
        auto *qualities = new QActionGroup(quality);
        auto addQuality = [&](const QString &text, const QString &value) {
            QAction *a = quality->addAction(text);
            a->setCheckable(true);
            a->setChecked(current.quality == value);
            a->setData(value);
            qualities->addAction(a);
        };
        addQuality(QCoreApplication::translate("RowChoicesMenu", "As in Preferences"), QString());
        for (const QString &q : downloadchoices::qualities())
            addQuality(q == QLatin1String("best") ? QCoreApplication::translate("RowChoicesMenu", "Best") : QCoreApplication::translate("RowChoicesMenu", "Up to %1p").arg(q), q);
        QMenu *sound = menu.addMenu(QCoreApplication::translate("RowChoicesMenu", "Sound only"));
        auto *sounds = new QActionGroup(sound);
        const QList<std::pair<QString, QString>> soundChoices = {
            {QCoreApplication::translate("RowChoicesMenu", "As in Preferences"), QString()}, {QCoreApplication::translate("RowChoicesMenu", "Sound only"), QStringLiteral("yes")}, {QCoreApplication::translate("RowChoicesMenu", "With the picture"), QStringLiteral("no")}};
        for (const auto &[text, value] : soundChoices) {
            QAction *a = sound->addAction(text);
            a->setCheckable(true);
            a->setChecked(current.audioOnly == value);
            a->setData(value);
            sounds->addAction(a);
        }
        QAction *part = menu.addAction(QCoreApplication::translate("RowChoicesMenu", "Only a part..."));
        QAction *whole = menu.addAction(QCoreApplication::translate("RowChoicesMenu", "The whole video"));
        whole->setEnabled(!current.section.isEmpty());
        QAction *chosen = menu.exec(view->viewport()->mapToGlobal(at));
        if (!chosen)
            return;
        RowChoices next = current;
        if (chosen->actionGroup() == qualities)
            next.quality = chosen->data().toString();
        else if (chosen->actionGroup() == sounds)
            next.audioOnly = chosen->data().toString();
        else if (chosen == whole)
            next.section.clear();
        else if (chosen == part) {
            // Asked again after an error, with what was typed, until the part
            // is one or the question is cancelled.
            QString typedSoFar = current.section;
            for (;;) {
                const auto typed = dialogs.prompt(
                    QCoreApplication::translate("RowChoicesMenu",
                                                "The part to fetch, from START to END (seconds or [H:]MM:SS), such as 0:30-1:15:"),
                    QCoreApplication::translate("RowChoicesMenu", "Only a part"), typedSoFar);
                if (!typed)
                    return;
                typedSoFar = *typed;
                const QString section = typed->trimmed().remove(QLatin1Char(' '));
                const QString problem = downloadchoices::checkSection(section);
                if (problem.isEmpty()) {
                    next.section = section;
                    break;
                }
                dialogs.message(problem, QCoreApplication::translate("RowChoicesMenu", "Only a part"), DialogButtons::Ok,
                                DialogIcon::Exclamation);
            }
        }
        downloadchoices::chooseForRow(model, address, next);
    });
}
