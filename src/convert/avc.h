#pragma once
// The encoder job: one conversion of one media file by the external encoder
// "avformat.dll" of the program folder. Callers write the job's properties,
// start it with ConvertMedia and learn of it only through its events.

#include <QObject>
#include <QProcess>
#include <QString>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>

class AVC;

// The figures of a running conversion for the panel and the terminal:
// "42 % at 2.3x, 0:12 left", or without a known duration "1:23 elapsed,
// 4.5 MB written". Empty before the encoder has said anything.
QString describeProgress(double seconds, double duration, double speed, qint64 size, qint64 elapsedMs);
// The share done, 0..100, or -1 when the duration is unknown.
int percentDone(double seconds, double duration);
// A span of time as a clock shows it: "m:ss", or "h:mm:ss" from an hour on.
QString clockText(qint64 seconds);

class AVC : public QObject
{
    Q_OBJECT
public:
    static inline const QString EncoderName = QStringLiteral("avformat.dll");

    explicit AVC(QObject *parent = nullptr);
    ~AVC() override;

    // Write-only properties, in the encoder's own notation. A value is kept
    // exactly as given; the empty text means "not set".
    void setRateControlBuffer(const QString &strValue) { m_rateControlBuffer = strValue; }
    void setVideoBitrateTolerance(const QString &strValue) { m_videoBitrateTolerance = strValue; }
    void setTargetFormat(const QString &strValue) { m_targetFormat = strValue; }
    void setGroupOfPictureSize(const QString &strValue) { m_groupOfPictureSize = strValue; }
    void setVideoQuantiserScale(const QString &strValue) { m_videoQuantiserScale = strValue; }
    void setMaxVideoBitrate(const QString &strValue) { m_maxVideoBitrate = strValue; }
    void setSourceFile(const QString &strValue) { m_sourceFile = strValue; }
    // The source of the job that runs, or that ran last.
    const QString &runningSource() const { return m_runningSource; }
    void setDestFile(const QString &strValue) { m_destFile = strValue; }
    // Whether a file that appears under the destination's name while the
    // job runs is kept (the output then takes the next free name, placedAt)
    // rather than replaced; set where the name was free when it was chosen.
    void setKeepExisting(bool keep) { m_keepExisting = keep; }
    // Where the encoder put the output instead of the destination, because
    // a file had appeared there; empty where it went to the destination.
    const QString &placedAt() const { return m_placedAt; }
    void setDeInterlace(bool value) { m_deInterlace = value; }
    void setSameQuality(bool value) { m_sameQuality = value; }
    void setVideoSize(const QString &strValue) { m_videoSize = strValue; }
    void setVideoBitrate(const QString &strValue) { m_videoBitrate = strValue; }
    void setVideoFrameRate(const QString &strValue) { m_videoFrameRate = strValue; }
    void setVideoCodec(const QString &strValue) { m_videoCodec = strValue; }
    void setVideoFourCCTag(const QString &strValue) { m_videoFourCCTag = strValue; }
    void setVideoAspectRatio(const QString &strValue) { m_videoAspectRatio = strValue; }
    void setForceFormat(const QString &strValue) { m_forceFormat = strValue; }
    void setAudioBitrate(const QString &strValue) { m_audioBitrate = strValue; }
    void setAudioCodec(const QString &strValue) { m_audioCodec = strValue; }
    void setAudioFourCCTag(const QString &strValue) { m_audioFourCCTag = strValue; }
    void setAudioSamples(const QString &strValue) { m_audioSamples = strValue; }
    void setAudioChannels(const QString &strValue) { m_audioChannels = strValue; }
    // The formats of today (the 2008 formats leave them empty): video and
    // audio encoding by our own names, constant quality, height limit.
    void setVideoEncoding(const QString &strValue) { m_videoEncoding = strValue; }
    void setAudioEncoding(const QString &strValue) { m_audioEncoding = strValue; }
    void setVideoQuality(const QString &strValue) { m_videoQuality = strValue; }
    void setMaxVideoHeight(const QString &strValue) { m_maxVideoHeight = strValue; }
    // A part of the source (seconds, "12.5"), even loudness (LUFS, "-16")
    // and a size to fit in (bytes), for one job; empty or 0 for none.
    void setPartStart(const QString &seconds) { m_partStart = seconds; }
    void setPartEnd(const QString &seconds) { m_partEnd = seconds; }
    void setLoudness(const QString &lufs) { m_loudness = lufs; }
    void setTargetBytes(qint64 bytes) { m_targetBytes = bytes; }
    // At most this many encoder threads (0: the encoder's own choice).
    void setThreads(int threads) { m_threads = threads; }
    // A format of today copies the streams of a source that already fit it
    // instead of encoding them (the encoder's -copyfit).
    void setCopyFitting(bool on) { m_copyFitting = on; }
    // What the encoder of the running (or last) job said it does with each
    // stream: "video=copied audio=encoded,codec,mp3"; empty until it has.
    QString streamsReport() const { return m_streams; }
    // What of the source did not decode in places ("sound", "picture"):
    // what could be read was converted. Empty where all of it decoded.
    QString damage() const { return m_damage; }

    // Checks the job, builds its command line and starts the encoder. A job
    // that cannot start raises ErrorEvent before this returns.
    void ConvertMedia(bool OverWrite);
    // Ends this job's own encoder: the process it started and any of its
    // descendants whose executable name ends in "avformat.dll" (any letter
    // case). Encoders of other jobs and other programs are left alone.
    void CancelConvert();

    // The option string and the whole command line the job would run now.
    QString optionString(bool overWrite) const;
    QString commandLine(bool overWrite) const;
    // Forgets the job's fields (the format's, the source and the
    // destination), as the end of a job does; a job refused before it
    // started keeps them until then.
    void clearJob();
    // The temporary file the running encoder writes, as it named it; empty
    // until it has, and when no job runs.
    QString temporaryName() const { return isRunning() ? m_temporary : QString(); }
    // The encoder file: program folder, separator, "avformat.dll".
    QString encoderPath() const;

    // The folder in which the encoder is looked for; the program's own
    // folder unless set (tests use their own folders).
    void setProgramFolder(const QString &folder) { m_programFolder = folder; }
    QString programFolder() const;

    // How the last started or refused job went, for callers that must tell
    // a failure from a success once Complete has been raised.
    enum class Outcome { None, Refused, StartFailed, Running, Finished, Crashed };
    Outcome outcome() const { return m_outcome; }
    int exitCode() const { return m_exitCode; }
    // The last lines the encoder of the last job wrote (its error output
    // relayed), at most OutputKeep bytes of it; empty when it wrote nothing.
    QString outputTail(int lines = 6) const;
    static constexpr int OutputKeep = 4096;
    bool isRunning() const { return m_pollTimer.isActive(); }
    // The process id of the running encoder, 0 when none runs.
    qint64 processId() const { return m_process ? m_process->processId() : 0; }

    // How far the running (or last) encoder has come, from the progress
    // lines it writes: position and duration of the source in seconds (-1
    // while unknown), speed as a multiple of real time, bytes written.
    struct Progress
    {
        double seconds = -1;
        double duration = -1;
        double speed = 0;
        qint64 size = 0;
        qint64 elapsedMs = 0; // since the encoder started
    };
    Progress progress() const;

    // What the encoder reads in a source ("avformat.dll -probe"): the
    // codec of its first audio stream (ffmpeg's name), empty when it has
    // none or cannot be read.
    QString probeAudioCodec(const QString &source) const;

    // The poll tick, public so that tests can drive it step by step (they
    // turn off `endNoticedAtOnce`: then only the ticks notice an end).
    void pollTick();
    bool endNoticedAtOnce = true;
    QTimer &pollTimer() { return m_pollTimer; }

Q_SIGNALS:
    // The running encoder named its temporary file (temporaryName()).
    void TemporaryNamed();
    void Converting();
    void Complete();
    void ErrorEvent(const QString &ErrorMessage);

private:
    void RunEncoder(const QString &commandLine);
    // A poll tick at once, again until the ended encoder's output is taken.
    void drainTick();
    void takeOutput(const QByteArray &bytes, bool final);
    // The encoder asks this program to read its output back (the media
    // module stays loaded here for the whole run): answered at once, on a
    // thread beside the events, and not at the next tick.
    void answerReadBack(quint64 run);

    QString m_rateControlBuffer, m_videoBitrateTolerance, m_targetFormat, m_groupOfPictureSize;
    QString m_videoQuantiserScale, m_maxVideoBitrate, m_sourceFile, m_destFile;
    bool m_deInterlace = false;
    bool m_sameQuality = false;
    QString m_temporary;          // the running encoder's temporary file
    bool m_keepExisting = false;
    QString m_placedAt;
    QString m_runningDestination; // the destination of the job that runs
    QString m_runningSource;      // the source of the job that runs or ran last
    QString m_videoSize, m_videoBitrate, m_videoFrameRate, m_videoCodec, m_videoFourCCTag;
    QString m_videoAspectRatio, m_forceFormat, m_audioBitrate, m_audioCodec, m_audioFourCCTag;
    QString m_audioSamples, m_audioChannels;
    QString m_videoEncoding, m_audioEncoding, m_videoQuality, m_maxVideoHeight;
    QString m_partStart, m_partEnd, m_loudness;
    qint64 m_targetBytes = 0;
    int m_threads = 0;
    bool m_copyFitting = false;
    bool m_polled = false; // the running encoder has had its first poll tick
    bool m_readingBack = false; // an output the encoder asked about is being read
    quint64 m_runs = 0;         // encoders started, the last one's number
    QString m_streams;
    QString m_damage;

    QString m_programFolder;
    std::unique_ptr<QProcess> m_process;
    QTimer m_pollTimer;
    Outcome m_outcome = Outcome::None;
    int m_exitCode = 0;
    QByteArray m_output; // the end of what the encoder wrote, progress lines left out
    QByteArray m_partialLine;
    Progress m_progress;
    QElapsedTimer m_started;
};
