#pragma once
// Small helpers shared by the tests: a private settings store, a launcher
// that records what it was asked to open, and the fake encoder program.

#include "shell/needed.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <optional>

// Points the settings store (XDG_CONFIG_HOME) and the desktop folder at a
// temporary folder for the lifetime of the object.
class PrivateSettings
{
public:
    PrivateSettings()
    {
        qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
        qputenv("HOME", m_dir.path().toLocal8Bit());
        qputenv("VORNIK_DATA_DIR", (m_dir.path() + QStringLiteral("/data")).toLocal8Bit());
        // The settings store fixes its folder once per process; move it.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    }
    QString path() const { return m_dir.path(); }
    QString file() const { return m_dir.path() + QStringLiteral("/Vornik/Vornik.conf"); }
    QString contents() const
    {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    void write(const QString &text) const
    {
        QDir().mkpath(m_dir.path() + QStringLiteral("/Vornik"));
        QFile f(file());
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(text.toUtf8());
    }

private:
    QTemporaryDir m_dir;
};

class RecordingLauncher : public Launcher
{
public:
    bool openUrl(const QUrl &url) override
    {
        opened << url;
        return succeed;
    }
    void beep() override { ++beeps; }
    QList<QUrl> opened;
    int beeps = 0;
    bool succeed = true;
};

// Writes an executable script (a stand-in program) at `path`; false when it
// could not be written.
inline bool writeProgram(const QString &path, const QByteArray &text)
{
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate) || script.write(text) != text.size())
        return false;
    script.close();
    return script.setPermissions(script.permissions() | QFile::ExeOwner);
}

// A half-second tone (a.wav) and a file that no encoder reads (bad.flv) in
// `folder`: one run that converts one and fails the other.
inline bool makeGoodAndBadSources(const QString &folder)
{
    if (QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=d=0.5",
                                                     QDir(folder).filePath(QStringLiteral("a.wav"))})
        != 0)
        return false;
    QFile bad(QDir(folder).filePath(QStringLiteral("bad.flv")));
    return bad.open(QIODevice::WriteOnly) && bad.write("no video here") > 0;
}

// A file's bytes; empty when it cannot be read.
// A media file's length in seconds, as ffprobe reads it (0 when it cannot).
inline double mediaDuration(const QString &file)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", file});
    probe.waitForFinished(20000);
    return probe.readAllStandardOutput().trimmed().toDouble();
}

// How the desktop's players (GStreamer, the engine of GNOME's) take a
// file: what is wrong, empty when gst-discoverer finds its picture (where
// `video`), its sound (where `audio`) and a length, and decodebin decodes
// it to its end without an error.
inline QString gstreamerProblem(const QString &file, bool video, bool audio)
{
    QProcess discover;
    discover.start(QStringLiteral("gst-discoverer-1.0"), {QStringLiteral("-v"), file});
    if (!discover.waitForFinished(60000))
        return QStringLiteral("gst-discoverer-1.0 did not answer");
    const QString found = QString::fromUtf8(discover.readAllStandardOutput());
    static const QRegularExpression videoStream(QStringLiteral("^\\s+video #"), QRegularExpression::MultilineOption);
    static const QRegularExpression soundStream(QStringLiteral("^\\s+audio #"), QRegularExpression::MultilineOption);
    static const QRegularExpression length(QStringLiteral("Duration: (\\d+):(\\d+):([0-9.]+)"));
    const QRegularExpressionMatch told = length.match(found);
    const double seconds = told.hasMatch() ? told.captured(1).toDouble() * 3600 + told.captured(2).toDouble() * 60 + told.captured(3).toDouble() : 0;
    if (video && !videoStream.match(found).hasMatch())
        return QStringLiteral("GStreamer finds no picture: ") + found.left(600);
    if (audio && !soundStream.match(found).hasMatch())
        return QStringLiteral("GStreamer finds no sound: ") + found.left(600);
    if (seconds <= 0)
        return QStringLiteral("GStreamer finds no length: ") + found.left(600);
    QProcess decode;
    decode.setProcessChannelMode(QProcess::MergedChannels);
    decode.start(QStringLiteral("gst-launch-1.0"), {QStringLiteral("-q"), QStringLiteral("filesrc"), QStringLiteral("location=") + file,
                                                    QStringLiteral("!"), QStringLiteral("decodebin"), QStringLiteral("!"),
                                                    QStringLiteral("fakesink")});
    if (!decode.waitForFinished(120000))
        return QStringLiteral("GStreamer did not decode it to its end");
    const QString said = QString::fromUtf8(decode.readAll());
    if (decode.exitCode() != 0 || said.contains(QLatin1String("ERROR")))
        return QStringLiteral("GStreamer cannot decode it: ") + said.left(600);
    return {};
}

// The integrated loudness (LUFS) and true peak (dBFS) of a file's first
// sound, as ffmpeg's own EBU R128 meter reads them; nullopt when it cannot,
// with the meter's words in `report`.
struct Loudness
{
    double integrated = 0;
    double truePeak = 0;
};
inline std::optional<Loudness> measuredLoudness(const QString &file, QString *report = nullptr)
{
    QProcess meter;
    meter.setProcessChannelMode(QProcess::MergedChannels);
    meter.start(QStringLiteral("ffmpeg"), {"-hide_banner", "-nostats", "-i", file, "-map", "0:a:0", "-af", "ebur128=peak=true", "-f",
                                           "null", "-"});
    meter.waitForFinished(60000);
    const QString all = QString::fromLocal8Bit(meter.readAll());
    const QString summary = all.mid(all.lastIndexOf(QStringLiteral("Summary:")));
    if (report)
        *report = summary;
    const QRegularExpressionMatch integrated = QRegularExpression(QStringLiteral("I:\\s+(-?[0-9.]+) LUFS")).match(summary);
    const QRegularExpressionMatch peak = QRegularExpression(QStringLiteral("Peak:\\s+(-?[0-9.]+) dBFS")).match(summary);
    if (!integrated.hasMatch() || !peak.hasMatch())
        return std::nullopt;
    return Loudness{integrated.captured(1).toDouble(), peak.captured(1).toDouble()};
}

// What ffprobe tells of a file's streams (`entries` as -show_entries takes
// them), a word a stream, its fields joined by `between`, in order.
inline QString probedStreams(const QString &file, const QString &entries, QChar between)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", entries, "-of", "csv=p=0", file});
    probe.waitForFinished(20000);
    QStringList found;
    for (const QString &line : QString::fromLatin1(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        found << QString(line).replace(QLatin1Char(','), between);
    return found.join(QLatin1Char(' '));
}

// What a file holds, one stream a word ("video:und audio:deu"), in order.
inline QString streamLanguages(const QString &file)
{
    return probedStreams(file, QStringLiteral("stream=codec_type:stream_tags=language"), QLatin1Char(':'));
}

// The pitch of a file's first sound stream (or of stream `index`), in Hz,
// from the zero crossings of its first second.
inline double tonePitch(const QString &file, int index = 0)
{
    QProcess decode;
    decode.start(QStringLiteral("ffmpeg"), {"-v", "error", "-i", file, "-map", QStringLiteral("0:a:%1").arg(index), "-t", "1",
                                            "-ac", "1", "-ar", "16000", "-f", "s16le", "-"});
    decode.waitForFinished(20000);
    const QByteArray pcm = decode.readAllStandardOutput();
    const auto *samples = reinterpret_cast<const qint16 *>(pcm.constData());
    const qsizetype count = pcm.size() / 2;
    int crossings = 0;
    for (qsizetype i = 1; i < count; ++i)
        if ((samples[i - 1] < 0) != (samples[i] < 0))
            ++crossings;
    return count > 0 ? crossings / 2.0 / (count / 16000.0) : 0;
}

inline QByteArray fileContents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file system of `kilobytes` mounted on a temporary folder for the
// lifetime of the object (tmpfs; only where the machine lets the test mount).
class SmallFileSystem
{
public:
    explicit SmallFileSystem(int kilobytes)
    {
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                                      {"-t", "tmpfs", "-o", QStringLiteral("size=%1k").arg(kilobytes), "tmpfs", m_dir.path()})
            == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {"-l", m_dir.path()});
    }
    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// The folder that holds the program and its encoder.
// The two rows of a test run one at a time and two at once, in its column
// "atOnce".
inline void oneAndTwoAtOnce()
{
    QTest::addColumn<int>("atOnce");
    QTest::newRow("one at a time") << 1;
    QTest::newRow("two at once") << 2;
}

inline QString binFolder()
{
    return qEnvironmentVariable("VORNIK_TEST_BIN");
}

// Puts the fake encoder into `folder` as "avformat.dll".
inline bool installFakeEncoder(const QString &folder)
{
    const QString target = folder + QStringLiteral("/avformat.dll");
    QFile::remove(target);
    return QFile::copy(binFolder() + QStringLiteral("/fake_encoder"), target)
        && QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeOwner | QFile::ExeUser);
}
