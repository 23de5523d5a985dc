/*
 * Decides for the picture and the sound separately whether the source's stream can go into the
 * output untouched, and words the result for the calling program. The path runs from ffprobe's
 * JSON (readStreams, readStreamFacts) into StreamFacts, through planCopies into a CopyPlan, and
 * from there to streamsLine. Both planners test one condition after another and stop at the first
 * that fails, so the order of the tests decides which reason is reported. Planning leaves the
 * Request as it is; acting on the plan is up to whoever asked for it.
 */
#include "encoder/copyfit.h"

#include "encoder/outputfacts.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUrl>

#include <algorithm>

namespace encoder {

namespace {

// What players of a format take, by the encoding's name in the line. The
// limits are those of the encode itself: 8-bit 4:2:0, the profiles the
// encoders write, at most 4096 x 2304 and 60 frames a second.
struct VideoLimits
{
    const char *codec; // ffmpeg's name of the stream's codec
    QStringList profiles;
    int maxLevel; // -1: not judged
    QStringList pixelFormats;
};

// Null for an encoding outside the table, such as "copy" or "none"; planVideo takes that as
// nothing to decide. The pointer leads into a static table, so it stays valid for the whole run
// and must not be freed.
const VideoLimits *videoLimits(const QString &encoding)
{
    static const QStringList fourTwoZero = {QStringLiteral("yuv420p"), QStringLiteral("yuvj420p")};
    // The level limits are on each codec's own scale: 52 is H.264's 5.2, 153 is H.265's 5.1 (153 /
    // 30).
    static const std::pair<QString, VideoLimits> table[] = {
        {QStringLiteral("h264"),
         {"h264",
          {QStringLiteral("Constrained Baseline"), QStringLiteral("Baseline"), QStringLiteral("Main"), QStringLiteral("High")},
          52,
          fourTwoZero}},
        {QStringLiteral("h265"), {"hevc", {QStringLiteral("Main")}, 153, fourTwoZero}},
        {QStringLiteral("vp9"), {"vp9", {QStringLiteral("Profile 0")}, -1, fourTwoZero}},
        {QStringLiteral("av1"), {"av1", {QStringLiteral("Main")}, -1, fourTwoZero}},
    };
    // Bound by reference on purpose: the address returned must be that of the table's entry, not
    // of a copy that ends with the loop.
    for (const auto &[name, limits] : table)
        if (name == encoding)
            return &limits;
    return nullptr;
}

// Sides are limited as long and short, not as width and height, so 2304x4096 upright passes just
// as 4096x2304 does.
constexpr int MaxLongSide = 4096;
constexpr int MaxShortSide = 2304;
constexpr double MaxFps = 60.0;

// Reads ffprobe's rates: "30000/1001" gives about 29.97, a plain "25" gives 25. An unknown rate,
// "0/0", gives 0 instead of a division by zero, and callers take 0 as not known.
double rateOf(const QString &fraction)
{
    const qsizetype slash = fraction.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return fraction.toDouble();
    const double den = fraction.mid(slash + 1).toDouble();
    return den > 0 ? fraction.left(slash).toDouble() / den : 0;
}

// The last mention of an option wins. An empty result means either that the option is absent or
// that its value is blank.
QString optionValue(const Request &request, const char *option)
{
    QString value;
    for (const auto &[name, v] : request.options)
        if (name == QLatin1String(option))
            value = v.trimmed();
    return value;
}

// A stream the output holds but that must be encoded; `copied` keeps its default of false.
StreamChoice encoded(const char *why, const QString &detail = {})
{
    StreamChoice c;
    c.present = true;
    c.why = QString::fromLatin1(why);
    c.detail = detail;
    return c;
}

// An empty choice (not present) means there is no picture to decide on. Otherwise the result is a
// copy only when every test below lets the stream through.
StreamChoice planVideo(const Request &request, const StreamFacts &facts, const QString &whole)
{
    const VideoLimits *limits = videoLimits(request.videoEncoding);
    if (!limits || facts.videoCodec.isEmpty())
        return {};
    // The temporary bytes live until this statement ends, which is enough because encoded() makes
    // its own string of them.
    if (!whole.isEmpty())
        return encoded(whole.toLatin1().constData());
    // Any such setting forces an encode, even one that the source already meets: "-r 25" on a
    // source of 25 frames a second is still encoded.
    if (!request.quality.isEmpty() || !optionValue(request, "-b").isEmpty() || !optionValue(request, "-r").isEmpty()
        || !optionValue(request, "-s").isEmpty() || !optionValue(request, "-aspect").isEmpty())
        return encoded("setting");
    // Compared with ffmpeg's name, not the request's: "h265" in the line is "hevc" in the facts.
    if (facts.videoCodec != QLatin1String(limits->codec))
        return encoded("codec", facts.videoCodec);
    // The pixel format first: it decides the profile of most encoders.
    if (!limits->pixelFormats.contains(facts.pixelFormat))
        return encoded("pixfmt", facts.pixelFormat);
    if (!limits->profiles.contains(facts.videoProfile))
        return encoded("profile", facts.videoProfile);
    // The limit's size tells the two scales apart. An H.265 level of 156 is above 153 and reported
    // as 156 / 30 = "5.2"; an H.264 level of 60 is above 52 and reported as "6.0". A level not
    // known (-1) passes.
    if (limits->maxLevel > 0 && facts.videoLevel > limits->maxLevel)
        // H.264 counts levels in tenths (51 = 5.1), H.265 in thirtieths.
        return encoded("level", QString::number(facts.videoLevel / (limits->maxLevel > 100 ? 30.0 : 10.0), 'f', 1));
    // A size that ffprobe did not give is 0 and counts as not fitting.
    if (facts.width <= 0 || facts.height <= 0 || std::max(facts.width, facts.height) > MaxLongSide
        || std::min(facts.width, facts.height) > MaxShortSide)
        return encoded("size", QStringLiteral("%1x%2").arg(facts.width).arg(facts.height));
    // The small margin absorbs rounding in the fraction. An unknown rate (0) is encoded, since it
    // cannot be shown to fit.
    if (facts.fps <= 0 || facts.fps > MaxFps + 0.01)
        return encoded("framerate", QString::number(facts.fps, 'g', 4));
    // An empty limit reads as 0, which means none. With "720", a source 1080 high is encoded and
    // "1080" reported.
    const int maxHeight = request.maxHeight.toInt();
    if (maxHeight > 0 && facts.height > maxHeight)
        return encoded("height", QString::number(facts.height));
    StreamChoice c;
    c.present = true;
    c.copied = true;
    return c;
}

// Same scheme as planVideo, with the sound's own tests; "copy" and "none" are not in the list and
// give an empty choice.
StreamChoice planAudio(const Request &request, const StreamFacts &facts, const QString &whole)
{
    static const QStringList encodings = {QStringLiteral("aac"), QStringLiteral("opus"), QStringLiteral("mp3"), QStringLiteral("flac")};
    if (!encodings.contains(request.audioEncoding) || facts.audioCodec.isEmpty())
        return {};
    if (!whole.isEmpty())
        return encoded(whole.toLatin1().constData());
    if (!request.loudness.isEmpty())
        return encoded("loudness");
    if (!optionValue(request, "-ab").isEmpty())
        return encoded("setting");
    // For these four encodings the request's name and ffmpeg's codec name are the same, so they
    // are compared directly.
    const QString &wanted = request.audioEncoding;
    if (facts.audioCodec != wanted)
        return encoded("codec", facts.audioCodec);
    if (wanted == QLatin1String("aac")
        && !QStringList{QStringLiteral("LC"), QStringLiteral("HE-AAC"), QStringLiteral("HE-AACv2")}.contains(facts.audioProfile))
        return encoded("profile", facts.audioProfile);
    // The last branch is Opus, where any known rate will do. A rate of 0, not known, fits none of
    // them.
    const int rate = facts.sampleRate;
    const bool rateFits = wanted == QLatin1String("mp3")    ? (rate == 32000 || rate == 44100 || rate == 48000)
                          : wanted == QLatin1String("aac")  ? (rate >= 8000 && rate <= 48000)
                          : wanted == QLatin1String("flac") ? (rate > 0 && rate <= 192000)
                                                             : rate > 0;
    // Unlike the bitrate, a rate that the line asks for does not rule out a copy if the source
    // already has it: "-ar 48000" keeps a 48000 Hz stream. Text that is no number reads as 0 and
    // leads to an encode.
    const QString askedRate = optionValue(request, "-ar");
    if (!rateFits || (!askedRate.isEmpty() && askedRate.toInt() != rate))
        return encoded("rate", QString::number(rate));
    // MP3 holds two channels at most. A channel count asked for is treated like the rate: it must
    // equal the source's.
    const int most = wanted == QLatin1String("mp3") ? 2 : 8;
    const QString askedChannels = optionValue(request, "-ac");
    if (facts.channels <= 0 || facts.channels > most || (!askedChannels.isEmpty() && askedChannels.toInt() != facts.channels))
        return encoded("channels", QString::number(facts.channels));
    StreamChoice c;
    c.present = true;
    c.copied = true;
    return c;
}

} // namespace

// The entries named here are the ones readStreamFacts looks up, so a new fact needs a change in
// both. The "file:" prefix keeps a path with a colon or a leading dash from being read as a
// protocol or an option.
QStringList streamProbeArguments(const QString &file)
{
    return {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
            QStringLiteral("format=duration:stream=index,codec_type,codec_name,profile,level,pix_fmt,width,height,avg_frame_rate,"
                           "r_frame_rate,sample_rate,channels:stream_disposition=attached_pic:stream_side_data=rotation:chapter=id:chapter_tags=title"),
            QStringLiteral("-of"), QStringLiteral("json"), QStringLiteral("file:") + QDir::fromNativeSeparators(file)};
}

// Text that is not JSON, or an empty object, gives facts with `read` false. A value that is
// missing leaves its field at a default that the planners take as unknown.
StreamFacts readStreamFacts(const QString &json)
{
    StreamFacts facts;
    const QJsonObject root = QJsonDocument::fromJson(json.toUtf8()).object();
    if (root.isEmpty())
        return facts;
    facts.read = true;
    bool ok = false;
    // ffprobe writes the duration as a string, so it is parsed from text; without a number the
    // field stays -1.
    const double duration = root.value(QLatin1String("format")).toObject().value(QLatin1String("duration")).toString().toDouble(&ok);
    if (ok)
        facts.duration = duration;
    for (const QJsonValue &chapter : root.value(QLatin1String("chapters")).toArray())
        if (chapter.toObject().value(QLatin1String("tags")).toObject().value(QLatin1String("title")).toString().trimmed().isEmpty())
            facts.untitledChapters = true;
    for (const QJsonValue &value : root.value(QLatin1String("streams")).toArray()) {
        const QJsonObject s = value.toObject();
        const QString type = s.value(QLatin1String("codec_type")).toString();
        const bool cover = s.value(QLatin1String("disposition")).toObject().value(QLatin1String("attached_pic")).toInt() != 0;
        // Covers come as video streams too. They are set aside before the counting, so that a
        // cover ahead of the film is not taken for its picture; the first cover is the one kept.
        if (type == QLatin1String("video") && cover) {
            if (facts.coverIndex < 0) {
                facts.coverIndex = s.value(QLatin1String("index")).toInt(-1);
                facts.coverCodec = s.value(QLatin1String("codec_name")).toString();
            }
            continue;
        }
        if (type == QLatin1String("video"))
            ++facts.videoStreams;
        // Details come from the first picture alone; further ones are just counted.
        if (type == QLatin1String("video") && facts.videoCodec.isEmpty()) {
            for (const QJsonValue &data : s.value(QLatin1String("side_data_list")).toArray())
                if (data.toObject().contains(QLatin1String("rotation")))
                    facts.rotation = data.toObject().value(QLatin1String("rotation")).toInt();
            facts.videoCodec = s.value(QLatin1String("codec_name")).toString();
            facts.videoProfile = s.value(QLatin1String("profile")).toString();
            facts.videoLevel = s.value(QLatin1String("level")).toInt(-1);
            facts.pixelFormat = s.value(QLatin1String("pix_fmt")).toString();
            facts.width = s.value(QLatin1String("width")).toInt();
            facts.height = s.value(QLatin1String("height")).toInt();
            facts.fps = rateOf(s.value(QLatin1String("avg_frame_rate")).toString());
            // Some sources have no average rate ("0/0", read as 0); the stream's base rate stands
            // in.
            if (facts.fps <= 0)
                facts.fps = rateOf(s.value(QLatin1String("r_frame_rate")).toString());
        } else if (type == QLatin1String("audio") && facts.audioCodec.isEmpty()) {
            facts.audioIndex = s.value(QLatin1String("index")).toInt(-1);
            facts.audioCodec = s.value(QLatin1String("codec_name")).toString();
            facts.audioProfile = s.value(QLatin1String("profile")).toString();
            // The sample rate is a string in ffprobe's JSON, while the channels are a number,
            // hence the two ways of reading.
            facts.sampleRate = s.value(QLatin1String("sample_rate")).toString().toInt();
            facts.channels = s.value(QLatin1String("channels")).toInt();
        }
    }
    return facts;
}

CopyPlan planCopies(const Request &request, const StreamFacts &facts)
{
    // What asks the whole file to be encoded: a part, a size to fit, a
    // source that could not be read.
    QString whole;
    if (!facts.read)
        whole = QStringLiteral("unread");
    else if (!request.start.isEmpty() || !request.end.isEmpty())
        whole = QStringLiteral("part");
    else if (request.targetBytes > 0)
        whole = QStringLiteral("fit");
    // Both streams get the same whole-file reason, while their other tests are independent: a
    // copied picture can go with encoded sound.
    CopyPlan plan;
    plan.video = planVideo(request, facts, whole);
    plan.audio = planAudio(request, facts, whole);
    return plan;
}

// Codecs, sizes and rates are left at their defaults, so planCopies finds neither stream present
// in facts made here.
StreamFacts heldIn(const SourceFacts &told)
{
    StreamFacts held;
    held.read = told.duration >= 0 || !told.videoCodec.isEmpty() || !told.audioCodec.isEmpty();
    held.duration = told.duration;
    held.coverIndex = told.coverIndex;
    held.coverCodec = told.coverCodec;
    held.audioIndex = told.audioIndex;
    held.videoStreams = told.videoStreams;
    held.rotation = told.rotation;
    held.untitledChapters = told.untitledChapters;
    return held;
}

// What ffprobe reads of a source's first picture and sound, for the copy of
// the streams that fit.
StreamFacts readStreams(const QString &source)
{
    QProcess probe;
    // Gives ffprobe an input that ends at once instead of an open pipe.
    probe.setStandardInputFile(QProcess::nullDevice());
    probe.start(outputfacts::probeProgram(), streamProbeArguments(source));
    // Failing to start, taking over a minute, crashing and an error code all end the same way:
    // facts with `read` false.
    if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return {};
    return readStreamFacts(QString::fromUtf8(probe.readAllStandardOutput()));
}

// The bytes of one stream's packets (`stream`: ffprobe's specifier).
qint64 streamBytes(const QString &source, const QString &stream)
{
    // Adds up the sizes as they arrive, since a long film has a great many packets. If ffprobe
    // cannot be started the loop is skipped and the sum is 0.
    QProcess probe;
    probe.setStandardInputFile(QProcess::nullDevice());
    probe.start(outputfacts::probeProgram(),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), stream, QStringLiteral("-show_entries"),
                 QStringLiteral("packet=size"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                 QStringLiteral("file:") + QDir::fromNativeSeparators(source)});
    qint64 total = 0;
    QByteArray pending;
    // The second condition matters at the end: output can still be waiting after the process has
    // gone.
    while (probe.state() != QProcess::NotRunning || probe.bytesAvailable() > 0) {
        probe.waitForReadyRead(1000);
        pending += probe.readAllStandardOutput();
        // A read can stop in the middle of a number, so only whole lines are added. From
        // "1200\n34" it adds 1200 and keeps "34"; when "56\n" follows, the next line is 3456.
        const qsizetype end = pending.lastIndexOf('\n');
        if (end < 0)
            continue;
        for (const QByteArray &line : pending.left(end).split('\n'))
            total += line.trimmed().toLongLong();
        pending.remove(0, end + 1);
    }
    // The last number may have come without a line break.
    return total + pending.trimmed().toLongLong();
}

// Without any stream the line is empty, not a bare "streams ". A reason without a detail still
// ends in its comma, as in "video=encoded,part,".
QString streamsLine(const CopyPlan &plan)
{
    QStringList parts;
    const auto add = [&parts](const char *name, const StreamChoice &c) {
        if (!c.present)
            return;
        // The detail is cut to 40 characters before it is encoded, so no escape is cut in half:
        // "High 4:2:2" becomes "High%204%3A2%3A2".
        QString text = QString::fromLatin1(name) + (c.copied ? QStringLiteral("=copied") : QStringLiteral("=encoded"));
        if (!c.copied && !c.why.isEmpty()) {
            // What the source has, percent-encoded: one word of the line.
            text += QLatin1Char(',') + c.why + QLatin1Char(',') + QString::fromLatin1(QUrl::toPercentEncoding(c.detail.left(40)));
        }
        parts << text;
    };
    add("video", plan.video);
    add("audio", plan.audio);
    return parts.isEmpty() ? QString() : QStringLiteral("streams ") + parts.join(QLatin1Char(' '));
}

} // namespace encoder
