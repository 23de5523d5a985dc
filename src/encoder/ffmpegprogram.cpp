/*
 * Picks the ffmpeg program, ties child processes to the life of this one, and finds the demuxer
 * list for reading sources. The list comes from a small text file when its first line matches the
 * binary in use; otherwise ffmpeg is run once and the answer is stored. Failure at any step costs
 * only the caching or yields an empty list, so callers must handle an empty result.
 */
#include "encoder/ffmpegprogram.h"

#include "encoder/translate.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/prctl.h>
#endif

namespace encoder {

QString ffmpegProgram()
{
    const QString configured = qEnvironmentVariable("VORNIK_FFMPEG");
    return configured.isEmpty() ? QStringLiteral("ffmpeg") : configured;
}

void tieToParent(QProcess &child)
{
#ifndef Q_OS_WIN
    // Runs in the child between fork and exec, and only if installed before start(). The death
    // signal set here stays in force across the exec.
    child.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
#else
    Q_UNUSED(child);
#endif
}

namespace {

// The demuxers this ffmpeg may read a source with, asked of it.
QString sourceFormats()
{
    QProcess list;
    tieToParent(list);
    list.setProgram(ffmpegProgram());
    list.setArguments({QStringLiteral("-hide_banner"), QStringLiteral("-demuxers")});
    list.setStandardInputFile(QProcess::nullDevice());
    list.start(QIODevice::ReadOnly);
    // False on a failed start as well as after 20 seconds; either way the list is empty.
    if (!list.waitForFinished(20000))
        return {};
    return encoder::formatWhitelist(QString::fromLocal8Bit(list.readAllStandardOutput()));
}

} // namespace

QString cachedSourceFormats()
{
    const QString named = ffmpegProgram();
    const QString program = QFileInfo(named).isAbsolute() ? named : QStandardPaths::findExecutable(named);
    const QFileInfo binary(program);
    if (program.isEmpty() || !binary.isFile())
        return sourceFormats();
    const QString key = QStringLiteral("%1 %2 %3")
                            .arg(binary.canonicalFilePath())
                            .arg(binary.size())
                            .arg(binary.lastModified().toMSecsSinceEpoch());
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/vornik");
    const QString path = folder + QStringLiteral("/demuxers-")
        + QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16))
        + QStringLiteral(".txt");
    // The file name holds only 16 hex digits of the hash, so the whole key is repeated inside and
    // compared on reading.
    const QByteArray header = "vornik-demuxers 1 " + key.toUtf8();
    // "mov,mp4" passes; an empty list or "mov,,mp4" does not and is asked for again.
    static const QRegularExpression listShape(QStringLiteral("^[A-Za-z0-9_.-]+(,[A-Za-z0-9_.-]+)*$"));
    QFile cache(path);
    if (cache.open(QIODevice::ReadOnly) && cache.size() < 65536) {
        const QList<QByteArray> lines = cache.readAll().split('\n');
        const QString list = QString::fromLatin1(lines.value(1));
        if (lines.value(0) == header && listShape.match(list).hasMatch())
            return list;
    }
    cache.close();
    const QString list = sourceFormats();
    // An empty list is not stored, so the next call asks again.
    if (!list.isEmpty() && QDir().mkpath(folder)) {
        // The new content replaces the old at commit(), so another process reading the path never
        // meets a half-written list.
        QSaveFile save(path);
        if (save.open(QIODevice::WriteOnly)) {
            save.write(header + '\n' + list.toLatin1() + '\n');
            save.commit();
        }
    }
    return list;
}

} // namespace encoder
