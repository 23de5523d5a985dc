#include "convert/folderwatch.h"

#include "platform/platform.h"
#include "shell/listops.h"
#include "shell/wallclock.h"

#include <QCoreApplication>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

FolderWatch::FolderWatch(const QString &folder, bool existingToo, QObject *parent)
    : QObject(parent), m_folder(QDir::cleanPath(QDir(folder).absolutePath())),
      m_identity(platform::identityOf(m_folder)), m_existingToo(existingToo)
{
    connect(&m_timer, &QTimer::timeout, this, &FolderWatch::look);
}

bool FolderWatch::valid() const
{
    const QFileInfo info(m_folder);
    return !info.isSymLink() && info.isDir() && info.isReadable() && !m_identity.isEmpty();
}

qint64 FolderWatch::settleSeconds(qint64 size)
{
    return qMin<qint64>(10 + qMax<qint64>(size, 0) / (1024 * 1024), 120);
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
    // Gone or unreadable for now (a share away, a folder moved and moved
    // back): this look is passed over and nothing is forgotten. Another
    // folder under its name is not the one watched.
    const QString identity = platform::identityOf(m_folder);
    if (m_lost || identity.isEmpty() || !QFileInfo(m_folder).isReadable())
        return;
    if (identity != m_identity) {
        m_timer.stop();
        m_lost = true;
        Q_EMIT lost(QCoreApplication::translate("WatchedFolders", "%1 is no longer the folder that was watched (it was moved, "
                                                                  "replaced or turned into a link): it is not watched any more.")
                        .arg(QDir::toNativeSeparators(m_folder)));
        return;
    }
    const bool first = !m_looked;
    m_looked = true;
    const QDir root(m_folder);
    const QDateTime now = wallclock::now();
    QHash<QString, Seen> seenNow;
    QDirIterator files(m_folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QFileInfo info = files.fileInfo();
        // Media files alone; hidden ones are those being written (ours, a
        // browser's, a copy's) and links may point anywhere.
        if (info.isHidden() || info.isSymLink() || !listops::IsMediaExtension(info.suffix()))
            continue;
        Seen seen{info.size(), info.lastModified(), -1, {}};
        const auto before = m_seen.constFind(path);
        if (first) {
            // What is there already is left alone, unless asked for.
            if (!m_existingToo)
                seen.hand();
        } else if (before != m_seen.constEnd()) {
            // Changed after it was handed on: new again, once it settles.
            seen.handedSize = before->handedSize;
            seen.handedChanged = before->handedChanged;
            const bool still = before->size == seen.size && before->changed == seen.changed && seen.size > 0;
            const bool settled = still && seen.changed.secsTo(now) >= settleSeconds(seen.size);
            if (!seen.handed() && settled) {
                seen.hand();
                const QString under = root.relativeFilePath(info.absolutePath());
                seenNow.insert(path, seen);
                Q_EMIT ready(QDir::toNativeSeparators(path), under == QLatin1String(".") ? QString() : under + QLatin1Char('/'));
                continue;
            }
        }
        seenNow.insert(path, seen);
    }
    // A file that went and comes again is new again.
    m_seen = seenNow;
}
