#pragma once
// Operating-system services that have no portable Qt form: the login name,
// short path names and ending processes by their executable name.

#include <QString>
#include <optional>

namespace platform {

// The name of the logged-on user as the system reports it, read into a
// buffer of `bufferSize` characters. Empty optional when the system has no
// name or the name does not fit.
std::optional<QString> systemUserName(int bufferSize);

// The short (8.3) form of a path, at most `bufferSize` characters. Systems
// without short names return the path unchanged; a path that does not exist
// gives the empty text on Windows.
QString shortPathName(const QString &path, int bufferSize);

// Renames `from` to `to` in one step, replacing a file of that name.
// Returns the system's description of a failure, empty on success.
QString replaceFile(const QString &from, const QString &to);

// True when the system offers short path names (only Windows does).
bool hasShortPathNames();

// Ends every process whose executable file name, lower-cased and cut to the
// last target.size() characters, equals the lower-cased target. Processes
// that cannot be opened or ended are passed over. Returns how many ended.
int killProcessesNamed(const QString &target);

} // namespace platform
