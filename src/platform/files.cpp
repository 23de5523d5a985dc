/*
 * Builds file names that fit the file system, hands out names for temporary files and pushes
 * written bytes to the disk. placeFileFreely() ties the naming to the move: numberedPath()
 * proposes a name, fitPath() shortens it and placeFile() tries it, until one is free. The state
 * kept between calls is the watcher, guarded by watcherLock(), and the fallback folder of
 * privateFilesFolder(). Failures come back as text or as an empty path, not as exceptions.
 */
#include "platform/files.h"
#include "platform/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QFileDevice>
#include <QMutex>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextBoundaryFinder>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

int fileNameUnits(const QString &name)
{
#ifdef Q_OS_WIN
    return static_cast<int>(name.size());
#else
    return static_cast<int>(QFile::encodeName(name).size());
#endif
}

QString fitFileName(const QString &base, const QString &extension)
{
    const int room = MaxFileNameUnits - fileNameUnits(extension);
    if (fileNameUnits(base) <= room)
        return base;
    // The longest prefix that ends on a grapheme boundary and fits.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, base);
    qsizetype fits = 0;
    // toNextBoundary() gives -1 past the end, which stops the loop. On Linux, 200 two-byte letters
    // with ".mp3" have room for 255 - 4 = 251 bytes, so 125 letters (250 bytes) are kept.
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
        if (fileNameUnits(base.left(at)) > room)
            break;
        fits = at;
    }
    return base.left(fits);
}

QString fitPath(const QString &path)
{
    const qsizetype slash = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QDir::separator()));
    // Without a separator `slash` is -1, so the folder is empty and the name is the whole path.
    const QString folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place marks a hidden file, not an extension: ".bashrc" is all base.
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    return folder + fitFileName(name.left(name.size() - extension.size()), extension) + extension;
}

QString numberedPath(const QString &path, int n)
{
    if (n < 2)
        return path;
    const qsizetype slash = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // The dot counts only inside the file name and not as its first character. In "a.b/file" it
    // lies before the slash and in "dir/.bashrc" right after it, so both get the number at the
    // end.
    const qsizetype at = dot > slash + 1 ? dot : path.size();
    return path.left(at) + QStringLiteral(" (%1)").arg(n) + path.mid(at);
}

QString stampOf(const QString &path)
{
    // Taken first, because an empty identity means there is nothing to stamp.
    const QString identity = identityOf(path);
    if (identity.isEmpty())
        return {};
    const QFileInfo file(path);
    return identity + QLatin1Char('/') + QString::number(file.size()) + QLatin1Char('/')
        + QString::number(file.metadataChangeTime().toMSecsSinceEpoch()) + QLatin1Char('/')
        + QString::number(file.lastModified().toMSecsSinceEpoch());
}

QString placeFileFreely(const QString &from, const QString &to, QString *error)
{
    // n = 1 tries the path as it is; the numbers start with 2.
    for (int n = 1; n < 10000; ++n) {
        const QString name = fitPath(numberedPath(to, n));
        // placeFile() checks and renames in one step, so no other program can take the name in
        // between. A taken name leads to the next number, while another failure ends the search.
        bool exists = false;
        *error = placeFile(from, name, &exists);
        if (!error->isEmpty())
            return {};
        if (!exists)
            return name;
    }
    *error = QStringLiteral("no free name");
    return {};
}

namespace {
std::function<void(const QString &)> &temporaryWatcher()
{
    // Made at the first call, so it is ready however early that comes. Use the reference only with
    // watcherLock() held.
    static std::function<void(const QString &)> watcher;
    return watcher;
}
} // namespace

// The watcher is set on the window's thread and read by any thread that
// names a temporary file (the list saver's too).
static QMutex &watcherLock()
{
    static QMutex lock;
    return lock;
}

void setTemporaryFileWatcher(std::function<void(const QString &)> watcher)
{
    const QMutexLocker locker(&watcherLock());
    temporaryWatcher() = std::move(watcher);
}

bool isTemporaryName(const QString &path)
{
    return QFileInfo(path).fileName().startsWith(QLatin1String(".vornik-part-"));
}

QString temporaryFile(const QString &folder, const QString &suffix)
{
    // The random part is padded to eight hex digits: 255 becomes "000000ff".
    const QString name = QStringLiteral(".vornik-part-%1-%2%3")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                             .arg(suffix);
    const QString path = QDir::toNativeSeparators(QDir(folder).filePath(name));
    // The watcher is copied under the lock and called outside it. QMutex is not recursive, so a
    // watcher that itself asks for a temporary name would otherwise block for good.
    std::function<void(const QString &)> watcher;
    {
        const QMutexLocker locker(&watcherLock());
        watcher = temporaryWatcher();
    }
    // No file has been made yet: the watcher knows the name before the caller can create anything
    // under it.
    if (watcher)
        watcher(path);
    return path;
}

void syncToDisk(const QString &path)
{
#ifdef Q_OS_WIN
    const std::wstring wide = QDir::toNativeSeparators(path).toStdWString();
    // FlushFileBuffers() needs write access, and a folder opens only with
    // FILE_FLAG_BACKUP_SEMANTICS.
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        FlushFileBuffers(h);
        CloseHandle(h);
    }
#else
    // Read access is enough for fsync() and is the only access with which a folder can be opened.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

void startWriteBack(QFileDevice &file)
{
    // Qt's own buffer must go to the kernel first, as sync_file_range() sees only what is there.
    // Offset 0 with length 0 means the whole file.
    if (!file.flush())
        return;
#ifdef Q_OS_LINUX
    ::sync_file_range(file.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

QString writeAll(QFileDevice &file, const QByteArray &data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        // A short write says nothing by itself; the next one reports why.
        const qint64 n = file.write(data.constData() + done, data.size() - done);
        // Zero counts as a failure too; otherwise a device that takes nothing would keep the loop
        // running forever.
        if (n <= 0)
            return file.errorString();
        done += n;
    }
    return {};
}

QString privateRuntimeFolder(const QString &name)
{
    const QString runtime = privateRuntimeFolder();
    if (runtime.isEmpty())
        return {};
    const QString folder = QDir(runtime).filePath(name);
    // mkpath() also succeeds where the folder is already there.
    return QDir().mkpath(folder) ? folder : QString();
}

QString privateFilesFolder()
{
    const QString runtime = privateRuntimeFolder();
    if (!runtime.isEmpty())
        return runtime;
    // QTemporaryDir makes its folder with mode 0700 under a fresh name.
    static QTemporaryDir own(QDir::tempPath() + QStringLiteral("/vornik-private-XXXXXX"));
    // The object is static, so later calls get the same folder.
    return own.isValid() ? own.path() : QString();
}

} // namespace platform
