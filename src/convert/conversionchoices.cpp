/*
 * Turns a row's own conversion choices into words, checks a typed part against the file's length,
 * and puts the choices on rows. A part's times stay texts in seconds with empty meaning an open
 * end, so the functions that word them test for empty before they convert. The functions keep no
 * state: results go into the MainModel and its conversion list.
 */
#include "convert/conversionchoices.h"

#include "convert/avc.h"
#include "encoder/mediamodule.h"
#include "encoder/outputfacts.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"
#include "shell/settings.h"

#include <QCoreApplication>

namespace conversionchoices {

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("conversionchoices", text);
}

// Seconds as a clock, with a tenth only where one is left after rounding: "72.5" gives "1:12.5",
// "72" gives "1:12".
QString clock(const QString &seconds)
{
    const double total = seconds.toDouble();
    const int whole = int(total);
    QString text = clockText(whole);
    const int tenths = int((total - whole) * 10 + 0.5);
    if (tenths > 0 && tenths < 10)
        text += QLatin1Char('.') + QString::number(tenths);
    return text;
}
} // namespace

QStringList loudnessTargets()
{
    return {QStringLiteral("-14"), QStringLiteral("-16"), QStringLiteral("-18"), QStringLiteral("-23")};
}

QString describe(const ConversionChoices &c)
{
    QStringList parts;
    if (!c.start.isEmpty() || !c.end.isEmpty())
        parts << (c.start.isEmpty() ? QStringLiteral("0:00") : clock(c.start)) + QLatin1Char('-')
                + (c.end.isEmpty() ? tr("end") : clock(c.end));
    // Megabytes here are millions of bytes, shown to four significant digits: 12345678 bytes read
    // "12.35".
    if (c.targetBytes > 0)
        parts << tr("at most %1 MB").arg(QString::number(c.targetBytes / 1e6, 'g', 4));
    if (!c.loudness.isEmpty())
        parts << tr("even loudness %1 LUFS").arg(c.loudness);
    return parts.join(QStringLiteral(", "));
}

// Unlike describe(), an open end stays empty after the dash, the form checkPart() takes as open.
QString partText(const ConversionChoices &c)
{
    if (c.start.isEmpty() && c.end.isEmpty())
        return {};
    return (c.start.isEmpty() ? QStringLiteral("0:00") : clock(c.start)) + QLatin1Char('-') + (c.end.isEmpty() ? QString() : clock(c.end));
}

double lengthOf(const QString &path)
{
    // Facts the media module gives are used as they are; the probe, limited to 5000 ms, runs only
    // when it gives none.
    if (const std::optional<outputfacts::Facts> facts = mediamodule::facts(path))
        return facts->duration;
    // The window waits for this one: a few seconds at most.
    if (const std::optional<outputfacts::Facts> facts = outputfacts::probe(path, 5000))
        return facts->duration;
    return -1;
}

QString checkPart(const QString &section, double length)
{
    // Either end may be left open, not both: "0:30-" to the end, "-0:30"
    // from the start.
    const qsizetype dash = section.indexOf(QLatin1Char('-'));
    // Without a dash both texts are empty and count as readable, so the test of dash below is what
    // refuses such input.
    const QString startText = section.left(qMax<qsizetype>(dash, 0));
    const QString endText = dash >= 0 ? section.mid(dash + 1) : QString();
    bool okStart = startText.isEmpty(), okEnd = endText.isEmpty();
    const double start = startText.isEmpty() ? 0 : listops::TimeSeconds(startText, &okStart);
    // -1 stands for an open end and keeps it out of both end checks.
    const double end = endText.isEmpty() ? -1 : listops::TimeSeconds(endText, &okEnd);
    if (dash < 0 || !okStart || !okEnd || (startText.isEmpty() && endText.isEmpty()))
        return tr("Give the part as START-END, each in seconds or as [H:]MM:SS, such as 0:30-1:15 (0:30- to the end).");
    if (end >= 0 && end <= start)
        return tr("The part must end after it starts.");
    if (length > 0 && start >= length)
        return tr("The file lasts %1: a part cannot start at %2.").arg(clock(QString::number(length)), clock(QString::number(start)));
    // The 0.05 s allows for lengths shown in tenths: a file of 12.36 s reads "0:12.4", and an end
    // of 12.4 typed from that passes.
    if (length > 0 && end > length + 0.05)
        return tr("The file lasts %1: a part cannot end at %2. Leave the end open (such as %3-) to convert to the end.")
            .arg(clock(QString::number(length)), clock(QString::number(end)), clock(QString::number(start)));
    return {};
}

void readStored(MainModel &model, const Settings &settings)
{
    // A missing or unreadable setting falls back to the last value_or: true here and for
    // copyFitting, false for replaceOriginals.
    model.keepFolderLayout =
        Settings::parseTruth(settings.read(MainModel::KeepFolderLayoutKey).value_or(QString())).value_or(true);
    const QString lufs = settings.read(MainModel::SoundLoudnessKey).value_or(QString());
    // A stored loudness that is not among the offered targets counts as none.
    model.soundLoudness = loudnessTargets().contains(lufs) ? lufs : QString();
    model.copyFitting = Settings::parseTruth(settings.read(MainModel::CopyFittingKey).value_or(QString())).value_or(true);
    model.replaceOriginals = Settings::parseTruth(settings.read(MainModel::ReplaceOriginalsKey).value_or(QString())).value_or(false);
}

void chooseForRow(MainModel &model, const QString &path, const ConversionChoices &choices)
{
    JobList &list = model.conversionList;
    const QString shown = describe(choices);
    for (int i = 0; i < list.rowCount(); ++i) {
        if (list.cell(i, 1) != path)
            continue;
        Job job = list.job(i);
        job.convert = choices;
        list.setJob(i, job);
        // A failed row's note holds the reason it failed, so it stays; on other rows, empty
        // choices clear the note.
        if (list.mark(i) != RowMark::Failed)
            list.setNote(i, shown.isEmpty() ? QString() : tr("This file's own choices: %1").arg(shown));
    }
}

} // namespace conversionchoices
