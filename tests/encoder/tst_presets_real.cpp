// Every output format, through the real encoder job and the encoder program
// with Debian's ffmpeg, on a Flash video, an MP4 and a sound-only file; each
// result is read back with ffprobe.

#include "convert/avc.h"
#include "convert/conversionqueue.h"
#include "convert/presets.h"
#include "shell/dialogs.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"
#include "support/testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

// Makes three one-second sources with ffmpeg in a temporary folder, then drives the conversion
// queue and checks what lands on disk. The table-driven test converts each source with the row's
// preset and compares the stream facts from probe() with the row's text, then asks GStreamer for a
// second opinion. The last test fills the list with sound files it makes itself and runs the queue
// with two jobs at a time. The tests share only the temporary folder; models, jobs and queues are
// built anew, so no state carries over from one conversion to the next. The sources must exist
// before the table test runs, which is why they are made in initTestCase().
class TestPresetsReal : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The caller passes output options with the file name last, since they are appended after both
    // inputs. A failed start, a crash or an ffmpeg error gives a non-zero result and so false.
    static bool make(const QStringList &args)
    {
        // Both generated inputs are endless, so "-t 1" is what makes ffmpeg stop. It and "-ac 2"
        // follow the inputs and therefore act on the output.
        QStringList all = {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-f", "lavfi",
                           "-i", "sine=frequency=440:sample_rate=44100", "-t", "1", "-ac", "2"};
        return QProcess::execute(QStringLiteral("ffmpeg"), all + args) == 0;
    }

    // The defaults matter: looking up an absent stream yields empty strings and zeros, which then
    // fail the comparison with a table value.
    struct Stream
    {
        QString codec, size, rate;
        int channels = 0, sampleRate = 0;
    };
    // Keyed by kind, "video" or "audio", so a second stream of the same kind would replace the
    // first and other kinds are left out. Output that is not valid JSON gives an empty map.
    static QMap<QString, Stream> probe(const QString &file)
    {
        QProcess p;
        p.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_streams", "-of", "json", file});
        p.waitForFinished(30000);
        QMap<QString, Stream> streams;
        const QJsonArray list = QJsonDocument::fromJson(p.readAllStandardOutput()).object().value("streams").toArray();
        for (const QJsonValue &v : list) {
            const QJsonObject o = v.toObject();
            Stream s;
            s.codec = o.value("codec_name").toString();
            if (o.value("codec_type").toString() == QLatin1String("video")) {
                s.size = QStringLiteral("%1x%2").arg(o.value("width").toInt()).arg(o.value("height").toInt());
                // Kept as ffprobe's fraction, such as 30000/1001, so rates compare exactly as text
                // with no rounding.
                s.rate = o.value("r_frame_rate").toString();
                streams.insert(QStringLiteral("video"), s);
            } else if (o.value("codec_type").toString() == QLatin1String("audio")) {
                s.channels = o.value("channels").toInt();
                // ffprobe writes the sample rate as a JSON string but width, height and channels
                // as numbers; calling toInt() directly on this value would give 0.
                s.sampleRate = o.value("sample_rate").toString().toInt();
                streams.insert(QStringLiteral("audio"), s);
            }
        }
        return streams;
    }

private Q_SLOTS:
    // A failed check here makes Qt Test skip the other tests, so a missing library or source shows
    // up once and not as a failure in each row.
    void initTestCase()
    {
        QVERIFY(QFile::exists(binFolder() + QStringLiteral("/avformat.dll")));
        QVERIFY(make({"-c:v", "flv1", "-c:a", "libmp3lame", "-ar", "44100", m_dir.path() + "/clip.flv"}));
        QVERIFY(make({"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", m_dir.path() + "/movie.mp4"}));
        // "-vn" drops the test picture that make() always supplies, leaving a source with sound
        // alone.
        QVERIFY(make({"-vn", "-c:a", "libmp3lame", m_dir.path() + "/tone.mp3"}));
    }

    void everyPresetWritesAPlayableFile_data()
    {
        // The name must match what presets::find() knows, or the row fails at once. The other two
        // columns are split at single spaces, so "mpeg4 320x240 25/1" becomes codec, size and
        // rate; keep the three parts in that order. A "*" as rate means it is not compared.
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("video");  // codec size rate, or empty for a sound-only result
        QTest::addColumn<QString>("audio");  // codec channels sample-rate
        // Sources are 320x240 at 25 frames, stereo at 44100. Where the table
        // leaves a value open the source's value or the container's default
        // codec shows; amr_nb (no encoder in Debian's ffmpeg) falls back to
        // AAC, and MPEG program streams, which take no AAC, get MP2.
        QTest::newRow("01") << "AVI (MPEG4-DivX-Compatible)" << "mpeg4 320x240 30000/1001" << "mp3 2 22050";
        QTest::newRow("02") << "AVI (MPEG4-DivX-Best Quality)" << "mpeg4 320x240 30000/1001" << "mp3 2 44100";
        QTest::newRow("03") << "AVI (MPEG4-XviD-Compatible)" << "mpeg4 320x240 30000/1001" << "mp3 2 22050";
        QTest::newRow("04") << "AVI (MPEG4-XviD-Best Quality)" << "mpeg4 320x240 30000/1001" << "mp3 2 44100";
        QTest::newRow("05") << "iPOD Video (320x240) MPEG4" << "mpeg4 320x240 25/1" << "mp2 2 44100";
        QTest::newRow("06") << "iPOD Video2 (640x480) MPEG4" << "mpeg4 640x480 25/1" << "mp2 2 44100";
        QTest::newRow("07") << "iPhone Video" << "mpeg4 320x240 25/1" << "mp2 2 44100";
        QTest::newRow("08") << "iPOD Nano (MP3)" << "" << "mp3 2 44100";
        QTest::newRow("09") << "iPOD Mini (MP3)" << "" << "mp3 2 44100";
        QTest::newRow("10") << "iPOD Shuffle (MP3)" << "" << "mp3 2 44100";
        QTest::newRow("11") << "MPEG (Max Compatible)" << "mpeg1video 320x240 30000/1001" << "mp2 2 44100";
        QTest::newRow("12") << "MPEG (Best Quality)" << "mpeg1video 320x240 30000/1001" << "mp2 2 44100";
        QTest::newRow("13") << "WMV(WindowsMedia-Compatible)" << "wmv2 320x240 *" << "wmav2 2 44100";
        QTest::newRow("14") << "WMV(WindowsMedia-Best Quality)" << "wmv2 320x240 *" << "wmav2 2 44100";
        QTest::newRow("15") << "RM (RealONE/RealPlayer)" << "rv20 320x240 *" << "ac3 2 44100";
        QTest::newRow("16") << "QuickTime MOV" << "h264 320x240 30000/1001" << "aac 2 44100";
        QTest::newRow("17") << "Sony PSP (Normal)" << "mpeg4 368x208 30000/1001" << "aac 2 24000";
        QTest::newRow("18") << "Sony PSP (Excellent Quality)" << "mpeg4 368x208 30000/1001" << "aac 2 24000";
        QTest::newRow("19") << "Sony PSP (Minimal Size)" << "mpeg4 160x112 30000/1001" << "aac 2 24000";
        QTest::newRow("20") << "Sony PSP (PSP AVC)" << "h264 368x208 30000/1001" << "aac 2 48000";
        QTest::newRow("21") << "Zune MPEG-4 Video" << "mpeg4 320x240 30000/1001" << "aac 2 48000";
        QTest::newRow("22") << "Zune MPEG-4 AVC" << "h264 320x240 30000/1001" << "aac 2 48000";
        QTest::newRow("23") << "Zune WMV" << "wmv2 320x240 *" << "mp3 2 48000";
        QTest::newRow("24") << "3GP (for Mobile)" << "h263 176x144 11/1" << "aac 1 8000";
        QTest::newRow("25") << "3G2 (for Mobile)" << "mpeg4 176x144 11/1" << "aac 1 8000";
        QTest::newRow("26") << "MP3 Sound (MP3)" << "" << "mp3 2 44100";
        QTest::newRow("27") << "WAVE Sound (WAV)" << "" << "pcm_s16le 2 41000";
    }
    void everyPresetWritesAPlayableFile()
    {
        QFETCH(QString, preset);
        QFETCH(QString, video);
        QFETCH(QString, audio);
        const Preset *p = presets::find(preset);
        QVERIFY(p);
        for (const QString &source : {QStringLiteral("clip.flv"), QStringLiteral("movie.mp4"), QStringLiteral("tone.mp3")}) {
            MainModel model;
            ScriptedDialogs dialogs;
            RecordingLauncher launcher;
            AVC job;
            job.setProgramFolder(binFolder());
            ConversionQueue queue(model, dialogs, job, launcher);
            // One folder per preset, numbered by its chooser position. The three sources have
            // different base names, so their results do not overwrite each other there.
            const QString out = m_dir.path() + QStringLiteral("/out-") + QString::number(p->chooserPosition) + QLatin1Char('/');
            QDir().mkpath(out);
            model.setConvertOutputFolder(out);
            model.currentTitle = source;
            model.currentSourceFormat = QFileInfo(source).suffix();
            QSignalSpy complete(&job, &AVC::Complete);
            QVERIFY(queue.ConvertFLV(preset, m_dir.path() + QLatin1Char('/') + source));
            // The wait runs the event loop until Complete arrives, for at most two minutes. The
            // exit code and the file are looked at only after that.
            QVERIFY(complete.wait(120000));
            QCOMPARE(job.exitCode(), 0);
            // The extension carries its own dot: clip.flv with ".mp3" gives clip.mp3 in the
            // preset's folder.
            const QString dest = out + QFileInfo(source).completeBaseName() + p->extension;
            QVERIFY2(QFileInfo(dest).size() > 0, qPrintable(dest));
            const auto streams = probe(dest);
            const bool sourceHasVideo = source != QLatin1String("tone.mp3");
            // Sound-only presets must drop the picture, and tone.mp3 must not gain one even under
            // a video preset.
            if (video.isEmpty() || !sourceHasVideo) {
                QVERIFY2(!streams.contains(QStringLiteral("video")), qPrintable(source));
            } else {
                const QStringList want = video.split(QLatin1Char(' '));
                // No separate check that the stream exists is needed: a missing one comes back
                // with an empty codec, which differs from want[0].
                const Stream v = streams.value(QStringLiteral("video"));
                QCOMPARE(v.codec, want[0]);
                QCOMPARE(v.size, want[1]);
                if (want[2] != QLatin1String("*"))
                    QCOMPARE(v.rate, want[2]);
            }
            const QStringList want = audio.split(QLatin1Char(' '));
            QVERIFY2(streams.contains(QStringLiteral("audio")), qPrintable(source));
            const Stream a = streams.value(QStringLiteral("audio"));
            QCOMPARE(a.codec, want[0]);
            QCOMPARE(a.channels, want[1].toInt());
            QCOMPARE(a.sampleRate, want[2].toInt());
            // The desktop's players take it too; the iPod and iPhone
            // formats of old put MPEG-4 in an MPEG file by their own
            // definition, which GStreamer does not read.
            if (p->extension != QLatin1String(".mpg") || p->videoCodec != QLatin1String("mpeg4")) {
                // Skipped only when the extension is .mpg and the codec is mpeg4 together, so the
                // MPEG-1 presets are still tried. The picture is expected under the same condition
                // as in the stream check above; sound is always expected. An empty answer means no
                // problem.
                const QString players = gstreamerProblem(dest, !video.isEmpty() && sourceHasVideo, true);
                QVERIFY2(players.isEmpty(), qPrintable(source + QStringLiteral(": ") + players));
            }
        }
    }

    void sixSoundFilesTwoAtOnce()
    {
        // A run of the queue as the window drives it, two encoder jobs at once.
        MainModel model;
        ScriptedDialogs dialogs;
        RecordingLauncher launcher;
        AVC job;
        job.setProgramFolder(binFolder());
        ConversionQueue queue(model, dialogs, job, launcher);
        // Replaces the queue's callable for the job limit, and is set before the start so that the
        // first tick already sees 2.
        queue.jobsAtOnce = [] { return 2; };
        const QString in = m_dir.path() + QStringLiteral("/wav/");
        const QString out = m_dir.path() + QStringLiteral("/mp3/");
        QDir().mkpath(in);
        QDir().mkpath(out);
        for (int i = 1; i <= 6; ++i) {
            const QString file = in + QStringLiteral("song%1.wav").arg(i);
            // Each file gets its own tone, from 350 Hz for song1 to 600 Hz for song6. The length
            // is set in the source filter, so no "-t" is needed.
            QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"),
                                       {"-v", "error", "-y", "-f", "lavfi", "-i",
                                        QStringLiteral("sine=frequency=%1:sample_rate=44100:duration=2").arg(300 + 50 * i), file}),
                     0);
            listops::AddFile(model, file);
        }
        model.setConvertOutputFolder(out);
        model.setText(PanelField::StatusText, QStringLiteral("Ready"));
        queue.pickOutputFormat(QStringLiteral("MP3 Sound (MP3)"));
        queue.pressStartStop();
        // Ticked by hand so the jobs are started before the next line counts them: two of six run
        // and four wait.
        queue.tick();
        QCOMPARE(queue.runningJobs(), 2);
        // Keeps processing events while it polls, which lets running jobs finish and the queue go
        // on to the waiting files.
        QTRY_VERIFY_WITH_TIMEOUT(!queue.isRunning(), 120000);
        QCOMPARE(dialogs.messageTexts(), QStringList()); // nothing failed, success message off
        // An empty list shows that all six entries were taken off as the run went through them.
        QCOMPARE(model.conversionList.rowCount(), 0);
        for (int i = 1; i <= 6; ++i) {
            const QString file = out + QStringLiteral("song%1.mp3").arg(i);
            QCOMPARE(probe(file).value(QStringLiteral("audio")).codec, QStringLiteral("mp3"));
            // Decodes to the end without an error.
            QProcess decode;
            // Decodes to the null output, so nothing is written. ffmpeg can report damaged data
            // and still exit with 0, hence the check below that its error output is empty too; "-v
            // error" keeps ordinary messages out of it.
            decode.start(QStringLiteral("ffmpeg"), {"-v", "error", "-i", file, "-f", "null", "-"});
            QVERIFY(decode.waitForFinished(30000));
            QCOMPARE(decode.exitCode(), 0);
            QCOMPARE(decode.readAllStandardError(), QByteArray());
        }
    }
};

// Supplies a main() with a QCoreApplication, giving the processes and signal waits an event loop
// without needing a display.
QTEST_GUILESS_MAIN(TestPresetsReal)
#include "tst_presets_real.moc"
