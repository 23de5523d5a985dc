// The updater's download component and window, against a faulty server
// that serves the test's files with and without signatures.

#include "shell/dialogs.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "signing/signing.h"
#include "support/signedfiles.h"
#include "support/servers.h"
#include "support/testsupport.h"
#include "updater/bajaarchivos.h"
#include "updater/updaterwindow.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

// Drives BajaArchivos and UpdaterWindow against a local server process whose files come from
// m_dir. Qt Test runs initTestCase first to make the key pair and start the server; the tests then
// write files into the shared folder, download them and judge the outcome by the Completed signal,
// the failure text and what lies in the destination folder. As m_dir outlives the single tests, a
// later test may write a name again, and writeFile then also settles whether a signature lies
// beside it. runUpdater wraps the whole window run, with a temporary program folder and recorded
// start and end calls, and hands its findings back as a Run.
class TestUpdater : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    ServerProcess m_server;
    // One pair serves the whole test run: writeFile signs with m_secret, and the tests hand
    // m_public to the component, so a signature by a different key has to be refused.
    QByteArray m_secret;
    QByteArray m_public;

    // The old signature is removed before the optional signing, so a name signed by an earlier
    // test becomes truly unsigned when sign is false. Rewriting a file through here therefore
    // cannot leave a stale signature beside it; the tampered case below has to swap the file in
    // another way.
    void writeFile(const QString &name, const QByteArray &data, bool sign)
    {
        QFile f(m_dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
        f.close();
        QFile::remove(m_dir.filePath(signing::signatureName(name)));
        if (sign)
            QVERIFY(writeSignature(m_dir.filePath(name), m_secret));
    }
    QString url(const QString &name) const { return m_server.root() + QStringLiteral("file/") + name; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(signing::makeKeyPair(m_secret, m_public));
        // The server is given the folder, not a list of files, so what the tests write later can
        // be requested as well.
        QVERIFY(startFaultyServer(m_server, m_dir.path()));
    }

    void aSignedFileArrivesAtItsDestination()
    {
        writeFile(QStringLiteral("good.bin"), QByteArray(300000, 'g'), true);
        QTemporaryDir out;
        BajaArchivos j;
        j.setPublicKey(m_public);
        QSignalSpy progress(&j, &BajaArchivos::Progress);
        QSignalSpy completed(&j, &BajaArchivos::Completed);
        // No identifier is passed here; the Completed signal below carries "Id", which is why the
        // second call with "ID" collides with this one.
        j.Download(url("good.bin"), out.filePath("dest.bin"));
        // The same identifier in another letter case is already pending.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, j.Download(url("good.bin"), out.filePath("other.bin"), QStringLiteral("ID")));
        QVERIFY(completed.wait(20000));
        QCOMPARE(completed.count(), 1);
        QCOMPARE(completed[0][0].toInt(), 300000);
        QCOMPARE(completed[0][1].toString(), QStringLiteral("Id"));
        QCOMPARE(j.failure(), QString());
        QCOMPARE(fileContents(out.filePath("dest.bin")), QByteArray(300000, 'g'));
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last()[0].toInt(), 300000);
        QCOMPARE(progress.last()[1].toInt(), 300000);
        // The refused call must not have created its destination. The listing after it includes
        // hidden files, so a temporary file left under a hidden name would show too.
        QVERIFY(!QFileInfo::exists(out.filePath("other.bin")));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"dest.bin"}));
        // The identifier is free again at once.
        j.Download(url("good.bin"), out.filePath("again.bin"));
        QVERIFY(completed.wait(20000));
    }

    // A name without a slash is a file in m_dir, one with a slash is a path of the server's own
    // that produces the fault. The failure column is a part of the expected message, not the whole
    // of it.
    void rejectedAndFailedTransfersBringNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("failure");
        QTest::newRow("tampered") << "tampered.bin" << "signature does not match";
        QTest::newRow("no signature") << "unsigned.bin" << "without a valid signature";
        QTest::newRow("signed by another key") << "otherkey.bin" << "signature does not match";
        QTest::newRow("cut short") << "short/5000/100" << "closed";
        QTest::newRow("server error") << "status/500" << "500";
    }
    void rejectedAndFailedTransfersBringNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, failure);
        writeFile(QStringLiteral("tampered.bin"), "original bytes", true);
        // The body is written under a second name and then renamed, since writing tampered.bin
        // again through writeFile would delete the signature this case needs. Both texts have 14
        // bytes and differ in the last one, so a comparison of sizes could not tell them apart.
        // The first file is removed beforehand because QFile::rename does not overwrite.
        writeFile(QStringLiteral("tampered.bin.body"), "original bytez", false);
        QFile::remove(m_dir.filePath("tampered.bin"));
        QFile::rename(m_dir.filePath("tampered.bin.body"), m_dir.filePath("tampered.bin"));
        writeFile(QStringLiteral("unsigned.bin"), "no signature", false);
        {
            QByteArray otherSecret, otherPublic;
            signing::makeKeyPair(otherSecret, otherPublic);
            // Written unsigned, then signed with the second secret key: the signature is well
            // formed and fits the file, but not the m_public given to the component.
            writeFile(QStringLiteral("otherkey.bin"), "signed elsewhere", false);
            QVERIFY(writeSignature(m_dir.filePath("otherkey.bin"), otherSecret));
        }
        QTemporaryDir out;
        BajaArchivos j;
        j.setPublicKey(m_public);
        QSignalSpy completed(&j, &BajaArchivos::Completed);
        const QString address = name.contains(QLatin1Char('/')) ? m_server.root() + name : url(name);
        j.Download(address, out.filePath("dest.bin"));
        QVERIFY(completed.wait(20000));
        // Gives a second Completed time to arrive, so that the count below proves the failure was
        // reported once.
        QTest::qWait(100);
        QCOMPARE(completed.count(), 1);
        QVERIFY2(j.failure().contains(failure), qPrintable(j.failure()));
        QVERIFY(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()); // nothing unverified stays
    }

    void aTricklingServerOrAFullDiskEndsTheTransferWithTheTruth()
    {
        writeFile(QStringLiteral("big.bin"), QByteArray(300000, 'b'), true);
        BajaArchivos j;
        j.setPublicKey(m_public);
        // Shortens the wait. The expected message speaks of how little arrived in that time, so a
        // server that keeps sending a few bytes does not hold the transfer open.
        j.setTimeoutSeconds(2);
        QSignalSpy completed(&j, &BajaArchivos::Completed);
        QTemporaryDir out;
        j.Download(m_server.root() + QStringLiteral("trickle/100000"), out.filePath("dest.bin"));
        QVERIFY(completed.wait(30000));
        QVERIFY2(j.failure().contains(QStringLiteral("less than 1 KB arrived in 2 seconds")), qPrintable(j.failure()));
        QVERIFY(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

        SmallFileSystem small(64);
        if (!small.mounted())
            QSKIP("this machine does not let the test mount a small file system");
        // The same component is used again after its failure, under the same default identifier.
        // The failure text must now be that of the full disk, not the one left from the trickling
        // server.
        j.Download(url("big.bin"), small.path() + QStringLiteral("/dest.bin"));
        QVERIFY(completed.wait(30000));
        QVERIFY2(j.failure().contains(QStringLiteral("No space left on device")), qPrintable(j.failure()));
        QVERIFY(QDir(small.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // A download onto an existing file still ends with Completed, but with a failure text, and the
    // three old bytes stay as they were.
    void anExistingDestinationIsLeftAlone()
    {
        writeFile(QStringLiteral("good.bin"), "new", true);
        QTemporaryDir out;
        QFile old(out.filePath("dest.bin"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        BajaArchivos j;
        j.setPublicKey(m_public);
        QSignalSpy completed(&j, &BajaArchivos::Completed);
        j.Download(url("good.bin"), out.filePath("dest.bin"));
        QVERIFY(completed.wait(20000));
        QCOMPARE(fileContents(out.filePath("dest.bin")), QByteArray("old"));
        QVERIFY(!j.failure().isEmpty());
    }

    void percentTexts()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(UpdaterWindow::percentText(40.0f), QStringLiteral("40"));
        // The float nearest to 500/11 is about 45.454544, which gives 45.45454 at seven digits.
        // The unrounded quotient 45.4545454... would give 45.45455, so the narrowing to float
        // decides the last digit.
        QCOMPARE(UpdaterWindow::percentText(float(5.0 * 100.0 / 11.0)), QStringLiteral("45.45454"));
        QCOMPARE(UpdaterWindow::percentText(12.5f), QStringLiteral("12.5"));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(UpdaterWindow::percentText(12.5f), QStringLiteral("12,5"));
        // The default locale belongs to the whole process; progressFollowsTheBytes, which runs
        // next, expects "12.5%" with a point.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void progressFollowsTheBytes()
    {
        ScriptedDialogs dialogs;
        UpdaterWindow window(dialogs);
        QCOMPARE(window.windowTitle(), QStringLiteral("Updating Vornik"));
        QCOMPARE(window.lbl1->text(), QStringLiteral("00"));
        window.onProgress(0, 100, QStringLiteral("Id")); // nothing yet: nothing happens
        QCOMPARE(window.lbl1->text(), QStringLiteral("00"));
        // 5 * 100 / 40 is 12.5: the label and the title show the fraction, while the bar holds
        // whole numbers and stands at 12.
        window.onProgress(5, 40, QStringLiteral("Id"));
        QCOMPARE(window.lbl1->text(), QStringLiteral("5/40"));
        QCOMPARE(window.Label1->text(), QStringLiteral("12.5%"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Updating Vornik 12.5%"));
        QCOMPARE(window.pB->value(), 12);
        // With a total of 0 there is no percentage to work out: the byte count moves on to 700/0,
        // and the title stays at the last known 12.5%.
        window.onProgress(700, 0, QStringLiteral("Id")); // no size announced: the bar keeps its value
        QCOMPARE(window.lbl1->text(), QStringLiteral("700/0"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Updating Vornik 12.5%"));
        const qreal dpi = window.logicalDpiX();
        // The window's size follows the screen's logical resolution: at 96 dots per inch it is
        // 5430 * 96 / 1440 = 362 by 990 * 96 / 1440 = 66 pixels.
        QCOMPARE(window.size(), QSize(qRound(5430 * dpi / 1440), qRound(990 * dpi / 1440)));
    }

private:
    // The updater against a hostile product site: only the main program,
    // signed as the program, newer than the one that handed over, goes in.
    struct Run
    {
        QByteArray program;   // what the program folder's Vornik holds afterwards
        QStringList started;  // the programs started
        QStringList messages;
        QStringList files;    // the program folder afterwards
        bool executable = false;
        // Set when endProgram was called before the polling in runUpdater gave up; false means
        // that the window did not finish in time.
        bool ended = false;
    };
    // Returns a value, so QVERIFY, which leaves a function with a bare return, cannot be used in
    // here. The findings are collected in a Run and the calling tests check them.
    Run runUpdater(const QByteArray &served, bool sign, signing::Role role, int version, bool markStored = true)
    {
        PrivateSettings store;
        if (markStored)
            Settings().store(Settings::UpdateAttemptKey, QStringLiteral("10"));
        QTemporaryDir program;
        // Set before mainProgramPath() is asked, so that the old program is written into the
        // temporary folder and the window replaces it there.
        folders::overrideProgramFolder(program.path());
        const QString main = UpdaterWindow::mainProgramPath();
        QFile old(main);
        old.open(QIODevice::WriteOnly);
        old.write("old program");
        old.close();
        // Written unsigned first, which also clears the signature of the previous row; the
        // signature with the wanted role and version is added separately, as writeFile has no
        // parameters for them.
        writeFile(QStringLiteral("Vornik.exe"), served, false);
        if (sign)
            writeSignature(m_dir.filePath("Vornik.exe"), m_secret, role, version);
        qputenv("VORNIK_PRODUCT_SITE", (m_server.root() + QStringLiteral("file/")).toUtf8());
        ScriptedDialogs dialogs;
        Run run;
        {
            UpdaterWindow window(dialogs);
            window.j.setPublicKey(m_public);
            window.pauseSeconds = 0.1;
            bool ended = false;
            // Stands in for starting a process: it notes the file name without its folder and
            // reports success, so the window goes on as if the program ran.
            window.startProgram = [&run](const QString &p) {
                run.started << QFileInfo(p).fileName();
                return true;
            };
            window.endProgram = [&ended] { ended = true; };
            window.open();
            // Polls for up to 400 * 50 ms = 20 seconds and keeps the event loop running meanwhile,
            // which the window's transfer and pauses need.
            for (int i = 0; i < 400 && !ended; ++i)
                QTest::qWait(50);
            run.ended = ended;
        }
        // Read after the block has destroyed the window, so the folder is seen as the Updater
        // finally leaves it.
        run.program = fileContents(main);
        run.executable = QFileInfo(main).isExecutable();
        run.messages = dialogs.messageTexts();
        run.files = QDir(program.path()).entryList(QDir::Files | QDir::Hidden);
        folders::overrideProgramFolder({});
        return run;
    }

private Q_SLOTS:
    void onlyANewerProgramSignedAsTheProgramGoesIn_data()
    {
        QTest::addColumn<bool>("sign");
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("failure"); // empty: installed
        QTest::addColumn<int>("running");     // the version of the program that handed over
        const int program = int(signing::Role::Program), component = int(signing::Role::Component);
        // The floor is the higher of the running version and the Updater's own. The rows that run
        // version 10 therefore count on VORNIK_VERSION_MAJOR being at most 10; with 11, this row's
        // version 11 would no longer be newer.
        QTest::newRow("newer, signed as the program") << true << program << 11 << QString() << 10;
        QTest::newRow("unsigned") << false << program << 11 << "without a valid signature" << 10;
        QTest::newRow("the component, served as the program") << true << component << 11 << "signed as the component, not as the program" << 10;
        QTest::newRow("older: a downgrade") << true << program << 9 << "version 9, not newer than version 10" << 10;
        QTest::newRow("the same version") << true << program << 10 << "version 10, not newer than version 10" << 10;
        // An old program hands over: the floor is the Updater's own version.
        const int updater = VORNIK_VERSION_MAJOR;
        // With an Updater of version 10, for example, version 6 hands over and version 9 is
        // served: newer than the running program, yet refused, because the message must name 10 as
        // the floor.
        QTest::newRow("older than the Updater itself")
            << true << program << updater - 1
            << QStringLiteral("version %1, not newer than version %2").arg(updater - 1).arg(updater) << updater - 4;
    }
    void onlyANewerProgramSignedAsTheProgramGoesIn()
    {
        QFETCH(bool, sign);
        QFETCH(int, role);
        QFETCH(int, version);
        QFETCH(QString, failure);
        QFETCH(int, running);
        qputenv("VORNIK_RUNNING_VERSION", QByteArray::number(running)); // the program that handed over
        const Run run = runUpdater("new program", sign, signing::Role(role), version);
        qunsetenv("VORNIK_RUNNING_VERSION");
        QVERIFY(run.ended);
        // Expected for both outcomes: after a refusal the old program is started again, after an
        // installation the new one, under the same name.
        QCOMPARE(run.started, QStringList({QStringLiteral("Vornik")}));
        QCOMPARE(run.files, QStringList({QStringLiteral("Vornik")})); // nothing left beside it
        if (failure.isEmpty()) {
            QCOMPARE(run.program, QByteArray("new program"));
            QVERIFY(run.executable);
            QCOMPARE(run.messages, QStringList({"Update is completed"}));
        } else {
            QCOMPARE(run.program, QByteArray("old program"));
            // value(0) yields an empty string when no message was shown, so the check fails with a
            // report instead of reading past the end of the list.
            QVERIFY2(run.messages.value(0).startsWith(QStringLiteral("The update could not be installed: "))
                         && run.messages.value(0).contains(failure),
                     qPrintable(run.messages.value(0)));
        }
    }

    void withoutTheMarkOfTheAttemptTheOldProgramIsNotStartedAgain()
    {
        // The unsigned file makes the installation fail, and the last argument leaves out the
        // stored attempt. That is the difference from the "unsigned" row above, where the old
        // program does start again.
        const Run run = runUpdater("tampered", false, signing::Role::Program, 11, false);
        QVERIFY(run.ended);
        QCOMPARE(run.program, QByteArray("old program"));
        QVERIFY(run.started.isEmpty());
        QVERIFY2(run.messages.value(0).contains(QStringLiteral("Vornik is not started again")), qPrintable(run.messages.value(0)));
    }

    void aCancelEndsTheSignaturesFetchToo()
    {
        // The file comes at once, its signature would take 30 s: the end
        // of the component (the Updater's window closed) does not wait.
        writeFile(QStringLiteral("sigslow.bin"), QByteArray(5000, 's'), true);
        QTemporaryDir out;
        QElapsedTimer clock;
        {
            BajaArchivos j;
            j.setPublicKey(m_public);
            QSignalSpy progress(&j, &BajaArchivos::Progress);
            j.Download(m_server.root() + QStringLiteral("slow-sig/30/sigslow.bin"), out.filePath("dest.bin"));
            // Progress at 5000 means the whole file has arrived, so what is still outstanding is
            // the signature.
            QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last()[0].toInt() == 5000, 10000);
            QTest::qWait(300); // now waiting for the signature
            // Started as the last statement of the block and read after it, so the clock measures
            // the destruction of the spy and the component. The limit of 3 seconds lies far below
            // the 30 the signature would take.
            clock.start();
        }
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void closingDuringTheTransferEndsItAtOnce()
    {
        PrivateSettings store;
        QTemporaryDir program;
        folders::overrideProgramFolder(program.path());
        QFile old(UpdaterWindow::mainProgramPath());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old program");
        old.close();
        // The "product site" trickles its program: the transfer would take hours.
        qputenv("VORNIK_PRODUCT_SITE", (m_server.root() + QStringLiteral("trickle/100000/")).toUtf8());
        ScriptedDialogs dialogs;
        QStringList started;
        QElapsedTimer clock;
        {
            UpdaterWindow window(dialogs);
            window.pauseSeconds = 0.1;
            window.startProgram = [&started](const QString &p) {
                started << QFileInfo(p).fileName();
                return true;
            };
            window.endProgram = [] {};
            window.open();
            window.show();
            // Two files means the old program and the transfer's temporary file: the download is
            // under way before the window is closed.
            QTRY_VERIFY_WITH_TIMEOUT(QDir(program.path()).entryList(QDir::Files | QDir::Hidden).size() == 2, 5000);
            clock.start();
            window.close();
            // Checked directly after close(), without returning to the event loop, so the old
            // program must be started within the close itself.
            QCOMPARE(started, QStringList({QStringLiteral("Vornik")}));
        }
        // Closed and gone well before the transfer's time-out.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        // The transfer's thread has ended and taken its temporary file along.
        QCOMPARE(QDir(program.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("Vornik")}));
        QCOMPARE(fileContents(UpdaterWindow::mainProgramPath()), QByteArray("old program"));
        folders::overrideProgramFolder({});
    }
};

QTEST_MAIN(TestUpdater)
#include "tst_updater.moc"
