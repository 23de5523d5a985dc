#pragma once
// A folder watched for media files to convert: the folder and its
// subfolders are looked at every few seconds, and a media file that was not
// there when the watch began (unless the files already there are asked for
// too) is handed on once it has settled: the same size and change time at
// two looks in a row, and no change for a settling time that grows with
// the file (settleSeconds), so that a writer that pauses is waited for. A
// file is handed on once, and again only where it changes after that.
//
// The watch holds to the folder it began with: a folder swapped in under
// its name (another folder, a symbolic link) ends the watch (lost), and a
// look while the folder is gone or cannot be read forgets nothing.

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

class FolderWatch : public QObject
{
    Q_OBJECT
public:
    explicit FolderWatch(const QString &folder, bool existingToo = false, QObject *parent = nullptr);

    // Whether the folder is one that can be watched: a folder that can be
    // read, not a symbolic link.
    bool valid() const;
    const QString &folder() const { return m_folder; }
    // Looks every `intervalMs`; the first look notes what is there.
    void start(int intervalMs = DefaultIntervalMs);
    void stop() { m_timer.stop(); }
    // One look (the timer's; tests call it by hand).
    void look();
    static constexpr int DefaultIntervalMs = 2000;
    // How long a file of `size` bytes must stay unchanged before it is
    // taken: 10 s, and a second more for each MB, up to 2 minutes.
    static qint64 settleSeconds(qint64 size);

    // Whether `path` is `folder` or lies inside it, links followed as far
    // as the path exists: converted files written there would be taken
    // again by a watch of `folder`.
    static bool holds(const QString &folder, const QString &path);

Q_SIGNALS:
    // `path` settled; `under` is its folder below the watched one
    // ("Album 1/"), empty for the watched folder itself.
    void ready(const QString &path, const QString &under);
    // The folder watched is no longer the one the watch began with; the
    // watch has stopped and `why` says so.
    void lost(const QString &why);

private:
    struct Seen
    {
        qint64 size = -1;
        QDateTime changed;
        // As it was when handed on (none: not handed on); a later change
        // makes it new again.
        qint64 handedSize = -1;
        QDateTime handedChanged;
        bool handed() const { return handedSize == size && handedChanged == changed; }
        void hand()
        {
            handedSize = size;
            handedChanged = changed;
        }
    };
    QString m_folder;
    QString m_identity; // of the folder the watch began with
    bool m_existingToo = false;
    bool m_looked = false;
    bool m_lost = false;
    QHash<QString, Seen> m_seen;
    QTimer m_timer;
};
