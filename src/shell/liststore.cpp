#include "shell/liststore.h"

#include "platform/files.h"
#include "shell/datafile.h"
#include "shell/folders.h"
#include "shell/leftovers.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"
#include "shell/needed.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

QString markName(RowMark mark)
{
    switch (mark) {
    case RowMark::Done:
        return QStringLiteral("done");
    case RowMark::Failed:
        return QStringLiteral("failed");
    case RowMark::Skipped:
        return QStringLiteral("skipped");
    case RowMark::Waiting:
        break;
    }
    return QStringLiteral("waiting");
}

RowMark markOf(const QString &name)
{
    if (name == QLatin1String("done"))
        return RowMark::Done;
    if (name == QLatin1String("failed"))
        return RowMark::Failed;
    if (name == QLatin1String("skipped"))
        return RowMark::Skipped;
    return RowMark::Waiting;
}

} // namespace

QString ListStore::wordsLanguage()
{
    // The catalogue in use says its language in this word.
    return QCoreApplication::translate("ListStore", "en", "the code of the language of these words");
}

QJsonObject ListStore::choicesObject(const RowChoices &c)
{
    QJsonObject o{{QStringLiteral("quality"), c.quality},
                  {QStringLiteral("audioOnly"), c.audioOnly},
                  {QStringLiteral("section"), c.section},
                  {QStringLiteral("playlistItem"), c.playlistItem}};
    // Written only where chosen, so that lists without them stay as they were.
    if (!c.language.isEmpty())
        o.insert(QStringLiteral("language"), c.language);
    if (!c.chapters.isEmpty())
        o.insert(QStringLiteral("chapters"), c.chapters);
    if (!c.folder.isEmpty())
        o.insert(QStringLiteral("folder"), c.folder);
    return o;
}

RowChoices ListStore::choicesOf(const QJsonObject &o)
{
    RowChoices c;
    c.quality = o.value(QStringLiteral("quality")).toString();
    c.audioOnly = o.value(QStringLiteral("audioOnly")).toString();
    c.section = o.value(QStringLiteral("section")).toString();
    c.playlistItem = o.value(QStringLiteral("playlistItem")).toInt();
    // A language is a code ("de", "pt-BR"), "original" or "all"; anything
    // else in the file is not taken.
    static const QRegularExpression language(QStringLiteral("^(original|all|[A-Za-z]{2,3}(-[A-Za-z0-9]{2,8})?)$"));
    c.language = o.value(QStringLiteral("language")).toString();
    if (!language.match(c.language).hasMatch())
        c.language.clear();
    c.chapters = o.value(QStringLiteral("chapters")).toString();
    if (c.chapters != QLatin1String("yes") && c.chapters != QLatin1String("no"))
        c.chapters.clear();
    // A folder of its own is a whole path.
    if (const QString folder = o.value(QStringLiteral("folder")).toString(); QDir::isAbsolutePath(folder))
        c.folder = Needed::AsFolder(folder);
    return c;
}

namespace {

QJsonObject ownObject(const ConversionChoices &c)
{
    return {{QStringLiteral("start"), c.start},
            {QStringLiteral("end"), c.end},
            {QStringLiteral("loudness"), c.loudness},
            {QStringLiteral("targetBytes"), double(c.targetBytes)},
            {QStringLiteral("subfolder"), c.subfolder},
            {QStringLiteral("outputFolder"), c.outputFolder},
            {QStringLiteral("replaceOriginal"), c.replaceOriginal}};
}

ConversionChoices ownOf(const QJsonObject &o)
{
    ConversionChoices c;
    c.start = o.value(QStringLiteral("start")).toString();
    c.end = o.value(QStringLiteral("end")).toString();
    c.loudness = o.value(QStringLiteral("loudness")).toString();
    c.targetBytes = qint64(o.value(QStringLiteral("targetBytes")).toDouble());
    const QString replace = o.value(QStringLiteral("replaceOriginal")).toString();
    if (replace == QLatin1String("yes") || replace == QLatin1String("no"))
        c.replaceOriginal = replace;
    // Only a folder below the output folder, never one above or beside it.
    const QString under = QDir::cleanPath(o.value(QStringLiteral("subfolder")).toString());
    if (!under.isEmpty() && under != QLatin1String(".") && !QDir::isAbsolutePath(under) && !under.startsWith(QLatin1String("..")))
        c.subfolder = under + QLatin1Char('/');
    // A folder of its own is a whole path the user chose.
    const QString own = o.value(QStringLiteral("outputFolder")).toString();
    if (QDir::isAbsolutePath(own))
        c.outputFolder = Needed::AsFolder(own);
    return c;
}

} // namespace

ListStore::ListStore(MainModel &model, QObject *parent) : QObject(parent), m_model(model)
{
    m_saveSoon.setSingleShot(true);
    m_saveSoon.setInterval(200);
    connect(&m_saveSoon, &QTimer::timeout, this, &ListStore::saveInBackground);
    m_writer.setMaxThreadCount(1); // one save after the other
}

ListStore::~ListStore()
{
    if (m_saveSoon.isActive())
        saveNow();
    // The writer names its own temporary file through the watcher: the
    // watcher goes only once no save can call it any more.
    m_writer.waitForDone();
    if (m_restored)
        platform::setTemporaryFileWatcher({});
}

QString ListStore::restore()
{
    // The folder and the files that name the user's addresses and paths
    // are the user's alone, also those an earlier Vornik left readable.
    folders::makeDataFolder();
    for (const QString &name : {FileName, QStringLiteral("history.json"), QStringLiteral("formats.json"), QStringLiteral("downloaded.txt")})
        if (QFileInfo::exists(datafile::pathOf(name)))
            QFile::setPermissions(datafile::pathOf(name), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_lock = std::make_unique<QLockFile>(datafile::pathOf(FileName + QStringLiteral(".lock")));
    // A lock left by a program that died is taken over.
    m_locked = m_lock->tryLock(0);
    if (!m_locked)
        return {}; // another program keeps these lists
    const datafile::Loaded loaded =
        datafile::load(FileName, Version, QCoreApplication::translate("ListStore", "The kept lists"));
    if (loaded.root) {
        const QJsonObject root = *loaded.root;
        QStringList partials;
        for (const QJsonValue &value : root.value(QStringLiteral("partials")).toArray())
            partials << value.toString();
        // Only in the output folders of the lists (those kept, and those of
        // this start).
        QStringList outputFolders{m_model.downloadOutputFolder(), m_model.convertOutputFolder()};
        for (const QJsonValue &value : root.value(QStringLiteral("folders")).toArray())
            outputFolders << value.toString();
        leftovers::remove(partials, outputFolders);
        // Notes were written in the words of the file's language (none
        // named: the window's now); in another they read framed as such.
        const QString now = wordsLanguage();
        const QString fileLanguage = root.value(QStringLiteral("language")).toString(now);
        const auto noteOf = [this, &now, &fileLanguage](const QJsonObject &o) {
            const QString kept = o.value(QStringLiteral("note")).toString();
            const QString language = o.value(QStringLiteral("noteLanguage")).toString(fileLanguage);
            if (kept.isEmpty() || kept == InterruptedNote || language == now)
                return kept;
            const QString framed = QCoreApplication::translate("ListStore", "Noted in another language before the restart: %1").arg(kept);
            m_foreign.insert(framed, {kept, language});
            return framed;
        };
        const auto fill = [&noteOf](JobList &list, const QJsonArray &rows, int columns,
                             const std::function<void(const QJsonObject &)> &more) {
            for (const QJsonValue &value : rows) {
                const QJsonObject o = value.toObject();
                QStringList cells;
                for (const QJsonValue &cell : o.value(QStringLiteral("cells")).toArray())
                    cells << cell.toString();
                if (cells.value(0).isEmpty())
                    continue;
                while (cells.size() < columns)
                    cells << QString();
                // Running when the program died; or so found at an earlier start
                // and not worked on since.
                const bool interrupted = o.value(QStringLiteral("running")).toBool()
                    || (markOf(o.value(QStringLiteral("mark")).toString()) == RowMark::Waiting
                        && o.value(QStringLiteral("note")).toString() == InterruptedNote);
                list.append(cells.mid(0, columns), interrupted ? RowMark::Waiting : markOf(o.value(QStringLiteral("mark")).toString()));
                list.setNote(list.rowCount() - 1, interrupted ? InterruptedNote : noteOf(o));
                // Shown before the row's name until the row is worked on again.
                if (interrupted)
                    list.setProgress(list.rowCount() - 1, InterruptedNote);
                if (more)
                    more(o);
            }
        };
        fill(m_model.conversionList, root.value(QStringLiteral("conversion")).toArray(),
             int(m_model.conversionList.headers().size()), [this](const QJsonObject &o) {
                 if (o.contains(QStringLiteral("own"))) {
                     JobList &rows = m_model.conversionList;
                     Job job = rows.job(rows.rowCount() - 1);
                     job.convert = ownOf(o.value(QStringLiteral("own")).toObject());
                     rows.setJob(rows.rowCount() - 1, job);
                 }
             });
        fill(m_model.downloadList, root.value(QStringLiteral("download")).toArray(), int(m_model.downloadList.headers().size()),
             [this](const QJsonObject &o) {
                 if (o.contains(QStringLiteral("choices"))) {
                     JobList &rows = m_model.downloadList;
                     Job job = rows.job(rows.rowCount() - 1);
                     job.download = choicesOf(o.value(QStringLiteral("choices")).toObject());
                     rows.setJob(rows.rowCount() - 1, job);
                 }
             });
        // What was handed over during a run and had not joined yet joins now.
        for (const QJsonValue &value : root.value(QStringLiteral("waitingFiles")).toArray())
            if (const QString path = value.toString(); QFileInfo(path).isFile()
                && m_model.conversionList.findKey(path, 1) < 0)
                listops::AddFile(m_model, path);
        for (const QJsonValue &value : root.value(QStringLiteral("waitingAddresses")).toArray())
            if (const QString address = value.toString(); listops::IsAddress(address))
                listops::AppendDownloadRow(m_model, address);
    }
    // What terminal runs that died left behind goes too.
    leftovers::removeDeadRuns();
    m_restored = true;
    for (JobList *list : {&m_model.conversionList, &m_model.downloadList}) {
        connect(list, &JobList::changed, this, &ListStore::changed);
        connect(list, &JobList::cleared, this, &ListStore::changed);
    }
    // A job's unfinished file is named in the kept lists as soon as it has
    // its name; the program's own files in the data folder are not jobs'.
    const QString dataFolder = QFileInfo(folders::dataFolder()).absoluteFilePath();
    platform::setTemporaryFileWatcher([this, dataFolder](const QString &path) {
        if (QFileInfo(path).absolutePath() == dataFolder)
            return;
        m_partials << path;
        changed();
    });
    // What was restored is written back at once: the interrupted rows are
    // now waiting, and the removed files are named no more.
    saveNow();
    return loaded.problem;
}

void ListStore::changed()
{
    if (m_restored && m_locked && !m_saveSoon.isActive())
        m_saveSoon.start();
}

ListStore::Snapshot ListStore::snapshot()
{
    const QSet<quint64> converting = convertingRows ? convertingRows() : QSet<quint64>();
    const QSet<QString> downloading = downloadingAddresses ? downloadingAddresses() : QSet<QString>();
    // While anything runs every name of this run is kept (a job's file may
    // not be there yet); once nothing runs, names whose files are gone
    // (complete and renamed, or removed) are dropped.
    if (converting.isEmpty() && downloading.isEmpty()) {
        QStringList left;
        for (const QString &path : std::as_const(m_partials))
            if (!leftovers::filesOf(path).isEmpty())
                left << path;
        m_partials = left;
    }
    // The output folders of this run, where its unfinished files may lie.
    QStringList runFolders = {m_model.downloadOutputFolder(), m_model.convertOutputFolder()};
    // And the kept folders under the output folder.
    for (int i = 0; i < m_model.conversionList.rowCount(); ++i) {
        const ConversionChoices &own = m_model.conversionList.job(i).convert;
        const QString base = own.outputFolder.isEmpty() ? Needed::AsFolder(m_model.convertOutputFolder()) : own.outputFolder;
        if (!own.outputFolder.isEmpty())
            runFolders << base;
        if (!own.subfolder.isEmpty())
            runFolders << base + own.subfolder;
    }
    for (const QString &folder : std::as_const(runFolders))
        if (!folder.isEmpty() && !m_folders.contains(folder))
            m_folders << folder;
    Snapshot shot;
    shot.language = wordsLanguage();
    shot.partials = m_partials;
    shot.folders = m_folders;
    if (unfinishedFiles)
        shot.partials += unfinishedFiles();
    if (waitingFiles)
        shot.waitingFiles = waitingFiles();
    if (waitingAddresses)
        shot.waitingAddresses = waitingAddresses();
    // A note that came in another language goes back as it came.
    const auto noteOf = [this](const QString &note) -> std::pair<QString, QString> {
        const auto foreign = m_foreign.constFind(note);
        return foreign == m_foreign.constEnd() ? std::pair(note, QString()) : *foreign;
    };
    const JobList &conversions = m_model.conversionList;
    for (int i = 0; i < conversions.rowCount(); ++i) {
        const ConversionChoices &own = conversions.job(i).convert;
        const auto [note, language] = noteOf(conversions.note(i));
        shot.conversion.append({conversions.rowCells(i), conversions.mark(i), note, language,
                                converting.contains(conversions.id(i)), {},
                                !own.isEmpty() ? std::optional(own) : std::nullopt});
    }
    const JobList &downloads = m_model.downloadList;
    for (int i = 0; i < downloads.rowCount(); ++i) {
        const QString address = downloads.cell(i, 0);
        const RowChoices &own = downloads.job(i).download;
        const auto [note, language] = noteOf(downloads.note(i));
        shot.download.append({downloads.rowCells(i), downloads.mark(i), note, language, downloading.contains(address),
                              !(own == RowChoices()) ? std::optional(own) : std::nullopt, std::nullopt});
    }
    return shot;
}

QJsonObject ListStore::toJson(const Snapshot &shot)
{
    const auto rowsOf = [](const QList<Snapshot::Row> &list) {
        QJsonArray rows;
        for (const Snapshot::Row &row : list) {
            QJsonObject o{{QStringLiteral("cells"), QJsonArray::fromStringList(row.cells)},
                          {QStringLiteral("mark"), markName(row.mark)}};
            if (!row.note.isEmpty())
                o.insert(QStringLiteral("note"), row.note);
            if (!row.noteLanguage.isEmpty())
                o.insert(QStringLiteral("noteLanguage"), row.noteLanguage);
            if (row.running)
                o.insert(QStringLiteral("running"), true);
            if (row.choices)
                o.insert(QStringLiteral("choices"), choicesObject(*row.choices));
            if (row.own)
                o.insert(QStringLiteral("own"), ownObject(*row.own));
            rows.append(o);
        }
        return rows;
    };
    return {{QStringLiteral("version"), Version},
            {QStringLiteral("language"), shot.language},
            {QStringLiteral("conversion"), rowsOf(shot.conversion)},
            {QStringLiteral("download"), rowsOf(shot.download)},
            {QStringLiteral("partials"), QJsonArray::fromStringList(shot.partials)},
            {QStringLiteral("folders"), QJsonArray::fromStringList(shot.folders)},
            {QStringLiteral("waitingFiles"), QJsonArray::fromStringList(shot.waitingFiles)},
            {QStringLiteral("waitingAddresses"), QJsonArray::fromStringList(shot.waitingAddresses)}};
}

bool ListStore::saveNow()
{
    m_saveSoon.stop();
    if (!m_restored || !m_locked)
        return false;
    m_writer.waitForDone();
    return datafile::save(FileName, toJson(snapshot())).isEmpty();
}

void ListStore::saveInBackground()
{
    if (!m_restored || !m_locked)
        return;
    // The rows are taken here (their texts are shared, not copied); the
    // file is made and flushed to the disk beside the window.
    m_writer.start([shot = snapshot()] { datafile::save(FileName, toJson(shot)); });
}
