#include "shell/datafile.h"

#include "platform/files.h"
#include "platform/platform.h"
#include "shell/folders.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace datafile {

namespace {
constexpr qint64 MostBytes = 256 * 1024 * 1024;

QString tr(const char *text)
{
    return QCoreApplication::translate("datafile", text);
}
} // namespace

QString pathOf(const QString &name)
{
    return QDir(folders::dataFolder()).filePath(name);
}

Loaded load(const QString &name, int version, const QString &what)
{
    Loaded loaded;
    QFile file(pathOf(name));
    // A missing file is no error: root and problem both stay empty.
    if (!file.exists())
        return loaded;
    QString why;
    if (!file.open(QIODevice::ReadOnly)) {
        // The size is checked before readAll(), so a file above 256 MiB is not taken into memory.
        why = file.errorString();
    } else if (file.size() > MostBytes) {
        why = tr("it is too large");
    } else {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        // A missing or non-numeric version reads as 0 and is refused below. With version 2
        // allowed, 1 and 2 load, while 3 counts as newer.
        const int found = document.object().value(QStringLiteral("version")).toInt(0);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            why = tr("it is not a file of Vornik's (%1)").arg(error.errorString());
        else if (found > version)
            why = tr("it was written by a newer Vornik (version %1 of the file)").arg(found);
        else if (found < 1)
            why = tr("it has no version");
        else
            loaded.root = document.object();
    }
    // Closed before the rename, since Windows can refuse to rename an open file.
    file.close();
    if (loaded.root)
        return loaded;
    // Kept aside for the user, never written over by the next save.
    const QString aside = pathOf(name) + QStringLiteral(".damaged-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    loaded.problem = QFile::rename(pathOf(name), aside)
        ? tr("%1 could not be read (%2). The file was set aside as %3.").arg(what, why, QDir::toNativeSeparators(aside))
        : tr("%1 could not be read (%2).").arg(what, why);
    return loaded;
}

QString save(const QString &name, const QJsonObject &root)
{
    return saveBytes(name, QJsonDocument(root).toJson(QJsonDocument::Compact));
}

QString saveBytes(const QString &name, const QByteArray &bytes)
{
    const QString folder = folders::dataFolder();
    if (!folders::makeDataFolder())
        return tr("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(folder));
    // Made in the target's own folder, so that the final rename stays on one volume.
    const QString temporary = platform::temporaryFile(folder, QStringLiteral(".json"));
    QFile file(temporary);
    QString why;
    // The user's alone before a byte is written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        why = file.errorString();
    else if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        why = file.errorString();
    else
        why = platform::writeAll(file, bytes);
    file.close();
    // The old file is touched only after all bytes were written, so an earlier failure leaves it
    // as it was.
    if (why.isEmpty())
        why = platform::replaceFile(temporary, pathOf(name));
    if (!why.isEmpty())
        QFile::remove(temporary);
    return why;
}

Lock::Lock(const QString &name) : m_name(name), m_file(pathOf(name) + QStringLiteral(".lock"))
{
    // Held for a read and a write: another writer waits a while for it.
    if (folders::makeDataFolder())
        m_held = m_file.tryLock(10000);
}

QString Lock::problem() const
{
    return m_held ? QString() : tr("%1 is being written by another Vornik program; the change was not kept.").arg(m_name);
}

} // namespace datafile
