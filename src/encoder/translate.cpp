#include "encoder/translate.h"

#include "platform/files.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace encoder {

namespace {

const QStringList ValueOptions = {
    QStringLiteral("-i"), QStringLiteral("-b"), QStringLiteral("-r"), QStringLiteral("-s"),
    QStringLiteral("-vcodec"), QStringLiteral("-vtag"), QStringLiteral("-aspect"), QStringLiteral("-bt"),
    QStringLiteral("-f"), QStringLiteral("-target"), QStringLiteral("-bufsize"), QStringLiteral("-g"),
    QStringLiteral("-qscale"), QStringLiteral("-maxrate"), QStringLiteral("-acodec"), QStringLiteral("-atag"),
    QStringLiteral("-ab"), QStringLiteral("-ar"), QStringLiteral("-ac"), QStringLiteral("-c:v"),
    QStringLiteral("-c:a"), QStringLiteral("-crf"), QStringLiteral("-maxheight"),
    QStringLiteral("-ss"), QStringLiteral("-to"), QStringLiteral("-loudness"), QStringLiteral("-target_size"),
    QStringLiteral("-threads"),
};

// The values today's options take; anything else is refused, so that no
// word of a line ever reaches ffmpeg as something else.
QString checkTodaysOption(const QString &option, const QString &value)
{
    static const QStringList video = {QStringLiteral("copy"), QStringLiteral("none"), QStringLiteral("h264"),
                                      QStringLiteral("h265"), QStringLiteral("av1"), QStringLiteral("vp9")};
    static const QStringList audio = {QStringLiteral("copy"), QStringLiteral("none"), QStringLiteral("aac"),
                                      QStringLiteral("opus"), QStringLiteral("mp3"), QStringLiteral("flac")};
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,5}$"));
    bool fine = true;
    if (option == QLatin1String("-c:v"))
        fine = video.contains(value);
    else if (option == QLatin1String("-c:a"))
        fine = audio.contains(value);
    else if (option == QLatin1String("-crf"))
        fine = number.match(value).hasMatch() && value.toInt() <= 63;
    else if (option == QLatin1String("-maxheight"))
        fine = number.match(value).hasMatch() && value.toInt() >= 16 && value.toInt() <= 8640;
    else if (option == QLatin1String("-ss") || option == QLatin1String("-to")) {
        static const QRegularExpression seconds(QStringLiteral("^[0-9]{1,6}(\\.[0-9]{1,3})?$"));
        fine = seconds.match(value).hasMatch();
    } else if (option == QLatin1String("-loudness")) {
        static const QRegularExpression lufs(QStringLiteral("^-[0-9]{1,2}(\\.[0-9])?$"));
        fine = lufs.match(value).hasMatch() && value.toDouble() >= -70 && value.toDouble() <= -5;
    } else if (option == QLatin1String("-threads")) {
        fine = number.match(value).hasMatch() && value.toInt() >= 1 && value.toInt() <= 64;
    } else if (option == QLatin1String("-target_size")) {
        static const QRegularExpression bytes(QStringLiteral("^[0-9]{4,13}$"));
        fine = bytes.match(value).hasMatch();
    }
    return fine ? QString() : QStringLiteral("option %1 does not take %2").arg(option, value);
}

// A path as ffmpeg must read it: through the file protocol, so that a name
// starting with "-" or holding ":" is never an option or another protocol.
QString filePath(const QString &path)
{
    return QStringLiteral("file:") + QDir::fromNativeSeparators(path);
}

// Bitrates of 2008 were given in kbit/s; today's ffmpeg reads bit/s.
QString kilobits(const QString &value)
{
    static const QRegularExpression plain(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    return plain.match(value).hasMatch() ? value + QLatin1Char('k') : value;
}

// The NTSC rates written in decimals name the exact fractions, which the
// MPEG encoders insist on.
QString frameRate(const QString &value)
{
    if (value == QLatin1String("29.97"))
        return QStringLiteral("30000/1001");
    if (value == QLatin1String("23.976") || value == QLatin1String("23.98"))
        return QStringLiteral("24000/1001");
    if (value == QLatin1String("59.94"))
        return QStringLiteral("60000/1001");
    return value;
}

bool isAudioOnly(const QString &container)
{
    static const QStringList audio = {QStringLiteral("mp3"), QStringLiteral("wav"), QStringLiteral("mp2"),
                                      QStringLiteral("ac3"), QStringLiteral("adts"), QStringLiteral("ipod"),
                                      QStringLiteral("ogg"), QStringLiteral("asf_audio"), QStringLiteral("amr"),
                                      QStringLiteral("aiff"), QStringLiteral("flac")};
    return audio.contains(container);
}

} // namespace

Parsed parse(const QStringList &arguments)
{
    Parsed parsed;
    Request &r = parsed.request;
    QStringList positional;
    // The destination is always the last argument, whatever it looks like:
    // a name starting with "-" is a file, not an option.
    const qsizetype optionCount = arguments.size() - 1;
    if (optionCount >= 0)
        positional << arguments.last();
    for (int i = 0; i < optionCount; ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("-y")) {
            r.overwrite = true;
        } else if (a == QLatin1String("-deinterlace")) {
            r.deinterlace = true;
        } else if (a == QLatin1String("-sameq")) {
            r.sameQuality = true;
        } else if (ValueOptions.contains(a)) {
            if (i + 1 >= optionCount) {
                parsed.error = QStringLiteral("option %1 needs a value").arg(a);
                return parsed;
            }
            const QString value = arguments[++i];
            if (const QString wrong = checkTodaysOption(a, value); !wrong.isEmpty()) {
                parsed.error = wrong;
                return parsed;
            }
            if (a == QLatin1String("-c:v"))
                r.videoEncoding = value;
            else if (a == QLatin1String("-c:a"))
                r.audioEncoding = value;
            else if (a == QLatin1String("-crf"))
                r.quality = value;
            else if (a == QLatin1String("-maxheight"))
                r.maxHeight = value;
            else if (a == QLatin1String("-ss"))
                r.start = value;
            else if (a == QLatin1String("-to"))
                r.end = value;
            else if (a == QLatin1String("-loudness"))
                r.loudness = value;
            else if (a == QLatin1String("-target_size"))
                r.targetBytes = value.toLongLong();
            else if (a == QLatin1String("-threads"))
                r.threads = value;
            else if (a == QLatin1String("-i"))
                r.source = value;
            else if (a == QLatin1String("-f"))
                r.format = value;
            else if (a == QLatin1String("-vcodec"))
                r.videoCodec = value;
            else if (a == QLatin1String("-acodec"))
                r.audioCodec = value;
            else
                r.options.append({a, value});
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            parsed.error = QStringLiteral("unknown option %1").arg(a);
            return parsed;
        } else {
            positional.insert(positional.size() - 1, a);
        }
    }
    if (r.source.isEmpty()) {
        parsed.error = QStringLiteral("no input file (-i)");
        return parsed;
    }
    if (positional.size() != 1) {
        parsed.error = positional.isEmpty() ? QStringLiteral("no output file")
                                            : QStringLiteral("unexpected words: %1").arg(positional.join(QLatin1Char(' ')));
        return parsed;
    }
    r.destination = positional.constFirst();
    if (!r.start.isEmpty() && !r.end.isEmpty() && r.end.toDouble() <= r.start.toDouble()) {
        parsed.error = QStringLiteral("-to %1 is not after -ss %2").arg(r.end, r.start);
        return parsed;
    }
    parsed.ok = true;
    return parsed;
}

QStringList encoderCandidates(const QString &codec, bool video)
{
    const QString c = codec.toLower();
    if (video) {
        if (c == QLatin1String("xvid"))
            return {QStringLiteral("libxvid"), QStringLiteral("mpeg4")};
        if (c == QLatin1String("h264") || c == QLatin1String("x264"))
            return {QStringLiteral("libx264"), QStringLiteral("mpeg4")};
        if (c == QLatin1String("divx"))
            return {QStringLiteral("mpeg4")};
        return {c};
    }
    if (c == QLatin1String("mp3"))
        return {QStringLiteral("libmp3lame"), QStringLiteral("libshine"), QStringLiteral("mp2")};
    if (c == QLatin1String("amr_nb") || c == QLatin1String("libamr_nb"))
        return {QStringLiteral("libopencore_amrnb"), QStringLiteral("aac")};
    if (c == QLatin1String("aac") || c == QLatin1String("libfaac"))
        return {QStringLiteral("aac")};
    return {c};
}

QString containerOf(const Request &request)
{
    if (!request.format.isEmpty())
        return request.format.toLower();
    const QString ext = QFileInfo(request.destination).suffix().toLower();
    static const QMap<QString, QString> byExtension = {
        {QStringLiteral("mpg"), QStringLiteral("mpeg")}, {QStringLiteral("mpeg"), QStringLiteral("mpeg")},
        {QStringLiteral("vob"), QStringLiteral("vob")},  {QStringLiteral("avi"), QStringLiteral("avi")},
        {QStringLiteral("mp3"), QStringLiteral("mp3")},  {QStringLiteral("wav"), QStringLiteral("wav")},
        {QStringLiteral("rm"), QStringLiteral("rm")},    {QStringLiteral("wmv"), QStringLiteral("asf")},
        {QStringLiteral("asf"), QStringLiteral("asf")},  {QStringLiteral("wma"), QStringLiteral("asf_audio")},
        {QStringLiteral("mov"), QStringLiteral("mov")},  {QStringLiteral("3gp"), QStringLiteral("3gp")},
        {QStringLiteral("3g2"), QStringLiteral("3g2")},  {QStringLiteral("mp4"), QStringLiteral("mp4")},
        {QStringLiteral("flv"), QStringLiteral("flv")},  {QStringLiteral("mp2"), QStringLiteral("mp2")},
        {QStringLiteral("ac3"), QStringLiteral("ac3")},  {QStringLiteral("aac"), QStringLiteral("adts")},
        {QStringLiteral("ogg"), QStringLiteral("ogg")},  {QStringLiteral("m4a"), QStringLiteral("ipod")},
        {QStringLiteral("mkv"), QStringLiteral("matroska")}, {QStringLiteral("webm"), QStringLiteral("webm")},
        {QStringLiteral("opus"), QStringLiteral("opus")}, {QStringLiteral("flac"), QStringLiteral("flac")},
    };
    return byExtension.value(ext);
}

QString formatWhitelist(const QString &demuxersListing)
{
    // These follow names written inside the source to other files.
    static const QStringList refused = {QStringLiteral("concat"), QStringLiteral("hls"), QStringLiteral("applehttp"),
                                        QStringLiteral("dash"), QStringLiteral("imf"), QStringLiteral("webm_dash_manifest"),
                                        QStringLiteral("image2"), QStringLiteral("image2pipe")};
    static const QRegularExpression line(QStringLiteral("^ D[ E.]? +(\\S+) "));
    QStringList names;
    bool inList = false; // the formats follow the line " --"
    for (const QString &text : demuxersListing.split(QLatin1Char('\n'))) {
        if (!inList) {
            inList = text.trimmed() == QLatin1String("--");
            continue;
        }
        const QRegularExpressionMatch m = line.match(text);
        if (!m.hasMatch())
            continue;
        const QStringList aliases = m.captured(1).split(QLatin1Char(','));
        if (std::any_of(aliases.cbegin(), aliases.cend(), [](const QString &a) { return refused.contains(a); }))
            continue;
        names << aliases;
    }
    return names.join(QLatin1Char(','));
}

namespace {

// The arguments of a format of today after the input.
QStringList todaysArguments(const Request &request, const QString &container)
{
    QStringList args;
    const QString &video = request.videoEncoding;
    const QString &audio = request.audioEncoding;
    const bool copyAll = video == QLatin1String("copy") && audio == QLatin1String("copy");
    const bool noVideo = video.isEmpty() || video == QLatin1String("none") || isAudioOnly(container)
        || container == QLatin1String("opus") || container == QLatin1String("ipod");
    const bool noAudio = audio.isEmpty() || audio == QLatin1String("none");
    // The picture (not a cover image) and the sound; copies of whole files
    // keep every picture, sound and subtitle stream.
    if (!noVideo)
        args << QStringLiteral("-map") << (copyAll ? QStringLiteral("0:V?") : QStringLiteral("0:V:0?"));
    if (!noAudio)
        args << QStringLiteral("-map") << (copyAll ? QStringLiteral("0:a?") : QStringLiteral("0:a:0?"));
    if (copyAll && container == QLatin1String("matroska"))
        args << QStringLiteral("-map") << QStringLiteral("0:s?");

    QString bitrate;
    for (const auto &[option, value] : request.options)
        if (option == QLatin1String("-b"))
            bitrate = kilobits(value);
    if (noVideo) {
        args << QStringLiteral("-vn");
    } else if (video == QLatin1String("copy")) {
        args << QStringLiteral("-c:v") << QStringLiteral("copy");
    } else {
        struct Encoder
        {
            const char *name;
            const char *quality; // the usual constant quality
            QStringList extra;
        };
        static const QMap<QString, Encoder> encoders = {
            {QStringLiteral("h264"), {"libx264", "21", {QStringLiteral("-preset"), QStringLiteral("medium")}}},
            {QStringLiteral("h265"),
             {"libx265", "26",
              {QStringLiteral("-preset"), QStringLiteral("medium"), QStringLiteral("-tag:v"), QStringLiteral("hvc1"),
               QStringLiteral("-x265-params"), QStringLiteral("log-level=error")}}},
            {QStringLiteral("av1"), {"libsvtav1", "35", {QStringLiteral("-preset"), QStringLiteral("8")}}},
            {QStringLiteral("vp9"),
             {"libvpx-vp9", "32",
              {QStringLiteral("-row-mt"), QStringLiteral("1"), QStringLiteral("-deadline"), QStringLiteral("good"),
               QStringLiteral("-cpu-used"), QStringLiteral("4")}}},
        };
        const Encoder &e = encoders[video];
        QStringList extra = e.extra;
        // Two passes: the encoders' own; x265 takes them among its parameters.
        if (request.pass > 0 && video == QLatin1String("h265")) {
            const qsizetype at = extra.indexOf(QStringLiteral("-x265-params"));
            extra[at + 1] += QStringLiteral(":pass=%1:stats=%2").arg(request.pass).arg(request.passLog + QStringLiteral(".x265"));
        }
        args << QStringLiteral("-c:v") << QString::fromLatin1(e.name) << extra;
        if (request.pass > 0 && video != QLatin1String("h265"))
            args << QStringLiteral("-pass") << QString::number(request.pass) << QStringLiteral("-passlogfile") << request.passLog;
        if (request.videoKbps > 0)
            args << QStringLiteral("-b:v") << QStringLiteral("%1k").arg(request.videoKbps);
        else if (!bitrate.isEmpty())
            args << QStringLiteral("-b:v") << bitrate;
        else {
            args << QStringLiteral("-crf") << (request.quality.isEmpty() ? QString::fromLatin1(e.quality) : request.quality);
            if (video == QLatin1String("vp9"))
                args << QStringLiteral("-b:v") << QStringLiteral("0");
        }
        // Even sizes, which the 4:2:0 encoders need; a height limit keeps
        // the aspect and never enlarges.
        int limit = request.maxHeight.toInt();
        if (request.heightLimit > 0 && (limit <= 0 || request.heightLimit < limit))
            limit = request.heightLimit;
        const QString height = limit <= 0 ? QStringLiteral("trunc(ih/2)*2")
                                          : QStringLiteral("trunc(min(ih\\,%1)/2)*2").arg(limit);
        const QString width = limit <= 0 ? QStringLiteral("trunc(iw/2)*2") : QStringLiteral("-2");
        args << QStringLiteral("-vf") << QStringLiteral("scale=%1:%2").arg(width, height);
        args << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
    }
    if (noAudio || request.pass == 1) {
        args << QStringLiteral("-an");
    } else if (audio == QLatin1String("copy")) {
        args << QStringLiteral("-c:a") << QStringLiteral("copy");
    } else {
        static const QMap<QString, QString> names = {{QStringLiteral("aac"), QStringLiteral("aac")},
                                                     {QStringLiteral("opus"), QStringLiteral("libopus")},
                                                     {QStringLiteral("mp3"), QStringLiteral("libmp3lame")},
                                                     {QStringLiteral("flac"), QStringLiteral("flac")}};
        args << QStringLiteral("-c:a") << names.value(audio);
        QString audioBitrate;
        for (const auto &[option, value] : request.options)
            if (option == QLatin1String("-ab"))
                audioBitrate = kilobits(value);
        if (audio == QLatin1String("flac")) {
            // lossless: no rate
        } else if (request.audioKbps > 0)
            args << QStringLiteral("-b:a") << QStringLiteral("%1k").arg(request.audioKbps);
        else if (!audioBitrate.isEmpty())
            args << QStringLiteral("-b:a") << audioBitrate;
        else if (audio == QLatin1String("mp3"))
            args << QStringLiteral("-q:a") << QStringLiteral("0"); // V0
        else
            args << QStringLiteral("-b:a") << (audio == QLatin1String("aac") ? QStringLiteral("160k") : QStringLiteral("128k"));
        if (audio == QLatin1String("mp3")) {
            // MP3 holds one channel or two: one where one is asked for,
            // else two (more are mixed down).
            bool one = false;
            for (const auto &[option, value] : request.options)
                if (option == QLatin1String("-ac"))
                    one = value.trimmed() == QLatin1String("1");
            args << QStringLiteral("-ac") << (one ? QStringLiteral("1") : QStringLiteral("2"));
        }
        if (!request.audioFilter.isEmpty())
            args << QStringLiteral("-af") << request.audioFilter << QStringLiteral("-ar") << QStringLiteral("48000");
    }
    for (const auto &[option, value] : request.options) {
        if (option == QLatin1String("-r") && !noVideo && video != QLatin1String("copy"))
            args << QStringLiteral("-r") << frameRate(value);
        else if (option == QLatin1String("-ac") && !noAudio && audio != QLatin1String("copy") && audio != QLatin1String("mp3"))
            args << QStringLiteral("-ac") << value;
    }
    if (container == QLatin1String("mp4") || container == QLatin1String("mov") || container == QLatin1String("ipod"))
        args << QStringLiteral("-movflags") << QStringLiteral("+faststart");
    if (!container.isEmpty())
        args << QStringLiteral("-f") << container;
    return args;
}

} // namespace

QStringList readArguments(const Request &request)
{
    // A part: the source is read from its start (exact to the frame where
    // the picture is encoded, from the keyframe before it where it is
    // copied) for the part's length.
    QStringList args;
    if (!request.start.isEmpty())
        args << QStringLiteral("-ss") << request.start;
    args << QStringLiteral("-i") << filePath(request.source);
    if (!request.end.isEmpty())
        args << QStringLiteral("-t") << QString::number(request.end.toDouble() - request.start.toDouble(), 'f', 3);
    return args;
}

double partLength(const Request &request, double sourceDuration)
{
    double to = sourceDuration;
    if (!request.end.isEmpty())
        to = sourceDuration > 0 ? std::min(sourceDuration, request.end.toDouble()) : request.end.toDouble();
    return to - request.start.toDouble();
}

QStringList ffmpegArguments(const Request &request, const QString &output, const QMap<QString, QString> &choice,
                            const QString &formatWhitelist)
{
    const QString container = containerOf(request);
    // Errors, and the description of the input (for its duration), each
    // line tagged with its level; the progress goes to standard output.
    QStringList args = {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-nostats"),
                        QStringLiteral("-loglevel"), QStringLiteral("level+info"), QStringLiteral("-progress"),
                        QStringLiteral("pipe:1"), QStringLiteral("-y")};
    // The source is one local file: nothing it names is read besides it.
    args << QStringLiteral("-protocol_whitelist") << QStringLiteral("file");
    if (!formatWhitelist.isEmpty())
        args << QStringLiteral("-format_whitelist") << formatWhitelist;
    args << readArguments(request);
    // The first pass of two writes nothing but its log.
    QStringList written = request.pass == 1 ? QStringList{QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")}
                                            : QStringList{filePath(output)};
    if (!request.threads.isEmpty())
        written = QStringList{QStringLiteral("-threads"), request.threads} + written;
    if (request.today()) {
        args << todaysArguments(request, container) << written;
        return args;
    }

    QString videoEncoder = request.videoCodec.isEmpty() ? QString() : choice.value(request.videoCodec, request.videoCodec);
    QString audioEncoder = request.audioCodec.isEmpty() ? QString() : choice.value(request.audioCodec, request.audioCodec);

    // Containers that refuse a codec get the nearest one they take, so that
    // the file is still written.
    if (container == QLatin1String("mpeg") || container == QLatin1String("vob")) {
        static const QStringList psAudio = {QStringLiteral("mp2"), QStringLiteral("libmp3lame"), QStringLiteral("libshine"),
                                            QStringLiteral("ac3"), QStringLiteral("pcm_s16be"), QStringLiteral("mp2fixed"),
                                            QStringLiteral("libtwolame")};
        if (!audioEncoder.isEmpty() && !psAudio.contains(audioEncoder))
            audioEncoder = QStringLiteral("mp2");
    } else if (container == QLatin1String("rm")) {
        if (!audioEncoder.isEmpty() && audioEncoder != QLatin1String("ac3"))
            audioEncoder = QStringLiteral("ac3");
        if (!videoEncoder.isEmpty() && videoEncoder != QLatin1String("rv10") && videoEncoder != QLatin1String("rv20"))
            videoEncoder = QStringLiteral("rv20");
    }

    const bool audioOnly = isAudioOnly(container);
    if (audioOnly) {
        args << QStringLiteral("-vn");
    } else {
        if (!videoEncoder.isEmpty())
            args << QStringLiteral("-c:v") << videoEncoder;
        if (videoEncoder == QLatin1String("mpeg4") && request.videoCodec.compare(QLatin1String("xvid"), Qt::CaseInsensitive) == 0)
            args << QStringLiteral("-tag:v") << QStringLiteral("XVID");
    }
    if (!audioEncoder.isEmpty())
        args << QStringLiteral("-c:a") << audioEncoder;
    if (!request.format.isEmpty())
        args << QStringLiteral("-f") << request.format;

    const bool x264 = videoEncoder == QLatin1String("libx264")
        || (videoEncoder.isEmpty() && (container == QLatin1String("mov") || container == QLatin1String("mp4")));
    for (const auto &[option, value] : request.options) {
        const bool videoOption = option != QLatin1String("-ab") && option != QLatin1String("-ar")
            && option != QLatin1String("-ac") && option != QLatin1String("-atag") && option != QLatin1String("-target");
        if (audioOnly && videoOption)
            continue;
        if (option == QLatin1String("-b"))
            args << QStringLiteral("-b:v") << kilobits(value);
        else if (option == QLatin1String("-ab"))
            args << QStringLiteral("-b:a") << kilobits(value);
        else if (option == QLatin1String("-bt") || option == QLatin1String("-maxrate") || option == QLatin1String("-bufsize"))
            args << option << kilobits(value);
        else if (option == QLatin1String("-r"))
            args << QStringLiteral("-r") << frameRate(value);
        else if (option == QLatin1String("-vtag"))
            args << QStringLiteral("-tag:v") << value;
        else if (option == QLatin1String("-atag"))
            args << QStringLiteral("-tag:a") << value;
        else if (option == QLatin1String("-qscale")) {
            if (!x264) // x264 rates by bitrate or CRF, not by a quantiser scale
                args << QStringLiteral("-q:v") << value;
        } else
            args << option << value;
    }
    if (!audioOnly) {
        if (request.deinterlace)
            args << QStringLiteral("-vf") << QStringLiteral("yadif=deint=interlaced");
        // "Same quality as the source" is today a high fixed quality.
        if (request.sameQuality)
            args << (x264 ? QStringList{QStringLiteral("-crf"), QStringLiteral("18")}
                          : QStringList{QStringLiteral("-q:v"), QStringLiteral("2")});
    }
    if (!request.audioFilter.isEmpty() && !audioEncoder.isEmpty()) {
        args << QStringLiteral("-af") << request.audioFilter;
        const bool rateGiven = std::any_of(request.options.cbegin(), request.options.cend(),
                                           [](const auto &o) { return o.first == QLatin1String("-ar"); });
        if (!rateGiven)
            args << QStringLiteral("-ar") << QStringLiteral("48000");
    }
    args << written;
    return args;
}

QString temporaryFor(const QString &destination)
{
    // Short whatever the destination's length; the suffix tells ffmpeg the
    // container where no -f does.
    const QFileInfo info(destination);
    const QString suffix = info.suffix();
    return platform::temporaryFile(info.absolutePath(), suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

QString usage()
{
    return QStringLiteral(
        "usage: avformat.dll -i SOURCE [options] DESTINATION\n"
        "Converts SOURCE to DESTINATION with ffmpeg (VORNIK_FFMPEG, or ffmpeg on the PATH).\n"
        "Options (FFmpeg 2008 syntax; bitrates in kbit/s):\n"
        "  -y  -b RATE  -r FPS  -s WxH  -vcodec NAME  -vtag TAG  -aspect A  -bt RATE  -f FORMAT\n"
        "  -target T  -bufsize SIZE  -g N  -qscale Q  -maxrate RATE  -deinterlace  -sameq\n"
        "  -acodec NAME  -atag TAG  -ab RATE  -ar HZ  -ac N\n"
        "Today's formats: -c:v copy|none|h264|h265|av1|vp9  -c:a copy|none|aac|opus|mp3|flac\n"
        "  -crf N  -maxheight N  (with -f, -b, -r, -ab, -ac as above)\n"
        "  -target_size BYTES  (today's video formats: the file fits in that many bytes)\n"
        "Every format: -ss SECONDS -to SECONDS (a part)  -loudness LUFS (even loudness, EBU R128)\n"
        "  -threads N  (at most N threads)\n"
        "       avformat.dll -probe SOURCE  prints the source's duration and codecs\n");
}

double durationOn(const QString &line)
{
    static const QRegularExpression duration(QStringLiteral("^\\s*Duration: ([0-9]+):([0-9]{2}):([0-9]{2}(?:\\.[0-9]+)?)"));
    const QRegularExpressionMatch m = duration.match(line);
    if (!m.hasMatch())
        return -1;
    return m.captured(1).toDouble() * 3600 + m.captured(2).toDouble() * 60 + m.captured(3).toDouble();
}

SourceFacts readSourceFacts(const QString &ffmpegLog)
{
    SourceFacts facts;
    static const QRegularExpression stream(QStringLiteral("^\\s*Stream #0:[0-9]+\\S*: (Video|Audio): ([A-Za-z0-9_]+)"));
    bool inFirstInput = false;
    for (const QString &raw : ffmpegLog.split(QLatin1Char('\n'))) {
        const QString line = readLogLine(raw).text;
        if (line.startsWith(QLatin1String("Input #")))
            inFirstInput = line.startsWith(QLatin1String("Input #0"));
        if (!inFirstInput)
            continue;
        if (facts.duration < 0)
            facts.duration = durationOn(line);
        const QRegularExpressionMatch m = stream.match(line);
        if (!m.hasMatch())
            continue;
        if (m.captured(1) == QLatin1String("Video") && facts.videoCodec.isEmpty() && !line.contains(QLatin1String("(attached pic)"))) {
            facts.videoCodec = m.captured(2);
            static const QRegularExpression size(QStringLiteral(", ([0-9]{2,5})x([0-9]{2,5})[ ,\\[]"));
            static const QRegularExpression rate(QStringLiteral(", ([0-9]+(?:\\.[0-9]+)?) fps"));
            if (const QRegularExpressionMatch sm = size.match(line); sm.hasMatch()) {
                facts.width = sm.captured(1).toInt();
                facts.height = sm.captured(2).toInt();
            }
            if (const QRegularExpressionMatch rm = rate.match(line); rm.hasMatch())
                facts.fps = rm.captured(1).toDouble();
        }
        else if (m.captured(1) == QLatin1String("Audio") && facts.audioCodec.isEmpty())
            facts.audioCodec = m.captured(2);
    }
    return facts;
}

LogLine readLogLine(const QString &line)
{
    static const QRegularExpression tagged(QStringLiteral("^(\\[[^\\]]* @ [^\\]]*\\] )?\\[(trace|debug|verbose|info|warning|error|fatal|panic)\\] ?"));
    LogLine result;
    const QRegularExpressionMatch m = tagged.match(line);
    if (m.hasMatch()) {
        result.level = m.captured(2);
        result.text = m.captured(1) + line.mid(m.capturedEnd());
        result.relayed = result.level == QLatin1String("error") || result.level == QLatin1String("fatal")
            || result.level == QLatin1String("panic");
        return result;
    }
    // Untagged lines come from libraries that print for themselves; their
    // chatter is left out.
    result.text = line;
    static const QRegularExpression chatter(QStringLiteral("^(Svt\\[info\\]|x265 \\[info\\]|\\s*$)"));
    result.relayed = !chatter.match(line).hasMatch();
    return result;
}

QString containerRefusal(const QString &ffmpegLog, const QString &container)
{
    static const QRegularExpression notHeld(QStringLiteral("Could not find tag for codec (\\S+) in stream #([0-9]+)"));
    static const QRegularExpression notSupported(QStringLiteral("(?:Only .* supported|codec \\S+ is not supported|not supported in|is experimental)"));
    QRegularExpressionMatch m = notHeld.match(ffmpegLog);
    QString codec;
    if (m.hasMatch())
        codec = m.captured(1);
    else if (notSupported.match(ffmpegLog).hasMatch())
        codec.clear();
    else
        return {};
    const QString name = container == QLatin1String("matroska") ? QStringLiteral("MKV")
        : container == QLatin1String("ipod")                    ? QStringLiteral("M4A")
                                                                 : container.toUpper();
    return codec.isEmpty()
        ? QStringLiteral("The %1 container cannot hold a stream of the source as it is, so nothing was written; "
                         "choose a format that converts it.").arg(name)
        : QStringLiteral("The %1 container cannot hold the %2 stream of the source as it is, so nothing was written; "
                         "choose a format that converts it.").arg(name, codec);
}

int leastVideoKbps(int width, int height, double fps)
{
    return int(std::ceil(0.04 * width * height * (fps > 0 ? fps : 30) / 1000.0));
}

SizePlan planSize(qint64 targetBytes, double seconds, int width, int height, double fps, bool withSound)
{
    SizePlan plan;
    if (targetBytes <= 0 || seconds <= 0)
        return plan;
    // What the container itself takes: about 1.5 % and a few kilobytes.
    const double usable = targetBytes * 0.985 - 8000;
    const int total = int(usable * 8 / seconds / 1000);
    // The sound's share: 128 kbit/s, less for a small target.
    plan.audioKbps = !withSound ? 0 : total >= 1000 ? 128 : total >= 400 ? 96 : total >= 200 ? 64 : 48;
    plan.videoKbps = total - plan.audioKbps;
    if (width <= 0 || height <= 0) {
        width = 1280;
        height = 720;
    }
    // The picture is made smaller until the rate suffices for it; 240
    // lines are the least.
    static const int heights[] = {2160, 1440, 1080, 720, 540, 480, 360, 240};
    const double aspect = double(width) / height;
    int h = height;
    auto needed = [&](int lines) { return leastVideoKbps(int(lines * aspect), lines, fps); };
    if (plan.videoKbps >= needed(h)) {
        plan.fits = true;
        return plan;
    }
    for (int lines : heights) {
        if (lines >= height)
            continue;
        h = lines;
        if (plan.videoKbps >= needed(h)) {
            plan.fits = true;
            plan.height = h;
            return plan;
        }
    }
    plan.height = h;
    return plan;
}

QString loudnessMeasureFilter(const QString &lufs)
{
    return QStringLiteral("loudnorm=I=%1:TP=-1.5:LRA=11:print_format=json").arg(lufs);
}

QString loudnessApplyFilter(const QString &lufs, const QString &measurementLog)
{
    // The last JSON block of the log, with the measured values.
    const qsizetype open = measurementLog.lastIndexOf(QLatin1Char('{'));
    const qsizetype close = measurementLog.lastIndexOf(QLatin1Char('}'));
    if (open < 0 || close < open)
        return {};
    const QJsonObject m = QJsonDocument::fromJson(measurementLog.mid(open, close - open + 1).toUtf8()).object();
    const QStringList keys = {QStringLiteral("input_i"), QStringLiteral("input_tp"), QStringLiteral("input_lra"),
                              QStringLiteral("input_thresh"), QStringLiteral("target_offset")};
    QStringList values;
    for (const QString &key : keys) {
        bool ok = false;
        const double v = m.value(key).toString().toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return {};
        values << QString::number(v, 'f', 2);
    }
    // Linear where the range allows: the music keeps its dynamics. The
    // filter works at 192 kHz; the sound is written at 48 kHz (-ar).
    return QStringLiteral("loudnorm=I=%1:TP=-1.5:LRA=11:measured_I=%2:measured_TP=%3:measured_LRA=%4:"
                          "measured_thresh=%5:offset=%6:linear=true:print_format=summary")
        .arg(lufs, values[0], values[1], values[2], values[3], values[4]);
}

} // namespace encoder
