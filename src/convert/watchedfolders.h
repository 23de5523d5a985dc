#pragma once
// The window's watched folders: each a folder (and its subfolders) whose new
// media files, once they have stopped growing, join the conversion list with
// the folder's own format and output folder (its layout kept below it) and
// are converted by the run that goes on, or by one that starts for them.
// Each can be switched off and on; they are kept in the settings
// ("WatchedFolders", JSON) and watched again at the next start, where the
// files already there are left alone.

#include "convert/folderwatch.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class ConversionQueue;
class Dialogs;
class MainModel;

struct WatchedFolder
{
    QString folder; // the folder watched
    QString format; // the output format's name ("MP3 Sound (MP3)")
    QString output; // the folder the files go to, ending with the separator
    bool on = true;
    bool operator==(const WatchedFolder &) const = default;
};

class WatchedFolders : public QObject
{
    Q_OBJECT
public:
    WatchedFolders(MainModel &model, ConversionQueue &queue, QObject *parent = nullptr);
    ~WatchedFolders() override;

    static inline const QString SettingKey = QStringLiteral("WatchedFolders");
    // The folders as stored (none where the setting is missing or unreadable).
    static QList<WatchedFolder> stored();

    const QList<WatchedFolder> &folders() const { return m_folders; }
    // Watches the folders read from the settings (the files there now are
    // left alone).
    void start();
    // "Watch a folder...": asks for the folder, the format (one of
    // `formats`), the folder the files go to and whether the files already
    // there are converted too; watches it and stores the list. False where
    // the user cancelled or the folder cannot be watched (said).
    bool askAndAdd(Dialogs &dialogs, const QStringList &formats);
    // Adds a folder (the same folder again replaces its entry); with
    // `existingToo` the media files already in it are converted as well.
    // False (nothing kept) where it cannot be watched or its files would go
    // into it (intoItself).
    bool add(const WatchedFolder &watched, bool existingToo = false);
    // The switch of entry `index`; removing an entry stops its watch.
    void setOn(int index, bool on);
    void remove(int index);
    // Why converted files of a watch of `folder` cannot go to `output` (the
    // folder itself or one inside it: they would be converted again, for
    // ever); empty where they can.
    static QString intoItself(const QString &folder, const QString &output);

    // Whether the last change could be stored in the settings.
    bool storedOk() const { return m_storedOk; }

    // Every watch looks this often (tests set it and call lookNow()).
    int intervalMs = FolderWatch::DefaultIntervalMs;
    // One look of every watch that is on, as its timer does.
    void lookNow();

Q_SIGNALS:
    void changed();
    // The watch of a folder ended by itself (the folder was swapped); `why`
    // is the sentence to show.
    void lost(const QString &why);

private:
    void takeFile(const WatchedFolder &watched, const QString &path, const QString &under);
    void watch(int index, bool existingToo);
    void store();

    MainModel &m_model;
    ConversionQueue &m_queue;
    QList<WatchedFolder> m_folders;
    std::vector<std::unique_ptr<FolderWatch>> m_watches; // one per entry, null where off
    bool m_storedOk = true;
};
