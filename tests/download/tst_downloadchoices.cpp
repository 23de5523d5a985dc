// The download choices: their checks, the yt-dlp options they make, their
// store, the memory of what was fetched, and the reading of a list of videos.

#include "download/downloadchoices.h"
#include "download/ytdlp.h"
#include "support/testsupport.h"

#include <QFile>
#include <QTest>

// Gives values to the functions of downloadchoices and YtDlp and compares what comes back with
// literal text. Most cases stand in tables: Qt Test runs the slot ending in _data first, then
// calls the slot of the same name once for a row, where QFETCH takes the columns by name and type.
// The tests that store choices or remember addresses hold a PrivateSettings from their first line
// on, because load(), store() and the archive functions take no store as an argument. Listings are
// read from JSON built here, by the same readListing() for a list and for a single video.
class TestDownloadChoices : public QObject
{
    Q_OBJECT

    // JSON written with single quotes, which read more easily here.
    static QByteArray json(const char *text) { return QByteArray(text).replace('\'', '"'); }

private Q_SLOTS:
    void eachFieldIsChecked_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("fine");
        QTest::newRow("languages") << "subtitles" << "en,de,pt-BR" << true;
        QTest::newRow("all languages") << "subtitles" << "all" << true;
        // Subtitle languages end up as the value of --sub-langs, so a blank and a second option
        // inside the value have to fail the check.
        QTest::newRow("a language and an option") << "subtitles" << "en --exec rm" << false;
        QTest::newRow("a blank list item") << "subtitles" << "en,,de" << false;
        QTest::newRow("rate in M") << "rateLimit" << "2M" << true;
        QTest::newRow("rate in bytes") << "rateLimit" << "500000" << true;
        QTest::newRow("rate of nothing") << "rateLimit" << "0" << false;
        QTest::newRow("rate with words") << "rateLimit" << "fast" << false;
        QTest::newRow("http proxy") << "proxy" << "http://127.0.0.1:3128" << true;
        QTest::newRow("socks proxy") << "proxy" << "socks5://proxy.example:1080" << true;
        // The port has to be written out, even for http, where other programs would fall back on a
        // usual one.
        QTest::newRow("proxy without a port") << "proxy" << "http://127.0.0.1" << false;
        QTest::newRow("proxy of another scheme") << "proxy" << "file:///etc/passwd" << false;
        QTest::newRow("a browser") << "cookiesBrowser" << "firefox" << true;
        QTest::newRow("no such browser") << "cookiesBrowser" << "netscape" << false;
        QTest::newRow("no such cookies file") << "cookiesFile" << "/nowhere/cookies.txt" << false;
        QTest::newRow("a cookies file by a relative name") << "cookiesFile" << "cookies.txt" << false;
        QTest::newRow("a quality") << "quality" << "720" << true;
        QTest::newRow("no such quality") << "quality" << "4320" << false;
        // Sixteen is the most that is accepted; together with the next two rows this pins both
        // ends of the range, as 0 and 17 are refused.
        QTest::newRow("sixteen pieces at once") << "fragments" << "16" << true;
        QTest::newRow("no piece at once") << "fragments" << "0" << false;
        QTest::newRow("seventeen pieces at once") << "fragments" << "17" << false;
        QTest::newRow("a language with its country") << "soundLanguage" << "pt-BR" << true;
        // The sound language is put between brackets in a format selector, as in ba[language^=de].
        // A value with its own "]" would close the bracket early and let the rest be read as
        // another selector.
        QTest::newRow("a language and an option") << "soundLanguage" << "de]/b --exec" << false;
    }
    void eachFieldIsChecked()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, fine);
        DownloadChoices c;
        // A field's name picks the member to set, and the last else takes quality. A new field in
        // the table needs its own branch here, or its value lands in quality. The other members
        // keep their defaults, which must pass the check themselves for a good value to give no
        // problem.
        if (field == QLatin1String("subtitles"))
            c.subtitles = value;
        else if (field == QLatin1String("rateLimit"))
            c.rateLimit = value;
        else if (field == QLatin1String("proxy"))
            c.proxy = value;
        else if (field == QLatin1String("cookiesBrowser"))
            c.cookiesBrowser = value;
        else if (field == QLatin1String("cookiesFile"))
            c.cookiesFile = value;
        else if (field == QLatin1String("fragments"))
            c.fragments = value.toInt();
        else if (field == QLatin1String("soundLanguage"))
            c.soundLanguage = value;
        else
            c.quality = value;
        const QList<downloadchoices::Problem> problems = downloadchoices::check(c);
        QCOMPARE(problems.isEmpty(), fine);
        // Asked only when a problem is expected, since first() must not be called on an empty
        // list. The name must be that of the changed field, so a problem reported for some other
        // field does not pass.
        if (!fine)
            QCOMPARE(problems.first().field, field);
    }

    void partsOfAVideo_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<bool>("fine");
        QTest::newRow("seconds") << "10-20" << true;
        QTest::newRow("minutes") << "0:30-1:15" << true;
        // Seconds may have a fraction: this part runs from 3600 to 3605.5 seconds.
        QTest::newRow("hours") << "1:00:00-1:00:05.5" << true;
        // In seconds this is 75 to 30; both ends are well formed, and it is their order that
        // fails.
        QTest::newRow("backwards") << "1:15-0:30" << false;
        QTest::newRow("one end") << "0:30" << false;
        QTest::newRow("words") << "start-end" << false;
    }
    void partsOfAVideo()
    {
        QFETCH(QString, section);
        QFETCH(bool, fine);
        // checkSection() gives back an empty result for a good section, so isEmpty() is compared
        // with fine directly.
        QCOMPARE(downloadchoices::checkSection(section).isEmpty(), fine);
    }

    void theChoicesBecomeYtDlpsOptions_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("options");
        QTest::newRow("defaults: every player's formats, four pieces at once, the first entry")
            << "" << "-S vcodec:h264,acodec:aac --merge-output-format mp4 --concurrent-fragments 4 --playlist-items 1";
        // The resolution stands before the codecs in -S, and yt-dlp sorts by the earlier key
        // first: the codecs decide only among formats that rank alike by resolution.
        QTest::newRow("at most 360 lines")
            << "quality=360" << "-S res:360,vcodec:h264,acodec:aac --merge-output-format mp4 --concurrent-fragments 4 --playlist-items 1";
        QTest::newRow("any format") << "compatible=no" << "--concurrent-fragments 4 --playlist-items 1";
        // Sound alone needs neither the codec order nor the mp4 container. The selector takes the
        // best sound-only format, or the best complete one where there is none.
        QTest::newRow("sound only") << "audio" << "-f ba/b --concurrent-fragments 4 --playlist-items 1";
        QTest::newRow("sound only in Preferences, the row's own with the picture")
            << "audio, row with picture" << "-S vcodec:h264,acodec:aac --merge-output-format mp4 --concurrent-fragments 4 --playlist-items 1";
        QTest::newRow("subtitles, embedded, and the rest")
            << "subs"
            << "-S vcodec:h264,acodec:aac --merge-output-format mp4 --write-subs --sub-langs en,de --convert-subs srt "
               "--embed-subs --embed-metadata --embed-thumbnail --embed-chapters --limit-rate 2M --concurrent-fragments 4 --playlist-items 1";
        // The row's entry 3 takes the place of the usual 1 after --playlist-items. The asterisk
        // before the part tells yt-dlp that a time range follows, not a chapter's name.
        QTest::newRow("a row's own: quality, a part, an entry")
            << "row"
            << "-S res:720,vcodec:h264,acodec:aac --merge-output-format mp4 --concurrent-fragments 4 --download-sections *0:10-0:20 "
               "--playlist-items 3";
        // The selectors are tried from left to right: the best picture with German sound, a
        // complete file in German, then the same two in whatever language there is. The ^=
        // compares the beginning, so de-AT counts as German too.
        QTest::newRow("the sound in German, eight pieces at once")
            << "german"
            << "-f bv*+ba[language^=de]/b[language^=de]/bv*+ba/b -S vcodec:h264,acodec:aac --merge-output-format mp4 --embed-metadata "
               "--concurrent-fragments 8 --playlist-items 1";
        // By itself yt-dlp keeps one sound track in a file; --audio-multistreams allows several,
        // and mergeall[vcodec=none] takes every format that has no picture.
        QTest::newRow("sound only, every track")
            << "audio, all tracks" << "--audio-multistreams -f mergeall[vcodec=none]/ba/b --embed-metadata --concurrent-fragments 4 --playlist-items 1";
        // The row's "original" drops the language selector and --embed-metadata, which came with
        // German, but the eight pieces at once set in Preferences stay.
        QTest::newRow("the row's original over Preferences' German")
            << "german, row original" << "-S vcodec:h264,acodec:aac --merge-output-format mp4 --concurrent-fragments 8 --playlist-items 1";
        // Subtitles, rate, pieces and section all fail here and their options vanish. The 40
        // pieces are not replaced by the default 4: the option is gone altogether.
        QTest::newRow("a value that fails its check is left out") << "bad" << "--playlist-items 1";
    }
    void theChoicesBecomeYtDlpsOptions()
    {
        QFETCH(QString, what);
        QFETCH(QString, options);
        DownloadChoices c;
        RowChoices row;
        if (what == QLatin1String("quality=360"))
            c.quality = QStringLiteral("360");
        else if (what == QLatin1String("compatible=no"))
            c.preferCompatible = false;
        else if (what == QLatin1String("audio"))
            c.audioOnly = true;
        else if (what == QLatin1String("audio, row with picture")) {
            c.audioOnly = true;
            // A word instead of a bool, because a row has a third state: left unset, it follows
            // Preferences, as the plain "audio" case shows.
            row.audioOnly = QStringLiteral("no");
        } else if (what.startsWith(QLatin1String("german"))) {
            c.soundLanguage = QStringLiteral("de");
            c.fragments = 8;
            if (what.endsWith(QLatin1String("original")))
                row.language = QStringLiteral("original");
        } else if (what == QLatin1String("audio, all tracks")) {
            c.audioOnly = true;
            c.allSoundTracks = true;
        } else if (what == QLatin1String("subs")) {
            c.subtitles = QStringLiteral("en,de");
            c.embedSubtitles = c.embedMetadata = c.embedThumbnail = c.embedChapters = true;
            c.rateLimit = QStringLiteral("2M");
            c.proxy = QStringLiteral("http://127.0.0.1:3128");
        } else if (what == QLatin1String("row")) {
            row.quality = QStringLiteral("720");
            row.section = QStringLiteral("0:10-0:20");
            row.playlistItem = 3;
        } else if (what == QLatin1String("bad")) {
            // Switched off so that -S and the mp4 container are not among the options, which
            // leaves nothing but the playlist entry once the bad values are dropped.
            c.preferCompatible = false;
            c.subtitles = QStringLiteral("en;rm");
            c.proxy = QStringLiteral("http://x");
            c.rateLimit = QStringLiteral("--exec");
            c.fragments = 40;
            row.section = QStringLiteral("9-1");
        }
        // Joined into one text, the options are compared in their order as well. What the text
        // does not show is where one argument ends and the next begins.
        QCOMPARE(downloadchoices::arguments(c, row, {}).join(QLatin1Char(' ')), options);
        // The proxy is handed over apart, never as an argument; one that
        // fails its check is not used.
        QCOMPARE(downloadchoices::proxyOf(c), what == QLatin1String("subs") ? QStringLiteral("http://127.0.0.1:3128") : QString());
    }

    void storedAtOnceAndReadBack()
    {
        // Has to stand before the first load(), which would otherwise read choices stored outside
        // this test.
        PrivateSettings store;
        QCOMPARE(downloadchoices::load(), DownloadChoices()); // nothing stored: the defaults
        DownloadChoices c;
        c.quality = QStringLiteral("480");
        c.preferCompatible = false;
        c.audioOnly = true;
        c.subtitles = QStringLiteral("all");
        c.embedThumbnail = true;
        c.cookiesBrowser = QStringLiteral("chromium");
        c.rateLimit = QStringLiteral("1M");
        c.archive = true;
        c.fragments = 12;
        c.soundLanguage = QStringLiteral("ja");
        c.allSoundTracks = true;
        c.splitChapters = true;
        QVERIFY(downloadchoices::store(c));
        // A field forgotten by store() or load() would come back at its default and fail here;
        // fragments, for one, would be 4 and not 12.
        QCOMPARE(downloadchoices::load(), c);
        // The cookies file's path is stored, never what it holds.
        QVERIFY(!store.contents().contains(QStringLiteral("vornik_member")));
    }

    void theMemoryOfWhatWasFetched()
    {
        PrivateSettings store;
        const QString a = QStringLiteral("http://127.0.0.1/a.html");
        QVERIFY(!downloadchoices::inArchive(a));
        downloadchoices::remember(a);
        // The same address a second time adds nothing: three calls leave a count of 2 below.
        downloadchoices::remember(a);
        downloadchoices::remember(QStringLiteral("http://127.0.0.1/b.html"));
        QVERIFY(downloadchoices::inArchive(a));
        QCOMPARE(downloadchoices::archiveCount(), 2);
        QVERIFY(downloadchoices::clearArchive());
        QVERIFY(!downloadchoices::inArchive(a));
        QCOMPARE(downloadchoices::archiveCount(), 0);
    }

    void aListOfVideosIsReadIntoRows()
    {
        // A page with three HTML5 videos (each entry's one file is its
        // address) and a list of watch pages (each entry's own page).
        const QByteArray page = json("{'_type': 'playlist', 'title': 'Three Clips', 'webpage_url': 'http://h/three.html', 'entries': [ {'id': 'three-1', 'title': 'Three Clips (1)', 'webpage_url': 'http://h/three.html', 'formats': [{'url': 'http://h/media/part1.mp4'}]}, {'id': 'three-2', 'title': 'Three Clips (2)', 'webpage_url': 'http://h/three.html', 'formats': [{'url': 'http://h/media/part2.mp4'}]}, {'id': 'three-3', 'title': '', 'webpage_url': 'http://h/three.html', 'formats': [{'url': 'javascript:alert(1)'}]}]}");
        // The three entries share one webpage_url, which cannot tell them apart, so the address
        // has to come from the file under formats.
        YtDlp::Listing listing = YtDlp::readListing(page, QStringLiteral("http://h/three.html"));
        QCOMPARE(listing.title, QStringLiteral("Three Clips"));
        QCOMPARE(listing.entries.size(), 2); // an entry without an address of the web is left out
        QCOMPARE(listing.entries[1].address, QStringLiteral("http://h/media/part2.mp4"));
        QCOMPARE(listing.entries[1].title, QStringLiteral("Three Clips (2)"));
        const QByteArray flat = json("{'_type': 'playlist', 'title': 'Mine', 'entries': [ {'url': 'https://v.example/watch?v=1', 'title': 'One'}, {'url': 'https://v.example/watch?v=2', 'title': 'Two'}]}");
        listing = YtDlp::readListing(flat, QStringLiteral("https://v.example/list"));
        QCOMPARE(listing.entries.size(), 2);
        QCOMPARE(listing.entries[0].address, QStringLiteral("https://v.example/watch?v=1"));
        // One video is no list.
        const YtDlp::Listing single = YtDlp::readListing(json("{'id': 'x', 'title': 'One'}"), QStringLiteral("http://h/x"));
        // No entries is how a caller tells a single video from a list.
        QVERIFY(single.entries.isEmpty());
        QCOMPARE(single.title, QStringLiteral("One")); // a single video's title, for its row
        // A list of 40,000, some twice: each address once, the first 5,000.
        QByteArray many = "{\"_type\": \"playlist\", \"title\": \"Many\", \"entries\": [";
        // Dividing and multiplying whole numbers gives 0, 0, 2, 2, 4, 4 and so on: 40,000 entries
        // with 20,000 different addresses, each twice in a row.
        for (int i = 0; i < 40000; ++i)
            many += (i ? "," : "") + QStringLiteral("{\"url\": \"https://v.example/watch?v=%1\", \"title\": \"T%1\"}").arg(i / 2 * 2).toUtf8();
        many += "]}";
        listing = YtDlp::readListing(many, QStringLiteral("https://v.example/list"));
        // The total counts the entries as they came, with those given twice and those beyond the
        // limit.
        QCOMPARE(listing.total, 40000);
        QCOMPARE(listing.entries.size(), YtDlp::MostEntries);
        QCOMPARE(listing.entries[1].address, QStringLiteral("https://v.example/watch?v=2"));
        // The last of 5,000 different addresses has the index 4,999, and 4,999 times 2 is 9998.
        // Had the limit been applied before the doubles were dropped, the list would be shorter
        // and end earlier.
        QCOMPARE(listing.entries.last().address, QStringLiteral("https://v.example/watch?v=9998"));
    }

    void theAgeOfAYtDlp()
    {
        QCOMPARE(YtDlp::ageInDays(QDate::currentDate().addDays(-100).toString(QStringLiteral("yyyy.MM.dd"))), 100);
        // A fourth part after the date does not disturb the reading; the age is counted from the
        // first three.
        QCOMPARE(YtDlp::ageInDays(QStringLiteral("2023.03.04.1")), int(QDate(2023, 3, 4).daysTo(QDate::currentDate())));
        // A version that is no date gives -1, which no date up to today can give.
        QCOMPARE(YtDlp::ageInDays(QStringLiteral("nightly")), -1);
    }
};

// Starts a core application without a window, so the tests need no display.
QTEST_GUILESS_MAIN(TestDownloadChoices)
#include "tst_downloadchoices.moc"
