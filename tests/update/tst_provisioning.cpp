// The start-up window's provisioning of the skinning component, against a
// server that hands out the component with its signature.

#include "download/inettransfer.h"
#include "shell/dialogs.h"
#include "shell/settings.h"
#include "signing/signing.h"
#include "signing/verifiedlibrary.h"
#include "support/signedfiles.h"
#include "support/servers.h"
#include "support/testsupport.h"
#include "update/provisioning.h"

#include <QProcess>
#include <QTest>

// Runs Provisioning as the first and later starts do, with a local server as the product site.
// serve() puts a component and its signature on the site, run() does one start and records what
// was said and registered, and flags() reads what the start left in the settings. Tests make a
// PrivateSettings first, so that these flags go to a store of their own.
class TestProvisioning : public QObject
{
    Q_OBJECT

    QTemporaryDir m_site;
    // Declared after the folder it serves, so it stops before that folder is removed.
    ServerProcess m_server;
    // The secret key signs what the site hands out; the public one is what Provisioning checks
    // against, unless a test passes another.
    QByteArray m_secret, m_public;
    // The length is given because the bytes are data, not text: 16 characters and 3 control bytes
    // make 19. A change to the text must change the count too.
    const QByteArray m_component = QByteArray("component bytes \x01\x02\x03", 19);

    // Puts `bytes` on the site with a signature made for `signedBytes`. Equal arguments give a
    // component that passes; different ones give a mismatch.
    void serve(const QByteArray &bytes, const QByteArray &signedBytes, signing::Role role = signing::Role::Component)
    {
        QFile f(m_site.filePath("ACTSKIN4.OCX"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(signedBytes);
        // The signature is made from the file on disk, so the bytes must be written out before it
        // is signed.
        f.close();
        QVERIFY(writeSignature(m_site.filePath("ACTSKIN4.OCX"), m_secret, role));
        // Replaces the content after the signing and leaves the signature file alone, which is how
        // the two can differ.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // What one start did: the status lines in order, the texts of the dialogs, and how often
    // registration was asked for.
    struct Run
    {
        QStringList statuses;
        QStringList messages;
        int registrations = 0;
    };
    // With `siteUp` false the address names a port on which nothing listens, so an attempt to
    // fetch fails at once.
    Run run(const QByteArray &key, bool siteUp = true)
    {
        qputenv("VORNIK_PRODUCT_SITE", (siteUp ? m_server.root() + QStringLiteral("file/")
                                               : QStringLiteral("http://127.0.0.1:%1/").arg(freePort()))
                                           .toUtf8());
        ScriptedDialogs dialogs;
        InetTransfer fetcher;
        Provisioning p(dialogs, fetcher);
        p.publicKey = key;
        Run r;
        p.setStatus = [&r](const QString &s) { r.statuses << s; };
        // Counts the request and reports success without running a tool, so these tests depend on
        // the decision to register and not on its outcome.
        p.startRegistration = [&r] {
            ++r.registrations;
            return true;
        };
        p.run();
        // Read after run() has returned, when the start has said what it had to say.
        r.messages = dialogs.messageTexts();
        return r;
    }
    // The two flags as "UserCheck/UserDownloadCheck", with "-" for one that was never written,
    // which keeps a missing flag apart from a stored 0.
    static QString flags()
    {
        Settings s;
        return s.read(QStringLiteral("UserCheck")).value_or(QStringLiteral("-")) + QLatin1Char('/')
            + s.read(QStringLiteral("UserDownloadCheck")).value_or(QStringLiteral("-"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The keys come first, because serve() signs with them. The server can start on an empty
        // folder, since the tests fill it later.
        QVERIFY(signing::makeKeyPair(m_secret, m_public));
        QVERIFY(startFaultyServer(m_server, m_site.path()));
    }

    void aRegistrationThatSucceedsSaysNothingWithS()
    {
        // The registration tool as the first start runs it (/s): silent when
        // all goes well; without /s it says so, as the system's tool does.
        QTemporaryDir home;
        // Runs the tool as a process and gives its exit code and what it logged. Its variables are
        // set for the child alone, so the test's own environment stays as it was.
        const auto run = [&home](const QStringList &arguments) {
            const QString log = home.filePath("said.log");
            // Without this a run that says nothing would be credited with the words of the run
            // before.
            QFile::remove(log);
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("VORNIK_COMPONENT_DIR"), binFolder());
            env.insert(QStringLiteral("VORNIK_AUTOMATION_LOG"), log);
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            p.setProcessEnvironment(env);
            p.start(binFolder() + QStringLiteral("/vornik-regsvr"), arguments);
            p.waitForFinished(30000);
            QFile said(log);
            // A silent run may leave no log; the text is then empty.
            said.open(QIODevice::ReadOnly);
            return std::make_pair(p.exitCode(), QString::fromUtf8(said.readAll()));
        };
        const auto quiet = run({"/s", "ACTSKIN4.OCX"});
        QCOMPARE(quiet.first, 0);
        QVERIFY2(!quiet.second.contains(QStringLiteral("succeeded")), qPrintable(quiet.second));
        const auto said = run({"ACTSKIN4.OCX"});
        QCOMPARE(said.first, 0);
        QVERIFY2(said.second.contains(QStringLiteral("Registering ACTSKIN4.OCX succeeded.")), qPrintable(said.second));
        // A failure is said also with /s.
        const auto missing = run({"/s", "NOSUCH.OCX"});
        QCOMPARE(missing.first, 3);
        QVERIFY2(missing.second.contains(QStringLiteral("failed")), qPrintable(missing.second));
        // The first start runs ours with /s here; the system's regsvr32,
        // which says nothing at all under /s, without it.
        QCOMPARE(Provisioning::registrationCommand(false).mid(1), QStringList({"/s", "ACTSKIN4.OCX"}));
        QCOMPARE(Provisioning::registrationCommand(true), QStringList({"regsvr32", "ACTSKIN4.OCX"}));
    }

    // Of the numbers tried, 1 and 2 count as set, while 0 and 3 do not; text and a missing value
    // count as not set.
    void flagsAreWholeNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("set");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("2") << "2" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("3") << "3" << false;
        QTest::newRow("text") << "yes" << false;
        QTest::newRow("missing") << "" << false;
    }
    void flagsAreWholeNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, set);
        QCOMPARE(Provisioning::parseFlag(text), set);
    }

    void firstStartLaterStartAndADeletedFile()
    {
        PrivateSettings store;
        QTemporaryDir folder;
        // An empty folder and a fresh store, so nothing is present and nothing is marked as done.
        qputenv("VORNIK_COMPONENT_DIR", folder.path().toUtf8());
        serve(m_component, m_component);

        Run first = run(m_public);
        QCOMPARE(first.statuses, QStringList({"Please wait..", "Downloading ACTSKIN4.OCX", "Downloaded ACTSKIN4.OCX"}));
        QCOMPARE(first.registrations, 1);
        QVERIFY(first.messages.isEmpty());
        QCOMPARE(flags(), QStringLiteral("1/1"));
        QCOMPARE(fileContents(Provisioning::componentPath()), m_component);
        // The statement lies beside the component: every load checks it.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"ACTSKIN4.OCX", "ACTSKIN4.OCX.sig"}));
        QVERIFY(signing::verifyBeside(Provisioning::componentPath(), signing::Role::Component, m_public).good);

        // Later start: no fetch (the site is down), no registration.
        Run later = run(m_public, false);
        // The site is down in this run, so a fetch would have added a status line and a message;
        // their absence shows that the file on disk was enough.
        QCOMPARE(later.statuses, QStringList({"Please wait.."}));
        QCOMPARE(later.registrations, 0);
        QVERIFY(later.messages.isEmpty());
        QCOMPARE(flags(), QStringLiteral("1/1"));

        // The file deleted: fetched, written and registered again.
        QFile::remove(Provisioning::componentPath());
        // Both flags still say 1 here, so the missing file alone has to bring about the fetch and
        // the registration.
        Run again = run(m_public);
        QCOMPARE(again.registrations, 1);
        QCOMPARE(fileContents(Provisioning::componentPath()), m_component);
        QCOMPARE(flags(), QStringLiteral("1/1"));
    }

    void aMissingDownloadFlagFetchesTheFileAgain()
    {
        PrivateSettings store;
        QTemporaryDir folder;
        qputenv("VORNIK_COMPONENT_DIR", folder.path().toUtf8());
        QFile old(folder.filePath("ACTSKIN4.OCX"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older component");
        old.close();
        // The older file is properly signed, as version 8 where serve() signs as 10. It passes its
        // check, so the missing flag is the one reason left to fetch.
        QVERIFY(writeSignature(old.fileName(), m_secret, signing::Role::Component, 8));
        // UserCheck alone is set: the component counts as registered but not as downloaded.
        Settings().write(QStringLiteral("UserCheck"), QStringLiteral("1"));
        serve(m_component, m_component);
        Run r = run(m_public);
        QCOMPARE(r.registrations, 0); // registered before
        QCOMPARE(fileContents(Provisioning::componentPath()), m_component);
        // The fetch has supplied the flag that was missing.
        QCOMPARE(flags(), QStringLiteral("1/1"));
    }

    // A component that fails its statement (planted, or damaged) counts as
    // missing: it is fetched and registered again.
    void aPresentComponentThatFailsItsStatementIsFetchedAgain()
    {
        PrivateSettings store;
        QTemporaryDir folder;
        qputenv("VORNIK_COMPONENT_DIR", folder.path().toUtf8());
        QFile planted(folder.filePath("ACTSKIN4.OCX"));
        QVERIFY(planted.open(QIODevice::WriteOnly));
        // No signature is written beside this file, so it has nothing to pass its check with.
        planted.write("planted library");
        planted.close();
        Settings().write(QStringLiteral("UserCheck"), QStringLiteral("1"));
        // With both flags set and a file in place, a start that trusted the flags would do
        // nothing; what is fetched here comes from the failed check.
        Settings().write(QStringLiteral("UserDownloadCheck"), QStringLiteral("1"));
        serve(m_component, m_component);
        Run r = run(m_public);
        QCOMPARE(r.registrations, 1);
        QCOMPARE(fileContents(Provisioning::componentPath()), m_component);
        QCOMPARE(flags(), QStringLiteral("1/1"));
    }

    void failuresLeaveNothingUnverified_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        // Just the beginning of the message, because the port that follows differs from run to
        // run.
        QTest::newRow("no connection") << "down" << "The skinning component could not be fetched from http://127.0.0.1:";
        QTest::newRow("signature mismatch") << "tampered" << Provisioning::Rejected;
        QTest::newRow("signed by another key") << "otherkey" << Provisioning::Rejected;
        QTest::newRow("no signature") << "nosig" << Provisioning::Rejected;
        // The program, signed as the program, is no component.
        QTest::newRow("signed as the program") << "program" << Provisioning::Rejected;
        QTest::newRow("folder cannot be written") << "unwritable" << Provisioning::CopyFailure;
    }
    void failuresLeaveNothingUnverified()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        PrivateSettings store;
        QTemporaryDir folder;
        // Not created here: apart from the "unwritable" row the folder does not exist when the
        // start begins.
        QString componentDir = folder.filePath("components");
        if (fault == QLatin1String("unwritable")) {
            QFile blocker(componentDir); // a file where the folder should be
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            blocker.close();
        }
        qputenv("VORNIK_COMPONENT_DIR", componentDir.toUtf8());
        // Each row starts from a component that would pass; the branches below then spoil one
        // thing.
        serve(m_component, m_component);
        QByteArray key = m_public;
        if (fault == QLatin1String("tampered"))
            serve(QByteArray("component bytez \x01\x02\x03", 19), m_component);
        if (fault == QLatin1String("otherkey")) {
            QByteArray otherSecret;
            // Overwrites `key` with the public half of a new pair, while the site's file stays
            // signed with m_secret, so the signature is sound but belongs to another key.
            QVERIFY(signing::makeKeyPair(otherSecret, key));
        }
        if (fault == QLatin1String("nosig"))
            QFile::remove(m_site.filePath("ACTSKIN4.OCX.sig"));
        if (fault == QLatin1String("program"))
            serve(m_component, m_component, signing::Role::Program);
        Run r = run(key, fault != QLatin1String("down"));
        // One message for a failed start, not one for each step that could not be done.
        QCOMPARE(r.messages.size(), 1);
        if (fault == QLatin1String("down")) // the address and curl's reason, and that Vornik goes on
            QVERIFY2(r.messages[0].startsWith(message) && r.messages[0].contains(QStringLiteral("Couldn't connect"))
                         && r.messages[0].endsWith(QStringLiteral("Vornik goes on in its plain look.")),
                     qPrintable(r.messages[0]));
        else
            QCOMPARE(r.messages[0], message);
        QCOMPARE(r.registrations, 0);
        // Both flags are stored as 0 and not left unwritten, which would read "-/-".
        QCOMPARE(flags(), QStringLiteral("0/0"));
        // Neither the component, its signature nor a hidden temporary file may remain. A folder
        // that was never made lists as empty too; in the "unwritable" row the path is a file, so
        // there is nothing to list.
        if (fault != QLatin1String("unwritable"))
            QVERIFY(QDir(componentDir).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
};

// No window is opened here, so the core application is enough and no display platform is needed.
QTEST_GUILESS_MAIN(TestProvisioning)
#include "tst_provisioning.moc"
