// The pattern matching of the page step, apart from everything else so that
// it can be fuzzed on its own.

#include "download/pagestep.h"

#include <QRegularExpression>

namespace pagestep {

QString FirstSubmatch(const QString &text, const QString &pattern)
{
    const QRegularExpression expression(pattern);
    const QRegularExpressionMatch match = expression.match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString FindVideoName(const QString &page)
{
    return FirstSubmatch(page, QStringLiteral("<title>YouTube - ([^<]+)<"));
}

QString GetVideoId(const QString &page)
{
    const QString id = FirstSubmatch(page, QStringLiteral("video_id\": \"([^\"]+)\""));
    if (id.isEmpty())
        return {};
    const QString token = FirstSubmatch(page, QStringLiteral("t\": \"([^\"]+)\""));
    return QStringLiteral("video_id=") + id + QStringLiteral("&t=") + token;
}

} // namespace pagestep
