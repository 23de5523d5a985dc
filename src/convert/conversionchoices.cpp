#include "convert/conversionchoices.h"

#include "convert/avc.h"
#include "shell/mainmodel.h"
#include "shell/settings.h"

#include <QCoreApplication>

namespace conversionchoices {

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("conversionchoices", text);
}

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
    if (c.targetBytes > 0)
        parts << tr("at most %1 MB").arg(QString::number(c.targetBytes / 1e6, 'g', 4));
    if (!c.loudness.isEmpty())
        parts << tr("even loudness %1 LUFS").arg(c.loudness);
    return parts.join(QStringLiteral(", "));
}

void readStored(MainModel &model, const Settings &settings)
{
    model.keepFolderLayout =
        Settings::parseTruth(settings.read(MainModel::KeepFolderLayoutKey).value_or(QString())).value_or(true);
    const QString lufs = settings.read(MainModel::SoundLoudnessKey).value_or(QString());
    model.soundLoudness = loudnessTargets().contains(lufs) ? lufs : QString();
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
        if (list.mark(i) != RowMark::Failed)
            list.setNote(i, shown.isEmpty() ? QString() : tr("This file's own choices: %1").arg(shown));
    }
}

} // namespace conversionchoices
