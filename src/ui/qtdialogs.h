#pragma once
// The dialogs interface on Qt's message boxes, input dialog, file dialog
// and folder dialog, each modal to its owner window.

#include "shell/dialogs.h"

#include <QPointer>
#include <QWidget>

class QMessageBox;

class QtDialogs : public Dialogs
{
public:
    explicit QtDialogs(QWidget *owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget *owner) { m_owner = owner; }
    // Messages without an owner window stay in front of other programs'
    // windows (a helper program's result, shown while the main window opens).
    void setStayInFront(bool inFront) { m_inFront = inFront; }

    DialogAnswer message(const QString &text, const QString &caption, DialogButtons buttons, DialogIcon icon) override;
    Pressed askWithButtons(const QString &text, const QString &caption, const QStringList &buttons, const QString &checkBox) override;
    std::optional<QString> prompt(const QString &text, const QString &caption, const QString &defaultText) override;
    std::optional<QString> promptLines(const QString &text, const QString &caption, const QString &defaultText) override;
    std::optional<int> choose(const QString &text, const QString &caption, const QStringList &items, int current) override;
    QString openFile(const QString &title, const QString &filter) override;
    QStringList openFiles(const QString &title, const QString &filter) override;
    QString browseFolder(const QString &text, const QString &startIn = {}) override;
    QString saveFile(const QString &title, const QString &filter, const QString &suggestedName) override;

    // "description|patterns|..." as Qt name filters ("description (patterns)").
    static QStringList nameFilters(const QString &filter);

private:
    // A message box of this program: caption, the text as plain text, in
    // front where asked.
    void dress(QMessageBox &box, const QString &caption, const QString &text) const;
    QStringList chooseFiles(const QString &title, const QString &filter, int mode);
    QPointer<QWidget> m_owner;
    bool m_inFront = false;
};
