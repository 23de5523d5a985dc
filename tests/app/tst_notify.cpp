// The word at a run's end: a session bus of the test's own (dbus-daemon
// --session) with a small stand-in for the desktop's notification service.
// The window is "in the background" or not as the test says.

#include "app/form1.h"
#include "convert/conversionqueue.h"
#include "download/downloadqueue.h"
#include "shell/dialogs.h"
#include "shell/awake.h"
#include "shell/listops.h"
#include "shell/notifier.h"
#include "support/servers.h"
#include "support/testsupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QDBusContext>
#include <QDBusUnixFileDescriptor>
#include <QScopeGuard>
#include "platform/platform.h"
#include "shell/folders.h"
#include "shell/runs.h"

#include <poll.h>
#include <unistd.h>

class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One entry per Notify call, in order of arrival, as "app|summary|body|first action". The
    // object lives as long as the whole test program, so entries carry over from one test function
    // to the next unless a test clears them.
    QStringList shown;

public Q_SLOTS:
    // QtDBus picks the slot by name and argument types, so this parameter list is part of the
    // protocol: string, uint, three strings, string list, variant map, int. With a changed type or
    // order the call would find no method and `shown` would stay empty.
    uint Notify(const QString &app, uint replaces, const QString &icon, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        Q_UNUSED(replaces)
        Q_UNUSED(icon)
        Q_UNUSED(hints)
        Q_UNUSED(timeout)
        shown << app + QLatin1Char('|') + summary + QLatin1Char('|') + body + QLatin1Char('|') + actions.value(0);
        // The notification's id, the same for every call. The click in
        // aRunThatEndsInTheBackgroundSaysSoOnce() names this 7, so the two must change together.
        return 7;
    }
};

// The login manager's part the program uses: inhibitor locks, handed out
// as the write end of a pipe whose read end tells when the lock is let go,
// and Suspend and PowerOff, counted.
class FakeLogin : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    struct Lock
    {
        QString what, why;
        // Owned by FakeLogin and closed in its destructor, not when the lock is let go, so that
        // released() can still be asked about it later.
        int readEnd = -1;
    };
    // Grows by one for each Inhibit and is never cleared, so an index stays valid for the whole
    // program. Tests remember the size at their start and count from there.
    QList<Lock> locks;
    // Accepted calls only, in order, with the `interactive` flag as a digit: Suspend(false) is
    // kept as "Suspend 0". A refused call leaves no entry.
    QStringList calls;
    bool refuse = false; // Suspend and PowerOff are refused (access denied)
    ~FakeLogin() override
    {
        for (const Lock &l : std::as_const(locks))
            ::close(l.readEnd);
    }
    // Whether every descriptor of lock `i` was closed.
    bool released(int i) const
    {
        // A zero timeout makes this a look, not a wait. Nothing is ever written to the pipe, so
        // the one event that can come is POLLHUP, which the kernel reports when the last copy of
        // the write end is closed, whoever holds it. Callers that expect a release therefore poll
        // this with QTRY_VERIFY.
        pollfd p{locks.at(i).readEnd, POLLIN, 0};
        return ::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP);
    }

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why, const QString &mode)
    {
        Q_UNUSED(who)
        Q_UNUSED(mode)
        int ends[2];
        // Without a pipe the caller gets an invalid descriptor and no lock is recorded, so a test
        // waiting for `locks` to grow fails there.
        if (::pipe(ends) != 0)
            return {};
        locks.append({what, why, ends[0]});
        // The wrapper duplicates the descriptor, so the original has to be closed here. If it
        // stayed open, this process would itself hold the write end and released() would never
        // turn true.
        QDBusUnixFileDescriptor handed(ends[1]); // a copy of its own
        ::close(ends[1]);
        return handed;
    }
    void Suspend(bool interactive) { answer(QStringLiteral("Suspend %1").arg(interactive)); }
    void PowerOff(bool interactive) { answer(QStringLiteral("PowerOff %1").arg(interactive)); }

private:
    // Answers Suspend and PowerOff alike. sendErrorReply() comes from QDBusContext and replaces
    // the normal reply of the call being handled, so this works only when reached through D-Bus.
    void answer(const QString &call)
    {
        if (refuse)
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Access denied"));
        else
            calls << call;
    }
};

class TestNotify : public QObject
{
    Q_OBJECT

    QProcess m_bus;
    // Registered on the bus by address, as is m_login. cleanupTestCase() drops those connections
    // while both objects still exist.
    FakeNotifications m_service;
    FakeLogin m_login;
    QString m_address;
    QTemporaryDir m_runtime; // the marks of this test's runs, no other test's

    // A form on its own program folder, whose encoder is the stand-in:
    // "fail-me" sources fail, and with VORNIK_FAKE_HOLD every job waits for
    // that file.
    struct HeldForm
    {
        // Members are destroyed from the bottom up, so `form` goes before the dialogs and the
        // launcher it was given, and before the settings and folders it works on.
        PrivateSettings store;
        QTemporaryDir program, media;
        // Path of a file that does not exist at first. While it is missing the encoder's jobs
        // wait, which lets a test look at a run that cannot finish by itself.
        QString gate;
        ScriptedDialogs dialogs;
        RecordingLauncher launcher;
        std::unique_ptr<Form1> form;
        HeldForm()
        {
            // The encoder, the folder override and the environment are all in place before Form1
            // is built further down. That is why `form` is a pointer filled in here and not a
            // plain member.
            installFakeEncoder(program.path());
            folders::overrideProgramFolder(program.path());
            gate = media.filePath(QStringLiteral("gate"));
            qputenv("VORNIK_FAKE_MODE", "names");
            qputenv("VORNIK_FAKE_HOLD", gate.toUtf8());
            for (const char *name : {"a.wav", "b.wav", "x-fail-me.wav", "y-fail-me.wav"}) {
                QFile f(media.filePath(QString::fromLatin1(name)));
                if (f.open(QIODevice::WriteOnly))
                    f.write("sound");
            }
            form = std::make_unique<Form1>(dialogs, launcher);
            form->hooks.silentUpdateCheck = [] { return false; };
            // The window passes for active, so runs of a HeldForm post no notification and leave
            // `shown` alone.
            form->hooks.windowActive = [] { return true; };
        }
        ~HeldForm()
        {
            // The form goes first, while its program folder and variables still hold. The rest
            // undoes settings that belong to the whole process and would otherwise reach the next
            // test.
            form.reset();
            folders::overrideProgramFolder({});
            qunsetenv("VORNIK_FAKE_MODE");
            qunsetenv("VORNIK_FAKE_HOLD");
        }
        // To be called once before convert(). False means the form did not start up, and the
        // output folder is then not set; callers check it with QVERIFY.
        bool start()
        {
            if (!form->startUp())
                return false;
            QDir().mkpath(media.filePath(QStringLiteral("out")));
            form->model.setConvertOutputFolder(media.filePath(QStringLiteral("out")) + QLatin1Char('/'));
            form->model.setOption(1, false, true);
            return true;
        }
        // Creating the empty file is enough to let waiting jobs go. It is not removed again, so
        // later conversions of the same HeldForm run straight through.
        void open()
        {
            QFile f(gate);
            f.open(QIODevice::WriteOnly);
        }
        // Adds to the list without clearing it. pressStartStop() is a toggle, so this must be
        // called only while no conversion runs; otherwise the press would ask to stop instead.
        void convert(const QStringList &names)
        {
            for (const QString &name : names)
                listops::AddFile(form->model, media.filePath(name));
            form->pressStartStop();
        }
    };
    // The countdown's seconds, ticked by hand to its end.
    static void countDown(WhenDone &whenDone)
    {
        // With the real timer stopped, only the calls below count. The last of the
        // CountdownSeconds ticks is the one that carries out the action.
        whenDone.timer().stop();
        for (int second = 0; second < WhenDone::CountdownSeconds; ++second)
            whenDone.tick();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        // Set before any form exists, so that the marks of runs are kept in the temporary folder.
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
        // The bus first: the program's connection to it is made once.
        m_bus.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
        QVERIFY(m_bus.waitForStarted());
        // The daemon prints its address once it listens. Reading that line both yields the address
        // and proves that the bus can be connected to.
        QVERIFY(m_bus.waitForReadyRead(10000));
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        QVERIFY(!m_address.isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
        // A named connection, apart from the program's own, so calls travel through the daemon as
        // they would to another process. Later tests get it back by this name.
        QDBusConnection service = QDBusConnection::connectToBus(m_address, QStringLiteral("fake-notifications"));
        QVERIFY(service.isConnected());
        QVERIFY(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
        QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &m_service, QDBusConnection::ExportAllSlots));
        // The same bus stands in for the system bus, with a login manager.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toUtf8());
        QDBusConnection login = QDBusConnection::connectToBus(m_address, QStringLiteral("fake-login"));
        QVERIFY(login.isConnected());
        QVERIFY(login.registerService(QStringLiteral("org.freedesktop.login1")));
        QVERIFY(login.registerObject(QStringLiteral("/org/freedesktop/login1"), &m_login, QDBusConnection::ExportAllSlots));
    }
    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-notifications"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-login"));
        // Waiting after the kill makes sure the daemon is gone before the QProcess member is
        // destroyed.
        m_bus.kill();
        m_bus.waitForFinished();
    }

    void aRunThatEndsInTheBackgroundSaysSoOnce()
    {
        PrivateSettings store;
        QTemporaryDir media;
        QVERIFY(makeGoodAndBadSources(media.path()));
        ScriptedDialogs dialogs;
        RecordingLauncher launcher;
        Form1 form(dialogs, launcher);
        form.hooks.silentUpdateCheck = [] { return false; };
        bool active = false;
        // Captures `active` by reference, so the test can move the window to the front or the back
        // between runs of the same form.
        form.hooks.windowActive = [&active] { return active; };
        QVERIFY(form.startUp());
        form.model.setConvertOutputFolder(media.path() + QLatin1Char('/'));
        // One good and one bad source, hence "1 done, 1 failed". The list is cleared afterwards so
        // that each run starts with exactly these two.
        const auto run = [&] {
            listops::AddFile(form.model, media.filePath("a.wav"));
            listops::AddFile(form.model, media.filePath("bad.flv"));
            form.conversionQueue()->pressStartStop();
            QTRY_VERIFY_WITH_TIMEOUT(!form.conversionQueue()->isRunning(), 60000);
            form.model.conversionList.clear();
        };
        run();
        QTRY_COMPARE(m_service.shown, QStringList({"Vornik|Vornik: conversion finished|1 done, 1 failed|default"}));

        // A click on it brings the window up.
        QSignalSpy raised(&form, &Form1::raiseRequested);
        QDBusMessage click = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                        QStringLiteral("org.freedesktop.Notifications"),
                                                        QStringLiteral("ActionInvoked"));
        // The id must be the one Notify returned, and "default" the action key the program sent
        // along, which is the last part of the entry compared above.
        click << uint(7) << QStringLiteral("default");
        QVERIFY(QDBusConnection(QStringLiteral("fake-notifications")).send(click));
        QTRY_COMPARE(raised.count(), 1);

        // Not while the user looks at the window, nor with the switch off.
        active = true;
        run();
        active = false;
        QVERIFY(Notifier::setEnabled(false));
        run();
        // An absence cannot be polled for. The pause gives a wrongly sent notification time to
        // arrive before the count is compared: still 1 after three runs.
        QTest::qWait(300);
        QCOMPARE(m_service.shown.size(), 1);
    }

    void oneDownloadPressOneWordAndOneMessage()
    {
        // Two downloads at once, each converted as it comes, one address
        // missing: the download run and its conversions end together, with
        // one message after the last conversion and one notification.
        QTemporaryDir root;
        QVERIFY(makeSampleSite(root.filePath("site"), 1));
        ServerProcess site;
        QVERIFY(startSampleSite(site, root.filePath("site")));
        qputenv("VORNIK_VIDEO_SITE", site.root().toUtf8());
        PrivateSettings store;
        ScriptedDialogs dialogs;
        RecordingLauncher launcher;
        Form1 form(dialogs, launcher);
        form.hooks.silentUpdateCheck = [] { return false; };
        form.hooks.windowActive = [] { return false; };
        QVERIFY(form.startUp());
        QDir().mkpath(root.filePath("dl"));
        QDir().mkpath(root.filePath("conv"));
        form.model.setDownloadOutputFolder(root.filePath("dl") + QLatin1Char('/'));
        form.model.setConvertOutputFolder(root.filePath("conv") + QLatin1Char('/'));
        form.selectMode(Mode::Download);
        // Starts at -1, so a conversion run that never ended is told apart from one that ended
        // before the message was shown, which would leave 0.
        int conversionEnds = 0, messagesAtConversionEnd = -1;
        connect(form.conversionQueue(), &ConversionQueue::runEnded, this, [&] {
            ++conversionEnds;
            messagesAtConversionEnd = int(dialogs.messageTexts().size());
        });
        // Drops the entry left by the test before, as the whole list is compared below.
        m_service.shown.clear();
        for (const SampleVideo &video : sampleVideos())
            listops::AppendDownloadRow(form.model, site.root() + QStringLiteral("watch?v=") + video.id);
        // The fourth row: three sample videos exist and this one does not, which gives "1 of 4" in
        // the message and three files in the conversion folder.
        listops::AppendDownloadRow(form.model, site.root() + QStringLiteral("watch?v=NoSuchVideo"));
        form.downloadQueue()->pressDownloadStop();
        QTRY_VERIFY_WITH_TIMEOUT(!form.downloadQueue()->isRunning() && !form.conversionQueue()->isRunning(), 60000);
        QCOMPARE(QDir(root.filePath("conv")).entryList(QDir::Files).size(), 3);
        QCOMPARE(conversionEnds, 1);
        const QStringList texts = dialogs.messageTexts();
        QCOMPARE(texts.size(), 1);
        QCOMPARE(messagesAtConversionEnd, 1); // shown at the very end, by the conversions' end
        QVERIFY2(texts[0].startsWith(QStringLiteral("1 of 4 videos could not be downloaded")), qPrintable(texts[0]));
        QCOMPARE(texts[0].count(QStringLiteral("NoSuchVideo")), 1);
        QTest::qWait(300);
        // A video that was downloaded and converted counts once: 3 done, not 6.
        QCOMPARE(m_service.shown, QStringList({"Vornik|Vornik: downloads and conversions finished|3 done, 1 failed|default"}));
        qunsetenv("VORNIK_VIDEO_SITE");
    }

    // A run keeps the desktop awake: the lock is taken at Start and let go
    // at the end and at Stop. "Suspend" when the runs end suspends once
    // after the countdown; not after a Stop, and not when cancelled.
    void aRunKeepsTheDesktopAwakeAndCanEndBySuspending()
    {
        PrivateSettings store;
        QTemporaryDir media;
        QVERIFY(makeGoodAndBadSources(media.path()));
        ScriptedDialogs dialogs;
        RecordingLauncher launcher;
        Form1 form(dialogs, launcher);
        form.hooks.silentUpdateCheck = [] { return false; };
        QVERIFY(form.startUp());
        form.model.setConvertOutputFolder(media.path() + QLatin1Char('/'));
        form.model.setOption(1, false, true);
        WhenDone &whenDone = form.whenDone();
        // Queues two files and starts. The refresher's tick is called by hand right after the
        // press, so the test does not depend on its timer.
        const auto start = [&] {
            listops::AddFile(form.model, media.filePath("a.wav"));
            listops::AddFile(form.model, media.filePath("bad.flv"));
            form.pressStartStop();
            form.refresherTick();
        };
        // To its end (the runs of the tests before took locks too).
        const int base = int(m_login.locks.size());
        whenDone.setAction(WhenDone::Action::Suspend);
        start();
        // `base` is the index of the lock this run takes, the next run's is `base + 1`, and so on.
        QTRY_COMPARE(m_login.locks.size(), base + 1);
        QCOMPARE(m_login.locks[base].what, QStringLiteral("sleep:idle"));
        QCOMPARE(m_login.locks[base].why, QStringLiteral("Converting 2 files"));
        QTRY_VERIFY_WITH_TIMEOUT(!form.conversionQueue()->isRunning(), 60000);
        QTRY_VERIFY(m_login.released(base));
        QVERIFY(whenDone.isCounting());
        QCOMPARE(whenDone.action(), WhenDone::Action::Nothing); // this run only
        whenDone.timer().stop(); // the test counts the seconds
        // Starts at 1, so it makes one tick fewer than the countdown has. Nothing may have been
        // asked of the login manager by then; the single tick further down completes it.
        for (int second = 1; second < WhenDone::CountdownSeconds; ++second)
            whenDone.tick();
        QVERIFY(m_login.calls.isEmpty());
        QSignalSpy asked(&whenDone, &WhenDone::asked);
        whenDone.tick();
        QTRY_COMPARE(asked.size(), 1);
        QCOMPARE(m_login.calls, QStringList({"Suspend 0"}));
        // The signal's first argument tells whether the login manager accepted the request.
        QCOMPARE(asked.value(0).value(0).toBool(), true);
        // A tick after the end must not ask a second time.
        whenDone.tick();
        QCOMPARE(m_login.calls.size(), 1);

        // Stopped by the user: let go at once, and no suspend.
        form.model.conversionList.clear();
        whenDone.setAction(WhenDone::Action::Suspend);
        // Queued ahead for the question that the second press of Start/Stop brings up.
        dialogs.answers.push_back(DialogAnswer::Yes);
        start();
        QTRY_COMPARE(m_login.locks.size(), base + 2);
        QVERIFY(!m_login.released(base + 1));
        form.pressStartStop();
        QTRY_VERIFY_WITH_TIMEOUT(!form.conversionQueue()->isRunning(), 60000);
        form.refresherTick();
        QTRY_VERIFY(m_login.released(base + 1));
        QVERIFY(!whenDone.isCounting());

        // Cancelled during the countdown: nothing.
        form.model.conversionList.clear();
        whenDone.setAction(WhenDone::Action::PowerOff);
        start();
        QTRY_VERIFY_WITH_TIMEOUT(!form.conversionQueue()->isRunning(), 60000);
        QVERIFY(whenDone.isCounting());
        whenDone.cancel();
        // One tick more than a full countdown. PowerOff was chosen here, so a cancelled countdown
        // that still acted would add an entry different from the "Suspend 0" already there.
        for (int second = 0; second <= WhenDone::CountdownSeconds; ++second)
            whenDone.tick();
        // Longer than one second, so a countdown timer left running would tick at least once more.
        QTest::qWait(1200);
        QCOMPARE(m_login.calls, QStringList({"Suspend 0"}));

        // "Quit Vornik": the program ends as a confirmed exit ends it.
        form.model.conversionList.clear();
        whenDone.setAction(WhenDone::Action::Quit);
        QSignalSpy quit(&form, &Form1::quitRequested);
        start();
        QTRY_VERIFY_WITH_TIMEOUT(!form.conversionQueue()->isRunning(), 60000);
        // Quit has no countdown: the request is already out when the run has ended.
        QCOMPARE(quit.size(), 1);
        QVERIFY(!whenDone.isCounting());
    }

    // Every way the runs end, against the stand-in login manager: what is
    // asked of it, once, and what the keeper of runs says instead.
    void runEndingsAndAwayActions_data()
    {
        // `ending` selects the branches of the test by exact text, so a new value needs a branch
        // there or falls into the plain run of two good files. `calls` is compared whole, `word`
        // only as a part of the status text.
        QTest::addColumn<QString>("ending");
        QTest::addColumn<int>("action");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("word");
        const int suspend = int(WhenDone::Action::Suspend), powerOff = int(WhenDone::Action::PowerOff);
        QTest::newRow("all done, suspend") << "all done" << suspend << QStringList{"Suspend 0"} << "";
        QTest::newRow("all done, power off") << "all done" << powerOff << QStringList{"PowerOff 0"} << "";
        // One success is enough for the action to go ahead; the two rows below show that it is
        // dropped when every file failed.
        QTest::newRow("one failed") << "one failed" << suspend << QStringList{"Suspend 0"} << "";
        QTest::newRow("all failed, suspend") << "all failed" << suspend << QStringList{} << "the computer is not suspended";
        QTest::newRow("all failed, power off") << "all failed" << powerOff << QStringList{} << "the computer is not powered off";
        QTest::newRow("stopped") << "stopped" << suspend << QStringList{} << "Stopped: nothing happens";
        QTest::newRow("stop answered no") << "stop answered no" << powerOff << QStringList{"PowerOff 0"} << "";
        QTest::newRow("a run began during the countdown") << "began during countdown" << suspend << QStringList{}
                                                          << "A new run began";
        QTest::newRow("another program still converting") << "another program" << powerOff << QStringList{"PowerOff 0"} << "";
        QTest::newRow("the login manager refuses") << "refused" << suspend << QStringList{}
                                                   << "The computer could not be suspended: the login manager did not allow it";
    }
    void runEndingsAndAwayActions()
    {
        QFETCH(QString, ending);
        QFETCH(int, action);
        QFETCH(QStringList, calls);
        QFETCH(QString, word);
        // The login manager is shared by all rows, so what the row before asked for has to go
        // first.
        m_login.calls.clear();
        HeldForm held;
        QVERIFY(held.start());
        Form1 &form = *held.form;
        Runs &runs = form.runs();
        WhenDone &whenDone = form.whenDone();
        ConversionQueue &queue = *form.conversionQueue();
        whenDone.setAction(WhenDone::Action(action));
        QCOMPARE(runs.word(), Runs::actionText(WhenDone::Action(action))); // armed, in the status line
        QProcess other; // another Vornik program, as its mark shows it
        if (ending == QLatin1String("another program")) {
            // The helper takes an exclusive lock on a file named "1", where a program's mark bears
            // its process id. It then blocks on its standard input, so the test decides when it
            // exits and the lock falls.
            other.start(QStringLiteral("python3"),
                        {"-c", "import fcntl,sys; f=open(sys.argv[1],'w'); fcntl.flock(f, fcntl.LOCK_EX); "
                               "print('held', flush=True); sys.stdin.read()",
                         runs.markFolder() + QStringLiteral("/1")});
            // The helper prints only after it has the lock, so othersGoing() cannot be asked too
            // early.
            QVERIFY(other.waitForReadyRead(10000));
            QVERIFY(runs.othersGoing());
        }
        m_login.refuse = ending == QLatin1String("refused");
        // A failed QVERIFY or QCOMPARE returns from the function at once. The guard resets the
        // flag on that path too, so a refusal does not spill over into later tests.
        const auto refuseNoMore = qScopeGuard([this] { m_login.refuse = false; });

        // This program's mark, which other Vornik programs read.
        const QString mark = runs.markFolder() + QLatin1Char('/') + QString::number(QCoreApplication::applicationPid());
        if (ending == QLatin1String("stopped") || ending == QLatin1String("stop answered no")) {
            held.convert({"a.wav"});
            QVERIFY(queue.isRunning());
            QVERIFY(platform::markHeld(mark));
            // The gate is still closed, so the run is sure to be going when the second press asks
            // its question. Yes ends the run within the press itself and disarms the action; No
            // leaves both as they were.
            held.dialogs.answers.push_back(ending == QLatin1String("stopped") ? DialogAnswer::Yes : DialogAnswer::No);
            form.pressStartStop();
            QCOMPARE(queue.isRunning(), ending != QLatin1String("stopped"));
            QCOMPARE(whenDone.action(), ending == QLatin1String("stopped") ? WhenDone::Action::Nothing : WhenDone::Action(action));
        } else {
            held.convert(ending == QLatin1String("all failed") ? QStringList{"x-fail-me.wav", "y-fail-me.wav"}
                         : ending == QLatin1String("one failed") ? QStringList{"a.wav", "x-fail-me.wav"}
                                                                 : QStringList{"a.wav", "b.wav"});
        }
        // Lets held jobs finish. A stopped run has none left, but the further run at the end of
        // this test needs the open gate as well.
        held.open();
        QTRY_VERIFY_WITH_TIMEOUT(!queue.isRunning(), 30000);
        QVERIFY(!runs.going());
        QVERIFY(!platform::markHeld(mark));

        if (ending == QLatin1String("another program")) {
            // Nothing while the other program runs, however long.
            QVERIFY(runs.waitsForOthers());
            QVERIFY(!whenDone.isCounting());
            QVERIFY2(runs.word().contains(QStringLiteral("Another Vornik program is still running")), qPrintable(runs.word()));
            // Asked by hand while the lock is held: a further check must not start the countdown.
            runs.checkOthers();
            QVERIFY(!whenDone.isCounting());
            // End of input lets the helper's read return. It exits, the system drops its lock, and
            // the next checkOthers() finds nobody left to wait for.
            other.closeWriteChannel();
            QVERIFY(other.waitForFinished(10000));
            runs.checkOthers();
            QVERIFY(!runs.waitsForOthers());
        }
        if (ending == QLatin1String("began during countdown")) {
            QVERIFY(whenDone.isCounting());
            whenDone.timer().stop();
            // One second has already been counted when the new run begins, so this covers a
            // countdown under way and not just one about to start.
            whenDone.tick();
            held.convert({"b.wav"});
            QVERIFY(!whenDone.isCounting());
            QTRY_VERIFY_WITH_TIMEOUT(!queue.isRunning(), 30000);
        }
        // A refusal also follows a full countdown, although it leaves `calls` empty, because the
        // login manager is asked only at the end.
        const bool counts = !calls.isEmpty() || ending == QLatin1String("refused");
        QCOMPARE(whenDone.isCounting(), counts);
        QSignalSpy asked(&whenDone, &WhenDone::asked);
        if (counts) {
            countDown(whenDone);
            QTRY_COMPARE(asked.size(), 1);
        }
        // Time for a call that should not come to show itself before the exact comparison.
        QTest::qWait(200);
        QCOMPARE(m_login.calls, calls);
        QVERIFY2(runs.word().contains(word), qPrintable(runs.word()));
        QCOMPARE(whenDone.action(), WhenDone::Action::Nothing); // for these runs only

        // The next run does not inherit the action.
        form.model.conversionList.clear();
        held.convert({"b.wav"});
        QTRY_VERIFY_WITH_TIMEOUT(!queue.isRunning(), 30000);
        QVERIFY(!whenDone.isCounting());
        QCOMPARE(m_login.calls, calls);
    }

    // With automatic conversion, a download run hands its files to the
    // converter: the computer is suspended after the last conversion, not
    // when the downloads end. The same for a conversion started by hand
    // while the downloads go on.
    void suspendWaitsForTheConversionsThatOutlastTheDownloads_data()
    {
        QTest::addColumn<bool>("handedOver");
        QTest::newRow("converted as they come") << true;
        QTest::newRow("a conversion started by hand") << false;
    }
    void suspendWaitsForTheConversionsThatOutlastTheDownloads()
    {
        QFETCH(bool, handedOver);
        QTemporaryDir root;
        QVERIFY(makeSampleSite(root.filePath("site"), 1));
        ServerProcess site;
        QVERIFY(startSampleSite(site, root.filePath("site")));
        qputenv("VORNIK_VIDEO_SITE", site.root().toUtf8());
        const auto siteGone = qScopeGuard([] { qunsetenv("VORNIK_VIDEO_SITE"); });
        m_login.calls.clear();
        HeldForm held;
        QVERIFY(held.start());
        Form1 &form = *held.form;
        QDir().mkpath(root.filePath("dl"));
        form.model.setDownloadOutputFolder(root.filePath("dl") + QLatin1Char('/'));
        // Switches between the two rows: with true the downloads go on to the converter, with
        // false they stay as they are and the test starts a conversion itself.
        form.model.setOption(0, handedOver, !handedOver);
        form.selectMode(Mode::Download);
        form.whenDone().setAction(WhenDone::Action::Suspend);
        for (const SampleVideo &video : sampleVideos())
            listops::AppendDownloadRow(form.model, site.root() + QStringLiteral("watch?v=") + video.id);
        form.pressDownloadStop();
        QVERIFY(form.downloadQueue()->isRunning());
        // Starts while the downloads are still going. The closed gate keeps it from ending before
        // them, so the order of the two ends is certain and not a matter of speed.
        if (!handedOver)
            held.convert({"a.wav"});
        QTRY_VERIFY_WITH_TIMEOUT(!form.downloadQueue()->isRunning(), 60000);
        // The downloads have ended; the conversions are held.
        QVERIFY(form.conversionQueue()->isRunning());
        // The countdown must not begin at the downloads' end, nor shortly after it, while
        // conversions are held.
        QTest::qWait(300);
        QVERIFY(!form.whenDone().isCounting());
        QVERIFY(m_login.calls.isEmpty());
        held.open();
        QTRY_VERIFY_WITH_TIMEOUT(!form.conversionQueue()->isRunning(), 60000);
        QVERIFY(form.whenDone().isCounting());
        QSignalSpy asked(&form.whenDone(), &WhenDone::asked);
        countDown(form.whenDone());
        QTRY_COMPARE(asked.size(), 1);
        // One tick past the end; the list below must still hold a single "Suspend 0".
        form.whenDone().tick();
        QTest::qWait(200);
        QCOMPARE(m_login.calls, QStringList({"Suspend 0"}));
        // One output per sample video. In the other row only a.wav was converted, so the count
        // does not apply.
        if (handedOver)
            QCOMPARE(QDir(held.media.filePath("out")).entryList(QDir::Files).size(), 3);
    }

    void noServiceNoHarm()
    {
        // The service leaves; a run's end goes on without a word.
        QDBusConnection(QStringLiteral("fake-notifications")).unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        Notifier notifier;
        // True although nobody owns the service name: the result does not tell whether a
        // notification was shown. The wait after it leaves time for the bus's error reply to
        // arrive and be dealt with.
        QVERIFY(notifier.notify(QStringLiteral("Vornik"), Notifier::bodyOf(2, 0)));
        QTest::qWait(300);
        // With no failures that part is left out, where one of each gives "1 done, 1 failed".
        QCOMPARE(Notifier::bodyOf(2, 0), QStringLiteral("2 done"));
    }
};

// Supplies main() with an application object. The moc include after it is needed because the
// Q_OBJECT classes are declared in this source and not in a header.
QTEST_MAIN(TestNotify)
#include "tst_notify.moc"
