/*
 * Keeps the followed addresses in a versioned JSON file and works out which videos of an address
 * are new. update() runs load, change and save under one lock. check() alters only the entry it is
 * given and writes nothing to disk; apply() later merges that entry into the list as it is kept by
 * then. The seen addresses tie these together: check() leaves them out of what yt-dlp lists, and
 * markSeen() adds to them.
 */
#include "download/followed.h"

#include "download/ytdlp.h"
#include "shell/datafile.h"
#include "shell/liststore.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

namespace {

// Gives the free functions here a tr() with the context "Followed", without a QObject.
struct FollowedText
{
    Q_DECLARE_TR_FUNCTIONS(Followed)
};

QJsonObject toJson(const FollowedAddress &f)
{
    // The keys must match those in fromJson(). A lastCheck that was never set is written as an
    // empty string, which reads back as an invalid date. Qt::ISODate drops the milliseconds.
    return {{QStringLiteral("address"), f.address},
            {QStringLiteral("title"), f.title},
            {QStringLiteral("choices"), ListStore::choicesObject(f.choices)},
            {QStringLiteral("convertTo"), f.convertTo},
            {QStringLiteral("folder"), f.folder},
            {QStringLiteral("on"), f.on},
            {QStringLiteral("atOnce"), f.atOnce},
            {QStringLiteral("seen"), QJsonArray::fromStringList(f.seen)},
            {QStringLiteral("lastCheck"), f.lastCheck.isValid() ? f.lastCheck.toString(Qt::ISODate) : QString()},
            {QStringLiteral("lastNew"), f.lastNew},
            {QStringLiteral("problem"), f.problem}};
}

FollowedAddress fromJson(const QJsonObject &o)
{
    FollowedAddress f;
    f.address = o.value(QStringLiteral("address")).toString();
    f.title = o.value(QStringLiteral("title")).toString();
    // Filtered on reading too, so a section, playlist place or folder found in the stored choices
    // never reaches a check.
    f.choices = followed::channelChoices(ListStore::choicesOf(o.value(QStringLiteral("choices")).toObject()));
    f.convertTo = o.value(QStringLiteral("convertTo")).toString();
    f.folder = o.value(QStringLiteral("folder")).toString();
    // A missing key counts as true, here and for atOnce.
    f.on = o.value(QStringLiteral("on")).toBool(true);
    f.atOnce = o.value(QStringLiteral("atOnce")).toBool(true);
    for (const QJsonValue &v : o.value(QStringLiteral("seen")).toArray())
        f.seen << v.toString();
    // Text that is no date gives an invalid one, and the address then counts as never checked.
    f.lastCheck = QDateTime::fromString(o.value(QStringLiteral("lastCheck")).toString(), Qt::ISODate);
    f.lastNew = o.value(QStringLiteral("lastNew")).toInt();
    f.problem = o.value(QStringLiteral("problem")).toString();
    return f;
}

} // namespace

namespace followed {

QList<FollowedAddress> load(QString *problem)
{
    QList<FollowedAddress> all;
    const datafile::Loaded loaded = datafile::load(FileName, Version, FollowedText::tr("The followed addresses"));
    if (problem)
        *problem = loaded.problem;
    if (!loaded.root)
        return all;
    for (const QJsonValue &v : loaded.root->value(QStringLiteral("followed")).toArray()) {
        const FollowedAddress f = fromJson(v.toObject());
        // The address is the key of an entry, so one without it is dropped, and the next update()
        // writes the file without it.
        if (!f.address.trimmed().isEmpty())
            all << f;
    }
    return all;
}

QString save(const QList<FollowedAddress> &all)
{
    // The list replaces the whole content of the file. A caller whose list may be out of date
    // should go through update() instead.
    QJsonArray list;
    for (const FollowedAddress &f : all)
        list.append(toJson(f));
    return datafile::save(FileName, {{QStringLiteral("version"), Version}, {QStringLiteral("followed"), list}});
}

QList<FollowedAddress> update(const std::function<void(QList<FollowedAddress> &)> &change, QString *problem)
{
    // Taken before load() and held until the return, so no other holder of the lock can write
    // between the reading and the saving.
    const datafile::Lock lock(FileName);
    QList<FollowedAddress> all = load();
    change(all);
    // Without the lock nothing is written, although the returned list does contain the change;
    // `problem` is what tells the two cases apart.
    const QString why = lock.held() ? save(all) : lock.problem();
    if (problem)
        *problem = why;
    return all;
}

void apply(QList<FollowedAddress> &all, const FollowedAddress &f, bool followedNow)
{
    const int at = indexOf(all, f.address);
    if (at < 0) {
        if (followedNow)
            all << f;
        return;
    }
    FollowedAddress &kept = all[at];
    // A background check passes false here, so a switch or folder changed while it ran is not set
    // back to the older copy.
    if (followedNow) {
        kept.choices = f.choices;
        kept.folder = f.folder;
        kept.convertTo = f.convertTo;
        kept.on = f.on;
        kept.atOnce = f.atOnce;
    }
    // The later check wins: if 12:05 is kept and `f` was checked at 12:00, time and count stay. A
    // check that never read the list has no valid time and changes neither.
    if (f.lastCheck.isValid() && (!kept.lastCheck.isValid() || f.lastCheck >= kept.lastCheck)) {
        kept.lastCheck = f.lastCheck;
        kept.lastNew = f.lastNew;
    }
    if (!f.title.isEmpty())
        kept.title = f.title;
    // Taken even when empty, which is how a good check clears an earlier problem.
    kept.problem = f.problem;
    // Merged rather than assigned, since videos may have been marked as seen in the kept entry
    // while the check ran.
    markSeen(kept, f.seen);
}

RowChoices channelChoices(RowChoices choices)
{
    choices.section.clear();
    choices.playlistItem = 0;
    choices.folder.clear(); // the address's folder is kept beside them
    return choices;
}

int indexOf(const QList<FollowedAddress> &all, const QString &address)
{
    // Compared exactly: the same address with a slash added at the end is another entry.
    for (int i = 0; i < all.size(); ++i)
        if (all[i].address == address)
            return i;
    return -1;
}

Check check(FollowedAddress &f, bool fromNowOn)
{
    Check result;
    // Only a check that reads the list counts as one: an address whose
    // first check failed is still unread, and its first good read takes
    // only what comes from then on.
    const bool first = !f.lastCheck.isValid();
    // Taken before the list is read, so lastCheck holds the time the check began.
    const QDateTime now = QDateTime::currentDateTime();
    const QString program = YtDlp::program();
    const YtDlp::Availability available = YtDlp::check(program);
    if (!available.ok) {
        result.problem = available.problem;
        f.problem = result.problem;
        return result;
    }
    const YtDlp::Listing listing = YtDlp::list(program, f.address);
    QList<Video> videos;
    for (const YtDlp::Entry &e : listing.entries)
        videos.append({e.address, e.title});
    // A page of one video is a list of one.
    if (videos.isEmpty() && !listing.title.isEmpty()) {
        // The address itself stands in as the only video. `single` lets askAndFollow() refuse it,
        // as it is no channel or list.
        videos.append({f.address, listing.title});
        result.single = true;
    }
    // Neither entries nor a title came back. lastCheck stays as it was, so a first check remains a
    // first check.
    if (videos.isEmpty()) {
        result.problem = FollowedText::tr("yt-dlp found no video at %1").arg(f.address);
        f.problem = result.problem;
        return result;
    }
    result.ok = true;
    f.lastCheck = now;
    result.title = listing.title;
    // Where the listing gives no total, the entries are counted: 30 entries make 30.
    result.total = listing.total > 0 ? listing.total : int(videos.size());
    f.title = listing.title.isEmpty() ? f.title : listing.title;
    f.problem.clear();
    // A set for quick lookup; f.seen itself stays a list and keeps its order.
    const QSet<QString> seen(f.seen.cbegin(), f.seen.cend());
    for (const Video &video : std::as_const(videos))
        if (!seen.contains(video.address))
            result.fresh << video;
    // If a first check finds 40 videos, all 40 become seen and none is returned. In any other case
    // the new ones are not marked here, so they turn up again in each check until markSeen() gets
    // them.
    if (first && fromNowOn) {
        for (const Video &video : std::as_const(result.fresh))
            f.seen << video.address;
        result.fresh.clear();
    }
    // Counted after the clearing above, so a first check from now on records 0.
    f.lastNew = int(result.fresh.size());
    return result;
}

void markSeen(FollowedAddress &f, const QStringList &videos)
{
    QSet<QString> seen(f.seen.cbegin(), f.seen.cend());
    for (const QString &video : videos)
        if (!seen.contains(video)) {
            // The set grows with the list, so repeats within `videos` are added once: seen a with
            // b, b, a gives a, b.
            seen.insert(video);
            f.seen << video;
        }
}

} // namespace followed
