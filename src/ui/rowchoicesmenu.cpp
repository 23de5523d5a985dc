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

#include <functional>
#include <optional>

namespace {

// Opens a row's own menu: `open` gets the row of `list` under the click and
// where to show the menu. Never while a run goes: the rows keep their
// choices then.
void attachRowMenu(JobListView *view, MainModel &model, const JobList &list,
                   const std::function<void(int row, const QPoint &where)> &open)
{
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, view, [view, &model, &list, open](const QPoint &at) {
        const QModelIndex index = view->indexAt(at);
        if (!index.isValid() || index.row() >= list.rowCount() || !model.commands().add)
            return;
        open(index.row(), view->viewport()->mapToGlobal(at));
    });
}

// Asks until the answer passes `check` (what is wrong with it, empty when
// nothing is), again after an error with what was typed; nullopt when the
// question is cancelled.
std::optional<QString> askUntilRight(Dialogs &dialogs, const QString &question, const QString &caption, QString typed,
                                     const std::function<QString(const QString &)> &check)
{
    for (;;) {
        const auto answer = dialogs.prompt(question, caption, typed);
        if (!answer)
            return std::nullopt;
        typed = *answer;
        const QString problem = check(typed);
        if (problem.isEmpty())
            return typed;
        dialogs.message(problem, caption, DialogButtons::Ok, DialogIcon::Exclamation);
    }
}

QString asSection(const QString &typed)
{
    return typed.trimmed().remove(QLatin1Char(' '));
}

} // namespace

void attachRowChoicesMenu(JobListView *view, MainModel &model, Dialogs &dialogs)
{
    attachRowMenu(view, model, model.downloadList, [view, &model, &dialogs](int row, const QPoint &where) {
        const QString address = model.downloadList.cell(row, 0);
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
        QAction *chosen = menu.exec(where);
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
            const auto typed = askUntilRight(
                dialogs,
                QCoreApplication::translate("RowChoicesMenu", "The part to fetch, from START to END (seconds or [H:]MM:SS), such as 0:30-1:15:"),
                QCoreApplication::translate("RowChoicesMenu", "Only a part"), current.section,
                [](const QString &t) { return downloadchoices::checkSection(asSection(t)); });
            if (!typed)
                return;
            next.section = asSection(*typed);
        }
        downloadchoices::chooseForRow(model, address, next);
    });
}

void attachConversionChoicesMenu(JobListView *view, MainModel &model, Dialogs &dialogs)
{
    attachRowMenu(view, model, model.conversionList, [view, &model, &dialogs](int row, const QPoint &where) {
        const JobList &list = model.conversionList;
        const QString path = list.cell(row, 1);
        const ConversionChoices current = model.conversionChoices.value(path);
        const Preset *format = presets::find(list.cell(row, 3));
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
        QAction *chosen = menu.exec(where);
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
            const auto typed = askUntilRight(
                dialogs,
                QCoreApplication::translate("ConversionChoicesMenu", "The part to convert, from START to END (seconds or [H:]MM:SS), such as 0:30-1:15:"),
                QCoreApplication::translate("ConversionChoicesMenu", "Only a part"),
                current.start.isEmpty() && current.end.isEmpty() ? QString()
                                                                 : listops::SecondsText(current.start.toDouble()) + QLatin1Char('-') + current.end,
                [](const QString &t) { return downloadchoices::checkSection(asSection(t)); });
            if (!typed)
                return;
            const QString section = asSection(*typed);
            bool ok = false;
            next.start = listops::SecondsText(listops::TimeSeconds(section.section(QLatin1Char('-'), 0, 0), &ok));
            next.end = listops::SecondsText(listops::TimeSeconds(section.section(QLatin1Char('-'), 1, 1), &ok));
        } else if (chosen == fit) {
            const auto typed = askUntilRight(
                dialogs,
                QCoreApplication::translate("ConversionChoicesMenu", "The size the file must fit in, such as 25M, 8MB, 1.5G or 700K "
                                                                     "(1 MB = 1,000,000 bytes):"),
                QCoreApplication::translate("ConversionChoicesMenu", "Fit in a size"),
                current.targetBytes > 0 ? QString::number(current.targetBytes / 1e6, 'g', 4) + QStringLiteral("M") : QStringLiteral("25M"),
                [](const QString &t) {
                    return listops::SizeInBytes(t) >= 10000
                        ? QString()
                        : QCoreApplication::translate("ConversionChoicesMenu", "Give a size such as 25M, 8MB, 1.5G or 700K, at least 10K.");
                });
            if (!typed)
                return;
            next.targetBytes = listops::SizeInBytes(*typed);
        }
        conversionchoices::chooseForRow(model, path, next);
    });
}
