// Many short videos: twenty pages of a 3-s video each, from nginx limiting
// each connection to 2 MB/s, through `vornik --download --jobs 2` (the
// default of two at once) against one yt-dlp given all twenty; both in one
// run, alternating, three rounds, the median of each. Each page is also
// timed from the command to its file's first byte (Vornik's first file
// against yt-dlp's). With --tiny the videos are of one second at 160x90,
// served at full speed: what each video costs beyond its bytes. The
// processor time of each side (the program and all it starts) is printed
// beside its wall time.
//   bench_many [VIDEOS] [ROUNDS] [--tiny]   (20 and 3 by default)

#include "benchnginx.h"
#include "benchsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool tiny = args.removeAll(QStringLiteral("--tiny")) > 0;
    const int videos = args.size() > 0 ? args[0].toInt() : 20;
    const int rounds = args.size() > 1 ? args[1].toInt() : 3;
    const QString size = tiny ? QStringLiteral("160x90") : QStringLiteral("640x360");
    const QString seconds = tiny ? QStringLiteral("1") : QStringLiteral("3");
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("site/media"));
    QStringList pages;
    for (int i = 0; i < videos; ++i) {
        const QString name = QStringLiteral("clip%1").arg(i);
        if (!runProgram(QStringLiteral("ffmpeg"),
                        {"-v", "error", "-y", "-f", "lavfi", "-i", QStringLiteral("testsrc2=size=%1:rate=25").arg(size), "-f", "lavfi",
                         "-i", QStringLiteral("sine=frequency=%1").arg(300 + 20 * i), "-t", seconds, "-c:v", "libx264", "-preset",
                         "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", dir.filePath("site/media/" + name + ".mp4")})) {
            std::fprintf(stderr, "ffmpeg could not make the videos\n");
            return 1;
        }
        QFile page(dir.filePath("site/" + name + ".html"));
        page.open(QIODevice::WriteOnly);
        page.write(QStringLiteral("<!DOCTYPE html><html><head><title>Clip %1</title></head><body><video><source src=\"/media/%2.mp4\" "
                                  "type=\"video/mp4\"></video></body></html>")
                       .arg(i)
                       .arg(name)
                       .toUtf8());
    }
    QFile(dir.filePath("site/site.txt")).open(QIODevice::WriteOnly);
    QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ReadOther | QFile::ExeOther);
    if (!tiny)
        qputenv("SAMPLE_SITE_LIMIT_RATE", "2m");
    QProcess nginx;
    const quint16 port = startNginx(nginx, dir.filePath("site"));
    if (port == 0) {
        std::fprintf(stderr, "nginx did not start\n");
        return 1;
    }
    for (int i = 0; i < videos; ++i)
        pages << QStringLiteral("http://127.0.0.1:%1/clip%2.html").arg(port).arg(i);
    qint64 bytes = 0;
    for (const QFileInfo &f : QDir(dir.filePath("site/media")).entryInfoList(QDir::Files))
        bytes += f.size();
    std::printf("%d videos of %s s at %s, %.1f MB, from nginx at %s; %d rounds, alternating\n", videos, qPrintable(seconds),
                qPrintable(size), bytes / 1e6, tiny ? "full speed" : "2 MB/s a connection", rounds);

    const QString vornik = QCoreApplication::applicationDirPath() + QStringLiteral("/Vornik");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath("config")); // the defaults
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath("data"));
    QList<double> ours, theirs, oursFirst, theirsFirst, pair, oursCpu, theirsCpu, pairCpu;
    // Two yt-dlp at once, each given half the pages: the same two
    // connections as Vornik's two at once.
    const auto twoAtOnce = [&](const QString &folder, double &processor) {
        QElapsedTimer clock;
        const double before = childProcessorSeconds();
        clock.start();
        QProcess halves[2];
        for (int h = 0; h < 2; ++h) {
            halves[h].setProcessEnvironment(env);
            halves[h].setProcessChannelMode(QProcess::MergedChannels);
            QStringList mine;
            for (int i = h; i < pages.size(); i += 2)
                mine << pages[i];
            halves[h].start(QStringLiteral("yt-dlp"), QStringList{"--ignore-config", "-q", "-o", folder + "/%(title)s.%(ext)s"} + mine);
        }
        bool ok = true;
        for (QProcess &p : halves)
            ok = p.waitForFinished(-1) && p.exitCode() == 0 && ok;
        processor = childProcessorSeconds() - before;
        return ok ? clock.elapsed() / 1000.0 : -1.0;
    };
    for (int round = 0; round < rounds; ++round) {
        const QString y = dir.filePath(QStringLiteral("y%1").arg(round));
        const QString v = dir.filePath(QStringLiteral("v%1").arg(round));
        QDir().mkpath(y);
        QDir().mkpath(v);
        const TimedRun a = timedRun(QStringLiteral("yt-dlp"), QStringList{"--ignore-config", "-q", "-o", y + "/%(title)s.%(ext)s"} + pages, env, y);
        // A History of the round's own: what an earlier round downloaded
        // is not passed over as downloaded before.
        QProcessEnvironment fresh = env;
        fresh.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data%1").arg(round)));
        const TimedRun b = timedRun(vornik, QStringList{"--download", "--jobs", "2", "--output-folder", v} + pages, fresh, v);
        const QString w = dir.filePath(QStringLiteral("w%1").arg(round));
        QDir().mkpath(w);
        double cCpu = 0;
        const double c = twoAtOnce(w, cCpu);
        if (a.seconds < 0 || b.seconds < 0 || c < 0)
            return 1;
        pair << c;
        pairCpu << cCpu;
        oursCpu << b.processor;
        theirsCpu << a.processor;
        const int gotTheirs = int(QDir(y).entryList(QDir::Files).size());
        const int gotOurs = int(QDir(v).entryList(QDir::Files).size());
        std::printf("round %d: yt-dlp %.2f s (%d files, first byte %.2f s, processor %.2f s), Vornik %.2f s (%d files, first byte "
                    "%.2f s, processor %.2f s), two yt-dlp %.2f s (processor %.2f s)\n",
                    round + 1, a.seconds, gotTheirs, a.firstByte, a.processor, b.seconds, gotOurs, b.firstByte, b.processor, c, cCpu);
        theirs << a.seconds;
        ours << b.seconds;
        theirsFirst << a.firstByte;
        oursFirst << b.firstByte;
    }
    std::printf("median: one yt-dlp given all %d %.2f s; vornik --download --jobs 2 %.2f s; Vornik %.2fx as fast\n", videos, median(theirs),
                median(ours), median(theirs) / median(ours));
    std::printf("median time to the first byte written: yt-dlp %.2f s, Vornik %.2f s\n", median(theirsFirst), median(oursFirst));
    std::printf("median: two yt-dlp at once, half the pages each, %.2f s; Vornik %.2fx as fast\n", median(pair), median(pair) / median(ours));
    std::printf("median processor time: yt-dlp %.2f s, two yt-dlp %.2f s, Vornik %.2f s (%.2fx one yt-dlp's)\n", median(theirsCpu),
                median(pairCpu), median(oursCpu), median(oursCpu) / median(theirsCpu));
    nginx.terminate();
    nginx.waitForFinished(5000);
    return 0;
}
