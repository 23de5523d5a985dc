#pragma once
// Small routines through which the program talks to the operating system's
// shell: waiting while the window stays responsive, a path's extension, the
// login name, and opening addresses, folders and files.

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Opens addresses and files with the desktop's associated program. The
// address or path always travels as one argument, never through a shell.
class Launcher
{
public:
    virtual ~Launcher() = default;
    // True when the opening program could be started.
    virtual bool openUrl(const QUrl &url) = 0;
    virtual void beep() = 0;
};

namespace Needed {

// Waits `n` whole seconds on a steady clock, from the current time
// rounded to the nearest second, letting pending events run every 2 ms.
// A `stop` that turns true ends the wait early (the program is ending).
void WaitSeconds(int n, const std::function<bool()> &stop = {});

// Everything after the last "." of the text; the whole text without a dot.
QString ExtensionOf(const QString &path);

// The login name of the current user, read into a buffer of 200 characters,
// blanks trimmed. nullopt when the system cannot supply it.
std::optional<QString> LoginName();

// The address or path as a URL for the launcher: texts with a scheme
// ("http://...") are addresses, everything else a local path.
QUrl UrlFor(const QString &addressOrPath);

// Opens a web address or a folder; "www." in front gets "http://". Beeps
// when the opening program cannot be started; false then.
bool OpenAddress(const QString &address, Launcher &launcher);

// Opens a file or address with its associated program; false when no
// program could be started.
bool ShellOpen(const QString &file, Launcher &launcher);

// A folder as the program joins names to it: ending in a separator,
// whether it was typed with one or not. Empty stays empty.
QString AsFolder(const QString &folder);

// The default output folder: the user's desktop folder and the separator.
std::optional<QString> DefaultOutputFolder();

} // namespace Needed
