#pragma once
// Unattended runs (CI and end-to-end tests): with VORNIK_AUTOMATION_LOG set
// to a file, the programs answer their own message boxes with OK (or Yes)
// instead of showing them, and note each message and window caption change
// in that file, one line each.

#include <QString>

namespace automation {

bool enabled();
void log(const QString &line);

} // namespace automation
