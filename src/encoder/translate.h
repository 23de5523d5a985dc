#pragma once
// Turns an encoder command line in the FFmpeg syntax of 2008 into the
// arguments of today's ffmpeg.

#include <QMap>
#include <QString>
#include <QStringList>

namespace encoder {

// How a file is made to fit a size: the rates of picture and sound, and the
// height the picture is made smaller to where the rate is too low for its
// own (never larger than the source). `fits` false: not even 240 lines fit.
struct SizePlan
{
    bool fits = false;
    int videoKbps = 0;
    int audioKbps = 0;
    int height = 0; // 0: the source's
};
// `seconds` of a source `width` x `height` at `fps` in `targetBytes`.
SizePlan planSize(qint64 targetBytes, double seconds, int width, int height, double fps, bool withSound);
// The least rate (kbit/s) a picture of that size and rate needs: 0.04 bit
// per pixel and frame.
int leastVideoKbps(int width, int height, double fps);

// The loudnorm filter that measures (first pass), and the one that applies
// what the first pass printed (its JSON block) to reach `lufs` with a true
// peak of at most -1.5 dBTP; empty when the measurement cannot be read.
QString loudnessMeasureFilter(const QString &lufs);
QString loudnessApplyFilter(const QString &lufs, const QString &measurementLog);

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
    // For every format: -ss SECONDS / -to SECONDS (a part of the source),
    // -loudness LUFS (even loudness, EBU R128); for today's video formats:
    // -target_size BYTES (the file fits in that many bytes).
    QString start;
    QString end;
    QString loudness;
    qint64 targetBytes = 0;
    // -threads N: at most N threads for the encoders (a sample beside the
    // window takes one core); empty: ffmpeg's own choice.
    QString threads;
    // -copyfit: a stream that already fits the format of today is copied,
    // not encoded (decided in the program from what the source holds, into
    // copyVideo / copyAudio).
    bool copyFit = false;
    // -plan: nothing is written; the source's duration and what -copyfit
    // would do with each stream are printed (for the estimates).
    bool planOnly = false;
    bool copyVideo = false;
    bool copyAudio = false;
    // What the program works out for the passes (not options of the line):
    // the audio filter of the loudness, the rates and height of a size, and
    // the pass of a two-pass encode with its log's name.
    QString audioFilter;
    int videoKbps = 0;
    int audioKbps = 0;
    int heightLimit = 0;
    int pass = 0; // 0: one pass; 1 or 2
    QString passLog;
    // What the source holds besides (read by the program): its cover's
    // stream and codec (-1: none), how many pictures it has that are not
    // covers, and the first one's turn (degrees).
    int coverStream = -1;
    QString coverCodec;
    // Where a container takes a cover only beside its streams: the cover
    // as a file of its own (attached to Matroska, with its MIME type), or
    // the source's tags with the cover among them (Opus, ffmetadata).
    QString coverFile;
    QString coverMime;
    QString tagsFile;
    // The source's chapters are not written (they have no names, which
    // MP4's chapter track cannot do without).
    bool dropChapters = false;
    // The sound is made again with its gaps (damaged frames that did not
    // decode) filled with silence, so that it keeps its length and place.
    bool fillSoundGaps = false;
    int videoStreams = 0;
    int rotation = 0;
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

// The arguments that read the source of `request`, or its part:
// "-ss START -i file:SOURCE -t LENGTH".
QStringList readArguments(const Request &request);
// The seconds a conversion of `request` covers: its part, or the whole of a
// source of `sourceDuration` seconds; 0 or less when that is not known.
double partLength(const Request &request, double sourceDuration);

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
// What a cover of the source (coverStream) changes in the command of
// `request`: it is kept beside the sound (sound formats that hold one, the
// MP4 copy, MP3 of 2008), or kept out of a container that refuses it as a
// video (3GP, 3G2, MOV, RM). And a turn of the picture: encoded turned
// where the container cannot say so (the MKV copy) or a fixed size takes it.
bool coverKept(const Request &request);
bool coverKeptOut(const Request &request);
// Whether the cover goes beside the streams (coverFile or tagsFile) rather
// than as a stream of its own: the MKV copy and Opus.
bool coverBeside(const Request &request);
bool turnChangesCommand(const Request &request, int rotation);
// Whether untitled chapters of the source would make a broken chapter
// track in the container of `request` (MP4, MOV, 3GP: "Referenced QT
// chapter track not found").
bool chaptersBreak(const Request &request);

// The temporary file beside `destination` that ffmpeg writes first: a short
// hidden name of this process with the destination's suffix.
QString temporaryFor(const QString &destination);
// The folder of a fit's two-pass logs, in the temporary folder and named
// after the encoder's process ("vornik-passes-PID-XXXXXX", a pattern for
// QTemporaryDir); the logs of an encoder that was killed are removed by
// removeDeadPassLogs() at the next start of an encoder or of Vornik.
QString passLogPattern(qint64 pid);
void removeDeadPassLogs();

QString usage();

// What ffmpeg said about a source when asked for it alone ("ffmpeg -i"):
// the first input's duration (seconds, -1 when unknown) and the codecs of
// its first video (not a cover picture) and first audio stream.
struct SourceFacts
{
    double duration = -1;
    QString videoCodec;
    QString audioCodec;
    int width = 0;
    int height = 0;
    double fps = 0;
    // Its cover (an attached picture: stream index and codec, -1 where
    // none), its first sound's stream, how many pictures it has that are
    // not covers, and the first one's turn (degrees).
    int coverIndex = -1;
    QString coverCodec;
    int audioIndex = -1;
    int videoStreams = 0;
    int rotation = 0;
    bool untitledChapters = false; // chapters without a name (a WAV's cue points)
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
