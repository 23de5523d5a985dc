// The real program's command line: --version, files given as arguments, and
// a second start that hands its files to the running Vornik and ends.

#include "app/instance.h"
#include "support/testsupport.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>

class TestInstance : public QObject
{
    Q_OBJECT

    static QString vornik() { return binFolder() + QStringLiteral("/Vornik"); }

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

private Q_SLOTS:
    void versionAndHelp()
    {
        QProcess p;
        p.start(vornik(), {QStringLiteral("--version")});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.readAllStandardOutput().trimmed(), QByteArray("Vornik ") + QByteArray::number(VORNIK_VERSION_MAJOR) + ".0.0");
        p.start(vornik(), {QStringLiteral("--help")});
        QVERIFY(p.waitForFinished(10000));
        QVERIFY(p.readAllStandardOutput().contains("[FILE...]"));
    }

    void filesJoinTheListAndASecondStartHandsThemOver()
    {
        PrivateSettings store;
        QTemporaryDir media;
        for (const char *name : {"a.flv", "b.mp3"}) {
            QFile f(media.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QProcess first;
        QProcessEnvironment env = environment(store);
        env.insert(QStringLiteral("VORNIK_SMOKE"), QStringLiteral("8000"));
        first.setProcessEnvironment(env);
        first.start(vornik(), {media.filePath("a.flv")});
        // Up once its instance answers.
        bool up = false;
        for (int i = 0; i < 200 && !up; ++i) {
            QLocalSocket probe;
            probe.connectToServer(Instance::serverName());
            up = probe.waitForConnected(50);
            if (!up)
                QTest::qWait(50);
        }
        QVERIFY(up);
        QVERIFY(Instance::handOver({})); // the running Vornik answers
        {
            // Another settings location is another Vornik: no hand-over there.
            PrivateSettings other;
            QVERIFY(!Instance::handOver({media.filePath("a.flv")}));
        }
        QProcess second;
        second.setProcessEnvironment(environment(store));
        second.setWorkingDirectory(media.path());
        QElapsedTimer clock;
        clock.start();
        second.start(vornik(), {QStringLiteral("b.mp3")}); // relative to its own folder
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(first.waitForFinished(30000));
        const QString output = QString::fromUtf8(first.readAllStandardOutput());
        QVERIFY2(output.contains(QStringLiteral("conversion list: a.flv|b.mp3\n")), qPrintable(output));
        QVERIFY(output.contains(QStringLiteral("window: Vornik ")));
    }
};

QTEST_GUILESS_MAIN(TestInstance)
#include "tst_instance.moc"
