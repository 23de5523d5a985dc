#pragma once
// What a finished file holds, as ffprobe reads it, and whether it counts as
// made: every download and conversion is read back before it says "done".

#include <QString>
#include <QStringList>

#include <optional>

namespace outputfacts {

// ffprobe's arguments that read `file`: its streams' kinds and its length,
// one "key=value" a line.
QStringList probeArguments(const QString &file);
// The program that reads the files: ffprobe beside the ffmpeg in use
// (VORNIK_FFMPEG), else the PATH's.
QString probeProgram();

enum class Verdict { Fine, Empty, NoStream, TooShort };
struct Facts
{
    bool stream = false;  // a sound or a picture
    double duration = -1; // seconds, -1 when not told
};
Facts read(const QString &report);
// What ffprobe reads of `file`, waited for (at most `limitMs`); nullopt
// where it could not be started or did not end.
std::optional<Facts> probe(const QString &file, int limitMs = 60000);
// `bytes`: the file's size; `askedSeconds`: the length of a part asked (0
// for a whole file, whose length is not judged).
Verdict judge(const Facts &facts, qint64 bytes, double askedSeconds);
// Whether an output of `made` seconds is as long as a whole source of
// `source` seconds: within a second, or 5 % of a long one.
bool sameLength(double made, double source);

} // namespace outputfacts
