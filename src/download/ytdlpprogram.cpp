// Which yt-dlp runs, what it is (its version, the JavaScript runtime it can
// use, learnt once per program file) and the questions asked of it beside
// the window while it waits: a page's list and its sound languages.

#include "download/ytdlp.h"
#include "download/ytdlp_p.h"
#include "download/ytdlpinfo.h"

#include "download/downloadchoices.h"
#include "download/ytdlpupdate.h"
#include "platform/platform.h"
#include "shell/datafile.h"
#include "shell/listops.h"
#include "shell/settings.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>

using namespace ytdlpdetail;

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
    if (!ownytdlp::exists())
        return QStringLiteral("yt-dlp");
    // Vornik's own that no longer starts (the system's Python moved on)
    // does not hide a working one on the PATH: that one downloads until
    // the own one is built anew.
    const QString own = ownytdlp::programIn(ownytdlp::folder());
    if (!ownIsBroken(own))
        return own;
    const QString onPath = pathOf(QStringLiteral("yt-dlp"));
    return !onPath.isEmpty() && check(onPath).ok ? onPath : own;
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
    return file.absoluteFilePath() + QLatin1Char('|') + QString::number(file.lastModified().toMSecsSinceEpoch()) + QLatin1Char('|')
        + QString::number(file.metadataChangeTime().toMSecsSinceEpoch()) + QLatin1Char('|') + QString::number(file.size());
}
QHash<QString, YtDlp::Availability> g_available;
QHash<QString, YtDlp::Runtime> g_runtimes;

// The versions learnt are kept in the data folder ("ytdlp-known.json", by
// the program's path, change times and size), so that a later start, a
// terminal download above all, does not ask a yt-dlp it asked before: a
// start of yt-dlp costs seconds of processor time. A file that cannot be
// read is as none: it is only a memory.
const QString KnownFile = QStringLiteral("ytdlp-known.json");
bool g_knownRead = false;

void readKnown()
{
    if (std::exchange(g_knownRead, true))
        return;
    QFile file(datafile::pathOf(KnownFile));
    if (!file.open(QIODevice::ReadOnly) || file.size() > 1024 * 1024)
        return;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    if (root.value(QStringLiteral("version")).toInt() != 1)
        return;
    for (const QJsonValue &value : root.value(QStringLiteral("programs")).toArray()) {
        const QJsonObject o = value.toObject();
        const QString key = o.value(QStringLiteral("key")).toString();
        const QString version = o.value(QStringLiteral("version")).toString();
        if (!key.isEmpty() && !version.isEmpty() && !g_available.contains(key))
            g_available.insert(key, YtDlp::Availability{true, version, {}});
    }
}

void keepKnown()
{
    QJsonArray programs;
    for (auto it = g_available.cbegin(); it != g_available.cend(); ++it)
        if (it.value().ok && QFileInfo::exists(it.key().section(QLatin1Char('|'), 0, 0)))
            programs.append(QJsonObject{{QStringLiteral("key"), it.key()}, {QStringLiteral("version"), it.value().version}});
    datafile::save(KnownFile, {{QStringLiteral("version"), 1}, {QStringLiteral("programs"), programs}});
}
} // namespace

namespace {
// Vornik's own yt-dlp found broken, by its path and change time: asked once
// per program file, not at each download.
QHash<QString, bool> g_ownBroken;
// The programs check() is asking, by learntKey.
QSet<QString> g_asking;
} // namespace

bool YtDlp::asking(const QString &program)
{
    return g_asking.contains(learntKey(program));
}

void YtDlp::forgetChecks()
{
    g_available.clear();
    g_runtimes.clear();
    g_ownBroken.clear();
}

bool YtDlp::ownIsBroken(const QString &own)
{
    const QString key = learntKey(own);
    if (!g_ownBroken.contains(key))
        g_ownBroken.insert(key, !check(own).ok);
    return g_ownBroken.value(key);
}

YtDlp::Availability YtDlp::check(const QString &program)
{
    // Only a program that answered is remembered: one that failed is asked
    // again next time, when it may have been installed or mended.
    QHash<QString, Availability> &known = g_available;
    readKnown();
    const QString key = learntKey(program);
    if (known.contains(key))
        return known.value(key);
    g_asking.insert(key);
    const auto asked = qScopeGuard([&key] { g_asking.remove(key); });
    Availability result;
    QProcess probe;
    probe.setProgram(program);
    probe.setArguments({QStringLiteral("--version")});
    probe.setStandardInputFile(QProcess::nullDevice());
    platform::startInOwnGroup(probe);
    // What is broken is named as it came to be used: the user's own choice,
    // Vornik's own yt-dlp, or the PATH's.
    const bool own = ownytdlp::exists() && QFileInfo(pathOf(program)) == QFileInfo(ownytdlp::programIn(ownytdlp::folder()));
    const QString setting = !chosenProgram().isEmpty() && program == chosenProgram()
        ? QStringLiteral("Options / \"yt-dlp program...\" names \"%1\"").arg(program)
        : own ? QStringLiteral("Vornik's own yt-dlp (%1)").arg(program)
              : QStringLiteral("The yt-dlp on the PATH (%1)").arg(program);
    // The window goes on meanwhile; Stop ends the wait.
    const bool interrupted = runWaiting(probe, 30000);
    const QString ownBroken = QStringLiteral("%1 does not start any more (the system's Python may have changed): build it anew with "
                                             "\"Build Vornik's yt-dlp anew\" on the yt-dlp page of Preferences.")
                                  .arg(setting);
    if (probe.error() == QProcess::FailedToStart) {
        result.problem = own ? ownBroken : QStringLiteral("%1, which cannot be started (%2).").arg(setting, probe.errorString());
    } else if (probe.state() != QProcess::NotRunning || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        if (probe.state() != QProcess::NotRunning) {
            platform::endProcessGroup(probe.processId(), 200);
            probe.waitForFinished(1000);
        }
        result.problem = interrupted ? QCoreApplication::translate("Transfer", "The request was cancelled.")
                                     : own ? ownBroken
                                           : QStringLiteral("%1, which does not answer --version: it is not yt-dlp, or too old.").arg(setting);
    } else {
        result.version = QString::fromLocal8Bit(probe.readAllStandardOutput()).trimmed();
        result.ok = !result.version.isEmpty();
        if (!result.ok)
            result.problem = QStringLiteral("%1, which does not tell its version.").arg(setting);
    }
    if (result.ok) {
        known.insert(key, result);
        keepKnown();
    }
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
    g_asking.insert(key);
    const auto asked = qScopeGuard([&key] { g_asking.remove(key); });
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
    // Those allowed, in their order: Deno is the one of yt-dlp's own
    // environment (beside the program) where there is one, else the PATH's;
    // each at a version yt-dlp can use.
    const QString resolved = pathOf(program);
#ifdef Q_OS_WIN
    const QString denoName = QStringLiteral("deno.exe");
#else
    const QString denoName = QStringLiteral("deno");
#endif
    const QString beside = resolved.isEmpty() ? QString() : QFileInfo(resolved).dir().filePath(denoName);
    static const QHash<QString, QString> files{{QStringLiteral("deno"), QStringLiteral("deno")},
                                               {QStringLiteral("node"), QStringLiteral("node")},
                                               {QStringLiteral("bun"), QStringLiteral("bun")},
                                               {QStringLiteral("quickjs"), QStringLiteral("qjs")}};
    for (const QString &name : allowedRuntimes()) {
        if (name == QLatin1String("deno") && !beside.isEmpty() && QFileInfo(beside).isExecutable()) {
            found = ask(name, beside);
            break;
        }
        const QString path = QStandardPaths::findExecutable(files.value(name));
        if (path.isEmpty())
            continue;
        const Runtime runtime = ask(name, path);
        const int major = runtime.version.section(QLatin1Char('.'), 0, 0).toInt();
        if (runtime.version.isEmpty() || (name == QLatin1String("deno") && major < 2) || (name == QLatin1String("node") && major < 22))
            continue;
        found = runtime;
        break;
    }
    if (!stopped)
        g_runtimes.insert(key, found);
    return found;
}

QStringList YtDlp::allowedRuntimes()
{
    const QString chosen = Settings().read(RuntimeKey).value_or(QString());
    if (chosen == QLatin1String("node") || chosen == QLatin1String("bun") || chosen == QLatin1String("quickjs"))
        return {chosen, QStringLiteral("deno")};
    return {QStringLiteral("deno")};
}

bool YtDlp::chooseRuntime(const QString &name)
{
    const bool stored = Settings().store(RuntimeKey, name == QLatin1String("deno") ? QString() : name);
    // What was learnt of the runtimes holds for the choice it was made under.
    g_runtimes.clear();
    return stored;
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

namespace {
// What yt-dlp reads at `address` as JSON (-J, with `options` before it),
// the events going meanwhile: empty where it failed, took over two
// minutes or said more than 64 MB; `problem`, where given, gets its last
// line of complaint.
// yt-dlp's complaint in words a person reads: a site that cannot be
// reached, a yt-dlp that does not start (its Python's own error), or its
// own last line without "ERROR:" and the extractor's marks.
QString plainProblem(const QStringList &lines)
{
    const QString all = lines.join(QLatin1Char('\n'));
    if (listops::IsNetworkTrouble(all))
        return listops::NetworkAdvice();
    static const QRegularExpression pythonError(QStringLiteral("^(Traceback|[A-Za-z]+Error: )"), QRegularExpression::MultilineOption);
    if (pythonError.match(all).hasMatch() && !all.contains(QLatin1String("ERROR:")))
        return QCoreApplication::translate("Transfer", "yt-dlp does not start; it can be built anew on the yt-dlp page of Preferences.");
    if (lines.isEmpty())
        return QCoreApplication::translate("Transfer", "yt-dlp could not read the page.");
    QString last = lines.last().trimmed();
    static const QRegularExpression marks(QStringLiteral("^ERROR: (\\[[^\\]]*\\] )?([^:\\s]+: )?"));
    last.remove(marks);
    return last;
}

QByteArray readJson(const QString &program, const QStringList &options, const QStringList &addresses, QString *problem = nullptr,
                    int limitMs = 120000)
{
    QProcess reader;
    reader.setProgram(program);
    reader.setArguments(QStringList{QStringLiteral("--ignore-config"), QStringLiteral("--no-warnings")}
                        << YtDlp::runtimeArguments(program) << options
                        << QStringList{QStringLiteral("-J"), QStringLiteral("--")} << addresses);
    reader.setStandardInputFile(QProcess::nullDevice());
    // The proxy the user chose carries this read too; it may hold a
    // password, so it goes in the child's environment (the user's alone),
    // never on its command line.
    const QString proxy = downloadchoices::proxyOf(downloadchoices::load());
    if (!proxy.isEmpty())
        reader.setProcessEnvironment(ytdlpdetail::environmentWithProxy(proxy));
    platform::startInOwnGroup(reader);
    const qint64 MaxBytes = qint64(64) * 1024 * 1024 * std::min<qsizetype>(addresses.size(), 4);
    QByteArray json;
    QByteArray errors;
    QObject::connect(&reader, &QProcess::readyReadStandardError, &reader,
                     [&] { errors = (errors + reader.readAllStandardError()).right(4096); });
    const bool interrupted = runWaiting(reader, limitMs, [&] {
        json += reader.readAllStandardOutput();
        return json.size() <= MaxBytes;
    });
    if (reader.state() != QProcess::NotRunning) {
        platform::endProcessGroup(reader.processId(), 200);
        reader.waitForFinished(1000);
        if (problem)
            *problem = interrupted ? QCoreApplication::translate("Transfer", "The request was cancelled.")
                                   : QCoreApplication::translate("Transfer", "yt-dlp took longer than %1 s.").arg(limitMs / 1000);
        return {};
    }
    json += reader.readAllStandardOutput();
    // Several addresses read on past those that failed: what was read counts.
    const bool partial = options.contains(QStringLiteral("--ignore-errors")) && !json.trimmed().isEmpty();
    if (reader.exitStatus() != QProcess::NormalExit || (reader.exitCode() != 0 && !partial) || json.size() > MaxBytes) {
        if (problem)
            *problem = plainProblem(QString::fromUtf8(errors).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
        return {};
    }
    return json;
}
} // namespace

namespace {
// A listing with all yt-dlp read of a single video, for its download.
YtDlp::Listing listingWithInfo(const QByteArray &json, const QString &address)
{
    YtDlp::Listing listing = YtDlp::readListing(json, address);
    if (ytdlpinfo::isVideo(json))
        listing.info = json;
    return listing;
}
} // namespace

YtDlp::Listing YtDlp::list(const QString &program, const QString &address)
{
    const QByteArray json = readJson(program, {QStringLiteral("--flat-playlist")}, {address});
    return json.isEmpty() ? Listing() : listingWithInfo(json, address);
}

QHash<QString, YtDlp::Listing> YtDlp::listMany(const QString &program, const QStringList &addresses)
{
    // One yt-dlp reads them all, one JSON a line in the order given; one
    // that cannot be read gives no line (--ignore-errors) and its address
    // no listing.
    QHash<QString, Listing> listings;
    if (addresses.isEmpty())
        return listings;
    if (addresses.size() == 1) {
        listings.insert(addresses.first(), list(program, addresses.first()));
        return listings;
    }
    const int limitMs = int(std::min<qint64>(60000 + qint64(15000) * addresses.size(), 3600000));
    const QByteArray all = readJson(program, {QStringLiteral("--flat-playlist"), QStringLiteral("--ignore-errors")}, addresses, nullptr, limitMs);
    QList<QByteArray> lines = all.split('\n');
    lines.removeAll(QByteArray());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QJsonObject root = QJsonDocument::fromJson(lines[i]).object();
        // The address as given, where yt-dlp tells it; else the order, when
        // every address gave its line.
        QString address = root.value(QStringLiteral("original_url")).toString();
        if (!addresses.contains(address))
            address = root.value(QStringLiteral("webpage_url")).toString();
        if (!addresses.contains(address))
            address = lines.size() == addresses.size() ? addresses[i] : QString();
        if (address.isEmpty() || listings.contains(address))
            continue;
        listings.insert(address, listingWithInfo(lines[i], address));
    }
    return listings;
}

QList<YtDlp::SoundTrack> YtDlp::soundTracks(const QString &program, const QString &address, QString *problem)
{
    // Asked by the user, who waits: at most a minute.
    const QByteArray json = readJson(program, {QStringLiteral("--no-playlist")}, {address}, problem, 60000);
    return json.isEmpty() ? QList<SoundTrack>() : readSoundTracks(json);
}

void YtDlp::interruptCheck()
{
    if (g_checking) {
        g_checking->interrupted = true;
        g_checking->loop.quit();
    }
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
