#pragma once
// The folders the program works with.

#include <QString>

namespace folders {

// The folder of the running program's executable.
QString programFolder();
// Makes programFolder() answer `folder` (empty: the executable's again);
// for tests that need a program folder of their own.
void overrideProgramFolder(const QString &folder);
// The folder of the skin files: program folder + "SKN".
QString skinFolder();
// Where the skinning component lies: VORNIK_COMPONENT_DIR, else the
// per-user data folder of the program.
QString componentFolder();

} // namespace folders
