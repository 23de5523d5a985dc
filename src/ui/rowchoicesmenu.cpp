#include "ui/rowchoicesmenu.h"

#include "convert/conversionchoices.h"
#include "convert/presets.h"
#include "download/downloadchoices.h"
#include "shell/listops.h"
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

void attachConversionChoicesMenu(JobListView *view, MainModel &model, Dialogs &dialogs)
{
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, view, [view, &model, &dialogs](const QPoint &at) {
        const QModelIndex index = view->indexAt(at);
        JobList &list = model.conversionList;
        if (!index.isValid() || index.row() >= list.rowCount() || !model.commands().add)
            return; // during a run the rows keep their choices
        const QString path = list.cell(index.row(), 1);
        const ConversionChoices current = model.conversionChoices.value(path);
        const Preset *format = presets::find(list.cell(index.row(), 3));
        if (!format)
            format = presets::find(model.chooserText());
        QMenu menu(view);
        menu.setObjectName(QStringLiteral("conversionChoicesMenu"));
        QAction *part = menu.addAction(QCoreApplication::translate("ConversionChoicesMenu", "Only a part..."));
        QAction *whole = menu.addAction(QCoreApplication::translate("ConversionChoicesMenu", "The whole file"));
        whole->setEnabled(!current.start.isEmpty() || !current.end.isEmpty());
        menu.addSeparator();
        QAction *fit = menu.addAction(QCoreApplication::translate("ConversionChoicesMenu", "Fit in a size..."));
        fit->setEnabled(format && presets::canFitSize(*format));
        QAction *anySize = menu.addAction(QCoreApplication::translate("ConversionChoicesMenu", "Any size"));
        anySize->setEnabled(current.targetBytes > 0);
        menu.addSeparator();
        QMenu *loudness = menu.addMenu(QCoreApplication::translate("ConversionChoicesMenu", "Even loudness"));
        auto *levels = new QActionGroup(loudness);
        const auto addLevel = [&](const QString &text, const QString &value) {
            QAction *a = loudness->addAction(text);
            a->setCheckable(true);
            a->setChecked(current.loudness == value);
            a->setData(value);
            levels->addAction(a);
        };
        addLevel(QCoreApplication::translate("ConversionChoicesMenu", "Off (as the source)"), QString());
        for (const QString &lufs : conversionchoices::loudnessTargets())
            addLevel(lufs == QLatin1String("-16") ? QCoreApplication::translate("ConversionChoicesMenu", "%1 LUFS (usual)").arg(lufs) : QCoreApplication::translate("ConversionChoicesMenu", "%1 LUFS").arg(lufs), lufs);
        QAction *chosen = menu.exec(view->viewport()->mapToGlobal(at));
        if (!chosen)
            return;
        ConversionChoices next = current;
        if (chosen->actionGroup() == levels) {
            next.loudness = chosen->data().toString();
        } else if (chosen == whole) {
            next.start.clear();
            next.end.clear();
        } else if (chosen == anySize) {
            next.targetBytes = 0;
        } else if (chosen == part) {
            // Asked again after an error, with what was typed.
            QString typedSoFar = current.start.isEmpty() && current.end.isEmpty()
                ? QString()
                : listops::SecondsText(current.start.toDouble()) + QLatin1Char('-') + current.end;
            for (;;) {
                const auto typed = dialogs.prompt(QCoreApplication::translate("ConversionChoicesMenu", "The part to convert, from START to END (seconds or [H:]MM:SS), such as 0:30-1:15:"),
                                                  QCoreApplication::translate("ConversionChoicesMenu", "Only a part"), typedSoFar);
                if (!typed)
                    return;
                typedSoFar = *typed;
                const QString section = typed->trimmed().remove(QLatin1Char(' '));
                const QString problem = downloadchoices::checkSection(section);
                if (problem.isEmpty()) {
                    bool ok = false;
                    next.start = listops::SecondsText(listops::TimeSeconds(section.section(QLatin1Char('-'), 0, 0), &ok));
                    next.end = listops::SecondsText(listops::TimeSeconds(section.section(QLatin1Char('-'), 1, 1), &ok));
                    break;
                }
                dialogs.message(problem, QCoreApplication::translate("ConversionChoicesMenu", "Only a part"), DialogButtons::Ok, DialogIcon::Exclamation);
            }
        } else if (chosen == fit) {
            QString typedSoFar = current.targetBytes > 0 ? QString::number(current.targetBytes / 1e6, 'g', 4) + QStringLiteral("M")
                                                         : QStringLiteral("25M");
            for (;;) {
                const auto typed = dialogs.prompt(QCoreApplication::translate("ConversionChoicesMenu", "The size the file must fit in, such as 25M, 8MB, 1.5G or 700K "
                                                      "(1 MB = 1,000,000 bytes):"),
                                                  QCoreApplication::translate("ConversionChoicesMenu", "Fit in a size"), typedSoFar);
                if (!typed)
                    return;
                typedSoFar = *typed;
                const qint64 bytes = listops::SizeInBytes(*typed);
                if (bytes >= 10000) {
                    next.targetBytes = bytes;
                    break;
                }
                dialogs.message(QCoreApplication::translate("ConversionChoicesMenu", "Give a size such as 25M, 8MB, 1.5G or 700K, at least 10K."), QCoreApplication::translate("ConversionChoicesMenu", "Fit in a size"),
                                DialogButtons::Ok, DialogIcon::Exclamation);
            }
        }
        conversionchoices::chooseForRow(model, path, next);
    });
}
