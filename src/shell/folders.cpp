/*
 * Works out where the program's files lie and starts programs minimized. Paths are worked out at
 * each call and not kept, so a changed override or variable counts from the next call on. The
 * program folder override and the distribution mark are shared by the whole process and have to be
 * set before the paths that depend on them are asked for. The minimized state passes from
 * startMinimized() to startedMinimized() in the new process through the environment.
 */
#include "shell/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace folders {

namespace {
// Built at its first use, so it is ready even for a call made during static initialization.
QString &overridden()
{
    static QString folder;
    return folder;
}
} // namespace

QString programFolder()
{
    return overridden().isEmpty() ? QCoreApplication::applicationDirPath() : overridden();
}

void overrideProgramFolder(const QString &folder)
{
    overridden() = folder;
}

QString programFile(const QString &name)
{
#ifdef Q_OS_WIN
    return QDir(programFolder()).filePath(name + QStringLiteral(".exe"));
#else
    return QDir(programFolder()).filePath(name);
#endif
}

bool startMinimized(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingFolder.isEmpty() ? QFileInfo(program).absolutePath() : workingFolder);
    // Begins as a copy of this process's environment, because setProcessEnvironment() replaces the
    // whole of it; the mark reaches the child alone.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VORNIK_SHOW_MINIMIZED"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    return process.startDetached();
}

bool startedMinimized()
{
    return qEnvironmentVariable("VORNIK_SHOW_MINIMIZED") == QLatin1String("1");
}

QString skinFolder()
{
    return QDir(programFolder()).filePath(QStringLiteral("SKN"));
}

namespace {
bool &distribution()
{
    static bool value = false;
    return value;
}
} // namespace

bool isDistribution()
{
    return distribution();
}

void setDistribution(bool value)
{
    distribution() = value;
}

QString componentFolder()
{
    // The variable wins even in a distribution's build.
    const QString configured = qEnvironmentVariable("VORNIK_COMPONENT_DIR");
    if (!configured.isEmpty())
        return configured;
    // A distribution's package installs the component with the program.
    if (isDistribution())
        return programFolder();
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("Vornik"));
}

QString dataFolder()
{
    const QString configured = qEnvironmentVariable("VORNIK_DATA_DIR");
    if (!configured.isEmpty())
        return configured;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("Vornik"));
}

bool makeDataFolder()
{
    const QString folder = dataFolder();
    // mkpath() also succeeds where the folder exists, so the permissions below are set again at
    // each call.
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

} // namespace folders
