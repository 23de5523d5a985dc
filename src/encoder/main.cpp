// avformat.dll: the encoder program of Vornik. It accepts the FFmpeg
// command line of 2008 that the output formats use and runs today's ffmpeg
// with the equivalent options. ffmpeg writes a temporary file beside the
// destination, which takes the destination's place only when ffmpeg
// succeeded (a file that appeared there meanwhile is kept where asked).
// ffmpeg's output is relayed, and the exit code is ffmpeg's.

#include "encoder/caller.h"
#include "encoder/copyfit.h"
#include "encoder/coverbeside.h"
#include "encoder/ffmpegprogram.h"
#include "encoder/ffmpegrun.h"
#include "encoder/mediamodule.h"
#include "encoder/outputfacts.h"
#include "encoder/translate.h"
#include "platform/files.h"
#include "platform/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#ifndef Q_OS_WIN
#include <csignal>
#include <unistd.h>
#endif

namespace {

#ifndef Q_OS_WIN
// What the signal handler needs, prepared before it can run.
char g_temporary[4096] = {};
// The two-pass logs of a fit: each file the encoders write there, then the
// folder itself.
char g_passFiles[8][4096] = {};

void onTerminate(int sig)
{
    encoder::killRunningFfmpeg();
    if (g_temporary[0] != '\0')
        ::unlink(g_temporary);
    for (const char *file : g_passFiles) {
        if (file[0] == '\0')
            continue;
        if (::unlink(file) != 0)
            ::rmdir(file);
    }
    ::_exit(128 + sig);
}

// Names what a stopped fit must remove: the logs of libx264, libx265 and
// libvpx under `prefix`, and the folder they are in last.
void preparePassFiles(const QString &prefix, const QString &folder)
{
    const QStringList names = {prefix + QStringLiteral("-0.log"), prefix + QStringLiteral("-0.log.temp"),
                               prefix + QStringLiteral("-0.log.mbtree"), prefix + QStringLiteral("-0.log.mbtree.temp"),
                               prefix + QStringLiteral("-0.log.cutree"), prefix + QStringLiteral("-0.log.cutree.temp"),
                               prefix + QStringLiteral("-0.log.temp.cutree"), folder};
    for (qsizetype i = 0; i < names.size() && i < 8; ++i) {
        const QByteArray bytes = QFile::encodeName(names[i]);
        if (static_cast<size_t>(bytes.size()) < sizeof g_passFiles[i])
            std::memcpy(g_passFiles[i], bytes.constData(), static_cast<size_t>(bytes.size()) + 1);
    }
}
#endif

using encoder::relay;
using encoder::runFfmpeg;
using encoder::runForLog;
using encoder::sourceArguments;

encoder::SourceFacts sourceFacts(const QString &source)
{
    return encoder::readSourceFacts(
        runForLog(sourceArguments() << QStringLiteral("-i") << QStringLiteral("file:") + QDir::fromNativeSeparators(source)));
}

// The first pass of even loudness: the loudness of the (part of the) source.
QString measureLoudness(const encoder::Request &request)
{
    QStringList args = sourceArguments() << encoder::readArguments(request);
    args << QStringLiteral("-vn") << QStringLiteral("-map") << QStringLiteral("0:a:0") << QStringLiteral("-af")
         << encoder::loudnessMeasureFilter(request.loudness) << QStringLiteral("-f") << QStringLiteral("null") << QStringLiteral("-");
    return runForLog(args);
}

QString clockText(double seconds)
{
    const int s = int(std::lround(seconds));
    return s >= 3600 ? QStringLiteral("%1:%2:%3").arg(s / 3600).arg(s / 60 % 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'))
                     : QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

// The seconds of `source` that decode (its first picture and sound): what
// a file whose container states a wrong length (one cut off) really holds;
// -1 where nothing decodes.
double decodedSeconds(const QString &source)
{
    const QString log = runForLog(sourceArguments() << QStringLiteral("-nostats") << QStringLiteral("-i")
                                                    << QStringLiteral("file:") + QDir::fromNativeSeparators(source)
                                                    << QStringLiteral("-map") << QStringLiteral("0:V:0?") << QStringLiteral("-map")
                                                    << QStringLiteral("0:a:0?") << QStringLiteral("-progress") << QStringLiteral("pipe:1")
                                                    << QStringLiteral("-f") << QStringLiteral("null") << QStringLiteral("-"));
    static const QRegularExpression time(QStringLiteral("out_time_us=(\\d+)"));
    double seconds = -1;
    for (auto it = time.globalMatch(log); it.hasNext();)
        seconds = std::max(seconds, it.next().captured(1).toDouble() / 1e6);
    return seconds;
}

// What a file holds: read by the caller where it offers to, else here (the
// media module, else ffprobe); nullopt where nothing could read it.
std::optional<outputfacts::Facts> madeFacts(const QString &file)
{
    // Where this program has libavformat already (the copies were planned
    // from the source), it reads the file itself.
    if (encoder::callerReads() && !mediamodule::begun())
        if (const std::optional<outputfacts::Facts> read = encoder::askCaller(file))
            return read;
    return mediamodule::read(file);
}

encoder::StreamFacts sourceStreams(const QString &file)
{
    if (const std::optional<encoder::StreamFacts> read = mediamodule::streams(file))
        return *read;
    return encoder::readStreams(file);
}

// What is wrong with a finished output, empty when nothing: every output is
// read back before it counts as made. It must hold a sound or a picture,
// and a part must last about as long as asked (`asked` seconds; 0 where
// no part was asked); a whole file as long as its `source` (`whole`: the
// length it states; 0 where it states none), neither shorter nor longer,
// judged by what decodes where the two differ.
QString outputProblem(const QString &output, double asked, double whole = 0, const QString &source = {})
{
    const qint64 bytes = QFileInfo(output).size();
    // Read by libavformat, no program started for it; where nothing could
    // read it, only an empty file is judged.
    const std::optional<outputfacts::Facts> read = madeFacts(output);
    if (!read && bytes > 0)
        return {};
    const outputfacts::Facts made = read.value_or(outputfacts::Facts());
    switch (outputfacts::judge(made, bytes, asked)) {
    case outputfacts::Verdict::Empty:
        return QStringLiteral("the file written is empty");
    case outputfacts::Verdict::NoStream:
        return QStringLiteral("the file written holds no sound or picture");
    case outputfacts::Verdict::TooShort:
        return QStringLiteral("the file written lasts %1, not the %2 asked").arg(clockText(made.duration), clockText(asked));
    case outputfacts::Verdict::Fine:
        break;
    }
    if (whole > 0 && made.duration >= 0 && !outputfacts::sameLength(made.duration, whole)) {
        const double decoded = decodedSeconds(source);
        if (decoded > 0 && outputfacts::sameLength(made.duration, decoded))
            return {};
        return QStringLiteral("the file written lasts %1, the source %2")
            .arg(clockText(made.duration), clockText(decoded > 0 ? decoded : whole));
    }
    return {};
}

// "-probe SOURCE": what ffmpeg reads in the source, one fact a line.
int probe(const QString &source)
{
    const encoder::SourceFacts facts = sourceFacts(source);
    std::printf("duration=%.3f\nvideo=%s\naudio=%s\n", facts.duration, qPrintable(facts.videoCodec),
                qPrintable(facts.audioCodec));
    return facts.videoCodec.isEmpty() && facts.audioCodec.isEmpty() ? 1 : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments[1] == QLatin1String("-probe"))
        return probe(arguments[2]);
    const encoder::Parsed parsed = encoder::parse(QCoreApplication::arguments().mid(1));
    if (!parsed.ok) {
        std::fprintf(stderr, "avformat.dll: %s\n%s", qPrintable(parsed.error), qPrintable(encoder::usage()));
        return 2;
    }
    encoder::Request request = parsed.request;
    // The copies of the streams that fit are planned from a read of the
    // source (never for a fixed size).
    const bool planned = request.copyFit && request.today() && request.targetBytes == 0;
    // Reading files here loads libavformat: begun now, it is done by the
    // time ffmpeg has converted. Where the caller reads the outputs, only
    // the copies planned from the source need it.
    if (!request.planOnly && (!encoder::callerReads() || planned))
        mediamodule::preload();
    if (request.planOnly) {
        const encoder::StreamFacts streams = sourceStreams(request.source);
        std::printf("duration=%.3f\n", streams.duration);
        if (request.copyFit && request.today()) {
            const encoder::CopyPlan plan = encoder::planCopies(request, streams);
            std::printf("avformat.dll: %s\n", qPrintable(encoder::streamsLine(plan)));
            // The bytes the copied streams bring as they are.
            qint64 copied = 0;
            if (plan.video.copied)
                copied += encoder::streamBytes(request.source, QStringLiteral("V:0"));
            if (plan.audio.copied)
                copied += encoder::streamBytes(request.source, QStringLiteral("a:0"));
            std::printf("copied_bytes=%lld\n", static_cast<long long>(copied));
        }
        return streams.read ? 0 : 1;
    }
    // What the fit of an encoder that was killed left goes first.
    encoder::removeDeadPassLogs();
    if (!request.overwrite && QFileInfo::exists(request.destination)) {
        std::fprintf(stdout, "avformat.dll: %s already exists (use -y to replace it)\n", qPrintable(request.destination));
        return 1;
    }
    if (QFileInfo(request.source).exists() && QFileInfo(request.destination).exists()
        && QFileInfo(request.source).canonicalFilePath() == QFileInfo(request.destination).canonicalFilePath()) {
        std::fprintf(stdout, "avformat.dll: the destination is the source file itself\n");
        return 1;
    }

    const QString temporary = encoder::temporaryFor(request.destination);
    // The whole temporary name, for the program that runs us to record:
    // after a crash it removes exactly this file, and nothing of another's.
    std::fprintf(stdout, "avformat.dll: writing %s\n", qPrintable(QDir::toNativeSeparators(temporary)));
    std::fflush(stdout);
#ifndef Q_OS_WIN
    const QByteArray temporaryBytes = QFile::encodeName(temporary);
    if (static_cast<size_t>(temporaryBytes.size()) < sizeof g_temporary)
        std::memcpy(g_temporary, temporaryBytes.constData(), static_cast<size_t>(temporaryBytes.size()) + 1);
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGPIPE})
        sigaction(sig, &action, nullptr);
#endif

    // Each 2008 codec name starts with its most preferred encoder; one that
    // this ffmpeg lacks gives way to the next candidate.
    QMap<QString, QStringList> candidates;
    if (!request.videoCodec.isEmpty())
        candidates[request.videoCodec] = encoder::encoderCandidates(request.videoCodec, true);
    if (!request.audioCodec.isEmpty())
        candidates[request.audioCodec] = encoder::encoderCandidates(request.audioCodec, false);

    const QString formats = encoder::cachedSourceFormats();
    const auto failed = [&temporary](const QString &why) {
        relay(QStringLiteral("avformat.dll: ") + why);
        QFile::remove(temporary);
        return 1;
    };
    const bool soundEncoded = request.today() ? !request.audioEncoding.isEmpty() && request.audioEncoding != QLatin1String("none")
                                                    && request.audioEncoding != QLatin1String("copy")
                                              : !request.audioCodec.isEmpty();
    const bool part = !request.start.isEmpty() || !request.end.isEmpty();
    const bool needFacts = !request.loudness.isEmpty() || request.targetBytes > 0 || part;
    const encoder::SourceFacts facts = needFacts ? sourceFacts(request.source) : encoder::SourceFacts();
    // What the source holds (its length to judge the output by, its cover,
    // how its picture is turned, its sound's stream): read first where the
    // copies are planned from it; otherwise from what ffmpeg says of the
    // source as it converts it, which costs no read of its own (the rare
    // file whose cover or turn changes the command is made once more).
    encoder::StreamFacts streams = planned ? sourceStreams(request.source) : encoder::StreamFacts();
    const auto takeHeld = [&request](const encoder::StreamFacts &held) {
        request.coverStream = held.coverIndex >= 0 && (encoder::coverKept(request) || encoder::coverKeptOut(request)) ? held.coverIndex : -1;
        request.coverCodec = held.coverCodec;
        request.videoStreams = held.videoStreams;
        request.rotation = encoder::turnChangesCommand(request, held.rotation) ? held.rotation : 0;
        request.dropChapters = held.untitledChapters && encoder::chaptersBreak(request);
        if (request.rotation != 0 && request.today())
            relay(QStringLiteral("avformat.dll: the picture is shown turned by %1 degrees, which Matroska cannot say: it is encoded turned")
                      .arg(request.rotation));
    };
    if (planned)
        takeHeld(streams);

    // Even loudness: measured in a first pass, applied in the encode.
    if (!request.loudness.isEmpty() && soundEncoded && !facts.audioCodec.isEmpty()) {
        relay(QStringLiteral("avformat.dll: measuring the loudness"));
        request.audioFilter = encoder::loudnessApplyFilter(request.loudness, measureLoudness(request));
        if (request.audioFilter.isEmpty())
            relay(QStringLiteral("avformat.dll: the loudness could not be measured; the sound keeps its own"));
    }

    // The seconds this conversion covers: the bar's whole way for a part,
    // and what a size is shared over.
    const double seconds = encoder::partLength(request, facts.duration);
    if (part && facts.duration > 0 && request.start.toDouble() >= facts.duration)
        return failed(QStringLiteral("the part asked starts at %1, after the end of the source (%2)")
                          .arg(clockText(request.start.toDouble()), clockText(facts.duration)));
    if (part && seconds > 0)
        encoder::stage().partSeconds = seconds;

    encoder::Attempt attempt;
    if (request.targetBytes > 0) {
        static const QStringList sized = {QStringLiteral("h264"), QStringLiteral("h265"), QStringLiteral("vp9"), QStringLiteral("av1")};
        if (!sized.contains(request.videoEncoding))
            return failed(QStringLiteral("-target_size needs a video format of today"));
        if (seconds <= 0)
            return failed(QStringLiteral("the length of the source cannot be read"));
        const encoder::SizePlan plan = encoder::planSize(request.targetBytes, seconds, facts.width, facts.height, facts.fps,
                                                         !facts.audioCodec.isEmpty() && soundEncoded);
        const QString megabytes = QString::number(request.targetBytes / 1e6, 'g', 4);
        if (!plan.fits)
            return failed(QStringLiteral("%1 of video cannot fit in %2 MB").arg(clockText(seconds), megabytes));
        request.videoKbps = plan.videoKbps;
        request.audioKbps = plan.audioKbps;
        request.heightLimit = plan.height;
        // Two passes where the encoder has them; the logs in a folder of
        // their own, gone afterwards. A result over the size is made once
        // more at a rate lowered by the excess.
        QTemporaryDir logs(encoder::passLogPattern(QCoreApplication::applicationPid()));
        if (!logs.isValid())
            return failed(QStringLiteral("no folder for the pass logs"));
        request.passLog = QDir(logs.path()).filePath(QStringLiteral("pass"));
#ifndef Q_OS_WIN
        preparePassFiles(request.passLog, logs.path());
#endif
        const bool twoPass = request.videoEncoding != QLatin1String("av1");
        for (int round = 0; round < 3; ++round) {
            relay(QStringLiteral("avformat.dll: fitting in %1 bytes: video %2 kbit/s%3%4")
                      .arg(request.targetBytes)
                      .arg(request.videoKbps)
                      .arg(request.audioKbps > 0 ? QStringLiteral(", sound %1 kbit/s").arg(request.audioKbps) : QString())
                      .arg(request.heightLimit > 0 ? QStringLiteral(", %1 lines").arg(request.heightLimit) : QString()));
            encoder::stage().passes = twoPass ? 2 : 1;
            if (twoPass) {
                request.pass = 1;
                encoder::stage().pass = 0;
                attempt = runFfmpeg(encoder::ffmpegArguments(request, temporary, {}, formats));
                if (attempt.exitCode != 0)
                    break;
                request.pass = 2;
                encoder::stage().pass = 1;
            }
            attempt = runFfmpeg(encoder::ffmpegArguments(request, temporary, {}, formats));
            if (attempt.exitCode != 0)
                break;
            const qint64 written = QFileInfo(temporary).size();
            if (written <= request.targetBytes)
                break;
            if (round == 2)
                return failed(QStringLiteral("%1 of video cannot fit in %2 MB").arg(clockText(seconds), megabytes));
            request.videoKbps = qMax(1, int(request.videoKbps * (double(request.targetBytes) / written) * 0.97));
        }
    }
    // Streams that already fit a format of today are copied; the program
    // that runs us learns which from the "streams" line.
    encoder::CopyPlan plan;
    double copiedSeconds = 0;
    if (planned) {
        plan = encoder::planCopies(request, streams);
        request.copyVideo = plan.video.copied;
        request.copyAudio = plan.audio.copied;
        if (request.copyVideo || request.copyAudio)
            copiedSeconds = streams.duration;
        if (const QString line = encoder::streamsLine(plan); !line.isEmpty())
            relay(QStringLiteral("avformat.dll: ") + line);
    }
    // A cover that goes beside the streams (the MKV copy, Opus): taken out
    // of the source once, into a folder of this run's own (gone with it;
    // one a killed encoder left goes at the next start, as the pass logs).
    std::optional<QTemporaryDir> beside;
    const auto prepareCover = [&] {
        if (request.coverStream < 0 || !encoder::coverBeside(request) || beside)
            return;
        beside.emplace(encoder::passLogPattern(QCoreApplication::applicationPid()));
        if (!beside->isValid())
            return;
        encoder::writeCoverBeside(request, beside->path(), [&request](const QStringList &output) {
            runForLog(sourceArguments() << QStringLiteral("-v") << QStringLiteral("error") << QStringLiteral("-y") << QStringLiteral("-i")
                                        << QStringLiteral("file:") + QDir::fromNativeSeparators(request.source) << output);
        });
    };
    const auto encode = [&] {
        prepareCover();
        for (;;) {
            QMap<QString, QString> choice;
            for (auto it = candidates.cbegin(); it != candidates.cend(); ++it)
                choice[it.key()] = it.value().constFirst();
            attempt = runFfmpeg(encoder::ffmpegArguments(request, temporary, choice, formats));
            if (attempt.exitCode == 0 || attempt.unknownEncoder.isEmpty())
                break;
            bool replaced = false;
            for (auto it = candidates.begin(); it != candidates.end(); ++it) {
                if (it.value().size() > 1 && it.value().constFirst() == attempt.unknownEncoder) {
                    it.value().removeFirst();
                    std::fprintf(stdout, "avformat.dll: %s is not available, using %s\n",
                                 qPrintable(attempt.unknownEncoder), qPrintable(it.value().constFirst()));
                    replaced = true;
                }
            }
            if (!replaced)
                break;
        }
    };
    if (request.targetBytes == 0)
        encode();
    // Without a read of its own, what ffmpeg said of the source.
    if (!planned && attempt.started) {
        streams = encoder::heldIn(encoder::readSourceFacts(attempt.description));
        const int coverBefore = request.coverStream;
        const int turnBefore = request.rotation;
        const bool chaptersBefore = request.dropChapters;
        takeHeld(streams);
        // A cover to keep, or to keep out of a container that refused it,
        // a turn the command must make, chapters that would break: made
        // once more.
        const bool cover = request.coverStream != coverBefore && (encoder::coverKept(request) || attempt.exitCode != 0);
        if ((cover || request.rotation != turnBefore || request.dropChapters != chaptersBefore) && request.targetBytes == 0) {
            if (!cover)
                request.coverStream = coverBefore;
            QFile::remove(temporary);
            encode();
        } else {
            request.coverStream = coverBefore;
        }
    }
    // A copy read back and found right is not read again below.
    bool readBack = false;
    if (request.copyVideo || request.copyAudio) {
        // A copy is read back like every output, and must last as long as
        // its source; one that does not come out right is encoded instead.
        QString wrong = attempt.exitCode != 0 ? QStringLiteral("ffmpeg could not copy them")
                                              : outputProblem(temporary, 0, copiedSeconds, request.source);
        readBack = wrong.isEmpty();
        if (!wrong.isEmpty()) {
            relay(QStringLiteral("avformat.dll: the copied streams did not come out right (%1); encoding them instead").arg(wrong));
            QFile::remove(temporary);
            for (encoder::StreamChoice *c : {&plan.video, &plan.audio})
                if (c->copied) {
                    c->copied = false;
                    c->why = QStringLiteral("copyfailed");
                    c->detail.clear();
                }
            request.copyVideo = request.copyAudio = false;
            relay(QStringLiteral("avformat.dll: ") + encoder::streamsLine(plan));
            encode();
        }
    }

    if (attempt.exitCode == 0) {
        QString problem = readBack ? QString()
                                   : outputProblem(temporary, part ? seconds : 0, part ? 0 : streams.duration, request.source);
        // A sound damaged in places (or in a damaged file) comes out short
        // where its frames did not decode: made again with those gaps filled
        // with silence, so that it keeps its length and its place beside the
        // picture.
        const bool soundDamaged = streams.audioIndex >= 0 && attempt.damaged.contains(streams.audioIndex);
        const bool fileDamaged = attempt.damagedFile && !part && streams.duration > 0;
        if ((soundDamaged || fileDamaged) && soundEncoded && !request.fillSoundGaps) {
            QFile::remove(temporary);
            request.fillSoundGaps = true;
            encode();
            problem = attempt.exitCode != 0 ? QStringLiteral("ffmpeg could not read the damaged sound")
                                            : outputProblem(temporary, part ? seconds : 0, part ? 0 : streams.duration, request.source);
        }
        if (!problem.isEmpty())
            return failed(problem);
        // What did not decode is said in the row.
        if (soundDamaged)
            relay(QStringLiteral("avformat.dll: damaged sound"));
        else if (!attempt.damaged.isEmpty())
            relay(QStringLiteral("avformat.dll: damaged picture"));
        else if (fileDamaged)
            relay(QStringLiteral("avformat.dll: damaged file"));
        // Asked to keep what is there (the caller found the name free), a
        // file that another program wrote there meanwhile keeps its name and
        // this one takes the next free one, said on a line of its own.
        QString error;
        if (qEnvironmentVariableIsSet("VORNIK_KEEP_EXISTING")) {
            const QString placed = platform::placeFileFreely(temporary, request.destination, &error);
            if (!placed.isEmpty() && placed != request.destination)
                std::fprintf(stdout, "avformat.dll: placed %s\n", qPrintable(placed));
        } else {
            error = platform::replaceFile(temporary, request.destination);
        }
        if (!error.isEmpty()) {
            std::fprintf(stdout, "avformat.dll: cannot put the file in place: %s\n", qPrintable(error));
            QFile::remove(temporary);
            return 1;
        }
        return 0;
    }
    QFile::remove(temporary);
    if (attempt.log.contains(QLatin1String("does not contain any stream")))
        relay(QStringLiteral("avformat.dll: The source has nothing this format takes "
                             "(a sound format needs a source with sound)."));
    QString refusal;
    if (request.videoEncoding == QLatin1String("copy") || request.audioEncoding == QLatin1String("copy")) {
        refusal = encoder::containerRefusal(attempt.log, encoder::containerOf(request));
        if (!refusal.isEmpty())
            relay(QStringLiteral("avformat.dll: ") + refusal);
    }
    // The format's encoder or container refused what the file holds
    // (ffmpeg's "patches welcome", "Invalid argument", a cut-off "Error
    // initializing output stream"): what that is, for the plain reason.
    static const QStringList refusals = {QStringLiteral("Error while opening encoder"), QStringLiteral("Error initializing output stream"),
                                         QStringLiteral("patches welcome"), QStringLiteral("Could not write header"),
                                         QStringLiteral("Error writing trailer")};
    const bool refused = std::any_of(refusals.cbegin(), refusals.cend(), [&attempt](const QString &s) { return attempt.log.contains(s); });
    const encoder::SourceFacts told = encoder::readSourceFacts(attempt.description);
    if (refused && refusal.isEmpty() && (!told.videoCodec.isEmpty() || !told.audioCodec.isEmpty()))
        relay(QStringLiteral("avformat.dll: cannot take picture=%1 size=%2x%3 sound=%4")
                  .arg(told.videoCodec.isEmpty() ? QStringLiteral("none") : told.videoCodec)
                  .arg(told.width)
                  .arg(told.height)
                  .arg(told.audioCodec.isEmpty() ? QStringLiteral("none") : told.audioCodec));
    return attempt.exitCode == 0 ? 1 : attempt.exitCode;
}
