#pragma once
// Opens what the user asks for from a row or from History: a media file in
// the desktop's player, the folder of a file, a folder. Only a media file
// that is there is handed to the desktop, and each says why when nothing
// was started.

#include <QCoreApplication>
#include <QString>

class Dialogs;
class Launcher;

class Opener
{
    Q_DECLARE_TR_FUNCTIONS(Opener)
public:
    Opener(Dialogs &dialogs, Launcher &launcher) : m_dialogs(dialogs), m_launcher(launcher) {}

    bool playFile(const QString &file);
    bool openFolderOf(const QString &file);
    bool openFolder(const QString &folder);
    // A player for a clip that is not a file of this computer (an address).
    bool playAddress(const QString &address);

private:
    // Shows `problem` when there is one; true when there is none.
    bool saidWhy(const QString &problem);
    Dialogs &m_dialogs;
    Launcher &m_launcher;
};
