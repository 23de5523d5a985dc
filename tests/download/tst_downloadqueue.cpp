// The download queue against the sample site (served by its own server and
// by nginx), with the real encoder for the hand-over to the converter.

#include "convert/avc.h"
#include "convert/conversionqueue.h"
#include "download/downloadchoices.h"
#include "download/downloadqueue.h"
#include "download/earlier.h"
#include "shell/dialogs.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"
#include "support/queues.h"
#include "support/servers.h"
#include "support/testsupport.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

class TestDownloadQueue : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The servers are declared after m_dir and so destroyed before it; the folder they serve is
    // removed last.
    ServerProcess m_site;
    ServerProcess m_nginx;

    // The queues, model, dialogs and folders come from QueuesFixture; what is added here is
    // control over time and two short forms for the tests.
    struct Fixture : QueuesFixture
    {
        explicit Fixture(bool byHand = true)
        {
            if (byHand) {
                // An hour is longer than any test takes, so the timer does not fire even though a
                // run starts it, and the queue moves only when a test calls tick().
                queue.timer().setInterval(3600 * 1000);
                conversion.timer().setInterval(3600 * 1000);
                // The converter's pauses are replaced by nothing, so a conversion stepped by hand
                // loses no time in them.
                conversion.waitSeconds = [](int) {};
            }
        }
        void add(const QString &address) { listops::AppendDownloadRow(model, address); }
        // Current row and number of rows in one text, such as "1/3"; outside a run it reads "0/0".
        QString position() const
        {
            return model.text(PanelField::DownloadPositionText) + QLatin1Char('/') + model.text(PanelField::DownloadCountText);
        }
    };

    QString watch(const ServerProcess &server, int video) const
    {
        // No slash is put in between, since root() already ends with one. The index must be below
        // the number of sample videos, as at() does not allow more.
        return server.root() + QStringLiteral("watch?v=") + sampleVideos().at(video).id;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure in initTestCase() makes Qt Test skip the test functions, so none of them runs
        // against a site that was not made or a server that did not start.
        QVERIFY(makeSampleSite(m_dir.filePath("site"), 2));
        QVERIFY(startSampleSite(m_site, m_dir.filePath("site")));
        QVERIFY(startNginxSite(m_nginx, m_dir.filePath("site")));
    }
    // Qt Test calls this before each test function and again before each row of its table, which
    // undoes the address a previous test has set.
    void init() { qputenv("VORNIK_VIDEO_SITE", m_site.root().toUtf8()); }

    void aTypedAddressEndsAsAnMp3_data()
    {
        QTest::addColumn<bool>("nginx");
        QTest::newRow("sample server") << false;
        QTest::newRow("nginx") << true;
    }
    void aTypedAddressEndsAsAnMp3()
    {
        QFETCH(bool, nginx);
        const ServerProcess &server = nginx ? m_nginx : m_site;
        // The address follows the server of this row; left at what init() set, the nginx row would
        // add a video of one site while the program is told of the other.
        qputenv("VORNIK_VIDEO_SITE", server.root().toUtf8());
        Fixture f(false); // real timers: the two queues hand over by themselves
        f.add(watch(server, 0));
        // One button does both: it starts a run when none is going on and asks about stopping when
        // one is.
        f.queue.pressDownloadStop();
        // With a single row the panel shows it as soon as the button is pressed; with three rows,
        // threeEntriesInOrder still finds "0/0" at this point.
        QCOMPARE(f.position(), QStringLiteral("1/1"));
        QCOMPARE(f.model.commands().downloadCaption, QStringLiteral("Stop"));
        const QString mp3 = f.folders.filePath("conv/Test Pattern Sunrise.mp3");
        // The size alone would hold while the encoder is still writing, so the end of the
        // conversion is waited for too. On a timeout the dialogs and the files of the download
        // folder are printed.
        QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo(mp3).size() > 0 && !f.conversion.isRunning(),
                                  qPrintable(f.dialogs.messageTexts().join(QLatin1Char('|')) + f.files("dl").join(QLatin1Char(','))),
                                  30000);
        // The downloaded file stays where it was saved after its conversion; the lower limit on
        // its size tells a video from an error page or an empty file.
        QVERIFY(QFileInfo(f.folders.filePath("dl/Test Pattern Sunrise.flv")).size() > 10000);
        QCOMPARE(f.model.downloadList.rowCount(), 0);
        QCOMPARE(f.model.conversionList.rowCount(), 0);
        // The hand-over also switches the window to the conversion side; a run that hands nothing
        // over stays on Download.
        QCOMPARE(f.model.mode(), Mode::Conversion);
        QCOMPARE(f.model.commands().downloadCaption, QStringLiteral("Download"));
        QCOMPARE(f.model.text(PanelField::DownloadRemainingText), QStringLiteral("in bits"));
        QVERIFY(f.dialogs.messageTexts().isEmpty());
    }

    void threeEntriesInOrder()
    {
        Fixture f;
        f.model.setOption(0, false, true); // no automatic conversion
        f.model.setOption(1, true, false); // the message
        f.model.setOption(2, true, false); // the folder
        for (int i = 0; i < 3; ++i)
            f.add(watch(m_site, i));
        f.queue.pressDownloadStop();
        QCOMPARE(f.position(), QStringLiteral("0/0"));
        QStringList positions;
        for (int i = 0; i < 3; ++i) {
            // When downloads go one at a time, one tick takes one row from its start to its end,
            // so the mark can be read straight afterwards.
            f.queue.tick();
            positions << f.position();
            QCOMPARE(f.model.downloadList.mark(i), RowMark::Done);
            // Still running after the third row as well: the end of the list is noticed by the
            // tick that follows, not by the one that finished the last row.
            QVERIFY(f.queue.isRunning());
        }
        QCOMPARE(positions, QStringList({"1/3", "2/3", "3/3"}));
        QCOMPARE(f.model.text(PanelField::DownloadPercentText), QStringLiteral("% 100"));
        // This fourth tick finds no row left. It ends the run, takes the done rows from the list,
        // shows the message, opens the folder and puts the panel back.
        f.queue.tick();
        QVERIFY(!f.queue.isRunning());
        QCOMPARE(f.model.downloadList.rowCount(), 0);
        QCOMPARE(f.files("dl"), QStringList({"Colour Bars & Tones.flv", "Night Day  What  Sample.flv", "Test Pattern Sunrise.flv"}));
        const QString dl = f.model.downloadOutputFolder();
        // The message names the files in the order of the rows, with Test Pattern first, while
        // files() gave them by name above.
        QCOMPARE(f.dialogs.messageTexts(),
                 QStringList({QStringLiteral("Successfully Downloaded Videos and Saved to (") + dl + QStringLiteral(")\n\nWritten:\n")
                              + dl + QStringLiteral("Test Pattern Sunrise.flv\n") + dl + QStringLiteral("Colour Bars & Tones.flv\n") + dl
                              + QStringLiteral("Night Day  What  Sample.flv")}));
        // If no folder was opened, value(0) gives an empty address and the comparison fails, where
        // an index would go out of range.
        QCOMPARE(f.launcher.opened.value(0).toLocalFile(), f.model.downloadOutputFolder());
        QCOMPARE(f.position(), QStringLiteral("0/0"));
        QCOMPARE(f.model.text(PanelField::DownloadSizeText), QStringLiteral("in bits"));
    }

    void aFailedEntryMovesOnAndStaysListed()
    {
        Fixture f;
        f.model.setOption(1, true, false);
        f.add(watch(m_site, 0));
        f.add(m_site.root() + QStringLiteral("watch?v=NoSuchVideo"));
        f.add(m_site.root() + QStringLiteral("watch?v=AlsoMissing"));
        f.queue.pressDownloadStop();
        // A failure uses up one tick just as a download does, so three rows need three ticks, and
        // the fourth below ends the run.
        for (int i = 0; i < 3; ++i)
            f.queue.tick();
        QCOMPARE(f.model.downloadList.mark(1), RowMark::Failed);
        QCOMPARE(f.model.downloadList.mark(2), RowMark::Failed);
        // No message stops the run: a failure marks its row at once.
        QVERIFY(f.dialogs.messageTexts().isEmpty());
        f.queue.tick();
        QVERIFY(!f.queue.isRunning());
        // One message at the end, with each failed address and its reason.
        const QStringList texts = f.dialogs.messageTexts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.value(0).startsWith(QStringLiteral("2 of 3 videos could not be downloaded")), qPrintable(texts.value(0)));
        QVERIFY2(texts.value(0).contains(QStringLiteral("\n\n") + m_site.root()
                                         + QStringLiteral("watch?v=NoSuchVideo: The server answered 404 No such video.\n")
                                         + m_site.root() + QStringLiteral("watch?v=AlsoMissing: ")),
                 qPrintable(texts.value(0)));
        // The completed entry went to the converter; the failed ones stay.
        QCOMPARE(f.model.conversionList.rowCount(), 1);
        // Two rows are left of three. The missing video was row 1 during the run and is row 0 now,
        // because the done row above it has gone.
        QCOMPARE(f.model.downloadList.rowCount(), 2);
        QCOMPARE(f.model.downloadList.cell(0, 0), m_site.root() + QStringLiteral("watch?v=NoSuchVideo"));
        QVERIFY(f.conversion.isRunning());
        // The hand-over has started the converter; the test is over at this point and goes no
        // further into the conversion.
        f.conversion.timer().stop();
    }

    // Two 2008 pages on a server whose first video breaks off half-way: the
    // first row fails, the second is downloaded, the run ends; one at a time
    // and side by side, and nothing half-done stays (no hidden part file).
    void aCutTransferDoesNotHoldTheQueue_data() { oneAndTwoAtOnce(); }
    void aCutTransferDoesNotHoldTheQueue()
    {
        QFETCH(int, atOnce);
        QTemporaryDir root;
        for (const auto &[name, id] : {std::pair{"cut.html", "cut"}, std::pair{"whole.html", "whole"}}) {
            QFile page(root.filePath(QString::fromLatin1(name)));
            QVERIFY(page.open(QIODevice::WriteOnly));
            page.write(QStringLiteral("<title>YouTube - %1</title>\n\"video_id\": \"%1\", \"t\": \"tk\"\n").arg(QString::fromLatin1(id)).toUtf8());
        }
        ServerProcess faulty;
        QVERIFY(startFaultyServer(faulty, root.path()));
        qputenv("VORNIK_VIDEO_SITE", faulty.root().toUtf8());
        Fixture f;
        f.queue.atOnce = [atOnce] { return atOnce; };
        f.model.setOption(0, false, true);
        f.add(faulty.root() + QStringLiteral("file/cut.html"));
        f.add(faulty.root() + QStringLiteral("file/whole.html"));
        f.queue.pressDownloadStop();
        if (atOnce == 1)
            for (int i = 0; i < 6 && f.queue.isRunning(); ++i)
                f.queue.tick();
        QTRY_VERIFY_WITH_TIMEOUT(!f.queue.isRunning(), 30000);
        QCOMPARE(f.model.downloadList.rowCount(), 1); // the done row left the list
        QCOMPARE(f.model.downloadList.cell(0, 0), faulty.root() + QStringLiteral("file/cut.html"));
        QCOMPARE(f.model.downloadList.mark(0), RowMark::Failed);
        QCOMPARE(f.files("dl"), QStringList({"whole.flv"}));
        QCOMPARE(QFileInfo(f.folders.filePath("dl/whole.flv")).size(), 5000);
    }

    void aRunWithBadAddressesReachesItsEndUnattended_data() { oneAndTwoAtOnce(); }
    void aRunWithBadAddressesReachesItsEndUnattended()
    {
        // Good, missing, refused, good: nobody answers anything during the
        // run, and it ends with two files and one message with two reasons;
        // the site that cannot be reached gets the network advice.
        QFETCH(int, atOnce);
        Fixture f;
        if (atOnce > 1)
            f.queue.atOnce = [atOnce] { return atOnce; };
        f.model.setOption(0, false, true);
        const QString refused = QStringLiteral("http://127.0.0.1:%1/watch?v=x").arg(freePort());
        f.add(watch(m_site, 0));
        f.add(m_site.root() + QStringLiteral("watch?v=NoSuchVideo"));
        f.add(refused);
        f.add(watch(m_site, 2));
        f.queue.pressDownloadStop();
        QVERIFY(runToEnd(f));
        QCOMPARE(f.files("dl").size(), 2);
        const QStringList texts = f.dialogs.messageTexts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts[0].startsWith(QStringLiteral("2 of 4 videos could not be downloaded.")), qPrintable(texts[0]));
        QVERIFY2(texts[0].contains(QStringLiteral("watch?v=NoSuchVideo: The server answered 404")), qPrintable(texts[0]));
        QVERIFY2(texts[0].contains(refused + QStringLiteral(": ") + listops::NetworkAdvice()), qPrintable(texts[0]));
        QVERIFY2(!texts[0].contains(QStringLiteral("yt-dlp")), qPrintable(texts[0]));
        const int row = f.model.downloadList.findKey(refused, 0);
        QCOMPARE(f.model.downloadList.cell(row, 2), QStringLiteral("Failed: ") + listops::NetworkAdvice());
        // What curl said stays in the row's tip.
        QVERIFY2(f.model.downloadList.note(row).contains(QStringLiteral("onnect")), qPrintable(f.model.downloadList.note(row)));
    }

    // "When the output file exists: Ask" for downloads: Skip leaves the
    // user's file as it was and the row failed with the reason; Keep both
    // takes a free name, one at a time and two at once alike.
    void aDownloadAskedAboutAFileThatExists_data()
    {
        QTest::addColumn<int>("atOnce");
        QTest::addColumn<int>("answer");
        QTest::newRow("skip, one at a time") << 1 << int(ExistsChoice::Skip);
        QTest::newRow("skip, two at once") << 2 << int(ExistsChoice::Skip);
        QTest::newRow("keep both, two at once") << 2 << int(ExistsChoice::KeepBoth);
    }
    void aDownloadAskedAboutAFileThatExists()
    {
        QFETCH(int, atOnce);
        QFETCH(int, answer);
        Fixture f;
        if (atOnce > 1)
            f.queue.atOnce = [atOnce] { return atOnce; };
        f.model.setOption(0, false, true);
        f.model.names.when = [] { return WhenExists::Ask; };
        // The question goes through the fixture's dialogs, which answer from what was put in
        // f.dialogs.pressed. The fixture is captured by reference, as the question has to use its
        // model and dialogs.
        f.model.names.askExisting = [&f](const QString &path) { return listops::AskAboutExisting(f.model, f.dialogs, path); };
        // This is the very name that the title of sample video 0 gives, so the download is bound
        // to meet the file.
        QFile mine(f.folders.filePath("dl/Test Pattern Sunrise.flv"));
        QVERIFY(mine.open(QIODevice::WriteOnly));
        mine.write("the user's own");
        // Closed before the run, so that the text is on disk when the queue looks at the file and
        // nothing is written to it afterwards.
        mine.close();
        // The answer has to wait in the list before the run starts: the question comes up in the
        // middle of it, when the test can no longer step in.
        f.dialogs.pressed.push_back({answer, false});
        f.add(watch(m_site, 0));
        f.queue.pressDownloadStop();
        QVERIFY(runToEnd(f));
        // Holds for both answers: neither Skip nor Keep both may touch the file that was there.
        QCOMPARE(fileContents(f.folders.filePath("dl/Test Pattern Sunrise.flv")), QByteArray("the user's own"));
        if (answer == int(ExistsChoice::Skip)) {
            QCOMPARE(f.files("dl"), QStringList({"Test Pattern Sunrise.flv"}));
            QCOMPARE(f.model.downloadList.mark(0), RowMark::Failed);
            QCOMPARE(listops::ShownReason(f.model.downloadList.note(0)), QStringLiteral("Skipped: Test Pattern Sunrise.flv exists already."));
        } else {
            QCOMPARE(f.files("dl"), QStringList({"Test Pattern Sunrise (2).flv", "Test Pattern Sunrise.flv"}));
        }
    }

    void twoVideosOfOneTitleGiveTwoFiles()
    {
        QTemporaryDir root;
        // The pages differ in their video id only; the title, from which the file name is made, is
        // the same.
        for (const char *id : {"first", "second"}) {
            QFile page(root.filePath(QString::fromLatin1(id) + QStringLiteral(".html")));
            QVERIFY(page.open(QIODevice::WriteOnly));
            page.write(QStringLiteral("<title>YouTube - Same Title</title>\n\"video_id\": \"%1\", \"t\": \"tk\"\n")
                           .arg(QString::fromLatin1(id))
                           .toUtf8());
        }
        ServerProcess server;
        QVERIFY(startFaultyServer(server, root.path()));
        qputenv("VORNIK_VIDEO_SITE", server.root().toUtf8());
        Fixture f;
        f.model.setOption(0, false, false); // the rows stay, to be read
        f.add(server.root() + QStringLiteral("file/first.html"));
        f.add(server.root() + QStringLiteral("file/second.html"));
        f.queue.pressDownloadStop();
        for (int i = 0; i < 6 && f.queue.isRunning(); ++i)
            f.queue.tick();
        QVERIFY(!f.queue.isRunning());
        QCOMPARE(f.files("dl"), QStringList({"Same Title (2).flv", "Same Title.flv"}));
        // The number is part of the title in the row too, so the list shows which of the two files
        // belongs to it. Column 2 holds the full path of the finished file.
        QCOMPARE(f.model.downloadList.cell(1, 1), QStringLiteral("Same Title (2)"));
        QCOMPARE(f.model.downloadList.cell(1, 2), f.folders.filePath("dl/Same Title (2).flv"));
        QVERIFY(f.dialogs.messageTexts().isEmpty());
    }

    void aFailedEntryIsTriedAgainOnceThePageExists()
    {
        Fixture f;
        f.model.setOption(1, true, false); // the message at the end
        // No page of this name exists on the sample site yet, so the first run has to fail here.
        const QString later = m_site.root() + QStringLiteral("watch?v=Later00001");
        f.add(later);
        f.add(watch(m_site, 0));
        f.queue.pressDownloadStop();
        for (int i = 0; i < 4 && f.queue.isRunning(); ++i)
            f.queue.tick();
        QVERIFY(!f.queue.isRunning());
        // One file, one red cross that says why, with its address.
        QCOMPARE(f.files("dl"), QStringList({"Test Pattern Sunrise.flv"}));
        // The downloaded row has left for the converter and the failed one has become row 0,
        // though it was first in the list in any case.
        QCOMPARE(f.model.downloadList.rowCount(), 1);
        QCOMPARE(f.model.downloadList.rowCells(0),
                 QStringList({later, "Not downloaded", "Failed: The server answered 404 No such video."}));
        QCOMPARE(f.model.downloadList.mark(0), RowMark::Failed);
        QCOMPARE(f.dialogs.messageTexts().last(), QStringLiteral("1 of 2 videos could not be downloaded. The others were saved to (")
                                                      + f.model.downloadOutputFolder() + QStringLiteral(")\n\n") + later
                                                      + QStringLiteral(": The server answered 404 No such video.\n\nWritten:\n")
                                                      + f.model.downloadOutputFolder() + QStringLiteral("Test Pattern Sunrise.flv"));

        // The page is published; Download tries the row again.
        const QString site = m_dir.filePath("site");
        // The page is a copy of sample video 1 under the new id, which is why the file of the
        // second run is named Colour Bars & Tones. copy() does not overwrite, so it would fail if
        // the page were already there.
        QVERIFY(QFile::copy(site + QStringLiteral("/pages/") + sampleVideos().at(1).id + QStringLiteral(".html"),
                            site + QStringLiteral("/pages/Later00001.html")));
        // The new id has to be listed in site.txt besides having its page. The server is not
        // started again, so it must take up both while it runs.
        QFile list(site + QStringLiteral("/site.txt"));
        QVERIFY(list.open(QIODevice::Append));
        list.write("Later00001 tkLater\n");
        list.close();
        // Empties the record of dialogs, so that the comparison at the end sees the messages of
        // the second run alone.
        f.dialogs.clear();
        f.model.setOption(0, false, true); // keep the row to look at
        f.queue.pressDownloadStop();
        // Pressing Download sets a failed row back to waiting before any tick; there is no need to
        // add the address again.
        QCOMPARE(f.model.downloadList.mark(0), RowMark::Waiting);
        QCOMPARE(f.position(), QStringLiteral("1/1"));
        f.queue.tick();
        QCOMPARE(f.model.downloadList.mark(0), RowMark::Done);
        QVERIFY(f.files("dl").contains(QStringLiteral("Colour Bars & Tones.flv")));
        // The tick before downloaded the row; this one finds nothing left and ends the run with
        // its message.
        f.queue.tick();
        QVERIFY(!f.queue.isRunning());
        QCOMPARE(f.dialogs.messageTexts(), QStringList({QStringLiteral("Successfully Downloaded Videos and Saved to (")
                                                        + f.model.downloadOutputFolder() + QStringLiteral(")\n\nWritten:\n")
                                                        + f.model.downloadOutputFolder() + QStringLiteral("Colour Bars & Tones.flv")}));
    }

    void nothingDownloadedLeavesNothingToConvert()
    {
        Fixture f;
        f.model.setOption(1, true, false);
        f.add(m_site.root() + QStringLiteral("watch?v=NoSuchVideo"));
        f.queue.pressDownloadStop();
        // The first tick marks the row failed, the second ends the run.
        f.queue.tick();
        f.queue.tick();
        QVERIFY(!f.queue.isRunning());
        // Nothing was saved, so the end of the run does not say so.
        QCOMPARE(f.dialogs.messageTexts().size(), 1);
        QVERIFY(f.dialogs.messageTexts().first().startsWith(QStringLiteral("1 of 1 videos could not be downloaded.\n\n")));
        // Nothing to hand over: the converter is not asked, and does not
        // say that the list is empty.
        QVERIFY(!f.dialogs.messageTexts().contains(ConversionQueue::NoSourceMessage));
        QCOMPARE(f.model.downloadList.rowCount(), 1);
        QVERIFY(!f.conversion.isRunning());
        // Without a hand-over the window does not change sides.
        QCOMPARE(f.model.mode(), Mode::Download);
        // Add to Convert by hand names what is not ready.
        f.conversion.AddToConvert();
        QCOMPARE(f.dialogs.messageTexts().last(), QStringLiteral("These videos are not downloaded yet; press Download first:\n")
                                                      + m_site.root() + QStringLiteral("watch?v=NoSuchVideo"));
        // With no row at all there is nothing to name, and the same command gives the general
        // message instead.
        f.model.downloadList.clear();
        f.conversion.AddToConvert();
        QCOMPARE(f.dialogs.messageTexts().last(), ConversionQueue::NoSourceMessage);
    }

    void stopAnsweredNoThenYes()
    {
        Fixture f;
        f.add(watch(m_site, 0));
        f.add(watch(m_site, 1));
        f.queue.pressDownloadStop();
        f.queue.tick();
        // Kept to compare after the answer No, which must leave the run, its position and this
        // text as they were.
        const QString saved = f.model.text(PanelField::DownloadSavedText);
        // Answers are put in before the button is pressed, because the question is asked and
        // answered inside pressDownloadStop().
        f.dialogs.answers.push_back(DialogAnswer::No);
        f.queue.pressDownloadStop();
        QCOMPARE(f.dialogs.shown.back().text, QStringLiteral("Do you want to stop downloading youtube videos?"));
        QCOMPARE(f.dialogs.shown.back().caption, QStringLiteral("Stop ?"));
        QVERIFY(f.queue.isRunning());
        QCOMPARE(f.position(), QStringLiteral("1/2"));
        QCOMPARE(f.model.text(PanelField::DownloadSavedText), saved);
        f.dialogs.answers.push_back(DialogAnswer::Yes);
        f.queue.pressDownloadStop();
        QVERIFY(!f.queue.isRunning());
        QCOMPARE(f.model.commands().downloadCaption, QStringLiteral("Download"));
        QCOMPARE(f.position(), QStringLiteral("0/0"));
        QCOMPARE(f.model.text(PanelField::DownloadSavedText), QStringLiteral("in bits"));
        // The first row was downloaded and is still listed: done rows leave at the regular end of
        // a run, not when it is stopped.
        QCOMPARE(f.model.downloadList.rowCount(), 2);
    }

    void stopEndsAPageFetchThatHangs()
    {
        // A site that holds its answer: the window goes on meanwhile, and
        // Stop ends the fetch at once, without a message.
        ServerProcess slow;
        QVERIFY(startFaultyServer(slow, m_dir.path()));
        Fixture f;
        f.add(slow.root() + QStringLiteral("hold/30/watch"));
        f.queue.pressDownloadStop();
        // The tick does not return while the page is being fetched, so Stop has to be pressed from
        // inside it, after 500 milliseconds. The result tells how long the tick took and how often
        // the event loop turned meanwhile.
        const auto tick = f.tickStoppedAfter(500);
        QVERIFY2(tick.ms < 10000, qPrintable(QString::number(tick.ms)));
        QVERIFY(tick.turns > 5); // the event loop turned during the fetch
        QVERIFY(!f.queue.isRunning());
        QCOMPARE(f.dialogs.shown.size(), 1); // the question only
        // An interrupted row has not failed; it waits, and the next run starts it anew.
        QCOMPARE(f.model.downloadList.mark(0), RowMark::Waiting);
    }

    void aDoneLastRowEndsTheRunAtOnce()
    {
        Fixture f;
        f.model.setOption(0, false, true);
        f.add(watch(m_site, 0));
        f.add(watch(m_site, 1));
        // The last row is marked done by hand, with a waiting row before it.
        f.model.downloadList.setMark(1, RowMark::Done);
        f.queue.pressDownloadStop();
        // One tick is enough to end the run although row 0 still waits: a done last row is taken
        // for the end of the list.
        f.queue.tick();
        QVERIFY(!f.queue.isRunning());
        QVERIFY(f.files("dl").isEmpty()); // nothing was downloaded
        QCOMPARE(f.model.downloadList.rowCount(), 1); // the done row left the list
    }

    // A list whose rows are all done (none passed over) runs as ever: the
    // run ends at its first tick with its own message, never with "Nothing
    // to download".
    void aListOfDoneRowsRunsToItsEnd_data() { oneAndTwoAtOnce(); }
    void aListOfDoneRowsRunsToItsEnd()
    {
        QFETCH(int, atOnce);
        Fixture f;
        f.model.setOption(0, false, true);
        f.model.setOption(1, true, false); // the message at the end
        f.queue.atOnce = [atOnce] { return atOnce; };
        f.add(watch(m_site, 0));
        f.add(watch(m_site, 1));
        f.model.downloadList.setMark(0, RowMark::Done);
        f.model.downloadList.setMark(1, RowMark::Done);
        f.queue.pressDownloadStop();
        QVERIFY(f.queue.isRunning());
        QVERIFY(runToEnd(f));
        const QString message = f.dialogs.messageTexts().join('|');
        QVERIFY2(!message.isEmpty() && !message.contains(QStringLiteral("Nothing to download")), qPrintable(message));
        QVERIFY(f.files("dl").isEmpty());
    }

    // Several downloads at once: the queue ticked by hand, each download's
    // own steps on their real timers.
    static bool runToEnd(Fixture &f)
    {
        // At most 1500 rounds of 20 milliseconds, about 30 seconds besides the ticks themselves.
        // The waits turn the event loop, without which downloads side by side would not move. A
        // run that does not end gives false, so callers check the result. Though it stands among
        // the slots, Qt Test does not call it as a test, because it takes an argument and returns
        // a value.
        for (int i = 0; i < 1500 && f.queue.isRunning(); ++i) {
            f.queue.tick();
            QTest::qWait(20);
        }
        return !f.queue.isRunning();
    }

    // The queue in the user's hands: rows moved before a run and while it
    // goes, one started now; the downloads begin in the order given, the
    // rows the run has begun never move, and each row keeps its own job.
    void rowsGoInTheOrderTheUserGives_data() { oneAndTwoAtOnce(); }
    void rowsGoInTheOrderTheUserGives()
    {
        QFETCH(int, atOnce);
        Fixture f;
        f.queue.atOnce = [atOnce] { return atOnce; };
        f.model.setOption(0, false, true); // no automatic conversion
        JobList &rows = f.model.downloadList;
        const QStringList address{watch(m_site, 0), watch(m_site, 1), watch(m_site, 2), watch(m_nginx, 1)};
        for (const QString &a : address)
            f.add(a);
        QStringList begun;
        connect(&rows, &JobList::changed, this, [&] {
            for (int i = 0; i < rows.rowCount(); ++i)
                if (rows.job(i).started.isValid() && !begun.contains(rows.cell(i, 0)))
                    begun << rows.cell(i, 0);
        });
        // At rest: the last row to the top, the second one down.
        QVERIFY(f.queue.moveRow(3, 0));
        QVERIFY(f.queue.moveRow(1, 2));
        QCOMPARE(rows.cell(0, 0), address[3]);
        QCOMPARE(rows.cell(2, 0), address[0]);
        QCOMPARE(rows.job(2).source, address[0]);
        f.queue.pressDownloadStop();
        f.queue.tick();
        QCOMPARE(begun.value(0), address[3]);
        // The rows begun stay where they are; a waiting one cannot go above them.
        QVERIFY(!f.queue.moveRow(0, 3));
        QVERIFY(!f.queue.mayMove(0));
        QVERIFY(!f.queue.moveRow(3, 0));
        // Start now: the last row is the next to begin.
        f.queue.startNow(3);
        QVERIFY(runToEnd(f));
        QCOMPARE(begun.size(), 4);
        const QStringList expected = atOnce == 1 ? QStringList{address[3], address[2], address[1], address[0]}
                                                 : QStringList{address[3], address[1], address[2], address[0]};
        QCOMPARE(begun, expected);
        QCOMPARE(f.files("dl").size(), 4);
        QVERIFY(f.dialogs.messageTexts().isEmpty());
    }

    void fourAddressesTwoAtOnceOneMissing()
    {
        Fixture f;
        f.queue.atOnce = [] { return 2; };
        f.model.setOption(0, false, true); // no automatic conversion
        f.model.setOption(1, true, false);
        f.add(watch(m_site, 0));
        f.add(m_site.root() + QStringLiteral("watch?v=NoSuchVideo"));
        f.add(watch(m_site, 1));
        // The fourth address is on the nginx server, so one run takes videos from two servers.
        f.add(watch(m_nginx, 2));
        f.queue.pressDownloadStop();
        f.queue.tick();
        // One tick fills the free slots and returns without waiting for the downloads, unlike a
        // tick of the run that goes one at a time.
        QCOMPARE(f.queue.runningDownloads(), 2);
        QCOMPARE(f.model.downloadList.progress(0), QStringLiteral("0 %"));
        QCOMPARE(f.model.downloadList.progress(2), QString()); // waits for a free slot
        // While the title is fetched, the panel says so, as one at a time does.
        QCOMPARE(f.model.text(PanelField::DownloadTitleText), QStringLiteral("Getting Video Name"));
        // A further tick while both slots may be in use must not start a third download.
        f.queue.tick();
        QVERIFY(f.queue.runningDownloads() <= 2);
        QVERIFY(runToEnd(f));
        // The missing one failed with its reason and stopped none of the others.
        QCOMPARE(f.model.downloadList.rowCount(), 1);
        QCOMPARE(f.model.downloadList.mark(0), RowMark::Failed);
        // A percentage is shown while a download runs; a failed row does not keep its last one.
        QCOMPARE(f.model.downloadList.progress(0), QString());
        QVERIFY(f.model.downloadList.note(0).contains(QStringLiteral("404")));
        QCOMPARE(f.files("dl"), QStringList({"Colour Bars & Tones.flv", "Night Day  What  Sample.flv", "Test Pattern Sunrise.flv"}));
        for (const QString &file : f.files("dl"))
            QVERIFY(QFileInfo(f.folders.filePath("dl/" + file)).size() > 10000);
        // One message, after the last download.
        const QStringList texts = f.dialogs.messageTexts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts[0].startsWith(QStringLiteral("1 of 4 videos could not be downloaded")), qPrintable(texts[0]));
        QCOMPARE(f.model.commands().downloadCaption, QStringLiteral("Download"));
    }

    // What History shows downloaded before says so in its row when it is
    // added, and the run passes it over (one at a time wherever it stands,
    // and two at once) and names it in its message; "Download again"
    // fetches it all the same.
    void whatWasDownloadedBeforeIsPassedOver_data()
    {
        QTest::addColumn<int>("atOnce");
        QTest::addColumn<int>("before"); // the row downloaded before
        QTest::newRow("one at a time, first") << 1 << 0;
        QTest::newRow("one at a time, between") << 1 << 1;
        QTest::newRow("one at a time, last") << 1 << 2;
        QTest::newRow("two at once") << 2 << 1;
    }
    void whatWasDownloadedBeforeIsPassedOver()
    {
        QFETCH(int, atOnce);
        QFETCH(int, before);
        PrivateSettings store;
        Fixture f;
        f.queue.atOnce = [atOnce] { return atOnce; };
        f.model.setOption(0, false, true); // no automatic conversion
        f.model.setOption(1, true, false); // the message
        const QString earlierFile = QDir::homePath() + QStringLiteral("/Videos/Old.flv");
        const QDateTime on(QDate(QDate::currentDate().year(), 12, 12), QTime(10, 0));
        const QString known = watch(m_site, before);
        f.queue.earlierDownloads = [&](const QString &address) -> std::optional<earlier::Found> {
            if (address == known)
                return earlier::Found{on, earlierFile};
            return std::nullopt;
        };
        QStringList rows;
        for (int i = 0; i < 3; ++i) {
            rows << watch(m_site, i);
            f.add(rows.last());
        }
        f.queue.addressesAdded(rows);
        const QString said = QDir::toNativeSeparators(QStringLiteral("Downloaded on 12 Dec to ~/Videos/Old.flv"));
        QCOMPARE(f.model.downloadList.cell(before, 2), said);
        QCOMPARE(f.model.downloadList.mark(before), RowMark::Waiting);
        f.queue.pressDownloadStop();
        QVERIFY(runToEnd(f));
        QCOMPARE(f.files("dl").size(), 2);
        // The row stays, passed over, and the message names it; it failed nothing.
        QCOMPARE(f.model.downloadList.rowCount(), 1);
        QCOMPARE(f.model.downloadList.mark(0), RowMark::Skipped);
        QCOMPARE(f.model.downloadList.cell(0, 0), known);
        const QString message = f.dialogs.messageTexts().join('|');
        QVERIFY2(message.startsWith(QStringLiteral("Successfully Downloaded Videos"))
                     && message.contains(QStringLiteral("Passed over, downloaded before:\nOld: ") + said),
                 qPrintable(message));
        // Asked for again, it is downloaded.
        earlier::again(f.model.downloadList, 0);
        QCOMPARE(f.model.downloadList.mark(0), RowMark::Waiting);
        f.queue.pressDownloadStop();
        QVERIFY(runToEnd(f));
        QCOMPARE(f.files("dl").size(), 3);
        QCOMPARE(f.model.downloadList.rowCount(), 0);
    }

    // A list of nothing but what was downloaded before starts no run and
    // says why; with the switch off (Preferences, page Downloads) all is
    // downloaded again.
    void aListOfWhatWasDownloadedBefore()
    {
        PrivateSettings store;
        Fixture f;
        f.model.setOption(0, false, true);
        f.model.setOption(1, true, false);
        // Found is left empty, without a day or a file, so the reason in the message is the short
        // "Downloaded before".
        f.queue.earlierDownloads = [](const QString &) { return std::optional<earlier::Found>(earlier::Found{}); };
        f.add(watch(m_site, 0));
        f.add(watch(m_site, 1));
        f.queue.pressDownloadStop();
        // Checked right after the button and without a tick: the list is looked through before a
        // run begins.
        QVERIFY(!f.queue.isRunning());
        const QString message = f.dialogs.messageTexts().join('|');
        QVERIFY2(message.startsWith(QStringLiteral("Nothing to download: every address in the list was downloaded before."))
                     && message.contains(watch(m_site, 1) + QStringLiteral(": Downloaded before")),
                 qPrintable(message));
        QCOMPARE(f.model.downloadList.mark(1), RowMark::Skipped);
        // The stored choices are loaded, changed in one field and stored again, so the others keep
        // their values.
        DownloadChoices c = downloadchoices::load();
        c.skipEarlier = false;
        QVERIFY(downloadchoices::store(c));
        // Both rows are marked Skipped by now and have to be set back to waiting before they can
        // be tried.
        earlier::again(f.model.downloadList, 0);
        earlier::again(f.model.downloadList, 1);
        // again() would have the row downloaded whatever the switch says. Its flag is taken back
        // for row 1, so that this row comes through only because skipEarlier is off. job() gives a
        // copy to change, and setJob() puts it back.
        Job fresh = f.model.downloadList.job(1);
        fresh.again = false; // known again, and the switch is off
        f.model.downloadList.setJob(1, fresh);
        f.queue.pressDownloadStop();
        QVERIFY(runToEnd(f));
        QCOMPARE(f.files("dl").size(), 2);
    }

    void eachFinishedDownloadGoesToTheConverterAsItFinishes()
    {
        Fixture f(false); // real timers: both queues run by themselves
        f.queue.atOnce = [] { return 2; };
        bool convertingWhileDownloading = false;
        QTimer watchBoth;
        // Both queues running at one moment cannot be seen afterwards, so a timer looks every 5
        // milliseconds. Once true, the value stays true.
        QObject::connect(&watchBoth, &QTimer::timeout, [&] {
            convertingWhileDownloading = convertingWhileDownloading || (f.conversion.isRunning() && f.queue.isRunning());
        });
        watchBoth.start(5);
        for (int i = 0; i < 3; ++i)
            f.add(watch(m_site, i));
        f.queue.pressDownloadStop();
        // Both queues have to be at rest: the last conversion goes on after the last download has
        // ended.
        QTRY_VERIFY_WITH_TIMEOUT(!f.queue.isRunning() && !f.conversion.isRunning(), 60000);
        QVERIFY(convertingWhileDownloading);
        // Each converted once, none twice; both lists empty; no message.
        QCOMPARE(f.files("conv"), QStringList({"Colour Bars & Tones.mp3", "Night Day  What  Sample.mp3", "Test Pattern Sunrise.mp3"}));
        QCOMPARE(f.model.downloadList.rowCount(), 0);
        QCOMPARE(f.model.conversionList.rowCount(), 0);
        QCOMPARE(f.model.mode(), Mode::Conversion);
        QVERIFY2(f.dialogs.messageTexts().isEmpty(), qPrintable(f.dialogs.messageTexts().join(QLatin1Char('|'))));
    }

    void threeVideosOfOneTitleTwoAtOnceGiveThreeFilesEach_data()
    {
        // The enum value travels through the table as an int and is turned back into WhenExists
        // where the test sets it.
        QTest::addColumn<int>("when");
        QTest::newRow("a free name") << int(WhenExists::FreeName);
        QTest::newRow("replace") << int(WhenExists::Replace);
    }

    void threeVideosOfOneTitleTwoAtOnceGiveThreeFilesEach()
    {
        // The sample site's three videos, all of one title. The first to
        // finish goes to the converter and leaves the list: its name stays
        // the run's, whether files of the same name are replaced or not.
        QFETCH(int, when);
        QTemporaryDir root;
        // The titles are rewritten below, so the test works on a copy; the shared site has to keep
        // its own titles for the other tests.
        QVERIFY(QProcess::execute(QStringLiteral("cp"), {"-r", m_dir.filePath("site"), root.filePath("site")}) == 0);
        const QString pages = root.filePath("site/pages");
        for (const QString &name : QDir(pages).entryList({"*.html"})) {
            QFile page(pages + QLatin1Char('/') + name);
            QVERIFY(page.open(QIODevice::ReadOnly));
            QString text = QString::fromUtf8(page.readAll());
            // The page is read whole and closed before it is opened again for writing, which
            // empties it; a shorter title then leaves no end of the old text behind.
            page.close();
            text.replace(QRegularExpression(QStringLiteral("<title>[^<]*</title>")), QStringLiteral("<title>YouTube - Same Title</title>"));
            QVERIFY(page.open(QIODevice::WriteOnly | QIODevice::Truncate));
            page.write(text.toUtf8());
        }
        ServerProcess site;
        QVERIFY(startSampleSite(site, root.filePath("site")));
        qputenv("VORNIK_VIDEO_SITE", site.root().toUtf8());
        Fixture f(false);
        f.model.names.when = [when] { return WhenExists(when); };
        f.queue.atOnce = [] { return 2; };
        // Two conversions at once as well, so that names are taken side by side in the output
        // folder of the converter too.
        f.conversion.jobsAtOnce = [] { return 2; };
        for (int i = 0; i < 3; ++i)
            f.add(watch(site, i));
        f.queue.pressDownloadStop();
        QTRY_VERIFY_WITH_TIMEOUT(!f.queue.isRunning() && !f.conversion.isRunning(), 60000);
        // The same three names are expected with Replace: that choice is for files from before the
        // run, and must not let the second video overwrite the first.
        QCOMPARE(f.files("dl"), QStringList({"Same Title (2).flv", "Same Title (3).flv", "Same Title.flv"}));
        QCOMPARE(f.files("conv"), QStringList({"Same Title (2).mp3", "Same Title (3).mp3", "Same Title.mp3"}));
        // Three different videos, whole.
        QSet<QByteArray> contents;
        for (const QString &file : f.files("dl"))
            contents.insert(fileContents(f.folders.filePath("dl/" + file)));
        // A set keeps equal contents once, so 3 means that the files differ; a video saved twice
        // under two names would give 2.
        QCOMPARE(contents.size(), 3);
        QVERIFY2(f.dialogs.messageTexts().isEmpty(), qPrintable(f.dialogs.messageTexts().join(QLatin1Char('|'))));
        // A name is reserved while a file is on its way to it. A count above 0 after the run would
        // keep that name from later files.
        QCOMPARE(f.model.names.reservations(), 0);
    }

    // Stop while 2008 videos come side by side, their bodies half-way:
    // nothing of them stays in the download folder, hidden or not.
    void stopHalfWayThroughTheBodiesLeavesNothing()
    {
        QTemporaryDir root;
        for (int i = 0; i < 2; ++i) {
            QFile page(root.filePath(QStringLiteral("slow%1.html").arg(i)));
            QVERIFY(page.open(QIODevice::WriteOnly));
            // Both pages give the same id and the same title, so the two part files must also keep
            // out of each other's way.
            page.write("<title>YouTube - Slow</title>\n\"video_id\": \"slow\", \"t\": \"tk\"\n");
        }
        ServerProcess faulty;
        QVERIFY(startFaultyServer(faulty, root.path()));
        qputenv("VORNIK_VIDEO_SITE", faulty.root().toUtf8());
        Fixture f;
        f.queue.atOnce = [] { return 2; };
        f.add(faulty.root() + QStringLiteral("file/slow0.html"));
        f.add(faulty.root() + QStringLiteral("file/slow1.html"));
        f.queue.pressDownloadStop();
        // Both bodies have begun: their part files are on disk.
        QTRY_VERIFY_WITH_TIMEOUT(f.files("dl").size() == 2, 20000);
        f.dialogs.answers.push_back(DialogAnswer::Yes);
        f.queue.pressDownloadStop();
        QVERIFY(!f.queue.isRunning());
        // The run counts as stopped at once, but the part files may take a moment longer to go, so
        // their removal is waited for.
        QTRY_VERIFY_WITH_TIMEOUT(f.files("dl").isEmpty(), 5000);
    }

    void stopEndsEveryDownloadAtOnce()
    {
        ServerProcess slow;
        QVERIFY(startFaultyServer(slow, m_dir.path()));
        Fixture f;
        f.queue.atOnce = [] { return 3; };
        // Four rows for three slots: the last one has not begun when Stop comes, and must look
        // like the others afterwards.
        for (int i = 0; i < 4; ++i)
            f.add(slow.root() + QStringLiteral("hold/30/watch%1").arg(i));
        f.queue.pressDownloadStop();
        f.queue.tick();
        QCOMPARE(f.queue.runningDownloads(), 3);
        // Gives the fetches time to reach the server, so that Stop meets requests under way and
        // not just planned ones.
        QTest::qWait(200);
        f.dialogs.answers.push_back(DialogAnswer::Yes);
        f.queue.pressDownloadStop();
        QCOMPARE(f.dialogs.shown.size(), 1); // asked once
        QVERIFY(!f.queue.isRunning());
        QCOMPARE(f.queue.runningDownloads(), 0);
        for (int i = 0; i < 4; ++i) {
            // The rows whose fetch was ended go back to waiting, without a percentage, and none is
            // marked as failed.
            QCOMPARE(f.model.downloadList.mark(i), RowMark::Waiting);
            QCOMPARE(f.model.downloadList.progress(i), QString());
        }
        QVERIFY(f.files("dl").isEmpty());
    }

    void emptyListAndTrigger()
    {
        Fixture f;
        // With an empty list the button starts nothing; it shows the same text as the converter
        // does for its own empty list.
        f.queue.pressDownloadStop();
        QCOMPARE(f.dialogs.messageTexts(), QStringList({ConversionQueue::NoSourceMessage}));
        QVERIFY(!f.queue.isRunning());
    }
};

// No window and no display are needed, but the core application is: the queues' timers and the
// waits depend on its event loop.
QTEST_GUILESS_MAIN(TestDownloadQueue)
#include "tst_downloadqueue.moc"
