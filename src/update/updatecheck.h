#pragma once
// The update check: compares the running version with the product site's
// ProgramFiles/UpdatesChecker.htm and hands over to the updater when they
// differ.

#include <QString>

#include <functional>

class Dialogs;
class InetTransfer;

namespace update {

enum class Outcome {
    Ended,          // nothing to do (also every quiet failure)
    LatestVersion,  // the page names the running version
    HandedOver,     // the updater was started; the program must end at once
};

// The program folder's updater: "Updater" with the platform's suffix.
QString updaterPath();
// Starts the updater as a process of its own, minimized, not waited for.
bool startUpdater();

// The check. `silent`: the start-up's check (no message; obeys and clears the
// skip mark); otherwise the menu's (shows "You have the latest version").
Outcome Check(const QString &caption, InetTransfer &fetcher, Dialogs &dialogs, bool silent,
              const std::function<bool()> &start = startUpdater);

} // namespace update
