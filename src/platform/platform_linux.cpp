/*
 * Carries out the platform services with Linux system calls and the /proc tree. Files are moved
 * into place by syncing the contents, renaming, then syncing the folder. Processes are found by
 * reading /proc afresh at each question, then asked to end with SIGTERM and killed with SIGKILL if
 * they outlast the grace time. endProcessGroup() relies on the child having been started through
 * one of the startInOwnGroup functions, which make its pid the group's number. Marks are flock()
 * locks, so the kernel drops them when their holder dies. Nothing is cached between calls.
 */
#include "platform/platform.h"
#include "platform/files.h"

#include <filesystem>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <vector>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace platform {

namespace {
std::filesystem::path fsPath(const QString &path)
{
    // Uses the same encoding as the direct system calls here, so both name the same file.
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}
} // namespace

std::optional<QString> systemUserName(int bufferSize)
{
    struct passwd pwd {};
    struct passwd *result = nullptr;
    char buffer[4096];
    // The strings in `pwd` point into `buffer`, so the name is copied into a QString before this
    // function returns.
    if (getpwuid_r(geteuid(), &pwd, buffer, sizeof buffer, &result) != 0 || result == nullptr)
        return std::nullopt;
    // "anna" needs a bufferSize of at least 5: four characters and the null.
    const QString name = QString::fromLocal8Bit(result->pw_name);
    // The name and its terminating null must fit the caller's buffer.
    if (name.isEmpty() || name.size() + 1 > bufferSize)
        return std::nullopt;
    return name;
}

QString shortPathName(const QString &path, int bufferSize)
{
    Q_UNUSED(bufferSize);
    return path;
}

QString replaceFile(const QString &from, const QString &to)
{
    // The bytes reach the disk before the name does, and the name before
    // this returns: a power cut leaves the old file or the whole new one.
    syncToDisk(from);
    std::error_code error;
    // The overload with an error code reports a failure there instead of throwing.
    std::filesystem::rename(fsPath(from), fsPath(to), error);
    if (error)
        return QString::fromStdString(error.message());
    // The rename changes the folder's entries, so it is the folder that has to be flushed.
    syncToDisk(QFileInfo(to).absolutePath());
    return {};
}

QString placeFile(const QString &from, const QString &to, bool *exists)
{
    *exists = false;
    syncToDisk(from);
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) != 0) {
        // Saved at once, since later calls may overwrite errno.
        int error = errno;
        if (error == EINVAL || error == ENOSYS) {
            // A file system without the flag: a link never replaces either.
            if (::link(source.constData(), target.constData()) == 0) {
                ::unlink(source.constData());
                // link() gave the file its second name and unlink() took the first away, so the
                // move is done and goes on to the folder sync.
                error = 0;
            } else {
                error = errno;
            }
        }
        // Both ways, renameat2() and link(), report a taken name as EEXIST. The empty text
        // returned here is not success: callers must look at `exists`.
        if (error == EEXIST) {
            *exists = true;
            return {};
        }
        if (error != 0)
            return QString::fromLocal8Bit(std::strerror(error));
    }
    syncToDisk(QFileInfo(to).absolutePath());
    return {};
}

bool isTerminal(FILE *stream)
{
    return stream && ::isatty(::fileno(stream)) == 1;
}

bool hasShortPathNames()
{
    return false;
}

namespace {

// The executable's file name of a process: the target of /proc/<pid>/exe,
// or, where that cannot be read or names an interpreter running a script,
// the kernel's short name (which the kernel cuts to 15 characters).
QStringList executableNames(const QString &pidDir)
{
    QStringList names;
    // Empty where the link cannot be read, as with kernel threads or many processes of other
    // users.
    const QString exe = QFile::symLinkTarget(pidDir + QStringLiteral("/exe"));
    if (!exe.isEmpty()) {
        QString base = QFileInfo(exe).fileName();
        // The kernel adds this to the link's target once the executable was removed or replaced,
        // for instance by an update while it runs.
        const QString deleted = QStringLiteral(" (deleted)");
        if (base.endsWith(deleted))
            base.chop(deleted.size());
        names << base;
    }
    QFile comm(pidDir + QStringLiteral("/comm"));
    if (comm.open(QIODevice::ReadOnly)) {
        const QString shortName = QString::fromLocal8Bit(comm.readAll()).trimmed();
        // A name of 15 characters may have been cut, so it is left out: "long-program-name" would
        // show up as "long-program-na".
        if (!shortName.isEmpty() && shortName.size() < 15)
            names << shortName;
    }
    return names;
}

} // namespace

namespace {

struct ProcessEntry
{
    pid_t pid;
    pid_t parent;
    char state;
    // The process group's number, which is the pid of the process that heads it.
    pid_t group;
};

// The process's parent and state from /proc/<pid>/stat; nullopt once the
// process is gone.
std::optional<ProcessEntry> readStat(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = stat.readAll();
    // "pid (comm) state ppid ...": the name may hold blanks and brackets.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // Skips the bracket and the blank after it. From "12 (a) b) S 1 12 ..." this leaves "S 1 12
    // ...": state, parent, group.
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    if (fields.size() < 3 || fields[0].isEmpty())
        return std::nullopt;
    return ProcessEntry{pid, static_cast<pid_t>(fields[1].toInt()), fields[0].at(0), static_cast<pid_t>(fields[2].toInt())};
}

// Every process of the system, as /proc lists them now.
std::vector<ProcessEntry> allProcesses()
{
    std::vector<ProcessEntry> all;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const int pid = entry.toInt(&isPid);
        // /proc also holds folders that are not processes. A process that ends between the listing
        // and readStat() is left out.
        if (isPid && pid > 0)
            if (auto stat = readStat(pid))
                all.push_back(*stat);
    }
    return all;
}

bool ended(pid_t pid)
{
    const auto entry = readStat(pid);
    // A zombie (Z) keeps its /proc entry until its parent reaps it, so an entry alone does not
    // mean the process runs.
    return !entry || entry->state == 'Z' || entry->state == 'X';
}

} // namespace

int endProcessesNamed(const QString &target, const QList<qint64> &roots, int graceMs)
{
    const QString wanted = target.toLower();
    const pid_t self = getpid();
    const std::vector<ProcessEntry> all = allProcesses();
    // The roots and everything below them.
    QSet<pid_t> family;
    for (qint64 root : roots)
        if (root > 0 && root != self)
            family.insert(static_cast<pid_t>(root));
    // The list need not have parents before children, so passes repeat until one adds nothing.
    // With root 10 and the entries 30 (parent 20) and 20 (parent 10), the first pass adds 20, the
    // second 30, and the third ends the loop.
    for (bool grew = true; grew;) {
        grew = false;
        for (const ProcessEntry &p : all)
            if (p.pid != self && !family.contains(p.pid) && family.contains(p.parent)) {
                family.insert(p.pid);
                grew = true;
            }
    }
    QList<pid_t> asked;
    for (pid_t pid : family) {
        for (const QString &name : executableNames(QStringLiteral("/proc/%1").arg(pid))) {
            // Only the end of the name has to match: the target "ffmpeg" also finds "my-ffmpeg".
            if (name.toLower().right(wanted.size()) == wanted) {
                if (::kill(pid, SIGTERM) == 0)
                    asked << pid;
                // One matching name is enough; going on could signal and count the process twice.
                break;
            }
        }
    }
    QElapsedTimer clock;
    clock.start();
    // The grace time is shared by all that were asked, and the wait stops early once they have
    // ended. With graceMs 0 the kill follows at once.
    while (clock.elapsed() < graceMs && !std::all_of(asked.cbegin(), asked.cend(), ended))
        QThread::msleep(5);
    for (pid_t pid : asked)
        if (!ended(pid))
            ::kill(pid, SIGKILL);
    // Counts the processes that could be sent SIGTERM, whether or not they needed SIGKILL.
    return static_cast<int>(asked.size());
}

namespace {

// A folder that this user owns and nobody else may write to; a symbolic
// link is not one.
bool ownFolder(const QByteArray &path, mode_t forbidden)
{
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    // `forbidden` sets how strict the test is: the runtime folder's parent may be readable by
    // others, the program's own folder may not.
    return info.st_uid == ::geteuid() && (info.st_mode & forbidden) == 0;
}

} // namespace

QString identityOf(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    // The colon keeps the numbers apart: device 1 with inode 23 and device 12 with inode 3 would
    // otherwise both give "123".
    return QString::number(quint64(info.st_dev)) + QLatin1Char(':') + QString::number(quint64(info.st_ino));
}

QString privateRuntimeFolder()
{
    // Where this is unset, relative or fails ownFolder(), the folder goes into the temporary one
    // with the user's number in its name, such as "vornik-1000".
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QByteArray folder;
    if (runtime.startsWith('/') && ownFolder(runtime, S_IWGRP | S_IWOTH))
        folder = runtime + "/vornik";
    else
        folder = QFile::encodeName(QDir::tempPath()) + "/vornik-" + QByteArray::number(::geteuid());
    // An existing folder is accepted for now; the check after this decides whether it may be used,
    // so it must stay behind the mkdir().
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    // Made by somebody else first, or opened up since: not ours to use.
    if (!ownFolder(folder, S_IRWXG | S_IRWXO))
        return {};
    return QFile::decodeName(folder);
}

bool peerIsThisUser(qintptr socketDescriptor)
{
    struct ucred peer {};
    socklen_t size = sizeof peer;
    // The kernel supplies these credentials, so the peer cannot claim another user.
    if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer)
        return false;
    return peer.uid == ::geteuid();
}

void startInOwnGroup(QProcess &child)
{
    // Runs in the child between fork and exec, so it must be set before the start. QProcess keeps
    // one modifier: a later call here or to startInOwnGroupEndingWithUs() replaces it.
    child.setChildProcessModifier([] { ::setpgid(0, 0); });
}

void startInOwnGroupEndingWithUs(QProcess &child)
{
    // The kernel sends the death signal when the thread that started the child ends, not just the
    // whole program, so start such a child from a thread that outlives it. The setting covers the
    // child itself, not the processes it starts.
    child.setChildProcessModifier([] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
}

bool processAlive(qint64 pid)
{
    return pid > 0 && !ended(static_cast<pid_t>(pid));
}

bool processGroupAlive(qint64 leader)
{
    if (leader <= 0)
        return false;
    // Signal 0 only asks whether the group exists. Any error but ESRCH, such as EPERM, means that
    // there are members.
    if (::kill(static_cast<pid_t>(-leader), 0) != 0 && errno == ESRCH)
        return false;
    // The group still has members; those that ended and wait to be reaped
    // (by us, or by whoever took them over) do not count.
    const std::vector<ProcessEntry> all = allProcesses();
    return std::any_of(all.cbegin(), all.cend(), [leader](const ProcessEntry &p) {
        // Goes by group number, so members count even after the leader itself has ended.
        return p.group == leader && p.state != 'Z' && p.state != 'X';
    });
}

bool endProcessGroup(qint64 leader, int graceMs)
{
    // Our own group is never signalled: kill() with 0 would reach it, and so would our own pid as
    // leader.
    if (leader <= 0 || leader == getpid())
        return true;
    const auto waitGone = [leader](int ms) {
        QElapsedTimer clock;
        clock.start();
        // The group is looked at before the clock, so even a wait of 0 ms checks once.
        while (processGroupAlive(leader)) {
            if (clock.elapsed() >= ms)
                return false;
            QThread::msleep(5);
        }
        return true;
    };
    if (graceMs > 0) {
        // ESRCH means that the group is already gone. After other errors the wait and the SIGKILL
        // still follow.
        if (::kill(static_cast<pid_t>(-leader), SIGTERM) != 0 && errno == ESRCH)
            return true;
        if (waitGone(graceMs))
            return true;
    }
    ::kill(static_cast<pid_t>(-leader), SIGKILL);
    // A graceMs of 2000 waits up to 5000 ms here, one of 8000 up to 8000 ms, on top of the grace
    // time already spent.
    return waitGone(qMax(graceMs, 5000));
}

qintptr holdMark(const QString &path)
{
    // A file left by a crash is simply opened again, since the lock and not the file is the mark.
    // O_CLOEXEC keeps the descriptor from programs started later, which would otherwise hold the
    // lock on after this one ends.
    const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    // Does not wait: where another holder has the lock, the answer is -1 at once.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void releaseMark(qintptr handle, const QString &path)
{
    // The file is removed while the lock is still held. Closed first, the mark could be taken by
    // another program, whose file would then be deleted.
    if (handle < 0)
        return;
    ::unlink(QFile::encodeName(path).constData());
    ::close(static_cast<int>(handle));
}

bool markHeld(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A shared lock is refused while somebody holds the exclusive one of holdMark(), this program
    // included, because the file was opened anew. Several askers do not disturb each other, and
    // closing drops the test lock.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

} // namespace platform
