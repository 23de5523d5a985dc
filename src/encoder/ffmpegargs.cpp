// The ffmpeg command lines a request becomes: which encoder of today takes
// a 2008 codec, which container is written, and the arguments of the read
// of the source and of the encode.

#include "encoder/translate.h"

#include "platform/files.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace encoder {

namespace {

// A path as ffmpeg must read it: through the file protocol, so that a name
// starting with "-" or holding ":" is never an option or another protocol.
QString filePath(const QString &path)
{
    // On Windows backslashes become slashes here; elsewhere a backslash in a name stays as it is.
    // Sources and outputs both pass through this, which agrees with the protocol whitelist of
    // "file" that ffmpegArguments sets.
    return QStringLiteral("file:") + QDir::fromNativeSeparators(path);
}

// Bitrates of 2008 were given in kbit/s; today's ffmpeg reads bit/s.
QString kilobits(const QString &value)
{
    // Only a bare number gains the suffix: "1500" becomes "1500k", while "1500k", "2M" or an empty
    // value goes through unchanged.
    static const QRegularExpression plain(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    return plain.match(value).hasMatch() ? value + QLatin1Char('k') : value;
}

// The NTSC rates written in decimals name the exact fractions, which the
// MPEG encoders insist on.
QString frameRate(const QString &value)
{
    // The comparison is by text, not by value: "29.970" or "25" reaches the last line and is
    // passed on as written.
    if (value == QLatin1String("29.97"))
        return QStringLiteral("30000/1001");
    if (value == QLatin1String("23.976") || value == QLatin1String("23.98"))
        return QStringLiteral("24000/1001");
    if (value == QLatin1String("59.94"))
        return QStringLiteral("60000/1001");
    return value;
}

// The containers of sound that hold a cover picture beside it.
bool holdsCover(const QString &container)
{
    return container == QLatin1String("mp3") || container == QLatin1String("ipod") || container == QLatin1String("flac");
}

// The cover as such a container takes it: JPEG and PNG as they are, any
// other picture as PNG; marked as the cover.
QStringList coverArguments(const Request &request, int outputVideoIndex)
{
    const bool asItIs = request.coverCodec == QLatin1String("mjpeg") || request.coverCodec == QLatin1String("png");
    return {QStringLiteral("-c:v:%1").arg(outputVideoIndex), asItIs ? QStringLiteral("copy") : QStringLiteral("png"),
            QStringLiteral("-disposition:v:%1").arg(outputVideoIndex), QStringLiteral("attached_pic")};
}

// The sound's filters: the gaps filled first (by the frames' times), then
// the loudness.
QString soundFilter(const Request &request)
{
    QStringList filters;
    if (request.fillSoundGaps)
        filters << QStringLiteral("aresample=async=1:first_pts=0");
    if (!request.audioFilter.isEmpty())
        filters << request.audioFilter;
    return filters.join(QLatin1Char(','));
}

// Expects the lower-case container names containerOf gives, not file extensions: an .m4a is "ipod"
// here and an .aac is "adts". "opus" is not in the list, so todaysArguments tests for it itself.
bool isAudioOnly(const QString &container)
{
    static const QStringList audio = {QStringLiteral("mp3"), QStringLiteral("wav"), QStringLiteral("mp2"),
                                      QStringLiteral("ac3"), QStringLiteral("adts"), QStringLiteral("ipod"),
                                      QStringLiteral("ogg"), QStringLiteral("asf_audio"), QStringLiteral("amr"),
                                      QStringLiteral("aiff"), QStringLiteral("flac")};
    return audio.contains(container);
}

} // namespace

// The encoders to try for a codec, best first. The list is never empty: main takes the first and,
// when ffmpeg reports it as unknown, drops it and runs again with the next. For "mp3" that means
// libmp3lame, then libshine, then mp2.
QStringList encoderCandidates(const QString &codec, bool video)
{
    const QString c = codec.toLower();
    if (video) {
        // When this falls back to mpeg4, ffmpegArguments still tags the stream XVID, because it
        // looks at the codec requested as well as the encoder chosen.
        if (c == QLatin1String("xvid"))
            return {QStringLiteral("libxvid"), QStringLiteral("mpeg4")};
        if (c == QLatin1String("h264") || c == QLatin1String("x264"))
            return {QStringLiteral("libx264"), QStringLiteral("mpeg4")};
        if (c == QLatin1String("divx"))
            return {QStringLiteral("mpeg4")};
        // Any other name is taken as an ffmpeg encoder's own name, in lower case. With a single
        // candidate there is nothing to fall back to, so main gives up if ffmpeg lacks it.
        return {c};
    }
    if (c == QLatin1String("mp3"))
        return {QStringLiteral("libmp3lame"), QStringLiteral("libshine"), QStringLiteral("mp2")};
    // The last resort is another codec altogether; the container is not changed to suit it.
    if (c == QLatin1String("amr_nb") || c == QLatin1String("libamr_nb"))
        return {QStringLiteral("libopencore_amrnb"), QStringLiteral("aac")};
    if (c == QLatin1String("aac") || c == QLatin1String("libfaac"))
        return {QStringLiteral("aac")};
    return {c};
}

// The container a request writes: the format it names, else one derived from the destination's
// extension. Empty when neither tells.
QString containerOf(const Request &request)
{
    if (!request.format.isEmpty())
        return request.format.toLower();
    // Only what follows the last dot counts, in any case: "talk.v2.MP4" gives "mp4".
    const QString ext = QFileInfo(request.destination).suffix().toLower();
    // The .wma entry differs from the .wmv one so that isAudioOnly can tell sound from video,
    // though both files are ASF.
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
    // An extension not in the table yields an empty string, on which todaysArguments leaves out
    // "-f".
    return byExtension.value(ext);
}

bool coverKept(const Request &request)
{
    const QString container = containerOf(request);
    if (request.today()) {
        const QString &video = request.videoEncoding;
        const QString &audio = request.audioEncoding;
        const bool noVideo = video.isEmpty() || video == QLatin1String("none") || isAudioOnly(container)
            || container == QLatin1String("opus") || container == QLatin1String("ipod");
        const bool noAudio = audio.isEmpty() || audio == QLatin1String("none");
        const bool copyAll = video == QLatin1String("copy") && audio == QLatin1String("copy");
        return (noVideo && !noAudio && holdsCover(container)) || (copyAll && container == QLatin1String("mp4")) || coverBeside(request);
    }
    return isAudioOnly(container) && container == QLatin1String("mp3") && !request.audioCodec.isEmpty();
}

bool coverBeside(const Request &request)
{
    const QString container = containerOf(request);
    const bool copyAll = request.videoEncoding == QLatin1String("copy") && request.audioEncoding == QLatin1String("copy");
    return request.today() && ((copyAll && container == QLatin1String("matroska"))
                               || (container == QLatin1String("opus") && request.audioEncoding != QLatin1String("none")));
}

bool coverKeptOut(const Request &request)
{
    static const QStringList refuse = {QStringLiteral("3gp"), QStringLiteral("3g2"), QStringLiteral("mov"), QStringLiteral("rm")};
    return !request.today() && refuse.contains(containerOf(request));
}

bool chaptersBreak(const Request &request)
{
    static const QStringList mov = {QStringLiteral("mp4"), QStringLiteral("ipod"), QStringLiteral("mov"), QStringLiteral("3gp"),
                                    QStringLiteral("3g2")};
    return mov.contains(containerOf(request));
}

bool turnChangesCommand(const Request &request, int rotation)
{
    if (rotation == 0)
        return false;
    if (request.today())
        return request.videoEncoding == QLatin1String("copy") && containerOf(request) == QLatin1String("matroska");
    const bool sized = std::any_of(request.options.cbegin(), request.options.cend(),
                                   [](const auto &o) { return o.first == QLatin1String("-s"); });
    return sized && qAbs(rotation) == 90 && !isAudioOnly(containerOf(request));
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
    // Matroska holds a cover as an attachment; Opus among its tags.
    if (!request.coverFile.isEmpty() && container == QLatin1String("matroska"))
        args << QStringLiteral("-attach") << request.coverFile << QStringLiteral("-metadata:s:t:0")
             << QStringLiteral("mimetype=") + request.coverMime << QStringLiteral("-metadata:s:t:0")
             << (request.coverMime == QLatin1String("image/png") ? QStringLiteral("filename=cover.png") : QStringLiteral("filename=cover.jpg"));
    if (!request.tagsFile.isEmpty())
        args << QStringLiteral("-map_metadata") << QStringLiteral("1");
    // A cover goes with the sound where the container holds one, and with
    // a copy into MP4.
    const bool keepCover = request.coverStream >= 0 && coverKept(request) && !coverBeside(request);
    const bool soundCover = keepCover && noVideo && request.pass != 1;
    const bool copiedCover = keepCover && copyAll;
    if (soundCover || copiedCover)
        args << QStringLiteral("-map") << QStringLiteral("0:%1").arg(request.coverStream);
    if (copiedCover)
        args << QStringLiteral("-disposition:v:%1").arg(request.videoStreams) << QStringLiteral("attached_pic");

    QString bitrate;
    for (const auto &[option, value] : request.options)
        if (option == QLatin1String("-b"))
            bitrate = kilobits(value);
    if (noVideo && soundCover) {
        args << coverArguments(request, 0);
    } else if (noVideo) {
        args << QStringLiteral("-vn");
    } else if (video == QLatin1String("copy") && request.rotation != 0 && container == QLatin1String("matroska")) {
        // Matroska cannot say that a picture is to be shown turned (a
        // phone's portrait video): it is encoded turned, at a high quality.
        args << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset") << QStringLiteral("medium")
             << QStringLiteral("-crf") << QStringLiteral("18") << QStringLiteral("-vf")
             << QStringLiteral("scale=trunc(iw/2)*2:trunc(ih/2)*2") << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
    } else if (video == QLatin1String("copy")) {
        args << QStringLiteral("-c:v") << QStringLiteral("copy");
    } else if (request.copyVideo) {
        // A picture that already fits: copied, tagged as the encode would be.
        args << QStringLiteral("-c:v") << QStringLiteral("copy");
        if (video == QLatin1String("h265"))
            args << QStringLiteral("-tag:v") << QStringLiteral("hvc1");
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
        QString filter = QStringLiteral("scale=%1:%2").arg(width, height);
        // AV1's encoder takes pictures of 64 pixels a side at least: a
        // smaller one is framed in black.
        if (video == QLatin1String("av1"))
            filter += QStringLiteral(",pad=max(iw\\,64):max(ih\\,64):(ow-iw)/2:(oh-ih)/2");
        args << QStringLiteral("-vf") << filter;
        args << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
        // At most the frame rate players of these formats take, where the
        // format names none of its own (ffmpeg takes one of the two).
        bool ownRate = false;
        for (const auto &[option, value] : request.options)
            ownRate = ownRate || option == QLatin1String("-r");
        if (!ownRate)
            args << QStringLiteral("-fpsmax") << QStringLiteral("60");
    }
    if (noAudio || request.pass == 1) {
        args << QStringLiteral("-an");
    } else if (audio == QLatin1String("copy") || request.copyAudio) {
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
            args << QStringLiteral("-af") << soundFilter(request) << QStringLiteral("-ar") << QStringLiteral("48000");
        else if (request.fillSoundGaps)
            args << QStringLiteral("-af") << soundFilter(request);
    }
    for (const auto &[option, value] : request.options) {
        if (option == QLatin1String("-r") && !noVideo && video != QLatin1String("copy"))
            args << QStringLiteral("-r") << frameRate(value);
        else if (option == QLatin1String("-ac") && !noAudio && audio != QLatin1String("copy") && !request.copyAudio && audio != QLatin1String("mp3"))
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
    // A copied picture needs every packet's time, which MPEG program
    // streams (DVD, camcorder) leave out of many: made from the others.
    if (request.videoEncoding == QLatin1String("copy") || request.copyVideo)
        args << QStringLiteral("-fflags") << QStringLiteral("+genpts");
    if (!request.start.isEmpty())
        args << QStringLiteral("-ss") << request.start;
    args << QStringLiteral("-i") << filePath(request.source);
    if (!request.end.isEmpty())
        args << QStringLiteral("-t") << QString::number(request.end.toDouble() - request.start.toDouble(), 'f', 3);
    return args;
}

// The seconds a request covers. With a source of 100 s, a part from 80 to 120 gives 20. The result
// can be zero or negative, when the start lies past the end or the duration is unknown (-1) and no
// end is given, so callers must test for that.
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
    // The source's tags with its cover, read as a second input.
    if (!request.tagsFile.isEmpty()) {
        const qsizetype at = args.indexOf(filePath(request.source)) + 1;
        args.insert(at, filePath(request.tagsFile));
        args.insert(at, QStringLiteral("-i"));
        args.insert(at, QStringLiteral("ffmetadata"));
        args.insert(at, QStringLiteral("-f"));
    }
    // The first pass of two writes nothing but its log.
    QStringList written = request.pass == 1 ? QStringList{QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")}
                                            : QStringList{filePath(output)};
    if (!request.threads.isEmpty())
        written = QStringList{QStringLiteral("-threads"), request.threads} + written;
    if (request.dropChapters)
        args << QStringLiteral("-map_chapters") << QStringLiteral("-1");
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
    // A cover is a picture that the containers of phones, QuickTime and
    // RealMedia refuse as a video of one frame: they take the source's
    // first real picture (if any) and its sound; an MP3 keeps the cover.
    if (request.coverStream >= 0 && !audioOnly && coverKeptOut(request))
        args << QStringLiteral("-map") << QStringLiteral("0:V:0?") << QStringLiteral("-map") << QStringLiteral("0:a:0?");
    const bool mp3Cover = request.coverStream >= 0 && coverKept(request);
    if (mp3Cover) {
        args << QStringLiteral("-map") << QStringLiteral("0:a:0") << QStringLiteral("-map")
             << QStringLiteral("0:%1").arg(request.coverStream) << coverArguments(request, 0);
    } else if (audioOnly) {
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
    // A picture shown turned (a phone's portrait video) is turned as it is
    // encoded; a format's fixed size then takes it whole, bordered, not
    // squeezed into the landscape frame.
    QString fixedSize;
    const bool turned = qAbs(request.rotation) == 90;
    for (const auto &[option, value] : request.options) {
        if (turned && option == QLatin1String("-s") && !audioOnly) {
            fixedSize = value;
            continue;
        }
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
        QStringList filters;
        if (request.deinterlace)
            filters << QStringLiteral("yadif=deint=interlaced");
        // RealVideo takes widths of a multiple of 4 and frames the RM
        // container can hold (not those of 720p at a high quality), and RM
        // says nothing of a picture's aspect: square pixels, at most 960
        // wide.
        if (container == QLatin1String("rm") && !videoEncoder.isEmpty())
            filters << QStringLiteral("scale='trunc(min(iw*sar\\,960)/4)*4':'trunc(ow/dar/4)*4'") << QStringLiteral("setsar=1");
        if (const QStringList size = fixedSize.split(QLatin1Char('x')); size.size() == 2)
            filters << QStringLiteral("scale=%1:%2:force_original_aspect_ratio=decrease").arg(size[0], size[1])
                    << QStringLiteral("pad=%1:%2:(ow-iw)/2:(oh-ih)/2").arg(size[0], size[1]) << QStringLiteral("setsar=1");
        if (!filters.isEmpty())
            args << QStringLiteral("-vf") << filters.join(QLatin1Char(','));
        // "Same quality as the source" is today a high fixed quality.
        if (request.sameQuality)
            args << (x264 ? QStringList{QStringLiteral("-crf"), QStringLiteral("18")}
                          : QStringList{QStringLiteral("-q:v"), QStringLiteral("2")});
    }
    if (request.fillSoundGaps && request.audioFilter.isEmpty() && !audioEncoder.isEmpty())
        args << QStringLiteral("-af") << soundFilter(request);
    if (!request.audioFilter.isEmpty() && !audioEncoder.isEmpty()) {
        args << QStringLiteral("-af") << soundFilter(request);
        const bool rateGiven = std::any_of(request.options.cbegin(), request.options.cend(),
                                           [](const auto &o) { return o.first == QLatin1String("-ar"); });
        if (!rateGiven)
            args << QStringLiteral("-ar") << QStringLiteral("48000");
    }
    args << written;
    return args;
}

} // namespace encoder
