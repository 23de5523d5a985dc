#pragma once
// Channels and lists followed: each address kept with its own choices and
// what it held when last looked at, so that a check adds only what is new.
// A check reads the address's list (yt-dlp, as the list check of a row
// reads it); its first check marks what is there as seen ("From now on")
// unless everything is asked for. The videos it finds become download rows
// with the address's own choices; they count as seen once downloaded, so
// that a download that failed is offered again by the next check.

#include "shell/rowchoices.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct FollowedAddress
{
    QString address;
    QString title;       // the list's own, from the last check
    RowChoices choices;  // its own quality, sound only, language, chapters (channelChoices)
    QString convertTo;   // the format its downloads are converted to; empty: none
    QString folder;      // where its downloads go; empty: the download folder
    bool on = true;
    bool atOnce = true;  // the window downloads what is new at once, else with the next run
    QStringList seen;    // the videos known (their addresses)
    QDateTime lastCheck; // invalid: never checked
    int lastNew = 0;     // how many new videos the last check found
    QString problem;     // why the last check failed; empty when it did not
};

namespace followed {

inline constexpr int Version = 1;
inline const QString FileName = QStringLiteral("followed.json");

// The followed addresses as kept (none where there is no file); `problem`
// says why a damaged file was set aside.
QList<FollowedAddress> load(QString *problem = nullptr);
// Keeps them; the reason when they could not be kept.
QString save(const QList<FollowedAddress> &all);
// The window and the terminal both write the file: `change` is applied to
// what is kept now, under the file's lock, so that what the other wrote
// meanwhile stays. Returns the addresses as kept; `problem`: why the change
// could not be kept.
QList<FollowedAddress> update(const std::function<void(QList<FollowedAddress> &)> &change, QString *problem = nullptr);
// What a check wrote into `f` (the list's title, the time, the count, the
// problem, what it saw) joins the entry of its address in `all`; with
// `followedNow` its choices, folder, format and switches too, and it is
// added where it is not kept. A check of an address that was stopped being
// followed meanwhile brings nothing back.
void apply(QList<FollowedAddress> &all, const FollowedAddress &f, bool followedNow);

struct Video
{
    QString address;
    QString title;
};
struct Check
{
    bool ok = false;
    QString problem;     // why it could not be read
    QString title;       // the list's title
    QList<Video> fresh;  // not seen before, in the list's order
    int total = 0;       // videos the list holds now
    bool single = false; // the address is one video, not a channel or list
};
// Reads what `f` holds now (the events go on meanwhile) and what of it is
// new. The check's time (where it read the list), title, count and problem
// are written into `f`;
// with `fromNowOn` on a first check, every video is marked seen and none is
// new.
Check check(FollowedAddress &f, bool fromNowOn);
// `videos` were downloaded: seen from now on.
void markSeen(FollowedAddress &f, const QStringList &videos);

// Of a row's choices, those that hold for every video of a channel or
// list (not a part of one video, nor its place on a page).
RowChoices channelChoices(RowChoices choices);

// The entry of `address` in `all`, -1 where it is not followed.
int indexOf(const QList<FollowedAddress> &all, const QString &address);

} // namespace followed
