/*
 * Keeps the list of ended jobs in memory, oldest first, and shares one JSON file with other
 * programs that write it too. load must come before add, since it replaces the entries, and until
 * then no save is made. add, clear and the rows seen by watch change the list in memory and start
 * a timer; saveNow then merges the file with these changes under a lock and writes the result.
 * merged uses two sets of keys, m_own and m_cleared, to tell this program's changes from the rest,
 * and take puts the merged list in place.
 */
#include "shell/history.h"

#include "platform/files.h"
#include "shell/datafile.h"
#include "shell/joblist.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <memory>

History::History(QObject *parent) : QObject(parent)
{
    m_saveSoon.setSingleShot(true);
    m_saveSoon.setInterval(500);
    connect(&m_saveSoon, &QTimer::timeout, this, [this] { saveNow(); });
}

History::~History()
{
    // A running timer means changes not yet written, which would be lost with the object.
    if (m_saveSoon.isActive())
        saveNow();
}

namespace {

// An entry's own name: when it ended, what and of what.
QString keyOf(const HistoryEntry &e)
{
    // The reason is left out, so watch can fill it in later without changing the key. The time has
    // the same form as in the file, to the millisecond, so an entry read back gives the key it had
    // in memory.
    return e.when.toString(Qt::ISODateWithMs) + QLatin1Char('|') + e.kind + QLatin1Char('|') + e.source;
}

QList<HistoryEntry> entriesOf(const QJsonObject &root)
{
    QList<HistoryEntry> entries;
    for (const QJsonValue &value : root.value(QStringLiteral("entries")).toArray()) {
        const QJsonObject o = value.toObject();
        HistoryEntry e;
        e.when = QDateTime::fromString(o.value(QStringLiteral("when")).toString(), Qt::ISODateWithMs);
        e.kind = o.value(QStringLiteral("kind")).toString();
        e.source = o.value(QStringLiteral("source")).toString();
        e.output = o.value(QStringLiteral("output")).toString();
        e.format = o.value(QStringLiteral("format")).toString();
        // A missing duration reads as -1, the struct's own default, not as a job that took 0 ms.
        e.durationMs = o.value(QStringLiteral("durationMs")).toInteger(-1);
        e.ok = o.value(QStringLiteral("ok")).toBool();
        e.reason = o.value(QStringLiteral("reason")).toString();
        // A value that is no object ends up with an empty source too, and is dropped here.
        if (!e.source.isEmpty())
            entries << e;
    }
    return entries;
}

QJsonObject rootOf(const QList<HistoryEntry> &entries)
{
    QJsonArray array;
    for (const HistoryEntry &e : entries)
        array.append(QJsonObject{{QStringLiteral("when"), e.when.toString(Qt::ISODateWithMs)},
                                 {QStringLiteral("kind"), e.kind},
                                 {QStringLiteral("source"), e.source},
                                 {QStringLiteral("output"), e.output},
                                 {QStringLiteral("format"), e.format},
                                 {QStringLiteral("durationMs"), e.durationMs},
                                 {QStringLiteral("ok"), e.ok},
                                 {QStringLiteral("reason"), e.reason}});
    return {{QStringLiteral("version"), History::Version}, {QStringLiteral("entries"), array}};
}

} // namespace

QString History::load()
{
    const datafile::Loaded loaded = datafile::load(FileName, Version, QCoreApplication::translate("History", "The history"));
    m_stamp = fileStamp();
    // take keeps the keys of m_own that match its entries, so the sets are emptied first: after a
    // load nothing in the list counts as this program's own.
    m_own.clear();
    m_cleared.clear();
    take(loaded.root ? entriesOf(*loaded.root) : QList<HistoryEntry>());
    // Set even where no history could be read, so that one started empty can be saved.
    m_loaded = true;
    Q_EMIT changed();
    return loaded.problem;
}

QString History::fileStamp() const
{
    return platform::stampOf(datafile::pathOf(FileName));
}

QList<HistoryEntry> History::merged(const QList<HistoryEntry> &onDisk) const
{
    QList<HistoryEntry> all;
    for (const HistoryEntry &e : onDisk) {
        // An own entry is taken from memory below, not from the file: its reason may have changed
        // since it was last saved.
        const QString key = keyOf(e);
        if (!m_cleared.contains(key) && !m_own.contains(key))
            all << e;
    }
    for (const HistoryEntry &e : m_entries)
        if (m_own.contains(keyOf(e)))
            all << e;
    // Stable, so entries of the same millisecond keep the order above, the file's before this
    // program's.
    std::stable_sort(all.begin(), all.end(), [](const HistoryEntry &a, const HistoryEntry &b) { return a.when < b.when; });
    return all;
}

void History::take(QList<HistoryEntry> entries)
{
    // With 5,003 entries the 3 at the front, the oldest, go.
    if (entries.size() > Most)
        entries.remove(0, entries.size() - Most);
    m_entries = std::move(entries);
    // Numbers equal indexes again from here, so this must come before the calls of indexDownload
    // below, which subtract it.
    m_dropped = 0;
    // This program's own entries that are no more need no keeping apart.
    QSet<QString> own;
    for (const HistoryEntry &e : std::as_const(m_entries))
        if (const QString key = keyOf(e); m_own.contains(key))
            own.insert(key);
    m_own = std::move(own);
    m_lastDownload.clear();
    // From oldest to newest, so a later download of an address replaces an earlier one.
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        indexDownload(i);
}

bool History::saveNow()
{
    // Stopped first, or saveSoon below could find the timer still active and not start it again.
    m_saveSoon.stop();
    if (!m_loaded)
        return false; // never over a history that was not read
    // Held until the function returns, so the read, the merge and the write are one step for
    // programs that take the same lock.
    const datafile::Lock lock(FileName);
    if (!lock.held()) {
        saveSoon(); // another program writes it: later
        return false;
    }
    QList<HistoryEntry> onDisk;
    if (const datafile::Loaded loaded = datafile::load(FileName, Version, QCoreApplication::translate("History", "The history"));
        loaded.root)
        onDisk = entriesOf(*loaded.root);
    // Asked before the save, which changes the file itself: a different stamp here means that
    // another program wrote it.
    const bool others = fileStamp() != m_stamp;
    take(merged(onDisk));
    const bool saved = datafile::save(FileName, rootOf(m_entries)).isEmpty();
    // Taken after the write, or catchUp would mistake this program's own save for another's.
    m_stamp = fileStamp();
    // After a failed save the file still holds the cleared entries, and later merges must go on
    // leaving them out.
    if (saved)
        m_cleared.clear();
    if (others)
        Q_EMIT changed();
    return saved;
}

void History::catchUp()
{
    if (!m_loaded || fileStamp() == m_stamp)
        return;
    // Read without taking the lock: the file is only ever replaced whole.
    const datafile::Loaded loaded = datafile::load(FileName, Version, QCoreApplication::translate("History", "The history"));
    m_stamp = fileStamp();
    // Merged, not just taken over, so entries added here but not yet saved stay in the list.
    take(merged(loaded.root ? entriesOf(*loaded.root) : QList<HistoryEntry>()));
    Q_EMIT changed();
}

void History::saveSoon()
{
    // A running timer is not started anew, so steady adding cannot put the save off: changes at 0
    // and 400 ms are both written at about 500 ms.
    if (m_loaded && !m_saveSoon.isActive())
        m_saveSoon.start();
}

void History::add(const HistoryEntry &entry)
{
    m_own.insert(keyOf(entry));
    m_entries << entry;
    if (m_entries.size() > Most) {
        // Counting what leaves the front keeps the numbers in m_lastDownload right without
        // rewriting them. With 5,000 entries and m_dropped 0, one more makes m_dropped 1; the new
        // entry gets number 1 + 5,000 - 1 = 5,000 and stands at index 4,999.
        m_dropped += m_entries.size() - Most;
        m_entries.remove(0, m_entries.size() - Most);
    }
    indexDownload(m_dropped + m_entries.size() - 1);
    saveSoon();
    Q_EMIT changed();
}

void History::clear()
{
    // What another program adds after this is not cleared with it.
    for (const HistoryEntry &e : std::as_const(m_entries)) {
        // The file holds these entries until the next save; merged drops them by these keys.
        m_cleared.insert(keyOf(e));
        m_own.remove(keyOf(e));
    }
    m_dropped += m_entries.size();
    m_entries.clear();
    m_lastDownload.clear();
    saveSoon();
    Q_EMIT changed();
}

void History::indexDownload(qint64 number)
{
    const HistoryEntry &e = m_entries.at(number - m_dropped);
    if (e.ok && e.kind == Download)
        m_lastDownload.insert(e.source, number);
}

const HistoryEntry *History::lastDownload(const QString &address) const
{
    // Looked up for every row of a list as it is added: by address, not by
    // a walk through the history. An entry gone from the front is no more.
    const qint64 at = m_lastDownload.value(address, -1) - m_dropped;
    // An unknown address gives a negative index, and so does an entry dropped since: number 0 with
    // m_dropped at 1 gives -1. The pointer leads into m_entries and holds only until the history
    // next changes.
    return at >= 0 && at < m_entries.size() ? &m_entries[at] : nullptr;
}

QList<int> History::matching(const QString &text) const
{
    QList<int> found;
    const QString wanted = text.trimmed();
    for (int i = 0; i < m_entries.size(); ++i) {
        const HistoryEntry &e = m_entries[i];
        if (wanted.isEmpty())
            found << i;
        else
            for (const QString *field : {&e.source, &e.output, &e.format, &e.reason})
                if (field->contains(wanted, Qt::CaseInsensitive)) {
                    // One matching field is enough; without the break an entry would be listed
                    // once for each field that matches.
                    found << i;
                    break;
                }
    }
    return found;
}

void History::watch(JobList &list, const QString &kind, std::function<HistoryEntry(int row)> describe)
{
    // The marks as last seen, by row: a row counts once each time it
    // becomes done or failed (a failed row tried again counts again).
    // The reason of a failure may be written just after the mark: the
    // row's last entry takes it then.
    struct Seen
    {
        QHash<quint64, RowMark> marks;
        QHash<quint64, QString> entryOf; // the row's last entry, by key
    };
    // Shared by the copies of the lambda in the three connections below, so they all compare with
    // the same marks.
    auto seen = std::make_shared<Seen>();
    const auto look = [this, &list, kind, describe, seen](bool record) {
        QHash<quint64, RowMark> now;
        for (int i = 0; i < list.rowCount(); ++i) {
            const quint64 id = list.id(i);
            const RowMark mark = list.mark(i);
            now.insert(id, mark);
            const auto before = seen->marks.constFind(id);
            // A row not seen before only has its mark noted, so one appended as done adds no
            // entry.
            if (!record || before == seen->marks.cend())
                continue;
            if (*before == mark) {
                if (mark != RowMark::Failed || !seen->entryOf.contains(id))
                    continue;
                // Near the end, where a save may have moved it.
                const QString key = seen->entryOf.value(id);
                for (qsizetype at = m_entries.size() - 1; at >= 0; --at)
                    if (keyOf(m_entries[at]) == key) {
                        if (m_entries[at].reason != list.note(i)) {
                            m_entries[at].reason = list.note(i);
                            saveSoon();
                            Q_EMIT changed();
                        }
                        break;
                    }
                continue;
            }
            if (mark != RowMark::Done && mark != RowMark::Failed)
                continue;
            HistoryEntry e = describe(i);
            // These four are set here whatever describe put in them.
            e.when = QDateTime::currentDateTime();
            e.kind = kind;
            e.ok = mark == RowMark::Done;
            e.reason = e.ok ? QString() : list.note(i);
            add(e);
            seen->entryOf.insert(id, keyOf(e));
        }
        // Replaced whole, so the marks of rows that left the list go too.
        seen->marks = now;
    };
    // Rows already in the list are noted, not counted: work done before the watch began adds
    // nothing.
    look(false);
    connect(&list, &JobList::rowsAppended, this, [look] { look(false); });
    connect(&list, &JobList::cleared, this, [look] { look(false); });
    connect(&list, &JobList::changed, this, [look] { look(true); });
}
