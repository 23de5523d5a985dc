#pragma once
// The folders the program works with.

#include <QString>
#include <QStringList>

namespace folders {

// The folder of the running program's executable.
QString programFolder();
// Makes programFolder() answer `folder` (empty: the executable's again);
// for tests that need a program folder of their own.
void overrideProgramFolder(const QString &folder);
// A program of the program folder: the name and the platform's suffix.
QString programFile(const QString &name);
// Starts a program as a process of its own, minimized, not waited for.
// Neither program takes arguments of its own, so the window state travels
// in the environment (VORNIK_SHOW_MINIMIZED).
bool startMinimized(const QString &program, const QStringList &arguments = {}, const QString &workingFolder = {});
// True when this process was started that way.
bool startedMinimized();
// The folder of the skin files: program folder + "SKN".
QString skinFolder();
// Where the skinning component lies: VORNIK_COMPONENT_DIR, else the
// per-user data folder of the program (a distribution's build: the program
// folder, where the package puts it).
QString componentFolder();
// Whether this is a distribution's build of the program: the package
// manager updates it (no update check, no Updater) and installs the skinning
// component beside it. Set once by the program at its start.
bool isDistribution();
void setDistribution(bool distribution);
// The per-user folder of what the program keeps (the user's own output
// formats, ...): VORNIK_DATA_DIR, else the user's data folder + "Vornik".
QString dataFolder();
// Makes the data folder where it is missing, and keeps it the user's alone
// (mode 0700): its files name every address and path the user worked
// with. False when it cannot be made.
bool makeDataFolder();

} // namespace folders
