#pragma once
// A folder watched for media files to convert: the folder and its
// subfolders are looked at every few seconds, and a media file that was not
// there when the watch began (unless the files already there are asked for
// too) is handed on once it has stopped growing: the same size and change
// time at two looks in a row. Each file is handed on once.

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

    // Whether the folder is one that can be watched.
    bool valid() const;
    const QString &folder() const { return m_folder; }
    // Looks every `intervalMs`; the first look notes what is there.
    void start(int intervalMs = DefaultIntervalMs);
    void stop() { m_timer.stop(); }
    // One look (the timer's; tests call it by hand).
    void look();
    static constexpr int DefaultIntervalMs = 2000;

    // Whether `path` is `folder` or lies inside it, links followed as far
    // as the path exists: converted files written there would be taken
    // again by a watch of `folder`.
    static bool holds(const QString &folder, const QString &path);

Q_SIGNALS:
    // `path` stopped growing; `under` is its folder below the watched one
    // ("Album 1/"), empty for the watched folder itself.
    void ready(const QString &path, const QString &under);

private:
    struct Seen
    {
        qint64 size = -1;
        QDateTime changed;
        bool handed = false;
    };
    QString m_folder;
    bool m_existingToo = false;
    bool m_looked = false;
    QHash<QString, Seen> m_seen;
    QTimer m_timer;
};
