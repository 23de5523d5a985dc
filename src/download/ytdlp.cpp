#include "download/ytdlp.h"

#include "download/videotransfer.h"
#include "download/ytdlpupdate.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"
#include "shell/needed.h"
#include "shell/settings.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <functional>

namespace {

const QByteArray ProgressTag = "VORNIK-PROGRESS ";
const QByteArray InfoTag = "VORNIK-INFO ";
const QByteArray FileTag = "VORNIK-FILE ";
const QByteArray IdTag = "VORNIK-ID ";
const QByteArray GotTag = "VORNIK-GOT ";
const QByteArray ChaptersTag = "VORNIK-CHAPTERS ";
// The longest line of yt-dlp's that is read; the rest of a longer one is
// dropped.
constexpr qsizetype MaxLineBytes = 64 * 1024;

// An extension as yt-dlp names it, used only where it is one of a media
// file: a page never chooses another type of file (".desktop", ".sh").
bool plainExtension(const QString &extension)
{
    return listops::IsMediaExtension(extension);
}

// Writes `bytes` as a new file of the user's alone (mode 0600 before a
// byte is written) in the private files folder: its path, or empty with
// the reason in `why`.
QString writePrivateFile(const QString &suffix, const QByteArray &bytes, QString *why)
{
    const QString folder = platform::privateFilesFolder();
    if (folder.isEmpty()) {
        *why = QCoreApplication::translate("Transfer", "there is none");
        return {};
    }
    const QString path = platform::temporaryFile(folder, suffix);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && (*why = platform::writeAll(file, bytes)).isEmpty())
        return path;
    if (why->isEmpty())
        *why = file.errorString();
    file.close();
    QFile::remove(path);
    return {};
}

// A JSON string of a --print line; empty where it is none.
QString jsonString(const QString &text)
{
    return QJsonDocument::fromJson("[" + text.toUtf8() + "]").array().at(0).toString();
}

// A byte count of the progress template; "NA" (not known) is not one.
qint64 number(const QString &text, bool *ok)
{
    const double value = text.toDouble(ok);
    *ok = *ok && value >= 0;
    return *ok ? static_cast<qint64>(value) : 0;
}

} // namespace

QString YtDlp::chosenProgram()
{
    return Settings().read(SettingKey).value_or(QString()).trimmed();
}

QString YtDlp::program()
{
    // The user's choice always wins; else Vornik's own, else the PATH's.
    const QString stored = chosenProgram();
    if (!stored.isEmpty())
        return stored;
    if (ownytdlp::exists())
        return ownytdlp::programIn(ownytdlp::folder());
    return QStringLiteral("yt-dlp");
}

bool YtDlp::setProgram(const QString &program)
{
    return Settings().store(SettingKey, program);
}

namespace {
// The check under way, for interruptCheck().
struct Waiting
{
    QEventLoop loop;
    bool interrupted = false;
};
Waiting *g_checking = nullptr;
} // namespace

namespace {
// Starts `process` and waits for its end with the events going, at most
// `limitMs`; `keepOn`, run on each piece of output, may end the wait. True
// when Stop (interruptCheck) ended it.
bool runWaiting(QProcess &process, int limitMs, const std::function<bool()> &keepOn = {})
{
    Waiting waiting;
    QEventLoop &loop = waiting.loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    if (keepOn)
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, [&] {
            if (!keepOn())
                loop.quit();
        });
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    process.start(QIODevice::ReadOnly);
    limit.start(limitMs);
    if (process.state() != QProcess::NotRunning) {
        Waiting *outer = std::exchange(g_checking, &waiting);
        loop.exec();
        g_checking = outer;
    }
    return waiting.interrupted;
}
} // namespace

namespace {
// What was learnt of a program, by its path and the time its file last
// changed (an update in place is a new program).
QString learntKey(const QString &program)
{
    const QString path = YtDlp::pathOf(program);
    const QFileInfo file(path.isEmpty() ? program : path);
    return file.absoluteFilePath() + QLatin1Char('|') + QString::number(file.lastModified().toMSecsSinceEpoch());
}
QHash<QString, YtDlp::Availability> g_available;
QHash<QString, YtDlp::Runtime> g_runtimes;
} // namespace

void YtDlp::forgetChecks()
{
    g_available.clear();
    g_runtimes.clear();
}

YtDlp::Availability YtDlp::check(const QString &program)
{
    // Only a program that answered is remembered: one that failed is asked
    // again next time, when it may have been installed or mended.
    QHash<QString, Availability> &known = g_available;
    const QString key = learntKey(program);
    if (known.contains(key))
        return known.value(key);
    Availability result;
    QProcess probe;
    probe.setProgram(program);
    probe.setArguments({QStringLiteral("--version")});
    probe.setStandardInputFile(QProcess::nullDevice());
    platform::startInOwnGroup(probe);
    const QString setting = QStringLiteral("Options / \"yt-dlp program...\" names \"%1\"").arg(program);
    // The window goes on meanwhile; Stop ends the wait.
    const bool interrupted = runWaiting(probe, 30000);
    if (probe.error() == QProcess::FailedToStart) {
        result.problem = QStringLiteral("%1, which cannot be started (%2).").arg(setting, probe.errorString());
    } else if (probe.state() != QProcess::NotRunning || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        if (probe.state() != QProcess::NotRunning) {
            platform::endProcessGroup(probe.processId(), 200);
            probe.waitForFinished(1000);
        }
        result.problem = interrupted ? QCoreApplication::translate("Transfer", "The request was cancelled.")
                                     : QStringLiteral("%1, which does not answer --version: it is not yt-dlp, or too old.").arg(setting);
    } else {
        result.version = QString::fromLocal8Bit(probe.readAllStandardOutput()).trimmed();
        result.ok = !result.version.isEmpty();
        if (!result.ok)
            result.problem = QStringLiteral("%1, which does not tell its version.").arg(setting);
    }
    if (result.ok)
        known.insert(key, result);
    return result;
}

QString YtDlp::Runtime::text() const
{
    static const QHash<QString, QString> shown{{QStringLiteral("deno"), QStringLiteral("Deno")},
                                               {QStringLiteral("node"), QStringLiteral("Node")},
                                               {QStringLiteral("bun"), QStringLiteral("Bun")},
                                               {QStringLiteral("quickjs"), QStringLiteral("QuickJS")}};
    return (shown.value(name, name) + QLatin1Char(' ') + version).trimmed();
}

QString YtDlp::runtimeVersion(const QString &name, const QString &answer)
{
    static const QRegularExpression number(QStringLiteral("([0-9]{4}-[0-9]{2}-[0-9]{2}|[0-9]+\\.[0-9]+(\\.[0-9]+)?)"));
    QString text = answer.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
    if (name == QLatin1String("quickjs")) {
        const qsizetype at = answer.indexOf(QLatin1String("QuickJS version"));
        text = at < 0 ? QString() : answer.mid(at).section(QLatin1Char('\n'), 0, 0);
    }
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

namespace {
// A program's answer to `arguments` (standard output and error), the
// events going meanwhile; at most 256 KB.
QString answerOf(const QString &program, const QStringList &arguments, bool *ok, bool *interrupted = nullptr)
{
    QProcess probe;
    probe.setProgram(program);
    probe.setArguments(arguments);
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.setStandardInputFile(QProcess::nullDevice());
    platform::startInOwnGroup(probe);
    QByteArray text;
    const bool stopped = runWaiting(probe, 30000, [&] {
        text += probe.readAllStandardOutput();
        return text.size() <= 256 * 1024;
    });
    if (interrupted)
        *interrupted = stopped;
    if (probe.state() != QProcess::NotRunning) {
        platform::endProcessGroup(probe.processId(), 200);
        probe.waitForFinished(1000);
        *ok = false;
        return {};
    }
    text += probe.readAllStandardOutput();
    *ok = probe.error() != QProcess::FailedToStart && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    return QString::fromLocal8Bit(text.left(256 * 1024));
}
} // namespace

YtDlp::Runtime YtDlp::runtimeFor(const QString &program)
{
    const QString key = learntKey(program);
    if (g_runtimes.contains(key))
        return g_runtimes.value(key);
    Runtime found;
    bool stopped = false; // Stop ended a question: nothing is remembered
    const auto ask = [&stopped](const QString &name, const QString &path) {
        Runtime runtime{name, path, {}};
        bool ok = false, interrupted = false;
        const QString answer = answerOf(path, {name == QLatin1String("quickjs") ? QStringLiteral("-h") : QStringLiteral("--version")},
                                        &ok, &interrupted);
        stopped = stopped || interrupted;
        if (ok || name == QLatin1String("quickjs")) // qjs -h ends with status 1
            runtime.version = runtimeVersion(name, answer);
        return runtime;
    };
    // The Deno of its own environment (beside the program) comes first.
    const QString resolved = pathOf(program);
#ifdef Q_OS_WIN
    const QString denoName = QStringLiteral("deno.exe");
#else
    const QString denoName = QStringLiteral("deno");
#endif
    const QString beside = resolved.isEmpty() ? QString() : QFileInfo(resolved).dir().filePath(denoName);
    if (!beside.isEmpty() && QFileInfo(beside).isExecutable()) {
        found = ask(QStringLiteral("deno"), beside);
    } else {
        // Else the PATH's, in yt-dlp's order of preference, each at a
        // version yt-dlp can use.
        const QList<std::pair<QString, QString>> onPath{{QStringLiteral("deno"), QStringLiteral("deno")},
                                                        {QStringLiteral("node"), QStringLiteral("node")},
                                                        {QStringLiteral("bun"), QStringLiteral("bun")},
                                                        {QStringLiteral("quickjs"), QStringLiteral("qjs")}};
        for (const auto &[name, file] : onPath) {
            const QString path = QStandardPaths::findExecutable(file);
            if (path.isEmpty())
                continue;
            const Runtime runtime = ask(name, path);
            const int major = runtime.version.section(QLatin1Char('.'), 0, 0).toInt();
            if (runtime.version.isEmpty() || (name == QLatin1String("deno") && major < 2)
                || (name == QLatin1String("node") && major < 22))
                continue;
            found = runtime;
            break;
        }
    }
    if (!stopped)
        g_runtimes.insert(key, found);
    return found;
}

bool YtDlp::knowsJsRuntimes(const QString &version)
{
    // --js-runtimes came with yt-dlp 2025.11.12.
    return madeOn(version) >= QDate(2025, 11, 12);
}

QStringList YtDlp::runtimeArguments(const QString &program, bool mayAsk)
{
    // Without asking, only what was learnt is used: a download never waits
    // for a question to a program.
    const QString key = learntKey(program);
    if (!mayAsk && (!g_available.contains(key) || !g_runtimes.contains(key)))
        return {};
    const Availability available = check(program);
    if (!available.ok || !knowsJsRuntimes(available.version))
        return {};
    const Runtime runtime = runtimeFor(program);
    if (!runtime.found() || runtime.version.isEmpty())
        return {};
    return {QStringLiteral("--js-runtimes"), runtime.name + QLatin1Char(':') + runtime.path};
}

YtDlp::Listing YtDlp::readListing(const QByteArray &json, const QString &address)
{
    Listing listing;
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    if (root.value(QStringLiteral("_type")).toString() != QLatin1String("playlist"))
        return listing;
    listing.title = root.value(QStringLiteral("title")).toString();
    const QString page = root.value(QStringLiteral("webpage_url")).toString(address);
    const QJsonArray entries = root.value(QStringLiteral("entries")).toArray();
    listing.total = int(entries.size());
    int index = 0;
    // Each address once, looked up in a set: a list of many thousands reads
    // in a time that grows with its size. More than MostEntries are more
    // than a download list holds well: the first ones are taken.
    QSet<QString> seen;
    for (const QJsonValue &value : entries) {
        if (listing.entries.size() == MostEntries)
            break;
        ++index;
        const QJsonObject e = value.toObject();
        auto web = [](const QString &text) {
            const QUrl url(text);
            return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
                ? text
                : QString();
        };
        // The entry's own page, else the one file of a video of the page.
        QString own = web(e.value(QStringLiteral("url")).toString());
        if (own.isEmpty() && web(e.value(QStringLiteral("webpage_url")).toString()) != page)
            own = web(e.value(QStringLiteral("webpage_url")).toString());
        const QJsonArray formats = e.value(QStringLiteral("formats")).toArray();
        if (own.isEmpty() && formats.size() == 1)
            own = web(formats.first().toObject().value(QStringLiteral("url")).toString());
        if (own.isEmpty() && index == 1)
            own = address;
        if (own.isEmpty())
            continue;
        QString title = e.value(QStringLiteral("title")).toString();
        if (title.isEmpty())
            title = e.value(QStringLiteral("id")).toString();
        if (seen.contains(own))
            continue;
        seen.insert(own);
        listing.entries.append({own, title});
    }
    return listing;
}

namespace {
// What yt-dlp reads at `address` as JSON (-J, with `options` before it),
// the events going meanwhile: empty where it failed, took over two
// minutes or said more than 64 MB; `problem`, where given, gets its last
// line of complaint.
QByteArray readJson(const QString &program, const QStringList &options, const QString &address, QString *problem = nullptr)
{
    QProcess reader;
    reader.setProgram(program);
    reader.setArguments(QStringList{QStringLiteral("--ignore-config"), QStringLiteral("--no-warnings")}
                        << YtDlp::runtimeArguments(program) << options
                        << QStringList{QStringLiteral("-J"), QStringLiteral("--"), address});
    reader.setStandardInputFile(QProcess::nullDevice());
    platform::startInOwnGroup(reader);
    constexpr qint64 MaxBytes = 64 * 1024 * 1024;
    QByteArray json;
    QByteArray errors;
    QObject::connect(&reader, &QProcess::readyReadStandardError, &reader,
                     [&] { errors = (errors + reader.readAllStandardError()).right(4096); });
    runWaiting(reader, 120000, [&] {
        json += reader.readAllStandardOutput();
        return json.size() <= MaxBytes;
    });
    if (reader.state() != QProcess::NotRunning) {
        platform::endProcessGroup(reader.processId(), 200);
        reader.waitForFinished(1000);
        return {};
    }
    json += reader.readAllStandardOutput();
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0 || json.size() > MaxBytes) {
        if (problem) {
            const QStringList lines = QString::fromUtf8(errors).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            *problem = lines.isEmpty() ? QCoreApplication::translate("Transfer", "yt-dlp could not read the page.")
                                       : lines.last().trimmed();
        }
        return {};
    }
    return json;
}
} // namespace

YtDlp::Listing YtDlp::list(const QString &program, const QString &address)
{
    const QByteArray json = readJson(program, {QStringLiteral("--flat-playlist")}, address);
    return json.isEmpty() ? Listing() : readListing(json, address);
}

QList<YtDlp::SoundTrack> YtDlp::readSoundTracks(const QByteArray &json)
{
    QList<SoundTrack> tracks;
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    for (const QJsonValue &value : root.value(QStringLiteral("formats")).toArray()) {
        const QJsonObject f = value.toObject();
        const QString language = f.value(QStringLiteral("language")).toString();
        // Sound of a language: a sound rendition, or a format with sound.
        if (!downloadchoices::validLanguage(language) || f.value(QStringLiteral("acodec")).toString() == QLatin1String("none"))
            continue;
        // A site names the original in its note ("English (original)") or
        // prefers it above the others.
        const bool original = f.value(QStringLiteral("format_note")).toString().contains(QLatin1String("original"), Qt::CaseInsensitive)
            || f.value(QStringLiteral("language_preference")).toInt() >= 10;
        auto known = std::find_if(tracks.begin(), tracks.end(), [&](const SoundTrack &t) { return t.language == language; });
        if (known == tracks.end())
            tracks.append({language, QString(), original});
        else
            known->original = known->original || original;
    }
    if (tracks.size() < 2)
        return {};
    std::stable_sort(tracks.begin(), tracks.end(), [](const SoundTrack &a, const SoundTrack &b) { return a.original && !b.original; });
    for (SoundTrack &t : tracks) {
        t.name = downloadchoices::languageName(t.language);
        if (t.original)
            t.name = QCoreApplication::translate("Transfer", "%1 (original)").arg(t.name);
    }
    return tracks;
}

QList<YtDlp::SoundTrack> YtDlp::soundTracks(const QString &program, const QString &address, QString *problem)
{
    const QByteArray json = readJson(program, {QStringLiteral("--no-playlist")}, address, problem);
    return json.isEmpty() ? QList<SoundTrack>() : readSoundTracks(json);
}

void YtDlp::interruptCheck()
{
    if (g_checking) {
        g_checking->interrupted = true;
        g_checking->loop.quit();
    }
}

YtDlp::YtDlp(MainModel &model, QObject *parent) : QObject(parent), m_model(model)
{
    m_process.setStandardInputFile(QProcess::nullDevice());
    // yt-dlp, whatever starts it (a launcher script of a virtual environment
    // runs Python as a child), and the ffmpeg it starts end together.
    platform::startInOwnGroup(m_process);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &YtDlp::onOutput);
    connect(&m_process, &QProcess::readyReadStandardError, this, [this] {
        m_errors = (m_errors + m_process.readAllStandardError()).right(8192);
    });
    connect(&m_process, &QProcess::finished, this, &YtDlp::onFinished);
    connect(&m_check, &OutputCheck::done, this, &YtDlp::checked);
    connect(&m_split, &ChapterSplit::finished, this,
            [this](bool ok, const QStringList &pieces, const QString &folder, const QString &reason) {
                if (m_stage != Stage::Splitting)
                    return;
                // Where it cannot be cut, the whole video stays, and the row
                // says why.
                m_splitProblem = ok ? QString() : reason;
                completed(ok ? pieces : QStringList{m_file}, ok ? folder : QString());
            });
}

YtDlp::~YtDlp()
{
    cancel();
}

void YtDlp::start(const QString &address)
{
    cancel();
    m_key = m_model.downloadAddress;
    m_file.clear();
    m_foreignFile.clear();
    m_target.clear();
    m_rawTitle.clear();
    m_cookieProblem.clear();
    m_lastSize = 0;
    m_gotPicture = true;
    m_gotHeight = 0;
    m_gotLanguage.clear();
    m_chapters.clear();
    m_splitProblem.clear();
    m_notHonoured.clear();
    m_errors.clear();
    m_pending.clear();
    m_id.clear();
    m_address = address;
    // One run: yt-dlp tells the title and the format it chose before it
    // downloads (a second run would cost a second start and extraction).
    // It writes under a short name of ours, through its own ".part" file;
    // the complete file then takes the cleaned title's name.
    const QString folder = Needed::AsFolder(m_model.downloadOutputFolder());
    m_base = platform::temporaryFile(folder.isEmpty() ? QStringLiteral(".") : QFileInfo(folder + QLatin1Char('x')).absolutePath());
    m_stage = Stage::Downloading;
    const QString ytdlp = program();
    m_process.setProgram(ytdlp);
    // The JavaScript runtime that YouTube's challenges need, named to a
    // yt-dlp that knows the option.
    const QStringList runtime = runtimeArguments(ytdlp, false);
    DownloadChoices chosen = choices.value_or(downloadchoices::load());
    // yt-dlp writes its cookie jar back into the file it was given: it gets
    // a private copy (readable by the user alone, removed after the run),
    // so that the user's file stays as the user made it.
    removePrivateFiles();
    if (!chosen.cookiesFile.isEmpty() && downloadchoices::check(chosen).isEmpty()) {
        QFile source(chosen.cookiesFile);
        QString why;
        QString copy;
        if (!source.open(QIODevice::ReadOnly) || source.size() >= 16 * 1024 * 1024)
            why = source.errorString();
        else
            copy = writePrivateFile(QStringLiteral(".txt"), source.readAll(), &why);
        if (!copy.isEmpty()) {
            m_cookieCopy = copy;
            chosen.cookiesFile = copy;
        } else {
            // Never the user's own file, which yt-dlp would write to: the
            // download goes on without cookies, and its row says why.
            m_cookieProblem = QCoreApplication::translate("Transfer", "The cookies file was not used: it could not be copied to a "
                                                                      "folder of yours alone (%1).")
                                  .arg(why);
            chosen.cookiesFile.clear();
        }
    }
    const QStringList proxy = proxyArguments(downloadchoices::proxyOf(chosen));
    // Only what the command line says (no configuration files but the
    // proxy's), one video.
    m_process.setArguments(QStringList{QStringLiteral("--ignore-config"), QStringLiteral("--no-warnings"),
                                       QStringLiteral("--no-playlist")}
                           << proxy << runtime << QStringLiteral("--newline") << QStringLiteral("--progress") << QStringLiteral("--no-mtime")
                           << QStringLiteral("--force-overwrites")
                           << QStringLiteral("--progress-template")
                           << QStringLiteral("download:") + QString::fromLatin1(ProgressTag)
                                  + QStringLiteral("%(progress.downloaded_bytes)s %(progress.total_bytes)s "
                                                   "%(progress.total_bytes_estimate)s")
                           << QStringLiteral("--print") << QStringLiteral("before_dl:") + QString::fromLatin1(IdTag)
                                  + QStringLiteral("%(id)j")
                           << QStringLiteral("--print") << QStringLiteral("before_dl:") + QString::fromLatin1(InfoTag)
                                  + QStringLiteral("%(ext)s %(title)j")
                           << QStringLiteral("--print") << QStringLiteral("before_dl:") + QString::fromLatin1(GotTag)
                                  + QStringLiteral("%(vcodec)s %(height)s %(language)s")
                           << QStringLiteral("--print") << QStringLiteral("before_dl:") + QString::fromLatin1(ChaptersTag)
                                  + QStringLiteral("%(chapters)j")
                           << QStringLiteral("--print") << QStringLiteral("after_move:") + QString::fromLatin1(FileTag)
                                  + QStringLiteral("%(filepath)s")
                           << downloadchoices::arguments(chosen, m_model.rowChoices.value(m_key), QString())
                           << QStringLiteral("--no-simulate") << QStringLiteral("-o")
                           << QString(m_base).replace(QLatin1Char('%'), QStringLiteral("%%")) + QStringLiteral(".%(ext)s")
                           << QStringLiteral("--") << address);
    m_process.start(QIODevice::ReadOnly);
    m_group = m_process.processId();
}

QString YtDlp::noVideoText()
{
    return QCoreApplication::translate("Transfer", "No video found on this page");
}

QDate YtDlp::madeOn(const QString &version)
{
    // Nightly builds carry a time after the date.
    static const QRegularExpression dated(QStringLiteral("^([0-9]{4})\\.([0-9]{1,2})\\.([0-9]{1,2})"));
    const QRegularExpressionMatch m = dated.match(version.trimmed());
    return m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()) : QDate();
}

int YtDlp::ageInDays(const QString &version)
{
    const QDate date = madeOn(version);
    return date.isValid() ? int(date.daysTo(QDate::currentDate())) : -1;
}

QString YtDlp::pathOf(const QString &program)
{
    return QFileInfo(program).isAbsolute() ? program : QStandardPaths::findExecutable(program);
}

QString YtDlp::FileTitle(const QString &title, const QString &id, const QString &address)
{
    // A name is never empty, hidden or only blanks: the video's id, the
    // address's last path part, then "video" stand in.
    const QStringList path = QUrl(address).path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &candidate : {title, id, path.isEmpty() ? QString() : path.last()}) {
        const QString clean = videotransfer::CleanTitle(candidate);
        if (!clean.trimmed().isEmpty())
            return clean;
    }
    return QStringLiteral("video");
}

void YtDlp::nameFile(const QString &rawTitle, const QString &rawExtension)
{
    m_rawTitle = rawTitle;
    const QString extension = plainExtension(rawExtension) ? rawExtension : QStringLiteral("mp4");
    const QString dotExtension = QLatin1Char('.') + extension;
    // A row of a page's list keeps the title it shows. yt-dlp numbers the
    // videos it finds on a page ("Page (1)", with the id "page-1"): a page
    // of one video keeps the page's title.
    QString given = rawTitle;
    static const QRegularExpression firstOfPage(QStringLiteral("^(.+) \\(1\\)$"));
    const QRegularExpressionMatch numbered = firstOfPage.match(given);
    if (numbered.hasMatch() && m_id.endsWith(QLatin1String("-1")))
        given = numbered.captured(1);
    const QString listed = m_model.listedTitles.value(m_key);
    const QString title = videotransfer::RowName(m_model, m_key, listed.isEmpty() ? FileTitle(given, m_id, m_address) : listed,
                                                 dotExtension, &m_target);
    if (writesPanel)
        m_model.setText(PanelField::DownloadTitleText, title);
    JobList &list = m_model.downloadList;
    for (int i = 0; i < list.rowCount(); ++i) {
        if (list.cell(i, 0) == m_key) {
            list.setCell(i, 1, title);
            list.setCell(i, 2, m_target);
        }
    }
    Q_EMIT named(title);
}

void YtDlp::onOutput()
{
    if (m_stage != Stage::Downloading)
        return;
    takeOutput(m_process.readAllStandardOutput());
}

void YtDlp::takeOutput(const QByteArray &data)
{
    // Each byte is looked at once; a line keeps at most MaxLineBytes.
    qsizetype from = 0;
    while (from < data.size() && m_stage == Stage::Downloading) {
        const qsizetype end = data.indexOf('\n', from);
        const qsizetype stop = end < 0 ? data.size() : end;
        const qsizetype room = MaxLineBytes - m_pending.size();
        if (room > 0)
            m_pending.append(data.constData() + from, qMin(room, stop - from));
        if (end < 0)
            return;
        const QString line = QString::fromUtf8(m_pending).trimmed();
        m_pending.clear();
        from = end + 1;
        handleLine(line);
    }
}

void YtDlp::handleLine(const QString &line)
{
    if (line.startsWith(QString::fromLatin1(FileTag))) {
        // Only a file under our own temporary name is taken: a path elsewhere
        // (a page's or a hostile yt-dlp's) is never moved or opened.
        const QString named = line.mid(FileTag.size());
        const QFileInfo file(named);
        const QFileInfo base(m_base);
        const bool ours = file.isAbsolute() && file.absolutePath() == base.absolutePath()
            && file.fileName().startsWith(base.fileName() + QLatin1Char('.'))
            && !file.fileName().contains(QLatin1Char('/')) && !file.isSymLink();
        m_file = ours ? file.absoluteFilePath() : QString();
        m_foreignFile = ours ? QString() : named;
        return;
    }
    if (line.startsWith(QString::fromLatin1(GotTag))) {
        // What the chosen format holds: a picture or not, and its height.
        const QStringList parts = line.mid(GotTag.size()).split(QLatin1Char(' '));
        m_gotPicture = parts.value(0) != QLatin1String("none");
        m_gotHeight = parts.value(1).toInt();
        m_gotLanguage = parts.value(2) == QLatin1String("NA") ? QString() : parts.value(2);
        return;
    }
    if (line.startsWith(QString::fromLatin1(ChaptersTag))) {
        m_chapters = line.mid(ChaptersTag.size()).toUtf8();
        return;
    }
    if (line.startsWith(QString::fromLatin1(IdTag))) {
        m_id = jsonString(line.mid(IdTag.size()));
        return;
    }
    if (line.startsWith(QString::fromLatin1(InfoTag))) {
        // "EXT "TITLE"": the title as a JSON string, whatever it holds.
        const QString rest = line.mid(InfoTag.size());
        const qsizetype blank = rest.indexOf(QLatin1Char(' '));
        nameFile(jsonString(rest.mid(blank + 1)), blank < 0 ? rest : rest.left(blank));
        return;
    }
    if (!line.startsWith(QString::fromLatin1(ProgressTag)))
        return;
    const QStringList parts = line.mid(ProgressTag.size()).split(QLatin1Char(' '));
    bool ok = false;
    const qint64 saved = number(parts.value(0), &ok);
    if (!ok)
        return;
    qint64 size = number(parts.value(1), &ok);
    if (!ok)
        size = number(parts.value(2), &ok);
    if (!ok || size <= 0)
        return;
    size = qMax(size, saved);
    m_lastSize = size;
    Q_EMIT progressed(saved, size);
    if (writesPanel)
        videotransfer::ShowFigures(m_model, saved, size);
}

QString YtDlp::errorLine() const
{
    const QStringList lines = QString::fromUtf8(m_errors).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lines[i].startsWith(QLatin1String("ERROR: ")))
            return lines[i].mid(7).section(QLatin1String("; please report this issue"), 0, 0).trimmed();
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}

void YtDlp::onFinished(int exitCode, QProcess::ExitStatus status)
{
    if (m_stage != Stage::Downloading)
        return;
    removePrivateFiles();
    onOutput();
    if (!m_pending.isEmpty()) {
        handleLine(QString::fromUtf8(m_pending).trimmed());
        m_pending.clear();
    }
    if (status != QProcess::NormalExit || exitCode != 0 || m_file.isEmpty() || !QFileInfo(m_file).isFile()
        || m_target.isEmpty()) {
        QString why = !m_foreignFile.isEmpty()
            ? QCoreApplication::translate("Transfer", "yt-dlp named a file outside the download: %1").arg(m_foreignFile)
            : errorLine();
        // A page that holds no video says so in plain words; yt-dlp's own
        // stay beside them.
        if (why.startsWith(QLatin1String("Unsupported URL")))
            why = noVideoText() + QStringLiteral(" (yt-dlp: %1)").arg(why);
        removePartialFiles();
        fail(why.isEmpty() ? QCoreApplication::translate("Transfer", "yt-dlp ended without the video (exit code %1).").arg(exitCode) : why);
        return;
    }
    // Read back before it counts: a sound or a picture, and a part as long
    // as asked.
    m_stage = Stage::Checking;
    m_check.start(m_file, downloadchoices::sectionSeconds(m_model.rowChoices.value(m_key).section));
}

void YtDlp::checked(const QString &problem)
{
    if (m_stage != Stage::Checking)
        return;
    m_stage = Stage::Downloading;
    if (!problem.isEmpty()) {
        removePartialFiles();
        fail(problem);
        return;
    }
    // The complete file takes its name; an earlier download of the same
    // title is replaced only now. The real extension is the file's.
    // A file of another extension than the one first told (a merge into
    // another container) is named anew, as free as the first name.
    const QString suffix = QFileInfo(m_file).suffix();
    if (plainExtension(suffix) && !m_target.endsWith(QLatin1Char('.') + suffix))
        nameFile(m_rawTitle, suffix);
    const QString error = platform::replaceFile(m_file, m_target);
    if (!error.isEmpty()) {
        removePartialFiles();
        fail(QCoreApplication::translate("Transfer", "Cannot put %1 in place: %2.").arg(QDir::toNativeSeparators(m_target), error));
        return;
    }
    m_file = m_target;
    nameSubtitles();
    complete();
}

void YtDlp::complete()
{
    const DownloadChoices chosen = choices.value_or(downloadchoices::load());
    if (downloadchoices::splitChapters(chosen, m_model.rowChoices.value(m_key))) {
        m_stage = Stage::Splitting;
        m_split.start(m_file, chapters::fromYtDlp(m_chapters), QFileInfo(m_file).completeBaseName());
        return;
    }
    completed({m_file}, QString());
}

void YtDlp::completed(const QStringList &pieces, const QString &folder)
{
    const DownloadChoices chosen = choices.value_or(downloadchoices::load());
    // A video cut into its chapters is its folder; the pieces go on to the
    // converter one by one.
    if (!folder.isEmpty()) {
        m_file = folder;
        m_model.downloadPieces.insert(folder, pieces);
    }
    if (chosen.archive)
        downloadchoices::remember(m_key);
    m_stage = Stage::Idle;
    // yt-dlp's last progress line may fall short of the size it told (an
    // estimate, a stream): the file is whole, and the panel says so, so
    // that nothing waits for the rest.
    if (writesPanel && m_lastSize > 0)
        videotransfer::ShowFigures(m_model, m_lastSize, m_lastSize);
    JobList &list = m_model.downloadList;
    for (int i = 0; i < list.rowCount(); ++i)
        if (list.cell(i, 0) == m_key)
            list.setCell(i, 2, m_file);
    // What was got, and any choice the page could not honour, said in the
    // row (and at the end of the run) rather than passed over.
    const RowChoices row = m_model.rowChoices.value(m_key);
    const bool soundOnly = downloadchoices::soundOnly(chosen, row);
    QStringList notes;
    if (!m_cookieProblem.isEmpty())
        notes << m_cookieProblem;
    const auto notHonoured = [this, &notes](const QString &said) {
        m_notHonoured = m_notHonoured.isEmpty() ? said : m_notHonoured + QLatin1Char(' ') + said;
        notes << said;
    };
    if (soundOnly) {
        for (const QString &piece : pieces)
            m_model.soundOnlyFiles.insert(piece);
        if (m_gotPicture)
            notHonoured(QCoreApplication::translate("Transfer", "This page has no sound apart from the picture: the video was saved."));
    }
    if (!m_splitProblem.isEmpty())
        notHonoured(m_splitProblem);
    const QString language = downloadchoices::soundLanguage(chosen, row);
    const bool hasLanguage = m_gotLanguage.split(QLatin1Char('+')).contains(language)
        || m_gotLanguage.startsWith(language + QLatin1Char('-'));
    if (!language.isEmpty() && language != QLatin1String("all") && !hasLanguage)
        notHonoured(QCoreApplication::translate("Transfer", "This video has no sound in %1: its own sound was saved.")
                        .arg(downloadchoices::languageName(language)));
    QStringList got;
    if (!m_gotPicture)
        got << QCoreApplication::translate("Transfer", "sound only");
    else if (m_gotHeight > 0)
        got << QStringLiteral("%1p").arg(m_gotHeight);
    if (!row.section.isEmpty() && downloadchoices::checkSection(row.section).isEmpty())
        got << QCoreApplication::translate("Transfer", "part %1").arg(row.section);
    if (!m_gotLanguage.isEmpty() && !language.isEmpty())
        got << m_gotLanguage;
    if (!folder.isEmpty())
        got << QCoreApplication::translate("Transfer", "%1 chapters").arg(pieces.size());
    m_model.downloadGot.insert(m_key, got.join(QStringLiteral(", ")));
    if (!notes.isEmpty())
        for (int i = 0; i < list.rowCount(); ++i)
            if (list.cell(i, 0) == m_key)
                list.setNote(i, notes.join(QLatin1Char('\n')));
    list.setMarkWhereKey(m_key, RowMark::Done);
    // One at a time, the last row ends selected, as after the page step.
    if (writesPanel)
        list.setSelected(list.rowCount() - 1);
    Q_EMIT finished(true, {});
}

void YtDlp::fail(const QString &reason)
{
    m_stage = Stage::Idle;
    const QString said = m_cookieProblem.isEmpty() ? reason : m_cookieProblem + QLatin1Char('\n') + reason;
    m_model.failDownloadEntry(m_key, said);
    Q_EMIT finished(false, said);
}

void YtDlp::cancel()
{
    if (m_stage == Stage::Idle)
        return;
    const bool splitting = m_stage == Stage::Splitting;
    m_stage = Stage::Idle; // what the child says from now on is not looked at
    m_check.cancel();
    if (splitting) {
        // The pieces go; the whole video was in place already and stays.
        m_split.cancel();
        return;
    }
    // The whole group goes at once (a launcher's Python and yt-dlp's ffmpeg
    // too), and its files are removed only once none of it can write.
    platform::endProcessGroup(m_group, 0);
    m_process.kill();
    m_process.waitForFinished(5000);
    removePartialFiles();
    removePrivateFiles();
}

QStringList YtDlp::proxyArguments(const QString &proxy)
{
    m_process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    if (proxy.isEmpty())
        return {};
    // The proxy may hold a password: it never stands on the command line,
    // which every user of the machine can read. yt-dlp reads it from a file
    // of the user's alone (removed after the run), else from its
    // environment, which is the user's alone too.
    QString quoted = proxy;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\"'\"'"));
    QString why;
    const QString path = writePrivateFile(QStringLiteral(".conf"), (QStringLiteral("--proxy '") + quoted + QStringLiteral("'\n")).toUtf8(), &why);
    if (!path.isEmpty()) {
        m_proxyFile = path;
        return {QStringLiteral("--config-locations"), path};
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
        environment.insert(QString::fromLatin1(name), proxy);
    environment.remove(QStringLiteral("no_proxy"));
    environment.remove(QStringLiteral("NO_PROXY"));
    m_process.setProcessEnvironment(environment);
    return {};
}

void YtDlp::removePrivateFiles()
{
    for (QString *file : {&m_cookieCopy, &m_proxyFile}) {
        if (!file->isEmpty())
            QFile::remove(*file);
        file->clear();
    }
}

void YtDlp::nameSubtitles()
{
    const QFileInfo base(m_base);
    const QString prefix = base.fileName() + QLatin1Char('.');
    const QFileInfo target(m_target);
    for (const QString &name : base.dir().entryList({prefix + QStringLiteral("*.srt")}, QDir::Files | QDir::Hidden)) {
        const QString rest = name.mid(prefix.size()); // "en.srt"
        platform::replaceFile(base.dir().filePath(name), target.dir().filePath(target.completeBaseName() + QLatin1Char('.') + rest));
    }
}

void YtDlp::removePartialFiles()
{
    // Everything under our short name is unfinished: yt-dlp's NAME.EXT.part,
    // a stream's NAME.EXT.part-FragN and NAME.EXT.ytdl, a file not yet
    // renamed. A complete file under its title is never touched here.
    const QFileInfo base(m_base);
    const QDir folder = base.dir();
    const QString prefix = base.fileName() + QLatin1Char('.');
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (name.startsWith(prefix))
            QFile::remove(folder.filePath(name));
    }
}
