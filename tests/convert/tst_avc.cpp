/*
 * Tests an AVC job from its setters to the end of its encoder process, together with
 * describeProgress and platform::endProcessesNamed. Jobs are configured through setters, started
 * with ConvertMedia, and watched through the Converting, Complete and ErrorEvent signals, either
 * by the job's own poll timer or by calling pollTick by hand. What the fake encoder does is chosen
 * through VORNIK_FAKE_ environment variables, which the child inherits, so they must be set before
 * ConvertMedia. These variables belong to the whole test process and outlive a test: a test that
 * starts the fake encoder sets VORNIK_FAKE_MODE first, and the tests using the other two variables
 * unset them afterwards.
 */
#include "convert/avc.h"
#include "convert/commandline.h"
#include "platform/platform.h"
#include "support/testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

class TestAVC : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

    // The expected first word of a command line: the encoder's path in m_folder, quoted by the
    // same function the program has for arguments, so a temporary path that needs quoting compares
    // correctly.
    QString quotedEncoder() const
    {
        return commandline::quoteArgument(m_folder.path() + QStringLiteral("/avformat.dll"));
    }

    // Records the events of a job in the order they come.
    struct Events
    {
        QStringList seen;
        // The lambdas capture the address of this object and have no context object to disconnect
        // them, so an Events must not be copied or moved and has to outlive the last signal of its
        // job. Create it before the call whose signals it should see.
        explicit Events(AVC &job)
        {
            QObject::connect(&job, &AVC::Converting, [this] { seen << QStringLiteral("Converting"); });
            QObject::connect(&job, &AVC::Complete, [this] { seen << QStringLiteral("Complete"); });
            QObject::connect(&job, &AVC::ErrorEvent, [this](const QString &m) { seen << QStringLiteral("Error:") + m; });
        }
    };

    // Turns the name in a data row into a setter call. An unknown name returns false, which the
    // caller turns into a failure showing that name, so a misspelt row can't pass as a property
    // left unset.
    static bool writeProperty(AVC &job, const QString &name, const QString &value)
    {
        static const QHash<QString, void (AVC::*)(const QString &)> setters = {
            {"RateControlBuffer", &AVC::setRateControlBuffer}, {"VideoBitrateTolerance", &AVC::setVideoBitrateTolerance},
            {"TargetFormat", &AVC::setTargetFormat},           {"GroupOfPictureSize", &AVC::setGroupOfPictureSize},
            {"VideoQuantiserScale", &AVC::setVideoQuantiserScale}, {"MaxVideoBitrate", &AVC::setMaxVideoBitrate},
            {"VideoSize", &AVC::setVideoSize},                 {"VideoBitrate", &AVC::setVideoBitrate},
            {"VideoFrameRate", &AVC::setVideoFrameRate},       {"VideoCodec", &AVC::setVideoCodec},
            {"VideoFourCCTag", &AVC::setVideoFourCCTag},       {"VideoAspectRatio", &AVC::setVideoAspectRatio},
            {"ForceFormat", &AVC::setForceFormat},             {"AudioBitrate", &AVC::setAudioBitrate},
            {"AudioCodec", &AVC::setAudioCodec},               {"AudioFourCCTag", &AVC::setAudioFourCCTag},
            {"AudioSamples", &AVC::setAudioSamples},           {"AudioChannels", &AVC::setAudioChannels},
        };
        // The two flags take a bool rather than text, so they stay out of the table and any value
        // given with them is ignored.
        if (name == QLatin1String("DeInterlace"))
            job.setDeInterlace(true);
        else if (name == QLatin1String("SameQuality"))
            job.setSameQuality(true);
        else if (setters.contains(name))
            (job.*setters.value(name))(value);
        else
            return false;
        return true;
    }

    // A job of the test's program folder with a source and a destination.
    void prepare(AVC &job) const
    {
        // The source and destination are only placeholders; no file of either name is created
        // here. They get the job past its checks for empty names.
        job.setProgramFolder(m_folder.path());
        job.setSourceFile(QStringLiteral("a"));
        job.setDestFile(QStringLiteral("b"));
    }

    // Lets the encoder end and its output arrive without the poll timer.
    static void waitUntilEnded(AVC &job)
    {
        Q_UNUSED(job);
        // Runs the event loop for 400 ms so the process end and its output can reach the job. It
        // checks nothing itself; with the timer interval set to an hour, no tick falls within the
        // wait and the caller decides when the first one comes.
        QTest::qWait(400);
    }

private Q_SLOTS:
    // Qt Test calls this once before the other tests and skips them if it fails, so they can rely
    // on the encoder being in m_folder.
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QVERIFY(installFakeEncoder(m_folder.path()));
    }

    // Supplies the rows for commandLine(), which Qt Test runs once for each of them. The expected
    // options end with a blank whenever there are any, because the quoted destination follows
    // directly.
    void commandLine_data()
    {
        // Each row: the properties to set as "Name=value" texts, OverWrite, expected options.
        QTest::addColumn<QStringList>("properties");
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<QString>("options");
        QTest::newRow("nothing") << QStringList{} << false << "";
        QTest::newRow("overwrite only") << QStringList{} << true << "-y ";
        // The properties are set in a mixed order, AudioChannels first, yet -ac comes out last:
        // the order of the options is fixed by the job and not by the calls.
        QTest::newRow("table order")
            << QStringList{"AudioChannels=2", "VideoBitrate=360", "ForceFormat=mp3", "VideoSize=320x240",
                           "AudioCodec=mp3", "MaxVideoBitrate=1500", "VideoFrameRate=29.97"}
            << true << "-y -b 360 -r 29.97 -s 320x240 -f mp3 -maxrate 1500 -acodec mp3 -ac 2 ";
        QTest::newRow("deinterlace alone") << QStringList{"DeInterlace", "MaxVideoBitrate=9", "AudioCodec=aac"} << false
                                           << "-maxrate 9 -deinterlace -acodec aac ";
        QTest::newRow("both flags") << QStringList{"DeInterlace", "SameQuality"} << false << "-deinterlace -sameq ";
        // Only an empty value counts as unset. A single blank is written like any other value:
        // "-s", a blank, the value's blank and the closing blank give three blanks after the
        // option.
        QTest::newRow("blank counts as set") << QStringList{"VideoSize= "} << false << "-s   ";
        QTest::newRow("value with blank stays unquoted") << QStringList{"VideoAspectRatio=4 3"} << false << "-aspect 4 3 ";
        // The second VideoCodec replaces the first, so mpeg4 is written once and h264 not at all.
        // AudioBitrate goes from 64 to empty, so -ab is missing.
        QTest::newRow("last value wins, empty removes")
            << QStringList{"VideoCodec=h264", "VideoCodec=mpeg4", "AudioBitrate=64", "AudioBitrate="} << false
            << "-vcodec mpeg4 ";
        // Each valued property gets its own number, so two options swapped by mistake would show
        // up: VideoBitrate is 8 and must appear as "-b 8", while VideoBitrateTolerance is 2 and
        // must appear as "-bt 2".
        QTest::newRow("every option")
            << QStringList{"RateControlBuffer=1", "VideoBitrateTolerance=2", "TargetFormat=3", "GroupOfPictureSize=4",
                           "VideoQuantiserScale=5", "MaxVideoBitrate=6", "VideoSize=7", "VideoBitrate=8",
                           "VideoFrameRate=9", "VideoCodec=10", "VideoFourCCTag=11", "VideoAspectRatio=12",
                           "ForceFormat=13", "AudioBitrate=14", "AudioCodec=15", "AudioFourCCTag=16",
                           "AudioSamples=17", "AudioChannels=18", "DeInterlace", "SameQuality"}
            << true
            << "-y -b 8 -r 9 -s 7 -vcodec 10 -vtag 11 -aspect 12 -bt 2 -f 13 -target 3 -bufsize 1 -g 4 -qscale 5 "
               "-maxrate 6 -deinterlace -sameq -acodec 15 -atag 16 -ab 14 -ar 17 -ac 18 ";
    }
    void commandLine()
    {
        QFETCH(QStringList, properties);
        QFETCH(bool, overwrite);
        QFETCH(QString, options);
        AVC job;
        job.setProgramFolder(m_folder.path());
        job.setSourceFile(QStringLiteral("/in/a.flv"));
        job.setDestFile(QStringLiteral("/out/a.mp3"));
        for (const QString &p : properties) {
            const QString name = p.section(QLatin1Char('='), 0, 0);
            // Takes everything after the first equals sign, blanks included, so "VideoSize= "
            // yields one blank. A flag without an equals sign yields an empty value.
            const QString value = p.section(QLatin1Char('='), 1);
            QVERIFY2(writeProperty(job, name, value), qPrintable(name));
        }
        QCOMPARE(job.optionString(overwrite), options);
        // With no options, the blank after the quoted source is the only thing between source and
        // destination, so the pieces join correctly for an empty options text too.
        QCOMPARE(job.commandLine(overwrite),
                 quotedEncoder() + QStringLiteral(" -i \"/in/a.flv\" ") + options + QStringLiteral("\"/out/a.mp3\""));
    }

    // Mends one missing thing after another and expects the next complaint each time: source, then
    // destination, then the encoder file. Adding a check or moving one changes the message seen
    // here.
    void checksComeInOrderAndStartNothing()
    {
        AVC job;
        job.setProgramFolder(m_folder.path());
        Events events(job);
        job.ConvertMedia(true);
        QCOMPARE(events.seen, QStringList({"Error:No source filename defined"}));
        job.setSourceFile(QStringLiteral("/in/a.flv"));
        job.ConvertMedia(true);
        QCOMPARE(events.seen.last(), QStringLiteral("Error:No destination filename defined"));

        QTemporaryDir empty;
        job.setProgramFolder(empty.path());
        job.setDestFile(QStringLiteral("/out/a.mp3"));
        job.ConvertMedia(true);
        QCOMPARE(events.seen.last(), QStringLiteral("Error:Unable to locate avformat.dll"));
        // One event for each of the three calls: a refused job raises its error and neither
        // Converting nor Complete.
        QCOMPARE(events.seen.size(), 3);
        QVERIFY(!job.isRunning());
        QCOMPARE(job.outcome(), AVC::Outcome::Refused);
    }

    void aDestinationWithAQuoteReachesTheEncoderWhole()
    {
        QTemporaryDir out;
        const QString args = out.path() + QStringLiteral("/args.txt");
        qputenv("VORNIK_FAKE_ARGS", args.toLocal8Bit());
        qputenv("VORNIK_FAKE_MODE", "write");
        AVC job;
        job.setProgramFolder(m_folder.path());
        job.setSourceFile(QStringLiteral("/in/-i x.flv"));
        // The quotes and the " -y" inside the name would split it or add an option if the
        // destination were not quoted for the command line. The source name tries the same with "
        // -i".
        const QString dest = out.path() + QStringLiteral("/He said \"hi\" -y.mp3");
        job.setDestFile(dest);
        job.setVideoSize(QStringLiteral("4 3"));
        QSignalSpy complete(&job, &AVC::Complete);
        job.ConvertMedia(true);
        QVERIFY(complete.wait(5000));
        // Unset once the encoder has finished, so encoders started by later tests don't write to
        // this folder, which is removed when the test ends.
        qunsetenv("VORNIK_FAKE_ARGS");
        QFile f(args);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList received = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Compares what the process really received. The two names arrive as one argument each,
        // while the size "4 3" arrives as two, because option values are passed unquoted.
        QCOMPARE(received, QStringList({"-i", "/in/-i x.flv", "-y", "-s", "4", "3", dest}));
        QVERIFY(QFile::exists(dest));
        QCOMPARE(job.outcome(), AVC::Outcome::Finished);
    }

    void encoderThatExitsAtOnce()
    {
        qputenv("VORNIK_FAKE_MODE", "exit");
        AVC job;
        prepare(job);
        Events events(job);
        QSignalSpy complete(&job, &AVC::Complete);
        QElapsedTimer clock;
        clock.start();
        job.ConvertMedia(true);
        // The job counts as running until a poll has noticed the end, even if the process is
        // already gone by now.
        QVERIFY(job.isRunning());
        QVERIFY(complete.wait(5000));
        QVERIFY(clock.elapsed() >= 250); // the first poll comes 300 ms after the start
        // A single tick raises both signals: Converting comes first on the tick that also finds
        // the encoder ended.
        QCOMPARE(events.seen, QStringList({"Converting", "Complete"}));
        QVERIFY(!job.isRunning());
        // Completion cleared the job.
        job.ConvertMedia(true);
        // The source is the first thing checked, so this message shows that the earlier file names
        // were dropped. A job has to be filled in again before it is reused.
        QCOMPARE(events.seen.last(), QStringLiteral("Error:No source filename defined"));
    }

    void outputIsTakenAtMost256BytesATick()
    {
        qputenv("VORNIK_FAKE_MODE", "chatty");
        AVC job;
        prepare(job);
        // Without this, the job would take the remaining output by itself after the first tick,
        // and the ticks could not be counted.
        job.endNoticedAtOnce = false;
        Events events(job);
        job.pollTimer().setInterval(3600 * 1000); // ticks by hand
        job.ConvertMedia(true);
        waitUntilEnded(job);
        for (int i = 0; i < 4; ++i) // 1000 bytes: 256 + 256 + 256 + 232
            job.pollTick();
        QCOMPARE(events.seen, QStringList({"Converting", "Converting", "Converting", "Converting"}));
        // The output is used up after four ticks. The fifth finds nothing left to read and the
        // process ended, so it raises Converting and then Complete: 4 + 2 = 6 events.
        job.pollTick();
        QCOMPARE(events.seen.size(), 6);
        QCOMPARE(events.seen.mid(4), QStringList({"Converting", "Complete"}));
        QCOMPARE(job.outcome(), AVC::Outcome::Finished);
        QCOMPARE(job.exitCode(), 0);
    }

    // An encoder that ends after its first poll tick is noticed at once:
    // the ticks that take the rest of its output follow without the 300 ms
    // between them, in the order of the ticks (Converting each, Complete
    // last). Driven by hand, only the ticks notice it.
    // An encoder that ends before the first tick, however much it printed,
    // completes right after that tick (a short file whose encoder warned at
    // every frame waited for 256 bytes every 300 ms).
    void anEndIsNoticedWithoutWaitingForTheNextTick_data()
    {
        QTest::addColumn<bool>("atOnce");
        QTest::addColumn<bool>("tickFirst");
        QTest::newRow("at once, after a tick") << true << true;
        QTest::newRow("at once, before any tick") << true << false;
        QTest::newRow("by the ticks") << false << true;
    }
    void anEndIsNoticedWithoutWaitingForTheNextTick()
    {
        QFETCH(bool, atOnce);
        QFETCH(bool, tickFirst);
        QTemporaryDir gate;
        // The file doesn't exist yet, so the encoder waits with its output. Creating it further
        // down lets the encoder go on, which puts the first tick reliably before the end.
        const QString hold = gate.filePath("go");
        qputenv("VORNIK_FAKE_MODE", "chatty");
        qputenv("VORNIK_FAKE_HOLD", hold.toLocal8Bit());
        AVC job;
        prepare(job);
        job.endNoticedAtOnce = atOnce;
        Events events(job);
        job.pollTimer().setInterval(3600 * 1000); // no tick of its own
        job.ConvertMedia(true);
        // This tick finds a running encoder that has printed nothing, so it adds one Converting
        // and takes no bytes.
        if (tickFirst)
            job.pollTick();
        QFile(hold).open(QIODevice::WriteOnly);
        // The running encoder got its environment when it started, so unsetting the variable now
        // affects only encoders started later. Doing it before ConvertMedia would remove the hold.
        qunsetenv("VORNIK_FAKE_HOLD");
        if (!tickFirst) {
            waitUntilEnded(job);
            QVERIFY(job.isRunning()); // noticed on the first tick only
            job.pollTick();
        }
        if (atOnce) {
            QTRY_VERIFY_WITH_TIMEOUT(!job.isRunning(), 20000);
            // 1000 bytes, 256 a tick, and the tick that finds the end (and the first)
            QCOMPARE(events.seen.count(QStringLiteral("Converting")), tickFirst ? 6 : 5);
            QCOMPARE(events.seen.last(), QStringLiteral("Complete"));
        } else {
            // Five times the usual 300 ms, long enough for an unwanted notice of the end to
            // appear. The only Converting is the one from the tick made by hand.
            QTest::qWait(1500);
            QVERIFY(job.isRunning());
            QCOMPARE(events.seen, QStringList{QStringLiteral("Converting")});
        }
    }

    void theEncodersProgressIsReadAndKeptOutOfTheReason()
    {
        qputenv("VORNIK_FAKE_MODE", "progress");
        AVC job;
        prepare(job);
        job.endNoticedAtOnce = false;
        job.pollTimer().setInterval(3600 * 1000); // ticks by hand
        job.ConvertMedia(true);
        waitUntilEnded(job);
        // The encoder has ended, but its output is parsed as ticks take it, so the position still
        // has its "unknown" value of -1.
        QCOMPARE(job.progress().seconds, -1.0); // nothing said yet
        job.pollTick(); // 256 bytes: the fourth progress line is cut
        // The figures come from the last progress line that is complete. The cut fourth line must
        // wait for its remainder and not be parsed in part.
        QCOMPARE(job.progress().seconds, 4.5);
        QCOMPARE(job.progress().duration, 6.0);
        QCOMPARE(job.progress().speed, 2.5);
        QCOMPARE(job.progress().size, qint64(3145728));
        while (job.isRunning())
            job.pollTick();
        QCOMPARE(job.progress().seconds, 6.0);
        // Only ordinary messages are kept for the tail, so a stream of progress lines can't push
        // out the text that explains a failure.
        QCOMPARE(job.outputTail(), QStringLiteral("[mp4 @ 0x1] something odd\ndone"));
    }

    void progressReadsAsPeopleSayIt_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("speed");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<QString>("text");
        // 3 of 6 seconds is 50 %. The other 3 seconds at double speed take 1.5 seconds, shown
        // rounded as 0:02.
        QTest::newRow("half, twice as fast") << 3.0 << 6.0 << 2.0 << qint64(0) << qint64(0) << "50 % at 2.0x, 0:02 left";
        QTest::newRow("hours left") << 0.0 << 7200.0 << 1.0 << qint64(0) << qint64(0) << "0 % at 1.0x, 2:00:00 left";
        // A speed of zero gives no estimate, so the part about the time left is dropped and
        // nothing is divided by it.
        QTest::newRow("no speed yet") << 3.0 << 6.0 << 0.0 << qint64(0) << qint64(0) << "50 %";
        // The position may run slightly past the stated duration. The share stops at 100 and the
        // time left at zero instead of going negative.
        QTest::newRow("past the end") << 6.2 << 6.0 << 4.0 << qint64(0) << qint64(0) << "100 % at 4.0x, 0:00 left";
        // A negative duration means unknown, so there is no percentage or time left. The elapsed
        // time (83000 ms is 1:23) and the size (5 * 1048576 bytes is 5.0 MB) are shown instead.
        QTest::newRow("unknown length") << 30.0 << -1.0 << 1.0 << qint64(5 * 1048576) << qint64(83000)
                                        << "1:23 elapsed, 5.0 MB written";
        // A negative position gives an empty text, even with a known duration and some time
        // already elapsed.
        QTest::newRow("nothing said") << -1.0 << 6.0 << 0.0 << qint64(0) << qint64(500) << "";
    }
    void progressReadsAsPeopleSayIt()
    {
        QFETCH(double, seconds);
        QFETCH(double, duration);
        QFETCH(double, speed);
        QFETCH(qint64, size);
        QFETCH(qint64, elapsedMs);
        QFETCH(QString, text);
        QCOMPARE(describeProgress(seconds, duration, speed, size, elapsedMs), text);
    }

    void crashAndFailureStillComplete_data()
    {
        QTest::addColumn<QByteArray>("mode");
        // The outcome travels as an int, so the enum need not be made known to Qt's type system
        // for use in a column.
        QTest::addColumn<int>("outcome");
        QTest::newRow("crash") << QByteArray("crash") << int(AVC::Outcome::Crashed);
        // Finished says only that the process ended by itself. An encoder that reports failure is
        // Finished too, and only its exit code of 3 tells it from a success.
        QTest::newRow("fail") << QByteArray("fail") << int(AVC::Outcome::Finished);
    }
    void crashAndFailureStillComplete()
    {
        QFETCH(QByteArray, mode);
        QFETCH(int, outcome);
        qputenv("VORNIK_FAKE_MODE", mode);
        AVC job;
        prepare(job);
        QSignalSpy complete(&job, &AVC::Complete);
        job.ConvertMedia(true);
        QVERIFY(complete.wait(5000));
        QCOMPARE(int(job.outcome()), outcome);
        if (mode == "fail")
            QCOMPARE(job.exitCode(), 3);
    }

    void cancelEndsAnEncoderThatNeverEnds()
    {
        qputenv("VORNIK_FAKE_MODE", "hang");
        AVC job;
        prepare(job);
        Events events(job);
        job.ConvertMedia(true);
        // Long enough for the polls at about 300 and 600 ms, so Converting must have been seen by
        // now.
        QTest::qWait(700);
        QVERIFY(job.isRunning());
        QVERIFY(events.seen.contains(QStringLiteral("Converting")));
        QVERIFY(!events.seen.contains(QStringLiteral("Complete")));
        job.CancelConvert();
        // The spy is created after the cancel, so the test relies on CancelConvert returning
        // before Complete is raised. A Complete raised inside that call would be missed and the
        // wait would time out.
        QSignalSpy complete(&job, &AVC::Complete);
        QVERIFY(complete.wait(5000));
        // A cancelled encoder is killed, so it is reported as Crashed. Code that needs to tell a
        // cancel from a crash can't do it by this outcome.
        QCOMPARE(job.outcome(), AVC::Outcome::Crashed);
        QCOMPARE(events.seen.last(), QStringLiteral("Complete"));
    }

    // A program of the test's own, started under `name` from a temporary folder.
    QProcess *startCopy(const QTemporaryDir &dir, const QString &name)
    {
        const QString path = dir.path() + QLatin1Char('/') + name;
        // QFile::copy does not overwrite, so a name can be used only once in each folder.
        QFile::copy(binFolder() + QStringLiteral("/fake_encoder"), path);
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
        // The test object is the parent, so a process is still killed and deleted at the end if a
        // failed check leaves the test before endAll.
        auto *p = new QProcess(this);
        p->start(path, {});
        p->waitForStarted();
        return p;
    }
    static void endAll(const QList<QProcess *> &processes)
    {
        for (QProcess *p : processes) {
            p->kill();
            // Waits for each process to be gone before deleting its object, since a QProcess
            // should not be destroyed while its program runs. Processes that have already ended
            // pass through unharmed.
            p->waitForFinished();
            delete p;
        }
    }

    void endingMatchesTheEndOfTheNameAmongTheGivenProcesses()
    {
        qputenv("VORNIK_FAKE_MODE", "hang");
        QTemporaryDir dir;
        // The first two names end in avformat.dll, one of them in capitals, and must be ended. The
        // third contains the text but ends in .bak, and the fourth doesn't contain it at all.
        QProcess *upper = startCopy(dir, QStringLiteral("xAVFORMAT.DLL"));
        QProcess *longName = startCopy(dir, QStringLiteral("my-long-named-avformat.dll"));
        QProcess *other = startCopy(dir, QStringLiteral("avformat.dll.bak"));
        QProcess *plain = startCopy(dir, QStringLiteral("encoder"));
        QTemporaryDir elsewhere;
        QProcess *outsider = startCopy(elsewhere, QStringLiteral("avformat.dll")); // not among the given ones
        QTest::qWait(100);
        const QList<qint64> given = {upper->processId(), longName->processId(), other->processId(), plain->processId()};
        // The result is the number of processes ended. The outsider has exactly the right name,
        // but its id is not in the list, so the count is 2 and not 3.
        QCOMPARE(platform::endProcessesNamed(QStringLiteral("avformat.dll"), given), 2);
        QVERIFY(upper->waitForFinished(3000));
        QVERIFY(longName->waitForFinished(3000));
        // A wait that times out is the success here: the process is still alive after 300 ms.
        QVERIFY(!other->waitForFinished(300));
        QCOMPARE(plain->state(), QProcess::Running);
        QCOMPARE(outsider->state(), QProcess::Running);
        endAll({upper, longName, other, plain, outsider});
    }

    void cancelEndsOnlyTheJobsOwnEncoder()
    {
        qputenv("VORNIK_FAKE_MODE", "hang");
        AVC mine;
        AVC another; // a second queue's job
        prepare(mine);
        prepare(another);
        QTemporaryDir elsewhere;
        // It has the same file name as the jobs' encoders, so a cancel that went by name across
        // the system would end it as well.
        QProcess *foreign = startCopy(elsewhere, QStringLiteral("avformat.dll")); // an encoder nobody's job started
        mine.ConvertMedia(true);
        another.ConvertMedia(true);
        QVERIFY(mine.isRunning() && another.isRunning());
        QSignalSpy mineDone(&mine, &AVC::Complete);
        QSignalSpy anotherDone(&another, &AVC::Complete);
        mine.CancelConvert();
        QVERIFY(mineDone.wait(5000));
        QTest::qWait(700); // two poll ticks of the other job
        QCOMPARE(anotherDone.count(), 0);
        QVERIFY(another.isRunning());
        QCOMPARE(foreign->state(), QProcess::Running);

        // A job with no encoder of its own ends nothing.
        mine.CancelConvert();
        QTest::qWait(300);
        QVERIFY(another.isRunning());
        QCOMPARE(foreign->state(), QProcess::Running);
        another.CancelConvert();
        QVERIFY(anotherDone.wait(5000));
        endAll({foreign});
    }

    void aJobEndedWithTheProgramLeavesNoEncoder()
    {
        qputenv("VORNIK_FAKE_MODE", "hang");
        // Kept outside the block because it is needed after the job has been destroyed.
        qint64 pid = 0;
        {
            AVC job;
            prepare(job);
            job.ConvertMedia(true);
            pid = job.processId();
            QVERIFY(pid > 0);
            // Signal 0 delivers nothing and only reports whether the process exists.
            QCOMPARE(::kill(static_cast<pid_t>(pid), 0), 0);
        }
        // A process that was killed but not yet waited for would still be found here. The job's
        // destructor therefore has to wait for the end as well as cause it.
        QCOMPARE(::kill(static_cast<pid_t>(pid), 0), -1); // gone, not left running
    }

    // The encoder asks for its output to be read back and is answered at
    // once, between ticks, from this program's own reading; only its own
    // temporary file beside the destination is read.
    void theEncodersOutputIsReadBackHereWhenItAsks()
    {
        QTemporaryDir dir;
        const QString sound = dir.filePath("sound.mp3");
        // Makes two seconds of real sound with ffmpeg, which must be on the path for this test to
        // pass.
        QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i", "sine", "-t", "2", sound}), 0);
        const QString log = dir.filePath("answers");
        QDir().mkpath(dir.filePath("out"));
        // A shell script plays the encoder. It takes its last argument as the destination and asks
        // about three files: a part file holding the sound, a part file holding text, and the
        // sound itself outside the output folder. After each question it blocks on reading its
        // input, so a missing answer stops it there.
        QVERIFY(writeProgram(dir.filePath("avformat.dll"),
                             QStringLiteral("#!/bin/sh\nfor a; do dest=\"$a\"; done\nd=$(dirname \"$dest\")\n"
                                            "echo \"asked=$VORNIK_READ_BACK\" > '%1'\n"
                                            "cp '%2' \"$d/.vornik-part-1.mp3\"\necho 'not media' > \"$d/.vornik-part-2.mp3\"\n"
                                            "echo \"avformat.dll: read-back $d/.vornik-part-1.mp3\"\nread a\necho \"own $a\" >> '%1'\n"
                                            "echo \"avformat.dll: read-back $d/.vornik-part-2.mp3\"\nread a\necho \"text $a\" >> '%1'\n"
                                            "echo \"avformat.dll: read-back %2\"\nread a\necho \"elsewhere $a\" >> '%1'\n")
                                 .arg(log, sound)
                                 .toUtf8()));
        AVC job;
        job.setProgramFolder(dir.path());
        job.setSourceFile(sound);
        job.setDestFile(dir.filePath("out/made.mp3"));
        // With ticks out of the way, answers can reach the script only if the job reacts as soon
        // as output arrives.
        job.pollTimer().setInterval(3600 * 1000); // no tick of its own
        job.ConvertMedia(true);
        // One line for the environment variable and one for each of the three answers. The log is
        // complete only when every question has been answered.
        QTRY_VERIFY_WITH_TIMEOUT(fileContents(log).count('\n') == 4, 20000);
        const QList<QByteArray> answers = fileContents(log).split('\n');
        QCOMPARE(answers[0], QByteArray("asked=ask"));
        // Only the start of the number is compared, since an encoded MP3 need not last exactly two
        // seconds.
        QVERIFY2(answers[1].startsWith("own stream=1 duration=2.0"), answers[1].constData());
        // A part file that is not media is still answered, with no stream and a duration of -1. A
        // file outside the permitted place gets "none" and no details about it.
        QCOMPARE(answers[2], QByteArray("text stream=0 duration=-1.000000"));
        QCOMPARE(answers[3], QByteArray("elsewhere none"));
        // The script may have ended before any tick, and such an end is noticed on the first tick
        // only. Without this call the job would stay running for an hour.
        job.pollTick();
        QTRY_VERIFY_WITH_TIMEOUT(!job.isRunning(), 20000);
        QVERIFY(!job.outputTail(10).contains(QStringLiteral("read-back")));
    }

    // The real encoder asks about its output in a folder whose name no
    // line holds whole (a line break, a space, a percent sign): answered,
    // and the file is made.
    void anOutputInAnOddlyNamedFolderIsReadBack()
    {
        QTemporaryDir dir;
        const QString sound = dir.filePath("sound.wav");
        QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i", "sine", "-t", "1", sound}), 0);
        // The line break would cut a question in two if the path were sent as it is, and the
        // percent sign would be misread if the path were escaped without escaping that sign too.
        const QString folder = dir.filePath(QStringLiteral("line\nbreak 100%"));
        QVERIFY(QDir().mkpath(folder));
        AVC job;
        job.setProgramFolder(binFolder());
        job.setSourceFile(sound);
        job.setDestFile(folder + QStringLiteral("/made.mp3"));
        job.setAudioCodec(QStringLiteral("mp3"));
        job.ConvertMedia(true);
        // The poll timer keeps its normal interval here, so the job runs to its end without help.
        QTRY_VERIFY_WITH_TIMEOUT(!job.isRunning(), 30000);
        QCOMPARE(job.outcome(), AVC::Outcome::Finished);
        QVERIFY2(job.exitCode() == 0, qPrintable(job.outputTail(5)));
        // The size of a missing file is 0, so this covers both a file that wasn't made and an
        // empty one.
        QVERIFY(QFileInfo(folder + QStringLiteral("/made.mp3")).size() > 0);
    }

    void aProgramThatCannotStartRaisesNothing()
    {
        QTemporaryDir dir;
        QFile f(dir.path() + QStringLiteral("/avformat.dll"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a program");
        // The file exists, so the job gets past its search for the encoder and fails only when
        // starting it. That is why the outcome is StartFailed and not Refused.
        f.close(); // not executable
        AVC job;
        job.setProgramFolder(dir.path());
        job.setSourceFile(QStringLiteral("a"));
        job.setDestFile(QStringLiteral("b"));
        Events events(job);
        job.ConvertMedia(true);
        QCOMPARE(job.outcome(), AVC::Outcome::StartFailed);
        // Longer than one poll interval, so a timer left running after the failed start would show
        // itself by an event.
        QTest::qWait(400);
        QVERIFY(events.seen.isEmpty());
        QVERIFY(!job.isRunning());
    }
};

// Provides a main() with an event loop but no GUI, enough for the timers, signals and processes
// used here. The include below is needed because a Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestAVC)
#include "tst_avc.moc"
