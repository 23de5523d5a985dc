/*
 * Carries download choices between the settings, the DownloadChoices struct and yt-dlp's argument
 * list, and keeps a text file of the addresses already fetched. load() corrects some fields as it
 * reads them and passes other texts on as stored, so arguments() and proxyOf() check values again
 * at the moment of use. check() is the common judge: storable() mends fields by the names it
 * reports, and arguments() leaves out options by the same names. A row's own choice goes before
 * the stored one, which soundOnly(), soundLanguage() and splitChapters() settle. Nothing is cached
 * here, so settings and archive are read afresh at each call.
 */
#include "download/downloadchoices.h"
#include "shell/listops.h"

#include "platform/files.h"
#include "platform/platform.h"
#include "shell/folders.h"
#include "shell/mainmodel.h"
#include "shell/needed.h"
#include "shell/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

namespace downloadchoices {

namespace {

// Free functions have no QObject::tr, so the context is given by hand; translations are found
// under "downloadchoices" only while this name stays the same.
QString tr(const char *text)
{
    return QCoreApplication::translate("downloadchoices", text);
}

// Settings keys (section Datainfo).
const char *const KeyQuality = "DownloadQuality";
const char *const KeyCompatible = "DownloadPreferCompatible";
const char *const KeyAudioOnly = "DownloadAudioOnly";
const char *const KeySubtitles = "DownloadSubtitles";
const char *const KeyEmbedSubtitles = "DownloadEmbedSubtitles";
const char *const KeyEmbedMetadata = "DownloadEmbedMetadata";
const char *const KeyEmbedThumbnail = "DownloadEmbedThumbnail";
const char *const KeyEmbedChapters = "DownloadEmbedChapters";
const char *const KeyCookiesFile = "DownloadCookiesFile";
const char *const KeyCookiesBrowser = "DownloadCookiesBrowser";
const char *const KeyRateLimit = "DownloadRateLimit";
const char *const KeyProxy = "DownloadProxy";
const char *const KeyArchive = "DownloadArchive";
const char *const KeySkipEarlier = "SkipDownloadedBefore";
const char *const KeyFragments = "DownloadFragments";
const char *const KeySoundLanguage = "DownloadSoundLanguage";
const char *const KeyAllSoundTracks = "DownloadAllSoundTracks";
const char *const KeySplitChapters = "DownloadSplitChapters";

bool validSubtitles(const QString &langs)
{
    // No spaces are allowed, and each comma needs a code after it: "en,pt-BR" matches, "en, de"
    // and "en," do not. The value becomes a single --sub-langs argument.
    static const QRegularExpression list(QStringLiteral("^(all|[A-Za-z]{2,3}(-[A-Za-z0-9]{1,8})?(,[A-Za-z]{2,3}(-[A-Za-z0-9]{1,8})?)*)$"));
    return list.match(langs).hasMatch();
}

} // namespace

// Judges the shape alone, not whether the language exists: "de" and "pt-BR" pass, "english" does
// not. "all" passes too, having three letters, so code that gives "all" a meaning of its own has
// to test for it first.
bool validLanguage(const QString &code)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z]{2,3}(-[A-Za-z0-9]{2,8})?$"));
    return shape.match(code).hasMatch();
}

QString languageName(const QString &code)
{
    // QLocale turns a code it does not know into the C locale, which is how an unknown language is
    // noticed; the code itself is then shown.
    const QLocale locale(code);
    if (!validLanguage(code) || locale.language() == QLocale::C)
        return code;
    // English names itself plainly, not after one of its countries.
    QString name = locale.language() == QLocale::English ? QStringLiteral("English") : locale.nativeLanguageName();
    // Qt has no native name for some languages; its English name stands in.
    if (name.isEmpty())
        name = QLocale::languageToString(locale.language());
    // Native names often begin in lower case: "français" becomes "Français". An empty name would
    // stay empty, as left() and mid() accept that.
    return name.left(1).toUpper() + name.mid(1);
}

namespace {

bool validRate(const QString &rate)
{
    // Up to six digits, at most three decimals and one optional unit in either case: "500K" and
    // "1.5m" match, "1000000" and "2MB" do not.
    static const QRegularExpression shape(QStringLiteral("^([0-9]{1,6}(\\.[0-9]{1,3})?)([KMG]?)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = shape.match(rate);
    // The shape lets "0" and "0.0K" through, so the number in front of the unit must also be above
    // zero.
    return m.hasMatch() && m.captured(1).toDouble() > 0;
}

bool validProxy(const QString &proxy)
{
    const QUrl url(proxy, QUrl::StrictMode);
    static const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("socks4"),
                                        QStringLiteral("socks4a"), QStringLiteral("socks5"), QStringLiteral("socks5h")};
    return url.isValid() && schemes.contains(url.scheme()) && !url.host().isEmpty() && url.port() > 0
        && (url.path().isEmpty() || url.path() == QLatin1String("/")) && !url.hasQuery() && !url.hasFragment()
        && !proxy.contains(QLatin1Char(' '));
}

// A missing key is parsed as empty text, so absent and unreadable values take the same way to
// `fallback`.
bool truth(const Settings &settings, const char *key, bool fallback)
{
    return Settings::parseTruth(settings.read(QString::fromLatin1(key)).value_or(QString())).value_or(fallback);
}

// Missing, empty and blank values all come back as an empty string, which the choices read as
// "none set".
QString text(const Settings &settings, const char *key)
{
    return settings.read(QString::fromLatin1(key)).value_or(QString()).trimmed();
}

} // namespace

// Besides filling the menu, this is the list that check(), load() and arguments() accept values
// from. Entries other than "best" are put behind "res:" as they stand, so they must be plain
// picture heights.
QStringList qualities()
{
    return {QStringLiteral("best"), QStringLiteral("2160"), QStringLiteral("1080"), QStringLiteral("720"),
            QStringLiteral("480"), QStringLiteral("360")};
}

QStringList browsers()
{
    return {QStringLiteral("firefox"), QStringLiteral("chrome"), QStringLiteral("chromium"), QStringLiteral("brave"),
            QStringLiteral("edge"), QStringLiteral("opera"), QStringLiteral("vivaldi"), QStringLiteral("safari")};
}

// Returns the sentence to show, or an empty string for a valid part. An empty `section` is not
// valid here, so callers test for that first.
QString checkSection(const QString &section)
{
    const QStringList ends = section.split(QLatin1Char('-'));
    bool okStart = false, okEnd = false;
    // Unless there are exactly two ends, both flags stay false: "30" and "1-2-3" are refused
    // without reading ends[1].
    const double start = ends.size() == 2 ? listops::TimeSeconds(ends[0], &okStart) : 0;
    const double end = ends.size() == 2 ? listops::TimeSeconds(ends[1], &okEnd) : 0;
    if (!okStart || !okEnd)
        return tr("Give the part as START-END, each in seconds or as [H:]MM:SS, such as 0:30-1:15.");
    // Equal ends are refused as well, so a valid part always has a length above zero.
    if (end <= start)
        return tr("The part must end after it starts.");
    return {};
}

double sectionSeconds(const QString &section)
{
    // Passing the check guarantees two readable ends, which the lines below rely on. For
    // "0:30-1:15" they give 75 - 30 = 45.
    if (section.isEmpty() || !checkSection(section).isEmpty())
        return 0;
    const QStringList ends = section.split(QLatin1Char('-'));
    bool ok = false;
    return listops::TimeSeconds(ends[1], &ok) - listops::TimeSeconds(ends[0], &ok);
}

// Collects every problem instead of stopping at the first, and one field can appear twice. Empty
// optional texts are fine. The field names are a contract with storable() and arguments(), which
// compare them as text.
QList<Problem> check(const DownloadChoices &c)
{
    QList<Problem> problems;
    if (!qualities().contains(c.quality))
        problems.append({QStringLiteral("quality"), tr("Choose a quality from the list.")});
    if (!c.subtitles.isEmpty() && !validSubtitles(c.subtitles))
        problems.append({QStringLiteral("subtitles"),
                         tr("Give languages as codes separated by commas, such as \"en,de\", or \"all\".")});
    if (!c.cookiesFile.isEmpty()) {
        const QFileInfo file(c.cookiesFile);
        // A relative path would depend on the working directory of the process that opens it. This
        // looks at the disk, so the same choices can pass now and fail later.
        if (!file.isAbsolute() || !file.isFile() || !file.isReadable())
            problems.append({QStringLiteral("cookiesFile"), tr("The cookies file must be a readable file, named with its whole path.")});
    }
    if (!c.cookiesBrowser.isEmpty() && !browsers().contains(c.cookiesBrowser))
        problems.append({QStringLiteral("cookiesBrowser"), tr("Choose a browser from the list.")});
    // The clash is charged to the browser field, so storable() gives up the browser and keeps the
    // cookies file.
    if (!c.cookiesFile.isEmpty() && !c.cookiesBrowser.isEmpty())
        problems.append({QStringLiteral("cookiesBrowser"), tr("Take cookies from a file or from a browser, not both.")});
    if (!c.rateLimit.isEmpty() && !validRate(c.rateLimit))
        problems.append({QStringLiteral("rateLimit"), tr("Give the speed limit in bytes per second, such as 500K or 2M.")});
    if (!c.proxy.isEmpty() && !validProxy(c.proxy))
        problems.append({QStringLiteral("proxy"),
                         tr("Give the proxy as SCHEME://HOST:PORT, such as http://127.0.0.1:3128 or socks5://127.0.0.1:1080.")});
    if (c.fragments < 1 || c.fragments > DownloadChoices::MostFragments)
        problems.append({QStringLiteral("fragments"), tr("Give a number of pieces from 1 to %1.").arg(DownloadChoices::MostFragments)});
    if (!c.soundLanguage.isEmpty() && !validLanguage(c.soundLanguage))
        problems.append({QStringLiteral("soundLanguage"), tr("Give the language as a code, such as \"de\" or \"pt-BR\".")});
    return problems;
}

// Works in two passes: wrong fields first go back to their stored values, then whatever is still
// wrong goes to its default. Switches have no check and are taken from `fields` unchanged.
DownloadChoices storable(const DownloadChoices &fields, const DownloadChoices &stored)
{
    // Copies the one field that a Problem names. A field newly added to check() needs a branch
    // here, or its wrong value would stay in the result.
    const auto take = [](DownloadChoices &into, const DownloadChoices &from, const QString &field) {
        if (field == QLatin1String("quality"))
            into.quality = from.quality;
        else if (field == QLatin1String("subtitles"))
            into.subtitles = from.subtitles;
        else if (field == QLatin1String("cookiesFile"))
            into.cookiesFile = from.cookiesFile;
        else if (field == QLatin1String("cookiesBrowser"))
            into.cookiesBrowser = from.cookiesBrowser;
        else if (field == QLatin1String("rateLimit"))
            into.rateLimit = from.rateLimit;
        else if (field == QLatin1String("proxy"))
            into.proxy = from.proxy;
        else if (field == QLatin1String("fragments"))
            into.fragments = from.fragments;
        else if (field == QLatin1String("soundLanguage"))
            into.soundLanguage = from.soundLanguage;
    };
    DownloadChoices result = fields;
    for (const Problem &p : check(fields))
        take(result, stored, p.field);
    // The stored value may clash with a new one beside it (a cookies file
    // typed while a browser was stored): then that field is left empty.
    const DownloadChoices none;
    // Example: a good cookies file is typed beside an unknown browser while "firefox" is stored.
    // The first pass brings back "firefox", which now clashes with the file, and this pass empties
    // the browser. For quality and fragments the default is "best" and 4, not empty.
    for (const Problem &p : check(result))
        take(result, none, p.field);
    return result;
}

DownloadChoices load()
{
    // Some twenty keys, read at every step of every download: one look.
    const Settings settings(Settings::OneLook);
    DownloadChoices c;
    const QString quality = text(settings, KeyQuality);
    // An unknown quality leaves the struct's "best" in place.
    if (qualities().contains(quality))
        c.quality = quality;
    // The fallbacks given here repeat the initial values in DownloadChoices; change both together,
    // or a missing key and a fresh struct would disagree.
    c.preferCompatible = truth(settings, KeyCompatible, true);
    c.audioOnly = truth(settings, KeyAudioOnly, false);
    // Subtitles, cookies, rate limit and proxy are taken as stored, even if wrong, so that check()
    // can still report them; arguments() and proxyOf() do the filtering.
    c.subtitles = text(settings, KeySubtitles);
    c.embedSubtitles = truth(settings, KeyEmbedSubtitles, false);
    c.embedMetadata = truth(settings, KeyEmbedMetadata, false);
    c.embedThumbnail = truth(settings, KeyEmbedThumbnail, false);
    c.embedChapters = truth(settings, KeyEmbedChapters, false);
    c.cookiesFile = text(settings, KeyCookiesFile);
    c.cookiesBrowser = text(settings, KeyCookiesBrowser);
    c.rateLimit = text(settings, KeyRateLimit);
    c.proxy = text(settings, KeyProxy);
    c.archive = truth(settings, KeyArchive, false);
    c.skipEarlier = truth(settings, KeySkipEarlier, true);
    bool isNumber = false;
    const int fragments = text(settings, KeyFragments).toInt(&isNumber);
    // A stored "20" or "many" is ignored and the default of 4 stays.
    if (isNumber && fragments >= 1 && fragments <= DownloadChoices::MostFragments)
        c.fragments = fragments;
    if (const QString language = text(settings, KeySoundLanguage); validLanguage(language))
        c.soundLanguage = language;
    c.allSoundTracks = truth(settings, KeyAllSoundTracks, false);
    c.splitChapters = truth(settings, KeySplitChapters, false);
    return c;
}

// Writes all choices, defaults included. The returned result is that of the closing store() call
// alone, so a new key belongs among the put() lines above it.
bool store(const DownloadChoices &c)
{
    Settings settings;
    auto put = [&settings](const char *key, const QString &value) { settings.write(QString::fromLatin1(key), value); };
    put(KeyQuality, c.quality);
    put(KeyCompatible, Settings::truthText(c.preferCompatible));
    put(KeyAudioOnly, Settings::truthText(c.audioOnly));
    put(KeySubtitles, c.subtitles);
    put(KeyEmbedSubtitles, Settings::truthText(c.embedSubtitles));
    put(KeyEmbedMetadata, Settings::truthText(c.embedMetadata));
    put(KeyEmbedThumbnail, Settings::truthText(c.embedThumbnail));
    put(KeyEmbedChapters, Settings::truthText(c.embedChapters));
    put(KeyCookiesFile, c.cookiesFile);
    put(KeyCookiesBrowser, c.cookiesBrowser);
    put(KeyRateLimit, c.rateLimit);
    put(KeyProxy, c.proxy);
    put(KeyFragments, QString::number(c.fragments));
    put(KeySoundLanguage, c.soundLanguage);
    put(KeyAllSoundTracks, Settings::truthText(c.allSoundTracks));
    put(KeySplitChapters, Settings::truthText(c.splitChapters));
    put(KeySkipEarlier, Settings::truthText(c.skipEarlier));
    return settings.store(QString::fromLatin1(KeyArchive), Settings::truthText(c.archive));
}

QStringList arguments(const DownloadChoices &c, const RowChoices &row, const QString &archiveFile)
{
    Q_UNUSED(archiveFile);
    QStringList args;
    // An empty or unknown quality in the row means the row has none of its own.
    const QString quality = qualities().contains(row.quality) ? row.quality : c.quality;
    const bool audioOnly = soundOnly(c, row);
    const QString language = soundLanguage(c, row);
    // In a format expression yt-dlp tries the alternatives between slashes from left to right, so
    // the later ones serve pages without separate sound tracks.
    if (language == QLatin1String("all")) {
        // Every sound track beside the picture, merged into one file; the
        // merge tags each track with its language.
        args << QStringLiteral("--audio-multistreams") << QStringLiteral("-f")
             << (audioOnly ? QStringLiteral("mergeall[vcodec=none]/ba/b") : QStringLiteral("bv*+mergeall[vcodec=none]/bv*+ba/b"));
    } else if (!language.isEmpty()) {
        // The track of that language (or of a dialect of it), else what the
        // page has: the row then says the language could not be had.
        const QString track = QStringLiteral("[language^=%1]").arg(language);
        // For "de" with picture this gives "bv*+ba[language^=de]/b[language^=de]/bv*+ba/b". The ^=
        // compares the beginning, so "de-AT" is taken too.
        args << QStringLiteral("-f")
             << (audioOnly ? QStringLiteral("ba%1/b%1/ba/b").arg(track) : QStringLiteral("bv*+ba%1/b%1/bv*+ba/b").arg(track));
    } else if (audioOnly) {
        // The best sound alone; where the page has none apart, the best
        // format, whose sound the converter takes.
        args << QStringLiteral("-f") << QStringLiteral("ba/b");
    }
    // Sorting by height and codec and the MP4 container concern the picture, so they are left out
    // for sound alone.
    if (!audioOnly) {
        // "1080" with the compatible formats preferred becomes "res:1080,vcodec:h264,acodec:aac".
        // The order matters: height decides first, codecs only between formats of equal height. -S
        // ranks formats and refuses none, so a page without that height still yields a file.
        QStringList sort;
        if (quality != QLatin1String("best"))
            sort << QStringLiteral("res:") + quality;
        if (c.preferCompatible)
            sort << QStringLiteral("vcodec:h264") << QStringLiteral("acodec:aac");
        if (!sort.isEmpty())
            args << QStringLiteral("-S") << sort.join(QLatin1Char(','));
        if (c.preferCompatible)
            args << QStringLiteral("--merge-output-format") << QStringLiteral("mp4");
    }
    if (!c.subtitles.isEmpty() && validSubtitles(c.subtitles)) {
        args << QStringLiteral("--write-subs") << QStringLiteral("--sub-langs") << c.subtitles << QStringLiteral("--convert-subs")
             << QStringLiteral("srt");
        // A file of sound alone gets its subtitles beside it only.
        if (c.embedSubtitles && !audioOnly)
            args << QStringLiteral("--embed-subs");
    }
    // The language tags of the sound tracks are written with the metadata.
    if (c.embedMetadata || !language.isEmpty())
        args << QStringLiteral("--embed-metadata");
    if (c.embedThumbnail)
        args << QStringLiteral("--embed-thumbnail");
    if (c.embedChapters)
        args << QStringLiteral("--embed-chapters");
    // Run once for all the options below, since each run may look at the cookies file on disk.
    const QList<Problem> problems = check(c);
    auto fine = [&problems](const char *field) {
        for (const Problem &p : problems)
            if (p.field == QLatin1String(field))
                return false;
        return true;
    };
    // With both a file and a browser set, "cookiesBrowser" has a problem and neither branch
    // applies, so no cookies are passed.
    if (!c.cookiesFile.isEmpty() && fine("cookiesFile") && fine("cookiesBrowser"))
        args << QStringLiteral("--cookies") << c.cookiesFile;
    else if (!c.cookiesBrowser.isEmpty() && fine("cookiesBrowser"))
        args << QStringLiteral("--cookies-from-browser") << c.cookiesBrowser;
    if (!c.rateLimit.isEmpty() && fine("rateLimit"))
        args << QStringLiteral("--limit-rate") << c.rateLimit;
    if (fine("fragments"))
        args << QStringLiteral("--concurrent-fragments") << QString::number(c.fragments);
    // The asterisk tells yt-dlp that a time range follows; without it the text would be matched
    // against chapter titles.
    if (!row.section.isEmpty() && checkSection(row.section).isEmpty())
        args << QStringLiteral("--download-sections") << QStringLiteral("*") + row.section;
    // One entry of a page that holds several videos: the row's, else the first.
    args << QStringLiteral("--playlist-items") << QString::number(row.playlistItem > 0 ? row.playlistItem : 1);
    return args;
}

// The row's choice has three states: empty follows the Preferences, "yes" asks for sound alone,
// and any other text counts as no.
bool soundOnly(const DownloadChoices &c, const RowChoices &row)
{
    return row.audioOnly.isEmpty() ? c.audioOnly : row.audioOnly == QLatin1String("yes");
}

// "original" has to end the search at once: it returns the same empty string as no choice, yet
// must overrule a Preferences setting of all tracks. A row value that is no valid code falls
// through to the Preferences.
QString soundLanguage(const DownloadChoices &c, const RowChoices &row)
{
    const QString own = row.language;
    if (own == QLatin1String("original"))
        return {};
    if (own == QLatin1String("all") || validLanguage(own))
        return own;
    // In the Preferences, all tracks win over a single language.
    if (c.allSoundTracks)
        return QStringLiteral("all");
    return validLanguage(c.soundLanguage) ? c.soundLanguage : QString();
}

bool splitChapters(const DownloadChoices &c, const RowChoices &row)
{
    return row.chapters.isEmpty() ? c.splitChapters : row.chapters == QLatin1String("yes");
}

// A proxy that fails the check gives the same empty string as none set; check() tells the two
// apart.
QString proxyOf(const DownloadChoices &c)
{
    return c.proxy.isEmpty() || !validProxy(c.proxy) ? QString() : c.proxy;
}

QString archivePath()
{
    return QDir(folders::dataFolder()).filePath(QStringLiteral("downloaded.txt"));
}

namespace {
// Reads the whole file at each call. A file that is missing, cannot be opened or is larger than 64
// MiB counts as an empty list.
QStringList archived()
{
    QFile file(archivePath());
    if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024 * 1024)
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
} // namespace

// Compares whole lines exactly, upper and lower case included, so the same video under another
// spelling of its address is not found.
bool inArchive(const QString &address)
{
    return archived().contains(address.trimmed());
}

void remember(const QString &address)
{
    // One address fills one line, so a line break inside would make two entries. Addresses already
    // listed are skipped, which keeps archiveCount() from counting repeats.
    const QString line = address.trimmed();
    if (line.isEmpty() || line.contains(QLatin1Char('\n')) || inArchive(line))
        return;
    // Opening a file for writing does not create its folder, so this has to come first.
    folders::makeDataFolder();
    QFile file(archivePath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        // The list tells what the user has fetched, so only the owner may read or write it.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        platform::writeAll(file, line.toUtf8() + '\n');
    }
}

bool clearArchive()
{
    // With no file there is nothing to clear, and that counts as success.
    return !QFile::exists(archivePath()) || QFile::remove(archivePath());
}

int archiveCount()
{
    return int(archived().size());
}

// Names only what the row sets itself, so a row that follows the Preferences in everything gives
// an empty string. Quality "720", picture "no" to sound only and part "0:10-0:20" read "up to
// 720p, with picture, 0:10-0:20".
QString describe(const RowChoices &row)
{
    QStringList parts;
    if (!row.quality.isEmpty())
        parts << (row.quality == QLatin1String("best") ? tr("best") : tr("up to %1p").arg(row.quality));
    if (row.audioOnly == QLatin1String("yes"))
        parts << tr("sound only");
    else if (row.audioOnly == QLatin1String("no"))
        parts << tr("with picture");
    if (row.language == QLatin1String("original"))
        parts << tr("original sound");
    else if (row.language == QLatin1String("all"))
        parts << tr("all sound tracks");
    else if (!row.language.isEmpty())
        parts << tr("sound in %1").arg(languageName(row.language));
    if (row.chapters == QLatin1String("yes"))
        parts << tr("one file per chapter");
    else if (row.chapters == QLatin1String("no"))
        parts << tr("one file");
    if (!row.section.isEmpty())
        parts << row.section;
    if (!row.folder.isEmpty())
        parts << tr("to %1").arg(QDir::toNativeSeparators(row.folder));
    return parts.join(QStringLiteral(", "));
}

QString folderOf(const MainModel &model, const RowChoices &row)
{
    // AsFolder is applied to either source, so callers can append a file name directly.
    return Needed::AsFolder(row.folder.isEmpty() ? model.downloadOutputFolder() : row.folder);
}

QString folderOf(const MainModel &model, const QString &address)
{
    return folderOf(model, model.downloadJob(address).download);
}

void chooseForRow(MainModel &model, const QString &address, const RowChoices &choices)
{
    RowChoices kept = choices;
    // An invalid part is dropped without a message while the other choices are kept; a caller that
    // wants to tell the user runs checkSection() first.
    if (!kept.section.isEmpty() && !checkSection(kept.section).isEmpty())
        kept.section.clear();
    model.changeDownloadJob(address, [&kept](Job &job) { job.download = kept; });
    JobList &list = model.downloadList;
    // Describes `kept`, not `choices`, so a dropped part does not show in the tip.
    const QString shown = describe(kept);
    // Goes through the whole list, as an address may stand in several rows. Failed rows keep the
    // note they have, and an empty description clears the note of the others.
    for (int i = 0; i < list.rowCount(); ++i)
        if (list.cell(i, 0) == address && list.mark(i) != RowMark::Failed)
            list.setNote(i, shown.isEmpty() ? QString() : tr("This video's own choices: %1").arg(shown));
}

} // namespace downloadchoices
