// The terminal commands of the real program, without a display: the formats
// listed, files converted through the window's queue, and the exit statuses.

#include "app/terminal.h"
#include "convert/presets.h"
#include "support/testsupport.h"

#include <QProcess>
#include <QTest>

class TestTerminal : public QObject
{
    Q_OBJECT

    struct Run
    {
        int status = -1;
        QString out;
        QString err;
    };

    // Vornik with no display at all and a settings folder of its own.
    static Run vornik(const QStringList &arguments, const QString &home, const QString &workingFolder = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        p.setProcessEnvironment(env);
        if (!workingFolder.isEmpty())
            p.setWorkingDirectory(workingFolder);
        p.start(binFolder() + QStringLiteral("/Vornik"), arguments);
        Run run;
        if (!p.waitForFinished(120000))
            return run;
        run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        run.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        run.err = QString::fromLocal8Bit(p.readAllStandardError());
        return run;
    }

private Q_SLOTS:
    void aFormatIsNamedWholeOrByAPartOfOneName_data()
    {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("candidates");
        QTest::newRow("exact") << "MP3 Sound (MP3)" << "MP3 Sound (MP3)" << 0;
        QTest::newRow("a part, any case") << "wave" << "WAVE Sound (WAV)" << 0;
        QTest::newRow("a part of several") << "avi" << "" << 4;
        QTest::newRow("nothing like it: all are offered") << "ogg" << "" << 27;
        QTest::newRow("empty") << "" << "" << 27;
    }
    void aFormatIsNamedWholeOrByAPartOfOneName()
    {
        QFETCH(QString, wanted);
        QFETCH(QString, format);
        QFETCH(int, candidates);
        QStringList offered;
        QCOMPARE(terminal::matchFormat(wanted, presets::chooserOrder(), &offered), format);
        if (format.isEmpty())
            QCOMPARE(offered.size(), candidates);
    }

    void listsTheFormatsInTheChoosersOrder()
    {
        QTemporaryDir home;
        const Run run = vornik({QStringLiteral("--list-formats")}, home.path());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), presets::chooserOrder());
    }

    void convertsWithoutADisplayAndSaysHowItWent()
    {
        QTemporaryDir home;
        QTemporaryDir media;
        for (const char *name : {"a.wav", "b.wav"})
            QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"),
                                       {"-v", "error", "-f", "lavfi", "-i", "sine=d=0.5", media.filePath(QString::fromLatin1(name))}),
                     0);
        QFile bad(media.filePath("bad.flv"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("no video here");
        bad.close();
        QDir().mkpath(media.filePath("out"));

        // All converted: status 0, one line a file, the files in the folder.
        Run run = vornik({"--convert", "mp3 sound", "--output-folder", media.filePath("out"), media.filePath("a.wav"),
                          media.filePath("b.wav")},
                         home.path());
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QCOMPARE(run.err.count(QStringLiteral("converted: ")), 2);
        QCOMPARE(QDir(media.filePath("out")).entryList(QDir::Files), QStringList({"a.mp3", "b.mp3"}));

        // The current folder by default; a failure and a missing file: 1,
        // each with its reason.
        run = vornik({"--convert", "WAVE Sound (WAV)", media.filePath("bad.flv"), media.filePath("missing.flv"),
                      media.filePath("a.wav")},
                     home.path(), media.filePath("out"));
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("missing.flv: not a file")), qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("bad.flv: ")), qPrintable(run.err));
        QVERIFY(QFile::exists(media.filePath("out/a.wav")));

        // Usage errors: 2, with the candidates.
        run = vornik({"--convert", "avi", media.filePath("a.wav")}, home.path());
        QCOMPARE(run.status, 2);
        QVERIFY(run.err.contains(QStringLiteral("AVI (MPEG4-XviD-Compatible)")));
        run = vornik({"--convert", "mp3 sound", "--output-folder", media.filePath("nowhere"), media.filePath("a.wav")},
                     home.path());
        QCOMPARE(run.status, 2);
        QVERIFY(!QFileInfo::exists(media.filePath("nowhere")));

        // No setting was written.
        QVERIFY(!QFileInfo::exists(home.filePath("config")));
    }
};

QTEST_GUILESS_MAIN(TestTerminal)
#include "tst_terminal.moc"
