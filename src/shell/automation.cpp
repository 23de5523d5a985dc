/*
 * Appends messages to the file named by VORNIK_AUTOMATION_LOG, opened anew for each call, with
 * newlines turned into spaces to keep one line each.
 */
#include "shell/automation.h"

#include <QFile>

namespace automation {

bool enabled()
{
    return !qEnvironmentVariableIsEmpty("VORNIK_AUTOMATION_LOG");
}

void log(const QString &line)
{
    if (!enabled())
        return;
    QFile file(qEnvironmentVariable("VORNIK_AUTOMATION_LOG"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write((QString(line).replace(QLatin1Char('\n'), QLatin1Char(' ')) + QLatin1Char('\n')).toUtf8());
}

} // namespace automation
