// Reading what yt-dlp says: the lines of a download (the tags Vornik asks it
// to print, its progress, its last complaint) and the JSON of a page (its
// list of videos, its sound languages).

#include "download/ytdlp.h"
#include "download/ytdlp_p.h"

#include "download/downloadchoices.h"
#include "download/videotransfer.h"
#include "shell/mainmodel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonObject>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <algorithm>

using namespace ytdlpdetail;

QString YtDlp::withoutPageNumber(const QString &title, const QString &id)
{
    static const QRegularExpression firstOfPage(QStringLiteral("^(.+) \\(1\\)$"));
    const QRegularExpressionMatch numbered = firstOfPage.match(title);
    return numbered.hasMatch() && id.endsWith(QLatin1String("-1")) ? numbered.captured(1) : title;
}

YtDlp::Listing YtDlp::readListing(const QByteArray &json, const QString &address)
{
    Listing listing;
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    listing.title = root.value(QStringLiteral("title")).toString();
    listing.id = root.value(QStringLiteral("id")).toString();
    // A single video: its title alone, no entries.
    if (root.value(QStringLiteral("_type")).toString() != QLatin1String("playlist"))
        return listing;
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

QString YtDlp::startedAgainText()
{
    return QCoreApplication::translate("Transfer", "the site does not allow going on from there; starting again");
}

QString YtDlp::noVideoText()
{
    return QCoreApplication::translate("Transfer", "No video found on this page");
}

QString YtDlp::FileTitle(const QString &title, const QString &id, const QString &address)
{
    // A name is never empty, hidden or only blanks: the video's id, the
    // address's last path part, then "video" stand in.
    return videotransfer::FirstFileTitle({title, id, videotransfer::AddressTail(address)}, true);
}

void YtDlp::takeOutput(const QByteArray &data)
{
    if (m_stage != Stage::Downloading)
        return;
    takeLines(m_pending, data, [this](const QString &line) {
        handleLine(line);
        return m_stage == Stage::Downloading;
    });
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
    if (line.startsWith(QString::fromLatin1(ListTag))) {
        if (expandsLists && line.mid(ListTag.size()).trimmed().toInt() >= 2 && m_stage == Stage::Downloading) {
            // Ended once this output has been taken, not inside it.
            QTimer::singleShot(0, this, [this, address = m_address] {
                if (m_stage != Stage::Downloading || m_address != address)
                    return;
                cancel();
                Q_EMIT listFound(address);
            });
        }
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
    if (std::exchange(m_resumedFrom, 0) > saved) {
        // The site answered the request for the rest with the whole file:
        // yt-dlp starts again from the first byte.
        m_startedAgain = true;
        JobList &list = m_model.downloadList;
        for (int i = 0; i < list.rowCount(); ++i)
            if (list.cell(i, 0) == m_key)
                list.setNote(i, startedAgainText());
    }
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
