#include "encoder/caller.h"

#include <QByteArray>
#include <QFileInfo>
#include <QList>

#include <cstdio>

namespace encoder {

void relay(const QString &line)
{
    const QByteArray bytes = line.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

bool callerReads()
{
    static const bool asks = qEnvironmentVariable("VORNIK_READ_BACK") == QLatin1String("ask");
    return asks;
}

std::optional<outputfacts::Facts> askCaller(const QString &file)
{
    // Percent-encoded, the path is one word of one line whatever its
    // folders are called (a line break, a space).
    relay(QStringLiteral("avformat.dll: read-back ")
          + QString::fromLatin1(QFileInfo(file).absoluteFilePath().toUtf8().toPercentEncoding("/")));
    char line[256];
    if (!std::fgets(line, sizeof line, stdin))
        return std::nullopt;
    // Numbers in the C locale's notation, whatever the user's.
    const QList<QByteArray> words = QByteArray(line).trimmed().split(' ');
    if (words.size() != 2 || !words[0].startsWith("stream=") || !words[1].startsWith("duration="))
        return std::nullopt;
    bool streamOk = false, durationOk = false;
    outputfacts::Facts facts;
    facts.stream = words[0].mid(7).toInt(&streamOk) != 0;
    facts.duration = words[1].mid(9).toDouble(&durationOk);
    if (!streamOk || !durationOk)
        return std::nullopt;
    return facts;
}

} // namespace encoder
