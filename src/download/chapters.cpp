/*
 * Cuts a video file into one file per chapter with ffmpeg, copying the streams. start() takes the
 * chapters it is given or asks ffprobe for those in the file; next() then starts one ffmpeg run at
 * a time, and onFinished() checks the result and calls next() again until end() closes the split.
 * One QProcess serves both programs, so m_probing tells onFinished() which of them has ended, and
 * m_running whether its result still counts. Pieces bear a hidden prefix until the last one is
 * written; then they are renamed and the source file is removed.
 */
#include "download/chapters.h"

#include "download/videotransfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace chapters {

namespace {
// Keeps the order of the array and drops entries that are no usable stretch. A missing time reads
// as 0, so an entry with just a start of 30 runs from 30 to 0 and fails the test below, as do a
// negative start and a length of 0.01 seconds or less.
QList<Chapter> fromArray(const QJsonArray &array)
{
    QList<Chapter> found;
    for (const QJsonValue &value : array) {
        const QJsonObject o = value.toObject();
        // ffprobe writes its times as strings, yt-dlp as numbers.
        const auto seconds = [&o](const char *key) {
            const QJsonValue v = o.value(QLatin1String(key));
            return v.isString() ? v.toString().toDouble() : v.toDouble();
        };
        Chapter c;
        c.start = seconds("start_time");
        c.end = seconds("end_time");
        // ffprobe keeps the title inside "tags", yt-dlp beside the times. Where there is none it
        // stays empty, and pieceName() supplies one.
        c.title = o.contains(QLatin1String("tags")) ? o.value(QLatin1String("tags")).toObject().value(QLatin1String("title")).toString()
                                                    : o.value(QLatin1String("title")).toString();
        if (c.end - c.start > 0.01 && c.start >= 0)
            found << c;
    }
    return found;
}
} // namespace

// Expects the bare array, while fromProbe() expects an object that holds it under "chapters".
// Malformed JSON gives an empty list in both.
QList<Chapter> fromYtDlp(const QByteArray &json)
{
    return fromArray(QJsonDocument::fromJson(json).array());
}

QList<Chapter> fromProbe(const QByteArray &json)
{
    return fromArray(QJsonDocument::fromJson(json).object().value(QLatin1String("chapters")).toArray());
}

// The padded number makes the names sort in playing order, "03" for piece 3 of 12 and "003" for
// piece 3 of 120, and keeps two chapters of the same title apart.
QString pieceName(int number, int count, const QString &title, const QString &extension)
{
    const QString numberText = QStringLiteral("%1").arg(number, count >= 100 ? 3 : 2, 10, QLatin1Char('0'));
    QString clean = videotransfer::CleanTitle(title).trimmed();
    if (clean.isEmpty())
        clean = QCoreApplication::translate("Transfer", "Chapter %1").arg(number);
    // A name fits the file system's 255 bytes (a title in Chinese or
    // Japanese takes three a character), with room for the hidden prefix
    // a piece is written under.
    const QString ending = QLatin1Char('.') + extension;
    // Counted in UTF-8 bytes, not characters. With "03" and ".mp4" the fixed part takes 2 + 3 + 4
    // = 9 bytes, which leaves the title 246 less the length of the prefix.
    const qsizetype room = 255 - QByteArray(PartPrefix).size() - (numberText + QStringLiteral(" - ") + ending).toUtf8().size();
    // Takes two units at once for a surrogate pair, since half of one is no valid character.
    while (!clean.isEmpty() && clean.toUtf8().size() > room)
        clean.chop(clean.size() >= 2 && clean.at(clean.size() - 1).isLowSurrogate() ? 2 : 1);
    // Trimmed once more because the cut may have ended on a blank.
    return numberText + QStringLiteral(" - ") + clean.trimmed() + ending;
}

QString ffmpegProgram()
{
    const QString configured = qEnvironmentVariable("VORNIK_FFMPEG");
    return configured.isEmpty() ? QStringLiteral("ffmpeg") : configured;
}

// Looks beside the configured ffmpeg first, so that both programs come from one installation:
// /opt/ff/bin/ffmpeg leads to /opt/ff/bin/ffprobe. If that is not executable, the plain name is
// left to the search path.
QString ffprobeProgram()
{
    const QString ffmpeg = qEnvironmentVariable("VORNIK_FFMPEG");
    if (ffmpeg.isEmpty())
        return QStringLiteral("ffprobe");
    const QFileInfo beside(QFileInfo(ffmpeg).dir().filePath(QStringLiteral("ffprobe")));
    return beside.isExecutable() ? beside.filePath() : QStringLiteral("ffprobe");
}

} // namespace chapters

ChapterSplit::ChapterSplit(QObject *parent) : QObject(parent)
{
    // With no terminal to read from, the child process can neither wait for a key nor swallow one.
    m_process.setStandardInputFile(QProcess::nullDevice());
    connect(&m_process, &QProcess::finished, this, &ChapterSplit::onFinished);
}

ChapterSplit::~ChapterSplit()
{
    cancel();
}

// A split still running is cancelled first and sends no signal. Fewer than two chapters leave
// nothing to cut, so the file is probed in that case. finished() can be emitted before start()
// returns, for instance when no folder can be made, so it has to be connected beforehand.
void ChapterSplit::start(const QString &file, const QList<chapters::Chapter> &known, const QString &folderName)
{
    cancel();
    m_file = file;
    m_folderName = folderName;
    m_chapters = known;
    m_pieces.clear();
    m_folder.clear();
    m_next = 0;
    m_running = true;
    if (m_chapters.size() >= 2) {
        next();
        return;
    }
    // The file itself may hold them.
    m_probing = true;
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // The "--" ends the options, so a file name that begins with a dash is still taken as a file.
    m_process.start(chapters::ffprobeProgram(),
                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_chapters"), QStringLiteral("-of"),
                     QStringLiteral("json"), QStringLiteral("--"), file});
}

void ChapterSplit::cancel()
{
    if (!m_running)
        return;
    // Cleared before the wait, because waitForFinished() can lead into onFinished(), which would
    // otherwise take the killed process for a failed piece.
    m_running = false;
    m_process.kill();
    // The process should have let go of its file before that is removed; the wait is limited to
    // five seconds.
    m_process.waitForFinished(5000);
    for (const QString &piece : std::as_const(m_pieces))
        QFile::remove(piece);
    // rmdir() takes away an empty folder and no other, so files that someone else put there stay.
    if (!m_folder.isEmpty())
        QDir().rmdir(m_folder);
    m_pieces.clear();
}

void ChapterSplit::onFinished(int exitCode, QProcess::ExitStatus status)
{
    if (!m_running)
        return;
    if (m_probing) {
        m_probing = false;
        // A probe that fails counts as a file without chapters: the split then ends well, with the
        // whole file as its one result.
        if (status == QProcess::NormalExit && exitCode == 0)
            m_chapters = chapters::fromProbe(m_process.readAllStandardOutput());
        if (m_chapters.size() < 2) {
            // As today: one file.
            m_running = false;
            // m_running is already false here, so a receiver may call start() again from its slot.
            Q_EMIT finished(true, {m_file}, QString(), QString());
            return;
        }
        next();
        return;
    }
    // A good exit code is not enough, the piece has to be there too. The last entry of m_pieces is
    // the one just run, since next() appends it before starting ffmpeg.
    if (status != QProcess::NormalExit || exitCode != 0 || !QFileInfo(m_pieces.last()).isFile()) {
        const QString said = QString::fromUtf8(m_process.readAllStandardError()).trimmed().section(QLatin1Char('\n'), -1);
        end(false, QCoreApplication::translate("Transfer", "The video could not be cut into its chapters: %1").arg(said));
        return;
    }
    next();
}

void ChapterSplit::next()
{
    if (m_folder.isEmpty()) {
        // A folder of its own, never one that is there already.
        const QDir beside = QFileInfo(m_file).dir();
        // Tries "Talk", "Talk (2)" and so on up to "Talk (1000)" and then gives up, so a place
        // that cannot be written does not keep it looping. mkdir() also fails when the name has
        // appeared since the check, and the next number is tried.
        for (int n = 1;; ++n) {
            const QString name = n == 1 ? m_folderName : QStringLiteral("%1 (%2)").arg(m_folderName).arg(n);
            if (!QFileInfo::exists(beside.filePath(name)) && beside.mkdir(name)) {
                m_folder = beside.filePath(name);
                break;
            }
            if (n > 999) {
                end(false, QCoreApplication::translate("Transfer", "No folder for the chapters could be made beside %1.")
                               .arg(QDir::toNativeSeparators(m_file)));
                return;
            }
        }
    }
    // Tested on the first call, before a piece is written. The new folder is still empty then, so
    // the cancel() inside end() can take it away again.
    if (m_next == 0 && m_chapters.size() > chapters::MostPieces) {
        end(false, QCoreApplication::translate("Transfer", "This video has %1 chapters; at most %2 are cut into pieces, so it stays one file.")
                       .arg(m_chapters.size())
                       .arg(chapters::MostPieces));
        return;
    }
    if (m_next >= m_chapters.size()) {
        end(true, {});
        return;
    }
    const chapters::Chapter &c = m_chapters[m_next];
    // Raised before the run, so m_next already stands at the following chapter when onFinished()
    // calls back; the numbers in names and tags start at 1.
    const int number = ++m_next;
    const int count = int(m_chapters.size());
    // Written under a hidden name until the whole split is done: a piece
    // that is there under its own name is a whole one.
    const QString named = chapters::pieceName(number, count, c.title, QFileInfo(m_file).suffix());
    const QString piece = QDir(m_folder).filePath(QString::fromLatin1(chapters::PartPrefix) + named);
    m_pieces << piece;
    const QString title = c.title.trimmed().isEmpty() ? QFileInfo(piece).completeBaseName() : c.title;
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // A chapter from 60.5 to 120 becomes -ss 60.500 and -t 59.500, as -t is a length and not an
    // end time. Copied video can begin just at a key frame, so a cut may not fall exactly on the
    // chapter's time. -map 0 takes all streams, where ffmpeg would otherwise pick one of a kind,
    // and -map_chapters -1 keeps the source's chapter list out of the piece.
    m_process.start(chapters::ffmpegProgram(),
                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"), QStringLiteral("-n"),
                     // The file is read as the encoder reads a source: as a
                     // local file, by a demuxer that reads no other file.
                     QStringLiteral("-protocol_whitelist"), QStringLiteral("file"), QStringLiteral("-format_whitelist"),
                     QString::fromLatin1(chapters::SplitDemuxers), QStringLiteral("-ss"), QString::number(c.start, 'f', 3),
                     QStringLiteral("-i"), QStringLiteral("file:") + QDir::fromNativeSeparators(m_file), QStringLiteral("-t"),
                     QString::number(c.end - c.start, 'f', 3), QStringLiteral("-map"), QStringLiteral("0"),
                     QStringLiteral("-map_chapters"), QStringLiteral("-1"), QStringLiteral("-c"), QStringLiteral("copy"),
                     QStringLiteral("-metadata"), QStringLiteral("title=") + title, QStringLiteral("-metadata"),
                     QStringLiteral("album=") + m_folderName, QStringLiteral("-metadata"),
                     QStringLiteral("track=%1/%2").arg(number).arg(count), QStringLiteral("file:") + QDir::fromNativeSeparators(piece)});
}

// On failure cancel() runs before the signal, so the object can be started anew by whoever
// receives it.
void ChapterSplit::end(bool ok, const QString &reason)
{
    if (!ok) {
        cancel();
        Q_EMIT finished(false, {}, QString(), reason);
        return;
    }
    // Every piece written: each takes its own name.
    QStringList pieces;
    for (const QString &written : std::as_const(m_pieces)) {
        const QFileInfo info(written);
        const QString final = info.dir().filePath(info.fileName().mid(qsizetype(qstrlen(chapters::PartPrefix))));
        // QFile::rename() does not overwrite, so a file that already has the final name makes it
        // fail.
        if (!QFile::rename(written, final)) {
            end(false, QCoreApplication::translate("Transfer", "The video could not be cut into its chapters: %1 cannot be renamed.")
                           .arg(QDir::toNativeSeparators(written)));
            return;
        }
        pieces << final;
    }
    m_pieces.clear();
    m_running = false;
    // Removed after the last rename has succeeded, so the source is still there if one fails. With
    // m_running false, a later cancel() returns at once and leaves the pieces alone.
    QFile::remove(m_file);
    Q_EMIT finished(true, pieces, m_folder, QString());
}
