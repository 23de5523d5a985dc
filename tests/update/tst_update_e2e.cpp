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

class TestUpdateEndToEnd : public QObject
{
    Q_OBJECT

    struct Installation
    {
        QTemporaryDir program;
        QTemporaryDir home;
        QTemporaryDir siteDir;
        ServerProcess site;
        QString output() const { return QString::fromUtf8(read(home.filePath("out.txt"))); }
        QString log() const { return QString::fromUtf8(read(home.filePath("log.txt"))); }
        QString vornik() const { return program.filePath("Vornik"); }
        static QByteArray read(const QString &path) { return fileContents(path); }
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
            QProcess p;
            p.setProgram(vornik());
            p.setProcessEnvironment(environment(productSite));
            p.setStandardOutputFile(home.filePath("out.txt"), QIODevice::Append);
            p.setStandardErrorFile(QProcess::nullDevice());
            qint64 pid = 0;
            p.startDetached(&pid);
        }
    };

    QByteArray m_v9;

    static bool copyProgram(const QString &to)
    {
        for (const char *name : {"Vornik", "Updater", "avformat.dll", "vornik-regsvr"})
            if (!QFile::copy(binFolder() + QLatin1Char('/') + QString::fromLatin1(name), to + QLatin1Char('/') + QString::fromLatin1(name)))
                return false;
        QDir().mkpath(to + QStringLiteral("/SKN"));
        return QFile::copy(binFolder() + QStringLiteral("/SKN/SoftCrystal.skn"), to + QStringLiteral("/SKN/SoftCrystal.skn"));
    }

    bool setUp(Installation &i, bool nginx)
    {
        if (!copyProgram(i.program.path()) || !makeSampleSite(i.siteDir.filePath("site"), 1))
            return false;
        const QString site = i.siteDir.filePath("site");
        if (QProcess::execute(sourceFolder() + QStringLiteral("/tools/sample-site/publish.sh"),
                              {site, qEnvironmentVariable("VORNIK_NEXT_RELEASE"), QStringLiteral("10"),
                               qEnvironmentVariable("VORNIK_SIGNING_SECRET"), binFolder() + QStringLiteral("/vornik-sign"),
                               binFolder() + QStringLiteral("/ACTSKIN4.OCX")})
            != 0)
            return false;
        QFile::setPermissions(i.siteDir.path(), QFile::permissions(i.siteDir.path()) | QFile::ReadOther | QFile::ExeOther);
        return nginx ? startNginxSite(i.site, site) : startSampleSite(i.site, site);
    }

    QString published(const Installation &i) const { return i.siteDir.filePath("site/ProgramFiles/Vornik.exe"); }

    // Waits for a line of the smoke report that names the version.
    static bool waitForWindow(const Installation &i, const QString &caption, int ms = 60000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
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
            pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-f"), i.program.filePath("Updater")});
            pgrep.waitForFinished();
            const qint64 pid = pgrep.readAllStandardOutput().trimmed().split('\n').value(0).toLongLong();
            if (pid > 0)
                return pid;
            QThread::msleep(50);
        }
        return 0;
    }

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
        QVERIFY(!i.output().contains(QStringLiteral("window: Vornik 9")));
        QCOMPARE(Installation::read(i.vornik()), Installation::read(published(i)));
        QVERIFY(i.log().contains(QStringLiteral("message [Updating Vornik] Update is completed")));
        // The first start fetched the skinning component, checked and registered it.
        QCOMPARE(Installation::read(i.program.filePath("ACTSKIN4.OCX")), Installation::read(binFolder() + QStringLiteral("/ACTSKIN4.OCX")));
        QVERIFY(i.output().contains(QStringLiteral("skinned=1")));
        const QStringList captions = i.log().split(QLatin1Char('\n')).filter(QStringLiteral("caption Updating Vornik "));
        QVERIFY2(!captions.isEmpty() && captions.last() == QStringLiteral("caption Updating Vornik 100%"), qPrintable(i.log()));
        checkOnlyTheProgramIsLeft(i);
        // Version 10 does not update again: it runs as itself once more.
        QFile::remove(i.home.filePath("out.txt"));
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
    }
    void aBadUpdateKeepsTheOldProgram()
    {
        QFETCH(QString, fault);
        Installation i;
        QVERIFY(setUp(i, false));
        const QString file = published(i);
        QByteArray bytes = Installation::read(file);
        if (fault == QLatin1String("tamper") || fault == QLatin1String("truncate")) {
            if (fault == QLatin1String("tamper"))
                bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x20);
            else
                bytes.truncate(bytes.size() / 2);
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        } else if (fault == QLatin1String("nosig")) {
            QVERIFY(QFile::remove(signing::signatureName(file)));
        } else if (fault == QLatin1String("otherkey")) {
            QByteArray secret, key;
            QVERIFY(signing::makeKeyPair(secret, key));
            QVERIFY(writeSignature(file, secret));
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
        QVERIFY2(i.log().contains(QStringLiteral("The update could not be installed")), qPrintable(i.log()));
        QVERIFY(!i.log().contains(QStringLiteral("Update is completed")));
        checkOnlyTheProgramIsLeft(i);
    }

    void anUpdaterKilledHalfWayLeavesAWorkingProgram()
    {
        Installation i;
        QVERIFY(setUp(i, false));
        i.startVornik(i.site.root());
        // Vornik 9 hands over and ends; the updater is in its pause.
        const qint64 updater = waitForUpdater(i);
        QVERIFY(updater > 0);
        QThread::msleep(1000);
        ::kill(static_cast<pid_t>(updater), SIGKILL);
        QCOMPARE(Installation::read(i.vornik()), m_v9);
        // It starts (with the site gone it has nothing to update to).
        i.site.stop();
        i.startVornik(i.site.root());
        QVERIFY(waitForWindow(i, QStringLiteral("Vornik 9"), 30000));
    }
};

QTEST_GUILESS_MAIN(TestUpdateEndToEnd)
#include "tst_update_e2e.moc"
