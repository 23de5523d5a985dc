#include "shell/dialogs.h"

#include <utility>

DialogAnswer ScriptedDialogs::message(const QString &text, const QString &caption, DialogButtons buttons, DialogIcon icon)
{
    shown.push_back({Kind::Message, text, caption, buttons, icon, {}});
    // Emptied before it runs, so the hook fires once and a message opened from inside it does not
    // start it again. It runs before the answer is taken, so it can still queue one.
    if (whileOpen)
        std::exchange(whileOpen, {})();
    // A message with only Ok takes nothing from answers, so only real questions need a queued
    // entry.
    if (buttons == DialogButtons::Ok)
        return DialogAnswer::Ok;
    if (answers.empty())
        return DialogAnswer::No;
    const DialogAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::prompt(const QString &text, const QString &caption, const QString &defaultText)
{
    shown.push_back({Kind::Prompt, text, caption, DialogButtons::Ok, DialogIcon::None, defaultText});
    if (prompts.empty())
        return std::nullopt;
    // The queue holds optionals, so a queued nullopt plays a cancelled prompt.
    std::optional<QString> answer;
    answer.swap(prompts.front());
    prompts.pop_front();
    return answer;
}

std::optional<int> ScriptedDialogs::choose(const QString &text, const QString &caption, const QStringList &items, int current)
{
    Q_UNUSED(current);
    const std::optional<QString> answer = prompt(text, caption, items.join(QLatin1Char('\n')));
    // The queued text must equal an item: with items "A" and "B", "B" gives 1 and "C" gives
    // nullopt, though the entry is used up either way. Of equal items the first index is returned.
    if (!answer || !items.contains(*answer))
        return std::nullopt;
    return int(items.indexOf(*answer));
}

QString ScriptedDialogs::openFile(const QString &title, const QString &filter)
{
    shown.push_back({Kind::OpenFile, title, filter, DialogButtons::Ok, DialogIcon::None, {}});
    if (files.empty())
        return {};
    QString file = files.front();
    files.pop_front();
    return file;
}

QStringList ScriptedDialogs::openFiles(const QString &title, const QString &filter)
{
    // Without a queued list the base class handles the call, and this method records nothing
    // itself.
    if (fileLists.empty())
        return Dialogs::openFiles(title, filter);
    shown.push_back({Kind::OpenFile, title, filter, DialogButtons::Ok, DialogIcon::None, {}});
    QStringList chosen = fileLists.front();
    fileLists.pop_front();
    return chosen;
}

QString ScriptedDialogs::saveFile(const QString &title, const QString &filter, const QString &)
{
    shown.push_back({Kind::SaveFile, title, filter, DialogButtons::Ok, DialogIcon::None, {}});
    if (saveFiles.empty())
        return {};
    QString file = saveFiles.front();
    saveFiles.pop_front();
    return file;
}

QString ScriptedDialogs::browseFolder(const QString &text, const QString &startIn)
{
    shown.push_back({Kind::BrowseFolder, text, {}, DialogButtons::Ok, DialogIcon::None, startIn});
    if (folders.empty())
        return {};
    QString folder = folders.front();
    folders.pop_front();
    return folder;
}

Dialogs::Pressed ScriptedDialogs::askWithButtons(const QString &text, const QString &caption, const QStringList &buttons,
                                                 const QString &checkBox)
{
    // Recorded as a message, so messageTexts() includes it. The button texts, then the check box
    // text, go into the last field, one per line.
    shown.push_back({Kind::Message, text, caption, DialogButtons::YesNo, DialogIcon::Question,
                     (buttons + QStringList(checkBox)).join(QLatin1Char('\n'))});
    if (whileOpen)
        std::exchange(whileOpen, {})();
    if (pressed.empty())
        return {};
    const Pressed answer = pressed.front();
    pressed.pop_front();
    return answer;
}

QStringList ScriptedDialogs::messageTexts() const
{
    QStringList texts;
    for (const Shown &s : shown)
        if (s.kind == Kind::Message)
            texts << s.text;
    return texts;
}
