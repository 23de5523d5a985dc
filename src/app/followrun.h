#pragma once
// The terminal's followed channels and lists: --follow ADDRESS... keeps each
// address (with the choices given) and checks it at once; --check-followed
// checks every followed address that is on. What is new is downloaded in
// groups of one folder and one format, each address's own.

#include "download/followed.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class MainModel;

namespace followrun {

struct Group
{
    QString folder; // empty: the run's output folder
    QString format; // empty: the run's (--convert), else none
    // The videos, with the choices of the address they came from.
    QList<followed::Video> videos;
    QList<RowChoices> choices;
    QList<int> from; // the followed address of each (index into the list)
};

// Follows `addresses` (with `given`'s choices, folder and format) and checks
// them, or (`addresses` empty) checks every followed address that is on.
// A first check takes only what comes from now on unless `everything`.
// Each check is said; `failed` counts those that failed (the others go on).
QList<Group> gather(QList<FollowedAddress> &all, const QStringList &addresses, const FollowedAddress &given, bool everything,
                    const std::function<void(const QString &)> &say, int *failed);
// The same on the kept list: read, changed and checked, kept again.
QList<Group> gatherKept(QList<FollowedAddress> &all, const QStringList &addresses, const FollowedAddress &given, bool everything,
                        const std::function<void(const QString &)> &say, int *failed);
// The group's videos as download rows, each with its address's choices and
// its list title; their addresses.
QStringList addRows(MainModel &model, const Group &group);
// The videos of `groups` that were `fetched` are seen by their followed
// address from now on; the list is kept.
void keepFetched(QList<FollowedAddress> &all, const QList<Group> &groups, const QSet<QString> &fetched,
                 const std::function<void(const QString &)> &say);

} // namespace followrun
