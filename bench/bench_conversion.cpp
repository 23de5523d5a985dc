// Ten short clips through the real conversion queue (real timers, the real
// encoder program and ffmpeg), against the same ten conversions as bare
// ffmpeg commands run one after another; and the encoder program's own
// start-up overhead over a bare ffmpeg run.
//   bench_conversion --at-once [FILES] [SECONDS] [JOBS]
// sound files (20 of 30 s by default) to MP3 through the queue one and JOBS
// (2 by default) at a time and through `vornik --convert --jobs JOBS`,
// against the same ffmpeg commands through xargs -P1 and -P JOBS.
//   bench_conversion --many [FILES]
// 200 tiny files four at a time: the most children at once and the
// program's memory along the run.

#include "benchsupport.h"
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

// The same options are spelled out once more in throughXargs(), so a change here has to be made
// there too, or the two baselines no longer do the same work. `-y` lets the start-up rounds in
// main() write the same file again and again.
QStringList ffmpegMp3(const QString &in, const QString &out)
{
    return {"-hide_banner", "-nostdin", "-loglevel", "error", "-y", "-i", in, "-vn", "-c:a", "libmp3lame",
            "-f", "mp3", "-b:a", "128k", "-ar", "44100", "-ac", "2", out};
}

// The program's resident memory in kB (Linux), -1 elsewhere.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmRSS:   51200 kB" loses its six-character label, is trimmed to "51200 kB",
    // and the part before the space gives 51200.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// What throughQueue() measured. `written` is counted from the output folder afterwards, not taken
// from the queue's own word, so callers can hold it against the number of inputs.
struct QueueRun
{
    double seconds = 0;
    // A sampled peak: a higher count that came and went between two samples is not seen.
    int mostChildren = 0;
    int written = 0;
    QList<long> memory; // kB, sampled along the run
};

// The files through the queue as the window runs it, `atOnce` at a time.
QueueRun throughQueue(const QStringList &files, const QString &out, int atOnce)
{
    QDir().mkpath(out);
    MainModel model;
    ScriptedDialogs dialogs;
    NoLauncher launcher;
    AVC job;
    job.setProgramFolder(QCoreApplication::applicationDirPath());
    ConversionQueue queue(model, dialogs, job, launcher);
    queue.jobsAtOnce = [atOnce] { return atOnce; };
    model.setText(PanelField::StatusText, QStringLiteral("Ready"));
    model.setConvertOutputFolder(out + QLatin1Char('/'));
    queue.pickOutputFormat(QStringLiteral("MP3 Sound (MP3)"));
    // The rows go straight into the model, without the dialogs that main() uses for its clips.
    for (const QString &file : files)
        listops::AddFile(model, file);
    QueueRun result;
    QElapsedTimer clock;
    // Filling the list is left out of the time, but the start of the first jobs is in it.
    clock.start();
    queue.pressStartStop();
    int turns = 0;
    runUntil([&] { return !queue.isRunning(); },
             [&] {
                 result.mostChildren = qMax(result.mostChildren, queue.runningJobs());
                 // The first sample falls on turn 200, the next on 400, so a run of fewer than 200
                 // turns leaves `memory` empty.
                 if (++turns % 200 == 0)
                     result.memory << residentKb();
             });
    result.seconds = clock.elapsed() / 1000.0;
    // Counts by name only, in this folder and not below it. That is why each measurement needs an
    // output folder of its own.
    result.written = QDir(out).entryList({QStringLiteral("*.mp3")}, QDir::Files).size();
    return result;
}

// The same conversions as bare ffmpeg commands through xargs -P.
double throughXargs(const QStringList &files, const QString &out, int parallel)
{
    QDir().mkpath(out);
    QProcess xargs;
    xargs.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // With `-I{}` xargs starts one ffmpeg for each input line and puts the line in place of both
    // `{}`: "x1/song0.wav" is read and "x1/song0.wav.mp3" is written.
    xargs.start(QStringLiteral("xargs"), {"-P", QString::number(parallel), "-I{}", "ffmpeg", "-hide_banner", "-nostdin",
                                          "-loglevel", "error", "-y", "-i", "{}", "-vn", "-c:a", "libmp3lame", "-f", "mp3",
                                          "-b:a", "128k", "-ar", "44100", "-ac", "2", "{}.mp3"});
    QElapsedTimer clock;
    clock.start();
    xargs.waitForStarted();
    for (const QString &file : files) {
        // Each output beside its own copy's name in `out`.
        xargs.write((out + QLatin1Char('/') + QFileInfo(file).fileName()).toLocal8Bit() + '\n');
    }
    // Closing the pipe tells xargs that the names are over. Without it xargs would wait for more,
    // and the wait below, which has no time limit, would not end.
    xargs.closeWriteChannel();
    xargs.waitForFinished(-1);
    return clock.elapsed() / 1000.0;
}

// The five measurements run one after another on the same sound files, so that none takes
// processor time from another. The result is 0 only if both queue runs and the terminal run wrote
// `count` files; the xargs runs are timed but their outputs are not counted.
int atOnce(int count, int seconds, int jobs)
{
    QTemporaryDir dir;
    std::printf("making %d sound files of %d s (WAV, stereo 44.1 kHz)\n", count, seconds);
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString file = dir.filePath(QStringLiteral("song%1.wav").arg(i));
        // Each file gets its own tone: file 0 has 200 Hz, file 3 has 260 Hz.
        if (!runProgram(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i",
                                            QStringLiteral("sine=frequency=%1:sample_rate=44100").arg(200 + 20 * i), "-t",
                                            QString::number(seconds), "-ac", "2", file}))
            return 1;
        files << file;
    }
    // xargs writes beside a copy of each source in its own folder.
    for (const char *folder : {"x1", "xn"}) {
        QDir().mkpath(dir.filePath(QString::fromLatin1(folder)));
        // A link gives xargs a path in its own folder without copying the sound data, and keeps
        // the two xargs runs from writing over each other's outputs.
        for (const QString &file : files)
            QFile::link(file, dir.filePath(QString::fromLatin1(folder)) + QLatin1Char('/') + QFileInfo(file).fileName());
    }
    const QueueRun one = throughQueue(files, dir.filePath("q1"), 1);
    const QueueRun wide = throughQueue(files, dir.filePath("qn"), jobs);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Settings and data are pointed into the temporary folder, so the terminal run does not depend
    // on what the user keeps in the usual XDG folders.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath("config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath("data"));
    QDir().mkpath(dir.filePath("t"));
    const TimedRun terminal = timedRun(QCoreApplication::applicationDirPath() + QStringLiteral("/Vornik"),
                                       QStringList{"--convert", "MP3 Sound (MP3)", "--jobs", QString::number(jobs), "--output-folder",
                                                   dir.filePath("t")} + files,
                                       env);
    const double x1 = throughXargs(files, dir.filePath("x1"), 1);
    const double xn = throughXargs(files, dir.filePath("xn"), jobs);
    const int terminalWritten = int(QDir(dir.filePath("t")).entryList({QStringLiteral("*.mp3")}, QDir::Files).size());
    std::printf("queue, one at a time:  %6.2f s (%d written, at most %d child)\n", one.seconds, one.written, one.mostChildren);
    std::printf("queue, %d at a time:    %6.2f s (%d written, at most %d children)\n", jobs, wide.seconds, wide.written,
                wide.mostChildren);
    std::printf("vornik --convert --jobs %d: %6.2f s (%d written)\n", jobs, terminal.seconds, terminalWritten);
    std::printf("xargs -P1 ffmpeg:      %6.2f s\n", x1);
    std::printf("xargs -P%d ffmpeg:      %6.2f s\n", jobs, xn);
    // Above 1 means faster than what it is compared with. With 40 s one at a time, 20 s for the
    // wide queue and 18 s for xargs, this prints 2.00 times and 0.90x: twice as fast as one at a
    // time, a little slower than xargs.
    std::printf("%d at a time: %.2f times one at a time; the queue %.2fx xargs -P%d, the terminal %.2fx\n", jobs,
                one.seconds / wide.seconds, xn / wide.seconds, jobs, xn / terminal.seconds);
    return one.written == count && wide.written == count && terminalWritten == count ? 0 : 1;
}

// One tiny file is encoded and then copied `count` times, as only the number of conversions
// matters here. Unlike atOnce(), this run also fails when more than four children were seen at
// once.
int many(int count)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("tiny.wav"));
    if (!runProgram(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=sample_rate=8000", "-t", "0.2", source}))
        return 1;
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString file = dir.filePath(QStringLiteral("tiny%1.wav").arg(i));
        QFile::copy(source, file);
        files << file;
    }
    // Taken before throughQueue() builds its model and queue. The "after" figure below is read
    // once they are destroyed again, so the two can be compared for memory that stayed behind.
    const long before = residentKb();
    const QueueRun run = throughQueue(files, dir.filePath("out"), 4);
    QStringList memory;
    for (long kb : run.memory)
        memory << QString::number(kb / 1024.0, 'f', 1);
    std::printf("%d files four at a time: %.2f s, %d written, at most %d children at once\n", count, run.seconds,
                run.written, run.mostChildren);
    // The temporary byte array behind constData() lives until the whole printf call is done, so
    // the pointer stays valid while it is printed.
    std::printf("resident memory: %.1f MB before; along the run (MB, every second): %s; after: %.1f MB\n",
                before / 1024.0, memory.join(QStringLiteral(" ")).toLocal8Bit().constData(), residentKb() / 1024.0);
    return run.written == count && run.mostChildren <= 4 ? 0 : 1;
}

} // namespace

// The first argument either names a mode or is read as the clip length: `bench_conversion 8` makes
// ten clips of 8 s. This default mode then takes two measurements, the queue against bare ffmpeg
// and the encoder program against bare ffmpeg.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // Arguments are filled from the left and the rest keep their defaults: `--at-once 6` means 6
    // files of 30 s, two at a time.
    if (mode == QLatin1String("--at-once"))
        return atOnce(argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 20, argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 30,
                      argc > 4 ? QString::fromLocal8Bit(argv[4]).toInt() : 2);
    if (mode == QLatin1String("--many"))
        return many(argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 200);
    const int clips = 10;
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5;
    QTemporaryDir dir;
    const QString bin = QCoreApplication::applicationDirPath();
    std::printf("making %d clips of %d s (FLV, 320x240, stereo 44.1 kHz)\n", clips, seconds);
    for (int i = 0; i < clips; ++i) {
        if (!runProgram(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-f", "lavfi", "-i",
                  QStringLiteral("sine=frequency=%1:sample_rate=44100").arg(300 + 50 * i), "-t", QString::number(seconds),
                  "-ac", "2", "-c:v", "flv1", "-c:a", "libmp3lame", dir.filePath(QStringLiteral("clip%1.flv").arg(i))}))
            return 1;
    }
    QDir().mkpath(dir.filePath("queue"));
    // ffmpeg does not create missing folders, so this one must exist before the bare runs.
    QDir().mkpath(dir.filePath("bare"));

    // The queue, as the program runs it: Start pressed, ticks every 400 ms,
    // polls every 300 ms.
    MainModel model;
    ScriptedDialogs dialogs;
    NoLauncher launcher;
    AVC job;
    job.setProgramFolder(bin);
    // Declared after the objects it is given, so it is destroyed before them.
    ConversionQueue queue(model, dialogs, job, launcher);
    model.setText(PanelField::StatusText, QStringLiteral("Ready"));
    model.setConvertOutputFolder(dir.filePath("queue") + QLatin1Char('/'));
    queue.pickOutputFormat(QStringLiteral("MP3 Sound (MP3)"));
    for (int i = 0; i < clips; ++i) {
        // The path is put into the scripted dialogs before AddFiles() is called with them, so each
        // call has one clip to add.
        dialogs.files.push_back(dir.filePath(QStringLiteral("clip%1.flv").arg(i)));
        listops::AddFiles(model, dialogs);
    }
    QElapsedTimer clock;
    clock.start();
    queue.pressStartStop();
    runUntil([&] { return !queue.isRunning(); });
    const double queueSeconds = clock.elapsed() / 1000.0;

    clock.restart();
    // One at a time and without pauses: what the queue takes beyond this is its waiting between
    // timer ticks and the encoder program's own cost.
    for (int i = 0; i < clips; ++i)
        runProgram(QStringLiteral("ffmpeg"), ffmpegMp3(dir.filePath(QStringLiteral("clip%1.flv").arg(i)),
                                               dir.filePath(QStringLiteral("bare/clip%1.mp3").arg(i))));
    const double bareSeconds = clock.elapsed() / 1000.0;
    int written = 0;
    for (int i = 0; i < clips; ++i)
        written += QFile::exists(dir.filePath(QStringLiteral("queue/clip%1.mp3").arg(i))) ? 1 : 0;

    std::printf("queue: %d clips in %.2f s (%d written)\n", clips, queueSeconds, written);
    std::printf("bare ffmpeg, one after another: %.2f s\n", bareSeconds);
    // With 6.0 s for the queue and 4.0 s bare, the ratio is 1.50 and the overhead (6.0 - 4.0) / 10
    // = 0.200 s per file.
    std::printf("ratio queue/bare: %.2f; overhead per file: %.3f s\n",
                queueSeconds / bareSeconds, (queueSeconds - bareSeconds) / clips);

    // Start-up overhead of the encoder program over bare ffmpeg, same job.
    const int rounds = 20;
    const QString in = dir.filePath(QStringLiteral("clip0.flv"));
    // A single start is too short to time well, so the mean of 20 is taken. Each round writes over
    // the same output.
    clock.restart();
    for (int i = 0; i < rounds; ++i)
        runProgram(QStringLiteral("ffmpeg"), ffmpegMp3(in, dir.filePath(QStringLiteral("bare/one.mp3"))));
    const double bareOne = clock.elapsed() / 1000.0 / rounds;
    clock.restart();
    // Despite its name, avformat.dll is started here as a program. It runs directly and not
    // through the queue, so no timer waits enter this figure.
    for (int i = 0; i < rounds; ++i)
        runProgram(bin + QStringLiteral("/avformat.dll"), {"-i", in, "-y", "-f", "mp3", "-acodec", "mp3", "-ab", "128", "-ar",
                                                     "44100", "-ac", "2", dir.filePath(QStringLiteral("queue/one.mp3"))});
    const double encoderOne = clock.elapsed() / 1000.0 / rounds;
    std::printf("one conversion, mean of %d: bare ffmpeg %.3f s, avformat.dll %.3f s, overhead %.3f s\n", rounds,
                bareOne, encoderOne, encoderOne - bareOne);
    // Only missing outputs make the run fail; the times are printed and not judged.
    return written == clips ? 0 : 1;
}
