#pragma once
// The one clock that what waits for the time of day reads (a watched file
// settling, back-off, schedules), so that tests can set it.

#include <QDateTime>

#include <functional>

namespace wallclock {

// The time now: the system's, or the one set.
QDateTime now();
// Sets the clock (empty: the system's again).
void set(std::function<QDateTime()> clock);

} // namespace wallclock
