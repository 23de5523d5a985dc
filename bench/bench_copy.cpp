// Never encode what already fits: a 60-s 1080p H.264/AAC file to "MP4 H.264 +
// AAC (every player)" through `vornik --convert` (streams that fit are
// copied), against HandBrakeCLI with its preset closest to the format
// ("Fast 1080p30": x264, AAC, MP4) and against Vornik with copying off
// (--no-copy), and against the bare copy (`ffmpeg -c copy`, MP4 made to
// start playing at once as Vornik's is); one run, alternating, two rounds. The copy's video must be
// the source's packet for packet (ffmpeg's streamhash). Then what a WebM
// VP9/Opus download becomes in "WebM VP9 + Opus" and in the MP4 format.
//   bench_copy [SECONDS] [ROUNDS]   (60 and 2 by default)

#include "benchsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QByteArray videoHash(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), {"-v", "error", "-nostdin", "-i", file, "-map", "0:v:0", "-c", "copy", "-f", "streamhash", "-"});
    p.waitForFinished(-1);
    return p.readAllStandardOutput().trimmed();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 60;
    const int rounds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 2;
    QTemporaryDir dir;
    const QString source = dir.filePath("source.mp4");
    std::printf("making %d s of 1080p H.264/AAC...\n", seconds);
    std::fflush(stdout);
    if (!runProgram(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30", "-f", "lavfi", "-i",
                                               "sine=frequency=440:sample_rate=48000", "-t", QString::number(seconds), "-ac", "2", "-c:v",
                                               "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac", source})) {
        std::fprintf(stderr, "ffmpeg could not make the source\n");
        return 1;
    }
    const QString vornik = QCoreApplication::applicationDirPath() + QStringLiteral("/Vornik");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath("config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath("data"));
    const QString format = QStringLiteral("MP4 H.264 + AAC (every player)");
    double copied = 0, encoded = 0, handbrake = 0, bare = 0;
    bool identical = true;
    for (int round = 0; round < rounds; ++round) {
        const QString out = dir.filePath(QStringLiteral("r%1").arg(round));
        for (const char *sub : {"copy", "encode", "hb", "bare"})
            QDir().mkpath(out + QLatin1Char('/') + QString::fromLatin1(sub));
        const TimedRun c = timedRun(vornik, {"--convert", format, "--jobs", "1", "--output-folder", out + "/copy", source}, env);
        const TimedRun b = timedRun(QStringLiteral("ffmpeg"), {"-v", "error", "-nostdin", "-y", "-i", source, "-map", "0", "-c", "copy", "-movflags",
                                                               "+faststart", out + "/bare/source.mp4"});
        const TimedRun h = timedRun(QStringLiteral("HandBrakeCLI"), {"--preset", "Fast 1080p30", "-i", source, "-o", out + "/hb/source.mp4"}, env);
        const TimedRun e = timedRun(vornik, {"--convert", format, "--no-copy", "--output-folder", out + "/encode", source}, env);
        if (c.seconds < 0 || h.seconds < 0 || e.seconds < 0 || b.seconds < 0)
            return 1;
        identical = identical && videoHash(out + "/copy/source.mp4") == videoHash(source);
        std::printf("round %d: Vornik (copy) %.2f s, ffmpeg -c copy %.2f s, HandBrakeCLI %.2f s, Vornik --no-copy %.2f s\n", round + 1,
                    c.seconds, b.seconds, h.seconds, e.seconds);
        std::printf("  %s", qPrintable(c.said.section(QLatin1Char('\n'), -2)));
        copied += c.seconds / rounds;
        handbrake += h.seconds / rounds;
        encoded += e.seconds / rounds;
        bare += b.seconds / rounds;
    }
    std::printf("mean of %d: Vornik %.2f s; %.0fx as fast as HandBrakeCLI (%.2f s), %.0fx as fast as Vornik encoding (%.2f s); "
                "video stream %s the source's (streamhash)\n",
                rounds, copied, handbrake / copied, handbrake, encoded / copied, encoded, identical ? "identical to" : "DIFFERENT from");
    std::printf("the bare copy, ffmpeg -c copy: %.2f s; Vornik %.2fx as fast\n", bare, bare / copied);

    // A WebM download of today: VP9 and Opus.
    const QString webm = dir.filePath("download.webm");
    if (!runProgram(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=640x360:rate=30", "-f", "lavfi", "-i",
                                               "sine", "-t", "5", "-c:v", "libvpx-vp9", "-deadline", "realtime", "-pix_fmt", "yuv420p",
                                               "-c:a", "libopus", webm}))
        return 1;
    for (const char *name : {"WebM VP9 + Opus", "MP4 H.264 + AAC (every player)"}) {
        const QString out = dir.filePath(QString::fromLatin1(name).left(4));
        QDir().mkpath(out);
        const TimedRun r = timedRun(vornik, {"--convert", QString::fromLatin1(name), "--output-folder", out, webm}, env);
        std::printf("WebM VP9/Opus to \"%s\": %.2f s, %s", name, r.seconds, qPrintable(r.said.section(QLatin1Char('\n'), -2)));
    }
    return identical ? 0 : 1;
}
