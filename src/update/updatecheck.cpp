#include "update/updatecheck.h"

#include "download/inettransfer.h"
#include "shell/dialogs.h"
#include "shell/folders.h"
#include "shell/mainmodel.h"
#include "shell/settings.h"
#include "shell/sites.h"

#include <QCoreApplication>
#include <QDir>

namespace update {

QString updaterPath()
{
    return folders::programFile(QStringLiteral("Updater"));
}

bool startUpdater()
{
    return folders::startMinimized(updaterPath());
}

Outcome Check(const QString &caption, InetTransfer &fetcher, Dialogs &dialogs, bool silent,
              const std::function<bool()> &start)
{
    QString running = caption;
    running.replace(QStringLiteral("Vornik "), QString());
    if (silent) {
        // A failed update asks for one start without a silent check, so
        // that it does not turn into an endless loop.
        Settings settings;
        if (settings.read(Settings::UpdateSkipOnceKey).value_or(QString()) == QLatin1String("1")) {
            settings.write(Settings::UpdateSkipOnceKey, QStringLiteral("0"));
            settings.sync();
            return Outcome::Ended;
        }
    }
    if (fetcher.StillExecuting())
        return Outcome::Ended;
    QString page;
    try {
        page = fetcher.OpenURLText(sites::productPage(QStringLiteral("ProgramFiles/UpdatesChecker.htm")));
    } catch (const std::exception &) {
        page.clear();
    }
    QCoreApplication::processEvents();
    if (page.contains(QLatin1String(".com")) || page.contains(QLatin1Char(' ')) || page.isEmpty())
        return Outcome::Ended;
    if (page == running) {
        if (!silent)
            dialogs.inform(QStringLiteral("You have the latest version"), MainModel::Title);
        return Outcome::LatestVersion;
    }
    start(); // the program ends whether or not the updater could start
    return Outcome::HandedOver;
}

} // namespace update
