/*
 * Opens files, web addresses and folders in outside programs through the launcher, and tells the
 * user when that fails. Each method returns true once the launch went through, or false after a
 * message has been shown, so callers need not report the failure again.
 */
#include "app/opener.h"

#include "shell/dialogs.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"
#include "shell/needed.h"

#include <QDir>
#include <QFileInfo>

bool Opener::playFile(const QString &file)
{
    // The first failing test sets the message and ends the chain; the launch is itself the last
    // test, so it runs only for an existing media file.
    QString problem;
    if (!QFileInfo(file).isFile())
        problem = tr("%1 is not there any more.").arg(QDir::toNativeSeparators(file));
    else if (!listops::IsMediaFile(file))
        problem = tr("%1 is not a media file, so Vornik does not open it.").arg(QDir::toNativeSeparators(file));
    else if (!Needed::ShellOpen(file, m_launcher))
        problem = tr("No program could be started to play %1. Open it with a player of your choice.").arg(QDir::toNativeSeparators(file));
    return saidWhy(problem);
}

bool Opener::playAddress(const QString &address)
{
    if (Needed::ShellOpen(address, m_launcher))
        return true;
    return saidWhy(tr("No program could be started to play %1. Open it with a player of your choice.").arg(address));
}

bool Opener::openFolderOf(const QString &file)
{
    // Only the path is used, so the folder opens even when the file is gone.
    return openFolder(QFileInfo(file).absolutePath());
}

bool Opener::openFolder(const QString &given)
{
    const QString folder = QDir::cleanPath(given);
    QString problem;
    if (!QFileInfo(folder).isDir())
        problem = tr("The folder %1 is not there any more.").arg(QDir::toNativeSeparators(folder));
    else if (!Needed::OpenAddress(folder, m_launcher))
        problem = tr("No program could be started to show the folder %1.").arg(QDir::toNativeSeparators(folder));
    return saidWhy(problem);
}

bool Opener::saidWhy(const QString &problem)
{
    // An empty problem means success and shows nothing.
    if (!problem.isEmpty())
        m_dialogs.message(problem, MainModel::Title, DialogButtons::Ok, DialogIcon::Exclamation);
    return problem.isEmpty();
}
