#pragma once
// Files the program writes: temporary files that take bytes until they are
// complete, names shortened to what a file system holds, and writes that
// say what went wrong.

#include <QByteArray>
#include <QString>

#include <functional>

class QFileDevice;

namespace platform {

// The longest file name a folder entry may have: 255 units of the file-name
// encoding (bytes on Linux, UTF-16 units on Windows).
constexpr int MaxFileNameUnits = 255;

// How many units `name` takes as a file name.
int fileNameUnits(const QString &name);

// `base` shortened at a character boundary (never inside a character or a
// combining sequence) so that base + extension fits in one file name. The
// extension is kept whole.
QString fitFileName(const QString &base, const QString &extension);

// The path with its file name shortened by fitFileName(); the folder and
// the file's last extension stay as they are.
QString fitPath(const QString &path);
// `path` with " (n)" before its extension ("clip.mp3" -> "clip (2).mp3"),
// for n of 2 and more; the path itself for n below 2.
QString numberedPath(const QString &path, int n);
// Puts `from` in place as `to` (placeFile), taking the next free name
// "to (2).ext", "to (3).ext", ... where `to` was taken meanwhile; the name
// the file got, empty (and `error` set) where it could not be put in place.
QString placeFileFreely(const QString &from, const QString &to, QString *error);

// What makes a file this one as it is now: the file itself (its identity)
// with its size and its change and modification times; another file
// put there under its name, or this one written to, gives another stamp.
// Empty where there is no file.
QString stampOf(const QString &path);

// A short hidden name, unique between processes and between calls, for a
// file being written in `folder`: ".vornik-part-PID-RANDOM" and `suffix`
// (with its dot, or empty). The result is folder + separator + name.
QString temporaryFile(const QString &folder, const QString &suffix = {});
// Told each name temporaryFile hands out (the kept lists record the names of
// unfinished files, so that a start after a crash removes them).
void setTemporaryFileWatcher(std::function<void(const QString &)> watcher);
// Whether `path` names a file of temporaryFile's form.
bool isTemporaryName(const QString &path);

// Flushes a file or a folder (its entries) to the disk; where the system
// cannot, nothing happens.
void syncToDisk(const QString &path);

// Hands what was written to `file` so far to the disk without waiting for
// it, so that the flush before a rename finds little left to do.
void startWriteBack(QFileDevice &file);

// Writes all of `data`, going on after a short write; the system's
// description of the failure ("No space left on device"), empty on success.
QString writeAll(QFileDevice &file, const QByteArray &data);

} // namespace platform
