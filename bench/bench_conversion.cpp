// Ten short clips through the real conversion queue (real timers, the real
// encoder program and ffmpeg), against the same ten conversions as bare
// ffmpeg commands run one after another; and the encoder program's own
// start-up overhead over a bare ffmpeg run.

#include "convert/avc.h"
#include "convert/conversionqueue.h"
#include "shell/dialogs.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"
#include "shell/needed.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

class NoLauncher : public Launcher
{
public:
    bool openUrl(const QUrl &) override { return true; }
    void beep() override {}
};

bool run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QStringList ffmpegMp3(const QString &in, const QString &out)
{
    return {"-hide_banner", "-nostdin", "-loglevel", "error", "-y", "-i", in, "-vn", "-c:a", "libmp3lame",
            "-f", "mp3", "-b:a", "128k", "-ar", "44100", "-ac", "2", out};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int clips = 10;
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5;
    QTemporaryDir dir;
    const QString bin = QCoreApplication::applicationDirPath();
    std::printf("making %d clips of %d s (FLV, 320x240, stereo 44.1 kHz)\n", clips, seconds);
    for (int i = 0; i < clips; ++i) {
        if (!run(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-f", "lavfi", "-i",
                  QStringLiteral("sine=frequency=%1:sample_rate=44100").arg(300 + 50 * i), "-t", QString::number(seconds),
                  "-ac", "2", "-c:v", "flv1", "-c:a", "libmp3lame", dir.filePath(QStringLiteral("clip%1.flv").arg(i))}))
            return 1;
    }
    QDir().mkpath(dir.filePath("queue"));
    QDir().mkpath(dir.filePath("bare"));

    // The queue, as the program runs it: Start pressed, ticks every 400 ms,
    // polls every 300 ms.
    MainModel model;
    ScriptedDialogs dialogs;
    NoLauncher launcher;
    AVC job;
    job.setProgramFolder(bin);
    ConversionQueue queue(model, dialogs, job, launcher);
    model.setText(PanelField::StatusText, QStringLiteral("Ready"));
    model.setConvertOutputFolder(dir.filePath("queue") + QLatin1Char('/'));
    queue.pickOutputFormat(QStringLiteral("MP3 Sound (MP3)"));
    for (int i = 0; i < clips; ++i) {
        dialogs.files.push_back(dir.filePath(QStringLiteral("clip%1.flv").arg(i)));
        listops::AddFiles(model, dialogs);
    }
    QElapsedTimer clock;
    clock.start();
    queue.pressStartStop();
    QEventLoop loop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!queue.isRunning())
            loop.quit();
    });
    watch.start(5);
    loop.exec();
    const double queueSeconds = clock.elapsed() / 1000.0;

    clock.restart();
    for (int i = 0; i < clips; ++i)
        run(QStringLiteral("ffmpeg"), ffmpegMp3(dir.filePath(QStringLiteral("clip%1.flv").arg(i)),
                                               dir.filePath(QStringLiteral("bare/clip%1.mp3").arg(i))));
    const double bareSeconds = clock.elapsed() / 1000.0;
    int written = 0;
    for (int i = 0; i < clips; ++i)
        written += QFile::exists(dir.filePath(QStringLiteral("queue/clip%1.mp3").arg(i))) ? 1 : 0;

    std::printf("queue: %d clips in %.2f s (%d written)\n", clips, queueSeconds, written);
    std::printf("bare ffmpeg, one after another: %.2f s\n", bareSeconds);
    std::printf("ratio queue/bare: %.2f; overhead per file: %.3f s (the timers' floor is 0.3 to 0.7 s)\n",
                queueSeconds / bareSeconds, (queueSeconds - bareSeconds) / clips);

    // Start-up overhead of the encoder program over bare ffmpeg, same job.
    const int rounds = 20;
    const QString in = dir.filePath(QStringLiteral("clip0.flv"));
    clock.restart();
    for (int i = 0; i < rounds; ++i)
        run(QStringLiteral("ffmpeg"), ffmpegMp3(in, dir.filePath(QStringLiteral("bare/one.mp3"))));
    const double bareOne = clock.elapsed() / 1000.0 / rounds;
    clock.restart();
    for (int i = 0; i < rounds; ++i)
        run(bin + QStringLiteral("/avformat.dll"), {"-i", in, "-y", "-f", "mp3", "-acodec", "mp3", "-ab", "128", "-ar",
                                                     "44100", "-ac", "2", dir.filePath(QStringLiteral("queue/one.mp3"))});
    const double encoderOne = clock.elapsed() / 1000.0 / rounds;
    std::printf("one conversion, mean of %d: bare ffmpeg %.3f s, avformat.dll %.3f s, overhead %.3f s\n", rounds,
                bareOne, encoderOne, encoderOne - bareOne);
    return written == clips ? 0 : 1;
}
