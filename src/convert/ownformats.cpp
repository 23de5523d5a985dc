/*
 * Turns records of output fields into presets and JSON and back, with one table of containers
 * deciding which codecs may go together. check() is the gate: formats read by fromJson, edits made
 * through Book::update and copies of built-in formats pass it before they enter a list. From disk,
 * data goes through load, fromJson and check; install then converts a list with toPreset and hands
 * it to presets. Book changes its list in memory only, so a caller has to pass formats() to save
 * and to install for the changes to reach the disk and the presets. A number of 0 means "not set",
 * here and in the JSON.
 */
#include "convert/ownformats.h"

#include "platform/files.h"
#include "platform/platform.h"
#include "shell/datafile.h"
#include "shell/folders.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSet>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace ownformats {

namespace {

// Written into each file by toJson. fromJson takes 1 up to this number and refuses anything
// higher, so raising it makes new files unreadable to builds that still have the old number.
constexpr int Version = 1;
// The most formats a file gives; the rest of a longer one is left out.
constexpr int Most = 1000;
// fromJson compares this text exactly; changing it would make it refuse the stores and exports
// already written.
const char *const Kind = "vornik-output-formats";

// Serves the free functions here, under the translation context "ownformats". Inside Book's
// methods the class's own tr() hides this one, so the same text used in both places is looked up
// in two contexts.
QString tr(const char *text)
{
    return QCoreApplication::translate("ownformats", text);
}

// One row of the table that check, toPreset and fromPreset share. A new codec has to be entered in
// the rows that can hold it as well as in videoCodecs() or audioCodecs(), or check refuses it.
struct Container
{
    // The value kept in OwnFormat::container and in the JSON, so renaming one would make saved
    // formats fail check.
    const char *name;
    // Goes into Preset::forceFormat. It can differ from the name: "mkv" has the muxer "matroska"
    // and "m4a" has "ipod".
    const char *muxer;
    // With its dot, as Preset::extension is compared with it in fromPreset.
    const char *extension;
    QStringList video; // what it holds besides "none"
    QStringList audio;
};

// The order of the rows is the order containers() gives, and it also decides which row wins in
// fromPreset when several match.
const QList<Container> &table()
{
    // Built at the first call and kept until the program ends, which is why containerNamed and
    // fromPreset may hand around plain pointers to its rows.
    static const QList<Container> list = {
        {"mp4", "mp4", ".mp4", {"copy", "h264", "h265", "av1", "vp9"}, {"copy", "aac", "mp3", "opus"}},
        {"mkv", "matroska", ".mkv", {"copy", "h264", "h265", "av1", "vp9"}, {"copy", "aac", "mp3", "opus", "flac"}},
        {"webm", "webm", ".webm", {"copy", "av1", "vp9"}, {"copy", "opus"}},
        {"mov", "mov", ".mov", {"copy", "h264", "h265"}, {"copy", "aac", "mp3"}},
        {"avi", "avi", ".avi", {"copy", "h264"}, {"copy", "aac", "mp3"}},
        {"m4a", "ipod", ".m4a", {}, {"copy", "aac"}},
        {"opus", "opus", ".opus", {}, {"copy", "opus"}},
        {"ogg", "ogg", ".ogg", {}, {"copy", "opus", "flac"}},
        {"flac", "flac", ".flac", {}, {"copy", "flac"}},
        {"mp3", "mp3", ".mp3", {}, {"copy", "mp3"}},
    };
    return list;
}

// Gives a pointer into table(), not to be deleted, or null for a name that is not there. The
// comparison is exact, so "MP4" is not found.
const Container *containerNamed(const QString &name)
{
    for (const Container &c : table())
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

// Takes a decimal such as "29.97" or a fraction such as "30000/1001", which is divided to about
// 29.97 before the range is tested. Up to six digits on each side always fit an int.
bool validFrameRate(const QString &rate)
{
    static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{1,3})?$"));
    static const QRegularExpression fraction(QStringLiteral("^([0-9]{1,6})/([0-9]{1,6})$"));
    // Text that matches neither form, or a fraction over zero, leaves this at 0, and the range
    // test below then refuses it.
    double value = 0;
    if (decimal.match(rate).hasMatch())
        value = rate.toDouble();
    else if (const QRegularExpressionMatch m = fraction.match(rate); m.hasMatch() && m.captured(2).toInt() > 0)
        value = m.captured(1).toDouble() / m.captured(2).toDouble();
    return value >= 1 && value <= 240;
}

} // namespace

QStringList containers()
{
    QStringList names;
    for (const Container &c : table())
        names << QString::fromLatin1(c.name);
    return names;
}

QStringList videoCodecs()
{
    return {QStringLiteral("copy"), QStringLiteral("h264"), QStringLiteral("h265"), QStringLiteral("av1"),
            QStringLiteral("vp9"), QStringLiteral("none")};
}

QStringList audioCodecs()
{
    return {QStringLiteral("copy"), QStringLiteral("aac"), QStringLiteral("opus"), QStringLiteral("mp3"),
            QStringLiteral("flac"), QStringLiteral("none")};
}

// Only "copy" and "none" are translated; codec and container names are the same in every language.
// A value without an entry comes back unchanged, so a message can still show it.
QString shownName(const QString &value)
{
    static const QMap<QString, QString> names = {
        {QStringLiteral("h264"), QStringLiteral("H.264")}, {QStringLiteral("h265"), QStringLiteral("H.265")},
        {QStringLiteral("av1"), QStringLiteral("AV1")},    {QStringLiteral("vp9"), QStringLiteral("VP9")},
        {QStringLiteral("aac"), QStringLiteral("AAC")},    {QStringLiteral("opus"), QStringLiteral("Opus")},
        {QStringLiteral("mp3"), QStringLiteral("MP3")},    {QStringLiteral("flac"), QStringLiteral("FLAC")},
        {QStringLiteral("mp4"), QStringLiteral("MP4")},    {QStringLiteral("mkv"), QStringLiteral("MKV")},
        {QStringLiteral("webm"), QStringLiteral("WebM")},  {QStringLiteral("mov"), QStringLiteral("MOV")},
        {QStringLiteral("avi"), QStringLiteral("AVI")},    {QStringLiteral("m4a"), QStringLiteral("M4A")},
        {QStringLiteral("ogg"), QStringLiteral("Ogg")},
    };
    if (value == QLatin1String("copy"))
        return tr("copy (as it is)");
    if (value == QLatin1String("none"))
        return tr("none");
    return names.value(value, value);
}

// An unknown container gives an empty string.
QString extensionOf(const QString &container)
{
    const Container *c = containerNamed(container);
    return c ? QString::fromLatin1(c->extension) : QString();
}

// Collects problems from all fields instead of stopping at the first, so an editor can mark them
// together. The order matters to fromJson, which reports the first one alone. One field can appear
// twice, for instance "videoKbps" when it is out of range and a quality is given too.
QList<Problem> check(const OwnFormat &f, const QStringList &takenNames)
{
    QList<Problem> problems;
    auto problem = [&problems](const char *field, const QString &message) {
        problems.append({QString::fromLatin1(field), message});
    };
    // Length and clashes are judged on the trimmed name, so callers must store or compare it
    // trimmed as well. The comparison heeds case: "My format" and "my format" are two names.
    const QString name = f.name.trimmed();
    static const QRegularExpression control(QStringLiteral("[\\x00-\\x1f\\x7f]"));
    if (name.isEmpty())
        problem("name", tr("Give the format a name."));
    else if (name.size() > 80)
        problem("name", tr("The name is too long: at most 80 characters."));
    else if (name.contains(control))
        problem("name", tr("The name cannot hold line breaks or other control characters."));
    else if (takenNames.contains(name))
        problem("name", tr("\"%1\" is already the name of another format.").arg(name));

    // Null for an unknown container. The tests of container against codec below are skipped then,
    // and likewise for an unknown codec, so that one wrong choice does not bring a second message
    // about the same pair.
    const Container *container = containerNamed(f.container);
    const bool knownVideo = videoCodecs().contains(f.video);
    const bool knownAudio = audioCodecs().contains(f.audio);
    if (!container)
        problem("container", tr("Choose a container from the list."));
    if (!knownVideo)
        problem("video", tr("Choose a video codec from the list."));
    if (!knownAudio)
        problem("audio", tr("Choose an audio codec from the list."));
    // "none" is let through here because the table's rows leave it out. An empty video list marks
    // a sound-only container: "m4a" with "h264" gets the first message, "webm" with "h264" the
    // second.
    if (container && knownVideo && f.video != QLatin1String("none") && !container->video.contains(f.video))
        problem("video", container->video.isEmpty()
                             ? tr("The container %1 holds sound only; choose no video.").arg(shownName(f.container))
                             : tr("The container %1 cannot hold %2 video.").arg(shownName(f.container), shownName(f.video)));
    if (container && knownAudio && f.audio != QLatin1String("none") && !container->audio.contains(f.audio))
        problem("audio", tr("The container %1 cannot hold %2 sound.").arg(shownName(f.container), shownName(f.audio)));
    if (f.video == QLatin1String("none") && f.audio == QLatin1String("none"))
        problem("audio", tr("A format needs a picture or sound: choose a video or an audio codec."));

    // Quality, bitrate, height, frame rate and size make sense only when the picture is encoded
    // anew. With "copy" or "none" each of them must stay unset, and the message says so instead of
    // giving a range.
    const bool encodesVideo = knownVideo && f.video != QLatin1String("none") && f.video != QLatin1String("copy");
    // The upper end depends on the codec: 55 is refused for "h264" but accepted for "vp9".
    const int maxQuality = f.video == QLatin1String("h264") || f.video == QLatin1String("h265") ? 51 : 63;
    if (f.quality != 0 && (!encodesVideo || f.quality < 1 || f.quality > maxQuality))
        problem("quality", encodesVideo ? tr("The quality (CRF) of %1 goes from 1 to %2; lower is better.").arg(shownName(f.video)).arg(maxQuality)
                                        : tr("A quality is given only where the video is encoded."));
    if (f.videoKbps != 0 && (!encodesVideo || f.videoKbps < 50 || f.videoKbps > 200000))
        problem("videoKbps", encodesVideo ? tr("The video bitrate goes from 50 to 200000 kbit/s.")
                                          : tr("A video bitrate is given only where the video is encoded."));
    if (f.quality != 0 && f.videoKbps != 0)
        problem("videoKbps", tr("Give a quality or a bitrate, not both."));
    if (f.maxHeight != 0 && (!encodesVideo || f.maxHeight < 16 || f.maxHeight > 8640))
        problem("maxHeight", encodesVideo ? tr("The height limit goes from 16 to 8640 lines.")
                                          : tr("A height limit is given only where the video is encoded."));
    if (!f.frameRate.isEmpty() && (!encodesVideo || !validFrameRate(f.frameRate)))
        problem("frameRate", encodesVideo ? tr("The frame rate is a number from 1 to 240, such as 25, 29.97 or 30000/1001.")
                                          : tr("A frame rate is given only where the video is encoded."));

    const bool encodesAudio = knownAudio && f.audio != QLatin1String("none") && f.audio != QLatin1String("copy");
    // FLAC is encoded but lossless, so a bitrate is refused for it just as for "copy" and "none".
    if (f.audioKbps != 0 && (!encodesAudio || f.audio == QLatin1String("flac") || f.audioKbps < 8 || f.audioKbps > 512))
        problem("audioKbps", encodesAudio && f.audio != QLatin1String("flac")
                                 ? tr("The audio bitrate goes from 8 to 512 kbit/s.")
                                 : tr("An audio bitrate is given only where the sound is encoded with loss."));
    // MP3 has no more than two channels; the other codecs are allowed up to 8 here.
    const int maxChannels = f.audio == QLatin1String("mp3") ? 2 : 8;
    if (f.channels != 0 && (!encodesAudio || f.channels < 1 || f.channels > maxChannels))
        problem("channels", encodesAudio ? tr("%1 takes 1 to %2 channels.").arg(shownName(f.audio)).arg(maxChannels)
                                         : tr("Channels are given only where the sound is encoded."));
    if (f.atMostMB != 0 && (!encodesVideo || f.atMostMB < 1 || f.atMostMB > 100000))
        problem("atMostMB", encodesVideo ? tr("A size goes from 1 to 100000 MB.")
                                         : tr("A size to fit in is given only where the video is encoded."));
    // A size limit settles the bitrate by itself, so neither a bitrate nor a quality may stand
    // beside it. Together with the test of quality against bitrate above, at most one of the three
    // can be set.
    if (f.atMostMB != 0 && (f.videoKbps != 0 || f.quality != 0))
        problem("atMostMB", tr("Give a size, a quality or a bitrate, one of them."));
    // Changing loudness alters the samples, which copied sound does not allow.
    if (f.evenLoudness && !encodesAudio)
        problem("evenLoudness", tr("Even loudness needs the sound to be encoded."));
    return problems;
}

// Does no checking of its own: the format should have passed check first. An unknown container
// would leave both the muxer and the extension empty.
Preset toPreset(const OwnFormat &f)
{
    Preset p;
    p.group = Preset::Group::Own;
    p.name = f.name.trimmed();
    const Container *c = containerNamed(f.container);
    p.forceFormat = c ? QString::fromLatin1(c->muxer) : QString();
    p.extension = c ? QString::fromLatin1(c->extension) : QString();
    p.videoEncoding = f.video;
    p.audioEncoding = f.audio;
    // Presets hold these numbers as text, with empty for "not given". So 0 becomes an empty string
    // and 23 becomes "23".
    auto number = [](int n) { return n > 0 ? QString::number(n) : QString(); };
    p.videoQuality = number(f.quality);
    p.videoBitrate = number(f.videoKbps);
    p.maxVideoHeight = number(f.maxHeight);
    p.videoFrameRate = f.frameRate;
    p.audioBitrate = number(f.audioKbps);
    p.audioChannels = number(f.channels);
    // Widened before multiplying: 100000 MB, the most check allows, is 100,000,000,000 bytes, far
    // beyond a 32-bit int.
    p.targetBytes = qint64(f.atMostMB) * 1000000;
    p.loudness = f.evenLoudness ? QStringLiteral("-16") : QString();
    return p;
}

// The way back from toPreset, for built-in formats of the Today group. The result has not been
// through check, and its name is still that of the built-in format; copyBuiltIn sees to both.
std::optional<OwnFormat> fromPreset(const Preset &p)
{
    if (p.group != Preset::Group::Today || p.soundAsItIs)
        return std::nullopt;
    OwnFormat f;
    f.name = p.name;
    const Container *container = nullptr;
    // The muxer decides when the preset names one, and the extension only when it does not. The
    // first matching row is kept and later matches are ignored.
    for (const Container &c : table())
        if ((!p.forceFormat.isEmpty() && p.forceFormat == QLatin1String(c.muxer))
            || (p.forceFormat.isEmpty() && p.extension == QLatin1String(c.extension)))
            container = container ? container : &c;
    if (!container)
        return std::nullopt;
    f.container = QString::fromLatin1(container->name);
    // A preset may leave an encoding empty, while the fields spell that out as "none".
    f.video = p.videoEncoding.isEmpty() ? QStringLiteral("none") : p.videoEncoding;
    f.audio = p.audioEncoding.isEmpty() ? QStringLiteral("none") : p.audioEncoding;
    // toInt gives 0 for empty text, which is just the "not set" of these fields.
    f.quality = p.videoQuality.toInt();
    f.videoKbps = p.videoBitrate.toInt();
    f.maxHeight = p.maxVideoHeight.toInt();
    f.frameRate = p.videoFrameRate;
    f.audioKbps = p.audioBitrate.toInt();
    f.channels = p.audioChannels.toInt();
    f.evenLoudness = !p.loudness.isEmpty();
    // A preset may name an encoder the fields do not offer; such a one cannot be copied.
    if (!videoCodecs().contains(f.video) || !audioCodecs().contains(f.audio))
        return std::nullopt;
    return f;
}

// Each field is written, including those that are 0 or empty. The keys must stay the same as those
// fromJson reads, since a key it does not find silently reads as 0, false or empty text.
QByteArray toJson(const QList<OwnFormat> &formats)
{
    QJsonArray list;
    for (const OwnFormat &f : formats)
        list.append(QJsonObject{{QStringLiteral("name"), f.name.trimmed()},
                                {QStringLiteral("container"), f.container},
                                {QStringLiteral("video"), f.video},
                                {QStringLiteral("quality"), f.quality},
                                {QStringLiteral("videoKbps"), f.videoKbps},
                                {QStringLiteral("maxHeight"), f.maxHeight},
                                {QStringLiteral("frameRate"), f.frameRate},
                                {QStringLiteral("audio"), f.audio},
                                {QStringLiteral("audioKbps"), f.audioKbps},
                                {QStringLiteral("channels"), f.channels},
                                {QStringLiteral("atMostMB"), f.atMostMB},
                                {QStringLiteral("evenLoudness"), f.evenLoudness}});
    const QJsonObject root{{QStringLiteral("kind"), QString::fromLatin1(Kind)},
                           {QStringLiteral("version"), Version},
                           {QStringLiteral("formats"), list}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// All or nothing: one invalid format refuses the whole file. A result can still come with `error`
// filled, when the list was cut to its limit, so callers tell failure by the missing result and
// not by the text.
std::optional<QList<OwnFormat>> fromJson(const QByteArray &json, const QStringList &builtIn, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<QList<OwnFormat>> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (!doc.isObject())
        return fail(tr("it is not a file of output formats (%1)").arg(parseError.errorString()));
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("kind")).toString() != QLatin1String(Kind))
        return fail(tr("it is not a file of output formats"));
    // A missing or non-numeric version reads as 0 and is refused below as having none.
    const int version = root.value(QStringLiteral("version")).toInt(0);
    if (version > Version)
        return fail(tr("it was written by a newer Vornik (version %1 of the file)").arg(version));
    if (version < 1)
        return fail(tr("it has no version"));
    QList<OwnFormat> formats;
    // Names are looked up in a set: a file of many formats reads in a time
    // that grows with its size, not with its square.
    QSet<QString> names(builtIn.cbegin(), builtIn.cend());
    // A missing "formats" key gives an empty array, and so a valid result without formats.
    const QJsonArray all = root.value(QStringLiteral("formats")).toArray();
    for (const QJsonValue &value : all) {
        if (formats.size() == Most) {
            // More than anyone picks from: the first ones, and why.
            if (error)
                *error = tr("The file holds %1 output formats; only the first %2 were read.").arg(all.size()).arg(Most);
            break;
        }
        // An entry that is not an object becomes an empty one, which then fails check for want of
        // a name. Missing text likewise reads as empty and not as OwnFormat's default: without
        // "video" the format is refused, not taken as "h264".
        const QJsonObject o = value.toObject();
        OwnFormat f;
        f.name = o.value(QStringLiteral("name")).toString();
        f.container = o.value(QStringLiteral("container")).toString();
        f.video = o.value(QStringLiteral("video")).toString();
        f.quality = o.value(QStringLiteral("quality")).toInt();
        f.videoKbps = o.value(QStringLiteral("videoKbps")).toInt();
        f.maxHeight = o.value(QStringLiteral("maxHeight")).toInt();
        f.frameRate = o.value(QStringLiteral("frameRate")).toString();
        f.audio = o.value(QStringLiteral("audio")).toString();
        f.audioKbps = o.value(QStringLiteral("audioKbps")).toInt();
        f.channels = o.value(QStringLiteral("channels")).toInt();
        f.atMostMB = o.value(QStringLiteral("atMostMB")).toInt();
        f.evenLoudness = o.value(QStringLiteral("evenLoudness")).toBool();
        // The name is tested against the set, not by check, whose list would be searched through
        // for each format. Only on a clash does check run again, with that single name as taken,
        // to produce its usual message.
        QList<Problem> problems = check(f, {});
        if (problems.isEmpty() && names.contains(f.name.trimmed()))
            problems = check(f, {f.name.trimmed()});
        if (!problems.isEmpty())
            return fail(tr("the format \"%1\" is not valid: %2").arg(f.name, problems.first().message));
        // Added after the checks, so a later entry with the same trimmed name is a duplicate and
        // refuses the file.
        names.insert(f.name.trimmed());
        formats << f;
    }
    return formats;
}

QString storePath()
{
    return QDir(folders::dataFolder()).filePath(QStringLiteral("formats.json"));
}

QStringList builtInNames()
{
    return presets::namesOf(Preset::Group::Classic) + presets::namesOf(Preset::Group::Today);
}

// No store yet is the normal first run: an empty list with `error` untouched. An empty list can
// also mean failure, so callers must look at `error` to tell the two apart.
QList<OwnFormat> load(QString *error, bool setAside)
{
    QFile file(storePath());
    if (!file.exists())
        return {};
    // Filled on failure, but also by fromJson when it succeeds with a shortened list; both uses
    // are told apart by `formats` below.
    QString why;
    std::optional<QList<OwnFormat>> formats;
    if (!file.open(QIODevice::ReadOnly))
        why = file.errorString();
    else if (file.size() > 16 * 1024 * 1024)
        why = tr("it is too large");
    else
        formats = fromJson(file.readAll(), builtInNames(), &why);
    // Closed before the rename further down, because Windows does not let a file be renamed while
    // it is open this way.
    file.close();
    if (formats) {
        if (error && !why.isEmpty())
            *error = why; // cut to the first ones
        return *formats;
    }
    // Leaves the unreadable file where it is and only reports it.
    if (!setAside) {
        if (error)
            *error = tr("Your own output formats could not be read (%1).").arg(why);
        return {};
    }
    // Kept aside for the user, never overwritten by the next save.
    const QString aside = storePath() + QStringLiteral(".damaged-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // QFile::rename does not replace an existing file. If it fails, the store stays in place and
    // the message names no second file.
    const bool moved = QFile::rename(storePath(), aside);
    if (error)
        *error = moved ? tr("Your own output formats could not be read (%1). The file was set aside as %2.")
                             .arg(why, QDir::toNativeSeparators(aside))
                       : tr("Your own output formats could not be read (%1).").arg(why);
    return {};
}

// saveBytes is given the bare file name, not the path. It answers with the reason for a failure,
// and empty text means the store was written.
bool save(const QList<OwnFormat> &formats, QString *error)
{
    const QString why = datafile::saveBytes(QFileInfo(storePath()).fileName(), toJson(formats));
    if (!why.isEmpty() && error)
        *error = tr("Your own output formats could not be saved: %1").arg(why);
    return why.isEmpty();
}

// Converts without checking, in the order of the list. Nothing is written to disk here.
void install(const QList<OwnFormat> &formats)
{
    std::vector<Preset> list;
    for (const OwnFormat &f : formats)
        list.push_back(toPreset(f));
    presets::setOwn(std::move(list));
}

// Tries the base itself, then numbers from 2: with "My format" and "My format (2)" taken, it gives
// "My format (3)".
QString Book::freeName(const QString &base) const
{
    const QStringList taken = takenNames(-1);
    // Cut to 70 characters so that a number such as " (12)" still fits into the 80 that check
    // allows.
    const QString trimmed = base.left(70).trimmed();
    QString name = trimmed;
    for (int n = 2; taken.contains(name); ++n)
        name = QStringLiteral("%1 (%2)").arg(trimmed).arg(n);
    return name;
}

// An `index` that matches no entry, such as -1, leaves none out, which is what a new format needs.
// For an existing one its own name is skipped, or saving it unchanged would clash with itself.
QStringList Book::takenNames(int index) const
{
    QStringList names = builtInNames();
    for (int i = 0; i < m_formats.size(); ++i)
        if (i != index)
            names << m_formats[i].name.trimmed();
    return names;
}

// OwnFormat's defaults already form a valid combination, so only the name needs care and check is
// not run.
int Book::create()
{
    OwnFormat f;
    f.name = freeName(tr("My format"));
    m_formats << f;
    return int(m_formats.size()) - 1;
}

int Book::duplicate(int index)
{
    // -1 tells the caller that nothing was added.
    if (index < 0 || index >= m_formats.size())
        return -1;
    OwnFormat f = m_formats[index];
    // The copy is named after the trimmed original: "Film" gives "Film copy", and a second time
    // "Film copy (2)".
    f.name = freeName(tr("%1 copy").arg(f.name.trimmed()));
    m_formats << f;
    return int(m_formats.size()) - 1;
}

QStringList Book::copyableBuiltIns()
{
    QStringList names;
    // Uses the same conversion as copyBuiltIn, so presets the fields cannot express are not
    // offered.
    for (const Preset &p : presets::today())
        if (fromPreset(p))
            names << p.name;
    return names;
}

// Gives -1 for an unknown name, for a preset that fromPreset cannot hold, and for one whose values
// fail check.
int Book::copyBuiltIn(const QString &name)
{
    const Preset *preset = presets::find(name);
    const std::optional<OwnFormat> made = preset ? fromPreset(*preset) : std::nullopt;
    if (!made)
        return -1;
    OwnFormat f = *made;
    f.name = freeName(tr("My %1").arg(name));
    // fromPreset looks at the container and the codec names only. This catches the rest, such as a
    // codec the container cannot hold or a number out of range, before the list is touched.
    if (!check(f, takenNames(-1)).isEmpty())
        return -1;
    m_formats << f;
    return int(m_formats.size()) - 1;
}

// An index out of range is ignored. Formats after the removed one move down by one, so indexes
// held by the caller must be renewed.
void Book::remove(int index)
{
    if (index >= 0 && index < m_formats.size())
        m_formats.removeAt(index);
}

QList<Problem> Book::update(int index, const OwnFormat &format)
{
    if (index < 0 || index >= m_formats.size())
        return {{QStringLiteral("name"), tr("Choose a format first.")}};
    // Checked against the other names only, and stored only when there is no problem at all.
    const QList<Problem> problems = check(format, takenNames(index));
    if (problems.isEmpty()) {
        m_formats[index] = format;
        m_formats[index].name = format.name.trimmed();
    }
    return problems;
}

// Empty text means success. `added` is set to 0 before anything can fail, so it is right on each
// return.
QString Book::importFrom(const QString &path, int *added)
{
    if (added)
        *added = 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tr("%1 cannot be read: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    // Tested before readAll, so that a huge file chosen by mistake is not loaded into memory.
    if (file.size() > 16 * 1024 * 1024)
        return tr("%1 is too large for a file of output formats.").arg(QDir::toNativeSeparators(path));
    QString why;
    // The file's formats among themselves are checked without the names of
    // this list; a clash with this list gets a number below.
    const std::optional<QList<OwnFormat>> formats = fromJson(file.readAll(), builtInNames(), &why);
    if (!formats)
        return tr("%1 cannot be imported: %2").arg(QDir::toNativeSeparators(path), why);
    // fromJson has accepted the whole file by now, so nothing can fail halfway. Each format is
    // appended before the next name is sought, so freeName also sees those just added.
    for (OwnFormat f : *formats) {
        f.name = freeName(f.name.trimmed());
        m_formats << f;
        if (added)
            ++*added;
    }
    return {};
}

// Writes the same JSON as the store, which is why importFrom can read it with fromJson. Empty text
// means success, otherwise it is the reason.
QString Book::exportTo(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return tr("%1 cannot be written: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    const QString why = platform::writeAll(file, toJson(m_formats));
    file.close();
    return why.isEmpty() ? QString() : tr("%1 cannot be written: %2").arg(QDir::toNativeSeparators(path), why);
}

} // namespace ownformats
