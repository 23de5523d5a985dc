// A 256 MB file from nginx on 127.0.0.1: through the program's own
// transfer code (the video transfer with its panel model), with curl -o and
// with yt-dlp, one after another, each as a child process whose time and
// peak memory are measured.
//
//   bench_download [MEGABYTES]
//   bench_download --at-once [FILES] [MEGABYTES]
// FILES watch pages (8 of 32 MB by default) through the download queue one
// at a time and four at a time, against curl --parallel --parallel-max 4
// of the same files.

#include "benchsupport.h"
#include "convert/avc.h"
#include "convert/conversionqueue.h"
#include "download/downloadqueue.h"
#include "download/inettransfer.h"
#include "download/videotransfer.h"
#include "shell/needed.h"
#include "shell/dialogs.h"
#include "shell/mainmodel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

namespace {

// What measure learns about one finished child.
struct Run
{
    // True only for a normal exit with status 0; a child ended by a signal leaves it false.
    bool ok = false;
    double seconds = 0;
    // Taken from ru_maxrss, which Linux gives in kB.
    long peakKb = 0;
};

// Starts a command without waiting and returns its process id. The caller has to wait for that id,
// as measure does with wait4 and the server users do with waitpid after a SIGTERM.
pid_t spawn(const QStringList &command, bool quiet = true)
{
    // fork copies unwritten stdio buffers. Without the flush, text still waiting here could come
    // out twice, once from each process.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (quiet) {
            // The redirected descriptors stay in force across exec, so the started program is
            // silent as well.
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
        }
        // Owns the bytes that argv points into, so it has to live until execvp has taken them.
        std::vector<QByteArray> args;
        for (const QString &a : command)
            args.push_back(a.toLocal8Bit());
        std::vector<char *> argv;
        for (QByteArray &a : args)
            argv.push_back(a.data());
        // execvp finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when execvp failed. _exit leaves without running the exit handlers copied
        // from the parent, and 127 is the shell's status for a command not found; measure reports
        // it as not ok.
        _exit(127);
    }
    return pid;
}

// Runs a command to its end and returns time, peak memory and success. The time includes fork and
// program start, alike for all the tools compared.
Run measure(const QStringList &command)
{
    Run run;
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = spawn(command);
    int status = 0;
    struct rusage usage {};
    // wait4 returns the usage of this one child. getrusage for all children would keep the largest
    // peak of any earlier tool and spoil the later rows.
    wait4(pid, &status, 0, &usage);
    run.seconds = clock.elapsed() / 1000.0;
    run.peakKb = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// The child that runs the program's transfer: the video transfer writes the
// file and the panel model follows every chunk, as in the running program.
int transferChild(const QString &link, const QString &folder)
{
    MainModel model;
    ScriptedDialogs dialogs;
    InetTransfer transfer;
    model.setDownloadOutputFolder(folder + QLatin1Char('/'));
    model.downloadAddress = QStringLiteral("bench");
    // The row and downloadAddress carry the same placeholder text; the real link goes to
    // DownloadFlv as an argument.
    model.downloadList.append({QStringLiteral("bench"), QString(), QString()});
    QString title = QStringLiteral("vornik");
    int repaints = 0;
    const bool ok = videotransfer::DownloadFlv(model, dialogs, transfer, link, title, [&] { ++repaints; });
    // measure sends this line to /dev/null; it can be read when the --transfer mode is started by
    // hand.
    std::fprintf(stderr, "panel repaints: %d, last percent: %s\n", repaints,
                 qPrintable(model.text(PanelField::DownloadPercentText)));
    return ok ? 0 : 1;
}

// The page step of the download queue against a server that holds its
// answer `holdSeconds`: the longest gap between two ticks of a 20 ms timer
// meanwhile, in milliseconds.
double pageStepStall(int holdSeconds)
{
    QTemporaryDir root;
    QTcpServer probe;
    // Port 0 asks the system for a free port. The probe is closed again before the server starts,
    // since the server has to bind the same number.
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    const pid_t server = spawn({QStringLiteral("python3"),
                                QStringLiteral(VORNIK_SOURCE_DIR) + QStringLiteral("/tests/support/faulty_server.py"),
                                QStringLiteral("--root"), root.path(), QStringLiteral("--port"), QString::number(port)});
    // Waits until the server accepts connections. Refused attempts return at once, so 100 tries
    // with 50 ms between them give it about 5 s to start.
    for (int i = 0; i < 100; ++i) {
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (s.waitForConnected(100))
            break;
        QThread::msleep(50);
    }
    MainModel model;
    ScriptedDialogs dialogs;
    NoLauncher launcher;
    AVC job;
    ConversionQueue conversion(model, dialogs, job, launcher);
    DownloadQueue queue(model, dialogs, conversion, launcher);
    model.setDownloadOutputFolder(root.path() + QLatin1Char('/'));
    // For a hold of 10 s the path becomes /hold/10/watch. The list row below gets the same
    // address.
    model.downloadAddress = QStringLiteral("http://127.0.0.1:%1/hold/%2/watch").arg(port).arg(holdSeconds);
    model.downloadList.append({model.downloadAddress, QString(), QString()});
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(20);
    // A blocked event loop delays the tick, so the block shows up as a long gap at the next one:
    // about 20 ms when the loop is free, about 300 ms after a block of that length.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = qMax(longest, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    ticker.start();
    // Started before Download can let the first tick through, because the handler reads this
    // clock.
    sinceTick.start();
    // Called directly rather than through the button; the ticker can fire during the call only
    // while an event loop runs inside it.
    queue.Download();
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    return longest / 1e6;
}

// Starts nginx on the folder `site` at a free port; 0 when it did not come up.
quint16 startNginx(const QString &site, pid_t *pid)
{
    // QTemporaryDir creates its folder for the owner alone. Others get read and enter rights on it
    // so that a server process under another user can reach the site inside.
    QFile::setPermissions(QFileInfo(site).absolutePath(),
                          QFile::permissions(QFileInfo(site).absolutePath()) | QFile::ReadOther | QFile::ExeOther);
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    *pid = spawn({QStringLiteral(VORNIK_SOURCE_DIR) + QStringLiteral("/tools/sample-site/serve-nginx.sh"), site,
                  QString::number(port)});
    // The port is returned once a connection succeeds, so callers can send requests straight away;
    // after about 5 s of refusals the result is 0.
    for (int i = 0; i < 100; ++i) {
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (s.waitForConnected(100))
            return port;
        QThread::msleep(50);
    }
    return 0;
}

// The watch pages through the download queue, `atOnce` at a time, as the
// window runs it (real timers, no conversion after).
double throughQueue(const QStringList &pages, const QString &folder, int atOnce)
{
    QDir().mkpath(folder);
    MainModel model;
    ScriptedDialogs dialogs;
    NoLauncher launcher;
    AVC job;
    ConversionQueue conversion(model, dialogs, job, launcher);
    DownloadQueue queue(model, dialogs, conversion, launcher);
    // The limit is captured by value and handed out whenever the queue asks for it.
    queue.atOnce = [atOnce] { return atOnce; };
    model.setDownloadOutputFolder(folder + QLatin1Char('/'));
    model.setOption(0, false, true);
    for (const QString &page : pages)
        model.downloadList.append({page, QString(), QString()});
    // Started after the list is filled, so the time covers the downloads and the page steps before
    // them.
    QElapsedTimer clock;
    clock.start();
    queue.pressDownloadStop();
    runUntil([&] { return !queue.isRunning(); });
    const double seconds = clock.elapsed() / 1000.0;
    // The scripted dialogs collect messages instead of showing them. They are printed after the
    // time is taken, so a failed download leaves its reason on stderr.
    if (!dialogs.messageTexts().isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(dialogs.messageTexts().join(QLatin1Char('\n'))));
    return seconds;
}

// Builds a site of `files` pages and videos, serves it with nginx and times the queue at one and
// at four, then curl. The site has to be complete before the server starts.
int atOnceFigures(int files, int megabytes)
{
    QTemporaryDir dir;
    const QString site = dir.filePath("site");
    QDir().mkpath(site + QStringLiteral("/videos"));
    QDir().mkpath(site + QStringLiteral("/pages"));
    QFile list(site + QStringLiteral("/site.txt"));
    list.open(QIODevice::WriteOnly);
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    // A fixed pattern, the low byte of (i * 131) ^ (i >> 7): byte 200 is 26200 ^ 1 = 26201, low
    // byte 89. The largest product, about 137 million, fits an int.
    for (int i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>((i * 131) ^ (i >> 7));
    for (int n = 0; n < files; ++n) {
        const QString id = QStringLiteral("big%1").arg(n);
        // Gives lines such as "big0 tkbig0". The same pair stands in the page's script and in
        // curl's links, so a change to one has to be made in all three.
        list.write(QStringLiteral("%1 tk%1\n").arg(id).toLatin1());
        QFile video(site + QStringLiteral("/videos/") + id + QStringLiteral(".flv"));
        video.open(QIODevice::WriteOnly);
        for (int i = 0; i < megabytes; ++i)
            video.write(block);
        QFile page(site + QStringLiteral("/pages/") + id + QStringLiteral(".html"));
        page.open(QIODevice::WriteOnly);
        page.write(QStringLiteral("<html><head><title>YouTube - Big %1</title></head><body><script>var swfArgs = "
                                  "{\"video_id\": \"%2\", \"t\": \"tk%2\"};</script></body></html>\n")
                       .arg(n)
                       .arg(id)
                       .toUtf8());
    }
    // Closing writes out the buffered lines before nginx is started on the folder.
    list.close();
    pid_t nginx = 0;
    const quint16 port = startNginx(site, &nginx);
    if (port == 0) {
        std::fprintf(stderr, "nginx did not start\n");
        return 1;
    }
    const QString root = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    // Set in this process because the queue runs here and not in a child.
    qputenv("VORNIK_VIDEO_SITE", root.toUtf8());
    QStringList pages, curl = {QStringLiteral("curl"), QStringLiteral("-s"), QStringLiteral("--parallel"),
                               QStringLiteral("--parallel-max"), QStringLiteral("4")};
    QDir().mkpath(dir.filePath("curl"));
    for (int n = 0; n < files; ++n) {
        pages << root + QStringLiteral("watch?v=big%1").arg(n);
        // Each -o belongs to the link after it, so the pairs must stay in order. curl gets the
        // video links directly, while the queue starts from the watch pages.
        curl << QStringLiteral("-o") << dir.filePath(QStringLiteral("curl/%1.flv").arg(n))
             << root + QStringLiteral("get_video?video_id=big%1&t=tkbig%1").arg(n);
    }
    std::printf("%d files of %d MB from nginx on 127.0.0.1:%d\n", files, megabytes, port);
    // Each run starts with nothing of the others left to write to the disk.
    const auto settle = [] { measure({QStringLiteral("sync")}); };
    measure(curl); // warms the page cache
    settle();
    const double one = throughQueue(pages, dir.filePath("one"), 1);
    settle();
    const double four = throughQueue(pages, dir.filePath("four"), 4);
    settle();
    // Writes over the files of the warming run, whose figures were dropped.
    const Run parallel = measure(curl);
    const double total = double(files) * megabytes;
    std::printf("queue, one at a time:   %6.2f s %8.1f MB/s\n", one, total / one);
    std::printf("queue, four at a time:  %6.2f s %8.1f MB/s\n", four, total / four);
    std::printf("curl --parallel-max 4:  %6.2f s %8.1f MB/s %s\n", parallel.seconds, total / parallel.seconds,
                parallel.ok ? "" : "(failed)");
    // The same bytes move in each run, so throughput is the inverse of time: with curl at 2 s,
    // four at 2.5 s and one at 5 s, this prints 0.80 and 2.00.
    std::printf("four at a time: %.2f of curl's throughput, %.2f times one at a time\n", parallel.seconds / four, one / four);
    // Both queue runs are counted together, so 8 files must give 16. curl's folder is left out and
    // does not affect the exit status.
    int written = 0;
    for (const char *folder : {"one", "four"})
        written += QDir(dir.filePath(QString::fromLatin1(folder))).entryList({QStringLiteral("*.flv")}, QDir::Files).size();
    kill(nginx, SIGTERM);
    // Waiting here lets the started process end before the temporary folder is removed on return.
    waitpid(nginx, nullptr, 0);
    return written == 2 * files ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // The mode in which this program starts itself: the first entry of the tool table below runs
    // it as a child, so the transfer is timed and weighed just as curl is.
    if (args.value(1) == QLatin1String("--transfer"))
        return transferChild(args.value(2), args.value(3));

    if (args.value(1) == QLatin1String("--at-once"))
        return atOnceFigures(args.size() > 2 ? args.value(2).toInt() : 8, args.size() > 3 ? args.value(3).toInt() : 32);
    if (args.value(1) == QLatin1String("--stall")) {
        std::printf("page step against a server that holds its answer 10 s: longest stall of a 20 ms timer %.1f ms "
                    "(goal: under 100 ms)\n",
                    pageStepStall(10));
        return 0;
    }
    const int megabytes = args.size() > 1 ? args.value(1).toInt() : 256;
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("site/videos"));
    QDir().mkpath(dir.filePath("site/pages"));
    QFile site(dir.filePath("site/site.txt"));
    site.open(QIODevice::WriteOnly);
    site.write("big tkbig\n");
    site.close();
    {
        // The inner block ends the file's life, which closes it and writes out its last bytes
        // before nginx serves it.
        QFile big(dir.filePath("site/videos/big.flv"));
        big.open(QIODevice::WriteOnly);
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        for (int i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>((i * 131) ^ (i >> 7));
        for (int i = 0; i < megabytes; ++i)
            big.write(block);
    }
    pid_t nginx = 0;
    const quint16 port = startNginx(dir.filePath("site"), &nginx);
    if (port == 0) {
        std::fprintf(stderr, "nginx did not start\n");
        return 1;
    }
    const QString link = QStringLiteral("http://127.0.0.1:%1/get_video?video_id=big&t=tkbig").arg(port);
    std::printf("%d MB from nginx on 127.0.0.1:%d\n", megabytes, port);

    struct Tool
    {
        // Also the key for the two reference rates below: if a curl entry is renamed without its
        // comparison, its rate stays 0 and the column prints 0.00.
        const char *name;
        // The program comes first, then its arguments; execvp looks a bare name up in PATH.
        QStringList command;
    };
    QDir().mkpath(dir.filePath("out"));
    const QList<Tool> tools = {
        {"vornik transfer", {QCoreApplication::applicationFilePath(), QStringLiteral("--transfer"), link, dir.filePath("out")}},
        {"curl -o", {QStringLiteral("curl"), QStringLiteral("-s"), QStringLiteral("-o"), dir.filePath("out/curl.flv"), link}},
        // The program flushes a download to the disk before it takes its
        // name; curl does not. The same flush after curl, for a fair figure.
        {"curl -o, sync", {QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("curl -s -o \"$1\" \"$2\" && sync \"$1\""),
                           QStringLiteral("sh"), dir.filePath("out/curlsync.flv"), link}},
        {"yt-dlp", {QStringLiteral("yt-dlp"), QStringLiteral("-q"), QStringLiteral("--no-part"), QStringLiteral("-o"),
                    dir.filePath("out/ytdlp.flv"), link}},
    };
    double curlRate = 0;
    double curlSyncRate = 0;
    QList<QPair<QString, Run>> results;
    for (const Tool &tool : tools) {
        // The first round warms the page cache; the second is measured.
        measure(tool.command);
        // Both rounds use the same command and the same output path, so the measured round
        // replaces the file of the first.
        const Run run = measure(tool.command);
        results.append({QString::fromLatin1(tool.name), run});
        if (QLatin1String(tool.name) == QLatin1String("curl -o"))
            curlRate = megabytes / run.seconds;
        if (QLatin1String(tool.name) == QLatin1String("curl -o, sync"))
            curlSyncRate = megabytes / run.seconds;
    }
    // Printed in a second pass because the program's own row comes first but is divided by curl's
    // rates, which are known only after all tools have run. At 256 MB, 2 s is 128 MB/s; against
    // curl at 160 that is 0.80.
    for (const auto &[name, run] : results) {
        const double rate = megabytes / run.seconds;
        std::printf("%-16s %s %7.2f s %8.1f MB/s  %5.2f x curl  %5.2f x curl+sync  peak RSS %7.1f MB\n", qPrintable(name),
                    run.ok ? "ok  " : "FAIL", run.seconds, rate, curlRate > 0 ? rate / curlRate : 0.0,
                    curlSyncRate > 0 ? rate / curlSyncRate : 0.0, run.peakKb / 1024.0);
    }
    kill(nginx, SIGTERM);
    waitpid(nginx, nullptr, 0);
    // A failed tool is shown as FAIL in its row; the exit status does not reflect it.
    return 0;
}
