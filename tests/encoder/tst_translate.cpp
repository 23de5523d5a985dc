/*
 * Checks how an old or new style ffmpeg command line is parsed into a Request and written out
 * again as arguments for today's ffmpeg, and how ffmpeg's own text output is read back. Most table
 * tests hold one command line and the exact text expected for it, so a change of order or spelling
 * in the arguments fails a row. The helper translate() runs the path parse, choice of encoders,
 * ffmpegArguments; tests of later stages set fields of the Request by hand between those steps. No
 * ffmpeg is started and no media file is opened: logs, listings and stream facts are literals. The
 * tests share no state and can run in any order.
 */
#include "encoder/copyfit.h"
#include "encoder/translate.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>

#include <functional>

using namespace encoder;

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name without that ending, which then runs once per row, so the two must be
// renamed together.
class TestTranslate : public QObject
{
    Q_OBJECT

    static QStringList translate(const QString &line, const QMap<QString, QString> &choice = {},
                                 const std::function<void(Request &)> &source = {})
    {
        // The line is cut at blanks with no quoting, so a path or value in a table row cannot hold
        // a blank itself.
        Parsed parsed = parse(line.split(QLatin1Char(' '), Qt::SkipEmptyParts));
        // A refused line comes back as a single element. The tests compare from the eleventh
        // element on, so such a row shows an empty actual text there; look at parsed.error when
        // that happens.
        if (!parsed.ok)
            return {QStringLiteral("error: ") + parsed.error};
        // The hook runs after parsing and before the encoders are chosen, so a codec changed by it
        // would still get a matching encoder below.
        if (source)
            source(parsed.request);
        // Keys are the codec names of the request, not ffmpeg's encoder names. An entry given by
        // the caller wins; otherwise the first candidate is taken, as if every encoder were
        // installed: mp3 becomes libmp3lame.
        QMap<QString, QString> chosen = choice;
        if (!parsed.request.videoCodec.isEmpty() && !chosen.contains(parsed.request.videoCodec))
            chosen[parsed.request.videoCodec] = encoderCandidates(parsed.request.videoCodec, true).first();
        // The second argument tells the two lists apart: true asks for picture encoders, false for
        // sound encoders.
        if (!parsed.request.audioCodec.isEmpty() && !chosen.contains(parsed.request.audioCodec))
            chosen[parsed.request.audioCodec] = encoderCandidates(parsed.request.audioCodec, false).first();
        // The output path is fixed here, which is why the expected texts end in file:/o/tmp and
        // not in the destination of the line. That destination still counts through its suffix.
        return ffmpegArguments(parsed.request, QStringLiteral("/o/tmp"), chosen);
    }

private Q_SLOTS:
    void optionsOfTodaysFfmpeg_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        // Bare rates are in kbit/s, so 128 gains a k while the sample rate 44100 stays as it is.
        // The -y of the line is not repeated among the translated options, because the fixed head
        // already carries one, also for lines without it.
        QTest::newRow("mp3 preset") << "-i /a.flv -y -f mp3 -acodec mp3 -ab 128 -ar 44100 -ac 2 /o/a.mp3"
                                    << "-i file:/a.flv -vn -c:a libmp3lame -f mp3 -b:a 128k -ar 44100 -ac 2 file:/o/tmp";
        // 29.97 is only the rounded form of the NTSC rate; 30000/1001 is 29.97003, and the
        // fraction keeps long files from drifting. The tolerance -bt is a rate too and gets its k.
        QTest::newRow("bitrates in kbit/s and NTSC rate")
            << "-i /a.flv -y -b 360 -r 29.97 -s 320x240 -vcodec mpeg4 -bt 60 /o/a.avi"
            << "-i file:/a.flv -c:v mpeg4 -b:v 360k -r 30000/1001 -s 320x240 -bt 60k file:/o/tmp";
        // -sameq becomes a fixed fine quantiser for this encoder, and -deinterlace a yadif that
        // touches only frames marked as interlaced.
        QTest::newRow("removed options") << "-i /a.flv -y -vcodec mpeg1video -deinterlace -sameq /o/a.mpg"
                                         << "-i file:/a.flv -c:v mpeg1video -vf yadif=deint=interlaced -q:v 2 file:/o/tmp";
        // -qscale is dropped without an error. Of the numbers kept, -bufsize and -maxrate are
        // rates in kbit and gain a k, while -g counts frames and must not.
        QTest::newRow("x264 takes no quantiser scale")
            << "-i /a.flv -y -vcodec h264 -bufsize 128 -g 250 -qscale 25 -maxrate 1500 /o/a.avi"
            << "-i file:/a.flv -c:v libx264 -bufsize 128k -g 250 -maxrate 1500k file:/o/tmp";
        QTest::newRow("xvid") << "-i /a.flv -vcodec xvid /o/a.avi" << "-i file:/a.flv -c:v libxvid file:/o/tmp";
        // With no -f in the line the container follows from the suffix .mpg, and it overrules the
        // sound codec that was asked for: aac turns into mp2.
        QTest::newRow("mpeg program stream refuses aac")
            << "-i /a.flv -y -vcodec mpeg4 -aspect 4:3 -acodec aac /o/a.mpg"
            << "-i file:/a.flv -c:v mpeg4 -c:a mp2 -aspect 4:3 file:/o/tmp";
        // The filter makes square pixels, at most 960 wide, with both sides multiples of 4:
        // 1920x1080 gives 960 and 960/(16/9) = 540. The backslash, doubled for C++, keeps the
        // comma inside min() from ending the filter.
        QTest::newRow("realmedia takes ac3") << "-i /a.flv -vcodec rv20 -acodec mp3 /o/a.rm"
                                             << "-i file:/a.flv -c:v rv20 -c:a ac3 -vf scale='trunc(min(iw*sar\\,960)/4)*4':'trunc(ow/dar/4)*4',setsar=1 file:/o/tmp";
        // The line names no video codec, so no -c:v is written and ffmpeg takes the container's
        // default. The quality of -sameq must still suit that default, hence -crf here where the
        // mpeg1video row has -q:v.
        QTest::newRow("mov: same quality with x264")
            << "-i /a.flv -y -b 360 -deinterlace -sameq -acodec aac /o/a.mov"
            << "-i file:/a.flv -c:a aac -b:v 360k -vf yadif=deint=interlaced -crf 18 file:/o/tmp";
        QTest::newRow("tags") << "-i /a -vtag XVID -atag 0x55 /o/a.avi" << "-i file:/a -tag:v XVID -tag:a 0x55 file:/o/tmp";
        // The word after -i is taken as its value even with a leading dash. The file: prefix stops
        // ffmpeg from reading a name as an option or as a protocol; of http:z.mp3 only the effect
        // of its suffix is seen, the -vn.
        QTest::newRow("paths that look like options or protocols")
            << "-i -x:y.flv -y http:z.mp3" << "-i file:-x:y.flv -vn file:/o/tmp";
        // Today's formats: our own names, checked, built into today's options.
        QTest::newRow("H.264 + AAC in MP4")
            << "-i /a.mov -y -f mp4 -c:v h264 -c:a aac /o/a.mp4"
            << "-i file:/a.mov -map 0:V:0? -map 0:a:0? -c:v libx264 -preset medium -crf 21 "
               "-vf scale=trunc(iw/2)*2:trunc(ih/2)*2 -pix_fmt yuv420p -fpsmax 60 -c:a aac -b:a 160k -movflags +faststart -f mp4 file:/o/tmp";
        // The own values replace the defaults, -crf 30 and 96k. The limit only ever shrinks: 1080
        // lines become 720, 480 stay 480, and 481 become 480 since the height must be even; -2
        // lets ffmpeg find an even width in proportion.
        QTest::newRow("H.265 tagged for Apple, own quality and height")
            << "-i /a -f mp4 -c:v h265 -crf 30 -maxheight 720 -c:a aac -ab 96 /o/a.mp4"
            << "-i file:/a -map 0:V:0? -map 0:a:0? -c:v libx265 -preset medium -tag:v hvc1 -x265-params log-level=error "
               "-crf 30 -vf scale=-2:trunc(min(ih\\,720)/2)*2 -pix_fmt yuv420p -fpsmax 60 -c:a aac -b:a 96k -movflags +faststart -f mp4 file:/o/tmp";
        // A bitrate takes the place of -crf, and a frame rate of one's own takes the place of
        // -fpsmax 60; giving both kinds of limit would let them contradict each other. The sound
        // keeps its default of 128k, as no -ab is given.
        QTest::newRow("VP9 by bitrate, frame rate, channels")
            << "-i /a -f webm -b 900 -r 29.97 -c:v vp9 -c:a opus -ac 1 /o/a.webm"
            << "-i file:/a -map 0:V:0? -map 0:a:0? -c:v libvpx-vp9 -row-mt 1 -deadline good -cpu-used 4 -b:v 900k "
               "-vf scale=trunc(iw/2)*2:trunc(ih/2)*2 -pix_fmt yuv420p -c:a libopus -b:a 128k -r 30000/1001 -ac 1 -f webm file:/o/tmp";
        // Without an index a map takes all streams of its kind, and the question mark lets a kind
        // be absent. Capital V leaves attached pictures out. The copies into MP4 further down have
        // no map for subtitles.
        QTest::newRow("whole copy into MKV keeps every stream")
            << "-i /a -f matroska -c:v copy -c:a copy /o/a.mkv"
            << "-fflags +genpts -i file:/a -map 0:V? -map 0:a? -map 0:s? -c:v copy -c:a copy -f matroska file:/o/tmp";
        // MP3 holds two channels at most, so this row and the next two pin the rule together:
        // nothing asked gives 2, 1 stays 1, and 6 is cut to 2.
        QTest::newRow("MP3 V0, two channels at most")
            << "-i /a -f mp3 -c:v none -c:a mp3 /o/a.mp3" << "-i file:/a -map 0:a:0? -vn -c:a libmp3lame -q:a 0 -ac 2 -f mp3 file:/o/tmp";
        QTest::newRow("MP3 of one channel, as asked")
            << "-i /a -f mp3 -c:v none -c:a mp3 -ac 1 /o/a.mp3" << "-i file:/a -map 0:a:0? -vn -c:a libmp3lame -q:a 0 -ac 1 -f mp3 file:/o/tmp";
        QTest::newRow("MP3 of six channels asked: two")
            << "-i /a -f mp3 -c:v none -c:a mp3 -ac 6 /o/a.mp3" << "-i file:/a -map 0:a:0? -vn -c:a libmp3lame -q:a 0 -ac 2 -f mp3 file:/o/tmp";
        // With -ss before -i ffmpeg counts the output from the new start, so an end point would be
        // off by the skipped part. The end is therefore turned into a length: 12.5 - 5 = 7.500.
        QTest::newRow("a part, read from its start for its length")
            << "-i /a -ss 5 -to 12.5 -f mp4 -c:v copy -c:a copy /o/a.mp4"
            << "-fflags +genpts -ss 5 -i file:/a -t 7.500 -map 0:V? -map 0:a? -c:v copy -c:a copy -movflags +faststart -f mp4 file:/o/tmp";
        // With no start the length equals the end, and no -ss is written.
        QTest::newRow("a part of 2008 that only ends") << "-i /a -to 30 -acodec mp3 /o/a.mp3"
                                                    << "-i file:/a -t 30.000 -vn -c:a libmp3lame file:/o/tmp";
        // A copy of the sound alone maps just the first track and has no +genpts; in these tables
        // that flag goes with a line that asks for -c:v copy.
        QTest::newRow("sound copied into M4A")
            << "-i /a -f ipod -c:v none -c:a copy /o/a.m4a"
            << "-i file:/a -map 0:a:0? -vn -c:a copy -movflags +faststart -f ipod file:/o/tmp";
    }
    void optionsOfTodaysFfmpeg()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        // Errors and the input's description tagged by level, progress on
        // standard output.
        const QStringList head = {"-hide_banner", "-nostdin", "-nostats", "-loglevel", "level+info", "-progress",
                                  "pipe:1", "-y", "-protocol_whitelist", "file"};
        QStringList got = translate(line);
        // The head is ten words long. A new fixed argument moves this split, the mid(10) of the
        // next table test and the positions used in the demuxer test, so all of them have to
        // change with it.
        QCOMPARE(got.mid(0, 10), head);
        // Joining with blanks keeps the rows readable, but the borders between arguments are lost:
        // one argument holding a blank would look the same as two.
        QCOMPARE(got.mid(10).join(QLatin1Char(' ')), expected);
    }

    // What the source holds shapes the command: a cover goes with the sound
    // where the container holds one (and with a copy into MP4), a video
    // format that refuses it takes the sound alone, a turned picture is
    // encoded turned where Matroska cannot say so, a damaged sound is made
    // again with its gaps filled, a tiny picture is framed for AV1.
    void whatTheSourceHoldsShapesTheCommand_data()
    {
        QTest::addColumn<QString>("line");
        // The index of the cover among the input's streams, as used in -map 0:1; -1 stands for no
        // cover.
        QTest::addColumn<int>("cover");
        QTest::addColumn<QString>("coverCodec");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<bool>("fillGaps");
        QTest::addColumn<QString>("expected");
        // The cover is a video stream of the output, so -vn has to go. A JPEG is copied as it is
        // and marked attached_pic, which makes players show it as a cover and not as a film of one
        // frame.
        QTest::newRow("MP3 V0 keeps the JPEG cover")
            << "-i /a -f mp3 -c:v none -c:a mp3 /o/a.mp3" << 1 << "mjpeg" << 0 << false
            << "-i file:/a -map 0:a:0? -map 0:1 -c:v:0 copy -disposition:v:0 attached_pic -c:a libmp3lame -q:a 0 -ac 2 -f mp3 file:/o/tmp";
        // The index is not assumed to be 1: stream 2 gives -map 0:2. The bmp is encoded again as
        // png, while the mjpeg above was copied.
        QTest::newRow("FLAC takes another picture as PNG")
            << "-i /a -f flac -c:v none -c:a flac /o/a.flac" << 2 << "bmp" << 0 << false
            << "-i file:/a -map 0:a:0? -map 0:2 -c:v:0 png -disposition:v:0 attached_pic -c:a flac -f flac file:/o/tmp";
        QTest::newRow("Opus holds none") << "-i /a -f opus -c:v none -c:a opus /o/a.opus" << 1 << "mjpeg" << 0 << false
                                         << "-i file:/a -map 0:a:0? -vn -c:a libopus -b:a 128k -f opus file:/o/tmp";
        // The map 0:V? passes over attached pictures, so the cover needs a map of its own. It
        // needs no codec option, as -c:v copy covers it.
        QTest::newRow("a copy into MP4 keeps it")
            << "-i /a -f mp4 -c:v copy -c:a copy /o/a.mp4" << 1 << "png" << 0 << false
            << "-fflags +genpts -i file:/a -map 0:V? -map 0:a? -map 0:1 -disposition:v:0 attached_pic -c:v copy -c:a copy "
               "-movflags +faststart -f mp4 file:/o/tmp";
        // Once one -map is given ffmpeg stops choosing streams by itself, so the sound has to be
        // mapped along with the cover. The same kind of line without a cover, in the first table,
        // has no map at all.
        QTest::newRow("MP3 of 2008 keeps it") << "-i /a -acodec mp3 -ab 128 /o/a.mp3" << 1 << "mjpeg" << 0 << false
                                              << "-i file:/a -map 0:a:0 -map 0:1 -c:v:0 copy -disposition:v:0 attached_pic "
                                                 "-c:a libmp3lame -b:a 128k file:/o/tmp";
        // Here the maps serve to leave the cover out: 0:V:0? finds only a real picture stream, so
        // a file with nothing but a cover gives sound alone.
        QTest::newRow("3GP takes the sound alone") << "-i /a -vcodec h263 -acodec aac /o/a.3gp" << 1 << "mjpeg" << 0 << false
                                                   << "-i file:/a -map 0:V:0? -map 0:a:0? -c:v h263 -c:a aac file:/o/tmp";
        QTest::newRow("AVI of 2008 as it was") << "-i /a -vcodec mpeg4 -acodec mp3 /o/a.avi" << 1 << "mjpeg" << 0 << false
                                               << "-i file:/a -c:v mpeg4 -c:a libmp3lame file:/o/tmp";
        // The copy turns into an encode at a finer quality than the usual -crf 21, and without a
        // cap on the frame rate. What belongs to the copy stays: the sound is copied, and the maps
        // still take every track and the subtitles.
        QTest::newRow("a turned picture copied into MKV is encoded turned")
            << "-i /a -f matroska -c:v copy -c:a copy /o/a.mkv" << -1 << "" << 90 << false
            << "-fflags +genpts -i file:/a -map 0:V? -map 0:a? -map 0:s? -c:v libx264 -preset medium -crf 18 "
               "-vf scale=trunc(iw/2)*2:trunc(ih/2)*2 -pix_fmt yuv420p -c:a copy -f matroska file:/o/tmp";
        // -s alone would squash an upright picture into 320x240. One that stands 480x640 once
        // turned is fitted to 180x240 instead and gets (320-180)/2 = 70 black columns on either
        // side.
        QTest::newRow("a format's fixed size takes a turned picture whole")
            << "-i /a -s 320x240 -vcodec mpeg4 -acodec mp3 /o/a.avi" << -1 << "" << -90 << false
            << "-i file:/a -c:v mpeg4 -c:a libmp3lame "
               "-vf scale=320:240:force_original_aspect_ratio=decrease,pad=320:240:(ow-iw)/2:(oh-ih)/2,setsar=1 file:/o/tmp";
        QTest::newRow("into MP4 it stays a copy")
            << "-i /a -f mp4 -c:v copy -c:a copy /o/a.mp4" << -1 << "" << 90 << false
            << "-fflags +genpts -i file:/a -map 0:V? -map 0:a? -c:v copy -c:a copy -movflags +faststart -f mp4 file:/o/tmp";
        // async=1 fills holes in the timestamps with silence, and first_pts=0 does the same for a
        // late start, so the sound keeps its place in time. A filter needs decoded sound, so this
        // goes with an encode.
        QTest::newRow("damaged sound, its gaps filled")
            << "-i /a -f ipod -c:v none -c:a aac /o/a.m4a" << -1 << "" << 0 << true
            << "-i file:/a -map 0:a:0? -vn -c:a aac -b:a 160k -af aresample=async=1:first_pts=0 -movflags +faststart -f ipod file:/o/tmp";
        QTest::newRow("damaged sound of 2008, its gaps filled") << "-i /a -acodec mp3 /o/a.mp3" << -1 << "" << 0 << true
                                                               << "-i file:/a -vn -c:a libmp3lame -af aresample=async=1:first_pts=0 file:/o/tmp";
        // A picture of 33x50 is first made even, 32x50, then set in a frame of 64x64 at 16,7. From
        // 64 up on both sides max() keeps the size and the offsets are 0.
        QTest::newRow("AV1 frames a tiny picture")
            << "-i /a -f webm -c:v av1 -c:a opus /o/a.webm" << -1 << "" << 0 << false
            << "-i file:/a -map 0:V:0? -map 0:a:0? -c:v libsvtav1 -preset 8 -crf 35 "
               "-vf scale=trunc(iw/2)*2:trunc(ih/2)*2,pad=max(iw\\,64):max(ih\\,64):(ow-iw)/2:(oh-ih)/2 -pix_fmt yuv420p "
               "-fpsmax 60 -c:a libopus -b:a 128k -f webm file:/o/tmp";
    }
    void whatTheSourceHoldsShapesTheCommand()
    {
        QFETCH(QString, line);
        QFETCH(int, cover);
        QFETCH(QString, coverCodec);
        QFETCH(int, rotation);
        QFETCH(bool, fillGaps);
        QFETCH(QString, expected);
        // Capturing by reference is fine because translate() calls the hook before it returns and
        // does not keep it.
        const QStringList got = translate(line, {}, [&](Request &r) {
            r.coverStream = cover;
            r.coverCodec = coverCodec;
            r.rotation = rotation;
            r.fillSoundGaps = fillGaps;
        });
        // The fixed head is left to the test above, so a change there does not fail these rows as
        // well.
        QCOMPARE(got.mid(10).join(QLatin1Char(' ')), expected);
    }

    // Chapters without a name (a WAV's cue points) are told from named ones
    // in ffmpeg's description of its input.
    void untitledChaptersAreToldApart()
    {
        // These lines carry the [info] tag that -loglevel level+info puts before them. What
        // differs between the two samples is the Metadata block with a title below the chapter.
        const QString untitled = QStringLiteral("[info] Input #0, wav, from 'cue.wav':\n[info]   Duration: 00:00:03.00, bitrate: 705 kb/s\n"
                                                "[info]   Chapters:\n[info]     Chapter #0:0: start 1.000000, end 3.000000\n"
                                                "[info]   Stream #0:0: Audio: pcm_s16le, 44100 Hz, mono, s16, 705 kb/s\n");
        const QString titled = QStringLiteral("[info] Input #0, matroska,webm, from 'a.mkv':\n[info]   Chapters:\n"
                                              "[info]     Chapter #0:0: start 0.000000, end 1.000000\n[info]       Metadata:\n"
                                              "[info]         title           : One\n"
                                              "[info]   Stream #0:0: Audio: aac, 44100 Hz, mono\n");
        QVERIFY(readSourceFacts(untitled).untitledChapters);
        // The chapter line has the same #0:0 form as the stream line and must not be taken for a
        // stream; the index comes from the Stream line alone.
        QCOMPARE(readSourceFacts(untitled).audioIndex, 0);
        QVERIFY(!readSourceFacts(titled).untitledChapters);
        // The JSON description of a source must lead to the same verdict as the log. It gives the
        // duration as a string and may list no streams.
        const StreamFacts probed = readStreamFacts(QStringLiteral(R"({"format": {"duration": "3.0"}, "streams": [],
            "chapters": [{"id": 1, "tags": {"title": ""}}]})"));
        QVERIFY(probed.untitledChapters);
    }

    // concat, hls, image2 and webm_dash_manifest can open further files named by the input, so
    // they are left out of the list although ffmpeg can demux them.
    void sourcesAreReadByDemuxersThatReadNothingElse()
    {
        // The legend above the dashes also begins with D and must not be read as a format. mp3 has
        // only an E here, for muxing, and is no input format; the QuickTime entry is one line with
        // several names, which all go into the list.
        const QString listing = QStringLiteral("File formats:\n D. = Demuxing supported\n .E = Muxing supported\n --\n"
                                               " D  concat          Virtual concatenation script\n"
                                               " DE flv             FLV (Flash Video)\n"
                                               " D  hls             Apple HTTP Live Streaming\n"
                                               "  E mp3             MP3 (MPEG audio layer 3)\n"
                                               " D  image2          image2 sequence\n"
                                               " D  mov,mp4,m4a,3gp,3g2,mj2 QuickTime / MOV\n"
                                               " D  webm_dash_manifest WebM DASH Manifest\n");
        const QString allowed = formatWhitelist(listing);
        QCOMPARE(allowed, QStringLiteral("flv,mov,mp4,m4a,3gp,3g2,mj2"));
        const Parsed parsed = parse({"-i", "/a.flv", "/o/a.mp3"});
        const QStringList args = ffmpegArguments(parsed.request, QStringLiteral("/o/tmp"), {}, allowed);
        // The list is an input option and works only when it stands before -i. Position 8 is where
        // the head's protocol whitelist begins, so the six words run from there to the input file.
        QCOMPARE(args.mid(8, 6), QStringList({"-protocol_whitelist", "file", "-format_whitelist", allowed, "-i", "file:/a.flv"}));
    }

    void fallbacksWhereAnEncoderIsMissing()
    {
        // The order is the order of preference, and translate() relies on it by taking the first.
        // The last entry of each list is an encoder built into ffmpeg itself, so something is left
        // when the outside libraries are missing.
        QCOMPARE(encoderCandidates(QStringLiteral("amr_nb"), false),
                 QStringList({"libopencore_amrnb", "aac"}));
        QCOMPARE(encoderCandidates(QStringLiteral("xvid"), true), QStringList({"libxvid", "mpeg4"}));
        QCOMPARE(encoderCandidates(QStringLiteral("mp3"), false), QStringList({"libmp3lame", "libshine", "mp2"}));
        // XviD made by the plain MPEG-4 encoder still carries the XviD tag.
        const QStringList args = translate(QStringLiteral("-i a -vcodec xvid b.avi"), {{"xvid", "mpeg4"}});
        // The choice passed in keeps translate() from taking libxvid. With libxvid itself the
        // first table expects no -tag:v, so the tag depends on the encoder and not on the name
        // xvid alone.
        QVERIFY(args.join(QLatin1Char(' ')).contains(QStringLiteral("-c:v mpeg4 -tag:v XVID")));
    }

    void badCommandLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown option") << "-i a -vol 256 b.mp3" << "unknown option -vol";
        // -s takes one word, 4. What remains before the end is more than the single destination,
        // and the message names all of it, the file included.
        QTest::newRow("value split by a blank") << "-i a -s 4 3 b.mp3" << "unexpected words: 3 b.mp3";
        QTest::newRow("no input") << "-y b.mp3" << "no input file (-i)";
        // The last argument is always the destination.
        QTest::newRow("no output") << "-i a" << "option -i needs a value";
        // The last word is kept for the destination whatever it looks like, so -ab counts as the
        // file here and b.mp3 is the word too many.
        QTest::newRow("missing value") << "-i a b.mp3 -ab" << "unexpected words: b.mp3 -ab";
        // The reverse case: b.mp3 is kept for the destination, which leaves -ab with nothing to
        // take.
        QTest::newRow("value missing before the output") << "-i a -ab b.mp3" << "option -ab needs a value";
        // Only the program's own codec names are accepted, h264 and the like; the encoder is
        // chosen later.
        QTest::newRow("an encoder by ffmpeg's name") << "-i a -c:v libx264 b.mp4" << "option -c:v does not take libx264";
        // The value is checked as a whole. A check of its leading digits alone would let the rest
        // reach ffmpeg's options.
        QTest::newRow("a filter for a quality") << "-i a -crf 2,scale=1 b.mp4" << "option -crf does not take 2,scale=1";
        QTest::newRow("a height out of range") << "-i a -maxheight 9 b.mp4" << "option -maxheight does not take 9";
        QTest::newRow("a start that is no time") << "-i a -ss 1:30 b.mp4" << "option -ss does not take 1:30";
        // Both times are valid alone; the comparison needs the two together and so has a message
        // of its own form.
        QTest::newRow("a part that ends first") << "-i a -ss 12 -to 5 b.mp4" << "-to 5 is not after -ss 12";
        QTest::newRow("a loudness out of range") << "-i a -loudness -2 b.mp3" << "option -loudness does not take -2";
        QTest::newRow("a filter for a loudness") << "-i a -loudness -16,volume=9 b.mp3" << "option -loudness does not take -16,volume=9";
        // The size is a plain count of bytes; 2000000 is accepted further down.
        QTest::newRow("a size that is no number") << "-i a -target_size 2M b.mp4" << "option -target_size does not take 2M";
    }
    void badCommandLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, error);
        // Unlike translate(), this keeps empty parts, so two blanks in a row would hand parse() an
        // empty word.
        const Parsed parsed = parse(line.split(QLatin1Char(' ')));
        QVERIFY(!parsed.ok);
        QCOMPARE(parsed.error, error);
    }

    // A size: the rates share what the size allows; a picture too large
    // for its rate is made smaller, down to 240 lines.
    void aSizeIsSharedBetweenPictureAndSound_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<int>("audio");
        // The height the picture is scaled to, with 0 for a picture left at its own size.
        QTest::addColumn<int>("madeHeight");
        // 25,000,000 bytes over 180 s are 1111 kbit/s in all. With 128 for the sound less than
        // 1000 remain, too few for 1080 lines, so the height is halved.
        QTest::newRow("25 MB for 3 minutes of 1080p") << qint64(25000000) << 180.0 << 1080 << true << 128 << 540;
        // 533 kbit/s in all. The sound gives way too, from 128 to 96, and the picture goes down to
        // 360 lines.
        QTest::newRow("2 MB for 30 s of 1080p") << qint64(2000000) << 30.0 << 1080 << true << 96 << 360;
        // 80,000 kbit/s are far more than needed, so the picture keeps its height and the sound
        // stays at 128.
        QTest::newRow("100 MB for 10 s of 1080p") << qint64(100000000) << 10.0 << 1080 << true << 128 << 0;
        // 13 kbit/s in all are less than the 48 of the sound alone. The plan says that it does not
        // fit, yet still holds its lowest values, so fits has to be asked before the rates are
        // used.
        QTest::newRow("100 KB for 60 s") << qint64(100000) << 60.0 << 1080 << false << 48 << 240;
    }
    void aSizeIsSharedBetweenPictureAndSound()
    {
        QFETCH(qint64, bytes);
        QFETCH(double, seconds);
        QFETCH(int, height);
        QFETCH(bool, fits);
        QFETCH(int, audio);
        QFETCH(int, madeHeight);
        // Multiplying before dividing keeps the integers exact: 1080 * 16 / 9 is 1920, while 16 /
        // 9 first would be 1.
        const SizePlan plan = planSize(bytes, seconds, height * 16 / 9, height, 30, true);
        QCOMPARE(plan.fits, fits);
        QCOMPARE(plan.audioKbps, audio);
        QCOMPARE(plan.height, madeHeight);
        // A plan that does not fit keeps neither bound, so both are tested only here. For the
        // first row the limit is 25,000,000 * 0.99 * 8 / 180 = 1100 kbit/s, which leaves at most
        // 972 for the picture beside 128 of sound.
        if (fits) {
            // The whole stays within the size, the container included.
            QVERIFY((plan.videoKbps + plan.audioKbps) * 1000.0 * seconds / 8 <= bytes * 0.99);
            // The floor is taken at the size really made: 960x540 in the first row, and the
            // source's 1920x1080 where madeHeight is 0.
            QVERIFY(plan.videoKbps >= leastVideoKbps((madeHeight ? madeHeight : height) * 16 / 9, madeHeight ? madeHeight : height, 30));
        }
    }

    void twoPassesAndTheLoudnessReachFfmpeg()
    {
        Parsed parsed = parse(QStringLiteral("-i /a -f mp4 -c:v h265 -c:a aac -target_size 2000000 /o/a.mp4").split(QLatin1Char(' ')));
        QVERIFY(parsed.ok);
        QCOMPARE(parsed.request.targetBytes, 2000000);
        // Parsing yields only the target in bytes. The rates, the height limit and the pass are
        // set by hand, so the arguments are tested apart from planSize().
        parsed.request.videoKbps = 400;
        parsed.request.audioKbps = 64;
        parsed.request.heightLimit = 360;
        parsed.request.passLog = QStringLiteral("/p/pass");
        parsed.request.pass = 1;
        // The map of encoders is empty here; the codec name h265 alone still has to bring the x265
        // options.
        const QString first = ffmpegArguments(parsed.request, QStringLiteral("/o/tmp"), {}).join(QLatin1Char(' '));
        // x265 takes its passes through its own parameters. They join the log level in one
        // -x265-params, since a second one would replace the first.
        QVERIFY2(first.contains(QStringLiteral("-x265-params log-level=error:pass=1:stats=/p/pass.x265")), qPrintable(first));
        // The first pass is run only for its statistics: no sound, and the null muxer in place of
        // a file.
        QVERIFY2(first.contains(QStringLiteral("-b:v 400k")) && first.contains(QStringLiteral("-an")) && first.endsWith(QStringLiteral("-f null -")),
                 qPrintable(first));
        // heightLimit gives the same filter as -maxheight in the first table, 360 in place of 720.
        QVERIFY(first.contains(QStringLiteral("scale=-2:trunc(min(ih\\,360)/2)*2")));
        // passLog stays the same, as the second pass reads the statistics the first one wrote
        // there.
        parsed.request.pass = 2;
        const QString second = ffmpegArguments(parsed.request, QStringLiteral("/o/tmp"), {}).join(QLatin1Char(' '));
        QVERIFY2(second.contains(QStringLiteral("pass=2")) && second.contains(QStringLiteral("-b:a 64k")) && second.endsWith(QStringLiteral("file:/o/tmp")),
                 qPrintable(second));
        // H.264 and VP9 take ffmpeg's own two passes.
        Parsed h264 = parse(QStringLiteral("-i /a -f mp4 -c:v h264 -c:a aac /o/a.mp4").split(QLatin1Char(' ')));
        h264.request.pass = 1;
        h264.request.passLog = QStringLiteral("/p/pass");
        QVERIFY(ffmpegArguments(h264.request, QStringLiteral("/o/tmp"), {}).join(QLatin1Char(' ')).contains(QStringLiteral("-pass 1 -passlogfile /p/pass")));

        // What the first pass of the loudness measured reaches the second.
        const QString log = QStringLiteral("[Parsed_loudnorm_0 @ 0x1] \n{\n\t\"input_i\" : \"-35.02\",\n\t\"input_tp\" : \"-29.10\",\n"
                                           "\t\"input_lra\" : \"0.00\",\n\t\"input_thresh\" : \"-45.02\",\n\t\"output_i\" : \"-16.0\",\n"
                                           "\t\"target_offset\" : \"0.03\"\n}\n");
        // Five measured values move into the filter as text, digits unchanged, and target_offset
        // becomes offset; output_i is passed over. Going from -35.02 to -16 lifts the sound by
        // 19.02, which takes the peak from -29.10 to -10.08, under the limit of -1.5, so linear
        // gain is enough.
        QCOMPARE(loudnessApplyFilter(QStringLiteral("-16"), log),
                 QStringLiteral("loudnorm=I=-16:TP=-1.5:LRA=11:measured_I=-35.02:measured_TP=-29.10:measured_LRA=0.00:"
                                "measured_thresh=-45.02:offset=0.03:linear=true:print_format=summary"));
        QCOMPARE(loudnessApplyFilter(QStringLiteral("-16"), QStringLiteral("no sound here")), QString());
        // Silence is measured as -inf, which loudnorm does not accept as a measured value. As with
        // a log without measurements, the result is empty and the caller has no filter to apply.
        QCOMPARE(loudnessApplyFilter(QStringLiteral("-16"), QStringLiteral("{\"input_i\" : \"-inf\"}")), QString());
        Parsed sound = parse(QStringLiteral("-i /a -f ipod -c:v none -c:a aac -loudness -16 /o/a.m4a").split(QLatin1Char(' ')));
        QCOMPARE(sound.request.loudness, QStringLiteral("-16"));
        sound.request.audioFilter = QStringLiteral("loudnorm=I=-16");
        // loudnorm can put out sound at 192 kHz, so the rate is set back explicitly after the
        // filter.
        QVERIFY(ffmpegArguments(sound.request, QStringLiteral("/o/tmp"), {}).join(QLatin1Char(' ')).contains(QStringLiteral("-af loudnorm=I=-16 -ar 48000")));
    }

    void aDestinationThatLooksLikeAnOptionIsAFile()
    {
        const Parsed parsed = parse({"-i", "a.flv", "-y", "-ab", "128", "-clip.mp3"});
        QVERIFY2(parsed.ok, qPrintable(parsed.error));
        QCOMPARE(parsed.request.destination, QStringLiteral("-clip.mp3"));
        QVERIFY(parsed.request.overwrite);
        // -i and -y have fields of their own, so -ab is the first entry of the options. It still
        // holds the bare 128; the k is added when the arguments are written. value(0) gives an
        // empty pair for an empty list, so a failure shows as a mismatch and not as a crash.
        QCOMPARE(parsed.request.options.value(0).second, QStringLiteral("128"));
    }

    void theLogIsReadLineByLine()
    {
        // Errors are relayed without their level; the input's description
        // gives the duration and codecs; a cover picture is no video.
        const LogLine error = readLogLine(QStringLiteral("[mp4 @ 0x55] [error] Could not find tag for codec pcm_s16le in stream #0"));
        // Only the level is cut out; the part before it, which names the muxer, stays in the text.
        QVERIFY(error.relayed);
        QCOMPARE(error.text, QStringLiteral("[mp4 @ 0x55] Could not find tag for codec pcm_s16le in stream #0"));
        QVERIFY(!readLogLine(QStringLiteral("[info]   Duration: 00:01:02.50, start: 0")).relayed);
        // The SVT library writes its own lines past ffmpeg's logging, with the level in another
        // form; they are recognised as chatter all the same.
        QVERIFY(!readLogLine(QStringLiteral("Svt[info]: SVT [version]")).relayed);
        // A line with no level at all is relayed, so a message in an unknown form is shown and not
        // lost.
        QVERIFY(readLogLine(QStringLiteral("Unknown encoder 'libxvid'")).relayed);
        // These lines have no [info] tag, unlike those of the chapter test: the reader has to
        // manage both forms.
        const SourceFacts facts = readSourceFacts(QStringLiteral(
            "Input #0, mp3, from 'file:a.mp3':\n  Duration: 01:00:02.50, start: 0.0, bitrate: 128 kb/s\n"
            "  Stream #0:0: Audio: mp3, 44100 Hz, stereo, fltp, 128 kb/s\n"
            "  Stream #0:1: Video: mjpeg (Baseline), yuvj420p, 500x500, 90k tbr (attached pic)\n"
            "  Stream #0:2(deu): Audio: aac (LC), 48000 Hz, stereo, fltp, 96 kb/s\n"));
        // One hour and 2.5 seconds: 3600 + 2.5.
        QCOMPARE(facts.duration, 3602.5);
        // The first sound track is the one that counts (a second, dubbed one
        // does not decide the container).
        QCOMPARE(facts.audioCodec, QStringLiteral("mp3"));
        // Stream 0:1 is a Video line, but marked as an attached picture, so the source counts as
        // having sound only.
        QCOMPARE(facts.videoCodec, QString());
        QVERIFY(containerRefusal(QStringLiteral("[mp4 @ 0x1] Could not find tag for codec pcm_s16le in stream #0, codec not"),
                                 QStringLiteral("mp4"))
                    .contains(QStringLiteral("The MP4 container cannot hold the pcm_s16le stream")));
        // Errors that do not concern the container give an empty text, so they are not explained
        // as a refusal.
        QCOMPARE(containerRefusal(QStringLiteral("Invalid data found when processing input"), QStringLiteral("mp4")), QString());
    }

    void temporaryFileLiesBesideTheDestination()
    {
        // Short, hidden, of this process, with the destination's suffix.
        const QString pid = QString::number(QCoreApplication::applicationPid());
        // 250 letters and .mp3 make 254 characters, just under the 255 that common file systems
        // allow. Anything added to that name would be too long, so the temporary name must not be
        // built from it.
        const QString first = temporaryFor(QStringLiteral("/out/") + QString(250, QLatin1Char('x')) + QStringLiteral(".mp3"));
        QVERIFY2(QRegularExpression(QStringLiteral("^/out/\\.vornik-part-") + pid + QStringLiteral("-[0-9a-f]{8}\\.mp3$")).match(first).hasMatch(),
                 qPrintable(first));
        // Folder, process and suffix are the same for both calls, so only the eight hex digits can
        // make the names differ.
        QVERIFY(temporaryFor(QStringLiteral("/out/x.mp3")) != first);
        QVERIFY(!temporaryFor(QStringLiteral("/out/noext")).contains(QLatin1Char('.') + pid + QLatin1Char('.')));
    }

    // What the copy of fitting streams decides from the source's facts,
    // for the cases real files hardly make; the program's test runs the
    // others on real files.
    void streamsThatFitAreCopied_data()
    {
        QTest::addColumn<QString>("line");
        // Written as key=value pairs parted by commas. A value may hold a blank, as in High 10,
        // but no comma.
        QTest::addColumn<QString>("change"); // one fact of a fitting H.264/AAC source changed
        QTest::addColumn<QString>("expected");
        const QString mp4 = QStringLiteral("-i /a -f mp4 -c:v h264 -c:a aac -copyfit /o/a.mp4");
        QTest::newRow("fits") << mp4 << "" << "streams video=copied audio=copied";
        // A reason has three parts: what is done, which fact decided, and its value. The blank in
        // High 10 is written as %20, because blanks part the fields of the line.
        QTest::newRow("video profile") << mp4 << "videoProfile=High 10" << "streams video=encoded,profile,High%2010 audio=copied";
        // H.265 levels are stored as thirty times their number: 156 / 30 = 5.2. H.264 uses ten
        // times, so the 40 set below is level 4.0.
        QTest::newRow("H.265 level") << "-i /a -f mp4 -c:v h265 -c:a aac -copyfit /o/a.mp4" << "videoCodec=hevc,videoProfile=Main,videoLevel=156"
                                     << "streams video=encoded,level,5.2 audio=copied";
        QTest::newRow("larger than 4096") << mp4 << "width=7680,height=4320" << "streams video=encoded,size,7680x4320 audio=copied";
        // 1920 lines are no obstacle by themselves: the limit must not be a height meant for
        // landscape pictures.
        QTest::newRow("portrait 1080x1920") << mp4 << "width=1080,height=1920" << "streams video=copied audio=copied";
        // The source still has its H.264 picture, but the line asks for none, so the answer does
        // not mention video.
        QTest::newRow("MP3 of six channels") << "-i /a -f mp3 -c:v none -c:a mp3 -copyfit /o/a.mp3" << "audioCodec=mp3,channels=6"
                                             << "streams audio=encoded,channels,6";
        // Both streams would fit, yet a rate that was asked for can only be met by encoding. There
        // is no value to report, so the reason ends in a comma.
        QTest::newRow("a rate of one's own") << "-i /a -f mp4 -c:v h264 -c:a aac -b 900 -ab 96 -copyfit /o/a.mp4" << ""
                                             << "streams video=encoded,setting, audio=encoded,setting,";
        QTest::newRow("a size to fit") << "-i /a -f mp4 -c:v h264 -c:a aac -target_size 9000000 -copyfit /o/a.mp4" << ""
                                       << "streams video=encoded,fit, audio=encoded,fit,";
        // The other facts still look fitting here; read=0 overrules them, as nothing is copied on
        // facts that were not obtained.
        QTest::newRow("unreadable source") << mp4 << "read=0" << "streams video=encoded,unread, audio=encoded,unread,";
        // An absent stream is left out of the answer, neither copied nor encoded.
        QTest::newRow("no sound in the source") << mp4 << "audioCodec=" << "streams video=copied";
    }
    void streamsThatFitAreCopied()
    {
        QFETCH(QString, line);
        QFETCH(QString, change);
        QFETCH(QString, expected);
        // The starting point is a source that fits in every respect, so the one changed fact of a
        // row is what decides its result.
        StreamFacts facts;
        facts.read = true;
        facts.duration = 10;
        facts.videoCodec = QStringLiteral("h264");
        facts.videoProfile = QStringLiteral("High");
        facts.videoLevel = 40;
        facts.pixelFormat = QStringLiteral("yuv420p");
        facts.width = 1920;
        facts.height = 1080;
        facts.fps = 30;
        facts.audioCodec = QStringLiteral("aac");
        facts.audioProfile = QStringLiteral("LC");
        facts.sampleRate = 48000;
        facts.channels = 2;
        for (const QString &pair : change.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString key = pair.section(QLatin1Char('='), 0, 0);
            const QString value = pair.section(QLatin1Char('='), 1);
            // The chain ends in a failure for an unknown key. Otherwise a misspelt key would leave
            // the source fitting and the row would test nothing.
            if (key == "videoProfile") facts.videoProfile = value;
            else if (key == "videoCodec") facts.videoCodec = value;
            else if (key == "videoLevel") facts.videoLevel = value.toInt();
            else if (key == "width") facts.width = value.toInt();
            else if (key == "height") facts.height = value.toInt();
            else if (key == "audioCodec") facts.audioCodec = value;
            else if (key == "channels") facts.channels = value.toInt();
            else if (key == "read") facts.read = value == "1";
            else QFAIL(qPrintable(key));
        }
        const Parsed parsed = parse(line.split(QLatin1Char(' ')));
        QVERIFY2(parsed.ok, qPrintable(parsed.error));
        QVERIFY(parsed.request.copyFit);
        QCOMPARE(streamsLine(planCopies(parsed.request, facts)), expected);
    }

    void aCopiedStreamIsWrittenAsItIs()
    {
        Parsed parsed = parse(QStringLiteral("-i /a -f mp4 -c:v h265 -c:a aac -ac 2 -copyfit /o/a.mp4").split(QLatin1Char(' ')));
        // The two flags stand for a decision to copy, set by hand so that the writing of the
        // arguments is tested apart from planCopies().
        parsed.request.copyVideo = true;
        parsed.request.copyAudio = true;
        const QString args = ffmpegArguments(parsed.request, QStringLiteral("/o/tmp"), {}).join(QLatin1Char(' '));
        // A copied stream cannot be filtered or mixed down, so the -ac 2 of the line and the usual
        // scale filter must vanish. The hvc1 tag belongs to the container and is still written, as
        // Apple's players expect it.
        QVERIFY2(args.contains("-c:v copy -tag:v hvc1") && args.contains("-c:a copy") && !args.contains("-ac ") && !args.contains("-vf"),
                 qPrintable(args));
    }
};

// A QCoreApplication is enough, so the tests run without a display. The moc include has to stay
// after the class, because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestTranslate)
#include "tst_translate.moc"
