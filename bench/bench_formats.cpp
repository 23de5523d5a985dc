// Each output format of today on a 1080p clip: through the encoder job and
// the encoder program, against the same ffmpeg command run alone, in one
// run; with the size of each file and the speed of the copies against
// re-encoding.
// bench_formats [SECONDS]   (default 10)

#include "convert/avc.h"
#include "convert/commandline.h"
#include "convert/presets.h"
#include "encoder/translate.h"

#include "benchsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10;
    QTemporaryDir dir;
    const QString clip = dir.filePath("clip.mp4");
    std::printf("making a %d s clip: 1920x1080 at 25 fps, H.264 + AAC stereo\n", seconds);
    if (!runProgram(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25", "-f",
                                        "lavfi", "-i", "sine=sample_rate=48000", "-t", QString::number(seconds), "-ac", "2",
                                        "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac", clip})) {
        std::printf("ffmpeg could not make the clip\n");
        return 1;
    }
    std::printf("%-46s %9s %9s %9s %11s\n", "format", "vornik s", "ffmpeg s", "overhead", "size KB");
    double h264Seconds = 0;
    qint64 h264Size = 0;
    for (const Preset &preset : presets::today()) {
        if (preset.soundAsItIs)
            continue; // the same command as the AAC copy of the source
        const QString viaVornik = dir.filePath(QStringLiteral("v") + preset.extension);
        const QString bare = dir.filePath(QStringLiteral("f") + preset.extension);
        AVC job;
        job.setProgramFolder(QCoreApplication::applicationDirPath());
        preset.applyTo(job);
        job.setSourceFile(clip);
        job.setDestFile(viaVornik);
        // The ffmpeg command the encoder program runs for this line.
        const QStringList words = commandline::splitCommandLine(job.commandLine(true)).mid(1);
        const encoder::Parsed parsed = encoder::parse(words);
        QStringList ffmpegArgs = encoder::ffmpegArguments(parsed.request, bare, {});
        ffmpegArgs.last() = bare;
        QSignalSpy complete(&job, &AVC::Complete);
        QElapsedTimer clock;
        clock.start();
        job.ConvertMedia(true);
        complete.wait(3600 * 1000);
        const double vornik = clock.nsecsElapsed() / 1e9;
        clock.restart();
        const bool ok = runProgram(QStringLiteral("ffmpeg"), ffmpegArgs);
        const double alone = clock.nsecsElapsed() / 1e9;
        const qint64 size = QFileInfo(viaVornik).size();
        if (preset.videoEncoding == QLatin1String("h264")) {
            h264Seconds = vornik;
            h264Size = size;
        }
        std::printf("%-46s %9.2f %9.2f %8.1f%% %11lld%s\n", qPrintable(preset.name), vornik, alone,
                    (vornik - alone) * 100.0 / alone, size / 1024, ok && job.exitCode() == 0 ? "" : "  FAILED");
        if (preset.videoEncoding == QLatin1String("copy") && h264Seconds > 0)
            std::printf("    copy is %.0fx faster than re-encoding to H.264\n", h264Seconds / vornik);
        if (preset.videoEncoding == QLatin1String("av1") && h264Size > 0)
            std::printf("    AV1 file is %.0f %% of the H.264 file\n", size * 100.0 / h264Size);
    }
    return 0;
}
