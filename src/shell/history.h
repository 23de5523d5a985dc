#pragma once
// The history: each job that ended, done or failed, with its date and time,
// its source (a file or an address), what it wrote, the format or quality,
// how long it took and the reason of a failure. The newest 5,000 are kept,
// in "history.json" in the data folder, saved like the kept lists.
//
// The window and the terminal both write it: each save takes the file's
// lock, reads it anew and writes what is there with this program's own
// entries added (and those it cleared taken out), so that neither loses
// what the other wrote. What another program wrote is read in when it is
// looked up (catchUp).

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>

class JobList;

struct HistoryEntry
{
    QDateTime when;
    QString kind;   // "conversion" or "download"
    QString source; // the file converted, or the address downloaded
    QString output; // the file written, empty when none was
    QString format; // the output format, or the download's quality
    qint64 durationMs = -1;
    bool ok = false;
    QString reason; // why it failed
};

class History : public QObject
{
    Q_OBJECT
public:
    static inline const QString FileName = QStringLiteral("history.json");
    static constexpr int Version = 1;
    static constexpr int Most = 5000;
    static inline const QString Conversion = QStringLiteral("conversion");
    static inline const QString Download = QStringLiteral("download");

    explicit History(QObject *parent = nullptr);
    ~History() override;

    // Reads the kept history; a message for the user when the file had to
    // be set aside (the history then starts empty).
    QString load();
    bool saveNow();
    QTimer &saveTimer() { return m_saveSoon; }

    // Oldest first.
    const QList<HistoryEntry> &entries() const { return m_entries; }
    void add(const HistoryEntry &entry);
    void clear();
    // What another program (the terminal, another window) saved since this
    // one last read or wrote the file is read in; changed() where it was.
    void catchUp();
    // The newest download of `address` that was done; null when none is kept.
    const HistoryEntry *lastDownload(const QString &address) const;
    // The indexes of the entries that hold `text` (letter case ignored) in
    // their source, output, format or reason; all for an empty text.
    QList<int> matching(const QString &text) const;

    // Adds an entry whenever a row of `list` becomes done or failed; the
    // entry's kind, source, output, format and duration come from
    // `describe` (asked while the row is still there).
    void watch(JobList &list, const QString &kind, std::function<HistoryEntry(int row)> describe);

Q_SIGNALS:
    void changed();

private:
    void saveSoon();
    // The entries of the file now with this program's changes, oldest
    // first: the file's own (less those this one cleared) and this one's.
    QList<HistoryEntry> merged(const QList<HistoryEntry> &onDisk) const;
    void take(QList<HistoryEntry> entries);
    // The file as it is now (platform::stampOf), to be told from the one
    // this program last read or wrote.
    QString fileStamp() const;

    // Notes `number` (m_dropped + its index) as the newest done download of
    // its address where it is one.
    void indexDownload(qint64 number);

    QList<HistoryEntry> m_entries;
    qint64 m_dropped = 0; // entries gone from the front since the last read
    QSet<QString> m_own;     // the entries this program added (by key)
    QSet<QString> m_cleared; // the entries it cleared, not yet written
    QString m_stamp;
    QHash<QString, qint64> m_lastDownload; // the newest done download of each address, by number
    QTimer m_saveSoon;
    bool m_loaded = false;
};
