#include "ui/rowchoicesmenu.h"

#include "convert/conversionchoices.h"
#include "convert/presets.h"
#include "download/downloadchoices.h"
#include "download/ytdlp.h"
#include "shell/listops.h"
#include "shell/dialogs.h"
#include "shell/mainmodel.h"
#include "ui/joblistview.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>

#include <algorithm>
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

// Asks yt-dlp which languages the page's sound comes in and lets the user
// take one: its code, nullopt when there is no choice or none was made.
std::optional<QString> chooseSoundTrack(MainModel &model, Dialogs &dialogs, const QString &address, const QString &current)
{
    const QString caption = QCoreApplication::translate("RowChoicesMenu", "Sound language");
    QString problem;
    // yt-dlp reads the page for a few seconds: the pointer says so.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QList<YtDlp::SoundTrack> tracks = YtDlp::soundTracks(YtDlp::program(), address, &problem);
    QGuiApplication::restoreOverrideCursor();
    if (tracks.isEmpty()) {
        dialogs.message(problem.isEmpty() ? QCoreApplication::translate("RowChoicesMenu", "This video has its sound in one language only.")
                                          : QCoreApplication::translate("RowChoicesMenu", "The languages of this video could not be read: %1").arg(problem),
                        caption, DialogButtons::Ok, DialogIcon::Information);
        return std::nullopt;
    }
    model.soundTracks.insert(address, tracks);
    QStringList names;
    int offered = 0;
    for (const YtDlp::SoundTrack &t : tracks) {
        if (t.language == current)
            offered = int(names.size());
        names << t.name;
    }
    const auto index = dialogs.choose(QCoreApplication::translate("RowChoicesMenu", "The sound of this video in:"), caption, names, offered);
    if (!index || *index < 0 || *index >= tracks.size())
        return std::nullopt;
    return tracks[*index].language;
}

// A menu of choices of which one holds: each entry checkable, carrying its
// value, the one of `current` checked.
QActionGroup *addChoices(QMenu *menu, const QList<std::pair<QString, QString>> &choices, const QString &current)
{
    auto *group = new QActionGroup(menu);
    for (const auto &[text, value] : choices) {
        QAction *a = menu->addAction(text);
        a->setCheckable(true);
        a->setChecked(current == value);
        a->setData(value);
        group->addAction(a);
    }
    return group;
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
        const RowChoices current = model.downloadList.job(row).download;
        QMenu menu(view);
        menu.setObjectName(QStringLiteral("rowChoicesMenu"));
        const QString asInPreferences = QCoreApplication::translate("RowChoicesMenu", "As in Preferences");
        QList<std::pair<QString, QString>> qualityItems = {{asInPreferences, QString()}};
        for (const QString &q : downloadchoices::qualities())
            qualityItems.append({q == QLatin1String("best") ? QCoreApplication::translate("RowChoicesMenu", "Best")
                                                            : QCoreApplication::translate("RowChoicesMenu", "Up to %1p").arg(q),
                                 q});
        QActionGroup *qualities = addChoices(menu.addMenu(QCoreApplication::translate("RowChoicesMenu", "Quality")), qualityItems, current.quality);
        QActionGroup *sounds = addChoices(menu.addMenu(QCoreApplication::translate("RowChoicesMenu", "Sound only")),
                                          {{asInPreferences, QString()},
                                           {QCoreApplication::translate("RowChoicesMenu", "Sound only"), QStringLiteral("yes")},
                                           {QCoreApplication::translate("RowChoicesMenu", "With the picture"), QStringLiteral("no")}},
                                          current.audioOnly);
        // The sound language: the Preferences', the original, all tracks,
        // or one of the languages the page offers (found when asked for).
        QMenu *language = menu.addMenu(QCoreApplication::translate("RowChoicesMenu", "Sound language"));
        language->setObjectName(QStringLiteral("soundLanguageMenu"));
        QList<std::pair<QString, QString>> languageItems = {
            {asInPreferences, QString()},
            {QCoreApplication::translate("RowChoicesMenu", "The original"), QStringLiteral("original")},
            {QCoreApplication::translate("RowChoicesMenu", "Keep all sound tracks"), QStringLiteral("all")}};
        const QList<YtDlp::SoundTrack> known = model.soundTracks.value(address);
        for (const YtDlp::SoundTrack &track : known)
            languageItems.append({track.name, track.language});
        if (std::none_of(languageItems.cbegin(), languageItems.cend(), [&](const auto &item) { return item.second == current.language; }))
            languageItems.append({downloadchoices::languageName(current.language), current.language});
        QActionGroup *languages = addChoices(language, languageItems, current.language);
        language->addSeparator();
        QAction *findLanguages = language->addAction(QCoreApplication::translate("RowChoicesMenu", "Languages of this video..."));
        QActionGroup *chapterChoices = addChoices(menu.addMenu(QCoreApplication::translate("RowChoicesMenu", "Chapters")),
                                                  {{asInPreferences, QString()},
                                                   {QCoreApplication::translate("RowChoicesMenu", "One file per chapter"), QStringLiteral("yes")},
                                                   {QCoreApplication::translate("RowChoicesMenu", "One file"), QStringLiteral("no")}},
                                                  current.chapters);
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
        else if (chosen->actionGroup() == languages)
            next.language = chosen->data().toString();
        else if (chosen->actionGroup() == chapterChoices)
            next.chapters = chosen->data().toString();
        else if (chosen == findLanguages) {
            const auto picked = chooseSoundTrack(model, dialogs, address, current.language);
            if (!picked)
                return;
            next.language = *picked;
        }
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
        const ConversionChoices current = list.job(row).convert;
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
        QList<std::pair<QString, QString>> levelItems = {{QCoreApplication::translate("ConversionChoicesMenu", "Off (as the source)"), QString()}};
        for (const QString &lufs : conversionchoices::loudnessTargets())
            levelItems.append({lufs == QLatin1String("-16") ? QCoreApplication::translate("ConversionChoicesMenu", "%1 LUFS (usual)").arg(lufs)
                                                             : QCoreApplication::translate("ConversionChoicesMenu", "%1 LUFS").arg(lufs),
                               lufs});
        QActionGroup *levels = addChoices(menu.addMenu(QCoreApplication::translate("ConversionChoicesMenu", "Even loudness")), levelItems,
                                          current.loudness);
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
