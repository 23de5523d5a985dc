// Pages of today's web through the real yt-dlp, against the sample site on
// 127.0.0.1: an HTML5 video, a video streamed as HLS segments and a page
// without a video; the 2008 pages still take their own way.

#include "convert/avc.h"
#include "convert/conversionqueue.h"
#include "download/chapters.h"
#include "download/downloadchoices.h"
#include "download/downloadqueue.h"
#include "download/earlier.h"
#include "download/followedlist.h"
#include "download/outputcheck.h"
#include "download/ytdlp.h"
#include "download/ytdlpinfo.h"
#include "platform/platform.h"
#include "shell/dialogs.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"
#include "support/queues.h"
#include "support/servers.h"
#include "support/testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

class TestYtDlp : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    ServerProcess m_site;
    ServerProcess m_slowSite; // its stream's segments come one a second
    QString m_sound; // a short real sound file, for the stand-ins to write

    // The header of a WAV file of `bytes` bytes of 16-bit stereo sound.
    static QByteArray wavHeader(int bytes)
    {
        QByteArray h;
        const auto le32 = [&h](quint32 v) { for (int i = 0; i < 4; ++i) h.append(char((v >> (8 * i)) & 0xff)); };
        const auto le16 = [&h](quint16 v) { h.append(char(v & 0xff)).append(char(v >> 8)); };
        h.append("RIFF");
        le32(36 + quint32(bytes));
        h.append("WAVEfmt ");
        le32(16);
        le16(1);
        le16(2);
        le32(44100);
        le32(44100 * 4);
        le16(4);
        le16(16);
        h.append("data");
        le32(quint32(bytes));
        return h;
    }

    struct Fixture : QueuesFixture
    {
        PrivateSettings store; // the yt-dlp program setting of each test
        QString messages() const { return dialogs.messageTexts().join(QLatin1Char('|')); }
    };

    // The sample site's ladder page as the one row, with its own choices,
    // downloaded without the conversion; its address.
    QString ladderOfItsOwn(Fixture &f, const RowChoices &own)
    {
        f.model.setOption(0, false, true);
        const QString address = m_site.root() + QStringLiteral("ladder.html");
        listops::AppendDownloadRow(f.model, address);
        downloadchoices::chooseForRow(f.model, address, own);
        return address;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(YtDlp::check(QStringLiteral("yt-dlp")).ok, "yt-dlp is not installed");
        QVERIFY(makeSampleSite(m_dir.filePath("site"), 3));
        QVERIFY(startSampleSite(m_site, m_dir.filePath("site")));
        qputenv("SAMPLE_SITE_SEGMENT_DELAY", "1");
        QVERIFY(startSampleSite(m_slowSite, m_dir.filePath("site")));
        qunsetenv("SAMPLE_SITE_SEGMENT_DELAY");
        qputenv("VORNIK_VIDEO_SITE", m_site.root().toUtf8());
        m_sound = m_dir.filePath("sound.wav");
        QFile sound(m_sound);
        QVERIFY(sound.open(QIODevice::WriteOnly));
        sound.write(wavHeader(44100 * 4 / 10) + QByteArray(44100 * 4 / 10, '\0'));
    }

    // A typed address ends as a video with its real extension and, with the
    // automatic conversion, as an MP3: no click after Download.
    void aPageOfTodayEndsAsAnMp3_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("HTML5 video") << "html5.html";
        QTest::newRow("HLS stream") << "stream.html";
    }
    void aPageOfTodayEndsAsAnMp3()
    {
        QFETCH(QString, page);
        Fixture f;
        listops::AppendDownloadRow(f.model, m_site.root() + page);
        f.queue.pressDownloadStop();
        QTRY_VERIFY2_WITH_TIMEOUT(!f.queue.isRunning() && !f.conversion.isRunning() && !f.files("conv").isEmpty(),
                                  qPrintable(f.messages() + f.files("dl").join(QLatin1Char(','))), 60000);
        const QStringList videos = f.files("dl");
        QCOMPARE(videos.size(), 1);
        QVERIFY2(videos[0].endsWith(QLatin1String(".mp4")), qPrintable(videos[0]));
        // The page's title, without the number yt-dlp gives the first video it finds on a page.
        QCOMPARE(QFileInfo(videos[0]).completeBaseName(),
                 page == QLatin1String("html5.html") ? QStringLiteral("An HTML5 Clip") : QStringLiteral("A Streamed Clip"));
        QVERIFY(qAbs(mediaDuration(f.folders.filePath("dl/") + videos[0]) - 3.0) < 0.5);
        const QStringList converted = f.files("conv");
        QCOMPARE(converted, QStringList({QFileInfo(videos[0]).completeBaseName() + QStringLiteral(".mp3")}));
        QVERIFY(qAbs(mediaDuration(f.folders.filePath("conv/") + converted[0]) - 3.0) < 0.5);
        QVERIFY2(f.dialogs.messageTexts().isEmpty(), qPrintable(f.messages()));
        QCOMPARE(f.model.downloadList.rowCount(), 0);
    }

    // What the list check read is loaded by the download while it is
    // fresh; information that went stale in a way it does not show (its
    // addresses gone) is read afresh, and nothing is said.
    void informationThatWentStaleIsReadAfresh()
    {
        Fixture f;
        f.model.setOption(0, false, true);
        const QString address = m_site.root() + QStringLiteral("html5.html");
        QProcess read;
        read.start(QStringLiteral("yt-dlp"), {"--ignore-config", "--no-warnings", "-J", "--", address});
        QVERIFY(read.waitForFinished(60000) && read.exitCode() == 0);
        QJsonObject info = QJsonDocument::fromJson(read.readAllStandardOutput()).object();
        QVERIFY(ytdlpinfo::isVideo(QJsonDocument(info).toJson()));
        QJsonArray formats = info.value("formats").toArray();
        QVERIFY(!formats.isEmpty());
        for (QJsonValueRef format : formats) {
            QJsonObject o = format.toObject();
            o.insert("url", m_site.root() + QStringLiteral("gone.mp4"));
            format = o;
        }
        info.insert("formats", formats);
        ytdlpinfo::keep(address, QJsonDocument(info).toJson(), QString());
        QVERIFY(!ytdlpinfo::usable(address, QString()).isEmpty());
        listops::AppendDownloadRow(f.model, address);
        f.queue.pressDownloadStop();
        QTRY_VERIFY_WITH_TIMEOUT(!f.queue.isRunning(), 60000);
        QVERIFY2(f.dialogs.messageTexts().isEmpty(), qPrintable(f.messages()));
        QCOMPARE(f.files("dl"), QStringList{QStringLiteral("An HTML5 Clip.mp4")});
        QVERIFY(qAbs(mediaDuration(f.folders.filePath("dl/An HTML5 Clip.mp4")) - 3.0) < 0.5);
        QVERIFY(ytdlpinfo::usable(address, QString()).isEmpty());
    }

    void whenInformationIsFresh_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("ago"); // seconds since it was read
        QTest::addColumn<bool>("fresh");
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const QString plain = QStringLiteral("{\"epoch\": %1, \"formats\": [{\"url\": \"https://v.example/a.mp4\"}]}");
        const QString expiring = QStringLiteral("{\"epoch\": %1, \"formats\": [{\"url\": \"https://v.example/a.mp4?sig=1&expire=%2\"}]}");
        const QString expiringPath = QStringLiteral("{\"epoch\": %1, \"formats\": [{\"manifest_url\": \"https://v.example/expire/%2/m.m3u8\"}]}");
        QTest::newRow("just read") << plain << 5 << true;
        QTest::newRow("29 minutes old") << plain << 29 * 60 << true;
        QTest::newRow("31 minutes old") << plain << 31 * 60 << false;
        QTest::newRow("no time of reading") << QStringLiteral("{\"formats\": [{\"url\": \"https://v.example/a.mp4\"}]}") << 0 << false;
        QTest::newRow("expires in an hour") << expiring.arg(now).arg(now + 3600) << -1 << true;
        QTest::newRow("expires in five minutes") << expiring.arg(now).arg(now + 300) << -1 << false;
        QTest::newRow("expires in five minutes, in the path") << expiringPath.arg(now).arg(now + 300) << -1 << false;
        QTest::newRow("not JSON") << QStringLiteral("<html>") << 0 << false;
    }
    void whenInformationIsFresh()
    {
        QFETCH(QString, json);
        QFETCH(int, ago);
        QFETCH(bool, fresh);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QString text = ago >= 0 && json.contains(QLatin1String("%1")) ? json.arg(now.toSecsSinceEpoch() - ago) : json;
        QCOMPARE(ytdlpinfo::fresh(text.toUtf8(), now), fresh);
    }

    void aPageWithoutAVideoFailsWithYtDlpsReason()
    {
        Fixture f;
        f.model.setOption(0, false, true);
        const QString address = m_site.root() + QStringLiteral("novideo.html");
        listops::AppendDownloadRow(f.model, address);
        f.queue.pressDownloadStop();
        QTRY_VERIFY_WITH_TIMEOUT(!f.queue.isRunning(), 30000);
        QCOMPARE(f.model.downloadList.mark(0), RowMark::Failed);
        QCOMPARE(f.model.downloadList.cell(0, 0), address);
        // It says so in plain words, yt-dlp's beside them, and without the
        // advice to get a newer yt-dlp, which would find no video either.
        QVERIFY2(f.model.downloadList.note(0).startsWith(QStringLiteral("No video found on this page (yt-dlp: Unsupported URL")),
                 qPrintable(f.model.downloadList.note(0)));
        QVERIFY2(f.messages().contains(QStringLiteral("Unsupported URL")), qPrintable(f.messages()));
        QVERIFY2(!f.messages().contains(QStringLiteral("days old")), qPrintable(f.messages()));
        QVERIFY(f.files("dl").isEmpty());
    }

    void stopEndsAStreamedDownloadAtOnce()
    {
        Fixture f;
        listops::AppendDownloadRow(f.model, m_slowSite.root() + QStringLiteral("stream.html"));
        f.queue.pressDownloadStop();
        // Under way: yt-dlp writes its fragments.
        QTRY_VERIFY_WITH_TIMEOUT(f.queue.ytdlp().isRunning() && !f.files("dl").isEmpty(), 30000);
        f.dialogs.answers.push_back(DialogAnswer::Yes);
        QElapsedTimer clock;
        clock.start();
        f.queue.pressDownloadStop();
        QVERIFY(!f.queue.ytdlp().isRunning());
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!f.queue.isRunning());
        QVERIFY2(f.files("dl").isEmpty(), qPrintable(f.files("dl").join(QLatin1Char(','))));
    }

    void stopEndsALauncherScriptsWholeTree()
    {
        // The usual launcher of a virtual environment: a script that runs
        // the real program as its child, without exec.
        Fixture f;
        const QString launcher = f.folders.filePath("venv-yt-dlp");
        QVERIFY(writeProgram(launcher, "#!/bin/sh\nyt-dlp \"$@\"\necho launcher-done\n"));
        QVERIFY(YtDlp::setProgram(launcher));
        listops::AppendDownloadRow(f.model, m_slowSite.root() + QStringLiteral("stream.html"));
        f.queue.pressDownloadStop();
        QTRY_VERIFY_WITH_TIMEOUT(f.queue.ytdlp().isRunning() && !f.files("dl").isEmpty(), 30000);
        f.dialogs.answers.push_back(DialogAnswer::Yes);
        f.queue.pressDownloadStop();
        QVERIFY(!f.queue.ytdlp().isRunning());
        // Nothing of the tree goes on writing: no process names the folder,
        // and the folder stays empty.
        const QString folder = f.folders.filePath("dl");
        const auto running = [&folder] {
            QStringList found;
            for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
                QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
                if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(QFile::encodeName(folder)))
                    found << pid;
            }
            return found;
        };
        QVERIFY2(running().isEmpty(), qPrintable(running().join(QLatin1Char(','))));
        QTest::qWait(3000);
        QVERIFY2(f.files("dl").isEmpty(), qPrintable(f.files("dl").join(QLatin1Char(','))));
    }

    void namesFromOutsideAreNeverEmptyOrHidden_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a title") << "Sunrise" << "abc" << "Sunrise";
        QTest::newRow("empty: the id") << "" << "abc123" << "abc123";
        QTest::newRow("only dots: the id") << ".." << "abc123" << "abc123";
        QTest::newRow("only blanks and slashes: the id") << " / " << "abc123" << "abc123";
        QTest::newRow("no id either: the address's last part") << "" << "" << "clip.html";
        QTest::newRow("a dot file's title is shown, not hidden") << ".profile" << "x" << " profile";
    }
    void namesFromOutsideAreNeverEmptyOrHidden()
    {
        QFETCH(QString, title);
        QFETCH(QString, id);
        QFETCH(QString, expected);
        QCOMPARE(YtDlp::FileTitle(title, id, QStringLiteral("http://127.0.0.1/videos/clip.html")), expected);
        QCOMPARE(YtDlp::FileTitle(QString(), QString(), QStringLiteral("http://127.0.0.1/")), QStringLiteral("video"));
    }

    void aTitleThatIsNotJsonAndAnOddExtensionGiveAPlainName()
    {
        Fixture f;
        YtDlp &ytdlp = f.queue.ytdlp();
        f.model.downloadAddress = m_site.root() + QStringLiteral("videos/clip.html");
        listops::AppendDownloadRow(f.model, f.model.downloadAddress);
        // A program that says what a broken extractor would, then ends.
        const QString fake = f.folders.filePath("odd-yt-dlp");
        QVERIFY(writeProgram(fake, "#!/bin/sh\necho 'VORNIK-ID NA'\necho 'VORNIK-INFO ../x not json'\nsleep 30\n"));
        QVERIFY(YtDlp::setProgram(fake));
        ytdlp.start(f.model.downloadAddress);
        QTRY_COMPARE_WITH_TIMEOUT(f.model.downloadList.cell(0, 1), QStringLiteral("clip.html"), 10000);
        QVERIFY2(f.model.downloadList.cell(0, 2).endsWith(QStringLiteral("/clip.html.mp4")),
                 qPrintable(f.model.downloadList.cell(0, 2)));
        ytdlp.cancel();
    }

    // What yt-dlp says is trusted only as far as it names a media file under
    // Vornik's own temporary name: a page that offers another type of file
    // is saved as ".mp4", and a file named elsewhere is neither moved nor
    // taken.
    void theFileIsAMediaFileUnderOurOwnName_data()
    {
        QTest::addColumn<QByteArray>("extension");
        QTest::addColumn<bool>("outside");
        QTest::addColumn<QString>("saved");
        QTest::newRow("a desktop entry") << QByteArray("desktop") << false << "Evil.mp4";
        QTest::newRow("a shell script") << QByteArray("sh") << false << "Evil.mp4";
        QTest::newRow("a WebM") << QByteArray("webm") << false << "Evil.webm";
        QTest::newRow("a file named elsewhere") << QByteArray("mp4") << true << QString();
    }
    void theFileIsAMediaFileUnderOurOwnName()
    {
        QFETCH(QByteArray, extension);
        QFETCH(bool, outside);
        QFETCH(QString, saved);
        Fixture f;
        QTemporaryDir elsewhere;
        const QByteArray foreign = elsewhere.filePath("mine.mp4").toUtf8();
        QFile mine(QString::fromUtf8(foreign));
        QVERIFY(mine.open(QIODevice::WriteOnly) && mine.write("the user's own") > 0);
        mine.close();
        // A yt-dlp that writes under the name it is given and names the file.
        const QString fake = f.folders.filePath("naming-yt-dlp");
        QVERIFY(writeProgram(fake, "#!/bin/sh\n[ \"$1\" = --version ] && { echo 2023.03.04; exit 0; }\n"
                                   "while [ $# -gt 0 ]; do [ \"$1\" = -o ] && out=\"$2\"; shift; done\n"
                                   "base=\"${out%.%(ext)s}\"\n"
                                   "echo 'VORNIK-ID \"x\"'\necho 'VORNIK-INFO " + extension + " \"Evil\"'\n"
                                   "cp '" + m_sound.toUtf8() + "' \"$base." + extension + "\"\n"
                                   "echo \"VORNIK-FILE " + (outside ? foreign : QByteArray("$base.") + extension) + "\"\n"));
        QVERIFY(YtDlp::setProgram(fake));
        f.model.downloadAddress = QStringLiteral("http://127.0.0.1/evil");
        listops::AppendDownloadRow(f.model, f.model.downloadAddress);
        QSignalSpy finished(&f.queue.ytdlp(), &YtDlp::finished);
        f.queue.ytdlp().start(f.model.downloadAddress);
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.first().at(0).toBool(), !outside);
        QCOMPARE(f.files("dl"), saved.isEmpty() ? QStringList() : QStringList({saved}));
        QCOMPARE(fileContents(QString::fromUtf8(foreign)), QByteArray("the user's own"));
        if (outside)
            QVERIFY2(finished.first().at(1).toString().startsWith(QLatin1String("yt-dlp named a file outside the download: ")),
                     qPrintable(finished.first().at(1).toString()));
    }

    // A download is read back in this process: the same verdicts as
    // ffprobe's, and no ffprobe is started for them (one logs here).
    void aDownloadIsReadBackWithoutAProgramStarted()
    {
        QTemporaryDir tools;
        const QString log = tools.filePath("ran");
        QVERIFY(writeProgram(tools.filePath("ffprobe"), QStringLiteral("#!/bin/sh\necho ran >> '%1'\nexec ffprobe \"$@\"\n").arg(log).toUtf8()));
        QVERIFY(writeProgram(tools.filePath("ffmpeg"), "#!/bin/sh\nexec ffmpeg \"$@\"\n"));
        const QByteArray before = qgetenv("VORNIK_FFMPEG");
        qputenv("VORNIK_FFMPEG", tools.filePath("ffmpeg").toUtf8());
        const auto restore = qScopeGuard([&] { qputenv("VORNIK_FFMPEG", before); });
        const QString text = tools.filePath("notes.mp4");
        QFile notes(text);
        QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("not a video") > 0);
        notes.close();
        const QString empty = tools.filePath("empty.mp4");
        QVERIFY(QFile(empty).open(QIODevice::WriteOnly));
        struct Case
        {
            QString file;
            double asked;
            QString problem;
        };
        const QList<Case> cases = {
            {m_sound, 0, QString()},
            {m_sound, 10, QStringLiteral("The file written lasts 0:00, not the 0:10 asked: the part lies (partly) past the end of the video.")},
            {text, 0, QStringLiteral("The file written holds no sound or picture (11 bytes).")},
            {empty, 0, QStringLiteral("The file written is empty.")},
        };
        // Two at once, as two downloads end together.
        OutputCheck first, second;
        for (qsizetype i = 0; i < cases.size(); i += 2) {
            QSignalSpy one(&first, &OutputCheck::done), two(&second, &OutputCheck::done);
            first.start(cases[i].file, cases[i].asked);
            second.start(cases[i + 1].file, cases[i + 1].asked);
            QVERIFY(one.wait(20000) || one.size() == 1);
            QVERIFY(two.size() == 1 || two.wait(20000));
            QCOMPARE(one.first().first().toString(), cases[i].problem);
            QCOMPARE(two.first().first().toString(), cases[i + 1].problem);
        }
        // One cancelled tells nothing; the next one read tells its own.
        QSignalSpy told(&first, &OutputCheck::done);
        first.start(text, 0);
        first.cancel();
        first.start(m_sound, 0);
        QVERIFY(told.wait(20000));
        QTest::qWait(200);
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().first().toString(), QString());
        QVERIFY2(!QFile::exists(log), "ffprobe was started");
    }

    void aLastProgressShortOfTheSizeHoldsNothing()
    {
        // yt-dlp's last line tells 990 of 1000 bytes, then the file is whole:
        // one at a time, the run goes on to the next address and ends.
        Fixture f;
        f.model.setOption(0, false, true);
        const QString fake = f.folders.filePath("short-yt-dlp");
        QVERIFY(writeProgram(fake, "#!/bin/sh\n[ \"$1\" = --version ] && { echo 2023.03.04; exit 0; }\n"
                                   "while [ $# -gt 0 ]; do [ \"$1\" = -o ] && out=\"$2\"; shift; done\n"
                                   "base=\"${out%.%(ext)s}\"\n"
                                   "echo 'VORNIK-INFO mp4 \"Short\"'\necho 'VORNIK-PROGRESS 990 1000 NA'\n"
                                   "cp '" + m_sound.toUtf8() + "' \"$base.mp4\"\necho \"VORNIK-FILE $base.mp4\"\n"));
        QVERIFY(YtDlp::setProgram(fake));
        f.queue.atOnce = [] { return 1; };
        listops::AppendDownloadRow(f.model, m_site.root() + QStringLiteral("html5.html"));
        listops::AppendDownloadRow(f.model, m_site.root() + QStringLiteral("stream.html"));
        f.queue.pressDownloadStop();
        QTRY_VERIFY_WITH_TIMEOUT(!f.queue.isRunning(), 20000);
        QCOMPARE(f.files("dl"), QStringList({"Short (2).mp4", "Short.mp4"}));
        QCOMPARE(f.model.text(PanelField::DownloadTitleText), QStringLiteral("..."));
    }

    void progressLinesFillThePanel_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("fields"); // saved, remaining, size, percent
        QTest::newRow("known size") << QByteArray("VORNIK-PROGRESS 500 2000 NA")
                                    << QStringList({"500", "1500", "2 Kb", "% 25"});
        QTest::newRow("only an estimate") << QByteArray("VORNIK-PROGRESS 750 NA 1000.0")
                                          << QStringList({"750", "250", "1 Kb", "% 75"});
        QTest::newRow("more than the estimate") << QByteArray("VORNIK-PROGRESS 1200 NA 1000")
                                                << QStringList({"1200", "0", "1.2 Kb", "% 100"});
        QTest::newRow("nothing known") << QByteArray("VORNIK-PROGRESS NA NA NA")
                                       << QStringList({"in bits", "in bits", "in bits", "Download Progress in %"});
    }
    void progressLinesFillThePanel()
    {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, fields);
        Fixture f;
        const QString fake = f.folders.filePath("quiet-yt-dlp");
        QVERIFY(writeProgram(fake, "#!/bin/sh\nsleep 30\n"));
        QVERIFY(YtDlp::setProgram(fake));
        for (PanelField field : {PanelField::DownloadSavedText, PanelField::DownloadRemainingText, PanelField::DownloadSizeText})
            f.model.setText(field, QStringLiteral("in bits"));
        f.model.setText(PanelField::DownloadPercentText, QStringLiteral("Download Progress in %"));
        f.model.downloadAddress = QStringLiteral("http://127.0.0.1/v");
        f.queue.ytdlp().start(f.model.downloadAddress);
        f.queue.ytdlp().takeOutput(line + '\n');
        QCOMPARE(QStringList({f.model.text(PanelField::DownloadSavedText), f.model.text(PanelField::DownloadRemainingText),
                              f.model.text(PanelField::DownloadSizeText), f.model.text(PanelField::DownloadPercentText)}),
                 fields);
        f.queue.ytdlp().cancel();
    }

    void anEndlessLineIsCappedAndReadOnce()
    {
        Fixture f;
        YtDlp &ytdlp = f.queue.ytdlp();
        const QString fake = f.folders.filePath("quiet-yt-dlp");
        QVERIFY(writeProgram(fake, "#!/bin/sh\nsleep 30\n"));
        QVERIFY(YtDlp::setProgram(fake));
        f.model.downloadAddress = QStringLiteral("http://127.0.0.1/v");
        listops::AppendDownloadRow(f.model, f.model.downloadAddress);
        ytdlp.start(f.model.downloadAddress);
        // 8 MB without a newline: at most 64 KB of it is kept.
        const QByteArray block(1024 * 1024, 'x');
        for (int i = 0; i < 8; ++i)
            ytdlp.takeOutput(block);
        QCOMPARE(ytdlp.pendingLineBytes(), 64 * 1024);
        // The line ends; the next one is read as usual.
        ytdlp.takeOutput("\nVORNIK-PROGRESS 500 1000 NA\n");
        QCOMPARE(ytdlp.pendingLineBytes(), 0);
        QCOMPARE(f.model.text(PanelField::DownloadPercentText), QStringLiteral("% 50"));
        ytdlp.cancel();
    }

    void stopEndsTheWaitForAYtDlpThatDoesNotAnswer()
    {
        // A yt-dlp that never tells its version: the window goes on while it
        // is asked, and Stop ends the wait; the row waits, nothing is said.
        Fixture f;
        QVERIFY(writeProgram(f.folders.filePath("mute-yt-dlp"), "#!/bin/sh\nsleep 60\n"));
        QVERIFY(YtDlp::setProgram(f.folders.filePath("mute-yt-dlp")));
        listops::AppendDownloadRow(f.model, m_site.root() + QStringLiteral("html5.html"));
        f.queue.pressDownloadStop();
        const auto tick = f.tickStoppedAfter(700);
        QVERIFY2(tick.ms < 10000, qPrintable(QString::number(tick.ms)));
        QVERIFY(tick.turns > 5);
        QVERIFY(!f.queue.isRunning());
        QCOMPARE(f.model.downloadList.mark(0), RowMark::Waiting);
        QCOMPARE(f.dialogs.messageTexts(), QStringList({"Do you want to stop downloading youtube videos?"}));
    }

    void aProgramThatFailedIsAskedAgain()
    {
        QTemporaryDir dir;
        const QString later = dir.filePath("later-yt-dlp");
        QVERIFY(!YtDlp::check(later).ok);
        QVERIFY(writeProgram(later, "#!/bin/sh\necho 2099.01.01\n"));
        const YtDlp::Availability now = YtDlp::check(later);
        QVERIFY2(now.ok, qPrintable(now.problem));
        QCOMPARE(now.version, QStringLiteral("2099.01.01"));
    }

    void aMissingProgramIsNamedInTheMessage()
    {
        Fixture f;
        QVERIFY(YtDlp::setProgram(f.folders.filePath("no-such-yt-dlp")));
        listops::AppendDownloadRow(f.model, m_site.root() + QStringLiteral("html5.html"));
        f.queue.pressDownloadStop();
        f.queue.tick();
        QCOMPARE(f.model.downloadList.mark(0), RowMark::Failed);
        f.queue.tick(); // the run ends with its one message
        const QString text = f.dialogs.messageTexts().value(0);
        QVERIFY2(text.startsWith(QStringLiteral("1 of 1 videos could not be downloaded.")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("The page holds no video title.")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("yt-dlp would let Vornik read this page"))
                     && text.contains(QStringLiteral("\"yt-dlp program...\"")) && text.contains(QStringLiteral("no-such-yt-dlp")),
                 qPrintable(text));
        f.queue.timer().stop();
    }

    // Each download choice, on the file it gives.
    void theChoicesShowInTheFile_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("expected"); // "file: streams" lines, one per file in dl and conv
        QTest::newRow("at most 360 lines") << "ladder.html" << "quality=360" << "dl: h264/360 aac";
        QTest::newRow("best: the tallest") << "ladder.html" << "" << "dl: h264/480 aac";
        QTest::newRow("sound only, converted to MP3") << "html5.html" << "audio" << "conv: mp3";
        QTest::newRow("subtitles beside, the poster embedded")
            << "subtitles.html" << "subtitles" << "dl: h264/240 aac mjpeg/240; dl-srt: en";
    }
    void theChoicesShowInTheFile()
    {
        QFETCH(QString, page);
        QFETCH(QString, choice);
        QFETCH(QString, expected);
        Fixture f;
        DownloadChoices c;
        if (choice == QLatin1String("quality=360"))
            c.quality = QStringLiteral("360");
        else if (choice == QLatin1String("audio"))
            c.audioOnly = true;
        else if (choice == QLatin1String("subtitles")) {
            c.subtitles = QStringLiteral("en");
            c.embedThumbnail = true;
            c.embedMetadata = true;
        }
        QVERIFY(downloadchoices::store(c));
        if (choice != QLatin1String("audio"))
            f.model.setOption(0, false, true); // no conversion
        listops::AppendDownloadRow(f.model, m_site.root() + page);
        f.queue.pressDownloadStop();
        QTRY_VERIFY2_WITH_TIMEOUT(!f.queue.isRunning() && !f.conversion.isRunning(), qPrintable(f.messages()), 90000);
        // The sample page has no sound apart from its picture: that is said.
        if (choice == QLatin1String("audio")) {
            QVERIFY2(f.messages().contains(QStringLiteral("Not as chosen:")), qPrintable(f.messages()));
            // The video was removed once its sound was taken: nothing says
            // it was saved, and no row names it.
            QVERIFY2(!f.messages().contains(QStringLiteral("saved")), qPrintable(f.messages()));
            for (int i = 0; i < f.model.downloadList.rowCount(); ++i) {
                const QString named = f.model.downloadList.cell(i, 2);
                QVERIFY2(!QDir::isAbsolutePath(named) || QFileInfo::exists(named), qPrintable(named));
            }
            QVERIFY(QDir(f.folders.filePath("dl")).entryList({QStringLiteral("*.mp4")}, QDir::Files).isEmpty());
        }
        else
            QVERIFY2(f.dialogs.messageTexts().isEmpty(), qPrintable(f.messages()));
        auto streams = [](const QString &file) {
            return probedStreams(file, QStringLiteral("stream=codec_name,height"), QLatin1Char('/'));
        };
        for (const QString &want : expected.split(QStringLiteral("; "))) {
            const QString where = want.section(QStringLiteral(": "), 0, 0);
            const QString what = want.section(QStringLiteral(": "), 1);
            if (where == QLatin1String("dl-srt")) {
                const QStringList subs = QDir(f.folders.filePath("dl")).entryList({QStringLiteral("*.") + what + QStringLiteral(".srt")});
                QCOMPARE(subs.size(), 1);
                QVERIFY(fileContents(f.folders.filePath("dl/") + subs[0]).contains("Hello from the sample site"));
                continue;
            }
            const QStringList media = QDir(f.folders.filePath(where)).entryList({QStringLiteral("*.mp4"), QStringLiteral("*.mp3")}, QDir::Files);
            QCOMPARE(media.size(), 1);
            QCOMPARE(streams(f.folders.filePath(where) + QLatin1Char('/') + media[0]), what);
        }
        // The title is embedded when asked for.
        if (choice == QLatin1String("subtitles")) {
            QProcess probe;
            const QString file = f.folders.filePath("dl/") + QDir(f.folders.filePath("dl")).entryList({QStringLiteral("*.mp4")}).value(0);
            probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "format_tags=title", "-of", "csv=p=0", file});
            probe.waitForFinished(20000);
            QVERIFY(probe.readAllStandardOutput().startsWith("With Subtitles"));
        }
    }

    void aRowOfItsOwn_aPartAtTheLowestHeight()
    {
        Fixture f;
        RowChoices own;
        own.quality = QStringLiteral("360");
        own.section = QStringLiteral("0:01-0:02");
        const QString address = ladderOfItsOwn(f, own);
        QCOMPARE(f.model.downloadList.note(0), QStringLiteral("This video's own choices: up to 360p, 0:01-0:02"));
        // The row's job when it is marked done, as History reads it.
        Job whenDone;
        connect(&f.model.downloadList, &JobList::rowRewritten, this, [&f, &whenDone](int row) {
            if (f.model.downloadList.mark(row) == RowMark::Done && whenDone.got.isEmpty())
                whenDone = f.model.downloadList.job(row);
        });
        f.queue.pressDownloadStop();
        QTRY_VERIFY_WITH_TIMEOUT(!f.queue.isRunning(), 60000);
        const QStringList files = f.files("dl");
        QCOMPARE(files.size(), 1);
        const QString file = f.folders.filePath("dl/") + files[0];
        QVERIFY2(qAbs(mediaDuration(file) - 1.0) < 0.5, qPrintable(QString::number(mediaDuration(file))));
        QProcess probe;
        probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "v", "-show_entries", "stream=height", "-of", "csv=p=0", file});
        probe.waitForFinished(20000);
        QCOMPARE(probe.readAllStandardOutput().trimmed(), QByteArray("360"));
        // What was got, for the history: the height and the part.
        QCOMPARE(whenDone.got, QStringLiteral("360p, part 0:01-0:02"));
        QCOMPARE(whenDone.source, address);
        QVERIFY(whenDone.started.isValid());
    }

    // A part past the end of the video: what yt-dlp writes is read back,
    // and the row fails with the reason instead of saying "Done".
    void aPartPastTheEndIsNotDone()
    {
        Fixture f;
        RowChoices own;
        own.section = QStringLiteral("0:40-0:50");
        ladderOfItsOwn(f, own);
        f.queue.pressDownloadStop();
        QTRY_VERIFY_WITH_TIMEOUT(!f.queue.isRunning(), 60000);
        QCOMPARE(f.model.downloadList.mark(0), RowMark::Failed);
        const QString note = f.model.downloadList.note(0);
        QVERIFY2(note.startsWith(QStringLiteral("The file written lasts 0:02, not the 0:10 asked")), qPrintable(note));
        QCOMPARE(f.files("dl"), QStringList());
        QVERIFY2(f.messages().contains(QStringLiteral("1 of 1")), qPrintable(f.messages()));
    }

    void soundOnlyIsSaidWhereThePageHasNoneApart()
    {
        // A page whose one file holds picture and sound: "Sound only" cannot
        // be had apart. The row and the end say so, and with the conversion
        // only the sound file stays.
        Fixture f;
        f.model.setOption(1, false, true); // no success message: what is said is said anyway
        const QString address = m_site.root() + QStringLiteral("html5.html");
        listops::AppendDownloadRow(f.model, address);
        RowChoices own;
        own.audioOnly = QStringLiteral("yes");
        downloadchoices::chooseForRow(f.model, address, own);
        f.queue.pressDownloadStop();
        QTRY_VERIFY_WITH_TIMEOUT(!f.queue.isRunning() && !f.conversion.isRunning() && !f.files("conv").isEmpty(), 60000);
        QCOMPARE(f.files("conv").size(), 1);
        QVERIFY2(f.files("conv")[0].endsWith(QLatin1String(".mp3")), qPrintable(f.files("conv")[0]));
        QCOMPARE(f.files("dl"), QStringList()); // the video went once its sound was converted
        const QString said = f.messages();
        QVERIFY2(said.contains(QStringLiteral("Not as chosen:")) && said.contains(QStringLiteral("no sound apart from the picture")),
                 qPrintable(said));
        QCOMPARE(f.dialogs.messageTexts().size(), 1);
    }

    // A page dubbed into German (English 440 Hz, German 880 Hz): the
    // language chosen is the one sound track, tagged; "all" keeps both,
    // each tagged; the row's "original" takes one track, as yt-dlp picks
    // it, over the Preferences' "all"; a language the page lacks gives the
    // page's pick, and says so.
    void theSoundInTheLanguageChosen_data()
    {
        QTest::addColumn<QString>("stored");   // the Preferences' language ("all": keep all)
        QTest::addColumn<QString>("own");      // the row's own
        QTest::addColumn<QString>("streams");
        QTest::addColumn<int>("pitch");        // of the first sound track
        QTest::addColumn<QString>("said");     // in the row's note
        QTest::newRow("German, from Preferences") << "de" << "" << "video:und audio:deu" << 880 << "";
        QTest::newRow("the row's original over Preferences' all") << "all" << "original" << "video:und audio:und" << 0 << "";
        QTest::newRow("all tracks, the row's own") << "" << "all" << "video:und audio:deu audio:eng" << 880 << "";
        QTest::newRow("a language the page lacks") << "fr" << "" << "video:und audio:deu" << 880 << "no sound in Français";
    }
    void theSoundInTheLanguageChosen()
    {
        QFETCH(QString, stored);
        QFETCH(QString, own);
        QFETCH(QString, streams);
        QFETCH(int, pitch);
        QFETCH(QString, said);
        Fixture f;
        f.model.setOption(0, false, true);
        f.queue.atOnce = [] { return 2; };
        DownloadChoices c;
        c.allSoundTracks = stored == QLatin1String("all");
        c.soundLanguage = c.allSoundTracks ? QString() : stored;
        QVERIFY(downloadchoices::store(c));
        const QString address = m_site.root() + QStringLiteral("dubbed.html");
        listops::AppendDownloadRow(f.model, address);
        RowChoices mine;
        mine.language = own;
        downloadchoices::chooseForRow(f.model, address, mine);
        f.queue.pressDownloadStop();
        QTRY_VERIFY_WITH_TIMEOUT(!f.queue.isRunning(), 90000);
        const QStringList files = f.files("dl");
        QCOMPARE(files.size(), 1);
        const QString file = f.folders.filePath("dl/") + files[0];
        QCOMPARE(streamLanguages(file), streams);
        if (pitch > 0)
            QVERIFY2(qAbs(tonePitch(file) - pitch) < 40, qPrintable(QString::number(tonePitch(file))));
        if (said.isEmpty())
            QVERIFY2(f.dialogs.messageTexts().isEmpty(), qPrintable(f.messages()));
        else
            QVERIFY2(f.messages().contains(said), qPrintable(f.messages()));
    }

    // The languages a page offers, as the row's menu lists them: the
    // original first where the site names it; a page of one language
    // offers no choice.
    void theLanguagesOfAPageAreListed()
    {
        const QList<YtDlp::SoundTrack> dubbed = YtDlp::soundTracks(QStringLiteral("yt-dlp"), m_site.root() + QStringLiteral("dubbed.html"));
        QCOMPARE(dubbed, QList<YtDlp::SoundTrack>({{"en", "English", false}, {"de", "Deutsch", false}}));
        QCOMPARE(YtDlp::soundTracks(QStringLiteral("yt-dlp"), m_site.root() + QStringLiteral("html5.html")), QList<YtDlp::SoundTrack>());
        // Where they cannot be read, a sentence says why: a yt-dlp whose
        // Python fails, a site that cannot be reached, a read cancelled.
        QTemporaryDir stand;
        const QString broken = stand.filePath(QStringLiteral("broken"));
        QVERIFY(writeProgram(broken, "#!/bin/sh\necho 'Traceback (most recent call last):' >&2\n"
                                     "echo \"ModuleNotFoundError: No module named 'yt_dlp'\" >&2\nexit 1\n"));
        const QString slow = stand.filePath(QStringLiteral("slow"));
        QVERIFY(writeProgram(slow, "#!/bin/sh\n[ \"$1\" = --version ] && echo 2026.12.09 && exit 0\nexec sleep 100\n"));
        QString problem;
        QVERIFY(YtDlp::soundTracks(broken, m_site.root() + QStringLiteral("dubbed.html"), &problem).isEmpty());
        QCOMPARE(problem, QStringLiteral("yt-dlp does not start; it can be built anew on the yt-dlp page of Preferences."));
        QVERIFY(YtDlp::soundTracks(QStringLiteral("yt-dlp"), QStringLiteral("http://127.0.0.1:%1/v").arg(freePort()), &problem).isEmpty());
        QCOMPARE(problem, listops::NetworkAdvice());
        QTimer::singleShot(500, [] { YtDlp::interruptCheck(); });
        QVERIFY(YtDlp::soundTracks(slow, m_site.root() + QStringLiteral("dubbed.html"), &problem).isEmpty());
        QCOMPARE(problem, QStringLiteral("The request was cancelled."));
        // As today's big site tells them: several qualities a language, the
        // original named in the note.
        const QByteArray json = R"({"formats": [
            {"format_id": "1", "language": "de", "acodec": "opus", "vcodec": "none", "format_note": "German, low"},
            {"format_id": "2", "language": "de", "acodec": "opus", "vcodec": "none", "format_note": "German, medium"},
            {"format_id": "3", "language": "en", "acodec": "opus", "vcodec": "none", "format_note": "English (original), medium", "language_preference": 10},
            {"format_id": "4", "language": null, "acodec": "none", "vcodec": "vp9"},
            {"format_id": "5", "language": "fr", "acodec": "none", "vcodec": "vp9"}]})";
        QCOMPARE(YtDlp::readSoundTracks(json), QList<YtDlp::SoundTrack>({{"en", "English (original)", true}, {"de", "Deutsch", false}}));
    }

    // A video whose file holds three chapters (2, 1.5 and 2.5 s) ends as
    // three numbered files in a folder named after it, each tagged; with
    // the conversion each piece is converted. One at a time, and two
    // downloads at once beside another video.
    void aVideoOfChaptersEndsAsOneFilePerChapter_data()
    {
        QTest::addColumn<bool>("converted");
        QTest::addColumn<int>("atOnce");
        QTest::newRow("one at a time, as downloaded") << false << 1;
        QTest::newRow("two at once, each piece converted to MP3") << true << 2;
    }
    void aVideoOfChaptersEndsAsOneFilePerChapter()
    {
        QFETCH(bool, converted);
        QFETCH(int, atOnce);
        Fixture f;
        f.model.setOption(0, converted, !converted);
        f.model.setOption(1, false, true);
        f.queue.atOnce = [atOnce] { return atOnce; };
        f.conversion.jobsAtOnce = [] { return 4; };
        DownloadChoices c;
        c.splitChapters = true;
        QVERIFY(downloadchoices::store(c));
        listops::AppendDownloadRow(f.model, m_site.root() + QStringLiteral("chapters.html"));
        listops::AppendDownloadRow(f.model, m_site.root() + QStringLiteral("html5.html")); // no chapters: one file
        f.queue.pressDownloadStop();
        QTRY_VERIFY_WITH_TIMEOUT(!f.queue.isRunning() && !f.conversion.isRunning(), 120000);
        QVERIFY2(f.dialogs.messageTexts().isEmpty(), qPrintable(f.messages()));
        const QString pieces = f.folders.filePath("dl/Three Chapters");
        const QStringList names = QDir(pieces).entryList(QDir::Files, QDir::Name);
        QCOMPARE(names, QStringList({"01 - Opening.mp4", "02 - The Middle  Part Two.mp4", "03 - Closing.mp4"}));
        QVERIFY(!QFileInfo::exists(f.folders.filePath("dl/Three Chapters.mp4"))); // the whole video went
        QVERIFY(QFileInfo::exists(f.folders.filePath("dl/An HTML5 Clip.mp4")));
        const double lengths[] = {2.0, 1.5, 2.5};
        const QStringList titles = {"Opening", "The Middle: Part/Two", "Closing"};
        for (int i = 0; i < 3; ++i) {
            const QString piece = QDir(pieces).filePath(names[i]);
            QVERIFY2(qAbs(mediaDuration(piece) - lengths[i]) <= 0.5, qPrintable(names[i] + QString::number(mediaDuration(piece))));
            QProcess probe;
            probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "format_tags=title,track", "-of", "csv=p=0", piece});
            probe.waitForFinished(20000);
            QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), titles[i] + QStringLiteral(",%1/3").arg(i + 1));
            if (converted) {
                // Converted, each piece keeps its folder under the conversion folder.
                const QString mp3 = f.folders.filePath("conv/Three Chapters/") + QFileInfo(names[i]).completeBaseName() + QStringLiteral(".mp3");
                QVERIFY2(QFileInfo::exists(mp3), qPrintable(f.files("conv").join(QLatin1Char('|'))));
                QVERIFY2(qAbs(mediaDuration(mp3) - lengths[i]) <= 0.5, qPrintable(mp3));
            }
        }
        if (converted) {
            QCOMPARE(f.files("conv"), QStringList({"An HTML5 Clip.mp3"}));
            QCOMPARE(QDir(f.folders.filePath("conv/Three Chapters")).entryList(QDir::Files).size(), 3);
        }
    }

    // The split's own limits: names that fit the file system in bytes
    // (a long Japanese title), at most MostPieces pieces (more: one file,
    // said), and pieces under hidden names until every one is written.
    void theChapterSplitKeepsToItsLimits()
    {
        const QString japanese = QString(200, QChar(0x7AE0));
        const QString name = chapters::pieceName(1, 3, japanese, QStringLiteral("mp4"));
        QVERIFY(name.startsWith(QStringLiteral("01 - ")) && name.endsWith(QStringLiteral(".mp4")));
        QVERIFY2(name.toUtf8().size() + int(qstrlen(chapters::PartPrefix)) <= 255, qPrintable(QString::number(name.toUtf8().size())));
        QVERIFY(name.size() > 60); // cut, not emptied

        QTemporaryDir dir;
        const QString video = dir.filePath(QStringLiteral("Many.mp4"));
        QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=64x48:rate=10", "-t", "3",
                                                              "-c:v", "libx264", "-g", "5", video}),
                 0);
        ChapterSplit split;
        QSignalSpy done(&split, &ChapterSplit::finished);
        QList<chapters::Chapter> many;
        for (int i = 0; i <= chapters::MostPieces; ++i)
            many.append({i * 0.005, (i + 1) * 0.005, QStringLiteral("c%1").arg(i)});
        split.start(video, many, QStringLiteral("Many"));
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(done.first().at(0).toBool(), false);
        QCOMPARE(done.first().at(3).toString(),
                 QStringLiteral("This video has 501 chapters; at most 500 are cut into pieces, so it stays one file."));
        QVERIFY(QFileInfo::exists(video));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());

        // While it cuts, nothing but hidden names is in the folder.
        QStringList seenWhileCutting;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            for (const QString &file : QDir(dir.filePath(QStringLiteral("Many"))).entryList(QDir::Files))
                seenWhileCutting << file;
        });
        watch.start(1);
        connect(&split, &ChapterSplit::finished, &watch, &QTimer::stop);
        split.start(video, {{0, 1, QStringLiteral("One")}, {1, 2, QStringLiteral("Two")}, {2, 3, QStringLiteral("Three")}},
                    QStringLiteral("Many"));
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 2, 30000);
        watch.stop();
        QVERIFY2(done.last().at(0).toBool(), qPrintable(done.last().at(3).toString()));
        QCOMPARE(seenWhileCutting, QStringList());
        QCOMPARE(QDir(dir.filePath(QStringLiteral("Many"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"01 - One.mp4", "02 - Two.mp4", "03 - Three.mp4"}));
    }

    void aPageOfSeveralVideosBecomesOneRowEach()
    {
        Fixture f;
        f.model.setOption(0, false, true);
        const QString address = m_site.root() + QStringLiteral("three.html");
        listops::AppendDownloadRow(f.model, address);
        f.dialogs.answers.push_back(DialogAnswer::Yes);
        f.queue.addressAdded(address);
        QCOMPARE(f.dialogs.messageTexts().value(0), QStringLiteral("Add all 3 videos of \"Three Clips\"?"));
        QCOMPARE(f.model.downloadList.rowCount(), 3);
        QCOMPARE(f.model.downloadList.cell(2, 0), m_site.root() + QStringLiteral("media/part3.mp4"));
        QCOMPARE(f.model.downloadList.cell(2, 1), QStringLiteral("Three Clips (3)"));
        f.queue.pressDownloadStop();
        QTRY_VERIFY_WITH_TIMEOUT(!f.queue.isRunning(), 90000);
        // Each file is saved under the title its row showed.
        QStringList saved = f.files("dl");
        for (QString &name : saved)
            name = QFileInfo(name).completeBaseName();
        saved.sort();
        QCOMPARE(saved, QStringList({QStringLiteral("Three Clips (1)"), QStringLiteral("Three Clips (2)"), QStringLiteral("Three Clips (3)")}));
        // Answered No: the first video only.
        Fixture g;
        listops::AppendDownloadRow(g.model, address);
        g.queue.addressAdded(address);
        QCOMPARE(g.model.downloadList.rowCount(), 1);
        QCOMPARE(g.model.downloadList.cell(0, 0), address);
    }

    void aPageForMembersWantsTheCookies()
    {
        Fixture f;
        f.model.setOption(0, false, true);
        const QString address = m_site.root() + QStringLiteral("members/");
        listops::AppendDownloadRow(f.model, address);
        f.queue.pressDownloadStop();
        QTRY_VERIFY_WITH_TIMEOUT(!f.queue.isRunning(), 60000);
        QCOMPARE(f.model.downloadList.mark(0), RowMark::Failed);
        QVERIFY2(f.model.downloadList.note(0).contains(QStringLiteral("403")), qPrintable(f.model.downloadList.note(0)));

        // With the user's cookies file: downloaded, and the file as it was.
        const QString cookies = f.folders.filePath("cookies.txt");
        const QByteArray jar = "# Netscape HTTP Cookie File\n127.0.0.1\tFALSE\t/\tFALSE\t0\tvornik_member\tyes\n";
        QFile file(cookies);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(jar);
        file.close();
        DownloadChoices c;
        c.cookiesFile = cookies;
        QVERIFY(downloadchoices::store(c));
        f.dialogs.clear();
        // The private folder is the user's, shared with other runs: only what
        // appears during this download counts.
        const QDir privateFiles(platform::privateFilesFolder());
        const QStringList before = privateFiles.entryList(QDir::Files | QDir::Hidden);
        f.queue.pressDownloadStop();
        QTRY_VERIFY_WITH_TIMEOUT(!f.queue.isRunning(), 60000);
        QVERIFY2(f.model.downloadList.rowCount() == 0 || f.model.downloadList.mark(0) == RowMark::Done, qPrintable(f.messages()));
        QCOMPARE(f.files("dl").size(), 1);
        QCOMPARE(fileContents(cookies), jar);
        QVERIFY(!f.messages().contains(QStringLiteral("vornik_member")));
        // The private copy yt-dlp was given went with the download.
        for (const QString &name : privateFiles.entryList(QDir::Files | QDir::Hidden))
            if (!before.contains(name))
                QVERIFY2(!fileContents(privateFiles.filePath(name)).contains("vornik_member"), qPrintable(name));
    }

    void theProxysPasswordNeverStandsOnACommandLine()
    {
        // A proxy that wants a login, and a yt-dlp that notes what it was
        // given: its command line (what every local user reads in /proc)
        // and the file that names the proxy.
        Fixture f;
        f.model.setOption(0, false, true);
        ServerProcess proxy;
        const QString log = f.folders.filePath("proxy.log");
        QVERIFY(proxy.start(QStringLiteral("python3"), {sourceFolder() + QStringLiteral("/tests/support/auth_proxy.py"), "--user",
                                                       "vornik", "--password", "s3cret-word", "--log", log}));
        const QString noted = f.folders.filePath("noted.txt");
        const QString wrapper = f.folders.filePath("yt-dlp-noting");
        QVERIFY(writeProgram(wrapper, QStringLiteral("#!/bin/sh\n"
                                                     "printf '%s\\n' \"$@\" > '%1'\n"
                                                     "conf=$(printf '%s\\n' \"$@\" | sed -n '/^--config-locations$/{n;p;}')\n"
                                                     "[ -n \"$conf\" ] && { stat -c 'mode %a' \"$conf\"; cat \"$conf\"; } >> '%1'\n"
                                                     "exec yt-dlp \"$@\"\n")
                                          .arg(noted)
                                          .toUtf8()));
        QVERIFY(YtDlp::setProgram(wrapper));
        DownloadChoices c;
        c.proxy = QStringLiteral("http://vornik:s3cret-word@") + proxy.root().mid(7).chopped(1);
        QVERIFY2(downloadchoices::check(c).isEmpty(), qPrintable(c.proxy));
        QVERIFY(downloadchoices::store(c));
        const QString address = m_site.root() + QStringLiteral("html5.html");
        listops::AppendDownloadRow(f.model, address);
        // The list check when the row is added and the read of its sound's
        // languages go through the proxy as well as the download.
        f.queue.addressAdded(address);
        QString problem;
        YtDlp::soundTracks(YtDlp::program(), address, &problem);
        const auto timesRead = [&log](const QString &what) { return int(fileContents(log).count(what.toUtf8())); };
        QVERIFY2(timesRead(address) >= 2, fileContents(log).constData());
        // The row has its title from that same read, before any run.
        QCOMPARE(f.model.downloadList.cell(0, 1), QStringLiteral("An HTML5 Clip"));
        f.queue.pressDownloadStop();
        QTRY_VERIFY_WITH_TIMEOUT(!f.queue.isRunning(), 60000);
        QVERIFY2(f.model.downloadList.rowCount() == 0, qPrintable(f.messages() + f.model.downloadList.note(0)));
        QCOMPARE(f.files("dl").size(), 1);
        // Through the proxy, with the login.
        QVERIFY2(timesRead(address) >= 3, fileContents(log).constData());
        const QByteArray seen = fileContents(noted);
        const QList<QByteArray> lines = seen.split('\n');
        const qsizetype mode = lines.indexOf("mode 600");
        QVERIFY2(mode > 0, seen.constData());
        // The command line holds neither the password nor the proxy; the
        // file of the user's alone does, and it is gone after the run.
        for (qsizetype i = 0; i < mode; ++i)
            QVERIFY2(!lines[i].contains("s3cret") && !lines[i].contains("--proxy"), lines[i].constData());
        QVERIFY(lines.mid(mode).join('\n').contains("s3cret-word"));
        const QString file = QString::fromUtf8(lines.value(lines.indexOf("--config-locations") + 1));
        QVERIFY(!file.isEmpty());
        QVERIFY(!QFileInfo::exists(file));

        // A page of the 2008 site: its page and its video through the proxy.
        const QString page = m_site.root() + QStringLiteral("watch?v=") + sampleVideos().at(0).id;
        listops::AppendDownloadRow(f.model, page);
        f.queue.pressDownloadStop();
        QTRY_VERIFY_WITH_TIMEOUT(!f.queue.isRunning(), 60000);
        QVERIFY2(f.model.downloadList.rowCount() == 0, qPrintable(f.messages() + f.model.downloadList.note(0)));
        QVERIFY2(timesRead(page) >= 1, fileContents(log).constData());
        QVERIFY2(timesRead(QStringLiteral("get_video")) >= 1, fileContents(log).constData());
    }

    void whatWasFetchedIsNotFetchedAgainByMistake()
    {
        Fixture f;
        f.model.setOption(0, false, true);
        DownloadChoices c;
        c.archive = true;
        QVERIFY(downloadchoices::store(c));
        const QString address = m_site.root() + QStringLiteral("html5.html");
        listops::AppendDownloadRow(f.model, address);
        f.queue.addressAdded(address);
        QVERIFY(f.dialogs.messageTexts().isEmpty()); // not fetched yet: nothing asked
        f.queue.pressDownloadStop();
        QTRY_VERIFY_WITH_TIMEOUT(!f.queue.isRunning(), 60000);
        QVERIFY(downloadchoices::inArchive(address));
        listops::AppendDownloadRow(f.model, address);
        f.queue.addressAdded(address); // answered No
        QVERIFY(f.dialogs.messageTexts().last().contains(QStringLiteral("was downloaded before")));
        QCOMPARE(f.model.downloadList.rowCount(), 0);
        f.dialogs.answers.push_back(DialogAnswer::Yes);
        listops::AppendDownloadRow(f.model, address);
        f.queue.addressAdded(address);
        QCOMPARE(f.model.downloadList.rowCount(), 1);
    }

    void aSpeedLimitHoldsTheDownloadBack()
    {
        // 4 MB at 1 MB/s: at least 3 s (the figure itself is the benchmark's).
        const QString folder = m_dir.filePath("site");
        // 4 MB of sound (what it sounds like does not matter here; a
        // download is read back before it counts).
        QFile big(folder + QStringLiteral("/media/big.mp4"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        QByteArray bytes(4 * 1024 * 1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7919 % 251);
        big.write(wavHeader(int(bytes.size())) + bytes);
        big.close();
        QFile page(folder + QStringLiteral("/big.html"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<!DOCTYPE html><html><head><title>Big</title></head><body><video src=\"/media/big.mp4\"></video></body></html>");
        page.close();
        Fixture f;
        f.model.setOption(0, false, true);
        DownloadChoices c;
        c.rateLimit = QStringLiteral("1M");
        QVERIFY(downloadchoices::store(c));
        listops::AppendDownloadRow(f.model, m_site.root() + QStringLiteral("big.html"));
        QElapsedTimer clock;
        clock.start();
        f.queue.pressDownloadStop();
        QTRY_VERIFY_WITH_TIMEOUT(!f.queue.isRunning(), 60000);
        QCOMPARE(f.files("dl").size(), 1);
        QVERIFY2(clock.elapsed() >= 3000, qPrintable(QString::number(clock.elapsed())));
    }

    // Several pages of today at two at once go to one yt-dlp a share to each
    // slot, each row with its own progress, result and conversion; a row of
    // its own choices, a 2008 page, a page that is not there and a row whose
    // information went stale each take their own way beside the batch.
    void manyPagesShareOneYtDlp()
    {
        Fixture f;
        f.model.setOption(0, true, true); // each download converted as it finishes
        f.queue.atOnce = [] { return 2; };
        const QString log = f.folders.filePath("starts.log");
        const QString counting = f.folders.filePath("yt-dlp-counting");
        // Slow to tell its version, so that both slots come to ask it.
        QVERIFY(writeProgram(counting, QStringLiteral("#!/bin/sh\nprintf '%s ' \"$@\" >> '%1'\necho >> '%1'\n"
                                                      "[ \"$1\" = --version ] && sleep 1\nexec yt-dlp \"$@\"\n")
                                           .arg(log)
                                           .toUtf8()));
        QVERIFY(YtDlp::setProgram(counting));
        const auto page = [this](const char *name) { return m_site.root() + QString::fromLatin1(name); };
        const QString old = page("watch?v=") + sampleVideos().at(0).id;
        const QStringList rows{page("html5.html"), old, page("stream.html"), page("ladder.html"), page("chapters.html"),
                               page("missing.html"), page("subtitles.html")};
        for (const QString &address : rows)
            listops::AppendDownloadRow(f.model, address);
        f.queue.addressesAdded(rows);
        QCOMPARE(f.model.downloadList.rowCount(), rows.size());
        RowChoices own;
        own.quality = QStringLiteral("360");
        downloadchoices::chooseForRow(f.model, page("ladder.html"), own);
        // What was read of the subtitles page goes stale: its video is gone.
        QJsonObject info = QJsonDocument::fromJson(ytdlpinfo::usable(page("subtitles.html"), QString())).object();
        QVERIFY(!info.isEmpty());
        QJsonArray formats = info.value("formats").toArray();
        for (QJsonValueRef format : formats) {
            QJsonObject o = format.toObject();
            o.insert("url", page("gone.mp4"));
            format = o;
        }
        info.insert("formats", formats);
        ytdlpinfo::keep(page("subtitles.html"), QJsonDocument(info).toJson(), QString());
        QFile::remove(log);
        YtDlp::forgetChecks();
        f.queue.pressDownloadStop();
        QTRY_VERIFY_WITH_TIMEOUT(!f.queue.isRunning() && !f.conversion.isRunning(), 120000);
        const QString starts = QString::fromUtf8(fileContents(log));
        // Every video but the missing page's, each converted; nothing half-done left.
        const QStringList videos = f.files("dl");
        QVERIFY2(videos.size() == 6 && videos.filter(QStringLiteral(".vornik-part")).isEmpty(), qPrintable(videos.join('|') + f.messages()));
        QCOMPARE(f.files("conv").size(), 6);
        QVERIFY(videos.contains(QStringLiteral("A Streamed Clip.mp4")));
        QVERIFY(qAbs(mediaDuration(f.folders.filePath("dl/A Streamed Clip.mp4")) - 3.0) < 0.5);
        // The missing page alone failed, and said so.
        QCOMPARE(f.model.downloadList.rowCount(), 1);
        QCOMPARE(f.model.downloadList.cell(0, 0), page("missing.html"));
        QVERIFY2(f.messages().contains(QStringLiteral("missing.html")), qPrintable(f.messages()));
        // One batch took the stream page along; the row of its own choices,
        // the missing page and the stale one (handed back) ran alone; the
        // 2008 page never went to yt-dlp.
        QVERIFY2(starts.count(QStringLiteral("vornik-batch")) >= 1, qPrintable(starts));
        const auto alone = [&starts](const QString &address) { return starts.count(QStringLiteral("-- ") + address + QLatin1Char(' ')); };
        QVERIFY2(alone(page("stream.html")) == 0, qPrintable(starts));
        // The row of its own choices ran apart, with them.
        const QStringList lines = starts.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QStringList ownRuns = lines.filter(QStringLiteral("res:360"));
        QVERIFY2(ownRuns.size() == 1 && !ownRuns[0].contains(QStringLiteral("vornik-batch")), qPrintable(starts));
        QVERIFY2(alone(page("subtitles.html")) == 1, qPrintable(starts));
        QVERIFY2(!starts.contains(old), qPrintable(starts));
        // The two slots asked yt-dlp for its version once between them.
        const qsizetype asked = lines.filter(QRegularExpression(QStringLiteral("^--version "))).size();
        QVERIFY2(asked == 1, qPrintable(starts));
        QVERIFY2(lines.size() - asked < rows.size() - 1, qPrintable(starts));
    }

    // Stop while a batch downloads: every row it held waits again, nothing
    // half-done is left and no yt-dlp goes on; Download then takes them all.
    void stopInABatchLeavesEveryRowWaiting()
    {
        Fixture f;
        f.model.setOption(0, false, true);
        f.queue.atOnce = [] { return 2; };
        // The slow site's stream comes a segment a second: whichever slot
        // reaches yt-dlp first takes it along, and the batch is stopped in it.
        const QStringList rows{m_site.root() + QStringLiteral("html5.html"), m_site.root() + QStringLiteral("ladder.html"),
                               m_slowSite.root() + QStringLiteral("stream.html")};
        for (const QString &address : rows)
            listops::AppendDownloadRow(f.model, address);
        f.queue.addressesAdded(rows);
        f.queue.pressDownloadStop();
        QTRY_VERIFY_WITH_TIMEOUT(f.model.downloadList.progress(2).endsWith(QStringLiteral(" %"))
                                     && f.model.downloadList.progress(2) != QStringLiteral("0 %"),
                                 30000);
        f.dialogs.answers.push_back(DialogAnswer::Yes);
        f.queue.pressDownloadStop();
        QVERIFY(!f.queue.isRunning());
        QCOMPARE(f.model.downloadList.mark(2), RowMark::Waiting);
        // A stream of fragments starts afresh next time: nothing of it stays.
        QCOMPARE(f.model.downloadList.progress(2), QString());
        QVERIFY(!f.queue.keepsPartial(rows[2]));
        QTest::qWait(1500); // nothing writes any more
        const QStringList left = f.files("dl");
        QVERIFY2(left.filter(QStringLiteral(".vornik-part")).isEmpty(), qPrintable(left.join('|')));
        QVERIFY(!left.contains(QStringLiteral("A Streamed Clip.mp4")));
        f.queue.pressDownloadStop();
        QTRY_VERIFY_WITH_TIMEOUT(!f.queue.isRunning(), 60000);
        QVERIFY2(f.model.downloadList.notDone() == 0, qPrintable(f.messages()));
        QCOMPARE(f.files("dl").size(), 3);
        QVERIFY(qAbs(mediaDuration(f.folders.filePath("dl/A Streamed Clip.mp4")) - 3.0) < 0.5);
    }

    // A download stopped half-way goes on from where it stopped when its
    // row is started again: nginx (counting what it sends) serves only the
    // rest, through a Range request, and the video comes out whole; one at
    // a time and two at once. A row that leaves the list takes what its
    // download fetched with it. A site that sends the whole file again is
    // said in the row; a partial file that another program replaced (here
    // by a link to a file of the user's) is never written to: the download
    // starts afresh.
    void aStoppedDownloadGoesOnWhereItStopped_data()
    {
        QTest::addColumn<int>("atOnce");
        QTest::addColumn<bool>("batched");
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("one at a time") << 1 << false << QString();
        QTest::newRow("two at once") << 2 << false << QString();
        QTest::newRow("two at once, in a batch") << 2 << true << QString();
        QTest::newRow("two at once, ranges refused") << 2 << false << QStringLiteral("no ranges");
        QTest::newRow("two at once, the partial file a link") << 2 << false << QStringLiteral("link");
    }
    void aStoppedDownloadGoesOnWhereItStopped()
    {
        QFETCH(int, atOnce);
        QFETCH(bool, batched);
        QFETCH(QString, meanwhile);
        QTemporaryDir logs;
        const QString log = logs.filePath("access.log");
        ServerProcess slow;
        qputenv("SAMPLE_SITE_LIMIT_RATE", "20k");
        qputenv("SAMPLE_SITE_ACCESS_LOG", log.toUtf8());
        if (meanwhile == QLatin1String("no ranges"))
            qputenv("SAMPLE_SITE_NO_RANGES", "1");
        const bool started = startNginxSite(slow, m_dir.filePath("site"));
        qunsetenv("SAMPLE_SITE_LIMIT_RATE");
        qunsetenv("SAMPLE_SITE_ACCESS_LOG");
        qunsetenv("SAMPLE_SITE_NO_RANGES");
        QVERIFY(started);
        Fixture f;
        f.model.setOption(0, false, true);
        f.queue.atOnce = [atOnce] { return atOnce; };
        const QString page = slow.root() + QStringLiteral("html5.html");
        // In a batch: the slow page last, taken along by the first slot to
        // reach yt-dlp.
        const QStringList rows = atOnce == 1 ? QStringList{page}
            : batched ? QStringList{m_site.root() + QStringLiteral("ladder.html"), m_site.root() + QStringLiteral("chapters.html"), page}
                      : QStringList{page, m_site.root() + QStringLiteral("ladder.html")};
        for (const QString &address : rows)
            listops::AppendDownloadRow(f.model, address);
        if (batched)
            f.queue.addressesAdded(rows);
        const int row = int(rows.indexOf(page));
        f.queue.pressDownloadStop();
        const auto partSize = [&f] {
            qint64 size = 0;
            for (const QString &name : f.files("dl"))
                if (name.endsWith(QLatin1String(".part")))
                    size = QFileInfo(f.folders.filePath("dl/" + name)).size();
            return size;
        };
        // Stopped once the other pages are done and the slow one is half-way.
        const auto othersDone = [&f, &page] {
            for (int i = 0; i < f.model.downloadList.rowCount(); ++i)
                if (f.model.downloadList.cell(i, 0) != page && f.model.downloadList.mark(i) != RowMark::Done)
                    return false;
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(othersDone() && partSize() > 15000, 30000);
        f.dialogs.answers.push_back(DialogAnswer::Yes);
        f.queue.pressDownloadStop();
        QVERIFY2(partSize() > 15000, qPrintable(f.files("dl").join('|')));
        QVERIFY(!f.queue.isRunning());
        QCOMPARE(f.model.downloadList.mark(row), RowMark::Waiting);
        QCOMPARE(f.model.downloadList.progress(row), QStringLiteral("Stopped; goes on from there"));
        // Its output path names no file that is not there.
        const QString named = f.model.downloadList.cell(row, 2);
        QVERIFY2(!QDir::isAbsolutePath(named) || QFileInfo::exists(named), qPrintable(named));
        QVERIFY(f.queue.keepsPartial(page));
        const qint64 kept = partSize();
        QVERIFY(kept > 15000);
        // What the row says as it goes on (it leaves the list when done).
        QStringList notes;
        connect(&f.model.downloadList, &JobList::rowRewritten, this, [&f, &notes, &page](int at) {
            const QString note = f.model.downloadList.note(at);
            if (f.model.downloadList.cell(at, 0) == page && !note.isEmpty() && !notes.contains(note))
                notes << note;
        });
        const QString users = m_dir.filePath("users-own.bin");
        if (meanwhile == QLatin1String("link")) {
            // Another program puts a link to a file of the user's in its place.
            const QString part = f.folders.filePath("dl/" + f.files("dl").filter(QStringLiteral(".part")).value(0));
            QFile own(users);
            QVERIFY(own.open(QIODevice::WriteOnly) && own.write(QByteArray(int(kept), 'u')) == kept);
            own.close();
            QVERIFY(QFile::remove(part) && QFile::link(users, part));
        }
        f.queue.pressDownloadStop();
        QTRY_VERIFY_WITH_TIMEOUT(!f.queue.isRunning(), 60000);
        QVERIFY2(f.model.downloadList.notDone() == 0, qPrintable(f.messages()));
        const QString video = f.folders.filePath("dl/An HTML5 Clip.mp4");
        const qint64 whole = QFileInfo(m_dir.filePath("site/media/clip.mp4")).size();
        QCOMPARE(QFileInfo(video).size(), whole);
        QVERIFY(qAbs(mediaDuration(video) - 3.0) < 0.3);
        QVERIFY2(f.files("dl").filter(QStringLiteral(".vornik-part")).isEmpty(), qPrintable(f.files("dl").join('|')));
        const QString note = notes.join(QLatin1Char('\n'));
        const auto served = [&log] {
            QFile counted(log);
            return counted.open(QIODevice::ReadOnly) ? counted.readAll() : QByteArray();
        };
        if (meanwhile == QLatin1String("link")) {
            QCOMPARE(QFileInfo(users).size(), kept);
            QVERIFY(!QFileInfo(video).isSymLink());
        }
        if (!meanwhile.isEmpty()) {
            // Fetched whole again, and said where the site refused.
            QVERIFY2(!served().contains(" 206 "), served().constData());
            QCOMPARE(note.contains(QStringLiteral("the site does not allow going on from there; starting again")),
                     meanwhile == QLatin1String("no ranges"));
            return;
        }
        QVERIFY2(note.isEmpty(), qPrintable(note));
        // What nginx sent of the video: the first request cut short, then
        // the rest from where the partial file ended.
        QTRY_VERIFY2(served().contains(" 206 "), served().constData());
        qint64 sent = 0;
        QStringList ranges;
        for (const QByteArray &line : served().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() < 3 || fields[0] != "/media/clip.mp4")
                continue;
            sent += fields[2].toLongLong();
            if (fields[1] == "206")
                ranges << QString::fromLatin1(fields.value(3));
        }
        QCOMPARE(ranges.size(), 1);
        QVERIFY2(ranges[0].startsWith(QStringLiteral("bytes=")) && ranges[0].mid(6).section('-', 0, 0).toLongLong() >= kept - 1024,
                 qPrintable(ranges[0]));
        qInfo("video %lld bytes, partial kept %lld, nginx sent %lld in all, the rest from %s", whole, kept, sent,
              qPrintable(ranges[0]));
        // Less than once more than the whole (a new start would send it all again).
        QVERIFY2(sent < whole + whole / 3, qPrintable(QStringLiteral("%1 of %2").arg(sent).arg(whole)));
        // Stopped again and the row deleted: its partial file goes with it.
        QFile::remove(video);
        listops::AppendDownloadRow(f.model, page);
        f.queue.pressDownloadStop();
        QTRY_VERIFY_WITH_TIMEOUT(partSize() > 5000, 30000);
        f.dialogs.answers.push_back(DialogAnswer::Yes);
        f.queue.pressDownloadStop();
        QVERIFY(f.queue.keepsPartial(page));
        f.model.downloadList.removeWhereKey(page);
        QVERIFY(!f.queue.keepsPartial(page));
        QVERIFY2(f.files("dl").filter(QStringLiteral(".vornik-part")).isEmpty(), qPrintable(f.files("dl").join('|')));
    }

    // Downloads that already are the chosen format, converted into the
    // download folder itself (automatic conversion on, two at once): each
    // stays as it was downloaded, with no copy beside it, and its row says
    // so; a download of another format is converted as ever.
    void aDownloadThatIsTheFormatIsNotCopiedBesideItself_data() { oneAndTwoAtOnce(); }
    void aDownloadThatIsTheFormatIsNotCopiedBesideItself()
    {
        QFETCH(int, atOnce);
        Fixture f;
        f.queue.atOnce = [atOnce] { return atOnce; };
        f.conversion.jobsAtOnce = [atOnce] { return atOnce; };
        f.model.setOption(0, true, false);
        f.model.setConvertOutputFolder(f.model.downloadOutputFolder());
        f.conversion.pickOutputFormat(QStringLiteral("MP4 H.264 + AAC (every player)"));
        // A conversion that failed in an earlier run waits for the user's
        // Start: the run the downloads begin neither tries nor names it.
        f.model.conversionList.append({"old.flv", f.folders.filePath("old.flv"), "flv", "MP3 Sound (MP3)"}, RowMark::Failed);
        f.model.conversionList.setNote(0, QStringLiteral("an old reason"));
        QHash<QString, QString> notes; // the last of each row
        connect(&f.model.conversionList, &JobList::rowRewritten, this, [&f, &notes](int row) {
            notes.insert(f.model.conversionList.cell(row, 1), f.model.conversionList.note(row));
        });
        for (const char *page : {"html5.html", "stream.html"})
            listops::AppendDownloadRow(f.model, m_site.root() + QString::fromLatin1(page));
        f.queue.pressDownloadStop();
        QTRY_VERIFY_WITH_TIMEOUT(!f.queue.isRunning() && !f.conversion.isRunning(), 120000);
        const QStringList files = f.files("dl");
        QVERIFY2(files == QStringList({"A Streamed Clip.mp4", "An HTML5 Clip.mp4"}), qPrintable(files.join('|') + f.messages()));
        const QStringList said = notes.values();
        QVERIFY2(said.filter(QStringLiteral("Already MP4 H.264 + AAC (every player): the download was kept as it is")).size() == 2,
                 qPrintable(said.join('|')));
        QVERIFY(qAbs(mediaDuration(f.folders.filePath("dl/An HTML5 Clip.mp4")) - 3.0) < 0.3);
        const int old = f.model.conversionList.findKey(f.folders.filePath("old.flv"), 1);
        QVERIFY(old >= 0);
        QCOMPARE(f.model.conversionList.note(old), QStringLiteral("an old reason"));
        QVERIFY2(!f.messages().contains(QStringLiteral("old.flv")), qPrintable(f.messages()));
    }

    // Downloads handed to the converter as they finish (two at once, the
    // default) whose conversions fail: the one message of the run says
    // what became of the downloads too, the one saved and the one passed
    // over as downloaded before, before the conversions' failures.
    void theEndOfARunSaysWhatBecameOfTheDownloads()
    {
        Fixture f;
        QTemporaryDir noEncoder;
        f.job.setProgramFolder(noEncoder.path());
        f.queue.atOnce = [] { return 2; };
        f.conversion.jobsAtOnce = [] { return 2; };
        f.model.setOption(0, true, false);
        const QString known = m_site.root() + QStringLiteral("stream.html");
        f.queue.earlierDownloads = [known](const QString &address) -> std::optional<earlier::Found> {
            if (address == known)
                return earlier::Found{QDateTime::currentDateTime().addDays(-1), QStringLiteral("/srv/A Streamed Clip.mp4")};
            return std::nullopt;
        };
        for (const QString &address : {m_site.root() + QStringLiteral("html5.html"), known})
            listops::AppendDownloadRow(f.model, address);
        f.queue.pressDownloadStop();
        QTRY_VERIFY_WITH_TIMEOUT(!f.queue.isRunning() && !f.conversion.isRunning(), 120000);
        const QStringList said = f.dialogs.messageTexts();
        QCOMPARE(said.size(), 1);
        const QString message = said.value(0);
        QVERIFY2(message.contains(QStringLiteral("Successfully Downloaded Videos")) && message.contains(QStringLiteral("An HTML5 Clip.mp4"))
                     && message.contains(QStringLiteral("Passed over, downloaded before:")) && message.contains(QStringLiteral("could not be converted"))
                     && message.indexOf(QStringLiteral("Passed over")) < message.indexOf(QStringLiteral("could not be converted")),
                 qPrintable(message));
    }

    // A file that another program writes under a download's name while it
    // downloads keeps its name and bytes: the video takes the next free name
    // and its row says so, one at a time and two at once.
    void aFileThatAppearsMeanwhileIsNeverReplaced_data() { oneAndTwoAtOnce(); }
    void aFileThatAppearsMeanwhileIsNeverReplaced()
    {
        QFETCH(int, atOnce);
        Fixture f;
        f.model.setOption(0, false, true);
        f.queue.atOnce = [atOnce] { return atOnce; };
        const QString page = m_slowSite.root() + QStringLiteral("stream.html");
        listops::AppendDownloadRow(f.model, page);
        f.queue.addressesAdded({page});
        QStringList notes;
        connect(&f.model.downloadList, &JobList::rowRewritten, this, [&f, &notes](int row) {
            if (f.model.downloadList.mark(row) == RowMark::Done)
                notes << f.model.downloadList.note(row);
        });
        f.queue.pressDownloadStop();
        QTRY_VERIFY_WITH_TIMEOUT(f.model.downloadList.cell(0, 2).startsWith(f.folders.filePath("dl")), 30000);
        const QString named = f.model.downloadList.cell(0, 2);
        QFile theirs(named);
        QVERIFY(theirs.open(QIODevice::WriteOnly) && theirs.write("theirs") == 6);
        theirs.close();
        QTRY_VERIFY_WITH_TIMEOUT(!f.queue.isRunning(), 60000);
        QCOMPARE(fileContents(named), QByteArray("theirs"));
        const QFileInfo wanted(named);
        const QString placed = wanted.absolutePath() + QLatin1Char('/') + wanted.completeBaseName() + QStringLiteral(" (2).") + wanted.suffix();
        QVERIFY2(mediaDuration(placed) > 0.5, qPrintable(f.files("dl").join('|') + f.messages()));
        QVERIFY2(notes.join('|').contains(QStringLiteral("appeared meanwhile")), qPrintable(notes.join('|')));
    }

    // A feed's or a list's titles name no file outside the download folder,
    // no hidden file, none with a line break and none too long, whether the
    // videos come through a followed address or a row of the list, one at
    // a time or two at once with the automatic conversion.
    void hostileTitlesNameOnlyFilesOfTheFolder_data()
    {
        QTest::addColumn<bool>("followedFeed");
        QTest::addColumn<int>("atOnce");
        QTest::addColumn<bool>("convert");
        QTest::newRow("followed, one at a time") << true << 1 << false;
        QTest::newRow("followed, two at once, converted") << true << 2 << true;
        QTest::newRow("a row of the list, two at once, converted") << false << 2 << true;
    }
    void hostileTitlesNameOnlyFilesOfTheFolder()
    {
        QFETCH(bool, followedFeed);
        QFETCH(int, atOnce);
        QFETCH(bool, convert);
        Fixture f;
        f.model.setOption(0, convert, !convert);
        f.queue.atOnce = [atOnce] { return atOnce; };
        QVERIFY(QDir().mkpath(f.folders.filePath("a/b/dl")));
        f.model.setDownloadOutputFolder(f.folders.filePath("a/b/dl") + QLatin1Char('/'));
        const QString feed = m_site.root() + QStringLiteral("hostile.xml");
        QVERIFY(writeHostileFeed(m_dir.filePath("site/hostile.xml"), m_site.root()));
        FollowedList list(f.model, f.queue);
        if (followedFeed) {
            list.start(3600 * 1000);
            f.dialogs.pressed.push_back({1, false}); // Everything
            QVERIFY2(list.askAndFollow(f.dialogs, feed), qPrintable(f.messages()));
        } else {
            listops::AppendDownloadRow(f.model, feed);
            f.queue.addressesAdded({feed});
            f.queue.pressDownloadStop();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!f.queue.isRunning() && !f.conversion.isRunning(), 120000);
        QVERIFY2(f.model.downloadList.notDone() == 0, qPrintable(f.messages()));
        const QString problem = hostileNamesProblem(f.folders.filePath("a"), f.folders.filePath("a/b/dl"), 6);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        if (convert)
            QCOMPARE(f.files("conv").filter(QStringLiteral(".mp3")).size(), 6);
    }

    // Following a list in the window: the first check asks, with the count,
    // and "From now on" takes nothing; the page gains a video and the next
    // check adds exactly that one, downloaded at once (two at once, as users
    // run it) and seen from then on; a list that fails says why in its entry
    // and the other goes on; an address that cannot be read is not followed.
    void aFollowedListAddsWhatIsNew()
    {
        Fixture f;
        f.model.setOption(0, false, true);
        f.queue.atOnce = [] { return 2; };
        const auto page = [this](const char *name, const QStringList &media) {
            return writeListPage(m_dir.filePath(QStringLiteral("site/") + QString::fromLatin1(name)), media);
        };
        QVERIFY(page("follow.html", {"part1.mp4", "part2.mp4"}));
        QVERIFY(page("follow2.html", {"part1.mp4", "part3.mp4"}));
        FollowedList list(f.model, f.queue);
        list.start(3600 * 1000);
        // Cancelled, escaped: nothing followed; one video is no channel.
        for (const int answer : {2, -1}) {
            f.dialogs.pressed.push_back({answer, false});
            QVERIFY(!list.askAndFollow(f.dialogs, m_site.root() + QStringLiteral("follow.html")));
        }
        QVERIFY(!list.askAndFollow(f.dialogs, m_site.root() + QStringLiteral("html5.html")));
        QVERIFY2(f.messages().contains(QStringLiteral("it is one video, not a channel or a list")), qPrintable(f.messages()));
        QVERIFY(list.all().isEmpty() && followed::load().isEmpty());
        f.dialogs.pressed.push_back({0, false}); // From now on
        QVERIFY(list.askAndFollow(f.dialogs, m_site.root() + QStringLiteral("follow.html")));
        QVERIFY2(f.dialogs.shown.back().text.contains(QStringLiteral("\"Followed Clips\" holds 2 videos now."))
                     && f.dialogs.shown.back().text.endsWith(QStringLiteral("Its videos go to ") + f.model.downloadOutputFolder() + QLatin1Char('.')),
                 qPrintable(f.dialogs.shown.back().text));
        QCOMPARE(followed::load().value(0).folder, f.model.downloadOutputFolder());
        f.dialogs.pressed.push_back({0, false});
        QVERIFY(list.askAndFollow(f.dialogs, m_site.root() + QStringLiteral("follow2.html")));
        QCOMPARE(f.model.downloadList.rowCount(), 0);
        QCOMPARE(list.all().size(), 2);
        QCOMPARE(followed::load().value(0).seen.size(), 2);
        // Not a list at all: said, not followed.
        f.dialogs.clear();
        QVERIFY(!list.askAndFollow(f.dialogs, m_site.root() + QStringLiteral("missing.html")));
        QVERIFY2(f.messages().contains(QStringLiteral("cannot be followed")), qPrintable(f.messages()));
        QCOMPARE(list.all().size(), 2);
        // One new video on the first page; the second page gone. The
        // download folder changed meanwhile: the video goes to the folder
        // kept with its address all the same, and the status line says so.
        QVERIFY(page("follow.html", {"part1.mp4", "part2.mp4", "clip.mp4"}));
        QVERIFY(QFile::remove(m_dir.filePath("site/follow2.html")));
        QVERIFY(QDir().mkpath(f.folders.filePath("elsewhere")));
        f.model.setDownloadOutputFolder(f.folders.filePath("elsewhere") + QLatin1Char('/'));
        list.checkAll();
        QCOMPARE(f.model.downloadList.rowCount(), 1);
        QCOMPARE(f.model.downloadList.cell(0, 0), m_site.root() + QStringLiteral("media/clip.mp4"));
        QVERIFY(f.queue.isRunning()); // at once
        QCOMPARE(list.all().value(0).lastNew, 1);
        QVERIFY(!list.all().value(1).problem.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!f.queue.isRunning(), 60000);
        QVERIFY2(f.files("dl").size() == 1, qPrintable(f.files("dl").join('|') + f.messages()));
        QVERIFY(QDir(f.folders.filePath("elsewhere")).isEmpty(QDir::Files | QDir::Hidden));
        QCOMPARE(f.model.runWord(), QStringLiteral("1 video downloaded to ") + f.folders.filePath("dl") + QLatin1Char('/'));
        f.model.setDownloadOutputFolder(f.folders.filePath("dl") + QLatin1Char('/'));
        QCOMPARE(followed::load().value(0).seen.size(), 3);
        QVERIFY(!followed::load().value(1).problem.isEmpty());
        // Nothing new: nothing added.
        list.checkOne(0);
        QCOMPARE(list.all().value(0).lastNew, 0);
        QCOMPARE(f.model.downloadList.rowCount(), 0);
        // The real terminal follows a third list and has seen more of the
        // first meanwhile: the window's next change keeps both.
        QVERIFY(page("follow3.html", {"part2.mp4", "part3.mp4"}));
        const QString third = m_site.root() + QStringLiteral("follow3.html");
        QProcess terminal;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        terminal.setProcessEnvironment(env);
        terminal.start(binFolder() + QStringLiteral("/Vornik"), {QStringLiteral("--follow"), third});
        QVERIFY(terminal.waitForFinished(60000));
        QVERIFY2(terminal.exitCode() == 0, terminal.readAllStandardError().constData());
        QVERIFY(followed::update([](QList<FollowedAddress> &all) {
                    followed::markSeen(all[0], {QStringLiteral("http://127.0.0.1:9/fetched-by-the-terminal")});
                }).size() == 3);
        list.setOn(1, false);
        const QList<FollowedAddress> kept = followed::load();
        QCOMPARE(kept.size(), 3);
        QVERIFY(kept.value(0).seen.contains(QStringLiteral("http://127.0.0.1:9/fetched-by-the-terminal")));
        QVERIFY(!kept.value(1).on);
        QCOMPARE(kept.value(2).address, third);
        QCOMPARE(list.all().size(), 3); // the window shows it too
        // Stopped following in the window: a check the terminal ran on its
        // old copy brings nothing back.
        FollowedAddress stale = kept.value(2);
        list.remove(2);
        stale.lastCheck = QDateTime::currentDateTime();
        followed::update([&stale](QList<FollowedAddress> &all) { followed::apply(all, stale, false); });
        QCOMPARE(followed::indexOf(followed::load(), third), -1);
    }

    // yt-dlp may end while the user is asked about a file of the title's
    // name: the download waits for the answer and its file is kept, one at a
    // time and in a batch alike.
    void aDownloadWaitsForTheAnswerAboutItsName_data()
    {
        QTest::addColumn<int>("atOnce");
        QTest::addColumn<bool>("batched");
        QTest::newRow("one at a time") << 1 << false;
        QTest::newRow("two at once, each alone") << 2 << false;
        QTest::newRow("two at once, in a batch") << 2 << true;
    }
    void aDownloadWaitsForTheAnswerAboutItsName()
    {
        QFETCH(int, atOnce);
        QFETCH(bool, batched);
        Fixture f;
        f.model.setOption(0, false, true);
        f.queue.atOnce = [atOnce] { return atOnce; };
        const QString existing = f.folders.filePath("dl/An HTML5 Clip.mp4");
        QFile old(existing);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        // The page of that title last: the first slot to reach yt-dlp takes it along.
        QStringList rows{m_site.root() + QStringLiteral("ladder.html"), m_site.root() + QStringLiteral("html5.html")};
        if (batched)
            rows.insert(1, m_site.root() + QStringLiteral("chapters.html"));
        for (const QString &address : rows)
            listops::AppendDownloadRow(f.model, address);
        f.queue.addressesAdded(rows);
        f.model.names.when = [] { return WhenExists::Ask; };
        f.model.names.askExisting = [&f](const QString &path) { return listops::AskAboutExisting(f.model, f.dialogs, path); };
        f.dialogs.pressed.push_back({0, false}); // keep both
        f.dialogs.whileOpen = [] { QTest::qWait(4000); };
        f.queue.pressDownloadStop();
        QTRY_VERIFY_WITH_TIMEOUT(!f.queue.isRunning(), 60000);
        QVERIFY2(f.model.downloadList.notDone() == 0, qPrintable(f.messages()));
        QVERIFY2(f.dialogs.messageTexts().join('|').contains(QStringLiteral("exists already")), qPrintable(f.messages()));
        QCOMPARE(fileContents(existing), QByteArray("old"));
        QVERIFY(qAbs(mediaDuration(f.folders.filePath("dl/An HTML5 Clip (2).mp4")) - 3.0) < 0.5);
        QVERIFY(f.files("dl").filter(QStringLiteral(".vornik-part")).isEmpty());
    }

    void the2008PagesStillTakeTheirOwnWay()
    {
        Fixture f;
        f.model.setOption(0, false, true);
        // A yt-dlp that notes every start: it must never run here.
        const QString recorder = f.folders.filePath("recording-yt-dlp");
        QVERIFY(writeProgram(recorder, QStringLiteral("#!/bin/sh\necho ran >> '%1'\necho 2099.01.01\n").arg(f.folders.filePath("ran")).toUtf8()));
        QVERIFY(YtDlp::setProgram(recorder));
        listops::AppendDownloadRow(f.model, m_site.root() + QStringLiteral("watch?v=") + sampleVideos().at(0).id);
        f.queue.pressDownloadStop();
        f.queue.tick();
        QCOMPARE(f.model.downloadList.mark(0), RowMark::Done);
        QCOMPARE(f.files("dl"), QStringList({"Test Pattern Sunrise.flv"}));
        QVERIFY(!QFile::exists(f.folders.filePath("ran")));
        f.queue.timer().stop();

    }

    void aPartOfA2008PageIsSaidNotHad()
    {
        // A part asked of a page that gives its video whole only: said in
        // the row and at the end of the run, also with no success message.
        Fixture f;
        f.model.setOption(0, false, false); // the row stays, to be read
        f.model.setOption(1, false, true);
        const QString address = m_site.root() + QStringLiteral("watch?v=") + sampleVideos().at(1).id;
        listops::AppendDownloadRow(f.model, address);
        downloadchoices::chooseForRow(f.model, address, RowChoices{QString(), QString(), QStringLiteral("0:01-0:02"), 0, {}, {}});
        f.queue.pressDownloadStop();
        for (int i = 0; i < 4 && f.queue.isRunning(); ++i)
            f.queue.tick();
        QVERIFY(!f.queue.isRunning());
        QCOMPARE(f.model.downloadList.mark(0), RowMark::Done);
        QVERIFY2(f.model.downloadList.note(0).contains(QStringLiteral("only a part")), qPrintable(f.model.downloadList.note(0)));
        QVERIFY2(f.messages().contains(QStringLiteral("Not as chosen:")) && f.messages().contains(QStringLiteral("only a part")),
                 qPrintable(f.messages()));
    }
};

QTEST_GUILESS_MAIN(TestYtDlp)
#include "tst_ytdlp.moc"
