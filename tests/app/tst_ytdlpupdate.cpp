// Vornik's own yt-dlp, against a stand-in package index on 127.0.0.1 (a
// "simple" folder served by nginx, with small wheels made by the test: a
// yt-dlp that tells a chosen version and hands downloads to the system's
// yt-dlp, and a deno that answers "deno 2.6.1"): the first get, an update,
// a broken newer version, cancel, a killed update, two programs at once,
// going back, the Preferences page, the offer before a YouTube run, the
// "try again" after yt-dlp's update-me signs, and the terminal.

#include "app/form1.h"
#include "download/downloadqueue.h"
#include "download/ytdlp.h"
#include "download/ytdlpupdate.h"
#include "shell/dialogs.h"
#include "shell/listops.h"
#include "shell/settings.h"
#include "support/servers.h"
#include "support/testsupport.h"
#include "ui/preferenceswindow.h"

#include <QCheckBox>
#include <QDate>
#include <QElapsedTimer>
#include <QLabel>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <csignal>

class TestYtDlpUpdate : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QTemporaryDir m_runtime;
    ServerProcess m_index;
    ServerProcess m_site;
    // Versions by their age: one the offer finds old, one that is current, a
    // newer one whose --version fails.
    const QString m_old = QDate::currentDate().addDays(-120).toString(QStringLiteral("yyyy.MM.dd"));
    const QString m_current = QDate::currentDate().addDays(-2).toString(QStringLiteral("yyyy.MM.dd"));
    const QString m_broken = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy.MM.dd"));

    // Points pip at one of the stand-in indexes: "old" (a yt-dlp whose
    // downloads fail with "Requested format is not available"), "current",
    // "broken" (current, and a newer one that does not start).
    void useIndex(const char *name)
    {
        qputenv("PIP_INDEX_URL", (m_index.root() + QLatin1String(name) + QStringLiteral("/simple/")).toUtf8());
    }

    static QString vornik() { return binFolder() + QStringLiteral("/Vornik"); }
    static QString ownProgram() { return ownytdlp::programIn(ownytdlp::folder()); }
    static QString versionOf(const QString &program)
    {
        YtDlp::forgetChecks();
        return YtDlp::check(program).version;
    }
    static QString standInLog() { return QString::fromUtf8(fileContents(ownytdlp::folder() + QStringLiteral("/stand-in.log"))); }

    // Runs an update to its end; its sentence.
    static QString update(YtDlpUpdate &u)
    {
        QSignalSpy finished(&u, &YtDlpUpdate::finished);
        u.start();
        if (finished.isEmpty())
            finished.wait(120000);
        return finished.isEmpty() ? QStringLiteral("(no end)") : finished.first().at(1).toString();
    }

    static bool lockIsFree()
    {
        QLockFile lock(QDir(qEnvironmentVariable("VORNIK_DATA_DIR")).filePath(QStringLiteral("yt-dlp-env.lock")));
        return lock.tryLock(0);
    }

    // The window's core on a settings store of its own, in download mode
    // without conversion afterwards, with Vornik's own yt-dlp made from the
    // "old" index.
    struct WindowWithOldYtDlp
    {
        PrivateSettings store;
        ScriptedDialogs dialogs;
        RecordingLauncher launcher;
        Form1 form{dialogs, launcher};
        bool ready(TestYtDlpUpdate &test)
        {
            YtDlpUpdate u;
            test.useIndex("old");
            if (update(u) != QStringLiteral("yt-dlp %1 with Deno 2.6.1 is ready").arg(test.m_old))
                return false;
            // Today's question to the index is asked (keepCurrentAsksTheIndexOnceADay
            // is about that), so that nothing updates behind the test's back.
            ownytdlp::markDailyCheck();
            if (!form.startUp())
                return false;
            form.selectMode(Mode::Download);
            form.chooseOption(0, false);
            return true;
        }
    };

private Q_SLOTS:
    void initTestCase()
    {
        // A runtime folder of this program's own: the runs of the other
        // tests' Vornik programs (which hold back a swap of Vornik's yt-dlp)
        // are not this test's.
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
        QVERIFY2(YtDlp::check(QStringLiteral("yt-dlp")).ok, "the system's yt-dlp is not installed");
        const QString root = m_dir.filePath(QStringLiteral("index"));
        const QString maker = sourceFolder() + QStringLiteral("/tests/support/make_ytdlp_index.py");
        QCOMPARE(QProcess::execute(QStringLiteral("python3"), {maker, root, QStringLiteral("old"), m_old + QStringLiteral(":old")}), 0);
        QCOMPARE(QProcess::execute(QStringLiteral("python3"), {maker, root, QStringLiteral("current"), m_current}), 0);
        QCOMPARE(QProcess::execute(QStringLiteral("python3"),
                                   {maker, root, QStringLiteral("broken"), m_current, m_broken + QStringLiteral(":broken")}),
                 0);
        QVERIFY(startNginxSite(m_index, root));
        QVERIFY(makeSampleSite(m_dir.filePath(QStringLiteral("site")), 2));
        QVERIFY(startSampleSite(m_site, m_dir.filePath(QStringLiteral("site"))));
        qputenv("PIP_DISABLE_PIP_VERSION_CHECK", "1");
        // Nothing of a test leaves this machine: what is not on 127.0.0.1
        // goes to a closed port.
        qputenv("http_proxy", "http://127.0.0.1:9");
        qputenv("https_proxy", "http://127.0.0.1:9");
        qputenv("no_proxy", "127.0.0.1,localhost");
    }

    void wordsAndVersions()
    {
        QVERIFY(ownytdlp::needsRuntime(QStringLiteral("https://www.youtube.com/watch?v=x")));
        QVERIFY(ownytdlp::needsRuntime(QStringLiteral("https://youtu.be/x")));
        QVERIFY(ownytdlp::needsRuntime(QStringLiteral("https://music.youtube.com/watch?v=x")));
        QVERIFY(!ownytdlp::needsRuntime(QStringLiteral("https://notyoutube.com/watch?v=x")));
        QVERIFY(!ownytdlp::needsRuntime(QStringLiteral("http://127.0.0.1:8089/watch?v=x")));
        QCOMPARE(ownytdlp::updateSigns(QStringLiteral("[youtube] x: Sign in to confirm you're not a bot; HTTP Error 403: Forbidden")),
                 QStringList({QStringLiteral("Sign in to confirm"), QStringLiteral("HTTP Error 403")}));
        QVERIFY(ownytdlp::updateSigns(QStringLiteral("Unsupported URL: http://x/")).isEmpty());
        QCOMPARE(ownytdlp::compareVersions(QStringLiteral("2026.12.9"), QStringLiteral("2026.12.09")), 0);
        QVERIFY(ownytdlp::compareVersions(QStringLiteral("2026.12.10"), QStringLiteral("2026.12.09")) > 0);
        QVERIFY(ownytdlp::compareVersions(QStringLiteral("2025.11.12"), QStringLiteral("2026.1.1")) < 0);
        QVERIFY(YtDlp::knowsJsRuntimes(QStringLiteral("2025.11.12")));
        QVERIFY(YtDlp::knowsJsRuntimes(QStringLiteral("2026.01.09.232950")));
        QVERIFY(!YtDlp::knowsJsRuntimes(QStringLiteral("2025.10.22")));
        QVERIFY(!YtDlp::knowsJsRuntimes(QStringLiteral("2023.03.04")));
        QCOMPARE(YtDlp::runtimeVersion(QStringLiteral("deno"), QStringLiteral("deno 2.6.1 (stable, release)\nv8 14.0")), QStringLiteral("2.6.1"));
        QCOMPARE(YtDlp::runtimeVersion(QStringLiteral("node"), QStringLiteral("v22.3.0\n")), QStringLiteral("22.3.0"));
        QCOMPARE(YtDlp::runtimeVersion(QStringLiteral("quickjs"), QStringLiteral("QuickJS version 2025-04-26\nusage: qjs")),
                 QStringLiteral("2025-04-26"));
    }

    // Vornik's own yt-dlp that no longer starts (its Python gone) does not
    // hide the PATH's: downloads use that one, and what is said names the
    // own one as broken, not a setting the user never made.
    void aBrokenOwnYtDlpGivesWayToThePaths()
    {
        PrivateSettings store;
        QVERIFY(QDir().mkpath(QFileInfo(ownytdlp::programIn(ownytdlp::folder())).absolutePath()));
        QVERIFY(writeProgram(ownytdlp::programIn(ownytdlp::folder()),
                             "#!/nonexistent/python3.11\nimport yt_dlp\n"));
        YtDlp::forgetChecks();
        QVERIFY(ownytdlp::exists());
        const QString own = ownytdlp::programIn(ownytdlp::folder());
        QVERIFY(YtDlp::ownIsBroken(own));
        QCOMPARE(YtDlp::program(), QStandardPaths::findExecutable(QStringLiteral("yt-dlp")));
        const YtDlp::Availability said = YtDlp::check(own);
        QVERIFY2(said.problem.startsWith(QStringLiteral("Vornik's own yt-dlp (%1) does not start any more").arg(own)),
                 qPrintable(said.problem));
        QVERIFY2(!said.problem.contains(QStringLiteral("Options")), qPrintable(said.problem));
        // Built anew (here: a working one in its place), it is used again.
        QVERIFY(writeProgram(own, "#!/bin/sh\n[ \"$1\" = --version ] && echo 2026.12.09\nexit 0\n"));
        YtDlp::forgetChecks();
        QCOMPARE(YtDlp::program(), own);
        QDir(ownytdlp::folder()).removeRecursively();
        YtDlp::forgetChecks();
    }

    // yt-dlp is handed Deno alone unless the user chose another runtime on
    // the yt-dlp page; a runtime too old for yt-dlp is passed over.
    void theRuntimeOnThePath()
    {
        PrivateSettings store;
        QTemporaryDir path, own;
        QVERIFY(writeProgram(own.filePath("yt-dlp"),
                             "#!/bin/sh\n[ \"$1\" = --version ] && echo 2026.12.09\nexit 0\n"));
        QVERIFY(writeProgram(path.filePath("deno"), "#!/bin/sh\necho 'deno 1.46.3 (stable)'\n"));
        QVERIFY(writeProgram(path.filePath("node"), "#!/bin/sh\necho v20.20.2\n"));
        QVERIFY(writeProgram(path.filePath("bun"), "#!/bin/sh\necho 1.2.4\n"));
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", path.path().toUtf8());
        const auto given = [&](const char *chosen) {
            YtDlp::chooseRuntime(QString::fromLatin1(chosen));
            YtDlp::forgetChecks();
            return YtDlp::runtimeArguments(own.filePath("yt-dlp"));
        };
        // Deno only, and this one is too old: none (not the Bun beside it).
        const QStringList byDefault = given("deno");
        const QStringList withBun = given("bun");
        const QStringList withOldNode = given("node");
        QVERIFY(writeProgram(path.filePath("deno"), "#!/bin/sh\necho 'deno 2.6.1 (stable)'\n"));
        const QStringList denoAfterOldNode = given("node");
        const QStringList deno = given("deno");
        QVERIFY(writeProgram(path.filePath("node"), "#!/bin/sh\necho v22.12.0\n"));
        YtDlp::chooseRuntime(QStringLiteral("node"));
        YtDlp::forgetChecks();
        const YtDlp::Runtime node = YtDlp::runtimeFor(own.filePath("yt-dlp"));
        qputenv("PATH", oldPath);
        YtDlp::chooseRuntime(QStringLiteral("deno"));
        YtDlp::forgetChecks();
        QCOMPARE(byDefault, QStringList());
        QCOMPARE(withBun, QStringList({QStringLiteral("--js-runtimes"), QStringLiteral("bun:") + path.filePath("bun")}));
        QCOMPARE(withOldNode, QStringList());
        QCOMPARE(denoAfterOldNode, QStringList({QStringLiteral("--js-runtimes"), QStringLiteral("deno:") + path.filePath("deno")}));
        QCOMPARE(deno, denoAfterOldNode);
        QCOMPARE(node.text(), QStringLiteral("Node 22.12.0"));
    }

    // The page yt-dlp of Preferences gets Vornik's own yt-dlp, updates it
    // and takes the previous one back; downloads use it from then on, with
    // its Deno named to it.
    void getUpdateAndGoBackFromThePreferences()
    {
        PrivateSettings store;
        YtDlpUpdate u;
        ScriptedDialogs dialogs;
        PreferencesWindow page(dialogs, &u);
        auto *get = page.findChild<QPushButton *>(QStringLiteral("getYtdlp"));
        auto *back = page.findChild<QPushButton *>(QStringLiteral("previousYtdlp"));
        auto *state = page.findChild<QLabel *>(QStringLiteral("ytdlpUpdateState"));
        auto *runtime = page.findChild<QLabel *>(QStringLiteral("ytdlpRuntime"));
        QVERIFY(get && back && state && runtime);
        QCOMPARE(get->text(), QStringLiteral("Get the current yt-dlp"));
        QVERIFY(!back->isEnabled());
        QVERIFY(runtime->text().startsWith(QLatin1String("YouTube needs a JavaScript runtime")));
        QVERIFY(!ownytdlp::keepCurrent());

        useIndex("old");
        QSignalSpy steps(&u, &YtDlpUpdate::stepChanged);
        QSignalSpy finished(&u, &YtDlpUpdate::finished);
        get->click();
        QVERIFY(!get->isEnabled()); // one update at a time
        QVERIFY(finished.wait(120000));
        QCOMPARE(state->text(), QStringLiteral("yt-dlp %1 with Deno 2.6.1 is ready").arg(m_old));
        QVERIFY(steps.size() >= 4); // environment, pip, check, in place
        QCOMPARE(YtDlp::program(), ownProgram());
        QCOMPARE(versionOf(ownProgram()), m_old);
        QCOMPARE(YtDlp::runtimeArguments(ownProgram()),
                 QStringList({QStringLiteral("--js-runtimes"), QStringLiteral("deno:") + ownytdlp::folder() + QStringLiteral("/bin/deno")}));
        QCOMPARE(runtime->text(), QStringLiteral("JavaScript runtime: Deno 2.6.1 (%1/bin/deno)").arg(ownytdlp::folder()));
        QCOMPARE(get->text(), QStringLiteral("Update yt-dlp"));
        QVERIFY(!QFileInfo::exists(ownytdlp::newFolder()));
        QVERIFY(lockIsFree());
        QVERIFY(ownytdlp::keepCurrent()); // on by default once Vornik's own is there
        QVERIFY(page.findChild<QCheckBox *>(QStringLiteral("keepYtdlpCurrent"))->isChecked());

        useIndex("current");
        get->click();
        QVERIFY(finished.wait(120000));
        QCOMPARE(state->text(), QStringLiteral("yt-dlp %1 with Deno 2.6.1 is ready").arg(m_current));
        QCOMPARE(versionOf(YtDlp::program()), m_current);
        QVERIFY(back->isEnabled());
        back->click();
        QCOMPARE(versionOf(YtDlp::program()), m_old);
        back->click(); // and forth again: one step back each time
        QCOMPARE(versionOf(YtDlp::program()), m_current);

        // A yt-dlp the user chose always wins.
        QVERIFY(YtDlp::setProgram(QStringLiteral("/usr/bin/yt-dlp")));
        QCOMPARE(YtDlp::program(), QStringLiteral("/usr/bin/yt-dlp"));
    }

    // A newer version that fails its check, or an update cancelled half-way,
    // leaves the yt-dlp in use as it was and nothing half-built.
    void aBrokenOrCancelledUpdateLeavesTheOneInUse()
    {
        PrivateSettings store;
        YtDlpUpdate u;
        useIndex("current");
        QCOMPARE(update(u), QStringLiteral("yt-dlp %1 with Deno 2.6.1 is ready").arg(m_current));

        // An index that offers an older one than the one in use: said, and
        // the one in use stays.
        useIndex("old");
        const QString older = update(u);
        QCOMPARE(older, QStringLiteral("yt-dlp could not be updated: the package index offered yt-dlp %1, older than the %2 in use. "
                                       "The yt-dlp in use stays.")
                            .arg(m_old, m_current));
        QCOMPARE(versionOf(YtDlp::program()), m_current);
        QVERIFY(!QFileInfo::exists(ownytdlp::newFolder()));
        QVERIFY(!ownytdlp::previousExists());

        useIndex("broken");
        const QString broken = update(u);
        QVERIFY2(broken.startsWith(QLatin1String("yt-dlp could not be updated: the new yt-dlp does not answer --version.")),
                 qPrintable(broken));
        QVERIFY(broken.endsWith(QLatin1String("The yt-dlp in use stays.")));
        QVERIFY(!u.succeeded());
        QCOMPARE(versionOf(YtDlp::program()), m_current);
        QVERIFY(!QFileInfo::exists(ownytdlp::newFolder()));
        QVERIFY(!ownytdlp::previousExists());

        // pip's own words when the index has no yt-dlp at all.
        useIndex("nowhere");
        const QString missing = update(u);
        QVERIFY2(missing.contains(QLatin1String("ERROR: No matching distribution found for yt-dlp")), qPrintable(missing));
        QCOMPARE(versionOf(YtDlp::program()), m_current);

        useIndex("current");
        QSignalSpy finished(&u, &YtDlpUpdate::finished);
        connect(&u, &YtDlpUpdate::output, &u, [&u] {
            if (u.step() == YtDlpUpdate::Step::Installing)
                u.cancel(); // pip is running now
        });
        QVERIFY(u.start());
        QVERIFY(finished.wait(120000));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(1).toString(), QStringLiteral("The update of yt-dlp was cancelled; the yt-dlp in use stays."));
        QVERIFY(!u.isRunning());
        QVERIFY(!QFileInfo::exists(ownytdlp::newFolder()));
        QVERIFY(lockIsFree());
        QCOMPARE(versionOf(YtDlp::program()), m_current);
    }

    // A swap killed between its two renames leaves no yt-dlp in use; the
    // next start puts in place the one it was putting there (the checked
    // new one, or the previous one of a step back), never the system's.
    void aSwapKilledHalfWayIsMendedAtTheNextStart_data()
    {
        QTest::addColumn<QString>("killedIn");
        QTest::addColumn<QString>("inUse");    // the version in use after the start
        QTest::addColumn<QString>("previous"); // and the one kept for a step back
        QTest::newRow("an update, after setting the old one aside") << "update" << "2026.12.09" << "2025.10.22";
        QTest::newRow("an update whose new one was not checked") << "unchecked" << "2025.10.22" << "";
        QTest::newRow("a step back, after setting the current one aside") << "back" << "2025.10.22" << "2026.12.09";
    }
    void aSwapKilledHalfWayIsMendedAtTheNextStart()
    {
        QFETCH(QString, killedIn);
        QFETCH(QString, inUse);
        QFETCH(QString, previous);
        PrivateSettings store;
        // Its scripts name the environment they run in, as pip writes them:
        // the place in use for one that was in use, the new place for one
        // just built.
        const auto environment = [](const QString &folder, const QString &named, const char *version) {
            const QString program = ownytdlp::programIn(folder);
            QDir().mkpath(QFileInfo(program).absolutePath());
            return writeProgram(program, QStringLiteral("#!/bin/sh\n# %1/bin/python\n[ \"$1\" = --version ] && echo %2\nexit 0\n")
                                             .arg(named, QString::fromLatin1(version))
                                             .toUtf8());
        };
        const QString place = ownytdlp::folder();
        if (killedIn == QLatin1String("back")) {
            QVERIFY(environment(place + QStringLiteral(".swap"), place, "2026.12.09"));
            QVERIFY(environment(ownytdlp::previousFolder(), place, "2025.10.22"));
        } else {
            QVERIFY(environment(ownytdlp::previousFolder(), place, "2025.10.22"));
            QVERIFY(environment(ownytdlp::newFolder(), ownytdlp::newFolder(), "2026.12.09"));
            if (killedIn == QLatin1String("update")) {
                QFile checked(ownytdlp::newFolder() + QStringLiteral("/.vornik-checked"));
                QVERIFY(checked.open(QIODevice::WriteOnly));
            }
        }
        QVERIFY(!ownytdlp::exists());
        ownytdlp::cleanUp();
        YtDlp::forgetChecks();
        QVERIFY(ownytdlp::exists());
        QCOMPARE(YtDlp::program(), ownProgram());
        QCOMPARE(versionOf(ownProgram()), inUse);
        QVERIFY(fileContents(ownProgram()).contains((ownytdlp::folder() + QStringLiteral("/bin/python")).toUtf8()));
        QCOMPARE(ownytdlp::previousExists() ? versionOf(ownytdlp::programIn(ownytdlp::previousFolder())) : QString(), previous);
        QVERIFY(!QFileInfo::exists(ownytdlp::newFolder()));
        QVERIFY(!QFileInfo::exists(ownytdlp::folder() + QStringLiteral(".swap")));
        for (const QString &folder : {ownytdlp::folder(), ownytdlp::previousFolder()})
            QDir(folder).removeRecursively();
        YtDlp::forgetChecks();
    }

    // While another Vornik program of the user runs something, a step back
    // is refused (and an update waits before its swap): its download would
    // lose the files of its yt-dlp.
    void noSwapUnderAnotherProgramsRun()
    {
        QTemporaryDir runtime;
        const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        {
            PrivateSettings store;
            for (const QString &folder : {ownytdlp::folder(), ownytdlp::previousFolder()}) {
                QDir().mkpath(folder + QStringLiteral("/bin"));
                QVERIFY(writeProgram(ownytdlp::programIn(folder), "#!/bin/sh\necho 2026.12.09\n"));
            }
            ScriptedDialogs dialogs;
            RecordingLauncher launcher;
            Form1 form(dialogs, launcher);
            const QString marks = runtime.filePath(QStringLiteral("vornik/runs"));
            QVERIFY(QDir().mkpath(marks));
            QProcess other;
            other.start(QStringLiteral("python3"), {"-c", "import fcntl,sys; f=open(sys.argv[1],'w'); fcntl.flock(f, fcntl.LOCK_EX); "
                                                          "print('held', flush=True); sys.stdin.read()",
                                                    marks + QStringLiteral("/1")});
            QVERIFY(other.waitForReadyRead(10000));
            QCOMPARE(YtDlpUpdate::goBack(),
                     QStringLiteral("Another Vornik program is running with this yt-dlp; go back once its run has ended."));
            other.kill();
            other.waitForFinished();
            QCOMPARE(YtDlpUpdate::goBack(), QString());
        }
        QVERIFY(!YtDlpUpdate::usedElsewhere); // gone with the program
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
    }

    // A second program never builds while one does; an update killed
    // half-way is cleaned up at the next start, and its pip ended with it.
    void twoProgramsAndAKilledUpdate()
    {
        PrivateSettings store;
        useIndex("current");
        QProcess first;
        first.start(vornik(), {QStringLiteral("--update-yt-dlp")});
        QVERIFY(first.waitForStarted());
        // Off a terminal it says each step on a line of its own: it is killed
        // while pip fills the new environment.
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += first.readAllStandardError()).contains("Getting yt-dlp and Deno"), 60000);
        QVERIFY(QFileInfo::exists(ownytdlp::newFolder()));

        YtDlpUpdate second;
        QCOMPARE(update(second), QStringLiteral("yt-dlp could not be updated: another Vornik program is getting yt-dlp now. "
                                                "The yt-dlp in use stays."));
        QVERIFY(!ownytdlp::cleanUp()); // its folder is not taken from under it
        QVERIFY(QFileInfo::exists(ownytdlp::newFolder()));

        ::kill(pid_t(first.processId()), SIGKILL);
        QVERIFY(first.waitForFinished(10000));
        QVERIFY(ownytdlp::cleanUp());
        QVERIFY(!QFileInfo::exists(ownytdlp::newFolder()));
        QTest::qWait(1500); // nothing of the killed update writes on
        QVERIFY(!QFileInfo::exists(ownytdlp::newFolder()));
        QVERIFY(!ownytdlp::exists());
        YtDlpUpdate third;
        QCOMPARE(update(third), QStringLiteral("yt-dlp %1 with Deno 2.6.1 is ready").arg(m_current));
    }

    // vornik --update-yt-dlp and what downloads then run: 0 and the new
    // version, 1 and the old one kept, 2 for a usage error; --version names
    // the yt-dlp and runtime; --download runs Vornik's own yt-dlp, and the
    // file is the same as through the system's.
    void theTerminal()
    {
        PrivateSettings store;
        QProcess p;
        p.setProcessChannelMode(QProcess::SeparateChannels);
        useIndex("current");
        p.start(vornik(), {QStringLiteral("--update-yt-dlp")});
        QVERIFY(p.waitForFinished(120000));
        const QString said = QString::fromLocal8Bit(p.readAllStandardOutput());
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(said.startsWith(QStringLiteral("yt-dlp %1 with Deno 2.6.1 is ready\n").arg(m_current)), qPrintable(said));

        useIndex("broken");
        p.start(vornik(), {QStringLiteral("--update-yt-dlp")});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(p.readAllStandardError().contains("does not answer --version"));
        QCOMPARE(versionOf(ownProgram()), m_current);

        p.start(vornik(), {QStringLiteral("--update-yt-dlp"), QStringLiteral("extra")});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 2);

        p.start(vornik(), {QStringLiteral("--version")});
        QVERIFY(p.waitForFinished(20000));
        const QString version = QString::fromLocal8Bit(p.readAllStandardOutput());
        QVERIFY2(version.contains(QStringLiteral("\nyt-dlp %1 (%2)\n").arg(m_current, ownProgram())), qPrintable(version));
        QVERIFY(version.contains(QStringLiteral("JavaScript runtime: Deno 2.6.1 (%1/bin/deno)").arg(ownytdlp::folder())));

        const QString address = m_site.root() + QStringLiteral("html5.html");
        QTemporaryDir own, system;
        p.start(vornik(), {QStringLiteral("--download"), QStringLiteral("--output-folder"), own.path(), address});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(standInLog().contains(QStringLiteral("yt-dlp %1 runtime=deno:%2/bin/deno args=").arg(m_current, ownytdlp::folder())));
        QVERIFY(standInLog().contains(QStringLiteral("--no-simulate")));
        QVERIFY(YtDlp::setProgram(QStringLiteral("/usr/bin/yt-dlp")));
        // The same video again, downloaded all the same (not passed over).
        p.start(vornik(), {QStringLiteral("--download"), QStringLiteral("--again"), QStringLiteral("--output-folder"), system.path(), address});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 0);
        const QStringList ownFiles = QDir(own.path()).entryList(QDir::Files);
        QCOMPARE(ownFiles.size(), 1);
        QCOMPARE(QDir(system.path()).entryList(QDir::Files), ownFiles);
        QCOMPARE(fileContents(own.filePath(ownFiles[0])), fileContents(system.filePath(ownFiles[0])));
        QVERIFY(!fileContents(own.filePath(ownFiles[0])).isEmpty());
    }

    // Download with a YouTube address and an old yt-dlp: one question first.
    // No starts the run as it is and is not asked again that day; Yes gets
    // the current yt-dlp, then the run starts.
    void theOfferBeforeAYouTubeRun()
    {
        WindowWithOldYtDlp w;
        QVERIFY(w.ready(*this));
        Form1 &form = w.form;
        ScriptedDialogs &dialogs = w.dialogs;
        listops::AppendDownloadRow(form.model, QStringLiteral("https://www.youtube.com/watch?v=aaaaaaaaaaa"));
        // A run of the address ends (it may end before a look at the
        // caption could see it running: nothing reaches YouTube here).
        QSignalSpy ended(form.downloadQueue(), &DownloadQueue::runEnded);
        const auto runToItsEnd = [&] {
            QTRY_VERIFY_WITH_TIMEOUT(ended.count() == 1, 120000);
            ended.clear();
            QTRY_VERIFY_WITH_TIMEOUT(form.model.commands().downloadCaption == QLatin1String("Download"), 120000);
        };
        const QString question = QStringLiteral("Vornik's yt-dlp is from %1 and cannot reach YouTube reliably. Get the "
                                                "current one now (about 60 MB)?")
                                     .arg(QLocale().toString(QDate::currentDate().addDays(-120), QLocale::ShortFormat));
        dialogs.answers.push_back(DialogAnswer::No);
        form.pressDownloadStop();
        QCOMPARE(dialogs.messageTexts().value(0), question);
        runToItsEnd();
        QVERIFY(ownytdlp::offerDeclinedToday());
        dialogs.clear();
        form.pressDownloadStop(); // not asked again today
        runToItsEnd();
        QVERIFY(!dialogs.messageTexts().contains(question));
        QCOMPARE(versionOf(YtDlp::program()), m_old);

        Settings().store(QStringLiteral("YtDlpOfferDeclined"), QStringLiteral("2000-01-01"));
        dialogs.clear();
        useIndex("current");
        dialogs.answers.push_back(DialogAnswer::Yes);
        form.pressDownloadStop();
        QCOMPARE(dialogs.messageTexts().value(0), question);
        QCOMPARE(form.model.commands().downloadCaption, QStringLiteral("Download")); // waits for the update
        QVERIFY(form.ytdlpUpdate()->isRunning());
        runToItsEnd();
        QCOMPARE(versionOf(YtDlp::program()), m_current);
        QVERIFY(form.ytdlpUpdate()->succeeded());
    }

    // "Keep Vornik's yt-dlp current": at start-up the index is asked once a
    // day and a newer yt-dlp is put in place beside the window; asked again
    // the same day, or with the switch off, nothing is asked.
    void keepCurrentAsksTheIndexOnceADay()
    {
        WindowWithOldYtDlp w;
        QVERIFY(w.ready(*this));
        useIndex("current");
        Settings().store(QStringLiteral("YtDlpIndexAsked"), QStringLiteral("2000-01-01"));
        QVERIFY(ownytdlp::setKeepCurrent(false));
        w.form.keepYtDlpCurrent();
        QVERIFY(!w.form.ytdlpUpdate()->isRunning());
        QVERIFY(ownytdlp::dailyCheckDue());

        QVERIFY(ownytdlp::setKeepCurrent(true));
        QSignalSpy newer(w.form.ytdlpUpdate(), &YtDlpUpdate::newerFound);
        QSignalSpy finished(w.form.ytdlpUpdate(), &YtDlpUpdate::finished);
        w.form.keepYtDlpCurrent();
        QVERIFY(!ownytdlp::dailyCheckDue());
        QVERIFY(newer.wait(60000));
        QCOMPARE(newer.first().at(0).toString(), QString(m_current).remove(QRegularExpression(QStringLiteral("(?<=\\.)0"))));
        QVERIFY(finished.wait(120000));
        QCOMPARE(versionOf(YtDlp::program()), m_current);
        QVERIFY(w.dialogs.messageTexts().isEmpty()); // not a word: it happened beside the window

        w.form.keepYtDlpCurrent(); // the same day: not asked again
        QTest::qWait(300);
        QCOMPARE(newer.size(), 1);
        QVERIFY(!w.form.ytdlpUpdate()->isRunning());
    }

    // A run in which yt-dlp said it is out of date ends with the offer to
    // get the current one and try again: Yes updates and downloads those
    // rows, two at once as users have it by default.
    void tryAgainAfterAnUpdateMeSign()
    {
        WindowWithOldYtDlp w;
        QVERIFY(w.ready(*this));
        Form1 &form = w.form;
        ScriptedDialogs &dialogs = w.dialogs;
        QCOMPARE(DownloadQueue::storedAtOnce(), 2);
        for (const char *page : {"html5.html", "stream.html"})
            listops::AppendDownloadRow(form.model, m_site.root() + QLatin1String(page));
        useIndex("current");
        dialogs.answers.push_back(DialogAnswer::Yes);
        form.pressDownloadStop();
        const auto state = [&] {
            QStringList rows;
            for (int i = 0; i < form.model.downloadList.rowCount(); ++i)
                rows << form.model.downloadList.cell(i, 0) + QLatin1Char(' ') + QString::number(int(form.model.downloadList.mark(i)))
                        + QLatin1Char(' ') + form.model.downloadList.note(i);
            return (rows + dialogs.messageTexts()).join(QLatin1Char('|')) + QLatin1Char('|') + form.model.commands().downloadCaption
                + QLatin1Char('|') + form.ytdlpUpdate()->result();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(!dialogs.messageTexts().isEmpty(), qPrintable(state()), 60000);
        const QString end = dialogs.messageTexts().first();
        QVERIFY2(end.contains(QLatin1String("yt-dlp said \"Requested format is not available\"")), qPrintable(end));
        QVERIFY(end.endsWith(QLatin1String("Get the current yt-dlp and try again?")));
        QCOMPARE(dialogs.shown.front().buttons, DialogButtons::YesNo);
        // Downloaded, the rows leave the list (no conversion afterwards).
        const QDir folder(form.model.downloadOutputFolder());
        QTRY_VERIFY2_WITH_TIMEOUT(form.ytdlpUpdate()->succeeded() && form.model.downloadList.rowCount() == 0
                                      && form.model.commands().downloadCaption == QLatin1String("Download"),
                                  qPrintable(state()), 120000);
        QCOMPARE(versionOf(YtDlp::program()), m_current);
        QVERIFY(standInLog().contains(QStringLiteral("runtime=deno:")));
        const QStringList files = folder.entryList(QDir::Files);
        QCOMPARE(files.size(), 2);
        QCOMPARE(dialogs.messageTexts().size(), 1); // the second run ended well, without a word
    }
};

QTEST_MAIN(TestYtDlpUpdate)
#include "tst_ytdlpupdate.moc"
