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
    // The updater installs only a program newer than the one running.
    qputenv("VORNIK_RUNNING_VERSION", QByteArray::number(VORNIK_VERSION_MAJOR));
    return folders::startMinimized(updaterPath());
}

Outcome Check(const QString &caption, InetTransfer &fetcher, Dialogs &dialogs, bool silent,
              const std::function<bool()> &start)
{
    QString running = caption;
    running.replace(QStringLiteral("Vornik "), QString());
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
            dialogs.inform(QCoreApplication::translate("Update", "You have the latest version"), MainModel::Title);
        return Outcome::LatestVersion;
    }
    // Whatever the update brings (a program whose own version differs from
    // the page, a failure), the silent check hands over for one page text
    // once: the program never loops through the updater. Without a stored
    // mark there is no hand-over at all.
    Settings settings;
    if (silent && settings.read(Settings::UpdateAttemptKey) == page)
        return Outcome::Ended;
    if (!settings.store(Settings::UpdateAttemptKey, page)) {
        if (!silent)
            dialogs.message(QCoreApplication::translate("Update", "Vornik %1 is published, but the update cannot start: the settings cannot be "
                                                                  "stored, so Vornik could not tell that it has already tried it.")
                                .arg(page),
                            MainModel::Title, DialogButtons::Ok, DialogIcon::Exclamation);
        return Outcome::Ended;
    }
    start(); // the program ends whether or not the updater could start
    return Outcome::HandedOver;
}

} // namespace update
