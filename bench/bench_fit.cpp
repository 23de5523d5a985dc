// Fitting a size: clips of this machine's making (a still picture, steady
// motion, noise, 10 s of 1080p, 3 minutes of 720p, and 30 s of 1080p in
// 2 MB), each made to fit a size by the encoder program (H.264, two
// passes), against one plain pass of the same format. Prints the size
// reached as a share of the target, and both times; then the estimate of
// the plain pass (three samples on one core) against what it measured, and
// the longest stall of a 20 ms timer while the estimates ran.
// bench_fit [--short]   (--short leaves out the 3-minute clip)

#include "convert/estimates.h"

#include "benchsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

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
    std::printf("%-32s %10s %10s %7s %9s %9s %10s %8s %8s\n", "clip", "target", "size", "ratio", "fit s", "1 pass s", "est size",
                "est/real", "est t/t");
    double worstSize = 0, worstTime = 0;
    qint64 longestStall = 0;
    double worst = 1;
    double best = 0;
    int index = 0;
    for (const Clip &clip : clips) {
        const QString source = dir.filePath(QStringLiteral("clip%1.mkv").arg(index++));
        // Nearly lossless sources, so that the encodes do the work.
        if (!runProgram(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i", clip.picture.first(), "-f", "lavfi", "-i",
                                            "sine=frequency=440:sample_rate=48000", "-t", QString::number(clip.seconds), "-c:v",
                                            "libx264", "-preset", "ultrafast", "-crf", "4", "-c:a", "flac", source})) {
            std::printf("%-32s could not be made\n", clip.name);
            continue;
        }
        // The estimate of the plain pass, worked out as beside the window,
        // with a 20 ms timer to see the event loop meanwhile.
        Estimator estimator(QCoreApplication::applicationDirPath());
        estimator.cores = QThread::idealThreadCount();
        const QString format = QStringLiteral("MP4 H.264 + AAC (every player)");
        QElapsedTimer beat;
        beat.start();
        qint64 last = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = beat.elapsed();
            longestStall = qMax(longestStall, now - last - 20);
            last = now;
        });
        ticker.start(20);
        estimator.request(source, format);
        QEventLoop wait;
        QObject::connect(&estimator, &Estimator::estimated, &wait, &QEventLoop::quit);
        wait.exec();
        ticker.stop();
        const Estimate guess = estimator.estimateOf(source, format).value_or(Estimate());
        const QString fitted = dir.filePath(QStringLiteral("fit.mp4"));
        const QString plain = dir.filePath(QStringLiteral("plain.mp4"));
        QElapsedTimer clock;
        clock.start();
        const bool fitOk = runProgram(encoder, {"-i", source, "-y", "-f", "mp4", "-c:v", "h264", "-c:a", "aac", "-target_size",
                                         QString::number(clip.target), fitted});
        const double fitSeconds = clock.nsecsElapsed() / 1e9;
        clock.restart();
        runProgram(encoder, {"-i", source, "-y", "-f", "mp4", "-c:v", "h264", "-c:a", "aac", plain});
        const double plainSeconds = clock.nsecsElapsed() / 1e9;
        const qint64 size = QFileInfo(fitted).size();
        const double ratio = double(size) / clip.target;
        const double sizeRatio = double(guess.bytes) / QFileInfo(plain).size();
        const double timeRatio = guess.seconds / plainSeconds;
        worstSize = qMax(worstSize, qAbs(sizeRatio - 1));
        worstTime = qMax(worstTime, qAbs(timeRatio - 1));
        if (fitOk) {
            worst = qMin(worst, ratio);
            best = qMax(best, ratio);
        }
        std::printf("%-32s %10lld %10lld %7.3f %9.1f %9.1f %10lld %8.2f %8.2f%s\n", clip.name, static_cast<long long>(clip.target),
                    static_cast<long long>(size), ratio, fitSeconds, plainSeconds, static_cast<long long>(guess.bytes), sizeRatio,
                    timeRatio, fitOk ? "" : "  FAILED");
        QFile::remove(fitted);
        QFile::remove(plain);
        QFile::remove(source);
    }
    std::printf("sizes between %.3f and %.3f of their targets (wanted: 0.93 to 1.000)\n", worst, best);
    std::printf("estimates: size within %.0f %%, time within %.0f %% of the plain pass (wanted: 25 %% and 40 %%); "
                "longest stall of a 20 ms timer while they ran: %lld ms (wanted: under 50)\n",
                worstSize * 100, worstTime * 100, static_cast<long long>(longestStall));
    return 0;
}
