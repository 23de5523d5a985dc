/*
 * Reads an encoder command line into a Request and holds the calculations and text reading that go
 * with a conversion. parse() checks the words and fills the Request. The log readers turn what
 * ffmpeg prints into facts about the source, lines to relay and sentences for the user. planSize()
 * shares a byte budget between picture and sound, and the two loudness functions belong together:
 * the log of the measuring filter is the input for the applying one. Between calls nothing is kept
 * in memory but compiled patterns and constant lists.
 */
#include "encoder/translate.h"

#include "platform/platform.h"

#include "platform/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace encoder {

namespace {

// Options that take the next word as their value. A new one must be added here, or parse() refuses
// it as unknown; one without a field of its own in Request ends up in its options list.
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
    // Five digits at most keep toInt() far from overflow, so the range tests below see the real
    // number.
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,5}$"));
    // An option without a branch below keeps this true, and its value is accepted as given.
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
        // Plain seconds: 90 and 90.125 pass, 1:30 does not.
        static const QRegularExpression seconds(QStringLiteral("^[0-9]{1,6}(\\.[0-9]{1,3})?$"));
        fine = seconds.match(value).hasMatch();
    } else if (option == QLatin1String("-loudness")) {
        // The minus sign is required: -16.5 passes, while 14 fails the pattern and -4 the range.
        static const QRegularExpression lufs(QStringLiteral("^-[0-9]{1,2}(\\.[0-9])?$"));
        fine = lufs.match(value).hasMatch() && value.toDouble() >= -70 && value.toDouble() <= -5;
    } else if (option == QLatin1String("-threads")) {
        fine = number.match(value).hasMatch() && value.toInt() >= 1 && value.toInt() <= 64;
    } else if (option == QLatin1String("-target_size")) {
        // Thirteen digits fit a qint64, so toLongLong() in parse() cannot overflow.
        static const QRegularExpression bytes(QStringLiteral("^[0-9]{4,13}$"));
        fine = bytes.match(value).hasMatch();
    }
    return fine ? QString() : QStringLiteral("option %1 does not take %2").arg(option, value);
}

} // namespace

// Goes once through the words before the last one and stops at the first mistake. ok is set at the
// very end, so after an error the Request may be half filled and must not be used. An option with
// its own field keeps the last value given, while repeated ones in the options list are all kept,
// in order.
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
        } else if (a == QLatin1String("-copyfit")) {
            r.copyFit = true;
        } else if (a == QLatin1String("-plan")) {
            r.planOnly = true;
        } else if (ValueOptions.contains(a)) {
            // The last word is the destination, so it cannot serve as a value: with -i a.avi -b
            // out.avi, -b is reported instead of swallowing out.avi.
            if (i + 1 >= optionCount) {
                parsed.error = QStringLiteral("option %1 needs a value").arg(a);
                return parsed;
            }
            // Taken even if it starts with a minus, as -loudness -14 needs.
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
            // Placed before the destination, so that the message below lists the words in the
            // order given.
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
    // Compared as numbers, since as text 9 would come after 10. Equal times are refused too, as
    // the part would be empty.
    if (!r.start.isEmpty() && !r.end.isEmpty() && r.end.toDouble() <= r.start.toDouble()) {
        parsed.error = QStringLiteral("-to %1 is not after -ss %2").arg(r.end, r.start);
        return parsed;
    }
    parsed.ok = true;
    return parsed;
}

// Reads the table line by line and joins the names with commas. A demuxer is dropped with all its
// names when one of them is refused; where the line with -- is not found, the result is empty.
QString formatWhitelist(const QString &demuxersListing)
{
    // These follow names written inside the source to other files.
    static const QStringList refused = {QStringLiteral("concat"), QStringLiteral("hls"), QStringLiteral("applehttp"),
                                        QStringLiteral("dash"), QStringLiteral("imf"), QStringLiteral("webm_dash_manifest"),
                                        QStringLiteral("image2"), QStringLiteral("image2pipe")};
    // Takes the name column: " D  matroska,webm  Matroska / WebM" gives matroska,webm.
    static const QRegularExpression line(QStringLiteral("^ D[ E.]? +(\\S+) "));
    QStringList names;
    bool inList = false; // the formats follow the line " --"
    for (const QString &text : demuxersListing.split(QLatin1Char('\n'))) {
        if (!inList) {
            // The legend above the list can hold lines such as " D. = Demuxing supported", from
            // which the pattern would take = as a name.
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
QString passLogPattern(qint64 pid)
{
    // The process number in the name tells removeDeadPassLogs() whose folder it is; its pattern
    // has to change together with this one.
    return QDir::temp().filePath(QStringLiteral("vornik-passes-%1-XXXXXX").arg(pid));
}

void removeDeadPassLogs()
{
    const QDir temp = QDir::temp();
    static const QRegularExpression name(QStringLiteral("^vornik-passes-([0-9]+)-[A-Za-z0-9]+$"));
    for (const QString &folder : temp.entryList({QStringLiteral("vornik-passes-*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch m = name.match(folder);
        if (!m.hasMatch())
            continue;
        const qint64 pid = m.captured(1).toLongLong();
        // A running process may still need its logs between the two passes. A number meanwhile
        // reused by another process keeps the folder until a later call.
        if (pid == QCoreApplication::applicationPid() || platform::processAlive(pid))
            continue;
        QDir(temp.filePath(folder)).removeRecursively();
    }
}

QString temporaryFor(const QString &destination)
{
    // Short whatever the destination's length; the suffix tells ffmpeg the
    // container where no -f does.
    const QFileInfo info(destination);
    // The part after the last dot: film.part.mkv gives .mkv, and a name without a dot gives no
    // suffix.
    const QString suffix = info.suffix();
    return platform::temporaryFile(info.absolutePath(), suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

QString usage()
{
    // Keep in step with ValueOptions and checkTodaysOption(). parse() reports -probe as unknown,
    // so that form must be handled before parse() is called.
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
        "  -copyfit  (a stream that already fits the format is copied, not encoded)\n"
        "  -plan  (writes nothing: prints the duration and what -copyfit does with each stream)\n"
        "Every format: -ss SECONDS -to SECONDS (a part)  -loudness LUFS (even loudness, EBU R128)\n"
        "  -threads N  (at most N threads)\n"
        "       avformat.dll -probe SOURCE  prints the source's duration and codecs\n");
}

// "Duration: 00:01:30.50" gives 0 * 3600 + 1 * 60 + 30.5 = 90.5; N/A does not match and gives -1.
double durationOn(const QString &line)
{
    static const QRegularExpression duration(QStringLiteral("^\\s*Duration: ([0-9]+):([0-9]{2}):([0-9]{2}(?:\\.[0-9]+)?)"));
    const QRegularExpressionMatch m = duration.match(line);
    if (!m.hasMatch())
        return -1;
    return m.captured(1).toDouble() * 3600 + m.captured(2).toDouble() * 60 + m.captured(3).toDouble();
}

// Goes through the log once, with the level tags taken off. The flags remember what the current
// line belongs to, because ffmpeg prints chapter titles and the turn of a picture on lines after
// the one they describe. The first picture, sound and cover are kept; later ones do not replace
// them.
SourceFacts readSourceFacts(const QString &ffmpegLog)
{
    SourceFacts facts;
    // "Stream #0:1[0x2](und): Audio: aac" gives 1, Audio and aac; what stands between number and
    // colon is skipped. Streams of other kinds do not match.
    static const QRegularExpression stream(QStringLiteral("^\\s*Stream #0:([0-9]+)\\S*: (Video|Audio): ([A-Za-z0-9_]+)"));
    static const QRegularExpression turn(QStringLiteral("displaymatrix: rotation of (-?[0-9]+(?:\\.[0-9]+)?) degrees"));
    bool inFirstInput = false;
    bool inFirstPicture = false; // the lines after the first picture's, until the next stream
    static const QRegularExpression chapterLine(QStringLiteral("^\\s*Chapter #0:[0-9]+:"));
    static const QRegularExpression titleLine(QStringLiteral("^\\s*title\\s*:\\s*\\S"));
    bool openChapter = false; // a chapter whose title is still to come
    for (const QString &raw : ffmpegLog.split(QLatin1Char('\n'))) {
        const QString line = readLogLine(raw).text;
        // The start of another input turns the flag off, so its streams are passed over.
        if (line.startsWith(QLatin1String("Input #")))
            inFirstInput = line.startsWith(QLatin1String("Input #0"));
        if (!inFirstInput)
            continue;
        if (facts.duration < 0)
            facts.duration = durationOn(line);
        // A chapter's title follows its line in its metadata, if it has one.
        const bool chapter = chapterLine.match(line).hasMatch();
        // Must come before the flag is set again below: a chapter still open when the next chapter
        // or a stream starts had no title.
        if (openChapter && (chapter || stream.match(line).hasMatch()))
            facts.untitledChapters = true;
        if (chapter)
            openChapter = true;
        else if (openChapter && titleLine.match(line).hasMatch())
            openChapter = false;
        // The turn is printed below the stream's own line, so the flag tells whose it is; that of
        // a cover or a second picture is ignored.
        if (const QRegularExpressionMatch t = turn.match(line); t.hasMatch() && inFirstPicture)
            facts.rotation = int(std::lround(t.captured(1).toDouble()));
        const QRegularExpressionMatch m = stream.match(line);
        if (!m.hasMatch())
            continue;
        openChapter = false;
        inFirstPicture = false;
        const int index = m.captured(1).toInt();
        // A cover is printed as a Video stream; this mark keeps it out of the count and out of the
        // picture's facts.
        const bool cover = line.contains(QLatin1String("(attached pic)"));
        if (m.captured(2) == QLatin1String("Video") && cover && facts.coverIndex < 0) {
            facts.coverIndex = index;
            facts.coverCodec = m.captured(3);
        }
        if (m.captured(2) == QLatin1String("Video") && !cover)
            ++facts.videoStreams;
        if (m.captured(2) == QLatin1String("Video") && facts.videoCodec.isEmpty() && !cover) {
            inFirstPicture = true;
            facts.videoCodec = m.captured(3);
            // Asks for two digits before the x, so that a codec tag such as 0x31637661 is not read
            // as a size; ", 1920x1080 [SAR 1:1" gives 1920 and 1080.
            static const QRegularExpression size(QStringLiteral(", ([0-9]{2,5})x([0-9]{2,5})[ ,\\[]"));
            static const QRegularExpression rate(QStringLiteral(", ([0-9]+(?:\\.[0-9]+)?) fps"));
            if (const QRegularExpressionMatch sm = size.match(line); sm.hasMatch()) {
                facts.width = sm.captured(1).toInt();
                facts.height = sm.captured(2).toInt();
            }
            if (const QRegularExpressionMatch rm = rate.match(line); rm.hasMatch())
                facts.fps = rm.captured(1).toDouble();
        }
        else if (m.captured(2) == QLatin1String("Audio") && facts.audioCodec.isEmpty()) {
            facts.audioCodec = m.captured(3);
            facts.audioIndex = index;
        }
    }
    return facts;
}

// Splits the tag off and decides by the level: "[mp3 @ 0x55] [error] Bad" becomes "[mp3 @ 0x55]
// Bad", level error, relayed. A warning or info line keeps its text but is not relayed.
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

// Looks first for the complaint that names the codec, then for wordings from which no codec is
// taken; the sentence differs accordingly. A log with neither gives an empty string.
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

// 1280 x 720 with an unknown rate counts as 30 frames a second: 0.04 * 1280 * 720 * 30 / 1000 =
// 1105.92, rounded up to 1106.
int leastVideoKbps(int width, int height, double fps)
{
    return int(std::ceil(0.04 * width * height * (fps > 0 ? fps : 30) / 1000.0));
}

// Works out the whole rate, takes off the sound's share and lowers the height until the rest is
// enough. 10000000 bytes for 60 s of 1920 x 1080 at 25 fps with sound give 1312 kbit/s in all, 128
// for the sound and 1184 for the picture; 1080 lines need about 2074 and 720 about 922, so the
// height becomes 720.
SizePlan planSize(qint64 targetBytes, double seconds, int width, int height, double fps, bool withSound)
{
    SizePlan plan;
    if (targetBytes <= 0 || seconds <= 0)
        return plan;
    // What the container itself takes: about 1.5 % and a few kilobytes.
    const double usable = targetBytes * 0.985 - 8000;
    // Bytes to kilobits per second. A target smaller than the 8000 bytes set aside makes this zero
    // or negative, and the picture's rate with it.
    const int total = int(usable * 8 / seconds / 1000);
    // The sound's share: 128 kbit/s, less for a small target.
    plan.audioKbps = !withSound ? 0 : total >= 1000 ? 128 : total >= 400 ? 96 : total >= 200 ? 64 : 48;
    plan.videoKbps = total - plan.audioKbps;
    // An unknown size is reckoned as 1280 x 720, which also keeps the aspect's division away from
    // zero.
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
    // Nothing fitted: h is the last height tried, 240, or the source's own where that is 240 or
    // less.
    plan.height = h;
    return plan;
}

// Target, peak and range must be the same as in loudnessApplyFilter(), and the JSON output is what
// that function reads.
QString loudnessMeasureFilter(const QString &lufs)
{
    return QStringLiteral("loudnorm=I=%1:TP=-1.5:LRA=11:print_format=json").arg(lufs);
}

QString loudnessApplyFilter(const QString &lufs, const QString &measurementLog)
{
    // The last JSON block of the log, with the measured values.
    const qsizetype open = measurementLog.lastIndexOf(QLatin1Char('{'));
    // The block holds no inner braces, so the last pair in the log encloses it whole.
    const qsizetype close = measurementLog.lastIndexOf(QLatin1Char('}'));
    if (open < 0 || close < open)
        return {};
    const QJsonObject m = QJsonDocument::fromJson(measurementLog.mid(open, close - open + 1).toUtf8()).object();
    const QStringList keys = {QStringLiteral("input_i"), QStringLiteral("input_tp"), QStringLiteral("input_lra"),
                              QStringLiteral("input_thresh"), QStringLiteral("target_offset")};
    QStringList values;
    for (const QString &key : keys) {
        bool ok = false;
        // loudnorm prints its numbers as quoted strings. A silent source measures as -inf, which
        // converts but is not finite, so the result is empty and no filter is built.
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
