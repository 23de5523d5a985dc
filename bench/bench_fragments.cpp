// A video sent in pieces: a 30-piece HLS stream from nginx limiting each
// connection to 2 MB/s, downloaded by Vornik's download run (its default:
// four pieces at once, and one at a time) against yt-dlp alone with -N 4
// and -N 1; and the whole terminal command, which reads the page as a
// possible list of videos first. Then `vornik --download` against
// `yt-dlp -N 4` in one run, alternating, three rounds, the median of each.
//   bench_fragments [PIECES] [RATE]   (30 and 2m by default; a second and
//   about 0.7 MB a piece; RATE a connection as nginx's limit_rate takes it)

#include "benchnginx.h"
#include "benchsupport.h"

#include "download/ytdlp.h"
#include "download/ytdlpinfo.h"
#include "shell/mainmodel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {
// Seconds a program took, -1 when it failed.
double timed(const QString &program, const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    return timedRun(program, args, env).seconds;
}
// Seconds Vornik's yt-dlp download of `page` took, as a press of Download
// runs it for a row that was added before; -1 when it failed.
double byVornik(const QString &page, const QString &folder, int fragments)
{
    MainModel model;
    QDir().mkpath(folder);
    model.setDownloadOutputFolder(folder + QLatin1Char('/'));
    model.downloadAddress = page;
    model.downloadList.append({page, QString(), QString()});
    YtDlp backEnd(model);
    DownloadChoices choices;
    choices.fragments = fragments;
    backEnd.choices = choices;
    bool ok = false;
    QObject::connect(&backEnd, &YtDlp::finished, [&](bool good, const QString &why) {
        ok = good;
        if (!good)
            std::fprintf(stderr, "vornik: %s\n", qPrintable(why));
        QCoreApplication::quit();
    });
    YtDlp::check(YtDlp::program()); // asked once a run, before the first download
    QElapsedTimer clock;
    clock.start();
    backEnd.start(page);
    QCoreApplication::exec();
    return ok ? clock.elapsed() / 1000.0 : -1;
}

// Seconds from the press of Download to the first byte of the video, as the
// window has it: the page was read when its row was added (the list check),
// and the download loads what was read.
double firstByteInTheWindow(const QString &page, const QString &folder)
{
    const YtDlp::Listing listing = YtDlp::list(YtDlp::program(), page);
    if (!listing.info.isEmpty())
        ytdlpinfo::keep(page, listing.info, QString());
    MainModel model;
    QDir().mkpath(folder);
    model.setDownloadOutputFolder(folder + QLatin1Char('/'));
    model.downloadAddress = page;
    model.downloadList.append({page, QString(), QString()});
    YtDlp backEnd(model);
    backEnd.choices = DownloadChoices();
    double first = -1;
    QElapsedTimer clock;
    QObject::connect(&backEnd, &YtDlp::progressed, [&](qint64 saved, qint64) {
        if (saved > 0 && first < 0)
            first = clock.elapsed() / 1000.0;
    });
    QObject::connect(&backEnd, &YtDlp::finished, [&] { QCoreApplication::quit(); });
    clock.start();
    backEnd.start(page);
    QCoreApplication::exec();
    return first;
}

// Seconds from yt-dlp's start to the first byte it wrote in `folder`.
double firstByteOfYtDlp(const QString &page, const QString &folder)
{
    QDir().mkpath(folder);
    return timedRun(QStringLiteral("yt-dlp"), {"--ignore-config", "-q", "-N", "4", "-o", folder + "/v.%(ext)s", page},
                    QProcessEnvironment::systemEnvironment(), folder)
        .firstByte;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 30;
    const QByteArray rate = argc > 2 ? QByteArray(argv[2]) : QByteArray("2m");
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("site/media"));
    // About 0.7 MB a piece, as a 720p stream of today is.
    if (!runProgram(QStringLiteral("ffmpeg"),
                    {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25", "-f", "lavfi", "-i",
                     "sine=frequency=500:sample_rate=44100", "-t", QString::number(seconds), "-c:v", "libx264", "-preset", "ultrafast",
                     "-b:v", "5M", "-g", "25", "-pix_fmt", "yuv420p", "-c:a", "aac", "-f", "hls", "-hls_time", "1", "-hls_list_size", "0",
                     "-hls_segment_filename", dir.filePath("site/media/piece%d.ts"), dir.filePath("site/media/stream.m3u8")})) {
        std::fprintf(stderr, "ffmpeg could not make the stream\n");
        return 1;
    }
    {
        QFile page(dir.filePath("site/stream.html"));
        page.open(QIODevice::WriteOnly);
        page.write("<!DOCTYPE html><html><head><title>Pieces</title></head><body><video><source src=\"/media/stream.m3u8\" "
                   "type=\"application/x-mpegURL\"></video></body></html>");
        QFile(dir.filePath("site/site.txt")).open(QIODevice::WriteOnly);
    }
    const int pieces = int(QDir(dir.filePath("site/media")).entryList({QStringLiteral("*.ts")}).size());
    qint64 bytes = 0;
    for (const QFileInfo &piece : QDir(dir.filePath("site/media")).entryInfoList({QStringLiteral("*.ts")}))
        bytes += piece.size();
    QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ReadOther | QFile::ExeOther);
    qputenv("SAMPLE_SITE_LIMIT_RATE", rate);
    QProcess nginx;
    const quint16 port = startNginx(nginx, dir.filePath("site"));
    if (port == 0) {
        std::fprintf(stderr, "nginx did not start\n");
        return 1;
    }
    const QString page = QStringLiteral("http://127.0.0.1:%1/stream.html").arg(port);
    std::printf("%d pieces, %.1f MB, from nginx at %s/s a connection\n", pieces, bytes / 1e6, rate.toUpper().constData());

    const QString vornik = QCoreApplication::applicationDirPath() + QStringLiteral("/Vornik");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath("config")); // the defaults
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath("data"));
    const auto out = [&dir](const char *name) {
        QDir().mkpath(dir.filePath(QString::fromLatin1(name)));
        return dir.filePath(QString::fromLatin1(name));
    };
    const double ytdlp4 = timed(QStringLiteral("yt-dlp"), {"--ignore-config", "-q", "-N", "4", "-o", out("y4") + "/v.%(ext)s", page});
    const double vornik4 = byVornik(page, out("v4"), DownloadChoices::DefaultFragments);
    const double command4 = timed(vornik, {"--download", "--output-folder", out("c4"), page}, env);
    const double ytdlp1 = timed(QStringLiteral("yt-dlp"), {"--ignore-config", "-q", "-N", "1", "-o", out("y1") + "/v.%(ext)s", page});
    const double vornik1 = byVornik(page, out("v1"), 1);
    const auto ratio = [](double theirs, double ours) { return ours > 0 ? theirs / ours : 0.0; };
    std::printf("yt-dlp -N 4                              %6.2f s\n", ytdlp4);
    std::printf("Vornik's download (default: 4 at once)   %6.2f s   %.2f of yt-dlp -N 4's speed\n", vornik4, ratio(ytdlp4, vornik4));
    std::printf("vornik --download (reads the page first) %6.2f s   %.2f\n", command4, ratio(ytdlp4, command4));
    std::printf("yt-dlp -N 1                              %6.2f s\n", ytdlp1);
    std::printf("Vornik's download, 1 at once             %6.2f s   %.2f of yt-dlp -N 1's speed\n", vornik1, ratio(ytdlp1, vornik1));
    // The whole command against yt-dlp, alternating.
    QList<double> theirs, ours;
    for (int round = 0; round < 3; ++round) {
        const QString y = out(qPrintable(QStringLiteral("ry%1").arg(round)));
        const QString v = out(qPrintable(QStringLiteral("rv%1").arg(round)));
        theirs << timed(QStringLiteral("yt-dlp"), {"--ignore-config", "-q", "-N", "4", "-o", y + "/v.%(ext)s", page});
        ours << timed(vornik, {"--download", "--output-folder", v, page}, env);
    }
    const double windowFirst = firstByteInTheWindow(page, out("w"));
    const double ytdlpFirst = firstByteOfYtDlp(page, out("wy"));
    std::printf("from Download to the first byte: Vornik's window %.2f s (the page read when the row was added), yt-dlp alone %.2f s\n",
                windowFirst, ytdlpFirst);
    std::printf("median of 3, alternating: yt-dlp -N 4 %.2f s, vornik --download %.2f s: %.2f of yt-dlp's speed\n", median(theirs),
                median(ours), ratio(median(theirs), median(ours)));
    nginx.terminate();
    nginx.waitForFinished(5000);
    return ytdlp4 > 0 && vornik4 > 0 && command4 > 0 && ytdlp1 > 0 && vornik1 > 0 && median(theirs) > 0 && median(ours) > 0 ? 0 : 1;
}
