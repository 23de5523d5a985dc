#include "app/followrun.h"

#include <QCoreApplication>
#include <QDir>

namespace followrun {

QList<Group> gather(QList<FollowedAddress> &all, const QStringList &addresses, const FollowedAddress &given, bool everything,
                    const std::function<void(const QString &)> &say, int *failed)
{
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
        const bool first = !f.lastCheck.isValid();
        const followed::Check found = followed::check(f, !everything);
        if (!found.ok) {
            say(QCoreApplication::translate("main", "vornik: %1 could not be checked: %2").arg(f.address, found.problem));
            if (failed)
                ++*failed;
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
        Group *group = nullptr;
        for (Group &g : groups)
            if (g.folder == f.folder && g.format == f.convertTo)
                group = &g;
        if (!group) {
            groups.append({f.folder, f.convertTo, {}, {}, {}});
            group = &groups.last();
        }
        for (const followed::Video &video : found.fresh) {
            group->videos << video;
            group->choices << f.choices;
            group->from << at;
        }
    }
    return groups;
}

} // namespace followrun
