/*
 * Deletes temporary files that earlier runs left behind when they ended early. While a program
 * runs, its RunRecord keeps a JSON file in the data folder, named by process number, with the
 * folders it writes to and its unfinished files; the destructor deletes it. A record whose process
 * is gone therefore marks a run that was cut off: removeDeadRuns reads it and hands its lists to
 * remove, which checks folder and name before it deletes. removeDeadMarks does the like for a
 * folder of files named by process number alone.
 */
#include "shell/leftovers.h"

#include "platform/files.h"
#include "platform/platform.h"
#include "shell/datafile.h"
#include "shell/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace leftovers {

namespace {

// A folder as it is compared: absolute, without a final separator.
QString folderKey(const QString &folder)
{
    // Makes two spellings of a folder compare equal: "/a/b/" and "/a/./b" both give "/a/b". Links
    // are not resolved, which plainFolder relies on.
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

// Whether `folder` is a real folder, reached through no symbolic link.
bool plainFolder(const QString &folder)
{
    // canonicalFilePath resolves links anywhere in the path, so a link in a parent folder also
    // makes it differ from the key. A folder that does not exist fails at isDir.
    const QFileInfo info(folder);
    return info.isDir() && !info.isSymLink() && info.canonicalFilePath() == folderKey(folder);
}

// The constructor, note and removeDeadRuns must agree on this start, or records would not be found
// again.
const QString RecordStart = QStringLiteral("run-");

} // namespace

bool isTemporaryShape(const QString &name)
{
    // A batch's videos are written under the name with their number
    // (".vornik-part-12-deadbeef-3.mp4.part").
    static const QRegularExpression shape(QStringLiteral("^\\.vornik-part-[0-9]+-[0-9a-f]{8}(?:-[0-9]+)?(?:\\..*)?$"));
    // Eight hex digits are needed after the process number: ".vornik-part-12-deadbeef.mp4" fits,
    // ".vornik-part-12-deadbee.mp4" does not.
    return shape.match(name).hasMatch();
}

QStringList filesOf(const QString &path)
{
    const QFileInfo recorded(path);
    const QString name = recorded.fileName();
    // A whole name of ours, never the start of names (".vornik-part-12-").
    static const QRegularExpression whole(QStringLiteral("^\\.vornik-part-[0-9]+-[0-9a-f]{8}"));
    const QRegularExpressionMatch m = whole.match(name);
    if (!m.hasMatch())
        return {};
    QStringList files;
    const QDir folder = recorded.absoluteDir();
    // The names start with a dot, so QDir::Hidden is needed to list them. The pattern is only a
    // first sieve; the tests below decide.
    for (const QString &entry : folder.entryList({m.captured(0) + QStringLiteral("*")},
                                                 QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive)) {
        // For the recorded name ".vornik-part-12-deadbeef", a file with "-3.mp4.part" after it
        // belongs to the job, while one with "0.mp4" after it does not.
        const QString rest = entry.mid(name.size());
        static const QRegularExpression member(QStringLiteral("^-[0-9]+(?:\\..*)?$"));
        if (entry.startsWith(name) && (rest.isEmpty() || rest.startsWith(QLatin1Char('.')) || member.match(rest).hasMatch())
            && isTemporaryShape(entry)
            && !QFileInfo(folder.filePath(entry)).isSymLink())
            files << folder.filePath(entry);
    }
    return files;
}

void remove(const QStringList &paths, const QStringList &folders)
{
    QSet<QString> allowed;
    for (const QString &folder : folders)
        if (!folder.isEmpty())
            allowed.insert(folderKey(folder));
    const QString runtime = platform::privateRuntimeFolder();
    if (!runtime.isEmpty())
        allowed.insert(folderKey(runtime));
    // The folder must equal an allowed one; a folder inside an allowed one does not count. A path
    // that fails is passed over and the others still get their turn.
    for (const QString &path : paths) {
        const QString folder = folderKey(QFileInfo(path).absolutePath());
        if (!allowed.contains(folder) || !plainFolder(folder))
            continue;
        for (const QString &file : filesOf(path))
            QFile::remove(file);
    }
}

RunRecord::RunRecord(const QStringList &folders)
    : m_file(datafile::pathOf(RecordStart + QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".json"))),
      m_folders(folders)
{
    // Written at once, so a run that dies before its first note leaves a record too.
    write();
}

RunRecord::~RunRecord()
{
    // Only the record goes here; the files it names are not touched.
    QFile::remove(m_file);
}

void RunRecord::note(const QString &path)
{
    if (QFileInfo(path).fileName().startsWith(RecordStart) || QFileInfo(path).absolutePath() == QFileInfo(m_file).absolutePath())
        return; // the data folder's own files are no job's
    // Noted paths only add up during a run, whereas setRunning replaces its whole list.
    m_noted << path;
    write();
}

void RunRecord::setRunning(const QStringList &paths)
{
    if (paths == m_running)
        return;
    m_running = paths;
    write();
}

void RunRecord::addFolder(const QString &folder)
{
    if (folder.isEmpty() || m_folders.contains(folder))
        return;
    m_folders << folder;
    write();
}

void RunRecord::write()
{
    // A path may be both noted and running and so stand here twice; the second time, filesOf finds
    // nothing left of what was deleted.
    const QJsonObject root{{QStringLiteral("version"), 1},
                           {QStringLiteral("folders"), QJsonArray::fromStringList(m_folders)},
                           {QStringLiteral("partials"), QJsonArray::fromStringList(m_noted + m_running)}};
    datafile::save(QFileInfo(m_file).fileName(), root);
}

void removeDeadRuns()
{
    const QDir data(folders::dataFolder());
    static const QRegularExpression recordName(QStringLiteral("^run-([0-9]+)\\.json$"));
    for (const QString &name : data.entryList({RecordStart + QStringLiteral("*.json")}, QDir::Files)) {
        // The pattern of entryList also lets through names such as "run-abc.json", which hold no
        // process number.
        const QRegularExpressionMatch m = recordName.match(name);
        if (!m.hasMatch())
            continue;
        const qint64 pid = m.captured(1).toLongLong();
        // A run that still goes on (or a process that took its number) keeps
        // its files.
        if (pid == QCoreApplication::applicationPid() || platform::processAlive(pid))
            continue;
        QFile file(data.filePath(name));
        // A record above 16 MiB is neither read nor deleted.
        if (!file.open(QIODevice::ReadOnly) || file.size() > 16 * 1024 * 1024)
            continue;
        // Text that is no valid JSON gives an empty object: both lists stay empty, no partial file
        // is deleted, and just the record goes.
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        QStringList folders, partials;
        for (const QJsonValue &v : root.value(QStringLiteral("folders")).toArray())
            folders << v.toString();
        for (const QJsonValue &v : root.value(QStringLiteral("partials")).toArray())
            partials << v.toString();
        // The partial files go before the record, so if this program dies in between, the record
        // is still there for the next try.
        remove(partials, folders);
        QFile::remove(file.fileName());
    }
    // The data folder's files half-written by a program that died.
    static const QRegularExpression temporary(QStringLiteral("^\\.vornik-part-([0-9]+)-[0-9a-f]{8}(?:\\..*)?$"));
    // These files need no record, and note leaves them out: the number in the name tells whose
    // they are, 4711 for ".vornik-part-4711-deadbeef.json".
    for (const QString &name : data.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive)) {
        const QRegularExpressionMatch m = temporary.match(name);
        if (!m.hasMatch())
            continue;
        const qint64 pid = m.captured(1).toLongLong();
        if (pid != QCoreApplication::applicationPid() && !platform::processAlive(pid) && !QFileInfo(data.filePath(name)).isSymLink())
            QFile::remove(data.filePath(name));
    }
}

void removeDeadMarks(const QString &folder)
{
    if (folder.isEmpty() || !plainFolder(folder))
        return;
    const QDir marks(folder);
    static const QRegularExpression pidName(QStringLiteral("^[0-9]+$"));
    for (const QString &name : marks.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        // A mark no program holds, of a program that is gone: one being
        // made is its live program's.
        const qint64 pid = name.toLongLong();
        // toLongLong gives 0 for a name that is no number, so the name itself is checked first and
        // other files in the folder stay.
        if (!pidName.match(name).hasMatch() || pid == QCoreApplication::applicationPid() || platform::processAlive(pid))
            continue;
        if (!platform::markHeld(marks.filePath(name)))
            QFile::remove(marks.filePath(name));
    }
}

} // namespace leftovers
