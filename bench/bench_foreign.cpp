// Files that other programs made (a camcorder's program stream, a DVD
// picture of 16:9, an MP3 with a cover, a phone's turned video, tiny and
// odd sizes, 720p, a file cut off, a damaged sound, an editor's Ogg),
// through every format by the real program (vornik --convert, two at once):
// per format, the outputs that are good, refused with a reason, or wrong
// (too short or too long, a stream or the cover lost, sideways, not
// played by GStreamer), and the seconds it took; then HandBrakeCLI's
// "Fast 1080p30" on the video files beside Vornik's H.264.
// bench_foreign [SECONDS]   (the length of the video files; default 4)

#include "benchsupport.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Both channels are merged because the callers need different ones: decodedSeconds() reads
// progress lines from standard output, uprightInside() reads the log on standard error. The exit
// code is not looked at, so a damaged file still yields whatever ffmpeg said before it gave up.
QString ffmpegSaid(const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("ffmpeg"), args);
    p.waitForFinished(-1);
    return QString::fromLocal8Bit(p.readAll());
}

// The output file goes last, where ffmpeg expects it, after the options that apply to it.
bool make(const QString &file, const QStringList &args)
{
    return runProgram(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y"} + args + QStringList{file});
}

// What decodes of a file: its longest stream's end.
double decodedSeconds(const QString &file)
{
    // The capital V leaves out attached covers, and each `?` makes a missing stream no error, so
    // an MP3 with a cover is measured by its sound alone.
    const QString said = ffmpegSaid({"-v", "error", "-nostats", "-i", file, "-map", "0:V:0?", "-map", "0:a:0?", "-progress",
                                     "pipe:1", "-f", "null", "-"});
    double seconds = 0;
    static const QRegularExpression time(QStringLiteral("out_time_us=(\\d+)"));
    // ffmpeg reports the time reached again and again, in microseconds. The greatest one is kept:
    // 3960000 gives 3.96 s. If no number is reported, the result stays 0.
    for (auto it = time.globalMatch(said); it.hasNext();)
        seconds = std::max(seconds, it.next().captured(1).toDouble() / 1e6);
    return seconds;
}

// What ffprobe tells of one output file. The sizes belong to the first real picture stream and
// stay 0 when there is none.
struct Output
{
    double seconds = 0;
    int pictures = 0; // not covers
    bool cover = false;
    bool sound = false;
    int width = 0, height = 0;
};

Output probe(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_streams", "-show_format", "-of", "json", file});
    p.waitForFinished(-1);
    const QJsonObject root = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    Output o;
    // ffprobe writes the duration as a JSON string, hence the way through toString(). A file it
    // cannot read gives 0, which wrongness() then reports as a wrong length.
    o.seconds = root.value("format").toObject().value("duration").toString().toDouble();
    for (const QJsonValue &v : root.value("streams").toArray()) {
        const QJsonObject s = v.toObject();
        if (s.value("codec_type").toString() == QLatin1String("audio"))
            o.sound = true;
        if (s.value("codec_type").toString() != QLatin1String("video"))
            continue;
        // A cover is a video stream to ffprobe as well. Without this test a sound file with a
        // cover would seem to hold a film.
        if (s.value("disposition").toObject().value("attached_pic").toInt() != 0) {
            o.cover = true;
            continue;
        }
        if (o.pictures++ == 0) {
            o.width = s.value("width").toInt();
            // A quarter turn either way swaps the sides, so 320x240 with a rotation of -90 counts
            // as 240x320. A half turn leaves them as they are.
            o.height = s.value("height").toInt();
            // Shown turned: as a player shows it.
            for (const QJsonValue &d : s.value("side_data_list").toArray())
                if (qAbs(d.toObject().value("rotation").toInt()) == 90)
                    std::swap(o.width, o.height);
        }
    }
    return o;
}

// The picture inside a frame that black borders pad (ffmpeg's cropdetect):
// whether it stands upright (taller than wide).
bool uprightInside(const QString &file)
{
    const QString said = ffmpegSaid({"-i", file, "-vf", "cropdetect=limit=16:round=2", "-f", "null", "-"});
    static const QRegularExpression crop(QStringLiteral("crop=(\\d+):(\\d+):"));
    int w = 0, h = 0;
    // cropdetect prints a line for frame after frame, and its box only grows along the file, so
    // the last match is the one to keep. An upright 180x240 picture inside a 320x240 frame ends as
    // "crop=180:240:70:0", which counts as upright.
    for (auto it = crop.globalMatch(said); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        w = m.captured(1).toInt();
        h = m.captured(2).toInt();
    }
    // Without a single match both stay 0, and the answer is no.
    return w > 0 && w < h;
}

// GStreamer (GNOME's player engine) finds its streams and decodes it.
bool gstreamerPlays(const QString &file)
{
    QProcess decode;
    decode.setProcessChannelMode(QProcess::MergedChannels);
    // No shell is involved, so each "!" is passed as a plain argument.
    decode.start(QStringLiteral("gst-launch-1.0"), {"-q", "filesrc", "location=" + file, "!", "decodebin", "!", "fakesink"});
    decode.waitForFinished(-1);
    // The output is searched too, so a run that printed an error does not pass on its exit code
    // alone.
    return decode.exitCode() == 0 && !decode.readAll().contains("ERROR");
}

// What is known of an input, for wrongness() to hold an output against. The length is what really
// decodes and not what the header claims, which matters for the file that is cut off.
struct Source
{
    QString name;
    double seconds = 0; // what decodes
    bool picture = false;
    bool cover = false;
    bool turned = false;
};

// Why an output is wrong; empty when it is good.
QString wrongness(const Source &source, const QString &format, const QString &file)
{
    // The tests go from cheap to costly and the first failure is returned, so a file with several
    // faults is reported with one. ffprobe runs for each output, the full decodes only for those
    // that got that far.
    const Output o = probe(file);
    const bool soundFormat = QRegularExpression(QStringLiteral("\\.(mp3|m4a|flac|opus|wav)$")).match(file).hasMatch();
    // The allowance is one second or 5 %, whichever is more: 1 s for a 4 s source, 3 s for one of
    // 60 s. The share takes over above 20 s.
    if (qAbs(o.seconds - source.seconds) > std::max(1.0, source.seconds * 0.05))
        return QStringLiteral("lasts %1 s of %2").arg(o.seconds, 0, 'f', 1).arg(source.seconds, 0, 'f', 1);
    // Every source made in main() has sound, so no flag is needed to ask for it.
    if (!o.sound)
        return QStringLiteral("no sound");
    if (source.picture && !soundFormat && o.pictures == 0)
        return QStringLiteral("no picture");
    // WAV is a sound format above but missing here, so a cover lost there is not held against it.
    // Formats named "same streams" must keep the cover whatever their extension.
    const bool holdsCover = QRegularExpression(QStringLiteral("\\.(mp3|m4a|flac|opus)$")).match(file).hasMatch()
        || format.contains(QLatin1String("same streams"));
    if (source.cover && holdsCover && !o.cover)
        return QStringLiteral("cover lost");
    // A wide frame is still right if the picture stands upright between black borders. That check
    // decodes the whole file, so it comes last in the condition.
    if (source.turned && o.pictures > 0 && o.width > o.height && !uprightInside(file))
        return QStringLiteral("sideways");
    // MPEG4 in an .mpg file and the iPhone formats are not put to the GStreamer test.
    const bool mpeg4InMpg = file.endsWith(QLatin1String(".mpg")) && format.contains(QLatin1String("MPEG4"));
    if (!mpeg4InMpg && !format.startsWith(QLatin1String("iPhone")) && !gstreamerPlays(file))
        return QStringLiteral("GStreamer cannot play it");
    return {};
}

} // namespace

// The sources are made and measured first, then each format converts all of them in one run, and
// HandBrakeCLI follows on the video files. The exit status is 1 only if the sources could not be
// made; wrong outputs are printed and do not change it.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString seconds = QString::number(argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 4);
    const QString vornik = QCoreApplication::applicationDirPath() + QStringLiteral("/Vornik");
    QTemporaryDir dir;
    const auto at = [&dir](const char *name) { return dir.filePath(QString::fromLatin1(name)); };
    const QStringList picture = {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25"};
    const QStringList sound = {"-f", "lavfi", "-i", "sine=sample_rate=44100"};
    // The order matters: cover.mp3 is put together from plain.mp3 and cover.jpg, and turned.mp4
    // from upright.mp4. The first failure stops the chain. Those three parts, whole.mkv and
    // voice.mkv are only material and are not converted themselves.
    bool ok = make(at("cam.mpeg"), picture + sound + QStringList{"-t", seconds, "-c:v", "mpeg1video", "-bf", "2", "-c:a", "mp2", "-f", "mpeg"})
        && make(at("dvd.vob"), {"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25", "-f", "lavfi", "-i", "sine=sample_rate=48000",
                                "-t", seconds, "-target", "pal-dvd", "-aspect", "16:9"})
        && make(at("plain.mp3"), sound + QStringList{"-t", seconds, "-c:a", "libmp3lame"})
        && make(at("cover.jpg"), {"-f", "lavfi", "-i", "testsrc2=size=300x300", "-frames:v", "1"})
        && make(at("cover.mp3"), {"-i", at("plain.mp3"), "-i", at("cover.jpg"), "-map", "0", "-map", "1", "-c", "copy",
                                  "-disposition:v", "attached_pic", "-id3v2_version", "3"})
        && make(at("upright.mp4"), picture + sound + QStringList{"-t", seconds, "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"})
        && make(at("turned.mp4"), {"-i", at("upright.mp4"), "-c", "copy", "-metadata:s:v", "rotate=90"})
        && make(at("tiny.mp4"), {"-f", "lavfi", "-i", "testsrc2=size=48x48:rate=25", "-f", "lavfi", "-i", "sine", "-t", seconds,
                                 "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"})
        && make(at("w190.mp4"), {"-f", "lavfi", "-i", "testsrc2=size=190x144:rate=25", "-f", "lavfi", "-i", "sine", "-t", seconds,
                                 "-c:v", "libx264", "-pix_fmt", "yuv444p", "-c:a", "aac"})
        && make(at("hd.mp4"), {"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25", "-f", "lavfi", "-i", "sine", "-t", seconds,
                               "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac"})
        && make(at("editor.ogv"), picture + sound + QStringList{"-t", seconds, "-c:v", "libtheora", "-c:a", "libvorbis"})
        && make(at("whole.mkv"), picture + sound + QStringList{"-t", seconds, "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"})
        && make(at("voice.mkv"), {"-f", "lavfi", "-i", "color=c=blue:size=160x120:rate=25", "-f", "lavfi", "-i",
                                  "sine=f=500:sample_rate=48000", "-t", seconds, "-c:v", "mpeg4", "-q:v", "31", "-c:a", "aac",
                                  "-b:a", "320k", "-ac", "2"});
    if (!ok) {
        std::printf("ffmpeg could not make the files\n");
        return 1;
    }
    // Cut off at 40 %, and a sound damaged in places.
    {
        // The files opened in this block are closed at its end, so their bytes are all written
        // before ffmpeg measures them further down.
        QFile whole(at("whole.mkv"));
        QFile cut(at("cut.mkv"));
        ok = whole.open(QIODevice::ReadOnly) && cut.open(QIODevice::WriteOnly) && cut.write(whole.read(whole.size() * 4 / 10)) > 0;
        QFile clean(at("voice.mkv"));
        QByteArray bytes = clean.open(QIODevice::ReadOnly) ? clean.readAll() : QByteArray();
        // A fixed start value: a voice.mkv of the same size is damaged in the same places on every
        // run.
        quint32 seed = 3;
        // An empty array must skip the loop, as the remainder below would divide by zero.
        for (int k = 0; k < 30 && !bytes.isEmpty(); ++k) {
            seed = seed * 1103515245u + 12345u;
            // Damage starts only in the middle half, which leaves the header alone: in a file of
            // 160,000 bytes, between 40,000 and 119,999. Each hit overwrites up to 16 bytes.
            const qsizetype where = bytes.size() / 4 + qsizetype(seed % quint32(bytes.size() / 2));
            for (qsizetype j = 0; j < 16 && where + j < bytes.size(); ++j)
                bytes[where + j] = char((seed >> (j % 24)) & 0xff);
        }
        QFile damaged(at("damaged.mkv"));
        ok = ok && damaged.open(QIODevice::WriteOnly) && damaged.write(bytes) == bytes.size();
    }
    QList<Source> sources;
    for (const char *name : {"cam.mpeg", "dvd.vob", "cover.mp3", "turned.mp4", "tiny.mp4", "w190.mp4", "hd.mp4", "editor.ogv",
                             "cut.mkv", "damaged.mkv"}) {
        Source s;
        s.name = QString::fromLatin1(name);
        // Decoded once here, since each format's outputs are compared with the same figure.
        s.seconds = decodedSeconds(at(name));
        s.picture = s.name != QLatin1String("cover.mp3");
        s.cover = s.name == QLatin1String("cover.mp3");
        s.turned = s.name == QLatin1String("turned.mp4");
        sources << s;
    }
    QStringList files;
    for (const Source &s : std::as_const(sources))
        files << at(s.name.toLatin1().constData());

    QProcess list;
    // The names come from the program itself and go back to `--convert` unchanged, so a format
    // added there is tested without a change here.
    list.start(vornik, {"--list-formats"});
    list.waitForFinished(-1);
    const QStringList formats = QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::printf("%d files of %s s through %lld formats, two at once\n", int(sources.size()), qPrintable(seconds),
                static_cast<long long>(formats.size()));
    std::printf("%-46s %5s %8s %6s %8s  %s\n", "format", "good", "refused", "wrong", "seconds", "what was wrong or refused");
    int good = 0, refused = 0, wrong = 0;
    double h264Seconds = 0;
    QStringList refusals;
    for (int i = 0; i < formats.size(); ++i) {
        // Several formats may share an extension, so each gets its own folder. Otherwise an
        // earlier format's output could pass for this one's.
        const QString out = dir.filePath(QStringLiteral("out%1").arg(i));
        QDir().mkpath(out);
        const TimedRun run = timedRun(vornik, QStringList{"--convert", formats[i], "--jobs", "2", "--output-folder", out} + files);
        const double took = run.seconds;
        int g = 0, r = 0, w = 0;
        QStringList said;
        for (const Source &s : std::as_const(sources)) {
            const QString base = QFileInfo(s.name).completeBaseName();
            // The extension depends on the format, so only the base name is matched: for cam.mpeg
            // this looks for "cam.*".
            const QStringList made = QDir(out).entryList({base + QStringLiteral(".*")}, QDir::Files);
            if (made.isEmpty()) {
                ++r;
                // No output counts as refused, and the lines in which the program names the file
                // are kept as its reason.
                for (const QString &line : run.said.split(QLatin1Char('\n')))
                    if (line.contains(s.name))
                        said << line.trimmed();
                continue;
            }
            const QString why = wrongness(s, formats[i], QDir(out).filePath(made.first()));
            if (why.isEmpty())
                ++g;
            else {
                ++w;
                said << s.name + QStringLiteral(": ") + why;
            }
        }
        // Kept for the comparison with HandBrakeCLI at the end.
        if (formats[i].startsWith(QLatin1String("MP4 H.264")))
            h264Seconds = took;
        good += g;
        refused += r;
        wrong += w;
        std::printf("%-46s %5d %8d %6d %8.1f  %s\n", qPrintable(formats[i]), g, r, w, took, qPrintable(said.join(QStringLiteral("; "))));
    }
    std::printf("all: %d good, %d refused with a reason, %d wrong\n", good, refused, wrong);

    const QString handbrake = QStandardPaths::findExecutable(QStringLiteral("HandBrakeCLI"));
    if (handbrake.isEmpty()) {
        std::printf("HandBrakeCLI is not installed: no comparison\n");
        return 0;
    }
    // HandBrakeCLI takes one file at a time; its "Fast 1080p30" on each
    // video file, against Vornik's H.264 over the same files (its run above).
    int played = 0, videos = 0;
    QElapsedTimer clock;
    clock.start();
    for (const Source &s : std::as_const(sources)) {
        // Leaves out cover.mp3, so HandBrakeCLI gets nine of the ten sources.
        if (!s.picture)
            continue;
        ++videos;
        const QString made = dir.filePath(QStringLiteral("hb-") + QFileInfo(s.name).completeBaseName() + QStringLiteral(".mp4"));
        QProcess hb;
        hb.setProcessChannelMode(QProcess::MergedChannels);
        hb.start(handbrake, {"-i", at(s.name.toLatin1().constData()), "-o", made, "--preset", "Fast 1080p30"});
        hb.waitForFinished(-1);
        // A missing file has size 0 and is not examined further. The format name given here
        // matches none of the exceptions in wrongness(), so the GStreamer test applies as well.
        if (QFileInfo(made).size() > 0 && wrongness(s, QStringLiteral("HandBrake"), made).isEmpty())
            ++played;
    }
    const double hbSeconds = clock.elapsed() / 1000.0;
    // The last figure is HandBrakeCLI's time over Vornik's: 30 s against 20 s prints 1.50x. It is
    // 0 when no format's name began with "MP4 H.264", which avoids a division by zero.
    std::printf("HandBrakeCLI Fast 1080p30: %d of %d video files good in %.1f s; Vornik MP4 H.264 + AAC: all %d files in %.1f s (%.2fx)\n",
                played, videos, hbSeconds, int(sources.size()), h264Seconds, h264Seconds > 0 ? hbSeconds / h264Seconds : 0.0);
    return 0;
}
