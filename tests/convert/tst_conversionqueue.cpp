// The conversion queue driven tick by tick, with the fake encoder of a
// temporary program folder.

#include "convert/avc.h"
#include "convert/conversionchoices.h"
#include "convert/conversionqueue.h"
#include "convert/folderwatch.h"
#include "convert/join.h"
#include "convert/watchedfolders.h"
#include "encoder/outputfacts.h"
#include "platform/platform.h"
#include "convert/presets.h"
#include "shell/dialogs.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"
#include "shell/settings.h"
#include "shell/wallclock.h"
#include "support/testsupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QDir>
#include <QDirIterator>
#include <QTest>

#include <unistd.h>

class TestConversionQueue : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        QTemporaryDir program;
        QTemporaryDir media;
        MainModel model;
        ScriptedDialogs dialogs;
        RecordingLauncher launcher;
        AVC job;
        ConversionQueue queue{model, dialogs, job, launcher};
        QList<int> waits;

        explicit Fixture(bool withEncoder = true)
        {
            if (withEncoder)
                installFakeEncoder(program.path());
            job.setProgramFolder(program.path());
            // Ticks by hand: the order of the steps is what these tests look at.
            queue.timer().setInterval(3600 * 1000);
            job.pollTimer().setInterval(3600 * 1000);
            queue.nextAtOnce = false;
            job.endNoticedAtOnce = false;
            queue.waitSeconds = [this](int n) { waits << n; };
            model.setConvertOutputFolder(media.path() + QStringLiteral("/out/"));
            QDir().mkpath(media.path() + QStringLiteral("/out"));
            model.setText(PanelField::StatusText, QStringLiteral("Ready"));
            model.setConvertProgressMax(40);
            queue.pickOutputFormat(QStringLiteral("MP3 Sound (MP3)"));
        }
        void addFile(const QString &name)
        {
            const QString path = media.path() + QLatin1Char('/') + name;
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write("source");
            f.close();
            dialogs.files.push_back(path);
            listops::AddFiles(model, dialogs);
        }
        // Lets the running encoder end, then polls until its Complete.
        void finishJob()
        {
            QVERIFY(job.isRunning());
            for (int i = 0; i < 200 && job.isRunning(); ++i) {
                QTest::qWait(20);
                job.pollTick();
            }
            QVERIFY(!job.isRunning());
        }
        QString position() const
        {
            return model.text(PanelField::ConvertPositionText) + QLatin1Char('/') + model.text(PanelField::ConvertCountText);
        }
        QString caption() const { return model.commands().startCaption; }
        // Ticks and lets each job end until the run is over (a few rows).
        void runToEnd()
        {
            for (int i = 0; i < 8 && queue.isRunning(); ++i) {
                queue.tick();
                if (job.isRunning())
                    finishJob();
            }
        }
    };

private Q_SLOTS:
    void init() { qputenv("VORNIK_FAKE_MODE", "write"); }

    void emptyListStartsNothing()
    {
        Fixture f;
        f.queue.pressStartStop();
        QCOMPARE(f.dialogs.messageTexts(), QStringList({"No source file is ready! Please add a source file."}));
        QVERIFY(!f.queue.isRunning());
    }

    // One at a time, the next row starts as soon as a job ends, not at the
    // following 400 ms tick: no tick is driven here after the first.
    void theNextRowStartsAsSoonAsAJobEnds()
    {
        Fixture f;
        f.queue.nextAtOnce = true;
        f.job.endNoticedAtOnce = true;
        f.addFile(QStringLiteral("one.flv"));
        f.addFile(QStringLiteral("two.flv"));
        f.queue.pressStartStop();
        f.queue.tick();
        QVERIFY(f.job.isRunning());
        f.job.pollTick();
        QTRY_VERIFY_WITH_TIMEOUT(f.model.conversionList.mark(0) == RowMark::Done, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(f.model.text(PanelField::ConvertPositionText) == QStringLiteral("2") && f.job.isRunning(), 20000);
        QCOMPARE(f.job.runningSource(), f.model.conversionList.cell(1, 1));
        f.finishJob();
    }

    void oneRow()
    {
        Fixture f;
        f.model.setOption(1, true, false); // message at the end
        f.model.setOption(2, true, false); // open the folder at the end
        f.addFile(QStringLiteral("song.flv"));
        f.queue.pressStartStop();
        QCOMPARE(f.position(), QStringLiteral("1/1"));
        QCOMPARE(f.caption(), QStringLiteral("Stop"));
        QVERIFY(f.queue.isRunning());

        f.queue.tick();
        QVERIFY(f.job.isRunning());
        // The first poll moves the status away from the idle texts.
        f.job.pollTick();
        QCOMPARE(f.model.text(PanelField::StatusText), QStringLiteral("Please wait"));
        QCOMPARE(f.model.convertProgressBar(), 40);
        QCOMPARE(f.model.text(PanelField::ConvertFromText), QStringLiteral("flv"));
        QCOMPARE(f.model.text(PanelField::ConvertToText), QStringLiteral("MP3 Sound (MP3)"));
        f.queue.tick(); // a job runs: nothing new starts, the run goes on
        QVERIFY(f.queue.isRunning());
        f.finishJob();
        QCOMPARE(f.model.text(PanelField::StatusText), QStringLiteral("Done converting"));
        QCOMPARE(f.model.convertProgressBar(), 40);
        QCOMPARE(f.model.text(PanelField::ConvertTitleText), QStringLiteral("..."));
        QCOMPARE(f.model.conversionList.mark(0), RowMark::Done);
        QVERIFY(QFile::exists(f.media.path() + QStringLiteral("/out/song.mp3")));

        f.queue.tick();
        QVERIFY(!f.queue.isRunning());
        QCOMPARE(f.caption(), QStringLiteral("Start"));
        QCOMPARE(f.model.conversionList.rowCount(), 0);
        QCOMPARE(f.position(), QStringLiteral("0/0"));
        // The sentence of old, then every file the run wrote.
        QCOMPARE(f.dialogs.messageTexts(),
                 QStringList({QStringLiteral("Successfully Extract Audio and Saved to (") + f.model.convertOutputFolder()
                              + QStringLiteral(")\n\nWritten:\n") + f.model.convertOutputFolder() + QStringLiteral("song.mp3")}));
        QCOMPARE(f.model.runWord(), QStringLiteral("song.mp3 converted to ") + f.model.convertOutputFolder());
        QCOMPARE(f.launcher.opened.size(), 1);
        QCOMPARE(f.launcher.opened[0].toLocalFile(), f.model.convertOutputFolder());
    }

    void convertingAnimatesThePanel()
    {
        Fixture f;
        const char *status[] = {"Please wait", "Please wait", "Converting", "Converting", "Please wait"};
        const int bar[] = {40, 10, 20, 30, 40};
        for (int i = 0; i < 5; ++i) {
            f.queue.onConverting();
            QCOMPARE(f.model.text(PanelField::StatusText), QString::fromLatin1(status[i]));
            QCOMPARE(f.model.convertProgressBar(), bar[i]);
        }
        f.queue.onComplete();
        QCOMPARE(f.queue.convertStep, 0);
    }

    void threeRowsInOrder()
    {
        Fixture f;
        for (const char *name : {"a.flv", "b.avi", "c.mp4"})
            f.addFile(QString::fromLatin1(name));
        f.queue.pressStartStop();
        QCOMPARE(f.position(), QStringLiteral("0/0"));
        QStringList positions;
        for (int row = 0; row < 3; ++row) {
            f.queue.tick();
            positions << f.position();
            f.finishJob();
            QCOMPARE(f.model.conversionList.mark(row), RowMark::Done);
            if (row < 2)
                QVERIFY(f.queue.isRunning());
        }
        QCOMPARE(positions, QStringList({"1/3", "2/3", "3/3"}));
        f.queue.tick();
        QVERIFY(!f.queue.isRunning());
        QCOMPARE(f.model.conversionList.rowCount(), 0);
        for (const char *name : {"a.mp3", "b.mp3", "c.mp3"})
            QVERIFY(QFile::exists(f.media.path() + QStringLiteral("/out/") + QString::fromLatin1(name)));
        QVERIFY(f.dialogs.messageTexts().isEmpty()); // the message option is off
    }

    void stopAnsweredNoThenYes()
    {
        qputenv("VORNIK_FAKE_MODE", "hang"); // an encoder that would run for ever
        Fixture f;
        for (const char *name : {"a.flv", "b.flv"})
            f.addFile(QString::fromLatin1(name));
        f.queue.pressStartStop();
        f.queue.tick();
        f.job.pollTick();
        const QString position = f.position();
        f.dialogs.answers.push_back(DialogAnswer::No);
        f.queue.pressStartStop();
        QCOMPARE(f.dialogs.shown.back().text, QStringLiteral("Do you want to stop the conversion?"));
        QCOMPARE(f.dialogs.shown.back().caption, QStringLiteral("Stop ?"));
        QVERIFY(f.queue.isRunning());
        QCOMPARE(f.position(), position);
        QCOMPARE(f.caption(), QStringLiteral("Stop"));
        QVERIFY(f.job.isRunning());

        f.dialogs.answers.push_back(DialogAnswer::Yes);
        f.queue.pressStartStop();
        QVERIFY(!f.queue.isRunning());
        QCOMPARE(f.caption(), QStringLiteral("Start"));
        QCOMPARE(f.position(), QStringLiteral("0/0"));
        // The running encoder is ended at once; its row waits again and
        // nothing of it is left.
        f.finishJob();
        QCOMPARE(f.model.conversionList.mark(0), RowMark::Waiting);
        QVERIFY(f.model.conversionList.note(0).isEmpty());
        QCOMPARE(f.model.conversionList.mark(1), RowMark::Waiting);
        QCOMPARE(f.model.conversionList.rowCount(), 2);
        QCOMPARE(QDir(f.media.path() + QStringLiteral("/out")).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(f.dialogs.messageTexts().size(), 2); // the two questions, nothing else
    }

    void aDoneRowIsNotConvertedAgain()
    {
        // A row left done by a stopped run, last or in the middle: the next
        // run converts the others and never this one.
        for (int doneRow : {1, 0}) {
            Fixture f;
            f.model.setOption(1, true, false);
            f.addFile(QStringLiteral("a.flv"));
            f.addFile(QStringLiteral("b.flv"));
            f.model.conversionList.setMark(doneRow, RowMark::Done);
            const QString other = doneRow == 0 ? QStringLiteral("b") : QStringLiteral("a");
            f.queue.pressStartStop();
            f.runToEnd();
            QVERIFY(!f.queue.isRunning());
            QCOMPARE(QDir(f.media.path() + QStringLiteral("/out")).entryList(QDir::Files), QStringList({other + ".mp3"}));
            QCOMPARE(f.model.conversionList.rowCount(), 0); // both done, both leave
            QCOMPARE(f.dialogs.messageTexts(), QStringList({QStringLiteral("Successfully Extract Audio and Saved to (")
                                                            + f.model.convertOutputFolder() + QStringLiteral(")\n\nWritten:\n")
                                                            + f.model.convertOutputFolder() + other + QStringLiteral(".mp3")}));
        }
    }

    void aPickDuringTheRunAppliesToTheRowsNotYetStarted()
    {
        Fixture f;
        f.addFile(QStringLiteral("a.flv"));
        f.addFile(QStringLiteral("b.flv"));
        f.queue.pressStartStop();
        f.queue.tick();
        f.queue.pickOutputFormat(QStringLiteral("WAVE Sound (WAV)"));
        QCOMPARE(f.model.conversionList.cell(0, 3), QStringLiteral("WAVE Sound (WAV)"));
        QCOMPARE(f.model.conversionList.cell(1, 3), QStringLiteral("WAVE Sound (WAV)"));
        f.finishJob();
        f.queue.tick();
        f.finishJob();
        QVERIFY(QFile::exists(f.media.path() + QStringLiteral("/out/a.mp3")));
        QVERIFY(QFile::exists(f.media.path() + QStringLiteral("/out/b.wav")));
    }

    void aRowSelectedDuringTheRunHoldsTheEnd()
    {
        Fixture f;
        f.addFile(QStringLiteral("a.flv"));
        f.addFile(QStringLiteral("b.flv"));
        f.queue.pressStartStop();
        f.queue.tick();
        f.finishJob();
        f.queue.tick();
        f.finishJob();
        listops::SelectConversionRow(f.model, 0); // the panel now reads 1/2
        f.queue.tick();
        QVERIFY(f.queue.isRunning());
        listops::SelectConversionRow(f.model, 1);
        f.queue.tick();
        QVERIFY(!f.queue.isRunning());
    }

    void aFailedLastRowEndsTheRunWithTheTruth()
    {
        qputenv("VORNIK_FAKE_MODE", "fail");
        Fixture f;
        f.model.setOption(1, true, false);
        f.addFile(QStringLiteral("a.flv"));
        f.queue.pressStartStop();
        f.queue.tick();
        f.finishJob();
        QCOMPARE(f.model.conversionList.mark(0), RowMark::Failed);
        f.queue.tick();
        QVERIFY(!f.queue.isRunning());
        const QStringList texts = f.dialogs.messageTexts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts[0].startsWith(QStringLiteral("1 of 1 files could not be converted")), qPrintable(texts[0]));
        QVERIFY(!texts[0].contains(QStringLiteral("Successfully")));
    }

    // One at a time, the tick reads the last row's state before it starts
    // a job: a last row whose job cannot even start (no encoder program)
    // ends the run at the next tick, with the truth, not at the tick that
    // tried it.
    void theTickReadsTheLastRowBeforeItStartsAJob()
    {
        Fixture f(false);
        f.addFile(QStringLiteral("a.flv"));
        f.queue.pressStartStop();
        QVERIFY(f.queue.isRunning());
        f.queue.tick();
        QCOMPARE(f.model.conversionList.mark(0), RowMark::Failed);
        QVERIFY(f.queue.isRunning());
        f.queue.tick();
        QVERIFY(!f.queue.isRunning());
        QVERIFY2(f.dialogs.messageTexts().join('|').startsWith(QStringLiteral("1 of 1 files could not be converted")),
                 qPrintable(f.dialogs.messageTexts().join('|')));
    }

    void anEncoderThatWritesNothingFails()
    {
        qputenv("VORNIK_FAKE_MODE", "exit"); // exit code 0, but no file
        Fixture f;
        f.addFile(QStringLiteral("a.flv"));
        f.addFile(QStringLiteral("b.flv"));
        f.queue.pressStartStop();
        f.queue.tick();
        f.finishJob();
        QCOMPARE(f.model.conversionList.mark(0), RowMark::Failed);
        // A run in which everything failed does not end "Done converting"
        // with a full bar.
        f.runToEnd();
        QVERIFY(!f.queue.isRunning());
        QCOMPARE(f.model.conversionList.mark(1), RowMark::Failed);
        QVERIFY(f.model.text(PanelField::StatusText) != QStringLiteral("Done converting"));
        QCOMPARE(f.model.convertProgressBar(), 0);
    }

    void errorEventReachesTheUserOncePerRun()
    {
        Fixture f(false); // no encoder in the program folder
        f.addFile(QStringLiteral("a.flv"));
        f.addFile(QStringLiteral("b.flv"));
        f.queue.pressStartStop();
        for (int i = 0; i < 5 && f.queue.isRunning(); ++i) {
            f.queue.tick();
            QCOMPARE(f.model.text(PanelField::StatusText), QStringLiteral("Ready"));
        }
        QVERIFY(!f.queue.isRunning());
        const QStringList texts = f.dialogs.messageTexts();
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts[0], QStringLiteral("2 of 2 files could not be converted.\n\na.flv: Unable to locate avformat.dll\n"
                                          "b.flv: Unable to locate avformat.dll"));
    }

    void twoRowsNeverWriteOneFile_data()
    {
        QTest::addColumn<int>("when");
        QTest::addColumn<QString>("answers"); // under "ask", one a question: the button, "+all" for "Do this for all"
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("earlierKept");
        QTest::addColumn<int>("skipped");
        const QStringList free{"song (2).mp3", "song (3).mp3", "song.mp3"};
        const QStringList replaced{"song (2).mp3", "song.mp3"};
        QTest::newRow("a free name (the default)") << int(WhenExists::FreeName) << "" << free << true << 0;
        QTest::newRow("replace") << int(WhenExists::Replace) << "" << replaced << false << 0;
        // Keep both: each row asks about the user's file, never about the
        // free name it then takes; for all: asked once.
        QTest::newRow("ask, keep both") << int(WhenExists::Ask) << "0 0" << free << true << 0;
        QTest::newRow("ask, keep both for all") << int(WhenExists::Ask) << "0+all" << free << true << 0;
        // Replace: the first row's file replaces it, and the second row's
        // takes the next name unasked.
        QTest::newRow("ask, replace") << int(WhenExists::Ask) << "1" << replaced << false << 0;
        QTest::newRow("ask, skip, then keep both") << int(WhenExists::Ask) << "2 0" << replaced << true << 1;
        QTest::newRow("ask, skip for all") << int(WhenExists::Ask) << "2+all" << QStringList{"song.mp3"} << true << 2;
        // Closed without an answer: both kept.
        QTest::newRow("ask, closed") << int(WhenExists::Ask) << "-1 -1" << free << true << 0;
    }

    void twoRowsNeverWriteOneFile()
    {
        QFETCH(int, when);
        QFETCH(QString, answers);
        QFETCH(QStringList, files);
        QFETCH(bool, earlierKept);
        QFETCH(int, skipped);
        Fixture f;
        f.model.names.when = [when] { return WhenExists(when); };
        f.model.names.askExisting = [&f](const QString &path) { return listops::AskAboutExisting(f.model, f.dialogs, path); };
        QString waitingWord;
        f.dialogs.whileOpen = [&f, &waitingWord] { waitingWord = f.model.text(PanelField::ConvertFiguresText); };
        // Two files of one name from two folders, and a file of the user's
        // in the output folder.
        QDir().mkpath(f.media.path() + QStringLiteral("/one"));
        QDir().mkpath(f.media.path() + QStringLiteral("/two"));
        f.addFile(QStringLiteral("one/song.flv"));
        f.addFile(QStringLiteral("two/song.flv"));
        f.addFile(QStringLiteral("one/song.flv")); // the same file again: its row is replaced
        QCOMPARE(f.model.conversionList.rowCount(), 2);
        QFile earlier(f.media.path() + QStringLiteral("/out/song.mp3"));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("the user's own");
        earlier.close();
        const QStringList given = answers.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &answer : given)
            f.dialogs.pressed.push_back({answer.section(QLatin1Char('+'), 0, 0).toInt(), answer.endsWith(QLatin1String("+all"))});
        f.model.setOption(1, false, true);
        f.queue.pressStartStop();
        f.runToEnd();
        QVERIFY(!f.queue.isRunning());
        // One question for each answer given, each with its three answers.
        int asked = 0;
        for (const ScriptedDialogs::Shown &shown : f.dialogs.shown)
            if (shown.text.endsWith(QStringLiteral("/out/song.mp3 exists already."))) {
                ++asked;
                QCOMPARE(shown.defaultText, QStringLiteral("Keep both (free name)\nReplace\nSkip\nDo this for all"));
            }
        QCOMPARE(asked, int(given.size()));
        if (!given.isEmpty())
            QCOMPARE(waitingWord, QStringLiteral("Waiting for your answer: song.mp3 exists already"));
        // The user's file stays unless replacing was chosen; the rows of
        // this run never share a name.
        QCOMPARE(QDir(f.media.path() + QStringLiteral("/out")).entryList(QDir::Files), files);
        QCOMPARE(fileContents(f.media.path() + QStringLiteral("/out/song.mp3")) == "the user's own", earlierKept);
        // A skipped row stays, saying so, passed over and not failed: no
        // message of files that could not be converted, and the status line
        // counts it apart.
        QCOMPARE(f.model.conversionList.rowCount(), skipped);
        for (int i = 0; i < skipped; ++i) {
            QCOMPARE(f.model.conversionList.note(i), QStringLiteral("Skipped: song.mp3 exists already."));
            QCOMPARE(f.model.conversionList.mark(i), RowMark::Skipped);
        }
        QVERIFY2(!f.dialogs.messageTexts().join('|').contains(QStringLiteral("could not be converted")), qPrintable(f.dialogs.messageTexts().join('|')));
        const QString word = f.model.runWord();
        if (skipped == 1)
            QVERIFY2(word.contains(QStringLiteral("; 1 skipped")) && !word.contains(QStringLiteral("failed")), qPrintable(word));
        if (skipped == 2)
            QCOMPARE(word, QStringLiteral("Nothing was converted: 2 files skipped"));
        // The names are free again once the run has ended.
        QCOMPARE(f.model.names.reservations(), 0);
    }

    void theBarShowsTheShareWhereItIsKnown()
    {
        // The encoder tells it is half-way: the bar is at half and the status
        // stays "Converting" however often the job reports.
        qputenv("VORNIK_FAKE_MODE", "half");
        Fixture f;
        f.addFile(QStringLiteral("a.flv"));
        f.queue.pressStartStop();
        f.queue.tick();
        QVERIFY(f.job.isRunning());
        QStringList statuses;
        for (int i = 0; i < 100 && f.job.progress().duration <= 0; ++i) {
            QTest::qWait(20);
            f.job.pollTick();
        }
        for (int i = 0; i < 6; ++i) {
            f.job.pollTick();
            statuses << f.model.text(PanelField::StatusText);
        }
        QCOMPARE(f.model.convertProgressBar(), f.model.convertProgressMax() / 2);
        QCOMPARE(statuses, QStringList(6, QStringLiteral("Converting")));
        // What the terminal's line says of each running file.
        QCOMPARE(f.queue.figuresOf(f.model.conversionList.id(0)), QStringLiteral("50 % at 1.0x, 0:05 left"));
        QCOMPARE(f.queue.figuresOf(f.model.conversionList.id(0) + 1), QString());
        f.job.CancelConvert();
        f.queue.timer().stop();
    }

    void aRefusedJobLeavesNothingForTheNext()
    {
        // A job of today's formats that is refused before it starts (no
        // encoder here) leaves no "copy" behind: the MP3 after it is the
        // MP3 of a fresh job.
        Fixture f(false);
        f.addFile(QStringLiteral("clip.mkv"));
        const QString source = f.media.path() + QStringLiteral("/clip.mkv");
        f.model.currentTitle = QStringLiteral("clip.mkv");
        f.model.currentSourceFormat = QStringLiteral("mkv");
        QVERIFY(!f.queue.ConvertFLV(QStringLiteral("MKV same streams (copy, no re-encoding)"), source));
        QCOMPARE(f.job.outcome(), AVC::Outcome::Refused);
        f.queue.ConvertFLV(QStringLiteral("MP3 Sound (MP3)"), source);
        AVC fresh;
        fresh.setProgramFolder(f.program.path());
        presets::find(QStringLiteral("MP3 Sound (MP3)"))->applyTo(fresh);
        fresh.setSourceFile(source);
        fresh.setDestFile(f.media.path() + QStringLiteral("/out/clip.mp3"));
        QCOMPARE(f.job.commandLine(true), fresh.commandLine(true));
        QVERIFY(!f.job.commandLine(true).contains(QStringLiteral("copy")));
    }

    void outputFolderTypedWithoutSeparatorOrMissing()
    {
        Fixture f;
        f.addFile(QStringLiteral("a.flv"));
        const QString folder = f.media.path() + QStringLiteral("/made");
        f.model.setConvertOutputFolder(folder); // no separator, and not there
        f.dialogs.answers.push_back(DialogAnswer::No);
        f.queue.pressStartStop();
        QVERIFY(!f.queue.isRunning());
        QCOMPARE(f.dialogs.messageTexts().last(),
                 QStringLiteral("The output folder %1/ does not exist. Create folder %1/?").arg(folder));
        QVERIFY(!QFileInfo::exists(folder));
        f.dialogs.answers.push_back(DialogAnswer::Yes);
        f.queue.pressStartStop();
        QVERIFY(f.queue.isRunning());
        QVERIFY(QFileInfo(folder).isDir());
        f.queue.tick();
        f.finishJob();
        // The file goes into the folder, not beside it.
        QVERIFY(QFile::exists(folder + QStringLiteral("/a.mp3")));
        QVERIFY(!QFile::exists(f.media.path() + QStringLiteral("/madea.mp3")));
        f.queue.timer().stop();
    }

    // A folder that cannot be written is found once, before the run, with
    // its cause; no row is tried.
    void anOutputFolderThatCannotBeWrittenIsSaidOnce_data()
    {
        QTest::addColumn<QString>("under");
        QTest::addColumn<int>("atOnce");
        QTest::addColumn<QString>("said");
        QTest::newRow("a file") << "taken.txt" << 1 << "The output folder %1/ cannot be written: it is a file, not a folder. Choose another one with Browse.";
        QTest::newRow("a file, two at once") << "taken.txt" << 2 << "The output folder %1/ cannot be written: it is a file, not a folder. Choose another one with Browse.";
        QTest::newRow("under a file") << "taken.txt/sub" << 2 << "The folder %1/ could not be created. (it is a file, not a folder)";
        QTest::newRow("not allowed") << "locked" << 2 << "The output folder %1/ cannot be written: you may not write there. Choose another one with Browse.";
        QTest::newRow("not allowed even to root") << "/proc/sys" << 1 << "The output folder %1/ cannot be written: you may not write there. Choose another one with Browse.";
    }
    void anOutputFolderThatCannotBeWrittenIsSaidOnce()
    {
        QFETCH(QString, under);
        QFETCH(int, atOnce);
        QFETCH(QString, said);
        Fixture f;
        if (atOnce > 1)
            f.queue.jobsAtOnce = [atOnce] { return atOnce; };
        f.addFile(QStringLiteral("a.flv"));
        f.addFile(QStringLiteral("b.flv"));
        QFile taken(f.media.filePath(QStringLiteral("taken.txt")));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        QDir().mkpath(f.media.filePath(QStringLiteral("locked")));
        QFile::setPermissions(f.media.filePath(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (under == QLatin1String("locked") && ::geteuid() == 0)
            QSKIP("root writes into any folder");
        const QString folder = under.startsWith(QLatin1Char('/')) ? under : f.media.filePath(under);
        f.model.setConvertOutputFolder(folder + QLatin1Char('/'));
        f.dialogs.answers.push_back(DialogAnswer::Yes); // make it, where it is missing
        f.queue.pressStartStop();
        QVERIFY(!f.queue.isRunning());
        QCOMPARE(f.dialogs.messageTexts().last(), said.arg(QDir::toNativeSeparators(folder)));
        for (int i = 0; i < f.model.conversionList.rowCount(); ++i)
            QCOMPARE(f.model.conversionList.mark(i), RowMark::Waiting);
        QCOMPARE(f.model.commands().startCaption, QStringLiteral("Start"));
    }

    // Replacing files as chosen: the status line names every file replaced.
    void theStatusLineNamesEveryFileReplaced()
    {
        Fixture f;
        f.model.names.when = [] { return WhenExists::Replace; };
        f.model.setOption(1, false, true);
        for (const char *name : {"a", "b"}) {
            f.addFile(QString::fromLatin1(name) + QStringLiteral(".flv"));
            QFile earlier(f.media.path() + QStringLiteral("/out/") + QString::fromLatin1(name) + QStringLiteral(".mp3"));
            QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier") == 7);
        }
        f.queue.pressStartStop();
        f.runToEnd();
        QVERIFY(!f.queue.isRunning());
        QVERIFY2(f.model.runWord().endsWith(QStringLiteral("Replaces the earlier a.mp3, b.mp3")), qPrintable(f.model.runWord()));
        // A file added after the run: the panel no longer says the run's
        // "Done converting" before this list has run.
        QCOMPARE(f.model.text(PanelField::StatusText), QStringLiteral("Done converting"));
        f.addFile(QStringLiteral("c.flv"));
        QCOMPARE(f.model.text(PanelField::StatusText), QStringLiteral("Ready"));
        QCOMPARE(f.model.convertProgressBar(), 0);
    }

    void theSourceIsNeverTheDestination_data()
    {
        QTest::addColumn<int>("when");
        QTest::newRow("a free name") << int(WhenExists::FreeName);
        QTest::newRow("replace") << int(WhenExists::Replace);
    }

    void theSourceIsNeverTheDestination()
    {
        // The output folder is the source's: the new file takes a free name,
        // also where replacing files is chosen.
        QFETCH(int, when);
        Fixture f;
        f.model.names.when = [when] { return WhenExists(when); };
        f.addFile(QStringLiteral("tune.mp3"));
        const QString source = f.media.path() + QStringLiteral("/tune.mp3");
        f.model.setConvertOutputFolder(f.media.path() + QLatin1Char('/'));
        f.model.setOption(1, false, true);
        f.queue.pressStartStop();
        f.runToEnd();
        QVERIFY(!f.queue.isRunning());
        QCOMPARE(fileContents(source), QByteArray("source"));
        QVERIFY(QFileInfo(f.media.path() + QStringLiteral("/tune (2).mp3")).isFile());
        QCOMPARE(f.dialogs.messageTexts(), QStringList());
    }

    // With the real encoder program: a failed conversion keeps its row, its
    // failed mark and the encoder's own words, while the converted row goes.
    void aFailedConversionStaysWithItsReason_data()
    {
        QTest::addColumn<QByteArray>("ffmpeg");
        QTest::addColumn<QString>("reason");
        QTest::newRow("ffmpeg missing") << QByteArray("/nonexistent/ffmpeg") << "cannot start /nonexistent/ffmpeg";
        QTest::newRow("corrupt source") << QByteArray() << "Invalid data found when processing input\nnot a video or sound file";
    }
    void aFailedConversionStaysWithItsReason()
    {
        QFETCH(QByteArray, ffmpeg);
        QFETCH(QString, reason);
        Fixture f(false);
        f.job.setProgramFolder(binFolder());
        const QString good = f.media.path() + QStringLiteral("/good.wav");
        QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "sine=d=0.3", good}), 0);
        f.dialogs.files.push_back(good);
        listops::AddFiles(f.model, f.dialogs);
        f.addFile(QStringLiteral("bad.flv")); // six bytes of text, no video
        if (!ffmpeg.isEmpty())
            qputenv("VORNIK_FFMPEG", ffmpeg);
        f.queue.pressStartStop();
        for (int row = 0; row < 2; ++row) {
            f.queue.tick();
            f.finishJob();
        }
        qunsetenv("VORNIK_FFMPEG");
        f.queue.tick();
        QVERIFY(!f.queue.isRunning());
        QCOMPARE(f.model.conversionList.rowCount(), ffmpeg.isEmpty() ? 1 : 2);
        const int bad = f.model.conversionList.rowCount() - 1;
        QCOMPARE(f.model.conversionList.cell(bad, 0), QStringLiteral("bad.flv"));
        QCOMPARE(f.model.conversionList.mark(bad), RowMark::Failed);
        const QString note = f.model.conversionList.note(bad);
        QVERIFY2(note.contains(reason), qPrintable(note));
        QVERIFY(note.size() <= AVC::OutputKeep);
        // The panel's line went with the run; a click on the row shows it.
        QCOMPARE(f.model.text(PanelField::ConvertNoteText), QString());
        listops::SelectConversionRow(f.model, bad);
        QCOMPARE(f.model.text(PanelField::ConvertNoteText), note);
        QVERIFY(QFile::exists(f.media.path() + QStringLiteral("/out/good.mp3")) == ffmpeg.isEmpty());
        QVERIFY(!QFile::exists(f.media.path() + QStringLiteral("/out/bad.mp3")));
        // The message option is off, but a failure still gets its message,
        // once, at the run's end, naming the row and the reason.
        QCOMPARE(f.dialogs.messageTexts().size(), 1);
        QVERIFY2(f.dialogs.messageTexts().first().contains(QStringLiteral("\nbad.flv: ")),
                 qPrintable(f.dialogs.messageTexts().first()));
        QVERIFY(!f.dialogs.messageTexts().first().contains(QStringLiteral(".vornik-part-")));
        QVERIFY(!f.dialogs.messageTexts().first().contains(QStringLiteral("file:")));
        listops::SelectConversionRow(f.model, bad);
        QCOMPARE(f.model.text(PanelField::ConvertNoteText), note);

        // A new Start converts the failed rows again.
        f.queue.pressStartStop();
        QCOMPARE(f.model.conversionList.mark(bad), RowMark::Waiting);
        QVERIFY(f.model.conversionList.note(bad).isEmpty());
        f.queue.tick();
        QVERIFY(f.job.isRunning());
        QCOMPARE(f.model.currentTitle, f.model.conversionList.cell(0, 0));
        f.finishJob();
    }

    // What the real encoder says about files a user meets, read as one plain
    // sentence; the encoder's own line stays in the row's tip, cleaned of
    // its markers.
    void reasonsAreWordsAPersonReads_data()
    {
        QTest::addColumn<QString>("make");   // how the source is spoiled
        QTest::addColumn<QString>("folder"); // where the output goes
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("ownLine");
        QTest::newRow("text") << "text" << "" << "not a video or sound file" << "Invalid data found";
        QTest::newRow("no index") << "cut before its index" << "" << "the file is damaged or incomplete (no index)"
                                  << "moov atom not found";
    }
    void reasonsAreWordsAPersonReads()
    {
        QFETCH(QString, make);
        QFETCH(QString, folder);
        QFETCH(QString, plain);
        QFETCH(QString, ownLine);
        Fixture f(false);
        f.job.setProgramFolder(binFolder());
        const QString good = f.media.path() + QStringLiteral("/good.mp4");
        QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "sine=d=1", "-f", "lavfi", "-i",
                                                              "color=s=64x48:d=1", "-shortest", good}),
                 0);
        QByteArray bytes = fileContents(good);
        QVERIFY(bytes.indexOf("moov") > bytes.indexOf("mdat")); // the index comes last
        if (make == QLatin1String("text"))
            bytes = "hello\n";
        else if (make == QLatin1String("cut before its index"))
            bytes = bytes.left(bytes.lastIndexOf("moov") - 4);
        QFile file(good);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        if (!folder.isEmpty())
            f.model.setConvertOutputFolder(folder + QLatin1Char('/'));
        f.dialogs.files.push_back(good);
        listops::AddFiles(f.model, f.dialogs);
        f.queue.pressStartStop();
        f.queue.tick();
        f.finishJob();
        f.queue.tick();
        QVERIFY(!f.queue.isRunning());
        QCOMPARE(f.model.conversionList.mark(0), RowMark::Failed);
        const QString note = f.model.conversionList.note(0);
        QVERIFY2(note.section(QLatin1Char('\n'), -1) == plain, qPrintable(note));
        QVERIFY2(note.contains(ownLine), qPrintable(note));
        QVERIFY2(!note.contains(QStringLiteral("file:")) && !note.contains(QStringLiteral(" @ 0x")), qPrintable(note));
        QVERIFY2(f.dialogs.messageTexts().value(0).contains(QStringLiteral("good.mp4: ") + plain),
                 qPrintable(f.dialogs.messageTexts().value(0)));
    }

    // A dropped tree keeps its layout under the output folder: two files of
    // one name in different folders are both written, nothing numbered;
    // without the layout they meet in one folder and are numbered.
    void aDroppedTreeKeepsItsLayout_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<int>("atOnce");
        QTest::addColumn<QStringList>("written");
        const QStringList tree{"Album 1/01.mp3", "Album 2/01.mp3", "Album 2/Disc 1/01.mp3", "intro.mp3"};
        const QStringList flat{"01 (2).mp3", "01 (3).mp3", "01.mp3", "intro.mp3"};
        QTest::newRow("kept") << true << 1 << tree;
        QTest::newRow("one folder") << false << 1 << flat;
        // As users run it: two at once.
        QTest::newRow("kept, two at once") << true << 2 << tree;
        QTest::newRow("one folder, two at once") << false << 2 << flat;
    }
    void aDroppedTreeKeepsItsLayout()
    {
        QFETCH(bool, keep);
        QFETCH(int, atOnce);
        QFETCH(QStringList, written);
        Fixture f;
        f.queue.jobsAtOnce = [atOnce] { return atOnce; };
        f.job.pollTimer().setInterval(50);
        const QString top = f.media.path() + QStringLiteral("/Music");
        for (const char *name : {"intro.wav", "Album 1/01.wav", "Album 2/01.wav", "Album 2/Disc 1/01.wav"}) {
            const QString path = top + QLatin1Char('/') + QString::fromUtf8(name);
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("source") == 6);
        }
        f.model.keepFolderLayout = keep;
        QCOMPARE(listops::AddDropped(f.model, {top}), 4);
        f.queue.pressStartStop();
        for (int i = 0; i < 400 && f.queue.isRunning(); ++i) {
            f.queue.tick();
            if (f.job.isRunning())
                f.job.pollTick();
            QTest::qWait(10);
        }
        QVERIFY(!f.queue.isRunning());
        QStringList found;
        QDirIterator it(f.media.path() + QStringLiteral("/out"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(f.media.path() + QStringLiteral("/out")).relativeFilePath(it.next());
        found.sort();
        QCOMPARE(found, written);
    }

    // Each row's own part and loudness hold also two at once, as users run
    // it, with the real encoder.
    // The real encoder, two at once, to MP3 V0, on sine waves of the
    // lengths given (seconds), added as Add Files adds them.
    static QStringList twoAtOnceOnSines(Fixture &f, const QList<std::pair<const char *, int>> &sines)
    {
        f.job.setProgramFolder(binFolder());
        f.job.pollTimer().setInterval(50);
        f.queue.jobsAtOnce = [] { return 2; };
        f.queue.pickOutputFormat(QStringLiteral("MP3 V0 (high-quality sound)"));
        QStringList sources;
        for (const auto &[name, seconds] : sines) {
            const QString path = f.media.path() + QLatin1Char('/') + QString::fromLatin1(name);
            if (QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", QStringLiteral("sine=d=%1").arg(seconds), path}) == 0)
                sources << path;
        }
        f.dialogs.fileLists.push_back(sources);
        listops::AddFiles(f.model, f.dialogs);
        return sources;
    }
    static bool sine(const QString &path, int seconds = 1)
    {
        return QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", QStringLiteral("sine=d=%1").arg(seconds), path}) == 0;
    }
    static void runToTheEnd(Fixture &f)
    {
        f.queue.pressStartStop();
        for (int i = 0; i < 3000 && f.queue.isRunning(); ++i) {
            f.queue.tick();
            QTest::qWait(20);
        }
    }

    void ownChoicesHoldTwoAtOnce()
    {
        Fixture f(false);
        QCOMPARE(twoAtOnceOnSines(f, {{"a.wav", 6}, {"b.wav", 6}}).size(), 2);
        QCOMPARE(f.model.conversionList.rowCount(), 2);
        conversionchoices::chooseForRow(f.model, f.model.conversionList.cell(0, 1), ConversionChoices{"1", "3", {}, 0, {}, {}});
        conversionchoices::chooseForRow(f.model, f.model.conversionList.cell(1, 1), ConversionChoices{"2", "5", "-16", 0, {}, {}});
        runToTheEnd(f);
        QVERIFY(!f.queue.isRunning());
        QCOMPARE(f.model.conversionList.rowCount(), 0);
        QVERIFY2(qAbs(mediaDuration(f.media.path() + QStringLiteral("/out/a.mp3")) - 2.0) < 0.1,
                 qPrintable(QString::number(mediaDuration(f.media.path() + QStringLiteral("/out/a.mp3")))));
        QVERIFY2(qAbs(mediaDuration(f.media.path() + QStringLiteral("/out/b.mp3")) - 3.0) < 0.1,
                 qPrintable(QString::number(mediaDuration(f.media.path() + QStringLiteral("/out/b.mp3")))));
    }

    // Every output is read back before its row says "Done": a part past the
    // end of the source fails with the reason in the row, the run's message
    // and History's record, beside a part that is there, two at once as
    // users run it. The reasons of the read-back, each way a file can come
    // out wrong.
    void anOutputIsReadBackBeforeItIsDone()
    {
        Fixture f(false);
        const QStringList sources = twoAtOnceOnSines(f, {{"ten.wav", 10}, {"three.wav", 3}});
        QCOMPARE(sources.size(), 2);
        conversionchoices::chooseForRow(f.model, sources[0], ConversionChoices{"12", "20", {}, 0, {}, {}});
        conversionchoices::chooseForRow(f.model, sources[1], ConversionChoices{"1", "2", {}, 0, {}, {}});
        const quint64 pastEnd = f.model.conversionList.id(0);
        runToTheEnd(f);
        QVERIFY(!f.queue.isRunning());
        const QString reason = QStringLiteral("the part asked starts at 0:12, after the end of the file (0:10)");
        QCOMPARE(f.model.conversionList.rowCount(), 1);
        QCOMPARE(f.model.conversionList.id(0), pastEnd);
        QCOMPARE(f.model.conversionList.mark(0), RowMark::Failed);
        QVERIFY2(f.model.conversionList.note(0).contains(reason), qPrintable(f.model.conversionList.note(0)));
        QVERIFY2(f.dialogs.messageTexts().join(QLatin1Char('\n')).contains(reason), qPrintable(f.dialogs.messageTexts().join('\n')));
        QCOMPARE(QDir(f.media.path() + QStringLiteral("/out")).entryList(QDir::Files | QDir::Hidden), QStringList({"three.mp3"}));

        // The read-back's verdicts.
        using namespace outputfacts;
        QCOMPARE(judge(read(QString()), 0, 0), Verdict::Empty);
        QCOMPARE(judge(read(QStringLiteral("duration=N/A\n")), 262, 0), Verdict::NoStream);
        QCOMPARE(judge(read(QStringLiteral("codec_type=data\nduration=3.0\n")), 5000, 0), Verdict::NoStream);
        QCOMPARE(judge(read(QStringLiteral("codec_type=audio\nduration=0.4\n")), 5000, 0), Verdict::Fine); // a whole file: any length
        QCOMPARE(judge(read(QStringLiteral("codec_type=video\ncodec_type=audio\nduration=6.9\n")), 5000, 8), Verdict::TooShort);
        QCOMPARE(judge(read(QStringLiteral("codec_type=video\nduration=7.1\n")), 5000, 8), Verdict::Fine); // key frames
        QCOMPARE(judge(read(QStringLiteral("codec_type=audio\nduration=85\n")), 5000, 100), Verdict::TooShort);
        QCOMPARE(judge(read(QStringLiteral("codec_type=audio\nduration=91\n")), 5000, 100), Verdict::Fine);
    }

    // A converted file replaces its source only once it is checked and lasts
    // as long: the source goes to the desktop's trash (where it can be
    // restored), never away; a part and a failed conversion keep it and say
    // why; so does a source that another program wrote to or put another
    // file in place of while it was converted; two at once, as users run it.
    void theOriginalGoesToTheTrashOnlyAfterAGoodOutput()
    {
        QTemporaryDir data;
        const QByteArray before = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        Fixture f(false);
        f.model.replaceOriginals = true;
        const QStringList sources =
            twoAtOnceOnSines(f, {{"whole.wav", 3}, {"part.wav", 3}, {"past.wav", 3}, {"swapped.wav", 3}, {"grown.wav", 3}});
        QCOMPARE(sources.size(), 5);
        conversionchoices::chooseForRow(f.model, sources[1], ConversionChoices{"1", "2", {}, 0, {}, {}});
        conversionchoices::chooseForRow(f.model, sources[2], ConversionChoices{"5", "8", {}, 0, {}, {}});
        QVERIFY(sine(f.media.filePath("other.wav"), 3));
        // Another program, as each of the two starts.
        QSet<QString> changed;
        connect(&f.queue, &ConversionQueue::jobStarted, this, [&] {
            const JobList &rows = f.model.conversionList;
            for (int i = 0; i < rows.rowCount(); ++i) {
                const QString source = rows.cell(i, 1);
                if (!rows.job(i).started.isValid() || changed.contains(source))
                    continue;
                if (source == sources[3]) {
                    QVERIFY(platform::replaceFile(f.media.filePath("other.wav"), source).isEmpty());
                    changed << source;
                } else if (source == sources[4]) {
                    QFile grown(source);
                    QVERIFY(grown.open(QIODevice::Append) && grown.write(QByteArray(4, '\0')) == 4);
                    changed << source;
                }
            }
        });
        runToTheEnd(f);
        qputenv("XDG_DATA_HOME", before);
        QVERIFY(!f.queue.isRunning());
        QVERIFY(QFileInfo::exists(f.media.path() + QStringLiteral("/out/whole.mp3")));
        QVERIFY(!QFileInfo::exists(sources[0]));
        QVERIFY(QFileInfo(data.filePath("Trash/files/whole.wav")).size() > 100000);
        QVERIFY(QFileInfo::exists(data.filePath("Trash/info/whole.wav.trashinfo")));
        QVERIFY(QFileInfo::exists(sources[1]) && QFileInfo::exists(sources[2]));
        const QString message = f.dialogs.messageTexts().join('\n');
        const QStringList lines = message.split(QLatin1Char('\n'));
        const auto lineOf = [&lines](const char *file) { return lines.filter(QString::fromLatin1(file)).value(0); };
        QVERIFY2(lineOf("whole.mp3").endsWith(QStringLiteral("; the original went to the trash)"))
                     && lineOf("part.mp3").endsWith(QStringLiteral("; the original was kept: only a part of it was converted)"))
                     && lineOf("swapped.mp3").endsWith(QStringLiteral("; the original was kept: it changed while it was converted)"))
                     && lineOf("grown.mp3").endsWith(QStringLiteral("; the original was kept: it changed while it was converted)")),
                 qPrintable(message));
        QCOMPARE(changed.size(), 2);
        QVERIFY(QFileInfo::exists(sources[3]) && QFileInfo::exists(sources[4]));
    }

    // A watched folder hands on a new media file (in a subfolder too) once,
    // after it stops growing; the files already there are left alone unless
    // asked for, and what is not media or hidden never.
    void aWatchedFolderHandsOnAFileOnceItStopsGrowing()
    {
        // Long after every write: each file has settled once it stays the same.
        wallclock::set([] { return QDateTime::currentDateTime().addSecs(3600); });
        const auto realClock = qScopeGuard([] { wallclock::set({}); });
        for (const bool existingToo : {false, true}) {
            QTemporaryDir folder;
            const auto write = [&folder](const QString &name, const QByteArray &bytes) {
                QDir().mkpath(QFileInfo(folder.filePath(name)).absolutePath());
                QFile file(folder.filePath(name));
                return file.open(QIODevice::Append) && file.write(bytes) == bytes.size();
            };
            QVERIFY(write(QStringLiteral("there.wav"), "already"));
            FolderWatch watch(folder.path(), existingToo);
            QVERIFY(watch.valid());
            QStringList handed;
            connect(&watch, &FolderWatch::ready, this,
                    [&handed](const QString &path, const QString &under) { handed << QFileInfo(path).fileName() + QLatin1Char('|') + under; });
            watch.look();
            const QString name = QStringLiteral("Album/a.wav");
            QVERIFY(write(name, "part"));
            QVERIFY(write(QStringLiteral("notes.txt"), "x"));
            QVERIFY(write(QStringLiteral(".c.wav.part"), "x"));
            watch.look(); // new
            QVERIFY(write(name, "more")); // still growing
            watch.look();
            QVERIFY2(handed.filter(QStringLiteral("Album/")).isEmpty(), qPrintable(handed.join(QLatin1Char(','))));
            if (existingToo)
                QCOMPARE(handed, QStringList{QStringLiteral("there.wav|")});
            watch.look(); // the same as before: stopped
            watch.look();
            QStringList expected{QStringLiteral("a.wav|Album/")};
            if (existingToo)
                expected.prepend(QStringLiteral("there.wav|"));
            QCOMPARE(handed, expected);
        }
        QVERIFY(!FolderWatch(QStringLiteral("/nowhere/at/all")).valid());
    }

    // "Settled" is no change over a time that grows with the file, not two
    // quiet looks: a writer that pauses is waited for; a file that changes
    // after it was handed on is handed on again once it settles again.
    void aWatchedFileIsTakenOnlyOnceItHasSettled()
    {
        QTemporaryDir folder;
        QDateTime now = QDateTime::currentDateTime();
        wallclock::set([&now] { return now; });
        const auto realClock = qScopeGuard([] { wallclock::set({}); });
        FolderWatch watch(folder.path());
        QStringList handed;
        connect(&watch, &FolderWatch::ready, this, [&handed](const QString &path) { handed << QFileInfo(path).fileName(); });
        watch.look();
        const QString path = folder.filePath("song.wav");
        const auto write = [&path, &now](const QByteArray &bytes) {
            QFile file(path);
            return file.open(QIODevice::Append) && file.write(bytes) == bytes.size() && file.setFileTime(now, QFileDevice::FileModificationTime);
        };
        QVERIFY(write(QByteArray(3 * 1024 * 1024, 'a'))); // 3 MB: 13 s
        QCOMPARE(FolderWatch::settleSeconds(3 * 1024 * 1024), 13);
        watch.look();
        // The writer pauses: two quiet looks, 4 s, are not enough.
        now = now.addSecs(2);
        watch.look();
        now = now.addSecs(2);
        watch.look();
        QVERIFY2(handed.isEmpty(), qPrintable(handed.join(',')));
        QVERIFY(write("more")); // and goes on
        now = now.addSecs(12);
        watch.look();
        QVERIFY(handed.isEmpty());
        now = now.addSecs(1);
        watch.look();
        QCOMPARE(handed, QStringList{QStringLiteral("song.wav")});
        // Changed after it was handed on: handed on again once settled, once.
        QVERIFY(write("changed"));
        watch.look();
        now = now.addSecs(20);
        watch.look();
        watch.look();
        QCOMPARE(handed.size(), 2);
        QCOMPARE(FolderWatch::settleSeconds(50LL << 30), 120);
    }

    // The watch holds to its folder: a look while it is gone forgets
    // nothing (the files come back as they were, not as new), another
    // folder swapped in under its name ends the watch with the reason, and
    // a symbolic link is not watched at all.
    void aWatchFollowsNoSwap()
    {
        wallclock::set([] { return QDateTime::currentDateTime().addSecs(3600); });
        const auto realClock = qScopeGuard([] { wallclock::set({}); });
        QTemporaryDir top;
        const QString watched = top.filePath("watched");
        QVERIFY(QDir().mkpath(watched));
        const auto put = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write("tune") == 4;
        };
        QVERIFY(put(watched + QStringLiteral("/old.wav")));
        FolderWatch watch(watched);
        QVERIFY(watch.valid());
        QStringList handed, lost;
        connect(&watch, &FolderWatch::ready, this, [&handed](const QString &path) { handed << QFileInfo(path).fileName(); });
        connect(&watch, &FolderWatch::lost, this, [&lost](const QString &why) { lost << why; });
        watch.look();
        // Away for a look and back: nothing is new.
        QVERIFY(QDir().rename(watched, top.filePath("away")));
        watch.look();
        QVERIFY(QDir().rename(top.filePath("away"), watched));
        watch.look();
        watch.look();
        QVERIFY2(handed.isEmpty() && lost.isEmpty(), qPrintable(handed.join(',')));
        // Another folder under its name, with a file of its own: not taken.
        QVERIFY(QDir().rename(watched, top.filePath("before")));
        QVERIFY(QDir().mkpath(watched));
        QVERIFY(put(watched + QStringLiteral("/planted.wav")));
        watch.look();
        watch.look();
        watch.look();
        QVERIFY2(handed.isEmpty(), qPrintable(handed.join(',')));
        QCOMPARE(lost.size(), 1);
        QVERIFY2(lost[0].contains(QStringLiteral("is no longer the folder that was watched")), qPrintable(lost[0]));
        // A link to a folder is refused.
        QVERIFY(QFile::link(top.filePath("before"), top.filePath("link")));
        QVERIFY(!FolderWatch(top.filePath("link")).valid());
    }

    // The window's watched folders: a new file (in a subfolder too) joins
    // the list with the folder's own format and goes to the folder's own
    // output, its layout kept, two at once as users run it, while the
    // chooser keeps its own format; a folder switched off takes nothing, the
    // folders come back at the next start, and the files already there are
    // taken only when asked for.
    void watchedFoldersConvertIntoTheirOwnFolder()
    {
        wallclock::set([] { return QDateTime::currentDateTime().addSecs(3600); });
        const auto realClock = qScopeGuard([] { wallclock::set({}); });
        PrivateSettings store;
        Fixture f(false);
        f.job.setProgramFolder(binFolder());
        f.job.pollTimer().setInterval(50);
        f.queue.jobsAtOnce = [] { return 2; };
        QTemporaryDir watched, out;
        const auto sine = [](const QString &path) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            return QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "sine=d=1", path}) == 0;
        };
        QVERIFY(sine(watched.filePath("there.wav")));
        // A row that failed in an earlier run waits for the user's Start:
        // the watched folder's run neither tries it again nor says it again.
        f.model.conversionList.append({"old.flv", f.media.path() + QStringLiteral("/old.flv"), "flv", "MP3 Sound (MP3)"}, RowMark::Failed);
        f.model.conversionList.setNote(0, QStringLiteral("an old reason"));
        WatchedFolders folders(f.model, f.queue);
        QVERIFY(folders.add({watched.path(), QStringLiteral("WAVE Sound (WAV)"), out.path(), true}));
        QVERIFY(folders.storedOk());
        QVERIFY(!folders.add({QStringLiteral("/nowhere/at/all"), QStringLiteral("WAVE Sound (WAV)"), out.path(), true}));
        folders.lookNow();
        QVERIFY(sine(watched.filePath("Album/new.wav")));
        for (int i = 0; i < 3; ++i)
            folders.lookNow();
        QCOMPARE(f.model.conversionList.rowCount(), 2);
        QCOMPARE(f.model.conversionList.cell(1, 3), QStringLiteral("WAVE Sound (WAV)"));
        QCOMPARE(f.model.chooserText(), QStringLiteral("MP3 Sound (MP3)"));
        QVERIFY(f.queue.isRunning()); // a run started for it
        for (int i = 0; i < 3000 && f.queue.isRunning(); ++i) {
            f.queue.tick();
            QTest::qWait(20);
        }
        const QString made = out.filePath("Album/new.wav");
        QVERIFY2(qAbs(mediaDuration(made) - 1.0) < 0.1, qPrintable(f.dialogs.messageTexts().join('|')));
        QVERIFY(!QFileInfo::exists(out.filePath("there.wav")));
        QVERIFY(!QFileInfo::exists(f.media.path() + QStringLiteral("/out/new.wav")));
        QCOMPARE(f.model.conversionList.rowCount(), 1);
        QCOMPARE(f.model.conversionList.mark(0), RowMark::Failed);
        QCOMPARE(f.model.conversionList.note(0), QStringLiteral("an old reason"));
        QVERIFY2(!f.dialogs.messageTexts().join('|').contains(QStringLiteral("old.flv")), qPrintable(f.dialogs.messageTexts().join('|')));
        // The status line names the folder the file went to, and no failure.
        QVERIFY2(f.model.runWord().contains(QStringLiteral(" converted to ") + QDir::toNativeSeparators(QDir::cleanPath(out.path()) + QLatin1Char('/')))
                     && !f.model.runWord().contains(QStringLiteral("failed")),
                 qPrintable(f.model.runWord()));
        f.model.conversionList.clear();
        // Off: a new file is left alone, also once it is on again.
        folders.setOn(0, false);
        QVERIFY(sine(watched.filePath("later.wav")));
        folders.lookNow();
        folders.setOn(0, true);
        for (int i = 0; i < 3; ++i)
            folders.lookNow();
        QCOMPARE(f.model.conversionList.rowCount(), 0);
        // Kept with its switch; the files already there wait for a new start.
        QCOMPARE(WatchedFolders::stored().size(), 1);
        QCOMPARE(WatchedFolders::stored().first().output, QDir::cleanPath(out.path()) + QLatin1Char('/'));
        // Added again asking for what is there: every media file is taken.
        QVERIFY(folders.add({watched.path(), QStringLiteral("WAVE Sound (WAV)"), out.path(), true}, true));
        QCOMPARE(folders.folders().size(), 1);
        folders.lookNow();
        QCOMPARE(f.model.conversionList.rowCount(), 3);
        folders.remove(0);
        QVERIFY(WatchedFolders::stored().isEmpty());
    }

    // A file that another program writes under the output's name while the
    // conversion runs keeps its name and its bytes: the output takes the
    // next free name, which the row, its note and its job name, one at a
    // time and several at once.
    void aFileThatAppearsMeanwhileIsNeverReplaced_data() { oneAndTwoAtOnce(); }
    void aFileThatAppearsMeanwhileIsNeverReplaced()
    {
        QFETCH(int, atOnce);
        Fixture f(false);
        f.job.setProgramFolder(binFolder());
        f.job.pollTimer().setInterval(50);
        f.queue.jobsAtOnce = [atOnce] { return atOnce; };
        const QString source = f.media.filePath("tune.wav");
        QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "sine=d=20", source}), 0);
        listops::AddFile(f.model, source);
        // What the row names once done (a done row leaves the list).
        QList<std::pair<QString, QString>> done;
        connect(&f.model.conversionList, &JobList::rowRewritten, this, [&f, &done](int row) {
            if (f.model.conversionList.mark(row) == RowMark::Done)
                done.append({f.model.conversionList.job(row).written, f.model.conversionList.note(row)});
        });
        const QString destination = f.media.filePath("out/tune.mp3");
        f.queue.pressStartStop();
        for (int i = 0; i < 500 && f.model.conversionList.job(0).written.isEmpty(); ++i) {
            f.queue.tick();
            QTest::qWait(20);
        }
        QCOMPARE(QDir::cleanPath(f.model.conversionList.job(0).written), QDir::cleanPath(destination));
        QFile theirs(destination);
        QVERIFY(theirs.open(QIODevice::WriteOnly) && theirs.write("theirs") == 6);
        theirs.close();
        for (int i = 0; i < 3000 && f.queue.isRunning(); ++i) {
            f.queue.tick();
            QTest::qWait(20);
        }
        QCOMPARE(fileContents(destination), QByteArray("theirs"));
        const QString placed = f.media.filePath("out/tune (2).mp3");
        QVERIFY2(qAbs(mediaDuration(placed) - 20.0) < 0.5, qPrintable(f.dialogs.messageTexts().join('|')));
        QCOMPARE(done.size(), 1);
        QCOMPARE(QDir::cleanPath(done[0].first), QDir::cleanPath(placed));
        QVERIFY2(done[0].second.contains(QStringLiteral("appeared meanwhile")), qPrintable(done[0].second));
    }

    // A watched folder never takes what it converted: an output folder that
    // is the watched folder, lies inside it or reaches it through a link
    // is refused with the reason (and never kept), and the question where
    // the files go never opens in the watched folder.
    void aWatchedFolderNeverConvertsIntoItself_data()
    {
        QTest::addColumn<QString>("output"); // beside "watched", in the same test folder
        QTest::addColumn<bool>("refused");
        QTest::newRow("the folder itself") << "watched" << true;
        QTest::newRow("a subfolder") << "watched/Converted" << true;
        QTest::newRow("a subfolder not made yet") << "watched/new/deeper" << true;
        QTest::newRow("a link to it") << "link" << true;
        QTest::newRow("beside it") << "out" << false;
        QTest::newRow("a name that starts alike") << "watched-out" << false;
    }
    void aWatchedFolderNeverConvertsIntoItself()
    {
        QFETCH(QString, output);
        QFETCH(bool, refused);
        PrivateSettings store;
        Fixture f(false);
        QTemporaryDir top;
        QVERIFY(QDir().mkpath(top.filePath("watched/Converted")) && QDir().mkpath(top.filePath("out"))
                && QDir().mkpath(top.filePath("watched-out")));
        QVERIFY(QFile::link(top.filePath("watched"), top.filePath("link")));
        // The conversion folder is the watched one now: the question opens beside it.
        f.model.setConvertOutputFolder(top.filePath("watched/"));
        WatchedFolders folders(f.model, f.queue);
        f.dialogs.folders = {top.filePath("watched"), top.filePath(output)};
        f.dialogs.prompts.push_back(QStringLiteral("WAVE Sound (WAV)"));
        f.dialogs.answers.push_back(DialogAnswer::No);
        const bool added = folders.askAndAdd(f.dialogs, {QStringLiteral("MP3 Sound (MP3)"), QStringLiteral("WAVE Sound (WAV)")});
        QCOMPARE(added, !refused);
        QCOMPARE(folders.folders().size(), refused ? 0 : 1);
        QCOMPARE(WatchedFolders::stored().size(), refused ? 0 : 1);
        const auto where = std::find_if(f.dialogs.shown.begin(), f.dialogs.shown.end(), [](const ScriptedDialogs::Shown &s) {
            return s.text.contains(QStringLiteral("converted files go to"));
        });
        QVERIFY(where != f.dialogs.shown.end());
        QCOMPARE(QDir::cleanPath(where->defaultText), QDir::cleanPath(top.path()));
        const QString said = f.dialogs.messageTexts().join('|');
        QCOMPARE(said.contains(QStringLiteral("would be converted again")), refused);
        // Nor can such a pair be added or come back from the settings.
        QVERIFY(!folders.add({top.filePath("watched"), QStringLiteral("WAVE Sound (WAV)"), top.filePath("watched/Converted"), true}));
        Settings().store(WatchedFolders::SettingKey,
                         QStringLiteral("[{\"folder\":\"%1\",\"format\":\"WAVE Sound (WAV)\",\"output\":\"%2\",\"on\":true}]")
                             .arg(top.filePath("watched"), top.filePath(output)));
        QCOMPARE(WatchedFolders::stored().size(), refused ? 0 : 1);
    }

    // Join: three clips of one kind become one file by copying their
    // streams, two of different kinds by encoding them; each lasts as long
    // as its parts together and has a chapter at each part; the joined row
    // takes the first one's place, says how it was made, and is converted
    // with its format (two at once, as users run it), its chapters kept.
    // What cannot be joined is said and changes nothing.
    void joinedRowsBecomeOneFileWithAChapterAtEachPart()
    {
        PrivateSettings store;
        Fixture f(false);
        f.job.setProgramFolder(binFolder());
        f.job.pollTimer().setInterval(50);
        f.queue.jobsAtOnce = [] { return 2; };
        const auto clip = [&f](const QString &name, const QStringList &options) {
            const QString path = f.media.path() + QLatin1Char('/') + name;
            QStringList args{"-v", "error", "-f", "lavfi", "-i", "testsrc=d=1:s=320x240:r=25", "-f", "lavfi", "-i", "sine=d=1:r=44100"};
            args << options << "-shortest" << path;
            return QProcess::execute(QStringLiteral("ffmpeg"), args) == 0 ? path : QString();
        };
        const QStringList mp4 = {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac", "2"};
        QStringList sources{clip("a.mp4", mp4), clip("b.mp4", mp4), clip("c.mp4", mp4),
                            clip("d.webm", {"-s", "160x120", "-c:v", "libvpx", "-c:a", "libopus", "-ar", "48000"})};
        QVERIFY(!sources.contains(QString()));
        QVERIFY(sine(f.media.path() + QStringLiteral("/tune.wav")));
        f.dialogs.fileLists.push_back(sources + QStringList{f.media.path() + QStringLiteral("/tune.wav")});
        listops::AddFiles(f.model, f.dialogs);
        JobList &rows = f.model.conversionList;
        QCOMPARE(rows.rowCount(), 5);
        const auto chaptersOf = [](const QString &file) {
            QProcess probe;
            probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_chapters", "-of", "csv=p=0", file});
            probe.waitForFinished(10000);
            return QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size();
        };
        JoinedRows joined(f.model);
        // A picture beside a sound alone: said, nothing changes.
        QVERIFY(!joined.join(f.dialogs, {3, 4}));
        QVERIFY2(f.dialogs.messageTexts().value(0).contains(QStringLiteral("has a picture and")), qPrintable(f.dialogs.messageTexts().join('|')));
        QCOMPARE(rows.rowCount(), 5);
        // The three of one kind, copied.
        QVERIFY(joined.join(f.dialogs, {0, 1, 2}));
        QCOMPARE(rows.rowCount(), 3);
        const QString copied = rows.cell(0, 1);
        QCOMPARE(rows.cell(0, 0), QStringLiteral("a (joined).mkv"));
        // The panel names the joined row, which is the one selected.
        QCOMPARE(f.model.text(PanelField::ConvertTitleText), QStringLiteral("a (joined).mkv"));
        QCOMPARE(f.model.text(PanelField::ConvertCountText), QStringLiteral("3"));
        QVERIFY2(rows.note(0).startsWith(QStringLiteral("Joined from 3 files by copying their streams")), qPrintable(rows.note(0)));
        QVERIFY(qAbs(mediaDuration(copied) - 3.0) < 0.2);
        QCOMPARE(chaptersOf(copied), 3);
        // The joined one and the webm: of different kinds, encoded.
        QVERIFY(joined.join(f.dialogs, {0, 1}));
        QCOMPARE(rows.rowCount(), 2);
        QVERIFY(!QFileInfo::exists(copied)); // its row left the list: the file went with it
        const QString encoded = rows.cell(0, 1);
        QVERIFY2(rows.note(0).startsWith(QStringLiteral("Joined from 2 files by encoding them (the parts differ: ")), qPrintable(rows.note(0)));
        QVERIFY(qAbs(mediaDuration(encoded) - 4.0) < 0.2);
        QCOMPARE(chaptersOf(encoded), 2);
        // Converted with its format, as any row.
        f.queue.pickOutputFormat(QStringLiteral("MP4 H.264 + AAC (every player)"));
        for (int i = 0; i < rows.rowCount(); ++i) // each row its own: the sound to MP3
            if (rows.cell(i, 0) == QLatin1String("tune.wav"))
                rows.setCell(i, 3, QStringLiteral("MP3 Sound (MP3)"));
        runToTheEnd(f);
        const QString made = f.media.path() + QStringLiteral("/out/a (joined) (joined).mp4");
        QVERIFY2(qAbs(mediaDuration(made) - 4.0) < 0.2, qPrintable(f.dialogs.messageTexts().join('|') + QDir(f.media.path() + "/out").entryList().join(',')));
        QCOMPARE(chaptersOf(made), 2);
        QVERIFY(QFileInfo::exists(f.media.path() + QStringLiteral("/out/tune.mp3")));
        QCOMPARE(rows.rowCount(), 0);
        QVERIFY(QDir(JoinedRows::folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // Twelve short parts, one with a line break in its name, join by
    // copying: the name cannot break the list, the length check allows for
    // each place where two parts meet, the window goes on while the parts
    // are read (ffprobe slowed down here), and every ffmpeg and ffprobe
    // reads only files; ffmpeg heads a process group of its own.
    void manyPartsWithOddNamesJoinWhileTheWindowGoesOn()
    {
        PrivateSettings store;
        Fixture f(false);
        QTemporaryDir tools;
        const QString log = tools.filePath("runs.log");
        QVERIFY(writeProgram(tools.filePath("ffprobe"), "#!/bin/sh\necho \"ffprobe $*\" >> '" + log.toUtf8()
                                                             + "'\nsleep 0.3\nexec ffprobe \"$@\"\n"));
        QVERIFY(writeProgram(tools.filePath("ffmpeg"), "#!/bin/sh\necho \"ffmpeg pid $$ group $(ps -o pgid= -p $$ | tr -d ' ') $*\" >> '"
                                                            + log.toUtf8() + "'\nexec ffmpeg \"$@\"\n"));
        const QByteArray before = qgetenv("VORNIK_FFMPEG");
        qputenv("VORNIK_FFMPEG", tools.filePath("ffmpeg").toLocal8Bit());
        const auto restore = qScopeGuard([&before] { qputenv("VORNIK_FFMPEG", before); });
        QStringList sources;
        for (int i = 0; i < 12; ++i) {
            const QString path = f.media.filePath(i == 5 ? QStringLiteral("odd\nname.mp4") : QStringLiteral("part%1.mp4").arg(i));
            QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "testsrc=d=0.3:s=160x120:r=25", "-f",
                                                                  "lavfi", "-i", "sine=d=0.3", "-c:v", "libx264", "-preset", "ultrafast",
                                                                  "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", path}),
                     0);
            sources << path;
        }
        f.dialogs.fileLists.push_back(sources);
        listops::AddFiles(f.model, f.dialogs);
        QCOMPARE(f.model.conversionList.rowCount(), 12);
        JoinedRows joined(f.model);
        int ticks = 0;
        QTimer tick;
        tick.setInterval(20);
        connect(&tick, &QTimer::timeout, this, [&ticks] { ++ticks; });
        tick.start();
        QList<int> all;
        for (int i = 0; i < 12; ++i)
            all << i;
        QVERIFY2(joined.join(f.dialogs, all), qPrintable(f.dialogs.messageTexts().join('|')));
        QVERIFY2(f.model.conversionList.note(0).startsWith(QStringLiteral("Joined from 12 files by copying")), qPrintable(f.model.conversionList.note(0)));
        QVERIFY(qAbs(mediaDuration(f.model.conversionList.cell(0, 1)) - 3.6) < join::lengthTolerance(12));
        // Twelve probes of 0.3 s at the least: the window turned meanwhile.
        QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks)));
        QFile runs(log);
        QVERIFY(runs.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(runs.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.filter(QStringLiteral("ffmpeg pid")).size(), 1);
        for (const QString &line : lines) {
            if (!line.startsWith(QLatin1String("ffmpeg pid")) && !line.startsWith(QLatin1String("ffprobe ")))
                continue; // the rest of a name with a line break
            QVERIFY2(line.contains(QStringLiteral("-protocol_whitelist file")), qPrintable(line));
            if (line.startsWith(QLatin1String("ffmpeg pid")))
                QCOMPARE(line.section(' ', 2, 2), line.section(' ', 4, 4));
        }
        QVERIFY(QDir(JoinedRows::folder()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".vornik-part")).isEmpty());
    }

    // The estimates of the rows, asked of the real estimator, follow each
    // row's own part: a row of half the file comes out at half the size.
    void estimatesFollowTheRowsOwnPart()
    {
        Fixture f(false);
        const QStringList sources = twoAtOnceOnSines(f, {{"whole.wav", 10}, {"half.wav", 10}});
        QCOMPARE(sources.size(), 2);
        conversionchoices::chooseForRow(f.model, sources[1], ConversionChoices{"2", "7", {}, 0, {}, {}});
        Estimator estimator(binFolder());
        for (int row = 0; row < 2; ++row)
            estimator.request(f.model.conversionList.cell(row, 1), f.queue.formatOfRow(row));
        QTRY_VERIFY_WITH_TIMEOUT(estimator.idle(), 30000);
        const auto whole = f.queue.estimateOfRow(estimator, 0);
        const auto half = f.queue.estimateOfRow(estimator, 1);
        QVERIFY(whole && whole->known() && half && half->known());
        QVERIFY2(qAbs(double(half->bytes) / double(whole->bytes) - 0.5) < 0.01,
                 qPrintable(QStringLiteral("%1 of %2").arg(half->bytes).arg(whole->bytes)));
        QVERIFY(half->seconds < whole->seconds);
    }

    // A part copied as it is starts at the keyframe before its start, and
    // the row and History say so; an encoded part does not.
    void aCopiedPartSaysItStartsAtAKeyframe_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("said");
        QTest::newRow("copy") << "MKV same streams (copy, no re-encoding)" << true;
        QTest::newRow("encoded") << "MP4 H.264 + AAC (every player)" << false;
    }
    void aCopiedPartSaysItStartsAtAKeyframe()
    {
        QFETCH(QString, format);
        QFETCH(bool, said);
        Fixture f;
        f.queue.pickOutputFormat(format);
        f.addFile(QStringLiteral("talk.mp4"));
        conversionchoices::chooseForRow(f.model, f.model.conversionList.cell(0, 1), ConversionChoices{QStringLiteral("5"), QStringLiteral("12"), {}, 0, {}, {}});
        f.queue.pressStartStop();
        f.queue.tick();
        QVERIFY(f.job.isRunning());
        QCOMPARE(f.model.conversionList.note(0).contains(QStringLiteral("keyframe")), said);
        const QString history = f.model.conversionList.job(0).convertedWith;
        QCOMPARE(history.contains(QStringLiteral("keyframe")), said);
        QVERIFY2(history.contains(QStringLiteral("0:05-0:12")), qPrintable(history));
        f.finishJob();
    }

    void rowsAddedDuringARunAreConvertedOnceEach()
    {
        Fixture f;
        QSignalSpy completes(&f.job, &AVC::Complete);
        f.addFile(QStringLiteral("a.flv"));
        f.queue.pressStartStop();
        f.queue.tick();
        f.addFile(QStringLiteral("b.flv")); // added while a.flv converts
        f.finishJob();
        QCOMPARE(f.model.conversionList.selected(), 1); // after a job the last row stays selected
        f.queue.tick();
        QCOMPARE(f.position(), QStringLiteral("2/2"));
        // A download run ends meanwhile and hands over its video; the
        // question that its Start raises is answered No.
        f.model.downloadList.append({"http://v/1", "c", f.media.path() + QStringLiteral("/c.flv")}, RowMark::Done);
        f.dialogs.answers.push_back(DialogAnswer::No);
        f.queue.AddToConvert();
        QCOMPARE(f.dialogs.shown.back().text, QStringLiteral("Do you want to stop the conversion?"));
        f.finishJob();
        for (int i = 0; i < 6 && f.queue.isRunning(); ++i) {
            f.queue.tick();
            if (f.job.isRunning())
                f.finishJob();
        }
        QVERIFY(!f.queue.isRunning());
        QCOMPARE(completes.count(), 3); // a, b and c, each once
        for (const char *name : {"a.mp3", "b.mp3", "c.mp3"})
            QVERIFY(QFile::exists(f.media.path() + QStringLiteral("/out/") + QString::fromLatin1(name)));
        QCOMPARE(f.model.conversionList.rowCount(), 0);
    }

    void theStopQuestionWritesBackOnlyWhatIsCurrent()
    {
        Fixture f;
        f.addFile(QStringLiteral("a.flv"));
        f.queue.pressStartStop();
        f.queue.tick();
        CommandStates busy = f.model.commands();
        busy.add = false;
        f.model.setCommands(busy);
        // While the question is open the job completes, the run ends and the
        // commands come back.
        f.dialogs.whileOpen = [&f] {
            f.finishJob();
            f.queue.tick();
            CommandStates idle = f.model.commands();
            idle.add = true;
            f.model.setCommands(idle);
        };
        f.dialogs.answers.push_back(DialogAnswer::Yes);
        f.queue.pressStartStop();
        QVERIFY(!f.queue.isRunning());
        QCOMPARE(f.caption(), QStringLiteral("Start"));
        QVERIFY(f.model.commands().add);
        QCOMPARE(f.model.conversionList.rowCount(), 0);
    }

    void anExitDuringTheWaitBeforeStartStartsNothing()
    {
        Fixture f;
        ConversionQueue queue(f.model, f.dialogs, f.job, f.launcher); // the real one-second wait
        f.model.downloadList.append({"http://v/1", "T", "/dl/T.flv"}, RowMark::Done);
        QTimer::singleShot(100, &queue, [&queue] { queue.abandon(); });
        QElapsedTimer clock;
        clock.start();
        queue.AddToConvert();
        QVERIFY2(clock.elapsed() < 900, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!queue.isRunning());
        QVERIFY(f.dialogs.shown.empty());
    }

    void addToConvertMovesTheCompletedDownloads()
    {
        Fixture f;
        f.model.switchMode(Mode::Download);
        f.model.downloadList.append({"http://v/1", "First", "/dl/First.flv"}, RowMark::Done);
        f.model.downloadList.append({"http://v/2", "", ""}, RowMark::Failed);
        f.model.downloadList.append({"http://v/3", "Third", "/dl/Third.flv"}, RowMark::Done);
        f.model.downloadList.append({"http://v/4", "", ""}, RowMark::Waiting);
        f.queue.AddToConvert();
        QCOMPARE(f.model.downloadList.rowCount(), 2);
        QCOMPARE(f.model.downloadList.cell(0, 0), QStringLiteral("http://v/2"));
        QCOMPARE(f.model.downloadList.cell(1, 0), QStringLiteral("http://v/4"));
        QCOMPARE(f.model.mode(), Mode::Conversion);
        QCOMPARE(f.model.conversionList.rowCount(), 2);
        QCOMPARE(f.model.conversionList.rowCells(0), QStringList({"First.flv", "/dl/First.flv", "flv", "MP3 Sound (MP3)"}));
        QCOMPARE(f.model.conversionList.rowCells(1), QStringList({"Third.flv", "/dl/Third.flv", "flv", "MP3 Sound (MP3)"}));
        QCOMPARE(f.waits, QList<int>({1}));
        QVERIFY(f.queue.isRunning()); // the automatic conversion pressed Start
        QVERIFY(f.dialogs.messageTexts().isEmpty());

        // Nothing completed: the rows that are not ready are named, and nothing moves.
        f.queue.AddToConvert();
        QCOMPARE(f.dialogs.messageTexts(),
                 QStringList({"These videos are not downloaded yet; press Download first:\nhttp://v/2\nhttp://v/4"}));
        QCOMPARE(f.model.downloadList.rowCount(), 2);

        // With the automatic conversion off, nothing starts.
        Fixture g;
        g.model.setOption(0, false, true);
        g.model.downloadList.append({"http://v/1", "T", "/dl/T.flv"}, RowMark::Done);
        g.queue.AddToConvert();
        QVERIFY(!g.queue.isRunning());
        QVERIFY(g.waits.isEmpty());
    }

private:
    // Several files at once: the fake encoder decides by the source's name
    // (fail-me fails, hang-me never ends, wait-me waits for its gate file)
    // and logs when each job starts and ends.
    struct Pool
    {
        Fixture f;
        QTemporaryDir gate;
        QString logFile;
        int atOnce = 2;
        Pool()
        {
            qputenv("VORNIK_FAKE_MODE", "names");
            qputenv("VORNIK_FAKE_GATE", gate.path().toUtf8());
            logFile = gate.filePath(QStringLiteral("log.txt"));
            qputenv("VORNIK_FAKE_LOG", logFile.toUtf8());
            f.job.pollTimer().setInterval(50);
            f.queue.jobsAtOnce = [this] { return atOnce; };
        }
        ~Pool()
        {
            qunsetenv("VORNIK_FAKE_GATE");
            qunsetenv("VORNIK_FAKE_LOG");
        }
        void open(const QString &name) { QFile(gate.filePath(name)).open(QIODevice::WriteOnly); }
        QStringList log() const
        {
            QFile file(logFile);
            file.open(QIODevice::ReadOnly);
            return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        QList<RowMark> marks() const
        {
            QList<RowMark> out;
            for (int i = 0; i < f.model.conversionList.rowCount(); ++i)
                out << f.model.conversionList.mark(i);
            return out;
        }
        // Ticks until the run has ended.
        bool runToEnd()
        {
            for (int i = 0; i < 400 && f.queue.isRunning(); ++i) {
                f.queue.tick();
                QTest::qWait(10);
            }
            return !f.queue.isRunning();
        }
    };

private Q_SLOTS:
    void poolKeepsNRunningInOrder()
    {
        Pool p;
        for (const char *name : {"a-wait-me.flv", "b-wait-me.flv", "c-wait-me.flv", "d-wait-me.flv"})
            p.f.addFile(QString::fromLatin1(name));
        p.f.queue.pressStartStop();
        p.f.queue.tick();
        QCOMPARE(p.f.queue.runningJobs(), 2);
        // Two children start side by side: their lines come in either order.
        QTRY_COMPARE(p.log().size(), 2);
        QStringList first = p.log();
        first.sort();
        QCOMPARE(first, QStringList({"start a-wait-me.flv", "start b-wait-me.flv"}));
        p.f.queue.tick(); // both slots busy: nothing more starts
        QCOMPARE(p.f.queue.runningJobs(), 2);
        QCOMPARE(p.f.model.conversionList.progress(0), QStringLiteral("0 %"));

        // The second ends first; its slot takes the next row.
        p.open(QStringLiteral("b-wait-me.flv"));
        QTRY_COMPARE(p.f.model.conversionList.mark(1), RowMark::Done);
        QCOMPARE(p.f.model.conversionList.progress(1), QString());
        p.f.queue.tick();
        QCOMPARE(p.f.queue.runningJobs(), 2);
        QCOMPARE(p.f.position(), QStringLiteral("1/4"));
        QTRY_COMPARE(p.log().value(3), QStringLiteral("start c-wait-me.flv"));
        QCOMPARE(p.marks(), QList<RowMark>({RowMark::Waiting, RowMark::Done, RowMark::Waiting, RowMark::Waiting}));

        for (const char *name : {"a-wait-me.flv", "c-wait-me.flv", "d-wait-me.flv"})
            p.open(QString::fromLatin1(name));
        QVERIFY(p.runToEnd());
        const QStringList log = p.log();
        QCOMPARE(log.filter(QStringLiteral("start")).mid(2),
                 QStringList({"start c-wait-me.flv", "start d-wait-me.flv"}));
        QCOMPARE(log.size(), 8);
        QCOMPARE(p.f.model.conversionList.rowCount(), 0);
        QCOMPARE(p.f.caption(), QStringLiteral("Start"));
        for (const char *name : {"a-wait-me.mp3", "b-wait-me.mp3", "c-wait-me.mp3", "d-wait-me.mp3"})
            QVERIFY(QFile::exists(p.f.media.path() + QStringLiteral("/out/") + QString::fromLatin1(name)));
    }

    // One at a time through a slot (the terminal's --jobs 1): the first
    // tick starts the first row, and each row then starts as the one before
    // ends, one at a time, with no tick between them (none comes here
    // after the first), to the run's end.
    void oneAtATimeThroughASlotNeedsNoTick()
    {
        Pool p;
        p.atOnce = 1;
        p.f.queue.slotEvenForOne = true;
        for (const char *name : {"a-wait-me.flv", "b-wait-me.flv", "c-wait-me.flv"})
            p.f.addFile(QString::fromLatin1(name));
        p.f.queue.pressStartStop();
        p.f.queue.tick();
        QCOMPARE(p.f.queue.runningJobs(), 1);
        QTRY_COMPARE(p.log(), QStringList({"start a-wait-me.flv"}));
        for (const char *name : {"a-wait-me.flv", "b-wait-me.flv", "c-wait-me.flv"})
            p.open(QString::fromLatin1(name));
        QTRY_VERIFY_WITH_TIMEOUT(!p.f.queue.isRunning(), 20000);
        QCOMPARE(p.log(), QStringList({"start a-wait-me.flv", "end a-wait-me.flv", "start b-wait-me.flv", "end b-wait-me.flv",
                                       "start c-wait-me.flv", "end c-wait-me.flv"}));
        for (const char *name : {"a-wait-me.mp3", "b-wait-me.mp3", "c-wait-me.mp3"})
            QVERIFY(QFile::exists(p.f.media.path() + QStringLiteral("/out/") + QString::fromLatin1(name)));
    }

    void poolFailureStopsNothingAndEndsWithOneMessage()
    {
        Pool p;
        p.atOnce = 3;
        p.f.model.setOption(1, true, false); // the success message would come too
        for (const char *name : {"a.flv", "b-fail-me.flv", "c.flv", "d.flv", "e.flv"})
            p.f.addFile(QString::fromLatin1(name));
        p.f.queue.pressStartStop();
        QVERIFY(p.runToEnd());
        QCOMPARE(p.f.model.conversionList.rowCount(), 1); // the failed row stays
        QCOMPARE(p.f.model.conversionList.cell(0, 0), QStringLiteral("b-fail-me.flv"));
        QCOMPARE(p.f.model.conversionList.mark(0), RowMark::Failed);
        QVERIFY(p.f.model.conversionList.note(0).contains(QStringLiteral("failed on purpose")));
        const QStringList messages = p.f.dialogs.messageTexts();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].contains(QStringLiteral("b-fail-me.flv")));
        QCOMPARE(p.log().filter(QStringLiteral("start")).size(), 5);
        for (const char *name : {"a.mp3", "c.mp3", "d.mp3", "e.mp3"})
            QVERIFY(QFile::exists(p.f.media.path() + QStringLiteral("/out/") + QString::fromLatin1(name)));
    }

    void thePanelFollowsARunningRowNeverAFailedOne()
    {
        // Two at once: the row started last fails at once; the panel goes
        // on with the one that still runs, and its "Failed:" line goes
        // with the run.
        Pool p;
        p.atOnce = 2;
        for (const char *name : {"a-hang-me.flv", "b-fail-me.flv"})
            p.f.addFile(QString::fromLatin1(name));
        p.f.model.conversionList.setSelected(-1);
        p.f.queue.pressStartStop();
        p.f.queue.tick();
        QTRY_COMPARE_WITH_TIMEOUT(p.f.model.conversionList.mark(1), RowMark::Failed, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(p.f.model.text(PanelField::ConvertTitleText), QStringLiteral("a-hang-me.flv"), 10000);
        QVERIFY(p.f.model.text(PanelField::StatusText) != QStringLiteral("Done converting"));
        p.f.dialogs.answers.push_back(DialogAnswer::Yes);
        p.f.queue.pressStartStop();
        QTRY_COMPARE(p.f.queue.runningJobs(), 0);
        QTRY_VERIFY(!p.f.queue.isRunning());
    }

    void poolStopEndsEveryJob()
    {
        Pool p;
        p.atOnce = 3;
        for (const char *name : {"a-hang-me.flv", "b-hang-me.flv", "c-hang-me.flv", "d-hang-me.flv"})
            p.f.addFile(QString::fromLatin1(name));
        p.f.queue.pressStartStop();
        p.f.queue.tick();
        QCOMPARE(p.f.queue.runningJobs(), 3);
        QTRY_COMPARE(p.log().size(), 3);
        p.f.dialogs.answers.push_back(DialogAnswer::Yes);
        const int asked = p.f.dialogs.shown.size();
        p.f.queue.pressStartStop();
        QCOMPARE(p.f.dialogs.shown.size(), asked + 1); // asked once
        QVERIFY(!p.f.queue.isRunning());
        QTRY_COMPARE(p.f.queue.runningJobs(), 0);
        QCOMPARE(p.marks(), QList<RowMark>(4, RowMark::Waiting));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(p.f.model.conversionList.progress(i), QString());
        QCOMPARE(QDir(p.f.media.path() + QStringLiteral("/out")).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void poolTakesRowsAddedMidRun()
    {
        Pool p;
        p.f.addFile(QStringLiteral("a-wait-me.flv"));
        p.f.queue.pressStartStop();
        p.f.queue.tick();
        QCOMPARE(p.f.queue.runningJobs(), 1);
        p.f.addFile(QStringLiteral("b-wait-me.flv"));
        p.f.addFile(QStringLiteral("c.flv"));
        p.f.queue.tick();
        QCOMPARE(p.f.queue.runningJobs(), 2);
        QTRY_COMPARE(p.log().filter(QStringLiteral("start")).size(), 2);
        p.open(QStringLiteral("a-wait-me.flv"));
        p.open(QStringLiteral("b-wait-me.flv"));
        QVERIFY(p.runToEnd());
        QCOMPARE(p.log().filter(QStringLiteral("start")).size(), 3);
        QCOMPARE(p.f.model.conversionList.rowCount(), 0);
        QVERIFY(p.f.dialogs.messageTexts().isEmpty()); // no failure, message option off
    }

    void poolSizeChangesBetweenRuns()
    {
        Pool p;
        p.atOnce = 3;
        for (const char *name : {"a-hang-me.flv", "b-hang-me.flv", "c-hang-me.flv"})
            p.f.addFile(QString::fromLatin1(name));
        p.f.queue.pressStartStop();
        p.f.queue.tick();
        QCOMPARE(p.f.queue.runningJobs(), 3);
        p.f.dialogs.answers.push_back(DialogAnswer::Yes);
        p.f.queue.pressStartStop();
        QTRY_COMPARE(p.f.queue.runningJobs(), 0);

        // One at a time now: a single job, row after row.
        p.atOnce = 1;
        p.f.model.conversionList.clear();
        for (const char *name : {"d.flv", "e.flv"})
            p.f.addFile(QString::fromLatin1(name));
        p.f.queue.pressStartStop();
        p.f.queue.tick();
        QCOMPARE(p.f.queue.runningJobs(), 1);
        QVERIFY(p.runToEnd());
        // (A child ended by Stop may not have got to its first line.)
        const QStringList log = p.log().filter(QRegularExpression(QStringLiteral("^(?!.*hang-me)")));
        QCOMPARE(log, QStringList({"start d.flv", "end d.flv", "start e.flv", "end e.flv"}));

        // And two again.
        p.atOnce = 2;
        for (const char *name : {"f-wait-me.flv", "g-wait-me.flv", "h.flv"})
            p.f.addFile(QString::fromLatin1(name));
        p.f.queue.pressStartStop();
        p.f.queue.tick();
        QCOMPARE(p.f.queue.runningJobs(), 2);
        p.open(QStringLiteral("f-wait-me.flv"));
        p.open(QStringLiteral("g-wait-me.flv"));
        QVERIFY(p.runToEnd());
        QCOMPARE(p.f.model.conversionList.rowCount(), 0);
    }

    void poolNamesCollidingOutputsApart()
    {
        // Two sources of one title in different folders, converted at once.
        Pool p;
        QDir(p.f.media.path()).mkpath(QStringLiteral("other"));
        p.f.addFile(QStringLiteral("song.flv"));
        p.f.addFile(QStringLiteral("other/song.flv"));
        p.f.queue.pressStartStop();
        p.f.queue.tick();
        QCOMPARE(p.f.queue.runningJobs(), 2);
        QVERIFY(p.runToEnd());
        QCOMPARE(QDir(p.f.media.path() + QStringLiteral("/out")).entryList(QDir::Files),
                 QStringList({"song (2).mp3", "song.mp3"}));
    }
};

QTEST_GUILESS_MAIN(TestConversionQueue)
#include "tst_conversionqueue.moc"
