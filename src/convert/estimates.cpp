/*
 * Tells how large a converted file will be and how long its conversion takes, from plain rates
 * where these serve and otherwise from short trial encodes. A request waits in a list until next
 * takes it up as m_work; step then starts one encoder process, and the handler of its end either
 * hands a result to finish or lets next start the following step. The first process of a piece of
 * work learns about the source, later ones encode a sample each. Steps follow one another through
 * zero timers, so control returns to the event loop between them, and m_process being set keeps a
 * second one from starting.
 */
#include "convert/estimates.h"

#include "convert/avc.h"
#include "convert/commandline.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <cmath>

namespace estimates {

// Above 8 seconds a quarter of the length is more than one sample, so the three neither overlap
// nor run past the end: 100 s gives 25, 50 and 75.
QList<double> sampleStarts(double duration)
{
    if (duration <= SampleSeconds * 4)
        return {0};
    return {duration / 4, duration / 2, duration * 3 / 4};
}

std::optional<Estimate> withoutEncoding(const Preset &p, double duration, qint64 sourceBytes)
{
    if (duration <= 0)
        return std::nullopt;
    // Copying is reckoned at 400 times playing speed, one second at least: an hour takes 9 s.
    const bool copyAll = p.videoEncoding == QLatin1String("copy") && p.audioEncoding == QLatin1String("copy");
    if (copyAll)
        return Estimate{sourceBytes, std::max(1.0, duration / 400)};
    // Sound alone: today's sound formats, and those of 2008 with no picture.
    const bool soundOnly = p.group == Preset::Group::Today ? p.videoEncoding == QLatin1String("none")
                                                           : p.videoCodec.isEmpty() && p.videoBitrate.isEmpty()
                                                                 && (p.extension == QLatin1String(".mp3") || p.extension == QLatin1String(".wav"));
    if (!soundOnly)
        return std::nullopt;
    double kbps = 0;
    if (!p.audioBitrate.isEmpty())
        kbps = p.audioBitrate.toDouble();
    else if (p.extension == QLatin1String(".wav"))
        kbps = 1411; // 16-bit stereo at 44.1 kHz
    else if (p.audioEncoding == QLatin1String("mp3"))
        kbps = 245; // V0
    else if (p.audioEncoding == QLatin1String("opus"))
        kbps = 128;
    else if (p.audioEncoding == QLatin1String("flac"))
        kbps = 800; // about 55 % of the CD rate for music
    else
        kbps = 160; // AAC, also where "Sound as it is" re-encodes
    // Kilobits per second become bytes: 128 kbps over 180 s is 128 * 1000 / 8 * 180 = 2,880,000
    // bytes, made in 180 / 80 = 2.25 s.
    return Estimate{qint64(kbps * 1000 / 8 * duration), std::max(1.0, duration / 80)};
}

// Scales the samples' averages to the whole length. Three samples of 2 s with 3,000,000 bytes and
// 12 s of work cover 6 s, so 600 s of source give 300,000,000 bytes and 1200 s on one core; four
// cores divide that by 1 + 0.85 * 3 = 3.55, about 338 s. Without samples or a length the result is
// an unknown estimate.
Estimate fromSamples(const QList<qint64> &bytes, const QList<double> &seconds, double sampleLength, double duration, int cores)
{
    if (bytes.isEmpty() || sampleLength <= 0 || duration <= 0)
        return {};
    double totalBytes = 0;
    double totalSeconds = 0;
    for (qint64 b : bytes)
        totalBytes += double(b);
    for (double s : seconds)
        totalSeconds += s;
    const double covered = sampleLength * bytes.size();
    // A sample's file carries its container's head; the rest scales.
    const double perSecond = totalBytes / covered;
    // Encoders gain about 85 % a further core.
    const double speedup = 1 + 0.85 * (std::clamp(cores, 1, 16) - 1);
    return Estimate{qint64(perSecond * duration), totalSeconds / covered * duration / speedup};
}

Estimate forJob(const Estimate &whole, const Preset &preset, const ConversionChoices &own)
{
    if (!whole.known())
        return whole;
    Estimate e = whole;
    // An empty start counts as 0 and an empty end as the whole length; from 60 to 210 of 600 s is
    // a share of 0.25. An end before the start gives 0, not a negative share.
    if (whole.duration > 0 && (!own.start.isEmpty() || !own.end.isEmpty())) {
        const double from = std::max(0.0, own.start.toDouble());
        const double to = own.end.isEmpty() ? whole.duration : std::min(whole.duration, own.end.toDouble());
        const double share = std::max(0.0, to - from) / whole.duration;
        e.bytes = qint64(double(whole.bytes) * share);
        e.seconds = whole.seconds * share;
        e.duration = whole.duration * share;
    }
    // Comes after the part's share, since a size to fit in holds for the finished file and must
    // not shrink with the part. The row's own size wins where the format can keep to one, else the
    // format's applies.
    const qint64 fit = own.targetBytes > 0 && presets::canFitSize(preset) ? own.targetBytes : preset.targetBytes;
    if (fit > 0) {
        e.bytes = fit;
        if (preset.videoEncoding != QLatin1String("av1"))
            e.seconds *= 2; // a first pass, then the encode
    }
    // The loudness is measured by reading the sound once more: about the
    // time of a sound format's encode, a small share of a video's.
    if (!own.loudness.isEmpty() || !preset.loudness.isEmpty()) {
        const bool soundOnly = preset.videoEncoding.isEmpty() || preset.videoEncoding == QLatin1String("none");
        e.seconds += soundOnly ? e.seconds : e.seconds * 0.1;
    }
    return e;
}

QString text(const Estimate &e)
{
    if (!e.known())
        return {};
    const double mb = e.bytes / 1e6;
    // Decimal units: 42,300,000 bytes show as 42 MB, 3,400,000 as 3.4 MB and 45,000 as 45 KB.
    // Nothing shows as less than 1 KB.
    const QString size = mb >= 10 ? QString::number(qRound(mb)) + QStringLiteral(" MB")
                         : mb >= 1 ? QString::number(mb, 'f', 1) + QStringLiteral(" MB")
                                   : QString::number(std::max<qint64>(1, qRound64(e.bytes / 1e3))) + QStringLiteral(" KB");
    return QStringLiteral("\u2248 %1, \u2248 %2").arg(size, clockText(std::lround(std::max(1.0, e.seconds))));
}

} // namespace estimates

Estimator::Estimator(const QString &programFolder, QObject *parent) : QObject(parent), m_programFolder(programFolder) {}

Estimator::~Estimator()
{
    if (m_process) {
        // Cut first, because waitForFinished can emit finished, and the handler would then work on
        // an object being destroyed. The wait, 3 s at most, lets the encoder end before the
        // samples' folder goes.
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(3000);
    }
}

void Estimator::shareCores(int together)
{
    // With 16 threads, 4 files together get 4 cores each. The inner limit keeps a count of 0 from
    // dividing, the outer one leaves a core when files outnumber threads. Estimates already kept
    // are not worked out again.
    cores = std::max(1, QThread::idealThreadCount() / std::max(1, together));
}

void Estimator::request(const QString &file, const QString &format)
{
    // Looked up, never searched: a drop of thousands of files asks for each.
    const QString k = key(file, format, copying());
    if (m_known.contains(k) || m_asked.contains(k))
        return;
    m_asked.insert(k);
    // A length of -1 marks the source as not looked at yet. The copying switch is read now and
    // kept with the work, so a later change of it cannot mix the two kinds of estimate.
    m_waiting.append({file, format, -1, 0, copying(), {}, {}, {}});
    if (!m_process)
        QTimer::singleShot(0, this, &Estimator::next);
}

// A failed estimate is kept too, so a value returned here may still say it is not known().
std::optional<Estimate> Estimator::estimateOf(const QString &file, const QString &format) const
{
    const auto found = m_known.constFind(key(file, format, copying()));
    return found == m_known.cend() ? std::nullopt : std::optional(*found);
}

void Estimator::resume()
{
    if (!m_process)
        QTimer::singleShot(0, this, &Estimator::next);
}

void Estimator::next()
{
    // The pause is looked at between steps; a process already running goes on to its end. Work
    // begun stays in m_work with its samples so far and continues after resume.
    if (m_process || (paused && paused()))
        return;
    if (!m_work) {
        if (m_waiting.isEmpty())
            return;
        m_work = m_waiting.takeFirst();
    }
    step();
}

void Estimator::step()
{
    Work &w = *m_work;
    const Preset *preset = presets::find(w.format);
    if (!preset || !QFileInfo(w.file).isFile()) {
        // Nothing is kept as known here, so the same file and format can be asked for again. The
        // key is built from w, which is gone after the reset.
        m_asked.remove(key(w.file, w.format, w.copy));
        m_work.reset();
        QTimer::singleShot(0, this, &Estimator::next);
        return;
    }
    // This job only composes the command line; the process started is the estimator's own.
    AVC job;
    job.setProgramFolder(m_programFolder);
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setStandardInputFile(QProcess::nullDevice());
    if (w.duration < 0 && w.copy && preset->group != Preset::Group::Classic) {
        // First what the source is: its length, and what the conversion
        // copies of it.
        preset->applyTo(job);
        job.setSourceFile(w.file);
        job.setCopyFitting(true);
        job.setDestFile(QDir::temp().filePath(QStringLiteral("vornik-plan") + preset->extension));
        QStringList words = commandline::splitCommandLine(job.commandLine(true)).mid(1);
        words.insert(words.size() - 1, QStringLiteral("-plan")); // the destination stays last
        m_process->setProgram(job.encoderPath());
        m_process->setArguments(words);
    } else if (w.duration < 0) {
        // First what the source is: its length.
        m_process->setProgram(job.encoderPath());
        m_process->setArguments({QStringLiteral("-probe"), w.file});
    } else {
        // A sample: the format's own line, for two seconds, on one core.
        preset->applyTo(job);
        // A copied stream costs hardly any encoding, so sampling it would overstate the time.
        if (w.videoCopied)
            job.setVideoEncoding(QStringLiteral("none"));
        if (w.audioCopied)
            job.setAudioEncoding(QStringLiteral("none"));
        job.setSourceFile(w.file);
        // The number of sizes gathered so far is the index of the next start.
        const double start = w.starts.at(w.bytes.size());
        job.setPartStart(QString::number(start, 'f', 3));
        job.setPartEnd(QString::number(start + estimates::SampleSeconds, 'f', 3));
        // fromSamples takes the times as those of one core and does the scaling itself.
        job.setThreads(1);
        if (!m_samples)
            m_samples.emplace();
        job.setDestFile(QDir(m_samples->path()).filePath(QStringLiteral("sample") + preset->extension));
        const QStringList words = commandline::splitCommandLine(job.commandLine(true));
        m_process->setProgram(job.encoderPath());
        m_process->setArguments(words.mid(1));
    }
    connect(m_process.get(), &QProcess::finished, this, [this] {
        // The process is the sender of the signal being handled, so it is deleted later, not here.
        // Releasing it also empties m_process, without which next would start nothing more.
        QProcess *done = m_process.release();
        done->disconnect(this);
        done->deleteLater();
        const double took = (QDateTime::currentMSecsSinceEpoch() - m_started) / 1000.0;
        Work &work = *m_work;
        const Preset *format = presets::find(work.format);
        if (work.duration < 0) {
            // Starting the encoder and ffmpeg costs each sample about what
            // the probe took; that part does not grow with the length.
            work.startCost = took;
            // Stays 0 if no duration line comes, and the work then ends as unknown below.
            work.duration = 0;
            bool copiedWhole = false;
            for (const QByteArray &line : done->readAll().split('\n')) {
                if (line.startsWith("duration="))
                    work.duration = line.mid(9).trimmed().toDouble();
                else if (line.startsWith("copied_bytes="))
                    work.copiedBytes = line.mid(13).trimmed().toLongLong();
                else if (line.startsWith("avformat.dll: streams ")) {
                    copiedWhole = !line.contains("=encoded");
                    work.videoCopied = line.contains("video=copied");
                    work.audioCopied = line.contains("audio=copied");
                }
            }
            if (work.duration <= 0 || !format) {
                // finish resets m_work, which leaves work dangling; each call of it in this
                // handler is therefore followed by a return.
                finish({});
                return;
            }
            // Every stream copied: the file's own size, written at the
            // disk's pace.
            if (copiedWhole) {
                finish(Estimate{std::max(work.copiedBytes, QFileInfo(work.file).size()), std::max(1.0, work.duration / 400)});
                return;
            }
            if (const auto plain = estimates::withoutEncoding(*format, work.duration, QFileInfo(work.file).size())) {
                finish(*plain);
                return;
            }
            work.starts = estimates::sampleStarts(work.duration);
        } else {
            const QString sample = QDir(m_samples->path()).filePath(QStringLiteral("sample") + (format ? format->extension : QString()));
            // One failed sample gives up the whole estimate, as the rest would not stand for the
            // file.
            if (done->exitStatus() != QProcess::NormalExit || done->exitCode() != 0) {
                QFile::remove(sample);
                finish({});
                return;
            }
            work.bytes << QFileInfo(sample).size();
            // A run of 1.8 s after a probe of 0.3 s counts as 1.5 s. The floor keeps a sample
            // quicker than the probe from counting as zero or less.
            work.seconds << std::max(0.01, took - work.startCost);
            QFile::remove(sample);
            if (work.bytes.size() == work.starts.size()) {
                // A source shorter than a sample was encoded for its own length only, so 1.2 s of
                // source counts as 1.2, not 2.
                const double length = std::min(estimates::SampleSeconds, work.duration);
                Estimate e = estimates::fromSamples(work.bytes, work.seconds, length, work.duration, cores);
                // A stream copied beside the one encoded: its bytes as they are.
                e.bytes += work.copiedBytes;
                finish(e);
                return;
            }
        }
        // Goes through next and not straight to step, so that a pause takes hold between samples.
        QTimer::singleShot(0, this, &Estimator::next);
    });
    m_started = QDateTime::currentMSecsSinceEpoch();
    m_process->start(QIODevice::ReadOnly);
}

void Estimator::finish(const Estimate &estimate)
{
    // Copied, since the work is reset before its names are used. All state is settled before the
    // signal goes out, so a receiver can read the estimate or request another at once.
    const Work done = *m_work;
    m_work.reset();
    m_asked.remove(key(done.file, done.format, done.copy));
    Estimate known = estimate;
    // forJob needs the source's length to work out the share of a part.
    known.duration = done.duration;
    m_known.insert(key(done.file, done.format, done.copy), known);
    Q_EMIT estimated(done.file, done.format);
    QTimer::singleShot(0, this, &Estimator::next);
}
