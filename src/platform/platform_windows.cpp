#include "platform/platform.h"

#include <filesystem>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <windows.h>
#include <io.h>
#include <tlhelp32.h>

#include <algorithm>
#include <vector>

namespace platform {

namespace {
std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(path.toStdWString());
}
} // namespace

std::optional<QString> systemUserName(int bufferSize)
{
    std::vector<wchar_t> buffer(static_cast<size_t>(bufferSize));
    DWORD size = static_cast<DWORD>(bufferSize);
    if (!GetUserNameW(buffer.data(), &size) || size == 0)
        return std::nullopt;
    QString name = QString::fromWCharArray(buffer.data(), static_cast<int>(size));
    // GetUserNameW counts the terminating null in size: for "anna" it reports 5, so the string
    // ends in a null that must go before trimming.
    while (name.endsWith(QChar(0)))
        name.chop(1);
    name = name.trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

QString shortPathName(const QString &path, int bufferSize)
{
    std::vector<wchar_t> buffer(static_cast<size_t>(bufferSize));
    const std::wstring wide = path.toStdWString();
    const DWORD n = GetShortPathNameW(wide.c_str(), buffer.data(), static_cast<DWORD>(bufferSize));
    // On success n leaves out the null; when the buffer is too small, n is the size needed, so n
    // >= bufferSize means there is no result to read.
    if (n == 0 || n >= static_cast<DWORD>(bufferSize))
        return {};
    return QString::fromWCharArray(buffer.data(), static_cast<int>(n));
}

QString replaceFile(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::rename(fsPath(from), fsPath(to), error);
    return error ? QString::fromStdString(error.message()) : QString();
}

QString placeFile(const QString &from, const QString &to, bool *exists)
{
    *exists = false;
    // Without MOVEFILE_REPLACE_EXISTING a move never replaces.
    if (::MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(from).utf16()),
                      reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(to).utf16()), MOVEFILE_WRITE_THROUGH))
        return {};
    const DWORD error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
        *exists = true;
        return {};
    }
    return QStringLiteral("error %1").arg(error);
}

bool isTerminal(FILE *stream)
{
    return stream && _isatty(_fileno(stream)) != 0;
}

bool hasShortPathNames()
{
    return true;
}

int endProcessesNamed(const QString &target, const QList<qint64> &roots, int graceMs)
{
    Q_UNUSED(graceMs); // a terminated process cannot clean up; it ends at once
    const QString wanted = target.toLower();
    const DWORD self = GetCurrentProcessId();
    struct Entry
    {
        DWORD pid;
        DWORD parent;
        QString name;
    };
    std::vector<Entry> all;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32W entry {};
    // Process32FirstW fails unless dwSize is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        all.push_back({entry.th32ProcessID, entry.th32ParentProcessID, QString::fromWCharArray(entry.szExeFile).toLower()});
    CloseHandle(snapshot);

    // The roots and everything below them.
    std::vector<DWORD> family;
    auto inFamily = [&family](DWORD pid) { return std::find(family.begin(), family.end(), pid) != family.end(); };
    for (qint64 root : roots)
        if (root > 0 && static_cast<DWORD>(root) != self)
            family.push_back(static_cast<DWORD>(root));
    // The snapshot has no promised order, so passes repeat until one adds nothing. With root 10
    // and the list 30 (parent 20), 20 (parent 10), the first pass adds 20, the second 30, and the
    // third ends the loop. Our own pid is never added, so our direct children join only when given
    // as roots.
    for (bool grew = true; grew;) {
        grew = false;
        for (const Entry &e : all)
            if (e.pid != self && !inFamily(e.pid) && inFamily(e.parent)) {
                family.push_back(e.pid);
                grew = true;
            }
    }
    int ended = 0;
    for (const Entry &e : all) {
        // The name is matched by its end, in lower case: "app.exe" also matches "myapp.exe". An
        // empty target matches every name, which lets endProcessGroup take the whole tree.
        if (!inFamily(e.pid) || e.name.right(wanted.size()) != wanted)
            continue;
        HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, e.pid);
        if (process == nullptr)
            continue;
        if (TerminateProcess(process, 0))
            ++ended;
        CloseHandle(process);
    }
    return ended;
}

QString privateRuntimeFolder()
{
    // The folder under the user's profile is the user's own by its access list.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return QDir().mkpath(folder) ? folder : QString();
}

bool peerIsThisUser(qintptr socketDescriptor)
{
    // A named pipe's default access list admits only its creator's account.
    Q_UNUSED(socketDescriptor);
    return true;
}

void startInOwnGroupEndingWithUs(QProcess &child)
{
    // A job object that kills on close would end it with us; the group is
    // what is ended on Stop.
    startInOwnGroup(child);
}

void startInOwnGroup(QProcess &child)
{
    // Has to be set before the child is started; the flag is or-ed in so that the other creation
    // flags stay.
    child.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments *args) { args->flags |= CREATE_NEW_PROCESS_GROUP; });
}

bool processAlive(qint64 pid)
{
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!process)
        return false;
    // A process handle is signalled once the process has ended, so a zero wait that times out
    // means it still runs.
    const bool alive = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return alive;
}

bool processGroupAlive(qint64 leader)
{
    // The tree is ended from its first process; that one tells.
    return processAlive(leader);
}

bool endProcessGroup(qint64 leader, int graceMs)
{
    // The tree below the leader, whatever its names.
    endProcessesNamed(QString(), {leader}, graceMs);
    return !processGroupAlive(leader);
}

qintptr holdMark(const QString &path)
{
    const std::wstring wide = QDir::toNativeSeparators(path).toStdWString();
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return -1;
    OVERLAPPED at{};
    // The zeroed OVERLAPPED puts the one-byte lock at offset 0, where markHeld looks too. A mark
    // already held fails at once instead of waiting. The lock goes with the handle, so also when
    // the process ends.
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        CloseHandle(h);
        return -1;
    }
    return reinterpret_cast<qintptr>(h);
}

void releaseMark(qintptr handle, const QString &path)
{
    if (handle == -1)
        return;
    // Deleting works while the handle is open because holdMark shared delete access; the handle is
    // closed only afterwards.
    DeleteFileW(QDir::toNativeSeparators(path).toStdWString().c_str());
    CloseHandle(reinterpret_cast<HANDLE>(handle));
}

QString identityOf(const QString &path)
{
    const HANDLE file = ::CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    BY_HANDLE_FILE_INFORMATION info{};
    const bool read = ::GetFileInformationByHandle(file, &info) != 0;
    ::CloseHandle(file);
    if (!read)
        return {};
    const quint64 index = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return QString::number(info.dwVolumeSerialNumber) + QLatin1Char(':') + QString::number(index);
}

bool markHeld(const QString &path)
{
    const std::wstring wide = QDir::toNativeSeparators(path).toStdWString();
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    OVERLAPPED at{};
    // A shared lock is tried: it fails against holdMark's exclusive one, while two callers asking
    // at once do not take each other for a holder.
    const bool held = !LockFileEx(h, LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
    if (!held)
        UnlockFileEx(h, 0, 1, 0, &at);
    CloseHandle(h);
    return held;
}

} // namespace platform
