/*
 * Keeps Vornik's own yt-dlp in a Python environment in the data folder, and builds, checks, swaps
 * and steps back that environment. Its state is mostly which sibling folders exist (the one in
 * use, .new, .previous, .swap), and they are renamed under one lock file. An update is a chain of
 * steps: start() takes the lock and makes the environment, onFinished() goes on to pip and then
 * check(), and putInPlaceWhenFree() waits for downloads before putInPlace() renames the folders.
 * Failures and cancelling during an update pass through end(), which removes the half-built folder
 * and releases the lock. cleanUp() reads the folders left by a program that was killed and
 * finishes or undoes its swap.
 */
#include "download/ytdlpupdate.h"

#include "download/ytdlp.h"
#include "platform/platform.h"
#include "shell/folders.h"
#include "shell/settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <thread>

namespace {

const QString KeepCurrentKey = QStringLiteral("KeepYtDlpCurrent");
// Holds an ISO day, not a time: the index question is due again as soon as the day's text differs.
const QString CheckedKey = QStringLiteral("YtDlpIndexAsked");
const QString DeclinedKey = QStringLiteral("YtDlpOfferDeclined");
// What pip installs: the newest yt-dlp, its challenge-solver scripts and Deno.
const QString Requirement = QStringLiteral("yt-dlp[default,deno]");
// The most of a command's output that is kept for the message on failure.
constexpr qsizetype MaxLogBytes = 16 * 1024;

QString lockPath()
{
    return QDir(folders::dataFolder()).filePath(QStringLiteral("yt-dlp-env.lock"));
}

// Null means either that the data folder could not be made or that another holder has the lock;
// callers treat both as busy. The lock lasts as long as the returned object, so it has to be kept
// for the whole of the work.
std::unique_ptr<QLockFile> takeLock()
{
    if (!QDir().mkpath(folders::dataFolder()))
        return {};
    auto lock = std::make_unique<QLockFile>(lockPath());
    // Only a lock of a program that is gone is taken over, whatever its age.
    lock->setStaleLockTime(0);
    // A wait of 0 tries once and returns, so the window is not held up by another program's long
    // build.
    if (!lock->tryLock(0))
        return {};
    return lock;
}

// Folders set aside to be removed beside the window: "yt-dlp-env.gone-*".
const QString GoneMark = QStringLiteral(".gone-");
// The folder the one in use is set aside as during a step back.
const QString SwapMark = QStringLiteral(".swap");
// Written into the new environment once it passed its check.
const QString CheckedMark = QStringLiteral(".vornik-checked");

// Removes a folder of thousands of files (an environment) without holding
// the window: it is renamed aside at once and removed by a thread of its
// own; what a program that ended meanwhile left aside goes at the next
// start (cleanUp).
bool removeFolder(const QString &path)
{
    // A missing folder counts as removed, so callers need not look first.
    if (!QFileInfo::exists(path))
        return true;
    // Time and a random number, both in base 36, keep two removals in the same millisecond from
    // choosing the same name.
    const QString aside = ownytdlp::folder() + GoneMark + QString::number(QDateTime::currentMSecsSinceEpoch(), 36)
        + QLatin1Char('-') + QString::number(quint32(QRandomGenerator::global()->generate()), 36);
    // Where the rename fails, the folder is deleted in place and the caller waits; only this way
    // can the answer be false.
    if (!QDir().rename(path, aside))
        return QDir(path).removeRecursively();
    // The path is captured by value because the detached thread outlives this call. True is
    // returned while the files may still be going; what matters to callers is that the old name is
    // free.
    std::thread([aside] { QDir(aside).removeRecursively(); }).detach();
    return true;
}

// The scripts pip wrote name the folder they were built in ("#!.../yt-dlp-
// env.new/bin/python3"): they are pointed at the folder they are put in.
bool pointScriptsAt(const QString &builtIn, const QString &putIn)
{
    const QString bin = QStringLiteral("/bin/");
    const QByteArray from = (builtIn + bin).toUtf8();
    const QByteArray to = (putIn + bin).toUtf8();
    // The files are looked for under builtIn, so this has to run before that folder is renamed to
    // putIn.
    const QDir scripts(builtIn + bin);
    bool ok = true;
    for (const QFileInfo &info : scripts.entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        // Writing through a symbolic link would change its target, which may lie outside the
        // environment. Files over 256 KB are passed over too.
        if (info.isSymLink() || info.size() > 256 * 1024)
            continue;
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray text = file.readAll();
        file.close();
        // A script already pointed at putIn no longer contains the old path and is skipped, so
        // running this a second time, as cleanUp() may, changes nothing.
        if (!text.startsWith("#!") || !text.contains(from))
            continue;
        // Every mention of the old bin folder in the script is replaced, not just the one on its
        // first line.
        text.replace(from, to);
        // Read before the file is rewritten and set again afterwards, so that a script keeps its
        // executable bit.
        const QFileDevice::Permissions permissions = file.permissions();
        // Only a failed write makes the result false; the loop still goes on to the remaining
        // scripts.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
            ok = false;
        file.close();
        file.setPermissions(permissions);
    }
    return ok;
}

QString today(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

} // namespace

namespace ownytdlp {

QString folder()
{
    return QDir(folders::dataFolder()).filePath(QStringLiteral("yt-dlp-env"));
}

QString newFolder()
{
    return folder() + QStringLiteral(".new");
}

QString previousFolder()
{
    return folder() + QStringLiteral(".previous");
}

QString programIn(const QString &environment)
{
#ifdef Q_OS_WIN
    return QDir(environment).filePath(QStringLiteral("Scripts/yt-dlp.exe"));
#else
    return QDir(environment).filePath(QStringLiteral("bin/yt-dlp"));
#endif
}

bool exists()
{
    return QFileInfo(programIn(folder())).isExecutable();
}

bool previousExists()
{
    return QFileInfo(programIn(previousFolder())).isExecutable();
}

bool needsRuntime(const QString &address)
{
    const QString host = QUrl(address.trimmed()).host().toLower();
    for (const QLatin1String site : {QLatin1String("youtube.com"), QLatin1String("youtu.be"),
                                     QLatin1String("youtube-nocookie.com")})
        if (host == site || host.endsWith(QLatin1Char('.') + site))
            return true;
    return false;
}

// Returns the known phrases found in a failure's text, whatever their case, in the order of the
// list; an empty list means that none was found.
QStringList updateSigns(const QString &reason)
{
    static const QStringList signs{QStringLiteral("Requested format is not available"),
                                   QStringLiteral("Only images are available"), QStringLiteral("Sign in to confirm"),
                                   QStringLiteral("nsig extraction failed"), QStringLiteral("HTTP Error 403")};
    QStringList found;
    for (const QString &sign : signs)
        if (reason.contains(sign, Qt::CaseInsensitive))
            found << sign;
    return found;
}

// A stored yes or no decides; without a readable one the answer follows exists(), so it turns to
// yes once Vornik's own yt-dlp is there.
bool keepCurrent()
{
    const std::optional<bool> stored = Settings::parseTruth(Settings().read(KeepCurrentKey).value_or(QString()));
    return stored.value_or(exists());
}

bool setKeepCurrent(bool on)
{
    return Settings().store(KeepCurrentKey, Settings::truthText(on));
}

// Compares for inequality, not order: an unset key, or a later day left by a clock since set back,
// also makes the check due.
bool dailyCheckDue(const QDate &date)
{
    return Settings().read(CheckedKey).value_or(QString()) != today(date);
}

void markDailyCheck(const QDate &date)
{
    Settings().store(CheckedKey, today(date));
}

bool offerDeclinedToday(const QDate &date)
{
    return Settings().read(DeclinedKey).value_or(QString()) == today(date);
}

void declineOfferToday(const QDate &date)
{
    Settings().store(DeclinedKey, today(date));
}

// Compares number by number and gives -1, 0 or 1. Leading zeros do not count, so 2026.01.09 equals
// 2026.1.9, and a missing part is 0, so 2025.11.12 is older than 2025.11.12.232807.
int compareVersions(const QString &a, const QString &b)
{
    static const QRegularExpression parts(QStringLiteral("[^0-9]+"));
    const QStringList x = a.trimmed().split(parts, Qt::SkipEmptyParts);
    const QStringList y = b.trimmed().split(parts, Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < qMax(x.size(), y.size()); ++i) {
        // value() past the end gives an empty string, which converts to 0; this is what lets lists
        // of different lengths be compared.
        const qlonglong p = x.value(i).toLongLong();
        const qlonglong q = y.value(i).toLongLong();
        if (p != q)
            return p < q ? -1 : 1;
    }
    return 0;
}

// True only when a half-built .new folder was found and removed. A swap that was finished or
// undone here, or a lock held elsewhere, gives false.
bool cleanUp()
{
    const QDir data(folders::dataFolder());
    const QStringList aside = data.entryList({QFileInfo(folder()).fileName() + GoneMark + QLatin1Char('*')},
                                             QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    const QString swap = folder() + SwapMark;
    // With the environment in its place and nothing left beside it, the lock is not even tried.
    if (!QFileInfo::exists(newFolder()) && aside.isEmpty() && QFileInfo::exists(folder()) && !QFileInfo::exists(swap))
        return false;
    const std::unique_ptr<QLockFile> lock = takeLock();
    if (!lock)
        return false; // another program is building it now
    // A swap killed between its renames left no yt-dlp in use: the one it
    // was putting in place goes there (a checked new one, or the previous
    // one of a step back), else the one it had set aside comes back; never
    // a silent fall back to the system's.
    if (!QFileInfo::exists(folder())) {
        // The mark proves that the build passed its checks, but the kill may have come before or
        // after its scripts were pointed at the final folder, so that is done again.
        if (QFileInfo::exists(QDir(newFolder()).filePath(CheckedMark)) && pointScriptsAt(newFolder(), folder())) {
            QDir().rename(newFolder(), folder());
        } else if (QFileInfo::exists(previousFolder())) {
            // Here goBack() was stopped after its first rename: .previous was on its way in and
            // .swap holds the one being left. Both renames are carried through, so the step back
            // ends as asked.
            QDir().rename(previousFolder(), folder());
            if (QFileInfo::exists(swap))
                QDir().rename(swap, previousFolder());
        } else if (QFileInfo::exists(swap)) {
            QDir().rename(swap, folder());
        }
    }
    // goBack() was stopped before its last rename: the older one is already in use, and the one
    // left becomes .previous.
    if (QFileInfo::exists(swap) && QFileInfo::exists(folder()) && !QFileInfo::exists(previousFolder()))
        QDir().rename(swap, previousFolder());
    // A .swap still here was not needed for the repair, as .previous exists, so it is surplus.
    removeFolder(swap);
    for (const QString &name : aside)
        removeFolder(data.filePath(name));
    return QFileInfo::exists(newFolder()) && removeFolder(newFolder());
}

InUse inUse()
{
    InUse in;
    const QString program = YtDlp::program();
    const QString resolved = YtDlp::pathOf(program);
    in.program = resolved.isEmpty() ? program : resolved;
    // QFileInfo compares the files meant, not the text of the paths, so a setting that spells the
    // own program's path differently still counts as own.
    in.own = QFileInfo(in.program) == QFileInfo(programIn(folder()));
    // Given the name as chosen, not the resolved path: check() compares it with the setting to
    // word its problem. It may start the program and run the event loop for up to 30 s.
    const YtDlp::Availability available = YtDlp::check(program);
    if (!available.ok) {
        in.problem = available.problem;
        return in;
    }
    in.version = available.version;
    in.days = YtDlp::ageInDays(available.version);
    const YtDlp::Runtime runtime = YtDlp::runtimeFor(program);
    // The same conditions as in YtDlp::runtimeArguments(), so a runtime is shown only where it
    // would be handed to yt-dlp.
    if (runtime.found() && !runtime.version.isEmpty() && YtDlp::knowsJsRuntimes(available.version)) {
        in.runtime = runtime.text();
        in.runtimePath = runtime.path;
    }
    return in;
}

// The environment variable wins without being tested. With nothing found, the bare name is
// returned, so that starting it fails and the message names python3.
QString python()
{
    const QString chosen = qEnvironmentVariable("VORNIK_PYTHON");
    if (!chosen.isEmpty())
        return chosen;
    const QString found = QStandardPaths::findExecutable(QStringLiteral("python3"));
    return found.isEmpty() ? QStringLiteral("python3") : found;
}

} // namespace ownytdlp

YtDlpUpdate::YtDlpUpdate(QObject *parent) : QObject(parent)
{
    // Merged, so that pip's errors also arrive through readyReadStandardOutput and reach the log
    // that pipWords() searches.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardInputFile(QProcess::nullDevice());
    // pip, and what it starts, end together with the step, and with Vornik.
    platform::startInOwnGroupEndingWithUs(m_process);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &YtDlpUpdate::onOutput);
    connect(&m_process, &QProcess::finished, this, &YtDlpUpdate::onFinished);
    // QProcess sends no finished() for a program that never started, so without this handler the
    // update would hang in its step.
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart && isRunning())
            end(false, failure(tr("%1 cannot be started (%2).").arg(m_process.program(), m_process.errorString())));
    });
}

YtDlpUpdate::~YtDlpUpdate()
{
    cancel();
    // The index question is no step of the update, so cancel() does not reach it and it is ended
    // here.
    if (m_index && m_index->state() != QProcess::NotRunning) {
        platform::endProcessGroup(m_index->processId(), 0);
        m_index->kill();
        m_index->waitForFinished(2000);
    }
}

QString YtDlpUpdate::stepText() const
{
    switch (m_step) {
    case Step::Idle:
        return {};
    case Step::Waiting:
        return tr("Waiting for the downloads to end");
    case Step::MakingEnvironment:
        return tr("Making the environment");
    case Step::Installing:
        return tr("Getting yt-dlp and Deno");
    case Step::Checking:
        return tr("Checking the new yt-dlp");
    case Step::PuttingInPlace:
        return tr("Putting it in place");
    }
    return {};
}

void YtDlpUpdate::setStep(Step step)
{
    m_step = step;
    Q_EMIT stepChanged(step);
}

QString YtDlpUpdate::failure(const QString &what) const
{
    return tr("yt-dlp could not be updated: %1 The yt-dlp in use stays.").arg(what);
}

// False comes without a signal when an update is already running, but after finished() when the
// lock or the old folder stands in the way. True says only that the first step was begun; the
// outcome comes with finished().
bool YtDlpUpdate::start()
{
    if (isRunning())
        return false;
    m_ok = false;
    m_result.clear();
    m_version.clear();
    m_runtime.clear();
    m_lastLine.clear();
    // Kept in a member until end(), so the lock also covers the wait for running downloads.
    m_lock = takeLock();
    if (!m_lock) {
        m_step = Step::MakingEnvironment; // so that end() reports
        end(false, failure(tr("another Vornik program is getting yt-dlp now.")));
        return false;
    }
    // What an earlier update left half-built goes first.
    if (!removeFolder(ownytdlp::newFolder())) {
        m_step = Step::MakingEnvironment;
        end(false, failure(tr("%1 cannot be removed.").arg(QDir::toNativeSeparators(ownytdlp::newFolder()))));
        return false;
    }
    run(ownytdlp::python(), {QStringLiteral("-m"), QStringLiteral("venv"), ownytdlp::newFolder()}, Step::MakingEnvironment);
    return true;
}

void YtDlpUpdate::run(const QString &program, const QStringList &arguments, Step step)
{
    // Cleared for each command, so that a failure is explained by its own output and not by an
    // earlier step's.
    m_log.clear();
    m_pending.clear();
    setStep(step);
    if (!isRunning())
        return; // cancelled by a handler of the step
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    m_process.start(QIODevice::ReadOnly);
}

void YtDlpUpdate::onOutput()
{
    const QByteArray data = m_process.readAllStandardOutput();
    m_log = (m_log + data).right(MaxLogBytes);
    m_pending = (m_pending + data).right(4096);
    // The last whole line is the one shown (pip ends its lines with "\n",
    // progress with "\r").
    const QList<QByteArray> lines = m_pending.split('\n');
    // The last piece of the split has no line end yet, so the search starts one before it. From
    // "a\nb\nColl" the line shown is "b", and "Coll" waits for the next output.
    for (qsizetype i = lines.size() - 2; i >= 0; --i) {
        // Of a line rewritten with "\r", only the final state counts: "10%\r20%" shows "20%".
        const QByteArray line = lines[i].split('\r').constLast().trimmed();
        if (!line.isEmpty()) {
            m_lastLine = QString::fromLocal8Bit(line);
            Q_EMIT output(m_lastLine);
            break;
        }
    }
    m_pending = lines.constLast();
}

namespace {
// pip's own words for what went wrong: its last "ERROR:" line, else its last
// line.
QString pipWords(const QByteArray &log)
{
    const QStringList lines = QString::fromLocal8Bit(log).split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lines[i].trimmed().startsWith(QLatin1String("ERROR:")))
            return lines[i].trimmed();
    return lines.isEmpty() ? QString() : lines.constLast().trimmed();
}
} // namespace

void YtDlpUpdate::onFinished(int exitCode, QProcess::ExitStatus status)
{
    // cancel() waits for the killed process, which brings finished() here while the step is still
    // set; m_cancelling keeps that from being reported as a failure of pip.
    if (!isRunning() || m_cancelling)
        return;
    m_log += m_process.readAllStandardOutput();
    const bool ok = status == QProcess::NormalExit && exitCode == 0;
    const QString words = pipWords(m_log);
    switch (m_step) {
    case Step::MakingEnvironment:
        if (!ok) {
            end(false, failure(tr("Python could not make the environment (Debian: python3-venv): %1").arg(words)));
            return;
        }
        // The new environment's own Python runs pip, so the packages land in .new and the yt-dlp
        // in use is not touched.
        run(QDir(ownytdlp::newFolder()).filePath(QStringLiteral("bin/python")),
            {QStringLiteral("-m"), QStringLiteral("pip"), QStringLiteral("install"), QStringLiteral("--upgrade"),
             QStringLiteral("--disable-pip-version-check"), QStringLiteral("--no-input"),
             // Built packages only: no package's build script runs here.
             QStringLiteral("--only-binary"), QStringLiteral(":all:"),
             QStringLiteral("--progress-bar"), QStringLiteral("off"), Requirement},
            Step::Installing);
        return;
    case Step::Installing:
        if (!ok) {
            end(false, failure(words.isEmpty() ? tr("pip ended with exit code %1.").arg(exitCode) : words));
            return;
        }
        check();
        return;
    default:
        return;
    }
}

void YtDlpUpdate::check()
{
    setStep(Step::Checking);
    const QString program = ownytdlp::programIn(ownytdlp::newFolder());
    // What was learnt of an earlier build at this path must not answer for the new one.
    YtDlp::forgetChecks();
    // This runs the event loop, so the user may cancel inside it. cancel() has then already called
    // end(), and m_step, the lock and the new folder are gone; hence the test of isRunning() that
    // follows.
    const YtDlp::Availability available = YtDlp::check(program);
    if (!isRunning())
        return; // cancelled meanwhile
    if (!available.ok) {
        end(false, failure(tr("the new yt-dlp does not answer --version.")));
        return;
    }
    m_version = available.version;
    // Never an older one than the one in use: an index (or a mirror) that
    // lags behind is said, and the one in use stays.
    if (ownytdlp::exists()) {
        const YtDlp::Availability inUse = YtDlp::check(ownytdlp::programIn(ownytdlp::folder()));
        // An equal version passes, so the same release can be built anew. If the one in use does
        // not answer, there is nothing to compare and the new one may replace it.
        if (inUse.ok && ownytdlp::compareVersions(available.version, inUse.version) < 0) {
            end(false, failure(tr("the package index offered yt-dlp %1, older than the %2 in use.").arg(available.version, inUse.version)));
            return;
        }
    }
    const YtDlp::Runtime runtime = YtDlp::runtimeFor(program);
    if (!isRunning())
        return;
    // runtimeFor() passes over a runtime from the PATH that tells no version, but takes the Deno
    // beside the program as it is; so this means the Deno just installed does not work. Finding no
    // runtime at all is no failure.
    if (runtime.found() && runtime.version.isEmpty()) {
        end(false, failure(tr("the JavaScript runtime %1 does not answer --version.").arg(QDir::toNativeSeparators(runtime.path))));
        return;
    }
    m_runtime = runtime.found() ? runtime.text() : QString();
    // Checked: a start after a kill during the swap puts this one in place.
    QFile checked(QDir(ownytdlp::newFolder()).filePath(CheckedMark));
    if (!checked.open(QIODevice::WriteOnly)) {
        end(false, failure(tr("the scripts of the new yt-dlp cannot be written.")));
        return;
    }
    checked.close();
    putInPlaceWhenFree();
}

void YtDlpUpdate::putInPlaceWhenFree()
{
    if (!isRunning())
        return;
    // Either function may be unset and then does not hold the swap back. Renaming the folder under
    // a running download would take away its yt-dlp's files.
    if ((mayPutInPlace && !mayPutInPlace()) || (usedElsewhere && usedElsewhere())) {
        // The step is announced once, not at each new try half a second later.
        if (m_step != Step::Waiting)
            setStep(Step::Waiting);
        QTimer::singleShot(500, this, &YtDlpUpdate::putInPlaceWhenFree);
        return;
    }
    putInPlace();
}

void YtDlpUpdate::putInPlace()
{
    setStep(Step::PuttingInPlace);
    const QString current = ownytdlp::folder();
    const QString built = ownytdlp::newFolder();
    const QString previous = ownytdlp::previousFolder();
    // Done while the build is still under .new: if it fails, the yt-dlp in use has not been
    // touched.
    if (!pointScriptsAt(built, current)) {
        end(false, failure(tr("the scripts of the new yt-dlp cannot be written.")));
        return;
    }
    // One step back is kept: the one in use becomes the previous one.
    const bool hadCurrent = QFileInfo::exists(current);
    // The name .previous must be free for the rename below. Without a yt-dlp in use nothing would
    // take its place, so an existing .previous is then left alone.
    if (hadCurrent && !removeFolder(previous)) {
        end(false, failure(tr("%1 cannot be removed.").arg(QDir::toNativeSeparators(previous))));
        return;
    }
    if (hadCurrent && !QDir().rename(current, previous)) {
        end(false, failure(tr("%1 cannot be renamed.").arg(QDir::toNativeSeparators(current))));
        return;
    }
    if (!QDir().rename(built, current)) {
        // The one set aside is put back, so that a failed swap leaves the earlier yt-dlp in use.
        if (hadCurrent)
            QDir().rename(previous, current);
        end(false, failure(tr("%1 cannot be renamed.").arg(QDir::toNativeSeparators(built))));
        return;
    }
    // The runtimes are remembered under the program file's path, times and size, which say nothing
    // of the Deno beside it; they have to be learnt again for the folder now in use.
    YtDlp::forgetChecks();
    m_ok = true;
    end(true, m_runtime.isEmpty() ? tr("yt-dlp %1 is ready, without a JavaScript runtime; YouTube needs one.").arg(m_version)
                                  : tr("yt-dlp %1 with %2 is ready").arg(m_version, m_runtime));
}

void YtDlpUpdate::end(bool ok, const QString &sentence)
{
    // Only the program that holds the lock built the new folder.
    if (!ok && m_lock)
        removeFolder(ownytdlp::newFolder());
    // Released after the removal above, so that another program cannot begin building in a folder
    // that is still to be removed.
    m_lock.reset();
    m_ok = ok;
    m_result = sentence;
    // Set before the signals, so that a handler already finds the update ended, with its result
    // readable.
    m_step = Step::Idle;
    Q_EMIT stepChanged(m_step);
    Q_EMIT finished(ok, sentence);
}

void YtDlpUpdate::cancel()
{
    if (!isRunning())
        return;
    m_cancelling = true; // what the child says from now on is not looked at
    if (m_process.state() != QProcess::NotRunning) {
        // The whole group is ended first, as pip may have started programs of its own; kill() then
        // makes sure of the direct child.
        platform::endProcessGroup(m_process.processId(), 0);
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // During Checking it is YtDlp::check() or runtimeFor() that waits in a nested event loop, not
    // m_process. This makes that loop quit, but it returns only after cancel() has finished, when
    // check() finds the update ended.
    YtDlp::interruptCheck();
    m_cancelling = false;
    end(false, tr("The update of yt-dlp was cancelled; the yt-dlp in use stays."));
}

// Exchanges the one in use with the previous one and returns an empty string, or else the sentence
// to show. With B in use and A previous, A is in use afterwards and B previous, so a second call
// returns to B.
QString YtDlpUpdate::goBack()
{
    const QString current = ownytdlp::folder();
    const QString previous = ownytdlp::previousFolder();
    if (!ownytdlp::previousExists())
        return tr("There is no previous yt-dlp.");
    // A download of another Vornik program would lose its yt-dlp's files.
    if (usedElsewhere && usedElsewhere())
        return tr("Another Vornik program is running with this yt-dlp; go back once its run has ended.");
    const std::unique_ptr<QLockFile> lock = takeLock();
    if (!lock)
        return tr("Another Vornik program is getting yt-dlp now.");
    const QString aside = current + SwapMark;
    // A .swap left from before would stand in the way of the rename below.
    removeFolder(aside);
    const bool hadCurrent = QFileInfo::exists(current);
    if (hadCurrent && !QDir().rename(current, aside))
        return tr("%1 cannot be renamed.").arg(QDir::toNativeSeparators(current));
    // No script needs changing: the previous one was pointed at this same folder when it was first
    // put in place.
    if (!QDir().rename(previous, current)) {
        if (hadCurrent)
            QDir().rename(aside, current);
        return tr("%1 cannot be renamed.").arg(QDir::toNativeSeparators(previous));
    }
    // The one just left is now the step back.
    if (hadCurrent)
        QDir().rename(aside, previous);
    YtDlp::forgetChecks();
    return {};
}

// Asks pip, without waiting, for the newest yt-dlp in the package index. newerFound() is sent only
// for a newer version or when the own yt-dlp does not answer; a failed question stays silent.
void YtDlpUpdate::askIndex()
{
    // One question at a time: the process object is replaced only once it has ended, which also
    // keeps the pointer held by the handler valid.
    if (!ownytdlp::exists() || (m_index && m_index->state() != QProcess::NotRunning))
        return;
    m_index = std::make_unique<QProcess>();
    m_index->setProcessChannelMode(QProcess::SeparateChannels);
    m_index->setStandardInputFile(QProcess::nullDevice());
    platform::startInOwnGroup(*m_index);
    QProcess *index = m_index.get();
    connect(index, &QProcess::finished, this, [this, index](int exitCode, QProcess::ExitStatus status) {
        const QString text = QString::fromLocal8Bit(index->readAllStandardOutput().left(64 * 1024));
        if (status != QProcess::NormalExit || exitCode != 0)
            return;
        // "yt-dlp (2026.12.9)"
        static const QRegularExpression newest(QStringLiteral("^yt-dlp \\(([0-9][0-9.]*)\\)"), QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = newest.match(text);
        if (!m.hasMatch())
            return;
        const YtDlp::Availability in = YtDlp::check(ownytdlp::programIn(ownytdlp::folder()));
        // Strictly newer: with 2026.12.9 offered and 2026.12.09 in use the comparison gives 0 and
        // nothing is sent.
        if (!in.ok || ownytdlp::compareVersions(m.captured(1), in.version) > 0)
            Q_EMIT newerFound(m.captured(1));
    });
    index->start(QDir(ownytdlp::folder()).filePath(QStringLiteral("bin/python")),
                 {QStringLiteral("-m"), QStringLiteral("pip"), QStringLiteral("index"), QStringLiteral("versions"),
                  QStringLiteral("yt-dlp"), QStringLiteral("--disable-pip-version-check"), QStringLiteral("--no-input")},
                 QIODevice::ReadOnly);
}
