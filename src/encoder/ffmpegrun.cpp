/*
 * Runs ffmpeg as a child process, blocks until it ends, and turns its output into relayed lines
 * and an Attempt. Standard error goes through LogReader, which also learns the duration that
 * ProgressReader needs to scale what arrives on standard output. The shared Stage tells which pass
 * of how many is running, so it has to be set through stage() before runFfmpeg() starts. Outside
 * Windows the process id of the current child is kept as well, so that killRunningFfmpeg() can end
 * it from elsewhere.
 */
#include "encoder/ffmpegrun.h"

#include "encoder/caller.h"
#include "encoder/ffmpegprogram.h"
#include "encoder/translate.h"

#include <QProcess>
#include <QRegularExpression>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <sys/types.h>
#endif

namespace encoder {

namespace {

#ifndef Q_OS_WIN
// Zero whenever no child is being waited for; one slot, so runs must not overlap.
volatile pid_t g_child = 0; // the ffmpeg that runs now
#endif
Stage g_stage;

// ffmpeg's log (standard error), line by line: errors are relayed, the
// description of the input gives the duration.
struct LogReader
{
    QByteArray pending;
    QString tail;          // the relayed lines, last 8 KB
    double duration = -1;  // of the first input, -1 while unknown
    QList<int> damaged;    // streams of the source that failed to decode in places
    bool damagedFile = false; // what holds them is damaged in places
    QString description;   // what ffmpeg says of its input, before it maps the streams
    bool described = false;

    // Cuts at "\n" or "\r", whichever comes first, since ffmpeg ends its status lines with a bare
    // "\r". From "a\r\nb" it takes "a", skips the empty line between the two marks and holds "b"
    // back until more data comes or `final` is set.
    void take(const QByteArray &data, bool final)
    {
        pending += data;
        for (;;) {
            qsizetype end = pending.indexOf('\n');
            const qsizetype cr = pending.indexOf('\r');
            if (cr >= 0 && (end < 0 || cr < end))
                end = cr;
            if (end < 0) {
                // A line that reaches 64 KB without an end is taken as it stands, which keeps the
                // buffer bounded.
                if (!final && pending.size() < 65536)
                    return;
                end = pending.size();
            }
            const QString line = QString::fromLocal8Bit(pending.left(end));
            pending.remove(0, end + 1);
            if (!line.isEmpty())
                takeLine(line);
            if (pending.isEmpty())
                return;
        }
    }

    void takeLine(const QString &raw)
    {
        const LogLine line = readLogLine(raw);
        // Tried on info lines until one gives a duration; later ones, such as those of the output,
        // cannot replace it.
        if (duration < 0 && line.level == QLatin1String("info"))
            duration = durationOn(line.text);
        // Collecting stops for good at the first line about the mapping or the output, so
        // `description` holds the input side only.
        if (!described && line.level == QLatin1String("info")) {
            if (line.text.startsWith(QLatin1String("Stream mapping")) || line.text.startsWith(QLatin1String("Output #")))
                described = true;
            else if (description.size() < 65536)
                description += raw + QLatin1Char('\n');
        }
        static const QRegularExpression undecoded(QStringLiteral("Error while decoding stream #0:(\\d+)"));
        if (const QRegularExpressionMatch m = undecoded.match(line.text); m.hasMatch() && !damaged.contains(m.captured(1).toInt())) {
            damaged << m.captured(1).toInt();
            return; // said once, in the row, in words
        }
        // Repeats for a stream already in `damaged` end here, so they reach neither the relay nor
        // `tail`.
        if (line.text.contains(QLatin1String("Error while decoding stream #0:")))
            return;
        // A container damaged in places: the reader skips what it cannot
        // make out, and the packets there are lost.
        static const QStringList damage = {QStringLiteral("invalid as first byte of an EBML number"),
                                           QStringLiteral("Packet corrupt"), QStringLiteral("File ended prematurely")};
        // No return here: the line is still relayed below if its level calls for it.
        for (const QString &sign : damage)
            if (line.text.contains(sign))
                damagedFile = true;
        if (!line.relayed || line.text.trimmed().isEmpty())
            return;
        relay(line.text);
        tail = (tail + line.text + QLatin1Char('\n')).right(8192);
    }
};


// ffmpeg's progress (standard output, "key=value" lines, a block ending in
// "progress=..." every half second), relayed as one line of ours.
struct ProgressReader
{
    LogReader *log = nullptr; // takes what is not progress
    QByteArray pending;
    double seconds = 0;
    QString speed;
    qint64 size = 0;

    // `duration` is passed on each call because the log may reveal it only while ffmpeg is already
    // running. Values stay from block to block, so a key missing from one block keeps its last
    // value.
    void take(const QByteArray &data, double duration)
    {
        pending += data;
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            static const QRegularExpression keyValue(QStringLiteral("^[a-z0-9_]+="));
            const qsizetype eq = line.indexOf('=');
            if (eq < 0 || !keyValue.match(QString::fromLatin1(line)).hasMatch()) {
                if (log && !line.isEmpty())
                    log->takeLine(QString::fromLocal8Bit(line));
                continue;
            }
            const QByteArray key = line.left(eq);
            const QByteArray value = line.mid(eq + 1);
            if (key == "out_time_us") {
                bool ok = false;
                const qint64 us = value.toLongLong(&ok);
                // "N/A" does not parse and leaves the last good time in place, so progress does
                // not jump back to zero.
                if (ok && us >= 0)
                    seconds = static_cast<double>(us) / 1e6;
            } else if (key == "total_size") {
                size = qMax<qint64>(0, value.toLongLong());
            } else if (key == "speed") {
                speed = QString::fromLatin1(value).remove(QLatin1Char('x')).trimmed();
            } else if (key == "progress") {
                // The length of the part, if set, wins over that of the whole input. With a length
                // of 60, pass 1 of 2 (counted from 0) and 15 seconds done, the line says
                // time=75.00 duration=120.00. qMin keeps a pass that overruns its length from
                // reaching into the next one. With no known length the plain seconds are sent, and
                // the duration as it came, -1.00 while unknown.
                const double length = g_stage.partSeconds > 0 ? g_stage.partSeconds : duration;
                const double done = length > 0 ? g_stage.pass * length + qMin(seconds, length) : seconds;
                relay(QStringLiteral("avformat.dll: progress time=%1 duration=%2 speed=%3 size=%4")
                          .arg(done, 0, 'f', 2)
                          .arg(length > 0 ? length * g_stage.passes : duration, 0, 'f', 2)
                          .arg(speed.isEmpty() || speed == QLatin1String("N/A") ? QStringLiteral("0") : speed)
                          .arg(size));
            }
        }
        if (pending.size() > 65536)
            pending.clear();
    }
};

} // namespace

Stage &stage()
{
    return g_stage;
}

void killRunningFfmpeg()
{
#ifndef Q_OS_WIN
    // The test matters: kill() with 0 would signal the whole process group, this program included.
    if (g_child > 0)
        ::kill(g_child, SIGKILL);
#endif
}

// Returns once ffmpeg has ended, however long that takes. If it cannot start, the Attempt comes
// back without `started` being set.
Attempt runFfmpeg(const QStringList &arguments)
{
    Attempt attempt;
    QProcess ffmpeg;
    ffmpeg.setProgram(ffmpegProgram());
    ffmpeg.setArguments(arguments);
    ffmpeg.setStandardInputFile(QProcess::nullDevice());
    tieToParent(ffmpeg);
    LogReader log;
    ProgressReader progress;
    progress.log = &log;
    // waitForFinished() below emits these signals while it blocks, so both readers work during the
    // run without an event loop.
    QObject::connect(&ffmpeg, &QProcess::readyReadStandardError, [&] { log.take(ffmpeg.readAllStandardError(), false); });
    QObject::connect(&ffmpeg, &QProcess::readyReadStandardOutput,
                     [&] { progress.take(ffmpeg.readAllStandardOutput(), log.duration); });
    ffmpeg.start(QIODevice::ReadOnly);
    if (!ffmpeg.waitForStarted(-1)) {
        std::fprintf(stdout, "avformat.dll: cannot start %s\n", qPrintable(ffmpegProgram()));
        return attempt;
    }
    attempt.started = true;
#ifdef Q_OS_WIN
    // A job object takes ffmpeg down when this program ends.
    static HANDLE job = [] {
        HANDLE h = CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION info {};
        info.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(h, JobObjectExtendedLimitInformation, &info, sizeof info);
        return h;
    }();
    // These two rights are what assigning to a job requires. If the process cannot be opened, the
    // run goes on outside the job.
    if (HANDLE process = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, static_cast<DWORD>(ffmpeg.processId()))) {
        AssignProcessToJobObject(job, process);
        CloseHandle(process);
    }
#else
    g_child = static_cast<pid_t>(ffmpeg.processId());
#endif
    ffmpeg.waitForFinished(-1);
    // Drains what came after the last signal. The log goes first, with `final` set, so that a last
    // line without an end counts and the duration is known to the progress reader.
    log.take(ffmpeg.readAllStandardError(), true);
    progress.take(ffmpeg.readAllStandardOutput(), log.duration);
#ifndef Q_OS_WIN
    // Cleared because the system may give the id to another process once this one is gone.
    g_child = 0;
#endif
    // The exit code means nothing after a crash or a kill, so those count as 1.
    attempt.exitCode = ffmpeg.exitStatus() == QProcess::NormalExit ? ffmpeg.exitCode() : 1;
    attempt.log = log.tail;
    attempt.damaged = log.damaged;
    attempt.damagedFile = log.damagedFile;
    attempt.description = log.description;
    const qsizetype at = log.tail.indexOf(QLatin1String("Unknown encoder '"));
    if (attempt.exitCode != 0 && at >= 0) {
        // 17 is the length of the text searched for, quote included: "Unknown encoder 'libx265'"
        // gives libx265.
        const qsizetype start = at + 17;
        attempt.unknownEncoder = log.tail.mid(start, log.tail.indexOf(QLatin1Char('\''), start) - start);
    }
    return attempt;
}

// Gives back everything ffmpeg printed, both channels merged, with nothing relayed or parsed. The
// exit status is not passed on: a failed run still returns its text, and a failed start an empty
// string.
QString runForLog(const QStringList &arguments)
{
    QProcess ffmpeg;
    tieToParent(ffmpeg);
    ffmpeg.setProgram(ffmpegProgram());
    ffmpeg.setArguments(arguments);
    ffmpeg.setStandardInputFile(QProcess::nullDevice());
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QIODevice::ReadOnly);
    if (!ffmpeg.waitForStarted(-1))
        return {};
#ifndef Q_OS_WIN
    g_child = static_cast<pid_t>(ffmpeg.processId());
#endif
    ffmpeg.waitForFinished(-1);
#ifndef Q_OS_WIN
    g_child = 0;
#endif
    return QString::fromLocal8Bit(ffmpeg.readAll());
}

// These are options for an input, so they must stand before the "-i" they apply to. Limiting
// protocols to "file" keeps a source that names other addresses, such as a playlist, from opening
// them.
QStringList sourceArguments()
{
    QStringList args = {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-protocol_whitelist"),
                        QStringLiteral("file")};
    const QString formats = cachedSourceFormats();
    // With no list the option is left out, as an empty value would not mean "all formats"; ffmpeg
    // then picks among all its demuxers.
    if (!formats.isEmpty())
        args << QStringLiteral("-format_whitelist") << formats;
    return args;
}

} // namespace encoder
