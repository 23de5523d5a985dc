#pragma once
// What yt-dlp read of a single video when its address was added (the list
// check), kept in memory for the download of that address: the download
// then loads it (--load-info-json on a private copy) instead of reading the
// page again, so that a video costs one read of its page. Information older
// than the site allows (signed addresses expire) is not used: the download
// reads the page afresh.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace ytdlpinfo {

// Keeps `json` (yt-dlp's -J of one video) for `address`, read through
// `proxy` (empty: none).
void keep(const QString &address, const QByteArray &json, const QString &proxy);
// The information kept for `address` that a download through `proxy` may
// load at `now`; empty when none is kept, when it was read through another
// proxy, or when it is no longer fresh.
QByteArray usable(const QString &address, const QString &proxy, const QDateTime &now = QDateTime::currentDateTimeUtc());
void forget(const QString &address);
// Whether anything is kept for `address` (fresh or not; nothing is read).
bool kept(const QString &address);
// Whether yt-dlp's information `json` is still good at `now`: read (its
// "epoch") less than MostAgeSeconds ago, and no address in it expires
// ("expire=" in its query or "/expire/" in its path) within
// SpareSeconds.
bool fresh(const QByteArray &json, const QDateTime &now);
constexpr int MostAgeSeconds = 30 * 60;
constexpr int SpareSeconds = 10 * 60;
// Whether `json` describes one video that can be downloaded as it is read
// (its formats or its own address), not a list or a reference to another
// page.
bool isVideo(const QByteArray &json);

} // namespace ytdlpinfo
