#include "convert/avc.h"

#include "convert/commandline.h"
#include "convert/readback.h"
#include "platform/platform.h"
#include "shell/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

AVC::AVC(QObject *parent) : QObject(parent)
{
    m_pollTimer.setInterval(300);
    connect(&m_pollTimer, &QTimer::timeout, this, &AVC::pollTick);
}

AVC::~AVC()
{
    // The program is ending: no encoder of this job is left behind.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        CancelConvert();
        // Gives the ended encoder up to three seconds to go, so that the QProcess is not destroyed
        // while its program still runs.
        m_process->waitForFinished(3000);
    }
}

QString AVC::programFolder() const
{
    return m_programFolder.isEmpty() ? folders::programFolder() : m_programFolder;
}

QString AVC::encoderPath() const
{
    return QDir::toNativeSeparators(programFolder()) + QDir::separator() + EncoderName;
}

// Writes the options in a fixed order, each followed by a blank, so that the destination can be
// appended directly. With overwriting, frame rate 25 and size 640x480 the result is "-y -r 25 -s
// 640x480 ". An empty value leaves its option out. Values are not quoted here, so each has to be a
// single word.
QString AVC::optionString(bool overWrite) const
{
    QString s;
    auto add = [&s](const QString &option, const QString &value) {
        if (!value.isEmpty())
            s += option + value + QLatin1Char(' ');
    };
    if (overWrite)
        s += QStringLiteral("-y ");
    add(QStringLiteral("-b "), m_videoBitrate);
    add(QStringLiteral("-r "), m_videoFrameRate);
    add(QStringLiteral("-s "), m_videoSize);
    add(QStringLiteral("-vcodec "), m_videoCodec);
    add(QStringLiteral("-vtag "), m_videoFourCCTag);
    add(QStringLiteral("-aspect "), m_videoAspectRatio);
    add(QStringLiteral("-bt "), m_videoBitrateTolerance);
    add(QStringLiteral("-f "), m_forceFormat);
    add(QStringLiteral("-target "), m_targetFormat);
    add(QStringLiteral("-bufsize "), m_rateControlBuffer);
    add(QStringLiteral("-g "), m_groupOfPictureSize);
    add(QStringLiteral("-qscale "), m_videoQuantiserScale);
    add(QStringLiteral("-maxrate "), m_maxVideoBitrate);
    if (m_deInterlace)
        s += QStringLiteral("-deinterlace ");
    if (m_sameQuality)
        s += QStringLiteral("-sameq ");
    add(QStringLiteral("-acodec "), m_audioCodec);
    add(QStringLiteral("-atag "), m_audioFourCCTag);
    add(QStringLiteral("-ab "), m_audioBitrate);
    add(QStringLiteral("-ar "), m_audioSamples);
    add(QStringLiteral("-ac "), m_audioChannels);
    add(QStringLiteral("-c:v "), m_videoEncoding);
    add(QStringLiteral("-c:a "), m_audioEncoding);
    add(QStringLiteral("-crf "), m_videoQuality);
    add(QStringLiteral("-maxheight "), m_maxVideoHeight);
    add(QStringLiteral("-ss "), m_partStart);
    add(QStringLiteral("-to "), m_partEnd);
    add(QStringLiteral("-loudness "), m_loudness);
    // Zero means not set, for the size and the threads alike.
    if (m_targetBytes > 0)
        add(QStringLiteral("-target_size "), QString::number(m_targetBytes));
    if (m_threads > 0)
        add(QStringLiteral("-threads "), QString::number(m_threads));
    // Goes out only beside -c:v or -c:a; the flag set alone has no effect on the command line.
    if (m_copyFitting && (!m_videoEncoding.isEmpty() || !m_audioEncoding.isEmpty()))
        s += QStringLiteral("-copyfit ");
    return s;
}

QString AVC::commandLine(bool overWrite) const
{
    // The encoder path in its short form, which has no blanks. Where the
    // system has no short names the path comes back as it is and is quoted.
    QString encoder = platform::shortPathName(encoderPath(), 255);
    if (!platform::hasShortPathNames() || encoder.contains(QLatin1Char(' ')))
        encoder = commandline::quoteArgument(encoder);
    // The source follows -i, the options come next, and the destination stands last without an
    // option name.
    return encoder + QStringLiteral(" -i ") + commandline::quoteArgument(m_sourceFile) + QLatin1Char(' ')
        + optionString(overWrite) + commandline::quoteArgument(m_destFile);
}

// Starts the job, or refuses it with ErrorEvent when a file name or the encoder is missing. A
// refused job emits no Complete and keeps its options, since clearJob() runs only at the end of a
// process.
void AVC::ConvertMedia(bool OverWrite)
{
    if (m_sourceFile.isEmpty()) {
        m_outcome = Outcome::Refused;
        Q_EMIT ErrorEvent(QCoreApplication::translate("AVC", "No source filename defined"));
        return;
    }
    if (m_destFile.isEmpty()) {
        m_outcome = Outcome::Refused;
        Q_EMIT ErrorEvent(QCoreApplication::translate("AVC", "No destination filename defined"));
        return;
    }
    const QString line = commandLine(OverWrite);
    // Copies for the length of the run: takeOutput() compares the temporary file's folder with
    // this one, whatever happens to m_destFile meanwhile.
    m_runningDestination = m_destFile;
    m_runningSource = m_sourceFile;
    const QFileInfo encoder(encoderPath());
    // exists() is true for a folder as well, hence the second test.
    if (!encoder.exists() || encoder.isDir()) {
        m_outcome = Outcome::Refused;
        Q_EMIT ErrorEvent(QCoreApplication::translate("AVC", "Unable to locate %1").arg(EncoderName));
        return;
    }
    RunEncoder(line);
}

void AVC::RunEncoder(const QString &commandLine)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setWorkingDirectory(QDir::currentPath());
#ifdef Q_OS_WIN
    // The text is handed to the system as it is, and the encoder gets no window.
    const commandline::ProgramAndRest parts = commandline::splitProgram(commandLine);
    process->setProgram(parts.program);
    process->setNativeArguments(parts.rest);
    process->setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments *args) {
        args->flags |= CREATE_NO_WINDOW;
    });
#else
    const commandline::ProgramAndRest parts = commandline::splitProgram(commandLine);
    if (parts.program.isEmpty()) {
        m_outcome = Outcome::StartFailed;
        return;
    }
    process->setProgram(parts.program);
    process->setArguments(commandline::splitCommandLine(parts.rest));
    // The encoder and the ffmpeg it runs form a group of their own, which
    // a cancel ends whole.
    platform::startInOwnGroup(*process);
#endif
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (m_keepExisting)
        environment.insert(QStringLiteral("VORNIK_KEEP_EXISTING"), QStringLiteral("1"));
    // Outputs are read back here, where libavformat stays loaded, and not
    // by each encoder loading it anew: the encoder asks on its output and
    // is answered on its input.
    environment.insert(QStringLiteral("VORNIK_READ_BACK"), QStringLiteral("ask"));
    process->setProcessEnvironment(environment);
    const quint64 run = ++m_runs;
    connect(process.get(), &QProcess::readyReadStandardOutput, this, [this, run] { answerReadBack(run); });
    m_placedAt.clear();
    m_readingBack = false;
    process->start(QIODevice::ReadWrite);
    if (!process->waitForStarted(10000)) {
        m_outcome = Outcome::StartFailed;
        return;
    }
    // An encoder that ends after the first poll tick is noticed at once,
    // not on the next tick: the ticks that drain what it wrote follow one
    // another without the 300 ms between them. (One that ends before the
    // first tick is noticed on that tick, and the rest drains at once.)
    m_polled = false;
    connect(process.get(), &QProcess::finished, this, [this, job = process.get()] {
        if (m_process.get() == job && m_polled && endNoticedAtOnce)
            QTimer::singleShot(0, this, &AVC::drainTick);
    });
    m_process = std::move(process);
    m_temporary.clear();
    m_outcome = Outcome::Running;
    m_exitCode = 0;
    m_output.clear();
    m_partialLine.clear();
    m_streams.clear();
    m_damage.clear();
    m_progress = Progress();
    m_started.start();
    m_pollTimer.start();
}

void AVC::answerReadBack(quint64 run)
{
    if (!m_process || run != m_runs || m_readingBack)
        return;
    QProcess *job = m_process.get();
    // The encoder waits for the answer: its question is the last line it
    // wrote. Only its own temporary file beside the destination is read.
    static const QByteArray ask("avformat.dll: read-back ");
    const QByteArray pending = job->peek(job->bytesAvailable());
    if (!pending.endsWith('\n'))
        return;
    const qsizetype at = pending.lastIndexOf(ask, pending.size() - 2);
    if (at < 0 || (at > 0 && pending[at - 1] != '\n') || pending.indexOf('\n', at) != pending.size() - 1)
        return;
    const QFileInfo file(QString::fromUtf8(QByteArray::fromPercentEncoding(pending.mid(at + ask.size()).trimmed())));
    if (!file.fileName().startsWith(QLatin1String(".vornik-part-"))
        || file.absolutePath() != QFileInfo(m_runningDestination).absolutePath()) {
        job->write("none\n");
        return;
    }
    m_readingBack = true;
    readback::later(this, file.absoluteFilePath(), [this, run](const std::optional<outputfacts::Facts> &facts) {
        // Told only to the encoder that asked, still running.
        if (!m_process || run != m_runs)
            return;
        m_readingBack = false;
        m_process->write(facts ? QStringLiteral("stream=%1 duration=%2\n").arg(facts->stream ? 1 : 0).arg(facts->duration, 0, 'f', 6).toLatin1()
                               : QByteArray("none\n"));
    });
}

void AVC::drainTick()
{
    if (!m_process || m_process->state() != QProcess::NotRunning)
        return;
    pollTick();
}

void AVC::pollTick()
{
    if (!m_process) {
        m_pollTimer.stop();
        return;
    }
    m_polled = true;
    // Take at most 256 bytes of what is pending without waiting; the bytes
    // are a sign of life only. The read "fails" once the encoder has ended
    // and everything it wrote has been taken.
    const QByteArray taken = m_process->read(256);
    const bool ended = taken.isEmpty() && m_process->bytesAvailable() == 0
        && m_process->state() == QProcess::NotRunning;
    takeOutput(taken, ended);
    Q_EMIT Converting();
    if (!ended) {
        // The encoder has ended and left more than a tick takes: the next
        // tick follows at once, however much it printed.
        if (m_process->state() == QProcess::NotRunning && endNoticedAtOnce)
            QTimer::singleShot(0, this, &AVC::drainTick);
        return;
    }
    const bool crashed = m_process->exitStatus() == QProcess::CrashExit;
    m_exitCode = m_process->exitCode();
    m_outcome = crashed ? Outcome::Crashed : Outcome::Finished;
    m_process->close();
    m_process.reset();
    m_pollTimer.stop();
    clearJob();
    Q_EMIT Complete();
}

// Ends the encoder but not the job's bookkeeping: the poll timer goes on, notices the end and
// emits Complete as for any other job.
void AVC::CancelConvert()
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    // Read first, because QProcess reports 0 as the id once the program has ended.
    const qint64 pid = m_process->processId();
    platform::endProcessesNamed(EncoderName, {pid});
#ifndef Q_OS_WIN
    // Whatever of its group outlived it (an ffmpeg it could not take down).
    platform::endProcessGroup(pid);
#endif
}

void AVC::takeOutput(const QByteArray &bytes, bool final)
{
    // Whole lines: the encoder's progress lines feed progress(), the others
    // are kept for the reason of a failure.
    static const QByteArray marker("avformat.dll: progress ");
    static const QByteArray writing("avformat.dll: writing ");
    static const QByteArray streams("avformat.dll: streams ");
    static const QByteArray placed("avformat.dll: placed ");
    static const QByteArray damaged("avformat.dll: damaged ");
    static const QByteArray readBack("avformat.dll: read-back ");
    m_partialLine += bytes;
    for (;;) {
        const qsizetype end = m_partialLine.indexOf('\n');
        if (end < 0 && !(final || m_partialLine.size() > OutputKeep))
            return;
        const qsizetype cut = end < 0 ? m_partialLine.size() : end + 1;
        const QByteArray line = m_partialLine.left(cut);
        m_partialLine.remove(0, cut);
        if (line.startsWith(readBack)) {
            // A question answered by answerReadBack().
        } else if (line.startsWith(writing)) {
            // The encoder's temporary file, named in full; only a name of
            // ours beside the destination is taken.
            const QString named = QString::fromLocal8Bit(line.mid(writing.size())).trimmed();
            const QFileInfo file(named);
            if (file.fileName().startsWith(QLatin1String(".vornik-part-"))
                && file.absolutePath() == QFileInfo(m_runningDestination).absolutePath()) {
                m_temporary = file.absoluteFilePath();
                Q_EMIT TemporaryNamed();
            }
        } else if (line.startsWith(placed)) {
            // Only a name of the destination's own folder is taken.
            const QFileInfo file(QString::fromLocal8Bit(line.mid(placed.size())).trimmed());
            if (file.absolutePath() == QFileInfo(m_runningDestination).absolutePath())
                m_placedAt = file.absoluteFilePath();
        } else if (line.startsWith(damaged)) {
            m_damage = QString::fromLatin1(line.mid(damaged.size())).trimmed();
        } else if (line.startsWith(streams)) {
            // Said again when a copy had to give way to an encode.
            m_streams = QString::fromLatin1(line.mid(streams.size())).trimmed();
        } else if (line.startsWith(marker)) {
            for (const QByteArray &pair : line.mid(marker.size()).trimmed().split(' ')) {
                const qsizetype eq = pair.indexOf('=');
                const QByteArray key = pair.left(eq);
                bool ok = false;
                const double value = pair.mid(eq + 1).toDouble(&ok);
                if (!ok || eq < 0)
                    continue;
                if (key == "time")
                    m_progress.seconds = value;
                else if (key == "duration")
                    m_progress.duration = value > 0 ? value : -1;
                else if (key == "speed")
                    m_progress.speed = value;
                else if (key == "size")
                    m_progress.size = static_cast<qint64>(value);
            }
        } else if (!line.isEmpty()) {
            m_output = (m_output + line).right(OutputKeep);
        }
        if (m_partialLine.isEmpty())
            return;
    }
}

// Asks the encoder in a separate process, apart from any running job, and blocks for up to 15
// seconds. The first "audio=" line gives the codec; the result is empty when there is none, when
// the program does not start or when the time runs out.
QString AVC::probeAudioCodec(const QString &source) const
{
    QProcess probe;
    probe.setProgram(encoderPath());
    probe.setArguments({QStringLiteral("-probe"), source});
    probe.setStandardInputFile(QProcess::nullDevice());
    probe.start(QIODevice::ReadOnly);
    if (!probe.waitForFinished(15000)) {
        probe.kill();
        probe.waitForFinished(1000);
        return {};
    }
    for (const QByteArray &line : probe.readAllStandardOutput().split('\n'))
        if (line.startsWith("audio="))
            return QString::fromLatin1(line.mid(6)).trimmed();
    return {};
}

// -1 means unknown. Otherwise the fraction is cut off, so 119.9 of 120 seconds is 99, and a time
// beyond the duration is held at 100.
int percentDone(double seconds, double duration)
{
    if (duration <= 0 || seconds < 0)
        return -1;
    return qBound(0, static_cast<int>(seconds * 100.0 / duration), 100);
}

// Takes whole seconds: 125 gives "2:05" and 3725 gives "1:02:05". The leading number is not
// padded.
QString clockText(qint64 t)
{
    return t >= 3600 ? QStringLiteral("%1:%2:%3").arg(t / 3600).arg(t / 60 % 60, 2, 10, QLatin1Char('0')).arg(t % 60, 2, 10, QLatin1Char('0'))
                     : QStringLiteral("%1:%2").arg(t / 60).arg(t % 60, 2, 10, QLatin1Char('0'));
}

// Chooses among three texts by what is known. 30 of 120 seconds at speed 2 gives "25 % at 2.0x,
// 0:45 left", as the remaining 90 seconds take 45. Without a speed only the percentage is shown,
// and without a duration the time elapsed and the size written. A negative position gives an empty
// text.
QString describeProgress(double seconds, double duration, double speed, qint64 size, qint64 elapsedMs)
{
    if (seconds < 0)
        return {};
    auto clock = [](double s) { return clockText(static_cast<qint64>(s + 0.5)); };
    const int percent = percentDone(seconds, duration);
    if (percent < 0) {
        // 1572864 bytes read "1.5 MB"; below one megabyte whole kilobytes are shown, so 512000
        // bytes read "500 KB".
        const QString written = size >= 1024 * 1024 ? QStringLiteral("%1 MB").arg(size / 1048576.0, 0, 'f', 1)
                                                     : QStringLiteral("%1 KB").arg(size / 1024);
        return QCoreApplication::translate("AVC", "%1 elapsed, %2 written").arg(clock(elapsedMs / 1000.0), written);
    }
    const QString speedText = QString::number(speed, 'f', 1) + QLatin1Char('x');
    // Returns before the division by speed below.
    if (speed <= 0)
        return QCoreApplication::translate("AVC", "%1 %").arg(percent);
    return QCoreApplication::translate("AVC", "%1 % at %2, %3 left")
        .arg(percent)
        .arg(speedText, clock(qMax(0.0, duration - seconds) / speed));
}

AVC::Progress AVC::progress() const
{
    Progress p = m_progress;
    // Taken from the clock at each call, while the other values date from the last progress line.
    // Before the first job the timer is invalid and the result is 0.
    p.elapsedMs = m_started.isValid() ? m_started.elapsed() : 0;
    return p;
}

QString AVC::outputTail(int lines) const
{
    // Progress lines end in "\r", other lines in "\n": both separate.
    const QString text = QString::fromLocal8Bit(m_output);
    QStringList kept;
    const QStringList all = text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    // Walks from the end until enough lines are found; prepending restores their order.
    for (qsizetype i = all.size() - 1; i >= 0 && kept.size() < lines; --i) {
        const QString line = all[i].trimmed();
        if (!line.isEmpty())
            kept.prepend(line);
    }
    return kept.join(QLatin1Char('\n'));
}

void AVC::clearJob()
{
    m_rateControlBuffer.clear();
    m_videoBitrateTolerance.clear();
    m_targetFormat.clear();
    m_groupOfPictureSize.clear();
    m_videoQuantiserScale.clear();
    m_maxVideoBitrate.clear();
    m_partStart.clear();
    m_partEnd.clear();
    m_loudness.clear();
    m_targetBytes = 0;
    m_threads = 0;
    m_copyFitting = false;
    m_sourceFile.clear();
    m_destFile.clear();
    m_keepExisting = false;
    m_deInterlace = false;
    m_sameQuality = false;
    m_videoSize.clear();
    m_videoBitrate.clear();
    m_videoFrameRate.clear();
    m_videoCodec.clear();
    m_videoFourCCTag.clear();
    m_videoAspectRatio.clear();
    m_forceFormat.clear();
    m_audioBitrate.clear();
    m_audioCodec.clear();
    m_audioFourCCTag.clear();
    m_audioSamples.clear();
    m_audioChannels.clear();
    m_videoEncoding.clear();
    m_audioEncoding.clear();
    m_videoQuality.clear();
    m_maxVideoHeight.clear();
}
