// The output formats of today, through the conversion queue's ConvertFLV,
// the encoder job and the encoder program with Debian's ffmpeg, on held-in
// sources: video with sound, video without sound, sound only (PCM and AAC),
// a portrait video and an odd size. Each result is read back with ffprobe
// and decoded to its end.

#include "convert/avc.h"
#include "convert/conversionqueue.h"
#include "convert/estimates.h"
#include "convert/ownformats.h"
#include "convert/presets.h"
#include "shell/dialogs.h"
#include "shell/mainmodel.h"
#include "support/testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// What ffprobe reads from one file: the first video stream, the first sound stream and the
// container's length. The defaults double as "nothing there", so a missing or unreadable file
// gives empty codecs, a 0x0 size and 0 s.
struct Facts
{
    QString video; // codec, empty when none
    QString audio;
    int width = 0, height = 0;
    double duration = 0;
};

// Runs ffprobe and parses its JSON. There is no failure value: if ffprobe cannot start or read the
// file, the JSON is empty and default Facts come back, so callers notice through their
// comparisons. A cover image counts as video here, because ffprobe lists it as a video stream.
Facts probe(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_streams", "-show_format", "-of", "json", file});
    p.waitForFinished(30000);
    const QJsonObject root = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    Facts f;
    for (const QJsonValue &v : root.value("streams").toArray()) {
        const QJsonObject o = v.toObject();
        // The isEmpty() tests keep the first stream of each kind; later ones are passed over.
        if (o.value("codec_type").toString() == QLatin1String("video") && f.video.isEmpty()) {
            f.video = o.value("codec_name").toString();
            f.width = o.value("width").toInt();
            f.height = o.value("height").toInt();
        } else if (o.value("codec_type").toString() == QLatin1String("audio") && f.audio.isEmpty()) {
            f.audio = o.value("codec_name").toString();
        }
    }
    f.duration = root.value("format").toObject().value("duration").toString().toDouble();
    return f;
}

// Decodes every stream to the end; what ffmpeg complained about.
QString decodeErrors(const QString &file)
{
    QProcess p;
    // "-map 0" takes every stream instead of ffmpeg's pick of one per kind, and the null muxer
    // throws the decoded data away. "-nostdin" keeps ffmpeg from reading the test's own input.
    p.start(QStringLiteral("ffmpeg"), {"-v", "error", "-nostdin", "-i", file, "-map", "0", "-f", "null", "-"});
    p.waitForFinished(120000);
    const QString errors = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    // An exit code of 0 is not enough for an empty result: ffmpeg can report broken frames and
    // still exit with 0, and those lines are returned too. Only a run with neither messages nor a
    // bad exit code gives an empty string.
    return p.exitCode() == 0 ? errors : QStringLiteral("exit %1: %2").arg(p.exitCode()).arg(errors);
}

// Per packet of each stream: its size and checksum.
QStringList packets(const QString &file)
{
    QProcess p;
    // Video is mapped before sound, so it is stream 0 in the output whatever order the file has;
    // fittingStreamsAreCopiedTwoAtOnce relies on that. The file must have both kinds, because
    // ffmpeg refuses a -map that matches nothing and the list then stays empty.
    p.start(QStringLiteral("ffmpeg"), {"-v", "error", "-nostdin", "-i", file, "-map", "0:v", "-map", "0:a", "-c", "copy",
                                       "-f", "framemd5", "-"});
    p.waitForFinished(60000);
    QStringList kept;
    for (const QString &line : QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList cells = line.split(QLatin1Char(','));
        // Header lines start with '#', and the empty piece after the last newline has a single
        // cell; neither describes a packet.
        if (line.startsWith(QLatin1Char('#')) || cells.size() < 6)
            continue;
        // A framemd5 line holds stream, dts, pts, duration, size and hash. Only cells 0, 4 and 5
        // are kept, so "0, 0, 0, 40, 1234, ab12" becomes "0 1234 ab12". The times are dropped
        // because each container counts in its own time base, which would make equal packets look
        // different.
        kept << cells[0].trimmed() + QLatin1Char(' ') + cells[4].trimmed() + QLatin1Char(' ') + cells[5].trimmed();
    }
    return kept;
}

} // namespace

// Holds the sources that initTestCase makes and the slots that convert them. All sources and
// outputs live in m_dir and go away with it. Slots run in the order they are declared and share
// m_sources, so one that adds an entry for its own use has to take it out again.
class TestTodaysFormats : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // File name to the facts of that source. everyFormatOfTodayOnEverySource walks the whole map
    // in key order, from av.mp4 to tone.wav, so each entry here costs one conversion per format.
    QMap<QString, Facts> m_sources;

    // Makes a source with ffmpeg and files its facts under `name`. The entry is written even when
    // ffmpeg fails, with whatever probe() finds, so the returned flag has to be checked.
    bool make(const QString &name, const QStringList &args)
    {
        // execute() gives negative values when the program cannot start or crashes, so comparing
        // with 0 covers these as well as ffmpeg's own errors.
        const bool ok = QProcess::execute(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y"} + args
                                                                      + QStringList{m_dir.filePath(name)}) == 0;
        m_sources.insert(name, probe(m_dir.filePath(name)));
        return ok;
    }

    // What is left to judge once a run is over. It is gathered from the queue's row, the panel
    // texts and the output folder, since the model it came from dies with convert().
    struct Result
    {
        bool started = false;
        int row = -1;
        RowMark mark = RowMark::Waiting;
        QString reason;
        QString destination;
        QString shownTo;
        QString doneNote;
    };

    // Converts `source` with `format` through a one-row run of the queue;
    // every stream is encoded unless `copyFitting`.
    Result convert(const QString &format, const QString &source, const QString &folder, bool copyFitting = false)
    {
        // Each call builds its own model, job and queue, so no row, option or text carries over
        // from one conversion to the next. The queue is declared after the objects it is given and
        // is therefore destroyed before them.
        MainModel model;
        model.copyFitting = copyFitting;
        ScriptedDialogs dialogs;
        RecordingLauncher launcher;
        AVC job;
        job.setProgramFolder(binFolder());
        ConversionQueue queue(model, dialogs, job, launcher);
        QDir().mkpath(folder);
        model.setConvertOutputFolder(folder + QLatin1Char('/'));
        model.setText(PanelField::StatusText, QStringLiteral("Ready"));
        model.setConvertProgressMax(40);
        model.setOption(1, false, true);
        model.setOption(2, false, true);
        queue.pickOutputFormat(format);
        model.conversionList.append({source, m_dir.filePath(source), QFileInfo(source).suffix(), format});
        Result r;
        // The panel text changes several times during a run. The "..." text is skipped and each
        // other text overwrites the one before, so shownTo ends as the last real one.
        QObject::connect(&model, &MainModel::panelChanged, [&](PanelField field) {
            if (field == PanelField::ConvertToText && model.text(field) != QLatin1String("..."))
                r.shownTo = model.text(field);
        });
        // A done row's note, before the run's end empties the list.
        QObject::connect(&model.conversionList, &JobList::rowRewritten, [&](int row) {
            if (model.conversionList.mark(row) == RowMark::Done)
                r.doneNote = model.conversionList.note(row);
        });
        queue.pressStartStop();
        QElapsedTimer clock;
        clock.start();
        // qWait() keeps the event loop turning, without which the queue would get no signals from
        // its processes or timers. The limit is 180 s, so a stuck conversion ends as a failed
        // check instead of a hang.
        while (queue.isRunning() && clock.elapsed() < 180000)
            QTest::qWait(50);
        // False when the queue is still busy after the 180 s. Whether the file was converted is
        // told by the mark, not by this flag.
        r.started = !queue.isRunning();
        // Hidden files are listed too, so a leftover work file is counted. The destination is
        // filled in only when the folder holds exactly one file, which is why each call needs a
        // folder of its own.
        const QStringList made = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        r.destination = made.size() == 1 ? QDir(folder).filePath(made.first()) : QString();
        // Done rows leave the list at the end of a run, so an empty list stands for Done. A row
        // that is still there carries its own mark and the reason for it.
        if (model.conversionList.rowCount() == 1) {
            r.mark = model.conversionList.mark(0);
            r.reason = model.conversionList.note(0);
        } else {
            r.mark = RowMark::Done;
        }
        // Names the leftovers in the reason, so that they show up in the message of the check that
        // fails.
        if (made.size() > 1)
            r.reason += QStringLiteral(" | files left: ") + made.join(QLatin1Char(','));
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure in initTestCase stops the whole program before any other slot runs, so a
        // missing library folder shows up once here and not as a failure in each format.
        QVERIFY(QFile::exists(binFolder() + QStringLiteral("/avformat.dll")));
        // The options after the second input belong to the output: "-t 1" ends both endless
        // generators after one second, and "-ac 2" turns the mono sine into stereo.
        const QStringList av = {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-f", "lavfi",
                                "-i", "sine=frequency=440:sample_rate=44100", "-t", "1", "-ac", "2"};
        QVERIFY(make("av.mp4", av + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}));
        QVERIFY(make("silent.mp4", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-t", "1", "-c:v", "libx264",
                                    "-pix_fmt", "yuv420p"}));
        // PCM is the awkward sound among the sources: the MP4 copy has to refuse it, and the "as
        // it is" format has to encode it to AAC.
        QVERIFY(make("tone.wav", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t", "1", "-c:a", "pcm_s16le"}));
        QVERIFY(make("tone.m4a", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t", "1", "-c:a", "aac"}));
        QVERIFY(make("portrait.mp4", {"-f", "lavfi", "-i", "testsrc=size=360x640:rate=30", "-f", "lavfi", "-i",
                                      "sine=sample_rate=48000", "-t", "1", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                                      "-c:a", "aac"}));
        // 1278 and 718 are even, as yuv420p needs, but neither divides by 4, so rounding to a
        // coarser step would show in the size check. The MP3 sound gives a stream that the H.264 +
        // AAC format must encode while it can copy the picture.
        QVERIFY(make("odd.mkv", {"-f", "lavfi", "-i", "testsrc=size=1278x718:rate=24", "-f", "lavfi", "-i",
                                 "sine=sample_rate=44100", "-t", "0.6", "-c:v", "libx264", "-preset", "ultrafast",
                                 "-pix_fmt", "yuv420p", "-c:a", "libmp3lame"}));
    }

    void everyFormatOfTodayOnEverySource_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("video"); // the codec written; "copy": the source's; "": none
        // Takes "copy" and the empty text as the video column does, plus "keep": AAC, MP3, Opus
        // and FLAC stay as they are and other sound becomes AAC.
        QTest::addColumn<QString>("audio");
        QTest::newRow("H.264") << "MP4 H.264 + AAC (every player)" << "h264" << "aac";
        QTest::newRow("H.265") << "MP4 H.265 + AAC (smaller)" << "hevc" << "aac";
        QTest::newRow("AV1") << "WebM AV1 + Opus (smallest)" << "av1" << "opus";
        QTest::newRow("VP9") << "WebM VP9 + Opus" << "vp9" << "opus";
        QTest::newRow("MKV copy") << "MKV same streams (copy, no re-encoding)" << "copy" << "copy";
        QTest::newRow("MP4 copy") << "MP4 same streams (copy, no re-encoding)" << "copy" << "copy";
        QTest::newRow("AAC") << "AAC sound (.m4a)" << "" << "aac";
        QTest::newRow("Opus") << "Opus sound (.opus)" << "" << "opus";
        QTest::newRow("FLAC") << "FLAC sound (.flac, lossless)" << "" << "flac";
        QTest::newRow("MP3") << "MP3 V0 (high-quality sound)" << "" << "mp3";
        QTest::newRow("as it is") << "Sound as it is (copy AAC, MP3, Opus or FLAC)" << "" << "keep";
    }
    void everyFormatOfTodayOnEverySource()
    {
        QFETCH(QString, format);
        QFETCH(QString, video);
        QFETCH(QString, audio);
        // Stops the row at once when the name is not a known format, before any conversion is
        // tried with it.
        QVERIFY(presets::find(format));
        int n = 0;
        for (auto it = m_sources.cbegin(); it != m_sources.cend(); ++it) {
            const QString &source = it.key();
            const Facts &in = it.value();
            // The tag and the counter give each conversion a fresh folder, such as "out-VP9-3".
            // convert() finds the result by expecting a single file there.
            const QString folder = m_dir.filePath(QStringLiteral("out-%1-%2").arg(QTest::currentDataTag()).arg(++n));
            const Result r = convert(format, source, folder);
            const QString what = source + QStringLiteral(": ") + r.reason;
            QVERIFY2(r.started, qPrintable(what));

            // A source without a picture gives no picture whatever the format writes: tone.wav to
            // H.264 + AAC expects no video and "aac".
            QString wantVideo = video == QLatin1String("copy") ? in.video : (in.video.isEmpty() ? QString() : video);
            // Traced for "keep": odd.mkv has mp3, which is in the list, so "mp3" is wanted;
            // tone.wav has pcm_s16le, which is not, so "aac" is wanted; silent.mp4 has no sound
            // and wants none.
            QString wantAudio = audio == QLatin1String("copy") || audio == QLatin1String("keep")
                ? (audio == QLatin1String("keep") && !in.audio.isEmpty()
                           && !QStringList{"aac", "mp3", "opus", "flac"}.contains(in.audio)
                       ? QStringLiteral("aac")
                       : in.audio)
                : (in.audio.isEmpty() ? QString() : audio);
            // A container that cannot hold a copied stream, and a source
            // without what the format takes, fail with a reason and leave
            // no file.
            const bool mp4CannotHold = format.startsWith(QLatin1String("MP4 same")) && in.audio == QLatin1String("pcm_s16le");
            // Two cases must fail. One is tone.wav into the MP4 copy, whose PCM the container is
            // expected to refuse. The other is a source with nothing to give: silent.mp4 into a
            // sound format leaves both wanted codecs empty.
            if (mp4CannotHold || (wantVideo.isEmpty() && wantAudio.isEmpty())) {
                QCOMPARE(r.mark, RowMark::Failed);
                QVERIFY2(r.destination.isEmpty(), qPrintable(what));
                QVERIFY2(r.reason.contains(mp4CannotHold ? QStringLiteral("cannot hold the pcm_s16le stream")
                                                         : QStringLiteral("has nothing this format takes")),
                         qPrintable(what));
                continue;
            }
            QVERIFY2(r.mark == RowMark::Done, qPrintable(what));
            QVERIFY2(!r.destination.isEmpty(), qPrintable(what));
            const Facts out = probe(r.destination);
            QCOMPARE(out.video, wantVideo);
            QCOMPARE(out.audio, wantAudio);
            if (!wantVideo.isEmpty()) {
                // The source's size: never scaled up, even.
                QCOMPARE(out.width, in.width);
                QCOMPARE(out.height, in.height);
            }
            // Lossy sound codecs work in fixed blocks, 1024 samples for AAC, and add some padding,
            // so the output's length rarely matches to the millisecond. 0.2 s allows for that and
            // still catches a cut or doubled track.
            QVERIFY2(qAbs(out.duration - in.duration) <= 0.2,
                     qPrintable(QStringLiteral("%1: %2 s for %3 s").arg(source).arg(out.duration).arg(in.duration)));
            const QString errors = decodeErrors(r.destination);
            QVERIFY2(errors.isEmpty(), qPrintable(source + QStringLiteral(": ") + errors));
            // Decoding with ffmpeg does not prove that other players accept the file, so GStreamer
            // is asked as well. The flags tell it which kinds of stream to expect.
            const QString players = gstreamerProblem(r.destination, !wantVideo.isEmpty(), !wantAudio.isEmpty());
            QVERIFY2(players.isEmpty(), qPrintable(source + QStringLiteral(": ") + players));
            if (audio == QLatin1String("keep")) {
                // Sources without sound have already left the loop above, and PCM is the only
                // sound among the rest that cannot be kept.
                const bool copied = in.audio != QLatin1String("pcm_s16le");
                QVERIFY2(r.shownTo.contains(copied ? QStringLiteral("copied as it is") : QStringLiteral("re-encoded to AAC")),
                         qPrintable(r.shownTo));
                // MP3 stays in an .mp3 file. AAC goes into .m4a, whether it was copied from the
                // source or encoded from PCM.
                QCOMPARE(QFileInfo(r.destination).suffix(), in.audio == QLatin1String("mp3") ? QStringLiteral("mp3")
                                                                                               : QStringLiteral("m4a"));
            }
        }
    }

    // At the defaults (streams that fit are copied, two files at once):
    // each row says what became of each stream, and a copied picture is
    // the source's packet for packet.
    void fittingStreamsAreCopiedTwoAtOnce()
    {
        MainModel model;
        // The model is left untouched up to here, so this pins the default itself; the rest of the
        // slot has meaning only while copying is on.
        QVERIFY(model.copyFitting);
        ScriptedDialogs dialogs;
        RecordingLauncher launcher;
        AVC job;
        job.setProgramFolder(binFolder());
        ConversionQueue queue(model, dialogs, job, launcher);
        queue.jobsAtOnce = [] { return 2; };
        const QString folder = m_dir.filePath(QStringLiteral("copied"));
        QDir().mkpath(folder);
        model.setConvertOutputFolder(folder + QLatin1Char('/'));
        model.setText(PanelField::StatusText, QStringLiteral("Ready"));
        model.setConvertProgressMax(40);
        model.setOption(1, true, false); // the message at the end
        model.setOption(2, false, true);
        const QString format = QStringLiteral("MP4 H.264 + AAC (every player)");
        queue.pickOutputFormat(format);
        // One source for each outcome: both streams fit, only the picture fits, and sound alone
        // that has to be encoded.
        const QStringList sources = {"av.mp4", "odd.mkv", "tone.wav"};
        for (const QString &source : sources)
            model.conversionList.append({source, m_dir.filePath(source), QFileInfo(source).suffix(), format});
        // Every text is collected, not just the last: with two files running at once the panel's
        // text changes between them in no fixed order.
        QStringList shownTo;
        QObject::connect(&model, &MainModel::panelChanged, [&](PanelField field) {
            if (field == PanelField::ConvertToText)
                shownTo << model.text(field);
        });
        // Done rows leave the list when the run ends: what they said is
        // read as it ends.
        QList<RowMark> marks;
        QStringList streams;
        // The lambda runs inside the signal's emission, while the rows are still in the list.
        // Reading them after the wait below would find them gone.
        QObject::connect(&queue, &ConversionQueue::runOver, [&] {
            for (int row = 0; row < model.conversionList.rowCount(); ++row) {
                marks << model.conversionList.mark(row);
                streams << model.conversionList.job(row).streams;
            }
        });
        queue.pressStartStop();
        QTRY_VERIFY_WITH_TIMEOUT(!queue.isRunning(), 180000);
        const QStringList expected = {"video copied, sound copied", "video copied, sound encoded (its codec is MP3)",
                                      "sound encoded (its codec is PCM_S16LE)"};
        // Marks and streams are read by row, so they follow the order of `sources` and not the
        // order in which the two parallel jobs finish.
        QCOMPARE(marks, QList<RowMark>(3, RowMark::Done));
        QCOMPARE(streams, expected);
        // The end message names each file with what became of its streams.
        const QString said = dialogs.messageTexts().join(QLatin1Char('|'));
        QVERIFY2(said.contains(QDir::toNativeSeparators(QDir(folder).filePath("odd.mp4")) + QStringLiteral("  (") + expected[1] + QLatin1Char(')')),
                 qPrintable(said));
        // Either of the two texts will do, since which file's line reaches the panel depends on
        // how the parallel jobs overlap.
        QVERIFY2(shownTo.contains(format + QStringLiteral(": ") + expected[0]) || shownTo.contains(format + QStringLiteral(": ") + expected[1]),
                 qPrintable(shownTo.join(QLatin1Char('|'))));
        // packets() puts the picture first, so lines starting with "0 " are the picture's. The
        // sound is left out because it was encoded to AAC and cannot match the MP3 packets of the
        // source.
        const auto videoPackets = [](const QStringList &all) { return all.filter(QRegularExpression(QStringLiteral("^0 "))); };
        QCOMPARE(videoPackets(packets(QDir(folder).filePath("odd.mp4"))), videoPackets(packets(m_dir.filePath("odd.mkv"))));
        QCOMPARE(probe(QDir(folder).filePath("odd.mp4")).audio, QStringLiteral("aac"));
    }

    // An estimate knows what the conversion copies: a source whose every
    // stream fits costs its own size and the time of a copy; one with a
    // stream to encode, or with copying off, is sampled as before.
    void anEstimateKnowsWhatIsCopied()
    {
        const QString format = QStringLiteral("MP4 H.264 + AAC (every player)");
        bool copying = true;
        Estimator estimator(binFolder());
        // Captured by reference, so changing `copying` further down changes what the estimator is
        // told without building a new one.
        estimator.copyFitting = [&copying] { return copying; };
        const QString fits = m_dir.filePath("av.mp4");
        const QString misfit = m_dir.filePath("odd.mkv");
        estimator.request(fits, format);
        estimator.request(misfit, format);
        QTRY_VERIFY_WITH_TIMEOUT(estimator.idle(), 60000);
        const auto copied = estimator.estimateOf(fits, format);
        QVERIFY(copied && copied->known());
        // The size must be exact, not near: when all streams are copied the source's own size
        // serves as the estimate and nothing is sampled.
        QCOMPARE(copied->bytes, QFileInfo(fits).size());
        QCOMPARE(copied->seconds, 1.0);
        const auto sampled = estimator.estimateOf(misfit, format);
        // A size that differs from the source's shows that the figure came from sampling and not
        // from the shortcut for copies.
        QVERIFY(sampled && sampled->known() && sampled->bytes != QFileInfo(misfit).size());
        copying = false;
        // The figure found while copying was on must not answer once it is off. Nothing is
        // returned until a new request has been worked through.
        QVERIFY(!estimator.estimateOf(fits, format)); // asked afresh
        estimator.request(fits, format);
        QTRY_VERIFY_WITH_TIMEOUT(estimator.idle(), 60000);
        const auto encoded = estimator.estimateOf(fits, format);
        QVERIFY(encoded && encoded->known() && encoded->bytes != QFileInfo(fits).size());
    }

    void copiesKeepEveryPacketAsItWas()
    {
        for (const QString &format : {QStringLiteral("MKV same streams (copy, no re-encoding)"),
                                      QStringLiteral("MP4 same streams (copy, no re-encoding)")}) {
            // left(3) gives "MKV" or "MP4", so the two runs get separate folders and each holds a
            // single file.
            const QString folder = m_dir.filePath(QStringLiteral("copy-%1").arg(format.left(3)));
            // copyFitting stays off here, which shows that these formats copy by their own nature
            // and not because of that option.
            const Result r = convert(format, QStringLiteral("odd.mkv"), folder);
            QCOMPARE(r.mark, RowMark::Done);
            const QStringList source = packets(m_dir.filePath("odd.mkv"));
            // Keeps two empty lists from passing as equal. The 0.6 s hold about 14 pictures at 24
            // a second and about 23 MP3 packets of 1152 samples, well above 20.
            QVERIFY(source.size() > 20);
            QCOMPARE(packets(r.destination), source);
        }
    }

    void aHeightLimitKeepsTheShapeAndNeverEnlarges()
    {
        OwnFormat small;
        small.name = QStringLiteral("Small");
        small.maxHeight = 240;
        small.frameRate = QStringLiteral("12");
        small.channels = 1;
        QVERIFY(ownformats::check(small, {}).isEmpty());
        // Makes the format known by name, which is how convert() picks it. The list is shared by
        // the whole program, so the slot ends by installing an empty one.
        ownformats::install({small});
        const Result wide = convert(QStringLiteral("Small"), QStringLiteral("odd.mkv"), m_dir.filePath("small-odd"));
        QCOMPARE(wide.mark, RowMark::Done);
        const Facts out = probe(wide.destination);
        QCOMPARE(out.height, 240);
        QCOMPARE(out.width % 2, 0);
        // 1278 x 240 / 718 is 427.2, which must become an even width. 426 gives a ratio of 1.775
        // and 428 gives 1.783, both within 0.01 of the source's 1.780; 424 or 430 would be
        // outside.
        QVERIFY(qAbs(double(out.width) / out.height - 1278.0 / 718.0) < 0.01);
        QProcess p;
        p.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "a", "-show_entries", "stream=channels",
                                            "-of", "csv=p=0", wide.destination});
        // "csv=p=0" prints the bare value without a section name, so one mono stream gives just
        // "1".
        p.waitForFinished(30000);
        QCOMPARE(p.readAllStandardOutput().trimmed(), QByteArray("1"));
        // A picture smaller than the limit stays as it is.
        const Result narrow = convert(QStringLiteral("Small"), QStringLiteral("av.mp4"), m_dir.filePath("small-av"));
        // av.mp4 is 320x240, exactly as high as the limit, so neither side may change.
        QCOMPARE(probe(narrow.destination).height, 240);
        QCOMPARE(probe(narrow.destination).width, 320);
        ownformats::install({});
    }

    // Files that other programs made, each showing a fault of its own,
    // through the formats it hit: every output judged against its source
    // (length, cover, how the picture stands, size and aspect) or refused
    // with a plain reason.
    void otherProgramsFilesConvertRight_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("check"); // what else the output must show
        // A negative value marks the cut-off file, whose length follows from how much of it was
        // kept and is set in the test itself.
        QTest::addColumn<double>("seconds"); // its length
        QTest::newRow("camcorder program stream, copied into MKV") << "cam.mpeg" << "MKV same streams (copy, no re-encoding)" << "" << 1.5;
        QTest::newRow("MP3 with a cover, MP3 V0") << "cover.mp3" << "MP3 V0 (high-quality sound)" << "cover" << 1.5;
        QTest::newRow("MP3 with a cover, AAC") << "cover.mp3" << "AAC sound (.m4a)" << "cover" << 1.5;
        QTest::newRow("MP3 with a cover, FLAC") << "cover.mp3" << "FLAC sound (.flac, lossless)" << "cover" << 1.5;
        QTest::newRow("MP3 with a cover, Opus") << "cover.mp3" << "Opus sound (.opus)" << "cover" << 1.5;
        QTest::newRow("MP3 with a cover, MKV copy") << "cover.mp3" << "MKV same streams (copy, no re-encoding)" << "cover" << 1.5;
        QTest::newRow("MP3 with a cover, MP4 copy") << "cover.mp3" << "MP4 same streams (copy, no re-encoding)" << "cover" << 1.5;
        QTest::newRow("MP3 with a cover, MP3 of 2008") << "cover.mp3" << "MP3 Sound (MP3)" << "cover" << 1.5;
        QTest::newRow("MP3 with a cover, 3GP") << "cover.mp3" << "3GP (for Mobile)" << "sound alone" << 1.5;
        QTest::newRow("MP3 with a cover, RM") << "cover.mp3" << "RM (RealONE/RealPlayer)" << "sound alone" << 1.5;
        QTest::newRow("turned phone video, MKV copy") << "turned.mp4" << "MKV same streams (copy, no re-encoding)" << "upright" << 1.0;
        QTest::newRow("48-pixel picture, AV1") << "tiny.mp4" << "WebM AV1 + Opus (smallest)" << "64" << 1.0;
        QTest::newRow("190 pixels wide, RM") << "w190.mp4" << "RM (RealONE/RealPlayer)" << "width4" << 1.0;
        QTest::newRow("720p, RM") << "hd.mp4" << "RM (RealONE/RealPlayer)" << "width4" << 0.6;
        QTest::newRow("anamorphic 720x576, RM") << "wide.mpg" << "RM (RealONE/RealPlayer)" << "16:9" << 1.0;
        QTest::newRow("cut-off Matroska, MKV copy") << "cut.mkv" << "MKV same streams (copy, no re-encoding)" << "" << -1.0;
        QTest::newRow("cut-off Matroska, MP3 V0") << "cut.mkv" << "MP3 V0 (high-quality sound)" << "" << -1.0;
        QTest::newRow("damaged sound, MP3 V0") << "damaged.mkv" << "MP3 V0 (high-quality sound)" << "damaged" << 4.0;
        QTest::newRow("damaged sound, VP9") << "damaged.mkv" << "WebM VP9 + Opus" << "damaged" << 4.0;
        QTest::newRow("WAV with an untitled cue point, AAC") << "cue.wav" << "AAC sound (.m4a)" << "chapters" << 2.0;
        QTest::newRow("WAV with an untitled cue point, MP4 of 2008") << "cue.wav" << "QuickTime MOV" << "chapters" << 2.0;
    }
    void otherProgramsFilesConvertRight()
    {
        QFETCH(QString, source);
        QFETCH(QString, format);
        QFETCH(QString, check);
        QFETCH(double, seconds);
        // The files are made once, by whichever row runs first, and later rows reuse them;
        // cam.mpeg stands for the whole set. A new file added to this block is therefore made
        // together with the others, not on demand.
        if (!QFileInfo::exists(m_dir.filePath(QStringLiteral("cam.mpeg")))) {
            // Used in place of make() so that these files stay out of m_sources and are not run
            // through every format.
            const auto ff = [this](const QString &name, const QStringList &args) {
                return QProcess::execute(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y"} + args + QStringList{m_dir.filePath(name)}) == 0;
            };
            const QStringList picture = {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25"};
            const QStringList sound = {"-f", "lavfi", "-i", "sine=sample_rate=44100"};
            // MPEG-1 with B-frames in a program stream: packets without times.
            QVERIFY(ff("cam.mpeg", picture + sound + QStringList{"-t", "1.5", "-c:v", "mpeg1video", "-bf", "2", "-c:a", "mp2", "-f", "mpeg"}));
            QVERIFY(ff("cover.jpg", {"-f", "lavfi", "-i", "testsrc2=size=120x120", "-frames:v", "1"}));
            QVERIFY(ff("plain.mp3", sound + QStringList{"-t", "1.5", "-c:a", "libmp3lame"}));
            // Sound is mapped first and the JPEG second. "attached_pic" is what makes the image a
            // cover and not a one-frame video, and the test looks for the same flag in the output.
            QVERIFY(ff("cover.mp3", {"-i", m_dir.filePath("plain.mp3"), "-i", m_dir.filePath("cover.jpg"), "-map", "0", "-map", "1",
                                     "-c", "copy", "-disposition:v", "attached_pic", "-id3v2_version", "3"}));
            QVERIFY(ff("upright.mp4", picture + sound + QStringList{"-t", "1", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}));
            // A phone's portrait video: a landscape picture told to be shown turned.
            QVERIFY(ff("turned.mp4", {"-i", m_dir.filePath("upright.mp4"), "-c", "copy", "-metadata:s:v", "rotate=90"}));
            QVERIFY(ff("tiny.mp4", {"-f", "lavfi", "-i", "testsrc2=size=48x48:rate=25", "-t", "1", "-c:v", "libx264", "-pix_fmt", "yuv420p"}));
            // 190 is 4 x 47 + 2, so its width must be adjusted to meet the "width4" check. The
            // picture is also 4:4:4, with colour at full resolution.
            QVERIFY(ff("w190.mp4", {"-f", "lavfi", "-i", "testsrc2=size=190x144:rate=25", "-t", "1", "-c:v", "libx264", "-pix_fmt", "yuv444p"}));
            QVERIFY(ff("hd.mp4", {"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25", "-t", "0.6", "-c:v", "libx264", "-preset", "ultrafast",
                                  "-pix_fmt", "yuv420p"}));
            QVERIFY(ff("wide.mpg", {"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25", "-t", "1", "-c:v", "mpeg2video", "-aspect", "16:9"}));
            // Cut off at 40 %: the header still says 4 s.
            QVERIFY(ff("whole.mkv", picture + sound + QStringList{"-t", "4", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}));
            QFile whole(m_dir.filePath("whole.mkv"));
            QVERIFY(whole.open(QIODevice::ReadOnly));
            QFile cut(m_dir.filePath("cut.mkv"));
            // Cuts by bytes, not by time: with 4 s in the whole file, 40 % of it holds roughly 1.6
            // s.
            QVERIFY(cut.open(QIODevice::WriteOnly) && cut.write(whole.read(whole.size() * 4 / 10)) > 0);
            cut.close();
            // A sound track damaged in places (a small picture beside much sound).
            QVERIFY(ff("sound.mkv", {"-f", "lavfi", "-i", "color=c=blue:size=160x120:rate=25", "-f", "lavfi", "-i", "sine=f=500:sample_rate=48000",
                                     "-t", "4", "-c:v", "mpeg4", "-q:v", "31", "-c:a", "aac", "-b:a", "320k", "-ac", "2"}));
            QFile clean(m_dir.filePath("sound.mkv"));
            QVERIFY(clean.open(QIODevice::ReadOnly));
            QByteArray bytes = clean.readAll();
            // A fixed seed gives the same damage on each run, so a failure can be repeated.
            quint32 seed = 3;
            for (int k = 0; k < 30; ++k) {
                seed = seed * 1103515245u + 12345u;
                // Only the middle half is hit, which spares the headers at the start and the last
                // quarter. For a file of 160000 bytes the first seed becomes 3310558080, its
                // remainder by 80000 is 78080, and the damage starts at 40000 + 78080 = 118080.
                const qsizetype at = bytes.size() / 4 + qsizetype(seed % quint32(bytes.size() / 2));
                for (qsizetype j = 0; j < 16 && at + j < bytes.size(); ++j)
                    bytes[at + j] = char((seed >> (j % 24)) & 0xff);
            }
            QFile damaged(m_dir.filePath("damaged.mkv"));
            QVERIFY(damaged.open(QIODevice::WriteOnly) && damaged.write(bytes) == bytes.size());
            // A WAV as sound editors write it: a cue point without a name.
            const auto le = [](quint32 v, int n) {
                QByteArray b;
                for (int i = 0; i < n; ++i)
                    b += char((v >> (8 * i)) & 0xff);
                return b;
            };
            const quint32 rate = 8000;
            const QByteArray samples(int(rate) * 2 * 2, '\x10'); // 2 s of mono 16-bit
            // Format 1 (PCM), one channel, 8000 samples and 16000 bytes a second, 2 bytes per
            // sample frame, 16 bits: 16 bytes in all.
            const QByteArray fmt = le(1, 2) + le(1, 2) + le(rate, 4) + le(rate * 2, 4) + le(2, 2) + le(16, 2);
            // One cue point with id 1 at sample 8000, which is 1 s in. No label chunk goes with
            // it, so it has no title.
            const QByteArray cue = le(1, 4) + le(1, 4) + le(rate, 4) + QByteArray("data") + le(0, 4) + le(0, 4) + le(rate, 4);
            // RIFF pads chunks of odd length to an even one. The three bodies here are 16, 28 and
            // 32000 bytes, so no padding is needed; a change to their sizes has to keep them even.
            const QByteArray chunks = "fmt " + le(quint32(fmt.size()), 4) + fmt + "cue " + le(quint32(cue.size()), 4) + cue + "data"
                + le(quint32(samples.size()), 4) + samples;
            QFile wav(m_dir.filePath("cue.wav"));
            // The RIFF size counts what follows it: 4 bytes of "WAVE" and 32068 of chunks make
            // 32072.
            QVERIFY(wav.open(QIODevice::WriteOnly) && wav.write("RIFF" + le(quint32(4 + chunks.size()), 4) + "WAVE" + chunks) > 0);
        }
        const QString folder = m_dir.filePath(QStringLiteral("foreign-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
        // Copying of fitting streams is on, as in a fresh model, so these files take the path
        // where copying and encoding mix.
        const Result r = convert(format, source, folder, true);
        const QString what = source + QStringLiteral(": ") + r.reason;
        QVERIFY2(r.mark == RowMark::Done && !r.destination.isEmpty(), qPrintable(what));
        QProcess p;
        // Asked directly and not through probe(), which would take a cover for the picture and
        // does not read the stream's disposition.
        p.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_streams", "-show_format", "-of", "json", r.destination});
        p.waitForFinished(30000);
        const QJsonObject root = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        bool cover = false, sound = false;
        int width = 0, height = 0, videos = 0;
        QString aspect;
        for (const QJsonValue &v : root.value("streams").toArray()) {
            const QJsonObject o = v.toObject();
            sound = sound || o.value("codec_type").toString() == QLatin1String("audio");
            if (o.value("codec_type").toString() != QLatin1String("video"))
                continue;
            // A cover is noted and left out of the count, so `videos` and the size speak of real
            // pictures only.
            if (o.value("disposition").toObject().value("attached_pic").toInt() != 0) {
                cover = true;
                continue;
            }
            ++videos;
            width = o.value("width").toInt();
            height = o.value("height").toInt();
            aspect = o.value("display_aspect_ratio").toString();
        }
        // The length of what decodes: a cut-off file's own, not what its
        // header says.
        const double length = root.value("format").toObject().value("duration").toString().toDouble();
        // The cut-off file keeps 40 % of 4 s, hence 1.6 s. With the 0.5 s allowed, an output that
        // still claims the header's 4 s fails.
        const double wanted = seconds > 0 ? seconds : 1.6;
        QVERIFY2(qAbs(length - wanted) <= 0.5, qPrintable(QStringLiteral("%1: %2 s, not %3").arg(what).arg(length).arg(wanted)));
        if (check == QLatin1String("cover"))
            QVERIFY2(cover, qPrintable(what));
        else if (check == QLatin1String("sound alone"))
            QVERIFY2(videos == 0 && !cover, qPrintable(what));
        else if (check == QLatin1String("upright"))
            QVERIFY2(width == 120 && height == 160, qPrintable(QStringLiteral("%1x%2").arg(width).arg(height)));
        else if (check == QLatin1String("64"))
            QVERIFY2(width == 64 && height == 64, qPrintable(QStringLiteral("%1x%2").arg(width).arg(height)));
        else if (check == QLatin1String("width4"))
            QVERIFY2(width % 4 == 0 && width <= 960 && height > 0, qPrintable(QStringLiteral("%1x%2").arg(width).arg(height)));
        else if (check == QLatin1String("16:9"))
            QVERIFY2(height > 0 && qAbs(double(width) / height - 16.0 / 9.0) < 0.03, qPrintable(QStringLiteral("%1x%2").arg(width).arg(height)));
        else if (check == QLatin1String("chapters")) {
            // No chapter reference a reader cannot follow.
            QProcess warn;
            // The warning goes to the error channel; merging the channels lets one read pick up
            // both it and the chapter list.
            warn.setProcessChannelMode(QProcess::MergedChannels);
            warn.start(QStringLiteral("ffprobe"), {"-v", "warning", "-show_chapters", "-of", "compact", r.destination});
            warn.waitForFinished(30000);
            const QString said = QString::fromUtf8(warn.readAll());
            QVERIFY2(!said.contains(QStringLiteral("chapter track not found")), qPrintable(said));
        } else if (check == QLatin1String("damaged"))
            QVERIFY2(r.doneNote.contains(QStringLiteral("damaged in places: what could be read was converted")), qPrintable(r.doneNote));
        const QString errors = decodeErrors(r.destination);
        // Damaged sound may still bring complaints when the result is decoded, so for those rows
        // the note on the finished row counts instead.
        QVERIFY2(errors.isEmpty() || check == QLatin1String("damaged"), qPrintable(source + QStringLiteral(": ") + errors));
        // And the desktop's players take it.
        const QString players = gstreamerProblem(r.destination, videos > 0, sound);
        QVERIFY2(players.isEmpty(), qPrintable(source + QStringLiteral(": ") + players));
    }

    // What a format's encoder or container refuses is said in plain words
    // that name what the file holds, never as ffmpeg's own last lines (a
    // stand-in ffmpeg refuses as RealMedia's muxer does a 720p frame).
    void aRefusalSaysWhatTheFileHolds()
    {
        const QString standIn = m_dir.filePath(QStringLiteral("refusing-ffmpeg"));
        // The quoted 'X' stops the shell from expanding anything in the text. It all goes to the
        // error channel, where ffmpeg writes its log, and the script then exits with 1 as a failed
        // run does.
        QVERIFY(writeProgram(standIn, "#!/bin/sh\ncat >&2 <<'X'\n"
                                      "[info] Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'file:/x/hd.mp4':\n"
                                      "[info]   Duration: 00:00:00.60, start: 0.000000, bitrate: 373 kb/s\n"
                                      "[info]   Stream #0:0[0x1](und): Video: h264 (High) (avc1 / 0x31637661), yuv420p(progressive), "
                                      "1280x720 [SAR 1:1 DAR 16:9], 291 kb/s, 25 fps, 25 tbr, 12800 tbn (default)\n"
                                      "[info] Stream mapping:\n"
                                      "[rm @ 0x55d0] [error] Muxing packets larger than 64 kB (78802) is not supported\n"
                                      "[error] av_interleaved_write_frame(): Not yet implemented in FFmpeg, patches welcome\n"
                                      "X\nexit 1\n"));
        QVERIFY(make("refused.mp4", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25", "-t", "0.5", "-c:v", "libx264", "-pix_fmt", "yuv420p"}));
        qputenv("VORNIK_FFMPEG", standIn.toLocal8Bit());
        const Result r = convert(QStringLiteral("RM (RealONE/RealPlayer)"), QStringLiteral("refused.mp4"), m_dir.filePath("refused"));
        qunsetenv("VORNIK_FFMPEG");
        // make() has filed this source with the common ones; it is of use only here and is taken
        // out again.
        m_sources.remove(QStringLiteral("refused.mp4"));
        QCOMPARE(r.mark, RowMark::Failed);
        // Only the last line of the reason is compared. The real file is 320x240, so "1280x720"
        // shows that the words come from what the encoder program printed about its input, and
        // "none" from its naming no sound stream.
        QCOMPARE(r.reason.section(QLatin1Char('\n'), -1),
                 QStringLiteral("this format cannot take what the file holds: its picture (h264, 1280x720) or its sound (none)"));
    }
};

// Runs without a display, on an event loop of the core library, which the queue and the waits
// above need.
QTEST_GUILESS_MAIN(TestTodaysFormats)
#include "tst_todays_formats.moc"
