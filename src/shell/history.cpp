/*
 * Keeps a bounded list of ended jobs in memory and writes it to a JSON file shortly after a
 * change. Entries come in through add(), mostly from watch(), which compares the marks of a job
 * list's rows with those it saw last. Each entry has a number, m_dropped plus its index, that
 * stays the same when older entries leave the front; the download index and watch() hold such
 * numbers instead of indexes. Until load() has run nothing is saved, so it has to come before the
 * first change that is to be kept.
 */
#include "shell/history.h"

#include "shell/datafile.h"
#include "shell/joblist.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>

History::History(QObject *parent) : QObject(parent)
{
    m_saveSoon.setSingleShot(true);
    m_saveSoon.setInterval(500);
    connect(&m_saveSoon, &QTimer::timeout, this, [this] { saveNow(); });
}

History::~History()
{
    // A change still waiting for the timer would be lost with the object.
    if (m_saveSoon.isActive())
        saveNow();
}

QString History::load()
{
    const datafile::Loaded loaded = datafile::load(FileName, Version, QCoreApplication::translate("History", "The history"));
    m_entries.clear();
    if (loaded.root) {
        for (const QJsonValue &value : loaded.root->value(QStringLiteral("entries")).toArray()) {
            const QJsonObject o = value.toObject();
            HistoryEntry e;
            e.when = QDateTime::fromString(o.value(QStringLiteral("when")).toString(), Qt::ISODateWithMs);
            e.kind = o.value(QStringLiteral("kind")).toString();
            e.source = o.value(QStringLiteral("source")).toString();
            e.output = o.value(QStringLiteral("output")).toString();
            e.format = o.value(QStringLiteral("format")).toString();
            e.durationMs = o.value(QStringLiteral("durationMs")).toInteger(-1);
            e.ok = o.value(QStringLiteral("ok")).toBool();
            e.reason = o.value(QStringLiteral("reason")).toString();
            // A value that is not an object reads as an empty one, so it is dropped here too.
            if (!e.source.isEmpty())
                m_entries << e;
        }
        if (m_entries.size() > Most)
            m_entries.remove(0, m_entries.size() - Most);
    }
    m_lastDownload.clear();
    // Goes from oldest to newest, so a later download of an address replaces the earlier one.
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        indexDownload(m_dropped + i);
    m_loaded = true;
    Q_EMIT changed();
    return loaded.problem;
}

bool History::saveNow()
{
    m_saveSoon.stop();
    if (!m_loaded)
        return false; // never over a history that was not read
    QJsonArray entries;
    for (const HistoryEntry &e : std::as_const(m_entries))
        entries.append(QJsonObject{{QStringLiteral("when"), e.when.toString(Qt::ISODateWithMs)},
                                   {QStringLiteral("kind"), e.kind},
                                   {QStringLiteral("source"), e.source},
                                   {QStringLiteral("output"), e.output},
                                   {QStringLiteral("format"), e.format},
                                   {QStringLiteral("durationMs"), e.durationMs},
                                   {QStringLiteral("ok"), e.ok},
                                   {QStringLiteral("reason"), e.reason}});
    return datafile::save(FileName, QJsonObject{{QStringLiteral("version"), Version}, {QStringLiteral("entries"), entries}})
        .isEmpty();
}

void History::saveSoon()
{
    // A running timer is not started again: under a steady stream of changes the save still comes
    // 500 ms after the first one.
    if (m_loaded && !m_saveSoon.isActive())
        m_saveSoon.start();
}

void History::add(const HistoryEntry &entry)
{
    m_entries << entry;
    if (m_entries.size() > Most) {
        // With 5000 entries and m_dropped at 0, one more makes m_dropped 1; the new entry then
        // sits at index 4999 and gets the number 1 + 5000 - 1 = 5000.
        m_dropped += m_entries.size() - Most;
        m_entries.remove(0, m_entries.size() - Most);
    }
    indexDownload(m_dropped + m_entries.size() - 1);
    saveSoon();
    Q_EMIT changed();
}

void History::clear()
{
    // Counting the cleared entries as dropped keeps their numbers from being given out again, so a
    // number watch() still holds cannot hit a newer entry.
    m_dropped += m_entries.size();
    m_entries.clear();
    m_lastDownload.clear();
    saveSoon();
    Q_EMIT changed();
}

void History::indexDownload(qint64 number)
{
    const HistoryEntry &e = m_entries.at(number - m_dropped);
    // A failed try leaves the earlier done download in place.
    if (e.ok && e.kind == Download)
        m_lastDownload.insert(e.source, number);
}

// An unknown address gives -1, which stays negative once m_dropped is taken off. The pointer goes
// into m_entries and holds only until that list changes.
const HistoryEntry *History::lastDownload(const QString &address) const
{
    // Looked up for every row of a list as it is added: by address, not by
    // a walk through the history. An entry gone from the front is no more.
    const qint64 at = m_lastDownload.value(address, -1) - m_dropped;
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
                    found << i;
                    // One hit is enough; going on would list the entry once for each field that
                    // matches.
                    break;
                }
    }
    return found;
}

// `list` is held by reference in the connections, which end when either object is destroyed.
void History::watch(JobList &list, const QString &kind, std::function<HistoryEntry(int row)> describe)
{
    // The marks as last seen, by row: a row counts once each time it
    // becomes done or failed (a failed row tried again counts again).
    // The reason of a failure may be written just after the mark: the
    // row's last entry takes it then.
    struct Seen
    {
        QHash<quint64, RowMark> marks;
        QHash<quint64, qint64> entryOf; // the row's last entry, by number
    };
    auto seen = std::make_shared<Seen>();
    // With `record` false the marks are only taken as the new starting point; with true each one
    // is compared with the mark seen before, and a row not seen before is passed over.
    const auto look = [this, &list, kind, describe, seen](bool record) {
        QHash<quint64, RowMark> now;
        for (int i = 0; i < list.rowCount(); ++i) {
            const quint64 id = list.id(i);
            const RowMark mark = list.mark(i);
            now.insert(id, mark);
            const auto before = seen->marks.constFind(id);
            if (!record || before == seen->marks.cend())
                continue;
            if (*before == mark) {
                // The row's entry may have been dropped or cleared since; its index is then
                // negative and nothing is rewritten.
                const qint64 at = seen->entryOf.value(id, -1) - m_dropped;
                if (mark == RowMark::Failed && at >= 0 && at < m_entries.size() && m_entries[at].reason != list.note(i)) {
                    m_entries[at].reason = list.note(i);
                    saveSoon();
                    Q_EMIT changed();
                }
                continue;
            }
            if (mark != RowMark::Done && mark != RowMark::Failed)
                continue;
            HistoryEntry e = describe(i);
            e.when = QDateTime::currentDateTime();
            e.kind = kind;
            e.ok = mark == RowMark::Done;
            e.reason = e.ok ? QString() : list.note(i);
            add(e);
            seen->entryOf.insert(id, m_dropped + m_entries.size() - 1);
        }
        // Replacing the whole table also forgets the rows that were removed.
        seen->marks = now;
    };
    // Rows that ended before the watch began are not recorded.
    look(false);
    connect(&list, &JobList::rowsAppended, this, [look] { look(false); });
    connect(&list, &JobList::cleared, this, [look] { look(false); });
    connect(&list, &JobList::changed, this, [look] { look(true); });
}
