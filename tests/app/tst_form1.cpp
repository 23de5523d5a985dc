/*
 * Exercises Form1 without a window, through its model, its queues and its hooks. Each test builds
 * a Fixture with settings of its own, scripted dialog answers and a launcher that records what
 * would be opened, then calls startUp() and drives the form by direct calls. Several tests fake a
 * download run by starting the queue's timer with an interval of an hour: the form then counts as
 * busy though no tick comes. They call refresherTick() by hand to let the form notice the change.
 */
#include "app/form1.h"
#include "convert/conversionqueue.h"
#include "download/downloadqueue.h"
#include "shell/dialogs.h"
#include "shell/listops.h"
#include "support/servers.h"
#include "support/testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QSettings>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>

class TestForm1 : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // The order of these members matters: the private settings are in place before the form is
        // built, and the form, declared last, is destroyed before the dialogs and the launcher it
        // was given.
        PrivateSettings store;
        ScriptedDialogs dialogs;
        RecordingLauncher launcher;
        std::unique_ptr<Form1> form;
        Fixture(const QString &stored = {})
        {
            // With no text the settings file is not created at all, which is what a first start
            // finds.
            if (!stored.isEmpty())
                store.write(stored);
            // Built only after the stored text is written, so the form cannot meet the settings
            // half prepared.
            form = std::make_unique<Form1>(dialogs, launcher);
        }
    };

    // Shows the three Yes/No pairs as six characters, two a pair, with a dash for an option that
    // is off. "Y--N-N" means Yes in the first pair and No in the other two; "---N-N" means that
    // the first pair has neither.
    static QString checks(const MainModel &m)
    {
        QString s;
        for (int pair = 0; pair < 3; ++pair)
            s += QString::fromLatin1(m.optionYes(pair) ? "Y" : "-") + QString::fromLatin1(m.optionNo(pair) ? "N" : "-");
        return s;
    }

private Q_SLOTS:
    void firstStartWithAnEmptyStore()
    {
        Fixture f;
        QVERIFY(f.form->startUp());
        const MainModel &m = f.form->model;
        // The private settings folder also stands in for the home folder here, so the desktop
        // folder is made inside it and not on the real desktop.
        const QString desktop = f.store.path() + QStringLiteral("/Desktop/");
        QCOMPARE(m.convertOutputFolder(), desktop);
        QCOMPARE(m.downloadOutputFolder(), desktop);
        QVERIFY(QDir(desktop).exists()); // made when the machine had none
        // These are the defaults that the other tests build on: Yes, No, No.
        QCOMPARE(checks(m), QStringLiteral("Y--N-N"));
        QCOMPARE(m.mode(), Mode::Conversion);
        QCOMPARE(m.text(PanelField::StatusText), QStringLiteral("Ready"));
        QCOMPARE(m.chooserText(), QStringLiteral("MP3 Sound (MP3)"));
        QCOMPARE(m.pendingOutputFormat, QStringLiteral("MP3 Sound (MP3)"));
        QCOMPARE(m.convertProgressMax(), 40);
        QVERIFY(f.form->refresher().isActive());
        QCOMPARE(f.form->refresher().interval(), 100);
        QVERIFY(f.form->job() != nullptr);
        // A first start asks nothing and reports nothing.
        QVERIFY(f.dialogs.shown.empty());
        QVERIFY(!QFile::exists(f.store.file())); // nothing written before exit
    }

    void storedSettingsAreReadEntryByEntry_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        // Covers the accepted spellings: True and False in different letter cases, and 1 and 0.
        // The three pairs come out as "-N", "Y-" and "Y-".
        QTest::newRow("all stored") << "UserYes=False\nUserNo=True\nUserYes2=true\nUserNo2=FALSE\nUserYes3=1\nUserNo3=0\n"
                                    << "-NY-Y-";
        // The two options of a pair are read separately. Yes is stored as off and the missing No
        // keeps its default of off, so the first pair ends with neither set.
        QTest::newRow("yes false, no missing") << "UserYes=False\n" << "---N-N";
        // Only "maybe" falls back to its default, Yes. The 2 turns the third Yes on, and as its No
        // is missing and stays on by default, that pair shows "YN". The second pair shows No,
        // which is also its default.
        QTest::newRow("unreadable keeps default") << "UserYes=maybe\nUserNo2=yes\nUserYes3=2\n" << "Y--NYN";
    }
    void storedSettingsAreReadEntryByEntry()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        // The section header comes first, so that the keys of each row fall into the same group as
        // the folder.
        Fixture f(QStringLiteral("[Datainfo]\nUserBrowse2=/conv/\n") + stored);
        QVERIFY(f.form->startUp());
        QCOMPARE(checks(f.form->model), expected);
        QCOMPARE(f.form->model.convertOutputFolder(), QStringLiteral("/conv/"));
        // No download folder is stored, so this one keeps its default although the other folder
        // was read.
        QCOMPARE(f.form->model.downloadOutputFolder(), f.store.path() + QStringLiteral("/Desktop/"));
    }

    void exitAnsweredNoWritesNothing()
    {
        Fixture f;
        f.form->startUp();
        // Makes the options differ from the defaults, so there is a change that an exit could have
        // stored.
        f.form->chooseOption(1, true);
        QSignalSpy quit(f.form.get(), &Form1::quitRequested);
        // The answer has to be queued before requestExit(), which asks its question during the
        // call.
        f.dialogs.answers.push_back(DialogAnswer::No);
        QVERIFY(!f.form->requestExit());
        QCOMPARE(f.dialogs.shown.back().text, QStringLiteral("Are you sure you want to exit the program?"));
        QCOMPARE(f.dialogs.shown.back().caption, QStringLiteral("Exit?"));
        QCOMPARE(f.dialogs.shown.back().buttons, DialogButtons::YesNo);
        QVERIFY(!QFile::exists(f.store.file()));
        QCOMPARE(quit.count(), 0);
    }

    void exitAnsweredYesWritesAllEight()
    {
        Fixture f;
        f.form->startUp();
        // Pair 0 goes to No and pair 2 to Yes, while pair 1 is left at its default No. The file
        // must hold all three, not just the changed ones.
        f.form->chooseOption(0, false);
        f.form->chooseOption(2, true);
        f.form->model.setConvertOutputFolder(QStringLiteral("/c/"));
        f.form->model.setDownloadOutputFolder(QStringLiteral("/d/"));
        QSignalSpy quit(f.form.get(), &Form1::quitRequested);
        f.dialogs.answers.push_back(DialogAnswer::Yes);
        QVERIFY(f.form->requestExit());
        QCOMPARE(quit.count(), 1);
        // A QSettings of its own, opened under the program's names, reads back what the exit
        // stored.
        QSettings stored(QStringLiteral("Vornik"), QStringLiteral("Vornik"));
        stored.beginGroup(QStringLiteral("Datainfo"));
        // Two folders and three pairs of two options make the eight.
        QCOMPARE(stored.childKeys().size(), 8);
        // The numbers run against the order one may expect: UserBrowse2 is the conversion folder
        // and UserBrowse1 the download folder.
        QCOMPARE(stored.value("UserBrowse2").toString(), QStringLiteral("/c/"));
        QCOMPARE(stored.value("UserBrowse1").toString(), QStringLiteral("/d/"));
        QCOMPARE(stored.value("UserYes").toString(), QStringLiteral("False"));
        QCOMPARE(stored.value("UserNo").toString(), QStringLiteral("True"));
        QCOMPARE(stored.value("UserYes2").toString(), QStringLiteral("False"));
        QCOMPARE(stored.value("UserNo2").toString(), QStringLiteral("True"));
        QCOMPARE(stored.value("UserYes3").toString(), QStringLiteral("True"));
        QCOMPARE(stored.value("UserNo3").toString(), QStringLiteral("False"));
    }

    void restoreOptions()
    {
        // The stored value differs from the default on purpose. After restoreOptions() the first
        // pair shows Yes, so the defaults come back and not the stored settings.
        Fixture f(QStringLiteral("[Datainfo]\nUserYes=False\n"));
        f.form->startUp();
        QCOMPARE(checks(f.form->model), QStringLiteral("---N-N"));
        f.form->chooseOption(1, true);
        f.form->restoreOptions();
        QCOMPARE(checks(f.form->model), QStringLiteral("Y--N-N"));
        QCOMPARE(f.dialogs.messageTexts(), QStringList({"Options have been is restored"}));
    }

    void anExitDuringATransfersWaitEndsItAtOnce()
    {
        // The watch page comes at once; the video's server never answers.
        QTemporaryDir root;
        QFile page(root.filePath(QStringLiteral("watch.html")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        // Carries the title and the two values that stand in for a real watch page, so the
        // transfer gets past the page and on to the video's server.
        page.write("<title>YouTube - Waiting Clip</title><script>var a = {\"video_id\": \"w1\", \"t\": \"tk\"};</script>");
        page.close();
        ServerProcess server;
        QVERIFY(startFaultyServer(server, root.path()));
        qputenv("VORNIK_VIDEO_SITE", (server.root() + QStringLiteral("silent/")).toUtf8());

        Fixture f;
        // A result of false lets startUp() go on; true would end it, as
        // seamsRunInOrderAndHandOverEndsStartUp() shows.
        f.form->hooks.silentUpdateCheck = [] { return false; };
        QVERIFY(f.form->startUp());
        f.form->downloadQueue()->atOnce = {}; // one at a time: the transfer holds the thread
        f.form->model.setDownloadOutputFolder(root.filePath(QStringLiteral("dl")) + QLatin1Char('/'));
        QDir().mkpath(root.filePath(QStringLiteral("dl")));
        listops::AppendDownloadRow(f.form->model, server.root() + QStringLiteral("file/watch.html"));
        QSignalSpy quit(f.form.get(), &Form1::quitRequested);
        f.dialogs.answers.push_back(DialogAnswer::Yes);
        bool confirmed = false;
        // Fires inside tick() below, since the waiting transfer lets events run. If it did not,
        // confirmed would stay false and the check after it would fail.
        QTimer::singleShot(500, f.form.get(), [&] { confirmed = f.form->requestExit(); });
        f.form->pressDownloadStop();
        QElapsedTimer clock;
        clock.start();
        // Called directly and not by the timer, so the call returns only when the transfer has
        // ended and the clock measures just that.
        f.form->downloadQueue()->tick(); // the transfer waits for its answer; the exit comes meanwhile
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed()))); // not the 60 s time-out
        QVERIFY(confirmed);
        QCOMPARE(quit.count(), 1);
        QVERIFY(!f.form->busy());
        // No message after the exit question, and no file, whole or partial.
        QCOMPARE(f.dialogs.messageTexts(), QStringList({QStringLiteral("Are you sure you want to exit the program?")}));
        QVERIFY(QDir(root.filePath(QStringLiteral("dl"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
        // The variable belongs to the whole process, so the tests that follow would otherwise
        // still be sent to this test's server.
        qputenv("VORNIK_VIDEO_SITE", "http://127.0.0.1:9/");
    }

    // Follows the commands through idle and busy states in both modes. Each change takes effect
    // only at the next refresherTick(), which is why one stands before each group of checks.
    void refresherFollowsModeAndBusyState()
    {
        Fixture f;
        f.form->startUp();
        MainModel &m = f.form->model;
        QTimer &downloading = f.form->downloadQueue()->timer();
        downloading.setInterval(3600 * 1000); // running, but never ticking here

        f.form->selectMode(Mode::Download);
        f.form->refresherTick();
        QVERIFY(m.commands().add && m.commands().remove && m.commands().removeAll && m.commands().menuStart);
        QVERIFY(m.commands().addToConvert && m.commands().download);

        // The running timer alone makes the form busy; no transfer is needed.
        downloading.start();
        f.form->refresherTick();
        QVERIFY(!m.commands().add && !m.commands().remove && !m.commands().removeAll && !m.commands().menuStart);
        QVERIFY(!m.commands().addToConvert);
        QVERIFY(m.commands().download); // never touched by the refresher

        f.form->selectMode(Mode::Conversion);
        downloading.stop();
        f.form->refresherTick();
        QVERIFY(m.commands().add && m.commands().menuStart);
        QVERIFY(!m.commands().addToConvert); // left as the mode switch set it
        QVERIFY(!m.commands().download);

        // A conversion run makes the program busy too.
        m.conversionList.append({"a", "", "", ""});
        // The single row is enough for the press to start a run.
        f.form->pressStartStop();
        f.form->refresherTick();
        QVERIFY(!m.commands().add);
        QVERIFY(!f.form->isIdle());
        QCOMPARE(m.commands().startCaption, QStringLiteral("Stop"));
        // Stopping the timer ends the busy state without a conversion having to finish.
        f.form->conversionQueue()->timer().stop();
        f.form->refresherTick();
        QVERIFY(f.form->isIdle());
    }

    void handedOverFilesAreCheckedAndWaitForTheRunsEnd()
    {
        Fixture f;
        f.form->startUp();
        MainModel &m = f.form->model;
        QTemporaryDir media;
        QFile clip(media.filePath("clip.flv"));
        QVERIFY(clip.open(QIODevice::WriteOnly));
        // The file stays empty: being a regular file at a whole path is enough to be accepted.
        clip.close();
        // A folder with a media file's ending, so a check of the name alone would let it through.
        QVERIFY(QDir().mkpath(media.filePath("folder.flv")));
        // Only an existing regular file, named by its whole path, joins.
        const QStringList given = {media.filePath("missing.flv"), media.filePath("folder.flv"), QStringLiteral("clip.flv"),
                                   QStringLiteral("/dev/null"), clip.fileName()};
        // During a run it waits.
        QTimer &downloading = f.form->downloadQueue()->timer();
        downloading.setInterval(3600 * 1000);
        downloading.start();
        f.form->refresherTick();
        f.form->receiveFiles(given);
        QCOMPARE(m.conversionList.rowCount(), 0);
        // The four unsuitable entries are dropped on arrival. Only the clip waits, so nothing is
        // left to sort out at the run's end.
        QCOMPARE(f.form->waitingFiles(), QStringList({clip.fileName()}));
        // A tick during the run must not move the waiting file into the list.
        f.form->refresherTick();
        QCOMPARE(m.conversionList.rowCount(), 0);
        // The run ends: the file joins as Add Files adds it.
        downloading.stop();
        f.form->refresherTick();
        QCOMPARE(m.conversionList.rowCount(), 1);
        // The first three cells are name, whole path and ending; the cells after them are not
        // compared.
        QCOMPARE(m.conversionList.rowCells(0).mid(0, 3), QStringList({"clip.flv", clip.fileName(), "flv"}));
        QVERIFY(f.form->waitingFiles().isEmpty());
        QCOMPARE(m.mode(), Mode::Conversion);
    }

    // An address copied during a run waits for its end, then joins.
    void aCopiedAddressWaitsForTheRunsEnd()
    {
        Fixture f;
        f.form->startUp();
        MainModel &m = f.form->model;
        QVERIFY(f.form->setWatchClipboard(true));
        QTimer &downloading = f.form->downloadQueue()->timer();
        downloading.setInterval(3600 * 1000);
        downloading.start();
        f.form->refresherTick();
        // Called directly, so the test needs no clipboard.
        f.form->clipboardChanged(QStringLiteral("http://127.0.0.1:9/copied.mp4"));
        QCOMPARE(m.downloadList.rowCount(), 0);
        downloading.stop();
        f.form->refresherTick();
        QCOMPARE(m.downloadList.rowCount(), 1);
        QCOMPARE(m.downloadList.cell(0, 0), QStringLiteral("http://127.0.0.1:9/copied.mp4"));
        // The form started in conversion mode, so the joining address itself switched it to
        // downloads.
        QCOMPARE(m.mode(), Mode::Download);
    }

    void downloadTrigger()
    {
        Fixture f;
        f.form->startUp();
        // A press with an empty download list answers with its message,
        // which counts the presses; a second with a row starts a run.
        for (const char *text : {"0", "11", " 1", "yes", ""})
            f.form->model.setDownloadTrigger(QString::fromLatin1(text));
        // Only the exact text "1" is a press. Values that merely contain it, such as "11" or " 1",
        // do nothing.
        QVERIFY(f.dialogs.shown.empty());
        f.form->model.setDownloadTrigger(QStringLiteral("1"));
        QCOMPARE(f.dialogs.messageTexts(), QStringList({"No source file is ready! Please add a source file."}));
        // Emptied so that the next "1" is a change again and can count as a new press.
        QCOMPARE(f.form->model.downloadTrigger(), QString()); // emptied again
        f.form->model.downloadList.append({"http://127.0.0.1:9/watch?v=x", "", ""});
        f.form->model.setDownloadTrigger(QStringLiteral("1"));
        QVERIFY(f.form->downloadQueue()->isRunning()); // also in conversion mode
        QCOMPARE(f.form->model.commands().downloadCaption, QStringLiteral("Stop"));
        // Stopped before a tick can begin the transfer.
        f.form->downloadQueue()->timer().stop();
    }

    void browseSetsTheFolderOfTheMode()
    {
        Fixture f;
        f.form->startUp();
        const QString before = f.form->model.convertOutputFolder();
        // No folder is queued in the dialogs, which counts as cancelling.
        f.form->browse(); // cancelled
        QCOMPARE(f.form->model.convertOutputFolder(), before);
        QCOMPARE(f.dialogs.shown.back().text, QStringLiteral("Select the folder you want to save output files to:"));
        f.dialogs.folders.push_back(QStringLiteral("/srv/music"));
        f.form->browse();
        // The separator is added where the chosen folder lacks one. The later "/srv/video/"
        // already ends in one and is not given a second.
        QCOMPARE(f.form->model.convertOutputFolder(), QStringLiteral("/srv/music/"));
        f.form->selectMode(Mode::Download);
        f.dialogs.folders.push_back(QStringLiteral("/srv/video/"));
        f.form->browse();
        QCOMPARE(f.form->model.downloadOutputFolder(), QStringLiteral("/srv/video/"));
        // Browsing in download mode leaves the conversion folder as it was.
        QCOMPARE(f.form->model.convertOutputFolder(), QStringLiteral("/srv/music/"));
    }

    void playClipAndSitePages()
    {
        // Set before the form is built, so that the product pages point to this machine from the
        // start.
        qputenv("VORNIK_PRODUCT_SITE", "http://127.0.0.1:9/site");
        Fixture f;
        f.form->startUp();
        MainModel &m = f.form->model;
        f.form->playClip(); // nothing selected: nothing happens
        QVERIFY(f.launcher.opened.isEmpty());
        // Only a media file that is there is opened; otherwise it says why.
        QTemporaryDir media;
        const QString clip = media.filePath("a.mp3");
        m.conversionList.append({"a.mp3", clip, "mp3", "x"});
        m.conversionList.setSelected(0);
        f.form->playClip();
        // The row names a media file that has not been created yet.
        QVERIFY(f.launcher.opened.isEmpty());
        QCOMPARE(f.dialogs.shown.back().text, QStringLiteral("%1 is not there any more.").arg(clip));
        QFile launcherFile(media.filePath("player.desktop"));
        QVERIFY(launcherFile.open(QIODevice::WriteOnly));
        launcherFile.close();
        // Only the path cell changes and the name cell still says a.mp3, so the check goes by the
        // path. This file exists, which leaves its kind as the reason for refusal.
        m.conversionList.setCell(0, 1, launcherFile.fileName());
        f.form->playClip();
        QCOMPARE(f.dialogs.shown.back().text,
                 QStringLiteral("%1 is not a media file, so Vornik does not open it.").arg(launcherFile.fileName()));
        QVERIFY(f.launcher.opened.isEmpty());
        // Clears the two refusals, so the last check of the test speaks only for the steps that
        // must succeed.
        f.dialogs.shown.clear();
        QFile clipFile(clip);
        QVERIFY(clipFile.open(QIODevice::WriteOnly));
        clipFile.close();
        m.conversionList.setCell(0, 1, clip);
        f.form->playClip();
        f.form->selectMode(Mode::Download);
        m.downloadList.append({"http://127.0.0.1:9/watch?v=1", "", ""});
        m.downloadList.setSelected(0);
        f.form->playClip();
        f.form->howToUse();
        f.form->feedback();
        // The clip, the selected address and the two site pages; the refused attempts added
        // nothing.
        QCOMPARE(f.launcher.opened.size(), 4);
        QCOMPARE(f.launcher.opened[0], QUrl::fromLocalFile(clip));
        QCOMPARE(f.launcher.opened[1].toString(), QStringLiteral("http://127.0.0.1:9/watch?v=1"));
        QCOMPARE(f.launcher.opened[2].toString(), QStringLiteral("http://127.0.0.1:9/site/Tutorials.htm"));
        QCOMPARE(f.launcher.opened[3].toString(), QStringLiteral("http://127.0.0.1:9/site/Feedback.htm"));
        QVERIFY(f.dialogs.shown.empty());
        qunsetenv("VORNIK_PRODUCT_SITE");
    }

    void seamsRunInOrderAndHandOverEndsStartUp()
    {
        // Stored as off where the default is on: if the settings were read after all, optionYes(0)
        // would be false.
        Fixture f(QStringLiteral("[Datainfo]\nUserYes=False\n"));
        QStringList steps;
        f.form->hooks.applySkin = [&] {
            steps << QStringLiteral("skin");
            return true;
        };
        f.form->hooks.silentUpdateCheck = [&] {
            steps << QStringLiteral("update");
            // A result of true stands for a hand-over to the updater and must make startUp()
            // return false after asking to quit.
            return true;
        };
        QSignalSpy quit(f.form.get(), &Form1::quitRequested);
        QVERIFY(!f.form->startUp());
        QCOMPARE(steps, QStringList({"skin", "update"}));
        QCOMPARE(quit.count(), 1);
        QVERIFY(f.form->model.optionYes(0)); // step 13 did not run
        QCOMPARE(f.store.contents(), QStringLiteral("[Datainfo]\nUserYes=False\n")); // nothing stored
    }
};

// Runs with a core application only, so the tests need no display.
QTEST_GUILESS_MAIN(TestForm1)
#include "tst_form1.moc"
