#pragma once
// What a run that died leaves behind: the unfinished files of its
// downloads and conversions, under Vornik's temporary names
// (".vornik-part-PID-XXXXXXXX", and what yt-dlp writes beside such a name,
// "NAME.mp4.part"). They are recorded while the run goes on (the window in
// its kept lists, a terminal run in a record of its own) and removed by the
// next start. Only what Vornik made goes: exact names of that shape,
// letter case significant, in the output folders of the run and the
// private runtime folder, never through a symbolic link.

#include <QString>
#include <QStringList>

namespace leftovers {

// Whether `name` (a file name) is one of Vornik's temporary names, with
// anything yt-dlp adds after it.
bool isTemporaryShape(const QString &name);
// The files of recorded temporary name `path` that are there: the file and
// those named after it plus "." and more, in `path`'s folder.
QStringList filesOf(const QString &path);
// Removes the files of the recorded `paths` whose folder is one of
// `folders` (or the private runtime folder) and no symbolic link.
void remove(const QStringList &paths, const QStringList &folders);

// The record of a terminal run: "run-PID.json" in the data folder, the
// user's alone, rewritten as temporaries are handed out, and removed when
// the run ends as it should.
class RunRecord
{
public:
    explicit RunRecord(const QStringList &folders);
    ~RunRecord();
    RunRecord(const RunRecord &) = delete;
    RunRecord &operator=(const RunRecord &) = delete;
    // A temporary name handed out (the program's own watcher) and the ones
    // the running encoders write now.
    void note(const QString &path);
    void setRunning(const QStringList &paths);
    // One more folder of the run (a kept folder under the output folder).
    void addFolder(const QString &folder);

private:
    void write();
    QString m_file;
    QStringList m_folders;
    QStringList m_noted;
    QStringList m_running;
};

// Removes what terminal runs that died left behind, and their records, and
// the data folder's files that a program that died was writing.
void removeDeadRuns();
// Removes the marks in `folder` (named by their program's number) that no
// program holds and whose program is gone.
void removeDeadMarks(const QString &folder);

} // namespace leftovers
