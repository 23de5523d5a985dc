#pragma once
// One file per chapter: a downloaded video whose chapters are known (told
// by yt-dlp, or held in the file itself) is cut into numbered pieces
// "01 - Chapter title.ext" in a folder named after the video, each tagged
// with its title and track number. The cuts copy the streams (no new
// encoding), so a piece starts at the keyframe at or before its chapter.
// A video of fewer than two chapters stays one file.

#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace chapters {

// At most this many pieces: a video of more chapters stays one file.
constexpr int MostPieces = 500;
// The hidden name a piece is written under until the split is done.
constexpr const char *PartPrefix = ".vornik-piece-";
// The demuxers the split reads a download with: those of the videos and
// sounds yt-dlp writes, none that reads other files (playlists, concat).
constexpr const char *SplitDemuxers = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,flv,mpegts,ogg,mp3,aac,flac,wav";

struct Chapter
{
    double start = 0; // seconds
    double end = 0;
    QString title;
    bool operator==(const Chapter &) const = default;
};

// yt-dlp's chapters ([{"start_time": 0, "end_time": 2, "title": "..."}], or
// null), and ffprobe's ({"chapters": [{"start_time": "0.000", ...,
// "tags": {"title": "..."}}]}). Chapters without length are left out;
// those without title are called after their number.
QList<Chapter> fromYtDlp(const QByteArray &json);
QList<Chapter> fromProbe(const QByteArray &json);
// "01 - Title.ext" (three digits from 100 pieces on), the title cleaned as
// a downloaded title is.
QString pieceName(int number, int count, const QString &title, const QString &extension);
// ffmpeg and ffprobe: VORNIK_FFMPEG (ffprobe beside it), else the PATH's.
QString ffmpegProgram();
QString ffprobeProgram();

} // namespace chapters

class ChapterSplit : public QObject
{
    Q_OBJECT
public:
    explicit ChapterSplit(QObject *parent = nullptr);
    ~ChapterSplit() override;

    // Cuts `file` by `known` (read from the file where that is empty) into a
    // new folder beside it named `folderName` (a free one: "Title (2)"),
    // with the title `album` in each piece; finished() follows. The whole
    // file goes once every piece is written.
    void start(const QString &file, const QList<chapters::Chapter> &known, const QString &folderName);
    // Ends at once; the pieces written so far and the folder go, the whole
    // file stays.
    void cancel();

Q_SIGNALS:
    // `files`: the pieces in order, or the file itself where it has fewer
    // than two chapters; `folder` holds the pieces (empty for one file).
    void finished(bool ok, const QStringList &files, const QString &folder, const QString &reason);

private:
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void next();
    void end(bool ok, const QString &reason);

    QProcess m_process;
    bool m_running = false;
    bool m_probing = false;
    QString m_file;
    QString m_folder;
    QString m_folderName;
    QList<chapters::Chapter> m_chapters;
    QStringList m_pieces;
    int m_next = 0;
};
