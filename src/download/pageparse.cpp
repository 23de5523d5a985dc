// The pattern matching of the page step, apart from everything else so that
// it can be fuzzed on its own.

#include "download/pagestep.h"

#include <QHash>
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

QString DecodeCharacterReferences(const QString &text)
{
    static const QHash<QString, QChar> named{
        {QStringLiteral("amp"), u'&'},  {QStringLiteral("lt"), u'<'},   {QStringLiteral("gt"), u'>'},
        {QStringLiteral("quot"), u'"'}, {QStringLiteral("apos"), u'\''}, {QStringLiteral("nbsp"), QChar(0xa0)},
    };
    static const QRegularExpression reference(QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6}|[A-Za-z]{2,8});"));
    QString out;
    qsizetype from = 0;
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1);
        char32_t code = 0;
        if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
            code = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
            // No NUL, no surrogate halves, nothing beyond Unicode.
            if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                continue;
        } else if (named.contains(name)) {
            code = named.value(name).unicode();
        } else {
            continue;
        }
        out += QStringView(text).mid(from, m.capturedStart() - from);
        out += QString::fromUcs4(&code, 1);
        from = m.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

} // namespace pagestep
