// How reading long lists grows with their length: a list of videos as
// yt-dlp gives it and a file of output formats, of 10,000, 20,000 and
// 40,000 entries. Times that double with the length grow linearly.

#include "convert/ownformats.h"
#include "convert/presets.h"
#include "download/ytdlp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

// Builds both inputs as JSON in memory at each of three sizes, then times the parsing alone:
// YtDlp::readListing() for the video list, ownformats::fromJson() for the formats. One timer
// serves both and is restarted in between, so building the second input is not counted. Nothing is
// judged here: the figures are printed for a reader to compare, and the exit code is 0 whatever
// they show.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    for (const int n : {10000, 20000, 40000}) {
        QJsonArray entries;
        for (int i = 0; i < n; ++i)
            entries.append(QJsonObject{{"url", QStringLiteral("https://v.example/watch?v=%1").arg(i)}, {"title", QStringLiteral("T%1").arg(i)}});
        const QByteArray listJson = QJsonDocument(QJsonObject{{"_type", "playlist"}, {"title", "Many"}, {"entries", entries}}).toJson();
        QElapsedTimer clock;
        clock.start();
        const YtDlp::Listing listing = YtDlp::readListing(listJson, QStringLiteral("https://v.example/list"));
        const qint64 listMs = clock.elapsed();

        QJsonArray formats;
        for (int i = 0; i < n; ++i)
            formats.append(QJsonObject{{"name", QStringLiteral("Mine %1").arg(i)}, {"container", "mp4"}, {"video", "h264"},
                                       {"quality", 23}, {"audio", "aac"}, {"audioKbps", 128}, {"channels", 2}});
        const QByteArray formatsJson =
            QJsonDocument(QJsonObject{{"kind", "vornik-output-formats"}, {"version", 1}, {"formats", formats}}).toJson();
        QString why;
        clock.restart();
        const auto read = ownformats::fromJson(formatsJson, presets::chooserOrder(), &why);
        const qint64 formatsMs = clock.elapsed();
        // The kept counts stand beside the times because a parser that drops entries would seem
        // faster than it is. A formats file that is refused prints -1, which tells it from one
        // read with 0 kept.
        std::printf("%6d entries: list read in %4lld ms (%lld kept of %d), formats read in %4lld ms (%lld kept)\n", n, listMs,
                    qint64(listing.entries.size()), listing.total, formatsMs, read ? qint64(read->size()) : -1LL);
    }
    return 0;
}
