/*
 * Checks finished files by running ffprobe and judging its report. probe() runs the program and
 * hands its output to read(), which turns the lines into Facts; judge() and sameLength() compare
 * lengths with what was asked. Those two only calculate, so they work as well on Facts obtained
 * another way.
 */
#include "encoder/outputfacts.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace outputfacts {

QStringList probeArguments(const QString &file)
{
    return {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
            QStringLiteral("format=duration:stream=codec_type"), QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1"),
            QStringLiteral("file:") + QDir::fromNativeSeparators(file)};
}

QString probeProgram()
{
    const QString ffmpeg = qEnvironmentVariable("VORNIK_FFMPEG");
    if (!ffmpeg.isEmpty()) {
        const QString beside = QFileInfo(ffmpeg).dir().filePath(QStringLiteral("ffprobe"));
        if (QFileInfo(beside).isExecutable())
            return beside;
    }
    const QString found = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    return found.isEmpty() ? QStringLiteral("ffprobe") : found;
}

Facts read(const QString &report)
{
    Facts facts;
    for (const QString &line : report.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString entry = line.trimmed();
        if (entry == QLatin1String("codec_type=video") || entry == QLatin1String("codec_type=audio"))
            facts.stream = true;
        else if (entry.startsWith(QLatin1String("duration="))) {
            bool ok = false;
            // An unknown length is printed as N/A, which does not convert, so duration keeps its
            // -1.
            const double value = entry.mid(9).toDouble(&ok);
            if (ok)
                facts.duration = value;
        }
    }
    return facts;
}

std::optional<Facts> probe(const QString &file, int limitMs)
{
    QProcess probe;
    probe.setStandardInputFile(QProcess::nullDevice());
    probe.start(probeProgram(), probeArguments(file));
    // False also where the program did not start. A nonzero exit code does not count as failure:
    // the report is read as far as it goes.
    if (!probe.waitForFinished(limitMs) || probe.exitStatus() != QProcess::NormalExit) {
        probe.kill();
        probe.waitForFinished(1000);
        return std::nullopt;
    }
    return read(QString::fromUtf8(probe.readAllStandardOutput()));
}

// The size is tested first, so an empty file is called Empty and not NoStream. Asked 60 s, the
// slack is 6, so 53 is too short and 55 is fine; asked 5 s, the slack is 1. A duration of -1 skips
// the length test.
Verdict judge(const Facts &facts, qint64 bytes, double askedSeconds)
{
    if (bytes == 0)
        return Verdict::Empty;
    if (!facts.stream)
        return Verdict::NoStream;
    // A part may come out a little longer or shorter (key frames); far
    // shorter means it was not there to be had.
    if (askedSeconds > 0 && facts.duration >= 0 && facts.duration < askedSeconds - std::max(1.0, askedSeconds * 0.1))
        return Verdict::TooShort;
    return Verdict::Fine;
}

bool sameLength(double made, double source)
{
    // 10 s of source allow 1 s of difference, 600 s allow 30.
    return std::abs(made - source) <= std::max(1.0, source * 0.05);
}

} // namespace outputfacts
