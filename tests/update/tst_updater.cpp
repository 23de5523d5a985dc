// The updater's download component and window, against a faulty server
// that serves the test's files with and without signatures.

#include "shell/dialogs.h"
#include "shell/folders.h"
#include "signing/signing.h"
#include "support/signedfiles.h"
#include "support/servers.h"
#include "support/testsupport.h"
#include "updater/bajaarchivos.h"
#include "updater/updaterwindow.h"

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

class TestUpdater : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    ServerProcess m_server;
    QByteArray m_secret;
    QByteArray m_public;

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
        QVERIFY(!QFileInfo::exists(out.filePath("other.bin")));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"dest.bin"}));
        // The identifier is free again at once.
        j.Download(url("good.bin"), out.filePath("again.bin"));
        QVERIFY(completed.wait(20000));
    }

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
        writeFile(QStringLiteral("tampered.bin.body"), "original bytez", false);
        QFile::remove(m_dir.filePath("tampered.bin"));
        QFile::rename(m_dir.filePath("tampered.bin.body"), m_dir.filePath("tampered.bin"));
        writeFile(QStringLiteral("unsigned.bin"), "no signature", false);
        {
            QByteArray otherSecret, otherPublic;
            signing::makeKeyPair(otherSecret, otherPublic);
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
        j.Download(url("big.bin"), small.path() + QStringLiteral("/dest.bin"));
        QVERIFY(completed.wait(30000));
        QVERIFY2(j.failure().contains(QStringLiteral("No space left on device")), qPrintable(j.failure()));
        QVERIFY(QDir(small.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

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
        QCOMPARE(UpdaterWindow::percentText(float(5.0 * 100.0 / 11.0)), QStringLiteral("45.45454"));
        QCOMPARE(UpdaterWindow::percentText(12.5f), QStringLiteral("12.5"));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(UpdaterWindow::percentText(12.5f), QStringLiteral("12,5"));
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
        window.onProgress(5, 40, QStringLiteral("Id"));
        QCOMPARE(window.lbl1->text(), QStringLiteral("5/40"));
        QCOMPARE(window.Label1->text(), QStringLiteral("12.5%"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Updating Vornik 12.5%"));
        QCOMPARE(window.pB->value(), 12);
        window.onProgress(700, 0, QStringLiteral("Id")); // no size announced: the bar keeps its value
        QCOMPARE(window.lbl1->text(), QStringLiteral("700/0"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Updating Vornik 12.5%"));
        const qreal dpi = window.logicalDpiX();
        QCOMPARE(window.size(), QSize(qRound(5430 * dpi / 1440), qRound(990 * dpi / 1440)));
    }

    void aRejectedUpdateKeepsTheOldProgram()
    {
        PrivateSettings store;
        QTemporaryDir program;
        folders::overrideProgramFolder(program.path());
        const QString main = UpdaterWindow::mainProgramPath();
        QFile old(main);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old program");
        old.close();
        writeFile(QStringLiteral("Vornik.exe"), "new program", false); // no signature
        qputenv("VORNIK_PRODUCT_SITE", (m_server.root() + QStringLiteral("file/")).toUtf8());
        ScriptedDialogs dialogs;
        UpdaterWindow window(dialogs);
        window.j.setPublicKey(m_public);
        window.pauseSeconds = 0.1;
        QStringList started;
        bool ended = false;
        window.startProgram = [&](const QString &p) {
            started << p;
            return true;
        };
        window.endProgram = [&] { ended = true; };
        window.open();
        QTRY_VERIFY_WITH_TIMEOUT(ended, 20000);
        QCOMPARE(fileContents(main), QByteArray("old program"));
        QCOMPARE(started, QStringList({main}));
        QVERIFY2(dialogs.messageTexts().value(0).startsWith(QStringLiteral("The update could not be installed: ")),
                 qPrintable(dialogs.messageTexts().value(0)));
        QCOMPARE(QDir(program.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QFileInfo(main).fileName()}));
        QSettings stored(QStringLiteral("Vornik"), QStringLiteral("Vornik"));
        QCOMPARE(stored.value("Datainfo/UpdateSkipOnce").toString(), QStringLiteral("1"));

        // Signed, it replaces the old program and the set-aside copy goes.
        writeFile(QStringLiteral("Vornik.exe"), "new program", true);
        ScriptedDialogs dialogs2;
        UpdaterWindow second(dialogs2);
        second.j.setPublicKey(m_public);
        second.pauseSeconds = 0.1;
        ended = false;
        second.startProgram = [&](const QString &) { return true; };
        second.endProgram = [&] { ended = true; };
        second.open();
        QTRY_VERIFY_WITH_TIMEOUT(ended, 20000);
        QCOMPARE(fileContents(main), QByteArray("new program"));
        QCOMPARE(dialogs2.messageTexts(), QStringList({"Update is completed"}));
        QCOMPARE(dialogs2.shown[0].caption, QStringLiteral("Updating Vornik"));
        QCOMPARE(second.windowTitle(), QStringLiteral("Update is completed"));
        QVERIFY(QFileInfo(main).isExecutable());
        QCOMPARE(QDir(program.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QFileInfo(main).fileName()}));
        folders::overrideProgramFolder({});
    }
};

QTEST_MAIN(TestUpdater)
#include "tst_updater.moc"
