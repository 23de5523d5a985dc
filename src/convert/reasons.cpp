/*
 * Turns what the encoder prints and reports into sentences for the user by matching known phrases.
 * The encoder's lines pass through encoderLines first, then plain, then note: plain looks for the
 * output's own file name, which replaces the temporary one only in encoderLines. The stream report
 * and the damage word go their own way, through describeStreams and damageSentence. Nothing is
 * kept between calls but the compiled patterns. For text they do not know, plain and
 * damageSentence return an empty string.
 */
#include "convert/reasons.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace reasons {

namespace {
// An MP4 or MOV file starts with a box: four bytes of size, then its type.
bool looksLikeMp4(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true; // not known: the encoder's word stands
    // Bytes 4 to 7 are the type: a file that starts 00 00 00 20 66 74 79 70 gives "ftyp", which is
    // listed. A file of fewer than eight bytes gives a shorter text, which is not.
    const QByteArray head = file.read(8).mid(4);
    static const QList<QByteArray> boxes{"ftyp", "mdat", "moov", "free", "wide", "skip", "pnot"};
    return boxes.contains(head);
}
} // namespace

QString encoderLines(const QString &tail, const QString &destination)
{
    // The match ends before a space, quote or colon, so the encoder's message after the name is
    // kept: "file:/out/.vornik-part-12-0af3.mp4: Permission denied" becomes "/out/film.mp4:
    // Permission denied" for the destination /out/film.mp4.
    static const QRegularExpression temporary(
        QStringLiteral("(?:file:)?[^\\s'\"]*\\.vornik-part-[0-9]+-[0-9a-f]+[^\\s:'\"]*"));
    // Takes the blanks after the marker too, so "[mov @ 0x55d0] moov atom not found" begins with
    // its message. The address is required, which keeps other text in square brackets.
    static const QRegularExpression marker(QStringLiteral("\\[[^\\]\\n]*@ 0x[0-9a-fA-F]+\\]\\s*"));
    // "file:" goes only at the start of a line or after a blank or quote, and only before a slash,
    // a backslash or a drive letter. A word that merely ends in "file:" stays whole.
    static const QRegularExpression filePrefix(QStringLiteral("(^|[\\s'\"])file:(?=[/\\\\]|[A-Za-z]:)"),
                                               QRegularExpression::MultilineOption);
    QString text = tail;
    text.replace(temporary, QDir::toNativeSeparators(destination));
    text.replace(marker, QString());
    // The pattern also takes the blank or quote before "file:"; \1 puts it back.
    text.replace(filePrefix, QStringLiteral("\\1"));
    return text.trimmed();
}

// The first match wins, so the order of the checks matters: lines about the output, then the
// encoder's own findings on the written file, then general phrases, which often appear beside a
// more exact one. `lines` must already be cleaned by encoderLines.
QString plain(const QString &lines, const QString &source, const QString &destination)
{
    auto has = [&lines](const char *words) { return lines.contains(QLatin1String(words), Qt::CaseInsensitive); };
    auto tr = [](const char *text) { return QCoreApplication::translate("reasons", text); };
    const QString folder = QDir::toNativeSeparators(QFileInfo(destination).absolutePath());
    const QString outputName = QFileInfo(destination).fileName();
    const QString sourceName = QFileInfo(source).fileName();
    // A line that names the output file and says it cannot be made.
    for (const QString &line : lines.split(QLatin1Char('\n'))) {
        // With clip.avi converted to clip.mp4, a line that names only clip.mp4 is about the
        // output; one that names both is passed over. Where both files have the same name, a line
        // with that name counts as the output's. The checks for empty names are needed because
        // contains() is true for an empty text.
        const bool aboutOutput = !outputName.isEmpty() && line.contains(outputName)
            && (sourceName.isEmpty() || !line.contains(sourceName) || sourceName == outputName);
        if (!aboutOutput)
            continue;
        if (line.contains(QLatin1String("No space left on device"), Qt::CaseInsensitive))
            return tr("the disk of the output folder %1 is full").arg(folder);
        // The output is yet to be made, so "No such file or directory" on its line speaks of the
        // folder. The same words further down are taken to be about the source.
        if (line.contains(QLatin1String("Permission denied"), Qt::CaseInsensitive)
            || line.contains(QLatin1String("Read-only file system"), Qt::CaseInsensitive)
            || line.contains(QLatin1String("No such file or directory"), Qt::CaseInsensitive))
            return tr("the output folder %1 cannot be written").arg(folder);
    }
    // A full disk may be told without a file name. Since only writing runs out of space, the
    // output folder is still the one to name.
    if (has("No space left on device"))
        return tr("the disk of the output folder %1 is full").arg(folder);
    // The encoder reads every file back before it counts as made.
    static const QRegularExpression pastEnd(QStringLiteral("the part asked starts at ([0-9:]+), after the end of the source \\(([0-9:]+)\\)"));
    static const QRegularExpression tooShort(QStringLiteral("the file written lasts ([0-9:]+), not the ([0-9:]+) asked"));
    if (const QRegularExpressionMatch m = pastEnd.match(lines); m.hasMatch())
        return tr("the part asked starts at %1, after the end of the file (%2)").arg(m.captured(1), m.captured(2));
    if (const QRegularExpressionMatch m = tooShort.match(lines); m.hasMatch())
        return tr("the converted file lasts %1, not the %2 asked").arg(m.captured(1), m.captured(2));
    // This message begins like the one for tooShort, but gives the source's length where that one
    // gives the length asked, so a line fits only one of the two patterns.
    static const QRegularExpression otherLength(QStringLiteral("the file written lasts ([0-9:]+), the source ([0-9:]+)"));
    if (const QRegularExpressionMatch m = otherLength.match(lines); m.hasMatch())
        return tr("the converted file lasts %1, the file itself %2").arg(m.captured(1), m.captured(2));
    if (has("the file written is empty"))
        return tr("the converted file came out empty");
    if (has("the file written holds no sound or picture"))
        return tr("the converted file came out without sound or picture");
    // The format's encoder or container refused what the file holds: the
    // encoder names what that is.
    static const QRegularExpression refused(QStringLiteral("cannot take picture=(\\S*) size=(\\S*) sound=(\\S*)"));
    if (const QRegularExpressionMatch m = refused.match(lines); m.hasMatch()) {
        // "picture=h264 size=1920x1080" becomes "h264, 1920x1080"; for "none" the size is left
        // out, as there is no picture to measure.
        const QString picture = m.captured(1) == QLatin1String("none") ? tr("none") : m.captured(1) + QStringLiteral(", ") + m.captured(2);
        const QString sound = m.captured(3) == QLatin1String("none") ? tr("none") : m.captured(3);
        return tr("this format cannot take what the file holds: its picture (%1) or its sound (%2)").arg(picture, sound);
    }
    // Asked before the "Invalid data" phrase below, which ffmpeg usually prints along with this
    // one. The first bytes decide: a file that starts with a known box has lost its index, while
    // any other was merely tried as an MP4.
    if (has("moov atom not found"))
        return looksLikeMp4(source) ? tr("the file is damaged or incomplete (no index)") : tr("not a video or sound file");
    // Also ahead of "Invalid data", or a damaged media file would be called no video or sound
    // file.
    if (has("End of file") || has("corrupt") || has("error reading header") || has("Invalid NAL")
        || has("partial file") || has("Truncating packet"))
        return tr("the file is damaged or incomplete");
    if (has("Invalid data found when processing input") || has("Unknown input format")
        || has("could not find codec parameters"))
        return tr("not a video or sound file");
    if (has("does not contain any stream") || has("matches no streams"))
        return tr("the file has no picture or sound this format needs");
    // Lines about the output have returned in the loop above, so what is left here is put down to
    // the source.
    if (has("No such file or directory"))
        return tr("the file cannot be found");
    if (has("Permission denied"))
        return tr("the file cannot be read");
    return {};
}

QString note(const QString &lines, const QString &plainSentence)
{
    if (plainSentence.isEmpty())
        return lines;
    // Without lines the sentence stands alone, so that the note does not begin with an empty line.
    return lines.isEmpty() ? plainSentence : lines + QLatin1Char('\n') + plainSentence;
}

// Entries are separated by blanks, and each reads stream=what,why,detail. Entries without "=" and
// streams other than video and audio are skipped, so a new kind of entry in the report does no
// harm here.
QString describeStreams(const QString &report)
{
    auto tr = [](const char *text) { return QCoreApplication::translate("reasons", text); };
    QStringList said;
    for (const QString &entry : report.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString stream = entry.left(eq);
        const QStringList what = entry.mid(eq + 1).split(QLatin1Char(','));
        const bool video = stream == QLatin1String("video");
        if (!video && stream != QLatin1String("audio"))
            continue;
        if (what.value(0) == QLatin1String("copied")) {
            said << (video ? tr("video copied") : tr("sound copied"));
            continue;
        }
        // value() gives an empty text for a missing field, so a bare "video=encoded" is said as
        // "video encoded", with no reason after it. A reason not listed below ends the same way.
        const QString why = what.value(1);
        // Decoded only after the splitting, so that a detail may hold blanks and commas:
        // "video=encoded,profile,High%2010" gives the profile "High 10".
        const QString detail = QUrl::fromPercentEncoding(what.value(2).toLatin1());
        QString because;
        if (why == QLatin1String("codec"))
            because = tr("its codec is %1").arg(detail.toUpper());
        else if (why == QLatin1String("profile"))
            because = tr("its profile %1 does not fit the format").arg(detail);
        else if (why == QLatin1String("level"))
            because = tr("its level %1 is above the format's").arg(detail);
        else if (why == QLatin1String("pixfmt"))
            because = tr("its pixel format %1 does not fit the format").arg(detail);
        else if (why == QLatin1String("size"))
            because = tr("its size %1 is above the format's").arg(detail);
        else if (why == QLatin1String("framerate"))
            because = tr("%1 frames a second is above the format's 60").arg(detail);
        else if (why == QLatin1String("height"))
            because = tr("its %1 lines are above the format's height").arg(detail);
        else if (why == QLatin1String("rate"))
            because = tr("its sample rate %1 Hz does not fit the format").arg(detail);
        else if (why == QLatin1String("channels"))
            because = tr("its %1 channels do not fit the format").arg(detail);
        else if (why == QLatin1String("part"))
            because = tr("a part was asked");
        else if (why == QLatin1String("fit"))
            because = tr("a size to fit was asked");
        else if (why == QLatin1String("loudness"))
            because = tr("even loudness was asked");
        else if (why == QLatin1String("setting"))
            because = tr("the format sets its own rate");
        else if (why == QLatin1String("copyfailed"))
            because = tr("the copy did not come out right");
        else if (why == QLatin1String("unread"))
            because = tr("the source could not be read");
        const QString done = video ? tr("video encoded") : tr("sound encoded");
        // Both texts go in with one arg() call, so a percent sign in the decoded detail is not
        // taken for a place to fill.
        said << (because.isEmpty() ? done : tr("%1 (%2)").arg(done, because));
    }
    return said.join(QStringLiteral(", "));
}

QString damageSentence(const QString &damage)
{
    if (damage == QLatin1String("sound"))
        return QCoreApplication::translate("reasons", "the sound of this file is damaged in places: what could be read was converted");
    if (damage == QLatin1String("picture"))
        return QCoreApplication::translate("reasons", "the picture of this file is damaged in places: what could be read was converted");
    // Here the damage is not put down to one stream, so the sentence speaks of the whole file.
    if (damage == QLatin1String("file"))
        return QCoreApplication::translate("reasons", "this file is damaged in places: what could be read was converted");
    return {};
}

} // namespace reasons
