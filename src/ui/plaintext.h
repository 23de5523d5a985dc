#pragma once
// Text from outside (a page's title, a server's reason, a file's name) is
// shown as it is: a tip that Qt would read as rich text is given to it
// escaped, so that markup in it is shown, never followed.

#include <QString>
#include <QTextDocument>

namespace ui {

inline QString plainTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<qt>") + text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) + QStringLiteral("</qt>");
}

} // namespace ui
