#include "platform/platform.h"

#include <filesystem>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

namespace platform {

namespace {
std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}
} // namespace

std::optional<QString> systemUserName(int bufferSize)
{
    struct passwd pwd {};
    struct passwd *result = nullptr;
    char buffer[4096];
    if (getpwuid_r(geteuid(), &pwd, buffer, sizeof buffer, &result) != 0 || result == nullptr)
        return std::nullopt;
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
    std::error_code error;
    std::filesystem::rename(fsPath(from), fsPath(to), error);
    return error ? QString::fromStdString(error.message()) : QString();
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
    const QString exe = QFile::symLinkTarget(pidDir + QStringLiteral("/exe"));
    if (!exe.isEmpty()) {
        QString base = QFileInfo(exe).fileName();
        const QString deleted = QStringLiteral(" (deleted)");
        if (base.endsWith(deleted))
            base.chop(deleted.size());
        names << base;
    }
    QFile comm(pidDir + QStringLiteral("/comm"));
    if (comm.open(QIODevice::ReadOnly)) {
        const QString shortName = QString::fromLocal8Bit(comm.readAll()).trimmed();
        if (!shortName.isEmpty() && shortName.size() < 15)
            names << shortName;
    }
    return names;
}

} // namespace

int killProcessesNamed(const QString &target)
{
    const QString wanted = target.toLower();
    const pid_t self = getpid();
    int ended = 0;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const int pid = entry.toInt(&isPid);
        if (!isPid || pid <= 0 || pid == self)
            continue;
        for (const QString &name : executableNames(QStringLiteral("/proc/") + entry)) {
            const QString lower = name.toLower();
            if (lower.right(wanted.size()) == wanted) {
                if (::kill(pid, SIGKILL) == 0)
                    ++ended;
                break;
            }
        }
    }
    return ended;
}

} // namespace platform
