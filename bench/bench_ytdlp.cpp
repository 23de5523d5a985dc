// Today's pages through yt-dlp: the same large MP4 page from nginx on
// 127.0.0.1, once through Vornik's yt-dlp back end (title and format asked
// first, then the download, the panel following the progress) and once by
// yt-dlp alone, in one run. Prints the throughput of both, their ratio, and
// how late a 10 ms timer of the user-interface thread fires meanwhile.
//
// Then a 4 MB page with the speed limit at 1 MB/s, and how long a page of
// 500 videos takes to be listed, with the timer's lateness meanwhile.
//
//   bench_ytdlp [MEGABYTES]

#include "benchnginx.h"
#include "download/downloadchoices.h"
#include "download/ytdlp.h"
#include "shell/mainmodel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int megabytes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 256;
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("site/media"));
    {
        QFile big(dir.filePath("site/media/big.mp4"));
        big.open(QIODevice::WriteOnly);
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        for (int i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>((i * 131) ^ (i >> 7));
        for (int i = 0; i < megabytes; ++i)
            big.write(block);
        QFile list(dir.filePath("site/site.txt")); // no 2008 videos
        list.open(QIODevice::WriteOnly);
        QFile page(dir.filePath("site/big.html"));
        page.open(QIODevice::WriteOnly);
        page.write("<!DOCTYPE html><html><head><title>Big Clip</title></head>"
                   "<body><video src=\"/media/big.mp4\"></video></body></html>");
        QFile small(dir.filePath("site/media/four.mp4"));
        small.open(QIODevice::WriteOnly);
        for (int i = 0; i < 4; ++i)
            small.write(block);
        QFile limited(dir.filePath("site/four.html"));
        limited.open(QIODevice::WriteOnly);
        limited.write("<!DOCTYPE html><html><head><title>Four</title></head>"
                      "<body><video src=\"/media/four.mp4\"></video></body></html>");
        QFile many(dir.filePath("site/many.html"));
        many.open(QIODevice::WriteOnly);
        many.write("<!DOCTYPE html><html><head><title>Many</title></head><body>");
        for (int i = 0; i < 500; ++i)
            many.write(QStringLiteral("<video src=\"/media/four.mp4?n=%1\"></video>").arg(i).toLatin1());
        many.write("</body></html>");
    }
    QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ReadOther | QFile::ExeOther);
    QProcess nginx;
    const quint16 port = startNginx(nginx, dir.filePath("site"));
    if (port == 0) {
        std::fprintf(stderr, "nginx did not start\n");
        return 1;
    }
    const QString page = QStringLiteral("http://127.0.0.1:%1/big.html").arg(port);
    std::printf("%d MB MP4 page from nginx on 127.0.0.1:%d\n", megabytes, port);

    // yt-dlp alone (a first round warms the page cache and yt-dlp's start).
    QDir().mkpath(dir.filePath("alone"));
    auto alone = [&] {
        QElapsedTimer clock;
        clock.start();
        const int code = QProcess::execute(QStringLiteral("yt-dlp"),
                                           {"--ignore-config", "--no-warnings", "-q", "--force-overwrites", "-o",
                                            dir.filePath("alone/%(title)s.%(ext)s"), "--", page});
        return code == 0 ? clock.elapsed() / 1000.0 : -1.0;
    };
    alone();
    const double aloneSeconds = alone();

    // Through the back end, while a 10 ms timer measures the event loop.
    MainModel model;
    QDir().mkpath(dir.filePath("vornik"));
    model.setDownloadOutputFolder(dir.filePath("vornik") + QLatin1Char('/'));
    model.downloadAddress = page;
    model.downloadList.append({page, QString(), QString()});
    YtDlp backEnd(model);
    std::vector<double> lateness;
    QElapsedTimer since;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        lateness.push_back(std::max(0.0, since.nsecsElapsed() / 1e6 - 10.0));
        since.restart();
    });
    bool ok = false;
    QObject::connect(&backEnd, &YtDlp::finished, [&](bool good, const QString &why) {
        ok = good;
        if (!good)
            std::fprintf(stderr, "back end: %s\n", qPrintable(why));
        QCoreApplication::quit();
    });
    QElapsedTimer clock;
    clock.start();
    since.start();
    tick.start();
    backEnd.start(page);
    QCoreApplication::exec();
    const double vornikSeconds = clock.elapsed() / 1000.0;
    tick.stop();
    std::sort(lateness.begin(), lateness.end());
    const double p50 = lateness.empty() ? 0 : lateness[lateness.size() / 2];
    const double p99 = lateness.empty() ? 0 : lateness[std::min(lateness.size() - 1, lateness.size() * 99 / 100)];
    const double worst = lateness.empty() ? 0 : lateness.back();

    std::printf("yt-dlp alone      %s %7.2f s %8.1f MB/s\n", aloneSeconds > 0 ? "ok  " : "FAIL", aloneSeconds,
                megabytes / aloneSeconds);
    std::printf("vornik + yt-dlp   %s %7.2f s %8.1f MB/s  (%.2f x yt-dlp alone; panel %s)\n", ok ? "ok  " : "FAIL",
                vornikSeconds, megabytes / vornikSeconds, aloneSeconds / vornikSeconds,
                qPrintable(model.text(PanelField::DownloadPercentText)));
    std::printf("event loop during the download: a 10 ms timer fired late by %.1f ms (median), %.1f ms (99th "
                "percentile), %.1f ms (worst), %zu ticks\n",
                p50, p99, worst, lateness.size());

    // 4 MB at a limit of 1 MB/s.
    DownloadChoices limitedChoices = downloadchoices::load();
    limitedChoices.rateLimit = QStringLiteral("1M");
    limitedChoices.archive = false;
    const QString four = QStringLiteral("http://127.0.0.1:%1/four.html").arg(port);
    model.downloadAddress = four;
    model.downloadList.append({four, QString(), QString()});
    backEnd.choices = limitedChoices;
    clock.restart();
    backEnd.start(four);
    QCoreApplication::exec();
    std::printf("4 MB at a speed limit of 1 MB/s: %.2f s (%s)\n", clock.elapsed() / 1000.0, ok ? "ok" : "FAIL");

    // A page of 500 videos listed, the event loop going meanwhile.
    lateness.clear();
    since.restart();
    tick.start();
    clock.restart();
    const YtDlp::Listing listing = YtDlp::list(QStringLiteral("yt-dlp"), QStringLiteral("http://127.0.0.1:%1/many.html").arg(port));
    const double listSeconds = clock.elapsed() / 1000.0;
    tick.stop();
    std::sort(lateness.begin(), lateness.end());
    std::printf("a page of 500 videos listed in %.2f s: %lld entries; the 10 ms timer fired late by %.1f ms at worst\n",
                listSeconds, static_cast<long long>(listing.entries.size()), lateness.empty() ? 0.0 : lateness.back());
    nginx.terminate();
    nginx.waitForFinished(5000);
    return ok ? 0 : 1;
}
