// The whole update with the real programs, on the offscreen platform: a
// program folder with Vornik 9 and the Updater, a product site (the sample
// server, or nginx) that publishes version 10 signed with the build's key.

#include "signing/signing.h"
#include "support/signedfiles.h"
#include "support/servers.h"
#include "support/testsupport.h"

#include <QProcess>
#include <QTest>

#include <csignal>

// Runs the installed programs against a local product site and judges them from outside: by what
// they print, what they log and which bytes end up in the program folder. A test makes its own
// Installation, setUp() fills it and starts the site, and startVornik() launches the program
// detached. waitForWindow() and waitForUpdater() then poll, since the test holds no handle on
// those processes. setUp() has to succeed before startVornik(), which is given the root of the
// running site. The paths of the next release and of the signing secret come from environment
// variables.
class TestUpdateEndToEnd : public QObject
{
    Q_OBJECT

    struct Installation
    {
        // Members are destroyed in reverse order, so the server goes before the folder it serves.
        // Keep site below siteDir.
        QTemporaryDir program;
        QTemporaryDir home;
        QTemporaryDir siteDir;
        ServerProcess site;
        // Reads the file anew on each call, so a polling caller sees what running processes have
        // added since.
        QString output() const { return QString::fromUtf8(read(home.filePath("out.txt"))); }
        QString log() const { return QString::fromUtf8(read(home.filePath("log.txt"))); }
        QString vornik() const { return program.filePath("Vornik"); }
        static QByteArray read(const QString &path) { return fileContents(path); }
        // Starts from the test's own environment as it is at the call, so a variable set with
        // qputenv() before a start reaches the program too. The settings folder lies under home,
        // so a second start of the same Installation finds what the first one stored.
        QProcessEnvironment environment(const QString &productSite) const
        {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            env.insert(QStringLiteral("VORNIK_SMOKE"), QStringLiteral("1"));
            env.insert(QStringLiteral("VORNIK_AUTOMATION_LOG"), home.filePath("log.txt"));
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath("config"));
            env.insert(QStringLiteral("HOME"), home.path());
            env.insert(QStringLiteral("VORNIK_COMPONENT_DIR"), program.path());
            env.insert(QStringLiteral("VORNIK_PRODUCT_SITE"), productSite);
            return env;
        }
        // Starts Vornik; its output and its descendants' go to out.txt.
        void startVornik(const QString &productSite) const
        {
            // startDetached() lets the program outlive this local QProcess, whose destructor would
            // kill a normally started child.
            QProcess p;
            p.setProgram(vornik());
            p.setProcessEnvironment(environment(productSite));
            // Append keeps the lines of earlier starts. A test that waits for the same caption
            // twice must remove out.txt in between.
            p.setStandardOutputFile(home.filePath("out.txt"), QIODevice::Append);
            p.setStandardErrorFile(QProcess::nullDevice());
            qint64 pid = 0;
            p.startDetached(&pid);
        }
    };

    // The bytes of the built Vornik, read once in initTestCase(); tests compare the installed
    // program with them to show that it was not replaced.
    QByteArray m_v9;

    // The target must be an empty folder, as QFile::copy() fails on an existing file. ACTSKIN4.OCX
    // is left out on purpose: the update test expects the program to fetch it.
    static bool copyProgram(const QString &to)
    {
        for (const char *name : {"Vornik", "Updater", "avformat.dll", "vornik-regsvr"})
            if (!QFile::copy(binFolder() + QLatin1Char('/') + QString::fromLatin1(name), to + QLatin1Char('/') + QString::fromLatin1(name)))
                return false;
        // QFile::copy() creates no folders, so SKN has to exist first.
        QDir().mkpath(to + QStringLiteral("/SKN"));
        return QFile::copy(binFolder() + QStringLiteral("/SKN/SoftCrystal.skn"), to + QStringLiteral("/SKN/SoftCrystal.skn"));
    }

    // Returns false at the first step that fails. The server is started last, once the release is
    // published and the folder can be read.
    bool setUp(Installation &i, bool nginx)
    {
        if (!copyProgram(i.program.path()) || !makeSampleSite(i.siteDir.filePath("site"), 1))
            return false;
        const QString site = i.siteDir.filePath("site");
        // execute() gives a negative value when the script cannot be started or crashes, so
        // comparing with 0 covers those cases as well as a failing exit code.
        if (QProcess::execute(sourceFolder() + QStringLiteral("/tools/sample-site/publish.sh"),
                              {site, qEnvironmentVariable("VORNIK_NEXT_RELEASE"), QStringLiteral("10"),
                               qEnvironmentVariable("VORNIK_SIGNING_SECRET"), binFolder() + QStringLiteral("/vornik-sign"),
                               binFolder() + QStringLiteral("/ACTSKIN4.OCX")})
            != 0)
            return false;
        // QTemporaryDir makes its folder for the owner alone. A server process under another user
        // needs to read and pass through it to reach the site inside.
        QFile::setPermissions(i.siteDir.path(), QFile::permissions(i.siteDir.path()) | QFile::ReadOther | QFile::ExeOther);
        return nginx ? startNginxSite(i.site, site) : startSampleSite(i.site, site);
    }

    // Signs with the same secret that publish.sh is given, but for a role and version of the
    // caller's choice. So a test can make a genuine signature over a file that should still be
    // refused.
    static bool signAs(const QString &file, const QString &role, int version)
    {
        return QProcess::execute(binFolder() + QStringLiteral("/vornik-sign"),
                                 {QStringLiteral("sign"), qEnvironmentVariable("VORNIK_SIGNING_SECRET"), file, role,
                                  QString::number(version)})
            == 0;
    }

    QString published(const Installation &i) const { return i.siteDir.filePath("site/ProgramFiles/Vornik.exe"); }

    // Waits for a line of the smoke report that names the version.
    static bool waitForWindow(const Installation &i, const QString &caption, int ms = 60000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            // The text after the caption closes the match: "Vornik 1" would look for "window:
            // Vornik 1 visible=1" and not be met by a line for Vornik 10. A window that has
            // already closed still counts, as its line stays in the file.
            if (i.output().contains(QStringLiteral("window: ") + caption + QStringLiteral(" visible=1")))
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    // The process id of the installation's running Updater, once there is one.
    static qint64 waitForUpdater(const Installation &i)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 20000) {
            QProcess pgrep;
            // With -f the full command line is matched. The path contains this installation's
            // temporary folder, which keeps the Updaters of other installations out.
            pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-f"), i.program.filePath("Updater")});
            pgrep.waitForFinished();
            // pgrep prints one id per line and the first is taken. With no match the output is
            // empty, the conversion gives 0 and the loop goes on.
            const qint64 pid = pgrep.readAllStandardOutput().trimmed().split('\n').value(0).toLongLong();
            if (pid > 0)
                return pid;
            QThread::msleep(50);
        }
        // 0 means that no Updater was seen in 20 seconds; callers must check for it before they
        // use the id with kill().
        return 0;
    }

    // Looks at the top level of the program folder only, hidden files included. A failing QVERIFY2
    // returns from this helper, not from the calling test, which runs on but is recorded as
    // failed.
    static void checkOnlyTheProgramIsLeft(const Installation &i)
    {
        const QStringList files = QDir(i.program.path()).entryList(QDir::Files | QDir::Hidden);
        for (const QString &f : files)
            QVERIFY2(!f.contains(QStringLiteral(".previous")) && !f.contains(QStringLiteral(".download"))
                         && !f.contains(QStringLiteral(".part")),
                     qPrintable(files.join(QLatin1Char(','))));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here makes Qt Test skip all the test functions, so a missing release is
        // reported once and not as a row of timeouts.
        QVERIFY(QFile::exists(qEnvironmentVariable("VORNIK_NEXT_RELEASE")));
        m_v9 = Installation::read(binFolder() + QStringLiteral("/Vornik"));
    }

    void aPublishedVersionIsInstalledAndStarted_data()
    {
        QTest::addColumn<bool>("nginx");
        QTest::newRow("sample server") << false;
        QTest::newRow("nginx") << true;
    }
    void aPublishedVersionIsInstalledAndStarted()
    {
        QFETCH(bool, nginx);
        Installation i;
        QVERIFY(setUp(i, nginx));
        i.startVornik(i.site.root());
        QVERIFY2(waitForWindow(i, QStringLiteral("Vornik 10")), qPrintable(i.output() + i.log()));
        // Version 9 hands over before it shows a window, so the only caption in the output is that
        // of the new program.
        QVERIFY(!i.output().contains(QStringLiteral("window: Vornik 9")));
        QCOMPARE(Installation::read(i.vornik()), Installation::read(published(i)));
        QVERIFY(i.log().contains(QStringLiteral("message [Updating Vornik] Update is completed")));
        // The first start fetched the skinning component, checked and registered it.
        QCOMPARE(Installation::read(i.program.filePath("ACTSKIN4.OCX")), Installation::read(binFolder() + QStringLiteral("/ACTSKIN4.OCX")));
        QVERIFY(i.output().contains(QStringLiteral("skinned=1")));
        // The trailing space in the filter picks the captions that carry a percentage. The last of
        // them must be the full 100%.
        const QStringList captions = i.log().split(QLatin1Char('\n')).filter(QStringLiteral("caption Updating Vornik "));
        QVERIFY2(!captions.isEmpty() && captions.last() == QStringLiteral("caption Updating Vornik 100%"), qPrintable(i.log()));
        checkOnlyTheProgramIsLeft(i);
        // Version 10 does not update again: it runs as itself once more.
        QFile::remove(i.home.filePath("out.txt"));
        // With out.txt removed, the wait below can only be met by this second start.
        i.startVornik(i.site.root());
        QVERIFY(waitForWindow(i, QStringLiteral("Vornik 10"), 30000));
        QCOMPARE(Installation::read(i.vornik()), Installation::read(published(i)));
    }

    void aBadUpdateKeepsTheOldProgram_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("tampered byte") << "tamper";
        QTest::newRow("truncated") << "truncate";
        QTest::newRow("missing signature") << "nosig";
        QTest::newRow("signed by another key") << "otherkey";
        QTest::newRow("server down") << "down";
        QTest::newRow("the component served as the program") << "component";
        QTest::newRow("an older signed build") << "older";
    }
    // Spoils the published release in one way per row, then expects the same end each time:
    // version 9 runs, its bytes are unchanged, the failure is logged once and no partial files
    // remain.
    void aBadUpdateKeepsTheOldProgram()
    {
        QFETCH(QString, fault);
        Installation i;
        QVERIFY(setUp(i, false));
        const QString file = published(i);
        QByteArray bytes = Installation::read(file);
        if (fault == QLatin1String("tamper") || fault == QLatin1String("truncate")) {
            // The flipped bit leaves the length as it was, so only a check of the content can
            // notice it: a byte 0x41 becomes 0x61. Truncating changes the length as well. Both
            // keep the signature made for the whole file.
            if (fault == QLatin1String("tamper"))
                bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x20);
            else
                bytes.truncate(bytes.size() / 2);
            // f goes out of scope at the end of this branch, which flushes and closes it before
            // Vornik is started.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        } else if (fault == QLatin1String("nosig")) {
            QVERIFY(QFile::remove(signing::signatureName(file)));
        } else if (fault == QLatin1String("otherkey")) {
            QByteArray secret, key;
            // The public half in key is handed to nobody, so the signature is well formed but
            // comes from a key the programs do not know.
            QVERIFY(signing::makeKeyPair(secret, key));
            QVERIFY(writeSignature(file, secret));
        } else if (fault == QLatin1String("component")) {
            // The skinning component and its statement, as it is published.
            const QString component = i.siteDir.filePath("site/ProgramFiles/ACTSKIN4.OCX");
            // File and signature fit each other here; what is wrong is that the statement speaks
            // of the component and not of the program. The old files are removed first because
            // QFile::copy() does not overwrite.
            QVERIFY(QFile::remove(file) && QFile::copy(component, file));
            QVERIFY(QFile::remove(signing::signatureName(file))
                    && QFile::copy(signing::signatureName(component), signing::signatureName(file)));
        } else if (fault == QLatin1String("older")) {
            // Version 9, properly signed as the program: a downgrade.
            QVERIFY(QFile::remove(file) && QFile::copy(binFolder() + QStringLiteral("/Vornik"), file));
            // Replaces the signature made for version 10, so that the version is the only ground
            // for refusal.
            QVERIFY(signAs(file, QStringLiteral("program"), 9));
        }
        const QString root = i.site.root();
        i.startVornik(root);
        if (fault == QLatin1String("down")) {
            // The updater waits 3 seconds before it fetches; the site goes first.
            QVERIFY(waitForUpdater(i) > 0);
            i.site.stop();
        }
        QVERIFY2(waitForWindow(i, QStringLiteral("Vornik 9")), qPrintable(i.output() + i.log()));
        QCOMPARE(Installation::read(i.vornik()), m_v9);
        // Read without another wait: the window above comes from the restart after the Updater has
        // given up, so the message is already in the log.
        QVERIFY2(i.log().contains(QStringLiteral("The update could not be installed")), qPrintable(i.log()));
        QVERIFY(!i.log().contains(QStringLiteral("Update is completed")));
        checkOnlyTheProgramIsLeft(i);
        // The old program does not hand over again: one attempt, no loop.
        QThread::msleep(1500);
        QCOMPARE(i.log().count(QStringLiteral("The update could not be installed")), 1);
    }

    // A page of "10" and a line break: the new program's own version differs
    // from the page. It runs once the update is done; no update loop.
    void aPageThatDiffersFromTheNewProgramDoesNotLoop()
    {
        Installation i;
        QVERIFY(setUp(i, false));
        QFile page(i.siteDir.filePath("site/ProgramFiles/UpdatesChecker.htm"));
        QVERIFY(page.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The line break counts in the comparison, so version 10 also finds "10\n" different from
        // itself. What stops it is the page text stored at the first hand-over.
        page.write("10\n");
        page.close();
        i.startVornik(i.site.root());
        QVERIFY2(waitForWindow(i, QStringLiteral("Vornik 10")), qPrintable(i.output() + i.log()));
        QThread::msleep(1500);
        QCOMPARE(i.log().count(QStringLiteral("Update is completed")), 1);
    }

    void unwritableSettingsNeverHandOver()
    {
        Installation i;
        QVERIFY(setUp(i, false));
        // Constructing the QFile touches nothing on disk, so the parent folder can still be made
        // on the next line, before open().
        QFile blocker(i.home.filePath("config/Vornik")); // a file where the settings folder should be
        QDir().mkpath(i.home.filePath("config"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        i.startVornik(i.site.root());
        QVERIFY2(waitForWindow(i, QStringLiteral("Vornik 9")), qPrintable(i.output() + i.log()));
        QCOMPARE(Installation::read(i.vornik()), m_v9);
        // The Updater's captions and messages carry this text, so its absence shows that no update
        // was begun.
        QVERIFY(!i.log().contains(QStringLiteral("Updating Vornik")));
    }

    // The updater ended just before or just after it puts the new program in
    // place: the folder holds a working program either way.
    void anUpdaterEndedAtTheReplacementLeavesAWorkingProgram_data()
    {
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("caption");
        QTest::newRow("before") << "before-replace" << "Vornik 9";
        QTest::newRow("after") << "after-replace" << "Vornik 10";
    }
    void anUpdaterEndedAtTheReplacementLeavesAWorkingProgram()
    {
        QFETCH(QString, point);
        QFETCH(QString, caption);
        Installation i;
        QVERIFY(setUp(i, false));
        // Has to be set before startVornik(), which copies the environment at that moment.
        qputenv("VORNIK_UPDATER_TEST_KILL", point.toUtf8()); // inherited by the updater
        i.startVornik(i.site.root());
        const qint64 updater = waitForUpdater(i);
        // Cleared before the check below, which may leave the function: otherwise the second start
        // and later tests would inherit it.
        qunsetenv("VORNIK_UPDATER_TEST_KILL");
        QVERIFY(updater > 0);
        // Signal 0 delivers nothing and only asks whether the process exists; a nonzero result
        // means that the Updater has ended.
        QTRY_VERIFY_WITH_TIMEOUT(::kill(static_cast<pid_t>(updater), 0) != 0, 30000);
        QVERIFY(QFileInfo(i.vornik()).isExecutable());
        // In the "before" row the site still offers version 10, yet version 9 shows its window:
        // the first start stored the page text, and the same text is not handed over twice.
        i.startVornik(i.site.root());
        QVERIFY2(waitForWindow(i, caption, 30000), qPrintable(i.output() + i.log()));
    }

    // A library planted in the component folder never runs: not in Vornik,
    // not in the Updater, not in the registration tool.
    void aPlantedComponentNeverRuns()
    {
        Installation i;
        QVERIFY(copyProgram(i.program.path()));
        const QString planted = i.program.filePath("ACTSKIN4.OCX");
        QVERIFY(QFile::copy(binFolder() + QStringLiteral("/planted_component.so"), planted));
        QFile statement(signing::signatureName(planted)); // a statement of the genuine component
        QVERIFY(QFile::copy(binFolder() + QStringLiteral("/ACTSKIN4.OCX.sig"), statement.fileName()));
        const QString marker = i.home.filePath("marker");
        // A free port has no server behind it, so the programs cannot reach a product site.
        const QString down = QStringLiteral("http://127.0.0.1:%1/").arg(freePort());
        for (const char *program : {"Vornik", "Updater", "vornik-regsvr"}) {
            QProcessEnvironment env = i.environment(down);
            env.insert(QStringLiteral("VORNIK_PLANTED_MARKER"), marker);
            env.insert(QStringLiteral("VORNIK_COMPONENT_DIR"), i.program.path());
            QProcess p;
            p.setProcessEnvironment(env);
            p.setProgram(i.program.filePath(QString::fromLatin1(program)));
            if (QByteArray(program) == "vornik-regsvr")
                p.setArguments({QStringLiteral("ACTSKIN4.OCX")});
            p.start();
            // A program may stay open, so one still running after 30 seconds is killed and reaped.
            // The comma expression ends in true, so the time limit itself is no failure; the
            // marker is looked for once the process has ended.
            QVERIFY(p.waitForFinished(30000) || (p.kill(), p.waitForFinished(), true));
            QVERIFY2(!QFile::exists(marker), program);
            if (QByteArray(program) == "vornik-regsvr")
                QCOMPARE(p.exitCode(), 3);
            // Vornik's first start put the genuine component in place of the
            // planted one; the next program meets the planted one again.
            QFile::remove(planted);
            QFile::remove(statement.fileName());
            QVERIFY(QFile::copy(binFolder() + QStringLiteral("/planted_component.so"), planted));
        }
        // Loaded without the check, the planted code does run.
        QProcess control;
        // The control for the loop above: the loader runs the planted library inside a harmless
        // command. Without it, a library that could never write the marker would pass the test
        // unnoticed.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VORNIK_PLANTED_MARKER"), marker);
        env.insert(QStringLiteral("LD_PRELOAD"), planted);
        control.setProcessEnvironment(env);
        control.start(QStringLiteral("true"), {});
        QVERIFY(control.waitForFinished(10000));
        QVERIFY(QFile::exists(marker));
    }

    void anUpdaterKilledHalfWayLeavesAWorkingProgram()
    {
        Installation i;
        QVERIFY(setUp(i, false));
        i.startVornik(i.site.root());
        // Vornik 9 hands over and ends; the updater is in its pause.
        const qint64 updater = waitForUpdater(i);
        QVERIFY(updater > 0);
        // One second falls inside the Updater's pause of 3 seconds, so the kill comes before it
        // fetches anything and the program must still be version 9.
        QThread::msleep(1000);
        ::kill(static_cast<pid_t>(updater), SIGKILL);
        QCOMPARE(Installation::read(i.vornik()), m_v9);
        // It starts (with the site gone it has nothing to update to).
        i.site.stop();
        i.startVornik(i.site.root());
        QVERIFY(waitForWindow(i, QStringLiteral("Vornik 9"), 30000));
    }
};

// The test itself needs no GUI application; the windows belong to the programs it starts.
QTEST_GUILESS_MAIN(TestUpdateEndToEnd)
#include "tst_update_e2e.moc"
