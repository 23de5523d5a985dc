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
#include <QDBusUnixFileDescriptor>

#include <poll.h>
#include <unistd.h>

class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList shown;

public Q_SLOTS:
    uint Notify(const QString &app, uint replaces, const QString &icon, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        Q_UNUSED(replaces)
        Q_UNUSED(icon)
        Q_UNUSED(hints)
        Q_UNUSED(timeout)
        shown << app + QLatin1Char('|') + summary + QLatin1Char('|') + body + QLatin1Char('|') + actions.value(0);
        return 7;
    }
};

// The login manager's part the program uses: inhibitor locks, handed out
// as the write end of a pipe whose read end tells when the lock is let go,
// and Suspend and PowerOff, counted.
class FakeLogin : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    struct Lock
    {
        QString what, why;
        int readEnd = -1;
    };
    QList<Lock> locks;
    QStringList calls;
    ~FakeLogin() override
    {
        for (const Lock &l : std::as_const(locks))
            ::close(l.readEnd);
    }
    // Whether every descriptor of lock `i` was closed.
    bool released(int i) const
    {
        pollfd p{locks.at(i).readEnd, POLLIN, 0};
        return ::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP);
    }

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why, const QString &mode)
    {
        Q_UNUSED(who)
        Q_UNUSED(mode)
        int ends[2];
        if (::pipe(ends) != 0)
            return {};
        locks.append({what, why, ends[0]});
        QDBusUnixFileDescriptor handed(ends[1]); // a copy of its own
        ::close(ends[1]);
        return handed;
    }
    void Suspend(bool interactive) { calls << QStringLiteral("Suspend %1").arg(interactive); }
    void PowerOff(bool interactive) { calls << QStringLiteral("PowerOff %1").arg(interactive); }
};

class TestNotify : public QObject
{
    Q_OBJECT

    QProcess m_bus;
    FakeNotifications m_service;
    FakeLogin m_login;
    QString m_address;

private Q_SLOTS:
    void initTestCase()
    {
        // The bus first: the program's connection to it is made once.
        m_bus.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
        QVERIFY(m_bus.waitForStarted());
        QVERIFY(m_bus.waitForReadyRead(10000));
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        QVERIFY(!m_address.isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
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
        form.hooks.windowActive = [&active] { return active; };
        QVERIFY(form.startUp());
        form.model.setConvertOutputFolder(media.path() + QLatin1Char('/'));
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
        click << uint(7) << QStringLiteral("default");
        QVERIFY(QDBusConnection(QStringLiteral("fake-notifications")).send(click));
        QTRY_COMPARE(raised.count(), 1);

        // Not while the user looks at the window, nor with the switch off.
        active = true;
        run();
        active = false;
        QVERIFY(Notifier::setEnabled(false));
        run();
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
        int conversionEnds = 0, messagesAtConversionEnd = -1;
        connect(form.conversionQueue(), &ConversionQueue::runEnded, this, [&] {
            ++conversionEnds;
            messagesAtConversionEnd = int(dialogs.messageTexts().size());
        });
        m_service.shown.clear();
        for (const SampleVideo &video : sampleVideos())
            listops::AppendDownloadRow(form.model, site.root() + QStringLiteral("watch?v=") + video.id);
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
        QTRY_COMPARE(m_login.locks.size(), base + 1);
        QCOMPARE(m_login.locks[base].what, QStringLiteral("sleep:idle"));
        QCOMPARE(m_login.locks[base].why, QStringLiteral("Converting 2 files"));
        QTRY_VERIFY_WITH_TIMEOUT(!form.conversionQueue()->isRunning(), 60000);
        QTRY_VERIFY(m_login.released(base));
        QVERIFY(whenDone.isCounting());
        QCOMPARE(whenDone.action(), WhenDone::Action::Nothing); // this run only
        whenDone.timer().stop(); // the test counts the seconds
        for (int second = 1; second < WhenDone::CountdownSeconds; ++second)
            whenDone.tick();
        QVERIFY(m_login.calls.isEmpty());
        QSignalSpy asked(&whenDone, &WhenDone::asked);
        whenDone.tick();
        QTRY_COMPARE(asked.size(), 1);
        QCOMPARE(m_login.calls, QStringList({"Suspend 0"}));
        QCOMPARE(asked.value(0).value(0).toBool(), true);
        whenDone.tick();
        QCOMPARE(m_login.calls.size(), 1);

        // Stopped by the user: let go at once, and no suspend.
        form.model.conversionList.clear();
        whenDone.setAction(WhenDone::Action::Suspend);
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
        for (int second = 0; second <= WhenDone::CountdownSeconds; ++second)
            whenDone.tick();
        QTest::qWait(1200);
        QCOMPARE(m_login.calls, QStringList({"Suspend 0"}));

        // "Quit Vornik": the program ends as a confirmed exit ends it.
        form.model.conversionList.clear();
        whenDone.setAction(WhenDone::Action::Quit);
        QSignalSpy quit(&form, &Form1::quitRequested);
        start();
        QTRY_VERIFY_WITH_TIMEOUT(!form.conversionQueue()->isRunning(), 60000);
        QCOMPARE(quit.size(), 1);
        QVERIFY(!whenDone.isCounting());
    }

    void noServiceNoHarm()
    {
        // The service leaves; a run's end goes on without a word.
        QDBusConnection(QStringLiteral("fake-notifications")).unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        Notifier notifier;
        QVERIFY(notifier.notify(QStringLiteral("Vornik"), Notifier::bodyOf(2, 0)));
        QTest::qWait(300);
        QCOMPARE(Notifier::bodyOf(2, 0), QStringLiteral("2 done"));
    }
};

QTEST_MAIN(TestNotify)
#include "tst_notify.moc"
