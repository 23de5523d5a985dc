// Fitting a size: clips of this machine's making (a still picture, steady
// motion, noise, 10 s of 1080p, 3 minutes of 720p, and 30 s of 1080p in
// 2 MB), each made to fit a size by the encoder program (H.264, two
// passes), against one plain pass of the same format. Prints the size
// reached as a share of the target, and both times.
// bench_fit [--short]   (--short leaves out the 3-minute clip)

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

bool run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

struct Clip
{
    const char *name;
    QStringList picture; // lavfi source and filters
    int seconds;
    qint64 target;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool shortRun = argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--short");
    const QString encoder = QCoreApplication::applicationDirPath() + QStringLiteral("/avformat.dll");
    QTemporaryDir dir;
    QList<Clip> clips = {
        {"still picture, 720p, 10 s", {"smptehdbars=size=1280x720:rate=30"}, 10, 1000000},
        {"steady motion, 720p, 10 s", {"testsrc2=size=1280x720:rate=30"}, 10, 2000000},
        {"noise, 720p, 10 s", {"nullsrc=size=1280x720:rate=30,geq=random(1)*255:128:128"}, 10, 3000000},
        {"motion, 1080p, 10 s", {"testsrc2=size=1920x1080:rate=25"}, 10, 4000000},
        {"motion, 1080p, 30 s, in 2 MB", {"testsrc2=size=1920x1080:rate=25"}, 30, 2000000},
    };
    if (!shortRun)
        clips.append({"motion, 720p, 3 min", {"testsrc2=size=1280x720:rate=30"}, 180, 25000000});
    std::printf("%-32s %10s %10s %7s %9s %9s\n", "clip", "target", "size", "ratio", "fit s", "1 pass s");
    double worst = 1;
    double best = 0;
    int index = 0;
    for (const Clip &clip : clips) {
        const QString source = dir.filePath(QStringLiteral("clip%1.mkv").arg(index++));
        // Nearly lossless sources, so that the encodes do the work.
        if (!run(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i", clip.picture.first(), "-f", "lavfi", "-i",
                                            "sine=frequency=440:sample_rate=48000", "-t", QString::number(clip.seconds), "-c:v",
                                            "libx264", "-preset", "ultrafast", "-crf", "4", "-c:a", "flac", source})) {
            std::printf("%-32s could not be made\n", clip.name);
            continue;
        }
        const QString fitted = dir.filePath(QStringLiteral("fit.mp4"));
        const QString plain = dir.filePath(QStringLiteral("plain.mp4"));
        QElapsedTimer clock;
        clock.start();
        const bool fitOk = run(encoder, {"-i", source, "-y", "-f", "mp4", "-c:v", "h264", "-c:a", "aac", "-target_size",
                                         QString::number(clip.target), fitted});
        const double fitSeconds = clock.nsecsElapsed() / 1e9;
        clock.restart();
        run(encoder, {"-i", source, "-y", "-f", "mp4", "-c:v", "h264", "-c:a", "aac", plain});
        const double plainSeconds = clock.nsecsElapsed() / 1e9;
        const qint64 size = QFileInfo(fitted).size();
        const double ratio = double(size) / clip.target;
        if (fitOk) {
            worst = qMin(worst, ratio);
            best = qMax(best, ratio);
        }
        std::printf("%-32s %10lld %10lld %7.3f %9.1f %9.1f%s\n", clip.name, static_cast<long long>(clip.target),
                    static_cast<long long>(size), ratio, fitSeconds, plainSeconds, fitOk ? "" : "  FAILED");
        QFile::remove(fitted);
        QFile::remove(plain);
        QFile::remove(source);
    }
    std::printf("sizes between %.3f and %.3f of their targets (wanted: 0.93 to 1.000)\n", worst, best);
    return 0;
}
