/*
 * Keeps yt-dlp's JSON for addresses in one in-memory table shared by the whole process, and judges
 * whether an entry can still be used. An entry goes in with the proxy it was read through, and
 * comes out only for the same proxy and while it is fresh. Freshness is worked out from the JSON
 * at each lookup, so a stale entry stays in the table until it is forgotten, replaced or pushed
 * out by size.
 */
#include "download/ytdlpinfo.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace ytdlpinfo {

namespace {

struct Kept
{
    QByteArray json;
    QString proxy;
    qint64 order = 0;
};

// At most this much is kept; the oldest goes first.
constexpr qint64 MostBytes = 64 * 1024 * 1024;

QHash<QString, Kept> &store()
{
    static QHash<QString, Kept> kept;
    return kept;
}

qint64 &counter()
{
    static qint64 n = 0;
    return n;
}

// The earliest time (seconds since 1970) an address in `text` expires; 0
// when none says.
qint64 earliestExpiry(const QString &text, qint64 earliest)
{
    // The separator before the word keeps a longer name ending in "expire" from matching.
    static const QRegularExpression expire(QStringLiteral("[?&/]expire[=/]([0-9]{9,11})"));
    for (auto it = expire.globalMatch(text); it.hasNext();) {
        const qint64 when = it.next().captured(1).toLongLong();
        if (earliest == 0 || when < earliest)
            earliest = when;
    }
    return earliest;
}

} // namespace

void keep(const QString &address, const QByteArray &json, const QString &proxy)
{
    QHash<QString, Kept> &kept = store();
    // Keeping an address again replaces its entry and makes it the newest.
    kept.insert(address, {json, proxy, ++counter()});
    qint64 total = 0;
    for (const Kept &k : kept)
        total += k.json.size();
    // A single entry larger than the limit ends up removed too, leaving the table empty.
    while (total > MostBytes && !kept.isEmpty()) {
        auto oldest = kept.begin();
        for (auto it = kept.begin(); it != kept.end(); ++it)
            if (it->order < oldest->order)
                oldest = it;
        total -= oldest->json.size();
        kept.erase(oldest);
    }
}

QByteArray usable(const QString &address, const QString &proxy, const QDateTime &now)
{
    const auto found = store().constFind(address);
    if (found == store().cend() || found->proxy != proxy || !fresh(found->json, now))
        return {};
    return found->json;
}

void forget(const QString &address)
{
    store().remove(address);
}

bool kept(const QString &address)
{
    return store().contains(address);
}

bool fresh(const QByteArray &json, const QDateTime &now)
{
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    const qint64 epoch = root.value(QLatin1String("epoch")).toInteger(0);
    const qint64 at = now.toSecsSinceEpoch();
    // Unreadable JSON or a missing epoch gives 0 and is refused. An age of 1800 seconds passes,
    // 1801 does not; an epoch up to 60 seconds ahead of the clock is accepted.
    if (epoch <= 0 || at - epoch > MostAgeSeconds || epoch - at > 60)
        return false;
    qint64 expires = earliestExpiry(root.value(QLatin1String("url")).toString(), 0);
    for (const QJsonValue &format : root.value(QLatin1String("formats")).toArray()) {
        const QJsonObject f = format.toObject();
        expires = earliestExpiry(f.value(QLatin1String("url")).toString(), expires);
        expires = earliestExpiry(f.value(QLatin1String("manifest_url")).toString(), expires);
    }
    // An address with 601 seconds left passes, one with 600 does not.
    return expires == 0 || expires - at > SpareSeconds;
}

bool isVideo(const QByteArray &json)
{
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    // JSON without a type counts as a video.
    const QString type = root.value(QLatin1String("_type")).toString(QStringLiteral("video"));
    return type == QLatin1String("video")
        && (!root.value(QLatin1String("formats")).toArray().isEmpty() || !root.value(QLatin1String("url")).toString().isEmpty());
}

} // namespace ytdlpinfo
