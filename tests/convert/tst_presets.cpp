/*
 * Checks the path from a preset's name to the encoder's command line: a preset is found by name,
 * applied to an AVC job, and the job's option string is compared with the expected text. Formats
 * of the user's own are turned into presets and take the same path, after checks on their fields,
 * names and file form. The size and time estimates are tested as plain calculations.
 * ConversionQueue is driven with scripted dialogs, once up to a fake encoder process that records
 * its arguments, and once with names it must refuse.
 */
#include "convert/avc.h"
#include "convert/conversionqueue.h"
#include "convert/ownformats.h"
#include "convert/estimates.h"
#include "convert/presets.h"
#include "shell/dialogs.h"
#include "shell/mainmodel.h"
#include "support/testsupport.h"

#include <QSignalSpy>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// Qt Test calls each private slot as a test; a slot ending in _data fills the table for its
// namesake, which then runs once per row. The class has no fields, so each test builds the objects
// it needs.
class TestPresets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void chooserOrder()
    {
        // The 27 in their own order, then today's formats, then the user's.
        const QStringList names = presets::namesOf(Preset::Group::Classic);
        // Both sides come from the preset table, so this line checks only how the groups are
        // joined; the literals below pin the names themselves. It holds only while no formats of
        // the user's are in the list.
        QCOMPARE(presets::chooserOrder(), names + presets::namesOf(Preset::Group::Today));
        // The count comes before the indexed checks because a failed QCOMPARE leaves the function,
        // so names[10] is not reached with a shorter list.
        QCOMPARE(names.size(), 27);
        QCOMPARE(names.first(), QStringLiteral("AVI (MPEG4-DivX-Compatible)"));
        QCOMPARE(names[7], QStringLiteral("iPOD Nano (MP3)"));
        QCOMPARE(names[8], QStringLiteral("iPOD Mini (MP3)"));
        QCOMPARE(names[9], QStringLiteral("iPOD Shuffle (MP3)"));
        QCOMPARE(names[10], QStringLiteral("MPEG (Max Compatible)"));
        QCOMPARE(names.last(), QStringLiteral("WAVE Sound (WAV)"));
        // A set drops duplicates, so 27 entries left from 27 names means no name occurs twice.
        // Lookup is by name, and a second preset of the same name would make it ambiguous.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 27);
    }

    // The strings are compared exactly, so the order of the options and the blank at the end both
    // count. A new option or a changed order in the job breaks many rows at once.
    void optionStrings_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("extension");
        QTest::newRow("mp3") << "MP3 Sound (MP3)" << "-y -f mp3 -acodec mp3 -ab 128 -ar 44100 -ac 2 " << ".mp3";
        QTest::newRow("wav") << "WAVE Sound (WAV)" << "-y -f wav -acodec pcm_s16le -ab 128 -ar 41000 -ac 2 " << ".wav";
        QTest::newRow("3gp") << "3GP (for Mobile)"
                             << "-y -b 120 -r 11 -s 176x144 -vcodec h263 -bt 60 -acodec amr_nb -ab 48 -ar 8000 -ac 1 "
                             << ".3gp";
        // The two literals are joined by the compiler, so the blank after 25 is needed to keep
        // -maxrate a separate option.
        QTest::newRow("psp avc") << "Sony PSP (PSP AVC)"
                                 << "-y -b 400 -r 29.97 -s 368x208 -vcodec h264 -bufsize 128 -g 250 -qscale 25 "
                                    "-maxrate 1500 -acodec aac -ab 128 -ar 48000 -ac 2 "
                                 << ".avi";
        QTest::newRow("divx compatible") << "AVI (MPEG4-DivX-Compatible)"
                                         << "-y -b 360 -r 29.97 -s 320x240 -vcodec mpeg4 -deinterlace -sameq -ab 48 "
                                            "-ar 22050 -ac 2 "
                                         << ".avi";
        // Only the codec is expected: a rate, bitrate or channel count that the preset does not
        // give must leave no option behind, not one with a zero.
        QTest::newRow("ipod nano") << "iPOD Nano (MP3)" << "-y -acodec mp3 " << ".mp3";
        QTest::newRow("iphone") << "iPhone Video"
                                << "-y -b 1200 -s 320x240 -vcodec mpeg4 -aspect 4:3 -acodec aac -ab 80 -ar 44100 -ac 2 "
                                << ".mpg";
        QTest::newRow("rm") << "RM (RealONE/RealPlayer)" << "-y -vcodec rv20 -deinterlace -sameq -ar 44100 -ac 2 " << ".rm";
        // No -vcodec is expected here although size and frame rate are given, so the video options
        // do not depend on a codec being named.
        QTest::newRow("quicktime") << "QuickTime MOV"
                                   << "-y -b 360 -r 29.97 -s 320x240 -deinterlace -sameq -acodec aac -ab 48 -ar 44100 -ac 2 "
                                   << ".mov";
        // The other presets, each with its exact command line.
        QTest::newRow("3G2 (for Mobile)") << "3G2 (for Mobile)"
            << "-y -b 120 -r 11 -s 176x144 -vcodec mpeg4 -bt 60 -acodec amr_nb -ab 48 -ar 8000 -ac 1 " << ".3g2";
        QTest::newRow("Zune WMV") << "Zune WMV"
            << "-y -b 1500 -r 29.97 -s 320x240 -vcodec wmv2 -acodec mp3 -ab 128 -ar 48000 -ac 2 " << ".wmv";
        QTest::newRow("Zune MPEG-4 AVC") << "Zune MPEG-4 AVC"
            << "-y -b 1500 -r 29.97 -s 320x240 -vcodec h264 -bufsize 128 -g 250 -qscale 25 -maxrate 1500 -acodec aac -ab 64 -ar 48000 -ac 2 " << ".avi";
        QTest::newRow("Zune MPEG-4 Video") << "Zune MPEG-4 Video"
            << "-y -b 1500 -r 29.97 -s 320x240 -vcodec mpeg4 -acodec aac -ab 128 -ar 48000 -ac 2 " << ".avi";
        QTest::newRow("Sony PSP (Minimal Size)") << "Sony PSP (Minimal Size)"
            << "-y -b 216 -r 29.97 -s 160x112 -vcodec xvid -acodec aac -ab 64 -ar 24000 -ac 2 " << ".avi";
        QTest::newRow("Sony PSP (Excellent Quality)") << "Sony PSP (Excellent Quality)"
            << "-y -b 768 -r 29.97 -s 368x208 -vcodec xvid -acodec aac -ab 64 -ar 24000 -ac 2 " << ".avi";
        QTest::newRow("Sony PSP (Normal)") << "Sony PSP (Normal)"
            << "-y -b 512 -r 29.97 -s 368x208 -vcodec xvid -acodec aac -ab 64 -ar 24000 -ac 2 " << ".avi";
        QTest::newRow("WMV(WindowsMedia-Best Quality)") << "WMV(WindowsMedia-Best Quality)"
            << "-y -vcodec wmv2 -deinterlace -sameq -ac 2 " << ".wmv";
        QTest::newRow("WMV(WindowsMedia-Compatible)") << "WMV(WindowsMedia-Compatible)"
            << "-y -vcodec wmv2 -deinterlace -sameq -ar 44100 -ac 2 " << ".wmv";
        QTest::newRow("MPEG (Best Quality)") << "MPEG (Best Quality)"
            << "-y -r 29.97 -vcodec mpeg1video -deinterlace -sameq -ac 2 " << ".mpg";
        QTest::newRow("MPEG (Max Compatible)") << "MPEG (Max Compatible)"
            << "-y -r 29.97 -vcodec mpeg1video -deinterlace -sameq -ar 44100 -ac 2 " << ".mpg";
        QTest::newRow("iPOD Mini (MP3)") << "iPOD Mini (MP3)"
            << "-y -acodec mp3 " << ".mp3";
        QTest::newRow("iPOD Shuffle (MP3)") << "iPOD Shuffle (MP3)"
            << "-y -acodec mp3 " << ".mp3";
        QTest::newRow("iPOD Video2 (640x480) MPEG4") << "iPOD Video2 (640x480) MPEG4"
            << "-y -b 1200 -s 640x480 -vcodec mpeg4 -aspect 4:3 -acodec aac -ab 80 -ar 44100 -ac 2 " << ".mpg";
        QTest::newRow("iPOD Video (320x240) MPEG4") << "iPOD Video (320x240) MPEG4"
            << "-y -b 512 -s 320x240 -vcodec mpeg4 -aspect 4:3 -acodec aac -ab 64 -ar 44100 -ac 2 " << ".mpg";
        QTest::newRow("AVI (MPEG4-XviD-Best Quality)") << "AVI (MPEG4-XviD-Best Quality)"
            << "-y -b 360 -r 29.97 -s 320x240 -vcodec xvid -deinterlace -sameq -ac 2 " << ".avi";
        QTest::newRow("AVI (MPEG4-XviD-Compatible)") << "AVI (MPEG4-XviD-Compatible)"
            << "-y -b 360 -r 29.97 -s 320x240 -vcodec xvid -deinterlace -sameq -ab 48 -ar 22050 -ac 2 " << ".avi";
        QTest::newRow("AVI (MPEG4-DivX-Best Quality)") << "AVI (MPEG4-DivX-Best Quality)"
            << "-y -b 360 -r 29.97 -s 320x240 -vcodec mpeg4 -deinterlace -sameq -ac 2 " << ".avi";
    }
    void optionStrings()
    {
        QFETCH(QString, preset);
        QFETCH(QString, options);
        QFETCH(QString, extension);
        const Preset *p = presets::find(preset);
        // QVERIFY returns from the test when the pointer is null, so a name missing from the table
        // fails its row instead of being dereferenced below.
        QVERIFY(p);
        QCOMPARE(p->extension, extension);
        AVC job;
        // The job is new for each row, so no setting of an earlier preset can stand in for one
        // that this preset leaves out.
        p->applyTo(job);
        QCOMPARE(job.optionString(true), options);
    }

    // Lookup must match case and the whole name: neither the lower-case form nor the start of a
    // name finds anything. The last line finds the same preset by its exact name, so the two
    // refusals are due to the spelling alone.
    void namesAreCompareInFull()
    {
        QVERIFY(!presets::find(QStringLiteral("mp3 sound (mp3)")));
        QVERIFY(!presets::find(QStringLiteral("MP3 Sound")));
        QVERIFY(presets::find(QStringLiteral("MP3 Sound (MP3)")));
    }

    void convertFlvFormsTheDestination_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("destination");
        QTest::newRow("plain") << "/Out/" << "song.flv" << "flv" << "/Out/song.mp3";
        // Every match of the source extension in the title is replaced, not just the last one:
        // both .flv parts become .mp3.
        QTest::newRow("twice") << "/Out/" << "clip.flv.flv" << "flv" << "/Out/clip.mp3.mp3";
        // The folder the user chose is never changed into another one.
        QTest::newRow("folder named like the format") << "/x.avi/" << "a.avi" << "avi" << "/x.avi/a.mp3";
        // The extension is matched with its case, so .FLV is no match for flv and the title goes
        // through unchanged.
        QTest::newRow("case significant") << "/Out/" << "a.FLV" << "flv" << "/Out/a.FLV";
        // With nothing to replace, the preset's extension is not appended either.
        QTest::newRow("no extension") << "/Out/" << "noext" << "flv" << "/Out/noext";
        // A missing separator is added between folder and title; without it the result would run
        // together as /tmp/outa.mp3.
        QTest::newRow("folder typed without separator") << "/tmp/out" << "a.flv" << "flv" << "/tmp/out/a.mp3";
    }
    void convertFlvFormsTheDestination()
    {
        QFETCH(QString, folder);
        QFETCH(QString, title);
        QFETCH(QString, source);
        QFETCH(QString, destination);
        QTemporaryDir dir;
        // The fake encoder is put in the same temporary folder that the job gets as its program
        // folder below, so that the job starts it in place of a real one.
        QVERIFY(installFakeEncoder(dir.path()));
        const QString args = dir.path() + QStringLiteral("/args.txt");
        // Set before the conversion starts, because a child process gets its environment at
        // launch. The fake encoder uses this path for the list of arguments it was given.
        qputenv("VORNIK_FAKE_ARGS", args.toLocal8Bit());
        qputenv("VORNIK_FAKE_MODE", "exit");
        MainModel model;
        ScriptedDialogs dialogs;
        RecordingLauncher launcher;
        AVC job;
        job.setProgramFolder(dir.path());
        // Declared after the four objects it is given, so it is destroyed before them.
        ConversionQueue queue(model, dialogs, job, launcher);
        model.setConvertOutputFolder(folder);
        model.currentTitle = title;
        model.currentSourceFormat = source;
        // The source lies in /in/, a folder that appears in none of the expected destinations, so
        // a destination built from the source path would be noticed.
        QVERIFY(queue.ConvertFLV(QStringLiteral("MP3 Sound (MP3)"), QStringLiteral("/in/") + title));
        // The spy is made after the start, so the test relies on Complete being emitted later,
        // while wait() below runs the event loop.
        QSignalSpy complete(&job, &AVC::Complete);
        QVERIFY(complete.wait(5000));
        qunsetenv("VORNIK_FAKE_ARGS");
        QFile f(args);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The arguments are read one per line and the destination is the last of them. Empty parts
        // are skipped so that a closing line break does not become the last element.
        QCOMPARE(QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).last(), destination);
    }

    // "Copy to my formats": each built-in format of today becomes one's own
    // that encodes the same way (all but "Sound as it is", which no fields
    // hold).
    void aBuiltInFormatCopiesIntoOnesOwn()
    {
        const QStringList copyable = ownformats::Book::copyableBuiltIns();
        QCOMPARE(copyable.size(), int(presets::today().size()) - 1);
        ownformats::Book book;
        for (const QString &name : copyable) {
            const Preset &built = *presets::find(name);
            // The result is the index of the new entry in formats(), or -1 when the format cannot
            // be copied, so it has to be checked before it is used as an index.
            const int index = book.copyBuiltIn(name);
            QVERIFY2(index >= 0, qPrintable(name));
            const OwnFormat &own = book.formats()[index];
            QCOMPARE(own.name, QStringLiteral("My ") + name);
            // The copy is turned back into a preset, so the comparisons below cover both
            // directions: from built-in preset to editable fields and from the fields to a preset.
            const Preset made = ownformats::toPreset(own);
            QCOMPARE(made.extension, built.extension);
            // A built-in preset may leave the codec empty for a stream it does not name, while the
            // preset made from an own format says "none". The expected value is mapped to allow
            // for that; audio below is treated alike.
            QCOMPARE(made.videoEncoding, built.videoEncoding.isEmpty() ? QStringLiteral("none") : built.videoEncoding);
            QCOMPARE(made.audioEncoding, built.audioEncoding.isEmpty() ? QStringLiteral("none") : built.audioEncoding);
            QCOMPARE(made.videoQuality, built.videoQuality);
            QCOMPARE(made.maxVideoHeight, built.maxVideoHeight);
            QCOMPARE(made.audioBitrate, built.audioBitrate);
            QCOMPARE(made.audioChannels, built.audioChannels);
        }
        // Copied again, it takes a free name.
        QCOMPARE(book.formats()[book.copyBuiltIn(copyable.first())].name, QStringLiteral("My %1 (2)").arg(copyable.first()));
        QCOMPARE(book.copyBuiltIn(QStringLiteral("MP3 Sound (MP3)")), -1); // one of the 27: no fields hold it
    }

    void aFileOfManyOwnFormatsIsCutWithAMessage()
    {
        // 1,500 formats: the first 1,000, and why; a name twice is refused.
        QJsonArray formats;
        // The names run from Mine 0 to Mine 1499, so the last one kept out of the first 1,000 is
        // Mine 999.
        for (int i = 0; i < 1500; ++i)
            formats.append(QJsonObject{{"name", QStringLiteral("Mine %1").arg(i)}, {"container", "mp4"}, {"video", "h264"},
                                       {"quality", 23}, {"audio", "aac"}, {"audioKbps", 128}, {"channels", 2}});
        QJsonObject root{{"kind", "vornik-output-formats"}, {"version", 1}, {"formats", formats}};
        QString why;
        const auto read = ownformats::fromJson(QJsonDocument(root).toJson(), presets::chooserOrder(), &why);
        QVERIFY2(read.has_value(), qPrintable(why));
        QCOMPARE(read->size(), 1000);
        QCOMPARE(read->last().name, QStringLiteral("Mine 999"));
        // The message is filled in although the read succeeded, so a caller must judge failure by
        // the empty result and not by whether there is a message.
        QCOMPARE(why, QStringLiteral("The file holds 1500 output formats; only the first 1000 were read."));
        // Entry 1 becomes a second Mine 0, well within the first 1,000, so the cut cannot hide it.
        // The root object holds its own copy of the array and has to be given the changed one.
        formats[1] = formats[0];
        root[QStringLiteral("formats")] = formats;
        why.clear();
        // One repeated name makes the whole file fail; the entries that are fine are not returned.
        QVERIFY(!ownformats::fromJson(QJsonDocument(root).toJson(), presets::chooserOrder(), &why));
        QVERIFY2(why.contains(QStringLiteral("already the name of another format")), qPrintable(why));
    }

    // A format saved again under its own name is itself, not a clash; the
    // name of another format, own or built in, is refused.
    void aFormatKeepsItsOwnNameWhenSavedAgain_data()
    {
        QTest::addColumn<QString>("name");
        // True means that the name is accepted and the change is stored, not that somebody else
        // has the name.
        QTest::addColumn<bool>("taken");
        QTest::newRow("its own name") << "Mine A" << true;
        QTest::newRow("its own name with blanks around") << "  Mine A " << true;
        QTest::newRow("the other own format's name") << "Mine B" << false;
        QTest::newRow("a built-in format's name") << "MP3 Sound (MP3)" << false;
    }
    void aFormatKeepsItsOwnNameWhenSavedAgain()
    {
        QFETCH(QString, name);
        QFETCH(bool, taken);
        OwnFormat a;
        a.name = QStringLiteral("Mine A");
        OwnFormat b = a;
        b.name = QStringLiteral("Mine B");
        ownformats::Book book({a, b});
        OwnFormat changed = a;
        changed.name = name;
        changed.quality = 30;
        // Entry 0 is the one being replaced, so its present name must be left out of the search
        // for clashes, while entry 1 and the built-in names still count.
        const QList<ownformats::Problem> problems = book.update(0, changed);
        QCOMPARE(problems.isEmpty(), taken);
        // A refused update must leave the stored format as it was: the quality becomes 30 only
        // when the name is accepted.
        QCOMPARE(book.formats()[0].quality, taken ? 30 : a.quality);
        if (!taken)
            QVERIFY(problems.first().message.contains(QStringLiteral("already the name of another format")));
    }

    // An MP3 of one's own with one channel is written with one: the editor
    // offers it and the encoder's line asks for it.
    void anOwnMonoMp3AsksForOneChannel()
    {
        OwnFormat f;
        f.name = QStringLiteral("Voice");
        f.container = QStringLiteral("mp3");
        f.video = QStringLiteral("none");
        f.audio = QStringLiteral("mp3");
        f.audioKbps = 64;
        f.channels = 1;
        QVERIFY(ownformats::check(f, {}).isEmpty());
        AVC job;
        // The channel count has to survive three steps: the check of the fields, the change into a
        // preset, and the job that writes the option.
        ownformats::toPreset(f).applyTo(job);
        QVERIFY2(job.optionString(true).contains(QStringLiteral("-ac 1")), qPrintable(job.optionString(true)));
    }

    // A format of one's own may fit a size and even the loudness: checked
    // against its codecs, kept in the file, and on the encoder's line.
    void anOwnFormatFitsASizeAndEvensTheLoudness()
    {
        OwnFormat f;
        f.name = QStringLiteral("Share 8");
        f.atMostMB = 8;
        f.evenLoudness = true;
        QVERIFY(ownformats::check(f, {}).isEmpty());
        const Preset p = ownformats::toPreset(f);
        // A megabyte is 1,000,000 bytes here, so 8 MB gives 8000000 and not 8 x 1,048,576 =
        // 8388608.
        QCOMPARE(p.targetBytes, qint64(8000000));
        // The own format has only an on/off switch; the preset holds the level as text, and the
        // switch stands for -16.
        QCOMPARE(p.loudness, QStringLiteral("-16"));
        QVERIFY(presets::canFitSize(p));
        AVC job;
        p.applyTo(job);
        QVERIFY2(job.optionString(true).contains(QStringLiteral("-loudness -16 -target_size 8000000")), qPrintable(job.optionString(true)));
        QString error;
        const auto read = ownformats::fromJson(ownformats::toJson({f}), presets::chooserOrder(), &error);
        // value(0) gives a default format when the list is empty, so an empty result fails the
        // comparison instead of reading out of range.
        QVERIFY2(read && read->value(0) == f, qPrintable(error));
        OwnFormat copied = f;
        // A copied stream is not encoded again, so its size cannot be steered and its loudness
        // cannot be changed. Each of the two wishes must be reported once, in this order.
        copied.video = QStringLiteral("copy");
        copied.audio = QStringLiteral("copy");
        QStringList fields;
        for (const ownformats::Problem &problem : ownformats::check(copied, {}))
            fields << problem.field;
        QCOMPARE(fields, QStringList({"atMostMB", "evenLoudness"}));
        OwnFormat both = f;
        // A fixed quality and a size limit exclude each other, and the problem is reported at the
        // size field.
        both.quality = 23;
        QCOMPARE(ownformats::check(both, {}).value(0).field, QStringLiteral("atMostMB"));
    }

    // Estimates: sound formats and copies from rates and sizes, the others
    // from samples; said as users read them.
    void estimatesFromRatesSizesAndSamples()
    {
        const auto by = [](const char *name) { return *presets::find(QString::fromLatin1(name)); };
        // Kilobits per second become bytes: 245 x 1000 / 8 = 30,625 a second, or 1,837,500 for 60
        // seconds. The 128 kbit/s format below gives 960,000 in the same way.
        QCOMPARE(estimates::withoutEncoding(by("MP3 V0 (high-quality sound)"), 60, 0)->bytes, qint64(245 * 1000 / 8 * 60));
        QCOMPARE(estimates::withoutEncoding(by("MP3 Sound (MP3)"), 60, 0)->bytes, qint64(128 * 1000 / 8 * 60));
        // Copied streams keep their size, so the estimate is the size of the source, whatever the
        // length.
        QCOMPARE(estimates::withoutEncoding(by("MKV same streams (copy, no re-encoding)"), 60, 12345678)->bytes, qint64(12345678));
        // Encoded video has no size that follows from its settings alone, so the result is empty
        // and the caller has to encode samples.
        QVERIFY(!estimates::withoutEncoding(by("MP4 H.264 + AAC (every player)"), 60, 0));
        QVERIFY(!estimates::withoutEncoding(by("AVI (MPEG4-DivX-Compatible)"), 60, 0));
        // Samples start at a quarter, half and three quarters of the length. A file of 5 seconds
        // gets a single sample from its beginning.
        QCOMPARE(estimates::sampleStarts(100), QList<double>({25, 50, 75}));
        QCOMPARE(estimates::sampleStarts(5), QList<double>({0}));
        // Three 2-s samples of 500 KB each, 1 s each on one core: 60 s of
        // source is 15 MB and, on two cores, 30 s / 1.85.
        const Estimate e = estimates::fromSamples({500000, 500000, 500000}, {1, 1, 1}, 2, 60, 2);
        // Six sampled seconds gave 1,500,000 bytes, or 250,000 a second; times 60 that is
        // 15,000,000.
        QCOMPARE(e.bytes, qint64(15000000));
        QVERIFY(qAbs(e.seconds - 30 / 1.85) < 0.01);
        // The time is about 16.2 seconds and is shown in whole seconds, after the "almost equal"
        // sign.
        QCOMPARE(estimates::text(e), QStringLiteral("\u2248 15 MB, \u2248 0:16"));
        QCOMPARE(estimates::text({420000, 70}), QStringLiteral("\u2248 420 KB, \u2248 1:10"));
        // 3700 seconds are 1 hour, 1 minute and 40 seconds. The hours appear only when there are
        // any, and 4.2 MB keeps a decimal that 15 MB does without.
        QCOMPARE(estimates::text({4200000, 3700}), QStringLiteral("\u2248 4.2 MB, \u2248 1:01:40"));
    }

    // An estimate follows what the row asks of its file: a part is its share
    // of the length, a size to fit is that size in two passes (the row's
    // where the format can fit one, else the format's own).
    void estimatesFollowTheJob_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<qint64>("fit");
        QTest::addColumn<qint64>("ownFit"); // the format's own size
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("loudness"); // as the job applies it
        QTest::addColumn<double>("seconds");
        const QString video = QStringLiteral("MP4 H.264 + AAC (every player)");
        const QString sound = QStringLiteral("MP3 V0 (high-quality sound)");
        QTest::newRow("the whole file") << video << "" << "" << qint64(0) << qint64(0) << qint64(1000000) << QString() << 10.0;
        // All rows start from the same whole: 1,000,000 bytes, 10 seconds of encoding, 100 seconds
        // of source. From 25 to 75 is half of it, so bytes and time are halved.
        QTest::newRow("the middle half") << video << "25" << "75" << qint64(0) << qint64(0) << qint64(500000) << QString() << 5.0;
        // An empty end means the end of the file: 10 of 100 seconds remain, a tenth of everything.
        QTest::newRow("from 90 s to the end") << video << "90" << "" << qint64(0) << qint64(0) << qint64(100000) << QString() << 1.0;
        QTest::newRow("up to 20 s") << sound << "" << "20" << qint64(0) << qint64(0) << qint64(200000) << QString() << 2.0;
        // The end is held to the file's 100 seconds, so the part is 50 seconds long and not 450.
        QTest::newRow("an end past the file's") << video << "50" << "500" << qint64(0) << qint64(0) << qint64(500000) << QString() << 5.0;
        QTest::newRow("a size to fit") << video << "" << "" << qint64(300000) << qint64(0) << qint64(300000) << QString() << 20.0;
        // The part halves the time to 5 seconds and the two passes double it to 10 again. The size
        // to fit is not halved, as it already applies to the finished file.
        QTest::newRow("a part and a size") << video << "0" << "50" << qint64(300000) << qint64(0) << qint64(300000) << QString() << 10.0;
        // The row's size is ignored for a format that cannot fit one: neither the bytes nor the
        // number of passes changes.
        QTest::newRow("a size a sound format cannot fit") << sound << "" << "" << qint64(300000) << qint64(0) << qint64(1000000) << QString() << 10.0;
        QTest::newRow("the format's own size") << video << "" << "" << qint64(0) << qint64(250000) << qint64(250000) << QString() << 20.0;
        QTest::newRow("the row's size before the format's") << video << "" << "" << qint64(300000) << qint64(250000) << qint64(300000) << QString() << 20.0;
        // Even loudness is measured in a pass of its own: about a sound
        // encode's time again, a tenth of a video encode's.
        QTest::newRow("a sound at even loudness") << sound << "" << "" << qint64(0) << qint64(0) << qint64(1000000) << QStringLiteral("-16") << 20.0;
        // Measuring adds a tenth of the encoding time: 10 + 1 = 11 seconds. The size stays the
        // same.
        QTest::newRow("a video at even loudness") << video << "" << "" << qint64(0) << qint64(0) << qint64(1000000) << QStringLiteral("-16") << 11.0;
        // The measuring pass covers only the chosen part: 5 seconds of encoding plus 5 of
        // measuring.
        QTest::newRow("a part at even loudness") << sound << "0" << "50" << qint64(0) << qint64(0) << qint64(500000) << QStringLiteral("-23") << 10.0;
    }
    void estimatesFollowTheJob()
    {
        QFETCH(QString, format);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(qint64, fit);
        QFETCH(qint64, ownFit);
        QFETCH(qint64, bytes);
        QFETCH(QString, loudness);
        QFETCH(double, seconds);
        // A copy, so that setting the target size below does not alter the shared preset table for
        // the rows that follow.
        Preset preset = *presets::find(format);
        preset.targetBytes = ownFit;
        const Estimate whole{1000000, 10, 100};
        ConversionChoices own;
        own.start = start;
        own.end = end;
        own.targetBytes = fit;
        own.loudness = loudness;
        const Estimate e = estimates::forJob(whole, preset, own);
        QCOMPARE(e.bytes, bytes);
        QVERIFY2(qAbs(e.seconds - seconds) < 0.001, qPrintable(QString::number(e.seconds)));
        // Nothing known stays unknown.
        QVERIFY(!estimates::forJob(Estimate{}, preset, own).known());
    }

    void unknownPresetNameIsNotSupported_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("lower case") << "mp3 sound (mp3)" << "Error: mp3 sound (mp3) is not defined.";
        // The name is put into the message as it stands, so an empty one leaves two blanks in a
        // row.
        QTest::newRow("empty") << "" << "Error:  is not defined.";
    }
    void unknownPresetNameIsNotSupported()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        MainModel model;
        ScriptedDialogs dialogs;
        RecordingLauncher launcher;
        AVC job;
        QSignalSpy errors(&job, &AVC::ErrorEvent);
        ConversionQueue queue(model, dialogs, job, launcher);
        // The name is refused before any encoder is needed, which is why this test sets no program
        // folder.
        QVERIFY(!queue.ConvertFLV(name, QStringLiteral("/in/a.flv")));
        QCOMPARE(dialogs.shown.size(), size_t(1));
        QCOMPARE(dialogs.shown[0].text, message);
        QCOMPARE(dialogs.shown[0].caption, QStringLiteral("Not Supported"));
        QCOMPARE(dialogs.shown[0].icon, DialogIcon::Exclamation);
        // The refusal reaches the user through the one dialog only; an ErrorEvent as well would
        // report it twice.
        QCOMPARE(errors.count(), 0);
        QCOMPARE(job.optionString(false), QString()); // the job was not touched
    }
};

// The main function made here creates an application object without a GUI, which is enough for the
// event loop that the conversion test waits in.
QTEST_GUILESS_MAIN(TestPresets)
#include "tst_presets.moc"
