/*
 * Turns followed addresses into groups of new videos, adds a group's videos as download rows, and
 * marks the fetched ones as seen. gather works on a list in memory, while gatherKept loads that
 * list first and writes the outcome back through followed::update. Groups refer to their addresses
 * by index into that list, so it must be neither reordered nor shortened until keepFetched has
 * used them.
 */
#include "app/followrun.h"

#include "download/downloadchoices.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"

#include <QCoreApplication>
#include <QDir>

namespace followrun {

QList<Group> gather(QList<FollowedAddress> &all, const QStringList &addresses, const FollowedAddress &given, bool everything,
                    const std::function<void(const QString &)> &say, int *failed)
{
    // Indexes rather than references, as appending to the list below may move its entries.
    QList<int> checked;
    for (const QString &address : addresses) {
        int at = followed::indexOf(all, address);
        if (at < 0) {
            FollowedAddress f = given;
            f.address = address;
            all << f;
            at = int(all.size()) - 1;
        } else {
            // Followed again: the choices given now, what was seen stays.
            FollowedAddress &f = all[at];
            f.choices = given.choices;
            f.folder = given.folder;
            f.convertTo = given.convertTo;
            f.on = true;
        }
        checked << at;
    }
    if (addresses.isEmpty())
        for (int i = 0; i < all.size(); ++i)
            if (all[i].on)
                checked << i;
    QList<Group> groups;
    for (int at : std::as_const(checked)) {
        FollowedAddress &f = all[at];
        // Read before the check runs, so it tells whether the address had a valid check time until
        // then.
        const bool first = !f.lastCheck.isValid();
        const followed::Check found = followed::check(f, !everything);
        if (!found.ok) {
            say(QCoreApplication::translate("main", "vornik: %1 could not be checked: %2").arg(f.address, found.problem));
            if (failed)
                ++*failed;
            // The entry stays in the list, so gatherKept still hands a newly followed address to
            // followed::apply though its check failed.
            continue;
        }
        // One video given to follow is no channel: said, and not kept.
        if (first && found.single && addresses.contains(f.address)) {
            say(QCoreApplication::translate("main", "vornik: %1 cannot be followed: it is one video, not a channel or a list; "
                                                    "--download fetches it")
                    .arg(f.address));
            if (failed)
                ++*failed;
            // Emptied instead of removed: removal would shift the indexes already held in checked
            // and in the groups' from lists. gatherKept matches by address and so passes the
            // emptied entry over.
            f.address.clear();
            continue;
        }
        const QString name = f.title.isEmpty() ? f.address : f.title + QStringLiteral(" (") + f.address + QLatin1Char(')');
        if (first && !everything)
            say(QCoreApplication::translate("main", "following %1: %2 videos there now, marked as seen; from now on only new "
                                                    "ones are fetched (--everything fetches them too)")
                    .arg(name)
                    .arg(found.total));
        else
            say(QCoreApplication::translate("main", "checked %1: %2 new").arg(name).arg(found.fresh.size()));
        if (found.fresh.isEmpty())
            continue;
        // Looked up anew for each address, since appending a group may move the earlier ones.
        Group *group = nullptr;
        for (Group &g : groups)
            if (g.folder == f.folder && g.format == f.convertTo)
                group = &g;
        if (!group) {
            groups.append({f.folder, f.convertTo, {}, {}, {}});
            group = &groups.last();
        }
        // The three lists grow in step, entry i of each belonging to the same video. With two new
        // videos at address 0 and one at address 1, both of the same folder and format, from
        // becomes 0, 0, 1.
        for (const followed::Video &video : found.fresh) {
            group->videos << video;
            group->choices << f.choices;
            group->from << at;
        }
    }
    return groups;
}

QList<Group> gatherKept(QList<FollowedAddress> &all, const QStringList &addresses, const FollowedAddress &given, bool everything,
                        const std::function<void(const QString &)> &say, int *failed)
{
    QString problem;
    all = followed::load(&problem);
    if (!problem.isEmpty())
        say(QStringLiteral("vornik: ") + problem);
    const QList<Group> groups = gather(all, addresses, given, everything, say, failed);
    // Only what this run followed and checked is written into the kept
    // list as it is now: what the window changed meanwhile stays.
    const QSet<QString> followedNow(addresses.cbegin(), addresses.cend());
    QString saved;
    followed::update(
        [&](QList<FollowedAddress> &kept) {
            // With addresses given, only those are applied; without any, each entry that is on.
            for (const FollowedAddress &f : std::as_const(all))
                if (followedNow.contains(f.address) || (addresses.isEmpty() && f.on))
                    followed::apply(kept, f, followedNow.contains(f.address));
        },
        &saved);
    if (!saved.isEmpty())
        say(QStringLiteral("vornik: ") + saved);
    // Returned also when the list could not be read or written without a problem, which is only
    // said.
    return groups;
}

QStringList addRows(MainModel &model, const Group &group)
{
    QStringList added;
    for (qsizetype i = 0; i < group.videos.size(); ++i) {
        const followed::Video &video = group.videos[i];
        listops::AppendDownloadRow(model, video.address);
        // The row is appended first, because its choices and title are set by looking it up by
        // address. Default choices and blank titles leave the row as it was added.
        if (i < group.choices.size() && group.choices[i] != RowChoices{})
            downloadchoices::chooseForRow(model, video.address, group.choices[i]);
        if (!video.title.trimmed().isEmpty())
            model.changeDownloadJob(video.address, [&video](Job &job) { job.listedTitle = video.title; });
        added << video.address;
    }
    return added;
}

void keepFetched(QList<FollowedAddress> &all, const QList<Group> &groups, const QSet<QString> &fetched,
                 const std::function<void(const QString &)> &say)
{
    QString saved;
    followed::update(
        [&](QList<FollowedAddress> &kept) {
            // The index in from is good for all but not for kept, which may have changed
            // meanwhile, so the address is looked up again. An entry at 2 in all may be at 1 in
            // kept; one no longer there gives a negative index and nothing is marked.
            for (const Group &group : groups)
                for (qsizetype i = 0; i < group.videos.size() && i < group.from.size(); ++i)
                    if (fetched.contains(group.videos[i].address))
                        if (const int at = followed::indexOf(kept, all[group.from[i]].address); at >= 0)
                            followed::markSeen(kept[at], {group.videos[i].address});
        },
        &saved);
    if (!saved.isEmpty())
        say(QStringLiteral("vornik: ") + saved);
}

} // namespace followrun
