#include "download/ytdlp.h"

#include "download/videotransfer.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "shell/mainmodel.h"
#include "shell/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QByteArray ProgressTag = "VORNIK-PROGRESS ";
const QByteArray InfoTag = "VORNIK-INFO ";
const QByteArray FileTag = "VORNIK-FILE ";

// A byte count of the progress template; "NA" (not known) is not one.
qint64 number(const QString &text, bool *ok)
{
    const double value = text.toDouble(ok);
    *ok = *ok && value >= 0;
    return *ok ? static_cast<qint64>(value) : 0;
}

} // namespace

QString YtDlp::program()
{
    const QString stored = Settings().read(SettingKey).value_or(QString()).trimmed();
    return stored.isEmpty() ? QStringLiteral("yt-dlp") : stored;
}

bool YtDlp::setProgram(const QString &program)
{
    return Settings().store(SettingKey, program);
}

YtDlp::Availability YtDlp::check(const QString &program)
{
    static QHash<QString, Availability> known;
    if (known.contains(program))
        return known.value(program);
    Availability result;
    QProcess probe;
    probe.setProgram(program);
    probe.setArguments({QStringLiteral("--version")});
    probe.setStandardInputFile(QProcess::nullDevice());
    probe.start(QIODevice::ReadOnly);
    const QString setting = QStringLiteral("Options / \"yt-dlp program...\" names \"%1\"").arg(program);
    if (!probe.waitForStarted(10000)) {
        result.problem = QStringLiteral("%1, which cannot be started (%2).").arg(setting, probe.errorString());
    } else if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        probe.kill();
        result.problem = QStringLiteral("%1, which does not answer --version: it is not yt-dlp, or too old.").arg(setting);
    } else {
        result.version = QString::fromLocal8Bit(probe.readAllStandardOutput()).trimmed();
        result.ok = !result.version.isEmpty();
        if (!result.ok)
            result.problem = QStringLiteral("%1, which does not tell its version.").arg(setting);
    }
    known.insert(program, result);
    return result;
}

YtDlp::YtDlp(MainModel &model, QObject *parent) : QObject(parent), m_model(model)
{
    m_process.setStandardInputFile(QProcess::nullDevice());
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &YtDlp::onOutput);
    connect(&m_process, &QProcess::readyReadStandardError, this, [this] {
        m_errors = (m_errors + m_process.readAllStandardError()).right(8192);
    });
    connect(&m_process, &QProcess::finished, this, &YtDlp::onFinished);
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
    m_target.clear();
    m_errors.clear();
    m_pending.clear();
    // One run: yt-dlp tells the title and the format it chose before it
    // downloads (a second run would cost a second start and extraction).
    // It writes under a short name of ours, through its own ".part" file;
    // the complete file then takes the cleaned title's name.
    m_base = platform::temporaryFile(m_model.downloadOutputFolder().isEmpty() ? QStringLiteral(".")
                                                                             : QFileInfo(m_model.downloadOutputFolder() + QLatin1Char('x')).absolutePath());
    m_stage = Stage::Downloading;
    m_process.setProgram(program());
    // Only what the command line says (no configuration files), one video.
    m_process.setArguments(QStringList{QStringLiteral("--ignore-config"), QStringLiteral("--no-warnings"),
                                       QStringLiteral("--no-playlist")}
                           << QStringLiteral("--newline") << QStringLiteral("--progress") << QStringLiteral("--no-mtime")
                           << QStringLiteral("--force-overwrites")
                           << QStringLiteral("--progress-template")
                           << QStringLiteral("download:") + QString::fromLatin1(ProgressTag)
                                  + QStringLiteral("%(progress.downloaded_bytes)s %(progress.total_bytes)s "
                                                   "%(progress.total_bytes_estimate)s")
                           << QStringLiteral("--print") << QStringLiteral("before_dl:") + QString::fromLatin1(InfoTag)
                                  + QStringLiteral("%(ext)s %(title)j")
                           << QStringLiteral("--print") << QStringLiteral("after_move:") + QString::fromLatin1(FileTag)
                                  + QStringLiteral("%(filepath)s")
                           << QStringLiteral("--no-simulate") << QStringLiteral("-o")
                           << QString(m_base).replace(QLatin1Char('%'), QStringLiteral("%%")) + QStringLiteral(".%(ext)s")
                           << QStringLiteral("--") << address);
    m_process.start(QIODevice::ReadOnly);
}

void YtDlp::nameFile(const QString &rawTitle, const QString &extension)
{
    const QString dotExtension = QLatin1Char('.') + extension;
    QString title = videotransfer::CleanTitle(rawTitle);
    const QString wanted = m_model.downloadOutputFolder() + title + dotExtension;
    m_target = platform::fitPath(wanted);
    title.chop(qMin<qsizetype>(wanted.size() - m_target.size(), title.size()));
    m_model.setText(PanelField::DownloadTitleText, title);
    JobList &list = m_model.downloadList;
    for (int i = 0; i < list.rowCount(); ++i) {
        if (list.cell(i, 0) == m_key) {
            list.setCell(i, 1, title);
            list.setCell(i, 2, m_target);
        }
    }
}

void YtDlp::onOutput()
{
    if (m_stage != Stage::Downloading)
        return;
    m_pending += m_process.readAllStandardOutput();
    for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
        const QString line = QString::fromUtf8(m_pending.left(end)).trimmed();
        m_pending.remove(0, end + 1);
        handleLine(line);
    }
}

void YtDlp::handleLine(const QString &line)
{
    if (line.startsWith(QString::fromLatin1(FileTag))) {
        m_file = line.mid(FileTag.size());
        return;
    }
    if (line.startsWith(QString::fromLatin1(InfoTag))) {
        // "EXT "TITLE"": the title as a JSON string, whatever it holds.
        const QString rest = line.mid(InfoTag.size());
        const qsizetype blank = rest.indexOf(QLatin1Char(' '));
        const QJsonDocument title = QJsonDocument::fromJson("[" + rest.mid(blank + 1).toUtf8() + "]");
        nameFile(title.array().at(0).toString(), rest.left(blank));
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
    const qint32 shown = static_cast<qint32>(qMin<qint64>(size, std::numeric_limits<qint32>::max()));
    m_model.setText(PanelField::DownloadSizeText, videotransfer::SizeText(shown));
    m_model.setText(PanelField::DownloadSavedText, QString::number(saved));
    m_model.setText(PanelField::DownloadRemainingText, QString::number(size - saved));
    m_model.setText(PanelField::DownloadPercentText,
                    QStringLiteral("% ") + QString::number(qRound(100.0 * double(saved) / double(size))));
}

QString YtDlp::errorLine() const
{
    const QStringList lines = QString::fromUtf8(m_errors).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lines[i].startsWith(QLatin1String("ERROR: ")))
            return lines[i].mid(7).trimmed();
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}

void YtDlp::onFinished(int exitCode, QProcess::ExitStatus status)
{
    if (m_stage != Stage::Downloading)
        return;
    onOutput();
    if (!m_pending.isEmpty()) {
        handleLine(QString::fromUtf8(m_pending).trimmed());
        m_pending.clear();
    }
    if (status != QProcess::NormalExit || exitCode != 0 || m_file.isEmpty() || !QFileInfo(m_file).isFile()
        || m_target.isEmpty()) {
        const QString why = errorLine();
        removePartialFiles();
        fail(why.isEmpty() ? QCoreApplication::translate("Transfer", "yt-dlp ended without the video (exit code %1).").arg(exitCode) : why);
        return;
    }
    // The complete file takes its name; an earlier download of the same
    // title is replaced only now. The real extension is the file's.
    const QString suffix = QFileInfo(m_file).suffix();
    if (!suffix.isEmpty() && !m_target.endsWith(QLatin1Char('.') + suffix))
        m_target = QFileInfo(m_target).dir().filePath(QFileInfo(m_target).completeBaseName() + QLatin1Char('.') + suffix);
    const QString error = platform::replaceFile(m_file, m_target);
    if (!error.isEmpty()) {
        removePartialFiles();
        fail(QCoreApplication::translate("Transfer", "Cannot put %1 in place: %2.").arg(QDir::toNativeSeparators(m_target), error));
        return;
    }
    m_file = m_target;
    m_stage = Stage::Idle;
    JobList &list = m_model.downloadList;
    for (int i = 0; i < list.rowCount(); ++i)
        if (list.cell(i, 0) == m_key)
            list.setCell(i, 2, m_file);
    list.setMarkWhereKey(m_key, RowMark::Done);
    Q_EMIT finished(true, {});
}

void YtDlp::fail(const QString &reason)
{
    m_stage = Stage::Idle;
    m_model.failDownloadEntry(m_key, reason);
    Q_EMIT finished(false, reason);
}

void YtDlp::cancel()
{
    if (m_stage == Stage::Idle)
        return;
    m_stage = Stage::Idle; // what the child says from now on is not looked at
    m_process.kill();
    m_process.waitForFinished(5000);
    removePartialFiles();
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
