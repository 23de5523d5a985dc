// The terminal commands of the real program, without a display: the formats
// listed, files converted through the window's queue, and the exit statuses.

#include "app/followrun.h"
#include "app/terminal.h"
#include "convert/ownformats.h"
#include "convert/presets.h"
#include "shell/history.h"
#include "support/servers.h"
#include "support/testsupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <csignal>

class TestTerminal : public QObject
{
    Q_OBJECT

    struct Run
    {
        int status = -1;
        QString out;
        QString err;
    };

    // Vornik with no display at all and a settings folder of its own.
    static QProcessEnvironment environmentOf(const QString &home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("VORNIK_DATA_DIR"), home + QStringLiteral("/data"));
        return env;
    }

    static Run vornik(const QStringList &arguments, const QString &home, const QString &workingFolder = {})
    {
        QProcess p;
        p.setProcessEnvironment(environmentOf(home));
        if (!workingFolder.isEmpty())
            p.setWorkingDirectory(workingFolder);
        p.start(binFolder() + QStringLiteral("/Vornik"), arguments);
        Run run;
        if (!p.waitForFinished(120000)) {
            qWarning("Vornik did not end: %s", qPrintable(p.errorString()));
            return run;
        }
        run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        run.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        run.err = QString::fromLocal8Bit(p.readAllStandardError());
        return run;
    }

private Q_SLOTS:
    // Text from outside reaches the terminal without its control characters:
    // an escape sequence in a page's title or a server's message does not
    // act on the user's terminal.
    void controlCharactersNeverReachTheTerminal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString r = QString(QChar(0xfffd));
        QTest::newRow("escape sequence") << QStringLiteral("a\x1b[2Jb") << QStringLiteral("a") + r + QStringLiteral("[2Jb");
        QTest::newRow("carriage return") << QStringLiteral("done\rfailed") << QStringLiteral("done") + r + QStringLiteral("failed");
        QTest::newRow("DEL and C1") << QStringLiteral("x\x7fy") + QChar(0x9b) << QStringLiteral("x") + r + QLatin1Char('y') + r;
        QTest::newRow("lines and tabs stay") << QStringLiteral("one\ntwo\tthree") << QStringLiteral("one\ntwo\tthree");
        QTest::newRow("other languages stay") << QStringLiteral("Grüße, 日本") << QStringLiteral("Grüße, 日本");
    }
    void controlCharactersNeverReachTheTerminal()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(terminal::forTerminal(text), shown);
    }

    // Usage errors end with 2 also where no terminal command is named, and a
    // start without a display says so instead of aborting.
    void usageErrorsAndNoDisplay()
    {
        QTemporaryDir home;
        Run run = vornik({QStringLiteral("--bogus")}, home.path());
        QCOMPARE(run.status, 2);
        run = vornik({QStringLiteral("--convert"), QStringLiteral("mp3"), QStringLiteral("--bogus"), QStringLiteral("x.wav")}, home.path());
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(QStringLiteral("bogus")), qPrintable(run.err));
        run = vornik({home.filePath("clip.flv")}, home.path());
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(QStringLiteral("there is no display for the window")), qPrintable(run.err));

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath("config"));
        p.setProcessEnvironment(env);
        p.start(binFolder() + QStringLiteral("/Vornik"), {QStringLiteral("--bogus")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(p.readAllStandardError().contains("vornik: Unknown option 'bogus'"));
    }

    void aFormatIsNamedWholeOrByAPartOfOneName_data()
    {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("candidates");
        QTest::newRow("exact") << "MP3 Sound (MP3)" << "MP3 Sound (MP3)" << 0;
        QTest::newRow("a part, any case") << "wave" << "WAVE Sound (WAV)" << 0;
        QTest::newRow("a part of several") << "avi" << "" << 4;
        QTest::newRow("today's, by its codec") << "h.264" << "MP4 H.264 + AAC (every player)" << 0;
        QTest::newRow("the copies") << "copy" << "" << 3;
        QTest::newRow("nothing like it: all are offered") << "ogg" << "" << int(presets::chooserOrder().size());
        QTest::newRow("empty") << "" << "" << int(presets::chooserOrder().size());
    }
    void aFormatIsNamedWholeOrByAPartOfOneName()
    {
        QFETCH(QString, wanted);
        QFETCH(QString, format);
        QFETCH(int, candidates);
        QStringList offered;
        QCOMPARE(terminal::matchFormat(wanted, presets::chooserOrder(), &offered), format);
        if (format.isEmpty())
            QCOMPARE(offered.size(), candidates);
    }

    void listsTheFormatsInTheChoosersOrder()
    {
        QTemporaryDir home;
        const Run run = vornik({QStringLiteral("--list-formats")}, home.path());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), presets::chooserOrder());
    }

    void convertsWithoutADisplayAndSaysHowItWent()
    {
        QTemporaryDir home;
        QTemporaryDir media;
        for (const char *name : {"a.wav", "b.wav"})
            QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"),
                                       {"-v", "error", "-f", "lavfi", "-i", "sine=d=0.5", media.filePath(QString::fromLatin1(name))}),
                     0);
        QFile bad(media.filePath("bad.flv"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("no video here");
        bad.close();
        QDir().mkpath(media.filePath("out"));

        // All converted: status 0, one line a file, the files in the folder.
        Run run = vornik({"--convert", "mp3 sound", "--output-folder", media.filePath("out"), media.filePath("a.wav"),
                          media.filePath("b.wav")},
                         home.path());
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QCOMPARE(run.err.count(QStringLiteral("converted: ")), 2);
        QCOMPARE(QDir(media.filePath("out")).entryList(QDir::Files), QStringList({"a.mp3", "b.mp3"}));

        // A file of the user's is never replaced unasked: the new one takes a
        // free name, and the line says which; --overwrite replaces it.
        QDir().mkpath(media.filePath("desk"));
        QFile voice(media.filePath("desk/a.m4a"));
        QVERIFY(voice.open(QIODevice::WriteOnly));
        voice.write("the user's own");
        voice.close();
        run = vornik({"--convert", "AAC sound", "--output-folder", media.filePath("desk"), media.filePath("a.wav")}, home.path());
        QVERIFY2(run.status == 0 && run.err.contains(QStringLiteral("converted: %1").arg(media.filePath("desk/a (2).m4a"))),
                 qPrintable(run.err));
        QCOMPARE(fileContents(media.filePath("desk/a.m4a")), QByteArray("the user's own"));
        run = vornik({"--convert", "AAC sound", "--overwrite", "--output-folder", media.filePath("desk"), media.filePath("a.wav")},
                     home.path());
        QVERIFY2(run.status == 0 && run.err.contains(QStringLiteral("converted: %1").arg(media.filePath("desk/a.m4a"))),
                 qPrintable(run.err));
        QVERIFY(fileContents(media.filePath("desk/a.m4a")) != QByteArray("the user's own"));
        QCOMPARE(QDir(media.filePath("desk")).entryList(QDir::Files), QStringList({"a (2).m4a", "a.m4a"}));

        // The current folder by default; a failure and a missing file: 1,
        // each with its reason.
        run = vornik({"--convert", "WAVE Sound (WAV)", media.filePath("bad.flv"), media.filePath("missing.flv"),
                      media.filePath("a.wav")},
                     home.path(), media.filePath("out"));
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("missing.flv: not a file")), qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("bad.flv: ")), qPrintable(run.err));
        QVERIFY(QFile::exists(media.filePath("out/a.wav")));

        // Usage errors: 2, with the candidates.
        run = vornik({"--convert", "avi", media.filePath("a.wav")}, home.path());
        QCOMPARE(run.status, 2);
        QVERIFY(run.err.contains(QStringLiteral("AVI (MPEG4-XviD-Compatible)")));
        run = vornik({"--convert", "mp3 sound", "--output-folder", media.filePath("nowhere"), media.filePath("a.wav")},
                     home.path());
        QCOMPARE(run.status, 2);
        QVERIFY(!QFileInfo::exists(media.filePath("nowhere")));

        // Two at once: a failure among them stops neither of the others.
        QDir().mkpath(media.filePath("two"));
        run = vornik({"--convert", "mp3 sound", "--jobs", "2", "--output-folder", media.filePath("two"), media.filePath("a.wav"),
                      media.filePath("bad.flv"), media.filePath("b.wav")},
                     home.path());
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err.count(QStringLiteral("converted: ")), 2);
        QVERIFY2(run.err.contains(QStringLiteral("bad.flv")), qPrintable(run.err));
        QCOMPARE(QDir(media.filePath("two")).entryList(QDir::Files), QStringList({"a.mp3", "b.mp3"}));
        for (const char *jobs : {"0", "many"}) {
            run = vornik({"--convert", "mp3 sound", "--jobs", jobs, media.filePath("a.wav")}, home.path());
            QCOMPARE(run.status, 2);
            QVERIFY(run.err.contains(QStringLiteral("--jobs")));
        }

        // No setting was written.
        QVERIFY(!QFileInfo::exists(home.filePath("config")));
    }

    void aKilledDownloadLeavesNothingForTheNextRun()
    {
        // A terminal download of a slow stream, killed half-way: the next run
        // removes its unfinished files (recorded by their whole names), and
        // nothing of another's that only looks like them.
        QTemporaryDir home;
        QTemporaryDir out;
        QVERIFY(makeSampleSite(home.filePath("site"), 4));
        ServerProcess slow;
        qputenv("SAMPLE_SITE_SEGMENT_DELAY", "1");
        QVERIFY(startSampleSite(slow, home.filePath("site")));
        qunsetenv("SAMPLE_SITE_SEGMENT_DELAY");
        const QStringList others{".vornik-part-1-deadbeef", ".VORNIK-PART-1-cafebabe.mp4.part", "keep.txt"};
        for (const QString &name : others) {
            QFile f(out.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not ours to remove");
        }
        const auto ours = [&out, &others] {
            QStringList found;
            for (const QString &name : QDir(out.path()).entryList(QDir::Files | QDir::Hidden))
                if (!others.contains(name))
                    found << name;
            return found;
        };
        QProcess download;
        download.setProcessEnvironment(environmentOf(home.path()));
        download.start(binFolder() + QStringLiteral("/Vornik"), {"--download", "--output-folder", out.path(), slow.root() + "stream.html"});
        QVERIFY(download.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!ours().isEmpty(), 60000);
        const QString record = home.filePath("data/run-%1.json").arg(download.processId());
        QTRY_VERIFY_WITH_TIMEOUT(fileContents(record).contains(".vornik-part-"), 10000);
        download.kill();
        QVERIFY(download.waitForFinished());
        // Its yt-dlp (a group of its own) is ended by hand here, as a reboot would.
        for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(QFile::encodeName(out.path())))
                QProcess::execute(QStringLiteral("kill"), {"-9", pid});
        }
        QTest::qWait(300);
        QVERIFY2(!ours().isEmpty(), "the killed run left nothing to remove");
        const Run next = vornik({"--convert", "mp3 sound", "--output-folder", out.path(), out.filePath("missing.flv")}, home.path());
        QCOMPARE(next.status, 1);
        QVERIFY2(ours().isEmpty(), qPrintable(ours().join(QLatin1Char(','))));
        for (const QString &name : others)
            QVERIFY2(QFileInfo::exists(out.filePath(name)), qPrintable(name));
        QVERIFY(!QFileInfo::exists(record));
    }

    // yt-dlp's version is asked once per program file, across runs and for
    // two downloads at once, and each video's page is read once (counted by
    // a yt-dlp that notes its command lines). One at a time, the addresses
    // are read by one list check of them all, whose information each
    // download loads; several at once, each download reads its page itself
    // and starts at once (a list is read as one when its download finds it
    // so), and the slots share the rows out to one yt-dlp each.
    void theYtDlpIsAskedOnceForEachThing()
    {
        QTemporaryDir home, first, second, third, fourth;
        QVERIFY(makeSampleSite(home.filePath("site"), 1));
        ServerProcess site;
        QVERIFY(startSampleSite(site, home.filePath("site")));
        const QString log = home.filePath("calls.log");
        const QString counting = home.filePath("yt-dlp-counting");
        QVERIFY(writeProgram(counting, QStringLiteral("#!/bin/sh\necho \"$*\" >> '%1'\nexec yt-dlp \"$@\"\n").arg(log).toUtf8()));
        QVERIFY(QDir().mkpath(home.filePath("config/Vornik")));
        QFile settings(home.filePath("config/Vornik/Vornik.conf"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[Datainfo]\nYtDlpProgram=" + counting.toUtf8() + "\n");
        settings.close();
        const QStringList pages = {site.root() + QStringLiteral("html5.html"), site.root() + QStringLiteral("stream.html")};
        struct Case
        {
            const char *jobs;
            QStringList addresses;
            const QTemporaryDir *out;
            int listChecks;
            int loaded;
            int starts; // of yt-dlp, the version's too
        };
        const QStringList four = pages + QStringList{site.root() + QStringLiteral("ladder.html"), site.root() + QStringLiteral("chapters.html")};
        const Case cases[] = {{"1", pages, &first, 1, 2, 4},
                              {"2", pages, &second, 0, 0, 2},
                              {"2", {pages[0]}, &third, 0, 0, 1},
                              {"2", four, &fourth, 0, 2, 2}};
        for (const Case &c : cases) {
            QFile::remove(log);
            // Each case downloads again what the one before downloaded.
            const Run run = vornik(QStringList{"--download", "--again", "--jobs", c.jobs, "--output-folder", c.out->path()} + c.addresses,
                                   home.path());
            QVERIFY2(run.status == 0, qPrintable(run.err));
            QCOMPARE(QDir(c.out->path()).entryList(QDir::Files).size(), c.addresses.size());
            const QStringList seen = QString::fromUtf8(fileContents(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            const QString all = seen.join(QLatin1Char('\n'));
            // The version: asked by the first run alone.
            QVERIFY2(seen.filter(QRegularExpression(QStringLiteral("^--version"))).size() == (c.out == &first ? 1 : 0), qPrintable(all));
            QVERIFY2(seen.filter(QStringLiteral("--flat-playlist")).size() == c.listChecks, qPrintable(all));
            QVERIFY2(seen.filter(QStringLiteral("--load-info-json")).size() == c.loaded, qPrintable(all));
            QVERIFY2(seen.size() == c.starts, qPrintable(all));
            // Each page on one command line, where a batch does not hold it in its list.
            for (const QString &page : c.addresses)
                QVERIFY2(seen.filter(page).size() == (c.out == &fourth ? 0 : 1), qPrintable(all));
        }
    }

    // Several addresses at two at once: the slots share them out to one
    // yt-dlp each; what a batch cannot take (a list, a 2008 page, a page
    // that is not there) is handed back and takes its own way, and every
    // video ends converted.
    // Following a list: the first check marks what is there as seen; the
    // page gains a video and --check-followed fetches exactly that one
    // (converted, as it was followed); a followed address that fails says
    // why and keeps the others going; nothing new, nothing fetched.
    void aFollowedListGivesOnlyWhatIsNew()
    {
        QTemporaryDir home, out;
        QVERIFY(makeSampleSite(home.filePath("site"), 1));
        ServerProcess site;
        QVERIFY(startSampleSite(site, home.filePath("site")));
        const auto page = [&home](const QStringList &media) { return writeListPage(home.filePath("site/follow.html"), media); };
        QVERIFY(page({"part1.mp4", "part2.mp4"}));
        const QString list = site.root() + QStringLiteral("follow.html");
        Run run = vornik({"--follow", "--convert", "mp3 sound", "--output-folder", out.path(), list}, home.path());
        QCOMPARE(run.status, 0);
        QVERIFY2(run.err.contains(QStringLiteral("following Followed Clips (") + list + QStringLiteral("): 2 videos there now, marked as seen")),
                 qPrintable(run.err));
        QVERIFY(QDir(out.path()).entryList(QDir::Files).isEmpty());
        // One video is no channel: said, and not followed.
        const QString single = site.root() + QStringLiteral("html5.html");
        run = vornik({"--follow", single}, home.path());
        QVERIFY2(run.status == 1 && run.err.contains(single + QStringLiteral(" cannot be followed: it is one video, not a channel or a list")),
                 qPrintable(run.err));
        // One more video on the page, and a followed address that is gone.
        QVERIFY(page({"part1.mp4", "part2.mp4", "part3.mp4"}));
        const QString gone = site.root() + QStringLiteral("missing.html");
        run = vornik({"--follow", gone}, home.path());
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(gone + QStringLiteral(" could not be checked: ")), qPrintable(run.err));
        run = vornik({"--check-followed", "--jobs", "2"}, home.path());
        QCOMPARE(run.status, 1); // the gone one
        QVERIFY2(run.err.contains(gone + QStringLiteral(" could not be checked: ")) && run.err.contains(QStringLiteral("checked Followed Clips (")),
                 qPrintable(run.err));
        QVERIFY2(run.err.count(QStringLiteral("downloaded: ")) == 1 && run.err.count(QStringLiteral("converted: ")) == 1, qPrintable(run.err));
        const QStringList files = QDir(out.path()).entryList(QDir::Files);
        QVERIFY2(files.size() == 2 && files.filter(QStringLiteral(".mp3")).size() == 1, qPrintable(files.join('|')));
        QVERIFY(qAbs(mediaDuration(out.filePath(files.filter(QStringLiteral(".mp3")).first())) - 2.0) < 0.3);
        // Checked again: nothing new, nothing fetched.
        run = vornik({"--check-followed"}, home.path());
        QVERIFY2(run.err.contains(QStringLiteral("checked Followed Clips (") + list + QStringLiteral("): 0 new")), qPrintable(run.err));
        QCOMPARE(run.err.count(QStringLiteral("downloaded: ")), 0);
        QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 2);
        // The address that could not be read at first is read now: its
        // first good check marks its videos as seen, it fetches none of them.
        QVERIFY(writeListPage(home.filePath("site/missing.html"), {"part1.mp4", "part2.mp4"}));
        run = vornik({"--check-followed"}, home.path());
        QVERIFY2(run.status == 0 && run.err.contains(QStringLiteral("following Followed Clips (") + gone + QStringLiteral("): 2 videos there now, marked as seen")),
                 qPrintable(run.err));
        QCOMPARE(run.err.count(QStringLiteral("downloaded: ")), 0);
        QVERIFY2(!run.err.contains(single), qPrintable(run.err));
    }

    // A terminal run writes into the followed list only what it followed
    // and checked, at its start and at its end, into the list as it is
    // then: an address the window stopped following meanwhile stays gone,
    // one it followed meanwhile stays.
    void aTerminalRunKeepsWhatTheWindowChangedMeanwhile()
    {
        PrivateSettings store;
        QTemporaryDir home;
        QVERIFY(makeSampleSite(home.filePath("site"), 1));
        ServerProcess site;
        QVERIFY(startSampleSite(site, home.filePath("site")));
        QVERIFY(writeListPage(home.filePath("site/follow.html"), {"part1.mp4", "part2.mp4"}));
        const QString list = site.root() + QStringLiteral("follow.html");
        const QString other = site.root() + QStringLiteral("other.html");
        QList<FollowedAddress> all;
        QStringList said;
        const auto say = [&said](const QString &line) { said << line; };
        int failed = 0;
        const QList<followrun::Group> groups = followrun::gatherKept(all, {list}, {}, true, say, &failed);
        QVERIFY2(failed == 0 && groups.size() == 1 && groups[0].videos.size() == 2, qPrintable(said.join('|')));
        QCOMPARE(followed::load().size(), 1);
        // The window, while the run downloads: stops following the list and
        // follows another.
        followed::update([&](QList<FollowedAddress> &kept) {
            kept.removeAt(followed::indexOf(kept, list));
            FollowedAddress f;
            f.address = other;
            kept << f;
        });
        followrun::keepFetched(all, groups, {groups[0].videos[0].address}, say);
        const QList<FollowedAddress> kept = followed::load();
        QVERIFY2(kept.size() == 1 && kept[0].address == other, qPrintable(said.join('|')));
    }

    // A hostile feed's titles name only files of the chosen folder, followed
    // or downloaded as a list, two at once.
    void hostileTitlesNameOnlyFilesOfTheFolder_data()
    {
        QTest::addColumn<QStringList>("how");
        QTest::newRow("followed") << QStringList{"--follow", "--everything"};
        QTest::newRow("downloaded") << QStringList{"--download", "--jobs", "2"};
    }
    void hostileTitlesNameOnlyFilesOfTheFolder()
    {
        QFETCH(QStringList, how);
        QTemporaryDir home, out;
        QVERIFY(makeSampleSite(home.filePath("site"), 1));
        ServerProcess site;
        QVERIFY(startSampleSite(site, home.filePath("site")));
        QVERIFY(writeHostileFeed(home.filePath("site/hostile.xml"), site.root()));
        QVERIFY(QDir().mkpath(out.filePath("a/b/dl")));
        const Run run = vornik(how + QStringList{"--output-folder", out.filePath("a/b/dl"), site.root() + QStringLiteral("hostile.xml")},
                               home.path());
        QVERIFY2(run.status == 0, qPrintable(QString::number(run.status) + QLatin1Char(' ') + run.err + run.out));
        QCOMPARE(run.err.count(QStringLiteral("downloaded: ")), 6);
        const QString problem = hostileNamesProblem(out.filePath("a"), out.filePath("a/b/dl"), 6);
        QVERIFY2(problem.isEmpty(), qPrintable(problem + QLatin1Char('\n') + run.err));
    }

    void aBatchHandsBackWhatItCannotTake()
    {
        QTemporaryDir home, out;
        QVERIFY(makeSampleSite(home.filePath("site"), 1));
        ServerProcess site;
        QVERIFY(startSampleSite(site, home.filePath("site")));
        const QByteArray before = qgetenv("VORNIK_VIDEO_SITE");
        qputenv("VORNIK_VIDEO_SITE", site.root().toUtf8());
        const QString old = site.root() + QStringLiteral("watch?v=") + sampleVideos().at(0).id;
        const Run run = vornik({"--download", "--jobs", "2", "--convert", "mp3 sound", "--output-folder", out.path(),
                                site.root() + QStringLiteral("html5.html"), site.root() + QStringLiteral("stream.html"),
                                site.root() + QStringLiteral("three.html"), old, site.root() + QStringLiteral("missing.html"),
                                site.root() + QStringLiteral("ladder.html")},
                               home.path());
        qputenv("VORNIK_VIDEO_SITE", before);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("missing.html: ")), qPrintable(run.err));
        // Seven videos (the list's three among them), each converted; nothing half-done.
        QVERIFY2(run.err.count(QStringLiteral("downloaded: ")) == 7 && run.err.count(QStringLiteral("converted: ")) == 7,
                 qPrintable(run.err));
        const QStringList files = QDir(out.path()).entryList(QDir::Files | QDir::Hidden);
        QVERIFY2(files.size() == 14 && files.filter(QStringLiteral(".vornik-part")).isEmpty(), qPrintable(files.join('|')));
        for (const char *name : {"Three Clips (1).mp3", "Three Clips (3).mp3", "Three Heights.mp3", "A Streamed Clip.mp3",
                                 "Test Pattern Sunrise.flv"})
            QVERIFY2(files.contains(QString::fromLatin1(name)), name);
        QVERIFY(qAbs(mediaDuration(out.filePath("A Streamed Clip.mp3")) - 1.0) < 0.5);
    }

    // --watch: a file that comes into the watched folder (a subfolder of it)
    // is converted once, its subfolder made again under the output folder;
    // the program watches until it is told to end.
    void aWatchedFolderConvertsWhatComesIntoIt()
    {
        QTemporaryDir home, watched, out;
        QProcess p;
        p.setProcessEnvironment(environmentOf(home.path()));
        p.setProcessChannelMode(QProcess::MergedChannels);
        QString err;
        connect(&p, &QProcess::readyRead, this, [&p, &err] { err += QString::fromLocal8Bit(p.readAll()); });
        p.start(binFolder() + QStringLiteral("/Vornik"),
                {"--convert", "mp3 sound", "--watch", watched.path(), "--output-folder", out.path()});
        QTRY_VERIFY_WITH_TIMEOUT(err.contains(QStringLiteral("watching")), 20000);
        // Written under a hidden name, then given its own, as a copy does.
        QDir().mkpath(watched.filePath("Album"));
        QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "sine=d=2", "-f", "wav",
                                                              watched.filePath("Album/.tune.wav.part")}),
                 0);
        QVERIFY(QFile::rename(watched.filePath("Album/.tune.wav.part"), watched.filePath("Album/tune.wav")));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(out.filePath("Album/tune.mp3")).size() > 1000, 40000);
        QTRY_VERIFY_WITH_TIMEOUT(err.contains(QStringLiteral("converted: ")), 20000);
        // Another folder put in its place, with a file of its own: the
        // watch ends and says why, and nothing of it is converted.
        QVERIFY(QDir().rename(watched.path(), watched.path() + QStringLiteral("-before")));
        QVERIFY(QDir().mkpath(watched.filePath("Album")));
        QVERIFY(QFile::copy(watched.path() + QStringLiteral("-before/Album/tune.wav"), watched.filePath("planted.wav")));
        QVERIFY(p.waitForFinished(20000));
        err += QString::fromLocal8Bit(p.readAll());
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 1, qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("is no longer the folder that was watched")), qPrintable(err));
        QCOMPARE(err.count(QStringLiteral("converted: ")), 1);
        QVERIFY2(err.contains(QStringLiteral("watching ended")), qPrintable(err));
        QVERIFY(qAbs(mediaDuration(out.filePath("Album/tune.mp3")) - 2.0) < 0.3);
        QDir(watched.path() + QStringLiteral("-before")).removeRecursively();
    }

    // --watch into the watched folder itself (or below it) is refused at
    // once: its own converted files would be converted again, for ever.
    void aWatchedFolderIsNeverItsOwnOutput()
    {
        QTemporaryDir home, watched;
        QVERIFY(QDir().mkpath(watched.filePath("Converted")));
        for (const QString &output : {watched.path(), watched.filePath("Converted")}) {
            const Run run = vornik({"--convert", "mp3 sound", "--watch", watched.path(), "--output-folder", output}, home.path());
            QCOMPARE(run.status, 2);
            QVERIFY2(run.err.contains(QStringLiteral("would be converted again")) && !run.err.contains(QStringLiteral("watching ")),
                     qPrintable(run.err));
        }
    }

    // --replace-original: the source goes to the trash once its new file
    // is checked, and the line says so.
    void theOriginalIsReplacedFromTheTerminal()
    {
        QTemporaryDir home;
        const QString source = home.filePath("tune.wav");
        QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "sine=d=2", source}), 0);
        const QByteArray before = qgetenv("XDG_DATA_HOME");
        QVERIFY(QDir().mkpath(home.filePath("share")));
        qputenv("XDG_DATA_HOME", home.filePath("share").toLocal8Bit());
        const Run run = vornik({"--convert", "mp3 sound", "--replace-original", "--output-folder", home.path(), source}, home.path());
        qputenv("XDG_DATA_HOME", before);
        QVERIFY2(run.status == 0 && run.err.contains(QStringLiteral("converted: ") + home.filePath("tune.mp3") + QStringLiteral(" (the original went to the trash)")),
                 qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(source));
        QVERIFY(QFileInfo::exists(home.filePath("share/Trash/files/tune.wav")));
        QVERIFY(QFileInfo::exists(home.filePath("tune.mp3")));
    }

    // What History shows downloaded before is skipped and said (the run
    // fails nothing for it); --again downloads it all the same.
    void whatWasDownloadedBeforeIsSkipped()
    {
        QTemporaryDir home, out;
        QVERIFY(makeSampleSite(home.filePath("site"), 1));
        ServerProcess site;
        QVERIFY(startSampleSite(site, home.filePath("site")));
        const QString known = site.root() + QStringLiteral("html5.html");
        const QString other = site.root() + QStringLiteral("stream.html");
        const QByteArray before = qgetenv("VORNIK_DATA_DIR");
        qputenv("VORNIK_DATA_DIR", home.filePath("data").toLocal8Bit());
        const auto restore = qScopeGuard([&before] { qputenv("VORNIK_DATA_DIR", before); });
        History history; // the window's, open all along
        history.load();
        HistoryEntry e;
        e.when = QDateTime(QDate(QDate::currentDate().year(), 12, 12), QTime(9, 0));
        e.kind = History::Download;
        e.source = known;
        e.output = home.filePath("Videos/An HTML5 Clip.mp4");
        e.ok = true;
        history.add(e);
        e.source = site.root() + QStringLiteral("media/part2.mp4"); // a video of a list
        e.output.clear();
        history.add(e);
        QVERIFY(history.saveNow());
        HistoryEntry mine; // the window's, not yet saved when the terminal runs
        mine.when = QDateTime::currentDateTime();
        mine.kind = History::Conversion;
        mine.source = home.filePath("own.wav");
        mine.ok = true;
        history.add(mine);
        const QString said = QStringLiteral("skipped: ") + known + QStringLiteral(" (Downloaded on 12 Dec to ~/Videos/An HTML5 Clip.mp4)");
        Run run = vornik({"--download", "--output-folder", out.path(), known, other}, home.path());
        QVERIFY2(run.status == 0 && run.err.contains(said), qPrintable(run.err));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("A Streamed Clip.mp4")});
        // The terminal entered its download in History: the window hears of
        // it, keeps it when it saves its own, and a second run passes it over.
        QVERIFY(!history.lastDownload(other));
        history.catchUp();
        QVERIFY(history.lastDownload(other));
        QVERIFY(history.saveNow());
        History reread;
        reread.load();
        QCOMPARE(reread.entries().size(), 4);
        QVERIFY(reread.lastDownload(other));
        QCOMPARE(reread.matching(mine.source).size(), 1);
        run = vornik({"--download", "--output-folder", out.path(), other}, home.path());
        QVERIFY2(run.status == 0 && run.err.contains(QStringLiteral("skipped: ") + other), qPrintable(run.err));
        // Alone: nothing to download, said, and nothing failed.
        run = vornik({"--download", "--output-folder", out.path(), known}, home.path());
        QVERIFY2(run.status == 0 && run.err.contains(said) && run.err.contains(QStringLiteral("Nothing to download")), qPrintable(run.err));
        run = vornik({"--download", "--again", "--output-folder", out.path(), known}, home.path());
        QVERIFY2(run.status == 0 && !run.err.contains(QStringLiteral("skipped:")), qPrintable(run.err));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 2);
        // A list's video downloaded before, whether the list is read before
        // the run (one at a time) or found by its download (two at once);
        // the first run's two downloads are passed over by the second.
        for (const char *atOnce : {"1", "2"}) {
            QTemporaryDir listed;
            const int fetched = atOnce[0] == '1' ? 2 : 0;
            run = vornik({"--download", "--jobs", atOnce, "--output-folder", listed.path(), site.root() + QStringLiteral("three.html")},
                         home.path());
            QVERIFY2(run.status == 0 && run.err.contains(QStringLiteral("skipped: ") + site.root() + QStringLiteral("media/part2.mp4 (Downloaded on 12 Dec)")),
                     qPrintable(run.err));
            QCOMPARE(run.err.count(QStringLiteral("skipped: ")), 3 - fetched);
            QCOMPARE(QDir(listed.path()).entryList(QDir::Files).size(), fetched);
        }
    }

    void downloadsFromTheTerminal()
    {
        QTemporaryDir home;
        QTemporaryDir out;
        QVERIFY(makeSampleSite(home.filePath("site"), 2));
        ServerProcess site;
        QVERIFY(startSampleSite(site, home.filePath("site")));
        // A list of three, each converted as well; one address that is not there.
        Run run = vornik({"--download", "--output-folder", out.path(), "--convert", "mp3 sound",
                          site.root() + QStringLiteral("three.html"), site.root() + QStringLiteral("missing.html")},
                         home.path());
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err.count(QStringLiteral("downloaded: ")), 3);
        QCOMPARE(run.err.count(QStringLiteral("converted: ")), 3);
        QVERIFY2(run.err.contains(QStringLiteral("missing.html")), qPrintable(run.err));
        QCOMPARE(QDir(out.path()).entryList({QStringLiteral("*.mp3")}).size(), 3);
        // The first of the list only; sound only at the lowest height.
        QTemporaryDir one;
        run = vornik({"--download", "--again", "--no-playlist", "--quality", "360", "--output-folder", one.path(),
                      site.root() + QStringLiteral("three.html")},
                     home.path());
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QCOMPARE(QDir(one.path()).entryList(QDir::Files).size(), 1);
        // The sound only, converted to MP3: the sound file alone stays, and
        // no line names the download its sound was taken from.
        QTemporaryDir sound;
        run = vornik({"--download", "--again", "--no-playlist", "--audio-only", "--convert", "mp3 sound", "--output-folder", sound.path(),
                      site.root() + QStringLiteral("three.html")},
                     home.path());
        QVERIFY2(run.status == 0, qPrintable(run.err));
        const QStringList left = QDir(sound.path()).entryList(QDir::Files);
        QVERIFY2(left.size() == 1 && left[0].endsWith(QStringLiteral(".mp3")), qPrintable(left.join('|')));
        QCOMPARE(run.err.count(QStringLiteral("downloaded: ")), 0);
        QVERIFY2(run.err.contains(QStringLiteral("converted: ") + QDir::toNativeSeparators(sound.filePath(left[0]))), qPrintable(run.err));
        // A list given alone: found to be one when its download starts, its
        // three videos downloaded.
        QTemporaryDir alone;
        run = vornik({"--download", "--again", "--output-folder", alone.path(), site.root() + QStringLiteral("three.html")}, home.path());
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QCOMPARE(run.err.count(QStringLiteral("downloaded: ")), 3);
        QCOMPARE(QDir(alone.path()).entryList(QDir::Files).size(), 3);
        run = vornik({"--download", "--quality", "4320", site.root() + QStringLiteral("three.html")}, home.path());
        QCOMPARE(run.status, 2);
        for (const QStringList &wrong : {QStringList{"--fragments", "0"}, QStringList{"--fragments", "many"},
                                         QStringList{"--audio-language", "de]/b"}, QStringList{"--when-done", "sleep"}}) {
            run = vornik(QStringList{"--download"} + wrong + QStringList{site.root() + QStringLiteral("three.html")}, home.path());
            QVERIFY2(run.status == 2 && run.err.startsWith(QStringLiteral("vornik: ")), qPrintable(wrong.join(' ') + run.err));
        }
        QVERIFY(!QFileInfo::exists(home.filePath("config")));

        // One file per chapter and the German sound, each converted, with
        // eight pieces at once.
        QTemporaryDir more;
        run = vornik({"--download", "--split-chapters", "--audio-language", "de", "--fragments", "8", "--convert", "mp3 sound",
                      "--output-folder", more.path(), site.root() + QStringLiteral("chapters.html"),
                      site.root() + QStringLiteral("dubbed.html")},
                     home.path());
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QCOMPARE(run.err.count(QStringLiteral("downloaded: ")), 4);
        QVERIFY2(run.err.contains(QStringLiteral("downloaded: ") + more.filePath("Three Chapters/02 - The Middle  Part Two.mp4")),
                 qPrintable(run.err));
        QCOMPARE(run.err.count(QStringLiteral("converted: ")), 4);
        // The pieces converted stay in their chapters' folder.
        QCOMPARE(QDir(more.path()).entryList({QStringLiteral("*.mp3")}, QDir::Files, QDir::Name), QStringList({"Dubbed Twice.mp3"}));
        QCOMPARE(QDir(more.filePath("Three Chapters")).entryList({QStringLiteral("*.mp3")}, QDir::Files, QDir::Name),
                 QStringList({"01 - Opening.mp3", "02 - The Middle  Part Two.mp3", "03 - Closing.mp3"}));
        QCOMPARE(streamLanguages(more.filePath("Dubbed Twice.mp4")), QStringLiteral("video:und audio:deu"));
        QVERIFY(qAbs(tonePitch(more.filePath("Dubbed Twice.mp3")) - 880) < 40);
    }

    // The sound language from the terminal: each documented value is taken
    // and reaches yt-dlp as the choice it names; values that are no
    // language are usage errors. A stand-in yt-dlp on the PATH writes down
    // what it is given and hands over to the real one.
    void theSoundLanguageFromTheTerminal_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("given");  // in the download's arguments
        QTest::addColumn<QStringList>("notGiven");
        QTest::addColumn<int>("pitch");  // of the sound saved where one language was asked: German 880 Hz
        QTest::addColumn<int>("tracks"); // sound tracks saved
        QTest::newRow("original") << "original" << 0 << QStringList{} << QStringList{"language^=", "--audio-multistreams", "mergeall"} << 0 << 1;
        QTest::newRow("all") << "all" << 0 << QStringList{"--audio-multistreams", "mergeall"} << QStringList{"language^="} << 0 << 2;
        QTest::newRow("a code") << "de" << 0 << QStringList{"ba[language^=de]"} << QStringList{"--audio-multistreams"} << 880 << 1;
        QTest::newRow("empty") << "" << 2 << QStringList{} << QStringList{} << 0 << 0;
        QTest::newRow("a code with a space") << "de fr" << 2 << QStringList{} << QStringList{} << 0 << 0;
        QTest::newRow("starting with a dash") << "-de" << 2 << QStringList{} << QStringList{} << 0 << 0;
        QTest::newRow("a format's syntax") << "de]/b" << 2 << QStringList{} << QStringList{} << 0 << 0;
    }
    void theSoundLanguageFromTheTerminal()
    {
        QFETCH(QString, value);
        QFETCH(int, status);
        QFETCH(QStringList, given);
        QFETCH(QStringList, notGiven);
        QFETCH(int, pitch);
        QFETCH(int, tracks);
        QTemporaryDir home, out, tools;
        QVERIFY(makeSampleSite(home.filePath("site"), 2));
        ServerProcess site;
        QVERIFY(startSampleSite(site, home.filePath("site")));
        const QString real = QStandardPaths::findExecutable(QStringLiteral("yt-dlp"));
        QVERIFY(!real.isEmpty());
        const QString log = tools.filePath("calls.txt");
        QFile standIn(tools.filePath("yt-dlp"));
        QVERIFY(standIn.open(QIODevice::WriteOnly));
        standIn.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + log.toUtf8() + "'\nexec '" + real.toUtf8() + "' \"$@\"\n");
        standIn.close();
        QVERIFY(standIn.setPermissions(standIn.permissions() | QFile::ExeOwner));
        QProcess p;
        QProcessEnvironment env = environmentOf(home.path());
        env.insert(QStringLiteral("PATH"), tools.path() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        p.setProcessEnvironment(env);
        p.start(binFolder() + QStringLiteral("/Vornik"), {"--download", "--audio-language", value, "--output-folder", out.path(),
                                                         site.root() + QStringLiteral("dubbed.html")});
        QVERIFY(p.waitForFinished(120000));
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        QVERIFY2(p.exitCode() == status, qPrintable(err));
        if (status == 2) {
            QVERIFY2(err.startsWith(QStringLiteral("vornik: --audio-language takes")), qPrintable(err));
            QVERIFY(!QFileInfo::exists(log)); // nothing was asked of yt-dlp
            return;
        }
        const QStringList saved = QDir(out.path()).entryList(QDir::Files);
        QCOMPARE(saved.size(), 1);
        const QString video = out.filePath(saved[0]);
        QCOMPARE(int(streamLanguages(video).count(QStringLiteral("audio:"))), tracks);
        if (pitch > 0)
            QVERIFY2(qAbs(tonePitch(video) - pitch) < 40, qPrintable(QString::number(tonePitch(video))));
        QFile calls(log);
        QVERIFY(calls.open(QIODevice::ReadOnly));
        QString download; // the call that fetched the video: the one with the output folder
        for (const QString &line : QString::fromUtf8(calls.readAll()).split(QLatin1Char('\n')))
            if (line.contains(out.path()))
                download = line;
        QVERIFY2(!download.isEmpty(), qPrintable(log));
        for (const QString &text : given)
            QVERIFY2(download.contains(text), qPrintable(text + QStringLiteral(" not in ") + download));
        for (const QString &text : notGiven)
            QVERIFY2(!download.contains(text), qPrintable(text + QStringLiteral(" in ") + download));
    }

    // --when-done from the terminal: nothing after a run that did not
    // succeed (said, exit status 1), and a wait while another Vornik
    // program of the user runs something (its mark in the runtime folder).
    void theActionAtTheEndFromTheTerminal()
    {
        QTemporaryDir home, media, runtime;
        QVERIFY(makeGoodAndBadSources(media.path()));
        QProcessEnvironment env = environmentOf(home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=") + runtime.filePath("no-bus"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(binFolder() + QStringLiteral("/Vornik"), {"--convert", "mp3 sound", "--when-done", "suspend", "--output-folder",
                                                         media.path(), media.filePath("a.wav"), media.filePath("bad.flv")});
        QVERIFY(p.waitForFinished(60000));
        QString err = QString::fromLocal8Bit(p.readAllStandardError());
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(err.contains(QStringLiteral("vornik: not suspending: the run did not succeed (exit status 1).")), qPrintable(err));
        QVERIFY(!err.contains(QStringLiteral("suspending in")));

        // Another program's run goes on: the power-off waits for it.
        QProcess other;
        const QString marks = runtime.filePath("vornik/runs");
        QVERIFY(QDir().mkpath(marks));
        other.start(QStringLiteral("python3"), {"-c", "import fcntl,sys; f=open(sys.argv[1],'w'); fcntl.flock(f, fcntl.LOCK_EX); "
                                                      "print('held', flush=True); sys.stdin.read()",
                                                marks + QStringLiteral("/1")});
        QVERIFY(other.waitForReadyRead(10000));
        p.start(binFolder() + QStringLiteral("/Vornik"), {"--convert", "mp3 sound", "--when-done", "poweroff", "--output-folder",
                                                         media.path(), media.filePath("a.wav")});
        QVERIFY(p.waitForStarted());
        err.clear();
        QElapsedTimer waited;
        waited.start();
        while (!err.contains(QStringLiteral("Another Vornik program is still running")) && waited.elapsed() < 60000
               && p.state() == QProcess::Running) {
            p.waitForReadyRead(1000);
            err += QString::fromLocal8Bit(p.readAllStandardError());
        }
        QVERIFY2(err.contains(QStringLiteral("vornik: Another Vornik program is still running")), qPrintable(err + QString::number(p.exitCode())));
        QVERIFY2(!err.contains(QStringLiteral("powering off in")), qPrintable(err));
        QVERIFY(p.state() == QProcess::Running);
        // Once it has ended, the countdown begins.
        other.closeWriteChannel();
        QVERIFY(other.waitForFinished(10000));
        while (!err.contains(QStringLiteral("powering off in")) && waited.elapsed() < 60000 && p.state() == QProcess::Running) {
            p.waitForReadyRead(1000);
            err += QString::fromLocal8Bit(p.readAllStandardError());
        }
        QVERIFY2(err.contains(QStringLiteral("vornik: powering off in 60 s; Ctrl+C cancels.")), qPrintable(err));
        // Ctrl+C cancels it: said, nothing asked, and the run's own status.
        QVERIFY(::kill(pid_t(p.processId()), SIGINT) == 0);
        QVERIFY(p.waitForFinished(10000));
        err += QString::fromLocal8Bit(p.readAllStandardError());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(err.trimmed().endsWith(QStringLiteral("vornik: power-off cancelled.")), qPrintable(err));
    }

    // An option Vornik does not know is a usage error, said as one, with a
    // display, without one, and beside a terminal command.
    void anUnknownOptionIsAUsageError()
    {
        QTemporaryDir home;
        for (const QStringList &arguments : {QStringList{"--bogus"}, QStringList{"--download", "--bogus", "http://127.0.0.1:9/v"}}) {
            for (const bool display : {false, true}) {
                QProcessEnvironment env = environmentOf(home.path());
                if (display)
                    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
                QProcess p;
                p.setProcessEnvironment(env);
                p.start(binFolder() + QStringLiteral("/Vornik"), arguments);
                QVERIFY(p.waitForFinished(30000));
                const QString err = QString::fromLocal8Bit(p.readAllStandardError());
                QCOMPARE(p.exitCode(), 2);
                QVERIFY2(err.startsWith(QStringLiteral("vornik: Unknown option 'bogus'.")), qPrintable(arguments.join(' ') + err));
            }
        }
    }

    // A part past the end of the file is not "converted": the terminal
    // names the reason and ends with status 1.
    void aPartPastTheEndFailsFromTheTerminal()
    {
        QTemporaryDir home, media;
        QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "sine=d=3", media.filePath("three.wav")}), 0);
        const Run run = vornik({"--convert", "mp3 v0", "--start", "0:12", "--end", "0:20", "--output-folder", media.path(),
                                media.filePath("three.wav")},
                               home.path());
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("the part asked starts at 0:12, after the end of the file (0:03)")), qPrintable(run.err));
        QVERIFY2(!run.err.contains(QStringLiteral("converted: ")), qPrintable(run.err));
        QCOMPARE(QDir(media.path()).entryList(QDir::Files), QStringList({"three.wav"}));
    }

    // Two Vornik programs write files of one name into one folder at the
    // same time: each takes a name of its own, and neither file is lost.
    // The encoder is the stand-in, held until both have named their files.
    void twoProgramsWritingOneNameKeepBoth()
    {
        QTemporaryDir home, program, media, out;
        QVERIFY(QFile::copy(binFolder() + QStringLiteral("/Vornik"), program.filePath("Vornik")));
        QVERIFY(QFile::setPermissions(program.filePath("Vornik"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(installFakeEncoder(program.path()));
        for (const char *folder : {"a", "b"}) {
            QVERIFY(QDir(media.path()).mkpath(QString::fromLatin1(folder)));
            QFile source(media.filePath(QStringLiteral("%1/clip.wav").arg(QString::fromLatin1(folder))));
            QVERIFY(source.open(QIODevice::WriteOnly));
            source.write("sound");
        }
        const QString gate = media.filePath("gate"), log = media.filePath("log");
        QProcessEnvironment env = environmentOf(home.path());
        env.insert(QStringLiteral("VORNIK_FAKE_HOLD"), gate);
        env.insert(QStringLiteral("VORNIK_FAKE_LOG"), log);
        QProcess first, second;
        for (QProcess *p : {&first, &second}) {
            p->setProcessEnvironment(env);
            p->start(program.filePath("Vornik"), {"--convert", "mp3 sound", "--output-folder", out.path(),
                                                  media.filePath(p == &first ? "a/clip.wav" : "b/clip.wav")});
            QVERIFY(p->waitForStarted());
        }
        // Both are converting, each to the name it was given.
        QTRY_COMPARE_WITH_TIMEOUT(fileContents(log).count("start"), 2, 30000);
        QFile(gate).open(QIODevice::WriteOnly);
        QString said;
        for (QProcess *p : {&first, &second}) {
            QVERIFY(p->waitForFinished(30000));
            QCOMPARE(p->exitCode(), 0);
            said += QString::fromLocal8Bit(p->readAllStandardError());
        }
        QStringList written = QDir(out.path()).entryList(QDir::Files | QDir::Hidden);
        written.sort();
        QCOMPARE(written, QStringList({"clip (2).mp3", "clip.mp3"}));
        for (const QString &name : written) {
            QCOMPARE(fileContents(out.filePath(name)), QByteArray("converted"));
            QVERIFY2(said.contains(QStringLiteral("converted: ") + out.filePath(name)), qPrintable(said));
        }
    }

    // A part, a size and even loudness from the terminal, through the same
    // queue as the window; wrong values are usage errors.
    void aPartASizeAndEvenLoudnessFromTheTerminal_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("said");
        QTest::newRow("a size without a unit it knows") << QStringList{"--convert", "h.264", "--target-size", "25 parsecs"} << "--target-size takes";
        QTest::newRow("a size too small") << QStringList{"--convert", "h.264", "--target-size", "2K"} << "at least 10K";
        QTest::newRow("a size for a sound format") << QStringList{"--convert", "mp3 v0", "--target-size", "2M"} << "needs a video format of today";
        QTest::newRow("a loudness not offered") << QStringList{"--convert", "mp3 v0", "--loudness", "-30"} << "-14, -16, -18 or -23";
        QTest::newRow("an end before the start") << QStringList{"--convert", "mp3 v0", "--start", "0:12", "--end", "5"} << "--end must come after --start";
        QTest::newRow("a start that is no time") << QStringList{"--convert", "mp3 v0", "--start", "soon"} << "--start takes";
    }
    void aPartASizeAndEvenLoudnessFromTheTerminal()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, said);
        QTemporaryDir home;
        QTemporaryDir media;
        QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25", "-f",
                                                              "lavfi", "-i", "sine=frequency=300", "-t", "14", "-c:v", "libx264",
                                                              "-preset", "ultrafast", "-crf", "10", "-c:a", "aac", "-af", "volume=-20dB",
                                                              media.filePath("clip.mp4")}),
                 0);
        Run run = vornik(arguments + QStringList{"--output-folder", media.path(), media.filePath("clip.mp4")}, home.path());
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.startsWith(QStringLiteral("vornik: ")) && run.err.contains(said), qPrintable(run.err));
        if (QTest::currentDataTag() != QByteArray("a size without a unit it knows"))
            return;
        // Once, the real thing: 5 s to 12 s of the clip, at most 300 KB,
        // at -16 LUFS.
        QDir().mkpath(media.filePath("out"));
        run = vornik({"--convert", "h.264", "--start", "5", "--end", "0:12", "--target-size", "300K", "--loudness", "-16",
                      "--output-folder", media.filePath("out"), media.filePath("clip.mp4")},
                     home.path());
        QVERIFY2(run.status == 0, qPrintable(run.err));
        const QString out = media.filePath("out/clip.mp4");
        QVERIFY2(QFileInfo(out).size() <= 300000 && QFileInfo(out).size() >= 240000, qPrintable(QString::number(QFileInfo(out).size())));
        QVERIFY2(qAbs(mediaDuration(out) - 7.0) <= 0.1, qPrintable(QString::number(mediaDuration(out))));
        QString report;
        const auto measured = measuredLoudness(out, &report);
        QVERIFY2(measured && qAbs(measured->integrated + 16.0) <= 1.0, qPrintable(report));
    }

    // --estimate says how large and how long, and converts nothing.
    void anEstimateFromTheTerminal()
    {
        QTemporaryDir home;
        QTemporaryDir media;
        QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "sine=d=10", media.filePath("tone.wav")}), 0);
        const Run run = vornik({"--convert", "mp3 v0", "--estimate", "--output-folder", media.path(), media.filePath("tone.wav")}, home.path());
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QCOMPARE(run.out.trimmed(), media.filePath("tone.wav") + QStringLiteral(": \u2248 306 KB, \u2248 0:01"));
        QCOMPARE(QDir(media.path()).entryList(QDir::Files), QStringList({"tone.wav"}));
    }

    // A folder is walked; with --keep-folders its files keep their folders.
    void aFolderFromTheTerminalKeepsItsLayout()
    {
        QTemporaryDir home;
        QTemporaryDir media;
        for (const char *name : {"Music/A/x.wav", "Music/B/x.wav"}) {
            QDir().mkpath(QFileInfo(media.filePath(QString::fromUtf8(name))).path());
            QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "sine=d=0.3", media.filePath(QString::fromUtf8(name))}), 0);
        }
        QDir().mkpath(media.filePath("out"));
        Run run = vornik({"--convert", "mp3 v0", "--keep-folders", "--output-folder", media.filePath("out"), media.filePath("Music")}, home.path());
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QVERIFY(QFileInfo(media.filePath("out/A/x.mp3")).size() > 0 && QFileInfo(media.filePath("out/B/x.mp3")).size() > 0);
        QDir().mkpath(media.filePath("flat"));
        run = vornik({"--convert", "mp3 v0", "--output-folder", media.filePath("flat"), media.filePath("Music")}, home.path());
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QCOMPARE(QDir(media.filePath("flat")).entryList(QDir::Files), QStringList({"x (2).mp3", "x.mp3"}));
    }

    void todaysAndOwnFormatsFromTheTerminal()
    {
        QTemporaryDir home;
        QTemporaryDir media;
        QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"),
                                   {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25", "-f", "lavfi",
                                    "-i", "sine", "-t", "0.5", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
                                    "yuv420p", "-c:a", "aac", media.filePath("hd.mp4")}),
                 0);
        // A format of one's own, as the editor stores it.
        qputenv("VORNIK_DATA_DIR", home.filePath("data").toLocal8Bit());
        OwnFormat phone;
        phone.name = QStringLiteral("Phone 240");
        phone.maxHeight = 240;
        QString error;
        QVERIFY2(ownformats::save({phone}, &error), qPrintable(error));
        qunsetenv("VORNIK_DATA_DIR");

        Run run = vornik({"--list-formats"}, home.path());
        QCOMPARE(run.status, 0);
        const QStringList listed = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(listed.last(), QStringLiteral("Phone 240"));
        QCOMPARE(listed.mid(27, int(presets::today().size())), presets::namesOf(Preset::Group::Today));

        // The source's own folder: the new file takes a free name, also with
        // --overwrite, and the line names the file written and what became
        // of its streams (they fit: copied).
        run = vornik({"--convert", "h.264", "--overwrite", "--output-folder", media.path(), media.filePath("hd.mp4")}, home.path());
        QVERIFY2(run.status == 0
                     && run.err.contains(QStringLiteral("converted: %1 (video copied, sound copied)").arg(media.filePath("hd (2).mp4"))),
                 qPrintable(run.err));
        QVERIFY(QFileInfo(media.filePath("hd (2).mp4")).size() > 0);
        QDir().mkpath(media.filePath("out"));
        QDir().mkpath(media.filePath("small"));
        // --no-copy: encoded all the same.
        run = vornik({"--convert", "h.264", "--no-copy", "--output-folder", media.filePath("out"), media.filePath("hd.mp4")}, home.path());
        QVERIFY2(run.status == 0 && run.err.contains(QStringLiteral("converted: %1\n").arg(media.filePath("out/hd.mp4"))),
                 qPrintable(run.err));
        QVERIFY(!run.err.contains(QLatin1Char('\r'))); // no progress line where nobody watches
        run = vornik({"--convert", "phone 240", "--output-folder", media.filePath("small"), media.filePath("hd.mp4")},
                     home.path());
        QVERIFY2(run.status == 0, qPrintable(run.err));
        auto streams = [](const QString &file) {
            QProcess p;
            p.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "stream=codec_name,height", "-of",
                                                "csv=p=0", file});
            p.waitForFinished(30000);
            return QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        };
        QCOMPARE(streams(media.filePath("out/hd.mp4")), QStringList({"h264,1080", "aac"}));
        QCOMPARE(streams(media.filePath("small/hd.mp4")), QStringList({"h264,240", "aac"}));
    }
};

QTEST_GUILESS_MAIN(TestTerminal)
#include "tst_terminal.moc"
