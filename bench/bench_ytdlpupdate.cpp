// Vornik's own yt-dlp built and then updated from a stand-in package index
// on 127.0.0.1 (nginx, small wheels made by the tests' index maker), with a
// 20 ms timer on the user-interface thread: how long each update takes and
// the longest the timer waited beyond its 20 ms meanwhile.
//
//   bench_ytdlpupdate

#include "benchnginx.h"
#include "download/ytdlpupdate.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    qputenv("VORNIK_DATA_DIR", dir.filePath("data").toLocal8Bit());
    qputenv("HOME", dir.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
    QCoreApplication app(argc, argv);
    const QString source = QStringLiteral(VORNIK_SOURCE_DIR);
    const QString first = QDate::currentDate().addDays(-30).toString(QStringLiteral("yyyy.MM.dd"));
    const QString second = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy.MM.dd"));
    for (const auto &[index, version] : {std::pair{QStringLiteral("a"), first}, std::pair{QStringLiteral("b"), second}})
        if (QProcess::execute(QStringLiteral("python3"), {source + QStringLiteral("/tests/support/make_ytdlp_index.py"),
                                                          dir.filePath("index"), index, version})
            != 0) {
            std::fprintf(stderr, "the stand-in index could not be made\n");
            return 1;
        }
    QProcess nginx;
    const quint16 port = startNginx(nginx, dir.filePath("index"));
    if (port == 0) {
        std::fprintf(stderr, "nginx did not start\n");
        return 1;
    }

    YtDlpUpdate update;
    // The third round also removes the previous environment it replaces.
    for (const char *index : {"a", "b", "a"}) {
        qputenv("PIP_INDEX_URL", QStringLiteral("http://127.0.0.1:%1/%2/simple/").arg(port).arg(QLatin1String(index)).toUtf8());
        QElapsedTimer clock, sinceTick;
        qint64 longest = 0;
        int ticks = 0;
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            longest = qMax(longest, sinceTick.restart() - 20);
            ++ticks;
        });
        QEventLoop loop;
        QObject::connect(&update, &YtDlpUpdate::finished, &loop, &QEventLoop::quit);
        clock.start();
        sinceTick.start();
        timer.start();
        if (update.start())
            loop.exec();
        timer.stop();
        std::printf("%s: %.2f s, \"%s\"; 20 ms timer fired %d times, longest stall %lld ms beyond its period\n",
                    update.succeeded() && QFileInfo::exists(ownytdlp::previousFolder()) ? "update   " : "first get", clock.elapsed() / 1000.0, qPrintable(update.result()), ticks,
                    static_cast<long long>(longest));
    }
    nginx.terminate();
    nginx.waitForFinished(3000);
    return 0;
}
