/*
 * Holds the lists of output formats and copies a chosen one into an encoder job. The classic and
 * the modern table are built once, on first use, and stay fixed; the user's list can be replaced
 * at run time through setOwn(). find() turns a name into a pointer into one of these lists, and
 * applyTo() passes the preset's values to the job's setters. forSource() turns a soundAsItIs
 * preset into a settled one once the source's audio codec is known. A pointer to one of the user's
 * formats must not be kept across setOwn(), which replaces the vector behind it.
 */
#include "convert/presets.h"

#include "convert/avc.h"

#include <QCoreApplication>
#include <QMap>

#include <algorithm>

// An empty string means the preset has no say, so applying two presets in turn to one job mixes
// them. The name, extension, group and soundAsItIs are not passed on: the extension has to be used
// by whoever names the output file, and soundAsItIs has to be settled with forSource() beforehand.
void Preset::applyTo(AVC &job) const
{
    // Takes the setter as a member pointer so that the test for empty sits in one place. A new
    // text field needs its own set() line below, or the job is not told of it.
    auto set = [&job](const QString &value, void (AVC::*setter)(const QString &)) {
        if (!value.isEmpty())
            (job.*setter)(value);
    };
    set(forceFormat, &AVC::setForceFormat);
    set(videoSize, &AVC::setVideoSize);
    set(videoFrameRate, &AVC::setVideoFrameRate);
    set(videoBitrate, &AVC::setVideoBitrate);
    set(videoCodec, &AVC::setVideoCodec);
    set(videoBitrateTolerance, &AVC::setVideoBitrateTolerance);
    set(groupOfPictureSize, &AVC::setGroupOfPictureSize);
    set(videoQuantiserScale, &AVC::setVideoQuantiserScale);
    set(maxVideoBitrate, &AVC::setMaxVideoBitrate);
    set(rateControlBuffer, &AVC::setRateControlBuffer);
    set(videoAspectRatio, &AVC::setVideoAspectRatio);
    set(audioCodec, &AVC::setAudioCodec);
    set(audioChannels, &AVC::setAudioChannels);
    set(audioBitrate, &AVC::setAudioBitrate);
    set(audioSamples, &AVC::setAudioSamples);
    set(videoEncoding, &AVC::setVideoEncoding);
    set(audioEncoding, &AVC::setAudioEncoding);
    set(videoQuality, &AVC::setVideoQuality);
    set(maxVideoHeight, &AVC::setMaxVideoHeight);
    set(loudness, &AVC::setLoudness);
    // Zero, the default, means no size was asked; a negative value is ignored in the same way.
    if (targetBytes > 0)
        job.setTargetBytes(targetBytes);
    // These two are switched on here but not off: with bothFlags false, a job that already has
    // them set keeps them.
    if (bothFlags) {
        job.setDeInterlace(true);
        job.setSameQuality(true);
    }
}

namespace presets {

namespace {

// One row of the table. Video extras: tolerance, GOP size, quantiser scale,
// max rate, buffer size, aspect ratio.
Preset row(int chooser, const char *name, const char *ext, const char *format, const char *size,
           const char *rate, const char *vbitrate, const char *vcodec, const char *acodec,
           const char *channels, const char *abitrate, const char *samples, bool both,
           const char *tolerance = "", const char *gop = "", const char *qscale = "",
           const char *maxrate = "", const char *bufsize = "", const char *aspect = "")
{
    // The text parameters share one type, so the compiler cannot catch two swapped columns. The
    // extras go by position too: in the h264 rows "", "250", "25", "1500", "128" leaves the
    // tolerance empty and sets GOP size 250, quantiser scale 25, maximum rate 1500 and buffer 128.
    // The 4:3 rows need five empty strings before the aspect ratio.
    Preset p;
    p.chooserPosition = chooser;
    p.name = QString::fromUtf8(name);
    p.extension = QString::fromUtf8(ext);
    p.forceFormat = QString::fromUtf8(format);
    p.videoSize = QString::fromUtf8(size);
    p.videoFrameRate = QString::fromUtf8(rate);
    p.videoBitrate = QString::fromUtf8(vbitrate);
    p.videoCodec = QString::fromUtf8(vcodec);
    p.audioCodec = QString::fromUtf8(acodec);
    p.audioChannels = QString::fromUtf8(channels);
    p.audioBitrate = QString::fromUtf8(abitrate);
    p.audioSamples = QString::fromUtf8(samples);
    p.bothFlags = both;
    p.videoBitrateTolerance = QString::fromUtf8(tolerance);
    p.groupOfPictureSize = QString::fromUtf8(gop);
    p.videoQuantiserScale = QString::fromUtf8(qscale);
    p.maxVideoBitrate = QString::fromUtf8(maxrate);
    p.rateControlBuffer = QString::fromUtf8(bufsize);
    p.videoAspectRatio = QString::fromUtf8(aspect);
    // The group keeps its default, Classic, and videoEncoding stays empty, which is why
    // canFitSize() refuses these rows.
    return p;
}

std::vector<Preset> makeTable()
{
    // The first column, not the order of the rows, decides the place in the chooser; each number
    // from 1 to 27 stands here once. A new row needs a number of its own, since std::sort()
    // promises no order between equal ones.
    return {
        row(27, "WAVE Sound (WAV)", ".wav", "wav", "", "", "", "", "pcm_s16le", "2", "128", "41000", false),
        row(26, "MP3 Sound (MP3)", ".mp3", "mp3", "", "", "", "", "mp3", "2", "128", "44100", false),
        row(25, "3G2 (for Mobile)", ".3g2", "", "176x144", "11", "120", "mpeg4", "amr_nb", "1", "48", "8000", false, "60"),
        row(24, "3GP (for Mobile)", ".3gp", "", "176x144", "11", "120", "h263", "amr_nb", "1", "48", "8000", false, "60"),
        row(23, "Zune WMV", ".wmv", "", "320x240", "29.97", "1500", "wmv2", "mp3", "2", "128", "48000", false),
        row(22, "Zune MPEG-4 AVC", ".avi", "", "320x240", "29.97", "1500", "h264", "aac", "2", "64", "48000", false,
            "", "250", "25", "1500", "128"),
        row(21, "Zune MPEG-4 Video", ".avi", "", "320x240", "29.97", "1500", "mpeg4", "aac", "2", "128", "48000", false),
        row(20, "Sony PSP (PSP AVC)", ".avi", "", "368x208", "29.97", "400", "h264", "aac", "2", "128", "48000", false,
            "", "250", "25", "1500", "128"),
        row(19, "Sony PSP (Minimal Size)", ".avi", "", "160x112", "29.97", "216", "xvid", "aac", "2", "64", "24000", false),
        row(18, "Sony PSP (Excellent Quality)", ".avi", "", "368x208", "29.97", "768", "xvid", "aac", "2", "64", "24000", false),
        row(17, "Sony PSP (Normal)", ".avi", "", "368x208", "29.97", "512", "xvid", "aac", "2", "64", "24000", false),
        row(16, "QuickTime MOV", ".mov", "", "320x240", "29.97", "360", "", "aac", "2", "48", "44100", true),
        row(15, "RM (RealONE/RealPlayer)", ".rm", "", "", "", "", "rv20", "", "2", "", "44100", true),
        row(14, "WMV(WindowsMedia-Best Quality)", ".wmv", "", "", "", "", "wmv2", "", "2", "", "", true),
        row(13, "WMV(WindowsMedia-Compatible)", ".wmv", "", "", "", "", "wmv2", "", "2", "", "44100", true),
        row(12, "MPEG (Best Quality)", ".mpg", "", "", "29.97", "", "mpeg1video", "", "2", "", "", true),
        row(11, "MPEG (Max Compatible)", ".mpg", "", "", "29.97", "", "mpeg1video", "", "2", "", "44100", true),
        row(8, "iPOD Nano (MP3)", ".mp3", "", "", "", "", "", "mp3", "", "", "", false),
        row(9, "iPOD Mini (MP3)", ".mp3", "", "", "", "", "", "mp3", "", "", "", false),
        row(10, "iPOD Shuffle (MP3)", ".mp3", "", "", "", "", "", "mp3", "", "", "", false),
        row(7, "iPhone Video", ".mpg", "", "320x240", "", "1200", "mpeg4", "aac", "2", "80", "44100", false,
            "", "", "", "", "", "4:3"),
        row(6, "iPOD Video2 (640x480) MPEG4", ".mpg", "", "640x480", "", "1200", "mpeg4", "aac", "2", "80", "44100", false,
            "", "", "", "", "", "4:3"),
        row(5, "iPOD Video (320x240) MPEG4", ".mpg", "", "320x240", "", "512", "mpeg4", "aac", "2", "64", "44100", false,
            "", "", "", "", "", "4:3"),
        row(4, "AVI (MPEG4-XviD-Best Quality)", ".avi", "", "320x240", "29.97", "360", "xvid", "", "2", "", "", true),
        row(3, "AVI (MPEG4-XviD-Compatible)", ".avi", "", "320x240", "29.97", "360", "xvid", "", "2", "48", "22050", true),
        row(2, "AVI (MPEG4-DivX-Best Quality)", ".avi", "", "320x240", "29.97", "360", "mpeg4", "", "2", "", "", true),
        row(1, "AVI (MPEG4-DivX-Compatible)", ".avi", "", "320x240", "29.97", "360", "mpeg4", "", "2", "48", "22050", true),
    };
}

// A format of today: container (ffmpeg's muxer), video and audio encoding.
Preset current(const char *name, const char *ext, const char *container, const char *video, const char *audio)
{
    // The codec, size and bitrate fields stay empty: these formats reach the job through
    // forceFormat, videoEncoding and audioEncoding. A new one that should also limit, say, the
    // height has to set that field after this call.
    Preset p;
    p.group = Preset::Group::Today;
    p.name = QString::fromUtf8(name);
    p.extension = QString::fromUtf8(ext);
    p.forceFormat = QString::fromUtf8(container);
    p.videoEncoding = QString::fromUtf8(video);
    p.audioEncoding = QString::fromUtf8(audio);
    return p;
}

std::vector<Preset> makeToday()
{
    // Here the order of the rows is the chooser's order, because namesOf() does not sort this
    // group; chooserPosition stays 0.
    std::vector<Preset> list = {
        current("MP4 H.264 + AAC (every player)", ".mp4", "mp4", "h264", "aac"),
        current("MP4 H.265 + AAC (smaller)", ".mp4", "mp4", "h265", "aac"),
        current("WebM AV1 + Opus (smallest)", ".webm", "webm", "av1", "opus"),
        current("WebM VP9 + Opus", ".webm", "webm", "vp9", "opus"),
        current("MKV same streams (copy, no re-encoding)", ".mkv", "matroska", "copy", "copy"),
        current("MP4 same streams (copy, no re-encoding)", ".mp4", "mp4", "copy", "copy"),
        current("AAC sound (.m4a)", ".m4a", "ipod", "none", "aac"),
        current("Opus sound (.opus)", ".opus", "opus", "none", "opus"),
        current("FLAC sound (.flac, lossless)", ".flac", "flac", "none", "flac"),
        current("MP3 V0 (high-quality sound)", ".mp3", "mp3", "none", "mp3"),
        current("Sound as it is (copy AAC, MP3, Opus or FLAC)", ".m4a", "ipod", "none", "aac"),
    };
    // The flag goes to whichever entry is last, so "Sound as it is" has to stay at the end. Its
    // ipod, .m4a and aac values are the fallback that forSource() keeps for a codec without a
    // container of its own.
    list.back().soundAsItIs = true;
    return list;
}

std::vector<Preset> &ownList()
{
    // The one list that changes, shared by own() and setOwn(). A static inside the function exists
    // from the first call, whatever order other static objects are set up in. Nothing here locks
    // it, so reading and replacing belong on one thread.
    static std::vector<Preset> list;
    return list;
}

} // namespace

const std::vector<Preset> &today()
{
    // Built on the first call and not changed afterwards, so pointers that find() gives into it
    // stay good while the program runs.
    static const std::vector<Preset> table = makeToday();
    return table;
}

const std::vector<Preset> &own()
{
    return ownList();
}

// Replaces the whole list, so an empty vector clears it. The group is overwritten whatever the
// caller had set, because explanation() goes by it. Pointers and references to the old elements
// are invalid afterwards.
void setOwn(std::vector<Preset> formats)
{
    for (Preset &p : formats)
        p.group = Preset::Group::Own;
    ownList() = std::move(formats);
}

// The classic names are sorted through pointers, which leaves the shared table as it is and copies
// no presets. Its first row has position 27 and so comes out last.
QStringList namesOf(Preset::Group group)
{
    QStringList names;
    if (group == Preset::Group::Classic) {
        std::vector<const Preset *> sorted;
        for (const Preset &p : all())
            sorted.push_back(&p);
        std::sort(sorted.begin(), sorted.end(),
                  [](const Preset *a, const Preset *b) { return a->chooserPosition < b->chooserPosition; });
        for (const Preset *p : sorted)
            names << p->name;
        return names;
    }
    // Both sides of the choice are references to const vectors, so the loop walks the list itself
    // and not a copy.
    for (const Preset &p : group == Preset::Group::Today ? today() : own())
        names << p.name;
    return names;
}

// Works on a copy, so the table's entry keeps its flag for the next source. "MP3" is lowered to
// "mp3", found, and gives the format mp3, the extension .mp3 and the encoding "copy". "vorbis" or
// an empty name is not found, and the preset's own container, extension and encoding stand.
Preset forSource(const Preset &soundAsItIs, const QString &audioCodec, bool *copied)
{
    static const QMap<QString, std::pair<const char *, const char *>> homes = {
        {QStringLiteral("aac"), {"ipod", ".m4a"}},
        {QStringLiteral("mp3"), {"mp3", ".mp3"}},
        {QStringLiteral("opus"), {"opus", ".opus"}},
        {QStringLiteral("flac"), {"flac", ".flac"}},
    };
    Preset p = soundAsItIs;
    // Cleared in both outcomes, since the result is settled and needs no second pass.
    p.soundAsItIs = false;
    const auto home = homes.constFind(audioCodec.toLower());
    // The pointer may be null where the caller does not need the answer; otherwise it is written
    // for a hit and for a miss.
    if (copied)
        *copied = home != homes.cend();
    if (home != homes.cend()) {
        p.forceFormat = QString::fromLatin1(home->first);
        p.extension = QString::fromLatin1(home->second);
        p.audioEncoding = QStringLiteral("copy");
    }
    return p;
}

const std::vector<Preset> &all()
{
    static const std::vector<Preset> table = makeTable();
    return table;
}

// Searches the classic, then the modern, then the user's formats and stops at the first match. A
// user's format that bears a built-in name is therefore not reached by that name.
const Preset *find(const QString &name)
{
    for (const std::vector<Preset> *group : {&all(), &today(), &own()})
        for (const Preset &p : *group)
            if (p.name == name)
                return &p;
    return nullptr;
}

// Goes by videoEncoding alone, letter case included. An encoding newly used in makeToday() has to
// be listed here as well, or its format is refused.
bool canFitSize(const Preset &preset)
{
    static const QStringList sized = {QStringLiteral("h264"), QStringLiteral("h265"), QStringLiteral("vp9"), QStringLiteral("av1")};
    return sized.contains(preset.videoEncoding);
}

// The two names compared first must match makeToday() and makeTable() letter for letter. Otherwise
// the general answer takes over: nothing for the modern MP3, the line about 2008 for the classic
// one.
QString explanation(const QString &name)
{
    auto tr = [](const char *text) { return QCoreApplication::translate("presets", text); };
    // The two MP3s side by side in the chooser say how they differ.
    if (name == QLatin1String("MP3 V0 (high-quality sound)"))
        return tr("MP3 of today: the best quality MP3 gives (variable bitrate, about 245 kbit/s), at about twice the size "
                  "of \"MP3 Sound (MP3)\".");
    if (name == QLatin1String("MP3 Sound (MP3)"))
        return tr("MP3 of 2008 players: 128 kbit/s at 44.1 kHz, stereo; smaller, with audible loss. For today's use, "
                  "\"MP3 V0 (high-quality sound)\".");
    const Preset *preset = find(name);
    if (!preset)
        return {};
    if (preset->group == Preset::Group::Classic)
        return tr("A format of 2008 for the device it names: %1 files.").arg(preset->extension);
    return {};
}

QStringList chooserOrder()
{
    return namesOf(Preset::Group::Classic) + namesOf(Preset::Group::Today) + namesOf(Preset::Group::Own);
}

} // namespace presets
