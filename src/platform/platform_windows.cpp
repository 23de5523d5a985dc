#include "platform/platform.h"

#include <filesystem>

#include <windows.h>
#include <tlhelp32.h>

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

bool hasShortPathNames()
{
    return true;
}

int killProcessesNamed(const QString &target)
{
    const QString wanted = target.toLower();
    int ended = 0;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32W entry {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        const QString name = QString::fromWCharArray(entry.szExeFile).toLower();
        if (name.right(wanted.size()) != wanted)
            continue;
        HANDLE process = OpenProcess(PROCESS_TERMINATE, TRUE, entry.th32ProcessID);
        if (process == nullptr)
            continue;
        if (TerminateProcess(process, 0))
            ++ended;
        CloseHandle(process);
    }
    CloseHandle(snapshot);
    return ended;
}

} // namespace platform
