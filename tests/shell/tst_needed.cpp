/*
 * Checks small helpers for paths, waiting and opening things on the desktop. RecordingLauncher
 * takes the place of the desktop: it keeps the URLs it is handed and counts beeps, so a test can
 * compare what would have been opened and choose whether opening succeeds.
 */
#include "shell/needed.h"
#include "support/testsupport.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

class TestNeeded : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void extensionOf_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("extension");
        QTest::newRow("plain") << "C:\\a\\song.mp3" << "mp3";
        QTest::newRow("several dots") << "/x/clip.part.flv" << "flv";
        // The last dot of the whole text decides, even one inside a folder name, so the result can
        // contain a separator. With no dot at all the whole text comes back; only a closing dot
        // gives an empty result.
        QTest::newRow("dot only in a folder") << "C:\\my.dir\\noext" << "dir\\noext";
        QTest::newRow("no dot at all") << "noext" << "noext";
        QTest::newRow("ends in a dot") << "name." << "";
        QTest::newRow("case kept") << "A.MP4" << "MP4";
    }
    void extensionOf()
    {
        QFETCH(QString, path);
        QFETCH(QString, extension);
        QCOMPARE(Needed::ExtensionOf(path), extension);
    }

    void waitSecondsKeepsEventsRunning()
    {
        int fired = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&] { ++fired; });
        // A 50 ms timer could fire about 20 times in a second; asking for 3 leaves room for a busy
        // machine, while a wait that blocked the thread would give 0.
        timer.start(50);
        QElapsedTimer clock;
        clock.start();
        Needed::WaitSeconds(1);
        const qint64 ms = clock.elapsed();
        // Between half a second and one and a half, plus a round of the loop.
        QVERIFY2(ms >= 490 && ms <= 1700, qPrintable(QString::number(ms)));
        QVERIFY2(fired >= 3, "timers must run during the wait");
    }

    void openAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("opened");
        QTest::newRow("www gets http") << "www.example.org/x" << "http://www.example.org/x";
        // The www test minds letter case: capitals get no http and end up as a file address.
        QTest::newRow("WWW stays") << "WWW.example.org" << "file:WWW.example.org";
        QTest::newRow("address") << "http://127.0.0.1:8089/Tutorials.htm" << "http://127.0.0.1:8089/Tutorials.htm";
        QTest::newRow("folder") << "/tmp/out dir/" << "file:///tmp/out dir/";
    }
    void openAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, opened);
        RecordingLauncher launcher;
        Needed::OpenAddress(address, launcher);
        QCOMPARE(launcher.opened.size(), 1);
        QCOMPARE(launcher.opened[0].toString(), opened);
        QCOMPARE(launcher.beeps, 0);
    }

    void openAddressBeepsWhenNothingCanOpenIt()
    {
        RecordingLauncher launcher;
        launcher.succeed = false;
        Needed::OpenAddress(QStringLiteral("/tmp"), launcher);
        QCOMPARE(launcher.beeps, 1);
        // ShellOpen fails here too but stays silent, so the count remains at 1.
        Needed::ShellOpen(QStringLiteral("/tmp/a.mp3"), launcher); // result not looked at
        QCOMPARE(launcher.beeps, 1);
    }

    void shellOpenKeepsAPathWhole()
    {
        // Shell metacharacters stay part of the one path handed over.
        const QString path = QStringLiteral("/tmp/a b; rm -rf x $(id) `id` \"q\" #1.mp3");
        RecordingLauncher launcher;
        Needed::ShellOpen(path, launcher);
        QCOMPARE(launcher.opened.size(), 1);
        QVERIFY(launcher.opened[0].isLocalFile());
        // The round trip proves the path became a local file URL; parsed as an address, "#1.mp3"
        // would have been split off as a fragment.
        QCOMPARE(launcher.opened[0].toLocalFile(), path);
    }

    void loginNameAndDefaultFolder()
    {
        PrivateSettings home;
        const auto name = Needed::LoginName();
        // The optional is checked before it is dereferenced below, as a failed QVERIFY leaves the
        // slot.
        QVERIFY(name.has_value());
        QVERIFY(!name->isEmpty());
        QCOMPARE(name->trimmed(), *name);
        const auto folder = Needed::DefaultOutputFolder();
        QVERIFY(folder.has_value());
        // The closing slash lets a file name be appended directly.
        QVERIFY2(folder->endsWith(QStringLiteral("/Desktop/")), qPrintable(*folder));
    }
};

QTEST_GUILESS_MAIN(TestNeeded)
#include "tst_needed.moc"
