#include "shell/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace folders {

namespace {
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

QString skinFolder()
{
    return QDir(programFolder()).filePath(QStringLiteral("SKN"));
}

QString componentFolder()
{
    const QString configured = qEnvironmentVariable("VORNIK_COMPONENT_DIR");
    if (!configured.isEmpty())
        return configured;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("Vornik"));
}

} // namespace folders
