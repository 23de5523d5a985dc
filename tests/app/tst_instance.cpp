// The real program's command line: --version, files given as arguments, and
// a second start that hands its files to the running Vornik and ends.

#include "app/instance.h"
#include "platform/platform.h"
#include "support/servers.h"
#include "support/testsupport.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QUrl>
#include <QSettings>
#include <QStandardPaths>
#include <QLockFile>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// Runs the built program as child processes and, for the endpoint's own rules, uses Instance
// inside the test. The endpoint's name depends on where the settings lie, so a test makes its
// PrivateSettings before it asks for serverName() or starts a child.
class TestInstance : public QObject
{
    Q_OBJECT

    static QString vornik() { return binFolder() + QStringLiteral("/Vornik"); }

    // Children given the same store share one settings folder and therefore find each other, while
    // staying apart from a Vornik the user has running. The offscreen platform lets them open
    // windows without a display.
    static QProcessEnvironment environment(const PrivateSettings &store)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), store.path());
        env.insert(QStringLiteral("HOME"), store.path());
        env.insert(QStringLiteral("VORNIK_COMPONENT_DIR"), binFolder());
        env.insert(QStringLiteral("VORNIK_AUTOMATION_LOG"), store.path() + QStringLiteral("/log.txt"));
        return env;
    }

    // Runs `script` (Python) as another local user, where the machine allows it.
    static bool otherUserAvailable()
    {
        // Only root may switch to another user, so elsewhere the tests that need this are skipped.
        return ::geteuid() == 0 && !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()
            && QFileInfo::exists(QStringLiteral("/usr/bin/python3"));
    }
    // Arguments appended after the script reach it as sys.argv[1] and onwards; callers rely on
    // that to pass paths.
    static QStringList asOtherUser(const QString &script)
    {
        return {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"), script};
    }

    // Returns what the program wrote to standard output, or nothing when it has not ended within a
    // minute. An empty result makes the caller's search for a line fail.
    static QByteArray runSmoke(QProcess &p, const QProcessEnvironment &env, const QStringList &arguments)
    {
        p.setProcessEnvironment(env);
        p.start(vornik(), arguments);
        if (!p.waitForFinished(60000))
            return {};
        return p.readAllStandardOutput();
    }

private Q_SLOTS:
    void versionAndHelp()
    {
        QProcess p;
        p.start(vornik(), {QStringLiteral("--version")});
        QVERIFY(p.waitForFinished(10000));
        // The version, then the yt-dlp that downloads would use and its runtime.
        const QList<QByteArray> lines = p.readAllStandardOutput().trimmed().split('\n');
        // value() gives an empty array for a line that is not there, so short output fails the
        // comparison and does not stop the test program.
        QCOMPARE(lines.value(0), QByteArray("Vornik ") + QByteArray::number(VORNIK_VERSION_MAJOR) + ".0.0");
        QVERIFY2(lines.value(1).startsWith("yt-dlp "), lines.value(1).constData());
        QVERIFY2(lines.value(2).startsWith("JavaScript runtime: "), lines.value(2).constData());
        // The same QProcess can be started again because the first run has ended.
        p.start(vornik(), {QStringLiteral("--help")});
        QVERIFY(p.waitForFinished(10000));
        QVERIFY(p.readAllStandardOutput().contains("[FILE|ADDRESS...]"));
    }

    void filesJoinTheListAndASecondStartHandsThemOver()
    {
        PrivateSettings store;
        QTemporaryDir media;
        for (const char *name : {"a.flv", "b.mp3", "c.wav"}) {
            QFile f(media.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QProcess first;
        QProcessEnvironment env = environment(store);
        // Set for the first start alone; the later ones get a fresh environment without it.
        env.insert(QStringLiteral("VORNIK_SMOKE"), QStringLiteral("8000"));
        first.setProcessEnvironment(env);
        first.start(vornik(), {media.filePath("a.flv")});
        // Up once its instance answers.
        bool up = false;
        // Up to 200 rounds, each with at most 50 ms for connecting and 50 ms of waiting, so it
        // gives up after about 20 seconds.
        for (int i = 0; i < 200 && !up; ++i) {
            QLocalSocket probe;
            probe.connectToServer(Instance::serverName());
            // The probe sends no message and so adds nothing to the lists.
            up = probe.waitForConnected(50);
            if (!up)
                QTest::qWait(50);
        }
        QVERIFY(up);
        QVERIFY(Instance::handOver({})); // the running Vornik answers
        {
            // Another settings location is another Vornik: no hand-over there.
            PrivateSettings other;
            // Fails because the endpoint is looked up under the other settings, where no Vornik
            // listens.
            QVERIFY(!Instance::handOver({media.filePath("a.flv")}));
        }
        QProcess second;
        second.setProcessEnvironment(environment(store));
        // The first start runs in a different folder. The bare name b.mp3 only leads to the file
        // if the second start makes it a whole path before handing it over.
        second.setWorkingDirectory(media.path());
        QElapsedTimer clock;
        clock.start();
        second.start(vornik(), {QStringLiteral("b.mp3")}); // relative to its own folder
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        // Addresses join the download list of the running window, as "Open
        // with Vornik" on a link hands them over; a file:// address is its file.
        QProcess third;
        third.setProcessEnvironment(environment(store));
        // Mixes both kinds: the two web addresses go to the download list, and the file address
        // ends up as c.wav in the conversion list.
        third.start(vornik(), {QStringLiteral("https://video.example/watch?v=1"), QStringLiteral("http://127.0.0.1:9/clip.mp4"),
                               QUrl::fromLocalFile(media.filePath("c.wav")).toString()});
        QVERIFY(third.waitForFinished(10000));
        QCOMPARE(third.exitCode(), 0);
        // The lists are read from the first program's output, which is complete only once it has
        // ended.
        QVERIFY(first.waitForFinished(30000));
        const QString output = QString::fromUtf8(first.readAllStandardOutput());
        // The order shows who came first: its own argument, then the second start's file, then the
        // third's.
        QVERIFY2(output.contains(QStringLiteral("conversion list: a.flv|b.mp3|c.wav\n")), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("download list: https://video.example/watch?v=1|http://127.0.0.1:9/clip.mp4\n")),
                 qPrintable(output));
        QVERIFY(output.contains(QStringLiteral("window: Vornik ")));
    }

    void aStartDuringTheFirstOnesStartUpHandsOver()
    {
        // The first start waits 4 s for the product site; a second one a
        // second later finds it all the same and hands its file over.
        PrivateSettings store;
        QTemporaryDir media;
        for (const char *name : {"a.flv", "b.mp3", "c.wav"}) {
            QFile f(media.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        ServerProcess slow;
        QVERIFY(startFaultyServer(slow, media.path()));
        QProcessEnvironment env = environment(store);
        // All three starts get the slow site, so a later one that did not hand over would be held
        // up by it as well.
        env.insert(QStringLiteral("VORNIK_PRODUCT_SITE"), slow.root() + QStringLiteral("hold/4/"));
        QProcess first;
        QProcessEnvironment firstEnv = env;
        firstEnv.insert(QStringLiteral("VORNIK_SMOKE"), QStringLiteral("1500"));
        first.setProcessEnvironment(firstEnv);
        first.start(vornik(), {media.filePath("a.flv")});
        // One second in, the first start is still inside its four-second wait.
        QTest::qWait(1000);
        // Two later starts while the first still starts: both hand over, and
        // the files of both join.
        QProcess second, third;
        second.setProcessEnvironment(env);
        third.setProcessEnvironment(env);
        second.start(vornik(), {media.filePath("b.mp3")});
        // The gap makes b.mp3 arrive before c.wav, the order the final check expects.
        QTest::qWait(300);
        third.start(vornik(), {media.filePath("c.wav")});
        for (QProcess *later : {&second, &third}) {
            // waitForFinished() returns false for a process that has already ended, so the state
            // is looked at first.
            QVERIFY(later->state() == QProcess::NotRunning || later->waitForFinished(30000));
            QCOMPARE(later->exitCode(), 0);
            QVERIFY2(later->readAllStandardOutput().isEmpty(), "a later start opened no window");
        }
        QVERIFY(first.waitForFinished(30000));
        const QString output = QString::fromUtf8(first.readAllStandardOutput());
        QVERIFY2(output.contains(QStringLiteral("conversion list: a.flv|b.mp3|c.wav\n")), qPrintable(output));
    }

    // Both ends of the connection live in this process. The QTRY checks therefore do more than
    // wait: they run the event loop that lets the receiver read and answer.
    void theReceiverTakesOneBoundedMessageAConnection()
    {
        PrivateSettings store;
        Instance instance;
        QCOMPARE(instance.claim(), Instance::Claim::Claimed);
        Instance second;
        // The lock works between two objects in one process too, so no second program is needed
        // here.
        QCOMPARE(second.claim(), Instance::Claim::Running); // the lock is held
        QList<QStringList> received;
        instance.setReceiver([&received](const QStringList &files) { received << files; });

        QLocalSocket socket;
        socket.connectToServer(Instance::serverName());
        QVERIFY(socket.waitForConnected(3000));
        // One path a line, and an empty line ends the message.
        socket.write("/a/one.flv\n/b/two.mp3\n\n");
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.at(0), QStringList({"/a/one.flv", "/b/two.mp3"}));
        // The answer closes the connection: a second message goes nowhere.
        QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
        // What arrived before the connection closed can still be read afterwards.
        QVERIFY(socket.readAll().startsWith("ok"));
        socket.write("/c/three.flv\n\n");
        // Nothing is expected to happen, so there is nothing to wait for; the pause gives a
        // wrongly accepted message time to show up.
        QTest::qWait(200);
        QCOMPARE(received.size(), 1);

        // Too much, in bytes or in lines: cut off, nothing taken.
        for (const QByteArray &flood : {QByteArray(Instance::MaxMessageBytes + 10, 'x'),
                                        QByteArray("/f\n").repeated(Instance::MaxMessageLines + 5)}) {
            // The first flood is 10 bytes over the size limit in a single line; the second is 5
            // lines over the line limit with lines of three bytes.
            QLocalSocket big;
            big.connectToServer(Instance::serverName());
            QVERIFY(big.waitForConnected(3000));
            big.write(flood + "\n\n");
            QTRY_COMPARE(big.state(), QLocalSocket::UnconnectedState);
            // Both floods end with an empty line and so are complete messages: their size is what
            // costs them the answer.
            QVERIFY(!big.readAll().startsWith("ok"));
        }
        // A peer that never ends its message is cut off too.
        QLocalSocket slow;
        slow.connectToServer(Instance::serverName());
        QVERIFY(slow.waitForConnected(3000));
        // One line without the empty line that would end the message, so the receiver keeps
        // waiting until its time limit.
        slow.write("/d/four.flv\n");
        // Allows three seconds beyond the receiver's own limit for a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(slow.state(), QLocalSocket::UnconnectedState, Instance::MessageTimeoutMs + 3000);
        // Still the one message from the beginning: neither the floods nor the unfinished message
        // was passed on.
        QCOMPARE(received.size(), 1);
    }

    // Where the endpoint cannot be opened, this start runs on its own and
    // lets the lock go: a later start does not wait for a hand-over.
    void anEndpointThatCannotBeOpenedLetsTheLockGo()
    {
        PrivateSettings store;
        const QString name = Instance::serverName();
        // A folder stands where the socket should go, and because it has something in it, it
        // cannot be cleared away as a leftover socket could.
        QVERIFY(QDir().mkpath(name + QStringLiteral("/in-the-way")));
        {
            Instance first;
            QCOMPARE(first.claim(), Instance::Claim::Unavailable);
            QLockFile lock(Instance::lockName());
            // Tried while the first instance still exists, so the lock was let go by claim()
            // itself and not by the destructor. With 0 the attempt does not wait.
            QVERIFY(lock.tryLock(0));
        }
        QVERIFY(QDir(name).removeRecursively());
    }

    void theEndpointIsPrivate()
    {
        PrivateSettings store;
        const QString name = Instance::serverName();
        QVERIFY(!name.isEmpty());
        const QFileInfo folder(QFileInfo(name).absolutePath());
        QCOMPARE(folder.ownerId(), ::geteuid());
        // Keeps just the group and other bits, and all of them must be off: 0700 passes, 0750 does
        // not.
        QCOMPARE(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                         | QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
    }

    void anotherUserCannotTakeTheInstanceOver()
    {
        if (!otherUserAvailable())
            QSKIP("needs root and setpriv to act as another user");
        // Without a runtime folder the endpoint would lie in the temporary
        // folder, which every user may write to: the neighbour makes the
        // folder first and listens where Vornik would.
        QTemporaryDir shared;
        // The same mode as a usual temporary folder: everyone may create entries, but only an
        // entry's owner, the folder's owner or root may remove it.
        QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 01777) == 0);
        PrivateSettings store;
        // The endpoint's path is put together by hand, because serverName() would answer for this
        // process's environment and not for the child's. The hash covers the settings file's path,
        // cut to 16 hex digits. As the test runs as root, the folder is named vornik-0.
        const QString settingsFile = QSettings(QStringLiteral("Vornik"), QStringLiteral("Vornik")).fileName();
        const QString hash = QString::fromLatin1(
            QCryptographicHash::hash(settingsFile.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
        const QString folder = shared.filePath(QStringLiteral("vornik-%1").arg(::geteuid()));
        const QString socketPath = folder + QStringLiteral("/instance-") + hash + QStringLiteral(".socket");
        const QString loot = shared.filePath(QStringLiteral("loot.txt"));
        QProcess squatter;
        squatter.setProgram(QStringLiteral("setpriv"));
        // The script makes the folder and the socket open to everyone, stores whatever it receives
        // in the third path and answers "ok", just as a running Vornik would. A start that trusted
        // it would hand its file over and end.
        squatter.setArguments(asOtherUser(QStringLiteral(
            "import os, socket, sys\n"
            "os.mkdir(sys.argv[1], 0o777); os.chmod(sys.argv[1], 0o777)\n"
            "s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[2]); os.chmod(sys.argv[2], 0o777); s.listen(5)\n"
            "print('ready', flush=True)\n"
            "while True:\n"
            "    c, _ = s.accept(); c.settimeout(2)\n"
            "    try: data = c.recv(65536)\n"
            "    except Exception: data = b''\n"
            "    open(sys.argv[3], 'ab').write(data); c.sendall(b'ok\\n'); c.close()\n")) << folder << socketPath << loot);
        squatter.start();
        // The script prints its line only after it listens, so the endpoint is ready from here on.
        QVERIFY(squatter.waitForReadyRead(10000));
        QVERIFY(QFileInfo::exists(socketPath));

        QTemporaryDir media;
        QFile clip(media.filePath("secret-name.flv"));
        QVERIFY(clip.open(QIODevice::WriteOnly));
        QProcessEnvironment env = environment(store);
        // Without the runtime folder and with TMPDIR changed, the child looks for its endpoint in
        // the shared folder, where the other user already listens.
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("TMPDIR"), shared.path());
        env.insert(QStringLiteral("VORNIK_SMOKE"), QStringLiteral("300"));
        QProcess vornikRun;
        const QString output = QString::fromUtf8(runSmoke(vornikRun, env, {clip.fileName()}));
        // Ended before its file is read, so nothing more can be added to it.
        squatter.kill();
        squatter.waitForFinished(3000);
        // Vornik refused the folder, started on its own and told nothing.
        QVERIFY2(output.contains(QStringLiteral("conversion list: secret-name.flv\n")), qPrintable(output));
        // The script creates its file for a connection without data as well, so the file may
        // exist; only the clip's name must not be in it.
        QVERIFY(!QFile::exists(loot) || !fileContents(loot).contains("secret-name"));
    }

    void thePeersUserIsChecked()
    {
        if (!otherUserAvailable())
            QSKIP("needs root and setpriv to act as another user");
        QTemporaryDir open;
        // A QTemporaryDir is open to its owner alone. The other user has to be able to reach the
        // socket, or the connection would fail before the user check.
        QVERIFY(::chmod(QFile::encodeName(open.path()).constData(), 0777) == 0);
        QLocalServer server;
        // Lets any user connect, so that peerIsThisUser() is the only thing that can tell the two
        // clients apart.
        server.setSocketOptions(QLocalServer::WorldAccessOption);
        QVERIFY(server.listen(open.filePath("endpoint")));
        const auto peerOf = [&server](QProcess &client, const QStringList &command) {
            client.start(command.first(), command.mid(1));
            // With no connection the result is -1, which matches neither expected value, so a
            // client that failed to start is not mistaken for a refused one.
            if (!server.waitForNewConnection(10000))
                return -1;
            QLocalSocket *socket = server.nextPendingConnection();
            const bool same = platform::peerIsThisUser(socket->socketDescriptor());
            // Deleted here, as the server would otherwise keep the socket until the end of the
            // test.
            delete socket;
            client.waitForFinished(5000);
            return same ? 1 : 0;
        };
        const QString connect = QStringLiteral("import socket, sys; s = socket.socket(socket.AF_UNIX); s.connect(sys.argv[1])");
        QProcess neighbour;
        // The endpoint's path follows the script and becomes its sys.argv[1].
        QCOMPARE(peerOf(neighbour, QStringList{QStringLiteral("setpriv")} << asOtherUser(connect) << server.fullServerName()), 0);
        QProcess own;
        // The same script run without setpriv keeps this test's user, so the user is what makes
        // the results differ.
        QCOMPARE(peerOf(own, {QStringLiteral("python3"), QStringLiteral("-c"), connect, server.fullServerName()}), 1);
    }
};

// A core application is enough for the sockets and processes here; the windows belong to the
// children.
QTEST_GUILESS_MAIN(TestInstance)
#include "tst_instance.moc"
