// What a download asks of yt-dlp: its command line, and the private files
// that keep the user's cookies and proxy off it.

#include "download/ytdlp.h"
#include "download/ytdlp_p.h"

#include "download/downloadchoices.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "shell/mainmodel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

using namespace ytdlpdetail;

namespace ytdlpdetail {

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

QProcessEnvironment environmentWithProxy(const QString &proxy)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
        environment.insert(QString::fromLatin1(name), proxy);
    environment.remove(QStringLiteral("no_proxy"));
    environment.remove(QStringLiteral("NO_PROXY"));
    return environment;
}

QStringList proxyArguments(QProcess &process, const QString &proxy, QString *file)
{
    process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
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
        *file = path;
        return {QStringLiteral("--config-locations"), path};
    }
    process.setProcessEnvironment(environmentWithProxy(proxy));
    return {};
}

void removeFilesUnder(const QString &base)
{
    // Everything under the short name is unfinished: yt-dlp's NAME.EXT.part,
    // a stream's NAME.EXT.part-FragN and NAME.EXT.ytdl, a file not yet
    // renamed. A complete file under its title is never touched here.
    const QFileInfo info(base);
    const QDir folder = info.dir();
    const QString prefix = info.fileName() + QLatin1Char('.');
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (name.startsWith(prefix))
            QFile::remove(folder.filePath(name));
    }
}

bool resumableUnder(const QString &base)
{
    return !partialUnder(base).isEmpty();
}

QString partialUnder(const QString &base)
{
    if (base.isEmpty())
        return {};
    const QFileInfo info(base);
    const QString prefix = info.fileName() + QLatin1Char('.');
    QString part;
    for (const QString &name : info.dir().entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(prefix))
            continue;
        if (name.endsWith(QLatin1String(".ytdl")) || name.contains(QLatin1String(".part-Frag")))
            return {};
        if (!name.endsWith(QLatin1String(".part")))
            continue;
        const QFileInfo file(info.dir().filePath(name));
        if (file.isSymLink() || !file.isFile() || !part.isEmpty())
            return {};
        part = file.absoluteFilePath();
    }
    return part;
}

} // namespace ytdlpdetail

QStringList YtDlp::proxyArguments(const QString &proxy)
{
    return ytdlpdetail::proxyArguments(m_process, proxy, &m_proxyFile);
}

void YtDlp::removePrivateFiles()
{
    for (QString *file : {&m_cookieCopy, &m_proxyFile, &m_infoFile}) {
        if (!file->isEmpty())
            QFile::remove(*file);
        file->clear();
    }
}

DownloadChoices YtDlp::withPrivateCookies(DownloadChoices chosen)
{
    // yt-dlp writes its cookie jar back into the file it was given: it gets
    // a private copy (readable by the user alone, removed after the run),
    // so that the user's file stays as the user made it.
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
    return chosen;
}

QStringList YtDlp::downloadArguments(const DownloadChoices &chosen, const QStringList &proxy, const QStringList &runtime,
                                     const QString &address) const
{
    // Under our short name, whatever the title holds; one video.
    return commandArguments(chosen, m_model.downloadJob(m_key).download, proxy, runtime, expandsLists,
                            QString(m_base).replace(QLatin1Char('%'), QStringLiteral("%%")) + QStringLiteral(".%(ext)s"))
        << QStringLiteral("--") << address;
}

QStringList YtDlp::commandArguments(const DownloadChoices &chosen, const RowChoices &row, const QStringList &proxy,
                                    const QStringList &runtime, bool listTag, const QString &output)
{
    // Only what the command line says (no configuration files but the
    // proxy's), one video of a page.
    QStringList args{QStringLiteral("--ignore-config"), QStringLiteral("--no-warnings"), QStringLiteral("--no-playlist")};
    args << proxy << runtime << QStringLiteral("--newline") << QStringLiteral("--progress") << QStringLiteral("--no-mtime")
         << QStringLiteral("--force-overwrites");
    // What Vornik reads as it goes: the progress, and before the download
    // the id, the title and format, what the format holds and the chapters;
    // after it the file written.
    args << QStringLiteral("--progress-template")
         << QStringLiteral("download:") + QString::fromLatin1(ProgressTag)
                + QStringLiteral("%(progress.downloaded_bytes)s %(progress.total_bytes)s %(progress.total_bytes_estimate)s");
    const std::pair<const char *, QString> prints[] = {
        {"before_dl:", QString::fromLatin1(IdTag) + QStringLiteral("%(id)j")},
        {"before_dl:", QString::fromLatin1(InfoTag) + QStringLiteral("%(ext)s %(title)j")},
        {"before_dl:", QString::fromLatin1(GotTag) + QStringLiteral("%(vcodec)s %(height)s %(language)s")},
        {"before_dl:", QString::fromLatin1(ChaptersTag) + QStringLiteral("%(chapters)j")},
        {"after_move:", QString::fromLatin1(FileTag) + QStringLiteral("%(filepath)s")},
    };
    for (const auto &[when, what] : prints)
        args << QStringLiteral("--print") << QString::fromLatin1(when) + what;
    // Whether the address is a list of videos, where a list found while
    // downloading is to become its videos' rows.
    if (listTag)
        args << QStringLiteral("--print") << QStringLiteral("before_dl:") + QString::fromLatin1(ListTag) + QStringLiteral("%(playlist_count)s");
    args << downloadchoices::arguments(chosen, row, QString());
    args << QStringLiteral("--no-simulate") << QStringLiteral("-o") << output;
    return args;
}
