// A download through yt-dlp: started, followed, read back, put in place under
// its title, cut into its chapters where asked, or ended and cleaned up.

#include "download/ytdlp.h"
#include "download/ytdlp_p.h"

#include "download/downloadchoices.h"
#include "download/videotransfer.h"
#include "download/ytdlpinfo.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"
#include "shell/needed.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

using namespace ytdlpdetail;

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
    launch(address, true);
}

void YtDlp::joinBatch(const QString &key, const QString &base)
{
    cancel();
    m_key = key;
    reset(key);
    m_base = base;
    m_group = 0;
    m_inBatch = true;
    m_stage = Stage::Downloading;
}

void YtDlp::takeBatchLine(const QString &line)
{
    if (m_inBatch && m_stage == Stage::Downloading)
        handleLine(line);
}

bool YtDlp::batchEnded()
{
    if (!m_inBatch || m_stage != Stage::Downloading)
        return m_stage != Stage::Idle;
    m_inBatch = false;
    if (!m_foreignFile.isEmpty()) {
        removePartialFiles();
        fail(foreignFileText());
        return true;
    }
    if (m_file.isEmpty() || !QFileInfo(m_file).isFile() || m_target.isEmpty()) {
        m_stage = Stage::Idle;
        removePartialFiles();
        return false;
    }
    m_stage = Stage::Checking;
    m_check.start(m_file, downloadchoices::sectionSeconds(m_model.downloadJob(m_key).download.section));
    return true;
}

QString YtDlp::foreignFileText() const
{
    return QCoreApplication::translate("Transfer", "yt-dlp named a file outside the download: %1").arg(m_foreignFile);
}

void YtDlp::reset(const QString &address)
{
    m_file.clear();
    m_foreignFile.clear();
    m_target.clear();
    m_rawTitle.clear();
    m_cookieProblem.clear();
    m_lastSize = 0;
    m_resumedFrom = 0;
    m_startedAgain = false;
    m_gotPicture = true;
    m_gotHeight = 0;
    m_gotLanguage.clear();
    m_chapters.clear();
    m_splitProblem.clear();
    m_notHonoured.clear();
    m_errors.clear();
    m_pending.clear();
    m_id.clear();
    m_endedWhileNaming.reset();
    m_address = address;
}

void YtDlp::launch(const QString &address, bool mayLoad)
{
    reset(address);
    m_inBatch = false;
    // One run: yt-dlp tells the title and the format it chose before it
    // downloads (a second run would cost a second start and extraction).
    // It writes under a short name of ours, through its own ".part" file;
    // the complete file then takes the cleaned title's name.
    const QString folder = downloadchoices::folderOf(m_model, address);
    m_base = platform::temporaryFile(folder.isEmpty() ? QStringLiteral(".") : QFileInfo(folder + QLatin1Char('x')).absolutePath());
    // What a stopped download of this address left goes on under its name.
    const QString kept = resumeFrom ? resumeFrom(address) : QString();
    const QString partial = partialUnder(kept);
    const bool resuming = !partial.isEmpty();
    if (resuming) {
        m_base = kept;
        m_resumedFrom = QFileInfo(partial).size();
    }
    m_stage = Stage::Downloading;
    const QString ytdlp = program();
    m_process.setProgram(ytdlp);
    // The JavaScript runtime that YouTube's challenges need, named to a
    // yt-dlp that knows the option.
    const QStringList runtime = runtimeArguments(ytdlp, false);
    DownloadChoices chosen = choices.value_or(downloadchoices::load());
    removePrivateFiles();
    chosen = withPrivateCookies(chosen);
    const QStringList proxy = proxyArguments(downloadchoices::proxyOf(chosen));
    QStringList args = downloadArguments(chosen, proxy, runtime, address);
    // yt-dlp goes on with its ".part" file (a Range request for the rest)
    // instead of writing it afresh.
    if (resuming)
        args.replaceInStrings(QRegularExpression(QStringLiteral("^--force-overwrites$")), QStringLiteral("--continue"));
    // What the list check read of this video, where it was read as this
    // download would read it (same proxy, no cookies) and is still good: a
    // private copy is loaded instead of reading the page again.
    const QByteArray info = mayLoad && chosen.cookiesFile.isEmpty() && chosen.cookiesBrowser.isEmpty()
        ? ytdlpinfo::usable(address, downloadchoices::proxyOf(chosen))
        : QByteArray();
    QString why;
    if (!info.isEmpty() && !(m_infoFile = writePrivateFile(QStringLiteral(".info.json"), info, &why)).isEmpty()) {
        args.resize(args.size() - 2); // "--" and the address
        args << QStringLiteral("--load-info-json") << m_infoFile;
    }
    m_process.setArguments(args);
    m_process.start(QIODevice::ReadOnly);
    m_group = m_process.processId();
}

void YtDlp::nameFile(const QString &rawTitle, const QString &rawExtension)
{
    m_rawTitle = rawTitle;
    const QString extension = plainExtension(rawExtension) ? rawExtension : QStringLiteral("mp4");
    const QString dotExtension = QLatin1Char('.') + extension;
    // A row of a page's list keeps the title it shows. yt-dlp numbers the
    // videos it finds on a page ("Page (1)", with the id "page-1"): a page
    // of one video keeps the page's title.
    const QString given = withoutPageNumber(rawTitle, m_id);
    const QString listed = m_model.downloadJob(m_key).listedTitle;
    // The user may be asked about a file of that name; yt-dlp may end
    // meanwhile, and its end is taken once the answer is in.
    m_naming = true;
    QString refused;
    const QString title = videotransfer::RowName(m_model, m_key, listed.trimmed().isEmpty() ? FileTitle(given, m_id, m_address) : listed,
                                                 dotExtension, &m_target, &refused);
    m_naming = false;
    m_replace = !m_target.isEmpty() && QFileInfo::exists(m_target);
    if (m_endedWhileNaming) {
        const auto [exitCode, status] = *std::exchange(m_endedWhileNaming, std::nullopt);
        QTimer::singleShot(0, this, [this, exitCode, status] { onFinished(exitCode, status); });
    }
    if (m_target.isEmpty()) {
        // Asked about a file of that name, the user chose to skip it (or
        // the name would have left the download folder).
        const QString reason = refused.isEmpty() ? listops::SkippedReason(title + dotExtension) : refused;
        cancel();
        fail(reason);
        return;
    }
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

void YtDlp::onFinished(int exitCode, QProcess::ExitStatus status)
{
    if (m_stage != Stage::Downloading)
        return;
    if (m_naming) {
        m_endedWhileNaming = std::pair{exitCode, status};
        return;
    }
    const bool usedInfo = !m_infoFile.isEmpty();
    removePrivateFiles();
    onOutput();
    if (!m_pending.isEmpty()) {
        handleLine(QString::fromUtf8(m_pending).trimmed());
        m_pending.clear();
    }
    if (status != QProcess::NormalExit || exitCode != 0 || m_file.isEmpty() || !QFileInfo(m_file).isFile()
        || m_target.isEmpty()) {
        QString why = !m_foreignFile.isEmpty() ? foreignFileText() : errorLine();
        // A page that holds no video says so in plain words; yt-dlp's own
        // stay beside them.
        if (why.startsWith(QLatin1String("Unsupported URL")))
            why = noVideoText() + QStringLiteral(" (yt-dlp: %1)").arg(why);
        removePartialFiles();
        if (usedInfo && m_foreignFile.isEmpty()) {
            // What the list check read may have gone stale in a way it does
            // not show: the page is read afresh, and nothing is said.
            ytdlpinfo::forget(m_address);
            QTimer::singleShot(0, this, [this, address = m_address] {
                if (m_stage == Stage::Downloading && !m_process.processId())
                    launch(address, false);
            });
            return;
        }
        fail(why.isEmpty() ? QCoreApplication::translate("Transfer", "yt-dlp ended without the video (exit code %1).").arg(exitCode) : why);
        return;
    }
    // Read back before it counts: a sound or a picture, and a part as long
    // as asked.
    m_stage = Stage::Checking;
    m_check.start(m_file, downloadchoices::sectionSeconds(m_model.downloadJob(m_key).download.section));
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
    const QString error = videotransfer::PlaceDownload(m_model, m_key, m_file, &m_target, m_replace);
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
    if (downloadchoices::splitChapters(chosen, m_model.downloadJob(m_key).download)) {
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
    if (!folder.isEmpty())
        m_file = folder;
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
    const RowChoices row = m_model.downloadJob(m_key).download;
    const bool soundOnly = downloadchoices::soundOnly(chosen, row);
    QStringList notes;
    if (!m_cookieProblem.isEmpty())
        notes << m_cookieProblem;
    if (m_startedAgain)
        notes << startedAgainText();
    const auto notHonoured = [this, &notes](const QString &said) {
        m_notHonoured = m_notHonoured.isEmpty() ? said : m_notHonoured + QLatin1Char(' ') + said;
        notes << said;
    };
    if (soundOnly) {
        if (m_gotPicture)
            notHonoured(QCoreApplication::translate("Transfer", "This page has no sound apart from the picture: the whole video was fetched."));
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
    // The job keeps what came of its fetch step for the steps after it.
    m_model.changeDownloadJob(m_key, [&](Job &job) {
        job.got = got.join(QStringLiteral(", "));
        job.pieces = folder.isEmpty() ? QStringList() : pieces;
        job.soundOnly = soundOnly;
    });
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
    m_inBatch = false;
    m_endedWhileNaming.reset();
    m_check.cancel();
    if (splitting) {
        // The pieces go; the whole video was in place already and stays.
        m_split.cancel();
        return;
    }
    // The whole group goes at once (a launcher's Python and yt-dlp's ffmpeg
    // too), and its files are removed only once none of it can write.
    if (m_group > 0)
        platform::endProcessGroup(m_group, 0);
    m_process.kill();
    m_process.waitForFinished(5000);
    if (!m_keepPartial)
        removePartialFiles();
    removePrivateFiles();
}

QString YtDlp::stopKeepingPartial()
{
    if (m_stage != Stage::Downloading) {
        cancel();
        return {};
    }
    const QString base = m_base;
    m_keepPartial = true;
    cancel();
    m_keepPartial = false;
    // Only yt-dlp's own partial file of a video fetched in one piece goes
    // on; a stream of fragments (HLS, DASH) or one written by ffmpeg starts
    // afresh, as its pieces may not fit together again.
    if (!resumableUnder(base)) {
        removeFilesUnder(base);
        return {};
    }
    return base;
}

void YtDlp::nameSubtitles()
{
    const QFileInfo base(m_base);
    const QString prefix = base.fileName() + QLatin1Char('.');
    const QFileInfo target(m_target);
    for (const QString &name : base.dir().entryList({prefix + QStringLiteral("*.srt")}, QDir::Files | QDir::Hidden)) {
        const QString rest = name.mid(prefix.size()); // "en.srt"
        QString error;
        platform::placeFileFreely(base.dir().filePath(name), target.dir().filePath(target.completeBaseName() + QLatin1Char('.') + rest),
                                  &error);
    }
}

void YtDlp::removePartialFiles()
{
    removeFilesUnder(m_base);
}
