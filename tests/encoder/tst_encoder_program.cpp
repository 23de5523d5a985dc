// The encoder program "avformat.dll" as a process, with Debian's ffmpeg or
// with a stand-in ffmpeg that misbehaves on purpose.

#include "encoder/copyfit.h"
#include "encoder/mediamodule.h"
#include "encoder/outputfacts.h"
#include "support/testsupport.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <sys/types.h>

// Starts the encoder program as a child process and judges it from outside, by its exit code, its
// merged output and the files it leaves behind. Qt Test calls initTestCase() before the tests,
// wherever it stands in the class, and it makes the one-second clip in the shared folder that many
// of them convert. Tests that need ffmpeg to behave in a certain way write a small shell script
// and point VORNIK_FFMPEG at it in the child's environment. Slots ending in _data fill the table
// of rows for the slot of the same name, which then runs once for each row.
class TestEncoderProgram : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the FLV that initTestCase() makes: one second of picture with stereo MP3 sound. The
    // tests share it, so they only read or copy it. Several of them rely on its length when they
    // expect an output of about 1.0 second.
    QString m_clip;

    static QString encoder() { return binFolder() + QStringLiteral("/avformat.dll"); }

    // Runs the encoder to its end and hands back its exit code, with whatever it said in output if
    // the caller wants it. The earlier content of output is replaced, so one byte array can serve
    // several runs in a row.
    static int run(const QStringList &args, QByteArray *output = nullptr, const QProcessEnvironment &env = {})
    {
        QProcess p;
        // An empty environment is the default argument and means the child inherits this process's
        // own, with the XDG_CACHE_HOME that initTestCase() set. One that is given replaces the
        // whole environment, which is why callers start from systemEnvironment() and add to it.
        if (!env.isEmpty())
            p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(encoder(), args);
        p.waitForFinished(120000);
        if (output)
            *output = p.readAll();
        // A crash or a signal gives -1, which cannot be mistaken for the exact codes 0, 1, 2 and 7
        // that tests compare with.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }


    // The last progress line the encoder program relayed: time done and the
    // whole, as the window's bar reads them.
    static std::pair<double, double> lastProgress(const QByteArray &said)
    {
        const QRegularExpression line(QStringLiteral("avformat.dll: progress time=([0-9.]+) duration=([0-9.]+)"));
        // Stays at -1 and -1 when no progress line was relayed, which then fails the range checks
        // of the callers instead of passing for a real position.
        std::pair<double, double> last{-1, -1};
        // Each match overwrites the one before, so the final line wins: after "time=3.5
        // duration=12" and "time=11.9 duration=12" the result is 11.9 and 12.
        for (auto it = line.globalMatch(QString::fromLocal8Bit(said)); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            last = {m.captured(1).toDouble(), m.captured(2).toDouble()};
        }
        return last;
    }

    static QStringList leftovers(const QString &folder)
    {
        // The part files begin with a dot, so without QDir::Hidden the list would be empty
        // whatever lay there. Subfolders are not searched.
        return QDir(folder).entryList({QStringLiteral(".*vornik-part*")}, QDir::Files | QDir::Hidden);
    }

private Q_SLOTS:
    // What the encoder reads of a file in its own process (libavformat) is
    // what ffprobe reads of it, so its verdicts stay the same: sources of
    // several kinds, a turned picture, a cover, untitled chapters, a file
    // cut off, and one that is not media.
    void aFileIsReadAsFfprobeReadsIt()
    {
        // Puts the output, a name inside m_dir, after the given arguments, as ffmpeg expects.
        // QProcess::execute() gives a negative number when the program cannot start or crashes, so
        // comparing with 0 covers those cases too.
        const auto ff = [this](const char *name, const QStringList &args) {
            return QProcess::execute(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y"} + args + QStringList{m_dir.filePath(name)}) == 0;
        };
        // 30000/1001 is about 29.970 frames a second. A rate that is not a whole number shows
        // whether both readers work it out alike to the three decimals compared below.
        const QStringList picture = {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30000/1001"};
        const QStringList sound = {"-f", "lavfi", "-i", "sine=sample_rate=48000"};
        QVERIFY(ff("hd.mp4", picture + sound + QStringList{"-t", "1", "-c:v", "libx264", "-profile:v", "main", "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac", "2"}));
        // The stream is copied, so the coded picture stays 320x240 and only the metadata asks for
        // a turn. A reader has to pick that up apart from the size.
        QVERIFY(ff("turned.mp4", {"-i", m_dir.filePath("hd.mp4"), "-c", "copy", "-metadata:s:v", "rotate=270"}));
        QVERIFY(ff("cover.jpg", {"-f", "lavfi", "-i", "testsrc2=size=64x64", "-frames:v", "1"}));
        QVERIFY(ff("plain.mp3", sound + QStringList{"-t", "1", "-c:a", "libmp3lame"}));
        // The picture is mapped in as a second stream and marked as attached, so it has to be told
        // apart from a real video stream.
        QVERIFY(ff("cover.mp3", {"-i", m_dir.filePath("plain.mp3"), "-i", m_dir.filePath("cover.jpg"), "-map", "0", "-map", "1", "-c", "copy",
                                 "-disposition:v", "attached_pic"}));
        QVERIFY(ff("vp9.webm", picture + sound + QStringList{"-t", "1", "-c:v", "libvpx-vp9", "-deadline", "realtime", "-c:a", "libopus"}));
        QFile chapters(m_dir.filePath("chapters.txt"));
        QVERIFY(chapters.open(QIODevice::WriteOnly));
        // Times are in milliseconds by the 1/1000 time base: two chapters, from 0 to 0.5 s and
        // from 0.5 to 1 s. Only the first has a title, and that is what the untitledChapters check
        // further down relies on.
        chapters.write(";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=500\ntitle=One\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=500\nEND=1000\n");
        chapters.close();
        // Chapters come from input 1, the text file, while the streams are copied from the video.
        QVERIFY(ff("chapters.mkv", {"-i", m_dir.filePath("hd.mp4"), "-i", m_dir.filePath("chapters.txt"), "-map_chapters", "1", "-c", "copy"}));
        QFile whole(m_dir.filePath("hd.mp4"));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        QFile cut(m_dir.filePath("cut.mp4"));
        // ffmpeg writes an MP4's index at the end unless told otherwise, so the first half holds
        // picture and sound data without the index needed to read it.
        QVERIFY(cut.open(QIODevice::WriteOnly) && cut.write(whole.read(whole.size() / 2)) > 0);
        cut.close();
        QFile text(m_dir.filePath("notes.mp4"));
        QVERIFY(text.open(QIODevice::WriteOnly) && text.write("not a video at all") > 0);
        text.close();
        // Turns the facts into one line, so a mismatch shows all the fields side by side. Each
        // arg() fills the lowest number still open, so the values must stay in the order of the
        // placeholders. The duration and frame rate are rounded to three decimals, and smaller
        // differences do not count.
        const auto said = [](const encoder::StreamFacts &f) {
            return QStringLiteral("read=%1 duration=%2 video=%3/%4/%5/%6 %7x%8@%9 audio=%10/%11/%12/%13 turn=%14 pictures=%15 cover=%16/%17 "
                                  "sound=%18 untitled=%19")
                .arg(f.read).arg(f.duration, 0, 'f', 3).arg(f.videoCodec, f.videoProfile).arg(f.videoLevel).arg(f.pixelFormat)
                .arg(f.width).arg(f.height).arg(f.fps, 0, 'f', 3).arg(f.audioCodec, f.audioProfile).arg(f.sampleRate).arg(f.channels)
                .arg(f.rotation).arg(f.videoStreams).arg(f.coverIndex).arg(f.coverCodec).arg(f.audioIndex).arg(f.untitledChapters);
        };
        // Through the media module beside the programs, as they read them.
        QVERIFY(mediamodule::loaded());
        // Two comparisons for each file: the module against the same reading called directly, then
        // the module against ffprobe's text as outputfacts parses it. Files that cannot be read
        // are in the list too, because both sides must agree on those as well.
        for (const char *name : {"hd.mp4", "turned.mp4", "cover.mp3", "vp9.webm", "chapters.mkv", "cut.mp4", "notes.mp4", "plain.mp3"}) {
            const QString file = m_dir.filePath(name);
            QCOMPARE(said(*mediamodule::streams(file)), said(encoder::readStreams(file)));
            QProcess probe;
            probe.start(outputfacts::probeProgram(), outputfacts::probeArguments(file));
            QVERIFY(probe.waitForFinished(30000));
            // Only what ffprobe printed is used. Its exit code is not looked at, since the list
            // includes a file that is not media.
            const outputfacts::Facts byProbe = outputfacts::read(QString::fromUtf8(probe.readAllStandardOutput()));
            const outputfacts::Facts here = *mediamodule::facts(file);
            QCOMPARE(here.stream, byProbe.stream);
            QVERIFY2(qAbs(here.duration - byProbe.duration) < 0.001, name);
        }
        // Asks only that some turn is reported, not which number stands for it: 270 degrees one
        // way is 90 the other.
        QCOMPARE(mediamodule::streams(m_dir.filePath("turned.mp4"))->rotation == 0, false);
        QVERIFY(mediamodule::streams(m_dir.filePath("chapters.mkv"))->untitledChapters);
        QVERIFY(!mediamodule::streams(m_dir.filePath("notes.mp4"))->read);
    }

    // An encoder program without the media module beside it (a folder an
    // older version filled) reads its outputs by ffprobe: still read back,
    // and what is not media is still refused.
    void withoutTheMediaModuleFfprobeReadsTheOutput()
    {
        QTemporaryDir dir;
        const QString alone = dir.filePath("avformat.dll");
        // Only the program is copied, so the new folder has no media module beside it.
        QVERIFY(QFile::copy(encoder(), alone));
        const QString log = dir.filePath("probed");
        // Notes each call in the log and then hands over to the real ffprobe. The folder is not on
        // PATH at this point, so the name in the exec line finds the installed program and not
        // this script again.
        QVERIFY(writeProgram(dir.filePath("ffprobe"), QStringLiteral("#!/bin/sh\necho x >> '%1'\nexec ffprobe \"$@\"\n").arg(log).toUtf8()));
        QVERIFY(writeProgram(dir.filePath("ffmpeg"), "#!/bin/sh\nexec ffmpeg \"$@\"\n"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VORNIK_FFMPEG"), dir.filePath("ffmpeg"));
        // Like run(), but starts the copied program. It captures env by reference, so the PATH set
        // further down takes effect in the calls after it. A timeout gives -1 here, as a crash
        // does.
        const auto convert = [&](const QStringList &args) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(alone, args);
            return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        QCOMPARE(convert({"-i", m_clip, "-y", "-acodec", "mp3", "-ab", "128", dir.filePath("out.mp3")}), 0);
        QVERIFY(qAbs(mediaDuration(dir.filePath("out.mp3")) - 1.0) < 0.2);
        // At least one line proves that the ffprobe beside the given ffmpeg was used, and not one
        // found elsewhere.
        QVERIFY(fileContents(log).count('\n') >= 1);
        // Not media at all: refused, nothing left.
        QFile notes(dir.filePath("notes.flv"));
        QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("not a video") > 0);
        notes.close();
        QVERIFY(convert({"-i", notes.fileName(), "-y", "-acodec", "mp3", dir.filePath("notes.mp3")}) != 0);
        QVERIFY(!QFile::exists(dir.filePath("notes.mp3")));
        // No ffprobe anywhere either: nothing can read the output, and only
        // an empty one would be refused.
        QVERIFY(QFile::remove(dir.filePath("ffprobe")));
        // The full path is needed here. PATH is about to hold only this folder, so a plain "exec
        // ffmpeg" would find this very script and start it over and over.
        QVERIFY(writeProgram(dir.filePath("ffmpeg"), QStringLiteral("#!/bin/sh\nexec '%1' \"$@\"\n")
                                                        .arg(QStandardPaths::findExecutable(QStringLiteral("ffmpeg")))
                                                        .toUtf8()));
        // Only the child's environment changes. The test's own PATH stays as it was, so
        // mediaDuration() can still be used on the result.
        env.insert(QStringLiteral("PATH"), dir.path());
        QCOMPARE(convert({"-i", m_clip, "-y", "-acodec", "mp3", "-ab", "128", dir.filePath("unread.mp3")}), 0);
        QVERIFY(qAbs(mediaDuration(dir.filePath("unread.mp3")) - 1.0) < 0.2);
    }

    // Started by a program that reads outputs back for it, the encoder asks
    // and goes by the answer; with no answer it reads the file itself.
    void theCallersReadingIsTakenWhereItOffersIt_data()
    {
        // What the test writes back when the encoder asks. An empty answer does not mean an empty
        // line: the channel is closed instead. Only the row that reports no stream expects the
        // output to be refused; "none" and silence both leave the encoder to read the file itself.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("made");
        QTest::newRow("media") << QByteArray("stream=1 duration=1.0\n") << true;
        QTest::newRow("no stream") << QByteArray("stream=0 duration=-1\n") << false;
        QTest::newRow("cannot read it") << QByteArray("none\n") << true;
        QTest::newRow("no answer") << QByteArray() << true;
    }
    void theCallersReadingIsTakenWhereItOffersIt()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, made);
        QTemporaryDir dir;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VORNIK_READ_BACK"), QStringLiteral("ask"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        const QString out = dir.filePath("out.mp3");
        p.start(encoder(), {"-i", m_clip, "-y", "-acodec", "mp3", "-ab", "128", out});
        QByteArray said;
        // The output arrives in pieces, so each try adds what is new to said and searches the
        // whole. Looking at each piece alone would miss a prefix split between two reads.
        QTRY_VERIFY_WITH_TIMEOUT((said += p.readAll()).contains("avformat.dll: read-back "), 30000);
        // 24 is the length of "avformat.dll: read-back " with its final space, so what remains up
        // to the line break is the path asked about.
        const QByteArray asked = said.mid(said.indexOf("avformat.dll: read-back ") + 24).split('\n').first();
        // The question is about the part file and not the destination: the output is judged before
        // it gets its final name, so a refusal leaves nothing at the destination.
        QVERIFY2(QFileInfo(QString::fromLocal8Bit(asked)).fileName().startsWith(QLatin1String(".vornik-part-")), asked.constData());
        QVERIFY(QFileInfo::exists(QString::fromLocal8Bit(asked)));
        // Closing the channel gives the encoder end of file on its standard input, so it need not
        // go on waiting for a reply.
        if (answer.isEmpty())
            p.closeWriteChannel();
        else
            p.write(answer);
        QVERIFY(p.waitForFinished(30000));
        said += p.readAll();
        QCOMPARE(p.exitCode() == 0, made);
        QCOMPARE(QFile::exists(out), made);
        if (!made)
            QVERIFY2(said.contains("holds no sound or picture"), said.constData());
    }

    void initTestCase()
    {
        QVERIFY(QFile::exists(encoder()));
        // The encoder's cache of this test's own.
        qputenv("XDG_CACHE_HOME", m_dir.filePath("cache").toLocal8Bit());
        m_clip = m_dir.path() + QStringLiteral("/clip.flv");
        // 25 frames a second at 320x240 and a 44.1 kHz stereo tone, cut at one second because both
        // generated inputs would otherwise run without end.
        QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"),
                                   {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-f", "lavfi",
                                    "-i", "sine=frequency=440:sample_rate=44100", "-t", "1", "-ac", "2", "-c:v", "flv1",
                                    "-c:a", "libmp3lame", m_clip}),
                 0);
    }

    void theDemuxerListIsAskedOncePerFfmpeg()
    {
        // A stand-in ffmpeg that notes each time it is asked for its list.
        QTemporaryDir dir;
        const QString standIn = dir.filePath("ffmpeg");
        const QString asked = dir.filePath("asked");
        // Adds one line to the file for each call that has -demuxers among its arguments, then
        // lets the real ffmpeg do the work. Conversions therefore succeed as usual and are not
        // counted.
        QVERIFY(writeProgram(standIn, QStringLiteral("#!/bin/sh\ncase \"$*\" in *-demuxers*) echo x >> '%1';; esac\nexec ffmpeg \"$@\"\n")
                         .arg(asked)
                         .toUtf8()));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VORNIK_FFMPEG"), standIn);
        // A cache folder of its own, empty at the start, so the first run has to ask and the entry
        // found below can only come from this test.
        env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath("cache"));
        const QStringList convert = {"-i", m_clip, "-y", "-acodec", "mp3", "-ab", "128", dir.filePath("out.mp3")};
        const auto timesAsked = [&asked] { return fileContents(asked).count('\n'); };
        QCOMPARE(run(convert, nullptr, env), 0);
        QCOMPARE(run(convert, nullptr, env), 0);
        QCOMPARE(timesAsked(), 1);
        // A damaged entry is made anew.
        const QStringList entries = QDir(dir.filePath("cache/vornik")).entryList(QDir::Files);
        QCOMPARE(entries.size(), 1);
        QFile entry(dir.filePath("cache/vornik/") + entries.first());
        QVERIFY(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The content is replaced while the ffmpeg it belongs to stays the same, so only a check
        // of the entry itself can notice that it is no longer good.
        entry.write("garbage\n");
        entry.close();
        QCOMPARE(run(convert, nullptr, env), 0);
        QCOMPARE(timesAsked(), 2);
        // The entry is written again in its proper form, not just passed over, so a later run can
        // use it.
        QVERIFY(fileContents(entry.fileName()).startsWith("vornik-demuxers 1 "));
        // Another ffmpeg (the program changed) is asked again.
        QVERIFY(writeProgram(standIn, fileContents(standIn) + "# changed\n"));
        QCOMPARE(run(convert, nullptr, env), 0);
        QCOMPARE(timesAsked(), 3);
        // The list from the cache still keeps a playlist from being followed.
        QFile playlist(dir.filePath("list.flv"));
        QVERIFY(playlist.open(QIODevice::WriteOnly));
        // out.mp3 exists from the runs above, so a script that was followed would find its file
        // and succeed. The failure therefore comes from the refusal and not from a missing file.
        playlist.write("ffconcat version 1.0\nfile out.mp3\n");
        playlist.close();
        QVERIFY(run({"-i", playlist.fileName(), "-y", "-acodec", "mp3", dir.filePath("followed.mp3")}, nullptr, env) != 0);
        QCOMPARE(timesAsked(), 3);
    }

    void aMissingEncoderGivesWayToTheNext()
    {
        // An ffmpeg without libxvid, libmp3lame and libshine: what ffmpeg is
        // finally asked to do, and the file it makes.
        QTemporaryDir dir;
        const QString standIn = dir.filePath("ffmpeg");
        const QString log = dir.filePath("calls");
        // Questions about demuxers go straight through and are not logged, so the log holds
        // conversion attempts only. The loop stops at the first missing encoder it meets, so one
        // call reveals one of them, as with an ffmpeg that gives up at the first unknown name.
        QVERIFY(writeProgram(standIn, QStringLiteral("#!/bin/sh\ncase \"$*\" in *-demuxers*) exec ffmpeg \"$@\";; esac\n"
                                    "echo \"$*\" >> '%1'\n"
                                    "for a in \"$@\"; do case \"$a\" in libxvid|libmp3lame|libshine) "
                                    "echo \"Unknown encoder '$a'\"; exit 1;; esac; done\nexec ffmpeg \"$@\"\n")
                         .arg(log)
                         .toUtf8()));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VORNIK_FFMPEG"), standIn);
        const QString out = dir.filePath("out.avi");
        QByteArray output;
        QCOMPARE(run({"-i", m_clip, "-y", "-b", "360", "-s", "320x240", "-vcodec", "xvid", "-acodec", "mp3", "-ab", "64", out},
                     &output, env),
                 0);
        // Trimming removes the last line break, which would otherwise give an empty fifth entry.
        const QList<QByteArray> calls = fileContents(log).trimmed().split('\n');
        QCOMPARE(calls.size(), 4); // libxvid, libmp3lame, libshine refused; then the run
        const QByteArray last = calls.last();
        // Both replacements have to be in the same final call: MPEG-4 with the XVID tag for the
        // picture and MP2 for the sound. A fallback found in one attempt must be kept in the next.
        QVERIFY2(last.contains("-c:v mpeg4") && last.contains("-tag:v XVID") && last.contains("-c:a mp2"), last.constData());
        QVERIFY2(output.contains("libshine is not available, using mp2"), output.constData());
        QProcess probe;
        probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "stream=codec_name,codec_tag_string", "-of", "csv=p=0", out});
        QVERIFY(probe.waitForFinished(20000));
        const QByteArray streams = probe.readAllStandardOutput();
        QVERIFY2(streams.contains("mpeg4,XVID") && streams.contains("mp2"), streams.constData());
    }

    void unknownOptionsPrintTheUsage()
    {
        QByteArray out;
        // Exit code 2 stands for a command line that is not understood, apart from the 1 that a
        // size too small to fit gives and from ffmpeg's own codes.
        QCOMPARE(run({"-i", m_clip, "-vol", "256", m_dir.path() + "/x.mp3"}, &out), 2);
        QVERIFY2(out.contains("unknown option -vol") && out.contains("usage: avformat.dll"), out.constData());
        QVERIFY(!QFile::exists(m_dir.path() + "/x.mp3"));
    }

    void pathsThatLookLikeOptionsOrProtocols()
    {
        // A dash at the start could be taken for an option, and text before a colon for a
        // protocol. Here the odd names are parts of an absolute path; a bare name that starts with
        // a dash is a row of longAndOddDestinations.
        const QString odd = m_dir.path() + QStringLiteral("/-y:odd");
        QDir().mkpath(odd);
        const QString source = odd + QStringLiteral("/-i:clip.flv");
        QVERIFY(QFile::copy(m_clip, source));
        const QString dest = odd + QStringLiteral("/-f:out \"q\".mp3");
        QByteArray out;
        QCOMPARE(run({"-i", source, "-y", "-f", "mp3", "-acodec", "mp3", "-ab", "128", "-ar", "44100", "-ac", "2", dest}, &out),
                 0);
        // One second at 128 kbit/s is about 16000 bytes, so a limit of 1000 rules out an empty
        // file or one with little more than headers.
        QVERIFY2(QFileInfo(dest).size() > 1000, out.constData());
        QVERIFY(leftovers(odd).isEmpty());
    }

    // A download that is really a playlist or a concatenation script must
    // not make ffmpeg read other local files into the output.
    void aSourceThatNamesOtherFilesIsNotFollowed_data()
    {
        QTest::addColumn<QByteArray>("text");
        // Both texts name secret.ts without a folder, which ffmpeg looks for beside the script.
        // The test puts a real sound file of that name there.
        QTest::newRow("concat script") << QByteArray("ffconcat version 1.0\nfile secret.ts\n");
        QTest::newRow("HLS playlist") << QByteArray("#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nsecret.ts\n#EXT-X-ENDLIST\n");
    }
    void aSourceThatNamesOtherFilesIsNotFollowed()
    {
        QFETCH(QByteArray, text);
        QTemporaryDir dir;
        QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "sine=d=1", "-c:a", "mp2",
                                                              dir.filePath("secret.ts")}),
                 0);
        QFile source(dir.filePath("download.flv"));
        QVERIFY(source.open(QIODevice::WriteOnly));
        source.write(text);
        source.close();
        // Without the restriction, ffmpeg itself follows it.
        QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "quiet", "-i", dir.filePath("download.flv"), dir.filePath("plain.mp3")}), 0);
        // Shows that the bait works. If ffmpeg could not follow it by itself, the refusal checked
        // next would prove nothing.
        QVERIFY(QFileInfo(dir.filePath("plain.mp3")).size() > 1000);
        QByteArray out;
        QVERIFY(run({"-i", dir.filePath("download.flv"), "-y", "-acodec", "mp3", dir.filePath("out.mp3")}, &out) != 0);
        QVERIFY(!QFile::exists(dir.filePath("out.mp3")));
        QVERIFY2(out.contains("whitelist") || out.contains("Invalid data"), out.constData());
    }

    void longAndOddDestinations_data()
    {
        QTest::addColumn<QString>("name");
        // 246 letters and ".mp3" make 250 bytes, and Linux file systems commonly allow 255 in a
        // name. The 13 bytes of ".vornik-part-" put in front would make 263, so the part file
        // cannot simply carry the whole name.
        QTest::newRow("250 bytes") << QString(246, QLatin1Char('x')) + QStringLiteral(".mp3");
        // Each of these letters takes two bytes in UTF-8, so the name is 104 characters but 204
        // bytes long. Limits on names count the bytes.
        QTest::newRow("100 Cyrillic letters") << QString(100, QChar(0x0436)) + QStringLiteral(".mp3");
        QTest::newRow("relative, starting with -") << QStringLiteral("-clip.mp3");
    }
    void longAndOddDestinations()
    {
        QFETCH(QString, name);
        QTemporaryDir out;
        QProcess p;
        // The destinations are bare names, so the working directory decides where they land and
        // gives the dash row an argument that really starts with a dash.
        p.setWorkingDirectory(out.path());
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(encoder(), {"-i", m_clip, "-y", "-acodec", "mp3", "-ab", "128", name});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(QFileInfo(out.filePath(name)).size() > 1000, p.readAll().constData());
        // Hidden files are listed too, so a part file left behind, or an output under a shortened
        // name, fails the comparison.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList({name}));
    }

    void aFailureNeverReplacesAnExistingFile()
    {
        const QString broken = m_dir.path() + QStringLiteral("/broken.flv");
        QFile b(broken);
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.write("this is not a video");
        b.close();
        const QString dest = m_dir.path() + QStringLiteral("/keep.mp3");
        QFile d(dest);
        QVERIFY(d.open(QIODevice::WriteOnly));
        d.write("precious");
        d.close();
        QByteArray out;
        // With -y the encoder may replace the file, so what protects it here is that the
        // conversion failed, not that overwriting was forbidden.
        QVERIFY(run({"-i", broken, "-y", "-acodec", "mp3", dest}, &out) != 0);
        QCOMPARE(fileContents(dest), QByteArray("precious"));
        QVERIFY(leftovers(m_dir.path()).isEmpty());
        QVERIFY(!out.isEmpty()); // ffmpeg's complaint is relayed
        // Without -y an existing file is not touched either.
        QVERIFY(run({"-i", m_clip, "-acodec", "mp3", dest}) != 0);
        QCOMPARE(fileContents(dest), QByteArray("precious"));
    }

    void endingTheEncoderTakesFfmpegDown()
    {
        // A stand-in ffmpeg that never ends and tells its process id.
        const QString fake = m_dir.path() + QStringLiteral("/slow-ffmpeg");
        const QString pidFile = m_dir.path() + QStringLiteral("/ffmpeg.pid");
        QFile f(fake);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // exec puts sleep in the shell's place under the same process id, so the number written is
        // that of the process that must go. The script ignores its arguments, so the first call
        // hangs, whatever it was meant to do.
        f.write(QStringLiteral("#!/bin/sh\necho $$ > '%1'\nexec sleep 1000\n").arg(pidFile).toUtf8());
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner);
        const QString dest = m_dir.path() + QStringLiteral("/kept.mp3");
        QFile d(dest);
        QVERIFY(d.open(QIODevice::WriteOnly));
        d.write("old");
        d.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VORNIK_FFMPEG"), fake);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(encoder(), {"-i", m_clip, "-y", "-acodec", "mp3", dest});
        QVERIFY(p.waitForStarted());
        // The shell creates the file before it writes to it, so the test waits for content and not
        // just for the file to exist.
        QTRY_VERIFY_WITH_TIMEOUT(!fileContents(pidFile).trimmed().isEmpty(), 5000);
        const pid_t child = static_cast<pid_t>(fileContents(pidFile).trimmed().toInt());
        // Text that is not a number becomes 0, and kill() with 0 addresses the test's own process
        // group. The check has to come before the calls below.
        QVERIFY(child > 0);
        // Signal 0 sends nothing and only tells whether the process exists, which shows that it
        // was alive before the encoder was ended.
        QCOMPARE(::kill(child, 0), 0);
        ::kill(static_cast<pid_t>(p.processId()), SIGKILL); // as the program's cancel does
        // SIGKILL cannot be caught, so the encoder gets no chance to clean up at this moment. The
        // end of ffmpeg must not depend on code that the encoder runs after the signal.
        QVERIFY(p.waitForFinished(5000));
        QTRY_VERIFY_WITH_TIMEOUT(::kill(child, 0) != 0, 5000);
        QCOMPARE(fileContents(dest), QByteArray("old"));
    }

    void exitCodeIsFfmpegs()
    {
        const QString fake = m_dir.path() + QStringLiteral("/failing-ffmpeg");
        QFile f(fake);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho 'failing on purpose'\nexit 7\n");
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VORNIK_FFMPEG"), fake);
        QByteArray out;
        // 7 differs from the 1 and 2 that the encoder gives for refusals of its own, so it can
        // only have been passed on from ffmpeg.
        QCOMPARE(run({"-i", m_clip, "-y", m_dir.path() + "/seven.mp3"}, &out, env), 7);
        QVERIFY(out.contains("failing on purpose"));
        QVERIFY(!QFile::exists(m_dir.path() + "/seven.mp3"));
    }

    // A size to fit in: two passes (H.264), one pass and a second try
    // where needed (AV1); the file is within the size and near it. A size
    // too small says so and writes nothing.
    void aFileFitsTheSizeItIsGiven_data()
    {
        QTest::addColumn<QString>("video");
        QTest::addColumn<QString>("container");
        QTest::newRow("H.264, two passes") << "h264" << "mp4";
        QTest::newRow("AV1") << "av1" << "webm";
    }
    void aFileFitsTheSizeItIsGiven()
    {
        QFETCH(QString, video);
        QFETCH(QString, container);
        QTemporaryDir dir;
        const QString source = dir.filePath("moving.mkv");
        QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25", "-f",
                                                              "lavfi", "-i", "sine=frequency=300", "-t", "6", "-c:v", "libx264", "-crf",
                                                              "10", "-c:a", "flac", source}),
                 0);
        // 250000 bytes are 2,000,000 bits, over 6 seconds about 333 kbit/s for picture, sound and
        // container together. The moving test picture at high quality gives the encoder enough
        // detail to need that room.
        const qint64 target = 250000;
        const QString out = dir.filePath("fit.") + container;
        QByteArray said;
        const QString audio = container == QLatin1String("webm") ? QStringLiteral("opus") : QStringLiteral("aac");
        QCOMPARE(run({"-i", source, "-y", "-f", container, "-c:v", video, "-c:a", audio, "-target_size", QString::number(target), out}, &said), 0);
        const qint64 size = QFileInfo(out).size();
        // The lower bound of 200000 bytes matters as much as the upper one: a file far below the
        // size would fit, but would waste quality.
        QVERIFY2(size <= target && size >= target * 0.8, qPrintable(QString::number(size) + QLatin1Char('\n') + QString::fromLocal8Bit(said)));
        QVERIFY(qAbs(mediaDuration(out) - 6.0) < 0.2);
        // The bar counts both passes as one way: it ends full, once.
        const auto [done, whole] = lastProgress(said);
        // Two passes over 6 seconds count as 12, the single AV1 pass as 6. The last position must
        // reach 95 percent of that, so 11.4 for H.264 and 5.7 for AV1.
        QVERIFY2(qAbs(whole - (video == QLatin1String("av1") ? 6.0 : 12.0)) < 0.3 && done >= whole * 0.95,
                 qPrintable(QStringLiteral("%1 of %2").arg(done).arg(whole)));
        QCOMPARE(leftovers(dir.path()), QStringList());
        // The statistics of a two-pass run are files of their own, which leftovers() does not look
        // for.
        QVERIFY(QDir(dir.path()).entryList({QStringLiteral("*.log*"), QStringLiteral("*.mbtree")}, QDir::Files).isEmpty());

        const QString tiny = dir.filePath("tiny.") + container;
        // 10000 bytes over 6 seconds are about 13 kbit/s for everything, too little for picture
        // and sound. The encoder has to say so and end with its own code 1.
        QCOMPARE(run({"-i", source, "-y", "-f", container, "-c:v", video, "-c:a", audio, "-target_size", "10000", tiny}, &said), 1);
        QVERIFY2(said.contains("0:06 of video cannot fit in 0.01 MB"), said.constData());
        QVERIFY(!QFile::exists(tiny));
        QCOMPARE(leftovers(dir.path()), QStringList());
    }

    // A stream that already fits a format of today is copied with -copyfit,
    // each stream decided by itself; each kind of misfit, and each choice
    // that asks for an encode, is encoded, and the encoder says which.
    void aStreamThatFitsIsCopiedAndAMisfitEncoded_data()
    {
        // The expected text gives, for each stream, what was done, the reason and the value that
        // caused it, divided by commas. Reasons without a value, such as "part", end in a comma,
        // so the comma belongs to the text.
        QTest::addColumn<QStringList>("make"); // ffmpeg's arguments for the source after the inputs
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QStringList>("line"); // the format's options
        QTest::addColumn<QString>("streams");  // what the encoder says
        // The pixel format is given because testsrc produces RGB, from which libx264 would choose
        // yuv444p by itself. The rows meant to fit would then be misfits.
        const QStringList h264 = {"-c:v", "libx264", "-pix_fmt", "yuv420p"};
        const QStringList aac = {"-c:a", "aac"};
        const QStringList mp4 = {"-f", "mp4", "-c:v", "h264", "-c:a", "aac"};
        QTest::newRow("fits") << (h264 + aac) << "mp4" << mp4 << "streams video=copied audio=copied";
        QTest::newRow("video codec") << (QStringList{"-c:v", "mpeg4"} + aac) << "mp4" << mp4 << "streams video=encoded,codec,mpeg4 audio=copied";
        QTest::newRow("sound codec") << (h264 + QStringList{"-c:a", "libmp3lame"}) << "mp4" << mp4
                                     << "streams video=copied audio=encoded,codec,mp3";
        QTest::newRow("pixel format") << (QStringList{"-c:v", "libx264", "-pix_fmt", "yuv444p"} + aac) << "mp4" << mp4
                                      << "streams video=encoded,pixfmt,yuv444p audio=copied";
        // The filter rewrites only the level stated in the stream's headers. The small picture
        // does not need 6.2, so the decision rests on what the stream declares.
        QTest::newRow("level") << (h264 + QStringList{"-bsf:v", "h264_metadata=level=6.2"} + aac) << "mp4" << mp4
                               << "streams video=encoded,level,6.2 audio=copied";
        QTest::newRow("sound profile") << (h264 + QStringList{"-c:a", "aac", "-profile:a", "aac_main"}) << "mp4" << mp4
                                       << "streams video=copied audio=encoded,profile,Main";
        QTest::newRow("sound rate") << (h264 + aac + QStringList{"-ar", "96000"}) << "mp4" << mp4
                                    << "streams video=copied audio=encoded,rate,96000";
        QTest::newRow("frame rate") << (QStringList{"-r", "120"} + h264 + aac) << "mp4" << mp4
                                    << "streams video=encoded,framerate,120 audio=copied";
        QTest::newRow("part") << (h264 + aac) << "mp4" << (mp4 + QStringList{"-ss", "0.2"})
                              << "streams video=encoded,part, audio=encoded,part,";
        QTest::newRow("loudness") << (h264 + aac) << "mp4" << (mp4 + QStringList{"-loudness", "-16"})
                                  << "streams video=copied audio=encoded,loudness,";
        // The value reported is the source's height, 240, not the limit of 120 that was asked for.
        QTest::newRow("smaller picture") << (h264 + aac) << "mp4" << (mp4 + QStringList{"-maxheight", "120"})
                                         << "streams video=encoded,height,240 audio=copied";
        QTest::newRow("VP9 and Opus to WebM") << QStringList{"-c:v", "libvpx-vp9", "-deadline", "realtime", "-pix_fmt", "yuv420p", "-c:a", "libopus"} << "webm"
                                              << QStringList{"-f", "webm", "-c:v", "vp9", "-c:a", "opus"} << "streams video=copied audio=copied";
        // The same kind of source as in the row before, but for MP4 with H.264 and AAC. Whether a
        // stream fits depends on the format asked for, not on the stream alone.
        QTest::newRow("VP9 and Opus to MP4") << QStringList{"-c:v", "libvpx-vp9", "-deadline", "realtime", "-pix_fmt", "yuv420p", "-c:a", "libopus"} << "webm"
                                             << mp4 << "streams video=encoded,codec,vp9 audio=encoded,codec,opus";
        QTest::newRow("sound alone") << (h264 + aac) << "mp4" << QStringList{"-f", "ipod", "-c:v", "none", "-c:a", "aac"}
                                     << "streams audio=copied";
    }
    void aStreamThatFitsIsCopiedAndAMisfitEncoded()
    {
        QFETCH(QStringList, make);
        QFETCH(QString, extension);
        QFETCH(QStringList, line);
        QFETCH(QString, streams);
        QTemporaryDir dir;
        const QString source = dir.filePath("source." + extension);
        QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25",
                                                                         "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-t",
                                                                         "1", "-ac", "2"}
                                                                 + make + QStringList{source}),
                 0);
        // The second entry of line is the value after -f, so each row's options must begin with -f
        // and the format. It serves as the extension too, which gives "out.ipod" for the row with
        // sound alone.
        const QString out = dir.filePath("out.") + line[1];
        QByteArray said;
        QCOMPARE(run(QStringList{"-i", source, "-y"} + line + QStringList{"-copyfit", out}, &said), 0);
        // The line break at the end is part of the search, so a line that goes on with a further
        // stream or reason does not match.
        QVERIFY2(said.contains("avformat.dll: " + streams.toLatin1() + "\n"), said.constData());
        QVERIFY(mediaDuration(out) > 0.5);
        // A copied picture is the source's, packet for packet.
        const auto hash = [](const QString &file) {
            // Hashes the picture's packets without decoding them. Writing the same packets into a
            // new file keeps the hash, while encoding them again changes it.
            QProcess p;
            p.start(QStringLiteral("ffmpeg"), {"-v", "error", "-nostdin", "-i", file, "-map", "0:v", "-c", "copy", "-f", "streamhash", "-"});
            p.waitForFinished(30000);
            return p.readAllStandardOutput();
        };
        // The row with sound alone names no picture, so neither branch applies to it.
        if (streams.contains("video=copied"))
            QCOMPARE(hash(out), hash(source));
        else if (streams.contains("video=encoded"))
            QVERIFY(hash(out) != hash(source));
        // Encoded, the picture keeps to the format's 60 frames a second.
        if (QTest::currentDataTag() == QLatin1String("frame rate")) {
            QProcess p;
            p.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=avg_frame_rate", "-of",
                                                "default=nw=1:nk=1", out});
            p.waitForFinished(30000);
            // ffprobe prints rates as fractions. The source has 120 frames a second, so 60/1 shows
            // that the rate was lowered and not kept.
            QCOMPARE(p.readAllStandardOutput().trimmed(), QByteArray("60/1"));
        }
    }

    // A copy that does not come out right is encoded instead, and the
    // encoder says why.
    void aCopyThatFailsIsEncodedInstead()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("source.mp4");
        QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-f", "lavfi",
                                                              "-i", "sine", "-t", "1", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac",
                                                              source}),
                 0);
        // An ffmpeg that cannot copy: it fails every line with "copy" in it.
        const QString fake = dir.filePath("ffmpeg");
        QFile f(fake);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The pattern has a space on either side, so only "copy" as an argument of its own is
        // caught, not a path or a longer word that contains it.
        f.write("#!/bin/sh\ncase \"$*\" in *' copy '*) echo 'cannot copy on purpose' >&2; exit 1;; esac\nexec ffmpeg \"$@\"\n");
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VORNIK_FFMPEG"), fake);
        const QString out = dir.filePath("out.mp4");
        QByteArray said;
        QCOMPARE(run({"-i", source, "-y", "-f", "mp4", "-c:v", "h264", "-c:a", "aac", "-copyfit", out}, &said, env), 0);
        // Three things must be said: the first plan to copy both streams, why it was dropped, and
        // the new plan with "copyfailed" as the reason for each stream.
        QVERIFY2(said.contains("avformat.dll: streams video=copied audio=copied\n")
                     && said.contains("the copied streams did not come out right (ffmpeg could not copy them); encoding them instead")
                     && said.contains("avformat.dll: streams video=encoded,copyfailed, audio=encoded,copyfailed,\n"),
                 said.constData());
        QVERIFY(qAbs(mediaDuration(out) - 1.0) < 0.2);
        QCOMPARE(leftovers(dir.path()), QStringList());
    }

    // A fit that is stopped leaves no pass logs; one that is killed leaves
    // them only until the next encoder starts.
    void aStoppedFitLeavesNoPassLogs()
    {
        QTemporaryDir dir, temp;
        const QString source = dir.filePath("long.mkv");
        QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25", "-t", "40",
                                                              "-c:v", "libx264", "-preset", "ultrafast", source}),
                 0);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With a temporary folder of its own, the encoder's pass folders cannot be confused with
        // those of other programs or tests.
        env.insert(QStringLiteral("TMPDIR"), temp.path());
        const auto logs = [&temp] {
            QStringList found;
            for (const QString &folder : QDir(temp.path()).entryList({QStringLiteral("vornik-passes-*")}, QDir::Dirs))
                for (const QString &file : QDir(temp.filePath(folder)).entryList(QDir::Files))
                    found << folder + QLatin1Char('/') + file;
            return found;
        };
        const auto fitThenEnd = [&](int sig) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(encoder(), {"-i", source, "-y", "-f", "mp4", "-c:v", "h264", "-target_size", "2000000", dir.filePath("fit.mp4")});
            if (!p.waitForStarted())
                return false;
            // Waits up to 600 times 100 ms, which is a minute, for the first log file. The signal
            // must come while a pass is running; sent earlier, there would be nothing to clean up
            // and the test would show nothing.
            for (int i = 0; i < 600 && logs().isEmpty(); ++i)
                QTest::qWait(100);
            if (logs().isEmpty())
                return false;
            ::kill(static_cast<pid_t>(p.processId()), sig);
            return p.waitForFinished(10000);
        };
        // SIGTERM can be caught, so the encoder still has time to remove its pass folder before it
        // ends.
        QVERIFY(fitThenEnd(SIGTERM));
        QCOMPARE(QDir(temp.path()).entryList({QStringLiteral("vornik-passes-*")}, QDir::Dirs), QStringList());
        QVERIFY(fitThenEnd(SIGKILL));
        // The logs must still be there after the kill, or the check that the next encoder removes
        // them would pass without any cleaning.
        QVERIFY(!logs().isEmpty());
        QByteArray said;
        // A plain conversion without a target size: clearing away what a killed encoder left does
        // not depend on another fit being asked for.
        QCOMPARE(run({"-i", m_clip, "-y", dir.filePath("next.mp3")}, &said, env), 0);
        QCOMPARE(QDir(temp.path()).entryList({QStringLiteral("vornik-passes-*")}, QDir::Dirs), QStringList());
        QVERIFY(!QFile::exists(dir.filePath("fit.mp4")));
    }

    // Even loudness: a quiet and a loud source end at the target, the true
    // peak under -1 dBTP, as ffmpeg's own EBU R128 meter reads them.
    void quietAndLoudEndEquallyLoud_data()
    {
        QTest::addColumn<QString>("volume");
        QTest::newRow("quiet, about -35 LUFS") << "-22dB";
        QTest::newRow("loud, about -8 LUFS") << "5dB";
    }
    void quietAndLoudEndEquallyLoud()
    {
        QFETCH(QString, volume);
        QTemporaryDir dir;
        const QString source = dir.filePath("tune.wav");
        // Music-like: two tones and a little noise, not a single pure sine.
        QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"),
                                   {"-v", "error", "-f", "lavfi", "-i",
                                    "aevalsrc=0.3*sin(2*PI*220*t)+0.2*sin(2*PI*330*t)*sin(2*PI*0.5*t)+0.05*(random(0)-0.5):s=44100:d=8",
                                    "-af", "volume=" + volume + ",alimiter=limit=0.99", source}),
                 0);
        const QString out = dir.filePath("even.m4a");
        QByteArray said;
        QCOMPARE(run({"-i", source, "-y", "-f", "ipod", "-c:v", "none", "-c:a", "aac", "-loudness", "-16", out}, &said), 0);
        QString summary;
        const auto measured = measuredLoudness(out, &summary);
        QVERIFY2(measured, qPrintable(summary));
        // One unit of leeway either way, so anything from -17 to -15 LUFS passes. Both rows share
        // this range although their sources lie far apart.
        QVERIFY2(qAbs(measured->integrated + 16.0) <= 1.0, qPrintable(summary + QString::fromLocal8Bit(said)));
        QVERIFY2(measured->truePeak <= -1.0, qPrintable(summary));
    }

    // A part: exact to the frame where the picture is encoded; from the
    // keyframe before its start where it is copied.
    void aPartIsCutExactlyOrAtTheKeyframeBefore()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("twenty.mp4");
        // A keyframe every 2 s.
        QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25", "-f",
                                                              "lavfi", "-i", "sine=frequency=500", "-t", "20", "-c:v", "libx264", "-g",
                                                              "50", "-keyint_min", "50", "-sc_threshold", "0", "-c:a", "aac", source}),
                 0);
        const QString exact = dir.filePath("exact.mp4");
        QByteArray said;
        QCOMPARE(run({"-i", source, "-y", "-f", "mp4", "-c:v", "h264", "-c:a", "aac", "-ss", "5", "-to", "12", exact}, &said), 0);
        // 12 - 5 = 7 seconds. The leeway of 0.05 is just over one frame, which lasts 0.04 seconds.
        QVERIFY2(qAbs(mediaDuration(exact) - 7.0) <= 0.05, qPrintable(QString::number(mediaDuration(exact))));
        // The part is the whole way for the bar.
        QVERIFY2(qAbs(lastProgress(said).second - 7.0) < 0.01 && lastProgress(said).first > 6.5, said.right(300).constData());
        const QString copied = dir.filePath("copied.mp4");
        QCOMPARE(run({"-i", source, "-y", "-f", "mp4", "-c:v", "copy", "-c:a", "copy", "-ss", "5", "-to", "12", copied}), 0);
        const double length = mediaDuration(copied);
        // Keyframes lie at 4 and 6 seconds, so a copy asked to start at 5 begins at 4 and lasts
        // about 8 seconds. The upper bound allows a full keyframe distance of 2 seconds beyond the
        // 7 asked for, and a little for rounding.
        QVERIFY2(length >= 7.0 - 0.05 && length <= 7.0 + 2.0 + 0.1, qPrintable(QString::number(length)));
    }

    // The progress the real encoder relays, read as the bar reads it: it
    // rises with the work from well below the whole to the whole, never
    // beyond (a time read in the wrong unit says "100 %" at once).
    void theProgressRisesWithTheWork()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("thirty.mp4");
        QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25", "-f",
                                                              "lavfi", "-i", "sine=frequency=500", "-t", "30", "-c:v", "libx264",
                                                              "-preset", "ultrafast", "-c:a", "aac", source}),
                 0);
        QByteArray said;
        QCOMPARE(run({"-i", source, "-y", "-f", "mp4", "-c:v", "h264", "-c:a", "aac", dir.filePath("out.mp4")}, &said), 0);
        const QRegularExpression line(QStringLiteral("avformat.dll: progress time=([0-9.]+) duration=([0-9.]+)"));
        // Keeps the time of each progress line in order, where lastProgress() would give only the
        // final one.
        QList<double> done;
        for (auto it = line.globalMatch(QString::fromLocal8Bit(said)); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            QCOMPARE(m.captured(2).toDouble(), 30.0);
            done << m.captured(1).toDouble();
        }
        QVERIFY2(done.size() >= 2, said.right(300).constData());
        // The first report must lie below 27 of the 30 seconds. Without this bound, a bar that
        // jumps to the end at once would pass the checks on order and on the last value.
        QVERIFY2(done.first() < 0.9 * 30, qPrintable(QString::number(done.first())));
        // Equal neighbours are allowed, since two reports can come with no progress between them;
        // a step backwards is not.
        for (qsizetype i = 1; i < done.size(); ++i)
            QVERIFY(done[i] >= done[i - 1]);
        QVERIFY2(done.last() > 29.0 && done.last() <= 30.0, qPrintable(QString::number(done.last())));
    }
};

// Sets up an application without a graphical interface, so the tests run without a display. The
// .moc file has to be included because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TestEncoderProgram)
#include "tst_encoder_program.moc"
