#include "shell/listops.h"
#include "shell/sites.h"

#include "shell/dialogs.h"
#include "shell/mainmodel.h"
#include "shell/needed.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QStorageInfo>
#include <QUrl>

namespace listops {

void Add(MainModel &model, const Job &job)
{
    // The same file (the whole path) added again replaces its row, and its
    // job starts afresh; another file of the same name gets a row of its own.
    model.conversionList.removeWhereKeys({model.pendingLink}, 1);
    model.conversionList.append(
        {model.pendingTitle, model.pendingLink, model.pendingSourceFormat, model.pendingOutputFormat}, RowMark::Waiting, job);
}

void AddFiles(MainModel &model, Dialogs &dialogs)
{
    // Several files may be chosen at once; each is added by the same rules.
    for (const QString &path : dialogs.openFiles(QCoreApplication::translate("listops", "Add Files"), OpenFileFilter))
        if (!path.isEmpty())
            AddFile(model, path);
}

void AddFile(MainModel &model, const QString &path)
{
    model.pendingLink = path;
    model.pendingTitle = QFileInfo(path).fileName();
    model.pendingSourceFormat = Needed::ExtensionOf(path);
    Add(model);
}

const QStringList &MediaExtensions()
{
    static const QStringList extensions = [] {
        // The first group of the open dialog's filter: "*.mp3;*.avi;..."
        const QString patterns = OpenFileFilter.section(QLatin1Char('|'), 1, 1);
        QStringList list;
        for (const QString &pattern : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            list << pattern.trimmed().mid(2).toLower();
        return list;
    }();
    return extensions;
}

int NameOrder(const QString &a, const QString &b)
{
    // Runs of digits compare by value ("track2" before "track10"), the rest
    // letter by letter without regard to case.
    int i = 0;
    int j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            int ei = i;
            int ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            // Leading zeros do not count; then the longer run is the larger number.
            int si = i;
            int sj = j;
            while (si < ei - 1 && a[si] == QLatin1Char('0'))
                ++si;
            while (sj < ej - 1 && b[sj] == QLatin1Char('0'))
                ++sj;
            if (ei - si != ej - sj)
                return (ei - si) < (ej - sj) ? -1 : 1;
            const int byValue = QStringView(a).mid(si, ei - si).compare(QStringView(b).mid(sj, ej - sj));
            if (byValue != 0)
                return byValue;
            i = ei;
            j = ej;
            continue;
        }
        const QChar ca = a[i].toCaseFolded();
        const QChar cb = b[j].toCaseFolded();
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return a.compare(b);
}

int AddFilesAtOnce(MainModel &model, const QStringList &paths, const QHash<QString, QString> &subfolders)
{
    // As AddFile for each in turn, in one change of the list: a file given
    // again replaces its earlier row, of the list or of these files.
    QHash<QString, qsizetype> lastOfPath;
    for (qsizetype i = 0; i < paths.size(); ++i)
        lastOfPath.insert(paths[i], i);
    QList<QStringList> rows;
    QList<Job> jobs;
    rows.reserve(lastOfPath.size());
    jobs.reserve(lastOfPath.size());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (lastOfPath.value(paths[i]) != i)
            continue;
        rows.append({QFileInfo(paths[i]).fileName(), paths[i], Needed::ExtensionOf(paths[i]), model.pendingOutputFormat});
        Job job;
        job.source = paths[i];
        job.convert.subfolder = subfolders.value(paths[i]);
        jobs.append(job);
    }
    if (rows.isEmpty())
        return 0;
    model.pendingLink = paths.last();
    model.pendingTitle = QFileInfo(paths.last()).fileName();
    model.pendingSourceFormat = Needed::ExtensionOf(paths.last());
    const QList<QString> keys = lastOfPath.keys();
    model.conversionList.removeWhereKeys(QSet<QString>(keys.cbegin(), keys.cend()), 1);
    model.conversionList.appendRows(rows, jobs);
    return static_cast<int>(paths.size());
}

int AddDropped(MainModel &model, const QStringList &paths)
{
    return AddDropped(model, paths, model.keepFolderLayout);
}

int AddDropped(MainModel &model, const QStringList &paths, bool keepLayout)
{
    QStringList all;
    QHash<QString, QString> subfolders;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            QStringList found;
            QDirIterator it(path, QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
                const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
                if (dot > slash && MediaExtensions().contains(file.mid(dot + 1).toLower()))
                    found << file;
            }
            std::sort(found.begin(), found.end(), [](const QString &a, const QString &b) { return NameOrder(a, b) < 0; });
            all += found;
            // Where each file lies under the dropped folder.
            const QDir top(path);
            for (const QString &file : found) {
                const QString under = top.relativeFilePath(QFileInfo(file).path());
                if (keepLayout && under != QLatin1String(".") && !under.startsWith(QLatin1String("..")))
                    subfolders.insert(file, under + QLatin1Char('/'));
            }
        } else if (info.isFile()) {
            all << path;
        }
    }
    return AddFilesAtOnce(model, all, subfolders);
}

void AddUrl(MainModel &model, Dialogs &dialogs)
{
    // Several lines, one address a line, in a box wide enough for one.
    const auto answer = dialogs.promptLines(QCoreApplication::translate("listops", "Please type the Youtube URL"),
                                            QCoreApplication::translate("listops", "Youtube URL"), {});
    if (!answer || answer->isEmpty())
        return;
    if (!answer->contains(QLatin1Char('\n'))) {
        AppendDownloadRow(model, *answer);
        return;
    }
    PasteAddresses(model, *answer);
}

void PasteAddresses(MainModel &model, const QString &text)
{
    // One address a line; blank lines and the blanks around an address go.
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        const QString address = line.trimmed();
        if (!address.isEmpty())
            AppendDownloadRow(model, address);
    }
}

bool IsAddress(const QString &text)
{
    if (text.isEmpty() || text.size() > 4096 || text.contains(QRegularExpression(QStringLiteral("\\s"))))
        return false;
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && !url.host().isEmpty();
}

namespace {

// A host of today's videos that yt-dlp reads (or one of its subdomains).
bool IsVideoHost(const QString &name)
{
    static const QStringList hosts = {
        QStringLiteral("youtube.com"), QStringLiteral("youtu.be"), QStringLiteral("youtube-nocookie.com"), QStringLiteral("vimeo.com"),
        QStringLiteral("dailymotion.com"), QStringLiteral("twitch.tv"), QStringLiteral("tiktok.com"), QStringLiteral("soundcloud.com"),
        QStringLiteral("bandcamp.com"), QStringLiteral("bilibili.com"), QStringLiteral("instagram.com"), QStringLiteral("facebook.com"),
        QStringLiteral("x.com"), QStringLiteral("twitter.com"), QStringLiteral("reddit.com"), QStringLiteral("archive.org"),
        QStringLiteral("rumble.com"), QStringLiteral("odysee.com"), QStringLiteral("mixcloud.com"), QStringLiteral("ted.com"),
        QStringLiteral("nicovideo.jp"), QStringLiteral("vk.com"), QStringLiteral("streamable.com"), QStringLiteral("ardmediathek.de"),
        QStringLiteral("zdf.de"), QStringLiteral("arte.tv"), QStringLiteral("bbc.co.uk")};
    const QString host = name.toLower();
    for (const QString &known : hosts)
        if (host == known || host.endsWith(QLatin1Char('.') + known))
            return true;
    return false;
}

// A line that is plainly a web address written without its scheme
// ("www.example.org/v", "youtu.be/abc"): that address with https://; the
// line itself otherwise.
QString WithScheme(const QString &line)
{
    if (line.contains(QLatin1String("://")))
        return line;
    const QString host = line.section(QLatin1Char('/'), 0, 0).section(QLatin1Char(':'), 0, 0);
    if (host.startsWith(QLatin1String("www."), Qt::CaseInsensitive) || IsVideoHost(host))
        return QStringLiteral("https://") + line;
    return line;
}

} // namespace

AddressList ReadAddresses(const QString &text)
{
    AddressList read;
    QSet<QString> seen;
    int number = 0;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        ++number;
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // A line refused is named as it was written.
        if (const QString address = WithScheme(line); IsAddress(address)) {
            if (!seen.contains(address)) {
                seen.insert(address);
                read.addresses << address;
            }
        } else {
            read.notAddresses << QStringLiteral("%1: %2").arg(number).arg(line.left(200));
        }
    }
    return read;
}

QString VideoAddress(const QString &text)
{
    const QString address = text.trimmed();
    if (!IsAddress(address))
        return {};
    const QUrl url(address);
    // An address that carries a user name or a password is someone's login,
    // not a video to fetch: never taken.
    if (!url.userInfo().isEmpty())
        return {};
    // The video site's own pages (the page step's), ...
    const QUrl site(sites::videoSite());
    if (url.host() == site.host() && url.port(url.scheme() == QLatin1String("https") ? 443 : 80)
        == site.port(site.scheme() == QLatin1String("https") ? 443 : 80))
        return address;
    // ... the hosts of today's videos that yt-dlp reads, ...
    if (IsVideoHost(url.host()))
        return address;
    // ... and a media file or stream named by its address.
    static const QStringList streams = {QStringLiteral("m3u8"), QStringLiteral("mpd")};
    const QString suffix = QFileInfo(url.path()).suffix().toLower();
    if (streams.contains(suffix) || IsMediaExtension(suffix))
        return address;
    return {};
}

QString RunReason(bool downloading, int count)
{
    if (downloading)
        return count == 1 ? QCoreApplication::translate("listops", "Downloading 1 video")
                          : QCoreApplication::translate("listops", "Downloading %1 videos").arg(count);
    return count == 1 ? QCoreApplication::translate("listops", "Converting 1 file")
                      : QCoreApplication::translate("listops", "Converting %1 files").arg(count);
}

void AppendDownloadRow(MainModel &model, const QString &address)
{
    model.downloadList.removeWhereKey(address);
    model.downloadList.append({address, QString(), QString()});
}

void AppendDownloadRows(MainModel &model, const QStringList &addresses)
{
    // As one row after the other would: a row already there for an address
    // moves to the end; the list is told once.
    QSet<QString> keys(addresses.cbegin(), addresses.cend());
    model.downloadList.removeWhereKeys(keys, 0);
    QList<QStringList> rows;
    rows.reserve(keys.size());
    for (const QString &address : addresses)
        if (keys.remove(address)) // each address once, where it first stands
            rows.append({address, QString(), QString()});
    model.downloadList.appendRows(rows, {});
}

void AddCommand(MainModel &model, Dialogs &dialogs)
{
    if (model.mode() == Mode::Conversion)
        AddFiles(model, dialogs);
    else
        AddUrl(model, dialogs);
}

namespace {
// The conversion panel no longer names a row that has left the list.
void forgetShownRow(MainModel &model, const QString &title)
{
    if (model.text(PanelField::ConvertTitleText) != title || title == QLatin1String("..."))
        return;
    for (int i = 0; i < model.conversionList.rowCount(); ++i)
        if (model.conversionList.cell(i, 0) == title)
            return; // another row of that title is still there
    model.setText(PanelField::ConvertTitleText, QStringLiteral("..."));
    model.setText(PanelField::ConvertNoteText, QString());
}
} // namespace

void DeleteOne(MainModel &model, Dialogs &dialogs)
{
    JobList &list = model.currentList();
    const int row = list.selected();
    if (row < 0) {
        dialogs.inform(QCoreApplication::translate("listops", "Please select a video from the list!"), MainModel::Title);
        return;
    }
    const QString question =
        QCoreApplication::translate("listops", "Are you sure you want to delete the current item (%1)?").arg(list.cell(row, 0));
    if (!dialogs.ask(question, QCoreApplication::translate("listops", "Delete File?")))
        return;
    const QString title = list.cell(row, 0);
    const QString downloadTitle = list.cell(row, 1);
    const bool conversion = &list == &model.conversionList;
    list.removeAt(row);
    if (conversion)
        forgetShownRow(model, title);
    else if (!downloadTitle.isEmpty() && model.text(PanelField::DownloadTitleText) == downloadTitle)
        model.setText(PanelField::DownloadTitleText, QStringLiteral("..."));
}

void DeleteAll(MainModel &model, Dialogs &dialogs)
{
    JobList &list = model.currentList();
    // The question as it always was, and a second line: the rows go, the
    // files on the disk stay.
    if (!dialogs.ask(QCoreApplication::translate("listops", "Are you sure you want to delete all the files?") + QLatin1Char('\n')
                         + QCoreApplication::translate("listops", "The rows leave the list; the files stay on the disk."),
                     QCoreApplication::translate("listops", "Delete All Files?")))
        return;
    const bool conversion = &list == &model.conversionList;
    list.clear();
    if (conversion)
        forgetShownRow(model, model.text(PanelField::ConvertTitleText));
}

void SelectConversionRow(MainModel &model, int index)
{
    JobList &list = model.conversionList;
    list.setSelected(index);
    const int row = list.selected();
    if (row >= 0)
        model.setText(PanelField::ConvertTitleText, list.cell(row, 0));
    // A row that failed shows why.
    model.setText(PanelField::ConvertNoteText, list.mark(row) == RowMark::Failed ? list.note(row) : QString());
    model.setText(PanelField::ConvertCountText, QString::number(list.rowCount()));
    if (row >= 0)
        model.setText(PanelField::ConvertPositionText, QString::number(row + 1));
}

QString FailureSummary(int failed, int total, const QString &what, const QString &folder)
{
    // `what` is the rest of the sentence, already in the user's language.
    QString text =
        QCoreApplication::translate("listops", "%1 of %2 %3.").arg(QString::number(failed), QString::number(total), what);
    if (failed < total)
        text += QCoreApplication::translate("listops", " The others were saved to %1").arg(folder);
    return text;
}

QString FolderUnwritable(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.exists())
        return QCoreApplication::translate("listops", "not found");
    if (!info.isDir())
        return QCoreApplication::translate("listops", "it is a file, not a folder");
    // Written to as a job would: a file made and removed.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".vornik-check-XXXXXX")));
    if (probe.open()) {
        const bool written = probe.write("x", 1) == 1 && probe.flush();
        probe.close();
        const QStorageInfo disk(folder);
        if (written && (!disk.isValid() || disk.bytesTotal() <= 0 || disk.bytesAvailable() > 0))
            return {};
    }
    const QStorageInfo disk(folder);
    if (disk.isValid() && disk.isReadOnly())
        return QCoreApplication::translate("listops", "read-only");
    // (A disk of the system's own, such as /proc, tells no size at all.)
    if (disk.isValid() && disk.bytesTotal() > 0 && disk.bytesAvailable() == 0)
        return QCoreApplication::translate("listops", "no space left on its disk");
    return QCoreApplication::translate("listops", "you may not write there");
}

bool OutputFolderReady(const QString &typed, Dialogs &dialogs)
{
    const QString folder = QDir::toNativeSeparators(Needed::AsFolder(typed));
    if (folder.isEmpty())
        return true;
    // Found once, before the run, with its cause; not file after file.
    const auto refuse = [&](const QString &why) {
        dialogs.message(QCoreApplication::translate("listops", "The output folder %1 cannot be written: %2. Choose another one with Browse.")
                            .arg(folder, why),
                        MainModel::Title, DialogButtons::Ok, DialogIcon::Exclamation);
        return false;
    };
    // Asked without the separator: "file.txt/" is not there, "file.txt" is.
    const QString plainPath = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    if (QFileInfo(plainPath).isDir()) {
        const QString why = FolderUnwritable(plainPath);
        return why.isEmpty() || refuse(why);
    }
    if (QFileInfo::exists(plainPath))
        return refuse(FolderUnwritable(plainPath));
    if (!dialogs.ask(QCoreApplication::translate("listops", "The output folder %1 does not exist. Create folder %1?").arg(folder),
                     MainModel::Title))
        return false;
    if (QDir().mkpath(plainPath)) {
        const QString why = FolderUnwritable(plainPath);
        return why.isEmpty() || refuse(why);
    }
    // The nearest folder that is there says why it could not be made.
    QString parent = QFileInfo(plainPath).absolutePath();
    while (!QFileInfo::exists(parent) && parent != QFileInfo(parent).absolutePath())
        parent = QFileInfo(parent).absolutePath();
    const QString why = FolderUnwritable(parent);
    dialogs.message(QCoreApplication::translate("listops", "The folder %1 could not be created.").arg(folder)
                        + (why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why)),
                    MainModel::Title, DialogButtons::Ok, DialogIcon::Exclamation);
    return false;
}

QString AtMostTwenty(const QStringList &lines)
{
    constexpr int Shown = 20;
    if (lines.size() <= Shown)
        return lines.join(QLatin1Char('\n'));
    return (lines.mid(0, Shown) << QCoreApplication::translate("listops", "and %1 more").arg(lines.size() - Shown))
        .join(QLatin1Char('\n'));
}

bool IsMediaExtension(const QString &extension)
{
    static const QSet<QString> media{
        QStringLiteral("mp4"), QStringLiteral("m4a"), QStringLiteral("m4v"), QStringLiteral("webm"), QStringLiteral("mkv"),
        QStringLiteral("mka"), QStringLiteral("mov"), QStringLiteral("flv"), QStringLiteral("mp3"), QStringLiteral("ogg"),
        QStringLiteral("oga"), QStringLiteral("ogv"), QStringLiteral("opus"), QStringLiteral("wav"), QStringLiteral("flac"),
        QStringLiteral("3gp"), QStringLiteral("3g2"), QStringLiteral("ts"), QStringLiteral("aac"), QStringLiteral("avi"),
        QStringLiteral("wmv"), QStringLiteral("wma"), QStringLiteral("asf"), QStringLiteral("mpg"), QStringLiteral("mpeg"),
        QStringLiteral("mp2"), QStringLiteral("ac3"), QStringLiteral("alac"), QStringLiteral("aiff")};
    return media.contains(extension.toLower());
}

bool IsMediaFile(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    return IsMediaExtension(suffix) || MediaExtensions().contains(suffix.toLower());
}

bool IsNetworkTrouble(const QString &text)
{
    // curl's, Python's and the resolver's words for a site that cannot be
    // reached at all (not for a page the site refused).
    static const QStringList signs = {
        QStringLiteral("Could not resolve"), QStringLiteral("Couldn't resolve"), QStringLiteral("Failed to resolve"),
        QStringLiteral("Name or service not known"), QStringLiteral("Temporary failure in name resolution"),
        QStringLiteral("getaddrinfo failed"), QStringLiteral("nodename nor servname"), QStringLiteral("No address associated"),
        QStringLiteral("Couldn't connect to server"), QStringLiteral("Failed to connect"), QStringLiteral("Connection refused"),
        QStringLiteral("Network is unreachable"), QStringLiteral("No route to host"), QStringLiteral("timed out"),
        QStringLiteral("Connection reset"), QStringLiteral("Unable to connect to proxy"), QStringLiteral("ProxyError"),
        QStringLiteral("Tunnel connection failed"), QStringLiteral("Remote end closed connection")};
    for (const QString &sign : signs)
        if (text.contains(sign, Qt::CaseInsensitive))
            return true;
    return false;
}

QString NetworkAdvice()
{
    return QCoreApplication::translate("listops", "The site could not be reached: check the network connection and the proxy "
                                                  "(Preferences, page Downloads), then try again.");
}

NameBook::Answer AskAboutExisting(MainModel &model, Dialogs &dialogs, const QString &path)
{
    // The panel and the status line say what the run waits for.
    const QString waiting =
        QCoreApplication::translate("listops", "Waiting for your answer: %1 exists already").arg(QFileInfo(path).fileName());
    const QString figures = model.text(PanelField::ConvertFiguresText);
    model.setText(PanelField::ConvertFiguresText, waiting);
    model.setRunWord(waiting, QString());
    const QStringList answers = {QCoreApplication::translate("listops", "Keep both (free name)"),
                                 QCoreApplication::translate("listops", "Replace"), QCoreApplication::translate("listops", "Skip")};
    const Dialogs::Pressed pressed =
        dialogs.askWithButtons(QCoreApplication::translate("listops", "%1 exists already.").arg(QDir::toNativeSeparators(path)),
                               MainModel::Title, answers, QCoreApplication::translate("listops", "Do this for all"));
    model.setText(PanelField::ConvertFiguresText, figures);
    model.clearRunWord();
    // Closed without an answer: both are kept.
    static constexpr ExistsChoice choices[] = {ExistsChoice::KeepBoth, ExistsChoice::Replace, ExistsChoice::Skip};
    if (pressed.button < 0 || pressed.button > 2)
        return {};
    return {choices[pressed.button], pressed.checked};
}

QString SkippedReason(const QString &name)
{
    return QCoreApplication::translate("listops", "Skipped: %1 exists already.").arg(name);
}

QString WrittenLines(const QStringList &files, const QStringList &notes)
{
    if (files.isEmpty())
        return {};
    QStringList lines;
    for (qsizetype i = 0; i < files.size(); ++i) {
        // A free name or a file replaced is said beside the name.
        const QString note = notes.value(i).section(QLatin1Char('\n'), 0, 0).trimmed();
        lines << QDir::toNativeSeparators(files[i]) + (note.isEmpty() ? QString() : QStringLiteral("  (%1)").arg(note));
    }
    return QCoreApplication::translate("listops", "Written:") + QLatin1Char('\n') + AtMostTwenty(lines);
}

QString ShownReason(const QString &note)
{
    // The plain sentence is the last line; the encoder's own lines before it
    // stay for the tip. A line of the encoder's own keeps no program name.
    QString last = note.trimmed().section(QLatin1Char('\n'), -1).trimmed();
    static const QString encoderName = QStringLiteral("avformat.dll:");
    if (last.startsWith(encoderName))
        last = last.mid(encoderName.size()).trimmed();
    return last;
}

QString FailureLines(const JobList &list, const std::function<QString(int)> &titleOf, const std::function<bool(int)> &counts)
{
    QStringList lines;
    for (int i = 0; i < list.rowCount(); ++i) {
        if (list.mark(i) != RowMark::Failed || (counts && !counts(i)))
            continue;
        const QString reason = ShownReason(list.note(i));
        lines << (reason.isEmpty() ? titleOf(i) : titleOf(i) + QStringLiteral(": ") + reason);
    }
    return AtMostTwenty(lines);
}

double TimeSeconds(const QString &time, bool *ok)
{
    static const QRegularExpression shape(QStringLiteral("^(?:(?:([0-9]{1,2}):)?([0-9]{1,2}):)?([0-9]{1,5}(?:\\.[0-9]{1,3})?)$"));
    const QRegularExpressionMatch m = shape.match(time.trimmed());
    *ok = m.hasMatch();
    if (!*ok)
        return 0;
    return m.captured(1).toDouble() * 3600 + m.captured(2).toDouble() * 60 + m.captured(3).toDouble();
}

qint64 SizeInBytes(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^([0-9]{1,6}(?:[.,][0-9]{1,3})?)\\s*(K|KB|M|MB|G|GB)?$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = shape.match(text.trimmed());
    if (!m.hasMatch())
        return -1;
    const QChar unit = m.captured(2).isEmpty() ? QLatin1Char('B') : m.captured(2).at(0).toUpper();
    const double scale = unit == QLatin1Char('K') ? 1e3 : unit == QLatin1Char('M') ? 1e6 : unit == QLatin1Char('G') ? 1e9 : 1;
    return qint64(QString(m.captured(1)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble() * scale + 0.5);
}

QString SecondsText(double seconds)
{
    return QString::number(seconds, 'f', 3).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

} // namespace listops
