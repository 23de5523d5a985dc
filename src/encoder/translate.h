#pragma once
// Turns an encoder command line in the FFmpeg syntax of 2008 into the
// arguments of today's ffmpeg.

#include <QMap>
#include <QString>
#include <QStringList>

namespace encoder {

struct Request
{
    QString source;
    QString destination;
    bool overwrite = false;
    QString format;           // -f
    QString videoCodec;       // -vcodec, as given
    QString audioCodec;       // -acodec, as given
    bool deinterlace = false;
    bool sameQuality = false;
    // Today's formats, by our own names (empty when the line is of 2008):
    // -c:v copy|none|h264|h265|av1|vp9, -c:a copy|none|aac|opus|mp3|flac,
    // -crf N (constant quality), -maxheight N (never upscaled).
    QString videoEncoding;
    QString audioEncoding;
    QString quality;
    QString maxHeight;
    bool today() const { return !videoEncoding.isEmpty() || !audioEncoding.isEmpty(); }
    // The other options in the order given: option (2008 name) and value.
    QList<QPair<QString, QString>> options;
};

struct Parsed
{
    bool ok = false;
    QString error; // what was wrong, for the usage message
    Request request;
};

// Reads the arguments after the program name.
Parsed parse(const QStringList &arguments);

// The ffmpeg encoder chosen for a 2008 codec name, most preferred first.
QStringList encoderCandidates(const QString &codec, bool video);

// The ffmpeg arguments that write `request` to `output` (a temporary file
// beside the destination), using the encoders in `choice` (2008 codec name
// -> ffmpeg encoder). The source is read through the file protocol alone,
// by one of the demuxers in `formatWhitelist` (comma-separated) when given.
QStringList ffmpegArguments(const Request &request, const QString &output, const QMap<QString, QString> &choice,
                            const QString &formatWhitelist = {});

// The demuxers a source may be read with, from the listing of
// "ffmpeg -demuxers": all of them but those that read other files or
// addresses named inside the source (playlists, concatenation scripts,
// manifests, numbered image sequences). Empty when the listing names none.
QString formatWhitelist(const QString &demuxersListing);

// The output container's name as ffmpeg knows it: -f, else by extension.
QString containerOf(const Request &request);

// The temporary file beside `destination` that ffmpeg writes first: a short
// hidden name of this process with the destination's suffix.
QString temporaryFor(const QString &destination);

QString usage();

// What ffmpeg said about a source when asked for it alone ("ffmpeg -i"):
// the first input's duration (seconds, -1 when unknown) and the codecs of
// its first video (not a cover picture) and first audio stream.
struct SourceFacts
{
    double duration = -1;
    QString videoCodec;
    QString audioCodec;
};
SourceFacts readSourceFacts(const QString &ffmpegLog);

// The duration on one line of ffmpeg's description of its input, -1 when
// the line gives none.
double durationOn(const QString &line);

// A line of ffmpeg's log as the encoder relays it: the level tag taken out
// ("[error] ", after an optional "[muxer @ 0x...] "), and whether it is
// worth relaying at all (errors and untagged lines, not the information).
struct LogLine
{
    QString text;
    QString level; // "info", "error", ...; empty when untagged
    bool relayed = false;
};
LogLine readLogLine(const QString &line);

// ffmpeg's complaint that a container cannot hold a stream it was asked to
// copy, as a sentence for the user; empty when the text holds none.
QString containerRefusal(const QString &ffmpegLog, const QString &container);


} // namespace encoder
