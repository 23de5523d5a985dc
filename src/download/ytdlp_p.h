#pragma once
// What the files of the yt-dlp back end share: the tags of the lines
// Vornik asks yt-dlp to print, and small readers of what it prints.

#include "shell/listops.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

namespace ytdlpdetail {

inline const QByteArray ProgressTag = "VORNIK-PROGRESS ";
inline const QByteArray InfoTag = "VORNIK-INFO ";
inline const QByteArray FileTag = "VORNIK-FILE ";
inline const QByteArray IdTag = "VORNIK-ID ";
inline const QByteArray GotTag = "VORNIK-GOT ";
inline const QByteArray ChaptersTag = "VORNIK-CHAPTERS ";
inline const QByteArray ListTag = "VORNIK-LIST ";
// Which video of a batch the lines that follow are about (its place in the
// batch, from 1).
inline const QByteArray RowTag = "VORNIK-ROW ";
// The longest line of yt-dlp's that is read; the rest of a longer one is
// dropped.
inline constexpr qsizetype MaxLineBytes = 64 * 1024;

// Splits what yt-dlp wrote into lines: `pending` holds an unfinished one
// (at most MaxLineBytes of it; the rest of a longer one is dropped), each
// byte is looked at once, and `take` gets each whole line, trimmed, and
// says whether to go on.
template <typename Take>
void takeLines(QByteArray &pending, const QByteArray &data, Take &&take)
{
    qsizetype from = 0;
    while (from < data.size()) {
        const qsizetype end = data.indexOf('\n', from);
        const qsizetype stop = end < 0 ? data.size() : end;
        const qsizetype room = MaxLineBytes - pending.size();
        if (room > 0)
            pending.append(data.constData() + from, qMin(room, stop - from));
        if (end < 0)
            return;
        const QString line = QString::fromUtf8(pending).trimmed();
        pending.clear();
        from = end + 1;
        if (!take(line))
            return;
    }
}

// An extension as yt-dlp names it, used only where it is one of a media
// file: a page never chooses another type of file (".desktop", ".sh").
inline bool plainExtension(const QString &extension)
{
    return listops::IsMediaExtension(extension);
}

// Writes `bytes` as a new file of the user's alone (mode 0600 before a
// byte is written) in the private files folder: its path, or empty with
// the reason in `why`.
QString writePrivateFile(const QString &suffix, const QByteArray &bytes, QString *why);

// A JSON string of a --print line; empty where it is none.
inline QString jsonString(const QString &text)
{
    return QJsonDocument::fromJson("[" + text.toUtf8() + "]").array().at(0).toString();
}

// A byte count of the progress template; "NA" (not known) is not one.
inline qint64 number(const QString &text, bool *ok)
{
    const double value = text.toDouble(ok);
    *ok = *ok && value >= 0;
    return *ok ? static_cast<qint64>(value) : 0;
}

// The system's environment with every proxy variable naming `proxy` (and
// no exceptions to it): how a child is given a proxy that may hold a
// password, never on its command line.
QProcessEnvironment environmentWithProxy(const QString &proxy);

// Names `proxy` to the yt-dlp that `process` will run: the arguments that
// read it from a private file (its path in `file`, to be removed after the
// run), else none and the proxy in the process's environment.
QStringList proxyArguments(QProcess &process, const QString &proxy, QString *file);

// Removes every file under the short name `base` ("BASE.mp4.part",
// "BASE.en.srt"): what a download left unfinished.
void removeFilesUnder(const QString &base);
// Whether what lies there is a partial file yt-dlp can go on with: its
// NAME.EXT.part of a video fetched in one piece (no NAME.EXT.ytdl, no
// NAME.EXT.part-FragN of a stream of fragments).
bool resumableUnder(const QString &base);
// That NAME.EXT.part file, where it is one yt-dlp can go on with and a
// file of its own (not a link); empty where there is none.
QString partialUnder(const QString &base);

} // namespace ytdlpdetail
