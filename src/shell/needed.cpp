#include "shell/needed.h"

#include "platform/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <chrono>
#include <cmath>

namespace Needed {

void WaitSeconds(int n, const std::function<bool()> &stop)
{
    using Clock = std::chrono::steady_clock;
    using Seconds = std::chrono::duration<double>;
    const double now = Seconds(Clock::now().time_since_epoch()).count();
    // Rounding shifts the real wait by up to half a second: with n = 2, a start at 10.4 ends at 12
    // after 1.6 s, a start at 10.6 ends at 13 after 2.4 s.
    const double end = std::round(now) + n;
    // Events run at least once, even for n = 0, and their handlers run inside this call. `stop` is
    // asked right after them, so a handler that ends the program is noticed at once.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (stop && stop())
            return;
        QThread::msleep(2);
    } while (Seconds(Clock::now().time_since_epoch()).count() < end);
}

QString ExtensionOf(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return path;
    return path.mid(dot + 1);
}

std::optional<QString> LoginName()
{
    auto name = platform::systemUserName(200);
    if (!name)
        return std::nullopt;
    QString trimmed = name->trimmed();
    // trimmed() takes off white space only, and a NUL character is not white space.
    while (trimmed.endsWith(QChar(0)))
        trimmed.chop(1);
    return trimmed;
}

QUrl UrlFor(const QString &addressOrPath)
{
    // The "://" is required, so a drive path such as "C:\music" is still taken for a local file.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    if (scheme.match(addressOrPath).hasMatch())
        return QUrl(addressOrPath, QUrl::TolerantMode);
    return QUrl::fromLocalFile(addressOrPath);
}

bool OpenAddress(const QString &address, Launcher &launcher)
{
    QString target = address;
    if (target.startsWith(QLatin1String("www.")))
        target.prepend(QLatin1String("http://"));
    if (launcher.openUrl(UrlFor(target)))
        return true;
    launcher.beep();
    return false;
}

bool ShellOpen(const QString &file, Launcher &launcher)
{
    return launcher.openUrl(UrlFor(file));
}

QString AsFolder(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator()))
        return folder;
    return folder + QDir::separator();
}

std::optional<QString> DefaultOutputFolder()
{
#ifdef Q_OS_WIN
    const auto login = LoginName();
    if (!login)
        return std::nullopt;
    return QStringLiteral("C:\\Documents and Settings\\") + *login + QStringLiteral("\\Desktop\\");
#else
    QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(desktop) + QDir::separator();
#endif
}

} // namespace Needed
