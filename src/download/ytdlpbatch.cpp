#include "download/ytdlpbatch.h"
#include "download/ytdlp_p.h"

#include "download/ytdlpinfo.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "shell/mainmodel.h"
#include "download/downloadchoices.h"
#include "shell/needed.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <utility>

using namespace ytdlpdetail;

namespace {

// The list's own id: yt-dlp downloads only the videos whose list it is, not
// those of a list an address turned out to hold.
const QString BatchId = QStringLiteral("vornik-batch");

} // namespace

YtDlpBatch::YtDlpBatch(MainModel &model, QObject *parent) : QObject(parent), m_model(model)
{
    m_process.setStandardInputFile(QProcess::nullDevice());
    platform::startInOwnGroup(m_process);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &YtDlpBatch::onOutput);
    // Its complaints are about videos it passed; each row returned is
    // downloaded alone, which says why where it fails.
    connect(&m_process, &QProcess::readyReadStandardError, this, [this] { m_process.readAllStandardError(); });
    connect(&m_process, &QProcess::finished, this, &YtDlpBatch::onFinished);
}

YtDlpBatch::~YtDlpBatch()
{
    cancel();
}

bool YtDlpBatch::mayJoin(const QString &address, const Job &job, const DownloadChoices &chosen, bool unread)
{
    // A login's cookies are a download's own private copy, which yt-dlp
    // writes back; one video of a page of several is chosen by its place.
    if (!chosen.cookiesFile.isEmpty() || !chosen.cookiesBrowser.isEmpty() || job.download.playlistItem > 1)
        return false;
    return unread || !job.listedTitle.isEmpty() || ytdlpinfo::kept(address);
}

QJsonObject YtDlpBatch::entryFor(const QString &address, const DownloadChoices &chosen)
{
    const QByteArray info = ytdlpinfo::usable(address, downloadchoices::proxyOf(chosen));
    if (!info.isEmpty() && ytdlpinfo::isVideo(info)) {
        QJsonObject entry = QJsonDocument::fromJson(info).object();
        // Its place is the batch's: what it had of a list goes.
        for (const QString &key : entry.keys())
            if (key.startsWith(QLatin1String("playlist")) || key == QLatin1String("n_entries")
                || key == QLatin1String("__last_playlist_index"))
                entry.remove(key);
        return entry;
    }
    return {{QStringLiteral("_type"), QStringLiteral("url")}, {QStringLiteral("url"), address}};
}

bool YtDlpBatch::start(const QStringList &addresses)
{
    cancel();
    const DownloadChoices chosen = choices.value_or(downloadchoices::load());
    QJsonArray entries;
    for (const QString &address : addresses)
        entries.append(entryFor(address, chosen));
    // yt-dlp's own kind of list, loaded as information of a list read
    // before: the videos it holds are downloaded without their pages read
    // again where their information is in it.
    const QJsonObject list{{QStringLiteral("_type"), QStringLiteral("playlist")},
                           {QStringLiteral("id"), BatchId},
                           {QStringLiteral("title"), QStringLiteral("Vornik")},
                           {QStringLiteral("extractor"), QStringLiteral("generic")},
                           {QStringLiteral("extractor_key"), QStringLiteral("Generic")},
                           {QStringLiteral("entries"), entries}};
    QString why;
    m_listFile = writePrivateFile(QStringLiteral(".info.json"), QJsonDocument(list).toJson(QJsonDocument::Compact), &why);
    if (m_listFile.isEmpty())
        return false;
    // Rows of one batch share their choices, their folder with them.
    const QString folder = downloadchoices::folderOf(m_model, addresses.first());
    const QString base = platform::temporaryFile(folder.isEmpty() ? QStringLiteral(".") : QFileInfo(folder + QLatin1Char('x')).absolutePath());
    const QString program = YtDlp::program();
    const QStringList proxy = ytdlpdetail::proxyArguments(m_process, downloadchoices::proxyOf(chosen), &m_proxyFile);
    QStringList args = YtDlp::commandArguments(chosen, m_model.downloadJob(addresses.first()).download, proxy,
                                               YtDlp::runtimeArguments(program, false), false,
                                               QString(base).replace(QLatin1Char('%'), QStringLiteral("%%"))
                                                   + QStringLiteral("-%(playlist_index)d.%(ext)s"));
    // Each video of the list, not the first of a page of several.
    const qsizetype items = args.indexOf(QStringLiteral("--playlist-items"));
    if (items >= 0)
        args.remove(items, 2);
    // Which video the lines are about, before any other line of it.
    const qsizetype print = args.indexOf(QStringLiteral("--print"));
    const qsizetype at = print < 0 ? args.size() : print;
    args.insert(at, QStringLiteral("before_dl:") + QString::fromLatin1(RowTag) + QStringLiteral("%(playlist_index)s"));
    args.insert(at, QStringLiteral("--print"));
    args << QStringLiteral("--ignore-errors") << QStringLiteral("--no-clean-info-json") << QStringLiteral("--match-filter")
         << QStringLiteral("playlist_id=") + BatchId << QStringLiteral("--load-info-json") << m_listFile;
    m_addresses = addresses;
    m_members.clear();
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        Member member;
        member.address = addresses[i];
        member.base = base + QStringLiteral("-%1").arg(i + 1);
        member.download = std::make_unique<YtDlp>(m_model);
        YtDlp *download = member.download.get();
        download->writesPanel = false;
        download->choices = chosen;
        const QString address = member.address;
        connect(download, &YtDlp::named, this, [this, address](const QString &title) { Q_EMIT named(address, title); });
        connect(download, &YtDlp::progressed, this,
                [this, address](qint64 saved, qint64 size) { Q_EMIT progressed(address, saved, size); });
        connect(download, &YtDlp::finished, this, [this, index = i](bool ok, const QString &reason) {
            Member &m = m_members[size_t(index)];
            if (m.state == State::Over)
                return;
            m.state = State::Over;
            Q_EMIT finished(m.address, ok, reason, ok ? m.download->notHonoured() : QString());
            endIfOver();
        });
        m_members.push_back(std::move(member));
    }
    m_current = -1;
    m_pending.clear();
    m_over = false;
    m_endedWhileFeeding = false;
    m_process.setProgram(program);
    m_process.setArguments(args);
    m_process.start(QIODevice::ReadOnly);
    m_group = m_process.processId();
    return true;
}

void YtDlpBatch::onOutput()
{
    // A dialog opened while a line is taken (a file of that name) lets the
    // events run: what comes meanwhile waits in the pipe, in order.
    if (m_feeding)
        return;
    m_feeding = true;
    while (!m_over && m_process.bytesAvailable() > 0) {
        takeLines(m_pending, m_process.readAllStandardOutput(), [this](const QString &line) {
            handleLine(line);
            return true;
        });
    }
    m_feeding = false;
    // yt-dlp ended while a line was taken: its end follows its last lines.
    if (std::exchange(m_endedWhileFeeding, false))
        QTimer::singleShot(0, this, &YtDlpBatch::onFinished);
}

void YtDlpBatch::handleLine(const QString &line)
{
    if (line.startsWith(QString::fromLatin1(RowTag))) {
        bool ok = false;
        const int index = line.mid(RowTag.size()).trimmed().toInt(&ok) - 1;
        if (!ok || index <= m_current || index >= int(m_members.size()))
            return;
        // The videos it passed without a file failed in the batch.
        for (int i = qMax(m_current, 0); i < index; ++i)
            passed(i);
        m_current = index;
        Member &member = m_members[size_t(index)];
        member.state = State::Current;
        member.download->joinBatch(member.address, member.base);
        Q_EMIT began(member.address);
        return;
    }
    if (m_current < 0 || m_members[size_t(m_current)].state != State::Current)
        return;
    Member &member = m_members[size_t(m_current)];
    member.download->takeBatchLine(line);
    if (line.startsWith(QString::fromLatin1(FileTag)))
        passed(m_current);
}

void YtDlpBatch::passed(int index)
{
    Member &member = m_members[size_t(index)];
    if (member.state == State::Waiting || member.state == State::Current) {
        member.state = State::Taken;
        if (member.download->batchEnded())
            return;
        member.state = State::Over;
        // What it left, and what the list check read of it (it may have
        // gone stale): the row is downloaded alone, its page read afresh.
        removeFilesUnder(member.base);
        ytdlpinfo::forget(member.address);
        Q_EMIT returned(member.address);
        return;
    }
    // A row that ended while yt-dlp still wrote its video (a name the user
    // chose to skip) leaves nothing behind.
    if (member.state == State::Over)
        removeFilesUnder(member.base);
}

void YtDlpBatch::onFinished()
{
    if (m_over)
        return;
    if (m_feeding) {
        m_endedWhileFeeding = true;
        return;
    }
    onOutput();
    if (!m_pending.isEmpty()) {
        handleLine(QString::fromUtf8(m_pending).trimmed());
        m_pending.clear();
    }
    m_over = true;
    removePrivateFiles();
    for (int i = 0; i < int(m_members.size()); ++i)
        passed(i);
    endIfOver();
}

void YtDlpBatch::endIfOver()
{
    if (!m_over || m_members.empty())
        return;
    for (const Member &member : m_members)
        if (member.state != State::Over)
            return;
    // Said once the download that finished last has returned from its
    // signal: whoever hears it may let the batch go.
    QTimer::singleShot(0, this, [this] {
        if (m_members.empty())
            return;
        m_members.clear();
        Q_EMIT ended();
    });
}

void YtDlpBatch::cancel()
{
    const bool running = m_process.state() != QProcess::NotRunning;
    m_over = true;
    if (running) {
        if (m_group > 0)
            platform::endProcessGroup(m_group, 0);
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    for (Member &member : m_members) {
        member.state = State::Over;
        member.download->cancel();
        removeFilesUnder(member.base);
    }
    m_members.clear();
    m_current = -1;
    removePrivateFiles();
}

QHash<QString, QString> YtDlpBatch::stopKeepingPartials()
{
    QHash<QString, QString> kept;
    m_over = true; // what the child says from now on is not looked at
    if (m_process.state() != QProcess::NotRunning) {
        if (m_group > 0)
            platform::endProcessGroup(m_group, 0);
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    for (auto member = m_members.begin(); member != m_members.end();) {
        if (member->state != State::Current) {
            ++member;
            continue;
        }
        member->state = State::Over;
        const QString base = member->download->stopKeepingPartial();
        if (base.isEmpty()) {
            ++member;
            continue;
        }
        kept.insert(member->address, base);
        member = m_members.erase(member); // cancel() below removes what the others left
    }
    m_current = -1;
    cancel();
    return kept;
}

void YtDlpBatch::removePrivateFiles()
{
    for (QString *file : {&m_listFile, &m_proxyFile}) {
        if (!file->isEmpty())
            QFile::remove(*file);
        file->clear();
    }
}
