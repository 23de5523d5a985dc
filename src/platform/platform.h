#pragma once
// Operating-system services that have no portable Qt form: the login name,
// short path names and ending processes by their executable name.

#include <QList>
#include <QString>

#include <cstdio>
#include <optional>

class QProcess;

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

// Renames `from` to `to` in one step, never over a file of that name (one
// that another program wrote there meanwhile keeps its name): `exists` is
// set where `to` was taken. Returns the system's description of another
// failure, empty on success and where `to` was taken.
QString placeFile(const QString &from, const QString &to, bool *exists);

// True when `stream` is a terminal (not a file or a pipe).
bool isTerminal(FILE *stream);

// True when the system offers short path names (only Windows does).
bool hasShortPathNames();

// Ends the processes among `roots` and their descendants whose executable
// file name, lower-cased and cut to the last target.size() characters,
// equals the lower-cased target. No other process is touched. Each is first
// asked to end, so that it can clean up, and killed if it is still there
// after `graceMs`. Processes that cannot be ended are passed over. Returns
// how many were ended.
int endProcessesNamed(const QString &target, const QList<qint64> &roots, int graceMs = 2000);

// A folder where only this user can create entries (the single-instance
// endpoint and its lock): $XDG_RUNTIME_DIR/vornik, or else a folder of the
// user's own in the temporary folder, created with mode 0700. The folder and
// its parent are checked to belong to this user and to be writable by
// nobody else; empty when no such folder can be had.
QString privateRuntimeFolder();
// The folder `name` in it (made where it is not there yet); empty where
// there is none.
QString privateRuntimeFolder(const QString &name);
// A folder of this user's alone for short-lived private files (a copy of
// the cookies, the proxy's file): the private runtime folder, else, where
// somebody else took its name first, one of a fresh name made for this run
// of the program (mode 0700, removed when the program ends). Empty when
// neither can be had.
QString privateFilesFolder();

// A mark a program holds while it runs something: the file `path`, locked
// for as long as the handle stays open (a program that crashed holds it no
// longer). -1 where it cannot be made.
qintptr holdMark(const QString &path);
// Lets the mark go and removes its file.
void releaseMark(qintptr handle, const QString &path);
// Whether a running program holds the mark `path`.
bool markHeld(const QString &path);

// What tells the file or folder `path` itself from any other that takes its
// place (its device and inode; the volume and file index on Windows), a
// symbolic link as itself, not what it points to; empty where it cannot be
// read.
QString identityOf(const QString &path);

// Whether the other end of a connected local socket runs as this user.
bool peerIsThisUser(qintptr socketDescriptor);

// Makes `child`, once started, the first process of a group of its own, so
// that everything it starts in turn can be ended with it.
void startInOwnGroup(QProcess &child);
// The same, and the child is ended when this program ends, however it ends
// (a killed program leaves no child behind writing on).
void startInOwnGroupEndingWithUs(QProcess &child);
// Ends the process group that `leader` (started through startInOwnGroup)
// heads: every member is asked to end, then killed after `graceMs` (at once
// where it is 0). Returns once no member is left alive, or after a further
// wait of at least 5 s; true when none is left.
bool endProcessGroup(qint64 leader, int graceMs = 2000);
// Whether the process `pid` runs (and has not merely ended unreaped).
bool processAlive(qint64 pid);
// Whether a process of the group that `leader` heads is still alive.
bool processGroupAlive(qint64 leader);

} // namespace platform
