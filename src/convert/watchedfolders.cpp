/*
 * Watches folders and puts the files that arrive in them on the conversion list, with the format
 * and output folder of their entry. m_folders and m_watches run side by side: index i in one
 * belongs to index i in the other, and an entry that is off has an empty slot. start() comes
 * first, as store() writes the whole list in memory over the stored one. Changes to the list are
 * then stored and told through changed(). A file travels from FolderWatch::ready through takeFile
 * to the model and the queue.
 */
#include "convert/watchedfolders.h"

#include "convert/conversionqueue.h"
#include "shell/dialogs.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"
#include "shell/needed.h"
#include "shell/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Gives the texts below the translation context "WatchedFolders", also in the functions outside
// the class's own tr().
struct WatchedFoldersText
{
    Q_DECLARE_TR_FUNCTIONS(WatchedFolders)
};

} // namespace

// Reads and watches nothing yet; that waits for start(). The model and the queue are held by
// reference and must outlive this object.
WatchedFolders::WatchedFolders(MainModel &model, ConversionQueue &queue, QObject *parent)
    : QObject(parent), m_model(model), m_queue(queue)
{
}

WatchedFolders::~WatchedFolders() = default;

QList<WatchedFolder> WatchedFolders::stored()
{
    QList<WatchedFolder> folders;
    const auto text = Settings().read(SettingKey);
    if (!text)
        return folders;
    // Text that is not a JSON array gives an empty array here, and so no folders.
    for (const QJsonValue &value : QJsonDocument::fromJson(text->toUtf8()).array()) {
        const QJsonObject o = value.toObject();
        WatchedFolder w;
        w.folder = o.value(QStringLiteral("folder")).toString();
        w.format = o.value(QStringLiteral("format")).toString();
        w.output = o.value(QStringLiteral("output")).toString();
        // An entry without "on" counts as switched on.
        w.on = o.value(QStringLiteral("on")).toBool(true);
        // Whole paths the user chose, nothing else, and never a folder
        // whose converted files go into it.
        if (!QDir::isAbsolutePath(w.folder) || !QDir::isAbsolutePath(w.output) || w.format.isEmpty()
            || !intoItself(w.folder, w.output).isEmpty())
            continue;
        w.output = Needed::AsFolder(w.output);
        folders << w;
    }
    return folders;
}

void WatchedFolders::store()
{
    QJsonArray all;
    for (const WatchedFolder &w : std::as_const(m_folders))
        all.append(QJsonObject{{QStringLiteral("folder"), w.folder},
                               {QStringLiteral("format"), w.format},
                               {QStringLiteral("output"), w.output},
                               {QStringLiteral("on"), w.on}});
    // Whether the writing worked is kept for askAndAdd, which tells the user; the list in memory
    // stays in use either way.
    m_storedOk = Settings().store(SettingKey, QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Compact)));
}

void WatchedFolders::start()
{
    m_folders = stored();
    m_watches.clear();
    // The slots must exist before watch() indexes them; they start empty.
    m_watches.resize(size_t(m_folders.size()));
    for (int i = 0; i < m_folders.size(); ++i)
        watch(i, false);
    Q_EMIT changed();
}

// Builds the watch of one entry anew from m_folders. It has to be called after each change to an
// entry, because a running watch keeps the values it was made with.
void WatchedFolders::watch(int index, bool existingToo)
{
    std::unique_ptr<FolderWatch> &slot = m_watches[size_t(index)];
    slot.reset();
    const WatchedFolder watched = m_folders.value(index);
    if (!watched.on)
        return;
    slot = std::make_unique<FolderWatch>(watched.folder, existingToo);
    if (!slot->valid()) {
        // The entry stays in the list, only without a watch; start(), add() or setOn() may try it
        // again.
        slot.reset();
        return;
    }
    // The lambda holds a copy of the entry and not its index, so remove() can shift the later
    // entries without sending their files to the wrong format.
    connect(slot.get(), &FolderWatch::ready, this,
            [this, watched](const QString &path, const QString &under) { takeFile(watched, path, under); });
    connect(slot.get(), &FolderWatch::lost, this, &WatchedFolders::lost);
    slot->start(intervalMs);
}

// An empty answer means the pair is allowed. With /in watched, an output of /in/done gives the
// sentence.
QString WatchedFolders::intoItself(const QString &folder, const QString &output)
{
    if (!FolderWatch::holds(folder, output))
        return {};
    return WatchedFoldersText::tr("The converted files cannot go to %1: it is the watched folder or lies inside it, so its "
                                  "own converted files would be converted again. Choose a folder outside %2.")
        .arg(QDir::toNativeSeparators(output), QDir::toNativeSeparators(folder));
}

// A folder already in the list has its entry replaced, since two watches on it would take the same
// file twice. True means the entry was taken into the list; whether it was also stored stands in
// m_storedOk.
bool WatchedFolders::add(const WatchedFolder &watched, bool existingToo)
{
    if (!FolderWatch(watched.folder).valid() || !QDir::isAbsolutePath(watched.output) || watched.format.isEmpty()
        || !intoItself(watched.folder, watched.output).isEmpty())
        return false;
    WatchedFolder kept = watched;
    // Brought to one spelling before the comparison below: "/in/" and "/in/sub/.." both become
    // "/in".
    kept.folder = QDir::cleanPath(QFileInfo(watched.folder).absoluteFilePath());
    kept.output = Needed::AsFolder(watched.output);
    int index = -1;
    for (int i = 0; i < m_folders.size() && index < 0; ++i)
        if (m_folders[i].folder == kept.folder)
            index = i;
    if (index < 0) {
        index = int(m_folders.size());
        m_folders << kept;
        // The new entry gets its slot at once, to keep both lists equally long for watch().
        m_watches.emplace_back();
    } else {
        m_folders[index] = kept;
    }
    watch(index, existingToo);
    store();
    Q_EMIT changed();
    return true;
}

// An empty or missing answer to the folder, format or output question ends it with nothing
// changed. The last question only settles whether files already there are taken.
bool WatchedFolders::askAndAdd(Dialogs &dialogs, const QStringList &formats)
{
    const QString caption = WatchedFoldersText::tr("Watch a folder");
    const QString folder = dialogs.browseFolder(WatchedFoldersText::tr("The folder to watch (its subfolders too):"));
    if (folder.isEmpty())
        return false;
    if (!FolderWatch(folder).valid()) {
        dialogs.message(WatchedFoldersText::tr("%1 is not a folder that can be watched.").arg(QDir::toNativeSeparators(folder)),
                        caption, DialogButtons::Ok, DialogIcon::Exclamation);
        return false;
    }
    // indexOf gives -1 when the chooser's text is not among `formats`; qMax then preselects the
    // first one.
    const int current = int(formats.indexOf(m_model.chooserText()));
    const auto format = dialogs.choose(WatchedFoldersText::tr("Convert its new files to:"), caption, formats, qMax(current, 0));
    if (!format || *format < 0 || *format >= formats.size())
        return false;
    // The question opens where converted files go now, never in the
    // watched folder.
    QString startIn = m_model.convertOutputFolder();
    // With /home/in watched and files now going to /home/in/out, the question opens in /home.
    if (startIn.isEmpty() || FolderWatch::holds(folder, startIn))
        startIn = QFileInfo(QDir::cleanPath(folder)).absolutePath();
    const QString output = dialogs.browseFolder(WatchedFoldersText::tr("The folder the converted files go to:"), startIn);
    if (output.isEmpty())
        return false;
    // add() refuses such a pair too, but without a reason, so it is checked here to tell the user
    // why.
    if (const QString why = intoItself(folder, output); !why.isEmpty()) {
        dialogs.message(why, caption, DialogButtons::Ok, DialogIcon::Exclamation);
        return false;
    }
    const bool existingToo = dialogs.ask(WatchedFoldersText::tr("Convert the media files already in %1 too?")
                                             .arg(QDir::toNativeSeparators(folder)),
                                         caption);
    const bool added = add({folder, formats[*format], output, true}, existingToo);
    // m_storedOk is fresh only after add() succeeded, because a refused entry returns before
    // store().
    if (added && !m_storedOk)
        dialogs.message(WatchedFoldersText::tr("The watched folder could not be stored; it is watched until Vornik ends."), caption,
                        DialogButtons::Ok, DialogIcon::Exclamation);
    return added;
}

void WatchedFolders::setOn(int index, bool on)
{
    if (index < 0 || index >= m_folders.size() || m_folders[index].on == on)
        return;
    m_folders[index].on = on;
    // Switched on again, the folder starts as with start(): files that came while it was off count
    // as already there and are not asked for.
    watch(index, false);
    store();
    Q_EMIT changed();
}

void WatchedFolders::remove(int index)
{
    if (index < 0 || index >= m_folders.size())
        return;
    m_folders.removeAt(index);
    // Erased at the same index as the entry, to keep the lists in step; this also destroys the
    // watch. Rows it already put on the conversion list stay.
    m_watches.erase(m_watches.begin() + index);
    store();
    Q_EMIT changed();
}

void WatchedFolders::lookNow()
{
    for (const auto &watch : m_watches)
        if (watch)
            watch->look();
}

void WatchedFolders::takeFile(const WatchedFolder &watched, const QString &path, const QString &under)
{
    // The row is added as Add Files adds it, with the folder's own format
    // and folder; the chooser keeps its own.
    m_model.pendingLink = path;
    m_model.pendingTitle = QFileInfo(path).fileName();
    m_model.pendingSourceFormat = Needed::ExtensionOf(path);
    // pendingOutputFormat is borrowed for this one row and put back after listops::Add; otherwise
    // the folder's format would stay behind as the user's choice.
    const QString chosen = m_model.pendingOutputFormat;
    m_model.pendingOutputFormat = watched.format;
    Job job;
    job.convert.subfolder = under;
    job.convert.outputFolder = watched.output;
    listops::Add(m_model, job);
    m_model.pendingOutputFormat = chosen;
    // Added during a run, the run takes it; else a run starts for it alone
    // (rows that failed before wait for the user's Start).
    if (const int row = m_model.conversionList.findKey(path, 1); row >= 0)
        m_queue.startFor({m_model.conversionList.id(row)});
}
