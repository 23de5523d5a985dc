#pragma once
// Every modal message, question, prompt and file or folder dialog of the
// program goes through this interface, so that the windows can be driven by
// tests that answer the dialogs and read what a person would have seen.

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

enum class DialogIcon { None, Information, Question, Exclamation, Critical };
enum class DialogButtons { Ok, YesNo };
enum class DialogAnswer { Ok, Yes, No };

class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // A message box; with YesNo only DialogAnswer::Yes means "go ahead".
    virtual DialogAnswer message(const QString &text, const QString &caption,
                                 DialogButtons buttons, DialogIcon icon) = 0;
    // A one-line prompt; nullopt when the user cancelled.
    virtual std::optional<QString> prompt(const QString &text, const QString &caption,
                                          const QString &defaultText) = 0;
    // A prompt that takes several lines (addresses, one a line), wide
    // enough for an address; a one-line prompt where there is no other.
    virtual std::optional<QString> promptLines(const QString &text, const QString &caption, const QString &defaultText)
    {
        return prompt(text, caption, defaultText);
    }
    // A choice among `items` (one of them offered, `current`): the index
    // chosen, nullopt when the user cancelled or where there is no choice.
    virtual std::optional<int> choose(const QString &text, const QString &caption, const QStringList &items, int current)
    {
        Q_UNUSED(text);
        Q_UNUSED(caption);
        Q_UNUSED(items);
        Q_UNUSED(current);
        return std::nullopt;
    }
    // A question with buttons of its own (`buttons`, the first the default)
    // and, where `checkBox` is not empty, a box to tick under it: the index
    // of the button pressed (-1 when the question was closed or there is no
    // one to ask) and whether the box was ticked.
    struct Pressed
    {
        int button = -1;
        bool checked = false;
    };
    virtual Pressed askWithButtons(const QString &text, const QString &caption, const QStringList &buttons, const QString &checkBox)
    {
        Q_UNUSED(text);
        Q_UNUSED(caption);
        Q_UNUSED(buttons);
        Q_UNUSED(checkBox);
        return {};
    }
    // An open-file dialog for one file. `filter` is the "description|patterns|..."
    // text; the result is the chosen full path, empty when cancelled.
    virtual QString openFile(const QString &title, const QString &filter) = 0;
    // The same dialog for several files at once; empty when cancelled.
    virtual QStringList openFiles(const QString &title, const QString &filter)
    {
        const QString file = openFile(title, filter);
        return file.isEmpty() ? QStringList() : QStringList{file};
    }
    // A folder browser, opening in `startIn` where given (else where the
    // last one was left); the chosen folder's full path, empty when cancelled.
    virtual QString browseFolder(const QString &text, const QString &startIn = {}) = 0;
    // A save-file dialog offering `suggestedName`; the chosen full path,
    // empty when cancelled.
    virtual QString saveFile(const QString &title, const QString &filter, const QString &suggestedName)
    {
        Q_UNUSED(title);
        Q_UNUSED(filter);
        Q_UNUSED(suggestedName);
        return {};
    }

    // Shorthands for the two kinds the program uses most.
    void inform(const QString &text, const QString &caption) { message(text, caption, DialogButtons::Ok, DialogIcon::None); }
    bool ask(const QString &text, const QString &caption)
    {
        return message(text, caption, DialogButtons::YesNo, DialogIcon::Question) == DialogAnswer::Yes;
    }
};

// Answers dialogs from a script and records what was shown. Unscripted
// questions are answered No, prompts and file dialogs are cancelled.
class ScriptedDialogs : public Dialogs
{
public:
    enum class Kind { Message, Prompt, OpenFile, BrowseFolder, SaveFile };
    struct Shown
    {
        Kind kind;
        QString text;    // message or prompt text, dialog title, filter
        QString caption; // caption, or the filter of an open-file dialog
        DialogButtons buttons = DialogButtons::Ok;
        DialogIcon icon = DialogIcon::None;
        QString defaultText; // what a prompt offered
    };

    DialogAnswer message(const QString &text, const QString &caption, DialogButtons buttons, DialogIcon icon) override;
    std::optional<QString> prompt(const QString &text, const QString &caption, const QString &defaultText) override;
    // Shown as a prompt whose offered text is the items, one a line; the
    // next of `prompts` names the item taken.
    std::optional<int> choose(const QString &text, const QString &caption, const QStringList &items, int current) override;
    // Shown as a message whose offered text is the buttons, one a line; the
    // next of `pressed` answers (-1 where none is left).
    Pressed askWithButtons(const QString &text, const QString &caption, const QStringList &buttons, const QString &checkBox) override;
    QString openFile(const QString &title, const QString &filter) override;
    QStringList openFiles(const QString &title, const QString &filter) override;
    // Its start folder shown as the default text.
    QString browseFolder(const QString &text, const QString &startIn = {}) override;
    QString saveFile(const QString &title, const QString &filter, const QString &suggestedName) override;

    std::deque<DialogAnswer> answers;               // for questions
    // Runs once, while the next dialog is open (as other handlers can).
    std::function<void()> whileOpen;
    std::deque<std::optional<QString>> prompts;     // for prompts
    std::deque<Pressed> pressed;                    // for questions with buttons of their own
    std::deque<QString> files;                      // for open-file dialogs
    std::deque<QStringList> fileLists;              // several files from one dialog, taken first
    std::deque<QString> folders;                    // for folder browsers
    std::deque<QString> saveFiles;                  // for save-file dialogs
    std::vector<Shown> shown;

    QStringList messageTexts() const;
    void clear() { shown.clear(); }
};

// During a run: messages that say a step failed are not shown, so that the
// run goes on unattended (the rows keep the reasons, and the run's end says
// what went wrong, once); questions and dialogs still go to `shown`.
class QuietDialogs : public Dialogs
{
public:
    explicit QuietDialogs(Dialogs &shown) : m_shown(shown) {}

    DialogAnswer message(const QString &text, const QString &caption, DialogButtons buttons, DialogIcon icon) override
    {
        if (buttons != DialogButtons::Ok)
            return m_shown.message(text, caption, buttons, icon);
        return DialogAnswer::Ok;
    }
    std::optional<QString> prompt(const QString &text, const QString &caption, const QString &defaultText) override
    {
        return m_shown.prompt(text, caption, defaultText);
    }
    std::optional<int> choose(const QString &text, const QString &caption, const QStringList &items, int current) override
    {
        return m_shown.choose(text, caption, items, current);
    }
    Pressed askWithButtons(const QString &text, const QString &caption, const QStringList &buttons, const QString &checkBox) override
    {
        return m_shown.askWithButtons(text, caption, buttons, checkBox);
    }
    QString openFile(const QString &title, const QString &filter) override { return m_shown.openFile(title, filter); }
    QStringList openFiles(const QString &title, const QString &filter) override { return m_shown.openFiles(title, filter); }
    QString browseFolder(const QString &text, const QString &startIn = {}) override { return m_shown.browseFolder(text, startIn); }
    QString saveFile(const QString &title, const QString &filter, const QString &suggestedName) override
    {
        return m_shown.saveFile(title, filter, suggestedName);
    }

private:
    Dialogs &m_shown;
};
