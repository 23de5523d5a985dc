#include "convert/folderwatch.h"

#include "shell/listops.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

FolderWatch::FolderWatch(const QString &folder, bool existingToo, QObject *parent)
    : QObject(parent), m_folder(QDir(folder).absolutePath()), m_existingToo(existingToo)
{
    connect(&m_timer, &QTimer::timeout, this, &FolderWatch::look);
}

bool FolderWatch::valid() const
{
    const QFileInfo info(m_folder);
    return info.isDir() && info.isReadable();
}

namespace {

// The path with its links resolved as far as it exists, the rest appended.
QString resolved(const QString &path)
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString rest;
    while (!QFileInfo::exists(existing)) {
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        rest = existing.mid(slash) + rest;
        existing.truncate(slash);
    }
    return QDir::cleanPath(QFileInfo(existing).canonicalFilePath() + rest);
}

} // namespace

bool FolderWatch::holds(const QString &folder, const QString &path)
{
    const QString outer = resolved(folder);
    const QString inner = resolved(path);
    return inner == outer || inner.startsWith(outer.endsWith(QLatin1Char('/')) ? outer : outer + QLatin1Char('/'));
}

void FolderWatch::start(int intervalMs)
{
    look();
    m_timer.start(intervalMs);
}

void FolderWatch::look()
{
    const bool first = !m_looked;
    m_looked = true;
    const QDir root(m_folder);
    QHash<QString, Seen> now;
    QDirIterator files(m_folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QFileInfo info = files.fileInfo();
        // Media files alone; hidden ones are those being written (ours, a
        // browser's, a copy's) and links may point anywhere.
        if (info.isHidden() || info.isSymLink() || !listops::IsMediaExtension(info.suffix()))
            continue;
        Seen seen{info.size(), info.lastModified(), false};
        const auto before = m_seen.constFind(path);
        if (first) {
            // What is there already is left alone, unless asked for.
            seen.handed = !m_existingToo;
        } else if (before != m_seen.constEnd()) {
            seen.handed = before->handed;
            const bool still = before->size == seen.size && before->changed == seen.changed && seen.size > 0;
            if (!seen.handed && still) {
                seen.handed = true;
                const QString under = root.relativeFilePath(info.absolutePath());
                now.insert(path, seen);
                Q_EMIT ready(QDir::toNativeSeparators(path), under == QLatin1String(".") ? QString() : under + QLatin1Char('/'));
                continue;
            }
        }
        now.insert(path, seen);
    }
    // A file that went and comes again is new again.
    m_seen = now;
}
